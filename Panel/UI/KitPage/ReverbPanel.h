#pragma once
// LReverbPanel: the kit's global reverb (skin type "Tessery.GlobalFX.Reverb", the child "reverb" of
// the kit page's global-effects panel), a mirror panel of IReverb (MirrorPanel.h, EffectBinding.h).
//
// Parameters (from FirstParamID, the kit's first id + 6): type 0 (the "typeComboBox" item - 1, -1 is
// off), size 1, colour 2, level 3, each 0 to 99 in an LNumUpDownWithKnobOrSliderPanel child of the
// same name. While "OFF" is the chosen type the three value controls are hidden; before the first
// choice they show as the skin has them.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/Reverb.h"
#include "Panel/UI/KitPage/EffectBinding.h"
#include "Panel/UI/MirrorPanel.h"

class LReverbPanel : public LMirrorPanel<IReverb, LReverbPanel>
{
public:
    static constexpr int32_t kTypeOffset = 0;
    static constexpr int32_t kSizeOffset = 1;
    static constexpr int32_t kColorOffset = 2;
    static constexpr int32_t kLevelOffset = 3;

    using LMirrorPanel::LMirrorPanel;

    // Shows or hides level, size and colour.
    virtual void ShowReverbControls(bool show);

    NB::RCPtr<NB::LComboBox> GetTypeComboBox() const { return GetBoundControlAs<NB::LComboBox>(kTypeOffset); }

    // The bound parameters; the layout tests check their offsets and widths against the model.
    static const EffectBinding kBindings[3];

protected:
    // Level, colour and size, then the type list; the runtime error for a missing one.
    void SetUpBindings() override;
    // "OFF" hides the value controls, any other type shows them.
    void OnTypeChosen(int32_t offset, int32_t selectedIndex) override;
};
