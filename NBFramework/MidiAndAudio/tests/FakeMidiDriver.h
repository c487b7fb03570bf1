/*
 * Keeps the state of an imaginary set of MIDI devices in memory and answers driver calls from it.
 * A long message enters mHeld in OutLongMsg and leaves through FinishHeldMessages, which reports
 * to the callback stored by OutOpen. Input buffers enter mAdded in InAddBuffer and leave through
 * ReceiveChunk, which reports to the callback stored by InOpen, so a port has to be open before
 * anything is finished or received. mLock guards both queues and the message records, and is
 * released before a callback runs, because a callback may call back into the driver.
 */
#pragma once
// A scripted MIDI driver for the MIDI layer's tests: devices by product name, a record of every call,
// and control over when long messages are finished and what arrives at an input port.

#include "NBFramework/MidiAndAudio/Midi/MidiDriver.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeMidiDriver : public NB::IMidiDriver
{
public:
    // How a long message is finished.
    enum class LongMode
    {
        Immediately, // done (and MOM_DONE) before midiOutLongMsg returns
        OnThread,    // done from another thread after finishDelayMs
        Held,        // kept until FinishHeldMessages (or a reset, unless resets are ignored)
    };

    // A position in this list is the device number. The lists are read afresh by each query, so a
    // test can plug in a device by adding a name later.
    std::vector<std::wstring> outputNames;
    std::vector<std::wstring> inputNames;
    LongMode longMode = LongMode::Immediately;
    // Matters in LongMode::OnThread alone; the other modes don't read it.
    DWORD finishDelayMs = 20;
    // When true, OutReset still counts the call and reports success, but held messages stay with
    // the driver.
    bool ignoreReset = false;

    // What the driver received.
    std::vector<DWORD> shortMessages;
    // Copies of the bytes, so they can be checked after the sender has released its header.
    std::vector<std::vector<uint8_t>> longMessages;
    std::atomic<int> outGetNumDevsCalls{0};
    std::atomic<int> outOpens{0};
    std::atomic<int> outCloses{0};
    std::atomic<int> outResets{0};
    // Counts successful output unprepares; refused ones and those of input headers are left out.
    std::atomic<int> unprepares{0};
    std::atomic<int> inStarts{0};
    std::atomic<int> inOpens{0};
    // Long messages handed over and not yet finished.
    std::atomic<int> inFlight{0};
    // The highest value inFlight has reached. A test that expects 1 here proves that long sends
    // did not overlap.
    std::atomic<int> maxInFlight{0};
    // The handle of the last output opened (its done messages name it).
    std::atomic<UINT_PTR> lastOutHandle{0};
    // Open handles that the driver reports as gone (a device unplugged).
    std::vector<UINT_PTR> goneHandles;

    // The finishing threads use the queues and the callback of this object, so they are joined
    // before the members are destroyed.
    ~FakeMidiDriver() override
    {
        for (std::thread& t : mThreads)
            t.join();
    }

    // --- Output ---
    UINT OutGetNumDevs() override
    {
        ++outGetNumDevsCalls;
        return static_cast<UINT>(outputNames.size());
    }
    MMRESULT OutGetProductName(UINT_PTR deviceOrHandle, NB::String& productName) override
    {
        return ProductName(outputNames, deviceOrHandle, productName);
    }
    MMRESULT OutOpen(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD) override
    {
        // Checked before counting, so outOpens holds successful opens.
        if (device >= outputNames.size())
            return MMSYSERR_BADDEVICEID;
        ++outOpens;
        mOutCallback = callback;
        mOutInstance = instance;
        lastOutHandle = NextHandle(device);
        *handle = reinterpret_cast<HMIDIOUT>(lastOutHandle.load());
        return MMSYSERR_NOERROR;
    }
    MMRESULT OutClose(HMIDIOUT) override
    {
        ++outCloses;
        return MMSYSERR_NOERROR;
    }
    MMRESULT OutReset(HMIDIOUT handle) override
    {
        // Counted even when the reset is ignored, so a test can tell that one was attempted.
        ++outResets;
        if (!ignoreReset)
            FinishHeldMessages(handle);
        return MMSYSERR_NOERROR;
    }
    MMRESULT OutShortMsg(HMIDIOUT, DWORD message) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        shortMessages.push_back(message);
        return MMSYSERR_NOERROR;
    }
    MMRESULT OutPrepareHeader(HMIDIOUT, MIDIHDR* header) override
    {
        header->dwFlags |= MHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }
    MMRESULT OutUnprepareHeader(HMIDIOUT, MIDIHDR* header) override
    {
        // A header still in the driver's queue is refused and keeps its flags, as the caller may
        // not free it yet.
        if (header->dwFlags & MHDR_INQUEUE)
            return MIDIERR_STILLPLAYING;
        ++unprepares;
        header->dwFlags &= ~static_cast<DWORD>(MHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }
    MMRESULT OutLongMsg(HMIDIOUT handle, MIDIHDR* header) override
    {
        // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends once
        // now is stored or another thread has stored a value at least as high.
        int now = ++inFlight;
        int seen = maxInFlight;
        while (now > seen && !maxInFlight.compare_exchange_weak(seen, now))
        {
        }
        // The flags are set before the header goes into mHeld, because from then on another thread
        // may finish it and change them.
        header->dwFlags |= MHDR_INQUEUE;
        header->dwFlags &= ~static_cast<DWORD>(MHDR_DONE);
        {
            // The block ends the lock before the message is finished: FinishHeldMessages takes the
            // same mutex, which is not recursive.
            std::lock_guard<std::mutex> lock(mLock);
            longMessages.emplace_back(reinterpret_cast<uint8_t*>(header->lpData),
                                      reinterpret_cast<uint8_t*>(header->lpData) + header->dwBufferLength);
            mHeld.push_back(header);
        }
        if (longMode == LongMode::Immediately)
            FinishHeldMessages(handle);
        else if (longMode == LongMode::OnThread)
            mThreads.emplace_back(
                [this, handle]
                {
                    Sleep(finishDelayMs); // stands for the time the device takes
                    FinishHeldMessages(handle);
                });
        return MMSYSERR_NOERROR;
    }

    // Marks every held long message done and sends MOM_DONE for each.
    void FinishHeldMessages(HMIDIOUT handle)
    {
        // Swapping the queue out under the lock means that two concurrent calls can't finish the
        // same header twice, and that the callbacks run unlocked.
        std::deque<MIDIHDR*> finished;
        {
            std::lock_guard<std::mutex> lock(mLock);
            finished.swap(mHeld);
        }
        for (MIDIHDR* header : finished)
        {
            // Lowered before the callback, which may wake a waiting sender. Lowered afterwards,
            // the next message could be counted while this one still was, and maxInFlight would
            // show 2 without a real overlap.
            --inFlight;
            // The flags change before the callback too, since OutUnprepareHeader refuses a header
            // that is still marked as queued.
            header->dwFlags &= ~static_cast<DWORD>(MHDR_INQUEUE);
            header->dwFlags |= MHDR_DONE;
            auto callback =
                reinterpret_cast<void(CALLBACK*)(HMIDIOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(
                    mOutCallback);
            // The header travels as the first message parameter, which is how the receiver knows
            // which message is done.
            callback(handle, MOM_DONE, mOutInstance, reinterpret_cast<DWORD_PTR>(header), 0);
        }
    }

    // --- Input ---
    UINT InGetNumDevs() override { return static_cast<UINT>(inputNames.size()); }
    MMRESULT InGetProductName(UINT_PTR deviceOrHandle, NB::String& productName) override
    {
        return ProductName(inputNames, deviceOrHandle, productName);
    }
    MMRESULT InOpen(HMIDIIN* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD) override
    {
        if (device >= inputNames.size())
            return MMSYSERR_BADDEVICEID;
        ++inOpens;
        mInCallback = callback;
        mInInstance = instance;
        // Kept because InCallback has to name the port that the data came from.
        mInHandle = reinterpret_cast<HMIDIIN>(NextHandle(device));
        *handle = mInHandle;
        return MMSYSERR_NOERROR;
    }
    MMRESULT InClose(HMIDIIN) override { return MMSYSERR_NOERROR; }
    MMRESULT InStart(HMIDIIN) override
    {
        ++inStarts;
        return MMSYSERR_NOERROR;
    }
    MMRESULT InStop(HMIDIIN) override { return MMSYSERR_NOERROR; }
    MMRESULT InReset(HMIDIIN) override
    {
        // The queued buffers are forgotten without a callback; a later ReceiveChunk returns false
        // until buffers are added again.
        std::lock_guard<std::mutex> lock(mLock);
        mAdded.clear();
        return MMSYSERR_NOERROR;
    }
    MMRESULT InPrepareHeader(HMIDIIN, MIDIHDR* header) override
    {
        header->dwFlags |= MHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }
    MMRESULT InUnprepareHeader(HMIDIIN, MIDIHDR* header) override
    {
        header->dwFlags &= ~static_cast<DWORD>(MHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }
    MMRESULT InAddBuffer(HMIDIIN, MIDIHDR* header) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mAdded.push_back(header);
        return MMSYSERR_NOERROR;
    }

    // A short message arriving at the open input port.
    void ReceiveShort(DWORD message, DWORD timestamp) { InCallback(MIM_DATA, message, timestamp); }
    // One chunk of SysEx arriving: it fills the oldest queued buffer, which goes back to the port.
    // False when the port has no buffer queued.
    bool ReceiveChunk(const std::vector<uint8_t>& bytes)
    {
        MIDIHDR* header = nullptr;
        {
            std::lock_guard<std::mutex> lock(mLock);
            if (mAdded.empty())
                return false;
            // Buffers are used in the order they were added. The header leaves the queue before
            // the callback, so a port that adds it again from there puts it at the back, and
            // InAddBuffer can take mLock.
            header = mAdded.front();
            mAdded.pop_front();
        }
        // The chunk must fit the buffer, as the copy runs to the end of bytes.
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(header->lpData));
        header->dwBytesRecorded = static_cast<DWORD>(bytes.size());
        header->dwFlags |= MHDR_DONE;
        // Chunks carry the timestamp 0, unlike short messages, whose timestamp the test chooses.
        InCallback(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), 0);
        return true;
    }
    int QueuedInputBuffers()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return static_cast<int>(mAdded.size());
    }

