#pragma once
// NB::LComboView: the plain drop-down. Its popup is the scroll view the skin gives as the child
// "view"; the combo view mirrors the view's value as its own and shows that value, mapped to its
// range and rounded to a whole number, as its text. Opening sends "NID_DROPDOWN_OPENING" first, so
// that the owner fills the view while it is still hidden, then keeps the view inside the top-level
// control horizontally and gives it the focus.
//
// The framework registers no type name for it: an application registers its own with a creator
// that makes an LComboView.
//
// Without a "view" child (or with one that is no scroll view) the value and the text still work and
// the popup never opens.
//
// Threads: UI thread only.

#include "NBFramework/Controls/DropDownControl.h"
#include "NBFramework/Controls/ScrollView.h"

namespace NB
{

class LComboView : public LDropDownControl
{
public:
    LComboView(LControl* parent, const String& name) : LDropDownControl(parent, name) {}

    // The popup; null without one.
    const RCPtr<LScrollView>& GetView() const { return mView; }

    // --- Value ---
    // Gives the value to the view, then stores it as LControl does.
    double SetValue(double t) override;
    // Gives the value to the view and shows it as the text.
    HRESULT OnValueChanged() override;

    // --- Popup ---
    bool IsDropDownShown() override;
    // E_FAIL without a view; else 0.
    HRESULT ShowDropDown(bool show) override;

    // --- LControl ---
    // E_FAIL when the base fails; else 0, with or without a view. Hides the view and follows its
    // value.
    HRESULT Initialize() override;
    // Opens or closes as every drop-down, then shows the look of the new state.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Lets go of the view, then as LControl.
    HRESULT ReleaseInternalReferences() override;

private:
    // The view's value becomes the combo view's (through LControl, so it is not given back). 1.
    HRESULT OnViewValueChanged(const RCPtr<LNotificationDistributor>& source,
                               const ConstRCPtr<LNotification>& notification);

    RCPtr<LScrollView> mView;
};

} // namespace NB
