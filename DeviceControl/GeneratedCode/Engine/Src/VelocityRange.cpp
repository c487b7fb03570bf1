#include "DeviceControl/GeneratedCode/Engine/Inc/VelocityRange.h"

namespace
{
const ParamSpec kParams[] = {
    // name          type                    default
    { "RANGE_LOW",  NB::VariantTypeUInt8,    0 },
    { "RANGE_HIGH", NB::VariantTypeUInt8,  127 },
};

// In layer 1 and layer 2 of every pad k = 0 to 23, and in the instrument's default layer.
const PositionRun kPositions[] = {
    // first stride count
    { 53,    49,     24 },
    { 70,    49,     24 },
    { 1231,  0,      1 },
};
} // namespace

const ModuleDescription kVelocityRangeDescription = {
    "LVelocityRange", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 2, kPositions, {},
};

NB::RCPtr<LVelocityRange> LVelocityRange::Create()
{
    NB::RCPtr<LVelocityRange> module(new LVelocityRange);
    module->BuildChildren();
    return module;
}
