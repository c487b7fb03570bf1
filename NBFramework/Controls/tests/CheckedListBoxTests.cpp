/*
 * Tests drive a checked list box through its API and through clicks on the boxes in its rows, then
 * compare the entries, the selection, the running checked count and the rows with what is
 * expected. Rows are a small window onto the entries, so a row number becomes an entry index by
 * adding the top index. ListenToItems makes notifications collect in mEvents as text holding the
 * name, entry index and value, so a test fills and prepares its list before listening, or clears
 * mEvents between steps. mChecked has no icons of its own, mIcons takes them from its skin, and
 * mTree shows that the same look does not give every list icons.
 */
#include "NBFramework/Controls/CheckedListBox.h"

#include "CheckedListTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

using CheckedListBoxTest = CheckedListTest;

// The colour a row shows at a point of its look: its overlay (the icon) when it has one.
uint32_t RowColourAt(const LListBoxItem& row)
{
    // Reads the look the row shows at the moment, not a fixed one, so the result also holds for a
    // row whose state has switched its look.
    return row.GetLook(row.GetShownLookIndex())->GetColorAt(1, 1);
}

// What RowColourAt returns for a row without an icon, whether its entry has none or the row lies
// past the last entry.
constexpr uint32_t kRowColour = 0xFF808080u;

} // namespace

