// The connection state and the polling loop.
//
// The state is "connected" only while the link reports a connected device and the root is online, so
// an edit made while the module is away is refused instead of being stored and lost. The polling loop
// watches the selected device: it recomputes the state on every pass, which is how an unplugged module
// is noticed, and connects the selected device again once it is back.

#include "Panel/Engine/RootModuleEngine.h"

#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "DeviceControl/Pomarch/PomarchApi.h"

namespace
{

// The byte of the device-information block that says whether the device can be used.
constexpr size_t kUsableFlagOffset = 252;
constexpr size_t kDeviceInfoSize = 256;

} // namespace

// ---------------------------------------------------------------------------------------------
// Connecting

int32_t LRootModuleEngine::ConnectToDevice(const NB::Variant& deviceID)
{
    DisconnectFromDevice();
    int32_t result = 0;
    {
        NB::MutexLock lock(mMutex);
        result = mRootModule->ConnectDevice(deviceID);
        // Chosen even when the connect failed: a module that is not there yet, or has gone, is
        // connected by the loop once it appears.
        mDeviceChosen = true;
        mChosenDevice = deviceID;
        if (result >= 0)
            mSelectedDevice = deviceID;
        else
            mSelectedDevice.Clear();
    }
    // Outside mMutex: a stopping loop may need it to finish its pass.
    StartPolling();
    UpdateDeviceConnectionState();
    StopPollingWhenIdle();
    return result;
}

HRESULT LRootModuleEngine::DisconnectFromDevice()
{
    NB::MutexLock lock(mMutex);
    mSelectedDevice.Clear();
    mDeviceChosen = false;
    mChosenDevice.Clear();
    return mDeviceLink->DisconnectDevice();
}

void LRootModuleEngine::UpdateDeviceConnectionState()
{
    NB::MutexLock lock(mMutex);
    const bool connected = !mOffline.load() && mDeviceLink && mRootModule && !mRootModule->IsOffline() &&
                           mDeviceLink->HasDeviceID();
    const DeviceConnectionState state =
        connected ? DeviceConnectionState::Connected : DeviceConnectionState::NotConnected;
    if (state == mConnectionState.load())
        return;
    mConnectionState = state;
    // Posted under mMutex, so the notifications follow the order of the changes.
    PostToApplication(NID_DEVICE_CONNECTION_STATE_CHANGE, NB::LHolder<DeviceConnectionState>::Create(state));
}

// Connects the chosen device again when it is away; under mMutex, on the polling thread.
void LRootModuleEngine::ReconnectChosenDevice()
{
    NB::MutexLock lock(mMutex);
    if (!mDeviceChosen || mStopPolling.load())
        return;
    if (mRootModule->ConnectDevice(mChosenDevice) >= 0)
        mSelectedDevice = mChosenDevice;
    else
        mSelectedDevice.Clear();
}

bool LRootModuleEngine::IsDeviceUsable(const NB::Variant& deviceID)
{
    if (deviceID.IsEmpty())
        return false;
    uint8_t info[kDeviceInfoSize] = {};
    NB::MutexLock lock(mMutex);
    if (mDeviceLink->GetDeviceInfo(deviceID, info) < 0)
        return false;
    return info[kUsableFlagOffset] != 0;
}

bool LRootModuleEngine::IsSelectedDeviceUsable()
{
    NB::MutexLock lock(mMutex);
    return IsDeviceUsable(mSelectedDevice);
}

// ---------------------------------------------------------------------------------------------
// The polling loop

HRESULT LRootModuleEngine::StartPolling()
{
    if (mPollingThreader.IsBusy())
    {
        if (!mStopPolling.load())
            return 1;
        if (!StopPolling())
            return E_FAIL;
    }
    mStopPolling = false;
    mPollingWake.Reset();
    NB::ConstRCPtr<NB::LThreadWorker> worker(static_cast<NB::LThreadWorker*>(this));
    if (FAILED(mPollingThreader.Trigger(worker, NB::ConstRCPtr<NB::LRefCountedObject>(), 0)))
    {
        mStopPolling = true;
        return E_FAIL;
    }
    return S_OK;
}

bool LRootModuleEngine::StopPolling()
{
    if (mPollingThreader.IsBusy())
    {
        mStopPolling = true;
        mPollingWake.Set();
    }
    for (int32_t step = 0; step < kStopPollingSteps && mPollingThreader.IsBusy(); ++step)
        Sleep(1);
    return !mPollingThreader.IsBusy();
}

