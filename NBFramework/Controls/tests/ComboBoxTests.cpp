// The combo box: opening and closing by press, keys and focus, the list placed below or above by
// room, choosing with the opening press, the selected index and its text, and typed text.

#include "NBFramework/Controls/ComboBox.h"

#include "NBFramework/Controls/TextBox.h"

#include "ListWindowTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

// Drives combo boxes with presses, moves, wheel turns and keys in a 400 x 300 window, then reads
// back the open state, the list's frame, the focus, the looks and the notifications. The template
// functions below build the skin text that places the boxes, so the pixel points in the tests hold
// only as long as those positions do. The fixture supplies that skin and the string tables, then
// fills the list of "combo". GoogleTest builds a new fixture for each test, so no selection or
// open list carries over.
constexpr uint32_t kEnter = 0x0D;
constexpr uint32_t kEscape = 0x1B;
constexpr uint32_t kDown = 0x28;

// A combo box of the class and name at (x, y), 100 x 20, with a list below it (three rows) and the
// given other children and create parameters.
std::string ComboTemplate(const char* comboClass, const char* name, int x, int y,
                          const std::string& more = "")
{
    // YPositionRel="1" starts the list one box height down: a box at y 20 has its list at 40.
    // BoxedComboTemplate searches this text for the clipping attribute and the closing tags, so a
    // change of spacing or order here must be matched there.
    return std::string(R"(<SubControl Class=")") + comboClass + R"(" Name=")" + name + R"(" XPositionAbs=")" +
           std::to_string(x) + R"(" YPositionAbs=")" + std::to_string(y) +
           R"(" XSizeAbs="100" YSizeAbs="20" TabStop="1"><Skin Name="lwCombo" LookList="lwRows"/>)" + more +
           R"(<SubControl Class="Framework.ListBox" Name="listBox" YPositionRel="1" XSizeAbs="100" YSizeAbs="60" ClipToParent="False" TabStop="1">
<Skin Name="lwList" LookList="lwSolidLooks"/>)" +
           RowTemplate(100) + "</SubControl></SubControl>";
}

// The same combo box, but its list's skin says nothing of clipping, as the editor's skin: the list
// would be clipped to the box. Its list has a vertical bar as the editor's lists have: 10 wide,
// docked at the right edge, the channel and thumb filling its width.
std::string BoxedComboTemplate(const char* name, int x, int y)
{
    const std::string bar =
        R"(<SubControl Class="Framework.ScrollBar" Name="vBar" XIsDocked="True" YIsDocked="True" XPositionRel="1" XPlacementAnchor="1" XSizeAbs="10" YSizeToControl="Client" YSizeRel="1" YSizeAbs="0" Z_Order="9999">
<Skin Name="lwBar" LookList="lwSolidLooks"/>
<SubControl Class="Test.Plain" Name="channel" XSizeToControl="Parent" XSizeRel="1" XSizeAbs="0" YSizeToControl="Parent" YSizeRel="1" YSizeAbs="0"><Skin Name="lwChannel" LookList="lwSolidLooks"/>
<SubControl Class="Framework.Button" Name="thumb" XSizeToControl="Parent" XSizeRel="1" XSizeAbs="0" YSizeAbs="20"><Skin Name="lwThumb" LookList="lwSolidLooks"/></SubControl>
</SubControl></SubControl>)";
    std::string combo = ComboTemplate("Framework.ComboBox", name, x, y);
    // The leading space belongs to the search text, so that erasing it leaves the tag well formed.
    // If ComboTemplate stopped writing the attribute, find would give npos and erase would throw
    // std::out_of_range.
    const std::string clip = R"( ClipToParent="False")";
    combo.erase(combo.find(clip), clip.size());
    // The three closing tags are those of the row template, the list and the combo box. Inserting
    // after the first makes the bar a child of the list, next to the row template. The row
    // template's text has to end exactly in its closing tag for this match to be found.
    const std::string rowEnd = "</SubControl></SubControl></SubControl>";
    combo.insert(combo.rfind(rowEnd) + std::string("</SubControl>").size(), bar);
    return combo;
}

