#pragma once
// Menus as data: NB::LMenuDescriptor is a menu (or the root of a menu tree), NB::LMenuItemDescriptor
// one row of it, which opens a submenu when it has items of its own, and NB::MenuItemState the
// state a control may change before a menu opens. A tree is built by code (append items) or from
// a string table's menu keys, and whoever shows a menu shows a deep copy (Clone), so the owner's
// tree never changes under it.
//
// Menu keys of a string table:
// - titles "MENU_LABEL.<n>" (ReadMenuTitles);
// - items "CONTEXT_MENU<menu>.<item>.<tail>", where the tail is a notification id (an ordinary
//   item), "-" (a separator) or a submenu name followed by "." (an item that opens that submenu);
//   the items of a submenu are "CONTEXT_MENU<menu>.<submenu>.<item>.<tail>", so submenus nest.
//   Keys "CONTEXT_MENU.<item>.<tail>" (no menu number) make the table's one and only menu.
//   The text is the label, optionally followed by "|" and the status-bar text.
// Items and menus are numbered from 0 without gaps and taken in numeric order, so "10" follows
// "9" however the numbers are written; at the first missing number the rest of that list is
// dropped, and of two keys with the same number the first in key order is used.
//
// Ownership: an item's link to its parent is a counted reference that the parent also counts as
// internal, so a tree whose root loses its last outside reference takes itself apart.
//
// Threads: no lock; one thread uses a tree at a time (the UI thread).

#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"
#include "NBFramework/Utilities/Storage/TaggableObject.h"

#include <vector>

namespace NB
{

class LMenuItemDescriptor;

// What a menu row shows that a control may change before the menu opens.
struct MenuItemState
{
    bool mEnabled = false;
    bool mChecked = false;
    String mText;
};

class LMenuDescriptor : public virtual LTaggableObject
{
public:
    // A new empty root.
    static RCPtr<LMenuDescriptor> Create();

    // --- Building from string tables ---
    // One tree from (key, text) pairs in ascending key order whose menu prefix ("CONTEXT_MENU0.")
    // is already removed. Keys that do not fit the grammar are skipped; never null.
    static RCPtr<LMenuDescriptor> BuildFromStringTable(const LStringTable::Entries& pairs);
    // Appends the table's menus to menus: the one menu of the "CONTEXT_MENU." keys when there are
    // any, else one per menu number in numeric order. The number of menus appended.
    static int BuildMenusFromStringTable(const LStringTable& table, RCPtrArray<LMenuDescriptor>& menus);
    // The "MENU_LABEL.<n>" texts as a list where entry n is the title of menu n; numbers that no key
    // gives are empty titles. Numbers outside 0 .. kMaxMenuNumber are skipped.
    static std::vector<String> ReadMenuTitles(const LStringTable& table);

    // --- Items ---
    int GetItemCount() const { return mItems.GetCount(); }
    // A bad index throws the out-of-range error.
    const RCPtr<LMenuItemDescriptor>& GetItemAt(int index) const { return mItems.ElementAt(index); }
    // A new item (no shortcut or status text) inserted as InsertItemDescriptor does.
    int InsertItem(int index, const String& text, const String& notificationId, bool enabled, bool checked);
    int InsertSeparator(int index);
    // Inserts the item before index and makes this descriptor its parent: the new item count.
    // E_INVALIDARG for an index outside 0 .. count, a null item, or an item that is this
    // descriptor or one of its ancestors (the tree would never be freed); the item then stays
    // where it was.
    int InsertItemDescriptor(int index, const RCPtr<LMenuItemDescriptor>& item);
    // Takes every item out, the last first, clearing their parent links; then clears this
    // descriptor's own parent link. 0.
    HRESULT RemoveAllItems();
    // The item's enabled and checked flags and text: 0; E_INVALIDARG for a bad index (state is
    // cleared to false, false, empty first either way).
    HRESULT GetItemState(int index, MenuItemState& state) const;

    // --- Tree ---
    // Null for a root.
    const ConstRCPtr<LMenuDescriptor>& GetParent() const { return mParent; }
    // Moves the link (and its internal reference) from the old parent to the new one.
    void SetParent(const LMenuDescriptor* parent);
    // A deep copy: a new root with copies of every item, each copy's parent being its copied
    // parent.
    RCPtr<LMenuDescriptor> Clone() const;

    HRESULT ReleaseInternalReferences() override;
    ~LMenuDescriptor() override;

    // The largest menu number that a title key may give; larger ones would make long lists of
    // empty titles out of one mistyped key.
    static constexpr int kMaxMenuNumber = 999;

protected:
    LMenuDescriptor() = default;

    // Appends copies of this descriptor's items to copy.
    void CloneItemsInto(LMenuDescriptor& copy) const;

private:
    RCPtrArray<LMenuItemDescriptor> mItems;
    ConstRCPtr<LMenuDescriptor> mParent;
};

class LMenuItemDescriptor : public LMenuDescriptor
{
public:
    // An ordinary item; an empty notification id makes it a submenu item.
    static RCPtr<LMenuItemDescriptor> Create(const String& text, const String& notificationId, bool enabled,
                                             bool checked);
    // Empty texts, enabled, not checked.
    static RCPtr<LMenuItemDescriptor> CreateSeparator();

    // A deep copy of the item with its sub-items; the copy has no parent.
    RCPtr<LMenuItemDescriptor> Clone() const;

    // The label.
    String ToString() const override { return mText; }

    String mText;
    // Drawn at the right of the row; left empty by the builders, filled by the menu that shows a
    // copy.
    String mShortcutText;
    // Shown in the status bar while the row is hovered; empty for none.
    String mStatusText;
    // The notification sent when the item is picked; empty for separators and submenu items.
    String mNotificationID;
    bool mEnabled = true;
    bool mChecked = false;
    bool mSeparator = false;

private:
    LMenuItemDescriptor() = default;
};

} // namespace NB
