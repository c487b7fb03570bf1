/*
 * Checks how LWaveFile parses format and data chunks and how ReadFrames converts the samples. The
 * fixtures build each file in memory, the temporary folder stores it, and Parse must run before
 * the format or the frames are asked for. A table of good and damaged files covers the results of
 * Parse; the other tests start from a usable file and cover sample widths, channel mapping, range
 * limits and long reads.
 */
#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"

#include "WaveFixtures.h"

#include <gtest/gtest.h>

using namespace WaveFixtures;

namespace
{

// Sixteen bytes are four frames only at the default block alignment of 4; a format with alignment
// 8 finds two frames in them.
const Chunk kFourFrames{"data", Bytes(16, 0)};

// An extensionSize of -1 lets FormatChunk write size - 18, so any other value can contradict the
// real size: size 18 with 2 declares bytes that the chunk does not have. Below 18 no extension
// size is written, and size 14 cuts off the bits per sample.
Format Sized(uint32_t size, int32_t extensionSize = -1)
{
    Format f;
    f.mSize = size;
    f.mExtensionSize = extensionSize;
    return f;
}

// WAVE_FORMAT_EXTENSIBLE whose sub-format GUID carries the code (1 integer PCM, 3 IEEE float).
Format Extensible(uint8_t code)
{
    Format f;
    f.mTag = 0xFFFE;
    // The 40 bytes are the 18 fixed ones and the 22 of mExtension; mExtensionSize stays -1, so the
    // chunk declares exactly those 22.
    f.mSize = 40;
    f.mExtension = {16,   0,    3,    0,    0,    0,    code, 0,    0,    0,    0x00,
                    0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    return f;
}

// Block alignment and bits are set independently of each other, unlike in PcmFormat, so that
// contradictory formats can be built.
Format With(uint16_t tag, uint16_t channels, uint16_t blockAlign, uint16_t bits)
{
    Format f;
    f.mTag = tag;
    f.mChannels = channels;
    f.mBlockAlign = blockAlign;
    f.mBits = bits;
    return f;
}

Bytes WaveWith(const Format& format) { return Riff({FormatChunk(format), kFourFrames}); }

struct FormatCase
{
    const char* name;
    Bytes bytes;
    // What Parse must return: 0 or -1 leaves the file readable, anything lower refuses it.
    int32_t result;
    bool unsupported; // refused for its sample format
};

// Every call writes the same read.wav, so a second call in one folder replaces the content under
// an earlier wave object.
NB::RCPtr<NB::LWaveFile> ParsedWave(const TempFolder& folder, const Bytes& bytes)
{
    NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(folder.Write(L"read.wav", bytes));
    // An ASSERT cannot be used here, since it returns without a value and this function returns
    // the wave.
    EXPECT_LE(-1, wave->Parse());
    return wave;
}

} // namespace

TEST(WaveFile, GivesTheResultOfEachFormatChunk)
{
    const FormatCase cases[] = {
        {"16-byte fmt", WaveWith(Sized(16)), 0, false},
        {"17-byte fmt", WaveWith(Sized(17)), -1, false},
        {"14-byte fmt", WaveWith(Sized(14)), -2, false},
        {"18-byte fmt declaring 2 extension bytes", WaveWith(Sized(18, 2)), -2, false},
        {"20-byte fmt with 2 extension bytes", WaveWith(Sized(20, 2)), 0, false},
        {"100-byte fmt declaring no extension", WaveWith(Sized(100, 0)), -1, false},
        {"extensible integer PCM", WaveWith(Extensible(1)), 0, false},
        {"extensible IEEE float", WaveWith(Extensible(3)), -2, true},
        {"IEEE float", WaveWith(With(3, 2, 8, 32)), -2, true},
        {"ADPCM", WaveWith(With(2, 2, 4, 4)), -2, true},
        {"no channels", WaveWith(With(1, 0, 4, 16)), -2, true},
        {"block alignment 0", WaveWith(With(1, 2, 0, 16)), -2, true},
        {"block alignment below the channel count", WaveWith(With(1, 2, 1, 8)), -2, true},
        {"6-byte samples", WaveWith(With(1, 2, 12, 48)), -2, true},
        {"0 bits per sample", WaveWith(With(1, 2, 4, 0)), -2, true},
        {"more bits than the samples hold", WaveWith(With(1, 2, 4, 17)), -2, true},
        {"data before fmt", Riff({kFourFrames, FormatChunk(Format())}), -2, false},
        {"no data", Riff({FormatChunk(Format())}), -2, false},
        {"no fmt", Riff({kFourFrames}), -2, false},
        {"not a WAVE form", Riff({FormatChunk(Format()), kFourFrames}, "AVI "), -2, false},
        {"fmt size past the end", Riff({Chunk{"fmt ", Bytes(16, 1), false, 0x7FFFFFF0}, kFourFrames}), -3,
         false},
        {"odd data with its pad byte",
         Riff({FormatChunk(PcmFormat(1, 8000, 1)), Chunk{"data", Bytes(3, 128), true}}), -1, false},
    };
    TempFolder folder;
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(folder.Write(L"case.wav", c.bytes));
        EXPECT_EQ(c.result, wave->Parse());
        // Checked in both directions: a 14-byte fmt is refused with -2 as well, but must not be
        // reported as an unsupported sample format.
        EXPECT_EQ(c.unsupported, (wave->GetProblems() & NB::LWaveFile::kProblemUnsupportedFormat) != 0);
        if (c.result < -1)
        {
            // Index 0 is also a real chunk index, so it does not tell a refused file from a usable
            // one; the format chunk index and the frame count do.
            EXPECT_EQ(0u, wave->GetDataChunkIndex());
            EXPECT_EQ(NB::LWaveFile::kNoFormatChunk, wave->GetFormatChunkIndex());
            EXPECT_EQ(0u, wave->GetFrameCount());
            int32_t frames[8] = {};
            // The arguments are the first frame, the first and last source channel, the frame
            // count and the buffer, then the destination's channels per frame, its first channel
            // to fill and its bytes per sample.
            EXPECT_EQ(0u, wave->ReadFrames(0, 0, 1, 4, frames, 2, 0, 4));
        }
        else
        {
            EXPECT_LT(0u, wave->GetFrameCount());
        }
    }
}

