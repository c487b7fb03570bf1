#pragma once

#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"

#include <cstdint>

namespace NB
{

// The level pass under the sample analysis: one read of a frame window of a wave file, which gathers the
// largest sample magnitude and the exact sum of squares at once, block by block, straight from the file's
// bytes. The sums are plain loops that the compiler vectorises; where the processor has AVX2 a second
// build of the same loops is chosen at run time.
//
// Threads: as LWaveFile, one thread at a time per file. Each thread that measures keeps one block of
// kSampleLevelsBlockBytes (or one frame, where a frame is larger) until it ends.

// Bytes read from the file at a time. Large enough that the per-read cost of the system is small beside
// the copy, small enough that a block is still in the cache when the sums run over it.
constexpr uint32_t kSampleLevelsBlockBytes = 256 * 1024;

// What one pass gathers. Samples are the file's integers, not scaled; one-byte samples count from their
// zero at 128.
struct SampleLevels
{
    // The largest magnitude of all samples read; the most negative 32-bit value counts as the largest
    // positive one.
    uint32_t mLargest = 0;
    // The sum of the squares of the samples of the squared frames, exactly: mSquaresHigh * 2^64 +
    // mSquaresLow (the squares of a long 24- or 32-bit file add up past 64 bits).
    uint64_t mSquaresLow = 0;
    uint64_t mSquaresHigh = 0;

    // The sum of squares, rounded to a double.
    double SumOfSquares() const;
};

// The builds of the level loops: the portable one runs on every x86-64 processor, the AVX2 one where the
// processor has it. kFastest picks once per process; the others are for tests and benchmarks.
enum class SampleLevelsLoops
{
    kFastest,
    kPortable,
};

// Reads frameCount frames from startFrame of a parsed file, once, and gathers the largest magnitude of all
// their samples and the squares of the samples of the first squaredFrames of them (0: none; more than
// frameCount: all). Frames past the end of the data are not read, and count as silence. Read errors pass
// through as exceptions.
SampleLevels MeasureSampleLevels(LWaveFile& file, uint32_t startFrame, uint32_t frameCount,
                                 uint32_t squaredFrames,
                                 SampleLevelsLoops loops = SampleLevelsLoops::kFastest);

} // namespace NB
