#pragma once
// A completion receiver for the preview player's tests: records every report, with the thread it came
// on, and signals each one.

#include "NBFramework/MidiAndAudio/Audio/AudioWavFilePlayer.h"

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
    bool WaitFor(size_t n, DWORD timeoutMs = 10000)
    {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        while (Count() < n)
        {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
            {
                return false;
            }
            mSignal.Wait(DWORD(deadline - now));
        }
        return true;
    }

private:
    std::mutex mLock;
    std::vector<const NB::LWaveFile*> mFiles;
    std::vector<DWORD> mThreads;
    NB::Event mSignal{true};
};
