#include "NBFramework/MidiAndAudio/Audio/SampleAnalysis.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace NB
{

namespace
{

constexpr uint32_t kMaxRanges = 127;
constexpr uint8_t kTopVelocity = 127;
// Samples read per pass: the levels are accumulated block by block, so memory stays small and the
// samples stay in the cache whatever the file's length or channel count.
constexpr uint32_t kSamplesPerPass = 16384;

struct Window
{
    uint32_t mStart = 0;
    uint32_t mCount = 0;
};

// The frames a level function measures: from startFrame, frameCount frames, or to the end when the count
// is 0 or less or runs past it. A start at or past the end gives an empty window.
Window MeasuringWindow(const LWaveFile& file, int32_t startFrame, int32_t frameCount)
{
    const int64_t frames = file.GetFrameCount();
    const int64_t start = std::max<int64_t>(startFrame, 0);
    if (start >= frames)
    {
        return {};
    }
    int64_t count = frameCount;
    if (count <= 0 || start + count > frames)
    {
        count = frames - start;
    }
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(count)};
}

// Calls visit(samples, frames) for consecutive blocks of the window, as interleaved 32-bit integers of all
// channels. Frames the file does not deliver stay zero, as if the window were read into a cleared buffer.
template <class Visit>
void ForEachBlock(LWaveFile& file, const Window& window, Visit visit)
{
    const uint16_t channels = file.GetChannels();
    if (channels == 0 || window.mCount == 0)
    {
        return;
    }
    const uint32_t framesPerPass = std::max<uint32_t>(1, kSamplesPerPass / channels);
    std::vector<int32_t> block(size_t(framesPerPass) * channels);
    for (uint32_t done = 0; done < window.mCount;)
    {
        const uint32_t want = std::min(framesPerPass, window.mCount - done);
        const uint32_t got = file.ReadFrames(window.mStart + done, 0, static_cast<uint16_t>(channels - 1),
                                             want, block.data(), channels, 0, sizeof(int32_t));
        std::fill(block.begin() + size_t(got) * channels, block.begin() + size_t(want) * channels, 0);
        visit(block.data(), want);
        done += want;
    }
}

double FullScale(const LWaveFile& file) { return std::ldexp(1.0, int(file.GetBitsPerSample()) - 1); }

// Orders records quiet to loud: by RMS, then by peak. Levels that are not numbers come first, so the
// comparison stays a strict weak order.
bool IsQuieter(const SampleFileMidiDrumMapDescriptor& a, const SampleFileMidiDrumMapDescriptor& b)
{
    const auto key = [](float level)
    { return std::isnan(level) ? -std::numeric_limits<float>::infinity() : level; };
    if (key(a.mRmsDB) != key(b.mRmsDB))
    {
        return key(a.mRmsDB) < key(b.mRmsDB);
    }
    return key(a.mPeakDB) < key(b.mPeakDB);
}

// Closes the gaps between neighbouring ranges: the records of two neighbouring distinct ranges meet half
// way between them. Records are sorted, so ranges appear in rising order.
void CloseGaps(Array<SampleFileMidiDrumMapDescriptor>& records)
{
    std::vector<std::pair<uint8_t, uint8_t>> ranges;
    for (int i = 0; i < records.GetCount(); ++i)
    {
        const std::pair<uint8_t, uint8_t> range(records[i].mLowVelocity, records[i].mHighVelocity);
        if (std::find(ranges.begin(), ranges.end(), range) == ranges.end())
        {
            ranges.push_back(range);
        }
    }
    for (size_t k = 0; k + 1 < ranges.size(); ++k)
    {
        auto& current = ranges[k];
        auto& next = ranges[k + 1];
        const uint8_t gap = static_cast<uint8_t>(next.first - current.second);
        if (gap == 1)
        {
            continue;
        }
        const uint8_t mid = static_cast<uint8_t>(current.second + gap / 2);
        for (int i = 0; i < records.GetCount(); ++i)
        {
            SampleFileMidiDrumMapDescriptor& record = records[i];
            const std::pair<uint8_t, uint8_t> before(record.mLowVelocity, record.mHighVelocity);
            if (before == current)
            {
                record.mHighVelocity = mid;
            }
            if (before == next)
            {
                record.mLowVelocity = static_cast<uint8_t>(mid + 1);
            }
        }
        current.second = mid;
        next.first = static_cast<uint8_t>(mid + 1);
    }
    // The loudest range reaches the top even when the levels did not spread over all buckets (equal
    // levels, silent files): a stroke harder than the loudest bucket must still find a sample.
    if (!ranges.empty())
    {
        const auto last = ranges.back();
        for (int i = 0; i < records.GetCount(); ++i)
        {
            SampleFileMidiDrumMapDescriptor& record = records[i];
            if (record.mLowVelocity == last.first && record.mHighVelocity == last.second)
            {
                record.mHighVelocity = kTopVelocity;
            }
        }
    }
}

// Spreads the sorted records over rangeCount buckets, linearly between the quietest and the loudest RMS.
void AssignBuckets(Array<SampleFileMidiDrumMapDescriptor>& records, uint32_t rangeCount)
{
    // Levels that are not finite (silent or empty files) have no place on the scale: they take the lowest
    // bucket, and the scale runs between the finite levels, so one silent file does not squeeze all the
    // others into the lowest range.
    float quietest = 0.0f;
    float loudest = 0.0f;
    bool anyFinite = false;
    for (int i = 0; i < records.GetCount(); ++i)
    {
        const float rms = records[i].mRmsDB;
        if (!std::isfinite(rms))
        {
            continue;
        }
        quietest = anyFinite ? std::min(quietest, rms) : rms;
        loudest = anyFinite ? std::max(loudest, rms) : rms;
        anyFinite = true;
    }
    const uint32_t step = 128 / rangeCount;
    float span = (loudest - quietest) / static_cast<float>(rangeCount);
    if (span == 0.0f)
    {
        span = 1.0f;
    }
    for (int i = 0; i < records.GetCount(); ++i)
    {
        SampleFileMidiDrumMapDescriptor& record = records[i];
        uint32_t bucket = 0;
        const float quotient = (record.mRmsDB - quietest) / span;
        if (std::isfinite(quotient) && quotient > 0.0f)
        {
            bucket = quotient >= float(rangeCount) ? rangeCount : static_cast<uint32_t>(quotient);
        }
        bucket = std::min(bucket, rangeCount - 1);
        record.mLowVelocity = static_cast<uint8_t>(bucket * step + 1);
        record.mHighVelocity =
            bucket == rangeCount - 1 ? kTopVelocity : static_cast<uint8_t>(bucket * step + step);
    }
}

} // namespace

