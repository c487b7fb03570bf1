/*
 * Plays small WAV files from a temporary folder through LAudioWavFilePlayer on the fake back end,
 * and checks the samples heard, the moment playback ends, the reports and the refusals. PlayerRig
 * connects player, device and report collector. Play queues the start of the file and runs the
 * device; each Pump then takes one block and waits for the worker to queue more. A playback ends
 * by Stop, by another Play or by its silent tail running out, and is reported once. Time is read
 * from the fake's clock, which the tests control; the race test alone pumps from a second thread.
 */
#include "NBFramework/MidiAndAudio/Audio/AudioWavFilePlayer.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include "FakeAudioBackEnd.h"
#include "PlaybackReports.h"
#include "WaveFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using FakeAudio::Driver;
using namespace WaveFixtures;

namespace
{

using NBTest::kWaitMs;
// The block counts worked out below rest on this being 2048, a size the fake accepts by default.
constexpr uint32_t kBlock = NB::LAudioWavFilePlayer::kBlockFrames;

// Mono 16-bit samples 0, 1, 2, ... (wrapping at the 16-bit range).
std::vector<int32_t> Counting(size_t frames)
{
    std::vector<int32_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        // Stays within 0 to 32767: frame 32767 holds 32767 and frame 32768 starts again at 0.
        samples[i] = int32_t(i % 32768);
    }
    return samples;
}

struct PlayerRig
{
    // Declared first and so destroyed last, after the members that may still hold a file in it.
    TempFolder mFolder;
    Driver mDriver;
    // Needs mDriver, so it has to stay declared after it.
    NB::RCPtr<NB::LAudioDevice> mDevice = mDriver.Create();
    NB::RCPtr<NB::LAudioWavFilePlayer> mPlayer = new NB::LAudioWavFilePlayer;
    NB::RCPtr<PlaybackReports> mReports = new PlaybackReports;

    PlayerRig()
    {
        EXPECT_EQ(S_OK, mPlayer->SetAudioDevice(mDevice));
        EXPECT_EQ(S_OK, mPlayer->SetCallbackReceiver(mReports));
    }

    ~PlayerRig()
    {
        // The order matters: the player refuses a new receiver or device while it plays. Clearing
        // both afterwards undoes the links between player, device and reports.
        mPlayer->Stop();
        mPlayer->SetCallbackReceiver(nullptr);
        mPlayer->SetAudioDevice(nullptr);
    }

    NB::RCPtr<NB::LWaveFile> File(const wchar_t* name, const Bytes& bytes)
    {
        return NB::LWaveFile::Create(mFolder.Write(name, bytes));
    }

    // One audio callback, then the fill that it triggers.
    std::vector<std::vector<float>> Pump()
    {
        std::vector<std::vector<float>> played = mDriver.Current().Pump();
        // Lets the worker queue the next block, or stop the device, before the test looks.
        // Otherwise the next callback could find too little queued.
        EXPECT_TRUE(mDevice->WaitUntilFilled(kWaitMs));
        return played;
    }
};

// The library's audio thread, calling back flat out into whichever back end the device holds at the time,
// until stopped or destroyed (so an assertion that leaves the test early stops it too).
class AudioThread
{
public:
    // Keeps a reference to the driver, which must therefore outlive this object.
    explicit AudioThread(const Driver& driver)
        : mThread(
              [this, &driver]
              {
                  while (mRunning)
                  {
                      // Driver::Pump holds the list's lock for the whole callback, so a back end
                      // cannot be destroyed in the middle of it. Going through Current() would
                      // give no such hold.
                      driver.Pump();
                  }
              })
    {
    }

    ~AudioThread() { Stop(); }

    void Stop()
    {
        // Cleared before the join, or the loop would never end. After a first Stop the thread is
        // no longer joinable, so the destructor's second call does nothing.
        mRunning = false;
        if (mThread.joinable())
        {
            mThread.join();
        }
    }

private:
    // Declared before mThread, so it is initialized before the thread starts reading it.
    std::atomic<bool> mRunning{true};
    std::thread mThread;
};

} // namespace

