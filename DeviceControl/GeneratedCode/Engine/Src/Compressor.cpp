#include "DeviceControl/GeneratedCode/Engine/Inc/Compressor.h"

namespace
{
// INDEX and EQ_INDEX are read as signed: -1 (255) switches the compressor or the EQ off.
// clang-format off
const ParamSpec kParams[] = {
    // name                   type                   default
    { "INDEX",                NB::VariantTypeInt8,   0 },
    { "AMOUNT",               NB::VariantTypeUInt8,  0 },
    { "LEVEL",                NB::VariantTypeInt8,   0 },
    { "LOW_BAND_GAIN",        NB::VariantTypeInt8,   0 },
    { "LOW_BAND_FREQUENCY",   NB::VariantTypeUInt8,  0 },
    { "HIGH_BAND_GAIN",       NB::VariantTypeInt8,   0 },
    { "HIGH_BAND_FREQUENCY",  NB::VariantTypeUInt8,  0 },
    { "EQ_INDEX",             NB::VariantTypeUInt8,  0 },
};
// clang-format on

// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { 30,    0,     1 },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kCompressorDescription = {
    "LCompressor", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, 8, kPositions, {},
};
// clang-format on

NB::RCPtr<LCompressor> LCompressor::Create()
{
    NB::RCPtr<LCompressor> module(new LCompressor);
    module->BuildChildren();
    return module;
}
