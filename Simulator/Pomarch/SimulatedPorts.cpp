// The simulated module's MIDI output port and drives (see SimulatedPorts.h).

#include "Simulator/Pomarch/SimulatedPorts.h"
#include "Simulator/Pomarch/EntryPoint.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cwchar>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace KSim
{
namespace
{

// This name has 13 characters, so it fits whole into the caps structure, which holds up to
// MAXPNAMELEN - 1 characters plus the terminator.
constexpr wchar_t kPortName[] = L"Quorel Kestro";
// Device 0 is the only valid index. GetCaps also relies on the count to tell an index from a
// handle, since a handle is an object's address and lies above it.
constexpr UINT kPortCount = 1;
// What the module reports about its port.
constexpr WORD kManufacturerId = 0xFFFF; // no registered manufacturer
constexpr WORD kProductId = 1;
// The high byte is the major version and the low byte the minor one, so this reads as 1.0.
constexpr MMVERSION kDriverVersion = 0x0100;

// The disk-interface paths of the module's two logical units, as the USB mass-storage driver names
// them; the part after "&" before "#{" is the logical unit.
constexpr wchar_t kInterfacePathA[] =
    L"\\\\?\\usbstor#disk&ven_quorel&prod_kestro&rev_1.00#4b455354524f0001&0#"
    L"{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
constexpr wchar_t kInterfacePathB[] =
    L"\\\\?\\usbstor#disk&ven_quorel&prod_kestro&rev_1.00#4b455354524f0001&1#"
    L"{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
constexpr wchar_t kDefaultRootA[] = L"K:\\";
constexpr wchar_t kDefaultRootB[] = L"L:\\";

// Bytes of a short message on the wire, by its status byte.
int ShortMessageLength(uint8_t status)
{
    // Note off, note on, key pressure and control change carry two data bytes. The low four bits
    // are the channel, so a whole range shares one length: 0x90 and 0x9F both give 3.
    if (status >= 0x80 && status <= 0xBF)
        return 3;
    // Program change and channel pressure carry a single data byte, so 0xC5 gives 2.
    if (status >= 0xC0 && status <= 0xDF)
        return 2;
    if (status >= 0xE0 && status <= 0xEF)
        return 3;
    // Of the system messages only the song position has two data bytes; the time code quarter
    // frame and song select below have one.
    if (status == 0xF2)
        return 3;
    if (status == 0xF1 || status == 0xF3)
        return 2;
    // What remains has no data bytes, for example the timing clock 0xF8.
    return 1;
}

// One open output port. Its address is the handle.
struct OpenPort
{
    UINT device = 0;
    // The callback, its instance value and the flags are set before the port's thread starts and
    // not changed afterwards, which is why Callback reads them without the lock.
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
    DWORD flags = 0;
    // Long messages waiting for the port's thread, oldest first.
    std::deque<MIDIHDR*> queue;
    // The port's thread is playing a message (taken off the queue, not yet marked done).
    bool playing = false;
    // Set by Close under the lock, together with taking the port off the list, so no message can
    // be queued once the thread has been told to end.
    bool closing = false;
    // Waited on with the class-wide mLock, which also guards the queue and the two flags above.
    std::condition_variable wake;
    std::thread thread;
};

// Holds the open ports, the record of received messages and the drives behind one lock. A short
// message is recorded on the caller's thread; a long one is queued by LongMsg, recorded by the
// port's own thread in Play and handed back with MOM_DONE. Methods ending in Locked expect mLock
// to be held. Callbacks run without it, because the lock is not recursive and a callback may well
// send the next message.
class LSimulatedPorts
{
public:
    static LSimulatedPorts& Get()
    {
        // Never destroyed: a port's thread may still run while the library's statics go away.
        static LSimulatedPorts* ports = new LSimulatedPorts();
        return *ports;
    }

    MMRESULT GetCaps(UINT_PTR deviceOrHandle, MIDIOUTCAPSW* caps, UINT size)
    {
        if (caps == nullptr || size < sizeof(MIDIOUTCAPSW))
            return MMSYSERR_INVALPARAM;
        {
            std::lock_guard<std::mutex> lock(mLock);
            // Accepts either a device index or an open handle: 0 passes at once, and any other
            // value must be the address of a port in the list.
            if (deviceOrHandle >= kPortCount &&
                FindLocked(reinterpret_cast<HMIDIOUT>(deviceOrHandle)) == nullptr)
                return MMSYSERR_BADDEVICEID;
        }
        std::memset(caps, 0, sizeof(MIDIOUTCAPSW));
        caps->wMid = kManufacturerId;
        caps->wPid = kProductId;
        caps->vDriverVersion = kDriverVersion;
        // The copy stops one character short of the field; the memset above has already put the
        // terminator there.
        wcsncpy(caps->szPname, kPortName, MAXPNAMELEN - 1);
        caps->wTechnology = MOD_MIDIPORT;
        caps->wChannelMask = 0xFFFF;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Open(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
    {
        if (handle == nullptr)
            return MMSYSERR_INVALPARAM;
        *handle = nullptr;
        // MIDI_MAPPER is accepted as well and leads to the one port, which is why the device is
        // stored as 0 below.
        if (device >= kPortCount && device != MIDI_MAPPER)
            return MMSYSERR_BADDEVICEID;
        DWORD type = flags & CALLBACK_TYPEMASK;
        // Only function callbacks are carried out, so requests for window, thread or event
        // notification are refused instead of being silently ignored.
        if (type != CALLBACK_NULL && type != CALLBACK_FUNCTION)
            return MMSYSERR_INVALFLAG;
        // Owned by the port list from here on and deleted in Close.
        auto* port = new OpenPort();
        port->device = 0;
        port->callback = callback;
        port->instance = instance;
        port->flags = flags;
        {
            std::lock_guard<std::mutex> lock(mLock);
            mPorts.push_back(port);
        }
        port->thread = std::thread([this, port] { Play(port); });
        *handle = reinterpret_cast<HMIDIOUT>(port);
        // Comes after the handle has been stored, so a callback that reads the caller's handle
        // variable on MOM_OPEN finds it filled in. It runs on the thread that called Open.
        Callback(port, MOM_OPEN, 0);
        return MMSYSERR_NOERROR;
    }

    MMRESULT Close(HMIDIOUT handle)
    {
        OpenPort* port = nullptr;
        {
            std::lock_guard<std::mutex> lock(mLock);
            port = FindLocked(handle);
            if (port == nullptr)
                return MMSYSERR_INVALHANDLE;
            // A port with long messages still waiting cannot be closed. The caller either waits
            // for them to finish or calls Reset first, which empties the queue.
            if (!port->queue.empty() || port->playing)
                return MIDIERR_STILLPLAYING;
            // As with a real driver, a callback may not close its own port.
            if (port->thread.get_id() == std::this_thread::get_id())
                return MMSYSERR_HANDLEBUSY;
            // Marking and removing happen under one lock: later calls with this handle get
            // MMSYSERR_INVALHANDLE, while the thread sees the flag at its next check.
            port->closing = true;
            RemoveLocked(port);
        }
        port->wake.notify_all();
        // After the close no callback but MOM_CLOSE may reach the caller, so the thread must be over.
        port->thread.join();
        // The port must still exist here, since Callback reads the function and instance from it;
        // it is deleted only afterwards.
        Callback(port, MOM_CLOSE, 0);
        delete port;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Reset(HMIDIOUT handle)
    {
        // Headers are collected under the lock and reported after it is released, so that the
        // callbacks can use the port again.
        std::vector<MIDIHDR*> returned;
        OpenPort* port = nullptr;
        {
            std::lock_guard<std::mutex> lock(mLock);
            port = FindLocked(handle);
            if (port == nullptr)
                return MMSYSERR_INVALHANDLE;
            // Messages still queued are marked done without being recorded, so they never show up
            // among the received ones. One the thread has already taken off the queue is not
            // touched.
            for (MIDIHDR* header : port->queue)
            {
                header->dwFlags &= ~static_cast<DWORD>(MHDR_INQUEUE);
                header->dwFlags |= MHDR_DONE;
                returned.push_back(header);
            }
            port->queue.clear();
        }
        // These MOM_DONE callbacks run on the thread that called Reset, in the order the messages
        // were queued.
        for (MIDIHDR* header : returned)
            Callback(port, MOM_DONE, reinterpret_cast<DWORD_PTR>(header));
        return MMSYSERR_NOERROR;
    }

    MMRESULT ShortMsg(HMIDIOUT handle, DWORD message)
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (FindLocked(handle) == nullptr)
            return MMSYSERR_INVALHANDLE;
        // The status byte is the lowest one. For example 0x00643C90 unpacks to 90 3C 64, and
        // status 0x90 keeps all three bytes.
        uint8_t bytes[3] = {static_cast<uint8_t>(message & 0xFF), static_cast<uint8_t>((message >> 8) & 0xFF),
                            static_cast<uint8_t>((message >> 16) & 0xFF)};
        // Recorded at once, bypassing the queue, so a short message can appear ahead of long ones
        // sent earlier but not yet played.
        RecordLocked(bytes, ShortMessageLength(bytes[0]));
        return MMSYSERR_NOERROR;
    }

    MMRESULT Prepare(HMIDIOUT handle, MIDIHDR* header, UINT size)
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (FindLocked(handle) == nullptr)
            return MMSYSERR_INVALHANDLE;
        if (header == nullptr || size < sizeof(MIDIHDR) || header->lpData == nullptr)
            return MMSYSERR_INVALPARAM;
        // Preparing only sets the flag, so doing it twice is harmless. LongMsg refuses a header
        // without it.
        header->dwFlags |= MHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Unprepare(HMIDIOUT handle, MIDIHDR* header, UINT size)
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (FindLocked(handle) == nullptr)
            return MMSYSERR_INVALHANDLE;
        if (header == nullptr || size < sizeof(MIDIHDR))
            return MMSYSERR_INVALPARAM;
        // While queued, the port's thread has yet to read the header and its data, so the caller
        // must not get them back to free.
        if (header->dwFlags & MHDR_INQUEUE)
            return MIDIERR_STILLPLAYING;
        header->dwFlags &= ~static_cast<DWORD>(MHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }

    MMRESULT LongMsg(HMIDIOUT handle, MIDIHDR* header, UINT size)
    {
        OpenPort* port = nullptr;
        {
            std::lock_guard<std::mutex> lock(mLock);
            port = FindLocked(handle);
            if (port == nullptr)
                return MMSYSERR_INVALHANDLE;
            if (header == nullptr || size < sizeof(MIDIHDR))
                return MMSYSERR_INVALPARAM;
            if ((header->dwFlags & MHDR_PREPARED) == 0)
                return MIDIERR_UNPREPARED;
            if (header->dwFlags & MHDR_INQUEUE)
                return MIDIERR_STILLPLAYING;
            // Clearing the flag lets a header be sent again: a caller polling for MHDR_DONE would
            // otherwise see the end of the previous playing.
            header->dwFlags &= ~static_cast<DWORD>(MHDR_DONE);
            header->dwFlags |= MHDR_INQUEUE;
            // Only the pointer is queued. The header and its data must stay valid and unchanged
            // until MHDR_DONE is set.
            port->queue.push_back(header);
        }
        port->wake.notify_all();
        return MMSYSERR_NOERROR;
    }

    int32_t GetReceivedCount()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return static_cast<int32_t>(mReceived.size());
    }

    int32_t GetReceived(int32_t index, uint8_t* buffer, int32_t size)
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (index < 0 || index >= static_cast<int32_t>(mReceived.size()))
            return -1;
        // Copies at most size bytes but returns the full length, so a null buffer asks for the
        // length alone. A 6-byte message read into 4 bytes copies 4 and returns 6; an index out of
        // range gives -1.
        const std::vector<uint8_t>& message = mReceived[index];
        int32_t length = static_cast<int32_t>(message.size());
        if (buffer != nullptr && size > 0)
            std::memcpy(buffer, message.data(), static_cast<size_t>(size < length ? size : length));
        return length;
    }

    int32_t ClearReceived()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mReceived.clear();
        return 0;
    }

    int32_t WaitForReceived(int32_t count, uint32_t timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mLock);
        // The count is the total held since the last clear, not the number of new arrivals. If
        // enough messages are already there it returns 0 without waiting; a timeout gives 1.
        bool reached =
            mReceivedChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return static_cast<int32_t>(mReceived.size()) >= count; });
        return reached ? 0 : 1;
    }

    int32_t GetDriveCount()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return static_cast<int32_t>(ShownDrivesLocked().size());
    }

    int32_t GetDrive(int32_t index, wchar_t* root, int32_t rootChars, wchar_t* path, int32_t pathChars)
    {
        std::lock_guard<std::mutex> lock(mLock);
        // The index counts shown drives only: with the first root empty, index 0 is the second
        // drive. The pointers lead into mDrives, so the lock is kept until both strings are
        // copied.
        std::vector<const Drive*> shown = ShownDrivesLocked();
        if (index < 0 || index >= static_cast<int32_t>(shown.size()) || root == nullptr || path == nullptr)
            return E_INVALIDARG;
        const Drive& drive = *shown[index];
        if (rootChars <= static_cast<int32_t>(drive.root.size()) ||
            pathChars <= static_cast<int32_t>(std::wcslen(drive.interfacePath)))
            return E_INVALIDARG;
        std::wcscpy(root, drive.root.c_str());
        std::wcscpy(path, drive.interfacePath);
        return 0;
    }

    int32_t SetDriveRoots(const wchar_t* rootA, const wchar_t* rootB)
    {
        // Both roots are checked before either is stored, so a refused call leaves the drives as
        // they were.
        if (!IsRootOrEmpty(rootA) || !IsRootOrEmpty(rootB))
            return E_INVALIDARG;
        std::lock_guard<std::mutex> lock(mLock);
        // A null root becomes an empty one, which hides the drive; a std::wstring cannot be
        // assigned from a null pointer.
        mDrives[0].root = rootA != nullptr ? rootA : L"";
        mDrives[1].root = rootB != nullptr ? rootB : L"";
        return 0;
    }

