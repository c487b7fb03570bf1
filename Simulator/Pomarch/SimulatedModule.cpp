/*
 * Plays a single device in memory: it holds a value for each parameter id and answers reads and
 * edits from them. Requests, turned controls and echoed edits put ids into a queue; a worker
 * thread, RunDeliveries, takes them out, encodes the values held at that moment and calls the
 * connected callback. The mutex guards values, queue and connection state, mWake rouses the
 * worker, and mProgress rouses those who wait for it. The mutex is free during a callback, so
 * mCallbacksRunning tells others that one is still under way.
 */
#include "Simulator/Pomarch/SimulatedModule.h"

#include "Simulator/Pomarch/ModuleDefaults.h"
#include "Simulator/Pomarch/SimulatorControl.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace KSim
{

namespace
{

// What a call that needs the device answers while it is unplugged or not connected.
const int32_t kDeviceNotConnected = HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
// What a read answers while reads are refused (KSIM_READS_REFUSED).
const int32_t kReadRefused = HRESULT_FROM_WIN32(ERROR_IO_DEVICE);

// The module's texts for ids -9 and -10.
const char kMakerName[] = "Quorel";
const char kProductName[] = "Kestro";

// The whole-parameter block (-8): a 16-byte record {magic "QKBL", u32 version, u32 parameter count,
// u32 reserved}, little-endian.
const uint8_t kBlockMagic[4] = {'Q', 'K', 'B', 'L'};
const uint32_t kBlockVersion = 1;

// Four magic bytes and three 4-byte fields give the 16 bytes of the record.
WireValue MakeBlock()
{
    WireValue block;
    block.mCode = kCodeBlob;
    block.mBytes.assign(kBlockMagic, kBlockMagic + 4);
    for (uint32_t field : {kBlockVersion, static_cast<uint32_t>(kModuleParamCount), 0u})
        AppendU32(block.mBytes, field);
    return block;
}

// A list the module hands to the callback. It is the module's own variant, so it carries the module's
// own operation table; the editor copies it before the callback returns and never keeps it.
class ListPayload
{
public:
    explicit ListPayload(const std::vector<uint8_t>& bytes)
    {
        // Operations and type are set before the early returns, so an empty input or a failed
        // allocation still leaves a well-formed list of size 0.
        mVariant.mOps = &kOps;
        mVariant.mTypeCode = kCodeList;
        if (bytes.empty())
            return;
        // The buffer comes from malloc because FreeData below gives it back with free.
        void* data = std::malloc(bytes.size());
        if (data == nullptr)
            return;
        std::memcpy(data, bytes.data(), bytes.size());
        mVariant.mValue = reinterpret_cast<uintptr_t>(data);
        mVariant.mSize = static_cast<uint32_t>(bytes.size());
    }
    ~ListPayload() { NBVariant_Clear(&mVariant); }
    // A copy would hold the same buffer pointer, and both destructors would then release it.
    ListPayload(const ListPayload&) = delete;
    ListPayload& operator=(const ListPayload&) = delete;

    const NBVariantData* View() const { return &mVariant; }

private:
    // The operations of a list: no scalar conversion gives anything but 0; ToBool is "has data".
    static void* NB_VARIANT_CALL Destroy(NBVariantData* self, unsigned int)
    {
        // Releases the contents but not the variant itself, which is a member of a ListPayload and
        // not a heap object of its own.
        NBVariant_Clear(self);
        return self;
    }
    static NBVariantBool NB_VARIANT_CALL ToBool(const NBVariantData* self) { return self->mSize != 0; }
    template <class T>
    static T NB_VARIANT_CALL Zero(const NBVariantData*)
    {
        return T(0);
    }
    static const void* NB_VARIANT_CALL GetDataPtr(const NBVariantData* self, uint32_t* size)
    {
        *size = self->mSize;
        return NBVariant_GetDataPointer(self);
    }
    // The payload is read-only for the callback, so a request for writable data gets null and size
    // 0.
    static void* NB_VARIANT_CALL GetWritableDataPtr(NBVariantData*, uint32_t* size)
    {
        *size = 0;
        return nullptr;
    }
    static const char* NB_VARIANT_CALL GetString(const NBVariantData*) { return nullptr; }
    static void* NB_VARIANT_CALL AllocateData(NBVariantData*, uint32_t n) { return std::malloc(n); }
    static int32_t NB_VARIANT_CALL FreeData(NBVariantData*, void* data)
    {
        std::free(data);
        return 0;
    }

    static const NBVariantOps kOps;
    NBVariantData mVariant{};
};

// The table is filled by position, so this order must follow the fields of NBVariantOps. Entries
// swapped between slots of the same type would still compile.
const NBVariantOps ListPayload::kOps = {
    &Destroy,       &ToBool,       &Zero<uint8_t>,  &Zero<int16_t>,      &Zero<int32_t>,
    &Zero<int64_t>, &Zero<int8_t>, &Zero<uint16_t>, &Zero<uint32_t>,     &Zero<uint64_t>,
    &Zero<float>,   &Zero<double>, &GetDataPtr,     &GetWritableDataPtr, &GetString,
    &AllocateData,  &FreeData};

bool IsParamID(int32_t id) { return id >= 0 && id < kModuleParamCount; }

int64_t Ticks()
{
    // The raw performance counter is returned; turning a difference into seconds takes
    // QueryPerformanceFrequency.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The records of a code-16 variant in the caller's memory.
bool ReadList(const NBVariantData* list, std::vector<RecordView>& records)
{
    records.clear();
    if (list == nullptr || list->mTypeCode != kCodeList)
        return false;
    const auto* data = static_cast<const uint8_t*>(NBVariant_GetDataPointer(list));
    // A size without data is refused, while a list of size 0 is accepted.
    if (list->mSize > 0 && data == nullptr)
        return false;
    return ReadRecords(data, list->mSize, records);
}

// The elements of a record that holds a nested list of exactly count elements.
bool ReadElements(const RecordView& record, size_t count, std::vector<RecordView>& elements)
{
    // The type is tested first, so the bytes of a scalar are not parsed as nested records. Too
    // many elements are refused just like too few.
    return record.mCode == kCodeList && ReadRecords(record.mData, record.mDataSize, elements) &&
           elements.size() == count;
}

bool IsEmptyQualifier(const NBVariantData& qualifier) { return qualifier.mTypeCode == kCodeEmpty; }

} // namespace

LSimulatedModule& LSimulatedModule::Get()
{
    // Built on the first call, which also loads the defaults; C++ makes this initialisation safe
    // against two threads arriving together.
    static LSimulatedModule module;
    return module;
}

// mValues is copied from mDefaults, so mDefaults must stay declared before it: members are built
// in declaration order, whatever the order here.
LSimulatedModule::LSimulatedModule()
    : mDefaults(LoadModuleDefaults()), mValues(mDefaults), mBlock(MakeBlock()), mCounts(KSIM_COUNTER_COUNT, 0)
{
}

LSimulatedModule::~LSimulatedModule()
{
    // Reached while the library is unloaded, under the loader's lock, where joining a thread would
    // hang; ReleaseAll has normally ended the thread already.
    if (mThread.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mStopThread = true;
        }
        mWake.notify_all();
        // Destroying a std::thread that is still joinable ends the process through std::terminate,
        // hence the detach.
        mThread.detach();
    }
}

// --- The library's side ----------------------------------------------------------------------------

int32_t LSimulatedModule::Connect(const NBVariantData* deviceID, QZRP_ParamCallback callback, void* context)
{
    std::unique_lock<std::mutex> lock(mLock);
    if (!IsLocalDevice(deviceID))
        return E_INVALIDARG;
    if (callback == nullptr)
        return E_POINTER;
    if (!mPlugged)
        return kDeviceNotConnected;
    // Connecting again replaces the callback. Deliveries queued for the old one are dropped and a
    // running one is awaited before the pointers change.
    if (mConnected)
        DropDeliveries(lock);
    mCallback = callback;
    mContext = context;
    mConnected = true;
    // The times restart with the connection, since 0 marks that no delivery has begun yet.
    mFirstDeliveryBegan = 0;
    mLastDeliveryBegan = 0;
    mLastDeliveryEnded = 0;
    ++mCounts[KSIM_COUNT_CONNECTS];
    StartThread();
    return S_OK;
}

int32_t LSimulatedModule::Disconnect(const NBVariantData* deviceID)
{
    std::unique_lock<std::mutex> lock(mLock);
    if (!IsLocalDevice(deviceID))
        return E_INVALIDARG;
    // Cleared before the wait in DropDeliveries, which gives up the lock. While it waits, requests
    // are refused as not connected and the worker starts no further callback.
    mConnected = false;
    DropDeliveries(lock);
    mCallback = nullptr;
    mContext = nullptr;
    return S_OK;
}

int32_t LSimulatedModule::IsConnected(int32_t deviceIndex)
{
    std::lock_guard<std::mutex> lock(mLock);
    // 0 means connected and 1 not connected; an index other than 0 names no device.
    return deviceIndex == 0 && mPlugged && mConnected ? 0 : 1;
}

int32_t LSimulatedModule::RequestRanges(const NBVariantData* deviceID, const NBVariantData* ranges)
{
    std::lock_guard<std::mutex> lock(mLock);
    const int32_t online = CheckReadable(deviceID);
    if (online < 0)
        return online;
    std::vector<RecordView> records;
    if (!ReadList(ranges, records))
        return E_INVALIDARG;
    // Deliveries are gathered here first, so a malformed record further on returns an error
    // without leaving half a request in the queue.
    std::deque<Delivery> deliveries;
    for (const RecordView& record : records)
    {
        std::vector<RecordView> elements;
        int32_t first = 0;
        int32_t count = 0;
        if (!ReadElements(record, 2, elements) || !ReadInt32(elements[0], first) ||
            !ReadInt32(elements[1], count))
            return E_INVALIDARG;
        // Only the ids the module has; the rest of a range is not answered.
        const int64_t begin = first < 0 ? 0 : first;
        // The sum is taken in 64 bits, so a large first and count cannot overflow. A first of -5
        // with count 10 gives the ids 0 to 4; a count of 0 or less gives none.
        const int64_t end = std::min<int64_t>(static_cast<int64_t>(first) + count, kModuleParamCount);
        // A long range is cut into lists of at most kListRecords ids. If that were 4, ten ids
        // would go out as 4, 4 and 2.
        for (int64_t id = begin; id < end; id += kListRecords)
        {
            Delivery delivery;
            delivery.mFirst = static_cast<int32_t>(id);
            delivery.mCount = static_cast<int32_t>(std::min<int64_t>(kListRecords, end - id));
            // Marks the answer to a read, which is what a set read fault acts on.
            delivery.mRead = true;
            deliveries.push_back(delivery);
        }
    }
    // Queued behind the values, so its arrival tells the editor that the whole request has been
    // answered. It is sent even when no range held a valid id.
    Delivery ready;
    ready.mIDs.push_back(POMARCH_ID_DEVICE_READY);
    deliveries.push_back(ready);
    mDeliveries.insert(mDeliveries.end(), deliveries.begin(), deliveries.end());
    ++mCounts[KSIM_COUNT_RANGE_REQUESTS];
    mWake.notify_all();
    return S_OK;
}

int32_t LSimulatedModule::RequestValues(const NBVariantData* deviceID, const NBVariantData* descriptors)
{
    std::lock_guard<std::mutex> lock(mLock);
    const int32_t online = CheckReadable(deviceID);
    if (online < 0)
        return online;
    std::vector<RecordView> records;
    if (!ReadList(descriptors, records))
        return E_INVALIDARG;
    // Ids are collected before anything is queued, so a bad descriptor refuses the whole request.
    Delivery delivery;
    for (const RecordView& record : records)
    {
        std::vector<RecordView> elements;
        int32_t id = 0;
        if (!ReadElements(record, 2, elements) || !ReadInt32(elements[0], id) ||
            elements[1].mCode != kCodeEmpty)
            return E_INVALIDARG;
        // The value is thrown away: ReadStored serves here to test whether the id exists. Unknown
        // ids are left out without an error.
        WireValue unused;
        if (ReadStored(id, unused))
            delivery.mIDs.push_back(id);
    }
    // The same cut into short lists as in RequestRanges. With no known id the loop does not run
    // and nothing is delivered.
    for (size_t i = 0; i < delivery.mIDs.size(); i += kListRecords)
    {
        Delivery part;
        part.mRead = true;
        part.mIDs.assign(delivery.mIDs.begin() + i,
                         delivery.mIDs.begin() + std::min(delivery.mIDs.size(), i + kListRecords));
        mDeliveries.push_back(part);
    }
    mWake.notify_all();
    return S_OK;
}

int32_t LSimulatedModule::GetValue(const NBVariantData* deviceID, const PomarchParamDescriptor* descriptor,
                                   NBVariantData* out)
{
    std::lock_guard<std::mutex> lock(mLock);
    const int32_t online = CheckReadable(deviceID);
    if (online < 0)
        return online;
    if (descriptor == nullptr || out == nullptr)
        return E_POINTER;
    WireValue value;
    if (!IsEmptyQualifier(descriptor->mQualifier) || !ReadStored(descriptor->mID, value))
        return E_INVALIDARG;
    // This delivery is not queued. It lets ValueToDeliver treat a direct read like a requested
    // one, so a set read fault shows in both.
    Delivery read;
    read.mRead = true;
    return WriteVariant(ValueToDeliver(read, descriptor->mID, value), out) == 0 ? S_OK : E_OUTOFMEMORY;
}

int32_t LSimulatedModule::SetValue(const NBVariantData* deviceID, const PomarchParamDescriptor* descriptor,
                                   const NBVariantData* value)
{
    std::unique_lock<std::mutex> lock(mLock);
    // Only the connection is checked, not readability, so edits are still taken while reads are
    // refused.
    const int32_t online = CheckOnline(deviceID);
    if (online < 0)
        return online;
    if (descriptor == nullptr || value == nullptr)
        return E_POINTER;
    WireValue wire;
    if (!IsEmptyQualifier(descriptor->mQualifier) || !ReadVariant(value, wire))
        return E_INVALIDARG;
    const int32_t result = Store(descriptor->mID, wire);
    if (result < 0)
        return result;
    ++mCounts[KSIM_COUNT_SETS];
    // The delivery thread is woken once the lock is free, so that it does not wake only to wait for it.
    const bool echo = QueueEcho(descriptor->mID);
    lock.unlock();
    if (echo)
        mWake.notify_all();
    return result;
}

int32_t LSimulatedModule::SetValues(const NBVariantData* deviceID, const NBVariantData* values)
{
    std::lock_guard<std::mutex> lock(mLock);
    const int32_t online = CheckOnline(deviceID);
    if (online < 0)
        return online;
    std::vector<RecordView> records;
    if (!ReadList(values, records))
        return E_INVALIDARG;
    // Each value takes effect at once. If the third record is bad, the first two stay stored,
    // counted and possibly queued as echoes.
    for (const RecordView& record : records)
    {
        std::vector<RecordView> elements;
        int32_t id = 0;
        // The elements are the value, the id and an empty qualifier, in that order.
        if (!ReadElements(record, 3, elements) || !ReadInt32(elements[1], id) ||
            elements[2].mCode != kCodeEmpty)
            return E_INVALIDARG;
        WireValue value;
        value.mCode = elements[0].mCode;
        value.mBytes.assign(elements[0].mData, elements[0].mData + elements[0].mDataSize);
        const int32_t result = Store(id, value);
        if (result < 0)
            return result;
        ++mCounts[KSIM_COUNT_SETS];
        if (QueueEcho(id))
            mWake.notify_all();
    }
    return S_OK;
}

int32_t LSimulatedModule::FindRemoteDevices(NBVariantData* deviceList)
{
    std::lock_guard<std::mutex> lock(mLock);
    ++mCounts[KSIM_COUNT_DEVICE_SEARCHES];
    if (deviceList == nullptr)
        return E_POINTER;
    // The simulated module is a local device only: the remote list is always an empty list.
    return NBVariant_SetOwnedData(deviceList, kCodeList, nullptr, 0) == 0 ? S_OK : E_OUTOFMEMORY;
}

int32_t LSimulatedModule::GetDeviceInfo(const NBVariantData* deviceID, uint8_t* info)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (info == nullptr)
        return E_POINTER;
    if (!IsLocalDevice(deviceID))
        return E_INVALIDARG;
    std::memset(info, 0, POMARCH_DEVICE_INFO_SIZE);
    // The size of the array includes the terminating zero, so the name in the buffer is a complete
    // C string.
    std::memcpy(info, kProductName, sizeof(kProductName));
    // The flag tells whether the module is plugged in, not whether Connect was called; no
    // connection is needed to ask.
    info[POMARCH_DEVICE_CONNECTED_FLAG_OFFSET] = mPlugged ? 1 : 0;
    return S_OK;
}