// The range 1 to 2 selected beforehand shows that the toggle replaces a selection and does not add
// to it.
TEST_F(CheckedListBoxTest, TogglingACheckBoxChecksSelectsAndReportsItsEntry)
{
    Fill(*mChecked, {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"});
    mChecked->SelectRange(1, 2, true);
    // Bringing entry 5 into view makes entry 3 the top one, so row 2 shows 3 + 2 = 5. Row and
    // entry then differ, and code that took the row number for the entry index would check entry 2
    // and fail here.
    ASSERT_EQ(mChecked->EnsureItemVisible(5), 0);
    ASSERT_EQ(mChecked->GetItemIndexOfControl(mChecked->GetItemControl(2).Get()), 5) << "row 2 shows entry 5";
    ListenToItems(*mChecked);

    Click(*CheckBoxOf(*mChecked, 2));

    EXPECT_TRUE(mChecked->IsItemChecked(5));
    EXPECT_EQ(mChecked->GetCheckedCount(), 1);
    EXPECT_EQ(Selection(*mChecked), std::vector<uint32_t>{5}) << "selected alone";
    EXPECT_EQ(mEvents, Events{L"NID_ITEM_CHECK_CHANGE 5 1.00"});

    mEvents.clear();
    Click(*CheckBoxOf(*mChecked, 2));
    EXPECT_FALSE(mChecked->IsItemChecked(5));
    EXPECT_EQ(mChecked->GetCheckedCount(), 0);
    EXPECT_EQ(mEvents, Events{L"NID_ITEM_CHECK_CHANGE 5 0.00"});
}

// Entry 0 is selected first and must stay selected, unlike in single selection, where the toggled
// entry ends up alone.
TEST_F(CheckedListBoxTest, WithMultipleSelectionAToggledEntryJoinsTheSelection)
{
    Fill(*mChecked, {L"a", L"b", L"c"});
    mChecked->SetMultipleSelection(true);
    mChecked->SelectRange(0, 0, true);

    Click(*CheckBoxOf(*mChecked, 2));

    EXPECT_EQ(Selection(*mChecked), (std::vector<uint32_t>{0, 2}));
    EXPECT_TRUE(mChecked->IsItemChecked(2));
}

TEST_F(CheckedListBoxTest, BindingARowNeverReportsAUserChange)
{
    Fill(*mChecked, {L"0", L"1", L"2", L"3", L"4", L"5"});
    ListenToItems(*mChecked);

    mChecked->SetItemChecked(1, true);
    mChecked->SetItemChecked(4, true);
    EXPECT_EQ(CheckBoxOf(*mChecked, 1)->GetValue(), 1.0) << "the row shows the new state";
    EXPECT_EQ(mChecked->GetCheckedCount(), 2);
    // Entry 4 is already checked. Adding one on each call, without comparing the old state, would
    // give a count of 3.
    mChecked->SetItemChecked(4, true);
    EXPECT_EQ(mChecked->GetCheckedCount(), 2) << "an unchanged state moves nothing";

    // Scrolling rebinds every row, checked entries onto unchecked boxes and back.
    ASSERT_EQ(mChecked->EnsureItemVisible(5), 0);
    // With the top at 3, row 0 shows entry 3, which is unchecked, and row 1 shows entry 4, which
    // is checked. Back at the top, row 1 shows entry 1 again.
    ASSERT_EQ(mChecked->GetTopIndex(), 3);
    EXPECT_EQ(CheckBoxOf(*mChecked, 0)->GetValue(), 0.0);
    EXPECT_EQ(CheckBoxOf(*mChecked, 1)->GetValue(), 1.0);
    ASSERT_EQ(mChecked->EnsureItemVisible(0), 0);
    EXPECT_EQ(CheckBoxOf(*mChecked, 1)->GetValue(), 1.0);

    // Nothing has cleared mEvents since listening began, so this covers both the SetItemChecked
    // calls and the scrolling.
    EXPECT_EQ(mEvents, Events{});
    EXPECT_EQ(mChecked->GetCheckedCount(), 2);
    EXPECT_TRUE(Selection(*mChecked).empty()) << "binding selects nothing";

    Click(*CheckBoxOf(*mChecked, 1));
    EXPECT_EQ(mEvents, Events{L"NID_ITEM_CHECK_CHANGE 1 0.00"}) << "the box still reports the user";
}

TEST_F(CheckedListBoxTest, InactiveCheckBoxesReportClicksAndLeaveTheStateToTheOwner)
{
    Fill(*mChecked, {L"a", L"b", L"c"});
    mChecked->SetItemChecked(1, true);
    mChecked->SetCheckBoxesActive(false);
    ListenToItems(*mChecked);

    Click(*CheckBoxOf(*mChecked, 1));

    // The value reported is the state the entry still has, 1.00, whereas an active box reports the
    // state after the toggle. An owner that wants a change has to make it itself.
    EXPECT_EQ(mEvents, Events{L"NID_ITEM_CHECKBOX_CLICKED 1 1.00"});
    EXPECT_TRUE(mChecked->IsItemChecked(1)) << "the click changes nothing by itself";
    EXPECT_EQ(CheckBoxOf(*mChecked, 1)->GetValue(), 1.0);
    EXPECT_EQ(mChecked->GetCheckedCount(), 1);
    EXPECT_EQ(Selection(*mChecked), std::vector<uint32_t>{1});

    // Back to active: the box toggles and reports the change again, once.
    mEvents.clear();
    mChecked->SetCheckBoxesActive(true);
    Click(*CheckBoxOf(*mChecked, 1));
    EXPECT_EQ(mEvents, Events{L"NID_ITEM_CHECK_CHANGE 1 0.00"});
    EXPECT_FALSE(mChecked->IsItemChecked(1));
}

TEST_F(CheckedListBoxTest, RowsPastTheLastEntryShowNoCheckBoxAndNoIcon)
{
    Fill(*mIcons, {L"only"});
    ASSERT_GE(mIcons->GetRowCount(), 3);
    ASSERT_TRUE(CheckBoxOf(*mIcons, 0) && CheckBoxOf(*mIcons, 1));

    EXPECT_TRUE(CheckBoxOf(*mIcons, 0)->IsVisible());
    EXPECT_EQ(RowColourAt(*mIcons->GetItemControl(0)), kIconColours[0]);
    // The row controls and their boxes exist even without an entry, so they are hidden and not
    // missing.
    for (int32_t row = 1; row < 3; ++row)
    {
        EXPECT_FALSE(CheckBoxOf(*mIcons, row)->IsVisible()) << row;
        EXPECT_EQ(RowColourAt(*mIcons->GetItemControl(row)), kRowColour) << row;
    }

    // An entry removed leaves its row without a box and without an icon.
    Fill(*mChecked, {L"a", L"b"});
    mChecked->SetItemChecked(1, true);
    // RemoveItem returns the number of entries left, here 1 of 2. Row 1 then has no entry, and its
    // box must also drop the value 1.0 it showed for the removed one.
    ASSERT_EQ(mChecked->RemoveItem(1), 1);
    EXPECT_FALSE(CheckBoxOf(*mChecked, 1)->IsVisible());
    EXPECT_EQ(CheckBoxOf(*mChecked, 1)->GetValue(), 0.0);
}

TEST_F(CheckedListBoxTest, EntriesCycleThroughTheSkinsIconsWhateverTheirOwn)
{
    ASSERT_EQ(mIcons->GetIcons().size(), static_cast<size_t>(kIconCount));
    Fill(*mIcons, {L"0", L"1", L"2", L"3", L"4", L"5", L"6"});
    // An entry's own icon gives way to the list's icons.
    mIcons->GetCheckedEntry(4).mIcon = mIcons->GetIcons()[0];
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(mIcons->GetItemIcon(i), mIcons->GetIcons()[i % kIconCount]) << i;
    // The bounds check has to come before the modulo, since 7 % kIconCount would still pick a
    // valid icon.
    EXPECT_FALSE(mIcons->GetItemIcon(7)) << "past the end";

    // The rows show them, scrolled down to the last entries (4, 5, 6).
    ASSERT_EQ(mIcons->EnsureItemVisible(6), 0);
    ASSERT_EQ(mIcons->GetTopIndex(), 4);
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(RowColourAt(*mIcons->GetItemControl(row)), kIconColours[(4 + row) % kIconCount]) << row;
}

TEST_F(CheckedListBoxTest, WithoutIconsAnEntryShowsItsOwnIcon)
{
    Fill(*mChecked, {L"a", L"b"});
    EXPECT_TRUE(mChecked->GetIcons().empty()) << "one look: no icons";
    EXPECT_FALSE(mChecked->GetItemIcon(0));
    mChecked->GetCheckedEntry(1).mIcon = mIcons->GetIcons()[2];
    // The icon was written straight into the entry, so the rows are refreshed before their colours
    // are read.
    mChecked->RefreshItemControls(0);
    EXPECT_EQ(mChecked->GetItemIcon(1), mIcons->GetIcons()[2]);
    EXPECT_EQ(RowColourAt(*mChecked->GetItemControl(1)), kIconColours[2]);
    EXPECT_EQ(RowColourAt(*mChecked->GetItemControl(0)), kRowColour);
}

TEST_F(CheckedListBoxTest, OnlyTheClassItselfTakesIconsAndTheyMakeItsBoxesPassThrough)
{
    EXPECT_TRUE(mIcons->AreCheckBoxesPassThrough()) << "look 3 of four looks";
    EXPECT_FALSE(mChecked->AreCheckBoxesPassThrough()) << "one look";
    EXPECT_TRUE(mTree->GetIcons().empty()) << "the tree's skin has the same look 3";
    EXPECT_FALSE(mTree->AreCheckBoxesPassThrough());

    // A click on an icon list's box reaches the row: the entry is selected, its state unchanged.
    Fill(*mIcons, {L"a", L"b"});
    ListenToItems(*mIcons);
    // The box lets the click through to the row, so the entry is selected as by a click on its
    // text, and neither a check change nor a box click is reported.
    Click(*CheckBoxOf(*mIcons, 1));
    EXPECT_EQ(Selection(*mIcons), std::vector<uint32_t>{1});
    EXPECT_FALSE(mIcons->IsItemChecked(1));
    EXPECT_EQ(CheckBoxOf(*mIcons, 1)->GetValue(), 0.0);
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(CheckedListBoxTest, TheCheckedCountNeverDrifts)
{
    Fill(*mChecked, {L"0", L"1", L"2", L"3", L"4"});
    mChecked->SetItemChecked(1, true);
    mChecked->SetItemChecked(3, true);
    ASSERT_EQ(mChecked->GetCheckedCount(), 2);

    // The checked entry 3 moves down to index 2 here and to index 1 after the next removal, and
    // stays counted both times.
    EXPECT_EQ(mChecked->RemoveItem(1), 4);
    EXPECT_EQ(mChecked->GetCheckedCount(), 1) << "a checked entry removed";
    EXPECT_EQ(mChecked->RemoveItem(0), 3);
    EXPECT_EQ(mChecked->GetCheckedCount(), 1) << "an unchecked one";

    // Owners write the state straight into the entries; SetItemCount counts again.
    mChecked->GetCheckedEntry(0).mChecked = true;
    mChecked->GetCheckedEntry(2).mChecked = true;
    // Entry 1 was still checked, so the two direct writes make all three checked. The two entries
    // added by growing to 5 start unchecked, which keeps the count at 3; shrinking to 1 leaves
    // only entry 0, which is checked.
    EXPECT_EQ(mChecked->SetItemCount(5), 5);
    EXPECT_EQ(mChecked->GetCheckedCount(), 3);
    EXPECT_EQ(mChecked->SetItemCount(1), 1);
    EXPECT_EQ(mChecked->GetCheckedCount(), 1);
    EXPECT_EQ(mChecked->RemoveAllItems(), 0);
    EXPECT_EQ(mChecked->GetCheckedCount(), 0);
}

TEST_F(CheckedListBoxTest, OutOfRangeIndexesChangeNothing)
{
    Fill(*mChecked, {L"a"});
    mChecked->SetItemChecked(1, true);
    EXPECT_EQ(mChecked->GetCheckedCount(), 0);
    EXPECT_FALSE(mChecked->IsItemChecked(1));
    EXPECT_FALSE(mChecked->IsItemChecked(0xFFFFFFFFu));
    EXPECT_EQ(mChecked->EraseEntry(1), E_INVALIDARG);
    // One valid index is not enough: both must name an existing entry.
    EXPECT_EQ(mChecked->SwapItems(0, 1), E_INVALIDARG);
    EXPECT_EQ(mChecked->InsertEntry(2), E_INVALIDARG);
    EXPECT_EQ(mChecked->GetItemCount(), 1u);
}

// Each entry carries a different mark: cherry is checked, banana selected and Apple has an icon.
// Sorting moves them from 0, 2, 1 to 2, 1, 0, so a mark left behind at its old index shows up.
TEST_F(CheckedListBoxTest, SortingKeepsTheCheckAndSelectionWithTheirEntries)
{
    Fill(*mChecked, {L"cherry", L"Apple", L"banana"});
    mChecked->SetItemChecked(0, true);
    mChecked->SelectRange(2, 2, true);
    mChecked->GetCheckedEntry(1).mIcon = mIcons->GetIcons()[1];

    ASSERT_TRUE(mChecked->Sort());

    EXPECT_EQ(Text(mChecked->GetItemText(0)), L"Apple");
    EXPECT_EQ(Text(mChecked->GetItemText(1)), L"banana");
    EXPECT_EQ(Text(mChecked->GetItemText(2)), L"cherry");
    EXPECT_TRUE(mChecked->IsItemChecked(2));
    EXPECT_FALSE(mChecked->IsItemChecked(0));
    EXPECT_EQ(Selection(*mChecked), std::vector<uint32_t>{1});
    EXPECT_EQ(mChecked->GetItemIcon(0), mIcons->GetIcons()[1]);
    EXPECT_EQ(mChecked->GetCheckedCount(), 1);
    EXPECT_EQ(CheckBoxOf(*mChecked, 2)->GetValue(), 1.0) << "the rows show the new order";
    EXPECT_EQ(CheckBoxOf(*mChecked, 0)->GetValue(), 0.0);
}
