#include "DeviceControl/GeneratedCode/Engine/Inc/Amplifier.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name        type                    default
    { "LEVEL",    NB::VariantTypeUInt8,   90 },
    { "PAN",      NB::VariantTypeInt8,     0 },
    { "DECAY",    NB::VariantTypeUInt8,   98 },
    { "ATTACK",   NB::VariantTypeUInt8,    0 },
    { "RESERVED", NB::VariantTypeUInt8,    0 },
};
// clang-format on

// In layer 1 and layer 2 of every pad k = 0 to 23, and in the instrument's default layer.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::GetPadLayerFirstID(0, 0) + ParamLayout::kLayerAmplifierOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::GetPadLayerFirstID(0, 1) + ParamLayout::kLayerAmplifierOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::kInstrumentLayerFirstID + ParamLayout::kLayerAmplifierOffset,  0,                       1 },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kAmplifierDescription = {
    "LAmplifier", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 5, kPositions, {},
};
// clang-format on

NB::RCPtr<LAmplifier> LAmplifier::Create()
{
    NB::RCPtr<LAmplifier> module(new LAmplifier);
    module->BuildChildren();
    return module;
}