int32_t LSimulatedModule::ReleaseAll()
{
    {
        // This block gives the lock back before the join below: the worker needs it to see the
        // stop flag and leave.
        std::unique_lock<std::mutex> lock(mLock);
        mConnected = false;
        DropDeliveries(lock);
        mCallback = nullptr;
        mContext = nullptr;
        mStopThread = true;
    }
    mWake.notify_all();
    // A thread cannot join itself, so a call made from inside the callback skips the wait.
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
        mThread.join();
    std::lock_guard<std::mutex> lock(mLock);
    mStopThread = false;
    return S_OK;
}

// --- A person at the hardware ----------------------------------------------------------------------

int32_t LSimulatedModule::Reset()
{
    std::unique_lock<std::mutex> lock(mLock);
    mConnected = false;
    DropDeliveries(lock);
    mCallback = nullptr;
    mContext = nullptr;
    mValues = mDefaults;
    mBlock = MakeBlock();
    mPlugged = true;
    mDeliveryLimit = -1;
    // Cleared after DropDeliveries, because a callback that was still running adds to the counters
    // when it ends. The same holds for the delivery times below.
    mCounts.assign(KSIM_COUNTER_COUNT, 0);
    mEchoEdits = false;
    mReadFault = KSIM_READS_ANSWERED;
    mFaultID = -1;
    mFaultValue = WireValue();
    mFirstDeliveryBegan = 0;
    mLastDeliveryBegan = 0;
    mLastDeliveryEnded = 0;
    return S_OK;
}

