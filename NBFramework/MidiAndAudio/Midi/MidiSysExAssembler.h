#pragma once
// Joins the chunks in which a MIDI input driver returns a system-exclusive message (one driver buffer
// at a time) into the whole message.
//
// A chunk is complete when the driver filled less than its buffer, or when its last byte is F7. The
// chunks before the complete one are kept as the pending message; the complete one ends it. A complete
// chunk with nothing pending is a whole message only when it begins with F0; otherwise it is dropped.
//
// Threads: one capture port's callback, under the owner's lock.

#include "NBFramework/MidiAndAudio/Midi/MidiCaptureNotificationData.h"

#include <cstdint>

namespace NB
{

class MidiSysExAssembler
{
public:
    static constexpr uint8_t kSysExStart = 0xF0;
    static constexpr uint8_t kSysExEnd = 0xF7;

    // Adds the recorded bytes of one returned buffer of bufferLength bytes. Returns the whole message
    // when this chunk completed one, else null. An empty chunk changes nothing.
    RCPtr<LMidiCaptureNotificationData> AddChunk(const uint8_t* bytes, int recorded, int bufferLength,
                                                 const String& portName);
    // Drops a pending message (the port closes).
    void Reset();
    bool HasPending() const { return static_cast<bool>(mPending); }

private:
    RCPtr<LMidiCaptureNotificationData> mPending;
};

} // namespace NB
