/*
 * Opens a popup on a left press and closes it on a second press, on focus loss or through
 * CloseOpenPopup; showing and hiding go through ShowDropDown. Two flags make the second press a
 * toggle: SetFocus closes the open popup and sets mClosedByFocus, OnOwnMouseDown turns that into
 * mSuppressOpen, and OnConditionsChanged spends it instead of reopening. The toggle needs those
 * three calls in that order. The remaining helpers pick looks and place popups.
 */
#include "NBFramework/Controls/DropDownControl.h"

#include "NBFramework/ControlBase/ControlDescriptor.h"

#include <algorithm>

namespace NB
{

HRESULT LDropDownControl::Initialize()
{
    const HRESULT result = LControl::Initialize();
    // Without the subscription a press still opens the popup; it only cannot close it again.
    GetHandlerMap().AddHandler(static_cast<HandlerMap::HandlerFunction>(&LDropDownControl::OnOwnMouseDown),
                               RCPtr<LNotificationDistributor>(this), NID_MOUSE_DOWN);
    return result;
}

HRESULT LDropDownControl::OnOwnMouseDown(const RCPtr<LNotificationDistributor>&,
                                         const ConstRCPtr<LNotification>&)
{
    // For a press that is to open, SetFocus found the popup closed and left this false, so nothing
    // is suppressed.
    if (mClosedByFocus)
        mSuppressOpen = true;
    return 1;
}

HRESULT LDropDownControl::SetFocus(bool forward)
{
    const HRESULT result = LControl::SetFocus(forward);
    if (IsDropDownShown())
    {
        ShowDropDown(false);
        // After the close: hiding the popup hands its focus back here, which clears the flag.
        mClosedByFocus = true;
    }
    else
    {
        mClosedByFocus = false;
    }
    return result;
}

HRESULT LDropDownControl::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const HRESULT result = LControl::OnConditionsChanged(conditions);
    // Only the rise counts: later condition changes while the button stays down must not open the
    // popup again.
    const bool leftDownRose =
        (conditions->mNewConditions & kLeftDown) != 0 && (conditions->mOldConditions & kLeftDown) == 0;
    if (!leftDownRose)
        return result;
    if (mSuppressOpen)
    {
        mSuppressOpen = false;
        return result;
    }
    ShowDropDown(true);
    return result;
}

HRESULT LDropDownControl::OnFocusLost()
{
    ShowDropDown(false);
    return LControl::OnFocusLost();
}

bool LDropDownControl::CloseOpenPopup(const LControl* pressed)
{
    // True is returned only when this call closed the popup; LComboMenu gives the focus back on
    // that answer.
    if (Holds(pressed) || !IsDropDownShown())
        return false;
    ShowDropDown(false);
    return true;
}

// --- Helpers of the derived popups -------------------------------------------------------------

int LDropDownControl::ChooseDropDownLook()
{
    if (!IsEnabled(true))
        return kLookDisabled;
    const bool hovered = IsHovered();
    // Open outranks focus, so focus is not looked at while the popup shows.
    if (IsDropDownShown())
        return hovered ? kLookOpenHovered : kLookOpen;
    const bool focused = HasFocus() || ContainsFocus();
    if (hovered)
        return focused ? kLookHoveredFocused : kLookHovered;
    return focused ? kLookFocused : kLookNormal;
}

bool LDropDownControl::IsPopupShowing(const LControl* popup)
{
    return popup != nullptr && popup->IsVisible() && popup->GetFrame().width > 0 &&
           popup->GetFrame().height > 0;
}

void LDropDownControl::FloatPopup(LControl& popup)
{
    const RCPtr<LLayoutDescriptor>& layout = popup.GetLayout();
    if (layout == nullptr)
        return;
    // Only an order of 0 is raised; a nonzero one stands.
    if (layout->GetZOrder() == 0)
    {
        layout->SetZOrder(kPopupZOrder);
        // The siblings' drawing order follows the Z order.
        if (LControl* parent = popup.GetParent())
            parent->GetChildren().Touch();
    }
    popup.SetClipToParent(false);
}

void LDropDownControl::PlacePopupInsideTop(LControl& popup)
{
    const RCPtr<LControlDescriptor> descriptor = popup.GetDescriptor();
    const RCPtr<LLayoutDescriptor>& working = popup.GetLayout();
    if (descriptor == nullptr || descriptor->GetLayout() == nullptr || working == nullptr)
        return;
    // The skin's offset, not the working layout's, which an earlier opening may have shifted.
    LLayoutDescriptor::PositionSpec position;
    LLayoutDescriptor::SizeSpec size;
    descriptor->GetLayout()->GetAxisPlacement(0, position, size);
    double x = position.absolute;

    const RCPtr<LControl> top = GetTopLevelControl();
    PointT<double> point{x, 0};
    top->MapPointFrom(this, point);
    const double width = popup.GetFrame().width;
    const double topWidth = top->GetFrame().width;
    // With a top 800 wide, a popup 200 wide and its left edge at 700, 900 passes 800 and the edge
    // moves to 600. A popup wider than the top starts at 0.
    if (point.x + width > topWidth)
    {
        point.x = std::max(topWidth - width, 0.0);
        MapPointFrom(top.Get(), point);
        x = point.x;
    }

    // Read again from the working layout, since both still hold the skin's values; only the offset
    // is then replaced.
    working->GetAxisPlacement(0, position, size);
    if (x == position.absolute)
        return;
    position.absolute = x;
    popup.SetAxisPlacement(0, position, size);
}

} // namespace NB
