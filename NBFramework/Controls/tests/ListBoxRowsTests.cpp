/*
 * Checks how a list box builds a pool of row controls from its template and binds them to entries
 * as it fills, scrolls, resizes and hides entries. Tests append numbered entries, change the list
 * through its API or the simulated pointer, then compare row texts and bound entry indices with
 * the expected ones. Row numbers count from the top of the view and entry indices from the start
 * of the list, so the two differ once the list is scrolled or an entry is hidden. Most geometry
 * rests on rows 20 pixels high and a client area of 100.
 */
#include "NBFramework/Controls/ListBox.h"

#include "ListRowsTestSupport.h"

#include "NBFramework/Controls/ListBoxItem.h"

using namespace NB;
using namespace NBTest;

namespace
{

class ListBoxRowsTest : public ListRowsTest
{
protected:
    void SetUp() override
    {
        ListRowsTest::SetUp();
        ShowTop(L"lists");
        mList = Find<LListBox>(L"list");
        ASSERT_TRUE(mList);
    }

    // Appends entries with the texts "Entry <i>" for i from the count up to count - 1.
    static void Fill(LListBox& list, int count)
    {
        // Starts at the present count, so a second call adds only what is missing, and a count
        // already reached adds nothing.
        for (int i = static_cast<int>(list.GetItemCount()); i < count; ++i)
            list.InsertItem(list.GetItemCount(),
                            MakeStringTag(String((L"Entry " + std::to_wstring(i)).c_str())));
    }

    // The texts the rows show, top row first.
    std::vector<std::wstring> RowTexts(const LListBox& list) const
    {
        std::vector<std::wstring> texts;
        for (int32_t row = 0; row < list.GetRowCount(); ++row)
            texts.push_back(Text(list.GetItemControl(row)->GetText()));
        return texts;
    }

    // The entries the rows show, top row first.
    static std::vector<int32_t> RowEntries(const LListBox& list)
    {
        std::vector<int32_t> entries;
        // Asks the list which entry the control is bound to, so the results are entry indices and
        // not row numbers.
        for (int32_t row = 0; row < list.GetRowCount(); ++row)
            entries.push_back(list.GetItemIndexOfControl(list.GetItemControl(row).Get()));
        return entries;
    }

    RCPtr<LListBox> mList;
};

} // namespace

TEST_F(ListBoxRowsTest, TheTemplateGivesTheItemHeightAndLeavesOnlyRows)
{
    EXPECT_EQ(mList->GetItemHeight(), 20);
    EXPECT_FALSE(mList->GetSubControl(L"templateItem"));
    Fill(*mList, 2);
    ASSERT_GT(mList->GetRowCount(), 0);
    // Control names count from 1 while rows count from 0.
    EXPECT_EQ(Text(mList->GetItemControl(0)->GetName()), L"ItemControl1");
    EXPECT_EQ(Text(mList->GetItemControl(1)->GetName()), L"ItemControl2");
    for (int32_t row = 0; row < mList->GetRowCount(); ++row)
    {
        const RCPtr<LListBoxItem> control = mList->GetItemControl(row);
        EXPECT_TRUE(control->UsesParentToolTip()) << "the list's tool tip shows over its rows";
        EXPECT_EQ(control->GetFrame().y, 20.0 * row);
        EXPECT_EQ(control->GetFrame().width, mList->GetLookRect(-1).width);
    }
    // One past the last row gives a null pointer and no failure.
    EXPECT_FALSE(mList->GetItemControl(mList->GetRowCount()));
}

