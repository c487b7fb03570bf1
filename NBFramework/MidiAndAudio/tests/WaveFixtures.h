#pragma once
// Small RIFF and WAVE files built in code for the tests, and a temporary folder to put them in.

#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/TestSupport/TempFolder.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace WaveFixtures
{

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void Put32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(uint8_t(value >> (8 * i)));
    }
}

inline void PutId(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }

// One chunk: header and data, with an optional pad byte after it and an optional declared size that
// differs from the data's.
struct Chunk
{
    std::string mId;
    Bytes mData;
    bool mPad = false;
    int64_t mDeclaredSize = -1; // -1: the data's size
};

// A RIFF file of the chunks. riffSize -1 computes it from what follows the size field.
inline Bytes Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE", int64_t riffSize = -1,
                  const char* riffId = "RIFF")
{
    Bytes body;
    PutId(body, form);
    for (const Chunk& chunk : chunks)
    {
        PutId(body, chunk.mId.c_str());
        Put32(body, uint32_t(chunk.mDeclaredSize >= 0 ? chunk.mDeclaredSize : int64_t(chunk.mData.size())));
        body.insert(body.end(), chunk.mData.begin(), chunk.mData.end());
        if (chunk.mPad)
        {
            body.push_back(0);
        }
    }
    Bytes file;
    PutId(file, riffId);
    Put32(file, uint32_t(riffSize >= 0 ? riffSize : int64_t(body.size())));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The fields of a "fmt " chunk; size 16 leaves out the extension size, bigger sizes add it (extension
// size = size - 18 unless given) and zero extension bytes.
struct Format
{
    uint16_t mTag = 1;
    uint16_t mChannels = 2;
    uint32_t mRate = 44100;
    uint16_t mBlockAlign = 4;
    uint16_t mBits = 16;
    uint32_t mSize = 16;
    int32_t mExtensionSize = -1;
    Bytes mExtension;
};

inline Chunk FormatChunk(const Format& f)
{
    Bytes data;
    Put16(data, f.mTag);
    Put16(data, f.mChannels);
    Put32(data, f.mRate);
    Put32(data, f.mRate * f.mBlockAlign);
    Put16(data, f.mBlockAlign);
    Put16(data, f.mBits);
    if (f.mSize >= 18)
    {
        Put16(data, uint32_t(f.mExtensionSize >= 0 ? f.mExtensionSize : int32_t(f.mSize) - 18));
        data.insert(data.end(), f.mExtension.begin(), f.mExtension.end());
    }
    data.resize(f.mSize, 0);
    return Chunk{"fmt ", data};
}

inline Format PcmFormat(uint16_t channels, uint32_t rate, uint16_t bytesPerSample)
{
    Format f;
    f.mChannels = channels;
    f.mRate = rate;
    f.mBlockAlign = uint16_t(channels * bytesPerSample);
    f.mBits = uint16_t(8 * bytesPerSample);
    return f;
}

// Interleaved integer samples of the given width, little-endian; one-byte samples are stored unsigned.
inline Bytes Samples(const std::vector<int32_t>& samples, uint16_t bytesPerSample)
{
    Bytes data;
    for (int32_t s : samples)
    {
        const uint32_t value = bytesPerSample == 1 ? uint32_t(s + 128) : uint32_t(s);
        for (uint16_t i = 0; i < bytesPerSample; ++i)
        {
            data.push_back(uint8_t(value >> (8 * i)));
        }
    }
    return data;
}

// A complete PCM wave file of interleaved samples.
inline Bytes Wave(uint16_t channels, uint32_t rate, uint16_t bytesPerSample,
                  const std::vector<int32_t>& samples)
{
    return Riff({FormatChunk(PcmFormat(channels, rate, bytesPerSample)),
                 Chunk{"data", Samples(samples, bytesPerSample)}});
}

// Pseudo-random samples of the width at a third of full scale, or over all of it with the most negative
// value among them.
inline std::vector<int32_t> Noise(size_t count, uint16_t bytesPerSample, bool fullRange)
{
    std::vector<int32_t> samples(count);
    const int shift = 32 - 8 * bytesPerSample;
    uint32_t state = 12345u + bytesPerSample;
    for (int32_t& sample : samples)
    {
        state = state * 1664525u + 1013904223u;
        sample = (int32_t(state) >> shift) / (fullRange ? 1 : 3);
    }
    if (fullRange && count > 0)
    {
        samples[count / 2] = int32_t(uint32_t(-1) << (8 * bytesPerSample - 1));
    }
    return samples;
}

// The whole content of a file; empty when it cannot be read.
inline Bytes ReadFileBytes(const std::wstring& path)
{
    Bytes bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb"))
    {
        uint8_t block[65536];
        size_t n = 0;
        while ((n = fread(block, 1, sizeof block, file)) > 0)
        {
            bytes.insert(bytes.end(), block, block + n);
        }
        fclose(file);
    }
    return bytes;
}

// A test's own folder (the shared test folder, with a non-ASCII name), with the byte helpers the audio
// tests use.
class TempFolder : public NBTest::TempFolder
{
public:
    TempFolder() : NBTest::TempFolder(L"nbaudio") {}

    // Writes the bytes to a file of the folder and returns its path. The C library's shared open lets
    // a test rewrite a file that a wave object it still holds has open.
    NB::String Write(const wchar_t* name, const Bytes& bytes) const
    {
        const NB::String path = PathOf(name);
        FILE* file = _wfopen(path.GetData(), L"wb");
        if (file != nullptr)
        {
            if (!bytes.empty())
            {
                fwrite(bytes.data(), 1, bytes.size(), file);
            }
            fclose(file);
        }
        return path;
    }

    Bytes Read(const wchar_t* name) const { return ReadFileBytes(NBTest::TempFolder::PathOf(name)); }

    NB::String PathOf(const wchar_t* name) const
    {
        return NB::String(NBTest::TempFolder::PathOf(name).c_str());
    }
};

} // namespace WaveFixtures
