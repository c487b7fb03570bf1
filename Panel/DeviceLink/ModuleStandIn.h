#pragma once
// The simulated module's MIDI port and drives, offered by the stand-in Pomarch.dll through its own
// "KSIM_" entry points, which the maker's library does not have. The editor consults them only when
// the operating system shows no module port or drives:
// - its MIDI service searches the system's MIDI devices first and the stand-in's port after them;
// - the drive finder asks for the stand-in's drives only after a scan of the system found none of
//   the module's drives.
// With the maker's library (or none) in the program's folder, the stand-in offers nothing and the
// editor's behaviour is that of the system alone.
//
// Threads: any thread. The library is looked up once, on first use.

#include "NBFramework/MidiAndAudio/Midi/MidiDriver.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

#include <cstdint>

namespace NB
{

class LModuleStandIn
{
public:
    // The stand-in of the library in the program's folder (loaded on the first call).
    static const LModuleStandIn& Get();

    // True when the library offers the simulated MIDI port.
    bool HasMidiPort() const;
    // True when the library offers the simulated drives.
    bool HasDrives() const;

    // A MIDI driver over the simulated output port; it has no input devices, and no output device
    // either when the library offers no port. The library is looked up when the driver is first
    // asked for its devices.
    static RCPtr<IMidiDriver> CreateMidiDriver();

    // Number of drives the simulated module shows (0 without the stand-in).
    int GetDriveCount() const;
    // Root ("K:\") and disk-interface path of drive index; false for a bad index.
    bool GetDrive(int index, String& root, String& interfacePath) const;

private:
    friend class LStandInMidiDriver;

    LModuleStandIn();

    template <class F>
    F Resolve(const char* name) const;

    HMODULE mModule = nullptr;
    // The port, as the multimedia output functions.
    UINT(__cdecl* mOutGetNumDevs)() = nullptr;
    MMRESULT(__cdecl* mOutGetDevCaps)(UINT_PTR, MIDIOUTCAPSW*, UINT) = nullptr;
    MMRESULT(__cdecl* mOutOpen)(HMIDIOUT*, UINT, DWORD_PTR, DWORD_PTR, DWORD) = nullptr;
    MMRESULT(__cdecl* mOutClose)(HMIDIOUT) = nullptr;
    MMRESULT(__cdecl* mOutReset)(HMIDIOUT) = nullptr;
    MMRESULT(__cdecl* mOutShortMsg)(HMIDIOUT, DWORD) = nullptr;
    MMRESULT(__cdecl* mOutPrepareHeader)(HMIDIOUT, MIDIHDR*, UINT) = nullptr;
    MMRESULT(__cdecl* mOutUnprepareHeader)(HMIDIOUT, MIDIHDR*, UINT) = nullptr;
    MMRESULT(__cdecl* mOutLongMsg)(HMIDIOUT, MIDIHDR*, UINT) = nullptr;
    // The drives.
    int32_t(__cdecl* mGetDriveCount)() = nullptr;
    int32_t(__cdecl* mGetDrive)(int32_t, wchar_t*, int32_t, wchar_t*, int32_t) = nullptr;
};

} // namespace NB
