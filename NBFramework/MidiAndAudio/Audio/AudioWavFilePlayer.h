#pragma once

#include "NBFramework/MidiAndAudio/Audio/AudioDevice.h"
#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "NBFramework/Utilities/Storage/TaggableObject.h"
#include "NBFramework/Utilities/Threads/Mutex.h"

#include <vector>

namespace NB
{

// Plays one WAV file at a time through an LAudioDevice, for previewing samples: the file's first two
// channels (a mono file on both outputs), as blocks of 2,048 frames, followed by a tail of silence of 20,480
// frames played before the device stops (so the driver's own buffer plays out). Every playback that started ends with exactly one PlaybackStopped to the completion
// receiver: at the end of the tail, on Stop, or when Play replaces it.
//
// Threads: Play, Stop and the setters run on the UI thread; Fill (and with it the stop at the end of the
// tail) on the device's worker; OnStart on the thread that starts the device. mLock guards every member and
// is held while the completion receiver is called, so a report never overtakes the start of the next
// playback.
class LAudioWavFilePlayer : public LAudioDeviceCallbackReceiver, public virtual LTaggableObject
{
public:
    // Told which file was playing when a playback ends.
    class LCallbackReceiver : public virtual LRefCountedObject
    {
    public:
        // On the device's worker at the end of a file, on the caller's thread for Stop and for a playback
        // replaced by Play. Must not wait for the UI thread.
        virtual void PlaybackStopped(const RCPtr<LWaveFile>& waveFile) = 0;
    };

    static constexpr uint32_t kBlockFrames = 0x800;
    static constexpr uint32_t kTailFrames = 0x5000; // silence played past the end before the device stops
    static constexpr ChannelMask kOutputChannels = 0x3;
    static constexpr uint32_t kRingSlots = 2;

    LAudioWavFilePlayer() = default;
    ~LAudioWavFilePlayer() override;

    // Attaches the device (null detaches the current one); the device's reference back to the player is
    // internal. E_FAIL while playing.
    HRESULT SetAudioDevice(const RCPtr<LAudioDevice>& device);
    RCPtr<LAudioDevice> GetAudioDevice();
    // E_FAIL while playing.
    HRESULT SetCallbackReceiver(const RCPtr<LCallbackReceiver>& receiver);
    RCPtr<LCallbackReceiver> GetCallbackReceiver();

    // Stops (and reports) a running playback, then plays the file: 0, E_FAIL without a device, E_INVALIDARG
    // for an unusable file or one without channels, the E_FAIL of opening the device at the file's rate, or
    // a code of LAudioDevice::Start.
    HRESULT Play(const RCPtr<LWaveFile>& waveFile);
    // 0 when a playback was stopped (and reported), 1 when nothing was playing.
    HRESULT Stop();
    // True while the device plays; false without a device.
    bool IsPlaying();

    // LAudioDeviceCallbackReceiver
    void Fill(uint32_t startOffset, uint32_t frameCount, const AudioBlocks& inputs) override;
    void OnStart() override;
    // Detaches from the device, whose reference back to the player is internal, and drops the receiver.
    HRESULT ReleaseInternalReferences() override;

private:
    void DetachDevice();
    void StopAndReport();
    void QueueBlock(uint32_t offset);

    Mutex mLock;
    uint32_t mPosition = 0; // the next frame to read
    RCPtr<LWaveFile> mWaveFile;
    RCPtr<LAudioDevice> mDevice;
    AudioBlocks mOutputBlocks;        // left and right, one block of floats each
    std::vector<int32_t> mReadBuffer; // one block of the file's first two channels, as 32-bit integers
    RCPtr<LCallbackReceiver> mReceiver;
    bool mPlaying = false; // a playback started and is not reported yet
};

} // namespace NB
