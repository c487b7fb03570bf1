#pragma once
// NB::LListBox: the framework's scrolling list. It keeps an ordered vector of entries, each a tag
// object (whose text the row shows) with a selection value and three flags, and shows them through a
// small pool of row controls (NB::LListBoxItem) cloned from the skin child "templateItem" and
// re-bound to entries as the list scrolls; the number of rows follows the visible height, never the
// number of entries.
//
// The entry model, selection, keys, activation, text search, sorting, the "ITEM." entries of the
// string table and the notifications live in ListBox.cpp; the row pool, binding, measuring, layout,
// scrolling and the drop-down (select-on-hover) behaviour of the rows in ListBoxRows.cpp.
//
// Derived lists (the checked list box, the tree view, the popup menu) keep entries of their own:
// every algorithm reaches entries only through GetItemCount and GetEntry, and changes the vector only
// through InsertEntry, EraseEntry and SwapItems.
//
// Notifications sent by the list box, at once, with the list box as sender:
//   "NID_SELECTION_CHANGE"                 a selection operation changed an entry's selected state
//                                          (never in select-on-hover mode); no payload
//   "NID_ITEM_ACTIVATED"                   ActivateItem on a selectable entry, with a parent; none
//   "NID_ITEM_DOUBLE_CLICKED"              after the click selection of a double click; none
//   "NID_ITEM_RIGHT_CLICK"                 a right press on a row; LHolder<int> with the entry index
//   "NID_ITEM_HOVER_CONDITION_CHANGE"      a row's hover or highlight changed; LItemConditionsParam
//   "NID_ITEM_LEFT_DRAG_CONDITION_CHANGE"  a row's left drag rose or fell; LItemConditionsParam
// Receivers read the current entry from GetEndIndex and the selection from GetSelectedIndices.
//
// Threads: UI thread only.

#include "NBFramework/Controls/ScrollView.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LListBoxItem;

constexpr wchar_t NID_ITEM_ACTIVATED[] = L"NID_ITEM_ACTIVATED";
constexpr wchar_t NID_ITEM_DOUBLE_CLICKED[] = L"NID_ITEM_DOUBLE_CLICKED";
constexpr wchar_t NID_ITEM_RIGHT_CLICK[] = L"NID_ITEM_RIGHT_CLICK";
constexpr wchar_t NID_ITEM_HOVER_CONDITION_CHANGE[] = L"NID_ITEM_HOVER_CONDITION_CHANGE";
constexpr wchar_t NID_ITEM_LEFT_DRAG_CONDITION_CHANGE[] = L"NID_ITEM_LEFT_DRAG_CONDITION_CHANGE";

// One entry of a list, held by value in list order. An empty entry has no tag, value 0 and no flags.
struct ListItemEntry
{
    // Its ToString is the entry's text; null gives the empty text.
    RCPtr<LTaggableObject> mTag;
    // Selected from 0.5; the list itself writes only 1.0 and 0.0.
    double mSelectionValue = 0;
    // The row shows the alternate looks.
    bool mAlternate = false;
    // The row is a separator: no text, its own look.
    bool mSeparator = false;
    // The entry takes no row; row counts and scrolling skip it, keyboard moves do not.
    bool mHidden = false;
};

// Payload of the item condition notifications: the row's condition payload copied unchanged, and
// which entry the row showed. Allocated from the general heap (it is larger than its base's pool
// blocks) and released like every condition payload.
class LItemConditionsParam : public LConditionsParam
{
public:
    // A copy of row's condition payload with the entry, the row's shown look and its own hover.
    static RCPtr<LItemConditionsParam> Create(const LConditionsParam& rowConditions, int32_t itemIndex,
                                              int32_t shownLookIndex, bool hovered);

    // The entry the row showed; -1 for a row past the entries.
    int32_t mItemIndex = -1;
    int32_t mShownLookIndex = -1;
    // The pointer is over the row itself (as opposed to a highlight).
    bool mHovered = false;

protected:
    LItemConditionsParam() = default;
};

