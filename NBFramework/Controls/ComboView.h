#pragma once
// NB::LComboView: the plain drop-down. Its popup is the scroll view the skin gives as the child
// "view", which also holds its value; the text is that value in the combo view's range as a whole
// number. Opening sends "NID_DROPDOWN_OPENING" first, so that the owner fills the view while it is
// still hidden, then keeps the view inside the top-level control horizontally and gives it the
// focus.
//
// The framework registers no type name for it: an application registers its own with a creator
// that makes an LComboView. A "view" child that is no scroll view counts as none.
//
// Threads: UI thread only.

#include "NBFramework/Controls/ScrollView.h"
#include "NBFramework/Controls/ValueDropDown.h"

namespace NB
{

class LComboView : public LValueDropDown
{
public:
    LComboView(LControl* parent, const String& name) : LValueDropDown(parent, name) {}

    // The popup; null without one.
    RCPtr<LScrollView> GetView() const { return RCPtr<LScrollView>::CastFrom(GetPopup()); }

    // E_FAIL without a view; else 0.
    HRESULT ShowDropDown(bool show) override;
    // E_FAIL when the base fails; else 0, with or without a view.
    HRESULT Initialize() override;
};

} // namespace NB
