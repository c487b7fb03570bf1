// The sample preview: one WAV file at a time through the computer's default audio output.

#include "Panel/Engine/RootModuleEngine.h"

#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"

HRESULT LRootModuleEngine::PlayPreview(const NB::String& path)
{
    if (!mPreviewPlayer)
        return E_FAIL;
    const NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(path, 0);
    // A file that cannot be opened or read as WAV is refused before the player is touched, so a
    // running preview goes on.
    if (!wave || wave->Parse() < NB::LRiffFile::kMalformedButUsable)
        return E_FAIL;
    return mPreviewPlayer->Play(wave);
}

HRESULT LRootModuleEngine::StopPreview()
{
    if (!mPreviewPlayer)
        return E_FAIL;
    return mPreviewPlayer->Stop();
}

bool LRootModuleEngine::IsPreviewPlaying() { return mPreviewPlayer && mPreviewPlayer->IsPlaying(); }

void LRootModuleEngine::PlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile)
{
    // On the audio device's thread or the caller's: only a post, which never waits for the UI.
    PostToApplication(NID_WAV_FILE_PLAYBACK_STOPPED, waveFile);
}
