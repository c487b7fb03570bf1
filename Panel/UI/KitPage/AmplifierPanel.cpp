#include "Panel/UI/KitPage/AmplifierPanel.h"

using namespace NB;

// clang-format off
const MirrorBinding LAmplifierPanel::kBindings[4] = {
    // control   offset          width              label            min   max
    {L"attack", kAttackOffset, ParamWidth::UInt8, L"ATTACK_LABEL", 0,   99},
    {L"decay",  kDecayOffset,  ParamWidth::UInt8, L"DECAY_LABEL",  0,   99},
    {L"pan",    kPanOffset,    ParamWidth::Int8,  L"PAN_LABEL",    -50, 50},
    {L"level",  kLevelOffset,  ParamWidth::UInt8, L"LEVEL_LABEL",  0,   99},
};
// clang-format on

void LAmplifierPanel::SetUpBindings() { BindChildRows(kBindings, L"Cannot find child Control"); }