// The index counts from 0, so 2 asks for the third item: "Third" in the table of initialCombo, and
// one past the last in the two-item table of shortCombo.
const char* const kInitialIndexTwo =
    R"(<CreateParamList><CreateParam ID="INITIAL_SELECTED_INDEX" Type="String">2</CreateParam></CreateParamList>)";

// Each table's ID joins a class and a combo box's name with a bar, and the items are numbered from
// ITEM.00. The declared encoding has to agree with the way SetUp writes the file, which is UTF-16.
const char* const kComboStrings = R"(<?xml version="1.0" encoding="UTF-16"?>
<Nimbrel_StringTable_Definitions><Application Name="Tessery">
  <StringTable ID="Test.Plain|initialCombo">
    <String ID="ITEM.00"><Locale LCID="0x0009">First</Locale></String>
    <String ID="ITEM.01"><Locale LCID="0x0009">Second</Locale></String>
    <String ID="ITEM.02"><Locale LCID="0x0009">Third</Locale></String>
  </StringTable>
  <StringTable ID="Test.Plain|shortCombo">
    <String ID="ITEM.00"><Locale LCID="0x0009">First</Locale></String>
    <String ID="ITEM.01"><Locale LCID="0x0009">Second</Locale></String>
  </StringTable>
</Application></Nimbrel_StringTable_Definitions>
)";

class ComboBoxTest : public ListWindowTest
{
protected:
    void SetUp() override
    {
        // Written before the base set-up runs, because LoadListStrings reads this file and the
        // combo boxes with an initial index need their items from it.
        mFolder.WriteUtf16(L"ComboStrings.xml", kComboStrings);
        ListWindowTest::SetUp();
        mCombo = Combo(L"combo");
        ASSERT_TRUE(mCombo);
        mList = mCombo->GetListBox();
        ASSERT_TRUE(mList);
        Fill(*mList, {L"One", L"Two", L"Three"});
    }
    // In the 400 x 300 window: "combo" at (20, 20); "lowCombo" near the bottom; "textCombo" with a text
    // box; "initialCombo" and "shortCombo" filled from their string tables (three items, two items)
    // with the initial index 2; "elsewhere" a focusable text box; "card" (110 x 24 at (130, 20))
    // holding "boxedCombo" at (5, 2), whose list the skin leaves clipped.
    std::string GetListSkin() const override
    {
        // The places are chosen so that open lists and press points stay apart. The list of
        // "combo" covers x 20 to 120 and y 40 to 100, so it reaches neither the card at x 130 nor
        // "elsewhere", whose middle is (300, 160). Moving a control means checking the points used
        // in the tests.
        return ListWindowSkin(
            ComboTemplate("Framework.ComboBox", "combo", 20, 20) +
            ComboTemplate("Framework.ComboBox", "lowCombo", 200, 250) +
            ComboTemplate(
                "Framework.ComboTextBox", "textCombo", 20, 150,
                R"(<SubControl Class="Framework.TextBox" Name="textBox" XSizeAbs="80" YSizeAbs="20" TabStop="1"><Skin Name="lwText" LookList="lwRows"/></SubControl>)") +
            ComboTemplate("Framework.ComboBox", "initialCombo", 250, 20, kInitialIndexTwo) +
            ComboTemplate("Framework.ComboBox", "shortCombo", 250, 60, kInitialIndexTwo) +
            R"(<SubControl Class="Test.Plain" Name="card" XPositionAbs="130" YPositionAbs="20" XSizeAbs="110" YSizeAbs="24"><Skin Name="lwCard" LookList="lwSolidLooks"/>)" +
            BoxedComboTemplate("boxedCombo", 5, 2) + "</SubControl>" +
            R"(<SubControl Class="Framework.TextBox" Name="elsewhere" XPositionAbs="250" YPositionAbs="150" XSizeAbs="100" YSizeAbs="20" TabStop="6"><Skin Name="lwElsewhere" LookList="lwRows"/></SubControl>)");
    }
    void LoadListStrings() override
    {
        ASSERT_EQ(mFactory->LoadStringTables(mFolder.File(L"ComboStrings.xml"),
                                             mFolder.File(L"FrameworkStrings.xml"),
                                             LControlFactory::kEnglish),
                  0);
    }