TEST(AudioWavFilePlayer, PlaysTheFileInBlocksThenTheTailThenReportsOnce)
{
    PlayerRig rig;
    NB::RCPtr<NB::LWaveFile> file = rig.File(L"5000.wav", Wave(1, 44100, 2, Counting(5000)));
    ASSERT_EQ(S_OK, rig.mPlayer->Play(file));
    EXPECT_TRUE(rig.mPlayer->IsPlaying());
    EXPECT_EQ(5000u, rig.mDevice->GetQueuedFrames()) << "queued before the first callback";

    // Blocks of 2048, 2048 and 904 frames; a mono file plays on both channels.
    std::vector<float> heard;
    for (int block = 0; block < 3; ++block)
    {
        const auto played = rig.Pump();
        ASSERT_EQ(2u, played.size());
        EXPECT_EQ(played[0], played[1]);
        heard.insert(heard.end(), played[0].begin(), played[0].end());
    }
    for (uint32_t i = 0; i < 3 * kBlock; ++i)
    {
        // 16-bit samples are divided by 32768, a power of two, so the floats compare exactly:
        // frame 1024 is 0.03125. Of the 6144 frames heard, the last 1144 are silence.
        const float expected = i < 5000 ? float(i) / 32768.0f : 0.0f;
        ASSERT_EQ(expected, heard[i]) << "frame " << i;
    }

    // Then silence, until the fill after the callback by which 26,624 frames have been heard (the first
    // whole block past 5000 + 20,480) stops the device.
    int pumps = 3;
    // The limit of 40 ends the loop if the report never comes.
    while (rig.mReports->Count() == 0 && pumps < 40)
    {
        const auto played = rig.Pump();
        ASSERT_FALSE(played.empty()) << "stopped without a report";
        EXPECT_EQ(std::vector<float>(kBlock, 0.0f), played[0]);
        ++pumps;
    }
    // The fake's clock stands still for the first callback, so callback 14 comes when 13 blocks
    // have been heard. File and tail are 25,480 frames; 12 blocks are 24,576 and too few, 13 are
    // 26,624.
    EXPECT_EQ(26624 / int(kBlock) + 1, pumps);
    ASSERT_EQ(1u, rig.mReports->Count());
    EXPECT_EQ(file.Get(), rig.mReports->At(0));
    EXPECT_NE(GetCurrentThreadId(), rig.mReports->ThreadOf(0)) << "reported by the device's worker";
    EXPECT_FALSE(rig.mPlayer->IsPlaying());
    // The fake returns no output when its stream is not running.
    EXPECT_TRUE(rig.mDriver.Current().Pump().empty());
    EXPECT_EQ(1, rig.mPlayer->Stop()) << "nothing plays any more";
    EXPECT_EQ(1u, rig.mReports->Count());
}

TEST(AudioWavFilePlayer, LetsTheDriversOwnBufferPlayOutBeforeStopping)
{
    // A driver that takes its callbacks ahead of time (filling a buffer of its own) has played less than
    // it was given: stopping it at the end of the tail as counted in blocks would cut off the sound.
    PlayerRig rig;
    // The clock now stands still. The 40 callbacks below take 81,920 frames, over three times the
    // 25,480 of file and tail, yet no time has passed for the player.
    rig.mDriver.mConfig->mCallbacksTakeTime = false;
    ASSERT_EQ(S_OK, rig.mPlayer->Play(rig.File(L"5000.wav", Wave(1, 44100, 2, Counting(5000)))));
    for (int pump = 0; pump < 40; ++pump)
    {
        rig.Pump();
    }
    EXPECT_EQ(0u, rig.mReports->Count());
    EXPECT_TRUE(rig.mPlayer->IsPlaying());

    // Once the time for the file and its tail has passed, the next block stops it.
    rig.mDriver.mConfig->mNow.store(rig.mDriver.mConfig->mNow.load() + (5000.0 + 20480.0) / 44100.0 + 0.01);
    // The clock has moved on by about 0.578 s plus a margin of 0.01 s. The end is noticed in a
    // fill, so one more callback is needed.
    rig.Pump();
    EXPECT_EQ(1u, rig.mReports->Count());
    EXPECT_FALSE(rig.mPlayer->IsPlaying());
}

