#include "Panel/UI/KitPage/VelocityDynamicsPanel.h"

using namespace NB;

// clang-format off
const MirrorBinding LVelocityDynamicsPanel::kBindings[4] = {
    // control             offset           width              label                        min  max
    {L"velocityToDecay",  kToDecayOffset,  ParamWidth::Int8,  L"VELOCITY_TO_DECAY_LABEL",  -99, 99},
    {L"velocityToTune",   kToTuneOffset,   ParamWidth::Int8,  L"VELOCITY_TO_TUNE_LABEL",   -99, 99},
    {L"velocityToFilter", kToFilterOffset, ParamWidth::Int8,  L"VELOCITY_TO_FILTER_LABEL", -99, 99},
    {L"velocityToVolume", kToVolumeOffset, ParamWidth::UInt8, L"VELOCITY_TO_VOLUME_LABEL", 0,   99},
};
// clang-format on

void LVelocityDynamicsPanel::SetUpBindings() { BindChildRows(kBindings, L"Cannot find child Control"); }
