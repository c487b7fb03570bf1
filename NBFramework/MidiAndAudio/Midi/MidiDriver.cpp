/*
 * Passes each call to the matching Windows multimedia function for MIDI output or input and
 * returns its result unchanged. Headers stay the caller's memory and must outlive their use by the
 * driver. A long output message goes through prepare, send and unprepare in that order, an input
 * buffer through prepare, add and unprepare; unprepare succeeds only once the driver has given the
 * header back.
 */
#include "NBFramework/MidiAndAudio/Midi/MidiDriver.h"

namespace NB
{

RCPtr<IMidiDriver> LWinMMMidiDriver::Create() { return RCPtr<IMidiDriver>(new LWinMMMidiDriver()); }

UINT LWinMMMidiDriver::OutGetNumDevs() { return midiOutGetNumDevs(); }

MMRESULT LWinMMMidiDriver::OutGetProductName(UINT_PTR deviceOrHandle, String& productName)
{
    MIDIOUTCAPSW caps = {};
    MMRESULT result = midiOutGetDevCapsW(deviceOrHandle, &caps, sizeof(caps));
    // On failure productName keeps its old value. MAXPNAMELEN is the full length of szPname, so
    // the name is read no further than the field.
    if (result == MMSYSERR_NOERROR)
        productName.Assign(caps.szPname, MAXPNAMELEN);
    return result;
}

MMRESULT LWinMMMidiDriver::OutOpen(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                                   DWORD flags)
{
    return midiOutOpen(handle, device, callback, instance, flags);
}

MMRESULT LWinMMMidiDriver::OutClose(HMIDIOUT handle) { return midiOutClose(handle); }

MMRESULT LWinMMMidiDriver::OutReset(HMIDIOUT handle) { return midiOutReset(handle); }

MMRESULT LWinMMMidiDriver::OutShortMsg(HMIDIOUT handle, DWORD message)
{
    return midiOutShortMsg(handle, message);
}

MMRESULT LWinMMMidiDriver::OutPrepareHeader(HMIDIOUT handle, MIDIHDR* header)
{
    return midiOutPrepareHeader(handle, header, sizeof(MIDIHDR));
}

MMRESULT LWinMMMidiDriver::OutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header)
{
    return midiOutUnprepareHeader(handle, header, sizeof(MIDIHDR));
}

MMRESULT LWinMMMidiDriver::OutLongMsg(HMIDIOUT handle, MIDIHDR* header)
{
    // Success means only that the message was accepted: the driver may go on reading the header
    // and its data until MOM_DONE arrives.
    return midiOutLongMsg(handle, header, sizeof(MIDIHDR));
}

UINT LWinMMMidiDriver::InGetNumDevs() { return midiInGetNumDevs(); }

MMRESULT LWinMMMidiDriver::InGetProductName(UINT_PTR deviceOrHandle, String& productName)
{
    MIDIINCAPSW caps = {};
    MMRESULT result = midiInGetDevCapsW(deviceOrHandle, &caps, sizeof(caps));
    if (result == MMSYSERR_NOERROR)
        productName.Assign(caps.szPname, MAXPNAMELEN);
    return result;
}

MMRESULT LWinMMMidiDriver::InOpen(HMIDIIN* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                                  DWORD flags)
{
    return midiInOpen(handle, device, callback, instance, flags);
}

MMRESULT LWinMMMidiDriver::InClose(HMIDIIN handle) { return midiInClose(handle); }

MMRESULT LWinMMMidiDriver::InStart(HMIDIIN handle) { return midiInStart(handle); }

MMRESULT LWinMMMidiDriver::InStop(HMIDIIN handle) { return midiInStop(handle); }

// Unlike InStop, this hands back all the buffers still queued, which has to happen before InClose
// can succeed.
MMRESULT LWinMMMidiDriver::InReset(HMIDIIN handle) { return midiInReset(handle); }

MMRESULT LWinMMMidiDriver::InPrepareHeader(HMIDIIN handle, MIDIHDR* header)
{
    return midiInPrepareHeader(handle, header, sizeof(MIDIHDR));
}

MMRESULT LWinMMMidiDriver::InUnprepareHeader(HMIDIIN handle, MIDIHDR* header)
{
    return midiInUnprepareHeader(handle, header, sizeof(MIDIHDR));
}

MMRESULT LWinMMMidiDriver::InAddBuffer(HMIDIIN handle, MIDIHDR* header)
{
    // From here the buffer is the driver's until MIM_LONGDATA or MIM_LONGERROR returns it.
    return midiInAddBuffer(handle, header, sizeof(MIDIHDR));
}

} // namespace NB