TEST(AudioWavFilePlayer, ScalesSamplesByTheirBitDepth)
{
    struct ScaleCase
    {
        const char* name;
        Bytes bytes;
        float left;
        float right;
    };
    // Full scale is two to the power of the bit depth less one: 4194304 / 8388608 is 0.5, 64 / 128
    // is 0.5 and 2^29 / 2^31 is 0.25. Samples are interleaved, so each case is a single frame. The
    // values after the first two channels differ from the expected ones and would show up if they
    // were picked.
    const ScaleCase cases[] = {
        {"24-bit", Wave(2, 44100, 3, {4194304, -8388608}), 0.5f, -1.0f},
        {"8-bit", Wave(2, 44100, 1, {64, -128}), 0.5f, -1.0f},
        {"32-bit", Wave(2, 44100, 4, {1 << 29, -(1 << 30)}), 0.25f, -0.5f},
        {"first two of four channels", Wave(4, 44100, 2, {16384, -8192, 9, 9}), 0.5f, -0.25f},
        {"first two of 1000 channels",
         Wave(1000, 44100, 1,
              []
              {
                  std::vector<int32_t> frame(1000, 5);
                  frame[0] = 64;
                  frame[1] = -32;
                  return frame;
              }()),
         0.5f, -0.25f},
    };
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        ASSERT_EQ(S_OK, rig.mPlayer->Play(rig.File(L"scale.wav", c.bytes)));
        const auto played = rig.Pump();
        ASSERT_EQ(2u, played.size());
        EXPECT_EQ(c.left, played[0][0]);
        EXPECT_EQ(c.right, played[1][0]);
        // The file is one frame long, so silence must follow. Further channels wrongly read as a
        // second frame would be heard here.
        EXPECT_EQ(0.0f, played[0][1]);
    }
}

TEST(AudioWavFilePlayer, ReportsTheFirstFileBeforeTheSecondStarts)
{
    PlayerRig rig;
    // 50,000 frames last far longer than the one block pumped, so this file is still playing when
    // the second one is asked for.
    NB::RCPtr<NB::LWaveFile> first = rig.File(L"first.wav", Wave(1, 44100, 2, Counting(50000)));
    NB::RCPtr<NB::LWaveFile> second = rig.File(L"second.wav", Wave(1, 44100, 2, Counting(50000)));
    ASSERT_EQ(S_OK, rig.mPlayer->Play(first));
    rig.Pump();
    ASSERT_EQ(S_OK, rig.mPlayer->Play(second));
    ASSERT_EQ(1u, rig.mReports->Count());
    EXPECT_EQ(first.Get(), rig.mReports->At(0));
    // Replacing a playback reports it from inside Play on the caller's thread, while a natural end
    // is reported by the worker.
    EXPECT_EQ(GetCurrentThreadId(), rig.mReports->ThreadOf(0));
    EXPECT_TRUE(rig.mPlayer->IsPlaying());

    // The second file plays from its start.
    EXPECT_EQ(0.0f, rig.Pump()[0][0]);
    EXPECT_EQ(S_OK, rig.mPlayer->Stop());
    ASSERT_EQ(2u, rig.mReports->Count());
    EXPECT_EQ(second.Get(), rig.mReports->At(1));
    EXPECT_FALSE(rig.mPlayer->IsPlaying());
}

TEST(AudioWavFilePlayer, ReopensTheDeviceOnlyForAnotherRate)
{
    PlayerRig rig;
    ASSERT_EQ(S_OK, rig.mPlayer->Play(rig.File(L"44100.wav", Wave(1, 44100, 2, Counting(100)))));
    // Opening re-creates the back end, so this count tells whether the device was opened again.
    const int created = rig.mDriver.mConfig->mDevicesCreated;
    ASSERT_EQ(S_OK, rig.mPlayer->Play(rig.File(L"44100b.wav", Wave(1, 44100, 2, Counting(100)))));
    EXPECT_EQ(created, rig.mDriver.mConfig->mDevicesCreated) << "same rate: kept open";
    ASSERT_EQ(S_OK, rig.mPlayer->Play(rig.File(L"48000.wav", Wave(1, 48000, 2, Counting(100)))));
    EXPECT_LT(created, rig.mDriver.mConfig->mDevicesCreated);
    EXPECT_EQ(48000.0, rig.mDevice->GetCurrentSampleRate());
    EXPECT_EQ(E_FAIL, rig.mPlayer->Play(rig.File(L"22050.wav", Wave(1, 22050, 2, Counting(100)))))
        << "a rate the device does not run";
    // Each of the three later Play calls ended the playback before it. The one at 22050 failed,
    // but stopped the 48000 file first.
    EXPECT_EQ(3u, rig.mReports->Count());
}

