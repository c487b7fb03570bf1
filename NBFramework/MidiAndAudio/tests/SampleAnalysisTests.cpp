/*
 * Measures peak and RMS levels of generated wave files and checks how
 * AutoMapSampleFilesToVelocityRanges spreads such files over the MIDI velocities 1 to 127. Square
 * waves serve as input because their level follows directly from their magnitude, and noise is
 * checked against a plain reference calculation. For the mapping tests, wanted levels are turned
 * into files, the files are mapped, and the resulting records are traced back to the index of the
 * level they came from. Silence is written as NaN in the level lists.
 */
#include "NBFramework/MidiAndAudio/Audio/SampleAnalysis.h"

#include "WaveFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace WaveFixtures;

namespace
{

// A 16-bit mono square wave of the magnitude: its RMS and peak are both 20 log10(magnitude / 32768).
std::vector<int32_t> Square(int32_t magnitude, size_t frames = 2000)
{
    std::vector<int32_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        samples[i] = (i % 2) ? -magnitude : magnitude;
    }
    return samples;
}

// Frames of many channels, all silent but the last, which alternates at the magnitude.
std::vector<int32_t> ManyChannels(size_t channels, size_t frames, int32_t magnitude)
{
    std::vector<int32_t> samples(channels * frames, 0);
    for (size_t f = 0; f < frames; ++f)
    {
        // Only the last channel sounds, so a measurement that leaves out high channel numbers
        // finds silence.
        samples[f * channels + channels - 1] = (f % 2) ? -magnitude : magnitude;
    }
    return samples;
}

// The 16-bit magnitude whose level is the given dB.
int32_t MagnitudeAt(double db) { return int32_t(std::lround(32768.0 * std::pow(10.0, db / 20.0))); }

struct Level
{
    double mDB;         // of a square wave; NaN for silence
    double mPeakDB = 0; // peak of a louder first sample (0: the square's own)
};

// One wave file per level, named by its index.
NB::Array<NB::String> WriteFiles(const TempFolder& folder, const std::vector<double>& levels)
{
    NB::Array<NB::String> paths;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const std::wstring name = L"level" + std::to_wstring(i) + L".wav";
        // NaN has to be caught before MagnitudeAt, as rounding it to an integer gives no defined
        // value. Otherwise -20 dB, for example, becomes a magnitude of 3277.
        const int32_t magnitude = std::isnan(levels[i]) ? 0 : MagnitudeAt(levels[i]);
        paths.Append(folder.Write(name.c_str(), Wave(1, 44100, 2, Square(magnitude))));
    }
    return paths;
}

// One result record reduced to what the tests compare. Both velocities belong to the range, so 1
// to 64 is followed by 65 to 127.
struct Mapping
{
    int mFile; // index of the level the record came from
    int mLow;
    int mHigh;
};

// Writes the files, maps them and returns the records in the order of the results. The folder must
// outlive the call, since the files are measured during it.
std::vector<Mapping> Map(const std::vector<double>& levels, uint32_t ranges)
{
    TempFolder folder;
    const NB::Array<NB::String> paths = WriteFiles(folder, levels);
    NB::Array<NB::SampleFileMidiDrumMapDescriptor> results;
    EXPECT_EQ(S_OK, NB::AutoMapSampleFilesToVelocityRanges(paths, ranges, 40, results));
    std::vector<Mapping> mappings;
    for (int i = 0; i < results.GetCount(); ++i)
    {
        // A record names its file only by path. The paths are distinct even where levels are
        // equal, so the search finds a single index.
        int file = -1;
        for (int k = 0; k < paths.GetCount(); ++k)
        {
            if (paths[k] == results[i].mPath)
            {
                file = k;
            }
        }
        mappings.push_back({file, results[i].mLowVelocity, results[i].mHighVelocity});
    }
    return mappings;
}

// Gives failure messages a readable form: file 1 on 1 to 64 and file 0 on 65 to 127 come out as
// "1:1..64 0:65..127 ".
std::string Describe(const std::vector<Mapping>& mappings)
{
    std::string text;
    for (const Mapping& m : mappings)
    {
        text += std::to_string(m.mFile) + ":" + std::to_string(m.mLow) + ".." + std::to_string(m.mHigh) + " ";
    }
    return text;
}

