/*
 * Keeps a flat vector of tagged entries, each with its own selection value, and shows them in row
 * controls that are looked up by entry index. Clicks, hovering and arrow keys end in SelectRange
 * or DeselectItem, which write the values through SetItemSelectionValue and then notify, so that
 * mSelectedCount stays in step with the entries. mAnchorIndex and mEndIndex name the two ends of
 * the last range and are shifted when entries are inserted or removed. Bulk changes set
 * mUpdatesSuspended, change entries one by one, and finish in EndBulkChange, which lays out and
 * measures once.
 */
#include "NBFramework/Controls/ListBox.h"

#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/Utilities/Storage/Holder.h"

#include <algorithm>
#include <new>

namespace NB
{
namespace
{

constexpr double kSelected = 1.0;
constexpr double kDeselected = 0.0;
constexpr double kSelectedFrom = 0.5;

bool IsSelectedValue(double value) { return value >= kSelectedFrom; }

// Packed key words of the keys the list handles.
constexpr uint32_t Press(uint32_t virtualKey)
{
    // Builds the word for a key going down without modifiers; a variant with a modifier is made by
    // OR-ing its bit in, as the Shift arrows below do.
    return KeyCode::KeyDownBit | (virtualKey << KeyCode::VirtualKeyShift);
}
constexpr uint32_t kKeyUp = Press(VK_UP);
constexpr uint32_t kKeyDown = Press(VK_DOWN);
constexpr uint32_t kKeyShiftUp = kKeyUp | KeyCode::ShiftBit;
constexpr uint32_t kKeyShiftDown = kKeyDown | KeyCode::ShiftBit;
constexpr uint32_t kKeyEnter = Press(VK_RETURN);

// Keys the list hands to its scroll bars: they scroll without moving the selection.
struct BarKey
{
    // A key may be meant for both bars: Home and End are offered to the horizontal and the
    // vertical one, the others to one bar.
    uint32_t code;
    bool horizontal;
    bool vertical;
};
const BarKey kBarKeys[] = {
    {Press(VK_LEFT), true, false}, {Press(VK_RIGHT), true, false}, {Press(VK_PRIOR), false, true},
    {Press(VK_NEXT), false, true}, {Press(VK_HOME), true, true},   {Press(VK_END), true, true},
};

constexpr wchar_t kItemKeyPrefix[] = L"ITEM.";

// The number of an "ITEM." key read as _wtoi reads it (blanks, a sign, leading digits; none gives
// 0); false for a negative number or one above the largest the list accepts.
bool ReadItemNumber(const wchar_t* text, int32_t& number)
{
    while (*text == L' ' || *text == L'\t')
        ++text;
    // Only one sign is read, so "+-3" has no digits after its sign and reads as 0.
    bool negative = false;
    if (*text == L'+' || *text == L'-')
        negative = *text++ == L'-';
    int64_t value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text)
    {
        // The limit is checked after each digit, so the 64-bit value stays far from overflow
        // however long the digit string is.
        value = value * 10 + (*text - L'0');
        if (value > LListBox::kMaxStringTableItem)
            return false;
    }
    // "-0" passes as 0; "-5" is refused.
    if (negative && value != 0)
        return false;
    number = static_cast<int32_t>(value);
    return true;
}

bool TextsMatch(const String& itemText, const String& text, bool exact)
{
    return itemText.Compare(text, exact) == 0;
}

// One entry of a sort: where it was and its text.
struct SortRecord
{
    // The index before the sort; SortRange uses it to find where the entry has been moved to by
    // earlier swaps.
    uint32_t oldIndex;
    String text;
};

} // namespace

// Copies the row's condition change and adds what a listener to the list needs to place it: the
// entry index, which is negative when the row shows no entry, and the row's look and hover state
// at that moment.
RCPtr<LItemConditionsParam> LItemConditionsParam::Create(const LConditionsParam& rowConditions,
                                                         int32_t itemIndex, int32_t shownLookIndex,
                                                         bool hovered)
{
    RCPtr<LItemConditionsParam> param(new LItemConditionsParam());
    param->mOldConditions = rowConditions.mOldConditions;
    param->mNewConditions = rowConditions.mNewConditions;
    param->mPosition = rowConditions.mPosition;
    param->mItemIndex = itemIndex;
    param->mShownLookIndex = shownLookIndex;
    param->mHovered = hovered;
    return param;
}

// --- Entries -----------------------------------------------------------------------------------

uint32_t LListBox::GetItemCount() const { return static_cast<uint32_t>(mEntries.size()); }

// Does no range check; callers test the index against GetItemCount first. The reference is good
// only until entries are inserted or erased, since either can move the vector's elements.
ListItemEntry& LListBox::GetEntry(uint32_t index) { return mEntries[index]; }

