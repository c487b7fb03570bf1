#include "NBFramework/Controls/ComboMenu.h"

#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Controls/PopupMenu.h"

namespace NB
{
namespace
{

constexpr wchar_t kPopupName[] = L"popupMenu";

bool Rose(const LConditionsParam& conditions, uint32_t bits)
{
    return (conditions.mNewConditions & ~conditions.mOldConditions & bits) != 0;
}

} // namespace

// --- Menu ------------------------------------------------------------------------------------------

RCPtr<LPopupMenu> LComboMenu::GetPopupMenu() const
{
    return RCPtr<LPopupMenu>::CastFrom(GetSubControl(kPopupName));
}

RCPtr<LMenuDescriptor> LComboMenu::GetMenuDescriptor() const
{
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    return popup != nullptr ? popup->GetDescriptor() : nullptr;
}

RCPtr<LComboMenu> LComboMenu::FindOpenMenu() const
{
    const LControl* parent = GetParent();
    if (parent == nullptr)
        return nullptr;
    const ChildControlList& titles = parent->GetChildren();
    for (int i = titles.GetCount() - 1; i >= 0; --i)
    {
        auto* title = dynamic_cast<LComboMenu*>(titles.GetAt(i, ChildControlList::kInsertionOrder));
        if (title != nullptr && title->IsDropDownShown())
            return RCPtr<LComboMenu>(title);
    }
    return nullptr;
}

// --- Opening and closing ---------------------------------------------------------------------------

bool LComboMenu::IsDropDownShown() { return IsPopupShowing(GetPopupMenu().Get()); }

HRESULT LComboMenu::ShowDropDown(bool show)
{
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    if (popup == nullptr)
        return E_FAIL;
    if (show)
        PlacePopupInsideTop(*popup);
    popup->SetVisible(show);
    if (!show)
    {
        SelectLook(RestingLook());
        return 0;
    }
    popup->SetFocus(true);
    SelectLook(kTitleOpen);
    // The press that opened the menu goes on as a drag in it: rows follow the pointer, and a
    // release on one picks it.
    if ((GetConditions() & kLeftDown) != 0)
    {
        const PointT<long> at = mPressPoint.ToLong();
        popup->OnCaptureStart(kMouseButtonLeft, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
    }
    return 0;
}

// --- Creation and conditions -----------------------------------------------------------------------

HRESULT LComboMenu::Initialize()
{
    if (FAILED(LDropDownControl::Initialize()))
        return E_FAIL;
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    if (popup == nullptr)
        return 0;
    const RCPtr<LNotificationDistributor> source(popup.Get());
    HandlerMap& handlers = GetHandlerMap();
    handlers.AddHandler(static_cast<HandlerMap::HandlerFunction>(&LComboMenu::OnPopupVisibilityChanged),
                        source, NID_VISIBLITY_CONDITION_CHANGE);
    handlers.AddHandler(static_cast<HandlerMap::HandlerFunction>(&LComboMenu::OnPopupItemActivated), source,
                        NID_ITEM_ACTIVATED);
    // The drop-down stays with the title and is only shown and hidden: the title decides when.
    popup->SetAutoClose(false);
    return 0;
}

int LComboMenu::RestingLook() const { return IsHovered() ? kTitleHovered : kTitleNormal; }

HRESULT LComboMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    if (!IsEnabled(true))
        SelectLook(kTitleDisabled);
    else
    {
        SelectLook(IsDropDownShown() ? kTitleOpen : RestingLook());
        const RCPtr<LComboMenu> open = Rose(*conditions, kHover) ? FindOpenMenu() : nullptr;
        if (open != nullptr && open.Get() != this)
        {
            // While one menu is open, the pointer moving along the bar opens each title's menu.
            if (const RCPtr<LPopupMenu> openPopup = open->GetPopupMenu())
                openPopup->SetVisible(false);
            open->SelectLook(open->RestingLook());
            ShowDropDown(true);
        }
    }
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    if (Rose(*conditions, kLeftDown) && popup != nullptr)
    {
        // The conditions carry the press in the bar's coordinates; the popup takes it in its own.
        const RectT<double> frame = GetFrame();
        const RectT<double> popupFrame = popup->GetFrame();
        mPressPoint = {conditions->mPosition.x - frame.x - popupFrame.x,
                       conditions->mPosition.y - frame.y - popupFrame.y};
    }
    // Last, so that a press that opens the menu finds the press point.
    return LDropDownControl::OnConditionsChanged(conditions);
}

// --- Popup notifications ---------------------------------------------------------------------------

HRESULT LComboMenu::OnPopupVisibilityChanged(const RCPtr<LNotificationDistributor>&,
                                             const ConstRCPtr<LNotification>&)
{
    SelectLook(IsDropDownShown() ? kTitleOpen : RestingLook());
    return 1;
}

HRESULT LComboMenu::OnPopupItemActivated(const RCPtr<LNotificationDistributor>&,
                                         const ConstRCPtr<LNotification>&)
{
    if (const RCPtr<LPopupMenu> popup = GetPopupMenu())
        popup->SetVisible(false);
    SelectLook(RestingLook());
    // The pick's command is for the control the user worked in before the menu: it has the focus
    // again by the time the command arrives. After the hiding, which hands the popup's focus to
    // the title.
    GiveFocusBack();
    return 0;
}

void LComboMenu::GiveFocusBack()
{
    const auto* bar = dynamic_cast<const LMainMenu*>(GetParent());
    const RCPtr<LControl> before = bar != nullptr ? bar->GetFocusBeforeMenu() : nullptr;
    if (before != nullptr && before->GetRootWindow() != nullptr)
        before->SetFocus(true);
}

// --- Closing by the keys and by a press elsewhere -----------------------------------------------------

bool LComboMenu::CloseOpenPopup(const LControl* pressed)
{
    for (const LControl* control = pressed; control != nullptr; control = control->GetParent())
        if (dynamic_cast<const LComboMenu*>(control) != nullptr && control->GetParent() == GetParent())
            return false;
    if (!LDropDownControl::CloseOpenPopup(pressed))
        return false;
    GiveFocusBack();
    return true;
}

} // namespace NB
