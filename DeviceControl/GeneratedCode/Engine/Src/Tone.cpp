#include "DeviceControl/GeneratedCode/Engine/Inc/Tone.h"

namespace
{
const ParamSpec kParams[] = {
    // name              type                    default
    { "SEMITONE",       NB::VariantTypeInt8,     0 },
    { "FINE",           NB::VariantTypeInt8,     0 },
    { "FILTER_CUTTOFF", NB::VariantTypeUInt8,   99 },
    { "FILTER_TYPE",    NB::VariantTypeUInt8,    0 },
};

// In layer 1 and layer 2 of every pad k = 0 to 23, and in the instrument's default layer.
const PositionRun kPositions[] = {
    // first stride count
    { 45,    49,     24 },
    { 62,    49,     24 },
    { 1223,  0,      1 },
};
} // namespace

const ModuleDescription kToneDescription = {
    "LTone", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 4, kPositions, {},
};

NB::RCPtr<LTone> LTone::Create()
{
    NB::RCPtr<LTone> module(new LTone);
    module->BuildChildren();
    return module;
}
