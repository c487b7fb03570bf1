#include "NBFramework/Controls/DropDownControl.h"

namespace NB
{

HRESULT LDropDownControl::Initialize() { return LControl::Initialize(); }

HRESULT LDropDownControl::SetFocus(bool forward) { return LControl::SetFocus(forward); }

HRESULT LDropDownControl::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    return LControl::OnConditionsChanged(conditions);
}

HRESULT LDropDownControl::OnFocusLost() { return LControl::OnFocusLost(); }

HRESULT LDropDownControl::OnOwnMouseDown(const RCPtr<LNotificationDistributor>&,
                                         const ConstRCPtr<LNotification>&)
{
    return 1;
}

} // namespace NB