    // Looks under the window's top control. The tests reach "boxedCombo" through its card instead.
    RCPtr<LComboBox> Combo(const wchar_t* name)
    {
        return RCPtr<LComboBox>::CastFrom(mRoot->GetTopControl()->GetSubControl(name));
    }
    static bool IsOpen(LComboBox& combo) { return combo.IsDropDownShown(); }
    static double Top(const LControl& control) { return control.GetRectInRoot().y; }

    RCPtr<LComboBox> mCombo;
    RCPtr<LListBox> mList;
};

TEST_F(ComboBoxTest, APressOpensTheListBelowTheBoxAndAPressOnTheOpenBoxClosesIt)
{
    ClickAt(50, 30);
    ASSERT_TRUE(IsOpen(*mCombo));
    EXPECT_EQ(Top(*mList), 40) << "the list's top edge on the box's bottom edge";
    EXPECT_EQ(mList->GetFrame().height, 60) << "three rows of twenty, all in view";
    EXPECT_TRUE(mList->HasFocus());
    EXPECT_EQ(mCombo->GetShownLookIndex(), LComboBox::kOpenHoveredLook);

    // Press and release are checked apart, so a list that closed on the press and opened again on
    // the release would be caught. The last look is the focused one because the box has the focus
    // again once its list is closed.
    Press(50, 30);
    EXPECT_FALSE(IsOpen(*mCombo)) << "the press closed the list and did not open it again";
    Release();
    EXPECT_FALSE(IsOpen(*mCombo));
    EXPECT_EQ(mCombo->GetShownLookIndex(), LComboBox::kHoveredFocusedLook);
}

TEST_F(ComboBoxTest, AListItsSkinLeavesClippedFloatsAboveThePageAndTakesTheClick)
{
    const RCPtr<LComboBox> boxed =
        RCPtr<LComboBox>::CastFrom(mRoot->GetTopControl()->GetSubControl(L"card")->GetSubControl(L"boxedCombo"));
    ASSERT_TRUE(boxed);
    const RCPtr<LListBox> list = boxed->GetListBox();
    Fill(*list, {L"One", L"Two", L"Three"});
    EXPECT_FALSE(list->GetClipToParent()) << "drawn after the window's tree, cut by no ancestor";
    EXPECT_EQ(list->GetLayout()->GetZOrder(), LDropDownControl::kPopupZOrder);
    EXPECT_EQ(mList->GetLayout()->GetZOrder(), LDropDownControl::kPopupZOrder);

    // The box covers x 135 to 235 and y 22 to 42: the card's (130, 20) plus its own (5, 2). This
    // point is its middle.
    ClickAt(185, 32);
    ASSERT_TRUE(IsOpen(*boxed));
    EXPECT_EQ(Top(*list), 42) << "below the box, outside the card";
    // The second row lies outside the box and the card: the window finds it there.
    PointT<long> local;
    const LControl* hit = mRoot->HitTest({185, 72}, false, &local);
    EXPECT_TRUE(hit != nullptr && list->Holds(hit)) << (hit != nullptr ? Text(hit->GetName()) : L"nothing");

    // The list starts at 42, so y 72 lies 30 pixels into it, halfway down the row of index 1. The
    // card ends at 44, so a list still clipped by it could not be hit here.
    ClickAt(185, 72);
    EXPECT_EQ(boxed->GetSelectedIndex(), 1);
    EXPECT_EQ(TextOf(boxed), L"Two");
    EXPECT_FALSE(IsOpen(*boxed));
}