TEST(AudioWavFilePlayer, RefusesUnusableFilesAfterStoppingThePlaybackBefore)
{
    struct RefusalCase
    {
        const char* name;
        Bytes bytes;
    };
    // Both formats start out valid and have one field changed, so that field is the reason for the
    // refusal.
    Format noChannels = PcmFormat(1, 44100, 2);
    noChannels.mChannels = 0;
    Format floats = PcmFormat(2, 44100, 4);
    floats.mTag = 3;
    const RefusalCase cases[] = {
        {"no channels", Riff({FormatChunk(noChannels), Chunk{"data", Bytes(8, 0)}})},
        {"IEEE float", Riff({FormatChunk(floats), Chunk{"data", Bytes(8, 0)}})},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
    };
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        NB::RCPtr<NB::LWaveFile> playing = rig.File(L"ok.wav", Wave(1, 44100, 2, Counting(50000)));
        ASSERT_EQ(S_OK, rig.mPlayer->Play(playing));
        EXPECT_EQ(E_INVALIDARG, rig.mPlayer->Play(rig.File(L"bad.wav", c.bytes)));
        // The running file is stopped and reported even though its successor is turned down, and
        // nothing plays afterwards.
        ASSERT_EQ(1u, rig.mReports->Count());
        EXPECT_EQ(playing.Get(), rig.mReports->At(0));
        EXPECT_FALSE(rig.mPlayer->IsPlaying());
    }
    PlayerRig rig;
    // A null file is refused in the same way, here with no playback before it.
    EXPECT_EQ(E_INVALIDARG, rig.mPlayer->Play(NB::RCPtr<NB::LWaveFile>()));
}

TEST(AudioWavFilePlayer, StopReportsOnlyWhatPlays)
{
    PlayerRig rig;
    // 1 is S_FALSE, a success code: SUCCEEDED cannot tell it from a real stop, so callers have to
    // compare with S_OK.
    EXPECT_EQ(1, rig.mPlayer->Stop());
    EXPECT_EQ(0u, rig.mReports->Count());
    // 100,000 samples on two channels are 50,000 frames, so the file is still playing after one
    // block.
    NB::RCPtr<NB::LWaveFile> file = rig.File(L"long.wav", Wave(2, 44100, 2, Counting(100000)));
    ASSERT_EQ(S_OK, rig.mPlayer->Play(file));
    rig.Pump();
    EXPECT_EQ(S_OK, rig.mPlayer->Stop());
    EXPECT_EQ(1, rig.mPlayer->Stop());
    ASSERT_EQ(1u, rig.mReports->Count());
    EXPECT_EQ(file.Get(), rig.mReports->At(0));
    EXPECT_TRUE(rig.mDriver.Current().Pump().empty()) << "the device stopped";
}

TEST(AudioWavFilePlayer, FailsWithoutADeviceOrWhenTheDeviceWillNotRun)
{
    NB::RCPtr<NB::LAudioWavFilePlayer> alone = new NB::LAudioWavFilePlayer;
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> file =
        NB::LWaveFile::Create(folder.Write(L"a.wav", Wave(1, 44100, 2, Counting(10))));
    // No device was ever set on this player, so even a good file fails, and Stop finds nothing to
    // end.
    EXPECT_EQ(E_FAIL, alone->Play(file));
    EXPECT_FALSE(alone->IsPlaying());
    EXPECT_EQ(1, alone->Stop());

    PlayerRig rig;
    // The player's 2048 is no longer accepted and the fake runs 512 instead. Play passes on the
    // device's own start code rather than a general failure.
    rig.mDriver.mConfig->mBlockSizes = {512};
    EXPECT_EQ(NB::LAudioDevice::kStartBlockSizeChanged, rig.mPlayer->Play(file));
    EXPECT_FALSE(rig.mPlayer->IsPlaying());
    EXPECT_EQ(1, rig.mPlayer->Stop());
    EXPECT_EQ(0u, rig.mReports->Count()) << "a playback that never started is not reported";
}