class LListBox : public LScrollView
{
public:
    // With multiple selection, how a click changes the selection.
    enum SelectionStyle : int32_t
    {
        kToggleOnClick = 0,    // every click toggles the entry (any value other than extended)
        kExtendedSelection = 1 // the modifier keys decide, as in a file list
    };
    // The list box's own looks.
    enum Look : int
    {
        kNormalLook = 0,
        kDisabledLook = 1,
        kFocusedLook = 2
    };

    LListBox(LControl* parent, const String& name) : LScrollView(parent, name) {}

    // --- Entries ---
    // The entry at index, or a shared empty entry for an index not below the count.
    const ListItemEntry& GetItem(uint32_t index) const;
    // The tag's text; empty for a null tag or an index out of range.
    String GetItemText(uint32_t index) const;
    // Inserts an entry with tag before index (index = count appends; larger is the caller's fault),
    // binds the rows from there and widens the content. The index. Anchor and end stay.
    int InsertItem(uint32_t index, const RCPtr<LTaggableObject>& tag);
    // Replaces the tag of an existing entry and rebinds its row. 0.
    HRESULT SetItemObject(uint32_t index, const RCPtr<LTaggableObject>& tag);
    // Replaces tag, value and both flags of an existing entry, sending nothing. 0.
    HRESULT SetItemRecord(uint32_t index, const RCPtr<LTaggableObject>& tag, double value, bool alternate,
                          bool separator);
    // 1 after storing the flag and rebinding the row; 0 for an index not below the count.
    HRESULT SetItemSeparator(uint32_t index, bool separator);
    HRESULT SetItemAlternate(uint32_t index, bool alternate);
    bool IsItemAlternate(uint32_t index) const;

    // --- Selection ---
    bool IsItemSelected(uint32_t index) const;
    // 0 for an index out of range.
    double GetSelectionValue(uint32_t index) const;
    // Stores value, keeps the selected count, rebinds the row; sends nothing. 0.
    HRESULT SetItemSelectionValue(uint32_t index, double value);
    // Selects first..last (last < 0: first alone), exclusive deselecting every other entry; anchor =
    // first, end = last; scrolls the end into view. first, or E_INVALIDARG for first not below the
    // count.
    HRESULT SelectRange(int32_t first, int32_t last, bool exclusive);
    // Deselects the entry and moves anchor and end to entries still selected; always notifies. 1 for
    // an index out of range or an unselected entry, else 0.
    HRESULT DeselectItem(int32_t index);
    void DeselectAll();
    // The indexes of the selected entries, ascending; the list's own array, valid until the next call.
    const std::vector<uint32_t>& GetSelectedIndices();
    // Appends a copy of every selected entry, from the last entry to the first. 0.
    HRESULT VisitSelectedItems(std::vector<ListItemEntry>& out) const;
    int32_t GetSelectedCount() const { return mSelectedCount; }
    // Start of the last range selection; -1 for none.
    int32_t GetAnchorIndex() const { return mAnchorIndex; }
    // The current entry: end of the last range selection, target of Enter and of Up and Down; -1 for
    // none. The combo box takes it as its selected index.
    int32_t GetEndIndex() const { return mEndIndex; }
    // Rows toggle and extend the selection; set by the owner after creation.
    void SetMultipleSelection(bool on) { mMultipleSelection = on; }
    bool IsMultipleSelection() const { return mMultipleSelection; }
    // kExtendedSelection or any other value (every click toggles).
    void SetSelectionStyle(int32_t style) { mSelectionStyle = style; }
    int32_t GetSelectionStyle() const { return mSelectionStyle; }
    // InsertItem sorts the list after each insertion.
    void SetAutoSort(bool on) { mAutoSort = on; }