// Peak and RMS of samples [first, first + count), worked out plainly in long double.
NB::WaveFileLevels ReferenceLevels(const std::vector<int32_t>& samples, uint16_t bits, size_t first,
                                   size_t count)
{
    long double largest = 0;
    long double squares = 0;
    for (size_t i = first; i < first + count; ++i)
    {
        largest = std::max(largest, std::fabs(static_cast<long double>(samples[i])));
        // Widened before multiplying, because the square of a 24-bit or 32-bit sample does not fit
        // an int32_t.
        squares += static_cast<long double>(samples[i]) * samples[i];
    }
    // The magnitude of the most negative sample, 32768 for 16 bits; that sample therefore lies at
    // exactly 0 dB.
    const long double fullScale = std::ldexp(1.0L, bits - 1);
    const long double ratio = largest / fullScale;
    // Silence gets a peak of 0 instead of minus infinity, the same convention the measured
    // functions are held to below.
    const double peak = ratio > 0 && ratio <= 1 ? double(20 * std::log10(ratio)) : 0.0;
    // The count must not be 0, or the mean would be 0 / 0. With silent samples the logarithm of 0
    // gives minus infinity.
    return {float(peak), float(20 * std::log10(std::sqrt(squares / count) / fullScale))};
}

// NaN compares unequal even to itself, so silent levels have to be recognised with std::isnan.
const double kSilent = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(SampleAnalysis, MeasuresPeakAndRmsAgainstFullScale)
{
    struct LevelCase
    {
        const char* name;
        Bytes bytes;
        float peak;
        float rms;
    };
    // Half of full scale is 20 log10(0.5) = -6.0206 dB. The RMS is taken over the samples of all
    // channels together: one silent channel of two halves the mean square and costs 3.0103 dB, and
    // one sounding channel of 300 costs 10 log10(300) = 24.7712 dB. The peak does not depend on
    // the silent channels.
    const LevelCase cases[] = {
        {"16-bit half scale", Wave(1, 44100, 2, Square(16384)), -6.0206f, -6.0206f},
        {"16-bit most negative", Wave(2, 44100, 2, std::vector<int32_t>(20, -32768)), 0.0f, 0.0f},
        {"32-bit half scale", Wave(1, 44100, 4, {1 << 30, -(1 << 30)}), -6.0206f, -6.0206f},
        {"8-bit quarter scale", Wave(1, 8000, 1, {32, -32, 32, -32}), -12.0412f, -12.0412f},
        {"stereo, one silent channel", Wave(2, 44100, 2, {16384, 0, -16384, 0}), -6.0206f, -9.0309f},
        {"300 channels, one at half scale", Wave(300, 44100, 2, ManyChannels(300, 100, 16384)), -6.0206f,
         -6.0206f - 24.7712f},
    };
    TempFolder folder;
    for (const LevelCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(folder.Write(L"level.wav", c.bytes));
        ASSERT_EQ(0, wave->Parse());
        // Start 0 with count -1 covers the whole file.
        EXPECT_NEAR(c.peak, NB::GetWaveFilePeakDB(*wave, 0, -1), 0.001);
        EXPECT_NEAR(c.rms, NB::GetWaveFileRmsDB(*wave, 0, -1), 0.001);
    }
}

TEST(SampleAnalysis, SilenceHasAPeakOfZeroAndNoRms)
{
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wave =
        NB::LWaveFile::Create(folder.Write(L"silent.wav", Wave(2, 44100, 2, std::vector<int32_t>(100, 0))));
    ASSERT_EQ(0, wave->Parse());
    // A full-scale file has a peak of 0 too, so the peak alone cannot tell silence from the
    // loudest signal; the RMS can.
    EXPECT_EQ(0.0f, NB::GetWaveFilePeakDB(*wave, 0, -1));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), NB::GetWaveFileRmsDB(*wave, 0, -1));

    // Without a frame there is nothing to divide the sum by, yet the result has to equal that of
    // silence.
    NB::RCPtr<NB::LWaveFile> empty = NB::LWaveFile::Create(folder.Write(L"empty.wav", Wave(2, 44100, 2, {})));
    ASSERT_EQ(0, empty->Parse());
    EXPECT_EQ(0.0f, NB::GetWaveFilePeakDB(*empty, 0, -1));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), NB::GetWaveFileRmsDB(*empty, 0, -1)) << "not a NaN";
}

