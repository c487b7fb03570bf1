#include "DeviceControl/GeneratedCode/Engine/Inc/Reverb.h"

namespace
{
// INDEX is read as signed: -1 switches the reverb off.
const ParamSpec kParams[] = {
    // name     type                   default
    { "INDEX",  NB::VariantTypeInt8,   0 },
    { "SIZE",   NB::VariantTypeUInt8,  0 },
    { "COLOR",  NB::VariantTypeUInt8,  0 },
    { "LEVEL",  NB::VariantTypeUInt8,  0 },
};

const PositionRun kPositions[] = {
    // first stride count
    { 6,     0,     1 },
};
} // namespace

const ModuleDescription kReverbDescription = {
    "LReverb", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 4, kPositions, {},
};

NB::RCPtr<LReverb> LReverb::Create()
{
    NB::RCPtr<LReverb> module(new LReverb);
    module->BuildChildren();
    return module;
}
