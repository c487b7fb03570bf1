/*
 * Makes several list boxes standing side by side behave as one table, with one row spread over the
 * same item index in each. Initialize finds the columns and headers by numbered names and listens
 * to them; OnInitialized then sets scroll step, size limits and extent. The first column leads:
 * its scroll offset and extent go to the panel, and the panel passes its vertical offset back to
 * the columns. Selection and hover in one column are copied to the others, with guards that stop
 * the copies from echoing. A header click reorders the item objects by the same permutation in
 * every column, so rows stay whole.
 */
#include "NBFramework/Controls/MultiColumnListBox.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/ObjectBase/Exception.h"

#include <algorithm>
#include <cwchar>

namespace NB
{
namespace
{

// Numbers start at 1 while the vectors start at 0, so column index 0 is the child
// "listboxNoScroll1".
constexpr wchar_t kColumnName[] = L"listboxNoScroll%d";
constexpr wchar_t kHeaderName[] = L"buttonColumnHeader%d";

String NumberedName(const wchar_t* pattern, int number) { return String::Format(pattern, number); }

// One row of a sort: the row it came from and the text it is sorted by.
struct SortRecord
{
    int row = 0;
    String text;
};

} // namespace

RCPtr<LListBox> LMultiColumnListBox::GetColumn(int index) const
{
    return index >= 0 && index < GetColumnCount() ? mColumns[static_cast<size_t>(index)] : nullptr;
}

bool LMultiColumnListBox::IsNextSortAscending(int column) const
{
    // An index outside the columns gives false, the same answer as a descending next sort.
    return column >= 0 && column < GetColumnCount() && mSortAscending[static_cast<size_t>(column)];
}

// --- Creation ------------------------------------------------------------------------------------

HRESULT LMultiColumnListBox::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    HandlerMap& handlers = GetHandlerMap();
    using Handler = HandlerMap::HandlerFunction;
    // What the table listens to on each column; the scroll and the extent only on the first, which
    // leads the others.
    const struct
    {
        Handler handler;
        const wchar_t* id;
        bool firstOnly;
    } columnHandlers[] = {
        {static_cast<Handler>(&LMultiColumnListBox::OnColumnHoverChange), NID_ITEM_HOVER_CONDITION_CHANGE,
         false},
        {static_cast<Handler>(&LMultiColumnListBox::OnColumnSelectionChange), NID_SELECTION_CHANGE, false},
        {static_cast<Handler>(&LMultiColumnListBox::OnColumnItemActivated), NID_ITEM_ACTIVATED, false},
        {static_cast<Handler>(&LMultiColumnListBox::OnColumnItemDoubleClicked), NID_ITEM_DOUBLE_CLICKED,
         false},
        {static_cast<Handler>(&LMultiColumnListBox::OnFirstColumnScrolled), NID_SCROLL_OFFSET_CHANGE, true},
        {static_cast<Handler>(&LMultiColumnListBox::OnFirstColumnExtentChange), NID_CLIENT_EXTENT_CHANGE,
         true},
    };
    // Emptied first so that the vectors hold just the children found by this call.
    mColumns.clear();
    mHeaders.clear();
    // The first missing number, or a child of that name that is no list box, ends the search. With
    // children 1, 2 and 4 the table has two columns.
    for (int n = 1;; ++n)
    {
        RCPtr<LListBox> column = RCPtr<LListBox>::CastFrom(GetSubControl(NumberedName(kColumnName, n)));
        if (!column)
            break;
        const RCPtr<LNotificationDistributor> source(column.Get());
        for (const auto& entry : columnHandlers)
            if (!entry.firstOnly || n == 1)
                handlers.AddHandler(entry.handler, source, entry.id);
        DockVertically(*column);
        mColumns.push_back(column);
    }
    for (int n = 1;; ++n)
    {
        RCPtr<LButton> header = RCPtr<LButton>::CastFrom(GetSubControl(NumberedName(kHeaderName, n)));
        if (!header)
            break;
        // A header past the last column has nothing to sort: it stays, but a click does nothing.
        if (n <= GetColumnCount())
            handlers.AddHandler(static_cast<Handler>(&LMultiColumnListBox::OnHeaderClick),
                                RCPtr<LNotificationDistributor>(header.Get()), NID_LEFT_CLICK);
        DockVertically(*header);
        mHeaders.push_back(header);
    }
    // Indexed by column, so it must have exactly one flag per column and is sized after the
    // search. A first click on any header therefore sorts ascending.
    mSortAscending.assign(mColumns.size(), true);
    SetAutoClientExtent(kAutoExtentOff, 0, 0);
    // The step is 0 for now; UpdateScrollStep replaces it with the item height.
    SetVerticalStepMode(true, 0);
    // A table without headers is accepted. The test stands at the end, so the columns and headers
    // found are already connected when the mismatch is reported.
    if (!mHeaders.empty() && mHeaders.size() != mColumns.size())
        return kHeaderCountMismatch;
    return result;
}

