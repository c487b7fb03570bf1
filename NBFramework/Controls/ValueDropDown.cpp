/*
 * Ties a drop-down to its popup and to a mirror, a control whose value it shares. Values go to the
 * mirror through SetValue and OnValueChanged and come back through OnMirrorValueChanged, and the
 * text is rebuilt from the stored value. Popup and mirror are each tested before use, since either
 * may be null.
 */
#include "NBFramework/Controls/ValueDropDown.h"

namespace NB
{

void LValueDropDown::AttachPopup(const RCPtr<LControl>& popup, const RCPtr<LControl>& mirror)
{
    mPopup = popup;
    mMirror = mirror;
    if (mPopup)
    {
        mPopup->SetVisible(false);
        FloatPopup(*mPopup);
    }
    if (mMirror)
        GetHandlerMap().AddHandler(
            static_cast<HandlerMap::HandlerFunction>(&LValueDropDown::OnMirrorValueChanged),
            RCPtr<LNotificationDistributor>(mMirror.Get()), NID_VALUE_CHANGE);
}

HRESULT LValueDropDown::ReleaseInternalReferences()
{
    // Once both are gone, ShowPopup gives E_FAIL and SetValue stores just the drop-down's own
    // value.
    mMirror.Reset();
    mPopup.Reset();
    return LDropDownControl::ReleaseInternalReferences();
}

// --- Value and text ----------------------------------------------------------------------------

HRESULT LValueDropDown::OnMirrorValueChanged(const RCPtr<LNotificationDistributor>&,
                                             const ConstRCPtr<LNotification>&)
{
    if (mMirror)
        LControl::SetValue(mMirror->GetValue());
    return 1;
}

double LValueDropDown::SetValue(double t)
{
    if (mMirror)
        mMirror->SetValue(t);
    return LControl::SetValue(t);
}

HRESULT LValueDropDown::OnValueChanged()
{
    if (mMirror)
        mMirror->SetValue(GetValue());
    ShowValueText();
    return 0;
}

HRESULT LValueDropDown::SetDecimalPlaces(int32_t places)
{
    if (places < 0)
        return E_INVALIDARG;
    mDecimalPlaces = places;
    ShowValueText();
    return 0;
}

void LValueDropDown::ShowValueText() { SetText(FormatDouble(NormalizedToValue(GetValue()), mDecimalPlaces)); }

// --- Popup -------------------------------------------------------------------------------------

bool LValueDropDown::IsDropDownShown() { return IsPopupShowing(mPopup.Get()); }

HRESULT LValueDropDown::ShowPopup(bool show)
{
    if (!mPopup)
        return E_FAIL;
    // Placed before it is made visible, so it does not appear first at its former place; hiding
    // skips this.
    if (show)
        PlacePopupInsideTop(*mPopup);
    mPopup->SetVisible(show);
    return 0;
}

HRESULT LValueDropDown::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    // The base class goes first, so the look is chosen from the state it leaves.
    const HRESULT result = LDropDownControl::OnConditionsChanged(conditions);
    SelectLook(ChooseDropDownLook());
    return result;
}

} // namespace NB
