#pragma once
// Where the parts of the module sit in the flat space of parameter ids: the one home of the layout
// numbers that code outside the module tree must know at compile time (the file formats, the stand-in
// library, array sizes, the engine). Ids are root-relative.
//
// The module descriptions (Src/*.cpp) are written with these names, so a part's offset, stride and
// span are stated here once, and what follows from smaller facts (a pad's stride from its layers and
// settings, the space from the kit and the instrument) is computed below. The description tests check
// that every span is exactly what its part holds and that the tree places each part at these ids.
//
// Constant data; any thread.

#include <cstdint>

namespace ParamLayout
{
// --- Counts of repeated parts
constexpr uint32_t kPadCount = 24;     // kit instruments, one per pad
constexpr uint32_t kPadLayerCount = 2; // layers of a kit instrument
constexpr uint32_t kMSampleCount = 7;  // multi-samples of the instrument
constexpr uint32_t kZoneCount = 256;   // zone slots of a multi-sample

// --- A layer: its instrument path, then its sound modules at these offsets
constexpr uint32_t kLayerAmplifierOffset = 1;
constexpr uint32_t kLayerToneOffset = 6;
constexpr uint32_t kLayerVelocityDynamicsOffset = 10;
constexpr uint32_t kLayerVelocityRangeOffset = 14;
constexpr uint32_t kLayerLoopedOffset = 16;
constexpr uint32_t kLayerSpan = 17;

// --- Spans of the other parts the layout is built from (their own parameters and children)
constexpr uint32_t kInstrumentSettingsSpan = 14;
constexpr uint32_t kZoneSpan = 19;
constexpr uint32_t kMSampleOwnCount = 4; // a multi-sample's own parameters, before its zones

// --- A multi-sample's own parameters, offsets from its first id (MSample.cpp's table, in order)
enum MSampleParam : uint32_t
{
    kIsRandom = 0,
    kVelocityToStart = 1,
    kNumberOfZones = 2,
    kRoundRobinInfo = 3,
};
// --- The zone parameters that the files, the instrument page and the engine read or write,
// offsets from the zone's first id (Zone.cpp's table, in order)
enum ZoneParam : uint32_t
{
    kZonePath = 0,
    kZoneLevel = 1,
    kZoneVelocityRange = 2,
    kZoneRoundRobinGroup = 5,
    kZoneHiHatStart = 7,
    kZoneHiHatEnd = 8,
    kZoneSplash = 14,
    kZoneNormalizationGain = 15,
    kZoneSequencePool = 18,
};

// --- The kit: ids 0 to kKitParamCount - 1
constexpr uint32_t kKitFirstID = 0;
constexpr uint32_t kFirstPadID = 38; // the kit's own values, MIDI settings and effects come first
// A pad: its INSTRUMENT_ID, its two layers, its instrument settings.
constexpr uint32_t kPadLayerOffset = 1;
constexpr uint32_t kPadSettingsOffset = kPadLayerOffset + kPadLayerCount * kLayerSpan;
constexpr uint32_t kPadStride = kPadSettingsOffset + kInstrumentSettingsSpan;
constexpr uint32_t kKitParamCount = kFirstPadID + kPadCount * kPadStride;

// --- The instrument: ids kInstrumentFirstID to kParamSpaceSize - 1
constexpr uint32_t kInstrumentFirstID = kKitFirstID + kKitParamCount;
constexpr uint32_t kInstrumentOwnCount = 3; // CATEGORY, NUMBER_OF_MSAMPLES, IS_BASS_INSTRUMENT
constexpr uint32_t kInstrumentCategoryOffset = 0;
constexpr uint32_t kInstrumentMSampleCountOffset = 1;
constexpr uint32_t kInstrumentIsBassOffset = 2;
constexpr uint32_t kInstrumentLayerOffset = kInstrumentOwnCount; // its default layer
constexpr uint32_t kInstrumentMSampleOffset = kInstrumentLayerOffset + kLayerSpan;
constexpr uint32_t kMSampleZoneOffset = kMSampleOwnCount;
constexpr uint32_t kMSampleStride = kMSampleZoneOffset + kZoneCount * kZoneSpan;
constexpr uint32_t kInstrumentParamCount = kInstrumentMSampleOffset + kMSampleCount * kMSampleStride;

// --- The whole space below the root
constexpr uint32_t kParamSpaceSize = kInstrumentFirstID + kInstrumentParamCount;

// Root-relative ids of the parts.
constexpr uint32_t GetPadFirstID(uint32_t pad) { return kFirstPadID + kPadStride * pad; }
constexpr uint32_t GetPadLayerFirstID(uint32_t pad, uint32_t layer)
{
    return GetPadFirstID(pad) + kPadLayerOffset + kLayerSpan * layer;
}
constexpr uint32_t GetPadSettingsFirstID(uint32_t pad) { return GetPadFirstID(pad) + kPadSettingsOffset; }
constexpr uint32_t kInstrumentLayerFirstID = kInstrumentFirstID + kInstrumentLayerOffset;
constexpr uint32_t GetMSampleFirstID(uint32_t m)
{
    return kInstrumentFirstID + kInstrumentMSampleOffset + kMSampleStride * m;
}
constexpr uint32_t GetZoneFirstID(uint32_t m, uint32_t z)
{
    return GetMSampleFirstID(m) + kMSampleZoneOffset + kZoneSpan * z;
}

// --- Special ids below 0 with a meaning of their own (the root module gives it)
constexpr int32_t kIDDeviceReady = -2; // the device's ready flag, delivered among its values
constexpr int32_t kIDEcho = -4;        // sent straight back by the device link
constexpr int32_t kIDParamBlock = -8;  // the device's whole-parameter block, one value

// The figures the module's documentation gives; a change to one of the parts above shows here first.
static_assert(kKitParamCount == 1214, "the kit holds ids 0-1213");
static_assert(kPadStride == 49, "a pad holds 49 ids");
static_assert(kMSampleStride == 4868, "a multi-sample holds 4,868 ids");
static_assert(kParamSpaceSize == 35310, "the module has 35,310 parameter ids");
} // namespace ParamLayout
