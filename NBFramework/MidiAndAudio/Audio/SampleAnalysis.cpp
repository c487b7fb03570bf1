#include "NBFramework/MidiAndAudio/Audio/SampleAnalysis.h"

#include "NBFramework/MidiAndAudio/Audio/SampleLevels.h"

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

double FullScale(const LWaveFile& file) { return std::ldexp(1.0, int(file.GetBitsPerSample()) - 1); }

float PeakDB(const SampleLevels& levels, const LWaveFile& file)
{
    float ratio = static_cast<float>(double(levels.mLargest) / FullScale(file));
    if (!(ratio > 0.0f && ratio <= 1.0f))
    {
        ratio = 1.0f;
    }
    return 20.0f * static_cast<float>(std::log10(double(ratio)));
}

// The RMS of the squares of frames frames.
float RmsDB(const SampleLevels& levels, const LWaveFile& file, uint32_t frames)
{
    const uint16_t channels = file.GetChannels();
    if (frames == 0 || channels == 0)
    {
        return -std::numeric_limits<float>::infinity();
    }
    const double fullScale = FullScale(file);
    const double mean = levels.SumOfSquares() / (fullScale * fullScale) / frames / channels;
    return 20.0f * static_cast<float>(std::log10(double(static_cast<float>(std::sqrt(mean)))));
}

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
    return PeakDB(MeasureSampleLevels(file, window.mStart, window.mCount, 0), file);
}

float GetWaveFileRmsDB(LWaveFile& file, int32_t startFrame, int32_t frameCount)
{
    const Window window = MeasuringWindow(file, startFrame, frameCount);
    return RmsDB(MeasureSampleLevels(file, window.mStart, window.mCount, window.mCount), file, window.mCount);
}

WaveFileLevels GetWaveFileLevels(LWaveFile& file, int32_t startFrame, int32_t frameCount,
                                 int32_t rmsFrameCount)
{
    const Window window = MeasuringWindow(file, startFrame, frameCount);
    const uint32_t rmsFrames =
        rmsFrameCount <= 0 ? window.mCount : std::min(window.mCount, static_cast<uint32_t>(rmsFrameCount));
    const SampleLevels levels = MeasureSampleLevels(file, window.mStart, window.mCount, rmsFrames);
    return {PeakDB(levels, file), RmsDB(levels, file, rmsFrames)};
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
        const WaveFileLevels levels = GetWaveFileLevels(*file, 0, -1, window);
        record.mRmsDB = levels.mRmsDB;
        record.mPeakDB = levels.mPeakDB;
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
