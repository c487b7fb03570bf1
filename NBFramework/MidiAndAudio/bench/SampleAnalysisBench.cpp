// Measures the sample analysis over a folder of WAV files: every file is opened, parsed, and measured
// over its whole length (peak and RMS), as the sample import and the automatic mapping do.
// Usage: SampleAnalysisBench FOLDER [REPEATS]
// Prints one line per file and a summary line "analysed N files, B bytes in S s".
// Run by hand (see run-analysis-bench next to this file); not a test.

#include "NBFramework/MidiAndAudio/Audio/SampleAnalysis.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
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
    return files;
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
    {
        fwprintf(stderr, L"usage: SampleAnalysisBench FOLDER [REPEATS]\n");
        return 2;
    }
    const std::vector<std::wstring> files = WaveFiles(argv[1]);
    const int repeats = argc > 2 ? std::max(1, _wtoi(argv[2])) : 1;
    if (files.empty())
    {
        fwprintf(stderr, L"no .wav files in %s\n", argv[1]);
        return 1;
    }
    uint64_t bytes = 0;
    int failures = 0;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    for (int r = 0; r < repeats; ++r)
    {
        for (const std::wstring& path : files)
        {
            NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(NB::String(path.c_str()));
            if (wave->Parse() < NB::LRiffFile::kMalformedButUsable)
            {
                ++failures;
                continue;
            }
            const float peak = NB::GetWaveFilePeakDB(*wave, 0, -1);
            const float rms = NB::GetWaveFileRmsDB(*wave, 0, -1);
            bytes += wave->GetDataSize();
            if (r == 0)
            {
                wprintf(L"%s peak %.2f dB rms %.2f dB\n", path.c_str(), peak, rms);
            }
        }
    }
    QueryPerformanceCounter(&end);
    const double seconds = Seconds(start, end);
    wprintf(L"analysed %d files, %I64u bytes in %.3f s (%.1f MB/s), %d unusable\n",
            int(files.size()) * repeats, bytes, seconds, seconds > 0 ? bytes / seconds / 1e6 : 0.0, failures);
    return failures == 0 ? 0 : 1;
}
