#include "NBFramework/MidiAndAudio/Audio/AudioWavFilePlayer.h"

#include <algorithm>
#include <cmath>

namespace NB
{

namespace
{

constexpr uint32_t kOutputs = 2;

} // namespace

LAudioWavFilePlayer::~LAudioWavFilePlayer() = default;

HRESULT LAudioWavFilePlayer::ReleaseInternalReferences()
{
    {
        MutexLock lock(mLock);
        DetachDevice();
        mReceiver = nullptr;
    }
    return LAudioDeviceCallbackReceiver::ReleaseInternalReferences();
}

void LAudioWavFilePlayer::DetachDevice()
{
    if (!mDevice)
    {
        return;
    }
    // The internal count goes first: the device's release of its reference must not look like the last
    // outside one.
    if (mDevice->GetCallbackReceiver().Get() == this)
    {
        AddInternalRefs(-1);
        mDevice->SetCallbackReceiver(nullptr);
    }
}

HRESULT LAudioWavFilePlayer::SetAudioDevice(const RCPtr<LAudioDevice>& device)
{
    MutexLock lock(mLock);
    if (mPlaying)
    {
        return E_FAIL;
    }
    DetachDevice();
    if (device)
    {
        device->SetCallbackReceiver(RCPtr<LAudioDeviceCallbackReceiver>(this));
        AddInternalRefs(1);
    }
    mDevice = device;
    return S_OK;
}

RCPtr<LAudioDevice> LAudioWavFilePlayer::GetAudioDevice()
{
    MutexLock lock(mLock);
    return mDevice;
}

HRESULT LAudioWavFilePlayer::SetCallbackReceiver(const RCPtr<LCallbackReceiver>& receiver)
{
    MutexLock lock(mLock);
    if (mPlaying)
    {
        return E_FAIL;
    }
    mReceiver = receiver;
    return S_OK;
}

RCPtr<LAudioWavFilePlayer::LCallbackReceiver> LAudioWavFilePlayer::GetCallbackReceiver()
{
    MutexLock lock(mLock);
    return mReceiver;
}

void LAudioWavFilePlayer::StopAndReport()
{
    // Clearing the flag first makes this the one report of the playback, whichever thread gets here.
    mPlaying = false;
    mDevice->Stop();
    if (mReceiver)
    {
        mReceiver->PlaybackStopped(mWaveFile);
    }
}

HRESULT LAudioWavFilePlayer::Play(const RCPtr<LWaveFile>& waveFile)
{
    MutexLock lock(mLock);
    if (!mDevice)
    {
        return E_FAIL;
    }
    if (mPlaying)
    {
        StopAndReport();
    }
    if (!waveFile || waveFile->Parse() < LRiffFile::kMalformedButUsable || waveFile->GetChannels() < 1)
    {
        return E_INVALIDARG;
    }
    const uint32_t rate = waveFile->GetSamplesPerSec();
    const bool rateMatches =
        mDevice->IsOpen() && static_cast<uint32_t>(mDevice->GetCurrentSampleRate()) == rate;
    if (!rateMatches)
    {
        if (mDevice->IsOpen())
        {
            mDevice->Close();
        }
        const HRESULT opened = mDevice->Open(rate);
        if (FAILED(opened))
        {
            return opened;
        }
    }
    mWaveFile = waveFile;
    if (mReadBuffer.empty())
    {
        mReadBuffer.assign(size_t(kOutputs) * kBlockFrames, 0);
    }
    if (mOutputBlocks.GetCount() == 0)
    {
        for (uint32_t c = 0; c < kOutputs; ++c)
        {
            mOutputBlocks.Append(LBufferT<1, 0>::Create(kBlockFrames * sizeof(float), true));
        }
    }
    // Set before the start: the device fills the first block (OnStart) from within Start.
    mPlaying = true;
    const HRESULT started = mDevice->Start(0, kOutputChannels, kBlockFrames, kRingSlots);
    if (started != S_OK)
    {
        mPlaying = false;
    }
    return started;
}

HRESULT LAudioWavFilePlayer::Stop()
{
    MutexLock lock(mLock);
    if (!mPlaying || !mDevice)
    {
        return 1;
    }
    StopAndReport();
    return S_OK;
}

bool LAudioWavFilePlayer::IsPlaying()
{
    MutexLock lock(mLock);
    return mDevice && mDevice->IsPlaying();
}

void LAudioWavFilePlayer::OnStart()
{
    MutexLock lock(mLock);
    mPosition = 0;
    // Fill the device's queue before the stream runs, so a driver's first burst of callbacks plays the
    // file rather than silence.
    do
    {
        QueueBlock(0);
    } while (mPlaying && mWaveFile && mPosition < mWaveFile->GetFrameCount() &&
             mDevice->GetQueuedFrames() + kBlockFrames <= mDevice->GetQueueCapacity());
}

void LAudioWavFilePlayer::Fill(uint32_t startOffset, uint32_t, const AudioBlocks&)
{
    // Blocks are always kBlockFrames long, the device's block size: the count it passes is not needed.
    MutexLock lock(mLock);
    QueueBlock(startOffset);
}

void LAudioWavFilePlayer::QueueBlock(uint32_t offset)
{
    // A pass the worker began before a stop finds nothing to play.
    if (!mPlaying || !mWaveFile || !mDevice)
    {
        return;
    }
    const uint32_t frames = mWaveFile->GetFrameCount();
    if (mPosition >= frames)
    {
        // The tail counts what has been played past the end, not what was queued: the device's queue may
        // still hold the end of the file, and the driver's own buffer (which stopping discards) what came
        // out of the queue last. So both the blocks played and the time the stream has run must reach it.
        const int64_t playedPastEnd = int64_t(mPosition) - frames - mDevice->GetQueuedFrames();
        const double heardPastEnd = mDevice->GetStreamSeconds() * mWaveFile->GetSamplesPerSec() - frames;
        if (playedPastEnd > kTailFrames && heardPastEnd > kTailFrames)
        {
            StopAndReport();
        }
        mPosition += kBlockFrames;
        return;
    }
    const uint32_t n = std::min(kBlockFrames, frames - mPosition);
    // Only the channels that play are read, so a file of many channels needs no bigger buffer.
    const uint16_t channels = static_cast<uint16_t>(std::min<uint32_t>(mWaveFile->GetChannels(), kOutputs));
    const uint32_t got = mWaveFile->ReadFrames(mPosition + offset, 0, static_cast<uint16_t>(channels - 1), n,
                                               mReadBuffer.data(), channels, 0, sizeof(int32_t));
    std::fill(mReadBuffer.begin() + size_t(got) * channels, mReadBuffer.begin() + size_t(n) * channels, 0);
    mPosition += kBlockFrames;

    const double scale = 1.0 / std::ldexp(1.0, int(mWaveFile->GetBitsPerSample()) - 1);
    for (uint32_t j = 0; j < kOutputs; ++j)
    {
        // An output without a file channel (the right one of a mono file) plays the last one.
        const uint32_t source = std::min<uint32_t>(j, channels - 1u);
        float* out = static_cast<float*>(mOutputBlocks[int(j)]->GetData());
        for (uint32_t f = 0; f < n; ++f)
        {
            out[f] = static_cast<float>(mReadBuffer[size_t(f) * channels + source] * scale);
        }
    }
    mDevice->WriteOutput(0, n, mOutputBlocks);
}

} // namespace NB
