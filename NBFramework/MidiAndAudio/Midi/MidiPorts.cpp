/*
 * Opens MIDI devices by product name and carries bytes out through one port type and in through
 * the other. A search closes the port, walks the owner's drivers and keeps the driver and handle
 * of the first match, and later calls go to that driver. Outgoing bytes leave as one packed word
 * or as a copied long message, which the sending thread waits for. Incoming short messages go
 * straight to the owner, while long data passes through recycled buffers and the assembler.
 */
#include "NBFramework/MidiAndAudio/Midi/MidiPorts.h"

#include "NBFramework/MidiAndAudio/Midi/MidiComm.h"
#include "NBFramework/MidiAndAudio/Midi/MidiMessage.h"

#include <algorithm>

namespace NB
{
namespace
{

// The driver writes a header's flags from its own thread.
DWORD ReadFlags(const MIDIHDR& header) { return reinterpret_cast<const volatile DWORD&>(header.dwFlags); }

// Milliseconds left of a wait that started at start and may last timeoutMs.
DWORD Remaining(DWORD start, DWORD timeoutMs)
{
    // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10
    // give 32 ms.
    DWORD elapsed = GetTickCount() - start;
    return elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
}

} // namespace

// --- LMidiRenderPort -------------------------------------------------------------------------

LMidiRenderPort::LMidiRenderPort(const String& name, LMidiComm* owner) : mRequestedName(name), mOwner(owner)
{
    // Nothing is in flight and the slot is free at the start; with the slot unset, the first Send
    // would wait out its timeout and fail.
    mNotSending.Set();
    mSendSlot.Set();
}

LMidiRenderPort::~LMidiRenderPort() { Close(); }

HRESULT LMidiRenderPort::ReleaseInternalReferences()
{
    if (mOwner)
        mOwner->RemovePort(this);
    return LRefCountedObject::ReleaseInternalReferences();
}

bool LMidiRenderPort::IsHoldingUnfinishedMessage() const { return mLongMessage && mLongMessage->withDriver; }

bool LMidiRenderPort::IsDeviceOpen()
{
    HMIDIOUT handle = mHandle;
    if (handle == nullptr || !mDriver)
        return false;
    // The lookup takes an open handle in place of a device number, so it doubles as a probe of
    // whether the device is still there.
    String productName;
    return mDriver->OutGetProductName(reinterpret_cast<UINT_PTR>(handle), productName) == MMSYSERR_NOERROR;
}

MMRESULT LMidiRenderPort::SearchDevice()
{
    // The old handle must go back to its own driver before mDriver is replaced below.
    Close();
    for (const RCPtr<IMidiDriver>& driver : mOwner->GetDrivers())
    {
        UINT count = driver->OutGetNumDevs();
        for (UINT device = 0; device < count; ++device)
        {
            String productName;
            if (driver->OutGetProductName(device, productName) != MMSYSERR_NOERROR)
                continue;
            mDeviceName = productName;
            if (!LMidiComm::NameMatches(productName, mRequestedName))
                continue;
            HMIDIOUT handle = nullptr;
            // The callback's instance is the owner, not this port, so the port has to be found
            // again by its handle.
            MMRESULT result =
                driver->OutOpen(&handle, device, reinterpret_cast<DWORD_PTR>(&LMidiComm::RenderCallback),
                                reinterpret_cast<DWORD_PTR>(mOwner.Get()), CALLBACK_FUNCTION);
            // A matching device that fails to open ends the search; later matches are not tried,
            // and mHandle stays null.
            if (result != MMSYSERR_NOERROR)
                return result;
            mDriver = driver;
            mHandle = handle;
            return MMSYSERR_NOERROR;
        }
    }
    return MidiNoMatchingDevice;
}

// Returns the number of bytes sent, or E_FAIL. The first byte picks the path, so bytes must not be
// empty: 0x90 goes short, 0xF0 goes long.
HRESULT LMidiRenderPort::Send(const Array<uint8_t>& bytes)
{
    const LMidiCommInterface::Settings& settings = mOwner->GetSettings();
    const DWORD start = GetTickCount();
    // One message at a time on the port, whichever thread sends it: a second long message must not
    // start while the first is with the driver.
    if (mSendSlot.Wait(settings.sendTimeoutMs) != WAIT_OBJECT_0)
        return E_FAIL;
    // Frees the slot on every return path, the early failures included.
    struct SlotRelease
    {
        Event& slot;
        ~SlotRelease() { slot.Set(); }
    } slotRelease{mSendSlot};

    if (IsHoldingUnfinishedMessage())
    {
        // An earlier message the driver has not handed back: give it the rest of the wait.
        mNotSending.Wait(Remaining(start, settings.sendTimeoutMs));
        // The wait's result is not needed, because this checks the header itself. With a timeout
        // of 1000 ms and 400 spent on the slot, the wait above gets 600.
        if (!TakeBackLongMessage())
            return E_FAIL;
    }
    if (mHandle.load() == nullptr || !mDriver)
        return E_FAIL;
    return IsShortMessage(bytes[0]) ? SendShort(bytes) : SendLong(bytes);
}

HRESULT LMidiRenderPort::SendShort(const Array<uint8_t>& bytes)
{
    // The bytes 90 3C 40 become the word 0x00403C90. Bytes beyond the message's length are left
    // out, so five bytes starting with 0x90 send three and return 3.
    DWORD word = PackShortMessage(&bytes[0], bytes.GetCount());
    if (mDriver->OutShortMsg(mHandle, word) != MMSYSERR_NOERROR)
        return E_FAIL;
    return GetSentShortMessageLength(bytes[0]);
}

HRESULT LMidiRenderPort::SendLong(const Array<uint8_t>& bytes)
{
    const LMidiCommInterface::Settings& settings = mOwner->GetSettings();
    const HMIDIOUT handle = mHandle;
    // Allocated on the first long message and then reused. Send has already taken back any earlier
    // one, so overwriting it here does not touch memory the driver holds.
    if (!mLongMessage)
        mLongMessage.reset(new LongMessage());
    LongMessage& message = *mLongMessage;
    // The port keeps its own copy: the driver may hold the header after the caller's bytes are gone.
    message.bytes.assign(&bytes[0], &bytes[0] + bytes.GetCount());
    message.header = MIDIHDR();
    // Set after the assign, which may move the vector's storage.
    message.header.lpData = reinterpret_cast<LPSTR>(message.bytes.data());
    message.header.dwBufferLength = static_cast<DWORD>(message.bytes.size());
    message.header.dwBytesRecorded = static_cast<DWORD>(message.bytes.size());
    if (mDriver->OutPrepareHeader(handle, &message.header) != MMSYSERR_NOERROR)
        return E_FAIL;

    // Both this and withDriver come before OutLongMsg: the done callback can arrive on the
    // driver's thread before that call returns, and a later reset would erase its signal.
    mNotSending.Reset();
    message.withDriver = true;
    if (mDriver->OutLongMsg(handle, &message.header) != MMSYSERR_NOERROR)
    {
        message.withDriver = false;
        mDriver->OutUnprepareHeader(handle, &message.header);
        mNotSending.Set();
        return E_FAIL;
    }
    // This wait gets the full timeout again, whatever Send has already spent on the slot or on an
    // earlier message.
    if (mNotSending.Wait(settings.sendTimeoutMs) == WAIT_OBJECT_0 && TakeBackLongMessage())
    {
        mNotSending.Set();
        return static_cast<HRESULT>(message.bytes.size());
    }
    // No done message in time. The driver still owns the header: ask it to hand everything back,
    // and keep the header and its bytes for as long as it does not.
    mDriver->OutReset(handle);
    mNotSending.Wait(settings.resetWaitMs);
    // Even a message recovered here counts as failed. One that is not recovered keeps withDriver
    // set, and the next Send or Close tries again.
    if (TakeBackLongMessage())
        mNotSending.Set();
    return E_FAIL;
}

bool LMidiRenderPort::TakeBackLongMessage()
{
    if (!IsHoldingUnfinishedMessage())
        return true;
    LongMessage& message = *mLongMessage;
    if ((ReadFlags(message.header) & MHDR_DONE) == 0)
        return false;
    // Only MIDIERR_STILLPLAYING means the driver keeps the header; any other result, errors
    // included, ends the hold.
    if (mDriver->OutUnprepareHeader(mHandle, &message.header) == MIDIERR_STILLPLAYING)
        return false;
    message.withDriver = false;
    return true;
}

// Only signals. Unpreparing is left to the waiting thread, which checks the done flag first.
void LMidiRenderPort::OnDone() { mNotSending.Set(); }

void LMidiRenderPort::Close()
{
    HMIDIOUT handle = mHandle;
    if (handle == nullptr)
        return;
    if (IsHoldingUnfinishedMessage())
    {
        // midiOutClose refuses while a buffer is queued, and unpreparing needs the open handle, so
        // both steps come before the close.
        mDriver->OutReset(handle);
        mNotSending.Wait(mOwner->GetSettings().resetWaitMs);
        TakeBackLongMessage();
    }
    mDriver->OutClose(handle);
    mHandle = nullptr;
    // Releasing also empties the pointer, so the port no longer counts as holding a message and
    // the next long send allocates a new one.
    if (IsHoldingUnfinishedMessage())
    {
        // The driver never gave the message back: it may still write to it, so it is not freed.
        mLongMessage.release();
    }
    mNotSending.Set();
}

// --- LMidiCapturePort ------------------------------------------------------------------------

LMidiCapturePort::LMidiCapturePort(const String& name, LMidiComm* owner) : mRequestedName(name), mOwner(owner)
{
}

LMidiCapturePort::~LMidiCapturePort() { Close(); }

HRESULT LMidiCapturePort::ReleaseInternalReferences()
{
    if (mOwner)
        mOwner->RemovePort(this);
    return LRefCountedObject::ReleaseInternalReferences();
}

bool LMidiCapturePort::IsDeviceOpen()
{
    HMIDIIN handle = mHandle;
    if (handle == nullptr || !mDriver)
        return false;
    String productName;
    return mDriver->InGetProductName(reinterpret_cast<UINT_PTR>(handle), productName) == MMSYSERR_NOERROR;
}

MMRESULT LMidiCapturePort::SearchDevice()
{
    Close();
    for (const RCPtr<IMidiDriver>& driver : mOwner->GetDrivers())
    {
        UINT count = driver->InGetNumDevs();
        for (UINT device = 0; device < count; ++device)
        {
            String productName;
            if (driver->InGetProductName(device, productName) != MMSYSERR_NOERROR)
                continue;
            mDeviceName = productName;
            if (!LMidiComm::NameMatches(productName, mRequestedName))
                continue;
            HMIDIIN handle = nullptr;
            // MIDI_IO_STATUS adds MIM_MOREDATA callbacks, which come when input is not being
            // handled fast enough.
            MMRESULT result =
                driver->InOpen(&handle, device, reinterpret_cast<DWORD_PTR>(&LMidiComm::CaptureCallback),
                               reinterpret_cast<DWORD_PTR>(mOwner.Get()), CALLBACK_FUNCTION | MIDI_IO_STATUS);
            if (result != MMSYSERR_NOERROR)
                return result;
            mDriver = driver;
            mHandle = handle;
            // Close leaves this set; a reopened port would otherwise never requeue its buffers.
            mClosing = false;
            result = QueueBuffers();
            if (result != MMSYSERR_NOERROR)
                Close();
            return result;
        }
    }
    return MidiNoMatchingDevice;
}

MMRESULT LMidiCapturePort::Start()
{
    HMIDIIN handle = mHandle;
    if (handle == nullptr || !mDriver)
        return MMSYSERR_INVALHANDLE;
    return mDriver->InStart(handle);
}

MMRESULT LMidiCapturePort::QueueBuffers()
{
    HMIDIIN handle = mHandle;
    for (InputBuffer& buffer : mBuffers)
    {
        // Set before the prepare, so that UnprepareBuffers also visits the buffer whose prepare or
        // add failed.
        buffer.preparedFor = handle;
        buffer.header = MIDIHDR();
        buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.data);
        buffer.header.dwBufferLength = kBufferSize;
        // Lets RequeueBuffer find the buffer that a returned header belongs to.
        buffer.header.dwUser = reinterpret_cast<DWORD_PTR>(&buffer);
        MMRESULT result = mDriver->InPrepareHeader(handle, &buffer.header);
        if (result == MMSYSERR_NOERROR)
            result = mDriver->InAddBuffer(handle, &buffer.header);
        if (result != MMSYSERR_NOERROR)
        {
            UnprepareBuffers();
            return result;
        }
    }
    return MMSYSERR_NOERROR;
}