TEST(WaveFile, KeepsTheFormatOfTheFile)
{
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wave = ParsedWave(folder, Wave(1, 22050, 3, {1, 2, 3, 4, 5}));
    EXPECT_EQ(1, wave->GetChannels());
    EXPECT_EQ(22050u, wave->GetSamplesPerSec());
    EXPECT_EQ(3, wave->GetBlockAlign());
    EXPECT_EQ(24, wave->GetBitsPerSample());
    EXPECT_EQ(3, wave->GetBytesPerSample());
    EXPECT_EQ(5u, wave->GetFrameCount());
    EXPECT_EQ(0u, wave->GetFormatChunkIndex());
    EXPECT_EQ(1u, wave->GetDataChunkIndex());
}

TEST(WaveFile, ReadsEightBitSamplesAsSignedIntegers)
{
    std::vector<int32_t> samples;
    // The 256 values cover every possible byte and fill 128 stereo frames. The fixture stores each
    // as s + 128, so the reader has to turn byte 0 back into -128.
    for (int32_t s = -128; s <= 127; ++s)
    {
        samples.push_back(s);
    }
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wave = ParsedWave(folder, Wave(2, 8000, 1, samples));
    std::vector<int32_t> read(samples.size());
    ASSERT_EQ(128u, wave->ReadFrames(0, 0, 1, 128, read.data(), 2, 0, 4));
    EXPECT_EQ(samples, read);
}

TEST(WaveFile, SignExtendsIntoWiderSamplesAndKeepsLowBytesOfNarrowerOnes)
{
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wide = ParsedWave(folder, Wave(1, 8000, 3, {-1, -8388608, 8388607, 0x123456}));
    int32_t read[4] = {};
    ASSERT_EQ(4u, wide->ReadFrames(0, 0, 0, 4, read, 1, 0, 4));
    EXPECT_EQ(-1, read[0]);
    EXPECT_EQ(-8388608, read[1]);
    EXPECT_EQ(8388607, read[2]);
    EXPECT_EQ(0x123456, read[3]);

    // This rewrites the file that wide still has open, so wide must not be read from here on.
    NB::RCPtr<NB::LWaveFile> narrow = ParsedWave(folder, Wave(1, 8000, 2, {0x1234, -2}));
    uint8_t bytes[2] = {};
    // Narrowing keeps the low byte and does not scale: 0x1234 gives 0x34, and flipping the top bit
    // for unsigned 8-bit storage makes it 0xB4.
    ASSERT_EQ(2u, narrow->ReadFrames(0, 0, 0, 2, bytes, 1, 0, 1));
    EXPECT_EQ(0x34 ^ 0x80, bytes[0]) << "low byte, unsigned again";
    EXPECT_EQ(0xFE ^ 0x80, bytes[1]);
}

