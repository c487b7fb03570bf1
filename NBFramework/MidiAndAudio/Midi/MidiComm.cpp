/*
 * Keeps a list of output ports and one of input ports, and gives out a listed port that matches
 * the name before it tries to open a new one. Driver callbacks look up the port by its handle and
 * pass the message to it; captured messages go through Deliver to the thread pool, whose worker
 * calls Run to notify the subscribers. Opening, removing and the callbacks share the lists under
 * mLock, and a new port is listed only once its device is open. Sending goes straight to the port
 * without touching the lists.
 */
#include "NBFramework/MidiAndAudio/Midi/MidiComm.h"

#include "NBFramework/MidiAndAudio/Midi/MidiPorts.h"
#include "NBFramework/Notification/Notification.h"
#include "NBFramework/Utilities/Threads/Thread.h"

#include <utility>

namespace NB
{
namespace
{

// The pool runs delivery jobs one after the other; its dispatcher outranks the job.
constexpr int kDeliveryWorkers = 1;
constexpr int kDispatcherPriority = ThreadPriority::Highest;
constexpr int kDeliveryJobPriority = ThreadPriority::Normal;

} // namespace

RCPtr<LMidiCommInterface> LMidiCommInterface::Create() { return Create({LWinMMMidiDriver::Create()}); }

RCPtr<LMidiCommInterface> LMidiCommInterface::Create(const std::vector<RCPtr<IMidiDriver>>& drivers,
                                                     const Settings& settings)
{
    return RCPtr<LMidiCommInterface>(new LMidiComm(drivers, settings));
}

LMidiComm::LMidiComm(const std::vector<RCPtr<IMidiDriver>>& drivers, const Settings& settings)
    : mThreadPool(LThreadPool::Create(kDeliveryWorkers, kDispatcherPriority)), mDrivers(drivers),
      mSettings(settings)
{
}

LMidiComm::~LMidiComm()
{
    if (mThreadPool)
    {
        // The worker is stopped before the lists and the other members go, since its jobs call Run
        // on this object.
        mThreadPool->Shutdown();
        mThreadPool.Reset();
    }
    // Ports hold the service, so none is left in the lists by now.
    mRenderPorts.clear();
    mCapturePorts.clear();
}

bool LMidiComm::NameMatches(const String& deviceName, const String& requestedName)
{
    return deviceName.ToLower().Find(requestedName.ToLower()) >= 0;
}

HRESULT LMidiComm::OpenRenderPort(const String& name, RCPtr<LMidiRenderPort>& port)
{
    // Ports that go here may close their device, which can wait for the driver's callbacks; those
    // take mLock, so the references are dropped only after it has been left.
    RCPtr<LMidiRenderPort> previous = std::move(port);
    port.Reset();
    RCPtr<LMidiRenderPort> candidate;
    MutexLock lock(mLock);

    // The newest port is tried first, so when a name such as "usb" fits two listed ports, the one
    // added last is given. A match ends the search: if its device can't be opened again, the call
    // fails with port null and doesn't make a second port.
    for (auto it = mRenderPorts.rbegin(); it != mRenderPorts.rend(); ++it)
    {
        if (!NameMatches((*it)->GetDeviceName(), name))
            continue;
        candidate = *it;
        if (!candidate->IsDeviceOpen() && candidate->SearchDevice() != MMSYSERR_NOERROR)
            return E_FAIL;
        port = candidate;
        return S_OK;
    }

    candidate = new LMidiRenderPort(name, this);
    if (candidate->SearchDevice() != MMSYSERR_NOERROR)
        return E_FAIL;
    mRenderPorts.push_back(candidate);
    // Marks the list's own reference as internal, so that being listed doesn't count as outside
    // use of the port; RemovePort takes the mark back.
    candidate->AddInternalRefs(1);
    port = candidate;
    return S_OK;
}

bool LMidiComm::HasRenderDevice(const String& name) const
{
    for (const RCPtr<IMidiDriver>& driver : mDrivers)
    {
        const UINT count = driver->OutGetNumDevs();
        for (UINT device = 0; device < count; ++device)
        {
            String productName;
            if (driver->OutGetProductName(device, productName) == MMSYSERR_NOERROR &&
                NameMatches(productName, name))
                return true;
        }
    }
    return false;
}

HRESULT LMidiComm::OpenCapturePort(const String& name, RCPtr<LMidiCapturePort>& port)
{
    RCPtr<LMidiCapturePort> previous = std::move(port);
    port.Reset();
    RCPtr<LMidiCapturePort> candidate;
    MutexLock lock(mLock);

    for (auto it = mCapturePorts.rbegin(); it != mCapturePorts.rend(); ++it)
    {
        if (!NameMatches((*it)->GetDeviceName(), name))
            continue;
        candidate = *it;
        if (!candidate->IsDeviceOpen())
        {
            if (candidate->SearchDevice() != MMSYSERR_NOERROR)
                return E_FAIL;
            // A reopened device delivers nothing until input is started again.
            if (candidate->Start() != MMSYSERR_NOERROR)
            {
                // The port stays in the list. Left open, it would pass the IsDeviceOpen test next
                // time and be given out with no input started; once closed, it is searched and
                // started again.
                candidate->Close();
                return E_FAIL;
            }
        }
        port = candidate;
        return S_OK;
    }

    candidate = new LMidiCapturePort(name, this);
    if (candidate->SearchDevice() != MMSYSERR_NOERROR)
        return E_FAIL;
    if (candidate->Start() != MMSYSERR_NOERROR)
    {
        candidate->Close();
        return E_FAIL;
    }
    // A message that arrives between Start and this line waits for mLock in its callback, so the
    // port is already listed when the callback looks for it.
    mCapturePorts.push_back(candidate);
    candidate->AddInternalRefs(1);
    port = candidate;
    return S_OK;
}

HRESULT LMidiComm::Send(const ConstRCPtr<LRefCountedObject>& port, const Array<uint8_t>& bytes)
{
    // The cast gives null for an input port or another object, and the counted reference keeps the
    // port alive while Send blocks.
    RCPtr<LMidiRenderPort> renderPort(dynamic_cast<LMidiRenderPort*>(port.GetMutable_()));
    if (!renderPort || bytes.GetCount() == 0)
        return E_INVALIDARG;
    return renderPort->Send(bytes);
}

HRESULT LMidiComm::Run(const ConstRCPtr<LRefCountedObject>& params)
{
    ConstRCPtr<LMidiCaptureNotificationData> data =
        ConstRCPtr<LMidiCaptureNotificationData>::CastFrom(params);
    if (!data)
        return E_INVALIDARG;
    ConstRCPtr<LNotification> notification =
        LNotification::Create(NID_MIDI_DATA_CAPTURED, ConstRCPtr<LRefCountedObject>(data));
    if (!notification)
        return E_FAIL;
    // mLock isn't held here, so a slow subscriber holds up later deliveries but not the driver
    // callbacks.
    Notify(notification);
    return S_OK;
}

void LMidiComm::Deliver(const RCPtr<LMidiCaptureNotificationData>& data)
{
    if (!mThreadPool || !data)
        return;
    // The job is given a reference to the service as its worker. A second pool worker could let a
    // later message overtake an earlier one.
    mThreadPool->Enqueue(ConstRCPtr<LThreadWorker>(this), ConstRCPtr<LRefCountedObject>(data),
                         kDeliveryJobPriority);
}

void LMidiComm::RemovePort(const LMidiRenderPort* port)
{
    RCPtr<LMidiRenderPort> leaving; // released after the lock is left
    MutexLock lock(mLock);
    for (auto it = mRenderPorts.begin(); it != mRenderPorts.end(); ++it)
    {
        if (it->Get() != port)
            continue;
        // Moved out first, so that erase destroys an empty reference and not the port itself while
        // mLock is held.
        leaving = std::move(*it);
        mRenderPorts.erase(it);
        leaving->AddInternalRefs(-1);
        return;
    }
}

void LMidiComm::RemovePort(const LMidiCapturePort* port)
{
    RCPtr<LMidiCapturePort> leaving;
    MutexLock lock(mLock);
    for (auto it = mCapturePorts.begin(); it != mCapturePorts.end(); ++it)
    {
        if (it->Get() != port)
            continue;
        leaving = std::move(*it);
        mCapturePorts.erase(it);
        leaving->AddInternalRefs(-1);
        return;
    }
}

// Call with mLock held and use the result only under it: the pointer isn't counted.
LMidiRenderPort* LMidiComm::FindRenderPort(HMIDIOUT handle)
{
    for (auto it = mRenderPorts.rbegin(); it != mRenderPorts.rend(); ++it)
    {
        if ((*it)->mHandle.load() == handle)
            return it->Get();
    }
    return nullptr;
}

LMidiCapturePort* LMidiComm::FindCapturePort(HMIDIIN handle)
{
    for (auto it = mCapturePorts.rbegin(); it != mCapturePorts.rend(); ++it)
    {
        if ((*it)->mHandle.load() == handle)
            return it->Get();
    }
    return nullptr;
}

void CALLBACK LMidiComm::RenderCallback(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                        DWORD_PTR param2)
{
    auto* owner = reinterpret_cast<LMidiComm*>(instance);
    // Other messages leave before the lock is taken, so they don't wait for an open call that
    // holds mLock.
    if (owner == nullptr || message != MOM_DONE || handle == nullptr)
        return;
    MutexLock lock(owner->mLock);
    if (LMidiRenderPort* port = owner->FindRenderPort(handle))
        port->OnDone();
}

void CALLBACK LMidiComm::CaptureCallback(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                         DWORD_PTR param2)
{
    auto* owner = reinterpret_cast<LMidiComm*>(instance);
    if (owner == nullptr || handle == nullptr)
        return;
    // Held until the port has handled the message, so that RemovePort can't take the port away
    // meanwhile.
    MutexLock lock(owner->mLock);
    LMidiCapturePort* port = owner->FindCapturePort(handle);
    if (port == nullptr)
        return;
    switch (message)
    {
    case MIM_DATA:
    case MIM_MOREDATA:
        port->OnShortMessage(param1, param2);
        break;
    // Both long cases give the port its buffer back; the flag tells a complete message from a
    // damaged one.
    case MIM_LONGDATA:
        port->OnLongData(reinterpret_cast<MIDIHDR*>(param1), true);
        break;
    case MIM_LONGERROR:
        port->OnLongData(reinterpret_cast<MIDIHDR*>(param1), false);
        break;
    default:
        break;
    }
}

} // namespace NB
