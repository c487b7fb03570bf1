#include "DeviceControl/GeneratedCode/Engine/Inc/Zone.h"

namespace
{
// clang-format off
constexpr ParamSpec kParams[] = {
    // name                              type                     default
    // The sample file's path as 8-bit text; empty marks a free zone.
    { "WAV_FILE_PATHNAME",               NB::VariantTypeString,    0 },
    { "LEVEL",                           NB::VariantTypeInt8,     99 },
    // Low and high velocity of the range the zone plays in.
    { "VELOCITY_RANGE",                  NB::VariantTypeArray,     0, NB::VariantTypeInt8, 2 },
    { "NOTE_START_RANGE",                NB::VariantTypeInt8,      0 },
    { "NOTE_END_RANGE",                  NB::VariantTypeInt8,    127 },
    { "ROUND_ROBIN_GROUP",               NB::VariantTypeInt8,      0 },
    { "TUNE_CENTS",                      NB::VariantTypeUInt16,    0 },
    { "HI_HAT_CONTROLLER_START_RANGE",   NB::VariantTypeInt8,      0 },
    { "HI_HAT_CONTROLLER_END_RANGE",     NB::VariantTypeInt8,    127 },
    { "XFADE_LENGTH_LOW",                NB::VariantTypeInt8,      0 },
    { "XFADE_LENGTH_HIGH",               NB::VariantTypeInt8,      0 },
    { "MUTE_DECAY",                      NB::VariantTypeInt8,      0 },
    { "PAN",                             NB::VariantTypeInt8,      0 },
    { "HI_HAT_DECAY",                    NB::VariantTypeInt8,      0 },
    { "HI_HAT_SPLASH_ENABLE",            NB::VariantTypeInt8,      0 },
    { "NORMALIZATION_GAIN",              NB::VariantTypeUInt16,    0 },
    { "LOOP_INDEX",                      NB::VariantTypeUInt32,    0 },
    { "NOTE_NUMBER",                     NB::VariantTypeInt8,      0 },
    // Range mark (low two bits) and round-robin mode (bit 2), written by the instrument file.
    { "SEQUENCE_POOL",                   NB::VariantTypeInt8,      0 },
};
// clang-format on
// The offsets the files and the instrument page use (ParamLayout::ZoneParam) name these rows.
static_assert(IsParamAt(kParams, ParamLayout::kZonePath, "WAV_FILE_PATHNAME"), "zone layout");
static_assert(IsParamAt(kParams, ParamLayout::kZoneLevel, "LEVEL"), "zone layout");
static_assert(IsParamAt(kParams, ParamLayout::kZoneVelocityRange, "VELOCITY_RANGE"), "zone layout");
static_assert(IsParamAt(kParams, ParamLayout::kZoneRoundRobinGroup, "ROUND_ROBIN_GROUP"), "zone layout");
static_assert(IsParamAt(kParams, ParamLayout::kZoneHiHatStart, "HI_HAT_CONTROLLER_START_RANGE"),
              "zone layout");
static_assert(IsParamAt(kParams, ParamLayout::kZoneHiHatEnd, "HI_HAT_CONTROLLER_END_RANGE"), "zone layout");
static_assert(IsParamAt(kParams, ParamLayout::kZoneSplash, "HI_HAT_SPLASH_ENABLE"), "zone layout");
static_assert(IsParamAt(kParams, ParamLayout::kZoneNormalizationGain, "NORMALIZATION_GAIN"), "zone layout");
static_assert(IsParamAt(kParams, ParamLayout::kZoneSequencePool, "SEQUENCE_POOL"), "zone layout");
static_assert(sizeof(kParams) / sizeof(kParams[0]) == ParamLayout::kZoneSpan, "a zone is its parameters");

// Zone z = 0 to 255 of multi-sample m = 0 to 6.
// clang-format off
const PositionRun kPositions[] = {
    // first  stride  count  inner stride  inner count
    { ParamLayout::GetZoneFirstID(0, 0), ParamLayout::kMSampleStride, ParamLayout::kMSampleCount,
      ParamLayout::kZoneSpan, ParamLayout::kZoneCount },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kZoneDescription = {
    "LZone", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, ParamLayout::kZoneSpan, kPositions, {},
};
// clang-format on

NB::RCPtr<LZone> LZone::Create()
{
    NB::RCPtr<LZone> module(new LZone);
    module->BuildChildren();
    return module;
}