void LRootModuleEngine::StopPollingWhenIdle()
{
    if (!mPollingThreader.IsBusy() || mStopPolling.load() || mRemoteSearchEnabled.load())
        return;
    bool chosen = false;
    {
        NB::MutexLock lock(mMutex);
        chosen = mDeviceChosen;
    }
    // The loop also watches a chosen device, to notice it going and coming back.
    if (chosen)
        return;
    const DeviceConnectionState state = mConnectionState.load();
    if (state == DeviceConnectionState::NotConnected ||
        (state == DeviceConnectionState::Connected && !IsSelectedDeviceUsable()))
    {
        mStopPolling = true;
        mPollingWake.Set();
    }
}

void LRootModuleEngine::WaitPollingPause(DWORD ms) { mPollingWake.Wait(ms); }

HRESULT LRootModuleEngine::Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params)
{
    // The threader's reference to the engine, held while the loop runs, is one of its own.
    AddInternalRefs(1);
    int32_t waits = 0;
    bool fullAgain = false;
    NB::Array<NB::Variant> list;
    const NB::Array<GUID> noFilter;

    while (!mStopPolling.load())
    {
        UpdateDeviceConnectionState();
        if (mConnectionState.load() != DeviceConnectionState::Connected)
        {
            ReconnectChosenDevice();
            UpdateDeviceConnectionState();
        }

        if (!mRemoteSearchEnabled.load())
        {
            WaitPollingPause(kPollingPauseMs);
            continue;
        }

        if (!fullAgain && waits < kPollingWaitPasses)
        {
            ++waits;
            {
                NB::MutexLock lock(mMutex);
                list = mRemoteDevices;
            }
            // The wait for a change is the pause itself.
            const HRESULT changed = mDeviceLink->WaitForDeviceListChange(noFilter, list, kPollingPauseMs);
            if (!mStopPolling.load() && changed == 0)
            {
                NB::MutexLock lock(mMutex);
                mRemoteDevices = list;
                PostToApplication(
                    NID_REMOTE_DEVICE_LIST_CHANGE,
                    NB::LHolder<unsigned>::Create(static_cast<unsigned>(mRemoteDevices.GetCount())));
            }
            continue;
        }

        waits = 0;
        list.Clear();
        const HRESULT found = mDeviceLink->FindDevices(noFilter, list);
        if (mStopPolling.load())
            break;
        if (found >= 0)
        {
            fullAgain = (found == 1);
            NB::MutexLock lock(mMutex);
            if (!list.Equals(mRemoteDevices))
            {
                mRemoteDevices = list;
                PostToApplication(
                    NID_REMOTE_DEVICE_LIST_CHANGE,
                    NB::LHolder<unsigned>::Create(static_cast<unsigned>(mRemoteDevices.GetCount())));
            }
        }
        WaitPollingPause(kPollingPauseMs);
    }

    AddInternalRefs(-1);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Remote search

HRESULT LRootModuleEngine::SetRemoteDeviceSearch(bool on)
{
    if (on == mRemoteSearchEnabled.load())
        return S_OK;
    mRemoteSearchEnabled = on;
    if (!on)
    {
        StopPollingWhenIdle();
        return S_OK;
    }
    if (!mRemoteSearchProbed)
    {
        NB::Array<NB::Variant> probe;
        mRemoteSearchProbeResult =
            mDeviceLink ? mDeviceLink->WaitForDeviceListChange(NB::Array<GUID>(), probe, 0) : HRESULT(E_FAIL);
        mRemoteSearchProbed = true;
    }
    if (mRemoteSearchProbeResult < 0)
    {
        mRemoteSearchEnabled = false;
        return mRemoteSearchProbeResult;
    }
    StartPolling();
    return mRemoteSearchProbeResult;
}

HRESULT LRootModuleEngine::GetRemoteDeviceList(NB::Array<NB::Variant>& devices)
{
    if (mRemoteSearchEnabled.load())
    {
        NB::MutexLock lock(mMutex);
        devices = mRemoteDevices;
        return S_OK;
    }
    // Asked outside mMutex into a list of its own, so the polling thread never sees it half filled.
    NB::Array<NB::Variant> current;
    const HRESULT result = mDeviceLink->WaitForDeviceListChange(NB::Array<GUID>(), current, 0);
    if (result < 0)
        return result;
    NB::MutexLock lock(mMutex);
    mRemoteDevices = current;
    devices = mRemoteDevices;
    return S_OK;
}