private:
    struct Drive
    {
        std::wstring root;
        const wchar_t* interfacePath;
    };

    LSimulatedPorts()
    {
        mDrives[0] = {kDefaultRootA, kInterfacePathA};
        mDrives[1] = {kDefaultRootB, kInterfacePathB};
    }

    static bool IsRootOrEmpty(const wchar_t* root)
    {
        if (root == nullptr || root[0] == 0)
            return true;
        return std::wcslen(root) == 3 && iswalpha(root[0]) && root[1] == L':' && root[2] == L'\\';
    }

    std::vector<const Drive*> ShownDrivesLocked() const
    {
        std::vector<const Drive*> shown;
        for (const Drive& drive : mDrives)
        {
            if (!drive.root.empty())
                shown.push_back(&drive);
        }
        return shown;
    }

    // Compares addresses without dereferencing the handle, so a null or already closed one simply
    // yields nullptr.
    OpenPort* FindLocked(HMIDIOUT handle) const
    {
        for (OpenPort* port : mPorts)
        {
            if (reinterpret_cast<HMIDIOUT>(port) == handle)
                return port;
        }
        return nullptr;
    }

    void RemoveLocked(OpenPort* port)
    {
        for (auto it = mPorts.begin(); it != mPorts.end(); ++it)
        {
            if (*it == port)
            {
                mPorts.erase(it);
                return;
            }
        }
    }

    void RecordLocked(const uint8_t* bytes, int count)
    {
        // Copies the bytes, so the sender's buffer is no longer needed once this returns.
        mReceived.emplace_back(bytes, bytes + count);
        // Wakes every waiter, since each may be waiting for a different count.
        mReceivedChanged.notify_all();
    }

    static void Callback(OpenPort* port, UINT message, DWORD_PTR param1)
    {
        // Ports opened with CALLBACK_NULL, or with no function, get no notification; their callers
        // can poll MHDR_DONE instead.
        if ((port->flags & CALLBACK_TYPEMASK) != CALLBACK_FUNCTION || port->callback == 0)
            return;
        auto function = reinterpret_cast<LPDRVCALLBACK>(port->callback);
        function(reinterpret_cast<HDRVR>(port), message, port->instance, param1, 0);
    }

    // The port's thread: plays the queued long messages one after the other.
    void Play(OpenPort* port)
    {
        std::unique_lock<std::mutex> lock(mLock);
        for (;;)
        {
            // The condition is checked before sleeping, so a message queued or a close begun while
            // the thread was in a callback is not missed.
            port->wake.wait(lock, [port] { return port->closing || !port->queue.empty(); });
            if (port->closing)
                return;
            MIDIHDR* header = port->queue.front();
            port->queue.pop_front();
            port->playing = true;
            // Records the whole buffer as given by dwBufferLength, as one message. This must come
            // before the flags change, because the caller may free the data once the header is
            // marked done.
            RecordLocked(reinterpret_cast<const uint8_t*>(header->lpData),
                         static_cast<int>(header->dwBufferLength));
            header->dwFlags &= ~static_cast<DWORD>(MHDR_INQUEUE);
            header->dwFlags |= MHDR_DONE;
            // Done: the caller may now unprepare the header and close the port; a close waits for
            // this thread, so the callback below still finds its receiver.
            port->playing = false;
            // Released for the callback so that it can queue another message, then taken again
            // before the queue is looked at.
            lock.unlock();
            Callback(port, MOM_DONE, reinterpret_cast<DWORD_PTR>(header));
            lock.lock();
        }
    }

    std::mutex mLock;
    std::condition_variable mReceivedChanged;
    // Each entry is both the open port and, by its address, the handle its caller holds.
    std::vector<OpenPort*> mPorts;
    // Shared by all ports and kept across Close and Reset; only ClearReceived empties it.
    std::vector<std::vector<uint8_t>> mReceived;
    Drive mDrives[2];
};

} // namespace
} // namespace KSim

