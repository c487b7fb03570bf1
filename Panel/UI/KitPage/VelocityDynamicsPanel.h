#pragma once
// LVelocityDynamicsPanel: how the hit's velocity changes a layer's sound (skin type
// "Tessery.LayerSettings.VelocityDynamics"), a mirror panel (MirrorPanel.h) of four slider
// composites.
//
// Parameters (from FirstParamID): velocity to decay 0, to pitch 1, to filter 2 (each -99 to 99,
// signed), to volume 3 (0 to 99).
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/VelocityDynamics.h"
#include "Panel/UI/MirrorPanel.h"

class LVelocityDynamicsPanel : public LMirrorPanel<IVelocityDynamics, LVelocityDynamicsPanel>
{
public:
    static constexpr int32_t kToDecayOffset = 0;
    static constexpr int32_t kToTuneOffset = 1;
    static constexpr int32_t kToFilterOffset = 2;
    static constexpr int32_t kToVolumeOffset = 3;

    using LMirrorPanel::LMirrorPanel;

    // The bound parameters; the layout tests check their offsets and widths against the model.
    static const MirrorBinding kBindings[4];

protected:
    // The four composites; the runtime error "Cannot find child Control" for a missing one.
    void SetUpBindings() override;
};
