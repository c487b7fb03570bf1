// The connection state and the polling loop.

#include "Panel/Engine/EngineConnection.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"
#include "DeviceControl/Pomarch/PomarchApi.h"

namespace
{

// The byte of the device-information block that says whether the device can be used.
constexpr size_t kUsableFlagOffset = POMARCH_DEVICE_CONNECTED_FLAG_OFFSET;
constexpr size_t kDeviceInfoSize = POMARCH_DEVICE_INFO_SIZE;

} // namespace

LEngineConnection::LEngineConnection(NB::LThreadWorker& pollingWorker) : mPollingWorker(pollingWorker) {}

LEngineConnection::~LEngineConnection() = default;

// Has to come before ConnectToDevice and DisconnectFromDevice, which use the link and the root
// without a null test. UpdateDeviceConnectionState may run earlier and then finds the state not
// connected.
void LEngineConnection::Attach(const NB::RCPtr<LDeviceCommunicationInterface>& link,
                               const NB::RCPtr<LRootModule>& root, bool offline)
{
    NB::MutexLock lock(mMutex);
    mDeviceLink = link;
    mRootModule = root;
    mOffline = offline;
}

// ---------------------------------------------------------------------------------------------
// Connecting

int32_t LEngineConnection::ConnectToDevice(const NB::Variant& deviceID)
{
    // Also forgets the previously chosen device, so a loop that is already running cannot connect
    // the old one again before the new one is set.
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
    // Recomputed at once, so the caller does not have to wait for the loop's next pass to see the
    // new state.
    UpdateDeviceConnectionState();
    StopPollingWhenIdle();
    return result;
}

HRESULT LEngineConnection::DisconnectFromDevice()
{
    // Neither the connection state nor the loop is touched here; a loop that is running notices
    // the change on its next pass.
    NB::MutexLock lock(mMutex);
    mSelectedDevice.Clear();
    mDeviceChosen = false;
    mChosenDevice.Clear();
    return mDeviceLink->DisconnectDevice();
}

void LEngineConnection::UpdateDeviceConnectionState()
{
    NB::MutexLock lock(mMutex);
    const bool connected = !mOffline.load() && mDeviceLink && mRootModule && !mRootModule->IsOffline() &&
                           mDeviceLink->HasDeviceID();
    const DeviceConnectionState state =
        connected ? DeviceConnectionState::Connected : DeviceConnectionState::NotConnected;
    // Comparing and storing under the same lock gives one notification per change, even when the
    // UI thread and the loop recompute together.
    if (state == mConnectionState.load())
        return;
    mConnectionState = state;
    // Posted under mMutex, so the notifications follow the order of the changes.
    PostEngineNotification(NID_DEVICE_CONNECTION_STATE_CHANGE,
                           NB::LHolder<DeviceConnectionState>::Create(state));
}

void LEngineConnection::ReconnectChosenDevice()
{
    NB::MutexLock lock(mMutex);
    // A loop asked to stop must not begin another connect, which would hold up whoever waits for
    // it in StopPolling.
    if (!mDeviceChosen || mStopPolling.load())
        return;
    if (mRootModule->ConnectDevice(mChosenDevice) >= 0)
        mSelectedDevice = mChosenDevice;
    else
        mSelectedDevice.Clear();
}

bool LEngineConnection::IsDeviceUsable(const NB::Variant& deviceID)
{
    if (deviceID.IsEmpty())
        return false;
    uint8_t info[kDeviceInfoSize] = {};
    NB::MutexLock lock(mMutex);
    // A negative result means there is no block to judge, so the device counts as not usable.
    if (mDeviceLink->GetDeviceInfo(deviceID, info) < 0)
        return false;
    return info[kUsableFlagOffset] != 0;
}

bool LEngineConnection::IsSelectedDeviceUsable()
{
    // Held across the call because mSelectedDevice is passed by reference and must not change
    // meanwhile. IsDeviceUsable locks again, which works because mMutex is recursive.
    NB::MutexLock lock(mMutex);
    return IsDeviceUsable(mSelectedDevice);
}

// ---------------------------------------------------------------------------------------------
// The polling loop

HRESULT LEngineConnection::StartPolling()
{
    if (mPollingThreader.IsBusy())
    {
        // A busy loop with no stop request is kept. One on its way out has to end first, since
        // clearing mStopPolling under it would let it run on.
        if (!mStopPolling.load())
            return 1;
        if (!StopPolling())
            return E_FAIL;
    }
    // Both are reset before the thread starts: the loop tests mStopPolling first and would end at
    // once if it still found the old request.
    mStopPolling = false;
    mPollingWake.Reset();
    const NB::ConstRCPtr<NB::LThreadWorker> worker(&mPollingWorker);
    if (FAILED(mPollingThreader.Trigger(worker, NB::ConstRCPtr<NB::LRefCountedObject>(), 0)))
    {
        mStopPolling = true;
        return E_FAIL;
    }
    return S_OK;
}

bool LEngineConnection::StopPolling()
{
    if (mPollingThreader.IsBusy())
    {
        // The flag is set before the event, so that a loop woken from its pause already finds the
        // request when it tests the flag.
        mStopPolling = true;
        mPollingWake.Set();
    }
    return mPollingThreader.Join(kStopPollingWaitMs) == NB::JoinResult::Idle;
}

