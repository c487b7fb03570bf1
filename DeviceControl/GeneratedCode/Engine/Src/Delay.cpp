#include "DeviceControl/GeneratedCode/Engine/Inc/Delay.h"

namespace
{
// INDEX is read as signed: -1 switches the effect off.
// clang-format off
const ParamSpec kParams[] = {
    // name              type                    default
    { "INDEX",           NB::VariantTypeInt8,    0 },
    { "LEVEL",           NB::VariantTypeUInt8,   0 },
    { "TIME_LEFT",       NB::VariantTypeUInt16,  0 },
    { "TIME_RIGHT",      NB::VariantTypeUInt16,  0 },
    { "FEEDBACK_LEFT",   NB::VariantTypeInt8,    0 },
    { "FEEDBACK_RIGHT",  NB::VariantTypeUInt8,   0 },
    { "DEPTH",           NB::VariantTypeUInt8,   0 },
    { "RATE",            NB::VariantTypeUInt8,   0 },
    { "DAMP",            NB::VariantTypeInt8,    0 },
    { "RESERVED",        NB::VariantTypeInt8,    0 },
};
// clang-format on

// Delay 1 and delay 2 of the kit.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { 10,    0,     1 },
    { 20,    0,     1 },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kDelayDescription = {
    "LDelay", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 10, kPositions, {},
};
// clang-format on

NB::RCPtr<LDelay> LDelay::Create()
{
    NB::RCPtr<LDelay> module(new LDelay);
    module->BuildChildren();
    return module;
}
