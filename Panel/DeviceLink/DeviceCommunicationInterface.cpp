#include "Panel/DeviceLink/DeviceCommunicationInterface.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "NBFramework/Notification/RCPtrQueue.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/EventGatedThreader.h"
#include "NBFramework/Utilities/Threads/Mutex.h"
#include "NBFramework/Utilities/Threads/Thread.h"
#include "Panel/DeviceLink/PomarchInterface.h"

#include <atomic>
#include <exception>
#include <new>

using NB::ConstRCPtr;
using NB::MutexLock;
using NB::ParamDescriptor;
using NB::RCPtr;
using NB::Variant;

namespace
{

// One list the library handed over, with the connection it came on.
struct IncomingValues : public NB::LWrapper<NB::ParamValues, NB::LRefCountedObject>
{
    uint32_t mConnection = 0;
};
using IncomingRing = NB::RCPtrQueue<IncomingValues, 256>;

// Special ids the link handles itself: the model's, and the library's names.
const int32_t kIDConnected = ParamLayout::kIDDeviceReady;
const int32_t kIDEcho = ParamLayout::kIDEcho;
const int32_t kIDParamBlock = ParamLayout::kIDParamBlock;
const int32_t kIDMakerName = POMARCH_ID_MAKER_NAME;
const int32_t kIDProductName = POMARCH_ID_PRODUCT_NAME;
static_assert(kIDConnected == POMARCH_ID_DEVICE_READY && kIDParamBlock == POMARCH_ID_PARAM_BLOCK,
              "the model's special ids are the ones that cross the library's boundary");
const int32_t kFirstRefusedID = -242;
// The connection tag of lists that arrive while no connection stands.
const uint32_t kNoConnection = 0;
const int32_t kLastRefusedID = -240;

// The names the link answers without a library, indexed from GetDefaultDeviceIndex: maker, product.
const wchar_t* const kDeviceNames[] = {L"Quorel", L"Kestro Editor"};

// Pause between two searches of WaitForDeviceListChange.
const uint32_t kDeviceListPollMs = 250;

// The read that tells whether the connected module can still be reached: the maker's name, which the
// library answers through QZRP_GetParamValue for the device it is connected to. The answer itself is not
// used, only whether the read failed.
const int32_t kPresenceReadID = POMARCH_ID_MAKER_NAME;

// The search flag of QZRP_FindRemoteDevices: one full search, or a quick look while polling.
const int32_t kSingleSearch = 1;
const int32_t kPollingSearch = 0;

const GUID* FilterData(const NB::Array<GUID>& filter)
{
    return filter.GetCount() > 0 ? filter.GetBuffer() : nullptr;
}

// The device ids of a list the library filled: one per record; anything but a list gives none.
void DecodeDeviceList(const Variant& found, NB::Array<Variant>& devices)
{
    const int32_t count = found.GetTypeCode() == NB::VariantTypeArray ? found.GetArrayCount() : 0;
    devices.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
        found.GetArrayElement(i, devices.ElementAt(i));
}

bool IsRefusedID(int32_t id) { return id >= kFirstRefusedID && id <= kLastRefusedID; }

} // namespace

struct LDeviceCommunicationInterface::State
{
    NB::Mutex mMainLock;
    RCPtr<NB::LEventGatedThreader> mThreader;
    ConstRCPtr<NB::LEvent> mGate;
    NB::Mutex mQueueLock;
    IncomingRing mIncoming{&mQueueLock};
    NB::Mutex mDeliveryLock;
    RCPtr<LDeviceCommunicationThreadWorker> mWorker;
    // Made once by Initialize, then read by every thread.
    std::atomic<NB::PomarchInterface*> mBinding{nullptr};
    // Main lock: the device in use, and whether it is there: set by a successful connect, cleared by a
    // disconnect, a failed connect and a call that found it gone.
    Variant mDeviceID;
    bool mDevicePresent = false;
    // Main lock: counts connects and disconnects, so that a late failure of an earlier session does not
    // mark the device of a newer one gone.
    uint32_t mSession = 0;
    // The connection whose lists are handed to the receiver: the session of the last connect while it
    // stands, 0 from the start of a disconnect or a failed connect. Lists are tagged with it when they
    // arrive and dropped on delivery when it has changed since, so that what an earlier connection left
    // in the ring (its loaded marker among it) never reaches the receiver after a reconnect.
    std::atomic<uint32_t> mConnection{kNoConnection};
    std::atomic<bool> mDeliveryEnabled{false};
    std::atomic<DeviceCommunicationReceiver*> mReceiver{nullptr};
};

