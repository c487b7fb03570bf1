/*
 * Keeps a tree as a flat vector in pre-order and maps it onto the rows of a checked list box.
 * Depth, ancestry and block sizes are derived from the parent indices at each call, so MoveBlock
 * and EraseEntry renumber those indices whenever entries shift. A change of an expand button comes
 * in through HandleCheckBox; ApplyCheckBoxValue then stores the state, recomputes which
 * descendants are hidden and refreshes the rows. UpdateItemControl goes the other way, from entry
 * to row, and mBinding keeps the value changes it causes out of the first path.
 */
#include "NBFramework/Controls/TreeView.h"

#include "NBFramework/Controls/Button.h"

#include <algorithm>
#include <utility>

namespace NB
{

template <class Visit>
void LTreeView::VisitAncestors(uint32_t index, Visit&& visit) const
{
    const size_t count = mTreeEntries.size();
    if (index >= count)
        return;
    int32_t parent = mTreeEntries[index].mParent;
    // A parent index past the end stops the walk just as -1 does.
    for (size_t steps = 0; parent >= 0 && static_cast<size_t>(parent) < count && steps < count; ++steps)
    {
        if (!visit(static_cast<uint32_t>(parent)))
            return;
        parent = mTreeEntries[static_cast<size_t>(parent)].mParent;
    }
}

// --- Rows ----------------------------------------------------------------------------------------

bool LTreeViewItem::SetIndent(int32_t depth)
{
    // The step is the button's current frame width: with a 16 wide button, depth 2 gives 32. A row
    // without the button gets a step of 0 and stays at the left edge.
    const RCPtr<LButton> expandButton = FindCheckBoxChild(this);
    const double step = expandButton != nullptr ? expandButton->GetFrame().width : 0;
    LLayoutDescriptor::PositionSpec position;
    LLayoutDescriptor::SizeSpec size;
    if (GetLayout() == nullptr || FAILED(GetLayout()->GetAxisPlacement(0, position, size)))
        return false;
    // Rebinding happens on every scroll step; an unchanged indent must not lay the list out again.
    if (position.absolute == depth * step)
        return false;
    position.absolute = depth * step;
    return SetAxisPlacement(0, position, size);
}

RCPtr<LTreeViewItem> LTreeView::GetTreeItemControl(int32_t row) const
{
    return RCPtr<LTreeViewItem>::CastFrom(GetItemControl(row));
}

HRESULT LTreeView::UpdateItemControl(int32_t index, int32_t& row)
{
    // The former value is put back at the end, so a nested call cannot clear the flag while an
    // outer binding is still running.
    const bool wasBinding = mBinding;
    mBinding = true;
    // The base call takes row by reference and may change it, so row is tested only afterwards.
    const HRESULT result = LCheckedListBox::UpdateItemControl(index, row);
    if (!FAILED(result) && row >= 0)
    {
        // A row bound to no entry still gets a defined state: button disabled, indent 0.
        const bool present = index >= 0 && static_cast<uint32_t>(index) < GetItemCount();
        const RCPtr<LListBoxItem> item = GetItemControl(row);
        if (const RCPtr<LButton> expandButton = FindCheckBoxChild(item.Get()))
            expandButton->SetEnabled(present && GetDescendantCount(static_cast<uint32_t>(index)) > 0);
        if (const RCPtr<LTreeViewItem> treeRow = RCPtr<LTreeViewItem>::CastFrom(item))
            treeRow->SetIndent(present ? GetItemDepth(static_cast<uint32_t>(index)) : 0);
    }
    mBinding = wasBinding;
    return result;
}

HRESULT LTreeView::OnIdle()
{
    StopIdleProcessing();
    return 0;
}

// --- Expanding -----------------------------------------------------------------------------------

HRESULT LTreeView::HandleCheckBox(const RCPtr<LNotificationDistributor>& source, const wchar_t* name,
                                  bool toggled)
{
    if (mBinding)
        return 0;
    return LCheckedListBox::HandleCheckBox(source, name, toggled);
}

void LTreeView::ApplyCheckBoxValue(uint32_t index, double value, bool toggled)
{
    // The base class goes first because the visibility pass below reads the checked state.
    LCheckedListBox::ApplyCheckBoxValue(index, value, toggled);
    UpdateDescendantVisibility(index);
    RefreshItemControls(static_cast<int32_t>(index));
    LayoutItemControls();
}

void LTreeView::UpdateDescendantVisibility(uint32_t index)
{
    // Pre-order lets the loop stop at the first entry that is not a descendant. The test of index
    // itself matters for the largest uint32_t, where index + 1 wraps to 0.
    for (uint32_t i = index + 1; i < GetItemCount() && index < GetItemCount(); ++i)
    {
        if (!IsAncestorOf(index, i))
            return;
        // The whole parent chain decides, not just this entry: when the entry is expanded but its
        // child is collapsed, the child is shown and the grandchildren stay hidden.
        SetItemHidden(i, !AreAncestorsExpanded(i));
    }
}

// --- Structure -----------------------------------------------------------------------------------

bool LTreeView::AreAncestorsExpanded(uint32_t index) const
{
    // An entry without ancestors keeps this initial value, so a root counts as shown.
    bool expanded = true;
    VisitAncestors(index,
                   [&](uint32_t ancestor)
                   {
                       expanded = IsItemChecked(ancestor);
                       return expanded;
                   });
    return expanded;
}

bool LTreeView::IsAncestorOf(uint32_t a, uint32_t b) const
{
    if (a >= GetItemCount() || b >= GetItemCount() || a == b)
        return false;
    bool found = false;
    VisitAncestors(b,
                   [&](uint32_t ancestor)
                   {
                       found = ancestor == a;
                       return !found;
                   });
    return found;
}

int32_t LTreeView::GetItemParent(uint32_t index) const
{
    return index < GetItemCount() ? GetTreeEntry(index).mParent : -1;
}

int32_t LTreeView::GetItemDepth(uint32_t index) const
{
    int32_t depth = 0;
    VisitAncestors(index,
                   [&](uint32_t)
                   {
                       ++depth;
                       return true;
                   });
    return depth;
}

int32_t LTreeView::GetDescendantCount(uint32_t index) const
{
    if (index >= GetItemCount())
        return 0;
    // The block ends at the first entry that is not deeper: for depths 0, 1, 2, 1, 0 entry 0 has 3
    // descendants and entry 1 has 1.
    const int32_t depth = GetItemDepth(index);
    uint32_t end = index + 1;
    while (end < GetItemCount() && GetItemDepth(end) > depth)
        ++end;
    return static_cast<int32_t>(end - index - 1);
}

int32_t LTreeView::SetItemParent(uint32_t index, int32_t parent)
{
    const uint32_t count = GetItemCount();
    parent = std::max(parent, -1);
    if (index >= count || index == 0 || static_cast<int32_t>(index) == parent ||
        GetTreeEntry(index).mParent == parent)
        return static_cast<int32_t>(index);
    // A parent inside the entry's own block would make the entry its own ancestor.
    if (parent >= static_cast<int32_t>(count) ||
        (parent >= 0 && IsAncestorOf(index, static_cast<uint32_t>(parent))))
        return static_cast<int32_t>(index);

    const uint32_t block = 1 + static_cast<uint32_t>(GetDescendantCount(index));
    // The target is counted in the vector without the block, as MoveBlock expects, so for a new
    // root this is the very end.
    uint32_t to = count - block;
    if (parent >= 0)
    {
        const uint32_t parentEnd = static_cast<uint32_t>(parent) + 1 +
                                   static_cast<uint32_t>(GetDescendantCount(static_cast<uint32_t>(parent)));
        // Taking the block out shifts what follows it down. Moving entry 1 (no descendants) under
        // entry 2, whose only child is 3, gives a parentEnd of 4 and a target of 3.
        to = parentEnd > index ? parentEnd - block : parentEnd;
    }
    // Stored as an old index before the move, so that MoveBlock translates it together with the
    // other parent indices.
    GetTreeEntry(index).mParent = parent;
    MoveBlock(index, block, to);

    // Read back because the move may have shifted the parent: in the example above it went from 2
    // to 1.
    const int32_t newParent = GetTreeEntry(to).mParent;
    if (newParent >= 0)
    {
        SetItemChecked(static_cast<uint32_t>(newParent), true);
        UpdateDescendantVisibility(static_cast<uint32_t>(newParent));
    }
    else
    {
        // UpdateDescendantVisibility leaves the entry itself alone, so a new root that was hidden
        // under a collapsed parent must be shown here.
        SetItemHidden(to, false);
        UpdateDescendantVisibility(to);
    }
    const uint32_t firstChanged =
        newParent >= 0 ? std::min(index, static_cast<uint32_t>(newParent)) : std::min(index, to);
    RefreshItemControls(static_cast<int32_t>(firstChanged));
    LayoutItemControls();
    return static_cast<int32_t>(to);
}

void LTreeView::MoveBlock(uint32_t from, uint32_t count, uint32_t to)
{
    const size_t total = mTreeEntries.size();
    // order[k] is the old index of the entry that ends up at k.
    std::vector<uint32_t> order;
    order.reserve(total);
    for (uint32_t i = 0; i < total; ++i)
        if (i < from || i >= from + count)
            order.push_back(i);
    std::vector<uint32_t> moved;
    for (uint32_t i = from; i < from + count; ++i)
        moved.push_back(i);
    // With five entries, moving one from 1 to 3 gives the order 0, 2, 3, 1, 4.
    order.insert(order.begin() + to, moved.begin(), moved.end());

    // The inverse of order, used to translate parents: in that example old index 1 maps to 3 and
    // old index 2 to 1.
    std::vector<int32_t> newIndexOf(total, -1);
    for (size_t k = 0; k < total; ++k)
        newIndexOf[order[k]] = static_cast<int32_t>(k);
    std::vector<TreeItemEntry> entries;
    entries.reserve(total);
    for (const uint32_t old : order)
    {
        // Each old index occurs once in order, so no entry is read after it was moved from.
        entries.push_back(std::move(mTreeEntries[old]));
        int32_t& parent = entries.back().mParent;
        if (parent >= 0 && static_cast<size_t>(parent) < total)
            parent = newIndexOf[static_cast<size_t>(parent)];
    }
    mTreeEntries = std::move(entries);
}

// --- Entries -------------------------------------------------------------------------------------

TreeItemEntry& LTreeView::GetTreeEntry(uint32_t index) { return mTreeEntries[index]; }

CheckedListItemEntry& LTreeView::GetCheckedEntry(uint32_t index) { return GetTreeEntry(index); }

ListItemEntry& LTreeView::GetEntry(uint32_t index) { return GetTreeEntry(index); }

uint32_t LTreeView::GetItemCount() const { return static_cast<uint32_t>(mTreeEntries.size()); }

HRESULT LTreeView::InsertEntry(uint32_t index) { return InsertEmptyEntry(mTreeEntries, index); }

HRESULT LTreeView::EraseEntry(uint32_t index)
{
    if (index >= mTreeEntries.size())
        return E_INVALIDARG;
    // The list box deselects only the entry it removes; a descendant that goes with it must not
    // stay counted as selected or expanded.
    if (IsItemSelected(index))
        SetItemSelectionValue(index, 0.0);
    // Must come before the erase, while index still names this entry.
    StoreChecked(mTreeEntries[index], false);
    mTreeEntries.erase(mTreeEntries.begin() + index);
    // Going from the back matters: by the time a child is erased, the entries behind it already
    // have renumbered parents, so the recursive call recognises its own children by index. It
    // removes only entries at i or later, so the smaller values of i still to come stay in range.
    for (int64_t i = static_cast<int64_t>(mTreeEntries.size()) - 1; i >= static_cast<int64_t>(index); --i)
    {
        int32_t& parent = mTreeEntries[static_cast<size_t>(i)].mParent;
        if (parent == static_cast<int32_t>(index))
            EraseEntry(static_cast<uint32_t>(i));
        else if (parent > static_cast<int32_t>(index))
            --parent;
    }
    return 0;
}

HRESULT LTreeView::SwapItems(uint32_t first, uint32_t second)
{
    return SwapEntries(mTreeEntries, first, second);
}

HRESULT LTreeView::RemoveItem(uint32_t index)
{
    if (index >= GetItemCount())
        return E_INVALIDARG;
    // The last entry of a block is always a leaf, so each step removes exactly one entry.
    for (uint32_t last = index + static_cast<uint32_t>(GetDescendantCount(index)); last > index; --last)
    {
        const HRESULT result = LListBox::RemoveItem(last);
        if (FAILED(result))
            return result;
    }
    return LListBox::RemoveItem(index);
}

bool LTreeView::Sort() { return false; }

HRESULT LTreeView::SortRange(uint32_t, uint32_t) { return E_NOTIMPL; }

HRESULT LTreeView::ReleaseInternalReferences()
{
    mTreeEntries.clear();
    return LCheckedListBox::ReleaseInternalReferences();
}

} // namespace NB
