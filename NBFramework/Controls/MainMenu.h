#pragma once
// NB::LMainMenu: a window's menu bar, a row of titles, each an LComboMenu whose drop-down shows one
// menu. The titles come from the bar's string table ("MENU_LABEL.<n>" texts, "CONTEXT_MENU<n>"
// items, LMenuDescriptor), and code inserts further titles by menu index or before a named title.
//
// Entries are the bar's combo-menu children in insertion order. The skin's own combo-menu children
// (other than "templateMenu") are fixed titles and come first; a menu index counts only the titles
// added after them (menu index = entry position - fixed count). Every entry's name is unique among
// the bar's children, and each added title is placed, by name, at the right edge of the one before
// it, so that a title whose text grows pushes the later ones along. Inserting before a title moves
// the texts, menus and names of the later titles one entry on, rather than moving controls.
//
// The bar remembers the control that had the focus before a title took it: edit commands go to
// that control meanwhile, and a pick in a drop-down gives the focus back to it. The item
// notifications of every drop-down are posted to the window's queue; item states are asked of the
// updater the application sets on the bar before a drop-down opens.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LComboMenu;

class LMainMenu : public LControl
{
public:
    LMainMenu(LControl* parent, const String& name) : LControl(parent, name) {}

    // --- Entries ---
    // Fixed and added titles.
    int32_t GetMenuCount() const;
    // The entry at a position among the entries; null outside them.
    RCPtr<LComboMenu> GetMenuAt(int32_t position) const;
    // The position of the last entry of exactly that name; -1 when none.
    int32_t FindMenuByName(const String& name) const;
    // The menu index of the added title of that name; -1 for a fixed title or none.
    int32_t GetMenuIndex(const String& name) const;
    // The name of the added title at a menu index; empty outside them.
    String GetMenuName(int32_t menuIndex) const;

    // --- Adding titles ---
    // Inserts before the added title at menuIndex (the count appends): the new title's menu index;
    // E_INVALIDARG for an index above the count of added titles, or as InsertMenuBefore.
    HRESULT InsertMenu(int32_t menuIndex, const String& name, const String& title,
                       const RCPtr<LMenuDescriptor>& menu);
    // Inserts before the added title named before (empty appends) a title named name showing title,
    // whose drop-down shows a copy of menu: the new title's menu index. E_INVALIDARG (nothing
    // changes) when before names no added title, or when a child of the bar already has the name.
    HRESULT InsertMenuBefore(const String& before, const String& name, const String& title,
                             const RCPtr<LMenuDescriptor>& menu);
    // A new entry from the template at the end, placed after the last entry: 0; E_INVALIDARG when a
    // child has the name, E_FAIL without a template or a factory.
    HRESULT AppendMenuEntry(const String& name);

    // --- Item states and focus ---
    // The control asked for item states before a drop-down opens: true when it was already the
    // stored one (nothing changes).
    bool SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater);
    // Asks the updater's control: 1 without an updater, E_FAIL when the updater has no control.
    HRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, int index, const String& notificationId,
                               MenuItemState& state) override;
    // The control that had the focus before a title took it; null at first.
    const RCPtr<LControl>& GetFocusBeforeMenu() const { return mFocusBeforeMenu; }
    // That control while it supports editing, else the parent's answer.
    RCPtr<LControl> GetEditTarget() override;

    // --- Creation and window ---
    // The added titles, with their texts and menus, survive the new skin.
    HRESULT BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor) override;
    // Not focusable itself; takes the template, counts the fixed titles and adds one title per
    // "MENU_LABEL." entry when the titles and menus of the string table pair up. The base's result.
    HRESULT Initialize() override;
    // The first combo-menu child's template serves as the title template when no "templateMenu"
    // gives one.
    HRESULT AddSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) override;
    // Points every drop-down's item notifications at the window's queue.
    HRESULT ProcessRootWindowAquired() override;
    // Remembers the focus control before the bar came to contain the focus.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;

    // The name of the template child (or deferred definition) that added titles are cloned from.
    static constexpr const wchar_t* kTemplateName = L"templateMenu";

private:
    // The new entry takes the bar's updater and the window's queue.
    void ConnectEntry(LComboMenu& entry);
    // The bar's children that are entries, in insertion order.
    void CollectEntries(std::vector<RCPtr<LComboMenu>>& entries) const;
    // Takes the "templateMenu" definition of descriptor when no control is made from it: a
    // deferred one, or any once the bar is created (a skin change).
    void TakeDeferredTemplate(const RCPtr<LControlDescriptor>& descriptor);
    // Adds a title per "MENU_LABEL." entry when the string table's titles and menus pair up.
    void AddTitlesFromStringTable();

    RCPtr<LControl> mFocusBeforeMenu;
    RCPtr<LControlDescriptor> mTemplate;
    RCPtr<LMenuItemUpdater> mMenuItemUpdater;
    int32_t mFixedMenuCount = 0;
    // mTemplate came from a child or definition named "templateMenu".
    bool mTemplateFromSkin = false;
};

} // namespace NB