void LMultiColumnListBox::DockVertically(LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    // Axis 1 is the vertical one. The spec is copied so that only the docked flag changes, and the
    // size is passed back as it was.
    LLayoutDescriptor::PositionSpec position = layout->GetPosition(1);
    position.docked = true;
    control.SetAxisPlacement(1, position, layout->GetSize(1));
}

HRESULT LMultiColumnListBox::OnInitialized()
{
    // Starts at 1, leaving the first column as the one that may take the focus for the whole row.
    for (size_t i = 1; i < mColumns.size(); ++i)
        mColumns[i]->SetNotFocusable(true);
    UpdateScrollStep();
    // Limits come before the extent, because they can change a column's width and the extent is
    // measured from the last column's frame.
    for (auto column = mColumns.rbegin(); column != mColumns.rend(); ++column)
        SetColumnSizeLimits(**column);
    UpdateClientExtent();
    return LPanel::OnInitialized();
}

void LMultiColumnListBox::SetColumnSizeLimits(LListBox& column)
{
    const RCPtr<LControlDescriptor> descriptor = column.GetDescriptor();
    if (!descriptor || !descriptor->GetLayout())
        return;
    // The skin's layout tells what was specified, with an absolute value of 0 read as no limit
    // given; the working layout supplies the values to keep.
    const LLayoutDescriptor& skin = *descriptor->GetLayout();
    const LLayoutDescriptor& working = *column.GetLayout();
    if (skin.GetMaxSize(0).absolute == 0)
        column.SetAxisSizeLimits(0, working.GetMinSize(0), {});
    // The two ends are settled separately. With a skin minimum of 0 and a maximum of 200, the
    // minimum becomes one item's height and the working maximum stays.
    if (skin.GetMinSize(1).absolute == 0 || skin.GetMaxSize(1).absolute == 0)
    {
        LLayoutDescriptor::SizeLimitSpec minimum = working.GetMinSize(1);
        LLayoutDescriptor::SizeLimitSpec maximum = working.GetMaxSize(1);
        if (skin.GetMinSize(1).absolute == 0)
        {
            minimum = {};
            minimum.absolute = column.GetItemHeight();
        }
        if (skin.GetMaxSize(1).absolute == 0)
            maximum = {};
        column.SetAxisSizeLimits(1, minimum, maximum);
    }
}

void LMultiColumnListBox::UpdateScrollStep()
{
    if (mColumns.empty())
        return;
    // One step is one item's height, so stepping moves by whole rows. The scroll bars are
    // refreshed because they depend on the step.
    SetVerticalStepMode(true, mColumns.front()->GetItemHeight());
    UpdateScrollBars();
}

void LMultiColumnListBox::UpdateClientExtent()
{
    if (mColumns.empty())
        return;
    const RectT<double> last = mColumns.back()->GetFrame();
    // The width reaches to the right edge of the last column: at x 150 with width 80 it is 230.
    // The height is that of the first column's content, which stands for the others.
    SetClientExtent(last.x + last.width, mColumns.front()->GetClientExtent().y);
}

