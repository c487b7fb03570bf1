/*
 * Tests the list box as a model of entries with a selection, an anchor and an end, and as a
 * receiver of row and key input. ListBoxTest works on a RowList whose rows are plain controls:
 * tests send row notifications by hand and compare the resulting state, the hooks and the log of
 * notifications. ListBoxWithRowsTest uses a list with a template and real rows and goes through
 * the window for clicks, wheel and keys. Many tests are tables that refill the list and set a
 * starting selection for each case. Recording starts in SetUp, so the log has to be cleared after
 * preparing a state and before the step under test.
 */
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/Scrollbar.h"

#include "ListsTestSupport.h"

#include <algorithm>
#include <random>

using namespace NB;
using namespace NBTest;

namespace
{

// Log lines hold the sender's name and the notification; some notifications add the entry index,
// as in "rowList NID_ITEM_RIGHT_CLICK 3".
constexpr wchar_t kSelectionChange[] = L"rowList NID_SELECTION_CHANGE";

// What a list's selection is: the selected entries, the anchor and the end.
struct SelectionState
{
    std::vector<uint32_t> selected;
    // The entry a Shift selection extends from; -1 when there is none.
    int32_t anchor;
    // The current entry, from which the arrow keys move; -1 when there is none. It may name an
    // entry that is not selected.
    int32_t end;
};

// EXPECT_EQ finds this and the stream operator by argument-dependent lookup, so both have to stay
// in the namespace of SelectionState.
bool operator==(const SelectionState& a, const SelectionState& b)
{
    return a.selected == b.selected && a.anchor == b.anchor && a.end == b.end;
}

std::ostream& operator<<(std::ostream& out, const SelectionState& state)
{
    out << "{";
    for (uint32_t index : state.selected)
        out << " " << index;
    return out << " } anchor " << state.anchor << " end " << state.end;
}

class ListBoxTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        mList = Top<RowList>(L"rowList");
        ASSERT_TRUE(mList);
        Record(*mList,
               {NID_SELECTION_CHANGE, NID_ITEM_ACTIVATED, NID_ITEM_DOUBLE_CLICKED, NID_ITEM_RIGHT_CLICK,
                NID_ITEM_HOVER_CONDITION_CHANGE, NID_ITEM_LEFT_DRAG_CONDITION_CHANGE});
    }

    // count entries "0".."count-1", each with a row of its own.
    void FillWithRows(int count)
    {
        // Entries first, then one row for each in the same order, so mRows[i] shows entry i.
        FillNumbered(*mList, count);
        for (int i = 0; i < count; ++i)
            mList->AddRow(i);
    }
    SelectionState State() { return {Selected(*mList), mList->GetAnchorIndex(), mList->GetEndIndex()}; }

    // What a row sends for a press or a release of the button with the modifiers.
    void RowButton(int index, const wchar_t* name, uint32_t button, uint32_t modifiers,
                   bool doubleClick = false)
    {
        // Sends the notification as if the row had raised it, without hit testing or capture. The
        // index is used unchecked, so the list must have been filled with rows first. The last
        // argument carries the double-click flag.
        mList->mRows[static_cast<size_t>(index)]->Send(
            name, LMouseButtonParam::Create({5, 5}, modifiers, button, 0, doubleClick ? 1 : 0));
    }
    void RowConditions(int index, const wchar_t* name, uint32_t oldMask, uint32_t newMask)
    {
        // Sends only the payload; the row's own conditions stay as they are.
        mList->mRows[static_cast<size_t>(index)]->Send(name, LConditionsParam::Create(oldMask, newMask, {}));
    }

    RCPtr<RowList> mList;
};

// --- Entries -----------------------------------------------------------------------------------

TEST_F(ListBoxTest, EntriesKeepTheirTextsAndOutOfRangeReadsAreEmpty)
{
    Fill(*mList, {L"b", L"a"});
    EXPECT_EQ(mList->InsertItem(1, MakeStringTag(L"mid")), 1);
    // A null object is allowed and reads as an empty text.
    EXPECT_EQ(mList->InsertItem(0, nullptr), 0);
    EXPECT_EQ(Texts(*mList), (std::vector<std::wstring>{L"", L"b", L"mid", L"a"}));
    // With 4 entries, index 4 would append; 5 would leave a gap.
    EXPECT_EQ(mList->InsertItem(5, MakeStringTag(L"far")), E_INVALIDARG) << "past the end is refused";
    EXPECT_EQ(mList->GetItemCount(), 4u);

    // Reads past the end give an empty or zero value, so callers need no range check of their own.
    EXPECT_TRUE(mList->GetItemText(4).IsEmpty());
    EXPECT_FALSE(mList->GetItem(99).mTag);
    EXPECT_EQ(mList->GetSelectionValue(99), 0.0);
    EXPECT_FALSE(mList->IsItemSelected(99));

    EXPECT_EQ(mList->SetItemObject(1, MakeStringTag(L"B")), 0);
    EXPECT_EQ(Text(mList->GetItemText(1)), L"B");
    // Unlike SetItemObject, which returns 0 on success, the two flag setters return 1 when the
    // flag was set and 0 for an index out of range.
    EXPECT_EQ(mList->SetItemAlternate(2, true), 1);
    EXPECT_TRUE(mList->IsItemAlternate(2));
    EXPECT_EQ(mList->SetItemAlternate(9, true), 0);
    EXPECT_EQ(mList->SetItemSeparator(3, true), 1);
    EXPECT_TRUE(mList->GetItem(3).mSeparator);
    EXPECT_EQ(mList->SetItemSeparator(9, true), 0);
}

