#pragma once
// The framework's MIDI service: opens MIDI input ports (capture) and output ports (render) by a name
// that the device's product name must contain, sends short and system-exclusive messages
// synchronously on the caller's thread, and hands every captured message to its subscribers as
// "NID_MIDI_DATA_CAPTURED" (payload NB::LMidiCaptureNotificationData) on a worker thread.
//
// Subscribers register on the service itself (it is a notification distributor). Ports are shared by
// name: opening a name that an open port matches gives that port.
//
// Threads: the open operations may be called from any thread (they take the service's lock). Send
// blocks its caller; one message is in flight per port at a time (see Send).

#include "NBFramework/MidiAndAudio/Midi/MidiDriver.h"
#include "NBFramework/Notification/NotificationDistributor.h"
#include "NBFramework/Utilities/Storage/Array.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LMidiCapturePort;
class LMidiRenderPort;

// The notification of one captured message.
constexpr wchar_t NID_MIDI_DATA_CAPTURED[] = L"NID_MIDI_DATA_CAPTURED";

// Time-outs of a MIDI service.
struct MidiCommSettings
{
    // How long Send waits for the port to be free, and then for the driver to finish a long message.
    DWORD sendTimeoutMs = 10000;
    // After a long message timed out and the port was reset: how long to wait for the driver to hand
    // the message back before the port keeps it as still owned by the driver.
    DWORD resetWaitMs = 1000;
};

class LMidiCommInterface : public virtual LNotificationDistributor
{
public:
    using Settings = MidiCommSettings;

    // A service over the operating system's MIDI devices.
    static RCPtr<LMidiCommInterface> Create();
    // A service over the given drivers: a port opens the first matching device, searching the
    // drivers in order (so a later driver is consulted only when the earlier ones have no match).
    static RCPtr<LMidiCommInterface> Create(const std::vector<RCPtr<IMidiDriver>>& drivers,
                                            const Settings& settings = Settings());

    // 0 with port set to an open input port whose device's product name contains name (any letter
    // case); E_FAIL with port null otherwise. A new port is started.
    virtual HRESULT OpenCapturePort(const String& name, RCPtr<LMidiCapturePort>& port) = 0;
    // 0 with port set to an open output port as above; E_FAIL with port null otherwise.
    virtual HRESULT OpenRenderPort(const String& name, RCPtr<LMidiRenderPort>& port) = 0;
    // True when an output device of the drivers has a product name that contains name (any letter
    // case). A query only: it opens, closes and resets no port, so a message in flight on an open
    // port goes on undisturbed. Any thread.
    virtual bool HasRenderDevice(const String& name) const = 0;
    // Sends one message on a render port: a short message when the first byte is a status byte other
    // than F0 and F7, otherwise the bytes as one long (SysEx) message. Returns the number of bytes
    // the message counts (for short messages by the status byte; for long ones the array's size);
    // E_INVALIDARG for a null or non-render port or no bytes; E_FAIL when the port stays busy for the
    // send time-out, a driver call fails, or the driver does not finish a long message in time.
    virtual HRESULT Send(const ConstRCPtr<LRefCountedObject>& port, const Array<uint8_t>& bytes) = 0;
};

} // namespace NB
