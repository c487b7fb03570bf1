/*
 * Binds three value controls and a type list to the reverb's parameters, and shows or hides the
 * three as the chosen item changes. ShowReverbControls reaches them through their bindings, so it
 * finds them only once SetUpBindings has run.
 */
#include "Panel/UI/KitPage/ReverbPanel.h"

using namespace NB;

// clang-format off
const EffectBinding LReverbPanel::kBindings[3] = {
    // control   offset         written            shown              label            min max
    {L"level", kLevelOffset, ParamWidth::UInt8, ParamWidth::UInt8, L"LEVEL_LABEL", 0,  99},
    {L"color", kColorOffset, ParamWidth::UInt8, ParamWidth::UInt8, L"COLOR_LABEL", 0,  99},
    {L"size",  kSizeOffset,  ParamWidth::UInt8, ParamWidth::UInt8, L"SIZE_LABEL",  0,  99},
};
// clang-format on

void LReverbPanel::SetUpBindings()
{
    BindChildRows(kBindings, L"Cannot find child Control");
    const RCPtr<LComboBox> types(dynamic_cast<LComboBox*>(GetSubControl(L"typeComboBox").Get()));
    if (!types)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child typeComboBox");
    BindTypeList(types, kTypeOffset);
}

// Item 0 is "OFF", so item 2, which is type 1, shows the controls. An index of -1 would show them
// too.
void LReverbPanel::OnTypeChosen(int32_t, int32_t selectedIndex) { ShowReverbControls(selectedIndex != 0); }

void LReverbPanel::ShowReverbControls(bool show)
{
    for (const int32_t offset : {kLevelOffset, kSizeOffset, kColorOffset})
    {
        // An offset with no bound control is skipped.
        if (const RCPtr<LControl> control = GetBoundControl(offset))
            control->SetVisible(show);
    }
}