TEST_F(ListBoxRowsTest, ThePoolCoversTheClientHeightAndNeverShrinks)
{
    Fill(*mList, 30);
    EXPECT_EQ(mList->GetRowCount(), 5) << "100 pixels of 20-pixel rows";
    struct Case
    {
        double clientHeight;
        int32_t rows;
    };
    // The pool needs the height divided by 20, rounded up: 90 gives 5, 150 gives 8, 161 gives 9. A
    // height of 60 needs just 3 but keeps the 8 rows already made, so the order of these cases
    // matters.
    const Case cases[] = {{90, 5}, {150, 8}, {60, 8}, {161, 9}};
    for (const Case& c : cases)
    {
        mList->SetClientHeight(c.clientHeight);
        EXPECT_EQ(mList->GetRowCount(), c.rows) << "client height " << c.clientHeight;
    }
    EXPECT_EQ(RowEntries(*mList), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ListBoxRowsTest, RowsPastTheEntriesAreEmptyDisabledAndIgnoreClicks)
{
    Fill(*mList, 3);
    ASSERT_EQ(mList->GetRowCount(), 5);
    EXPECT_EQ(RowTexts(*mList), (std::vector<std::wstring>{L"Entry 0", L"Entry 1", L"Entry 2", L"", L""}));
    // Rows 3 and 4 have no entry: they are kept in the pool, but blank and disabled.
    for (int32_t row = 3; row < 5; ++row)
    {
        EXPECT_FALSE(mList->GetItemControl(row)->IsEnabled(true));
        EXPECT_EQ(mList->GetItemControl(row)->GetShownLookIndex(), LListBoxItem::kDisabledLook);
    }
    Listen(*mList, {NID_SELECTION_CHANGE});
    Click(*mList->GetItemControl(4));
    EXPECT_TRUE(mEvents.empty());
    EXPECT_TRUE(mList->GetSelectedIndices().empty());

    Click(*mList->GetItemControl(1));
    EXPECT_EQ(mEvents, Events{L"list NID_SELECTION_CHANGE"});
    EXPECT_TRUE(mList->IsItemSelected(1));
    // 7 for selected plus 1 for hovered, as the pointer still rests on the row after the click.
    EXPECT_EQ(mList->GetItemControl(1)->GetShownLookIndex(), 8) << "selected and hovered";
}

TEST_F(ListBoxRowsTest, ScrollingRebindsTheRowsOverShownEntries)
{
    Fill(*mList, 10);
    ASSERT_EQ(mList->SetItemHidden(1, true), 0);
    // Binds the rows again from entry 0, after which the hidden entry 1 takes up no row.
    mList->RefreshItemControls(0);
    EXPECT_EQ(RowEntries(*mList), (std::vector<int32_t>{0, 2, 3, 4, 5}));
    // One row of 20 pixels, yet the top moves from entry 0 to entry 2, because the offset counts
    // shown entries only.
    mList->SetScrollOffset({0, 20});
    EXPECT_EQ(mList->GetTopIndex(), 2);
    EXPECT_EQ(RowEntries(*mList), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(RowTexts(*mList)[0], L"Entry 2");
    EXPECT_EQ(mList->GetRowOfItem(6), 4);
    EXPECT_EQ(mList->GetRowOfItem(7), -1) << "below the last row";
    EXPECT_EQ(mList->GetRowOfItem(0), -1) << "above the top";
    EXPECT_EQ(mList->GetRowCount(), 5) << "scrolling keeps the pool";
    mList->SetScrollOffset({0, 0});
    EXPECT_EQ(mList->GetTopIndex(), 0);
    EXPECT_EQ(RowEntries(*mList), (std::vector<int32_t>{0, 2, 3, 4, 5}));
}

TEST_F(ListBoxRowsTest, EnsureItemVisibleScrollsInWholeRows)
{
    Fill(*mList, 20);
    struct Case
    {
        int32_t index;
        int32_t top;
    };
    // Five rows: an entry below them lands on the last row, one above them on the first, and the
    // top never passes the last full screen.
    const Case cases[] = {{3, 0}, {10, 6}, {8, 6}, {2, 2}, {19, 15}, {0, 0}};
    // Each case starts from the top the last one left. Entry 10 lies below rows 0 to 4, so the top
    // becomes 10 - 4 = 6; entry 8 is then in view and nothing moves; entry 2 lies above and
    // becomes the top; entry 19 gives 20 - 5 = 15.
    for (const Case& c : cases)
    {
        EXPECT_EQ(mList->EnsureItemVisible(c.index), 0);
        EXPECT_EQ(mList->GetTopIndex(), c.top) << "entry " << c.index;
        // The offset is a whole number of rows: top 6 means 120 pixels.
        EXPECT_EQ(mList->GetScrollOffset().y, 20.0 * c.top) << "entry " << c.index;
        EXPECT_EQ(mList->GetItemIndexOfControl(mList->GetItemControl(0).Get()), c.top);
    }
    EXPECT_EQ(mList->EnsureItemVisible(20), E_INVALIDARG);
}

TEST_F(ListBoxRowsTest, FindsEntriesAndRectanglesByPoint)
{
    Fill(*mList, 8);
    // Puts entry 7 on the last of five rows, so row 0 shows entry 7 - 4 = 3.
    mList->EnsureItemVisible(7);
    ASSERT_EQ(mList->GetTopIndex(), 3);
    EXPECT_EQ(mList->GetItemIndexAtPoint({5, 5}), 3);
    // 45 / 20 falls in row 2, and 3 + 2 = 5. The bottom edge at 100 is already outside.
    EXPECT_EQ(mList->GetItemIndexAtPoint({5, 45}), 5);
    EXPECT_EQ(mList->GetItemIndexAtPoint({5, 99}), 7);
    EXPECT_EQ(mList->GetItemIndexAtPoint({5, 100}), -1) << "outside the client area";
    EXPECT_EQ(mList->GetItemIndexAtPoint({-1, 5}), -1);
    const RectT<double> rect = mList->GetItemRect(5);
    EXPECT_EQ(rect.y, 40);
    EXPECT_EQ(rect.height, 20);
    EXPECT_EQ(rect.width, 120);
    // Entry 1 is scrolled above the top: its rectangle is empty, and highlighting it returns 1 for
    // having no row.
    const RectT<double> none = mList->GetItemRect(1);
    EXPECT_EQ(none.width, 0) << "no row";
    EXPECT_EQ(mList->SetItemHighlighted(1, true), 1);
    EXPECT_EQ(mList->SetItemHighlighted(5, true), 0);
    // Entry 5 with top 3 sits in row 2.
    EXPECT_EQ(mList->GetItemControl(2)->GetShownLookIndex(), 1) << "highlighted";
    EXPECT_EQ(mList->SelectItemLook(5, 12), 0);
    EXPECT_EQ(mList->GetItemControl(2)->GetShownLookIndex(), 12);
    EXPECT_EQ(mList->SelectItemLook(5, 14), 1) << "no such look";
}

TEST_F(ListBoxRowsTest, InDropDownModeAPressDraggedOverTheRowsChoosesWhereItIsReleased)
{
    Fill(*mList, 4);
    mList->SetSelectOnHover(true);
    Listen(*mList, {NID_SELECTION_CHANGE, NID_ITEM_ACTIVATED});
    MoveTo(*mList->GetItemControl(1));
    EXPECT_TRUE(mList->IsItemSelected(1)) << "hovering selects";
    Press();
    EXPECT_EQ(mRoot->GetCaptureControl(), mList.Get()) << "the row hands its capture to the list";
    // The list holds the capture now, so it finds the entry under the pointer itself and the
    // selection follows the drag.
    MoveTo(*mList->GetItemControl(3));
    EXPECT_TRUE(mList->IsItemSelected(3));
    EXPECT_FALSE(mList->IsItemSelected(1));
    const PointT<double> origin = mList->GetRectInRoot();
    // Four entries of 20 pixels end at 80, so at 90 no entry is hit and the selection is cleared.
    MoveTo(std::lround(origin.x + 5), std::lround(origin.y + 90)); // an empty row
    EXPECT_TRUE(mList->GetSelectedIndices().empty()) << "no entry under the pointer";
    MoveTo(*mList->GetItemControl(2));
    EXPECT_TRUE(mList->IsItemSelected(2));
    Release();
    EXPECT_EQ(mEvents, Events{L"list NID_ITEM_ACTIVATED"}) << "no selection change in drop-down mode";
    EXPECT_FALSE(mList->IsVisible()) << "activation closes the list";
    // The entry under the release stays the current one after the list has closed.
    EXPECT_EQ(mList->GetEndIndex(), 2);
}

TEST_F(ListBoxRowsTest, InDropDownModeTheListIsAsHighAsItsEntries)
{
    // Set before filling, so the height follows each insertion and removal: 3 * 20 = 60, then 2 *
    // 20 = 40.
    mList->SetSelectOnHover(true);
    Fill(*mList, 3);
    EXPECT_EQ(mList->GetFrame().height, 60);
    mList->RemoveItem(0);
    EXPECT_EQ(mList->GetFrame().height, 40);
}

TEST_F(ListBoxRowsTest, AnExpandingTemplateMakesTheListAsWideAsItsWidestEntry)
{
    const RCPtr<LListBox> list = Find<LListBox>(L"wideList");
    Fill(*list, 2); // "Entry 1": 4 + 7 * 7 pixels
    EXPECT_EQ(list->GetContentWidth(), 53);
    EXPECT_EQ(list->GetFrame().width, 100) << "never narrower than its skin";
    // 4 + 7 * 21 = 151 pixels, now wider than the 100 of the skin, so list and rows grow with it.
    list->InsertItem(2, MakeStringTag(L"A rather longer entry")); // 21 characters
    EXPECT_EQ(list->GetContentWidth(), 151);
    EXPECT_EQ(list->GetFrame().width, 151);
    EXPECT_EQ(list->GetItemControl(0)->GetFrame().width, 151) << "rows as wide as the content";
    // Without the widest entry the content is measured as 53 again, but the frame stops shrinking
    // at 100.
    list->RemoveItem(2);
    EXPECT_EQ(list->GetContentWidth(), 53);
    EXPECT_EQ(list->GetFrame().width, 100);
}

TEST_F(ListBoxRowsTest, SnapsItsHeightAndLimitsToWholeRows)
{
    const RCPtr<LListBox> list = Find<LListBox>(L"snapList");
    ASSERT_EQ(list->GetItemHeight(), 14);
    ASSERT_EQ(list->GetFrame().height - list->GetLookRect(-1).height, 2) << "the frame";
    struct Case
    {
        double maximum;
        double snappedMaximum;
    };
    // The 2 pixels of frame come off first, then whole rows of 14 are counted: (50 - 2) / 14 gives
    // 3 rows, so 3 * 14 + 2 = 44. A limit of 10 has no room for a row and is raised to one row,
    // 16; 100 is exactly 7 rows plus frame and stays.
    const Case cases[] = {{100, 100}, {10, 16}, {50, 44}};
    for (const Case& c : cases)
    {
        LLayoutDescriptor::SizeLimitSpec minimum;
        LLayoutDescriptor::SizeLimitSpec maximum;
        maximum.absolute = c.maximum;
        list->SetAxisSizeLimits(1, minimum, maximum);
        list->SnapSizeToItemRows();
        EXPECT_EQ(list->GetLayout()->GetMaxSize(1).absolute, c.snappedMaximum) << "maximum " << c.maximum;
    }
    // The size: 50 / 14 gives 3 rows and the frame.
    EXPECT_EQ(list->GetLayout()->GetSize(1).absolute, 44);
}

TEST_F(ListBoxRowsTest, TheDragThresholdAndDropDownModeReachEveryRow)
{
    Fill(*mList, 2);
    EXPECT_EQ(mList->SetItemDragThreshold(-1), E_INVALIDARG);
    EXPECT_EQ(mList->SetItemDragThreshold(4), 0);
    mList->SetSelectOnHover(true);
    // 150 / 20 needs 8 rows, more than the 5 of the usual height, so rows made after both settings
    // are checked as well.
    mList->SetClientHeight(150); // new rows take both too
    ASSERT_EQ(mList->GetRowCount(), 8);
    for (int32_t row = 0; row < mList->GetRowCount(); ++row)
    {
        EXPECT_EQ(mList->GetItemControl(row)->GetDragThreshold(), 4);
        EXPECT_TRUE(mList->GetItemControl(row)->IsSelectOnHover());
    }
}
