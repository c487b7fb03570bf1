#include "NBFramework/MidiAndAudio/Audio/SampleLevels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace NB
{

namespace
{

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are loaded as host integers");

// One call of a run kernel covers at most this many samples, so that its 64-bit sums cannot overflow: 2^16
// squares of 24-bit samples stay below 2^62, and those of 8-bit samples (at most 2^14) fit 32 bits.
constexpr size_t kRunSamples = 65536;

// A little-endian integer of the file as one host integer. Every target of this program is little-endian
// like the file (checked above); assembled byte by byte, the loops below would be vectorised into byte
// shuffles instead of plain loads, at a third of the speed.
template <class T>
inline T Load(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

inline uint32_t Magnitude(int32_t sample) { return sample < 0 ? 0u - uint32_t(sample) : uint32_t(sample); }

// What a run kernel returns. The extremes include zero, so silence and an empty run give 0.
struct RunSums
{
    int32_t mMax = 0;
    int32_t mMin = 0;
    uint64_t mSquares = 0;     // for 32-bit samples, of the low 32 bits of each square only
    uint64_t mSquaresHigh = 0; // for 32-bit samples, of the high 32 bits of each square
};

// Each width keeps its extremes in its own integer type and its squares in the narrowest sum that cannot
// overflow in a run: that is what lets the compiler put the most samples in a vector.
template <bool Squares>
[[gnu::always_inline]] inline RunSums Run8(const uint8_t* p, size_t count)
{
    uint8_t high = 128;
    uint8_t low = 128;
    uint32_t squares = 0;
    for (size_t i = 0; i < count; ++i)
    {
        high = std::max(high, p[i]);
        low = std::min(low, p[i]);
        if constexpr (Squares)
        {
            const int16_t sample = int16_t(p[i] - 128);
            squares += uint16_t(sample * sample);
        }
    }
    return {high - 128, low - 128, squares, 0};
}

// Four 24-bit samples are three whole 32-bit words: read that way, the loop needs no load of 3 bytes, which
// the compiler cannot vectorise. Each sample is taken at the top of a word, above a byte of its neighbour:
// that byte never changes which word is larger, so the extremes are those of the words, shifted down at the
// end, and only the squares need the sample itself.
template <bool Squares>
[[gnu::always_inline]] inline RunSums Run24(const uint8_t* p, size_t count)
{
    int32_t high = 0;
    int32_t low = 0;
    uint64_t squares = 0;
    const auto take = [&](int32_t top)
    {
        high = std::max(high, top);
        low = std::min(low, top);
        if constexpr (Squares)
        {
            const uint64_t magnitude = Magnitude(top >> 8);
            squares += magnitude * magnitude;
        }
    };
    const size_t groups = count / 4;
    for (size_t g = 0; g < groups; ++g)
    {
        const uint8_t* q = p + 12 * g;
        const uint32_t w0 = Load<uint32_t>(q);
        const uint32_t w1 = Load<uint32_t>(q + 4);
        const uint32_t w2 = Load<uint32_t>(q + 8);
        take(int32_t(w0 << 8));
        take(int32_t((w0 >> 16) | (w1 << 16)));
        take(int32_t((w1 >> 8) | (w2 << 24)));
        take(int32_t(w2));
    }
    for (size_t i = 4 * groups; i < count; ++i)
    {
        const uint8_t* q = p + 3 * i;
        take(int32_t(uint32_t(q[0]) << 8 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 24));
    }
    return {high >> 8, low >> 8, squares, 0};
}

// 16- and 32-bit samples are whole host integers.
template <class Sample, bool Squares>
[[gnu::always_inline]] inline RunSums RunWhole(const uint8_t* p, size_t count)
{
    Sample high = 0;
    Sample low = 0;
    uint64_t squaresLow = 0;
    uint64_t squaresHigh = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Sample sample = Load<Sample>(p + sizeof(Sample) * i);
        high = std::max(high, sample);
        low = std::min(low, sample);
        if constexpr (Squares && sizeof(Sample) == 2)
        {
            squaresLow += uint32_t(int32_t(sample) * sample);
        }
        else if constexpr (Squares)
        {
            // A square reaches 2^62: its halves are summed apart, so that a run cannot overflow.
            const uint64_t magnitude = Magnitude(sample);
            const uint64_t square = magnitude * magnitude;
            squaresLow += uint32_t(square);
            squaresHigh += square >> 32;
        }
    }
    return {high, low, squaresLow, squaresHigh};
}

// Adds value * 2^shift (shift below 64) to the exact sum of squares.
void AddSquares(SampleLevels& levels, uint64_t value, unsigned shift)
{
    const uint64_t low = value << shift;
    levels.mSquaresLow += low;
    levels.mSquaresHigh += (levels.mSquaresLow < low ? 1 : 0) + (shift == 0 ? 0 : value >> (64 - shift));
}

template <int Bytes, bool Squares>
[[gnu::always_inline]] inline void Accumulate(const uint8_t* p, size_t count, SampleLevels& levels)
{
    for (size_t done = 0; done < count; done += kRunSamples)
    {
        const uint8_t* run = p + done * Bytes;
        const size_t n = std::min(kRunSamples, count - done);
        RunSums sums;
        if constexpr (Bytes == 1)
            sums = Run8<Squares>(run, n);
        else if constexpr (Bytes == 2)
            sums = RunWhole<int16_t, Squares>(run, n);
        else if constexpr (Bytes == 3)
            sums = Run24<Squares>(run, n);
        else
            sums = RunWhole<int32_t, Squares>(run, n);
        const int64_t largest = std::max<int64_t>(sums.mMax, -int64_t(sums.mMin));
        levels.mLargest = std::max(levels.mLargest, uint32_t(std::min<int64_t>(largest, INT_MAX)));
        AddSquares(levels, sums.mSquares, 0);
        AddSquares(levels, sums.mSquaresHigh, 32);
    }
}

// A kernel measures count consecutive samples of one width.
using Kernel = void (*)(const uint8_t* samples, size_t count, SampleLevels& levels);

template <int Bytes, bool Squares>
void PortableKernel(const uint8_t* p, size_t count, SampleLevels& levels)
{
    Accumulate<Bytes, Squares>(p, count, levels);
}

// The same loops, vectorised for AVX2: twice the width, and the byte shuffles that 24-bit samples need.
template <int Bytes, bool Squares>
__attribute__((target("avx2"))) void Avx2Kernel(const uint8_t* p, size_t count, SampleLevels& levels)
{
    Accumulate<Bytes, Squares>(p, count, levels);
}

// Kernels by bytes per sample - 1.
struct KernelTable
{
    Kernel mPeak[4];
    Kernel mPeakAndSquares[4];
};

constexpr KernelTable kPortableKernels = {
    {PortableKernel<1, false>, PortableKernel<2, false>, PortableKernel<3, false>, PortableKernel<4, false>},
    {PortableKernel<1, true>, PortableKernel<2, true>, PortableKernel<3, true>, PortableKernel<4, true>},
};

constexpr KernelTable kAvx2Kernels = {
    {Avx2Kernel<1, false>, Avx2Kernel<2, false>, Avx2Kernel<3, false>, Avx2Kernel<4, false>},
    {Avx2Kernel<1, true>, Avx2Kernel<2, true>, Avx2Kernel<3, true>, Avx2Kernel<4, true>},
};

const KernelTable& Kernels(SampleLevelsLoops loops)
{
    static const KernelTable& fastest = []() -> const KernelTable&
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? kAvx2Kernels : kPortableKernels;
    }();
    return loops == SampleLevelsLoops::kPortable ? kPortableKernels : fastest;
}

// The frames of a block, whose samples follow each other unless the frames carry pad bytes.
struct FrameLayout
{
    uint32_t mChannels = 0;
    uint32_t mBytesPerSample = 0;
    uint32_t mBlockAlign = 0;
};

void MeasureFrames(Kernel kernel, const uint8_t* frames, uint32_t count, const FrameLayout& layout,
                   SampleLevels& levels)
{
    if (layout.mBlockAlign == layout.mChannels * layout.mBytesPerSample)
    {
        kernel(frames, size_t(count) * layout.mChannels, levels);
        return;
    }
    for (uint32_t f = 0; f < count; ++f)
    {
        kernel(frames + size_t(f) * layout.mBlockAlign, layout.mChannels, levels);
    }
}

} // namespace

