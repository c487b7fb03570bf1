#pragma once
// NB::LComboMenu: one title of a menu bar (LMainMenu): a drop-down control whose popup is its child
// "popupMenu", an LPopupMenu that stays with the title and is only shown and hidden (its own
// closing rules are off). A press opens the menu below the title and carries on as a drag inside
// it, so that a press, a drag and a release on an item pick the item; while one title's menu is
// open, the pointer entering another title of the same bar opens that title's menu instead.
//
// Looks: 0 normal, 1 under the pointer, 2 menu open, 3 disabled (the title or an ancestor).
//
// Threads: UI thread only.

#include "NBFramework/Controls/DropDownControl.h"

namespace NB
{

class LPopupMenu;

class LComboMenu : public LDropDownControl
{
public:
    // Indexes of the title's look list.
    enum TitleLook : int
    {
        kTitleNormal = 0,
        kTitleHovered = 1,
        kTitleOpen = 2,
        kTitleDisabled = 3,
    };

    LComboMenu(LControl* parent, const String& name) : LDropDownControl(parent, name) {}

    // --- Menu ---
    // The child "popupMenu"; null when it is missing or not a popup menu.
    RCPtr<LPopupMenu> GetPopupMenu() const;
    // The menu the drop-down shows (its own copy); null without a popup.
    RCPtr<LMenuDescriptor> GetMenuDescriptor() const;
    // Among the combo-menu siblings of this title, this one included, the last whose menu shows;
    // null when none.
    RCPtr<LComboMenu> FindOpenMenu() const;

    // --- LDropDownControl ---
    // The popup is visible and has a positive size.
    bool IsDropDownShown() override;
    // Shows the menu below the title, kept inside the top-level control horizontally, focused; when
    // the left button is down on the title the press carries on as a drag in the menu. Hides it
    // otherwise. 0; E_FAIL without a popup.
    HRESULT ShowDropDown(bool show) override;

    // --- LControl ---
    // E_FAIL when the base fails; listens to the popup's visibility and picks and turns its own
    // closing rules off.
    HRESULT Initialize() override;
    // The look, the hover switch between titles, the press point; then the drop-down's rules.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // A press outside the open menu, or Escape, closes it as every drop-down's popup, and gives the
    // focus back to where it was before the bar took it. A press on another title of the bar is
    // the bar's own: it opens that title's menu (false).
    bool CloseOpenPopup(const LControl* pressed) override;

private:
    // 1 when hovered, else 0.
    int RestingLook() const;
    // The focus goes back to the control that had it before the bar took it, when it is still in
    // a window.
    void GiveFocusBack();
    // The popup showed or hid: the title's look follows. Not handled (1).
    HRESULT OnPopupVisibilityChanged(const RCPtr<LNotificationDistributor>& source,
                                     const ConstRCPtr<LNotification>& notification);
    // An item was picked: the focus goes back to where it was before the bar took it, and the menu
    // closes. Handled (0).
    HRESULT OnPopupItemActivated(const RCPtr<LNotificationDistributor>& source,
                                 const ConstRCPtr<LNotification>& notification);
    // The last press on the title, in the popup's coordinates.
    PointT<double> mPressPoint;
};

} // namespace NB