LDeviceCommunicationInterface::LDeviceCommunicationInterface() : mState(new State)
{
    mState->mWorker = RCPtr<LDeviceCommunicationThreadWorker>(new LDeviceCommunicationThreadWorker);
    mState->mGate = NB::LEvent::Create();
    // The threader holds the link as its worker's parameter: a reference the link's own member holds.
    mState->mThreader = NB::LEventGatedThreader::Create(
        mState->mGate, mState->mWorker, ConstRCPtr<NB::LRefCountedObject>(this), NB::ThreadPriority::Normal);
    AddInternalRefs(1);
}

LDeviceCommunicationInterface::~LDeviceCommunicationInterface()
{
    SetDeliveryEnabled(false);
    if (NB::PomarchInterface* binding = mState->mBinding.exchange(nullptr))
    {
        const Variant deviceID = CopyDeviceID();
        binding->DisconnectDevice(&deviceID);
        // Releases the library (no callback comes after this) and unloads it.
        delete binding;
    }
    mState->mReceiver = nullptr;
    if (mState->mThreader)
        mState->mThreader->Stop();
}

HRESULT LDeviceCommunicationInterface::ReleaseInternalReferences()
{
    if (RCPtr<NB::LEventGatedThreader> threader = mState->mThreader)
    {
        threader->Stop();
        mState->mThreader.Reset();
        threader.Reset();
        AddInternalRefs(-1);
    }
    return IDeviceCommunicationLink::ReleaseInternalReferences();
}

// --- The library and the device ------------------------------------------------------------------

NB::PomarchInterface* LDeviceCommunicationInterface::CreateBinding(const wchar_t* libraryPath)
{
    return new (std::nothrow) NB::PomarchInterface(libraryPath);
}

bool LDeviceCommunicationInterface::IsBound() const { return mState->mBinding.load() != nullptr; }

template <class Call>
HRESULT LDeviceCommunicationInterface::CallWithDevice(Call call)
{
    NB::PomarchInterface* binding = mState->mBinding.load();
    if (binding == nullptr)
        return kNoBinding;
    const Variant deviceID = CopyDeviceID();
    const HRESULT result = call(*binding, deviceID);
    // The library does not say why a call failed: a refused value and a module that has gone look
    // alike. The presence read tells them apart.
    if (result < 0)
        ConfirmDevicePresent(*binding);
    return result;
}

bool LDeviceCommunicationInterface::ConfirmDevicePresent(NB::PomarchInterface& binding)
{
    Variant deviceID;
    uint32_t session = 0;
    {
        MutexLock lock(mState->mMainLock);
        if (!mState->mDevicePresent)
            return false;
        deviceID = mState->mDeviceID;
        session = mState->mSession;
    }
    const ParamDescriptor read(kPresenceReadID);
    Variant answer;
    if (binding.GetParamValue(&deviceID, &read, &answer) >= 0)
        return true;
    MutexLock lock(mState->mMainLock);
    if (mState->mSession == session)
        mState->mDevicePresent = false;
    return false;
}

Variant LDeviceCommunicationInterface::CopyDeviceID() const
{
    MutexLock lock(mState->mMainLock);
    return mState->mDeviceID;
}

// --- Binding and devices ----------------------------------------------------------------------------

