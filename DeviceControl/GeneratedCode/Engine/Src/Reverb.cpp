#include "DeviceControl/GeneratedCode/Engine/Inc/Reverb.h"

namespace
{
// INDEX is read as signed: -1 switches the reverb off.
// clang-format off
const ParamSpec kParams[] = {
    // name     type                   default
    { "INDEX",  NB::VariantTypeInt8,   0 },
    { "SIZE",   NB::VariantTypeUInt8,  0 },
    { "COLOR",  NB::VariantTypeUInt8,  0 },
    { "LEVEL",  NB::VariantTypeUInt8,  0 },
};
// clang-format on

// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { 6,     0,     1 },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kReverbDescription = {
    "LReverb", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 4, kPositions, {},
};
// clang-format on

NB::RCPtr<LReverb> LReverb::Create()
{
    NB::RCPtr<LReverb> module(new LReverb);
    module->BuildChildren();
    return module;
}
