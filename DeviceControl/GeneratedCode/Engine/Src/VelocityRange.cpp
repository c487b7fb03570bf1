#include "DeviceControl/GeneratedCode/Engine/Inc/VelocityRange.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name          type                    default
    { "RANGE_LOW",  NB::VariantTypeUInt8,    0 },
    { "RANGE_HIGH", NB::VariantTypeUInt8,  127 },
};
// clang-format on

// In layer 1 and layer 2 of every pad k = 0 to 23, and in the instrument's default layer.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::GetPadLayerFirstID(0, 0) + ParamLayout::kLayerVelocityRangeOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::GetPadLayerFirstID(0, 1) + ParamLayout::kLayerVelocityRangeOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::kInstrumentLayerFirstID + ParamLayout::kLayerVelocityRangeOffset,  0,                       1 },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kVelocityRangeDescription = {
    "LVelocityRange", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 2, kPositions, {},
};
// clang-format on

NB::RCPtr<LVelocityRange> LVelocityRange::Create()
{
    NB::RCPtr<LVelocityRange> module(new LVelocityRange);
    module->BuildChildren();
    return module;
}
