#pragma once
// NB::LComboSlider: a drop-down that shows a number as its text and, when opened, drops down the
// panel "dropDownPanel" with a slider "slider" to change it. The box and the slider share one value
// (LValueDropDown): moving the slider sets the box's value, setting the box's value moves the
// slider, also while the panel is hidden. Opening places the panel at its skin's X offset from the
// box's left edge, kept inside the top-level control, and sends nothing of its own.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Controls/ValueDropDown.h"

#include <cstdint>

namespace NB
{

class LComboSlider : public LValueDropDown
{
public:
    LComboSlider(LControl* parent, const String& name) : LValueDropDown(parent, name) {}

    // The popup; null without one.
    RCPtr<LPanel> GetDropDownPanel() const { return RCPtr<LPanel>::CastFrom(GetPopup()); }
    // The panel's "slider"; null without panel or slider.
    const RCPtr<LControl>& GetSlider() const { return GetMirror(); }
    // Digits after the point in the text ("%0.0f" by default); E_INVALIDARG for a negative count.
    using LValueDropDown::SetDecimalPlaces;

    // E_FAIL without a panel; else 0. Opening places the panel anew each time.
    HRESULT ShowDropDown(bool show) override { return ShowPopup(show); }
    // E_FAIL when the base fails; else 0, with or without a panel.
    HRESULT Initialize() override;
};

} // namespace NB
