/*
 * Loads a library from the program's own folder once and presents its optional entry points as a
 * MIDI output driver and a list of drives. The first call of Get runs the constructor, which fills
 * a table of function pointers; after that the table is only read, so callers need no lock. A
 * pointer that was not found stays null, and the driver and the drive methods test for that before
 * calling, answering with no devices, no drives or an error code. The port and the drives are
 * judged separately, so a library may offer just one of them.
 */
#include "Panel/DeviceLink/ModuleStandIn.h"

#include <vector>

namespace NB
{
namespace
{

constexpr wchar_t kLibraryName[] = L"Pomarch.dll";
// Longest root and disk-interface path taken from the stand-in.
constexpr int32_t kRootChars = 8;
constexpr int32_t kPathChars = 1024;

// "Pomarch.dll" in the folder of the running program: a full path, so Windows searches nowhere else.
String LibraryPathInProgramFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;)
    {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return String();
        // GetModuleFileNameW returns the full buffer size when it had to cut the path, so only a
        // smaller length proves that the whole path fitted. Otherwise the buffer doubles, from 260
        // to 520 characters and so on, and the call is repeated.
        if (length < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);
    }
    String path(buffer.data());
    int slash = path.ReverseFindBefore(L'\\', path.GetLength() - 1);
    if (slash < 0)
        return String();
    // The backslash is kept: for "C:\App\Ed.exe" it is at index 6, and the first 7 characters,
    // "C:\App\", go before the library name.
    return path.Left(slash + 1) + String(kLibraryName);
}

} // namespace

// The simulated output port as an IMidiDriver; the input side has no devices.
class LStandInMidiDriver : public IMidiDriver
{
public:
    UINT OutGetNumDevs() override
    {
        const LModuleStandIn& standIn = LModuleStandIn::Get();
        return standIn.HasMidiPort() ? standIn.mOutGetNumDevs() : 0;
    }
    MMRESULT OutGetProductName(UINT_PTR deviceOrHandle, String& productName) override
    {
        if (!LModuleStandIn::Get().HasMidiPort())
            return MMSYSERR_NODRIVER;
        MIDIOUTCAPSW caps = {};
        // The name is assigned only on success, so after an error productName still holds what the
        // caller passed in.
        MMRESULT result = LModuleStandIn::Get().mOutGetDevCaps(deviceOrHandle, &caps, sizeof(caps));
        if (result == MMSYSERR_NOERROR)
            productName.Assign(caps.szPname, MAXPNAMELEN);
        return result;
    }
    MMRESULT OutOpen(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) override
    {
        if (!LModuleStandIn::Get().HasMidiPort())
            return MMSYSERR_NODRIVER;
        return LModuleStandIn::Get().mOutOpen(handle, device, callback, instance, flags);
    }
    MMRESULT OutClose(HMIDIOUT handle) override { return Forward(LModuleStandIn::Get().mOutClose, handle); }
    MMRESULT OutReset(HMIDIOUT handle) override { return Forward(LModuleStandIn::Get().mOutReset, handle); }
    MMRESULT OutShortMsg(HMIDIOUT handle, DWORD message) override
    {
        if (!LModuleStandIn::Get().HasMidiPort())
            return MMSYSERR_NODRIVER;
        return LModuleStandIn::Get().mOutShortMsg(handle, message);
    }
    MMRESULT OutPrepareHeader(HMIDIOUT handle, MIDIHDR* header) override
    {
        return ForwardHeader(LModuleStandIn::Get().mOutPrepareHeader, handle, header);
    }
    MMRESULT OutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header) override
    {
        return ForwardHeader(LModuleStandIn::Get().mOutUnprepareHeader, handle, header);
    }
    MMRESULT OutLongMsg(HMIDIOUT handle, MIDIHDR* header) override
    {
        return ForwardHeader(LModuleStandIn::Get().mOutLongMsg, handle, header);
    }

    // With no input devices reported, no input handle can come from this driver. Calls that name a
    // device therefore answer with a bad device ID, and calls that take a handle with an invalid
    // handle.
    UINT InGetNumDevs() override { return 0; }
    MMRESULT InGetProductName(UINT_PTR, String&) override { return MMSYSERR_BADDEVICEID; }
    MMRESULT InOpen(HMIDIIN*, UINT, DWORD_PTR, DWORD_PTR, DWORD) override { return MMSYSERR_BADDEVICEID; }
    MMRESULT InClose(HMIDIIN) override { return MMSYSERR_INVALHANDLE; }
    MMRESULT InStart(HMIDIIN) override { return MMSYSERR_INVALHANDLE; }
    MMRESULT InStop(HMIDIIN) override { return MMSYSERR_INVALHANDLE; }
    MMRESULT InReset(HMIDIIN) override { return MMSYSERR_INVALHANDLE; }
    MMRESULT InPrepareHeader(HMIDIIN, MIDIHDR*) override { return MMSYSERR_INVALHANDLE; }
    MMRESULT InUnprepareHeader(HMIDIIN, MIDIHDR*) override { return MMSYSERR_INVALHANDLE; }
    MMRESULT InAddBuffer(HMIDIIN, MIDIHDR*) override { return MMSYSERR_INVALHANDLE; }