// Needs index <= count, which InsertItem checks. Running out of memory becomes a failure code
// here, so callers can stop a bulk insertion instead of unwinding through it.
HRESULT LListBox::InsertEntry(uint32_t index)
{
    try
    {
        mEntries.insert(mEntries.begin() + index, ListItemEntry());
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return 0;
}

HRESULT LListBox::EraseEntry(uint32_t index)
{
    mEntries.erase(mEntries.begin() + index);
    return 0;
}

HRESULT LListBox::SwapItems(uint32_t first, uint32_t second)
{
    std::swap(GetEntry(first), GetEntry(second));
    return 0;
}

const ListItemEntry& LListBox::GetItem(uint32_t index) const
{
    // An index past the end gives this shared empty entry, so readers such as GetItemText and
    // IsItemAlternate need no range check of their own.
    static const ListItemEntry kEmpty;
    return index < GetItemCount() ? GetEntry(index) : kEmpty;
}

String LListBox::GetItemText(uint32_t index) const { return GetItem(index).mTag.ToString(); }

int LListBox::InsertItem(uint32_t index, const RCPtr<LTaggableObject>& tag)
{
    // Past the end the vector would be written out of bounds.
    if (index > GetItemCount())
        return E_INVALIDARG;
    const HRESULT inserted = InsertEntry(index);
    if (FAILED(inserted))
        return inserted;
    GetEntry(index).mTag = tag;
    // Must follow the insertion and come before the rows are refreshed, so that the anchor, end
    // and pressed indexes already name the shifted entries.
    AdjustIndexesAfterInsertion(static_cast<int32_t>(index));
    const int32_t at = static_cast<int32_t>(index);
    EnsureEnoughItemControls();
    RefreshItemControls(at);
    LayoutItemControls();
    // An insertion can only widen the content, so comparing with the new entry is enough and no
    // other entry is measured.
    const int32_t width = GetItemWidth(at);
    if (width > mContentWidth)
        SetContentWidth(width);
    if (mSelectOnHover)
        SetClientHeight(GetContentHeight());
    if (mAutoSort)
        Sort();
    return at;
}

HRESULT LListBox::SetItemObject(uint32_t index, const RCPtr<LTaggableObject>& tag)
{
    if (index >= GetItemCount())
        return 0;
    const int32_t at = static_cast<int32_t>(index);
    // Measured before the tag is replaced, because afterwards the old width can no longer be
    // found. With a content width of 200, an entry going from 200 to 150 causes a full
    // measurement, one going from 120 to 240 just sets 240, and one going from 120 to 90 changes
    // nothing.
    const int32_t oldWidth = GetItemWidth(at);
    ListItemEntry& entry = GetEntry(index);
    if (entry.mTag != tag)
        entry.mTag = tag;
    // Runs even when the same object is passed again, so a caller can change the object's text and
    // set it once more to refresh the entry.
    UpdateItemText(at);
    const int32_t newWidth = GetItemWidth(at);
    // Only a widest entry that became narrower needs every entry measured again.
    if (oldWidth == mContentWidth && newWidth < oldWidth)
        RecomputeContentWidth();
    else if (newWidth > mContentWidth)
        SetContentWidth(newWidth);
    return 0;
}

HRESULT LListBox::SetItemRecord(uint32_t index, const RCPtr<LTaggableObject>& tag, double value,
                                bool alternate, bool separator)
{
    if (index >= GetItemCount())
        return 0;
    ListItemEntry& entry = GetEntry(index);
    // Compares with the old value and so must come before the assignment below. This path changes
    // the selected count but neither moves the anchor and end nor sends a selection notification.
    CountSelectionChange(entry.mSelectionValue, value);
    entry.mTag = tag;
    entry.mSelectionValue = value;
    entry.mAlternate = alternate;
    entry.mSeparator = separator;
    return UpdateItemText(static_cast<int32_t>(index));
}

HRESULT LListBox::SetItemSeparator(uint32_t index, bool separator)
{
    return SetItemFlag(index, &ListItemEntry::mSeparator, separator);
}

HRESULT LListBox::SetItemAlternate(uint32_t index, bool alternate)
{
    return SetItemFlag(index, &ListItemEntry::mAlternate, alternate);
}

// Shared by the separator and alternate setters through a pointer to member. Returns 1 after
// setting the flag and 0 for an index past the end; neither is a failure code.
HRESULT LListBox::SetItemFlag(uint32_t index, bool ListItemEntry::*flag, bool on)
{
    if (index >= GetItemCount())
        return 0;
    GetEntry(index).*flag = on;
    int32_t row = -1;
    UpdateItemControl(static_cast<int32_t>(index), row);
    return 1;
}

bool LListBox::IsItemAlternate(uint32_t index) const { return GetItem(index).mAlternate; }

HRESULT LListBox::SetItemHidden(uint32_t index, bool hidden)
{
    const uint32_t count = GetItemCount();
    if (index >= count)
        return E_INVALIDARG;
    ListItemEntry& entry = GetEntry(index);
    // Returns 1 when nothing changes, so hiding a hidden entry neither touches the selection nor
    // scrolls.
    if (entry.mHidden == hidden)
        return 1;
    entry.mHidden = hidden;
    if (!hidden)
        return 0;
    const int32_t at = static_cast<int32_t>(index);
    // A hidden entry may not stay selected; this also moves the anchor and end off it and
    // notifies.
    DeselectItem(at);
    if (at != mTopIndex)
        return 0;
    // No row matches a top index past the end; scrolling to the nearest shown entry re-binds them.
    mTopIndex = static_cast<int32_t>(count);
    EnsureItemVisible(at);
    // The scroll re-binds only when the offset changed (hiding the first entry of an unscrolled
    // list leaves it at 0): the rows then start at the shown entry the offset still names.
    if (mTopIndex == static_cast<int32_t>(count))
    {
        mTopIndex = FindShownEntry(at);
        if (mTopIndex >= 0)
            RefreshItemControls(mTopIndex);
        else
            mTopIndex = 0;
    }
    return 0;
}

// Looks at the index and after it first, then backwards. With five entries and 3 and 4 hidden,
// asking for 3 finds nothing forward and gives 2. Returns -1 when all are hidden or the list is
// empty.
int32_t LListBox::FindShownEntry(int32_t index) const
{
    const int32_t count = static_cast<int32_t>(GetItemCount());
    for (int32_t i = index; i < count; ++i)
        if (!GetEntry(static_cast<uint32_t>(i)).mHidden)
            return i;
    // The minimum lets an index past the end start at the last entry instead of reading beyond the
    // vector.
    for (int32_t i = std::min(index, count) - 1; i >= 0; --i)
        if (!GetEntry(static_cast<uint32_t>(i)).mHidden)
            return i;
    return -1;
}

HRESULT LListBox::RemoveItem(uint32_t index)
{
    if (index >= GetItemCount())
        return E_INVALIDARG;
    const int32_t at = static_cast<int32_t>(index);
    // Both the width and the deselection need the entry, so they come before the erase. The
    // deselection may move the end to the next entry, and the adjustment after the erase then
    // corrects it: removing selected entry 4 while 5 is selected too makes the end 5, then 4.
    const int32_t width = GetItemWidth(at);
    DeselectItem(at);
    EraseEntry(index);
    AdjustIndexesAfterRemoval(at);
    EnsureEnoughItemControls();
    RefreshItemControls(at);
    if (width == mContentWidth)
        RecomputeContentWidth();
    if (mSelectOnHover)
        SetClientHeight(GetContentHeight());
    const int32_t left = static_cast<int32_t>(GetItemCount());
    // The top index may now lie past the end, so the smaller of it and the last entry is used:
    // with top 9 and 5 entries left, entry 4 is brought into view.
    if (left > 0)
        EnsureItemVisible(left - 1 <= mTopIndex ? left - 1 : mTopIndex);
    return left;
}

HRESULT LListBox::RemoveAllItems()
{
    const uint32_t count = GetItemCount();
    if (count == 0)
        return 1;
    // One layout and one width measurement at the end, not one per entry.
    const bool wasSuspended = mUpdatesSuspended;
    mUpdatesSuspended = true;
    HRESULT result = 0;
    // From the last entry down, so that no removal has to move the entries behind it. Each
    // selected entry still goes through DeselectItem, so listeners can hear several selection
    // changes.
    for (uint32_t i = count; i-- > 0;)
    {
        if (FAILED(RemoveItem(i)))
        {
            result = E_FAIL;
            break;
        }
    }
    mAnchorIndex = -1;
    mEndIndex = -1;
    EndBulkChange(wasSuspended);
    return result;
}

// Returns the count when it is reached, else the reached count negated: asking for 10 and running
// out of memory after 7 gives -7. New entries have no tag, and a smaller count drops entries from
// the end.
int32_t LListBox::SetItemCount(uint32_t count)
{
    const uint32_t current = GetItemCount();
    if (count == current)
        return static_cast<int32_t>(count);
    const bool wasSuspended = mUpdatesSuspended;
    mUpdatesSuspended = true;
    if (count > current)
    {
        while (GetItemCount() < count)
            if (InsertItem(GetItemCount(), nullptr) < 0)
                break;
    }
    else
    {
        for (uint32_t i = current; i-- > count;)
            if (FAILED(RemoveItem(i)))
                break;
    }
    EndBulkChange(wasSuspended);
    const int32_t reached = static_cast<int32_t>(GetItemCount());
    return GetItemCount() == count ? reached : -reached;
}

void LListBox::EndBulkChange(bool wasSuspended)
{
    // Restores the former value rather than clearing it, so that a nested bulk change does not end
    // the outer one: LoadItemsFromStringTable calls SetItemCount inside its own.
    mUpdatesSuspended = wasSuspended;
    LayoutItemControls();
    RecomputeContentWidth();
    if (mSelectOnHover)
        SetClientHeight(GetContentHeight());
}

void LListBox::AdjustIndexesAfterInsertion(int32_t inserted)
{
    // The entry that stood at the inserted position moves up as well, hence >=. Inserting at 2
    // turns index 2 into 3 and leaves 1; an index of -1 is never touched.
    for (int32_t* index : {&mAnchorIndex, &mEndIndex, &mPressedIndex})
        if (*index >= inserted)
            ++*index;
}

void LListBox::AdjustIndexesAfterRemoval(int32_t removed)
{
    // Each index keeps naming its entry; one that named the removed entry names none.
    for (int32_t* index : {&mAnchorIndex, &mEndIndex, &mPressedIndex})
    {
        if (*index == removed)
            *index = -1;
        else if (*index > removed)
            --*index;
    }
}

// --- Selection ---------------------------------------------------------------------------------

bool LListBox::IsItemSelected(uint32_t index) const
{
    // The unsigned comparison also rejects -1, which becomes the largest number. DeselectItem
    // relies on this when it asks for the neighbours of the first and last entries.
    return index < GetItemCount() && IsSelectedValue(GetEntry(index).mSelectionValue);
}

double LListBox::GetSelectionValue(uint32_t index) const
{
    return index < GetItemCount() ? GetEntry(index).mSelectionValue : 0.0;
}

// Writes one entry's value, keeps the count right and updates its row, but sends nothing and
// leaves the anchor and end alone. Callers do those once after a whole change.
HRESULT LListBox::SetItemSelectionValue(uint32_t index, double value)
{
    if (index >= GetItemCount())
        return 0;
    ListItemEntry& entry = GetEntry(index);
    CountSelectionChange(entry.mSelectionValue, value);
    entry.mSelectionValue = value;
    int32_t row = -1;
    UpdateItemControl(static_cast<int32_t>(index), row);
    return 0;
}

void LListBox::CountSelectionChange(double oldValue, double newValue)
{
    // Only crossing the threshold counts: 0.2 to 0.4 leaves the count, 0.4 to 0.6 adds one, 1.0 to
    // 0.0 takes one off.
    if (IsSelectedValue(newValue) != IsSelectedValue(oldValue))
        mSelectedCount += IsSelectedValue(newValue) ? 1 : -1;
}

void LListBox::NotifySelectionChange()
{
    OnSelectionChanged();
    // A list that selects on hover would otherwise send this for each entry the pointer passes;
    // the OnSelectionChanged hook still runs.
    if (!mSelectOnHover)
        Send(NID_SELECTION_CHANGE);
}

// Selects every entry from first to last, in either direction, and makes first the anchor and last
// the end. A negative last means first alone. With exclusive, all others are deselected; without,
// they stay. Returns first, or E_INVALIDARG before anything is changed; one notification at most
// is sent.
HRESULT LListBox::SelectRange(int32_t first, int32_t last, bool exclusive)
{
    const uint32_t count = GetItemCount();
    // A negative first becomes a huge unsigned number and fails here too, so an anchor of -1 is
    // refused.
    if (static_cast<uint32_t>(first) >= count)
        return E_INVALIDARG;
    if (last < 0)
        last = first;
    // A range past the end would walk entries that do not exist.
    if (static_cast<uint32_t>(last) >= count)
        return E_INVALIDARG;
    // Nothing would change, so this only scrolls: no notification is sent, and the anchor and end
    // stay where they were.
    if (first == last && IsItemSelected(first) && (!exclusive || mSelectedCount == 1))
    {
        EnsureItemVisible(first);
        return first;
    }
    // Taken before the anchor and end are overwritten, since the old range is searched first
    // below.
    const int32_t oldLow = std::min(mAnchorIndex, mEndIndex);
    const int32_t oldHigh = std::max(mAnchorIndex, mEndIndex);
    mAnchorIndex = first;
    mEndIndex = last;
    const int32_t low = std::min(first, last);
    const int32_t high = std::max(first, last);
    bool changed = false;
    for (int32_t i = low; i <= high; ++i)
    {
        if (!IsItemSelected(i))
        {
            SetItemSelectionValue(i, kSelected);
            changed = true;
        }
    }
    if (exclusive)
    {
        // The entries still selected outside the range are most often the last range selected
        // (a click or an arrow key moving a single selection), so look there before walking the
        // whole list: moving through a long list stays linear.
        const int32_t inside = high - low + 1;
        // The clamps make a missing old range, -1 to -1, into 0 to -1, an empty walk. Moving a
        // single selection from 500 to 501 has two selected here and one inside; this call
        // deselects 500, the count drops to one, and the next call stops before looking at any
        // entry.
        changed |= DeselectOutside(low, high, std::max(oldLow, 0),
                                   std::min(oldHigh, static_cast<int32_t>(count) - 1), inside);
        changed |= DeselectOutside(low, high, 0, static_cast<int32_t>(count) - 1, inside);
    }
    EnsureItemVisible(mEndIndex);
    if (changed)
        NotifySelectionChange();
    return first;
}

bool LListBox::DeselectOutside(int32_t low, int32_t high, int32_t from, int32_t to, int32_t inside)
{
    bool changed = false;
    // Relies on the whole inner range being selected already: once the count equals its size,
    // nothing outside can be selected and the walk may stop early.
    for (int32_t i = to; i >= from && mSelectedCount > inside; --i)
    {
        if ((i < low || i > high) && IsItemSelected(i))
        {
            SetItemSelectionValue(i, kDeselected);
            changed = true;
        }
    }
    return changed;
}

HRESULT LListBox::DeselectItem(int32_t index)
{
    if (!IsItemSelected(index))
        return 1;
    SetItemSelectionValue(index, kDeselected);
    // The entry's value is already cleared here, so the neighbour tests see the new selection.
    // When the anchor and end are the same entry, the end branch moves both.
    if (mSelectedCount == 0)
    {
        mAnchorIndex = -1;
        mEndIndex = -1;
    }
    else if (index == mEndIndex)
        MoveEndOffDeselected(index);
    else if (index == mAnchorIndex)
        mAnchorIndex = IsItemSelected(index + 1) ? index + 1 : IsItemSelected(index - 1) ? index - 1 : -1;
    NotifySelectionChange();
    return 0;
}

// Finds a new end in order: the next entry, the one before, the anchor, then the last selected
// entry anywhere. With 2 and 7 selected and both indexes on 7, deselecting 7 finds no selected
// neighbour and no other anchor, so both become 2.
void LListBox::MoveEndOffDeselected(int32_t index)
{
    const bool anchorWasEnd = mAnchorIndex == mEndIndex;
    if (IsItemSelected(index + 1))
    {
        mEndIndex = index + 1;
        if (anchorWasEnd)
            mAnchorIndex = mEndIndex;
        return;
    }
    if (IsItemSelected(index - 1))
    {
        mEndIndex = index - 1;
        if (anchorWasEnd)
            mAnchorIndex = mEndIndex;
        return;
    }
    if (mAnchorIndex < static_cast<int32_t>(GetItemCount()) && mAnchorIndex != index)
    {
        mEndIndex = mAnchorIndex;
        return;
    }
    const std::vector<uint32_t>& selected = GetSelectedIndices();
    if (selected.empty())
    {
        mAnchorIndex = -1;
        mEndIndex = -1;
        mSelectedCount = 0;
        return;
    }
    mAnchorIndex = static_cast<int32_t>(selected.back());
    mEndIndex = mAnchorIndex;
}

void LListBox::DeselectAll()
{
    bool changed = false;
    // Writes the values directly instead of calling DeselectItem, so that the anchor is not moved
    // for each entry and listeners hear of one change.
    for (uint32_t i = GetItemCount(); i-- > 0;)
    {
        if (IsItemSelected(i))
        {
            SetItemSelectionValue(i, kDeselected);
            changed = true;
        }
    }
    mAnchorIndex = -1;
    mEndIndex = -1;
    if (changed)
        NotifySelectionChange();
}

// The result is a member that each call refills, and DeselectItem can reach this call through
// MoveEndOffDeselected. Copy the indexes before changing the selection while walking them.
const std::vector<uint32_t>& LListBox::GetSelectedIndices()
{
    mSelectedIndices.clear();
    const uint32_t count = GetItemCount();
    for (uint32_t i = 0; i < count; ++i)
        if (IsSelectedValue(GetEntry(i).mSelectionValue))
            mSelectedIndices.push_back(i);
    return mSelectedIndices;
}

// Appends copies of the selected entries, last first, without clearing what out already holds.
HRESULT LListBox::VisitSelectedItems(std::vector<ListItemEntry>& out) const
{
    for (uint32_t i = GetItemCount(); i-- > 0;)
        if (IsSelectedValue(GetEntry(i).mSelectionValue))
            out.push_back(GetEntry(i));
    return 0;
}

// --- Mouse selection ---------------------------------------------------------------------------

HRESULT LListBox::SubscribeItemControl(LControl* row)
{
    using Handler = HandlerMap::HandlerFunction;
    // All rows share these four handlers; each handler gets its row from the notification's source
    // and asks for the entry it shows at that moment, so re-binding a row needs no new
    // subscription.
    const struct
    {
        Handler handler;
        const wchar_t* name;
    } subscriptions[] = {
        {static_cast<Handler>(&LListBox::OnItemMouseDown), NID_MOUSE_DOWN},
        {static_cast<Handler>(&LListBox::OnItemMouseUp), NID_MOUSE_UP},
        {static_cast<Handler>(&LListBox::OnItemLeftDragConditionChange), NID_LEFT_DRAG_CONDITION_CHANGE},
        {static_cast<Handler>(&LListBox::OnItemHoverConditionChange), NID_HOVER_CONDITION_CHANGE},
    };
    const RCPtr<LNotificationDistributor> source(row);
    for (const auto& subscription : subscriptions)
    {
        const HRESULT result = GetHandlerMap().AddHandler(subscription.handler, source, subscription.name);
        if (FAILED(result))
            return result;
    }
    return 0;
}

HRESULT LListBox::OnItemMouseDown(const RCPtr<LNotificationDistributor>& source,
                                  const ConstRCPtr<LNotification>& notification)
{
    auto* row = dynamic_cast<LControl*>(source.Get());
    const auto* press = dynamic_cast<const LMouseButtonParam*>(notification->GetParam().Get());
    if (row == nullptr || press == nullptr || mSelectOnHover)
        return 0;
    if (press->mButton == kMouseButtonRight)
    {
        HandleItemRightClick(row, *press);
        return 0;
    }
    if (press->mButton != kMouseButtonLeft)
        return 0;
    // A single-selection list acts on the press and ignores the release.
    if (!mMultipleSelection)
    {
        HandleItemClick(row, *press);
        return 0;
    }
    // A press on a selected entry waits for the release, so that the selection can be dragged.
    const int32_t index = GetItemIndexOfControl(row);
    if (index < 0 || IsItemSelected(index))
        return 0;
    HandleItemClick(row, *press);
    // Tells the release that this press has already been handled. Without it, in a toggling list,
    // pressing an unselected entry would select it and the release would deselect it again.
    mPressedIndex = index;
    return 0;
}

HRESULT LListBox::OnItemMouseUp(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification)
{
    auto* row = dynamic_cast<LControl*>(source.Get());
    const auto* release = dynamic_cast<const LMouseButtonParam*>(notification->GetParam().Get());
    if (row == nullptr || release == nullptr || release->mButton != kMouseButtonLeft || mSelectOnHover ||
        !mMultipleSelection)
        return 0;
    const int32_t index = GetItemIndexOfControl(row);
    // Handles the press that was put off on a selected entry: only now is it toggled, or made the
    // sole selection. A release on an entry that is not selected does nothing.
    if (index >= 0 && IsItemSelected(index) && index != mPressedIndex)
        HandleItemClick(row, *release);
    mPressedIndex = -1;
    return 0;
}

void LListBox::HandleItemClick(LControl* row, const LMouseButtonParam& press)
{
    const int32_t index = GetItemIndexOfControl(row);
    if (index < 0)
        return;
    // Other modifier bits are dropped so that the comparisons below see just Ctrl and Shift. In
    // the extended style no modifier selects one entry alone, Ctrl toggles, Shift selects from the
    // anchor, and both together add the entry; in other multiple styles each click toggles.
    const uint32_t modifiers = press.mModifiers & (ModifierCtrl | ModifierShift);
    if (!mMultipleSelection || (mSelectionStyle == kExtendedSelection && modifiers == 0))
        SelectRange(index, index, true);
    else if (mSelectionStyle != kExtendedSelection || modifiers == ModifierCtrl)
        ToggleItem(row, index);
    else if (modifiers == ModifierShift)
    {
        mEndIndex = index;
        SelectRange(mAnchorIndex, index, true);
    }
    else
    {
        // SelectRange returns early for an entry that is already selected and leaves these as they
        // were, so the anchor is moved here.
        mAnchorIndex = index;
        mEndIndex = index;
        SelectRange(index, index, false);
    }
    // Sent after the selection change, so a listener reads the selection that the click left.
    if (press.mDoubleClick != 0)
        Send(NID_ITEM_DOUBLE_CLICKED);
}

void LListBox::ToggleItem(LControl* row, int32_t index)
{
    // The row's value mirrors the entry's selection.
    if (IsSelectedValue(row->GetValue()))
        DeselectItem(index);
    else
        SelectRange(index, index, false);
}

void LListBox::HandleItemRightClick(LControl* row, const LMouseButtonParam& press)
{
    // Leaves the selection as it is; the listener learns the entry from the index sent along.
    const int32_t index = GetItemIndexOfControl(row);
    if (index < 0 || press.mDoubleClick != 0)
        return;
    Send(NID_ITEM_RIGHT_CLICK, LHolder<int>::Create(index));
}

HRESULT LListBox::OnItemHoverConditionChange(const RCPtr<LNotificationDistributor>& source,
                                             const ConstRCPtr<LNotification>& notification)
{
    auto* row = dynamic_cast<LControl*>(source.Get());
    const auto* conditions = dynamic_cast<const LConditionsParam*>(notification->GetParam().Get());
    if (row == nullptr || conditions == nullptr || !row->IsEnabled(true))
        return 0;
    // True only when neither condition held before, so an entry going from hovered to hovered and
    // highlighted is not selected a second time.
    const bool becameHot = (conditions->mNewConditions & kHoverOrHighlighted) != 0 &&
                           (conditions->mOldConditions & kHoverOrHighlighted) == 0;
    if (mSelectOnHover && becameHot)
    {
        const int32_t index = GetItemIndexOfControl(row);
        if (index >= 0 && static_cast<uint32_t>(index) < GetItemCount())
            SelectRange(index, -1, true);
    }
    // Follows the selection change, so listeners already find the hovered entry selected.
    SendItemConditions(NID_ITEM_HOVER_CONDITION_CHANGE, row, *conditions);
    return 0;
}

HRESULT LListBox::OnItemLeftDragConditionChange(const RCPtr<LNotificationDistributor>& source,
                                                const ConstRCPtr<LNotification>& notification)
{
    auto* row = dynamic_cast<LControl*>(source.Get());
    const auto* conditions = dynamic_cast<const LConditionsParam*>(notification->GetParam().Get());
    if (row != nullptr && conditions != nullptr && row->IsEnabled(true))
        SendItemConditions(NID_ITEM_LEFT_DRAG_CONDITION_CHANGE, row, *conditions);
    return 0;
}

void LListBox::SendItemConditions(const wchar_t* name, LControl* row, const LConditionsParam& conditions)
{
    Send(name, LItemConditionsParam::Create(conditions, GetItemIndexOfControl(row), row->GetShownLookIndex(),
                                            row->IsHovered()));
}

// --- Activation and keys -----------------------------------------------------------------------

void LListBox::ActivateItem(int32_t index)
{
    // Entries that are not selectable cannot be activated, even if they are the current end.
    if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount() || !IsItemSelectable(index))
        return;
    // The hook runs while the list is still visible; only then is a hover-selecting list hidden
    // and the activation sent.
    OnItemActivating(index);
    if (mSelectOnHover)
        SetVisible(false);
    if (GetParent() != nullptr)
        Send(NID_ITEM_ACTIVATED);
}

