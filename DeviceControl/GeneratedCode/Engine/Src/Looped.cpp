#include "DeviceControl/GeneratedCode/Engine/Inc/Looped.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name         type                    default
    { "IS_LOOPED", NB::VariantTypeUInt8,    0 },
};
// clang-format on

// In layer 1 and layer 2 of every pad k = 0 to 23, and in the instrument's default layer.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::GetPadLayerFirstID(0, 0) + ParamLayout::kLayerLoopedOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::GetPadLayerFirstID(0, 1) + ParamLayout::kLayerLoopedOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::kInstrumentLayerFirstID + ParamLayout::kLayerLoopedOffset,  0,                       1 },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kLoopedDescription = {
    "LLooped", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 1, kPositions, {},
};
// clang-format on

NB::RCPtr<LLooped> LLooped::Create()
{
    NB::RCPtr<LLooped> module(new LLooped);
    module->BuildChildren();
    return module;
}
