/*
 * Carries audio between a driver's callbacks and a receiver that works on another thread.
 * IOCallback copies each input block into a ring of slots, plays what the output ring holds and
 * opens a gate; the worker in Run then hands each pending slot to the receiver's Fill, and
 * WriteOutput queues frames for later callbacks. Two counters, of blocks consumed and blocks
 * filled, tell how far the worker is behind, and mAvailable holds the frames queued for output.
 * Open has to succeed before Start, which reopens the device with the caller's channels and block
 * size.
 */
#include "NBFramework/MidiAndAudio/Audio/AudioDevice.h"

#include "NBFramework/MidiAndAudio/Audio/JuceAudioDevice.h"
#include "NBFramework/Utilities/Threads/Thread.h"

#include <objbase.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace NB
{

namespace
{

// Answered by GetCurrentSampleRate while there is no back end to ask.
constexpr double kRateWithoutBackEnd = 44100.0;
// Channels 0 and 1 of a direction that has any.
constexpr ChannelMask kStereo = 0x3;
// With a single slot the next callback would write into the very block the worker is handing to
// the receiver.
constexpr uint32_t kMinRingSlots = 2;
// Depth of the output queue, in blocks. Some drivers ask for their whole buffer in a burst of callbacks when
// the stream starts (the audio library's DirectSound device: 16 blocks, in a few milliseconds), long before
// the worker can answer: the receiver queues this much before the start, so the burst plays from the queue.
constexpr uint32_t kOutputBlocks = 32;
// The driver kinds tried for the default output, in order.
const AudioType kDefaultOutputTypes[] = {kAudioTypeDirectSound, kAudioTypeWindowsAudio, kAudioTypeASIO};

std::unique_ptr<AudioIODeviceType> MakeJuceType() { return std::make_unique<JuceAudioIODeviceType>(); }

// An id of another kind gets no device, and the factory is not called for it.
bool CanCreate(AudioType type)
{
    return type == kAudioTypeASIO || type == kAudioTypeWindowsAudio || type == kAudioTypeDirectSound;
}

// A back-end device for the id from a fresh driver-kind object, which is deleted again at once.
std::unique_ptr<AudioIODevice> CreateBackEnd(const LAudioDevice::DeviceTypeFactory& types,
                                             const AudioDeviceID& id)
{
    if (!CanCreate(id.mType))
    {
        return nullptr;
    }
    std::unique_ptr<AudioIODeviceType> type = types();
    return type ? type->CreateDevice(id) : nullptr;
}

uint32_t CountChannels(ChannelMask mask)
{
    uint32_t count = 0;
    // Each round clears the lowest set bit, so 0b1011 takes three rounds and counts 3.
    for (; mask != 0; mask &= mask - 1)
    {
        ++count;
    }
    return count;
}

float* Samples(const ConstRCPtr<LIBuffer>& buffer) { return static_cast<float*>(buffer->GetData()); }

double PerformanceCounterSeconds()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

// A missing buffer counts as zero samples, which makes WriteOutput skip that channel.
uint32_t SampleCount(const ConstRCPtr<LIBuffer>& buffer)
{
    return buffer ? buffer->GetSize() / sizeof(float) : 0;
}

} // namespace

// --- Finding and creating -----------------------------------------------------------------------

HRESULT LAudioDevice::FindDefaultOutputDevice(AudioDeviceID& result)
{
    return FindDefaultOutputDevice(result, MakeJuceType);
}

HRESULT LAudioDevice::FindDefaultOutputDevice(AudioDeviceID& result, const DeviceTypeFactory& types)
{
    for (AudioType type : kDefaultOutputTypes)
    {
        // The drivers are COM objects; the UI thread stays initialised for the program's life.
        CoInitialize(nullptr);
        Array<AudioDeviceID> ids;
        if (std::unique_ptr<AudioIODeviceType> lister = types())
        {
            lister->GetDeviceIDs(type, ids, kIOCapabilityOutput);
        }
        if (ids.GetCount() == 0)
        {
            continue;
        }
        // Only the first kind that lists devices is tried.
        for (int i = 0; i < ids.GetCount(); ++i)
        {
            // The id is stored before its device is probed, so after E_FAIL the result may hold an
            // id that did not qualify.
            result = ids[i];
            std::unique_ptr<AudioIODevice> device = CreateBackEnd(types, ids[i]);
            // A device that can be created but names no output channel is passed over for the next
            // id.
            if (device && device->GetOutputChannelNames().GetCount() > 0)
            {
                return S_OK;
            }
        }
        return E_FAIL;
    }
    return E_FAIL;
}

RCPtr<LAudioDevice> LAudioDevice::Create(const AudioDeviceID& id) { return Create(id, MakeJuceType); }

RCPtr<LAudioDevice> LAudioDevice::Create(const AudioDeviceID& id, DeviceTypeFactory types, Clock clock)
{
    std::unique_ptr<AudioIODevice> backEnd = CreateBackEnd(types, id);
    if (!backEnd)
    {
        return nullptr;
    }
    if (!clock)
    {
        // An empty clock means real time; a caller's own clock sets the time that GetStreamSeconds
        // measures.
        clock = PerformanceCounterSeconds;
    }
    RCPtr<LAudioDevice> device(new LAudioDevice(id, std::move(types), std::move(clock), std::move(backEnd)));
    // The worker runs this device: its reference back is internal, dropped in ReleaseInternalReferences.
    device->mThreader = LEventGatedThreader::Create(device->mGate, ConstRCPtr<LThreadWorker>(device.Get()),
                                                    nullptr, ThreadPriority::TimeCritical);
    device->AddInternalRefs(1);
    return device;
}

LAudioDevice::LAudioDevice(const AudioDeviceID& id, DeviceTypeFactory types, Clock clock,
                           std::unique_ptr<AudioIODevice> backEnd)
    : mID(id), mTypes(std::move(types)), mClock(std::move(clock)), mBackEnd(std::move(backEnd)),
      mGate(LEvent::Create())
{
}

LAudioDevice::~LAudioDevice()
{
    mThreader = nullptr;
    if (mBackEnd)
    {
        // The stream is stopped before the device is closed, and the back-end object itself goes
        // last, with the members.
        mBackEnd->Stop();
        mBackEnd->Close();
    }
}

HRESULT LAudioDevice::ReleaseInternalReferences()
{
    if (mThreader)
    {
        // The local reference keeps the threader alive through Stop. Clearing the member first
        // makes a second call skip this block, so that the internal count is lowered once.
        RCPtr<LEventGatedThreader> threader = mThreader;
        mThreader = nullptr;
        AddInternalRefs(-1);
        threader->Stop();
    }
    return LThreadWorker::ReleaseInternalReferences();
}

std::unique_ptr<AudioIODevice> LAudioDevice::MakeBackEnd() const { return CreateBackEnd(mTypes, mID); }

bool LAudioDevice::RecreateBackEnd()
{
    if (mBackEnd)
    {
        // The old device is closed and deleted before the new one is made, so the two never hold
        // the driver together. If making it fails, mBackEnd stays null and Start answers
        // kStartNoBackEnd.
        mBackEnd->Close();
    }
    mBackEnd.reset();
    mBackEnd = MakeBackEnd();
    return mBackEnd != nullptr;
}

void LAudioDevice::TakeChannelMasks(ChannelMask& inputs, ChannelMask& outputs)
{
    // Needs a back end. Both channels are asked for even where a direction names just one.
    inputs = mBackEnd->GetInputChannelNames().GetCount() > 0 ? kStereo : 0;
    outputs = mBackEnd->GetOutputChannelNames().GetCount() > 0 ? kStereo : 0;
}

// --- Opening and running ------------------------------------------------------------------------

HRESULT LAudioDevice::Open(double sampleRate)
{
    // Opens up to three times: a first attempt, a retry with the driver's default block size if
    // that is refused, and a last opening on a fresh back end once the rate has proved right.
    if (!mBackEnd && !RecreateBackEnd())
    {
        return E_FAIL;
    }
    ChannelMask inputs = 0;
    ChannelMask outputs = 0;
    TakeChannelMasks(inputs, outputs);
    // The back end reports failure as a text, so an empty one means success.
    if (mBackEnd->Open(inputs, outputs, sampleRate, 0).GetLength() != 0)
    {
        if (!RecreateBackEnd())
        {
            return E_FAIL;
        }
        if (mBackEnd->Open(inputs, outputs, sampleRate, mBackEnd->GetDefaultBufferSize()).GetLength() != 0)
        {
            return E_FAIL;
        }
    }
    // A driver may open without an error and still run at another rate; only an exact match is
    // accepted.
    if (mBackEnd->GetCurrentSampleRate() != sampleRate)
    {
        mBackEnd->Close();
        return E_FAIL;
    }
    // Some drivers only settle on their own buffer size when opened afresh at the rate.
    if (!RecreateBackEnd())
    {
        return E_FAIL;
    }
    // Asked again because the back end is a new object.
    TakeChannelMasks(inputs, outputs);
    if (mBackEnd->Open(inputs, outputs, sampleRate, mBackEnd->GetDefaultBufferSize()).GetLength() != 0)
    {
        return E_FAIL;
    }
    return S_OK;
}

void LAudioDevice::Close()
{
    if (mBackEnd)
    {
        mBackEnd->Close();
    }
}

bool LAudioDevice::IsOpen() { return mBackEnd && mBackEnd->IsOpen(); }

double LAudioDevice::GetCurrentSampleRate()
{
    return mBackEnd ? mBackEnd->GetCurrentSampleRate() : kRateWithoutBackEnd;
}

bool LAudioDevice::IsPlaying() { return mBackEnd && mBackEnd->IsPlaying(); }

// Reopens the device as the caller wants it and then checks that the driver granted it, with a
// separate code for each refusal. The buffers, maps and counters of the session change only after
// all these checks have passed.
HRESULT LAudioDevice::Start(ChannelMask inputs, ChannelMask outputs, uint32_t bufferSize, uint32_t ringSlots)
{
    if (!mBackEnd)
    {
        return kStartNoBackEnd;
    }
    if (mRunning)
    {
        return kStartAlreadyRunning;
    }
    if (!mBackEnd->IsOpen())
    {
        return kStartNotOpen;
    }
    // Read before Close, to reopen at the rate that Open settled on.
    const double rate = mBackEnd->GetCurrentSampleRate();
    mBackEnd->Close();
    if (mBackEnd->Open(inputs, outputs, rate, static_cast<int>(bufferSize)).GetLength() != 0)
    {
        return kStartOpenRefused;
    }
    if (mBackEnd->GetCurrentSampleRate() != rate)
    {
        return kStartRateChanged;
    }
    const ChannelMask activeInputs = mBackEnd->GetActiveInputChannels();
    const ChannelMask activeOutputs = mBackEnd->GetActiveOutputChannels();
    // Requested 0x3 with active 0x1 leaves 0x2: channel 1 is missing. Extra active channels are no
    // obstacle, as the channel maps sort them out.
    if ((inputs & ~activeInputs) != 0)
    {
        return kStartInputNotActive;
    }
    if ((outputs & ~activeOutputs) != 0)
    {
        return kStartOutputNotActive;
    }
    // The input slots are allocated for exactly this block size, and IOCallback cuts longer blocks
    // down to it.
    if (mBackEnd->GetCurrentBufferSizeSamples() != static_cast<int>(bufferSize))
    {
        return kStartBlockSizeChanged;
    }
    {
        // The worker may still be finishing a pass of the previous run.
        MutexLock lock(mSessionLock);
        const uint32_t slots = std::max(ringSlots, kMinRingSlots);
        // Done before any field changes, so a failed allocation leaves the previous session's
        // buffers and counters as they were.
        if (!AllocateBuffers(bufferSize, slots, CountChannels(inputs), CountChannels(outputs)))
        {
            return E_OUTOFMEMORY;
        }
        // Lets a worker still inside Fill for the previous run notice that its block no longer
        // counts.
        ++mSession;
        mRequestedInputs = CountChannels(inputs);
        mRequestedOutputs = CountChannels(outputs);
        mActiveInputs = CountChannels(activeInputs);
        mActiveOutputs = CountChannels(activeOutputs);
        mBlockSize = bufferSize;
        mRingSlots = slots;
        mInputMap = BuildChannelMap(activeInputs, inputs);
        mOutputMap = BuildChannelMap(activeOutputs, outputs);
        mAvailable = 0;
        mWritePosition = 0;
        mReadPosition = 0;
        // Negative means that no callback has come yet; the first one puts the clock's time here.
        mStreamStart = -1.0;
        mConsumeCounter = 0;
        mFillCounter = 0;
        // Counted in frames per channel: blocks of 512 give 32 * 512 = 16384.
        mCapacity = kOutputBlocks * mBlockSize;
        mRunning = true;
    }
    // Comes last and outside the lock: the callbacks that follow use the rings, maps and counters
    // set above, and a receiver can queue output from OnStart only once mCapacity is set.
    mBackEnd->Start(this);
    return S_OK;
}

bool LAudioDevice::AllocateBuffers(uint32_t blockSize, uint32_t slots, uint32_t inputs, uint32_t outputs)
{
    const uint64_t blockBytes = uint64_t(blockSize) * sizeof(float);
    // Buffer sizes are 32-bit while the product is computed in 64 bits. At 32 blocks of 4-byte
    // samples, 33554431 frames per block is the largest size that passes.
    if (kOutputBlocks * blockBytes > UINT32_MAX)
    {
        return false;
    }
    try
    {
        // Everything is built in locals and moved into the members at the end, so running out of
        // memory halfway changes nothing.
        AudioBlocks outputBuffers;
        for (uint32_t c = 0; c < outputs; ++c)
        {
            outputBuffers.Append(
                LBufferT<1, 0>::Create(static_cast<uint32_t>(kOutputBlocks * blockBytes), true));
        }
        std::vector<AudioBlocks> ring(slots);
        for (AudioBlocks& slot : ring)
        {
            for (uint32_t c = 0; c < inputs; ++c)
            {
                slot.Append(LBufferT<1, 0>::Create(static_cast<uint32_t>(blockBytes), true));
            }
        }
        mOutputBuffers = std::move(outputBuffers);
        mInputRing = std::move(ring);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// Gives one entry per active channel, in channel order: its position among the requested channels,
// or -1 if it was not requested. Active 0b1011 with requested 0b1010 gives {-1, 0, 1}: channel 0
// is unwanted, channel 1 comes first and channel 3 second.
std::vector<int32_t> LAudioDevice::BuildChannelMap(ChannelMask active, ChannelMask requested)
{
    std::vector<int32_t> map;
    int32_t position = 0;
    for (uint32_t channel = 0; channel < 64; ++channel)
    {
        const ChannelMask bit = ChannelMask(1) << channel;
        const bool isRequested = (requested & bit) != 0;
        if (active & bit)
        {
            map.push_back(isRequested ? position : -1);
        }
        if (isRequested)
        {
            ++position;
        }
    }
    return map;
}

void LAudioDevice::Stop()
{
    if (mBackEnd)
    {
        // The driver stops before mRunning falls, so Start is refused until then. The rings stay
        // allocated, and the worker can still finish the blocks already taken in.
        mBackEnd->Stop();
    }
    mRunning = false;
}

void LAudioDevice::SetCallbackReceiver(const RCPtr<LAudioDeviceCallbackReceiver>& receiver)
{
    RCPtr<LAudioDeviceCallbackReceiver> previous;
    {
        MutexLock lock(mReceiverLock);
        previous = mReceiver;
        mReceiver = receiver;
    }
    // previous is released here, outside the lock: a receiver's last release may run its destructor.
}

RCPtr<LAudioDeviceCallbackReceiver> LAudioDevice::GetCallbackReceiver()
{
    MutexLock lock(mReceiverLock);
    // Returns a counted reference, so a receiver replaced in the meantime lives until the caller
    // has finished with it.
    return mReceiver;
}

// --- The audio path -----------------------------------------------------------------------------

int32_t LAudioDevice::AdvanceCounter(int32_t counter, uint32_t slots)
{
    // Wrapping must not break the order of the slots. If the wrap were at 10 with 4 slots, counter
    // 9 would use slot 1 and its successor 10 % 4 = 2 would use slot 2. Both counters advance
    // through here, so they can still be compared for equality.
    const int32_t next = counter + 1;
    return next >= kCounterWrap ? static_cast<int32_t>(kCounterWrap % slots) : next;
}

int32_t LAudioDevice::MapChannel(int i, int count, uint32_t requested, const std::vector<int32_t>& map)
{
    // As many channels as were requested are taken to be those channels in order. Otherwise the
    // driver passes its active ones and the map finds the place, with -1 for a channel to ignore.
    if (static_cast<uint32_t>(count) == requested)
    {
        return i;
    }
    return size_t(i) < map.size() ? map[size_t(i)] : -1;
}

void LAudioDevice::IOCallback(const float* const* inputs, int inputCount, float* const* outputs,
                              int outputCount, int frameCount)
{
    // These limits keep the copies below inside the buffers, whatever counts the driver passes.
    inputCount = std::min(inputCount, static_cast<int>(mActiveInputs));
    outputCount = std::min(outputCount, static_cast<int>(mActiveOutputs));
    const uint32_t n = static_cast<uint32_t>(std::clamp(frameCount, 0, static_cast<int>(mBlockSize)));
    if (mRingSlots == 0)
    {
        return; // never started
    }

    if (mStreamStart.load() < 0)
    {
        mStreamStart = mClock();
    }
    const int32_t consumed = mConsumeCounter.load();
    const AudioBlocks& slot = mInputRing[size_t(consumed) % mRingSlots];
    for (int i = 0; i < inputCount; ++i)
    {
        const int32_t m = MapChannel(i, inputCount, mRequestedInputs, mInputMap);
        if (m >= 0 && uint32_t(m) < mRequestedInputs && inputs[i] != nullptr)
        {
            std::memcpy(Samples(slot[m]), inputs[i], n * sizeof(float));
        }
    }
    // Advanced after the copying, because this is what shows the slot to the worker.
    mConsumeCounter.store(AdvanceCounter(consumed, mRingSlots));

    if (outputCount > 0)
    {
        int32_t available = mAvailable.load();
        if (available < static_cast<int32_t>(n))
        {
            {
                // The lock is held for the whole call, so SetCallbackReceiver waits until the
                // receiver has returned. With 512 frames wanted and 200 queued, it is told 312.
                MutexLock lock(mReceiverLock);
                if (mReceiver)
                {
                    mReceiver->OnUnderrun(static_cast<int32_t>(n) - available);
                }
            }
            // Read again because the receiver may have queued frames with WriteOutput during the
            // call.
            available = mAvailable.load();
        }
        // What is queued plays; the rest of the block is silence. Queued frames are never dropped: after an
        // underrun they play late rather than not at all.
        const uint32_t ready =
            static_cast<uint32_t>(std::clamp<int32_t>(available, 0, static_cast<int32_t>(n)));
        for (int i = 0; i < outputCount; ++i)
        {
            if (outputs[i] == nullptr)
            {
                continue;
            }
            const int32_t m = MapChannel(i, outputCount, mRequestedOutputs, mOutputMap);
            uint32_t copied = 0;
            if (m >= 0 && uint32_t(m) < mRequestedOutputs)
            {
                copied = ready;
                CopyFromRing(Samples(mOutputBuffers[m]), mReadPosition, outputs[i], ready);
            }
            // Silence follows the copied frames; a channel without a source has copied nothing and
            // is silent throughout.
            std::fill(outputs[i] + copied, outputs[i] + n, 0.0f);
        }
        // Moved once for all channels, which share one position. The frames are given up only
        // after the copying, so WriteOutput cannot overwrite samples still being read.
        mReadPosition = (mReadPosition + ready) % mCapacity;
        mAvailable.fetch_sub(static_cast<int32_t>(ready));
    }
    // Opened on every callback, with or without outputs, since the worker has a new block to
    // handle either way.
    mGate->Set();
}

void LAudioDevice::CopyFromRing(const float* ring, uint32_t position, float* to, uint32_t count) const
{
    // Splits the copy at the ring's end. With capacity 16384, position 16200 and 512 frames, 184
    // come from the end and 328 from the start. The count must not exceed the capacity.
    const uint32_t first = std::min(count, mCapacity - position);
    std::memcpy(to, ring + position, first * sizeof(float));
    std::memcpy(to + first, ring, (count - first) * sizeof(float));
}

HRESULT LAudioDevice::Run(const ConstRCPtr<LRefCountedObject>&)
{
    // One opening of the gate may stand for several callbacks, so a pass goes on until the filled
    // counter has caught up with the consumed one.
    for (;;)
    {
        AudioBlocks inputs;
        uint32_t session = 0;
        int32_t filled = 0;
        {
            // Only the hand-over is locked: Start may replace the ring between two blocks, never during one.
            MutexLock lock(mSessionLock);
            filled = mFillCounter.load();
            if (mRingSlots == 0 || filled == mConsumeCounter.load())
            {
                return S_OK;
            }
            // Taken out under the lock, together with the session number that tells later whether
            // this block still belongs to the current run.
            inputs = mInputRing[size_t(filled) % mRingSlots];
            session = mSession;
        }
        // Fill runs without the session lock, so a slow receiver does not hold it. Without a
        // receiver the block still counts as filled, and WaitUntilFilled is not held up.
        if (RCPtr<LAudioDeviceCallbackReceiver> receiver = GetCallbackReceiver())
        {
            receiver->Fill(0, mBlockSize, inputs);
        }
        {
            MutexLock lock(mSessionLock);
            // If Start ran during Fill, the counters are back at 0; storing 8 after block 7 of the
            // old run would upset the new one.
            if (session == mSession)
            {
                mFillCounter.store(AdvanceCounter(filled, mRingSlots));
            }
        }
        mFilled.Set();
    }
}

bool LAudioDevice::WaitUntilFilled(DWORD timeoutMs)
{
    // Fixed once, so that repeated wake-ups do not stretch the timeout. The event comes after each
    // block, not after the last one, so the counters are compared again each time; a timeout of 0
    // checks once.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;)
    {
        if (mFillCounter.load() == mConsumeCounter.load())
        {
            return true;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
        {
            return false;
        }
        mFilled.Wait(static_cast<DWORD>(deadline - now));
    }
}

uint32_t LAudioDevice::WriteOutput(uint32_t sourceOffset, uint32_t frameCount, const AudioBlocks& sources)
{
    if (mCapacity == 0)
    {
        return 0; // never started
    }
    // Accepts what fits and returns that number, so the caller must offer the rest again. With
    // capacity 16384 and 16000 frames queued, an offer of 512 is cut to 384.
    const int64_t space = int64_t(mCapacity) - mAvailable.load();
    const uint32_t k = static_cast<uint32_t>(std::clamp<int64_t>(space, 0, frameCount));
    if (k == 0)
    {
        return 0;
    }
    const int channels = std::min(sources.GetCount(), mOutputBuffers.GetCount());
    for (int c = 0; c < channels; ++c)
    {
        const uint32_t sourceCount = SampleCount(sources[c]);
        if (sourceOffset >= sourceCount)
        {
            continue;
        }
        const float* from = Samples(sources[c]) + sourceOffset;
        float* ring = Samples(mOutputBuffers[c]);
        const uint32_t count = std::min(k, sourceCount - sourceOffset);
        // Splits at the ring's end in the same way as CopyFromRing.
        const uint32_t first = std::min(count, mCapacity - mWritePosition);
        std::memcpy(ring + mWritePosition, from, first * sizeof(float));
        std::memcpy(ring, from + first, (count - first) * sizeof(float));
    }
    mWritePosition = (mWritePosition + k) % mCapacity;
    // Raised after the samples are in place, since the callback plays whatever this count covers.
    mAvailable.fetch_add(static_cast<int32_t>(k));
    return k;
}

double LAudioDevice::GetStreamSeconds() const
{
    const double start = mStreamStart.load();
    // Time since the first callback, not since Start; 0 until that callback comes.
    return start < 0 ? 0.0 : mClock() - start;
}

uint32_t LAudioDevice::GetQueuedFrames() const
{
    return static_cast<uint32_t>(std::max<int32_t>(mAvailable.load(), 0));
}

// --- Stream events ------------------------------------------------------------------------------

void LAudioDevice::AboutToStart(AudioIODevice*)
{
    // The receiver is called through its own reference with the lock released, so it may replace
    // itself from inside the call. The other two stream events work alike.
    if (RCPtr<LAudioDeviceCallbackReceiver> receiver = GetCallbackReceiver())
    {
        receiver->OnStart();
    }
}

void LAudioDevice::Stopped()
{
    if (RCPtr<LAudioDeviceCallbackReceiver> receiver = GetCallbackReceiver())
    {
        receiver->OnStop();
    }
}

void LAudioDevice::Error(const String& message)
{
    if (RCPtr<LAudioDeviceCallbackReceiver> receiver = GetCallbackReceiver())
    {
        receiver->OnError(message);
    }
}

} // namespace NB
