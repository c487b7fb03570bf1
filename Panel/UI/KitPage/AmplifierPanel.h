#pragma once
// LAmplifierPanel: the amplifier of a sound layer (skin type "Tessery.LayerSettings.Amplifier"),
// and the worked example of a mirror panel: a panel that is also the module interface of the part
// it shows (IAmplifier), so the main control routes the amplifier's values to it and it writes the
// user's edits through the main control (MirrorBinding.h).
//
// Parameters (from FirstParamID): level 0, pan 1 (signed), decay 2, attack 3, each one
// LNumUpDownWithKnobOrSliderPanel child of the same name; 4 has no control. The panel keeps no copy
// of the values: its controls hold what is shown. FirstParamID is 0 until the mirror tree is
// placed (by the main control, through the layer above).
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/Amplifier.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/MirrorBinding.h"
#include "Panel/UI/OwnHandlerMap.h"

class LNumUpDownWithKnobOrSliderPanel;

class LAmplifierPanel : public LOwnHandlerMap<NB::LPanel, LAmplifierPanel>, public IAmplifier
{
public:
    // Offsets of the parameters.
    static constexpr int32_t kLevelOffset = 0;
    static constexpr int32_t kPanOffset = 1;
    static constexpr int32_t kDecayOffset = 2;
    static constexpr int32_t kAttackOffset = 3;
    static constexpr int32_t kUnshownOffset = 4;
    // Characters of the numeric fields: every value of the ranges, pan's minus sign included.
    static constexpr int32_t kTextMaxLength = 3;

    LAmplifierPanel(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; sets up the four controls (range, field length, label from the panel's
    // string table) and binds their changes. Throws the runtime error for a missing control.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // --- IAmplifier ----------------------------------------------------------------------------
    // Shows an engine value (absolute id) in its control: 0; 0 for offset 4 or a control not
    // found; E_FAIL for an offset outside 0 to 4. fromDevice is not used.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;

    // The control bound at offset (0 to 3); null for others.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> GetControlAt(int32_t offset) const;

    // The bound parameters; the layout tests check their offsets and widths against the model.
    static const MirrorBinding kBindings[4];

private:
    // The composite child of the row's name, set up; the runtime error when there is none.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> SetUpChildControl(const MirrorBinding& binding);
    // A bound control changed: its value goes to the engine. 1.
    HRESULT OnChildValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                               const NB::ConstRCPtr<NB::LNotification>& notification);

    // In the order of kBindings.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> mControls[4];
};