    // --- Activation, search, loading ---
    // OnItemActivating, then (in select-on-hover mode) hides the list, then "NID_ITEM_ACTIVATED" when
    // the list has a parent; nothing for an index out of range or an entry that is not selectable.
    void ActivateItem(int32_t index);
    // The highest index whose whole text equals text (ignoring case unless exact); -1 for none.
    int32_t FindItemByText(const String& text, bool exact) const;
    // Selects the first entry after after (wrapping round to it) whose whole text equals text; its
    // index, or -1. An after out of range starts at the first entry.
    int32_t SelectNextItemByText(const String& text, int32_t after, bool exact);
    // Replaces the entries with the table's "ITEM.<n>" texts, placed by n (gaps stay empty). Keys
    // whose number is negative or above kMaxStringTableItem are skipped. E_INVALIDARG for null (the
    // list unchanged), else 0.
    HRESULT LoadItemsFromStringTable(const ConstRCPtr<LStringTable>& table);

    // --- Rows (ListBoxRows.cpp) ---
    // Scrolls in whole rows so that the entry (or the nearest shown one) is on a row. E_INVALIDARG
    // for an index not below the count, 1 when nothing can be shown, else 0.
    HRESULT EnsureItemVisible(int32_t index);
    // The row control of row number row (top row 0); null out of range.
    RCPtr<LListBoxItem> GetItemControl(int32_t row) const;
    // Sets the client extent from the entries and, for rows as wide as the content, the rows'
    // widths. 1 while updates are suspended, else the result of setting the extent.
    HRESULT LayoutItemControls();
    // Rebinds the rows from the entry from to the last row. The last binding's result; 1 without rows.
    HRESULT RefreshItemControls(int32_t from);
    // Adds rows until they cover the visible client height. 1 without a template or a measured
    // height, else 0.
    HRESULT EnsureEnoughItemControls();
    // Gives the entry's row its text again. 0.
    HRESULT UpdateItemText(int32_t index);
    // 1 while suspended or unchanged, else 0.
    HRESULT SetContentWidth(int32_t width);
    HRESULT RecomputeContentWidth();
    // Makes the list exactly big enough, frame included, for a client area of that size.
    HRESULT SetClientWidth(double width);
    // 1 while updates are suspended.
    HRESULT SetClientHeight(double height);
    // Drop-down mode: rows select what they are hovered over and hand their capture to the list. 0.
    HRESULT SetSelectOnHover(bool on);
    bool IsSelectOnHover() const { return mSelectOnHover; }
    // E_INVALIDARG for a negative value (the old one kept), else 0.
    HRESULT SetItemDragThreshold(int32_t pixels);
    // Snaps the Y size and limits of the layout to whole rows (drop-down lists before they open).
    void SnapSizeToItemRows();
    // The entry whose row holds point (list coordinates); -1 for none.
    int32_t GetItemIndexAtPoint(const PointT<double>& point) const;
    // The entry's row in list coordinates; all zero without a row.
    RectT<double> GetItemRect(int32_t index) const;
    // 1 when the entry has no row, else 0.
    HRESULT SetItemHighlighted(int32_t index, bool highlighted);
    // The row's SelectLook result; 1 without a row or without that look.
    HRESULT SelectItemLook(int32_t index, int look);
    int32_t GetItemHeight() const { return mItemHeight; }
    int32_t GetTopIndex() const { return mTopIndex; }
    int32_t GetContentWidth() const { return mContentWidth; }
    int32_t GetRowCount() const { return static_cast<int32_t>(mRows.size()); }