// The step is 1 or -1. A start outside the list ends the loop at once and gives -1, so callers may
// pass the end index plus or minus one unchecked.
int32_t LListBox::FindSelectableEntry(int32_t from, int32_t step) const
{
    const int32_t count = static_cast<int32_t>(GetItemCount());
    for (int32_t i = from; i >= 0 && i < count; i += step)
        if (IsItemSelectable(i))
            return i;
    return -1;
}

// Returns 0 for a key the list takes, even if it has no effect, such as Down on the last entry,
// and 1 for one it leaves to others.
HRESULT LListBox::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    const uint32_t code = key->mKey.mCode;
    // The arrows are compared as whole words, so one with any further bit set is not taken here.
    if (code == kKeyUp || code == kKeyDown || code == kKeyShiftUp || code == kKeyShiftDown)
    {
        const bool up = code == kKeyUp || code == kKeyShiftUp;
        const bool extend = code == kKeyShiftUp || code == kKeyShiftDown;
        // Up without a current entry finds nothing; Down starts at the first entry.
        const int32_t from = up ? mEndIndex - 1 : mEndIndex + 1;
        const int32_t found = FindSelectableEntry(from, up ? -1 : 1);
        if (found >= 0)
        {
            if (extend && mMultipleSelection)
                SelectRange(mAnchorIndex, found, false);
            else
                SelectRange(found, -1, true);
        }
        return 0;
    }
    if (KeyCode::MatchesCodeWord(code, kKeyEnter))
    {
        if (mEndIndex >= 0)
            ActivateItem(mEndIndex);
        return 0;
    }
    for (const BarKey& barKey : kBarKeys)
    {
        if (!KeyCode::MatchesCodeWord(code, barKey.code))
            continue;
        if (barKey.horizontal)
            OfferKeyToBar(GetHorizontalBar(), key);
        if (barKey.vertical)
            OfferKeyToBar(GetVerticalBar(), key);
        return 0;
    }
    return 1;
}

