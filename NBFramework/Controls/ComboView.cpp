#include "NBFramework/Controls/ComboView.h"

namespace NB
{

HRESULT LComboView::Initialize()
{
    if (FAILED(LValueDropDown::Initialize()))
        return E_FAIL;
    const RCPtr<LControl> view(RCPtr<LScrollView>::CastFrom(GetSubControl(L"view")));
    AttachPopup(view, view);
    return 0;
}

HRESULT LComboView::ShowDropDown(bool show)
{
    const RCPtr<LControl>& view = GetPopup();
    if (!view)
        return E_FAIL;
    if (!show)
        return ShowPopup(false);
    // Subscribers fill the view before anything is measured or shown.
    Send(NID_DROPDOWN_OPENING);
    ShowPopup(true);
    view->SetFocus(true);
    return 0;
}

} // namespace NB
