#pragma once
// NB::LTreeView: a tree shown as an indented list. It is a checked list box whose entries carry a
// parent index, whose check box is the expand button (checked = expanded) and whose entries are
// hidden while any ancestor is collapsed. NB::LTreeViewItem is its row: it indents itself by the
// depth of the entry it shows.
//
// The entries are kept in tree order (pre-order): every entry is followed directly by all its
// descendants, so a parent's index is below its children's and an entry's descendants form one
// block after it. Owners (the browser trees) fill it so: InsertEntry right after the parent's block,
// the tag and parent index through GetTreeEntry, the expanded flag, then UpdateDescendantVisibility
// on the parent and RefreshItemControls and LayoutItemControls.
//
// Clicking an expand button expands or collapses the entry, selects it and raises
// "NID_ITEM_CHECK_CHANGE" (or, with inactive check boxes, "NID_ITEM_CHECKBOX_CLICKED"); the
// expand button is disabled for an entry without descendants. A tree is never sorted.
//
// Threads: UI thread only.

#include "NBFramework/Controls/CheckedListBox.h"
#include "NBFramework/Controls/ListBoxItem.h"

#include <cstdint>
#include <vector>

namespace NB
{

// An entry of a tree: the checked-list entry (checked = expanded) and its parent's index.
struct TreeItemEntry : CheckedListItemEntry
{
    // -1 for a root entry.
    int32_t mParent = -1;
};

class LTreeViewItem : public LCheckedListBoxItem
{
public:
    LTreeViewItem(LControl* parent, const String& name) : LCheckedListBoxItem(parent, name) {}

    // Places the row depth times its expand button's width from the left, keeping the rest of its
    // X placement; whether the layout then holds something else than what was given.
    bool SetIndent(int32_t depth);
};

class LTreeView : public LCheckedListBox
{
public:
    LTreeView(LControl* parent, const String& name) : LCheckedListBox(parent, name) {}

    // --- Structure ---
    // True when both are entries and a lies on b's parent chain; false for a == b.
    bool IsAncestorOf(uint32_t a, uint32_t b) const;
    // The row's control as a tree row; null for a row not below the number of rows.
    RCPtr<LTreeViewItem> GetTreeItemControl(int32_t row) const;

    // Gives the entry a new parent and moves it, with its descendants, behind the new parent's
    // last descendant (behind the last entry for -1); the new parent is expanded. The index where
    // the entry ends up; the index unchanged when nothing is to be done or the move would make the
    // entry its own ancestor.
    virtual int32_t SetItemParent(uint32_t index, int32_t parent);
    // -1 for a root or an index not below the count.
    virtual int32_t GetItemParent(uint32_t index) const;
    // The number of ancestors; 0 for a root or an index not below the count.
    virtual int32_t GetItemDepth(uint32_t index) const;
    // The entries of the block after the entry that lie deeper than it; 0 out of range.
    virtual int32_t GetDescendantCount(uint32_t index) const;
    // The entry record, unchecked index (callers stay below the count).
    virtual TreeItemEntry& GetTreeEntry(uint32_t index);
    const TreeItemEntry& GetTreeEntry(uint32_t index) const
    {
        return const_cast<LTreeView*>(this)->GetTreeEntry(index);
    }
    // Hides every descendant that has a collapsed ancestor and shows the others; the entry itself
    // is not changed.
    virtual void UpdateDescendantVisibility(uint32_t index);

    // --- LCheckedListBox and LListBox ---
    uint32_t GetItemCount() const override;
    ListItemEntry& GetEntry(uint32_t index) override;
    CheckedListItemEntry& GetCheckedEntry(uint32_t index) override;
    // A new root entry (parent -1) before index.
    HRESULT InsertEntry(uint32_t index) override;
    // Removes the entry and its whole subtree; later parent indices follow. The selected and
    // checked counts lose every removed entry. E_INVALIDARG out of range.
    HRESULT EraseEntry(uint32_t index) override;
    // Exchanges the whole entries, parent indices included; other entries' parents stay.
    HRESULT SwapItems(uint32_t first, uint32_t second) override;
    // Removes the entry with its subtree, the deepest last entries first, so that the list box
    // keeps the selection, anchor and end right for each. The new count, or E_INVALIDARG.
    HRESULT RemoveItem(uint32_t index) override;
    // A tree is never sorted: false.
    bool Sort() override;
    // E_NOTIMPL: sorting would break the tree order the parent indices rely on.
    HRESULT SortRange(uint32_t start, uint32_t count) override;
    // The checked list box's binding, then the expand button (enabled only with descendants) and
    // the row's indent.
    HRESULT UpdateItemControl(int32_t index, int32_t& row) override;
    HRESULT OnIdle() override;
    // Lets go of the entries, then as the checked list box.
    HRESULT ReleaseInternalReferences() override;

protected:
    // Ignores the expand buttons' value changes while a row is being bound.
    HRESULT HandleCheckBox(const RCPtr<LNotificationDistributor>& source, const wchar_t* name,
                           bool toggled) override;
    // Expands or collapses the entry, shows or hides its descendants and rebinds the rows.
    void ApplyCheckBoxValue(uint32_t index, double value, bool toggled) override;

private:
    // Calls visit with each ancestor of the entry, the parent first, until it returns false. At most
    // as many steps as entries, so that a cycle of parent indices written by an owner cannot hang.
    template <class Visit>
    void VisitAncestors(uint32_t index, Visit&& visit) const;
    // The entry is shown exactly when this holds.
    bool AreAncestorsExpanded(uint32_t index) const;
    // Moves the block of count entries at from so that it starts at to (an index into the vector
    // without the block), keeping every parent index on its entry.
    void MoveBlock(uint32_t from, uint32_t count, uint32_t to);

    std::vector<TreeItemEntry> mTreeEntries;
    // Set while a row is bound, so that the expand button's value change is not the user's.
    bool mBinding = false;
};

} // namespace NB
