#pragma once
// NB::LPopupMenu: a menu shown as a list of rows (a checked list box in select-on-hover mode) from
// which the user picks an item with the pointer or the keyboard. It serves as
// - a context menu: LControl::ShowContextMenu makes one from the skin's "contextMenu" template,
//   hands it the control's menu (SetDescriptor) and opens it at the pointer (CalculatePosition);
//   it takes itself apart when it closes;
// - the drop-down of a main-menu title, which only shows and hides (auto-close off);
// - a submenu: a copy of its parent popup's skin definition, made as the parent's child "submenu"
//   while one of the parent's items is open.
//
// A popup never shows the tree it is given: it shows a deep copy (a submenu shows its parent's
// copied item), and writes item states and shortcut texts into that copy only.
//
// Picking an item sends "NID_ITEM_ACTIVATED" (no payload) through the popup's own distributor, then
// the item's own notification with an LMenuActivationParam (the popup's menu, the item's index) to
// the owner: the notification target when one is set (a queue, which posts it), else the nearest
// ancestor that is not a popup menu (which handles it at once). Before a popup shows, the owner's
// updater may change every item's enabled and checked state and text; each item shows the first
// shortcut the owner's, the window's or the application's tables give its notification.
//
// Submenus open after the pointer has rested on their row for kSubmenuDelay (the application's
// clock, checked on idle steps), on Right, or on a click or Enter on their row; they close after
// the pointer has rested on another row for as long, on Left, or with their parent. Escape, a pick,
// or the focus leaving the menus close the whole chain of an auto-closing popup from its top.
//
// NB::LMenuListBoxItem: the row of a popup menu (skin type "Framework.MenuItem").
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/MenuPopup.h"
#include "NBFramework/Controls/CheckedListBox.h"
#include "NBFramework/Controls/ListBoxItem.h"
#include "NBFramework/Notification/NotificationQueue.h"

#include <cstdint>

namespace NB
{

class LMenuListBoxItem : public LCheckedListBoxItem
{
public:
    LMenuListBoxItem(LControl* parent, const String& name) : LCheckedListBoxItem(parent, name) {}

    // The base's selection; a menu row reports success whatever its check box answered.
    bool SelectLookWithCheckBox(int look, bool exclusive) override;
};

class LPopupMenu : public LCheckedListBox, public IMenuPopup
{
public:
    // How long the pointer rests on a row before its submenu opens, or before an open submenu
    // closes once the pointer moved to another row, in milliseconds of the application's clock.
    static constexpr uint32_t kSubmenuDelay = 250;
    // The name of a submenu: the child its parent popup makes from its own skin definition.
    static constexpr const wchar_t* kSubmenuName = L"submenu";

    LPopupMenu(LControl* parent, const String& name) : LCheckedListBox(parent, name) {}

    // --- The menu shown ---
    // Shows a deep copy of menu with its shortcut texts; closes an open submenu first. The result of
    // RebuildRows; E_INVALIDARG for null (nothing changes).
    HRESULT SetDescriptor(const RCPtr<LMenuDescriptor>& menu) override;
    // The popup's own copy (a submenu: its parent's item); null before SetDescriptor.
    const RCPtr<LMenuDescriptor>& GetDescriptor() const { return mDescriptor; }
    // Item notifications are posted to queue from now on. E_INVALIDARG for null, E_FAIL when a
    // target is set already; else 0.
    HRESULT SetNotificationTarget(const RCPtr<LNotificationQueue>& queue);
    // A new submenu shows its parent popup's item at index (not a copy). E_INVALIDARG when the parent
    // is no popup menu, or the index names no item with items of its own.
    HRESULT ShowParentItem(int32_t index);
    // The menu of the popup's own string table (item keys without a menu number): the result of
    // SetDescriptor; 1 without a table.
    HRESULT LoadFromStringTable();
    // Lays the rows out for the menu: entries, separators, widths. 0; 1 without a row control.
    HRESULT RebuildRows();

