/*
 * Shows folder snapshots as one flat, pre-order list of rows and maps a row back to its path.
 * Adding a root stores its folder under the display name, inserts the snapshot's rows, works out
 * which are hidden and, if asked, drops empty folders. Because a row's descendants follow it
 * without a gap, filling, filtering and hiding walk forward from one row. Adding, clearing and
 * filtering refresh the row controls once, after the entries have changed.
 */
#include "Panel/UI/Browsers/FileSystemTreeView.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"

#include <cwctype>
#include <cwchar>

namespace
{

// A folder a row may be opened under: a drive's ("K:\...") or a share's ("\\server\..."). An
// engine that has not found the module's drive gives "SAMPLES\" and the like, which the system would
// take from the current folder.
bool IsAbsoluteFolder(const NB::String& folder)
{
    const wchar_t* text = folder.GetData();
    const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    // The length test comes first, so a short string is not read past its end. "K:\SAMPLES"
    // passes; "K:SAMPLES" fails on its third character, since Windows resolves it from the current
    // folder of drive K.
    if (folder.GetLength() >= 3 && std::iswalpha(text[0]) && text[1] == L':' && isSeparator(text[2]))
        return true;
    return folder.GetLength() >= 2 && isSeparator(text[0]) && isSeparator(text[1]);
}

} // namespace

LFileSystemTreeView::LFileSystemTreeView(NB::LControl* parent, const NB::String& name)
    : LOwnHandlerMap<NB::LTreeView, LFileSystemTreeView>(parent, name)
{
}

HRESULT LFileSystemTreeView::Initialize()
{
    const HRESULT result = NB::LTreeView::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    return result;
}

// --- Roots -------------------------------------------------------------------------------------------

HRESULT LFileSystemTreeView::AddRootFolder(const NB::String& folder, const NB::String& displayName,
                                           const NB::FileTreeNodePtr& snapshot, const NB::String& pattern,
                                           bool collapse, bool dropEmpty)
{
    if (!pattern.IsEmpty())
        mFilePattern = pattern;
    // An empty name is refused by the table; its rows then have no path (GetItemPath).
    mRootFolders->SetString(displayName, folder);

    // The root goes after all existing rows, so the indexes of earlier roots and their descendants
    // stay valid.
    const uint32_t root = GetItemCount();
    if (FAILED(InsertItem(root, NB::MakeStringTag(displayName))))
        return 0;
    if (snapshot)
    {
        // Visibility is worked out from the parents and open states of the new entries, so the
        // whole subtree must be inserted first.
        FillFromSnapshot(root, *snapshot, collapse);
        UpdateDescendantVisibility(root);
    }
    if (dropEmpty)
        DropEmptyFolders();
    RefreshItemControls(0);
    LayoutItemControls();
    RecomputeContentWidth();
    return 0;
}

uint32_t LFileSystemTreeView::FillFromSnapshot(uint32_t parent, const NB::FileTreeNode& node, bool collapse)
{
    uint32_t added = 0;
    for (int i = 0; i < node.GetChildCount(); ++i)
    {
        const NB::FileTreeNodePtr& child = node.GetChild(i);
        // The count includes deeper rows, which keeps the order pre-order. With parent 4 and a
        // first child that has two rows below it, the child goes to 5, added becomes 3 and the
        // next child goes to 8.
        const uint32_t row = parent + added + 1;
        // Only the entry vector changes here; the rows are bound and laid out once by the caller.
        if (FAILED(InsertEntry(row)))
            return added;
        NB::TreeItemEntry& entry = GetTreeEntry(row);
        entry.mTag = NB::RCPtr<NB::LTaggableObject>(child->GetValue().Get());
        entry.mParent = static_cast<int32_t>(parent);
        ++added;
        if (child->GetChildCount() > 0)
        {
            // The open state is stored before the recursion, because the insertions there can move
            // the entries and leave this reference dangling.
            StoreChecked(entry, !collapse);
            added += FillFromSnapshot(row, *child, collapse);
        }
    }
    return added;
}

void LFileSystemTreeView::DropEmptyFolders()
{
    for (uint32_t row = GetItemCount(); row-- > 0;)
    {
        if (row >= GetItemCount() || HasDescendants(row))
            continue;
        // A root row gives an empty path and a file's path names no folder, so both survive
        // although they have no rows below them.
        const NB::String path = GetItemPath(static_cast<int32_t>(row));
        if (!path.IsEmpty() && NB::FolderExists(path))
            RemoveItem(row);
    }
}

