#pragma once
// LEnginePreview: the sample preview, one WAV file at a time through the computer's default audio
// output. Every playback that started ends with one NID_WAV_FILE_PLAYBACK_STOPPED (payload: the
// LWaveFile) posted to the application centre.
//
// Finding and opening the default output asks every audio driver of the system and takes a good part
// of a second, so it runs on a thread of its own, which the engine starts at the end of its start-up
// (once the module's MIDI port is open, so that the two never load the system's drivers at once):
// the main window's first paint does not wait for it. The first preview waits for it to end (starting
// it if nobody has) and then gives the output to the player; until then nothing can play, so stopping
// and asking whether a preview plays never wait. The thread stays (asleep) until Close, so that the
// drivers' objects it made live in their apartment as long as the output is used.
//
// Threads: the UI thread plays, stops and closes; the set-up runs on its own thread; the end of a
// playback is reported on the audio device's thread or the caller's, and only posts. The player's
// receiver holds nothing back, so no cycle needs breaking: Close stops a running preview and
// detaches the receiver. mLock guards mFound, mSetUpDone and mClosing.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace NB
{
class LAudioDevice;
class LAudioWavFilePlayer;
class LWaveFile;
}

class LEnginePreview
{
public:
    // Finds and makes the output the preview plays through; null when there is none. Runs on the
    // set-up thread.
    using OutputOpener = std::function<NB::RCPtr<NB::LAudioDevice>()>;

    // A player without an output yet; a computer without one still starts, and previews then fail.
    LEnginePreview();
    ~LEnginePreview();
    LEnginePreview(const LEnginePreview&) = delete;
    LEnginePreview& operator=(const LEnginePreview&) = delete;

    // Plays the WAV file, after the output's set-up has ended: the player's result; E_FAIL for a file
    // that cannot be opened or is no usable WAV file (a running preview goes on).
    HRESULT Play(const NB::String& path);
    // The player's result (1 when nothing plays); E_FAIL without a player.
    HRESULT Stop();
    bool IsPlaying();
    // Starts finding and making the output on the set-up thread, once; later calls do nothing.
    void StartOutputSetUp();
    // True once the output's set-up has ended (with or without an output).
    bool IsOutputSetUp();
    // Stops a running preview, lets go of the player's report and ends the set-up thread, waiting
    // for a set-up still running; later previews fail.
    void Close();

    // Posts NID_WAV_FILE_PLAYBACK_STOPPED with the file. Any thread.
    static void AnnouncePlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile);

    // Replaces, for the objects made afterwards, how the output is found and made (tests give a
    // stand-in back end); an empty opener restores the system's default output.
    static void SetOutputOpener(OutputOpener opener);
    // The system's default output: the first output device of the first driver kind that lists one.
    static NB::RCPtr<NB::LAudioDevice> OpenDefaultOutput();

private:
    void RunSetUp(OutputOpener opener);
    // Gives the player the output once the set-up has ended; waits for it.
    void AttachOutput();

    NB::RCPtr<NB::LAudioWavFilePlayer> mPlayer;
    bool mSetUpStarted = false;   // UI thread only
    bool mOutputAttached = false; // UI thread only

    std::mutex mLock;
    std::condition_variable mChanged;
    NB::RCPtr<NB::LAudioDevice> mFound;
    bool mSetUpDone = false;
    bool mClosing = false;
    std::thread mSetUpThread;
};