    // --- Item states and shortcut texts ---
    // Lets the updater's control set every item's state (from the last to the first), clearing the
    // selection. Nothing without an updater or a menu.
    void UpdateItemStates();
    // Stores the state of the item at index and rebinds its row: 0; 1 when it equals the item's;
    // E_INVALIDARG for an index past the items. A new text lays the rows out again.
    HRESULT SetItemState(int32_t index, const MenuItemState& state);
    // The updater set, else the owner control's own (then kept); null without either.
    RCPtr<LMenuItemUpdater> GetMenuItemUpdater();
    // The combo menu passes its bar's updater; a submenu takes its parent's.
    void SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater) { mMenuItemUpdater = updater; }
    // The notification target, else the nearest ancestor that is not a popup menu; null for none.
    RCPtr<LNotificationReceiver> FindOwner() const;
    // Fills every empty shortcut text of menu (submenus included) from the shortcut tables: 0;
    // E_FAIL without menu or owner, or with a target and no root window (nothing changes).
    HRESULT UpdateShortcutTexts(const RCPtr<LMenuDescriptor>& menu);

    // --- Opening, submenus, picking, closing ---
    // Places the popup at the pointer inside the root window, shows it and gives it the focus. 0.
    HRESULT CalculatePosition() override;
    // Opens the submenu of the item at index beside its row (closing another one first). 0;
    // E_INVALIDARG for an index that names no item with items.
    HRESULT OpenSubmenu(int32_t index);
    // Stops the submenu timer and takes an open submenu (and its own) away. 0.
    HRESULT CloseSubmenu();
    // Closes the whole chain from its top popup, which removes itself from its parent. The removal's
    // result, or 0 when the parent popup closes.
    HRESULT Close();
    // Picks item (one without items): gives a main menu's focus back, hides the popup, notifies
    // the owner, and closes an auto-closing popup. Without an owner nothing is sent.
    HRESULT ActivateMenuItem(const RCPtr<LMenuItemDescriptor>& item);
    // The open submenu; null for none.
    const RCPtr<LPopupMenu>& GetSubmenu() const { return mSubmenu; }
    // The item whose submenu is open; null for none.
    const RCPtr<LMenuItemDescriptor>& GetSubmenuItem() const { return mSubmenuItem; }
    bool IsSubmenuPending() const { return mSubmenuPending; }
    // Off for a drop-down that its combo menu shows and hides: no rule closes the popup itself.
    void SetAutoClose(bool autoClose) { mAutoClose = autoClose; }
    bool IsAutoClose() const { return mAutoClose; }
    bool IsClosing() const { return mClosing; }