TEST(WaveFile, ReadsOneChannelIntoItsPlaceAndLeavesTheOthersUntouched)
{
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wave = ParsedWave(folder, Wave(2, 8000, 2, {10, -20, 30, -40}));
    // The value 99 is not in the file, so a slot that still holds it was not written.
    int16_t read[4] = {99, 99, 99, 99};
    ASSERT_EQ(2u, wave->ReadFrames(0, 1, 1, 2, read, 2, 1, 2));
    EXPECT_EQ(99, read[0]);
    EXPECT_EQ(-20, read[1]);
    EXPECT_EQ(99, read[2]);
    EXPECT_EQ(-40, read[3]);
}

TEST(WaveFile, GivesZeroForChannelsTheFileDoesNotHave)
{
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wave = ParsedWave(folder, Wave(1, 8000, 2, {7, 8}));
    int32_t read[4] = {-5, -5, -5, -5};
    // Channel 1 was asked for but is missing in the mono file, so its slots are set to 0 instead
    // of keeping -5.
    ASSERT_EQ(2u, wave->ReadFrames(0, 0, 1, 2, read, 2, 0, 4));
    EXPECT_EQ((std::vector<int32_t>{7, 0, 8, 0}), std::vector<int32_t>(read, read + 4));
}

TEST(WaveFile, NeverWritesOutsideTheDestinationFrame)
{
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wave = ParsedWave(folder, Wave(2, 8000, 2, {1, 2, 3, 4}));
    // Two source channels into a one-channel destination: only the first fits.
    int32_t read[3] = {-5, -5, -5};
    ASSERT_EQ(2u, wave->ReadFrames(0, 0, 1, 2, read, 1, 0, 4));
    // Two one-channel frames fill two slots; the third still holding -5 shows that nothing was
    // written past them.
    EXPECT_EQ((std::vector<int32_t>{1, 3, -5}), std::vector<int32_t>(read, read + 3));
    EXPECT_EQ(0u, wave->ReadFrames(0, 0, 1, 2, read, 1, 1, 4))
        << "first destination channel outside the frame";
}

TEST(WaveFile, ReturnsTheFramesThatRemain)
{
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wave = ParsedWave(folder, Wave(2, 8000, 2, {1, 2, 3, 4, 5, 6}));
    int16_t read[8] = {};
    // Four frames are asked for from frame 2 of 3, so one is returned. The omitted arguments must
    // default to a layout that suits this 16-bit stereo buffer.
    EXPECT_EQ(1u, wave->ReadFrames(2, 0, 1, 4, read));
    EXPECT_EQ(5, read[0]);
    EXPECT_EQ(6, read[1]);
    EXPECT_EQ(0u, wave->ReadFrames(3, 0, 1, 4, read)) << "start at the end";
    EXPECT_EQ(0u, wave->ReadFrames(0, 0, 1, 0, read)) << "no frames asked";
    // A first channel beyond the file gives no frames at all, whereas a range that merely ends
    // beyond it is filled with zeros.
    EXPECT_EQ(0u, wave->ReadFrames(0, 2, 3, 1, read)) << "first channel past the file's";
    EXPECT_EQ(0u, wave->ReadFrames(0, 1, 0, 1, read)) << "first channel after the last";
}

TEST(WaveFile, ConvertsLongReadsBlockByBlock)
{
    const uint32_t frames = 50000; // more than one scratch block of 16-bit stereo
    std::vector<int32_t> samples(size_t(frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // The ramp runs through all 16-bit values and starts again after 65536 samples.
        // Neighbouring samples differ, so a frame lost or doubled where two blocks meet shows up
        // in the comparison.
        samples[i] = int32_t(i % 65536) - 32768;
    }
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wave = ParsedWave(folder, Wave(2, 44100, 2, samples));
    std::vector<int32_t> read(samples.size());
    ASSERT_EQ(frames, wave->ReadFrames(0, 0, 1, frames, read.data(), 2, 0, 4));
    EXPECT_EQ(samples, read);
}