private:
    // Tests just the one pointer it is about to call, whereas the methods that ask HasMidiPort
    // need the whole set. The pointer is passed by value, so a null one is harmless until this
    // test.
    template <class F>
    static MMRESULT Forward(F function, HMIDIOUT handle)
    {
        return function != nullptr ? function(handle) : MMSYSERR_NODRIVER;
    }
    template <class F>
    static MMRESULT ForwardHeader(F function, HMIDIOUT handle, MIDIHDR* header)
    {
        return function != nullptr ? function(handle, header, sizeof(MIDIHDR)) : MMSYSERR_NODRIVER;
    }
};

const LModuleStandIn& LModuleStandIn::Get()
{
    // A function-local static is initialised once even when several threads arrive together; the
    // others wait until the constructor has finished and then see the complete table.
    static const LModuleStandIn standIn;
    return standIn;
}

LModuleStandIn::LModuleStandIn()
{
    String path = LibraryPathInProgramFolder();
    // Returning early here, or after a failed load, leaves every function pointer at its null
    // default, so HasMidiPort and HasDrives are both false.
    if (path.IsEmpty())
        return;
    // Kept loaded for the life of the process: ports and their driver threads live in it.
    mModule = LoadLibraryW(path.GetData());
    if (mModule == nullptr)
        return;
    mOutGetNumDevs = Resolve<decltype(mOutGetNumDevs)>("KSIM_midiOutGetNumDevs");
    mOutGetDevCaps = Resolve<decltype(mOutGetDevCaps)>("KSIM_midiOutGetDevCapsW");
    mOutOpen = Resolve<decltype(mOutOpen)>("KSIM_midiOutOpen");
    mOutClose = Resolve<decltype(mOutClose)>("KSIM_midiOutClose");
    mOutReset = Resolve<decltype(mOutReset)>("KSIM_midiOutReset");
    mOutShortMsg = Resolve<decltype(mOutShortMsg)>("KSIM_midiOutShortMsg");
    mOutPrepareHeader = Resolve<decltype(mOutPrepareHeader)>("KSIM_midiOutPrepareHeader");
    mOutUnprepareHeader = Resolve<decltype(mOutUnprepareHeader)>("KSIM_midiOutUnprepareHeader");
    mOutLongMsg = Resolve<decltype(mOutLongMsg)>("KSIM_midiOutLongMsg");
    mGetDriveCount = Resolve<decltype(mGetDriveCount)>("KSIM_GetDriveCount");
    mGetDrive = Resolve<decltype(mGetDrive)>("KSIM_GetDrive");
}

// A missing export gives null, which the casts preserve. Nothing checks the signature, so the
// pointer types declared in the class must match the library's functions, including the __cdecl
// convention.
template <class F>
F LModuleStandIn::Resolve(const char* name) const
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(mModule, name)));
}

// All nine functions are required, because a port that could be opened but not closed, or sent to
// without preparing headers, would fail halfway through use. One missing export hides the whole
// port.
bool LModuleStandIn::HasMidiPort() const
{
    return mOutGetNumDevs != nullptr && mOutGetDevCaps != nullptr && mOutOpen != nullptr &&
           mOutClose != nullptr && mOutReset != nullptr && mOutShortMsg != nullptr &&
           mOutPrepareHeader != nullptr && mOutUnprepareHeader != nullptr && mOutLongMsg != nullptr;
}

bool LModuleStandIn::HasDrives() const { return mGetDriveCount != nullptr && mGetDrive != nullptr; }

// Creating the driver does not touch the library; its methods call Get when they are used.
RCPtr<IMidiDriver> LModuleStandIn::CreateMidiDriver() { return RCPtr<IMidiDriver>(new LStandInMidiDriver()); }

int LModuleStandIn::GetDriveCount() const { return HasDrives() ? mGetDriveCount() : 0; }

bool LModuleStandIn::GetDrive(int index, String& root, String& interfacePath) const
{
    if (!HasDrives())
        return false;
    wchar_t rootBuffer[kRootChars] = {};
    std::vector<wchar_t> pathBuffer(kPathChars);
    // Zero is the success result. On any other value both output strings are left as they were,
    // and the buffer sizes are passed in characters, not bytes.
    if (mGetDrive(index, rootBuffer, kRootChars, pathBuffer.data(), kPathChars) != 0)
        return false;
    root.Assign(rootBuffer, kRootChars);
    interfacePath.Assign(pathBuffer.data(), kPathChars);
    return true;
}

} // namespace NB