TEST_F(ComboBoxTest, AListLongerThanTheRoomShowsItsBarAndTurnsWithTheWheel)
{
    const RCPtr<LComboBox> boxed =
        RCPtr<LComboBox>::CastFrom(mRoot->GetTopControl()->GetSubControl(L"card")->GetSubControl(L"boxedCombo"));
    ASSERT_TRUE(boxed);
    const RCPtr<LListBox> list = boxed->GetListBox();
    list->RemoveAllItems();
    for (int i = 0; i < 30; ++i)
        list->InsertItem(i, MakeStringTag(std::to_wstring(i).c_str()));
    ClickAt(185, 32);
    ASSERT_TRUE(IsOpen(*boxed));
    // Below the box there is room for 12 of the 30 rows (300 - 42 - 5 pixels).
    EXPECT_EQ(list->GetFrame().height, 240);
    const RCPtr<LControl> bar = list->GetSubControl(L"vBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetFrame().width, 10) << "the bar shows";
    EXPECT_EQ(bar->GetFrame().height, 240);

    // The point is inside the open list (y 42 to 282) and left of its bar, which takes the last 10
    // pixels up to x 235. It is the rows that get the wheel, not the bar.
    Wheel(185, 100, 0, kWheelBackward);
    EXPECT_GT(list->GetScrollOffset().y, 0) << "the wheel scrolls the open list";
    EXPECT_TRUE(IsOpen(*boxed));

    // Closed and opened again, the list shows the chosen entry (the first) from the top.
    boxed->SetSelectedIndex(0);
    PressKey(kEscape);
    ASSERT_FALSE(IsOpen(*boxed));
    ClickAt(185, 32);
    ASSERT_TRUE(IsOpen(*boxed));
    EXPECT_EQ(list->GetScrollOffset().y, 0);
}

TEST_F(ComboBoxTest, APressOutsideTheOpenListOnlyClosesIt)
{
    const RCPtr<LControl> elsewhere = mRoot->GetTopControl()->GetSubControl(L"elsewhere");
    ASSERT_TRUE(elsewhere);
    Listen(*elsewhere, {L"NID_MOUSE_DOWN"});
    ClickAt(50, 30);
    ASSERT_TRUE(IsOpen(*mCombo));

    ClickAt(300, 160);
    EXPECT_FALSE(IsOpen(*mCombo));
    EXPECT_TRUE(Notifications().empty()) << "the press went nowhere else";
    EXPECT_FALSE(elsewhere->HasFocus());
    EXPECT_TRUE(mCombo->HasFocus()) << "the box keeps the focus its list gave back";
    // Opening selects a row in the list, but that is not a choice: the box's own index stays -1
    // until an item is picked.
    EXPECT_EQ(mCombo->GetSelectedIndex(), -1) << "nothing chosen";

    // With the list closed, the next press reaches the text box.
    ClickAt(300, 160);
    EXPECT_TRUE(elsewhere->HasFocus());
    EXPECT_EQ(Notifications(), (CallLog{L"elsewhere NID_MOUSE_DOWN"}));
}

TEST_F(ComboBoxTest, NearTheWindowBottomTheListOpensAboveWithinTheRoomInWholeRows)
{
    const RCPtr<LComboBox> low = Combo(L"lowCombo");
    const RCPtr<LListBox> list = low->GetListBox();
    Fill(*list, {L"a", L"b", L"c"});
    // The box ends at 270, which leaves 30 pixels below it, too few for three rows of 20. That
    // sends the list above.
    low->ShowDropDown(true);
    EXPECT_EQ(Top(*list) + list->GetFrame().height, 250) << "the list's bottom edge on the box's top edge";
    EXPECT_EQ(list->GetFrame().height, 60);
    EXPECT_EQ(list->GetLayout()->GetMaxSize(1).absolute, 0) << "content that fits leaves no maximum";
    low->ShowDropDown(false);

    std::vector<std::wstring> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(std::to_wstring(i));
    list->RemoveAllItems();
    for (int i = 0; i < 20; ++i)
        list->InsertItem(i, MakeStringTag(String(many[static_cast<size_t>(i)].c_str())));
    // Twenty rows need 400 pixels. Of the 245 there are, 12 whole rows take 240, so the list runs
    // from y 10 to 250 and still touches the box.
    low->ShowDropDown(true);
    // 245 pixels above, less nothing for the frame, snapped down to 12 rows.
    EXPECT_EQ(list->GetFrame().height, 240);
    EXPECT_EQ(Top(*list) + list->GetFrame().height, 250);
}

TEST_F(ComboBoxTest, DraggingTheOpeningPressOntoAnItemChoosesIt)
{
    Listen(*mCombo, {L"NID_SELECTION_CHANGE"});
    Press(50, 30);
    ASSERT_TRUE(IsOpen(*mCombo));
    // The first move enters the top row (40 to 60), the second goes to y 90 in the third (80 to
    // 100). Only the row under the release is chosen: passing over the first row sends no
    // notification, hence the single entry in the log.
    Move(50, 45);
    Move(50, 40 + 2 * 20 + 10);
    Release();
    EXPECT_EQ(mCombo->GetSelectedIndex(), 2);
    EXPECT_EQ(TextOf(mCombo), L"Three");
    EXPECT_FALSE(IsOpen(*mCombo));
    EXPECT_EQ(Notifications(), (CallLog{L"combo NID_SELECTION_CHANGE"}));
}

TEST_F(ComboBoxTest, DownAndEnterOpenEscapeClosesFromTheBoxOrTheList)
{
    mCombo->SetFocus(true);
    PressKey(kDown);
    EXPECT_TRUE(IsOpen(*mCombo));
    EXPECT_TRUE(mList->HasFocus());
    PressKey(kEscape); // from the list, bubbling to the box
    EXPECT_FALSE(IsOpen(*mCombo));

    mCombo->SetFocus(true);
    PressKey(kEnter);
    EXPECT_TRUE(IsOpen(*mCombo));
    // Called directly to see the result: 0 means the box used the key, 1 that it left it alone.
    // With the list closed, Escape must come back as 1.
    EXPECT_EQ(mCombo->OnKeyDown(Key(KeyPress(kEscape))), 0);
    EXPECT_FALSE(IsOpen(*mCombo));
    EXPECT_EQ(mCombo->OnKeyDown(Key(KeyPress(kEscape))), 1) << "nothing to close";
    EXPECT_EQ(mCombo->OnKeyDown(Key(KeyPress(kDown) | KeyCode::ShiftBit)), 1) << "only the plain key";
}

TEST_F(ComboBoxTest, TheFocusMovingElsewhereClosesTheList)
{
    ClickAt(50, 30);
    ASSERT_TRUE(IsOpen(*mCombo));
    // No press is involved here, so the list has to close on the change of focus itself.
    ASSERT_EQ(mRoot->GetTopControl()->GetSubControl(L"elsewhere")->SetFocus(true), 0);
    EXPECT_FALSE(IsOpen(*mCombo));
}

TEST_F(ComboBoxTest, OpeningSelectsTheFirstItemOfTheBoxTextElseTheFirstItem)
{
    Fill(*mList, {L"A", L"B", L"A"});
    mCombo->ApplyText(L"A", true);
    mCombo->ShowDropDown(true);
    EXPECT_EQ(Selected(*mList), (std::vector<int>{0}));
    mCombo->ShowDropDown(false);

    // Opening compares exactly, unlike SetText, which ignores case. A match ignoring case would
    // select the row "B"; instead the selection falls back to the first row.
    mCombo->ApplyText(L"b", true); // exact comparison: no match
    mCombo->ShowDropDown(true);
    EXPECT_EQ(Selected(*mList), (std::vector<int>{0}));
    mCombo->ShowDropDown(false);

    mList->RemoveAllItems();
    mCombo->ShowDropDown(true);
    EXPECT_TRUE(Selected(*mList).empty());
    EXPECT_EQ(TextOf(mCombo), L"b");
}

TEST_F(ComboBoxTest, SetSelectedIndexShowsTheItemAndNotifiesOnlyAChange)
{
    Listen(*mCombo, {L"NID_SELECTION_CHANGE"});
    struct Case
    {
        int32_t index;
        int32_t result;
        const wchar_t* text;
        size_t notifications;
    };
    // The cases run in order on one box, and the notification counts add up. Index 5 takes the
    // selection from 1 to -1 without a notification, so the count stays 1; going on to 2 makes it
    // 2, and the last -1 leaves it there.
    const Case cases[] = {
        {1, 1, L"Two", 1},    {1, 1, L"Two", 1},     // the same index: the text again, no notification
        {5, -1, L"typed", 1},                        // past the end: the text stays, nothing sent
        {2, 2, L"Three", 2},  {-1, -1, L"typed", 2}, // none: the text stays, nothing sent
    };
    for (const Case& c : cases)
    {
        // Replaces the text but keeps the selected index. That is why the second case, again index
        // 1, has to restore "Two" yet sends nothing.
        mCombo->ApplyText(L"typed", true);
        EXPECT_EQ(mCombo->SetSelectedIndex(c.index), c.result) << c.index;
        EXPECT_EQ(mCombo->GetSelectedIndex(), c.result);
        EXPECT_EQ(TextOf(mCombo), c.text) << c.index;
        EXPECT_EQ(Notifications().size(), c.notifications) << c.index;
    }
    EXPECT_TRUE(Selected(*mList).empty()) << "no selection clears the list's";
}

TEST_F(ComboBoxTest, SetTextSelectsTheItemOfThatTextIgnoringCase)
{
    EXPECT_EQ(mCombo->SetText(L"two"), 0);
    EXPECT_EQ(mCombo->GetSelectedIndex(), 1);
    EXPECT_EQ(TextOf(mCombo), L"Two") << "the item's own text";

    EXPECT_EQ(mCombo->SetText(L"nine"), 0);
    EXPECT_EQ(mCombo->GetSelectedIndex(), -1);
    EXPECT_EQ(TextOf(mCombo), L"nine");
    // The result is 1 when the text is already the one shown, 0 when it was changed.
    EXPECT_EQ(mCombo->SetText(L"nine"), 1);
}

TEST_F(ComboBoxTest, SetItemCountBelowTheSelectionClearsIt)
{
    mCombo->SetSelectedIndex(2);
    // Two items leave 0 and 1 as valid indices, so the selected 2 is dropped rather than moved to
    // the last item. Raising the count later leaves a valid selection as it is.
    mCombo->SetItemCount(2);
    EXPECT_EQ(mCombo->GetSelectedIndex(), -1);
    mCombo->SetSelectedIndex(1);
    mCombo->SetItemCount(4);
    EXPECT_EQ(mCombo->GetSelectedIndex(), 1);

    mCombo->ShowDropDown(true);
    mCombo->SetItemCount(1);
    EXPECT_EQ(mList->GetFrame().height, 20) << "the open list placed again for one row";
}

TEST_F(ComboBoxTest, TextValidatedInTheTextBoxSelectsTheMatchingItem)
{
    const RCPtr<LComboBox> combo = Combo(L"textCombo");
    Fill(*combo->GetListBox(), {L"One", L"Two", L"Three"});
    const RCPtr<LTextBox> text = combo->GetTextBox();
    ASSERT_TRUE(text);
    Listen(*combo, {L"NID_SELECTION_CHANGE", L"NID_TEXTBOX_VALIDATED"});

    text->SetText(L"three");
    // Typed text is matched when it is validated. The match ignores case, and the item's own
    // spelling is written back to both the box and the text box.
    text->Validate();
    EXPECT_EQ(combo->GetSelectedIndex(), 2);
    EXPECT_EQ(TextOf(combo), L"Three");
    EXPECT_EQ(Text(text->GetText()), L"Three");

    text->SetText(L"four");
    text->Validate();
    EXPECT_EQ(combo->GetSelectedIndex(), -1);
    EXPECT_EQ(Text(text->GetText()), L"four") << "an unknown text stays typed";
    // The selection change comes before the validation that caused it. The second validation
    // clears the selection, which sends no selection change, so it adds only its own entry.
    EXPECT_EQ(Notifications(), (CallLog{L"textCombo NID_SELECTION_CHANGE", L"textCombo NID_TEXTBOX_VALIDATED",
                                        L"textCombo NID_TEXTBOX_VALIDATED"}));
}

TEST_F(ComboBoxTest, TheInitialIndexShowsThatItemOfTheStringTable)
{
    const RCPtr<LComboBox> initial = Combo(L"initialCombo");
    EXPECT_EQ(initial->GetSelectedIndex(), 2);
    EXPECT_EQ(TextOf(initial), L"Third");
    const RCPtr<LComboBox> shorter = Combo(L"shortCombo");
    // An initial index past the end is not cut down to the last item: nothing is selected and the
    // text stays empty.
    EXPECT_EQ(shorter->GetSelectedIndex(), -1) << "two items have no index 2";
    EXPECT_EQ(TextOf(shorter), L"");
}

TEST_F(ComboBoxTest, ADisabledBoxShowsTheDisabledLook)
{
    mCombo->SetEnabled(false);
    // Works the look out again here, so the check does not depend on whether SetEnabled does so
    // itself.
    mCombo->UpdateLook();
    EXPECT_EQ(mCombo->GetShownLookIndex(), LComboBox::kDisabledLook);
}

} // namespace