TEST(SampleAnalysis, MeasuresOnlyTheWindow)
{
    // Loud for 100 frames, then quiet.
    std::vector<int32_t> samples = Square(32767, 100);
    const std::vector<int32_t> quiet = Square(1024, 900);
    samples.insert(samples.end(), quiet.begin(), quiet.end());
    TempFolder folder;
    NB::RCPtr<NB::LWaveFile> wave =
        NB::LWaveFile::Create(folder.Write(L"window.wav", Wave(1, 44100, 2, samples)));
    ASSERT_EQ(0, wave->Parse());
    // 1024 / 32768 is 1/32, or -30.103 dB. A single loud frame taken into the window would lift
    // the RMS by about 3 dB, far beyond the tolerance.
    EXPECT_NEAR(-30.103, NB::GetWaveFileRmsDB(*wave, 100, 900), 0.01);
    // Only 900 frames follow frame 100, so the count of 5000 has to be cut to them.
    EXPECT_NEAR(-30.103, NB::GetWaveFileRmsDB(*wave, 100, 5000), 0.01)
        << "a window past the end reaches to the end";
    EXPECT_NEAR(-30.103, NB::GetWaveFilePeakDB(*wave, 100, 0), 0.01) << "count 0 reaches to the end";
    EXPECT_NEAR(0.0, NB::GetWaveFileRmsDB(*wave, 0, 100), 0.01);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), NB::GetWaveFileRmsDB(*wave, 1000, 10))
        << "start at the end";
}

TEST(SampleAnalysis, OnePassGivesThePeakAndRmsOfTheSeparateOnes)
{
    struct PassCase
    {
        const char* name;
        uint16_t channels;
        uint16_t bytesPerSample;
        size_t frames;
        bool fullRange;
        size_t trailingBytes; // data past the last whole frame
    };
    // Long enough to cross blocks of the reads; odd frame counts leave a partial last vector.
    const PassCase cases[] = {
        {"8-bit around 128, 5 channels", 5, 1, 30001, false, 3},
        {"16-bit stereo, most negative", 2, 2, 100000, true, 0},
        {"16-bit stereo, ends mid-frame", 2, 2, 70001, false, 3},
        {"24-bit, 3 channels, ends mid-frame", 3, 3, 70001, false, 7},
        {"24-bit mono, most negative", 1, 3, 90001, true, 2},
        {"32-bit, 3 channels", 3, 4, 20001, false, 0},
        {"32-bit mono, most negative", 1, 4, 50000, true, 1},
    };
    TempFolder folder;
    for (const PassCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> samples = Noise(c.frames * c.channels, c.bytesPerSample, c.fullRange);
        Bytes data = Samples(samples, c.bytesPerSample);
        // Each trailing length is shorter than one frame. With three 24-bit channels a frame has 9
        // bytes, so the 7 extra ones hold two complete samples that still must not be counted.
        data.insert(data.end(), c.trailingBytes, 0x7F);
        NB::RCPtr<NB::LWaveFile> wave = NB::LWaveFile::Create(folder.Write(
            L"pass.wav",
            Riff({FormatChunk(PcmFormat(c.channels, 44100, c.bytesPerSample)), Chunk{"data", data}})));
        // The extra bytes can make the file count as malformed, so any result from
        // kMalformedButUsable upwards will do.
        ASSERT_LE(NB::LRiffFile::kMalformedButUsable, wave->Parse());
        const uint16_t bits = uint16_t(8 * c.bytesPerSample);

        const NB::WaveFileLevels whole = NB::GetWaveFileLevels(*wave, 0, -1);
        // The combined pass must give exactly the same floats as the separate functions; only the
        // comparison with the reference, which calculates in another way, has a tolerance.
        EXPECT_EQ(NB::GetWaveFilePeakDB(*wave, 0, -1), whole.mPeakDB);
        EXPECT_EQ(NB::GetWaveFileRmsDB(*wave, 0, -1), whole.mRmsDB);
        const NB::WaveFileLevels expected = ReferenceLevels(samples, bits, 0, samples.size());
        EXPECT_NEAR(expected.mPeakDB, whole.mPeakDB, 1e-4);
        EXPECT_NEAR(expected.mRmsDB, whole.mRmsDB, 1e-4);

        // A window from the middle, its RMS over its first frames only.
        const int32_t start = int32_t(c.frames / 3);
        const int32_t count = int32_t(c.frames / 2);
        const int32_t rmsCount = int32_t(c.frames / 5);
        // The last argument shortens the RMS window but not the peak window. With 30001 frames the
        // peak covers 15000 frames from frame 10000, and the RMS only the first 6000 of them.
        const NB::WaveFileLevels window = NB::GetWaveFileLevels(*wave, start, count, rmsCount);
        EXPECT_EQ(NB::GetWaveFilePeakDB(*wave, start, count), window.mPeakDB);
        EXPECT_EQ(NB::GetWaveFileRmsDB(*wave, start, rmsCount), window.mRmsDB);
        // The reference counts samples, not frames, so positions and counts are multiplied by the
        // channels: frame 10000 of five channels is sample 50000.
        const size_t first = size_t(start) * c.channels;
        EXPECT_NEAR(ReferenceLevels(samples, bits, first, size_t(count) * c.channels).mPeakDB, window.mPeakDB,
                    1e-4);
        EXPECT_NEAR(ReferenceLevels(samples, bits, first, size_t(rmsCount) * c.channels).mRmsDB,
                    window.mRmsDB, 1e-4);
    }
}

