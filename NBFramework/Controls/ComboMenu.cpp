#include "NBFramework/Controls/ComboMenu.h"

namespace NB
{

RCPtr<LMenuDescriptor> LComboMenu::GetMenuDescriptor() const { return nullptr; }

RCPtr<LComboMenu> LComboMenu::FindOpenMenu() const { return nullptr; }

bool LComboMenu::IsDropDownShown() { return false; }

HRESULT LComboMenu::ShowDropDown(bool) { return E_NOTIMPL; }

HRESULT LComboMenu::Initialize() { return LDropDownControl::Initialize(); }

HRESULT LComboMenu::OnInitialized() { return 0; }

HRESULT LComboMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    return LDropDownControl::OnConditionsChanged(conditions);
}

int LComboMenu::RestingLook() const { return kLookNormal; }

HRESULT LComboMenu::OnPopupVisibilityChanged(const RCPtr<LNotificationDistributor>&,
                                             const ConstRCPtr<LNotification>&)
{
    return 1;
}

HRESULT LComboMenu::OnPopupItemActivated(const RCPtr<LNotificationDistributor>&,
                                         const ConstRCPtr<LNotification>&)
{
    return 1;
}

double LComboMenu::PlacePopupX(LControl&) { return mPopupOffsetX; }

} // namespace NB