float GetWaveFilePeakDB(LWaveFile& file, int32_t startFrame, int32_t frameCount)
{
    const Window window = MeasuringWindow(file, startFrame, frameCount);
    uint32_t largest = 0;
    const uint16_t channels = file.GetChannels();
    ForEachBlock(file, window,
                 [&largest, channels](const int32_t* samples, uint32_t frames)
                 {
                     const size_t count = size_t(frames) * channels;
                     uint32_t blockLargest = largest;
                     for (size_t i = 0; i < count; ++i)
                     {
                         const int32_t s = samples[i];
                         // The most negative value counts as the largest positive one.
                         const uint32_t magnitude =
                             s == INT_MIN ? uint32_t(INT_MAX) : uint32_t(s < 0 ? -s : s);
                         blockLargest = std::max(blockLargest, magnitude);
                     }
                     largest = blockLargest;
                 });
    float ratio = static_cast<float>(double(largest) / FullScale(file));
    if (!(ratio > 0.0f && ratio <= 1.0f))
    {
        ratio = 1.0f;
    }
    return 20.0f * static_cast<float>(std::log10(double(ratio)));
}

float GetWaveFileRmsDB(LWaveFile& file, int32_t startFrame, int32_t frameCount)
{
    const Window window = MeasuringWindow(file, startFrame, frameCount);
    const uint16_t channels = file.GetChannels();
    if (window.mCount == 0 || channels == 0)
    {
        return -std::numeric_limits<float>::infinity();
    }
    std::vector<double> sums(channels, 0.0);
    const double scale = 1.0 / FullScale(file);
    ForEachBlock(file, window,
                 [&sums, channels, scale](const int32_t* samples, uint32_t frames)
                 {
                     for (uint32_t f = 0; f < frames; ++f)
                     {
                         for (uint16_t c = 0; c < channels; ++c)
                         {
                             const double x = samples[size_t(f) * channels + c] * scale;
                             sums[c] += x * x;
                         }
                     }
                 });
    double mean = 0.0;
    for (double sum : sums)
    {
        mean += sum / window.mCount / channels;
    }
    return 20.0f * static_cast<float>(std::log10(double(static_cast<float>(std::sqrt(mean)))));
}

HRESULT AutoMapSampleFilesToVelocityRanges(const Array<String>& paths, uint32_t rangeCount, uint32_t windowMs,
                                           Array<SampleFileMidiDrumMapDescriptor>& results)
{
    const int n = paths.GetCount();
    if (rangeCount == 0 || rangeCount > kMaxRanges || n == 0)
    {
        results.SetCount(0);
        return E_INVALIDARG;
    }
    results.SetCount(n);
    for (int i = 0; i < n; ++i)
    {
        SampleFileMidiDrumMapDescriptor& record = results[i];
        record.mPath = paths[i];
        RCPtr<LWaveFile> file = LWaveFile::Create(paths[i], 0);
        if (file->Parse() < LRiffFile::kMalformedButUsable)
        {
            results.SetCount(0);
            return E_INVALIDARG;
        }
        // 64-bit: a long window at a high rate must not wrap around to a short one.
        const uint64_t windowFrames = uint64_t(file->GetSamplesPerSec()) * windowMs / 1000;
        const int32_t window = static_cast<int32_t>(std::min<uint64_t>(windowFrames, INT_MAX));
        record.mRmsDB = GetWaveFileRmsDB(*file, 0, window);
        record.mPeakDB = GetWaveFilePeakDB(*file, 0, -1);
    }
    if (n == 1)
    {
        results[0].mLowVelocity = 1;
        results[0].mHighVelocity = kTopVelocity;
        return S_OK;
    }
    std::vector<SampleFileMidiDrumMapDescriptor> sorted(results.GetBuffer(), results.GetBuffer() + n);
    std::stable_sort(sorted.begin(), sorted.end(), IsQuieter);
    for (int i = 0; i < n; ++i)
    {
        results[i] = std::move(sorted[size_t(i)]);
    }
    AssignBuckets(results, rangeCount);
    CloseGaps(results);
    return S_OK;
}

} // namespace NB