TEST(AutoMap, SpreadsFilesOverVelocityRangesByLoudness)
{
    struct MapCase
    {
        const char* name;
        std::vector<double> levels;
        uint32_t ranges;
        std::vector<Mapping> expected; // sorted quiet to loud
    };
    // clang-format off
    const MapCase cases[] = {
        {"one file", {-20}, 4, {{0, 1, 127}}},
        {"two files, one range", {-10, -30}, 1, {{1, 1, 127}, {0, 1, 127}}},
        {"three files in three buckets", {-10, -30, -20}, 3, {{1, 1, 42}, {2, 43, 84}, {0, 85, 127}}},
        {"two quiet files and a loud one", {-30, -29, -10}, 4, {{0, 1, 64}, {1, 1, 64}, {2, 65, 127}}},
        {"127 ranges", {-30, -29.8, -10}, 127, {{0, 1, 1}, {1, 2, 64}, {2, 65, 127}}},
        {"100 ranges", {-30, -10}, 100, {{0, 1, 50}, {1, 51, 127}}},
        // Equal levels cannot be told apart: together they answer every stroke.
        {"equal levels", {-20, -20}, 2, {{0, 1, 127}, {1, 1, 127}}},
        // A silent file takes the lowest range without squeezing the others into it.
        {"a silent file among others", {-10, kSilent, -30}, 2, {{1, 1, 64}, {2, 1, 64}, {0, 65, 127}}},
        {"only silent files", {kSilent, kSilent}, 3, {{0, 1, 127}, {1, 1, 127}}},
    };
    // clang-format on
    for (const MapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Mapping> mapped = Map(c.levels, c.ranges);
        // Stops here on a different count, as the loops below index both lists with the same i.
        ASSERT_EQ(c.expected.size(), mapped.size());
        for (size_t i = 0; i < mapped.size(); ++i)
        {
            EXPECT_EQ(c.expected[i].mLow, mapped[i].mLow) << Describe(mapped);
            EXPECT_EQ(c.expected[i].mHigh, mapped[i].mHigh) << Describe(mapped);
        }
        // Records of equal level may come in either order; the others are sorted quiet to loud.
        for (size_t i = 0; i < mapped.size(); ++i)
        {
            // The levels at one position are compared, not the file indices, so two files at -20
            // dB may swap places. Two silent files need the std::isnan clause, since NaN == NaN is
            // false.
            if (!(c.levels[size_t(c.expected[i].mFile)] == c.levels[size_t(mapped[i].mFile)]) &&
                !(std::isnan(c.levels[size_t(c.expected[i].mFile)]) &&
                  std::isnan(c.levels[size_t(mapped[i].mFile)])))
            {
                ADD_FAILURE() << "order: " << Describe(mapped);
            }
        }
    }
}