HRESULT LMultiColumnListBox::ReleaseInternalReferences()
{
    // Drops the references to the children before the base releases its own. GetViewportRect,
    // OnScrollOffsetChanged and PerformSort test for an empty list and so still work afterwards.
    mColumns.clear();
    mHeaders.clear();
    return LPanel::ReleaseInternalReferences();
}

// --- Geometry and scrolling ----------------------------------------------------------------------

RectT<double> LMultiColumnListBox::GetViewportRect() const
{
    if (mColumns.empty())
        return {};
    const RectT<double> first = mColumns.front()->GetFrame();
    const RectT<double> client = GetLookRect(-1);
    const RectT<double> column = mColumns.front()->GetLookRect(-1);
    // Mixes two sources: place and height follow the first column, the width follows the panel
    // less its scroll bar. A client width of 300 with a bar of 16 gives 284; a panel narrower than
    // the bar gives 0 instead of a negative width.
    return {first.x, first.y, std::max(0.0, client.width - GetScrollBarSize().x), column.height};
}

HRESULT LMultiColumnListBox::OnScrollOffsetChanged(const PointT<double>& oldOffset,
                                                   const PointT<double>& newOffset)
{
    if (!mColumns.empty())
    {
        // The first column answers its own scroll with the panel's offset: not while the panel moves it.
        const RCPtr<HandlerMap> handlers(&GetHandlerMap());
        CAutoNotificationDisabler<LControl> quiet(
            handlers, RCPtr<LNotificationDistributor>(mColumns.front().Get()), NID_SCROLL_OFFSET_CHANGE);
        // Only the vertical offset is shared; a column keeps its own horizontal one.
        for (const RCPtr<LListBox>& column : mColumns)
            column->SetScrollOffset({column->GetScrollOffset().x, newOffset.y});
    }
    return LPanel::OnScrollOffsetChanged(oldOffset, newOffset);
}

HRESULT LMultiColumnListBox::OnChildPlacementChanged(LControl* child)
{
    // Names count from 1, so the column count is also the last column's number: with three columns
    // just "listboxNoScroll3" matters. The others do not enter into the extent's width.
    if (child != nullptr && !mColumns.empty() &&
        child->GetName() == NumberedName(kColumnName, GetColumnCount()))
        UpdateClientExtent();
    return LPanel::OnChildPlacementChanged(child);
}

HRESULT LMultiColumnListBox::OnFirstColumnScrolled(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>&)
{
    // The handler is attached only when a first column exists, so front() is valid here. Setting
    // the panel's offset is what brings the remaining columns along, through
    // OnScrollOffsetChanged.
    SetScrollOffset(mColumns.front()->GetScrollOffset());
    return 1;
}

HRESULT LMultiColumnListBox::OnFirstColumnExtentChange(const RCPtr<LNotificationDistributor>&,
                                                       const ConstRCPtr<LNotification>&)
{
    // A change of content can come with a new item height, so the step is renewed along with the
    // extent.
    UpdateScrollStep();
    UpdateClientExtent();
    return 1;
}

// --- Keeping the columns in step -----------------------------------------------------------------

int LMultiColumnListBox::FindColumn(const RCPtr<LNotificationDistributor>& source) const
{
    // The cast makes both sides pointers to the distributor part of the object, so that the same
    // object compares equal whatever its base class layout.
    for (int i = 0; i < GetColumnCount(); ++i)
        if (source.Get() == static_cast<LNotificationDistributor*>(mColumns[static_cast<size_t>(i)].Get()))
            return i;
    return -1;
}

int LMultiColumnListBox::FindHeader(const RCPtr<LNotificationDistributor>& source) const
{
    for (int i = 0; i < GetHeaderCount(); ++i)
        if (source.Get() == static_cast<LNotificationDistributor*>(mHeaders[static_cast<size_t>(i)].Get()))
            return i;
    return -1;
}