    // --- LControl, LListBox, LCheckedListBox (in slot order) ---
    // A focus request on a popup that holds the focus closes it (unless it is hiding its submenu).
    HRESULT SetFocus(bool forward) override;
    // Item states when shown; closes on losing the focus; closes the submenu when hidden.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // The list box's; then the rows are laid out for the menu again.
    HRESULT BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor) override;
    // Rows never move the focus. 0.
    HRESULT RequestChildFocus(LControl* child) override;
    // The list box's; then a left drag out of the popup is handed to another menu under the pointer.
    HRESULT OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>& point) override;
    // Left closes this submenu, Right (and Enter on its row) opens the current item's submenu,
    // Escape closes (a drop-down that does not close itself hands Escape to its owner: 1); the rest
    // as the list box.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // A click on a row that opens a submenu opens it and keeps the menu open; the rest as the list
    // box.
    HRESULT OnLeftUpHook(const RCPtr<LMouseButtonParam>& release) override;
    // The submenu timer.
    HRESULT OnIdle() override;
    // A press outside a self-closing popup and its submenus closes the whole chain (true). A main
    // menu's drop-down is closed by its title.
    bool CloseOpenPopup(const LControl* pressed) override;
    // The checked list box's, then select-on-hover, pass-through check boxes, the size limits and the
    // string table's menu.
    HRESULT Initialize() override;
    // Not clipped to the parent, hidden until opened.
    HRESULT OnInitialized() override;
    // The popup's own bindings first, then the checked list box's.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override;
    // Lets go of the submenu, the menu, the target and the updater, then as the checked list box.
    HRESULT ReleaseInternalReferences() override;
    // The submenu timer and the parent's row follow the current row.
    void OnSelectionChanged() override;
    // A row with items opens its submenu; any other row is picked.
    void OnItemActivating(int32_t index) override;
    // The checked list box's row, which reports its hover for the status text.
    HRESULT CreateItemControl() override;
    // The checked list box's binding, then shortcut text, separator, enabled state, check look.
    HRESULT UpdateItemControl(int32_t index, int32_t& row) override;
    // Separators are as high as measured, the other rows as the item height.
    int32_t GetContentHeight() const override;
    // Enabled and not a separator.
    bool IsItemSelectable(int32_t index) const override;
    // Menus are never sorted. E_NOTIMPL.
    HRESULT SwapItems(uint32_t first, uint32_t second) override;

    // --- New in slot order ---
    // The width the row of the item at index needs: its text, its shortcut text and the padding.
    // 0 without a menu or past the items.
    virtual int32_t GetRequiredRowWidth(int32_t index) const;

    // Look of a checked item's check box, and of one under the pointer.
    static constexpr int kCheckedLook = 7;
    static constexpr int kCheckedHotLook = 8;

private:
    // The popup's own bindings (a row's hover, which the list box hears too), asked before the
    // bases' map, which keeps only the first binding of a row's notification.
    using PopupHandlerMap = LNotificationHandler<LPopupMenu>;

    // The item at index of the menu shown; null without a menu or past its items.
    LMenuItemDescriptor* ItemAt(int32_t index) const;
    // The parent as a popup menu; null when it is none.
    LPopupMenu* ParentPopup() const;
    // Sets the working layout's minimum and maximum sizes where the skin leaves them 0.
    void ApplySizeLimits();
    // Places the popup at v on axis, v in the parent's client coordinates.
    void PlaceOnAxis(int axis, double v);
    // The submenu timer.
    void StartSubmenuTimer();
    void StopSubmenuTimer();
    // A submenu's current row changed: this popup's row of that submenu stays selected and the
    // submenu timer stops.
    void KeepSubmenuRowSelected();
    // The horizontal room a row needs besides its two texts, measured on row once.
    void MeasureRowPadding(LControl& row);
    // Measures a separator's height on row.
    void MeasureSeparatorHeight(LListBoxItem& row);
    // Opens the submenu of the item at index and selects its first row (Right, a click, Enter).
    void OpenSubmenuAndSelectFirst(int32_t index);
    // A row's hover shows its item's status text, and leaving it restores the status bar's. 1.
    HRESULT OnRowHoverChange(const RCPtr<LNotificationDistributor>& source,
                             const ConstRCPtr<LNotification>& notification);

    RCPtr<PopupHandlerMap> mHandlers;
    RCPtr<LMenuDescriptor> mDescriptor;
    RCPtr<LPopupMenu> mSubmenu;
    RCPtr<LMenuItemDescriptor> mSubmenuItem;
    RCPtr<LNotificationReceiver> mTarget;
    RCPtr<LMenuItemUpdater> mMenuItemUpdater;
    // The submenu timer: running since mPendingSince (application milliseconds).
    bool mSubmenuPending = false;
    uint32_t mPendingSince = 0;
    // Set while the submenu is hidden, so that the focus coming back does not close this popup.
    bool mClosingSubmenu = false;
    // Set while a submenu is made and shown: the focus it takes and hands back on its way is no
    // request to close this popup either.
    bool mOpeningSubmenu = false;
    bool mAutoClose = true;
    bool mClosing = false;
    int32_t mSeparatorHeight = 0;
    int32_t mSeparatorCount = 0;
    // What a row needs besides its two texts; -1 until measured.
    int32_t mRowPadding = -1;
};

} // namespace NB
