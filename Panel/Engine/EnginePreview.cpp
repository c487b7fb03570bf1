// The sample preview: one WAV file at a time through the computer's default audio output, which a
// thread of its own finds and opens.

#include "Panel/Engine/EnginePreview.h"

#include "NBFramework/MidiAndAudio/Audio/AudioDevice.h"
#include "NBFramework/MidiAndAudio/Audio/AudioWavFilePlayer.h"
#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "Panel/Engine/EngineNotifications.h"

#include <objbase.h>

#include <system_error>
#include <utility>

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

std::mutex gOpenerLock;
LEnginePreview::OutputOpener gOpener; // under gOpenerLock; empty: the system's default output

} // namespace

LEnginePreview::LEnginePreview()
{
    mPlayer = NB::RCPtr<NB::LAudioWavFilePlayer>(new NB::LAudioWavFilePlayer());
    mPlayer->SetCallbackReceiver(
        NB::RCPtr<NB::LAudioWavFilePlayer::LCallbackReceiver>(new LPlaybackAnnouncer()));
}

void LEnginePreview::StartOutputSetUp()
{
    if (mSetUpStarted || !mPlayer)
        return; // started already, or closed
    mSetUpStarted = true;
    OutputOpener opener;
    {
        std::lock_guard<std::mutex> lock(gOpenerLock);
        opener = gOpener;
    }
    if (!opener)
        opener = &LEnginePreview::OpenDefaultOutput;
    try
    {
        mSetUpThread = std::thread([this, opener] { RunSetUp(opener); });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the set-up runs here.
        NB::RCPtr<NB::LAudioDevice> found = opener();
        std::lock_guard<std::mutex> lock(mLock);
        mFound = std::move(found);
        mSetUpDone = true;
    }
}

LEnginePreview::~LEnginePreview() { Close(); }

NB::RCPtr<NB::LAudioDevice> LEnginePreview::OpenDefaultOutput()
{
    NB::AudioDeviceID outputID;
    NB::LAudioDevice::FindDefaultOutputDevice(outputID);
    return NB::LAudioDevice::Create(outputID);
}

void LEnginePreview::SetOutputOpener(OutputOpener opener)
{
    std::lock_guard<std::mutex> lock(gOpenerLock);
    gOpener = std::move(opener);
}

void LEnginePreview::RunSetUp(OutputOpener opener)
{
    // The drivers are COM objects. The apartment stays while the thread does, until Close.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    NB::RCPtr<NB::LAudioDevice> found = opener();
    std::unique_lock<std::mutex> lock(mLock);
    mFound = std::move(found);
    mSetUpDone = true;
    mChanged.notify_all();
    mChanged.wait(lock, [this] { return mClosing; });
    // The output goes in the apartment that made it (the player has let go of it by now).
    NB::RCPtr<NB::LAudioDevice> last = std::move(mFound);
    lock.unlock();
    last.Reset();
    if (SUCCEEDED(com))
        CoUninitialize();
}

bool LEnginePreview::IsOutputSetUp()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSetUpDone;
}

void LEnginePreview::AttachOutput()
{
    if (mOutputAttached)
        return;
    StartOutputSetUp();
    NB::RCPtr<NB::LAudioDevice> output;
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [this] { return mSetUpDone; });
        output = mFound;
    }
    mPlayer->SetAudioDevice(output);
    mOutputAttached = true;
}

HRESULT LEnginePreview::Play(const NB::String& path)
{
    if (!mPlayer)
        return E_FAIL;
    const NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(path, 0);
    // A file that cannot be opened or read as WAV is refused before the player is touched, so a
    // running preview goes on.
    if (!wave || wave->Parse() < NB::LRiffFile::kMalformedButUsable)
        return E_FAIL;
    AttachOutput();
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
    if (mPlayer)
    {
        // The running playback is reported now, while the receiver is still there.
        mPlayer->Stop();
        mPlayer->SetCallbackReceiver(NB::RCPtr<NB::LAudioWavFilePlayer::LCallbackReceiver>());
        mPlayer.Reset();
    }
    {
        std::lock_guard<std::mutex> lock(mLock);
        mClosing = true;
    }
    mChanged.notify_all();
    if (mSetUpThread.joinable())
        mSetUpThread.join();
    std::lock_guard<std::mutex> lock(mLock);
    mFound.Reset();
}

void LEnginePreview::AnnouncePlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile)
{
    PostEngineNotification(NID_WAV_FILE_PLAYBACK_STOPPED, waveFile);
}
