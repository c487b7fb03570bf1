/*
 * Collects full buffers in one pending message until a closing chunk arrives, then hands the whole
 * message to the caller.
 */
#include "NBFramework/MidiAndAudio/Midi/MidiSysExAssembler.h"

#include <utility>

namespace NB
{

RCPtr<LMidiCaptureNotificationData> MidiSysExAssembler::AddChunk(const uint8_t* bytes, int recorded,
                                                                 int bufferLength, const String& portName)
{
    // A buffer handed back empty (a reset of the port) carries nothing to join.
    if (bytes == nullptr || recorded <= 0)
        return nullptr;
    // With 256-byte buffers, 256 bytes not ending in F7 stay pending; a following chunk of 100
    // completes a message of 356.
    const bool complete = recorded < bufferLength || bytes[recorded - 1] == kSysExEnd;
    if (!complete)
    {
        if (!mPending)
            mPending = LMidiCaptureNotificationData::Create(portName, 0);
        mPending->Append(bytes, recorded);
        return nullptr;
    }
    if (mPending)
    {
        mPending->Append(bytes, recorded);
        // Moving hands over the reference and leaves nothing pending for the next message.
        return std::move(mPending);
    }
    if (bytes[0] != kSysExStart)
        return nullptr;
    RCPtr<LMidiCaptureNotificationData> whole = LMidiCaptureNotificationData::Create(portName, 0);
    whole->Append(bytes, recorded);
    return whole;
}

void MidiSysExAssembler::Reset() { mPending.Reset(); }

} // namespace NB
