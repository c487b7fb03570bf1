#pragma once
// LReverbPanel: the kit's global reverb (skin type "Tessery.GlobalFX.Reverb", the child "reverb" of
// the kit page's global-effects panel), a mirror panel of IReverb (MirrorBinding.h, EffectBinding.h).
//
// Parameters (from FirstParamID, the kit's first id + 6): type 0 (the "typeComboBox" item - 1, -1 is
// off), size 1, colour 2, level 3, each 0 to 99 in an LNumUpDownWithKnobOrSliderPanel child of the
// same name. While "OFF" is the chosen type the three value controls are hidden; before the first
// choice they show as the skin has them.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/Reverb.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/KitPage/EffectBinding.h"
#include "Panel/UI/OwnHandlerMap.h"

namespace NB
{
class LComboBox;
}
class LNumUpDownWithKnobOrSliderPanel;

class LReverbPanel : public LOwnHandlerMap<NB::LPanel, LReverbPanel>, public IReverb
{
public:
    static constexpr int32_t kTypeOffset = 0;
    static constexpr int32_t kSizeOffset = 1;
    static constexpr int32_t kColorOffset = 2;
    static constexpr int32_t kLevelOffset = 3;
    // Characters of the numeric fields: 0 to 99.
    static constexpr int32_t kTextMaxLength = 3;

    LReverbPanel(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; sets up level, colour and size (range, field length, label from the
    // panel's string table) and binds them and the type list. Throws the runtime error for a
    // missing control.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // --- IReverb -------------------------------------------------------------------------------
    // Shows an engine value (absolute id): the type selects its item (which shows or hides the
    // value controls and writes the type back, dropped by the main control as an echo); the
    // others set their control. 0; E_FAIL for an offset outside 0 to 3. fromDevice is not used.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;

    // --- Own -------------------------------------------------------------------------------------
    // Shows or hides level, size and colour.
    virtual void ShowReverbControls(bool show);

    // The value control bound at offset (1 to 3); null for others.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> GetControlAt(int32_t offset) const;
    const NB::RCPtr<NB::LComboBox>& GetTypeComboBox() const { return mTypeComboBox; }

    // The bound parameters; the layout tests check their offsets and widths against the model.
    static const EffectBinding kBindings[3];

private:
    HRESULT OnChildValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                               const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnChildSelectionChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                   const NB::ConstRCPtr<NB::LNotification>& notification);

    // In the order of kBindings.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> mControls[3];
    NB::RCPtr<NB::LComboBox> mTypeComboBox;
};