void LListBox::OfferKeyToBar(const RCPtr<LScrollbar>& bar, const RCPtr<LKeyParam>& key)
{
    if (bar)
        SendNotification(bar.Get(), NID_SIBLING_KEY,
                         LSiblingKeyParam::Create(key->mKey, RCPtr<LControl>(this)));
}

// --- Search and loading ------------------------------------------------------------------------

int32_t LListBox::FindItemByText(const String& text, bool exact) const
{
    // Walks from the end, so among entries with equal texts the last is found, while
    // SelectNextItemByText goes forward.
    for (int32_t i = static_cast<int32_t>(GetItemCount()) - 1; i >= 0; --i)
        if (ItemMatches(i, text, exact))
            return i;
    return -1;
}

bool LListBox::ItemMatches(int32_t index, const String& text, bool exact) const
{
    const ListItemEntry& entry = GetEntry(static_cast<uint32_t>(index));
    // An entry without a tag matches no text, not even an empty one.
    return entry.mTag && TextsMatch(entry.mTag->ToString(), text, exact);
}

int32_t LListBox::SelectNextItemByText(const String& text, int32_t after, bool exact)
{
    const int32_t count = static_cast<int32_t>(GetItemCount());
    if (after >= count || after < -1)
        after = -1;
    // After the start to the end, then round from the first entry up to the start itself.
    for (int32_t step = 1; step <= count; ++step)
    {
        // With five entries and a start after 3, this visits 4, 0, 1, 2 and 3; after -1, it visits
        // 0 to 4. An empty list never enters the loop, so there is no division by zero.
        const int32_t i = (after + step) % count;
        if (ItemMatches(i, text, exact))
            return SelectRange(i, -1, true);
    }
    return -1;
}

