// The sample preview: one WAV file at a time through the computer's default audio output.

#include "Panel/Engine/EnginePreview.h"

#include "NBFramework/MidiAndAudio/Audio/AudioDevice.h"
#include "NBFramework/MidiAndAudio/Audio/AudioWavFilePlayer.h"
#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "Panel/Engine/EngineNotifications.h"

namespace
{

// The player's report of an ended playback: only a post, which never waits for the UI.
class LPlaybackAnnouncer : public NB::LAudioWavFilePlayer::LCallbackReceiver
{
public:
    void PlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile) override
    {
        LEnginePreview::AnnouncePlaybackStopped(waveFile);
    }
};

} // namespace

LEnginePreview::LEnginePreview()
{
    NB::AudioDeviceID outputID;
    NB::LAudioDevice::FindDefaultOutputDevice(outputID);
    NB::RCPtr<NB::LAudioDevice> output = NB::LAudioDevice::Create(outputID);

    mPlayer = NB::RCPtr<NB::LAudioWavFilePlayer>(new NB::LAudioWavFilePlayer());
    mPlayer->SetAudioDevice(output);
    mPlayer->SetCallbackReceiver(
        NB::RCPtr<NB::LAudioWavFilePlayer::LCallbackReceiver>(new LPlaybackAnnouncer()));
}

LEnginePreview::~LEnginePreview() { Close(); }

HRESULT LEnginePreview::Play(const NB::String& path)
{
    if (!mPlayer)
        return E_FAIL;
    const NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(path, 0);
    // A file that cannot be opened or read as WAV is refused before the player is touched, so a
    // running preview goes on.
    if (!wave || wave->Parse() < NB::LRiffFile::kMalformedButUsable)
        return E_FAIL;
    return mPlayer->Play(wave);
}

HRESULT LEnginePreview::Stop()
{
    if (!mPlayer)
        return E_FAIL;
    return mPlayer->Stop();
}

bool LEnginePreview::IsPlaying() { return mPlayer && mPlayer->IsPlaying(); }

void LEnginePreview::Close()
{
    if (!mPlayer)
        return;
    // The running playback is reported now, while the receiver is still there.
    mPlayer->Stop();
    mPlayer->SetCallbackReceiver(NB::RCPtr<NB::LAudioWavFilePlayer::LCallbackReceiver>());
    mPlayer.Reset();
}

void LEnginePreview::AnnouncePlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile)
{
    PostEngineNotification(NID_WAV_FILE_PLAYBACK_STOPPED, waveFile);
}
