// The sample preview through the computer's default audio output (skipped where there is none).

#include "Panel/Engine/tests/EngineTestSupport.h"

#include "NBFramework/MidiAndAudio/Audio/AudioDevice.h"
#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "Panel/Engine/EnginePreview.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

using namespace EngineTest;

namespace
{

using RootModuleEnginePreviewTest = EngineFixture;

// Plays generated WAV files through the engine's preview and checks what it returns and which stop
// notifications arrive. Small helpers build the files byte by byte in memory, and a temporary file
// object keeps them on disk for the length of a test. The last two tests replace the opening of
// the audio output with one that blocks until released, to see who waits for it: not the engine's
// start, but the first preview and the engine's release. Tests that need real sound skip
// themselves when the first play fails.
void Put16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value & 0xFF));
    bytes.push_back(uint8_t(value >> 8));
}

// The low half goes first, so the whole number is little-endian as WAV requires: 44100 (0xAC44)
// becomes 44 AC 00 00.
void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    Put16(bytes, uint16_t(value & 0xFFFF));
    Put16(bytes, uint16_t(value >> 16));
}

void PutText(std::vector<uint8_t>& bytes, const char* text)
{
    // The terminating zero is left out, because chunk names in a WAV file are exactly four
    // characters.
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

// A 16-bit stereo WAV file of a 440 Hz tone, frames long, at 44,100 Hz.
std::vector<uint8_t> ToneFile(uint32_t frames)
{
    // A frame is two channels of two bytes, so 4410 frames give 17640 bytes.
    const uint32_t dataSize = frames * 4;
    std::vector<uint8_t> bytes;
    PutText(bytes, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36, plus the samples.
    Put32(bytes, 36 + dataSize);
    PutText(bytes, "WAVEfmt ");
    Put32(bytes, 16);
    // Format 1 is uncompressed PCM; the next value is the channel count.
    Put16(bytes, 1);
    Put16(bytes, 2);
    Put32(bytes, 44100);
    // Bytes per second: 44100 frames of 4 bytes are 176400. It has to agree with the frame size
    // and the sample width that follow.
    Put32(bytes, 44100 * 4);
    Put16(bytes, 4);
    Put16(bytes, 16);
    PutText(bytes, "data");
    Put32(bytes, dataSize);
    for (uint32_t i = 0; i < frames; ++i)
    {
        // The peak of 8000 stays well inside the 16-bit limit of 32767, so the cast cannot
        // overflow.
        const auto sample = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / 44100.0));
        // The same sample goes to the left and the right channel, which completes one frame.
        Put16(bytes, uint16_t(sample));
        Put16(bytes, uint16_t(sample));
    }
    return bytes;
}