TEST_F(ListBoxTest, RecordsKeepTheSelectedCountAndSendNothing)
{
    Fill(*mList, {L"a", L"b"});
    // Any fraction is stored as it is, but the count needs a yes or no: 0.75 counts as selected
    // and 0.25 does not.
    EXPECT_EQ(mList->SetItemRecord(1, MakeStringTag(L"x"), 0.75, true, false), 0);
    EXPECT_EQ(mList->GetSelectedCount(), 1);
    EXPECT_EQ(mList->GetSelectionValue(1), 0.75) << "the value is stored unchanged";
    EXPECT_TRUE(mList->IsItemAlternate(1));
    EXPECT_EQ(mList->SetItemRecord(1, MakeStringTag(L"y"), 0.25, false, true), 0);
    EXPECT_EQ(mList->GetSelectedCount(), 0);
    // An index past the end also returns 0, so only the unchanged count shows that nothing was
    // stored.
    EXPECT_EQ(mList->SetItemRecord(7, MakeStringTag(L"z"), 1, false, false), 0);
    EXPECT_EQ(mList->GetItemCount(), 2u);
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(ListBoxTest, SetItemCountGrowsAndShrinksWithOneNotificationPerSelectedEntryRemoved)
{
    Fill(*mList, {L"a"});
    EXPECT_EQ(mList->SetItemCount(5), 5);
    EXPECT_EQ(Texts(*mList), (std::vector<std::wstring>{L"a", L"", L"", L"", L""}));
    EXPECT_EQ(mList->SetItemCount(5), 5);
    // Selects entries 1, 2 and 3, which explains the three notifications when the list shrinks to
    // nothing.
    mList->SelectRange(1, 3, false);
    mEvents.clear();
    EXPECT_EQ(mList->SetItemCount(0), 0);
    EXPECT_EQ(Count(kSelectionChange), 3) << "each removal deselects first";
    EXPECT_EQ(State(), (SelectionState{{}, -1, -1}));
    EXPECT_EQ(mList->GetSelectedCount(), 0);
}

TEST_F(ListBoxTest, RemovingAndClearingReportCountsAndFailures)
{
    Fill(*mList, {L"a", L"b", L"c"});
    EXPECT_EQ(mList->RemoveItem(3), E_INVALIDARG);
    // Returns the number of entries left, not the index removed.
    EXPECT_EQ(mList->RemoveItem(1), 2);
    EXPECT_EQ(Texts(*mList), (std::vector<std::wstring>{L"a", L"c"}));
    EXPECT_EQ(mList->RemoveAllItems(), 0);
    EXPECT_EQ(mList->GetItemCount(), 0u);
    // Clearing an empty list returns 1, telling "nothing to do" from the 0 of a real clear.
    EXPECT_EQ(mList->RemoveAllItems(), 1) << "an empty list";
}

// Anchor and end keep naming their entries as entries come and go.
TEST_F(ListBoxTest, AnchorAndEndFollowTheirEntriesThroughInsertsAndRemovals)
{
    struct Case
    {
        const char* what;
        bool insert;
        uint32_t index;
        SelectionState expected;
    };
    // Before each case: entries 0..9, 3..6 selected, anchor 3, end 6.
    const Case cases[] = {
        {"insert before both", true, 1, {{4, 5, 6, 7}, 4, 7}},
        {"insert at the anchor", true, 3, {{4, 5, 6, 7}, 4, 7}},
        {"insert between", true, 5, {{3, 4, 6, 7}, 3, 7}},
        {"insert at the end entry", true, 6, {{3, 4, 5, 7}, 3, 7}},
        {"insert after both", true, 8, {{3, 4, 5, 6}, 3, 6}},
        {"remove below both", false, 1, {{2, 3, 4, 5}, 2, 5}},
        {"remove between", false, 4, {{3, 4, 5}, 3, 5}},
        {"remove above both", false, 8, {{3, 4, 5, 6}, 3, 6}},
        {"remove the end entry", false, 6, {{3, 4, 5}, 3, 5}},
        {"remove the anchor entry", false, 3, {{3, 4, 5}, 3, 5}},
    };
    // An insertion at or before an index pushes it up by one: at 5 the anchor stays 3 and the end
    // goes from 6 to 7. A removal deselects the entry first. Removing the anchor entry 3 moves the
    // anchor to the selected entry 4, which then slides down to 3, while the end goes from 6 to 5.
    for (const Case& c : cases)
    {
        FillNumbered(*mList, 10);
        Prepare(*mList, {3, 4, 5, 6}, 3, 6);
        if (c.insert)
            mList->InsertItem(c.index, MakeStringTag(L"new"));
        else
            mList->RemoveItem(c.index);
        EXPECT_EQ(State(), c.expected) << c.what;
    }
}

TEST_F(ListBoxTest, RemovingAnUnselectedCurrentEntryLeavesNoCurrentEntry)
{
    FillNumbered(*mList, 5);
    mList->SetMultipleSelection(true);
    mList->SelectRange(1, -1, true);
    mList->SelectRange(3, -1, false);
    // Writes the value alone and leaves anchor and end in place, which produces a current entry
    // that is not selected.
    mList->SetItemSelectionValue(3, 0);
    ASSERT_EQ(mList->GetEndIndex(), 3);
    mList->RemoveItem(3);
    EXPECT_EQ(mList->GetEndIndex(), -1) << "the end named the removed entry; no other entry takes its place";
    EXPECT_EQ(mList->GetAnchorIndex(), -1);
    // An insertion at the front moves real indices up, but -1 means "none" and must not turn into
    // entry 0.
    mList->InsertItem(0, nullptr);
    EXPECT_EQ(mList->GetEndIndex(), -1);
}

// --- Selection ---------------------------------------------------------------------------------

TEST_F(ListBoxTest, SelectRangeFollowsItsTable)
{
    struct Case
    {
        const char* what;
        std::initializer_list<uint32_t> selected;
        int32_t anchor, end;
        // A last of -1 selects first alone. A last below first is valid and selects downwards.
        int32_t first, last;
        bool exclusive;
        // The index passed as first, or E_INVALIDARG, in which case selection, anchor and end are
        // left untouched.
        HRESULT result;
        SelectionState expected;
        int notifications;
    };
    const Case cases[] = {
        {"one entry", {}, -1, -1, 2, -1, true, 2, {{2}, 2, 2}, 1},
        {"the only selected entry again", {2}, 2, 2, 2, -1, true, 2, {{2}, 2, 2}, 0},
        {"one of several, exclusively", {2, 4}, 4, 4, 2, 2, true, 2, {{2}, 2, 2}, 1},
        {"a selected entry, additively", {2, 4}, 4, 4, 2, 2, false, 2, {{2, 4}, 4, 4}, 0},
        {"a range, exclusively", {0, 7}, 0, 0, 2, 5, true, 2, {{2, 3, 4, 5}, 2, 5}, 1},
        {"entries selected away from the last range", {1, 6}, 3, 3, 4, -1, true, 4, {{4}, 4, 4}, 1},
        {"a range downwards, additively", {0}, 0, 0, 5, 2, false, 5, {{0, 2, 3, 4, 5}, 5, 2}, 1},
        {"a range already selected", {2, 3}, 2, 3, 2, 3, false, 2, {{2, 3}, 2, 3}, 0},
        {"first past the end", {1}, 1, 1, 8, -1, true, E_INVALIDARG, {{1}, 1, 1}, 0},
        {"first negative", {1}, 1, 1, -1, 3, true, E_INVALIDARG, {{1}, 1, 1}, 0},
        {"last past the end", {1}, 1, 1, 2, 8, true, E_INVALIDARG, {{1}, 1, 1}, 0},
    };
    // For "a range downwards, additively", 5 to 2 adds 2, 3, 4 and 5 to entry 0, with anchor 5 and
    // end 2, in a single notification. Where the call changes no entry, as when 2 is added to {2,
    // 4}, anchor and end stay at 4 and nothing is sent. An exclusive call also clears entries far
    // from the last anchor and end, such as 1 and 6 when both are 3.
    for (const Case& c : cases)
    {
        FillNumbered(*mList, 8);
        Prepare(*mList, c.selected, c.anchor, c.end);
        mEvents.clear();
        EXPECT_EQ(mList->SelectRange(c.first, c.last, c.exclusive), c.result) << c.what;
        EXPECT_EQ(State(), c.expected) << c.what;
        EXPECT_EQ(Count(kSelectionChange), c.notifications) << c.what;
    }
}

TEST_F(ListBoxTest, DeselectItemMovesAnchorAndEndToEntriesStillSelected)
{
    struct Case
    {
        const char* what;
        std::initializer_list<uint32_t> selected;
        int32_t anchor, end;
        int32_t index;
        // 0 when the entry was deselected, 1 when it was not selected or does not exist.
        HRESULT result;
        SelectionState expected;
    };
    const Case cases[] = {
        {"out of range", {2}, 2, 2, 9, 1, {{2}, 2, 2}},
        {"not selected", {2}, 2, 2, 3, 1, {{2}, 2, 2}},
        {"the last selected", {2}, 2, 2, 2, 0, {{}, -1, -1}},
        {"end, next selected", {2, 3, 4}, 2, 3, 3, 0, {{2, 4}, 2, 4}},
        {"end and anchor, next selected", {3, 4}, 3, 3, 3, 0, {{4}, 4, 4}},
        {"end, previous selected", {1, 2, 3}, 1, 3, 3, 0, {{1, 2}, 1, 2}},
        {"end and anchor, previous selected", {2, 3}, 3, 3, 3, 0, {{2}, 2, 2}},
        {"end, lone, anchor elsewhere", {1, 3}, 1, 3, 3, 0, {{1}, 1, 1}},
        {"end and anchor, lone", {1, 3}, 3, 3, 3, 0, {{1}, 1, 1}},
        {"anchor, next selected", {2, 3, 4}, 2, 4, 2, 0, {{3, 4}, 3, 4}},
        {"anchor, previous selected", {1, 2, 4}, 2, 4, 2, 0, {{1, 4}, 1, 4}},
        {"anchor, lone", {2, 4}, 2, 4, 2, 0, {{4}, -1, 4}},
        {"neither", {2, 3, 4}, 2, 4, 3, 0, {{2, 4}, 2, 4}},
    };
    // An end that loses its entry goes to the next entry if that is selected, then to the previous
    // one, then to one still selected elsewhere: from {1, 3} without 3 it goes to 1. An anchor on
    // the same entry goes along. An anchor on its own looks only at its two neighbours and becomes
    // -1 if neither is selected, as with {2, 4} without 2.
    for (const Case& c : cases)
    {
        FillNumbered(*mList, 8);
        Prepare(*mList, c.selected, c.anchor, c.end);
        mEvents.clear();
        EXPECT_EQ(mList->DeselectItem(c.index), c.result) << c.what;
        EXPECT_EQ(State(), c.expected) << c.what;
        EXPECT_EQ(Count(kSelectionChange), c.result == 0 ? 1 : 0) << c.what;
    }
}

TEST_F(ListBoxTest, DeselectAllClearsAnchorAndEndAndNotifiesOnlyForAChange)
{
    FillNumbered(*mList, 4);
    Prepare(*mList, {1, 2}, 1, 2);
    mEvents.clear();
    mList->DeselectAll();
    EXPECT_EQ(State(), (SelectionState{{}, -1, -1}));
    EXPECT_EQ(Count(kSelectionChange), 1);
    mList->SelectRange(0, 0, false);
    // Leaves anchor and end at 0 with nothing selected, so DeselectAll still has both to reset but
    // no change to announce.
    mList->SetItemSelectionValue(0, 0);
    mEvents.clear();
    mList->DeselectAll();
    EXPECT_EQ(State(), (SelectionState{{}, -1, -1})) << "also when nothing was selected";
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(ListBoxTest, SelectedEntriesAreVisitedFromTheLastToTheFirst)
{
    Fill(*mList, {L"a", L"b", L"c", L"d"});
    // Sets the selection without an anchor or end, as only the order of the visit matters here.
    Prepare(*mList, {0, 2, 3}, -1, -1);
    EXPECT_EQ(Selected(*mList), (std::vector<uint32_t>{0, 2, 3}));
    // Selected lists the indices upwards, while the visit runs downwards: entries 3, 2, 0, that is
    // d, c, a.
    std::vector<ListItemEntry> visited;
    EXPECT_EQ(mList->VisitSelectedItems(visited), 0);
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(Text(visited[0].mTag.ToString()), L"d");
    EXPECT_EQ(Text(visited[2].mTag.ToString()), L"a");
}

TEST_F(ListBoxTest, SelectionHookRunsBeforeEveryNotification)
{
    FillNumbered(*mList, 3);
    mList->SelectRange(0, -1, true);
    mList->DeselectItem(0);
    // One run for the selection and one for the deselection, the same number as the notifications.
    EXPECT_EQ(mList->mSelectionHooks, 2);
    EXPECT_EQ(Count(kSelectionChange), 2);
}

// --- Mouse -------------------------------------------------------------------------------------

TEST_F(ListBoxTest, ClicksFollowTheClickTable)
{
    enum Style
    {
        kSingle,
        kExtended,
        kToggle
    };
    // One press and release on a row, both with the same modifiers.
    struct Click
    {
        int index;
        uint32_t modifiers;
    };
    struct Case
    {
        const char* what;
        Style style;
        std::initializer_list<Click> clicks;
        SelectionState expected;
    };
    const uint32_t ctrl = ModifierCtrl;
    const uint32_t shift = ModifierShift;
    // In "Ctrl+Shift adds and anchors", 2 and Shift+5 select 2 to 5 with anchor 2. Ctrl+3 takes
    // out 3 and leaves anchor 2 and end 5, as neither was on it. Ctrl+Shift+7 then adds 7 alone,
    // without the range from 2, and moves both anchor and end to 7. Shift on a list without an
    // anchor selects nothing, but 4 still becomes the current entry.
    const Case cases[] = {
        {"single selection", kSingle, {{2, 0}, {5, ctrl}}, {{5}, 5, 5}},
        {"single selection, Shift", kSingle, {{2, 0}, {5, shift}}, {{5}, 5, 5}},
        {"plain", kExtended, {{2, 0}, {5, 0}}, {{5}, 5, 5}},
        {"Alt is ignored", kExtended, {{2, 0}, {5, ModifierAlt}}, {{5}, 5, 5}},
        {"Shift extends from the anchor", kExtended, {{2, 0}, {5, shift}}, {{2, 3, 4, 5}, 2, 5}},
        {"Ctrl deselects", kExtended, {{2, 0}, {5, shift}, {3, ctrl}}, {{2, 4, 5}, 2, 5}},
        {"Ctrl adds", kExtended, {{2, 0}, {6, ctrl}}, {{2, 6}, 6, 6}},
        {"Ctrl+Shift adds and anchors",
         kExtended,
         {{2, 0}, {5, shift}, {3, ctrl}, {7, ctrl | shift}},
         {{2, 4, 5, 7}, 7, 7}},
        {"Shift without an anchor only moves the end", kExtended, {{4, shift}}, {{}, -1, 4}},
        {"toggle style adds", kToggle, {{2, 0}, {4, 0}}, {{2, 4}, 4, 4}},
        {"toggle style removes", kToggle, {{2, 0}, {4, 0}, {2, 0}}, {{4}, 4, 4}},
    };
    for (const Case& c : cases)
    {
        FillWithRows(8);
        // Single selection runs with the extended style, which shows that Ctrl and Shift count
        // only while multiple selection is on.
        mList->SetMultipleSelection(c.style != kSingle);
        mList->SetSelectionStyle(c.style == kToggle ? LListBox::kToggleOnClick
                                                    : LListBox::kExtendedSelection);
        for (const Click& click : c.clicks)
        {
            RowButton(click.index, L"NID_MOUSE_DOWN", kMouseButtonLeft, click.modifiers);
            // The release is needed too, since a press on an entry that is already selected takes
            // effect only then.
            RowButton(click.index, L"NID_MOUSE_UP", kMouseButtonLeft, click.modifiers);
        }
        EXPECT_EQ(State(), c.expected) << c.what;
        // Row 2 has to carry the same value as entry 2, whichever way the clicks changed it.
        EXPECT_EQ(mList->mRows[2]->GetValue(), mList->GetSelectionValue(2))
            << c.what << ": rows mirror entries";
    }
}

TEST_F(ListBoxTest, PressOnASelectedEntryWaitsForTheRelease)
{
    FillWithRows(6);
    mList->SetMultipleSelection(true);
    mList->SelectRange(1, 3, true);
    mEvents.clear();
    RowButton(2, L"NID_MOUSE_DOWN", kMouseButtonLeft, 0);
    EXPECT_EQ(State(), (SelectionState{{1, 2, 3}, 1, 3})) << "a selection can still be dragged";
    // Without a drag in between, the release completes the click: the three entries shrink to the
    // one under the pointer, with one notification.
    RowButton(2, L"NID_MOUSE_UP", kMouseButtonLeft, 0);
    EXPECT_EQ(State(), (SelectionState{{2}, 2, 2}));
    EXPECT_EQ(Count(kSelectionChange), 1);

    mEvents.clear();
    // The opposite order: the press selects at once, and the release must not select or notify a
    // second time.
    RowButton(4, L"NID_MOUSE_DOWN", kMouseButtonLeft, 0);
    EXPECT_EQ(State(), (SelectionState{{4}, 4, 4})) << "an unselected entry is chosen at the press";
    RowButton(4, L"NID_MOUSE_UP", kMouseButtonLeft, 0);
    EXPECT_EQ(State(), (SelectionState{{4}, 4, 4}));
    EXPECT_EQ(Count(kSelectionChange), 1) << "its release does not click again";
}

TEST_F(ListBoxTest, DoubleAndRightClicksAreAnnounced)
{
    FillWithRows(4);
    // The press selects as a single one would before the double click is announced, so a receiver
    // of the second notification finds the entry selected.
    RowButton(1, L"NID_MOUSE_DOWN", kMouseButtonLeft, 0, true);
    EXPECT_EQ(mEvents, (CallLog{kSelectionChange, L"rowList NID_ITEM_DOUBLE_CLICKED"}));

    mEvents.clear();
    RowButton(3, L"NID_MOUSE_DOWN", kMouseButtonRight, 0);
    RowButton(2, L"NID_MOUSE_DOWN", kMouseButtonRight, 0, true);
    EXPECT_EQ(mEvents, (CallLog{L"rowList NID_ITEM_RIGHT_CLICK 3"})) << "a right double click sends nothing";
    EXPECT_EQ(State(), (SelectionState{{1}, 1, 1})) << "a right press never selects";
}

TEST_F(ListBoxTest, PressesOnControlsThatShowNoEntryDoNothing)
{
    FillWithRows(2);
    const RCPtr<LControl> stray = mList->GetSubControl(L"stray");
    // The list now hears this control but finds no entry for it, so neither the double click nor
    // the right press may select or announce anything.
    mList->SubscribeItemControl(stray.Get());
    stray->Send(L"NID_MOUSE_DOWN", LMouseButtonParam::Create({1, 1}, 0, kMouseButtonLeft, 0, 1));
    stray->Send(L"NID_MOUSE_DOWN", LMouseButtonParam::Create({1, 1}, 0, kMouseButtonRight, 0, 0));
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(ListBoxTest, RowConditionsAreForwardedWithTheEntryTheyShow)
{
    FillWithRows(3);
    // The payload's masks alone tell the list what changed; the entry index in the log comes from
    // the row that sent it.
    RowConditions(2, L"NID_HOVER_CONDITION_CHANGE", 0, LControl::kHover | LControl::kHoverOrHighlighted);
    RowConditions(1, L"NID_LEFT_DRAG_CONDITION_CHANGE", 0, LControl::kLeftDrag);
    EXPECT_EQ(mEvents, (CallLog{L"rowList NID_ITEM_HOVER_CONDITION_CHANGE 2",
                                L"rowList NID_ITEM_LEFT_DRAG_CONDITION_CHANGE 1"}));
    EXPECT_TRUE(Selected(*mList).empty()) << "hover selects only in drop-down mode";

    mEvents.clear();
    // From here on the same payloads are dropped, because the list asks the row whether it is
    // enabled.
    mList->mRows[1]->SetEnabled(false);
    RowConditions(1, L"NID_HOVER_CONDITION_CHANGE", 0, LControl::kHoverOrHighlighted);
    RowConditions(1, L"NID_LEFT_DRAG_CONDITION_CHANGE", 0, LControl::kLeftDrag);
    EXPECT_TRUE(mEvents.empty()) << "a disabled row is quiet";
}

TEST_F(ListBoxTest, ItemConditionsCarryTheRowsPayload)
{
    FillWithRows(2);
    ConstRCPtr<LItemConditionsParam> received;
    // The lambda writes to a local by reference, so no hover may be sent once the test body has
    // ended.
    mList->RegisterClient(RCPtr<LNotificationReceiver>(new LambdaReceiver(
                              [&received](const ConstRCPtr<LNotification>& notification) {
                                  received =
                                      ConstRCPtr<LItemConditionsParam>::CastFrom(notification->GetParam());
                              })),
                          NID_ITEM_HOVER_CONDITION_CHANGE, 0);
    // Old mask, new mask and both coordinates differ, so a swapped pair in the forwarded payload
    // would show.
    mList->mRows[1]->Send(L"NID_HOVER_CONDITION_CHANGE",
                          LConditionsParam::Create(0x4, 0x1004, LConditionsParam::Position{3, 4}));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->mOldConditions, 0x4u);
    EXPECT_EQ(received->mNewConditions, 0x1004u);
    EXPECT_EQ(received->mPosition.x, 3);
    EXPECT_EQ(received->mPosition.y, 4);
    EXPECT_EQ(received->mItemIndex, 1);
    EXPECT_EQ(received->mShownLookIndex, mList->mRows[1]->GetShownLookIndex());
    EXPECT_FALSE(received->mHovered) << "the row's own hover flag, which a sent payload does not set";
}

TEST_F(ListBoxTest, DropDownModeSelectsOnHoverWithoutAnnouncingIt)
{
    FillWithRows(3);
    mList->SetSelectOnHover(true);
    // The hover rises from 0, which is what selects the entry in drop-down mode.
    RowConditions(2, L"NID_HOVER_CONDITION_CHANGE", 0, LControl::kHover | LControl::kHoverOrHighlighted);
    EXPECT_EQ(State(), (SelectionState{{2}, 2, 2}));
    // Here the old mask already holds kHoverOrHighlighted, so this is no rising hover. It is still
    // forwarded, which makes two hover lines in the log.
    RowConditions(2, L"NID_HOVER_CONDITION_CHANGE", LControl::kHoverOrHighlighted,
                  LControl::kHover | LControl::kHoverOrHighlighted);
    RowButton(0, L"NID_MOUSE_DOWN", kMouseButtonLeft, 0);
    EXPECT_EQ(State(), (SelectionState{{2}, 2, 2}))
        << "only a rising hover selects; presses leave it to the list";
    EXPECT_EQ(Count(kSelectionChange), 0);
    // The hook and the notification are separate: drop-down mode silences only the notification.
    EXPECT_EQ(mList->mSelectionHooks, 1) << "the hook still runs";
    EXPECT_EQ(Count(L"rowList NID_ITEM_HOVER_CONDITION_CHANGE 2"), 2);
}

// --- Activation and keys -----------------------------------------------------------------------

TEST_F(ListBoxTest, ActivationAnnouncesSelectableEntriesOnly)
{
    FillNumbered(*mList, 3);
    mList->mUnselectable = {1};
    // Three refusals: an entry that is not selectable, the first index past the end, and the -1
    // that stands for no current entry.
    mList->ActivateItem(1);
    mList->ActivateItem(3);
    mList->ActivateItem(-1);
    EXPECT_TRUE(mEvents.empty());
    mList->ActivateItem(2);
    EXPECT_EQ(mEvents, (CallLog{L"rowList NID_ITEM_ACTIVATED"}));
    // The list hands the index to its activation hook; the notification in the log names no entry.
    EXPECT_EQ(mList->mActivating, (std::vector<int32_t>{2}));
    EXPECT_TRUE(mList->IsVisible());
    EXPECT_TRUE(Selected(*mList).empty()) << "activation does not select";

    mList->SetSelectOnHover(true);
    mList->ActivateItem(0);
    EXPECT_FALSE(mList->IsVisible()) << "a drop-down list closes";
}

TEST_F(ListBoxTest, KeysMoveSelectAndActivate)
{
    struct Case
    {
        const char* what;
        bool multiple;
        std::initializer_list<uint32_t> selected;
        int32_t anchor, end;
        uint32_t key;
        // 0 when the list handled the key, even if nothing moved; 1 leaves the key to others.
        HRESULT result;
        SelectionState expected;
    };
    // KeyPress gives the plain key, and the modifier bits are combined with it in the table below.
    const uint32_t up = KeyPress(VK_UP);
    const uint32_t down = KeyPress(VK_DOWN);
    const uint32_t shift = KeyCode::ShiftBit;
    // Entries 0..7; 2 and 5 are not selectable.
    const Case cases[] = {
        {"Up without a current entry", false, {}, -1, -1, up, 0, {{}, -1, -1}},
        {"Down without a current entry", false, {}, -1, -1, down, 0, {{0}, 0, 0}},
        {"Up from the first entry", false, {0}, 0, 0, up, 0, {{0}, 0, 0}},
        {"Down skips what is not selectable", false, {1}, 1, 1, down, 0, {{3}, 3, 3}},
        {"Up skips what is not selectable", false, {3}, 3, 3, up, 0, {{1}, 1, 1}},
        {"Down at the last selectable entry", false, {7}, 7, 7, down, 0, {{7}, 7, 7}},
        {"Down over what is not selectable", true, {4}, 4, 4, down, 0, {{6}, 6, 6}},
        {"Shift+Down, single selection", false, {3}, 3, 3, down | shift, 0, {{4}, 4, 4}},
        {"Shift+Down extends", true, {3}, 3, 3, down | shift, 0, {{3, 4}, 3, 4}},
        {"Shift+Up extends over what is not selectable",
         true,
         {6, 7},
         7,
         6,
         up | shift,
         0,
         {{4, 5, 6, 7}, 7, 4}},
        {"Ctrl+Down is not the list's", false, {1}, 1, 1, down | KeyCode::CtrlBit, 1, {{1}, 1, 1}},
        {"Page Down scrolls only", false, {1}, 1, 1, KeyPress(VK_NEXT), 0, {{1}, 1, 1}},
        {"Home scrolls only", false, {1}, 1, 1, KeyPress(VK_HOME), 0, {{1}, 1, 1}},
        {"a letter", false, {1}, 1, 1, KeyPress('A'), 1, {{1}, 1, 1}},
    };
    // With no current entry Down goes to 0 and Up does nothing. From 1, Down passes over 2 and
    // stops at 3. Shift+Up with anchor 7 and end 6 passes over 5 and stops at 4; the range 7 to 4
    // is then selected whole, including 5, which the keys could not stop at. Page Down and Home
    // return 0 because the list scrolls for them, but the selection stays.
    for (const Case& c : cases)
    {
        FillNumbered(*mList, 8);
        mList->mUnselectable = {2, 5};
        mList->SetMultipleSelection(c.multiple);
        Prepare(*mList, c.selected, c.anchor, c.end);
        EXPECT_EQ(mList->OnKeyDown(Key(c.key)), c.result) << c.what;
        EXPECT_EQ(State(), c.expected) << c.what;
    }
}

TEST_F(ListBoxTest, EnterActivatesTheCurrentEntry)
{
    FillNumbered(*mList, 4);
    mList->mUnselectable = {3};
    EXPECT_EQ(mList->OnKeyDown(Key(KeyPress(VK_RETURN))), 0) << "no current entry: handled, nothing sent";
    EXPECT_TRUE(mEvents.empty());
    // Code can make entry 3 current although the keys would pass over it, so Enter has to check
    // again whether the entry is selectable.
    mList->SelectRange(3, -1, true);
    mEvents.clear();
    mList->OnKeyDown(Key(KeyPress(VK_RETURN)));
    EXPECT_TRUE(mEvents.empty()) << "an entry that is not selectable";
    mList->SelectRange(1, -1, true);
    mEvents.clear();
    mList->OnKeyDown(Key(KeyPress(VK_RETURN)));
    EXPECT_EQ(mEvents, (CallLog{L"rowList NID_ITEM_ACTIVATED"}));
    EXPECT_EQ(mList->mActivating, (std::vector<int32_t>{1}));
}

// --- Hiding --------------------------------------------------------------------------------------

TEST_F(ListBoxTest, HidingDeselectsAndReportsUnchangedFlags)
{
    FillNumbered(*mList, 4);
    mList->SelectRange(2, -1, true);
    mEvents.clear();
    EXPECT_EQ(mList->SetItemHidden(4, true), E_INVALIDARG);
    // Asking for the state the entry already has returns 1 and changes nothing, as does the
    // repeated hiding below.
    EXPECT_EQ(mList->SetItemHidden(2, false), 1);
    // A hidden entry cannot stay selected: hiding deselects it first, which resets anchor and end
    // and sends the one notification.
    EXPECT_EQ(mList->SetItemHidden(2, true), 0);
    EXPECT_EQ(mList->SetItemHidden(2, true), 1);
    EXPECT_TRUE(mList->GetItem(2).mHidden);
    EXPECT_EQ(State(), (SelectionState{{}, -1, -1}));
    EXPECT_EQ(Count(kSelectionChange), 1);
    EXPECT_EQ(mList->SetItemHidden(2, false), 0);
    EXPECT_FALSE(mList->GetItem(2).mHidden);
}

TEST_F(ListBoxTest, HidingTheTopEntryOfAnUnscrolledListStartsAtTheNextShownEntry)
{
    FillNumbered(*mList, 4);
    ASSERT_EQ(mList->GetTopIndex(), 0);
    // Entry 1 goes first, so that hiding entry 0 makes the top pass over two hidden entries and
    // land on 2.
    mList->SetItemHidden(1, true);
    mList->SetItemHidden(0, true);
    EXPECT_EQ(mList->GetTopIndex(), 2) << "never past the end, which would leave every row blank";
    mList->SetItemHidden(3, true);
    // Hides the last entry still shown; with none left to start from, the top returns to 0.
    mList->SetItemHidden(2, true);
    EXPECT_EQ(mList->GetTopIndex(), 0) << "nothing shown at all";
}

// --- Search --------------------------------------------------------------------------------------

TEST_F(ListBoxTest, FindItemByTextReturnsTheHighestWholeMatch)
{
    Fill(*mList, {L"Alpha", L"beta", L"alpha", L"Alphabet", L""});
    // An entry without an object, behind the one with an empty text.
    mList->InsertItem(5, nullptr);
    struct Case
    {
        const wchar_t* text;
        bool exact;
        int32_t expected;
    };
    const Case cases[] = {
        {L"alpha", false, 2}, {L"ALPHA", false, 2}, {L"Alpha", true, 0},   {L"ALPHA", true, -1},
        {L"alph", false, -1}, {L"", true, 4},       {L"gamma", false, -1},
    };
    // Ignoring case, "alpha" matches entries 0 and 2 and the higher wins; the exact "Alpha" leaves
    // only 0. "alph" finds nothing because the whole text has to match. The empty text finds entry
    // 4 and not 5, so an entry without an object does not count as an empty text.
    for (const Case& c : cases)
        EXPECT_EQ(mList->FindItemByText(c.text, c.exact), c.expected) << Narrow(c.text) << " " << c.exact;
    EXPECT_TRUE(Selected(*mList).empty()) << "finding selects nothing";
}

TEST_F(ListBoxTest, SelectNextItemByTextWrapsAroundToTheStart)
{
    struct Case
    {
        std::initializer_list<const wchar_t*> texts;
        const wchar_t* text;
        int32_t after;
        int32_t expected;
    };
    const Case cases[] = {
        {{L"B", L"a", L"b"}, L"b", 1, 2}, {{L"B", L"a"}, L"b", 1, 0},  {{L"a", L"b"}, L"a", 0, 0},
        {{L"a", L"b"}, L"b", 7, 1},       {{L"a", L"b"}, L"a", -5, 0}, {{L"a", L"b"}, L"c", 0, -1},
        {{L"ab", L"b"}, L"a", -1, -1},
    };
    // The search starts behind after and wraps: "b" after 1 in {B, a} comes round to 0, and "a"
    // after 0 in {a, b} finds entry 0 itself again. An after of 7 or -5 lies outside the list and
    // still gives a full search.
    for (const Case& c : cases)
    {
        Fill(*mList, c.texts);
        // Each case has to start without a selection, as a search that finds nothing is expected
        // to leave none.
        mList->DeselectAll();
        EXPECT_EQ(mList->SelectNextItemByText(c.text, c.after, false), c.expected)
            << Narrow(c.text) << c.after;
        const std::vector<uint32_t> expected = c.expected >= 0
                                                   ? std::vector<uint32_t>{static_cast<uint32_t>(c.expected)}
                                                   : std::vector<uint32_t>{};
        EXPECT_EQ(Selected(*mList), expected);
    }
}

// --- Sorting -------------------------------------------------------------------------------------

TEST_F(ListBoxTest, SortingOrdersByTextAndKeepsTheSelectionOnItsEntries)
{
    Fill(*mList, {L"b", L"A", L"c"});
    mList->SetMultipleSelection(true);
    mList->SelectRange(0, -1, true);
    mList->SelectRange(2, -1, false);
    // Marks c, so that the flag can be followed through the sort.
    mList->SetItemAlternate(2, true);
    mEvents.clear();
    EXPECT_TRUE(mList->Sort());
    EXPECT_EQ(Texts(*mList), (std::vector<std::wstring>{L"A", L"b", L"c"}));
    EXPECT_EQ(State(), (SelectionState{{1, 2}, 2, 2}))
        << "b and c stay selected; the anchor and end follow c";
    EXPECT_TRUE(mList->IsItemAlternate(2));
    EXPECT_TRUE(mEvents.empty()) << "sorting sends nothing";
}

TEST_F(ListBoxTest, SortRangeSortsOnlyItsRange)
{
    Fill(*mList, {L"z", L"d", L"b", L"c", L"a"});
    mList->SelectRange(4, -1, true);
    // The arguments are a start and a count: entries 1, 2 and 3 are sorted, while z in front and a
    // behind keep their places, and with a its selection.
    EXPECT_EQ(mList->SortRange(1, 3), 0);
    EXPECT_EQ(Texts(*mList), (std::vector<std::wstring>{L"z", L"b", L"c", L"d", L"a"}));
    EXPECT_EQ(State(), (SelectionState{{4}, 4, 4}));
    // A count of 0 returns 1 with nothing to sort. The next call is refused because 3 + 3 = 6 goes
    // past the 5 entries.
    EXPECT_EQ(mList->SortRange(2, 0), 1);
    EXPECT_EQ(mList->SortRange(3, 3), E_INVALIDARG);
    EXPECT_EQ(Texts(*mList), (std::vector<std::wstring>{L"z", L"b", L"c", L"d", L"a"}));
}

TEST_F(ListBoxTest, SortingAShuffledListMovesEveryEntryWithItsState)
{
    std::vector<int> order(300);
    for (int i = 0; i < 300; ++i)
        order[i] = i;
    // The fixed seed makes the shuffle repeatable, so a failure can be run again.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    mList->RemoveAllItems();
    for (int value : order)
    {
        wchar_t text[8];
        // Padding to three digits makes the order of the texts the order of the numbers; without
        // it "10" would sort before "9".
        swprintf(text, 8, L"%03d", value);
        const uint32_t at = mList->GetItemCount();
        mList->InsertItem(at, MakeStringTag(text));
        // Every third value selected, every fifth alternate: both must travel with the text.
        mList->SetItemSelectionValue(at, value % 3 == 0 ? 1.0 : 0.0);
        mList->SetItemAlternate(at, value % 5 == 0);
    }
    EXPECT_TRUE(mList->Sort());
    for (uint32_t i = 0; i < 300; ++i)
    {
        wchar_t text[8];
        swprintf(text, 8, L"%03u", i);
        // Stops at the first wrong text, since the flag checks below mean nothing once the order
        // is off.
        ASSERT_EQ(Text(mList->GetItemText(i)), std::wstring(text));
        EXPECT_EQ(mList->IsItemSelected(i), i % 3 == 0) << i;
        EXPECT_EQ(mList->IsItemAlternate(i), i % 5 == 0) << i;
    }
    // The multiples of 3 from 0 to 297 are 100 entries.
    EXPECT_EQ(mList->GetSelectedCount(), 100);
}

// --- String-table entries ------------------------------------------------------------------------

TEST_F(ListBoxTest, ItemKeysOfTheStringTableBecomeEntriesByNumber)
{
    struct Case
    {
        const char* what;
        LStringTable::Entries keys;
        std::vector<std::wstring> expected;
    };
    // The highest accepted number sets the length: ITEM.1 and ITEM.3 give four entries, with 0 and
    // 2 empty. The prefix has to match in case and from the start of the key. 4294967297 is 2^32 +
    // 1 and would become 1 if cut to 32 bits, so the number has to be rejected before it is
    // narrowed.
    const Case cases[] = {
        {"numbers place texts; gaps are empty",
         {{L"ITEM.1", L"b"}, {L"ITEM.3", L"d"}},
         {L"", L"b", L"", L"d"}},
        {"leading zeros", {{L"ITEM.00", L"a"}, {L"ITEM.01", L"b"}}, {L"a", L"b"}},
        {"a later key of the same number wins",
         {{L"ITEM.01", L"first"}, {L"ITEM.1", L"second"}},
         {L"", L"second"}},
        {"other keys are ignored",
         {{L"LABEL", L"x"}, {L"XITEM.0", L"y"}, {L"item.0", L"z"}, {L"ITEM.0", L"a"}},
         {L"a"}},
        {"no digits read as 0", {{L"ITEM.", L"a"}, {L"ITEM.x", L"b"}}, {L"b"}},
        {"digits end at the first other character", {{L"ITEM.2b", L"c"}}, {L"", L"", L"c"}},
        {"negative numbers are skipped", {{L"ITEM.-1", L"bad"}, {L"ITEM.0", L"a"}}, {L"a"}},
        {"huge numbers are skipped",
         {{L"ITEM.0", L"a"},
          {L"ITEM.100001", L"big"},
          {L"ITEM.4294967297", L"wraps"},
          {L"ITEM.99999999999999999999", L"x"}},
         {L"a"}},
        {"none", {{L"LABEL", L"x"}}, {}},
    };
    for (const Case& c : cases)
    {
        // The old entry has to be gone afterwards, also in the last case, where no key matches and
        // the list ends up empty.
        Fill(*mList, {L"old"});
        LStringTable::Entries sorted = c.keys;
        // The order decides which of two keys with one number comes later: "ITEM.01" sorts before
        // "ITEM.1", so the second text wins, and "ITEM." before "ITEM.x".
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(mList->LoadItemsFromStringTable(LStringTable::Create(sorted)), 0) << c.what;
        EXPECT_EQ(Texts(*mList), c.expected) << c.what;
    }
}

TEST_F(ListBoxTest, LoadingWithoutATableKeepsTheEntries)
{
    Fill(*mList, {L"kept"});
    // The table is checked before the old entries are dropped, so a null one costs nothing.
    EXPECT_EQ(mList->LoadItemsFromStringTable(nullptr), E_INVALIDARG);
    EXPECT_EQ(Texts(*mList), (std::vector<std::wstring>{L"kept"}));
}

// --- Looks ---------------------------------------------------------------------------------------

TEST_F(ListBoxTest, DisabledListShowsItsDisabledLook)
{
    ASSERT_EQ(mList->GetLookCount(), 2);
    mList->SetEnabled(false);
    EXPECT_EQ(mList->GetShownLookIndex(), LListBox::kDisabledLook);
    mList->SetEnabled(true);
    EXPECT_EQ(mList->GetShownLookIndex(), LListBox::kNormalLook);
    // The list itself is enabled again at this point, so the disabled look can come only from the
    // ancestor.
    mRoot->GetTopControl()->SetEnabled(false);
    EXPECT_EQ(mList->GetShownLookIndex(), LListBox::kDisabledLook) << "a disabled ancestor disables the list";
}

TEST_F(ListBoxTest, FocusedListWithoutAFocusedLookShowsItsNormalLook)
{
    const RCPtr<LListBox> list = Top<LListBox>(L"list");
    ASSERT_TRUE(list);
    // The focus has to be real for this check: the list holds it, and still shows the normal look
    // for want of a focused one.
    ASSERT_EQ(list->SetFocus(true), 0);
    ASSERT_TRUE(list->HasFocus());
    EXPECT_EQ(list->GetShownLookIndex(), LListBox::kNormalLook);
}

// --- Through the rows ------------------------------------------------------------------------------

// "list": rows of 20 pixels from the list's top at window y 10, five of them.
class ListBoxWithRowsTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        mList = Top<LListBox>(L"list");
        ASSERT_TRUE(mList);
        // RowY and the expected rows rely on this height, so a changed skin fails here and not in
        // every test.
        ASSERT_EQ(mList->GetItemHeight(), 20);
        FillNumbered(*mList, 20);
        // Recording starts after the filling, so the log holds only what the test itself causes.
        Record(*mList, {NID_SELECTION_CHANGE});
    }

    // The window's y in the middle of a row.
    static long RowY(int row) { return 10 + 20 * row + 10; }
    std::wstring RowText(int row) const { return Text(mList->GetItemControl(row)->GetText()); }

    RCPtr<LListBox> mList;
};

