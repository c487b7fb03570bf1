#include "DeviceControl/GeneratedCode/Engine/Inc/Looped.h"

namespace
{
const ParamSpec kParams[] = {
    // name         type                    default
    { "IS_LOOPED", NB::VariantTypeUInt8,    0 },
};

// In layer 1 and layer 2 of every pad k = 0 to 23, and in the instrument's default layer.
const PositionRun kPositions[] = {
    // first stride count
    { 55,    49,     24 },
    { 72,    49,     24 },
    { 1233,  0,      1 },
};
} // namespace

const ModuleDescription kLoopedDescription = {
    "LLooped", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 1, kPositions, {},
};

NB::RCPtr<LLooped> LLooped::Create()
{
    NB::RCPtr<LLooped> module(new LLooped);
    module->BuildChildren();
    return module;
}
