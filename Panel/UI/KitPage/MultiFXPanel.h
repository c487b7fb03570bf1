#pragma once
// LMultiFXPanel: one of the kit's two multi-effect units (skin type "Tessery.GlobalFX.MultiFX", the
// children "multiFX1" and "multiFX2" of the kit page's global-effects panel), a mirror panel of
// IDelay (MirrorPanel.h, EffectBinding.h).
//
// The value controls live on six pages, one per family of effect types; the chosen type's text
// picks the page and, for the doublers, slapbacks and delays, the range of every delay control.
// Only the shown page follows the engine: while no page shows (before the first type, or "OFF"),
// values other than the type are ignored. Showing a page asks the engine for the unit's ten values,
// which come back through SetParamValueLocal.
//
// Parameters (from FirstParamID, the kit's first id + 10 or + 20): type 0, level 1, delay (or left
// delay) 2, right delay 3, feedback (or left feedback) 4, right feedback 5, depth 6, rate 7, damp 8;
// 9 has no control.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/Delay.h"
#include "Panel/UI/KitPage/EffectBinding.h"
#include "Panel/UI/MirrorPanel.h"

class LMultiFXPanel : public LMirrorPanel<IDelay, LMultiFXPanel>
{
public:
    // The pages, in the order of the skin names (kPageNames).
    enum Page : int32_t
    {
        kNoPage = -1,
        kDoublerSlapbackPage = 0,
        kFlangerChorusPage = 1,
        kMonoPingPongDelayPage = 2,
        kStereoDelayPage = 3,
        kVibratoPage = 4,
        kXOverDelayPage = 5,
        kPageCount = 6
    };
    static constexpr int32_t kTypeOffset = 0;
    static constexpr int32_t kUnshownOffset = 9;
    static constexpr int32_t kParamCount = 10;
    static const wchar_t* const kPageNames[kPageCount];

    using LMirrorPanel::LMirrorPanel;

    HRESULT ReleaseInternalReferences() override;

    // Hides every page and shows the one of the selected type's text (none for "OFF" or an unknown
    // text), with its delay range, then asks the engine for the unit's values.
    void ShowTypePage();
    // Sets the range of every delay control on every page, the hidden ones' too.
    void SetDelayRange(double minimum, double maximum);

    int32_t GetCurrentPage() const { return mCurrentPage; }
    // The page's panel; null for kNoPage.
    NB::RCPtr<NB::LControl> GetPage(int32_t page) const;
    // The value control of that name on the page; null when the page has none.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> GetPageControl(int32_t page, const wchar_t* name) const;
    NB::RCPtr<NB::LComboBox> GetTypeComboBox() const { return GetBoundControlAs<NB::LComboBox>(kTypeOffset); }

    // The bound parameters; the layout tests check their offsets and widths against the model.
    static const EffectBinding kBindings[10];

protected:
    // Finds the six pages, sets up every value control on them, hides them all and binds the type
    // list. Throws the runtime error for a missing page, a control a page must have, or the type
    // list.
    void SetUpBindings() override;
    // The type selects its item (which shows its page); offsets 1 to 8 set the control of that
    // parameter on the shown page. 0 (also while no page shows, and for offset 9); E_FAIL for an
    // offset outside 0 to 9 while a page shows.
    int32_t ShowParamValue(int32_t offset, const NB::Variant& value) override;
    // A type chosen or moved by the engine shows its page.
    void OnTypeChosen(int32_t offset, int32_t selectedIndex) override;

private:
    // By row of kBindings, the pages that must have its control (bit n: page n).
    static const uint32_t kRequiredOn[10];

    NB::RCPtr<NB::LControl> mPages[kPageCount];
    int32_t mCurrentPage = kNoPage;
};
