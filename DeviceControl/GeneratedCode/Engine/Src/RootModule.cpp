#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"
#include "NBFramework/Utilities/Threads/Mutex.h"

#include <algorithm>

namespace
{

// Decodes the records of a list one after the other, as GetAt decodes each (a record that does not
// decode gives id -1 and an empty value). GetAt(i) walks i records to find record i, so decoding a list
// of n records by index costs n * n / 2 steps; the module sends lists of hundreds.
template <class Visit>
void ForEachRecord(const NB::ParamValues& values, Visit visit)
{
    uint32_t size = 0;
    const auto* data = static_cast<const uint8_t*>(values.GetDataPtr(size));
    if (values.GetTypeCode() != NB::VariantTypeArray || data == nullptr)
        return;
    uint64_t offset = 0;
    while (offset + 4 < size)
    {
        const uint32_t length = NB::LittleEndian::Read32(data + offset);
        // As in the list's own count, a length below a record header ends the list.
        if (length < NB::Variant::kRecordHeaderSize)
            break;
        const uint32_t available = static_cast<uint32_t>(std::min<uint64_t>(length, size - offset));
        NB::ParamValues record;
        record.SetValue(NB::VariantTypeArray, data + offset, available);
        NB::Variant value;
        int32_t id = -1;
        NB::Variant qualifier;
        record.GetAt(0, value, id, qualifier);
        visit(value, id, qualifier);
        offset += length;
    }
}

} // namespace

struct LRootModule::ChangeRecord
{
    ChangeRecord() { mChanges.SetCount(1); }

    NB::Mutex mLock;
    // Element 0 is overwritten for every reported change and handed to the callback.
    NB::Array<NB::ParamValue> mChanges;
};

NB::RCPtr<LRootModule> LRootModule::Create(bool offline)
{
    NB::RCPtr<LRootModule> root(new LRootModule(offline));
    root->mDevice = LDevice::Create();
    return root;
}

LRootModule::LRootModule(bool offline) : mChangeRecord(new ChangeRecord) { SetOffline(offline); }

LRootModule::~LRootModule()
{
    if (!mLink)
        return;
    mLink->SetDeliveryEnabled(false);
    mLink->DisconnectDevice();
    // The link must not hand an echo or a later batch to a root that is gone.
    mLink->SetReceiver(nullptr);
}

// --- Life cycle -------------------------------------------------------------------------------------

int32_t LRootModule::Initialize(ParamChangeCallback callback, void* context,
                                const NB::RCPtr<IParamCache>& cache,
                                const NB::RCPtr<IDeviceCommunicationLink>& link, int32_t firstParamID)
{
    mCallback = callback;
    mCallbackContext = context;
    mCache = cache;
    mLink = link;
    SetFirstParamID(nullptr, firstParamID, 0);
    FillCacheWithDefaults();
    if (mLink)
    {
        mLink->SetReceiver(this);
        mLink->SetDeliveryEnabled(true);
        mLink->Start();
    }
    return 0;
}

int32_t LRootModule::ConnectDevice(const NB::Variant& deviceID)
{
    // The link is called without the root's lock (its connect may wait for the library's delivery
    // thread); the lock only guards the offline flag that the edit path reads.
    auto setOffline = [this](bool offline)
    {
        NB::MutexLock lock(mChangeRecord->mLock);
        SetOffline(offline);
    };
    if (!mLink)
    {
        setOffline(true);
        return E_FAIL;
    }
    mLink->DisconnectDevice();
    const int32_t result = mLink->ConnectDevice(deviceID);
    if (result < 0)
    {
        setOffline(true);
        return result;
    }
    setOffline(false);
    NB::ParamRanges ranges;
    const NB::ParamRange everything{GetFirstParamID(), static_cast<int32_t>(kParamSpaceSize)};
    ranges.Set(&everything, 1);
    mLink->RequestParamRanges(ranges);
    mLink->RequestParamValue(NB::ParamDescriptor(kIDParamBlock));
    return result;
}

int32_t LRootModule::StopReceiving()
{
    if (mLink)
        mLink->SetDeliveryEnabled(false);
    return 0;
}

// --- Values -----------------------------------------------------------------------------------------

int32_t LRootModule::SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    NB::MutexLock lock(mChangeRecord->mLock);
    if (descriptor.mID == kIDEcho)
        return mLink && mLink->Echo(value.ToInt64()) ? 0 : 1;
    if (IsOffline())
        return StoreParamValue(descriptor, value);
    // The owner stores and reports the value when it changed; its refusal does not keep the value from
    // the device.
    if (const NB::RCPtr<LParameterizedModule> owner = FindOwner(descriptor.mID))
        owner->SetParamValueLocal(descriptor, value, false);
    if (!mLink)
        return E_FAIL;
    const int32_t result = mLink->SetParamValue(descriptor, value);
    // The module has gone (unplugged): from now on edits are kept in the cache only, until a connect
    // succeeds again. What was stored stays stored.
    if (result < 0 && !mLink->HasDeviceID())
        SetOffline(true);
    return result;
}