HRESULT LDeviceCommunicationInterface::Initialize(const wchar_t* libraryPath)
{
    if (IsBound())
        return 1;
    NB::PomarchInterface* binding = CreateBinding(libraryPath);
    if (binding == nullptr)
        return E_FAIL;
    NB::PomarchInterface* expected = nullptr;
    if (!mState->mBinding.compare_exchange_strong(expected, binding))
    {
        delete binding;
        return 1;
    }
    return S_OK;
}

bool LDeviceCommunicationInterface::IsConnected()
{
    NB::PomarchInterface* binding = mState->mBinding.load();
    if (binding == nullptr)
        return false;
    // A module that goes without a word (unplugged, switched off) is noticed here, by the poller's look
    // and before an edit is sent to it.
    return ConfirmDevicePresent(*binding);
}

bool LDeviceCommunicationInterface::Echo(int64_t value)
{
    if (mState->mReceiver.load() == nullptr)
        return false;
    const bool connected = IsConnected();
    Variant pair[2] = {Variant(value), Variant(connected)};
    Variant echoed;
    echoed.SetArray(pair, 2);
    NB::ParamValues values;
    values.Set(ParamDescriptor(kIDEcho), echoed);
    MutexLock lock(mState->mMainLock);
    DeviceCommunicationReceiver* receiver = mState->mReceiver.load();
    if (receiver == nullptr)
        return false;
    receiver->OnParamValues(values);
    return true;
}

void LDeviceCommunicationInterface::WaitIdle() { MutexLock lock(mState->mMainLock); }

HRESULT LDeviceCommunicationInterface::Start() { return S_OK; }

HRESULT LDeviceCommunicationInterface::FindLocalDevices(const NB::Array<GUID>&, NB::Array<Variant>& devices)
{
    devices.SetCount(0);
    devices.Append(Variant());
    return S_OK;
}

HRESULT LDeviceCommunicationInterface::WaitForDeviceListChange(const NB::Array<GUID>& filter,
                                                               NB::Array<Variant>& devices,
                                                               uint32_t timeoutMs)
{
    NB::PomarchInterface* binding = mState->mBinding.load();
    if (binding == nullptr)
        return kNoBinding;
    const NB::Array<Variant> previous(devices);
    // One result variant for every search: the library may hand its previous answer back unchanged.
    Variant found;
    for (uint32_t elapsed = 0;; elapsed += kDeviceListPollMs)
    {
        const HRESULT result =
            binding->FindRemoteDevices(FilterData(filter), filter.GetCount(), &found, kPollingSearch);
        if (result < 0)
            return E_FAIL;
        DecodeDeviceList(found, devices);
        if (!devices.Equals(previous))
            return S_OK;
        if (elapsed >= timeoutMs)
            return 1;
        Sleep(kDeviceListPollMs);
    }
}

HRESULT LDeviceCommunicationInterface::FindDevices(const NB::Array<GUID>& filter, NB::Array<Variant>& devices)
{
    NB::PomarchInterface* binding = mState->mBinding.load();
    if (binding == nullptr)
        return kNoBinding;
    Variant found;
    const HRESULT result =
        binding->FindRemoteDevices(FilterData(filter), filter.GetCount(), &found, kSingleSearch);
    if (result < 0)
        return result;
    DecodeDeviceList(found, devices);
    return result;
}

HRESULT LDeviceCommunicationInterface::ConnectDevice(const Variant& deviceID)
{
    NB::PomarchInterface* binding = mState->mBinding.load();
    if (binding == nullptr)
        return kNoBinding;
    {
        MutexLock lock(mState->mMainLock);
        mState->mDeviceID = deviceID;
        mState->mDevicePresent = false;
        // The library may call back before its connect returns: the new connection is open first.
        // A session count that wraps to 0 skips it, which means no connection.
        if (++mState->mSession == kNoConnection)
            ++mState->mSession;
        mState->mConnection = mState->mSession;
    }
    const HRESULT result = binding->ConnectDevice(&deviceID, &OnParamValuesFromLibrary, this);
    MutexLock lock(mState->mMainLock);
    if (result >= 0)
    {
        mState->mDevicePresent = true;
    }
    else
    {
        mState->mDeviceID.Clear();
        mState->mConnection = kNoConnection;
    }
    return result;
}

