#pragma once
// LTonePanel: the tone of a sound layer (skin type "Tessery.LayerSettings.Tone"), a mirror panel
// (MirrorPanel.h): coarse and fine tuning and the filter's cutoff on three composites, and the
// filter's type on the toggle "button" inside "filterType".
//
// Parameters (from FirstParamID): semitone tune 0 (-12 to 12), fine tune 1 (-50 to 50), filter
// cutoff 2 (0 to 99; written unsigned, read signed), filter type 3 (0 low pass, else high pass).
// The filter button's text names the type the button shows, whether a click or the engine set it.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/Tone.h"
#include "Panel/UI/MirrorPanel.h"

namespace NB
{
class LButton;
}

class LTonePanel : public LMirrorPanel<ITone, LTonePanel>
{
public:
    static constexpr int32_t kSemitoneTuneOffset = 0;
    static constexpr int32_t kFineTuneOffset = 1;
    static constexpr int32_t kFilterCutoffOffset = 2;
    static constexpr int32_t kFilterTypeOffset = 3;
    // String-table keys of the filter button's texts (looked up on the button).
    static constexpr wchar_t kLowPassKey[] = L"LABEL_LOWPASS";
    static constexpr wchar_t kHighPassKey[] = L"LABEL_HIPASS";

    using LMirrorPanel::LMirrorPanel;

    HRESULT ReleaseInternalReferences() override;

    const NB::RCPtr<NB::LButton>& GetFilterTypeButton() const { return mFilterTypeButton; }

    // The bound parameters, in the order the composites are set up; the layout tests check
    // their offsets and widths against the model.
    static const MirrorBinding kBindings[3];

protected:
    // The three composites and the filter button; the runtime error naming a missing one.
    void SetUpBindings() override;
    // The filter button's text follows its value.
    void OnBoundChanged(const MirrorBound& bound) override;

private:
    NB::RCPtr<NB::LButton> mFilterTypeButton;
};