HRESULT LMultiColumnListBox::OnColumnSelectionChange(const RCPtr<LNotificationDistributor>& source,
                                                     const ConstRCPtr<LNotification>&)
{
    const int from = FindColumn(source);
    if (from < 0)
        return 1;
    const LListBox& origin = *mColumns[static_cast<size_t>(from)];
    // Taken from the first column, whose selection mode is applied to the whole table.
    const bool exclusive = !mColumns.front()->IsMultipleSelection();
    const RCPtr<HandlerMap> handlers(&GetHandlerMap());
    // Compares the full state of every row instead of relying on what the notification says
    // changed. The columns must hold as many items as the first, whose count sets the range.
    for (int row = static_cast<int>(mColumns.front()->GetItemCount()) - 1; row >= 0; --row)
    {
        const bool selected = origin.IsItemSelected(row);
        for (auto it = mColumns.rbegin(); it != mColumns.rend(); ++it)
        {
            LListBox& column = **it;
            // Columns that already agree are left untouched, so a row without a change costs only
            // the comparison.
            if (&column == &origin || column.IsItemSelected(row) == selected)
                continue;
            // Muted for this one call. Otherwise the copy would arrive here as a change of its own
            // and start another round.
            CAutoNotificationDisabler<LControl> quiet(handlers, RCPtr<LNotificationDistributor>(&column),
                                                      NID_SELECTION_CHANGE);
            if (selected)
                column.SelectRange(row, -1, exclusive);
            else
                column.DeselectItem(row);
        }
    }
    // Sent once after the copying, so a listener finds the columns already in agreement.
    Send(NID_SELECTION_CHANGE);
    return 1;
}

HRESULT LMultiColumnListBox::OnColumnHoverChange(const RCPtr<LNotificationDistributor>& source,
                                                 const ConstRCPtr<LNotification>& notification)
{
    const int from = FindColumn(source);
    const auto* item = dynamic_cast<const LItemConditionsParam*>(notification->GetParam().Get());
    if (from < 0 || item == nullptr)
        return 1;
    // Hover and highlight are tested as one group, so going from one to the other counts as no
    // change and only the look is passed on below.
    const bool was = (item->mOldConditions & kHoverOrHighlighted) != 0;
    const bool is = (item->mNewConditions & kHoverOrHighlighted) != 0;
    // A highlight set here rises in the other columns too; only the pointer's own hover spreads.
    if (is && !was && !item->mHovered)
        return 1;
    for (int i = 0; i < GetColumnCount(); ++i)
    {
        if (i == from)
            continue;
        LListBox& column = *mColumns[static_cast<size_t>(i)];
        // Entering row 4 of the first column gives was false, is true and mHovered set, so the
        // other columns highlight row 4. Their own notifications come with mHovered clear and stop
        // at the test above.
        if (is != was)
            column.SetItemHighlighted(item->mItemIndex, is);
        else
            column.SelectItemLook(item->mItemIndex, item->mShownLookIndex);
    }
    return 1;
}

HRESULT LMultiColumnListBox::OnColumnItemActivated(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>&)
{
    // Sent again from the table, so a listener can watch the table alone without knowing its
    // columns.
    Send(NID_ITEM_ACTIVATED);
    return 1;
}

HRESULT LMultiColumnListBox::OnColumnItemDoubleClicked(const RCPtr<LNotificationDistributor>&,
                                                       const ConstRCPtr<LNotification>&)
{
    Send(NID_ITEM_DOUBLE_CLICKED);
    return 1;
}

// --- Sorting -------------------------------------------------------------------------------------

HRESULT LMultiColumnListBox::OnHeaderClick(const RCPtr<LNotificationDistributor>& source,
                                           const ConstRCPtr<LNotification>&)
{
    const int header = FindHeader(source);
    // A header beyond the columns has no sort flag or key, so its index must not reach
    // PerformSort.
    if (header >= 0 && header < GetColumnCount())
        PerformSort(header);
    return 1;
}