// The key's number is the entry's position, whatever order the table returns: "ITEM.0" and
// "ITEM.3" give four entries, with empty texts at 1 and 2. A missing table leaves the list as it
// is, while a table without such keys empties it.
HRESULT LListBox::LoadItemsFromStringTable(const ConstRCPtr<LStringTable>& table)
{
    if (!table)
        return E_INVALIDARG;
    RemoveAllItems();
    LStringTable::Entries items;
    table->FindByPrefix(kItemKeyPrefix, items);
    std::vector<String> texts;
    const int prefixLength = static_cast<int>(std::char_traits<wchar_t>::length(kItemKeyPrefix));
    for (const LStringTable::Entry& item : items)
    {
        int32_t number = 0;
        if (!ReadItemNumber(item.first.GetData() + prefixLength, number))
            continue;
        // ReadItemNumber caps the number, which bounds how far one key can make this grow. Two
        // keys with the same number, such as "ITEM.1" and "ITEM.01", share a slot, and the one
        // read last stays.
        if (static_cast<size_t>(number) >= texts.size())
            texts.resize(static_cast<size_t>(number) + 1);
        texts[static_cast<size_t>(number)] = item.second;
    }
    const bool wasSuspended = mUpdatesSuspended;
    mUpdatesSuspended = true;
    SetItemCount(static_cast<uint32_t>(texts.size()));
    for (uint32_t i = 0; i < texts.size(); ++i)
        SetItemObject(i, MakeStringTag(texts[i]));
    EndBulkChange(wasSuspended);
    return 0;
}

