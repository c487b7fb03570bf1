#pragma once
// LFileSystemTreeView: the editor's file browser, a tree whose roots are content folders of the
// module's drives, each under a display name ("USER INSTRUMENTS", "PRESET KITS" ...), with the
// folders and files below them. It never reads the disk for its rows: its owner hands it a folder
// monitor's file-tree snapshot per root and rebuilds it whole (RemoveAllItems, then AddRootFolder for
// each root) when a newer snapshot arrives (LBrowserRoots does that for the owners). The view turns a
// row back into a full path, filters its rows by a text and drops folders that hold nothing.
//
// Rows are the tree view's entries in pre-order. A root row's tag is a string of its display name; a
// row below it shares the snapshot node's own value (the file or folder name) as its tag, so a rebuild
// copies no names. A row's path is its root's folder (as the engine gives it, ending with "\")
// followed by the names from the root's child down to the row.
//
// It is "Tessery.FileSystemTreeView" of the skin and the base of the instrument and sample browsers.
//
// Threads: UI thread only. A snapshot is an immutable tree handed over by counted reference; the
// view never changes it.

#include "Panel/DeviceLink/FileSystemTreeNodeUtils.h"
#include "Panel/UI/OwnHandlerMap.h"

#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/Controls/TreeView.h"

#include <cstdint>

class LFileSystemTreeView : public LOwnHandlerMap<NB::LTreeView, LFileSystemTreeView>
{
public:
    LFileSystemTreeView(NB::LControl* parent, const NB::String& name);

    // The tree view's initialisation, then the own handler map (it binds nothing here); the base's
    // failure unchanged.
    HRESULT Initialize() override;

    // --- Roots ---
    // Appends a root row named displayName for folder (ending with "\"), with the snapshot's folders
    // and files below it (none for a null snapshot). Folders start closed with collapse set, open
    // otherwise; the filter applies to the new rows. With dropEmpty, every row of the view that names
    // an existing folder without rows below it goes, the walk going upwards so that a folder holding
    // only empty folders goes too. A non-empty pattern is kept (GetFilePattern). The same display
    // name twice: both roots resolve to the later folder. 0.
    HRESULT AddRootFolder(const NB::String& folder, const NB::String& displayName,
                          const NB::FileTreeNodePtr& snapshot, const NB::String& pattern, bool collapse,
                          bool dropEmpty);
    // Clears the selection and drops every row in one step (no selection change per row), then
    // scrolls to the top. Roots' folders, pattern and filter stay. 1 when the view was empty, else 0.
    HRESULT RemoveAllItems() override;

    // --- Paths ---
    // The full path of the row; empty for a root row, a row past the end, and a row whose root is
    // unknown (its display name names no folder, or the folder is not absolute, as while the
    // module's drive is not found): such a row must not be opened relative to the current folder.
    NB::String GetItemPath(int32_t row) const;

    // --- Filter ---
    // Keeps the text upper-cased and shows only the files whose names contain it (any letter case),
    // with the folders above them; roots always show. An empty text filters nothing. 0.
    HRESULT SetFilterText(const NB::String& text);
    const NB::String& GetFilterText() const { return mFilterText; }
    // True when the filter hides the row: a file or an empty folder whose name lacks the text, a
    // folder whose every child is filtered out. False for an empty filter.
    bool IsFilteredOut(uint32_t row) const;

    // The last non-empty pattern given to AddRootFolder; kept for the owners, used for nothing here
    // (the monitor has filtered the snapshot already).
    const NB::String& GetFilePattern() const { return mFilePattern; }

    // --- LTreeView ---
    // Hides each descendant of the row that has a closed ancestor or that the filter hides, and
    // shows the others.
    void UpdateDescendantVisibility(uint32_t row) override;

private:
    // Inserts the rows of node's children below row parent, at the rows after it; the rows added.
    uint32_t FillFromSnapshot(uint32_t parent, const NB::FileTreeNode& node, bool collapse);
    // Removes each row without rows below it whose path names an existing folder, last row first.
    void DropEmptyFolders();
    // True when the row has rows below it (pre-order: its first child follows it directly).
    bool HasDescendants(uint32_t row) const;
    // True when every ancestor of the row is open.
    bool AreAncestorsOpen(uint32_t row) const;
    // The row's upper-cased name does not contain the filter text.
    bool NameLacksFilter(uint32_t row) const;

    // Display name to folder, one entry per name.
    NB::RCPtr<NB::LStringTable> mRootFolders = NB::LStringTable::Create();
    NB::String mFilePattern;
    // Upper case; empty filters nothing.
    NB::String mFilterText;
};