    // --- LControl and LScrollView ---
    // Creates the handler map, turns off the automatic extent, takes the template (or the fixed
    // rows) and loads the string table's entries. The base's failure unchanged.
    HRESULT Initialize() override;
    HRESULT BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor) override;
    // Captures "templateItem" (no control) and re-records fixed rows "item<N>" when re-skinned.
    HRESULT AddSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) override;
    HRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset) override;
    HRESULT OnChildPlacementChanged(LControl* child) override;
    // Look 1 disabled, 2 focused (when the skin has it), else 0.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Up, Down (with Shift) move the selection; Left, Right, Page Up/Down, Home, End go to the bars;
    // Enter activates the end entry. 1 for every other key.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // Select-on-hover mode: a release activates the entry under the pointer.
    HRESULT OnLeftUpHook(const RCPtr<LMouseButtonParam>& release) override;
    // Select-on-hover mode: a drag from a row selects the entry under the pointer.
    HRESULT OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>& point) override;

    // --- Entry vector and hooks for derived lists, in slot order ---
    // Entries, hidden ones included.
    virtual uint32_t GetItemCount() const;
    // The new count, or minus the count reached when growing stopped early.
    virtual int32_t SetItemCount(uint32_t count);
    // Deselects and erases the entry; anchor and end keep naming their entries. The new count, or
    // E_INVALIDARG for an index not below the count.
    virtual HRESULT RemoveItem(uint32_t index);
    // 1 for an empty list, 0 when every removal succeeded, else E_FAIL.
    virtual HRESULT RemoveAllItems();
    // Sorts all entries by text, ignoring case; true when SortRange succeeded.
    virtual bool Sort();
    // Takes the item height and the text padding from a template row (ListBoxRows.cpp). 0.
    virtual HRESULT MeasureItemHeight(LControl* templateControl);
    // Hook: a selection change is about to be announced. Empty here.
    virtual void OnSelectionChanged() {}
    // Hook: ActivateItem is about to activate an entry. Empty here.
    virtual void OnItemActivating(int32_t) {}
    // The entry the row shows; -1 for a control that is no row (ListBoxRows.cpp).
    virtual int32_t GetItemIndexOfControl(const LControl* control) const;
    // E_INVALIDARG for an index not below the count, 1 for an unchanged flag, else 0. Hiding
    // deselects the entry.
    virtual HRESULT SetItemHidden(uint32_t index, bool hidden);
    // Adds one row below the last (ListBoxRows.cpp). 0.
    virtual HRESULT CreateItemControl();
    // Binds the entry to its row: 0 with the row number written, 1 (-1 written) without a row.
    virtual HRESULT UpdateItemControl(int32_t index, int32_t& row);
    // The row showing the entry; -1 for none.
    virtual int32_t GetRowOfItem(int32_t index) const;
    // Text padding plus the measured text width; 0 out of range or without rows.
    virtual int32_t GetItemWidth(int32_t index) const;
    // Shown entries times the item height.
    virtual int32_t GetContentHeight() const;
    // Keyboard moves, activation and the hover-drag selection skip entries that are not selectable.
    virtual bool IsItemSelectable(int32_t) const { return true; }
    // Exchanges two whole entries; touches only the vector. 0.
    virtual HRESULT SwapItems(uint32_t first, uint32_t second);
    // Sorts count entries from start; 1 for count 0, E_INVALIDARG past the end, else 0. The anchor
    // and end follow their entries; sends nothing.
    virtual HRESULT SortRange(uint32_t start, uint32_t count);
    // The entry at index, unchecked: callers keep index below the count.
    virtual ListItemEntry& GetEntry(uint32_t index);
    const ListItemEntry& GetEntry(uint32_t index) const
    {
        return const_cast<LListBox*>(this)->GetEntry(index);
    }
    // Inserts an empty entry before index (index = count appends); touches only the vector. 0.
    virtual HRESULT InsertEntry(uint32_t index);
    // Removes the entry; touches only the vector. 0.
    virtual HRESULT EraseEntry(uint32_t index);

    // The largest "ITEM." number LoadItemsFromStringTable accepts: a stray key must not make the
    // list allocate gigabytes of empty entries.
    static constexpr int32_t kMaxStringTableItem = 100000;
    // Item height without a measured template.
    static constexpr int32_t kDefaultItemHeight = 14;

protected:
    HRESULT OnSizeChanged() override;
    HRESULT OnChildRemoved(LControl* child, int index) override;
    HRESULT OnScrollBarVisibilityChanged(int axis) override;

    // OnSelectionChanged, then "NID_SELECTION_CHANGE" unless in select-on-hover mode.
    void NotifySelectionChange();
    // The click table: what a left press or release on row does to the selection, by modifiers.
    void HandleItemClick(LControl* row, const LMouseButtonParam& press);
    void HandleItemRightClick(LControl* row, const LMouseButtonParam& press);
    // Subscribes the list to the four notifications of a row (ListBoxRows.cpp calls it for every row).
    HRESULT SubscribeItemControl(LControl* row);

    // Row notifications.
    HRESULT OnItemMouseDown(const RCPtr<LNotificationDistributor>& source,
                            const ConstRCPtr<LNotification>& notification);
    HRESULT OnItemMouseUp(const RCPtr<LNotificationDistributor>& source,
                          const ConstRCPtr<LNotification>& notification);
    HRESULT OnItemHoverConditionChange(const RCPtr<LNotificationDistributor>& source,
                                       const ConstRCPtr<LNotification>& notification);
    HRESULT OnItemLeftDragConditionChange(const RCPtr<LNotificationDistributor>& source,
                                          const ConstRCPtr<LNotification>& notification);