TEST_F(ListBoxWithRowsTest, ClicksOnRowsSelectTheirEntries)
{
    mList->SetMultipleSelection(true);
    ClickWith(50, RowY(1), 0);
    EXPECT_EQ(Selected(*mList), (std::vector<uint32_t>{1}));
    ClickWith(50, RowY(3), ModifierShift);
    EXPECT_EQ(Selected(*mList), (std::vector<uint32_t>{1, 2, 3}));
    ClickWith(50, RowY(2), ModifierCtrl);
    EXPECT_EQ(Selected(*mList), (std::vector<uint32_t>{1, 3}));
    // Reads the real row controls: entry 2 was taken out by Ctrl, and its row has to follow in the
    // same step.
    EXPECT_EQ(mList->GetItemControl(2)->GetValue(), 0.0) << "the row shows its entry's selection";
    EXPECT_EQ(mList->GetItemControl(3)->GetValue(), 1.0);
    EXPECT_EQ(Count(L"list NID_SELECTION_CHANGE"), 3);
}

TEST_F(ListBoxWithRowsTest, MovingDownKeepsTheCurrentEntryOnTheLastRow)
{
    mList->SelectRange(0, -1, true);
    // Rows 0 to 4 take the first four steps without scrolling; the fifth and sixth each move the
    // top by one, so entry 6 ends on row 4 with top 2.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mList->OnKeyDown(Key(KeyPress(VK_DOWN))), 0);
    EXPECT_EQ(mList->GetEndIndex(), 6);
    EXPECT_EQ(mList->GetTopIndex(), 2);
    EXPECT_EQ(mList->GetRowOfItem(6), 4);
    EXPECT_EQ(RowText(4), L"6");
    EXPECT_EQ(mList->GetItemControl(4)->GetValue(), 1.0);
}