int32_t LSimulatedModule::Turn(int32_t id, const NBVariantData* value)
{
    std::lock_guard<std::mutex> lock(mLock);
    WireValue wire;
    if (value == nullptr || !IsParamID(id) || !ReadVariant(value, wire))
        return E_INVALIDARG;
    const int32_t result = Store(id, wire);
    // The value changes even with nobody connected; there is just no one to tell.
    if (result < 0 || !mConnected)
        return result;
    // The delivery is not marked as a read, so it carries the value really held even while a read
    // fault is set.
    Delivery delivery;
    delivery.mIDs.push_back(id);
    mDeliveries.push_back(delivery);
    mWake.notify_all();
    return S_OK;
}

// Looks at the held value directly: neither the connection nor a read fault plays a part.
int32_t LSimulatedModule::Peek(int32_t id, NBVariantData* out)
{
    std::lock_guard<std::mutex> lock(mLock);
    WireValue value;
    if (out == nullptr || !ReadStored(id, value))
        return E_INVALIDARG;
    return WriteVariant(value, out) == 0 ? S_OK : E_OUTOFMEMORY;
}

int32_t LSimulatedModule::Unplug()
{
    std::unique_lock<std::mutex> lock(mLock);
    mPlugged = false;
    mConnected = false;
    DropDeliveries(lock);
    return S_OK;
}