// --- Sorting -----------------------------------------------------------------------------------

bool LListBox::Sort() { return SortRange(0, GetItemCount()) == 0; }

HRESULT LListBox::SortRange(uint32_t start, uint32_t count)
{
    if (count == 0)
        return 1;
    // Added in 64 bits because a 32-bit sum could wrap: a start of 4294967295 with a count of 2
    // would give 1 and pass.
    if (static_cast<uint64_t>(start) + count > GetItemCount())
        return E_INVALIDARG;
    std::vector<SortRecord> records;
    records.reserve(count);
    // The texts are fetched once each, not at every comparison. Entries whose texts compare equal
    // may end up in either order.
    for (uint32_t i = start; i < start + count; ++i)
        records.push_back({i, GetEntry(i).mTag.ToString()});
    std::sort(records.begin(), records.end(),
              [](const SortRecord& a, const SortRecord& b) { return a.text.Compare(b.text, false) < 0; });
    for (uint32_t rank = 0; rank < count; ++rank)
    {
        const int32_t oldIndex = static_cast<int32_t>(records[rank].oldIndex);
        const int32_t newIndex = static_cast<int32_t>(start + rank);
        for (int32_t* index : {&mAnchorIndex, &mEndIndex})
            if (*index == oldIndex)
                *index = newIndex;
    }
    // where[k]: the position now holding the entry that started at start + k; at[k]: the reverse.
    std::vector<uint32_t> where(count);
    // Both tables start as the identity and must change with each swap, since an entry not yet
    // placed may have been moved.
    std::vector<uint32_t> at(count);
    for (uint32_t k = 0; k < count; ++k)
        where[k] = at[k] = k;
    // Puts the right entry at each rank by swapping. For C, A, B the order wanted is 1, 2, 0: rank
    // 0 swaps A in, giving A, C, B; rank 1 finds B at 2 and swaps, giving A, B, C; rank 2 finds C
    // already there.
    for (uint32_t rank = 0; rank < count; ++rank)
    {
        const uint32_t wanted = records[rank].oldIndex - start;
        const uint32_t from = where[wanted];
        if (from == rank)
            continue;
        SwapItems(start + rank, start + from);
        // The entry pushed out of this rank now stands where the wanted one was; recording it lets
        // its own turn find it.
        const uint32_t displaced = at[rank];
        where[displaced] = from;
        at[from] = displaced;
        where[wanted] = rank;
        at[rank] = wanted;
    }
    RefreshItemControls(mTopIndex);
    if (mEndIndex >= 0)
        EnsureItemVisible(mEndIndex);
    return 0;
}