// The keys as the window routes them to the focused list, whose scroll bar shows (20 entries, 5 rows):
// the arrows move the current entry and the list follows it; the page keys, Home and End scroll only.
TEST_F(ListBoxWithRowsTest, KeysThroughTheWindowMoveTheEntryPastTheShownBar)
{
    const RCPtr<LScrollbar>& bar = mList->GetVerticalBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->IsEffectivelyVisible(true)) << "20 entries need the bar";
    // The test skin's corner would take the focus; the editor's lists have none.
    mList->GetSubControl(L"corner")->SetNotFocusable(true);
    // The first entry clicked, as a person starts.
    ClickWith(50, RowY(0), 0);
    ASSERT_EQ(mList->GetEndIndex(), 0);
    ASSERT_TRUE(mList->HasFocus() || mList->ContainsFocus());
    // Goes in at the root, unlike the direct OnKeyDown calls elsewhere, so the focused list and
    // its scroll bar both get their chance at the key.
    const auto press = [&](uint32_t key) { mRoot->OnKey(Key(KeyPress(key))); };
    for (int i = 0; i < 6; ++i)
        press(VK_DOWN);
    EXPECT_EQ(mList->GetEndIndex(), 6) << "Down moves the entry, not only the bar";
    EXPECT_EQ(mList->GetTopIndex(), 2) << "the entry stays on the last row";
    // The bar keeps a normalized value; converted back it counts rows and equals the top index.
    EXPECT_EQ(bar->NormalizedToValue(bar->GetValue()), 2.0) << "the bar follows the rows";
    // Only the row of the current entry may be lit; a row left over from before the scrolling
    // would show up here.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(mList->GetItemControl(row)->GetValue(), row == 4 ? 1.0 : 0.0) << "row " << row << " shows "
                                                                                << RowText(row);
    press(VK_UP);
    EXPECT_EQ(mList->GetEndIndex(), 5);
    // The top goes to 20 - 5 = 15 while entry 5 stays current out of view, which sets up the last
    // step.
    press(VK_END);
    EXPECT_EQ(mList->GetTopIndex(), 15) << "End scrolls to the last rows";
    EXPECT_EQ(mList->GetEndIndex(), 5) << "and leaves the entry";
    press(VK_PRIOR);
    EXPECT_LT(mList->GetTopIndex(), 15) << "Page Up scrolls back";
    EXPECT_EQ(mList->GetEndIndex(), 5);
    // Moves on from entry 5, not from the rows now shown, and has to bring entry 6 back into view.
    press(VK_DOWN);
    EXPECT_EQ(mList->GetEndIndex(), 6);
    EXPECT_EQ(mList->GetRowOfItem(6) >= 0, true) << "the list scrolls the entry back into view";
}

