#pragma once
// LTonePanel: the tone of a sound layer (skin type "Tessery.LayerSettings.Tone"), a mirror panel
// as LAmplifierPanel (MirrorBinding.h): coarse and fine tuning and the filter's cutoff on three
// composites, and the filter's type on the toggle "button" inside "filterType".
//
// Parameters (from FirstParamID): semitone tune 0 (-12 to 12), fine tune 1 (-50 to 50), filter
// cutoff 2 (0 to 99; written unsigned, read signed), filter type 3 (0 low pass, else high pass).
// The filter button's text names the type the button shows, whether a click or the engine set it.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/Tone.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/MirrorBinding.h"
#include "Panel/UI/OwnHandlerMap.h"

class LNumUpDownWithKnobOrSliderPanel;

namespace NB
{
class LButton;
}

class LTonePanel : public LOwnHandlerMap<NB::LPanel, LTonePanel>, public ITone
{
public:
    static constexpr int32_t kSemitoneTuneOffset = 0;
    static constexpr int32_t kFineTuneOffset = 1;
    static constexpr int32_t kFilterCutoffOffset = 2;
    static constexpr int32_t kFilterTypeOffset = 3;
    // String-table keys of the filter button's texts (looked up on the button).
    static constexpr wchar_t kLowPassKey[] = L"LABEL_LOWPASS";
    static constexpr wchar_t kHighPassKey[] = L"LABEL_HIPASS";

    LTonePanel(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; sets up the three composites and binds them and the filter button.
    // Throws the runtime error naming a missing control.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // --- ITone ---------------------------------------------------------------------------------
    // Shows an engine value (absolute id): 0; 0 for a control not found; E_FAIL for an offset
    // outside 0 to 3. fromDevice is not used.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;

    // The composite bound at offset 0 to 2; null for others.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> GetControlAt(int32_t offset) const;
    const NB::RCPtr<NB::LButton>& GetFilterTypeButton() const { return mFilterTypeButton; }

    // The bound parameters, in the order the composites are set up; the layout tests check
    // their offsets and widths against the model.
    static const MirrorBinding kBindings[3];

private:
    // A composite changed: its value goes to the engine. 1.
    HRESULT OnChildValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                               const NB::ConstRCPtr<NB::LNotification>& notification);
    // The filter button changed: its value (0 or 1) goes to the engine and its text follows. 1.
    HRESULT OnFilterTypeValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                    const NB::ConstRCPtr<NB::LNotification>& notification);
    // The filter button's text for its value.
    void ShowFilterTypeText();

    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> mControls[3];
    NB::RCPtr<NB::LButton> mFilterTypeButton;
};
