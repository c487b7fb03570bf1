#include "NBFramework/Controls/ComboView.h"

namespace NB
{

HRESULT LComboView::Initialize()
{
    if (FAILED(LDropDownControl::Initialize()))
        return E_FAIL;
    mView = RCPtr<LScrollView>::CastFrom(GetSubControl(L"view"));
    if (!mView)
        return 0;
    mView->SetVisible(false);
    GetHandlerMap().AddHandler(static_cast<HandlerMap::HandlerFunction>(&LComboView::OnViewValueChanged),
                               RCPtr<LNotificationDistributor>(mView.Get()), NID_VALUE_CHANGE);
    return 0;
}

HRESULT LComboView::ReleaseInternalReferences()
{
    mView.Reset();
    return LDropDownControl::ReleaseInternalReferences();
}

HRESULT LComboView::OnViewValueChanged(const RCPtr<LNotificationDistributor>&,
                                       const ConstRCPtr<LNotification>&)
{
    if (mView)
        LControl::SetValue(mView->GetValue());
    return 1;
}

double LComboView::SetValue(double t)
{
    if (mView)
        mView->SetValue(t);
    return LControl::SetValue(t);
}

HRESULT LComboView::OnValueChanged()
{
    if (mView)
        mView->SetValue(GetValue());
    SetText(FormatDouble(NormalizedToValue(GetValue()), 0));
    return 0;
}

bool LComboView::IsDropDownShown() { return IsPopupShowing(mView.Get()); }

HRESULT LComboView::ShowDropDown(bool show)
{
    if (!mView)
        return E_FAIL;
    if (!show)
    {
        mView->SetVisible(false);
        return 0;
    }
    // Subscribers fill the view before anything is measured or shown.
    Send(NID_DROPDOWN_OPENING);
    PlacePopupInsideTop(*mView);
    mView->SetVisible(true);
    mView->SetFocus(true);
    return 0;
}

HRESULT LComboView::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const HRESULT result = LDropDownControl::OnConditionsChanged(conditions);
    SelectLook(ChooseDropDownLook());
    return result;
}

} // namespace NB
