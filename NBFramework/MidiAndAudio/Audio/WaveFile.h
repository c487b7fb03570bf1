#pragma once

#include "NBFramework/MidiAndAudio/Audio/RiffFile.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>
#include <vector>

namespace NB
{

// The sample format of a wave file: the fields of the "fmt " chunk (the Windows WAVEFORMATEX layout) and
// an owned copy of its extension bytes.
struct WaveFormat
{
    uint16_t mFormatTag = 1;
    uint16_t mChannels = 2;
    uint32_t mSamplesPerSec = 44100;
    uint32_t mAvgBytesPerSec = 176400;
    uint16_t mBlockAlign = 4; // bytes per frame
    uint16_t mBitsPerSample = 16;
    uint16_t mExtensionSize = 0;
    std::vector<uint8_t> mExtension;
};

// A WAVE file: the RIFF file whose "fmt " chunk describes integer PCM samples in its "data" chunk. Parse
// finds both chunks and keeps the format; ReadFrames reads frames, converting sample width and channel
// layout. Only integer PCM of 1 to 4 bytes per sample is accepted: other formats (IEEE float, compressed)
// are refused by Parse rather than read as something they are not.
//
// Threads: used by one thread at a time (the UI thread for analysis and import, the audio device's worker
// for preview); ReadChunk underneath is locked.
class LWaveFile : public LRiffFile, public virtual LRefCountedObject
{
public:
    // Problem bit set by Parse (beside those of LRiffFile) when the format is one this reader cannot read:
    // not integer PCM, no channels, a block alignment that holds no whole sample per channel, or samples
    // wider than 4 bytes.
    static constexpr uint16_t kProblemUnsupportedFormat = 0x10;
    // The "fmt " index when there is none.
    static constexpr uint32_t kNoFormatChunk = 0xFFFF;

    // A new, unparsed wave file on the path; baseOffset is the position of the RIFF header (0 for a file).
    static RCPtr<LWaveFile> Create(const String& path, uint32_t baseOffset = 0);

    // The wave checks on top of LRiffFile::Parse: kOk, kMalformedButUsable (still readable), or kUnusable
    // or kNoChunkStructure. Callers treat a result below kMalformedButUsable as an unusable file.
    int32_t Parse() override;

    const WaveFormat& GetFormat() const { return mFormat; }
    uint16_t GetChannels() const { return mFormat.mChannels; }
    uint32_t GetSamplesPerSec() const { return mFormat.mSamplesPerSec; }
    uint16_t GetBlockAlign() const { return mFormat.mBlockAlign; }
    uint16_t GetBitsPerSample() const { return mFormat.mBitsPerSample; }
    // Bytes of one sample of one channel: block alignment / channels (0 when there are no channels).
    uint16_t GetBytesPerSample() const;
    uint32_t GetFormatChunkIndex() const { return mFormatIndex; }
    uint32_t GetDataChunkIndex() const { return mDataIndex; } // 0 = none
    uint32_t GetDataSize() const;
    // Whole frames in the "data" chunk; 0 without one.
    uint32_t GetFrameCount() const;

    // Reads up to frameCount frames from startFrame, channels firstChannel..lastChannel of the file, into
    // interleaved destination frames of destChannels samples of destBytesPerSample bytes, starting at
    // destination channel destFirstChannel. destChannels 0 means lastChannel - firstChannel + 1,
    // destBytesPerSample 0 the file's width. Samples are integers, not scaled: a wider destination sample
    // is sign-extended, a narrower one keeps the low-order bytes; one-byte samples are unsigned (128 = 0).
    // Source channels past the file's count give 0; channels that fall outside the destination frame are
    // not written. Returns the frames read: fewer than asked at the end of the data.
    uint32_t ReadFrames(uint32_t startFrame, uint16_t firstChannel, uint16_t lastChannel, uint32_t frameCount,
                        void* destination, uint16_t destChannels = 0, uint16_t destFirstChannel = 0,
                        uint16_t destBytesPerSample = 0);

    ~LWaveFile() override;

protected:
    LWaveFile(const String& path, uint32_t baseOffset);

private:
    int32_t Refuse(uint16_t problem);
    bool IsReadableFormat() const;

    uint32_t mFormatIndex = kNoFormatChunk;
    uint32_t mDataIndex = 0;
    WaveFormat mFormat;
};

} // namespace NB