private:
    // Stores one flag of an existing entry and rebinds its row: 1; 0 out of range.
    HRESULT SetItemFlag(uint32_t index, bool ListItemEntry::*flag, bool on);
    // Keeps anchor and end on their entries after the entry removed was erased.
    void AdjustIndexesAfterRemoval(int32_t removed);
    // Moves anchor and end with their entries after an entry was inserted at index.
    void AdjustIndexesAfterInsertion(int32_t inserted);
    // DeselectItem's rule for a deselected end entry: a selected neighbour, the anchor, else the
    // highest selected entry.
    void MoveEndOffDeselected(int32_t index);
    // Deselects the selected entries of from..to (last first) that lie outside low..high, until no
    // more than inside entries are selected; whether any changed.
    bool DeselectOutside(int32_t low, int32_t high, int32_t from, int32_t to, int32_t inside);
    // Deselects a selected row's entry, else adds it to the selection.
    void ToggleItem(LControl* row, int32_t index);
    // The first selectable entry from from on in steps of step; -1 when none.
    int32_t FindSelectableEntry(int32_t from, int32_t step) const;
    // The first shown entry from index on, else the last one before it; -1 when all are hidden.
    int32_t FindShownEntry(int32_t index) const;
    // The entry has a tag whose text equals text.
    bool ItemMatches(int32_t index, const String& text, bool exact) const;
    // Hands a key to a scroll bar's key entry; nothing without the bar.
    void OfferKeyToBar(const RCPtr<LScrollbar>& bar, const RCPtr<LKeyParam>& key);
    // Sends an item condition notification built from row's payload.
    void SendItemConditions(const wchar_t* name, LControl* row, const LConditionsParam& conditions);
    // The row part of Initialize (ListBoxRows.cpp): captures the template, measures it and sets the
    // row step, or takes the fixed rows "item<N>". Initialize then loads the string table's entries
    // when a template was found.
    HRESULT InitializeItemControls();
    // Ends a bulk change begun with updates suspended (wasSuspended: the flag before it): layout,
    // content width and drop-down height, once.
    void EndBulkChange(bool wasSuspended);

    // Horizontal room of a row besides its text.
    int32_t mTextPadding = 0;
    // The widest GetItemWidth of all entries.
    int32_t mContentWidth = 0;
    std::vector<ListItemEntry> mEntries;
    // Child indexes (insertion order) of the rows, top row first.
    std::vector<uint32_t> mRows;
    // The skin child "templateItem" the rows are cloned from.
    RCPtr<LControlDescriptor> mTemplateDescriptor;
    int32_t mAnchorIndex = -1;
    int32_t mEndIndex = -1;
    bool mMultipleSelection = false;
    int32_t mSelectionStyle = kExtendedSelection;
    // An entry pressed while unselected with multiple selection: its release does not click again.
    int32_t mPressedIndex = -1;
    bool mSelectOnHover = false;
    bool mAutoSort = false;
    int32_t mItemHeight = kDefaultItemHeight;
    std::vector<uint32_t> mSelectedIndices;
    int32_t mSelectedCount = 0;
    int32_t mItemDragThreshold = 1;
    // The entry the first row shows.
    int32_t mTopIndex = 0;
    // Keeps EnsureEnoughItemControls from re-entering through the placement changes of a new row.
    bool mCreatingRows = false;
    bool mBuildingFromSkin = false;
    bool mItemHeightMeasured = false;
    // Set during bulk changes: row layout, content width and height updates wait for the end.
    bool mUpdatesSuspended = false;
};

} // namespace NB
