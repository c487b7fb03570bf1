#pragma once
// LEnginePreview: the sample preview, one WAV file at a time through the computer's default audio
// output. Every playback that started ends with one NID_WAV_FILE_PLAYBACK_STOPPED (payload: the
// LWaveFile) posted to the application centre.
//
// Threads: the UI thread plays and stops; the end of a playback is reported on the audio device's
// thread or the caller's, and only posts. The player's receiver holds nothing back, so no cycle
// needs breaking: the destructor stops a running preview and detaches the receiver.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

namespace NB
{
class LAudioWavFilePlayer;
class LWaveFile;
}

class LEnginePreview
{
public:
    // A player on the default output; a computer without one still starts, and previews then fail.
    LEnginePreview();
    ~LEnginePreview();
    LEnginePreview(const LEnginePreview&) = delete;
    LEnginePreview& operator=(const LEnginePreview&) = delete;

    // Plays the WAV file: the player's result; E_FAIL for a file that cannot be opened or is no usable
    // WAV file (a running preview goes on).
    HRESULT Play(const NB::String& path);
    // The player's result (1 when nothing plays); E_FAIL without a player.
    HRESULT Stop();
    bool IsPlaying();
    // Stops a running preview and lets go of the player's report; later previews fail.
    void Close();

    // Posts NID_WAV_FILE_PLAYBACK_STOPPED with the file. Any thread.
    static void AnnouncePlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile);

private:
    NB::RCPtr<NB::LAudioWavFilePlayer> mPlayer;
};
