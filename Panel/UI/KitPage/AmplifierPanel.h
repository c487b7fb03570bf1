#pragma once
// LAmplifierPanel: the amplifier of a sound layer (skin type "Tessery.LayerSettings.Amplifier"),
// and the worked example of a mirror panel (MirrorPanel.h): the module interface of the part it
// shows (IAmplifier), its table read by LMirrorPanel.
//
// Parameters (from FirstParamID): level 0, pan 1 (signed), decay 2, attack 3, each one
// LNumUpDownWithKnobOrSliderPanel child of the same name; 4 has no control.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/Amplifier.h"
#include "Panel/UI/MirrorPanel.h"

class LAmplifierPanel : public LMirrorPanel<IAmplifier, LAmplifierPanel>
{
public:
    // Offsets of the parameters.
    static constexpr int32_t kLevelOffset = 0;
    static constexpr int32_t kPanOffset = 1;
    static constexpr int32_t kDecayOffset = 2;
    static constexpr int32_t kAttackOffset = 3;
    static constexpr int32_t kUnshownOffset = 4;

    using LMirrorPanel::LMirrorPanel;

    // The bound parameters; the layout tests check their offsets and widths against the model.
    static const MirrorBinding kBindings[4];

protected:
    // The four composites; the runtime error "Cannot find child Control" for a missing one.
    void SetUpBindings() override;
};