int32_t LSimulatedModule::Plug()
{
    std::lock_guard<std::mutex> lock(mLock);
    // Plugging in does not restore the connection; Connect has to be called again.
    mPlugged = true;
    return S_OK;
}

int32_t LSimulatedModule::SetDeliveryLimit(int32_t lists)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        // -1 means no limit, 0 holds deliveries back, and a positive number is counted down by the
        // worker to 0.
        mDeliveryLimit = lists < 0 ? -1 : lists;
    }
    // A raised limit may let the worker go on, and a limit of 0 may satisfy a waiting WaitIdle, so
    // both sides are told.
    mWake.notify_all();
    mProgress.notify_all();
    return S_OK;
}

int32_t LSimulatedModule::WaitIdle(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(mLock);
    // Idle means that nothing may go out now. Deliveries held back by a limit of 0 do not count as
    // pending, so a test can wait for the limit to be used up.
    const bool idle = mProgress.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                         [this] { return !MayDeliver() && mCallbacksRunning == 0; });
    return idle ? 0 : 1;
}

int32_t LSimulatedModule::GetCount(int32_t counter)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (counter < 0 || counter >= KSIM_COUNTER_COUNT)
        return -1;
    return mCounts[counter];
}

int32_t LSimulatedModule::SetEchoEdits(bool on)
{
    std::lock_guard<std::mutex> lock(mLock);
    mEchoEdits = on;
    return S_OK;
}