HRESULT LFileSystemTreeView::RemoveAllItems()
{
    const uint32_t count = GetItemCount();
    if (count == 0)
        return 1;
    // The selection is cleared while its rows still exist, so that it holds no index of an erased
    // row.
    DeselectAll();
    // From the last row, each erase touches the vector's end alone.
    for (uint32_t row = count; row-- > 0;)
        EraseEntry(row);
    RefreshItemControls(0);
    LayoutItemControls();
    RecomputeContentWidth();
    EnsureItemVisible(0);
    return 0;
}

// --- Paths -------------------------------------------------------------------------------------------

NB::String LFileSystemTreeView::GetItemPath(int32_t row) const
{
    if (row < 0 || static_cast<uint32_t>(row) >= GetItemCount())
        return NB::String();
    NB::String name = GetItemText(static_cast<uint32_t>(row));
    int32_t parent = GetItemParent(static_cast<uint32_t>(row));
    // Climbs from the row to its root, putting each folder name in front. For "a.wav" in "Drums"
    // under a root at "K:\KITS\", the first step gives "Drums\a.wav" and the second reaches the
    // root and returns "K:\KITS\Drums\a.wav". A root row has no parent, so the loop is skipped.
    // The depth bounds the climb.
    for (int32_t steps = GetItemDepth(static_cast<uint32_t>(row)); steps > 0 && parent >= 0; --steps)
    {
        const NB::String text = GetItemText(static_cast<uint32_t>(parent));
        parent = GetItemParent(static_cast<uint32_t>(parent));
        if (parent < 0)
        {
            NB::String folder;
            if (!mRootFolders->Lookup(text, folder) || !IsAbsoluteFolder(folder))
                return NB::String();
            return folder + name;
        }
        name = NB::String::Format(L"%s%s%s", text.GetData(), L"\\", name.GetData());
    }
    return NB::String();
}

// --- Filter ------------------------------------------------------------------------------------------

HRESULT LFileSystemTreeView::SetFilterText(const NB::String& text)
{
    mFilterText = text.ToUpper();
    // Each root's call covers all of its descendants, so calling it for other rows would repeat
    // work. The root itself is never hidden by it.
    for (uint32_t row = 0; row < GetItemCount(); ++row)
    {
        if (GetItemParent(row) < 0)
            UpdateDescendantVisibility(row);
    }
    RefreshItemControls(0);
    LayoutItemControls();
    return 0;
}

bool LFileSystemTreeView::IsFilteredOut(uint32_t row) const
{
    if (mFilterText.IsEmpty() || row >= GetItemCount())
        return false;
    if (!HasDescendants(row))
        return NameLacksFilter(row);
    // A folder with rows below it is judged by its children alone, not by its own name: with the
    // filter "KICK", a folder "Kick Drums" that holds just "snare.wav" is hidden. Deeper rows are
    // skipped here because the recursion on their parent handles them.
    for (uint32_t child = row + 1; child < GetItemCount() && IsAncestorOf(row, child); ++child)
    {
        if (GetItemParent(child) != static_cast<int32_t>(row))
            continue;
        const bool filtered = HasDescendants(child) ? IsFilteredOut(child) : NameLacksFilter(child);
        if (!filtered)
            return false;
    }
    return true;
}

bool LFileSystemTreeView::NameLacksFilter(uint32_t row) const
{
    const NB::String name = GetItemText(row).ToUpper();
    return std::wcsstr(name.GetData(), mFilterText.GetData()) == nullptr;
}

void LFileSystemTreeView::UpdateDescendantVisibility(uint32_t row)
{
    // The first row that is not a descendant ends the walk, which relies on the pre-order of the
    // rows.
    for (uint32_t i = row + 1; i < GetItemCount() && IsAncestorOf(row, i); ++i)
        SetItemHidden(i, !AreAncestorsOpen(i) || IsFilteredOut(i));
}

bool LFileSystemTreeView::HasDescendants(uint32_t row) const
{
    return row + 1 < GetItemCount() && GetItemParent(row + 1) == static_cast<int32_t>(row);
}

bool LFileSystemTreeView::AreAncestorsOpen(uint32_t row) const
{
    // At most as many steps as rows, so that parent indexes gone wrong cannot hang the view.
    int32_t parent = GetItemParent(row);
    for (uint32_t steps = 0; parent >= 0 && steps < GetItemCount(); ++steps)
    {
        if (!IsItemChecked(static_cast<uint32_t>(parent)))
            return false;
        parent = GetItemParent(static_cast<uint32_t>(parent));
    }
    return true;
}