// --- Values -----------------------------------------------------------------------------------------

HRESULT LDeviceCommunicationInterface::RequestParamRanges(const NB::ParamRanges& ranges)
{
    return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                          { return binding.RequestParamRanges(&deviceID, &ranges); });
}

HRESULT LDeviceCommunicationInterface::RequestParamValues(const NB::ParamDescriptors& descriptors)
{
    return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                          { return binding.RequestParamValues(&deviceID, &descriptors); });
}

HRESULT LDeviceCommunicationInterface::RequestParamValue(const ParamDescriptor& descriptor)
{
    return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                          { return binding.RequestParamValue(&deviceID, &descriptor); });
}

HRESULT LDeviceCommunicationInterface::GetParamRanges(int32_t a, int32_t b)
{
    return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                          { return binding.GetParamRanges(&deviceID, a, b); });
}

HRESULT LDeviceCommunicationInterface::GetParamValues(int32_t a, int32_t b)
{
    return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                          { return binding.GetParamValues(&deviceID, a, b); });
}

HRESULT LDeviceCommunicationInterface::GetParamValue(const ParamDescriptor& descriptor, Variant& value)
{
    if (IsBound())
    {
        return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                              { return binding.GetParamValue(&deviceID, &descriptor, &value); });
    }
    value.Clear();
    switch (descriptor.mID)
    {
    case kIDConnected:
        value = Variant(IsConnected());
        return S_OK;
    case kIDParamBlock:
        return GetParamBlock(value);
    case kIDMakerName:
    case kIDProductName:
    {
        int32_t index = 0;
        GetDefaultDeviceIndex(index);
        const int32_t entry = index + (descriptor.mID == kIDMakerName ? 0 : 1);
        value.SetString(NB::StringA(NB::String(kDeviceNames[entry])).GetData());
        return S_OK;
    }
    default:
        return E_FAIL;
    }
}

HRESULT LDeviceCommunicationInterface::SetParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    if (mState->mReceiver.load() == nullptr)
        return E_FAIL;
    if (descriptor.mID == kIDEcho)
        return Echo(value.ToInt64()) ? S_OK : 1;
    if (IsRefusedID(descriptor.mID))
        return E_FAIL;
    if (IsBound())
    {
        return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                              { return binding.SetParamValue(&deviceID, &descriptor, &value); });
    }
    if (descriptor.mID == kIDParamBlock)
        return SetParamBlock(value);
    return E_FAIL;
}

HRESULT LDeviceCommunicationInterface::SetParamValues(const NB::ParamValues& values)
{
    return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                          { return binding.SetParamValues(&deviceID, &values); });
}

bool LDeviceCommunicationInterface::HasDeviceID() { return IsConnected(); }

HRESULT LDeviceCommunicationInterface::GetDeviceID(Variant& deviceID)
{
    if (!IsBound())
        return kNoBinding;
    deviceID = CopyDeviceID();
    return HasDeviceID() ? S_OK : kNoDeviceID;
}

HRESULT LDeviceCommunicationInterface::DisconnectDevice()
{
    if (!IsBound())
        return kNoBinding;
    Variant deviceID;
    {
        MutexLock lock(mState->mMainLock);
        deviceID = mState->mDeviceID;
        mState->mDevicePresent = false;
        if (++mState->mSession == kNoConnection)
            ++mState->mSession;
        // From here on nothing of the connection that ends is delivered, also what is queued already.
        mState->mConnection = kNoConnection;
    }
    return mState->mBinding.load()->DisconnectDevice(&deviceID);
}

HRESULT LDeviceCommunicationInterface::GetDeviceInfo(const Variant& deviceID, uint8_t* info)
{
    if (!IsBound())
        return kNoBinding;
    return mState->mBinding.load()->GetDeviceInfo(&deviceID, info);
}