int32_t LSimulatedModule::GetDeliveryTimes(int64_t* firstBegan, int64_t* lastBegan, int64_t* lastEnded)
{
    if (firstBegan == nullptr || lastBegan == nullptr || lastEnded == nullptr)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(mLock);
    *firstBegan = mFirstDeliveryBegan;
    *lastBegan = mLastDeliveryBegan;
    *lastEnded = mLastDeliveryEnded;
    return S_OK;
}

int32_t LSimulatedModule::SetReadFault(int32_t fault, int32_t id, const NBVariantData* value)
{
    std::lock_guard<std::mutex> lock(mLock);
    WireValue wire;
    switch (fault)
    {
    case KSIM_READS_ANSWERED:
    case KSIM_READS_REFUSED:
        break;
    case KSIM_READS_OUT_OF_RANGE:
        // Checked before any member changes, so a refused call leaves the earlier fault in force.
        if (!IsParamID(id) || value == nullptr || !ReadVariant(value, wire))
            return E_INVALIDARG;
        break;
    default:
        return E_INVALIDARG;
    }
    mReadFault = fault;
    // Without an out-of-range fault the id is set to -1, which is no parameter.
    mFaultID = fault == KSIM_READS_OUT_OF_RANGE ? id : -1;
    mFaultValue = wire;
    return S_OK;
}

