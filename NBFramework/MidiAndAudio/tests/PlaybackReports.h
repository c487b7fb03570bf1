#pragma once
// A completion receiver for the preview player's tests: records every report, with the thread it came
// on, and signals each one.

#include "NBFramework/MidiAndAudio/Audio/AudioWavFilePlayer.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include <windows.h>

#include <mutex>
#include <vector>

class PlaybackReports : public NB::LAudioWavFilePlayer::LCallbackReceiver
{
public:
    void PlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile) override
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mFiles.push_back(waveFile.Get());
            mThreads.push_back(GetCurrentThreadId());
        }
        mSignal.Set();
    }

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mFiles.size();
    }

    // The file of report i, and the thread it came on.
    const NB::LWaveFile* At(size_t i)
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mFiles.at(i);
    }

    DWORD ThreadOf(size_t i)
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mThreads.at(i);
    }

    // Waits until at least n reports have come; false after the time-out.
    bool WaitFor(size_t n, DWORD timeoutMs = NBTest::kWaitMs)
    {
        return NBTest::WaitUntil([&] { return Count() >= n; }, timeoutMs, mSignal.GetHandle());
    }

private:
    std::mutex mLock;
    std::vector<const NB::LWaveFile*> mFiles;
    std::vector<DWORD> mThreads;
    NB::Event mSignal{true};
};
