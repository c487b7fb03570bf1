#pragma once
// The MIDI service over a list of drivers (the Windows multimedia functions by default): the ports
// it opened, and the one-worker thread pool on which captured messages reach the subscribers, in
// the order they arrived and never on the driver's thread.
//
// Threads: mLock guards both port lists; the open operations hold it throughout, and so do the
// driver callbacks while they handle a message. Send takes no lock of the service.

#include "NBFramework/MidiAndAudio/Midi/MidiCommInterface.h"
#include "NBFramework/MidiAndAudio/Midi/MidiCaptureNotificationData.h"
#include "NBFramework/Utilities/Threads/Mutex.h"
#include "NBFramework/Utilities/Threads/ThreadPool.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

#include <vector>

namespace NB
{

class LMidiComm : public LMidiCommInterface, public LThreadWorker
{
public:
    LMidiComm(const std::vector<RCPtr<IMidiDriver>>& drivers, const Settings& settings);
    ~LMidiComm() override;

    HRESULT OpenCapturePort(const String& name, RCPtr<LMidiCapturePort>& port) override;
    HRESULT OpenRenderPort(const String& name, RCPtr<LMidiRenderPort>& port) override;
    // Reads the drivers' device lists only, without the service's lock: the lists of ports are not
    // touched.
    bool HasRenderDevice(const String& name) const override;
    HRESULT Send(const ConstRCPtr<LRefCountedObject>& port, const Array<uint8_t>& bytes) override;

    // Delivers one captured message (params: its LMidiCaptureNotificationData) to the subscribers;
    // run by the thread pool.
    HRESULT Run(const ConstRCPtr<LRefCountedObject>& params) override;

    const std::vector<RCPtr<IMidiDriver>>& GetDrivers() const { return mDrivers; }
    const Settings& GetSettings() const { return mSettings; }

    // True when the lower-cased device name contains the lower-cased requested name.
    static bool NameMatches(const String& deviceName, const String& requestedName);

    // The driver callbacks (instance: the service).
    static void CALLBACK RenderCallback(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                        DWORD_PTR param2);
    static void CALLBACK CaptureCallback(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                         DWORD_PTR param2);

private:
    friend class LMidiRenderPort;
    friend class LMidiCapturePort;

    // Queues a captured message for delivery.
    void Deliver(const RCPtr<LMidiCaptureNotificationData>& data);
    // A port whose last outside reference went leaves its list (under mLock).
    void RemovePort(const LMidiRenderPort* port);
    void RemovePort(const LMidiCapturePort* port);
    LMidiRenderPort* FindRenderPort(HMIDIOUT handle);
    LMidiCapturePort* FindCapturePort(HMIDIIN handle);

    std::vector<RCPtr<LMidiCapturePort>> mCapturePorts;
    std::vector<RCPtr<LMidiRenderPort>> mRenderPorts;
    RCPtr<LThreadPool> mThreadPool;
    Mutex mLock;
    std::vector<RCPtr<IMidiDriver>> mDrivers;
    Settings mSettings;
};

} // namespace NB
