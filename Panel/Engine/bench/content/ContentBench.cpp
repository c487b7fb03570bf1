// Figures of the user-content zip export and the content-package import, run by hand through
// run-content-bench (which times the baselines on the same files beside them):
//
//   ContentBench.exe make <folder> <count> <seconds>   writes count WAV files of the given length
//   ContentBench.exe zip <folder> <archive>            ZipFiles of every file below folder\SAMPLES
//   ContentBench.exe package <folder> <package>        a content package of folder\SAMPLES (untimed)
//   ContentBench.exe import <package> <root>           applies the package below root (one pass)
//   ContentBench.exe nop                               nothing: the program's start alone
//
// Each timed command prints lines "<name> <milliseconds>" for the work alone, without the
// program's start; after the import, a pass that only checks the package is timed apart.

#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/ContentPackage.h"
#include "Panel/Engine/ZipArchive.h"

#include <shellapi.h>
#include <windows.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;

void PutWord(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutHalf(std::string& bytes, uint16_t value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

// A drum-like 16-bit stereo sample: a decaying tone with noise, as real samples compress.
std::string MakeWave(int index, double seconds)
{
    const uint32_t frames = static_cast<uint32_t>(seconds * kSampleRate);
    const uint32_t dataSize = frames * kChannels * 2;
    std::string bytes;
    bytes.reserve(44 + dataSize);
    bytes += "RIFF";
    PutWord(bytes, 36 + dataSize);
    bytes += "WAVEfmt ";
    PutWord(bytes, 16);
    PutHalf(bytes, 1);
    PutHalf(bytes, kChannels);
    PutWord(bytes, kSampleRate);
    PutWord(bytes, kSampleRate * kChannels * 2);
    PutHalf(bytes, kChannels * 2);
    PutHalf(bytes, 16);
    bytes += "data";
    PutWord(bytes, dataSize);
    uint32_t noise = 12345u + static_cast<uint32_t>(index);
    const double frequency = 60.0 + 7.0 * index;
    for (uint32_t frame = 0; frame < frames; ++frame)
    {
        const double t = static_cast<double>(frame) / kSampleRate;
        noise = noise * 1664525u + 1013904223u;
        const double value = std::exp(-3.0 * t) * (0.6 * std::sin(6.283185307 * frequency * t) +
                                                   0.3 * (static_cast<double>(noise >> 16) / 32768.0 - 1.0));
        const int16_t sample = static_cast<int16_t>(value * 32000.0);
        for (int channel = 0; channel < kChannels; ++channel)
            PutHalf(bytes, static_cast<uint16_t>(sample));
    }
    return bytes;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string ReadWholeFile(const std::wstring& path)
{
    std::string bytes;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    std::vector<char> block(1 << 20);
    DWORD read = 0;
    while (ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &read, nullptr) && read > 0)
        bytes.append(block.data(), read);
    CloseHandle(file);
    return bytes;
}

std::vector<std::wstring> ListSamples(const std::wstring& folder)
{
    NB::Array<NB::String> files;
    NB::ListFiles(NB::String((folder + L"\\SAMPLES").c_str()), NB::String(L"*.wav"), files);
    std::vector<std::wstring> names;
    for (const NB::String& file : files)
        names.push_back(NB::GetFileName(file).GetData());
    return names;
}

double Milliseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

int Make(const std::wstring& folder, int count, double seconds)
{
    NB::CreateFolderPath(NB::String((folder + L"\\SAMPLES").c_str()));
    for (int i = 0; i < count; ++i)
    {
        wchar_t name[64];
        swprintf(name, 64, L"\\SAMPLES\\Drum %03d.wav", i);
        if (!WriteWholeFile(folder + name, MakeWave(i, seconds)))
            return 1;
    }
    return 0;
}

int Zip(const std::wstring& folder, const std::wstring& archive)
{
    ZipEntryList entries;
    for (const std::wstring& name : ListSamples(folder))
        entries.Append(ZipEntry{NB::String((folder + L"\\SAMPLES\\" + name).c_str()),
                                NB::String((L"SAMPLES\\" + name).c_str())});
    DeleteFileW(archive.c_str());
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    const HRESULT result = ZipFiles(NB::String(archive.c_str()), entries);
    QueryPerformanceCounter(&end);
    std::printf("zip %.1f\n", Milliseconds(start, end));
    return result == S_OK ? 0 : 1;
}

int Package(const std::wstring& folder, const std::wstring& packagePath)
{
    std::string bytes = "QKPK";
    PutWord(bytes, 0);
    bytes.push_back(3);
    bytes += "SAMPLES";
    bytes.push_back('\0');
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    for (const std::wstring& name : ListSamples(folder))
    {
        const std::string data = ReadWholeFile(folder + L"\\SAMPLES\\" + name);
        bytes.push_back(1);
        bytes += std::string("SAMPLES/") + NB::String(name.c_str()).ToUtf8().GetData();
        bytes.push_back('\0');
        PutWord(bytes, static_cast<uint32_t>(data.size()));
        bytes += data;
        PutWord(bytes, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                                   static_cast<uInt>(data.size()))));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    PutWord(bytes, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                               static_cast<uInt>(bytes.size()))));
    return WriteWholeFile(packagePath, bytes) ? 0 : 1;
}

int Import(const std::wstring& packagePath, const std::wstring& root)
{
    NB::DeletePathRecursive(NB::String(root.c_str()), true);
    NB::CreateFolderPath(NB::String(root.c_str()));
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    LContentPackage package;
    HRESULT result = package.Open(NB::String(packagePath.c_str()));
    if (result == S_OK)
        result = package.ReadHeader();
    if (result == S_OK)
        result = package.Apply(NB::String(root.c_str()), nullptr);
    package.Close();
    QueryPerformanceCounter(&end);
    // For reference, apart from the import: one pass that only reads and checks the package (from
    // the page cache the import left), the part of the import that writes nothing.
    LARGE_INTEGER checkStart;
    LARGE_INTEGER checkEnd;
    QueryPerformanceCounter(&checkStart);
    if (package.Open(NB::String(packagePath.c_str())) == S_OK)
        package.Verify();
    package.Close();
    QueryPerformanceCounter(&checkEnd);
    std::printf("import %.1f\ncheck %.1f\n", Milliseconds(start, end), Milliseconds(checkStart, checkEnd));
    return result == S_OK ? 0 : 1;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"make" && argc == 5)
        return Make(argv[2], _wtoi(argv[3]), _wtof(argv[4]));
    if (command == L"zip" && argc == 4)
        return Zip(argv[2], argv[3]);
    if (command == L"package" && argc == 4)
        return Package(argv[2], argv[3]);
    if (command == L"import" && argc == 4)
        return Import(argv[2], argv[3]);
    if (command == L"nop")
        return 0;
    std::fprintf(stderr, "usage: ContentBench make|zip|package|import|nop ...\n");
    return 2;
}