HRESULT LMultiColumnListBox::PerformSort(int column)
{
    if (mColumns.empty())
        return 0;
    const LListBox& first = *mColumns.front();
    const int rows = static_cast<int>(first.GetItemCount());
    // Null for an index outside the columns. The texts are then all empty and compare equal, so
    // the stable sort leaves the rows in their order.
    const RCPtr<LListBox> key = GetColumn(column);
    std::vector<SortRecord> records(static_cast<size_t>(rows));
    std::vector<bool> alternate(static_cast<size_t>(rows));
    std::vector<bool> selected(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
    {
        records[static_cast<size_t>(row)] = {row, key ? key->GetItemText(row) : String()};
        // The flags are noted by old row because they travel with their rows, as does the
        // selection gathered next.
        alternate[static_cast<size_t>(row)] = first.IsItemAlternate(row);
    }
    if (key)
        for (const uint32_t row : key->GetSelectedIndices())
            if (row < selected.size())
                selected[row] = true;

    // The columns' selections are about to be rebuilt row by row: none of it is a user's change.
    HandlerMap& handlers = GetHandlerMap();
    // The handler is taken off and the subscription ended for the whole rebuild; both are set up
    // again at the end.
    for (auto it = mColumns.rbegin(); it != mColumns.rend(); ++it)
    {
        const RCPtr<LNotificationDistributor> source(it->Get());
        handlers.RemoveHandler(source, NID_SELECTION_CHANGE);
        NB_THROW_IF_FAILED(Unsubscribe(source, NID_SELECTION_CHANGE));
    }
    for (const RCPtr<LListBox>& each : mColumns)
        each->DeselectAll();

    // Copied before the flag is flipped below, so the comparison uses the direction this sort was
    // asked for.
    const bool ascending =
        column >= 0 && column < GetColumnCount() && mSortAscending[static_cast<size_t>(column)];
    // Ignores case and compares as text, so "10" comes before "9" when ascending. Both directions
    // use a strict comparison, so equal texts keep their order either way. Texts "b", "A", "a"
    // give the old rows 1, 2, 0.
    std::stable_sort(records.begin(), records.end(),
                     [ascending](const SortRecord& a, const SortRecord& b)
                     {
                         const int order = _wcsicmp(a.text.GetData(), b.text.GetData());
                         return ascending ? order < 0 : order > 0;
                     });
    if (column >= 0 && column < GetColumnCount())
        mSortAscending[static_cast<size_t>(column)] = !ascending;

    for (const RCPtr<LListBox>& each : mColumns)
    {
        // The objects are all copied out before any is written back, since writing in place would
        // overwrite rows still to be read. With old rows 1, 2, 0, row 0 receives the object that
        // was in row 1. The copies also hold references while the items are being replaced.
        std::vector<RCPtr<LTaggableObject>> objects(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            objects[static_cast<size_t>(row)] = each->GetItem(row).mTag;
        for (int row = 0; row < rows; ++row)
            each->SetItemObject(row, objects[static_cast<size_t>(records[static_cast<size_t>(row)].row)]);
    }
    for (int row = rows - 1; row >= 0; --row)
    {
        // From here row is the new place and old the place the flags were noted under.
        const int old = records[static_cast<size_t>(row)].row;
        for (const RCPtr<LListBox>& each : mColumns)
            each->SetItemAlternate(row, alternate[static_cast<size_t>(old)]);
        if (!selected[static_cast<size_t>(old)])
            continue;
        // The last argument is false, unlike the exclusive selection of a single-select table
        // above, because the selection is put back one row at a time and earlier rows must stay
        // selected. A column that refuses ends the attempt for this row only.
        for (const RCPtr<LListBox>& each : mColumns)
            if (FAILED(each->SelectRange(row, -1, false)))
                break;
    }

    const auto onSelection =
        static_cast<HandlerMap::HandlerFunction>(&LMultiColumnListBox::OnColumnSelectionChange);
    // Listening resumes only after the last row is restored, so the rebuild does not reach
    // OnColumnSelectionChange, and the sort itself sends no selection change.
    for (auto it = mColumns.rbegin(); it != mColumns.rend(); ++it)
        NB_THROW_IF_FAILED(handlers.AddHandler(onSelection, RCPtr<LNotificationDistributor>(it->Get()),
                                               NID_SELECTION_CHANGE));
    return 0;
}

} // namespace NB