TEST(AutoMap, RangesAlwaysCoverEveryVelocity)
{
    // Crowded levels, equal ones, a silent file and an even spread, each tried with fewer and with
    // more ranges than there are files.
    const std::vector<std::vector<double>> levelSets = {
        {-40, -39, -38, -37, -1},
        {-6, -6, -6, -50},
        {kSilent, -12, -12},
        {-60, -45, -30, -15, -3, -2, -1},
    };
    for (const std::vector<double>& levels : levelSets)
    {
        for (uint32_t ranges : {1u, 2u, 3u, 7u, 16u, 64u, 127u})
        {
            SCOPED_TRACE(testing::Message() << ranges << " ranges");
            const std::vector<Mapping> mapped = Map(levels, ranges);
            // Sorted records give rising ranges: each distinct range starts right after the one before.
            int expectedLow = 1;
            // 0 is no velocity of a range, so the first record cannot be mistaken for a repeat.
            int lastLow = 0;
            int lastHigh = 0;
            for (const Mapping& m : mapped)
            {
                // Files that share a range give equal records in a row; only the first of them
                // moves the expected start on.
                if (m.mLow == lastLow && m.mHigh == lastHigh)
                {
                    continue;
                }
                EXPECT_EQ(expectedLow, m.mLow) << Describe(mapped);
                EXPECT_LE(m.mLow, m.mHigh) << Describe(mapped);
                expectedLow = m.mHigh + 1;
                lastLow = m.mLow;
                lastHigh = m.mHigh;
            }
            // The last range must end at 127. For 1..64, 1..64 and 65..127 the expected start goes
            // from 1 to 65 to 128.
            EXPECT_EQ(128, expectedLow) << Describe(mapped);
        }
    }
}

TEST(AutoMap, OrdersEqualRmsByPeak)
{
    // Equal RMS, but the second file has one louder sample.
    std::vector<int32_t> withPeak = Square(8192, 44100);
    std::vector<int32_t> plain = Square(8192, 44100);
    // Frame 30000 comes about 0.68 s into the file, behind the frames the RMS is taken from but
    // within those searched for the peak.
    withPeak[30000] = 30000;
    TempFolder folder;
    NB::Array<NB::String> paths;
    // The file with the louder sample is passed first, so merely keeping the order of the input
    // would fail the test.
    paths.Append(folder.Write(L"peak.wav", Wave(1, 44100, 2, withPeak)));
    paths.Append(folder.Write(L"plain.wav", Wave(1, 44100, 2, plain)));
    NB::Array<NB::SampleFileMidiDrumMapDescriptor> results;
    ASSERT_EQ(S_OK, NB::AutoMapSampleFilesToVelocityRanges(paths, 2, 40, results));
    ASSERT_EQ(2, results.GetCount());
    EXPECT_TRUE(results[0].mPath == paths[1]);
    // Exact equality matters here: if the RMS differed at all, the order would no longer show that
    // the peak decides.
    EXPECT_EQ(results[0].mRmsDB, results[1].mRmsDB) << "the window ends before the louder sample";
    EXPECT_LT(results[0].mPeakDB, results[1].mPeakDB);
}

TEST(AutoMap, RefusesBadArgumentsAndUnusableFilesWithAnEmptyResult)
{
    TempFolder folder;
    NB::Array<NB::String> good = WriteFiles(folder, {-10, -20});
    // Each list keeps the two good files and adds one bad one, so a single unusable file must
    // refuse the whole call.
    NB::Array<NB::String> withBad = good;
    withBad.Append(folder.Write(L"text.wav", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'}));
    NB::Array<NB::String> withMissing = good;
    withMissing.Append(folder.PathOf(L"missing.wav"));
    NB::Array<NB::String> withFloat = good;
    // The tag is all that differs from a valid 32-bit PCM format; tag 3 marks floating-point
    // samples.
    Format floatFormat = PcmFormat(1, 44100, 4);
    floatFormat.mTag = 3;
    withFloat.Append(
        folder.Write(L"float.wav", Riff({FormatChunk(floatFormat), Chunk{"data", Bytes(16, 0)}})));
    const NB::Array<NB::String> none;

    struct RefusalCase
    {
        const char* name;
        // Points to one of the lists above, which must live as long as the cases.
        const NB::Array<NB::String>* paths;
        uint32_t ranges;
    };
    // clang-format off
    const RefusalCase cases[] = {
        {"no paths", &none, 4},      {"no ranges", &good, 0},         {"128 ranges", &good, 128},
        {"a text file", &withBad, 4}, {"a missing file", &withMissing, 4}, {"a float file", &withFloat, 4},
    };
    // clang-format on
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NB::Array<NB::SampleFileMidiDrumMapDescriptor> results;
        // Three old records are put in beforehand, so the final count of 0 proves that a refused
        // call empties the array and does not just leave it alone.
        results.SetCount(3);
        EXPECT_EQ(E_INVALIDARG, NB::AutoMapSampleFilesToVelocityRanges(*c.paths, c.ranges, 40, results));
        EXPECT_EQ(0, results.GetCount());
    }
}
