#include "DeviceControl/GeneratedCode/Engine/Inc/VelocityDynamics.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name                  type                    default
    { "VELOCITY_TO_DECAY",  NB::VariantTypeInt8,     0 },
    { "VELOCITY_TO_TUNE",   NB::VariantTypeInt8,     0 },
    { "VELOCITY_TO_FILTER", NB::VariantTypeInt8,     0 },
    { "VELOCITY_TO_LEVEL",  NB::VariantTypeUInt8,   90 },
};
// clang-format on

// In layer 1 and layer 2 of every pad k = 0 to 23, and in the instrument's default layer.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::GetPadLayerFirstID(0, 0) + ParamLayout::kLayerVelocityDynamicsOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::GetPadLayerFirstID(0, 1) + ParamLayout::kLayerVelocityDynamicsOffset, ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::kInstrumentLayerFirstID + ParamLayout::kLayerVelocityDynamicsOffset,  0,                       1 },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kVelocityDynamicsDescription = {
    "LVelocityDynamics", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 4, kPositions, {},
};
// clang-format on

NB::RCPtr<LVelocityDynamics> LVelocityDynamics::Create()
{
    NB::RCPtr<LVelocityDynamics> module(new LVelocityDynamics);
    module->BuildChildren();
    return module;
}
