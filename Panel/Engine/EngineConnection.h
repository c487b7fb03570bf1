#pragma once
// LEngineConnection: the engine's connection to the module and its polling loop.
//
// The state is "connected" only while the link reports a connected device and the root is online, so
// an edit made while the module is away is refused instead of being stored and lost. The polling loop
// watches the selected device: it recomputes the state on every pass, which is how an unplugged module
// is noticed, and connects the chosen device again once it is back. While the remote search is on, it
// also keeps the remote device list.
//
// The loop runs on a thread of its own, inside the worker its owner gives (the engine, whose Run calls
// RunPollingLoop): the running loop keeps that owner, and through it this object, alive.
//
// Threads and locks:
//   - The UI thread calls every operation but RunPollingLoop (the polling thread) and
//     UpdateDeviceConnectionState (any thread).
//   - mMutex (recursive) guards mSelectedDevice, mChosenDevice with mDeviceChosen, mRemoteDevices, the
//     recomputation of mConnectionState with its notification, the link calls DisconnectDevice and
//     GetDeviceInfo, and the root's ConnectDevice. It is taken before the link's locks and before the
//     notification queue's lock; the root's lock is never held when it is taken. StartPolling is never
//     called with it held, since a stopping loop may need it to finish its pass.
//   - The flags read across threads are atomics.

#include "Panel/Engine/EngineNotifications.h"

#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/Variant.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/Mutex.h"
#include "NBFramework/Utilities/Threads/RetriggerableThreader.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

#include <windows.h>

#include <atomic>
#include <functional>

class LDeviceCommunicationInterface;
class LRootModule;

class LEngineConnection
{
public:
    // The pause between passes, and the waits for a list change before a full search.
    static constexpr DWORD kPollingPauseMs = 1500;
    static constexpr int32_t kPollingWaitPasses = 8;
    // How long StopPolling waits for the loop: one pass is a link call and a pause, which the stop
    // request cuts short.
    static constexpr DWORD kStopPollingWaitMs = 10000;

    // pollingWorker: the worker the polling thread runs; its Run calls RunPollingLoop. Not owned: it
    // owns this object.
    explicit LEngineConnection(NB::LThreadWorker& pollingWorker);
    ~LEngineConnection();
    LEngineConnection(const LEngineConnection&) = delete;
    LEngineConnection& operator=(const LEngineConnection&) = delete;

    // The link and the root the connection watches, once the engine has made them; offline when the
    // link could not start.
    void Attach(const NB::RCPtr<LDeviceCommunicationInterface>& link, const NB::RCPtr<LRootModule>& root,
                bool offline);
    bool IsOffline() const { return mOffline.load(); }

    // --- The connection ------------------------------------------------------------------------
    // Disconnects, connects the root to the device and recomputes the state. The device stays chosen
    // even when the connect failed: the loop watches it, so that a module that goes away or comes back
    // changes the state. The root's connect result (negative: failed).
    int32_t ConnectToDevice(const NB::Variant& deviceID);
    // Forgets the chosen device and disconnects the link; the link's result.
    HRESULT DisconnectFromDevice();
    // Posts NID_DEVICE_CONNECTION_STATE_CHANGE when the state changed. Any thread.
    void UpdateDeviceConnectionState();
    DeviceConnectionState GetDeviceConnectionState() const { return mConnectionState.load(); }
    bool IsConnected() const { return mConnectionState.load() == DeviceConnectionState::Connected; }
    // False for an empty id or when the link's information block says the device is not usable.
    bool IsDeviceUsable(const NB::Variant& deviceID);
    bool IsSelectedDeviceUsable();

    // --- Remote search ---------------------------------------------------------------------------
    // On or off: 0 (also when nothing changes), the result of the first probe of the link when switched
    // on, or that remembered negative result for good.
    HRESULT SetRemoteDeviceSearch(bool on);
    // A copy of the remote device list (asked from the link at once while the search is off).
    HRESULT GetRemoteDeviceList(NB::Array<NB::Variant>& devices);

    // --- The polling loop ------------------------------------------------------------------------
    // 0 started, 1 already running, E_FAIL when a stopping loop did not end.
    HRESULT StartPolling();
    // Asks the loop to end and waits up to kStopPollingWaitMs for it; true when no loop runs any more.
    // On the polling thread itself it does not wait (false while that loop is still on its way out).
    bool StopPolling();
    // Lets the loop end when it has nothing left to do (no search, no chosen device); does not wait.
    void StopPollingWhenIdle();
    // The loop, on the polling thread: pause(ms) is the wait between passes (the owner's, which tests
    // replace); it returns until StopPolling.
    void RunPollingLoop(const std::function<void(DWORD)>& pause);
    // The default pause: waits up to ms, returning early when StopPolling asks the loop to end.
    void WaitForStopRequest(DWORD ms);
    // The polling thread's threader (tests watch it).
    NB::RetriggerableThreader& GetPollingThreader() { return mPollingThreader; }

private:
    // Connects the chosen device again while the link reports it away (polling thread).
    void ReconnectChosenDevice();
    // Posts NID_REMOTE_DEVICE_LIST_CHANGE with the size of the remote device list; under mMutex.
    void AnnounceRemoteDevices();

    NB::LThreadWorker& mPollingWorker;
    NB::RCPtr<LDeviceCommunicationInterface> mDeviceLink;
    NB::RCPtr<LRootModule> mRootModule;
    std::atomic<bool> mOffline{false};
    std::atomic<bool> mStopPolling{true};
    std::atomic<bool> mRemoteSearchEnabled{false};
    bool mRemoteSearchProbed = false;
    HRESULT mRemoteSearchProbeResult = 0;
    std::atomic<DeviceConnectionState> mConnectionState{DeviceConnectionState::NotConnected};
    NB::Array<NB::Variant> mRemoteDevices;
    NB::Variant mSelectedDevice;
    // The device the last ConnectToDevice asked for, connected or not: the loop connects it again
    // when it comes back.
    bool mDeviceChosen = false;
    NB::Variant mChosenDevice;
    // Wakes the loop's pause when it is asked to stop; outlives the polling thread.
    NB::Event mPollingWake{false};
    NB::Mutex mMutex;
    // Last, so that it is destroyed first: its destructor waits for a loop that still uses the rest.
    NB::RetriggerableThreader mPollingThreader;
};
