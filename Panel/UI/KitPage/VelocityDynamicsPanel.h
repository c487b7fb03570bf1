#pragma once
// LVelocityDynamicsPanel: how the hit's velocity changes a layer's sound (skin type
// "Tessery.LayerSettings.VelocityDynamics"), a mirror panel as LAmplifierPanel (MirrorBinding.h)
// with four slider composites.
//
// Parameters (from FirstParamID): velocity to decay 0, to pitch 1, to filter 2 (each -99 to 99,
// signed), to volume 3 (0 to 99).
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/VelocityDynamics.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/MirrorBinding.h"
#include "Panel/UI/OwnHandlerMap.h"

class LNumUpDownWithKnobOrSliderPanel;

class LVelocityDynamicsPanel : public LOwnHandlerMap<NB::LPanel, LVelocityDynamicsPanel>,
                               public IVelocityDynamics
{
public:
    static constexpr int32_t kToDecayOffset = 0;
    static constexpr int32_t kToTuneOffset = 1;
    static constexpr int32_t kToFilterOffset = 2;
    static constexpr int32_t kToVolumeOffset = 3;

    LVelocityDynamicsPanel(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; sets up and binds the four composites. Throws the runtime error for a
    // missing control.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // --- IVelocityDynamics ---------------------------------------------------------------------
    // Shows an engine value (absolute id): 0; 0 for a control not found; E_FAIL for an offset
    // outside 0 to 3. fromDevice is not used.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;

    // The composite bound at offset 0 to 3; null for others.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> GetControlAt(int32_t offset) const;

    // The bound parameters; the layout tests check their offsets and widths against the model.
    static const MirrorBinding kBindings[4];

private:
    // A composite changed: its value goes to the engine. 1.
    HRESULT OnChildValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                               const NB::ConstRCPtr<NB::LNotification>& notification);

    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> mControls[4];
};
