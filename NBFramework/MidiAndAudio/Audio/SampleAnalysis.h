#pragma once

#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

// One sample file placed on the MIDI velocity scale by AutoMapSampleFilesToVelocityRanges.
struct SampleFileMidiDrumMapDescriptor
{
    String mPath;
    float mPeakDB = 0.0f; // over the whole file
    float mRmsDB = 0.0f;  // over the measuring window
    uint8_t mLowVelocity = 1;
    uint8_t mHighVelocity = 127;
};

// Levels of a parsed wave file (Parse result kMalformedButUsable or better), in dB of full scale, where full
// scale for b bits per sample is 2^(b-1). The window is frameCount frames from startFrame; a count of 0 or
// less, or one that runs past the end, reaches to the end of the file.

// The largest sample magnitude of the window. Silence gives 0 dB (as does anything above full scale).
float GetWaveFilePeakDB(LWaveFile& file, int32_t startFrame, int32_t frameCount);
// The RMS of all samples of the window. Silence, and an empty window, give minus infinity.
float GetWaveFileRmsDB(LWaveFile& file, int32_t startFrame, int32_t frameCount);

// Peak and RMS of one file, from one read.
struct WaveFileLevels
{
    float mPeakDB = 0.0f;
    float mRmsDB = 0.0f;
};

// The peak of the window and the RMS of its first rmsFrameCount frames (all of them when the count is 0 or
// less, or runs past the window), from one read of the window: the values GetWaveFilePeakDB and
// GetWaveFileRmsDB give for the same frames, at the cost of one of them.
WaveFileLevels GetWaveFileLevels(LWaveFile& file, int32_t startFrame, int32_t frameCount,
                                 int32_t rmsFrameCount = 0);

// Measures each file (RMS over the first windowMs milliseconds, peak over the whole file), sorts the files
// from quiet to loud and gives each one of rangeCount velocity ranges, so that quieter samples answer
// softer strokes. The ranges of the results always cover 1..127 together. results is set to one record
// per path, in sorted order. E_INVALIDARG (and no results) for no paths, rangeCount 0 or above 127, or a
// file that is not a usable wave file. Read errors of the files pass through as exceptions.
HRESULT AutoMapSampleFilesToVelocityRanges(const Array<String>& paths, uint32_t rangeCount, uint32_t windowMs,
                                           Array<SampleFileMidiDrumMapDescriptor>& results);

} // namespace NB