using KSim::Guarded;
using KSim::LSimulatedPorts;

// The count is a constant, so the port stays listed whatever is open and whichever drives are
// hidden.
KSIM_EXPORT UINT KSIM_CALL KSIM_midiOutGetNumDevs(void) { return KSim::kPortCount; }

KSIM_EXPORT MMRESULT KSIM_CALL KSIM_midiOutGetDevCapsW(UINT_PTR deviceOrHandle, MIDIOUTCAPSW* caps, UINT size)
{
    return LSimulatedPorts::Get().GetCaps(deviceOrHandle, caps, size);
}

KSIM_EXPORT MMRESULT KSIM_CALL KSIM_midiOutOpen(HMIDIOUT* handle, UINT device, DWORD_PTR callback,
                                                DWORD_PTR instance, DWORD flags)
{
    // Opening allocates the port and starts a thread, and either can throw. The exception is
    // turned into an error code here so that it does not leave the entry point.
    try
    {
        return LSimulatedPorts::Get().Open(handle, device, callback, instance, flags);
    }
    catch (...)
    {
        return MMSYSERR_NOMEM;
    }
}

KSIM_EXPORT MMRESULT KSIM_CALL KSIM_midiOutClose(HMIDIOUT handle)
{
    return LSimulatedPorts::Get().Close(handle);
}