HRESULT LDeviceCommunicationInterface::GetParamBlock(Variant& value)
{
    const ParamDescriptor block(kIDParamBlock);
    return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                          { return binding.GetParamValue(&deviceID, &block, &value); });
}

HRESULT LDeviceCommunicationInterface::SetParamBlock(const Variant& value)
{
    const ParamDescriptor block(kIDParamBlock);
    return CallWithDevice([&](NB::PomarchInterface& binding, const Variant& deviceID)
                          { return binding.SetParamValue(&deviceID, &block, &value); });
}

HRESULT LDeviceCommunicationInterface::GetDefaultDeviceIndex(int32_t& index)
{
    index = 0;
    return S_OK;
}

// --- Delivery ---------------------------------------------------------------------------------------

void LDeviceCommunicationInterface::SetReceiver(DeviceCommunicationReceiver* receiver)
{
    DeviceCommunicationReceiver* previous = mState->mReceiver.exchange(receiver);
    if (previous == nullptr || previous == receiver)
        return;
    // The previous receiver may be on its way out: let a delivery or an echo that still uses it end.
    {
        MutexLock delivery(mState->mDeliveryLock);
    }
    {
        MutexLock main(mState->mMainLock);
    }
}

void LDeviceCommunicationInterface::SetDeliveryEnabled(bool enabled)
{
    mState->mDeliveryEnabled = enabled;
    if (!enabled)
    {
        // Returns only after a drain in progress has ended.
        MutexLock delivery(mState->mDeliveryLock);
    }
}

bool LDeviceCommunicationInterface::IsDeliveryEnabled() const { return mState->mDeliveryEnabled.load(); }

bool LDeviceCommunicationInterface::IsIncomingEmpty() const
{
    // A drain holds the delivery lock from its first dequeue to its last delivery.
    MutexLock delivery(mState->mDeliveryLock);
    return mState->mIncoming.GetCount() == 0;
}

void POMARCH_CALL LDeviceCommunicationInterface::OnParamValuesFromLibrary(void* context, int32_t,
                                                                          const NBVariantData* values)
{
    if (context == nullptr || values == nullptr)
        return;
    auto* link = static_cast<LDeviceCommunicationInterface*>(context);
    // Nothing may pass back into the library as an exception; a list that cannot be copied is lost,
    // as it would be if the library could not send it.
    try
    {
        RCPtr<IncomingValues> copy(new IncomingValues);
        copy->mConnection = link->mState->mConnection.load();
        if (copy->mConnection == kNoConnection)
            return;
        static_cast<Variant&>(copy->GetWrapped()) = *Variant::FromAbiView(values);
        link->mState->mIncoming.Enqueue(copy);
    }
    catch (...)
    {
        return;
    }
    link->mState->mGate->Set();
}

void LDeviceCommunicationInterface::DeliverQueued()
{
    MutexLock delivery(mState->mDeliveryLock);
    while (mState->mIncoming.GetCount() > 0)
    {
        const ConstRCPtr<IncomingValues> entry = mState->mIncoming.Dequeue();
        DeviceCommunicationReceiver* receiver = mState->mReceiver.load();
        if (!mState->mDeliveryEnabled.load() || receiver == nullptr)
            continue;
        if (entry->mConnection != mState->mConnection.load())
            continue;
        // A list the receiver throws on is lost alone; the lists behind it are still delivered.
        try
        {
            receiver->OnParamValues(entry->GetWrapped());
        }
        catch (const std::exception&)
        {
        }
    }
}

// --- Worker -----------------------------------------------------------------------------------------

HRESULT LDeviceCommunicationThreadWorker::Run(const ConstRCPtr<NB::LRefCountedObject>& params)
{
    // No counted reference is taken here: the threader's parameter keeps the link alive, and a reference
    // dropped on this thread could make it the one that stops this very thread.
    auto* link = dynamic_cast<const LDeviceCommunicationInterface*>(params.Get());
    if (link == nullptr)
        return E_INVALIDARG;
    const_cast<LDeviceCommunicationInterface*>(link)->DeliverQueued();
    return S_OK;
}