TEST(AudioWavFilePlayer, RefusesNewDeviceOrReceiverWhilePlaying)
{
    PlayerRig rig;
    ASSERT_EQ(S_OK, rig.mPlayer->Play(rig.File(L"long.wav", Wave(1, 44100, 2, Counting(100000)))));
    Driver other;
    // The other device is usable, so the refusal comes from the running playback. The checks below
    // show that the old device and receiver stayed in place.
    EXPECT_EQ(E_FAIL, rig.mPlayer->SetAudioDevice(other.Create()));
    EXPECT_EQ(E_FAIL, rig.mPlayer->SetCallbackReceiver(nullptr));
    EXPECT_EQ(rig.mDevice.Get(), rig.mPlayer->GetAudioDevice().Get());
    EXPECT_EQ(rig.mReports.Get(), rig.mPlayer->GetCallbackReceiver().Get());
    // The player itself is the device's receiver, which is how the worker's fills reach it.
    EXPECT_EQ(rig.mPlayer.Get(),
              static_cast<NB::LAudioDeviceCallbackReceiver*>(rig.mDevice->GetCallbackReceiver().Get()));
}

TEST(AudioWavFilePlayer, ReportsEachPlaybackExactlyOnceWhenStopRacesTheEnd)
{
    PlayerRig rig;
    NB::RCPtr<NB::LWaveFile> file = rig.File(L"short.wav", Wave(1, 44100, 2, Counting(300)));
    // The audio thread runs flat out, so the worker reaches the end of the tail within a few callbacks. It
    // runs while the first play opens the device, which re-creates the back end.
    AudioThread audio(rig.mDriver);
    // How long a playback of the file takes to end by itself; the stops then come from well before
    // to well after that moment.
    LARGE_INTEGER frequency;
    LARGE_INTEGER started;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&started);
    ASSERT_EQ(S_OK, rig.mPlayer->Play(file));
    ASSERT_TRUE(rig.mReports->WaitFor(1));
    QueryPerformanceCounter(&now);
    // This includes the time for opening the device, which the later plays at the same rate do not
    // need.
    const LONGLONG natural = now.QuadPart - started.QuadPart;

    const int rounds = 200;
    int stoppedHere = 0;
    for (int round = 1; round <= rounds; ++round)
    {
        ASSERT_EQ(S_OK, rig.mPlayer->Play(file));
        QueryPerformanceCounter(&started);
        // Runs from 0 to 1.9 times the natural length: round 5 stops at half of it, round 10 right
        // at it, round 15 at one and a half. Multiplying first keeps the integer division from
        // losing the fraction.
        const LONGLONG delay = natural * (round % 20) / 10;
        // Spins on the counter, because a sleep could overshoot by more than the step between two
        // rounds.
        do
        {
            QueryPerformanceCounter(&now);
        } while (now.QuadPart - started.QuadPart < delay);
        // S_OK means this call ended the playback; 1 means the worker had already done so.
        if (rig.mPlayer->Stop() == S_OK)
        {
            ++stoppedHere;
        }
        // One more than the round, since the timed playback before the loop was reported too.
        // Waiting here also keeps the next Play from ending this playback.
        ASSERT_TRUE(rig.mReports->WaitFor(size_t(round) + 1)) << "round " << round;
    }
    // The callbacks end first, then the last fill is awaited, so no report can still be on its way
    // when the total is checked. A playback reported twice would push it above 201.
    audio.Stop();
    ASSERT_TRUE(rig.mDevice->WaitUntilFilled(kWaitMs));
    EXPECT_EQ(size_t(rounds) + 1, rig.mReports->Count());
    // Both sides of the race were taken.
    EXPECT_LT(0, stoppedHere);
    EXPECT_GT(rounds, stoppedHere);
}

TEST(AudioWavFilePlayer, IsFreedTogetherWithItsDevice)
{
    Driver driver;
    int playersAlive = 0;
    // Counts itself in and out, so the test can see the player's destructor run.
    struct Tracked : NB::LAudioWavFilePlayer
    {
        explicit Tracked(int& alive) : mAlive(alive) { ++mAlive; }
        ~Tracked() override { --mAlive; }
        int& mAlive;
    };
    {
        NB::RCPtr<NB::LAudioWavFilePlayer> player = new Tracked(playersAlive);
        // Player and device refer to each other from here on. If both links kept their target
        // alive, neither would be freed when the scope drops the last outside reference.
        ASSERT_EQ(S_OK, player->SetAudioDevice(driver.Create()));
        EXPECT_EQ(1, playersAlive);
    }
    EXPECT_EQ(0, playersAlive);
    // Equal totals show that the device went with the player, since the back ends it owned are
    // gone.
    EXPECT_EQ(driver.mConfig->mDevicesCreated, driver.mConfig->mDevicesDestroyed);
}
