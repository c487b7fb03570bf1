#pragma once
// The operating system's MIDI calls that the MIDI layer makes, behind one small interface, so that
// a stand-in (a simulated device, a test's scripted driver) can take their place. The default,
// NB::LWinMMMidiDriver, makes the Windows multimedia calls (midiIn*, midiOut*) one for one: same
// arguments, same MMRESULT codes, callbacks on the driver's threads.
//
// Handles are opaque: a port keeps the driver that opened it and hands its handles back only to
// that driver.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>
#include <mmsystem.h>

namespace NB
{

class IMidiDriver : public virtual LRefCountedObject
{
public:
    // --- Output (render) devices ------------------------------------------------------------
    virtual UINT OutGetNumDevs() = 0;
    // The product name of a device number, or of an open handle cast to UINT_PTR.
    virtual MMRESULT OutGetProductName(UINT_PTR deviceOrHandle, String& productName) = 0;
    // callback is a DRVCALLBACK function; flags as midiOutOpen's (CALLBACK_FUNCTION).
    virtual MMRESULT OutOpen(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                             DWORD flags) = 0;
    virtual MMRESULT OutClose(HMIDIOUT handle) = 0;
    // Returns every header the driver holds, marked done (MOM_DONE for each).
    virtual MMRESULT OutReset(HMIDIOUT handle) = 0;
    virtual MMRESULT OutShortMsg(HMIDIOUT handle, DWORD message) = 0;
    virtual MMRESULT OutPrepareHeader(HMIDIOUT handle, MIDIHDR* header) = 0;
    // MIDIERR_STILLPLAYING while the driver still holds the header.
    virtual MMRESULT OutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header) = 0;
    virtual MMRESULT OutLongMsg(HMIDIOUT handle, MIDIHDR* header) = 0;

    // --- Input (capture) devices --------------------------------------------------------------
    virtual UINT InGetNumDevs() = 0;
    virtual MMRESULT InGetProductName(UINT_PTR deviceOrHandle, String& productName) = 0;
    virtual MMRESULT InOpen(HMIDIIN* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                            DWORD flags) = 0;
    virtual MMRESULT InClose(HMIDIIN handle) = 0;
    virtual MMRESULT InStart(HMIDIIN handle) = 0;
    virtual MMRESULT InStop(HMIDIIN handle) = 0;
    virtual MMRESULT InReset(HMIDIIN handle) = 0;
    virtual MMRESULT InPrepareHeader(HMIDIIN handle, MIDIHDR* header) = 0;
    virtual MMRESULT InUnprepareHeader(HMIDIIN handle, MIDIHDR* header) = 0;
    virtual MMRESULT InAddBuffer(HMIDIIN handle, MIDIHDR* header) = 0;
};

// The Windows multimedia MIDI functions.
class LWinMMMidiDriver : public IMidiDriver
{
public:
    static RCPtr<IMidiDriver> Create();

    UINT OutGetNumDevs() override;
    MMRESULT OutGetProductName(UINT_PTR deviceOrHandle, String& productName) override;
    MMRESULT OutOpen(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) override;
    MMRESULT OutClose(HMIDIOUT handle) override;
    MMRESULT OutReset(HMIDIOUT handle) override;
    MMRESULT OutShortMsg(HMIDIOUT handle, DWORD message) override;
    MMRESULT OutPrepareHeader(HMIDIOUT handle, MIDIHDR* header) override;
    MMRESULT OutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header) override;
    MMRESULT OutLongMsg(HMIDIOUT handle, MIDIHDR* header) override;

    UINT InGetNumDevs() override;
    MMRESULT InGetProductName(UINT_PTR deviceOrHandle, String& productName) override;
    MMRESULT InOpen(HMIDIIN* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags) override;
    MMRESULT InClose(HMIDIIN handle) override;
    MMRESULT InStart(HMIDIIN handle) override;
    MMRESULT InStop(HMIDIIN handle) override;
    MMRESULT InReset(HMIDIIN handle) override;
    MMRESULT InPrepareHeader(HMIDIIN handle, MIDIHDR* header) override;
    MMRESULT InUnprepareHeader(HMIDIIN handle, MIDIHDR* header) override;
    MMRESULT InAddBuffer(HMIDIIN handle, MIDIHDR* header) override;
};

} // namespace NB