double SampleLevels::SumOfSquares() const
{
    return std::ldexp(double(mSquaresHigh), 64) + double(mSquaresLow);
}

SampleLevels MeasureSampleLevels(LWaveFile& file, uint32_t startFrame, uint32_t frameCount,
                                 uint32_t squaredFrames, SampleLevelsLoops loops)
{
    SampleLevels levels;
    const FrameLayout layout{file.GetChannels(), file.GetBytesPerSample(), file.GetBlockAlign()};
    if (frameCount == 0 || layout.mChannels == 0 || layout.mBytesPerSample == 0 || layout.mBytesPerSample > 4)
    {
        return levels;
    }
    const KernelTable& kernels = Kernels(loops);
    const Kernel peak = kernels.mPeak[layout.mBytesPerSample - 1];
    const Kernel peakAndSquares = kernels.mPeakAndSquares[layout.mBytesPerSample - 1];
    const uint32_t framesPerBlock = std::max<uint32_t>(1, kSampleLevelsBlockBytes / layout.mBlockAlign);
    // One block per thread, kept: a fresh one per file costs the zeroing and the page faults of a new
    // allocation, a third of the time the read itself takes.
    thread_local std::vector<uint8_t> block;
    block.resize(
        std::max<size_t>(block.size(), size_t(std::min(framesPerBlock, frameCount)) * layout.mBlockAlign));
    const uint16_t lastChannel = static_cast<uint16_t>(layout.mChannels - 1);
    for (uint32_t done = 0; done < frameCount;)
    {
        const uint32_t want = std::min(framesPerBlock, frameCount - done);
        // The file's own channels and width: the frames arrive as they are stored, unconverted.
        const uint32_t got = file.ReadFrames(startFrame + done, 0, lastChannel, want, block.data());
        const uint32_t squared = squaredFrames > done ? std::min(got, squaredFrames - done) : 0;
        MeasureFrames(peakAndSquares, block.data(), squared, layout, levels);
        MeasureFrames(peak, block.data() + size_t(squared) * layout.mBlockAlign, got - squared, layout,
                      levels);
        done += got;
        if (got < want)
        {
            break;
        }
    }
    return levels;
}

} // namespace NB