// A file under the temporary folder, removed with the object.
class LTempFile
{
public:
    LTempFile(const wchar_t* name, const std::vector<uint8_t>& bytes)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id in the name keeps test programs running at the same time from overwriting
        // each other's files. GetTempPathW ends its path with a backslash, so none is added.
        mPath = std::wstring(temp) + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
        HANDLE file = CreateFileW(mPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        // A file that cannot be created is not reported here; the test then fails when it tries to
        // play it.
        if (file != INVALID_HANDLE_VALUE)
        {
            WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    ~LTempFile() { DeleteFileW(mPath.c_str()); }
    NB::String Path() const { return NB::String(mPath.c_str()); }

private:
    std::wstring mPath;
};

std::vector<uint8_t> Text(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

} // namespace

// Needs no audio output and so never skips: both files are turned away before one is used. A
// refused preview also sends no stop notification, since nothing had started.
TEST_F(RootModuleEnginePreviewTest, AFileThatIsNoWaveIsRefusedBeforeThePlayer)
{
    mEngine = LTestEngine::Make();
    LTempFile text(L"notes.wav", Text("these are not samples"));
    EXPECT_EQ(E_FAIL, mEngine->PlayPreview(text.Path()));
    EXPECT_EQ(E_FAIL, mEngine->PlayPreview(L"C:\\no such folder\\missing.wav"));
    EXPECT_FALSE(mEngine->IsPreviewPlaying());
    EXPECT_EQ(1, mEngine->StopPreview()); // nothing plays
    mRecorder->Drain();
    EXPECT_EQ(0, mRecorder->Count(NID_WAV_FILE_PLAYBACK_STOPPED));
}

TEST_F(RootModuleEnginePreviewTest, APreviewPlaysAndReportsItsEndOnce)
{
    mEngine = LTestEngine::Make();
    // 4410 frames last a tenth of a second, so the preview ends by itself soon after it starts.
    LTempFile tone(L"tone.wav", ToneFile(4410));
    const HRESULT played = mEngine->PlayPreview(tone.Path());
    if (FAILED(played))
        GTEST_SKIP() << "no audio output on this machine (" << std::hex << played << ")";

    ASSERT_TRUE(mRecorder->WaitUntil([&] { return mRecorder->Count(NID_WAV_FILE_PLAYBACK_STOPPED) == 1; }));
    const auto files = mRecorder->Payloads<NB::LWaveFile>(NID_WAV_FILE_PLAYBACK_STOPPED);
    ASSERT_TRUE(files.front());
    EXPECT_EQ(tone.Path(), files.front()->GetFilePath());
    // Played out: a stop finds nothing to stop and reports nothing more.
    EXPECT_EQ(1, mEngine->StopPreview());
    // Draining delivers whatever is still queued, so a second notification could not slip in after
    // the count.
    mRecorder->Drain();
    EXPECT_EQ(1, mRecorder->Count(NID_WAV_FILE_PLAYBACK_STOPPED));
}

TEST_F(RootModuleEnginePreviewTest, AStoppedOrReplacedPreviewIsReportedWithItsFile)
{
    mEngine = LTestEngine::Make();
    // 441000 frames last ten seconds, long enough that neither file ends by itself before it is
    // replaced or stopped.
    LTempFile first(L"first.wav", ToneFile(441000));
    LTempFile second(L"second.wav", ToneFile(441000));
    if (FAILED(mEngine->PlayPreview(first.Path())))
        GTEST_SKIP() << "no audio output on this machine";

    // Once the first play has worked there is an output, so a failure here is a real one and does
    // not skip the test.
    ASSERT_EQ(S_OK, mEngine->PlayPreview(second.Path()));
    EXPECT_TRUE(mEngine->IsPreviewPlaying());
    EXPECT_EQ(S_OK, mEngine->StopPreview());
    mRecorder->Drain();
    const auto files = mRecorder->Payloads<NB::LWaveFile>(NID_WAV_FILE_PLAYBACK_STOPPED);
    // One notification for the replaced file and one for the stopped file, in that order, each
    // with its own path.
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(first.Path(), files[0]->GetFilePath());
    EXPECT_EQ(second.Path(), files[1]->GetFilePath());
    EXPECT_FALSE(mEngine->IsPreviewPlaying());
}

namespace
{

// The preview output's set-up as a slow audio driver makes it: held until released (or the tests'
// wait has passed), counted, and on a thread of its own.
class HeldOutputOpener
{
public:
    HeldOutputOpener()
    {
        // The opener is shared by all previews and keeps a pointer to this object. A test
        // therefore creates the object before it starts the engine.
        LEnginePreview::SetOutputOpener(
            [this]
            {
                // Thread and count are stored before the signal, so a test that has waited for the
                // call reads finished values.
                mOnTestThread = GetCurrentThreadId() == mTestThread;
                ++mCalls;
                mCalled.Set();
                // The wait is limited, so a test that fails before releasing does not block the
                // set-up for good.
                mRelease.Wait(NBTest::kWaitMs);
                return LEnginePreview::OpenDefaultOutput();
            });
    }
    ~HeldOutputOpener()
    {
        // A set-up still being held is let go first; then an empty opener takes the place of the
        // one that points to this object.
        Release();
        LEnginePreview::SetOutputOpener(LEnginePreview::OutputOpener());
    }
    bool WaitUntilCalled() { return mCalled.Wait(NBTest::kWaitMs) == WAIT_OBJECT_0; }
    void Release() { mRelease.Set(); }

    std::atomic<int> mCalls{0};
    std::atomic<bool> mOnTestThread{false};

private:
    // Initialised on the thread that creates the object, which is the test's own, and before the
    // constructor body installs the opener that compares against it.
    const DWORD mTestThread = GetCurrentThreadId();
    NB::Event mCalled{false};
    NB::Event mRelease{false};
};

} // namespace

// Holds the output's set-up and checks that the engine is already usable, then starts a preview
// that can finish only after the release.
TEST_F(RootModuleEnginePreviewTest, TheEngineStartsWithoutWaitingForTheOutputAndTheFirstPreviewWaitsForIt)
{
    HeldOutputOpener opener;
    Start();
    ASSERT_TRUE(opener.WaitUntilCalled());
    EXPECT_FALSE(opener.mOnTestThread);
    // The engine has started and answers while its output is still being set up; nothing can play
    // yet, and asking so never waits.
    EXPECT_FALSE(mEngine->GetPreview().IsOutputSetUp());
    EXPECT_FALSE(mEngine->IsPreviewPlaying());
    EXPECT_EQ(1, mEngine->StopPreview());

    LTempFile tone(L"held.wav", ToneFile(4410));
    std::atomic<bool> played{false};
    // A failure code to begin with, so a preview that never stored its result would not pass for a
    // success.
    HRESULT result = E_PENDING;
    // The preview blocks until the output is ready, so it needs a thread of its own; on the test's
    // thread the release would not be reached in time.
    std::thread preview(
        [&]
        {
            result = mEngine->PlayPreview(tone.Path());
            played = true;
        });
    // Copied before the release, because afterwards the preview may finish at any moment.
    const bool playedWhileHeld = played;
    opener.Release();
    // The result is a plain variable and may be read only after the join. The join also has to
    // come before any skip, as destroying a running std::thread ends the program.
    preview.join();
    EXPECT_FALSE(playedWhileHeld);
    EXPECT_TRUE(mEngine->GetPreview().IsOutputSetUp());
    // The preview used the output opened at the start and did not open a second one.
    EXPECT_EQ(1, opener.mCalls);
    if (FAILED(result))
        GTEST_SKIP() << "no audio output on this machine (" << std::hex << result << ")";
    ASSERT_TRUE(mRecorder->WaitUntil([&] { return mRecorder->Count(NID_WAV_FILE_PLAYBACK_STOPPED) == 1; }));
}

TEST_F(RootModuleEnginePreviewTest, AnEngineReleasedDuringTheOutputSetUpWaitsForItAndGoes)
{
    HeldOutputOpener opener;
    Start();
    // Makes sure the set-up is really under way; otherwise the engine might be gone before there
    // was anything to wait for.
    ASSERT_TRUE(opener.WaitUntilCalled());
    // The last outside reference goes: the engine lets go of its preview, which waits for the set-up.
    std::thread release(
        [&]
        {
            // Letting go of the engine waits for the held set-up, so it runs beside the test,
            // which can then release the opener.
            mEngine->Shutdown();
            mEngine.Reset();
        });
    opener.Release();
    release.join();
    // Checked after the join, when the last reference is gone and the engine must have been
    // destroyed.
    EXPECT_TRUE(mDestroyed);
    EXPECT_EQ(1, opener.mCalls);
}
