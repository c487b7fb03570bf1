#pragma once
// NB::LValueDropDown: the drop-downs whose popup is a child control and whose value a control of
// that popup shares (the combo view: its view; the combo slider: the slider in its panel). The value
// goes both ways: setting the drop-down's value sets the mirror's, hidden or not, and a change of the
// mirror's value becomes the drop-down's without being given back. The text is the value in the
// drop-down's range with the decimal places (none unless a derived control sets them). The seven
// looks of the family follow every change of conditions.
//
// Without a popup the value and the text still work and the popup never opens; without a mirror the
// popup opens with nothing to follow.
//
// Threads: UI thread only.

#include "NBFramework/Controls/DropDownControl.h"

#include <cstdint>

namespace NB
{

class LValueDropDown : public LDropDownControl
{
public:
    LValueDropDown(LControl* parent, const String& name) : LDropDownControl(parent, name) {}

    // Null without one.
    const RCPtr<LControl>& GetPopup() const { return mPopup; }
    const RCPtr<LControl>& GetMirror() const { return mMirror; }

    // --- Value and text ---
    // Sets the mirror's value, then stores the value as LControl does; the stored value.
    double SetValue(double t) override;
    // Sets the mirror's value and shows the value as the text.
    HRESULT OnValueChanged() override;
    int32_t GetDecimalPlaces() const { return mDecimalPlaces; }

    // --- Popup and LControl ---
    bool IsDropDownShown() override;
    // Opens or closes as every drop-down, then shows the look of the new state.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Lets go of the popup and the mirror, then as LControl.
    HRESULT ReleaseInternalReferences() override;

protected:
    // From Initialize: holds the popup, hidden from now on, and follows the mirror's value. Either
    // may be null.
    void AttachPopup(const RCPtr<LControl>& popup, const RCPtr<LControl>& mirror);
    // E_FAIL without a popup; else places it when showing, shows or hides it, and gives 0.
    HRESULT ShowPopup(bool show);
    // Digits after the point in the text; E_INVALIDARG for a negative count. The text follows.
    HRESULT SetDecimalPlaces(int32_t places);

private:
    // The mirror's value becomes the drop-down's (through LControl, so it is not given back). 1.
    HRESULT OnMirrorValueChanged(const RCPtr<LNotificationDistributor>& source,
                                 const ConstRCPtr<LNotification>& notification);
    void ShowValueText();

    RCPtr<LControl> mPopup;
    RCPtr<LControl> mMirror;
    int32_t mDecimalPlaces = 0;
};

} // namespace NB
