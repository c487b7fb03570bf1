// Plays a WAV file through the real audio path (the audio library, Wine's drivers, the test sink that
// tools/with-services starts) and compares what the sink received with the file.

#include "NBFramework/MidiAndAudio/Audio/AudioWavFilePlayer.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include "PlaybackReports.h"
#include "WaveFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace WaveFixtures;

namespace
{

constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrames = kRate; // one second
// The sine swells from the first to the last amplitude, so the level heard tells where in the file it was.
constexpr double kFirstAmplitude = 0.1;
constexpr double kLastAmplitude = 0.5;
// The recording's bound, which only a failing test reaches: it ends once the test has heard enough.
constexpr int kRecordSeconds = 120;
// What the recorder must have captured after the player reported the end, before the recording stops:
// the last frames are still on their way through Wine's mixer and the sound server then, and on a
// loaded machine they may come late. Counted in the recording's own frames, not in time passed.
constexpr uint64_t kBytesAfterTheEnd = uint64_t(kRate) * 4 * 2; // two seconds of 16-bit stereo
constexpr int kAttempts = 3;

double Amplitude(double frame)
{
    return kFirstAmplitude + (kLastAmplitude - kFirstAmplitude) * frame / kFrames;
}

// A swelling 440 Hz sine on both channels, and its RMS.
Bytes Sine(double& rms)
{
    std::vector<int32_t> samples;
    double sum = 0;
    for (uint32_t i = 0; i < kFrames; ++i)
    {
        const double x = Amplitude(i) * std::sin(2.0 * 3.14159265358979 * 440.0 * i / kRate);
        const int32_t s = int32_t(std::lround(x * 32767.0));
        sum += (s / 32768.0) * (s / 32768.0);
        samples.push_back(s);
        samples.push_back(s);
    }
    rms = std::sqrt(sum / kFrames);
    return Wave(2, kRate, 2, samples);
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The Windows name of a path of the machine Wine runs on.
std::wstring WindowsPath(const std::string& unixPath)
{
    using Converter = WCHAR*(CDECL*)(LPCSTR);
    const FARPROC proc = GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name");
    if (auto convert = reinterpret_cast<Converter>(reinterpret_cast<void*>(proc)))
    {
        if (WCHAR* converted = convert(unixPath.c_str()))
        {
            std::wstring result(converted);
            HeapFree(GetProcessHeap(), 0, converted);
            return result;
        }
    }
    std::wstring result = L"Z:" + Widen(unixPath);
    for (wchar_t& c : result)
    {
        c = c == L'/' ? L'\\' : c;
    }
    return result;
}

// The size of the file at path; -1 when it is not there.
int64_t FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return int64_t((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

// Waits until the file exists with at least minimumBytes; polls, as the recorder is another program.
bool WaitForFile(const std::wstring& path, int64_t minimumBytes, DWORD timeoutMs = NBTest::kWaitMs)
{
    return NBTest::WaitUntil([&] { return FileSize(path) >= minimumBytes; }, timeoutMs);
}

// What the recording holds of the sine. Drivers under load may leave gaps of silence (the sound then
// goes on late, nothing is lost); they count neither as sound nor into the level. How long those gaps
// are depends on the machine's load alone (the player's own pacing is shown against a stand-in device
// in AudioWavFilePlayerTests), so it is not held against the player here.
struct Heard
{
    size_t mFrames = 0; // from the first to the last loud frame, outside gaps
    double mFirstLevel = 0;
    double mLastLevel = 0;
    double mPeak = 0;
    double mRms = 0;
    double mChannelDifference = 0;
};

Heard Analyse(const Bytes& raw)
{
    const size_t frames = raw.size() / 4;
    auto sample = [&raw](size_t frame, int channel)
    {
        const size_t at = frame * 4 + size_t(channel) * 2;
        return int16_t(uint16_t(raw[at] | (raw[at + 1] << 8))) / 32768.0;
    };
    const double loud = 0.05;
    size_t first = frames;
    size_t last = 0;
    for (size_t f = 0; f < frames; ++f)
    {
        if (std::fabs(sample(f, 0)) > loud)
        {
            first = std::min(first, f);
            last = f;
        }
    }
    Heard heard;
    if (first > last)
    {
        return heard;
    }
    // A sine crosses zero for a sample or two; a gap is a run of silence longer than a quarter period.
    const size_t gapFrames = kRate / 440 / 4;
    const double silent = 0.002;
    double sum = 0;
    size_t run = 0;
    for (size_t f = first; f <= last; ++f)
    {
        const double left = sample(f, 0);
        heard.mPeak = std::max(heard.mPeak, std::fabs(left));
        heard.mChannelDifference = std::max(heard.mChannelDifference, std::fabs(left - sample(f, 1)));
        run = std::fabs(left) < silent ? run + 1 : 0;
        heard.mFrames += 1;
        sum += left * left;
        if (run == gapFrames)
        {
            heard.mFrames -= gapFrames; // frames of a gap that were counted before it was one
        }
        else if (run > gapFrames)
        {
            heard.mFrames -= 1;
        }
    }
    heard.mRms = std::sqrt(sum / double(heard.mFrames));
    const size_t period = kRate / 440 + 1;
    for (size_t f = first; f < first + 2 * period; ++f)
    {
        heard.mFirstLevel = std::max(heard.mFirstLevel, std::fabs(sample(f, 0)));
    }
    for (size_t f = last + 1 - 2 * period; f <= last; ++f)
    {
        heard.mLastLevel = std::max(heard.mLastLevel, std::fabs(sample(f, 0)));
    }
    return heard;
}

bool HeardAll(const Heard& heard, double fileRms)
{
    return std::fabs(double(heard.mFrames) - kFrames) <= kFrames * 0.02 &&
           std::fabs(heard.mFirstLevel - Amplitude(0)) <= 0.02 &&
           std::fabs(heard.mLastLevel - Amplitude(kFrames)) <= 0.02 &&
           std::fabs(heard.mPeak - kLastAmplitude) <= 0.02 &&
           std::fabs(heard.mRms - fileRms) <= fileRms * 0.05 && heard.mChannelDifference < 0.01;
}

// Records the test sink while the player plays the file to its end, and analyses the recording.
// The recorder is a program of the machine Wine runs on: Wine starts it, but can neither wait for it nor
// signal it, so its progress shows in its file names and sizes, and a file of the test's stops it.
Heard PlayAndRecord(NB::LAudioWavFilePlayer& player, PlaybackReports& reports,
                    const NB::RCPtr<NB::LWaveFile>& wave, const char* recorder, const char* recordings)
{
    static int count = 0;
    const std::string recording = std::string(recordings) + "/preview-" +
                                  std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count) +
                                  ".raw";
    std::string command =
        "/bin/bash \"" + std::string(recorder) + "\" \"" + recording + "\" " + std::to_string(kRecordSeconds);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    Heard heard;
    EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    if (process.hProcess != nullptr)
    {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    const std::wstring recorded = WindowsPath(recording);
    const std::wstring part = recorded + L".part";
    if (!WaitForFile(part, 1))
    {
        ADD_FAILURE() << "the recorder did not start";
        return heard;
    }
    EXPECT_EQ(S_OK, player.Play(wave));
    EXPECT_TRUE(reports.WaitFor(reports.Count() + 1)) << "no report of the end";
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(WaitForFile(part, FileSize(part) + int64_t(kBytesAfterTheEnd)))
        << "the recorder took nothing after the end";
    CloseHandle(
        CreateFileW((recorded + L".stop").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!WaitForFile(recorded, 0))
    {
        ADD_FAILURE() << "the recorder did not finish";
        return heard;
    }
    heard = Analyse(ReadFileBytes(recorded));
    DeleteFileW(recorded.c_str());
    return heard;
}

} // namespace

TEST(PreviewPlayback, PlaysAWaveFileThroughTheDefaultOutputAndReportsTheEndOnce)
{
    TempFolder folder;
    double fileRms = 0;
    NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(folder.Write(L"sine.wav", Sine(fileRms)));
    NB::RCPtr<NB::LAudioWavFilePlayer> player = new NB::LAudioWavFilePlayer;
    NB::RCPtr<PlaybackReports> reports = new PlaybackReports;
    ASSERT_EQ(S_OK, player->SetCallbackReceiver(reports));

    // As the engine does: the device of the search, whatever it found.
    NB::AudioDeviceID id;
    const HRESULT found = NB::LAudioDevice::FindDefaultOutputDevice(id);
    NB::RCPtr<NB::LAudioDevice> device = NB::LAudioDevice::Create(id);
    ASSERT_EQ(S_OK, player->SetAudioDevice(device));
    if (FAILED(found))
    {
        // Without an audio output the player fails cleanly.
        EXPECT_NE(S_OK, player->Play(wave));
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(0u, reports->Count());
        player->SetAudioDevice(nullptr);
        GTEST_SKIP() << "no audio output device (tools/with-services starts one)";
    }
    ASSERT_TRUE(device);
    const char* recorder = std::getenv("NB_AUDIO_RECORD");
    const char* recordings = std::getenv("NB_AUDIO_RECORDINGS");
    if (recorder == nullptr || recordings == nullptr)
    {
        player->SetAudioDevice(nullptr);
        GTEST_SKIP() << "no recording of the output (tools/with-services provides one)";
    }

    // The machine's own audio stack (Wine's mixer, the sound server, the recorder) now and then stalls for
    // a moment under load and loses what passed meanwhile; a fault of the player shows in every attempt.
    Heard heard;
    int attempts = 0;
    while (attempts < kAttempts)
    {
        ++attempts;
        SCOPED_TRACE(testing::Message() << "attempt " << attempts);
        ASSERT_NO_FATAL_FAILURE(heard = PlayAndRecord(*player, *reports, wave, recorder, recordings));
        ASSERT_EQ(size_t(attempts), reports->Count()) << "the end is reported once";
        EXPECT_EQ(wave.Get(), reports->At(size_t(attempts) - 1));
        if (HeardAll(heard, fileRms))
        {
            break;
        }
    }
    player->SetCallbackReceiver(nullptr);
    player->SetAudioDevice(nullptr);

    // All of the file was heard, from its start to its end, at its level, on both channels.
    EXPECT_NEAR(double(kFrames), double(heard.mFrames), kFrames * 0.02) << "sound heard, without gaps";
    EXPECT_NEAR(Amplitude(0), heard.mFirstLevel, 0.02) << "the start";
    EXPECT_NEAR(Amplitude(kFrames), heard.mLastLevel, 0.02) << "the end";
    EXPECT_NEAR(kLastAmplitude, heard.mPeak, 0.02);
    EXPECT_NEAR(fileRms, heard.mRms, fileRms * 0.05);
    EXPECT_LT(heard.mChannelDifference, 0.01);
    RecordProperty("Attempts", attempts);
}