int32_t LRootModule::GetParamValue(const NB::ParamDescriptor& descriptor, NB::Variant& value)
{
    NB::MutexLock lock(mChangeRecord->mLock);
    if (descriptor.mID < 0)
    {
        if (!mLink)
        {
            value.Clear();
            return E_FAIL;
        }
        return mLink->GetParamValue(descriptor, value);
    }
    if (IsOffline())
    {
        value = LoadParamValue(descriptor);
        return 0;
    }
    const NB::ConstRCPtr<LParameterizedModule> module = GetModule(descriptor.mID);
    if (!module)
    {
        value.Clear();
        return E_FAIL;
    }
    value = module->GetParamValueLocal(descriptor);
    return 0;
}

void LRootModule::OnParamValues(const NB::ParamValues& values)
{
    NB::MutexLock lock(mChangeRecord->mLock);
    ForEachRecord(values,
                  [this](const NB::Variant& value, int32_t id, const NB::Variant& qualifier)
                  {
                      if (id == kIDDeviceReady && value.ToBool())
                          WalkChildrenA();
                      if (const NB::RCPtr<LParameterizedModule> owner = FindOwner(id))
                          owner->SetParamValueLocal(NB::ParamDescriptor(id, qualifier), value, true);
                      else
                          QueueParamChange(NB::ParamDescriptor(id), value);
                  });
}

// --- The tree's hooks -------------------------------------------------------------------------------

NB::RCPtr<IDevice> LRootModule::GetDevice() { return mDevice; }

int32_t LRootModule::ForwardSetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    return StoreParamValue(descriptor, value);
}

NB::Variant LRootModule::ForwardGetParamValue(const NB::ParamDescriptor& descriptor) const
{
    return LoadParamValue(descriptor);
}

int32_t LRootModule::StoreParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    const NB::ParamDescriptor position = ToPosition(descriptor);
    if (static_cast<uint32_t>(position.mID) >= kParamSpaceSize || !mCache)
        return -1;
    NB::Variant current;
    mCache->GetValue(position, current);
    if (value == current || value.IsEmpty())
        return 0;
    mCache->SetValue(position, value, true);
    QueueParamChange(descriptor, value);
    return 0;
}

NB::Variant LRootModule::LoadParamValue(const NB::ParamDescriptor& descriptor) const
{
    NB::Variant value;
    if (!mCache || mCache->GetValue(ToPosition(descriptor), value) < 0)
        return NB::Variant();
    return value;
}

int32_t LRootModule::QueueParamChange(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    NB::ParamValue& change = mChangeRecord->mChanges.ElementAt(0);
    change.mDescriptor = descriptor;
    change.mValue = value;
    return CallChangeCallback(&mChangeRecord->mChanges);
}

NB::RCPtr<IDeviceCommunicationLink> LRootModule::GetDeviceLink() { return mLink; }

NB::RCPtr<IParamCache> LRootModule::GetParamCache() const { return mCache; }

int32_t LRootModule::CallChangeCallback(NB::Array<NB::ParamValue>* changes)
{
    return mCallback != nullptr ? mCallback(mCallbackContext, changes) : 0;
}

// --- Private ----------------------------------------------------------------------------------------

void LRootModule::FillCacheWithDefaults()
{
    if (!mCache)
        return;
    const int32_t first = GetFirstParamID();
    for (uint32_t position = 0; position < kParamSpaceSize; ++position)
    {
        const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(first) + position);
        if (const NB::RCPtr<LParameterizedModule> module = FindModuleForParam(id))
            mCache->SetValue(NB::ParamDescriptor(static_cast<int32_t>(position)),
                             module->GetParamValueDefault(id), false);
    }
}

NB::RCPtr<LParameterizedModule> LRootModule::FindOwner(int32_t id)
{
    if (id >= 0)
        return FindModuleForParam(id);
    if (IsModuleSpecialParamID(id))
        return FindModuleForSpecialParam(id);
    return nullptr;
}

NB::ParamDescriptor LRootModule::ToPosition(const NB::ParamDescriptor& descriptor) const
{
    const uint32_t position =
        static_cast<uint32_t>(descriptor.mID) - static_cast<uint32_t>(GetFirstParamID());
    return NB::ParamDescriptor(static_cast<int32_t>(position), descriptor.mQualifier);
}
