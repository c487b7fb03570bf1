#pragma once
// The open MIDI ports of an NB::LMidiComm: an output (render) port and an input (capture) port.
//
// A port is made and opened by its service (LMidiCommInterface::OpenRenderPort, OpenCapturePort) and
// held by the caller. The service's list holds it too, by a reference the port counts as internal:
// when the caller's last reference goes, the port leaves the list and closes its device. A port holds
// its service, so the service lives as long as any of its ports.
//
// Threads: the device searches run under the service's lock; the driver's callbacks take the same
// lock to find the port of a handle. Send runs on the caller's thread without that lock.

#include "NBFramework/MidiAndAudio/Midi/MidiDriver.h"
#include "NBFramework/MidiAndAudio/Midi/MidiSysExAssembler.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Threads/Event.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace NB
{

class LMidiComm;

// What a device search answers when no device's product name contains the requested name.
constexpr MMRESULT MidiNoMatchingDevice = 6;

class LMidiRenderPort : public virtual LRefCountedObject
{
public:
    ~LMidiRenderPort() override;

    // The name the port was opened with.
    const String& GetName() const { return mRequestedName; }
    // The product name of the device it opened (of the last device examined when it failed).
    const String& GetDeviceName() const { return mDeviceName; }
    // True while a long message the port gave up waiting for is still held by the driver.
    bool IsHoldingUnfinishedMessage() const;

    // Leaves the service's list (the caller's last reference went).
    HRESULT ReleaseInternalReferences() override;

private:
    friend class LMidiComm;

    // One long message: the header the driver fills in, and the bytes it points to. It stays in
    // place until the driver has handed it back, however long that takes.
    struct LongMessage
    {
        MIDIHDR header = {};
        std::vector<uint8_t> bytes;
        bool withDriver = false;
    };

    LMidiRenderPort(const String& name, LMidiComm* owner);

    // Closes the port and opens the first device of the service's drivers whose product name
    // contains the requested name. 0, the driver's error, or MidiNoMatchingDevice.
    MMRESULT SearchDevice();
    // True when the open handle still names a device.
    bool IsDeviceOpen();
    // The body of LMidiComm::Send for this port.
    HRESULT Send(const Array<uint8_t>& bytes);
    HRESULT SendShort(const Array<uint8_t>& bytes);
    HRESULT SendLong(const Array<uint8_t>& bytes);
    // Unprepares a long message the driver has handed back; false while it still holds it.
    bool TakeBackLongMessage();
    // The driver's done message for this port.
    void OnDone();
    // Resets the device so that it hands back what it holds, then closes the handle. A long message
    // the driver still holds afterwards is left to it (never freed under it).
    void Close();

    String mRequestedName;
    String mDeviceName;
    std::atomic<HMIDIOUT> mHandle{nullptr};
    RCPtr<IMidiDriver> mDriver;
    RCPtr<LMidiComm> mOwner;
    // Set while no long message is with the driver; the driver's done message sets it.
    TrafficLight mNotSending;
    // Free while no message is being sent on the port: one message at a time, across threads.
    Event mSendSlot{true};
    std::unique_ptr<LongMessage> mLongMessage;
};

class LMidiCapturePort : public virtual LRefCountedObject
{
public:
    static constexpr int kBufferCount = 3;
    static constexpr int kBufferSize = 256;

    ~LMidiCapturePort() override;

    const String& GetName() const { return mRequestedName; }
    const String& GetDeviceName() const { return mDeviceName; }

    HRESULT ReleaseInternalReferences() override;

private:
    friend class LMidiComm;

    // One buffer handed to the driver for SysEx input.
    struct InputBuffer
    {
        MIDIHDR header = {};
        uint8_t data[kBufferSize] = {};
        // The handle the header is prepared for; null when not prepared.
        HMIDIIN preparedFor = nullptr;
    };

    LMidiCapturePort(const String& name, LMidiComm* owner);

    // Closes the port and opens the first matching input device, with its buffers queued. 0, the
    // driver's error or MidiNoMatchingDevice. The port is not started.
    MMRESULT SearchDevice();
    bool IsDeviceOpen();
    MMRESULT Start();
    // Stops input, takes the buffers back and closes the handle.
    void Close();
    MMRESULT QueueBuffers();
    void UnprepareBuffers();
    // Hands a returned buffer back to the driver, unless the port is closing.
    void RequeueBuffer(MIDIHDR* header);

    // Driver callbacks, under the owner's lock.
    void OnShortMessage(DWORD_PTR message, DWORD_PTR timestamp);
    void OnLongData(MIDIHDR* header, bool assemble);

    String mRequestedName;
    String mDeviceName;
    std::atomic<HMIDIIN> mHandle{nullptr};
    RCPtr<IMidiDriver> mDriver;
    RCPtr<LMidiComm> mOwner;
    InputBuffer mBuffers[kBufferCount];
    // Set while the port stops, so that buffers the driver hands back are not queued again.
    std::atomic<bool> mClosing{false};
    MidiSysExAssembler mAssembler;
};

} // namespace NB