void LEngineConnection::StopPollingWhenIdle()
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
    // With no device chosen mSelectedDevice is empty as well, so IsSelectedDeviceUsable gives
    // false and a state still reading Connected does not keep the loop alive.
    const DeviceConnectionState state = mConnectionState.load();
    if (state == DeviceConnectionState::NotConnected ||
        (state == DeviceConnectionState::Connected && !IsSelectedDeviceUsable()))
    {
        mStopPolling = true;
        mPollingWake.Set();
    }
}

void LEngineConnection::WaitForStopRequest(DWORD ms) { mPollingWake.Wait(ms); }

void LEngineConnection::AnnounceRemoteDevices()
{
    PostEngineNotification(NID_REMOTE_DEVICE_LIST_CHANGE,
                           NB::LHolder<unsigned>::Create(static_cast<unsigned>(mRemoteDevices.GetCount())));
}

void LEngineConnection::RunPollingLoop(const std::function<void(DWORD)>& pause)
{
    int32_t waits = 0;
    bool fullAgain = false;
    NB::Array<NB::Variant> list;
    const NB::Array<GUID> noFilter;

    // Each pass first looks after the connection, then, with the search on, either waits for a
    // list change or runs a full search. Eight waits of up to 1500 ms put about 12 seconds at most
    // between full searches, apart from the time of the calls and the pause.
    while (!mStopPolling.load())
    {
        UpdateDeviceConnectionState();
        if (mConnectionState.load() != DeviceConnectionState::Connected)
        {
            ReconnectChosenDevice();
            // Recomputed a second time so that a successful reconnect is announced in this pass
            // and not one pause later.
            UpdateDeviceConnectionState();
        }

        if (!mRemoteSearchEnabled.load())
        {
            pause(kPollingPauseMs);
            continue;
        }

        if (!fullAgain && waits < kPollingWaitPasses)
        {
            ++waits;
            {
                // The list is copied out and the lock released before the link call, which may
                // take the whole pause; holding mMutex that long would block the UI thread.
                NB::MutexLock lock(mMutex);
                list = mRemoteDevices;
            }
            // The wait for a change is the pause itself.
            const HRESULT changed = mDeviceLink->WaitForDeviceListChange(noFilter, list, kPollingPauseMs);
            // Only 0 counts as a change. A list that arrives after a stop request is dropped
            // without a notification.
            if (!mStopPolling.load() && changed == 0)
            {
                NB::MutexLock lock(mMutex);
                mRemoteDevices = list;
                AnnounceRemoteDevices();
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
            // A result of 1 makes the next pass search again after the pause, without the eight
            // waits. A failed search leaves both fullAgain and the known list as they were.
            fullAgain = (found == 1);
            NB::MutexLock lock(mMutex);
            // A full search returns a list even when nothing changed, so the comparison keeps it
            // from being announced again.
            if (!list.Equals(mRemoteDevices))
            {
                mRemoteDevices = list;
                AnnounceRemoteDevices();
            }
        }
        pause(kPollingPauseMs);
    }
}

// ---------------------------------------------------------------------------------------------
// Remote search

HRESULT LEngineConnection::SetRemoteDeviceSearch(bool on)
{
    if (on == mRemoteSearchEnabled.load())
        return S_OK;
    // Set before either branch: StopPollingWhenIdle gives up while the flag is on, and a started
    // loop reads it in its first pass.
    mRemoteSearchEnabled = on;
    if (!on)
    {
        StopPollingWhenIdle();
        return S_OK;
    }
    // The link is probed once, with no waiting time, and later calls reuse the stored result.
    if (!mRemoteSearchProbed)
    {
        NB::Array<NB::Variant> probe;
        mRemoteSearchProbeResult =
            mDeviceLink ? mDeviceLink->WaitForDeviceListChange(NB::Array<GUID>(), probe, 0) : HRESULT(E_FAIL);
        mRemoteSearchProbed = true;
    }
    if (mRemoteSearchProbeResult < 0)
    {
        // Taken back so that the next attempt returns the stored failure; left on, it would match
        // the test at the top and report S_OK.
        mRemoteSearchEnabled = false;
        return mRemoteSearchProbeResult;
    }
    StartPolling();
    return mRemoteSearchProbeResult;
}

HRESULT LEngineConnection::GetRemoteDeviceList(NB::Array<NB::Variant>& devices)
{
    if (mRemoteSearchEnabled.load())
    {
        NB::MutexLock lock(mMutex);
        devices = mRemoteDevices;
        return S_OK;
    }
    // Asked outside mMutex into a list of its own, so the polling thread never sees it half filled.
    NB::Array<NB::Variant> current;
    // An empty list and a zero timeout ask for the present devices without waiting. On failure
    // neither devices nor mRemoteDevices is changed.
    const HRESULT result = mDeviceLink->WaitForDeviceListChange(NB::Array<GUID>(), current, 0);
    if (result < 0)
        return result;
    NB::MutexLock lock(mMutex);
    // Kept as well, so that a search switched on later compares against this list and announces
    // only what differs from it.
    mRemoteDevices = current;
    devices = mRemoteDevices;
    return S_OK;
}