private:
    // Accepts a device number or an open handle. An entry in goneHandles is refused first, so a
    // port that asks for the name of its own handle learns that the device has left.
    MMRESULT ProductName(const std::vector<std::wstring>& names, UINT_PTR deviceOrHandle,
                         NB::String& productName)
    {
        for (UINT_PTR gone : goneHandles)
        {
            if (gone == deviceOrHandle)
                return MMSYSERR_INVALHANDLE;
        }
        // Handle 0x10201 gives 0x201 % 0x100 = device 1; a value below kHandleBase is taken as the
        // device number itself.
        UINT_PTR device =
            deviceOrHandle >= kHandleBase ? (deviceOrHandle - kHandleBase) % kHandleStride : deviceOrHandle;
        if (device >= names.size())
            return MMSYSERR_BADDEVICEID;
        productName = NB::String(names[device].c_str());
        return MMSYSERR_NOERROR;
    }
    // Handles are base + stride * n + device, so a handle names its device.
    UINT_PTR NextHandle(UINT device) { return kHandleBase + kHandleStride * (++mHandles) + device; }
    void InCallback(UINT message, DWORD_PTR param1, DWORD_PTR param2)
    {
        auto callback =
            reinterpret_cast<void(CALLBACK*)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(mInCallback);
        callback(mInHandle, message, mInInstance, param1, param2);
    }

    // Far above the device numbers in use, so that a value alone tells a handle from a device
    // number.
    static constexpr UINT_PTR kHandleBase = 0x10000;
    // Leaves room for device numbers 0 to 255; a higher one would spill into the counter part of
    // the handle.
    static constexpr UINT_PTR kHandleStride = 0x100;

    std::mutex mLock;
    // Pointers to the senders' headers, not copies: a header has to stay alive until it is
    // finished.
    std::deque<MIDIHDR*> mHeld;
    std::deque<MIDIHDR*> mAdded;
    std::vector<std::thread> mThreads;
    // Shared by inputs and outputs, so no two opens get the same handle. The first open uses 1,
    // which gives 0x10100 for device 0.
    UINT_PTR mHandles = 0;
    // One callback is kept per direction, so a second open in the same direction takes over the
    // notifications.
    DWORD_PTR mOutCallback = 0;
    DWORD_PTR mOutInstance = 0;
    DWORD_PTR mInCallback = 0;
    DWORD_PTR mInInstance = 0;
    HMIDIIN mInHandle = nullptr;
};
