#include "DeviceControl/GeneratedCode/Engine/Inc/InstrumentSettings.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name                     type                    default
    { "REVERB_SEND_AMOUNT",     NB::VariantTypeUInt8,     0 },
    { "FX1_SEND_AMOUNT",        NB::VariantTypeUInt8,     0 },
    { "COMPRESSOR_EQ_ENABLED",  NB::VariantTypeUInt8,     0 },
    { "OUTPUT_DESTINATION",     NB::VariantTypeUInt8,     0 },
    { "POLYPHONIC_PRIORITY",    NB::VariantTypeInt8,      0 },
    { "MUTE_GROUP",             NB::VariantTypeUInt8,     0 },
    { "IS_MONO",                NB::VariantTypeUInt8,     0 },
    { "MIDI_CHANNEL",           NB::VariantTypeUInt8,     0 },
    { "MIDI_NOTE",              NB::VariantTypeUInt8,     0 },
    // 0-99 a free gate time, 100-109 a tempo-synchronised length, 110 or the top bit set: off.
    { "GATE_TIME",              NB::VariantTypeUInt8,   102 },
    { "NOTE_OFF_MODE",          NB::VariantTypeUInt8,     1 },
    { "CHORD_MODE",             NB::VariantTypeUInt8,     0 },
    // Five extra notes, each -1 (none).
    { "EXTRA_NOTES",            NB::VariantTypeArray,    -1, NB::VariantTypeInt8, 5 },
    { "FX2_SEND_AMOUNT",        NB::VariantTypeUInt8,     0 },
};
// clang-format on

// One per pad k = 0 to 23.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::GetPadSettingsFirstID(0), ParamLayout::kPadStride, ParamLayout::kPadCount },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kInstrumentSettingsDescription = {
    "LInstrumentSettings", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, ParamLayout::kInstrumentSettingsSpan, kPositions, {},
};
// clang-format on

NB::RCPtr<LInstrumentSettings> LInstrumentSettings::Create()
{
    NB::RCPtr<LInstrumentSettings> module(new LInstrumentSettings);
    module->BuildChildren();
    return module;
}