void LMidiCapturePort::UnprepareBuffers()
{
    for (InputBuffer& buffer : mBuffers)
    {
        if (buffer.preparedFor == nullptr)
            continue;
        mDriver->InUnprepareHeader(buffer.preparedFor, &buffer.header);
        buffer.preparedFor = nullptr;
    }
}

void LMidiCapturePort::Close()
{
    HMIDIIN handle = mHandle;
    if (handle == nullptr)
        return;
    // Must come first: the reset hands the buffers back through the callback, which would queue
    // them again.
    mClosing = true;
    mDriver->InStop(handle);
    mDriver->InReset(handle);
    UnprepareBuffers();
    mDriver->InClose(handle);
    mHandle = nullptr;
    // Drops a half-received message, so that it is not joined to data from the next device.
    mAssembler.Reset();
}

void LMidiCapturePort::OnShortMessage(DWORD_PTR message, DWORD_PTR timestamp)
{
    // The word 0x00403C90 unpacks to 90 3C 40 and delivers three bytes; a program change delivers
    // two and drops the third.
    const uint8_t bytes[3] = {static_cast<uint8_t>(message & 0xFF),
                              static_cast<uint8_t>((message >> 8) & 0xFF),
                              static_cast<uint8_t>((message >> 16) & 0xFF)};
    RCPtr<LMidiCaptureNotificationData> data =
        LMidiCaptureNotificationData::Create(mRequestedName, static_cast<uint32_t>(timestamp));
    data->Append(bytes, GetCapturedShortMessageLength(bytes[0]));
    mOwner->Deliver(data);
}