KSIM_EXPORT MMRESULT KSIM_CALL KSIM_midiOutReset(HMIDIOUT handle)
{
    try
    {
        return LSimulatedPorts::Get().Reset(handle);
    }
    catch (...)
    {
        return MMSYSERR_NOMEM;
    }
}

KSIM_EXPORT MMRESULT KSIM_CALL KSIM_midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    try
    {
        return LSimulatedPorts::Get().ShortMsg(handle, message);
    }
    catch (...)
    {
        return MMSYSERR_NOMEM;
    }
}

KSIM_EXPORT MMRESULT KSIM_CALL KSIM_midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR* header, UINT size)
{
    return LSimulatedPorts::Get().Prepare(handle, header, size);
}

KSIM_EXPORT MMRESULT KSIM_CALL KSIM_midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header, UINT size)
{
    return LSimulatedPorts::Get().Unprepare(handle, header, size);
}

KSIM_EXPORT MMRESULT KSIM_CALL KSIM_midiOutLongMsg(HMIDIOUT handle, MIDIHDR* header, UINT size)
{
    try
    {
        return LSimulatedPorts::Get().LongMsg(handle, header, size);
    }
    catch (...)
    {
        return MMSYSERR_NOMEM;
    }
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_GetReceivedMessageCount(void)
{
    return LSimulatedPorts::Get().GetReceivedCount();
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_GetReceivedMessage(int32_t index, uint8_t* buffer, int32_t size)
{
    return LSimulatedPorts::Get().GetReceived(index, buffer, size);
}

// Clearing before an action lets the wait below be given just the number of messages that action
// sends.
KSIM_EXPORT int32_t KSIM_CALL KSIM_ClearReceivedMessages(void)
{
    return LSimulatedPorts::Get().ClearReceived();
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_WaitForReceivedMessages(int32_t count, uint32_t timeoutMs)
{
    return Guarded([&] { return LSimulatedPorts::Get().WaitForReceived(count, timeoutMs); });
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_GetDriveCount(void) { return LSimulatedPorts::Get().GetDriveCount(); }

KSIM_EXPORT int32_t KSIM_CALL KSIM_GetDrive(int32_t index, wchar_t* root, int32_t rootChars,
                                            wchar_t* interfacePath, int32_t pathChars)
{
    return Guarded(
        [&] { return LSimulatedPorts::Get().GetDrive(index, root, rootChars, interfacePath, pathChars); });
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_SetDriveRoots(const wchar_t* rootA, const wchar_t* rootB)
{
    return Guarded([&] { return LSimulatedPorts::Get().SetDriveRoots(rootA, rootB); });
}