// --- Under the lock --------------------------------------------------------------------------------

bool LSimulatedModule::IsLocalDevice(const NBVariantData* deviceID) const
{
    // The local device is addressed by an empty variant; a null pointer is not accepted in its
    // place.
    return deviceID != nullptr && deviceID->mTypeCode == kCodeEmpty;
}

int32_t LSimulatedModule::CheckOnline(const NBVariantData* deviceID) const
{
    if (!IsLocalDevice(deviceID))
        return E_INVALIDARG;
    return mPlugged && mConnected ? S_OK : kDeviceNotConnected;
}

int32_t LSimulatedModule::CheckReadable(const NBVariantData* deviceID) const
{
    const int32_t online = CheckOnline(deviceID);
    if (online < 0)
        return online;
    return mReadFault == KSIM_READS_REFUSED ? kReadRefused : S_OK;
}

const WireValue& LSimulatedModule::ValueToDeliver(const Delivery& delivery, int32_t id,
                                                  const WireValue& held) const
{
    // The result refers to mFaultValue or to the argument, so the argument must outlive its use.
    // Only deliveries marked as reads can get the false value.
    return delivery.mRead && mReadFault == KSIM_READS_OUT_OF_RANGE && id == mFaultID ? mFaultValue : held;
}

bool LSimulatedModule::ReadStored(int32_t id, WireValue& out) const
{
    if (IsParamID(id))
    {
        out = mValues[id];
        return true;
    }
    switch (id)
    {
    case POMARCH_ID_DEVICE_READY:
        // The ready state is worked out at each read, so a delivery queued earlier reports the
        // state at the time it is encoded.
        out = MakeScalar(kCodeBool, mPlugged && mConnected ? 1 : 0);
        return true;
    case POMARCH_ID_PARAM_BLOCK:
        out = mBlock;
        return true;
    case POMARCH_ID_MAKER_NAME:
        out = MakeText(kMakerName);
        return true;
    case POMARCH_ID_PRODUCT_NAME:
        out = MakeText(kProductName);
        return true;
    default:
        return false;
    }
}

int32_t LSimulatedModule::Store(int32_t id, const WireValue& value)
{
    // The module knows each parameter's type and takes no other.
    if (IsParamID(id))
    {
        // The type of the value already held serves as the parameter's type. The defaults
        // therefore fix it for good, as a stored value must match.
        if (value.mCode != mValues[id].mCode)
            return E_INVALIDARG;
        mValues[id] = value;
        return S_OK;
    }
    if (id == POMARCH_ID_PARAM_BLOCK && value.mCode == kCodeBlob)
    {
        // The block is kept as the bytes given and read back the same way; the single parameters
        // do not change with it.
        mBlock = value;
        return S_OK;
    }
    return E_INVALIDARG;
}

// Queues without waking the worker; the return value tells the caller whether to do that, and
// SetValue does so after unlocking.
bool LSimulatedModule::QueueEcho(int32_t id)
{
    if (!mEchoEdits || !IsParamID(id) || !mConnected)
        return false;
    Delivery delivery;
    delivery.mIDs.push_back(id);
    mDeliveries.push_back(delivery);
    return true;
}