void LMidiCapturePort::OnLongData(MIDIHDR* header, bool assemble)
{
    if (header == nullptr)
        return;
    if (assemble)
    {
        // Both lengths are capped at 256, the real size of a buffer, so a larger count in the
        // header cannot cause a read past it.
        int bufferLength = static_cast<int>(std::min<DWORD>(header->dwBufferLength, kBufferSize));
        int recorded = static_cast<int>(std::min<DWORD>(header->dwBytesRecorded, bufferLength));
        RCPtr<LMidiCaptureNotificationData> whole = mAssembler.AddChunk(
            reinterpret_cast<const uint8_t*>(header->lpData), recorded, bufferLength, mRequestedName);
        if (whole)
            mOwner->Deliver(whole);
    }
    // Comes last, because the driver may overwrite the bytes once it has the buffer back. With
    // assemble false this is the only step.
    RequeueBuffer(header);
}

void LMidiCapturePort::RequeueBuffer(MIDIHDR* header)
{
    HMIDIIN handle = mHandle;
    if (mClosing || handle == nullptr)
        return;
    for (InputBuffer& buffer : mBuffers)
    {
        if (reinterpret_cast<DWORD_PTR>(&buffer) != header->dwUser)
            continue;
        // Only the done flag is cleared; the prepared flag stays.
        buffer.header.dwFlags &= ~static_cast<DWORD>(MHDR_DONE);
        buffer.header.dwBytesRecorded = 0;
        mDriver->InPrepareHeader(handle, &buffer.header);
        mDriver->InAddBuffer(handle, &buffer.header);
        return;
    }
}

} // namespace NB
