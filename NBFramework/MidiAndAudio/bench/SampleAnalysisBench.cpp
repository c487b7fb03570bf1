// Measures the sample analysis over a folder of WAV files, timed inside the program so that Wine's start-up
// stays out (run-analysis-bench times an empty run apart). Each run times every chosen measure once over
// every file:
//   read      one plain read of each file with ReadFile, in blocks of the analysis' size: the floor
//   peak      GetWaveFilePeakDB over the whole file
//   rms       GetWaveFileRmsDB over the whole file
//   levels    GetWaveFileLevels: peak and RMS from one read, as the automatic mapping measures
//   portable  the levels' pass with the portable loops, as on a processor without AVX2
//   separate  GetWaveFilePeakDB then GetWaveFileRmsDB: the two reads a caller made before the combined pass
// Usage: SampleAnalysisBench FOLDER [RUNS [MEASURE...]]
// RUNS 0 measures nothing. Prints "file NAME peak P rms R" per file (when levels ran), then
// "measure NAME runs N min A median B max C bytes D" per measure, times in seconds.
// Run by hand through run-analysis-bench next to this file; not a test.

#include "NBFramework/MidiAndAudio/Audio/SampleAnalysis.h"
#include "NBFramework/MidiAndAudio/Audio/SampleLevels.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

std::vector<std::wstring> WaveFiles(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*.wav").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
    {
        return files;
    }
    do
    {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        {
            files.push_back(folder + L"\\" + entry.cFileName);
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    std::sort(files.begin(), files.end());
    return files;
}

constexpr DWORD kRiffHeaderBytes = 12;

double Now()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// The bytes of the file, read and dropped: the 12-byte RIFF header first, as every reader of the format
// reads it, then blocks. The order matters from a cold cache: after a small first read Linux reads far
// ahead (read_ahead_kb), after a first read of a whole block it reads only what was asked, at half the speed.
uint64_t PlainRead(const std::wstring& path, std::vector<uint8_t>& block)
{
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return 0;
    }
    uint64_t total = 0;
    DWORD got = 0;
    if (ReadFile(file, block.data(), kRiffHeaderBytes, &got, nullptr))
    {
        total += got;
    }
    while (ReadFile(file, block.data(), DWORD(block.size()), &got, nullptr) && got != 0)
    {
        total += got;
    }
    CloseHandle(file);
    return total;
}

NB::RCPtr<NB::LWaveFile> Parsed(const std::wstring& path)
{
    NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(NB::String(path.c_str()));
    if (wave->Parse() < NB::LRiffFile::kMalformedButUsable)
    {
        fwprintf(stderr, L"not a usable wave file: %s\n", path.c_str());
        exit(1);
    }
    return wave;
}

// One measure over one file: returns the bytes it covered.
using Measure = std::function<uint64_t(const std::wstring& path)>;

struct NamedMeasure
{
    const char* mName;
    Measure mMeasure;
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
    {
        fwprintf(stderr, L"usage: SampleAnalysisBench FOLDER [RUNS [MEASURE...]]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(0, _wtoi(argv[2])) : 5;
    if (runs == 0)
    {
        return 0;
    }
    const std::vector<std::wstring> files = WaveFiles(argv[1]);
    if (files.empty())
    {
        fwprintf(stderr, L"no .wav files in %s\n", argv[1]);
        return 1;
    }

    std::vector<uint8_t> block(NB::kSampleLevelsBlockBytes);
    std::vector<NB::WaveFileLevels> results(files.size());
    size_t next = 0;
    const NamedMeasure all[] = {
        {"read", [&](const std::wstring& path) { return PlainRead(path, block); }},
        {"peak",
         [](const std::wstring& path)
         {
             NB::RCPtr<NB::LWaveFile> wave = Parsed(path);
             NB::GetWaveFilePeakDB(*wave, 0, -1);
             return uint64_t(wave->GetDataSize());
         }},
        {"rms",
         [](const std::wstring& path)
         {
             NB::RCPtr<NB::LWaveFile> wave = Parsed(path);
             NB::GetWaveFileRmsDB(*wave, 0, -1);
             return uint64_t(wave->GetDataSize());
         }},
        {"levels",
         [&](const std::wstring& path)
         {
             NB::RCPtr<NB::LWaveFile> wave = Parsed(path);
             results[next++ % files.size()] = NB::GetWaveFileLevels(*wave, 0, -1);
             return uint64_t(wave->GetDataSize());
         }},
        {"portable",
         [](const std::wstring& path)
         {
             NB::RCPtr<NB::LWaveFile> wave = Parsed(path);
             const uint32_t frames = wave->GetFrameCount();
             NB::MeasureSampleLevels(*wave, 0, frames, frames, NB::SampleLevelsLoops::kPortable);
             return uint64_t(wave->GetDataSize());
         }},
        {"separate",
         [](const std::wstring& path)
         {
             NB::RCPtr<NB::LWaveFile> wave = Parsed(path);
             NB::GetWaveFilePeakDB(*wave, 0, -1);
             NB::GetWaveFileRmsDB(*wave, 0, -1);
             return uint64_t(wave->GetDataSize());
         }},
    };
    std::vector<const NamedMeasure*> chosen;
    for (const NamedMeasure& measure : all)
    {
        bool wanted = argc <= 3;
        for (int i = 3; i < argc; ++i)
        {
            wanted = wanted || std::wstring(argv[i]) ==
                                   std::wstring(measure.mName, measure.mName + strlen(measure.mName));
        }
        if (wanted)
        {
            chosen.push_back(&measure);
        }
    }

    std::vector<std::vector<double>> times(chosen.size());
    std::vector<uint64_t> bytes(chosen.size(), 0);
    for (int r = 0; r < runs; ++r)
    {
        for (size_t m = 0; m < chosen.size(); ++m)
        {
            uint64_t covered = 0;
            const double start = Now();
            for (const std::wstring& path : files)
            {
                covered += chosen[m]->mMeasure(path);
            }
            times[m].push_back(Now() - start);
            bytes[m] = covered;
        }
    }

    if (next != 0)
    {
        for (size_t i = 0; i < files.size(); ++i)
        {
            const size_t slash = files[i].find_last_of(L'\\');
            wprintf(L"file %ls peak %.4f rms %.4f\n", files[i].substr(slash + 1).c_str(), results[i].mPeakDB,
                    results[i].mRmsDB);
        }
    }
    for (size_t m = 0; m < chosen.size(); ++m)
    {
        std::vector<double>& t = times[m];
        std::sort(t.begin(), t.end());
        const double median = (t[(t.size() - 1) / 2] + t[t.size() / 2]) / 2;
        wprintf(L"measure %hs runs %d min %.6f median %.6f max %.6f bytes %I64u\n", chosen[m]->mName, runs,
                t.front(), median, t.back(), bytes[m]);
    }
    return 0;
}