void LSimulatedModule::DropDeliveries(std::unique_lock<std::mutex>& lock)
{
    // Must be called with the lock held. An emptied queue can make the module idle, so a thread in
    // WaitIdle is told.
    mDeliveries.clear();
    mProgress.notify_all();
    // A callback already running is let finish, so that none runs once this returns, except when the
    // callback itself called in.
    if (std::this_thread::get_id() != mDeliveryThreadID)
        mProgress.wait(lock, [this] { return mCallbacksRunning == 0; });
}

void LSimulatedModule::StartThread()
{
    // A worker left from an earlier connection is used again, since it sleeps while there is
    // nothing to deliver.
    if (mThread.joinable())
        return;
    mStopThread = false;
    mThread = std::thread(&LSimulatedModule::RunDeliveries, this);
    // Connect still holds the lock here and the worker needs it before its first step, so the id
    // is set before any callback can compare against it.
    mDeliveryThreadID = mThread.get_id();
}

bool LSimulatedModule::MayDeliver() const
{
    return mPlugged && mConnected && mCallback != nullptr && !mDeliveries.empty() && mDeliveryLimit != 0;
}

std::vector<uint8_t> LSimulatedModule::EncodeList(const Delivery& delivery, int32_t& records) const
{
    // A record of a scalar value takes 61 bytes at most.
    const size_t kTypicalRecordSize = 64;
    std::vector<uint8_t> list;
    // Reserving for the expected number of records avoids growing the list step by step; a longer
    // text or block still fits, as the vector can grow.
    list.reserve((delivery.mCount + delivery.mIDs.size()) * kTypicalRecordSize);
    records = 0;
    // The parameters' own values are read in place; the special ids are made up for the list.
    for (int32_t i = 0; i < delivery.mCount; ++i)
    {
        const int32_t id = delivery.mFirst + i;
        if (!IsParamID(id))
            continue;
        AppendParamValue(list, id, ValueToDeliver(delivery, id, mValues[id]));
        ++records;
    }
    WireValue special;
    for (int32_t id : delivery.mIDs)
    {
        // Ids that cannot be read are left out of both the list and the record count.
        if (!ReadStored(id, special))
            continue;
        AppendParamValue(list, id, ValueToDeliver(delivery, id, special));
        ++records;
    }
    return list;
}

void LSimulatedModule::RunDeliveries()
{
    std::unique_lock<std::mutex> lock(mLock);
    for (;;)
    {
        // The condition is tested before sleeping, so a wake-up sent while the worker was busy is
        // not lost. A stop request wins over deliveries still queued.
        mWake.wait(lock, [this] { return mStopThread || MayDeliver(); });
        if (mStopThread)
            break;
        Delivery delivery = std::move(mDeliveries.front());
        mDeliveries.pop_front();
        // Counts down a positive limit only, so the -1 for "no limit" stays as it is.
        if (mDeliveryLimit > 0)
            --mDeliveryLimit;
        int32_t records = 0;
        const std::vector<uint8_t> bytes = EncodeList(delivery, records);
        // Copied under the lock, because a callback that disconnects clears both members while it
        // runs.
        QZRP_ParamCallback callback = mCallback;
        void* context = mContext;
        // Raised before the lock is given up, so DropDeliveries cannot slip in between and believe
        // that no callback is under way.
        ++mCallbacksRunning;
        mLastDeliveryBegan = Ticks();
        if (mFirstDeliveryBegan == 0)
            mFirstDeliveryBegan = mLastDeliveryBegan;
        // The callback may call the module's functions, which take this lock, so it must not be
        // held here.
        lock.unlock();
        {
            // The inner block destroys the payload before the lock is taken again, so its memory
            // is valid for the length of the callback only.
            ListPayload payload(bytes);
            callback(context, 0, payload.View());
        }
        lock.lock();
        mLastDeliveryEnded = Ticks();
        // The counters below change under the same hold of the lock, so a thread woken by
        // mProgress sees the finished delivery already counted.
        --mCallbacksRunning;
        ++mCounts[KSIM_COUNT_BATCHES];
        mCounts[KSIM_COUNT_RECORDS] += records;
        mProgress.notify_all();
    }
}

} // namespace KSim
