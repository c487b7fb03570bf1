#pragma once

#include "NBFramework/MidiAndAudio/Audio/AudioIODevice.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/Buffer.h"
#include "NBFramework/Utilities/Storage/ConstRCPtrArray.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/EventGatedThreader.h"
#include "NBFramework/Utilities/Threads/Mutex.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace NB
{

// Blocks of 32-bit float samples, one counted buffer per channel.
using AudioBlocks = ConstRCPtrArray<LIBuffer>;

// The client of an LAudioDevice: asked for every next block of output, and told of the stream's events.
class LAudioDeviceCallbackReceiver : public virtual LRefCountedObject
{
public:
    // On the device's worker thread, once per block: queue the next output with LAudioDevice::WriteOutput.
    // inputs holds the block's captured input, one buffer per requested input channel.
    virtual void Fill(uint32_t startOffset, uint32_t frameCount, const AudioBlocks& inputs) = 0;
    // The stream is about to start (on the thread that starts it).
    virtual void OnStart() {}
    // The stream has stopped (on the thread that stopped it).
    virtual void OnStop() {}
    // The audio thread found too little output queued: missingFrames of silence are played.
    virtual void OnUnderrun(int32_t missingFrames) {}
    virtual void OnError(const String& message) {}
};

// The audio device the rest of the system uses. It owns one back-end device of the framework's device
// interface, captures input into a ring of blocks and plays output from a queue of 32 blocks. The back
// end's audio thread plays what is queued and wakes a worker thread (time-critical priority), which asks the
// receiver for the next block, once per block played. The receiver fills the queue before the stream starts
// (from OnStart), so drivers that ask for many blocks at once when starting find them there.
//
// Threads: the UI thread opens, starts and stops; the back end's audio thread runs IOCallback and takes no
// lock except, on an underrun, mReceiverLock for the receiver's OnUnderrun; the worker runs Run. The input
// ring and the output queue are handed over through atomic counters (blocks played and filled, frames
// queued): the audio thread alone moves the read position, the writer (one thread at a time: the worker,
// or the starting thread in OnStart) the write position. mReceiverLock guards mReceiver; mSessionLock
// guards the replacement of the buffers by Start against the worker's hand-over of a block (never held
// while a receiver runs).
class LAudioDevice : public LThreadWorker, public AudioIODeviceCallback
{
public:
    using AudioType = NB::AudioType;
    using AudioDeviceID = NB::AudioDeviceID;
    // Makes a fresh driver-kind object; each back-end device is created from a new one.
    using DeviceTypeFactory = std::function<std::unique_ptr<AudioIODeviceType>()>;
    // Seconds on a steady clock (the system's performance counter unless a test gives its own).
    using Clock = std::function<double()>;

    // Results of Start.
    static constexpr HRESULT kStartNoBackEnd = -200;
    static constexpr HRESULT kStartNotOpen = -201;
    static constexpr HRESULT kStartAlreadyRunning = -202;
    static constexpr HRESULT kStartRateChanged = -203;
    static constexpr HRESULT kStartOpenRefused = -204;
    static constexpr HRESULT kStartInputNotActive = -205;
    static constexpr HRESULT kStartOutputNotActive = -206;
    static constexpr HRESULT kStartBlockSizeChanged = -207;

    // Counters restart here (modulo the ring's slot count), keeping their place in the ring.
    static constexpr int32_t kCounterWrap = 134217728;

    // The first device with output channels of the first driver kind that lists any device, trying
    // DirectSound, then Windows Audio, then ASIO. 0, or E_FAIL (result then holds the last id tried).
    static HRESULT FindDefaultOutputDevice(AudioDeviceID& result);
    static HRESULT FindDefaultOutputDevice(AudioDeviceID& result, const DeviceTypeFactory& types);

    // A new device for the id, or null when no back-end device can be made for it.
    static RCPtr<LAudioDevice> Create(const AudioDeviceID& id);
    static RCPtr<LAudioDevice> Create(const AudioDeviceID& id, DeviceTypeFactory types,
                                      Clock clock = Clock());

    ~LAudioDevice() override;

    // Opens the back end at the rate, with channels 0 and 1 of each direction it has. 0 or E_FAIL (also
    // when the back end will not run at exactly that rate).
    HRESULT Open(double sampleRate);
    void Close();
    bool IsOpen();
    // 44,100 without a back end.
    double GetCurrentSampleRate();

    // Reopens with exactly these channels and blocks of bufferSize frames and starts the stream; the
    // input ring gets max(ringSlots, 2) slots. 0, a kStart... code, or E_OUTOFMEMORY.
    HRESULT Start(ChannelMask inputs, ChannelMask outputs, uint32_t bufferSize, uint32_t ringSlots);
    void Stop();
    bool IsPlaying();

    // Takes a counted reference to the receiver (null detaches) and releases the previous one.
    void SetCallbackReceiver(const RCPtr<LAudioDeviceCallbackReceiver>& receiver);
    RCPtr<LAudioDeviceCallbackReceiver> GetCallbackReceiver();

    // Queues frames of output from the source buffers (32-bit floats, one buffer per output channel) from
    // sourceOffset on. Returns the frames accepted: at most the free space of the queue. Called by the
    // receiver, from Fill or OnStart, on one thread at a time.
    uint32_t WriteOutput(uint32_t sourceOffset, uint32_t frameCount, const AudioBlocks& sources);
    // Frames queued and not yet played, and the most the queue holds.
    uint32_t GetQueuedFrames() const;
    uint32_t GetQueueCapacity() const { return mCapacity; }
    // Seconds since the first callback of the running stream (0 before it). Drivers run ahead of what is
    // heard by as much as their own buffer holds; this is how much can have been heard.
    double GetStreamSeconds() const;

    // Waits until the worker has asked the receiver for every block the audio thread has played; false
    // after the time-out. For code that drives a back end by hand (tests), never for the audio path.
    bool WaitUntilFilled(DWORD timeoutMs);

    const AudioDeviceID& GetID() const { return mID; }
    uint32_t GetBlockSize() const { return mBlockSize; }

    // The counter after counter: one more, restarting at kCounterWrap modulo the slot count.
    static int32_t AdvanceCounter(int32_t counter, uint32_t slots);

    // AudioIODeviceCallback: called by the back end.
    void IOCallback(const float* const* inputs, int inputCount, float* const* outputs, int outputCount,
                    int frameCount) override;
    void AboutToStart(AudioIODevice* device) override;
    void Stopped() override;
    void Error(const String& message) override;

    // LThreadWorker: the worker's pass, run whenever the audio thread signals the gate.
    HRESULT Run(const ConstRCPtr<LRefCountedObject>& params) override;
    // Stops the worker, whose reference back to this device is internal.
    HRESULT ReleaseInternalReferences() override;

private:
    LAudioDevice(const AudioDeviceID& id, DeviceTypeFactory types, Clock clock,
                 std::unique_ptr<AudioIODevice> backEnd);

    std::unique_ptr<AudioIODevice> MakeBackEnd() const;
    bool RecreateBackEnd();
    void TakeChannelMasks(ChannelMask& inputs, ChannelMask& outputs);
    bool AllocateBuffers(uint32_t blockSize, uint32_t slots, uint32_t inputs, uint32_t outputs);
    static std::vector<int32_t> BuildChannelMap(ChannelMask active, ChannelMask requested);
    // The buffer that channel i of the back end reads or writes: i itself when the back end gives exactly
    // the requested channels, else through the map; -1 when none.
    static int32_t MapChannel(int i, int count, uint32_t requested, const std::vector<int32_t>& map);
    void CopyFromRing(const float* ring, uint32_t position, float* to, uint32_t count) const;

    AudioDeviceID mID;
    DeviceTypeFactory mTypes;
    Clock mClock;
    std::unique_ptr<AudioIODevice> mBackEnd;
    Mutex mReceiverLock;
    RCPtr<LAudioDeviceCallbackReceiver> mReceiver; // guarded by mReceiverLock
    ConstRCPtr<LEvent> mGate;
    Event mFilled{true}; // set by the worker whenever it has handed a block to the receiver
    RCPtr<LEventGatedThreader> mThreader;

    uint32_t mActiveInputs = 0;
    uint32_t mActiveOutputs = 0;
    uint32_t mRequestedInputs = 0;
    uint32_t mRequestedOutputs = 0;
    uint32_t mBlockSize = 0;
    uint32_t mRingSlots = 0;
    std::vector<AudioBlocks> mInputRing; // per slot: one block per requested input channel
    std::vector<int32_t> mInputMap;
    std::vector<int32_t> mOutputMap;
    AudioBlocks mOutputBuffers;              // per requested output channel: the queue's ring of samples
    std::atomic<int32_t> mConsumeCounter{0}; // blocks the audio thread has played
    std::atomic<int32_t> mFillCounter{0};    // blocks the worker has asked the receiver for
    std::atomic<int32_t> mAvailable{0};      // output frames queued
    uint32_t mWritePosition = 0;             // the writer's
    uint32_t mReadPosition = 0;              // the audio thread's
    uint32_t mCapacity = 0;                  // frames the output queue holds
    std::atomic<bool> mRunning{false};
    std::atomic<double> mStreamStart{-1.0}; // clock time of the stream's first callback; -1 before it
    Mutex mSessionLock;    // guards the ring, the counters' reset and mSession against the worker
    uint32_t mSession = 0; // counts Starts, so a pass of an earlier run does not advance this one
};

} // namespace NB