// --- Creation and looks ------------------------------------------------------------------------

HRESULT LListBox::Initialize()
{
    const HRESULT result = LScrollView::Initialize();
    if (FAILED(result))
        return result;
    // The list sets its extent from its entries.
    SetAutoClientExtent(kAutoExtentOff, 0, 0);
    InitializeItemControls();
    // Only a list made from a template fills itself from the string table, and a failed load does
    // not make the initialization fail.
    if (mTemplateDescriptor)
    {
        const RCPtr<LStringTable>& table = GetStringTable();
        if (table)
            LoadItemsFromStringTable(table);
    }
    return result;
}

HRESULT LListBox::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const HRESULT result = LScrollView::OnConditionsChanged(conditions);
    // Keeps just the bits that differ; a change of hover or other conditions leaves the look
    // alone.
    const uint32_t changed = conditions->mOldConditions ^ conditions->mNewConditions;
    if ((changed & (kEnabled | kHasFocus)) == 0)
        return result;
    // Being disabled wins over having the focus. A skin with too few looks falls back to the
    // normal one instead of selecting a look that does not exist.
    int look = !IsEnabled(true) ? kDisabledLook : HasFocus() ? kFocusedLook : kNormalLook;
    if (look >= GetLookCount())
        look = kNormalLook;
    SelectLook(look);
    return result;
}

} // namespace NB
