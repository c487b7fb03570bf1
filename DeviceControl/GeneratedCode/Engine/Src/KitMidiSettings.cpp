#include "DeviceControl/GeneratedCode/Engine/Inc/KitMidiSettings.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name              type                   default
    { "PROGRAM_CHANNEL", NB::VariantTypeInt8,   0 },
    { "PROGRAM_NUMBER",  NB::VariantTypeUInt8,  0 },
    { "PROGRAM_MSB",     NB::VariantTypeInt8,   0 },
    { "PROGRAM_LSB",     NB::VariantTypeInt8,   0 },
};
// clang-format on

// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { 2,     0,     1 },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kKitMidiSettingsDescription = {
    "LKitMidiSettings", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 4, kPositions, {},
};
// clang-format on

NB::RCPtr<LKitMidiSettings> LKitMidiSettings::Create()
{
    NB::RCPtr<LKitMidiSettings> module(new LKitMidiSettings);
    module->BuildChildren();
    return module;
}
