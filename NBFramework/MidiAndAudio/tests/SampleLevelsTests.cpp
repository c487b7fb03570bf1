/*
 * Checks the peak and the sum of squares that MeasureSampleLevels gathers over a window of frames.
 * Each test writes a generated wave file to a temporary folder, parses it through LWaveFile and
 * only then measures it. The first test holds both loop builds to sums worked out by hand; the
 * second compares the portable build with the default one on noise too long to sum that way.
 */
#include "NBFramework/MidiAndAudio/Audio/SampleLevels.h"

#include "WaveFixtures.h"

#include <gtest/gtest.h>

#include <climits>

using namespace WaveFixtures;

namespace
{

// A wave file whose frames carry padBytes of 0xFF after their samples (fewer than channels, or the reader
// takes them for wider samples), and whose data ends with trailingBytes more bytes of 0x7F: a partial frame
// that must not be measured.
Bytes PaddedWave(uint16_t channels, uint16_t bytesPerSample, const std::vector<int32_t>& samples,
                 uint16_t padBytes, uint16_t trailingBytes = 0)
{
    Format format = PcmFormat(channels, 44100, bytesPerSample);
    // Two channels of 2 bytes with 1 pad byte give a block alignment of 5, while the bits per
    // sample stay at 16.
    format.mBlockAlign = uint16_t(channels * bytesPerSample + padBytes);
    Bytes data;
    // The sample count must be a multiple of channels: the slice below takes a whole frame and
    // would run past the end of the vector on a remainder.
    for (size_t first = 0; first < samples.size(); first += channels)
    {
        const Bytes frame =
            Samples({samples.begin() + first, samples.begin() + first + channels}, bytesPerSample);
        data.insert(data.end(), frame.begin(), frame.end());
        data.insert(data.end(), padBytes, 0xFF);
    }
    data.insert(data.end(), trailingBytes, 0x7F);
    return Riff({FormatChunk(format), Chunk{"data", data}});
}

const NB::SampleLevelsLoops kBothBuilds[] = {NB::SampleLevelsLoops::kFastest,
                                             NB::SampleLevelsLoops::kPortable};

std::vector<int32_t> Repeated(size_t count, int32_t value) { return std::vector<int32_t>(count, value); }

std::vector<int32_t> Joined(std::vector<int32_t> first, const std::vector<int32_t>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

TEST(SampleLevels, GathersTheLargestMagnitudeAndTheExactSumOfSquares)
{
    struct LevelsCase
    {
        const char* name;
        Bytes bytes;
        uint32_t start;
        // Start, count and squared are in frames, not samples. A count may exceed what the file
        // holds: the partial-frame case asks for 9 frames of a file with 2 whole ones.
        uint32_t count;
        // Only this many frames from start are squared, while the peak covers the whole window.
        // With 150000 frames of 3 before 100000 of -1000, the sum stays 9 * 150000 although the
        // peak is 1000.
        uint32_t squared;
        // The peak of 32-bit samples stops at INT_MAX, yet the square of INT_MIN is still the full
        // 2^62.
        uint32_t largest;
        // The sum is 128 bits wide in two halves. Five squares of 2^62 make 2^64 + 2^62, so the
        // high half is 1 and the low half 2^62.
        uint64_t squaresLow;
        uint64_t squaresHigh;
    };
    // 400000 squares of 2^23 make 400000 * 2^46 = 1 * 2^64 + (400000 - 2^18) * 2^46.
    const uint64_t kLoud24Low = uint64_t(400000 - (1 << 18)) << 46;
    // clang-format off
    const LevelsCase cases[] = {
        {"8-bit, around 128", Wave(1, 8000, 1, {-128, 127, 0, 5}), 0, 4, 4, 128, 16384 + 16129 + 25, 0},
        {"16-bit most negative", Wave(1, 8000, 2, {3, -32768, 4}), 0, 3, 3, 32768, 9 + (1u << 30) + 16, 0},
        {"32-bit most negative counts as the largest positive",
         Wave(1, 8000, 4, Repeated(5, INT_MIN)), 0, 5, 5, INT_MAX, uint64_t(1) << 62, 1},
        {"24-bit squares past 64 bits", Wave(1, 8000, 3, Repeated(400000, -8388608)), 0, 400000, 400000,
         8388608, kLoud24Low, 1},
        {"pad bytes after the samples are not samples", PaddedWave(2, 2, {100, -200, 3, 4}, 1), 0, 2, 2,
         200, 10000 + 40000 + 9 + 16, 0},
        {"a partial frame at the end is not read", PaddedWave(3, 3, {1, 2, 3, -4, 5, 6}, 0, 5), 0, 9, 9,
         6, 1 + 4 + 9 + 16 + 25 + 36, 0},
        {"only the window", Wave(3, 8000, 2, {900, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, -700}), 1, 2, 2,
         6, 1 + 4 + 9 + 16 + 25 + 36, 0},
        // Over several blocks and runs: the squared frames end inside the second block.
        {"squares of the first frames, the peak of all", Wave(1, 8000, 2, Joined(Repeated(150000, 3),
                                                                         Repeated(100000, -1000))),
         0, 250000, 150000, 1000, 9 * 150000, 0},
        {"no squared frames", Wave(2, 8000, 2, {5, -6, 7, 8}), 0, 2, 0, 8, 0, 0},
    };
    // clang-format on
    TempFolder folder;
    for (const LevelsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(folder.Write(L"levels.wav", c.bytes));
        // Malformed but usable files pass too, because the cases are about levels and not about
        // chunk structure.
        ASSERT_LE(NB::LRiffFile::kMalformedButUsable, wave->Parse());
        for (const NB::SampleLevelsLoops loops : kBothBuilds)
        {
            SCOPED_TRACE(loops == NB::SampleLevelsLoops::kPortable ? "portable loops" : "fastest loops");
            const NB::SampleLevels levels =
                NB::MeasureSampleLevels(*wave, c.start, c.count, c.squared, loops);
            EXPECT_EQ(c.largest, levels.mLargest);
            EXPECT_EQ(c.squaresLow, levels.mSquaresLow);
            EXPECT_EQ(c.squaresHigh, levels.mSquaresHigh);
        }
    }
}

TEST(SampleLevels, BothBuildsOfTheLoopsAgreeOnEveryWidth)
{
    TempFolder folder;
    for (uint16_t bytesPerSample = 1; bytesPerSample <= 4; ++bytesPerSample)
    {
        // Full-range noise has its most negative value at sample 75001, which is in frame 25000
        // and so inside both the measured window and its squared part.
        for (const bool fullRange : {false, true})
        {
            SCOPED_TRACE(testing::Message() << bytesPerSample << " bytes, full range " << fullRange);
            // 3 channels and an odd frame count: runs end in the middle of vectors and frames.
            NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(folder.Write(
                L"noise.wav", Wave(3, 44100, bytesPerSample, Noise(3 * 50001, bytesPerSample, fullRange))));
            ASSERT_EQ(0, wave->Parse());
            // Only 49994 frames remain after frame 7 of 50001, so the 50000 asked for also test
            // the cut at the end of the data.
            const NB::SampleLevels portable =
                NB::MeasureSampleLevels(*wave, 7, 50000, 30001, NB::SampleLevelsLoops::kPortable);
            const NB::SampleLevels fastest = NB::MeasureSampleLevels(*wave, 7, 50000, 30001);
            // Without this check, two builds that both measured nothing would agree on zeros and
            // pass.
            EXPECT_NE(0u, portable.mLargest);
            EXPECT_EQ(portable.mLargest, fastest.mLargest);
            EXPECT_EQ(portable.mSquaresLow, fastest.mSquaresLow);
            EXPECT_EQ(portable.mSquaresHigh, fastest.mSquaresHigh);
        }
    }
}