// The wheel over a row scrolls the rows under the pointer; once the pointer leaves the list no row
// stays lit as hovered.
TEST_F(ListBoxWithRowsTest, NoRowStaysHoveredAfterTheWheelAndThePointerLeave)
{
    // Each notch scrolls one row here, so three of them make entry 3 the top.
    for (int notch = 0; notch < 3; ++notch)
        Wheel(50, RowY(2), 0, kWheelBackward);
    ASSERT_EQ(mList->GetTopIndex(), 3);
    EXPECT_TRUE(mList->GetItemControl(2)->IsHovered()) << "the row under the pointer";
    // The rows end at 10 + 5 * 20 = 110, so this point is well outside the list.
    Move(50, 400);
    for (int row = 0; row < mList->GetRowCount(); ++row)
        EXPECT_FALSE(mList->GetItemControl(row)->IsHovered()) << "row " << row;
}

TEST_F(ListBoxWithRowsTest, HidingTheTopEntryBindsTheRowsFromTheNextShownEntry)
{
    ASSERT_EQ(RowText(0), L"0");
    // With the list unscrolled the top has to move to entry 1, and the rows are bound again
    // without a separate refresh: row 4 now shows entry 5.
    mList->SetItemHidden(0, true);
    EXPECT_EQ(mList->GetTopIndex(), 1);
    EXPECT_EQ(RowText(0), L"1") << "the unscrolled list does not stay blank";
    EXPECT_EQ(RowText(4), L"5");
}

TEST_F(ListBoxWithRowsTest, SortingRebindsTheRows)
{
    Fill(*mList, {L"b", L"A", L"c"});
    // Selects b while it is entry 0. Sorting puts A in front, so the selection has to show on row
    // 1.
    mList->SelectRange(0, -1, true);
    mList->Sort();
    EXPECT_EQ(RowText(0), L"A");
    EXPECT_EQ(RowText(1), L"b");
    EXPECT_EQ(mList->GetItemControl(1)->GetValue(), 1.0) << "the selection moved with b";
}

TEST_F(ListBoxWithRowsTest, TheStringTableGivesAListWithATemplateItsEntries)
{
    const RCPtr<LListBox> items = Top<LListBox>(L"itemList");
    ASSERT_TRUE(items);
    EXPECT_EQ(Texts(*items), (std::vector<std::wstring>{L"First", L"", L"Third"}))
        << "numbered by key; a negative and a huge number are skipped";
    // Shows that the rows are bound as well as the entries: row 2 carries the third one, behind
    // the empty gap at 1.
    EXPECT_EQ(Text(items->GetItemControl(2)->GetText()), L"Third");
}

} // namespace
