/*
 * Parses a RIFF WAVE file and hands out its sample frames, on top of the chunk access of
 * LRiffFile. Parse finds the "fmt " and "data" chunks, decodes the format into mFormat and accepts
 * integer PCM of one to four bytes per sample. The size queries and ReadFrames work from mFormat
 * and mDataIndex, so Parse comes first; after a refusal mDataIndex is 0 and ReadFrames returns 0
 * frames. ReadFrames copies directly when the caller wants the file's own layout, and otherwise
 * converts block by block, with Convert choosing the loop for the source width.
 */
#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace NB
{

namespace LE = LittleEndian;

namespace
{

constexpr uint16_t kFormatPcm = 0x0001;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kFormatFieldsSize = 16; // the fields up to the bits per sample
constexpr uint32_t kFormatHeaderSize = 18; // ... and the extension size
// WAVE_FORMAT_EXTENSIBLE: valid bits (2), channel mask (4), then the sub-format GUID, whose first four bytes
// are the format code and whose other twelve are the same for every standard code.
constexpr uint32_t kExtensibleSubFormatOffset = 6;
// The offset of 6 plus the 16 bytes of the GUID: an extension of this size holds the whole
// sub-format.
constexpr uint32_t kExtensibleSize = 22;
constexpr uint8_t kStandardGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                           0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

constexpr uint16_t kMaxBytesPerSample = 4;
constexpr uint16_t kMaxDestBytesPerSample = 8;
// Converted reads go through a scratch block of about this many bytes, so a large request never needs a
// buffer of its own size.
constexpr uint32_t kScratchBytes = 0x10000;

// One frame buffer seen as samples: where frame f, channel c lives.
struct SampleIter
{
    uint8_t* mData = nullptr;
    // Kept apart from channels times sample width, so pad bytes at the end of a frame are stepped
    // over.
    uint32_t mFrameStride = 0; // bytes per frame
    uint32_t mBytesPerSample = 0;

    uint8_t* At(uint32_t frame, uint32_t channel) const
    {
        // Widened before multiplying, so a far frame does not wrap at 32 bits. With a stride of 6
        // and 3 bytes per sample, frame 2, channel 1 lies at 2 * 6 + 3 = 15.
        return mData + size_t(frame) * mFrameStride + size_t(channel) * mBytesPerSample;
    }
};

// A source sample as a signed integer; one-byte samples are unsigned with 128 as zero.
template <int Bytes>
inline int32_t ReadSample(const uint8_t* p)
{
    if constexpr (Bytes == 1)
    {
        return int32_t(p[0]) - 128;
    }
    else if constexpr (Bytes == 2)
    {
        return int16_t(uint16_t(p[0] | (p[1] << 8)));
    }
    else if constexpr (Bytes == 3)
    {
        // The sample is built in the top three bytes, so that its sign bit is the sign bit of the
        // word and the shift down extends it: bytes FF FF FF become 0xFFFFFF00, then -1.
        return int32_t(uint32_t(p[0] << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
    }
    else
    {
        return int32_t(LE::Read32(p));
    }
}

// Writes the low-order bytes of the (sign-extended) value; a one-byte destination is unsigned again.
inline void WriteSample(uint8_t* p, int32_t value, uint32_t bytes)
{
    // 64 bits wide, because destinations of up to 8 bytes shift by as much as 56, which a 32-bit
    // value does not allow. The upper bytes then repeat the sign: -2 in 8 bytes is FE followed by
    // seven FF.
    const int64_t wide = value;
    if (bytes == 1)
    {
        p[0] = uint8_t(value + 128);
        return;
    }
    for (uint32_t i = 0; i < bytes; ++i)
    {
        p[i] = uint8_t(wide >> (8 * std::min<uint32_t>(i, 7)));
    }
}

// Values are not scaled between widths: a narrower destination keeps the low-order bytes.
// Requested channels the file does not have are written as zero, while destination channels
// outside the requested range are left untouched.
template <int SourceBytes>
void ConvertFrames(const SampleIter& source, uint32_t frames, uint32_t fileChannels, uint32_t firstChannel,
                   uint32_t channelCount, const SampleIter& dest, uint32_t destFirstChannel)
{
    for (uint32_t f = 0; f < frames; ++f)
    {
        for (uint32_t k = 0; k < channelCount; ++k)
        {
            const uint32_t c = firstChannel + k;
            const int32_t value = c < fileChannels ? ReadSample<SourceBytes>(source.At(f, c)) : 0;
            uint8_t* out = dest.At(f, destFirstChannel + k);
            if (dest.mBytesPerSample == 4)
            {
                LE::Write32(out, uint32_t(value));
            }
            else
            {
                WriteSample(out, value, dest.mBytesPerSample);
            }
        }
    }
}

// Chooses the width once per pass, so the inner loops carry no switch. The default case means 4
// bytes, since ReadFrames turns away widths of 0 and above 4.
void Convert(uint32_t sourceBytes, const SampleIter& source, uint32_t frames, uint32_t fileChannels,
             uint32_t firstChannel, uint32_t channelCount, const SampleIter& dest, uint32_t destFirstChannel)
{
    switch (sourceBytes)
    {
    case 1:
        ConvertFrames<1>(source, frames, fileChannels, firstChannel, channelCount, dest, destFirstChannel);
        break;
    case 2:
        ConvertFrames<2>(source, frames, fileChannels, firstChannel, channelCount, dest, destFirstChannel);
        break;
    case 3:
        ConvertFrames<3>(source, frames, fileChannels, firstChannel, channelCount, dest, destFirstChannel);
        break;
    default:
        ConvertFrames<4>(source, frames, fileChannels, firstChannel, channelCount, dest, destFirstChannel);
        break;
    }
}

} // namespace

RCPtr<LWaveFile> LWaveFile::Create(const String& path, uint32_t baseOffset)
{
    return RCPtr<LWaveFile>(new LWaveFile(path, baseOffset));
}

LWaveFile::LWaveFile(const String& path, uint32_t baseOffset) : LRiffFile(path, baseOffset) {}

LWaveFile::~LWaveFile() = default;

uint16_t LWaveFile::GetBytesPerSample() const
{
    // The stored width, not the bits per sample: 20-bit stereo with a block align of 6 gives 3.
    // The division drops any remainder, which is padding at the end of the frame.
    return mFormat.mChannels == 0 ? 0 : static_cast<uint16_t>(mFormat.mBlockAlign / mFormat.mChannels);
}

uint32_t LWaveFile::GetDataSize() const
{
    // Index 0 can stand for "no data" because Parse accepts a data chunk only behind the format
    // chunk.
    return (mDataIndex == 0 || mDataIndex >= GetChunkCount()) ? 0 : GetChunk(mDataIndex).mSize;
}

uint32_t LWaveFile::GetFrameCount() const
{
    // An incomplete last frame is not counted: 1003 bytes at a block align of 4 make 250 frames.
    return mFormat.mBlockAlign == 0 ? 0 : GetDataSize() / mFormat.mBlockAlign;
}

// Drops both chunk indexes, so that later reads find no data, and adds the problem bits; 0 adds
// none. mFormat is left alone, so the fields of an unsupported format stay available.
int32_t LWaveFile::Refuse(uint16_t problem)
{
    mProblems |= problem;
    mDataIndex = 0;
    mFormatIndex = kNoFormatChunk;
    mLastResult = kUnusable;
    return mLastResult;
}

bool LWaveFile::IsReadableFormat() const
{
    const WaveFormat& f = mFormat;
    bool integerPcm = f.mFormatTag == kFormatPcm;
    // The size test comes first: it guarantees that the GUID bytes read below lie inside
    // mExtension.
    if (f.mFormatTag == kFormatExtensible && f.mExtensionSize >= kExtensibleSize)
    {
        const uint8_t* guid = f.mExtension.data() + kExtensibleSubFormatOffset;
        integerPcm = LE::Read32(guid) == kFormatPcm &&
                     std::memcmp(guid + 4, kStandardGuidTail, sizeof kStandardGuidTail) == 0;
    }
    if (!integerPcm || f.mChannels == 0)
    {
        return false;
    }
    // The valid bits must fit the stored width: 3 bytes allow 1 to 24 bits.
    const uint16_t bytes = GetBytesPerSample();
    return bytes >= 1 && bytes <= kMaxBytesPerSample && f.mBitsPerSample >= 1 &&
           f.mBitsPerSample <= 8 * bytes;
}

int32_t LWaveFile::Parse()
{
    // Cleared before the base parse, so that an early return leaves no indexes from a previous
    // call.
    mDataIndex = 0;
    mFormatIndex = kNoFormatChunk;
    const int32_t riffResult = LRiffFile::Parse();
    if (riffResult <= kUnusable)
    {
        return riffResult;
    }
    if (GetFormType() != LE::FourCC("WAVE"))
    {
        return Refuse(0);
    }
    // Where an id occurs more than once, the last chunk wins. A dataIndex still at 0 fails the
    // order test below, which is how a missing "data" is caught.
    uint32_t dataIndex = 0;
    uint32_t formatIndex = kNoFormatChunk;
    for (uint32_t i = 0; i < GetChunkCount(); ++i)
    {
        if (GetChunk(i).mId == LE::FourCC("data"))
        {
            dataIndex = i;
        }
        else if (GetChunk(i).mId == LE::FourCC("fmt "))
        {
            formatIndex = i;
        }
    }
    // Refuses a file without "data", without "fmt ", or with "data" before "fmt ".
    if (formatIndex == kNoFormatChunk || dataIndex <= formatIndex)
    {
        return Refuse(0);
    }
    mFormatIndex = formatIndex;
    mDataIndex = dataIndex;

    // Only the bytes the format declares are read: a crafted chunk size never becomes a buffer size.
    const uint32_t size = GetChunk(formatIndex).mSize;
    uint8_t fields[kFormatHeaderSize] = {};
    const uint32_t headerBytes = std::min(size, kFormatHeaderSize);
    if (ReadChunk(formatIndex, 0, fields, headerBytes) != headerBytes)
    {
        return Refuse(0);
    }
    const uint16_t extensionSize = size < kFormatHeaderSize ? 0 : LE::Read16(fields + 16);
    // A chunk of 16 or 17 bytes has no extension size and needs 16; from 18 on, the declared
    // extension counts too, so an extension of 22 needs 40. A chunk shorter than needed is
    // refused, a longer one is only marked malformed at the end.
    const uint32_t needed = size < kFormatHeaderSize ? kFormatFieldsSize : kFormatHeaderSize + extensionSize;
    if (needed > size)
    {
        return Refuse(0);
    }
    WaveFormat format;
    format.mFormatTag = LE::Read16(fields);
    format.mChannels = LE::Read16(fields + 2);
    format.mSamplesPerSec = LE::Read32(fields + 4);
    format.mAvgBytesPerSec = LE::Read32(fields + 8);
    format.mBlockAlign = LE::Read16(fields + 12);
    format.mBitsPerSample = LE::Read16(fields + 14);
    format.mExtensionSize = extensionSize;
    format.mExtension.resize(extensionSize);
    if (extensionSize != 0 &&
        ReadChunk(formatIndex, kFormatHeaderSize, format.mExtension.data(), extensionSize) != extensionSize)
    {
        return Refuse(0);
    }
    // Stored before the check, because IsReadableFormat and GetBytesPerSample read mFormat.
    mFormat = std::move(format);
    if (!IsReadableFormat())
    {
        return Refuse(kProblemUnsupportedFormat);
    }
    if (needed != size)
    {
        mLastResult = kMalformedButUsable;
    }
    return mLastResult;
}

uint32_t LWaveFile::ReadFrames(uint32_t startFrame, uint16_t firstChannel, uint16_t lastChannel,
                               uint32_t frameCount, void* destination, uint16_t destChannels,
                               uint16_t destFirstChannel, uint16_t destBytesPerSample)
{
    const uint32_t channels = mFormat.mChannels;
    const uint32_t blockAlign = mFormat.mBlockAlign;
    const uint32_t sourceBytes = GetBytesPerSample();
    // lastChannel may lie beyond the file's channels, which then read as silence, but firstChannel
    // must exist.
    if (frameCount == 0 || mDataIndex == 0 || blockAlign == 0 || sourceBytes == 0 ||
        sourceBytes > kMaxBytesPerSample || firstChannel >= channels || firstChannel > lastChannel)
    {
        return 0;
    }
    const uint32_t available = GetFrameCount();
    if (startFrame >= available)
    {
        return 0;
    }
    // Cannot wrap, as startFrame is below available here.
    frameCount = std::min(frameCount, available - startFrame);
    if (destChannels == 0)
    {
        destChannels = static_cast<uint16_t>(lastChannel - firstChannel + 1);
    }
    if (destBytesPerSample == 0)
    {
        destBytesPerSample = static_cast<uint16_t>(sourceBytes);
    }
    if (destBytesPerSample > kMaxDestBytesPerSample || destFirstChannel >= destChannels)
    {
        return 0;
    }
    // frameCount * blockAlign fits: the frames lie inside a chunk, whose size is below 2^31.
    const uint32_t startByte = startFrame * blockAlign;
    // Same channels, width and order: the bytes go out unconverted. Pad bytes come along, so
    // frames in the destination are blockAlign bytes apart, and MeasureFrames in the level pass
    // steps by that same distance.
    if (firstChannel == 0 && lastChannel == channels - 1 && destChannels == channels &&
        destBytesPerSample == sourceBytes && destFirstChannel == 0)
    {
        return ReadChunk(mDataIndex, startByte, destination, frameCount * blockAlign) / blockAlign;
    }

    // Channels that would land outside the destination frame are left out.
    const uint32_t channelCount =
        std::min<uint32_t>(lastChannel - firstChannel + 1, destChannels - destFirstChannel);
    // A block align of 6 gives 65536 / 6 = 10922 frames per pass.
    const uint32_t framesPerPass = std::max<uint32_t>(1, kScratchBytes / blockAlign);
    std::vector<uint8_t> scratch(size_t(std::min(framesPerPass, frameCount)) * blockAlign);
    const SampleIter source{scratch.data(), blockAlign, sourceBytes};
    uint8_t* const out = static_cast<uint8_t*>(destination);
    uint32_t done = 0;
    while (done < frameCount)
    {
        const uint32_t want = std::min(framesPerPass, frameCount - done);
        const uint32_t got =
            ReadChunk(mDataIndex, startByte + done * blockAlign, scratch.data(), want * blockAlign) /
            blockAlign;
        const uint32_t destStride = uint32_t(destChannels) * destBytesPerSample;
        // Starts at the first frame not yet written, because Convert counts frames from 0 in each
        // pass.
        const SampleIter dest{out + size_t(done) * destStride, destStride, destBytesPerSample};
        Convert(sourceBytes, source, got, channels, firstChannel, channelCount, dest, destFirstChannel);
        done += got;
        // A short read ends the loop, which would otherwise spin when nothing more arrives; the
        // frames converted so far are still reported.
        if (got < want)
        {
            break;
        }
    }
    return done;
}

} // namespace NB
