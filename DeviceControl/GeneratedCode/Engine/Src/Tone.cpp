#include "DeviceControl/GeneratedCode/Engine/Inc/Tone.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name              type                    default
    { "SEMITONE",       NB::VariantTypeInt8,     0 },
    { "FINE",           NB::VariantTypeInt8,     0 },
    { "FILTER_CUTTOFF", NB::VariantTypeUInt8,   99 },
    { "FILTER_TYPE",    NB::VariantTypeUInt8,    0 },
};
// clang-format on

// In layer 1 and layer 2 of every pad k = 0 to 23, and in the instrument's default layer.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::GetPadLayerFirstID(0, 0) + ParamLayout::kLayerToneOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::GetPadLayerFirstID(0, 1) + ParamLayout::kLayerToneOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::kInstrumentLayerFirstID + ParamLayout::kLayerToneOffset,  0,                       1 },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kToneDescription = {
    "LTone", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 4, kPositions, {},
};
// clang-format on

NB::RCPtr<LTone> LTone::Create()
{
    NB::RCPtr<LTone> module(new LTone);
    module->BuildChildren();
    return module;
}
