// The menu bar: titles and menus from its string table, titles inserted by code, item states from
// the application's updater, the edit target while a menu is in use, and a skin change.

#include "MenusTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

// One string table and what the bar built from it must show. titles holds "name=text" pairs as
// Titles() writes them, so a title read from the table, where the label serves as both name and
// text, appears as "File=File".
struct TitleCase
{
    const char* what;
    MenuStrings strings;
    std::vector<std::wstring> titles;
    // The labels of each title's menu, in title order.
    std::vector<std::vector<std::wstring>> items;
};

// Eleven titles T0 .. T10 over eleven menus of one item each, I0 .. I10.
MenuStrings ElevenMenus()
{
    // Label numbers are padded to two digits but menu numbers are not, so i = 1 gives
    // "MENU_LABEL.01" with "CONTEXT_MENU1.00..." and i = 10 gives "MENU_LABEL.10" with
    // "CONTEXT_MENU10.00...". "CONTEXT_MENU1" is thus the beginning of "CONTEXT_MENU10", and plain
    // text order would put menu 10 before menu 2; a bar has to compare the whole number to pass.
    MenuStrings strings;
    for (int i = 0; i <= 10; ++i)
    {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        strings.emplace_back("MENU_LABEL." + number, "T" + std::to_string(i));
        strings.emplace_back("CONTEXT_MENU" + std::to_string(i) + ".00.NID_ITEM_" + std::to_string(i),
                             "I" + std::to_string(i));
    }
    return strings;
}

// An entry's position is its identity: entry i becomes the table of bar "case<i>" and is checked
// against that bar. The two cases with a gap differ only in the number of menus. Labels 00 and 02
// with three menus give three titles, the middle one with empty name and text ("="); the same
// labels with two menus give no title at all, not even "A".
const TitleCase kTitleCases[] = {
    {"three titles in key order",
     {{"MENU_LABEL.01", "Mode"},
      {"MENU_LABEL.00", "File"},
      {"MENU_LABEL.02", "Help"},
      {"CONTEXT_MENU0.00.NID_NEW", "New"},
      {"CONTEXT_MENU0.01.NID_OPEN", "Open"},
      {"CONTEXT_MENU1.00.NID_KIT", "Kit"},
      {"CONTEXT_MENU2.00.NID_ABOUT", "About"}},
     {L"File=File", L"Mode=Mode", L"Help=Help"},
     {{L"New", L"Open"}, {L"Kit"}, {L"About"}}},
    {"menu 10 after menu 9, and menu 1 keeps its own items",
     ElevenMenus(),
     {L"T0=T0", L"T1=T1", L"T2=T2", L"T3=T3", L"T4=T4", L"T5=T5", L"T6=T6", L"T7=T7", L"T8=T8", L"T9=T9",
      L"T10=T10"},
     {{L"I0"}, {L"I1"}, {L"I2"}, {L"I3"}, {L"I4"}, {L"I5"}, {L"I6"}, {L"I7"}, {L"I8"}, {L"I9"}, {L"I10"}}},
    {"a missing title number with as many menus gives an empty title",
     {{"MENU_LABEL.00", "A"},
      {"MENU_LABEL.02", "C"},
      {"CONTEXT_MENU0.00.NID_A", "a"},
      {"CONTEXT_MENU1.00.NID_B", "b"},
      {"CONTEXT_MENU2.00.NID_C", "c"}},
     {L"A=A", L"=", L"C=C"},
     {{L"a"}, {L"b"}, {L"c"}}},
    {"a missing title number with fewer menus adds no title",
     {{"MENU_LABEL.00", "A"},
      {"MENU_LABEL.02", "C"},
      {"CONTEXT_MENU0.00.NID_A", "a"},
      {"CONTEXT_MENU1.00.NID_B", "b"}},
     {},
     {}},
    {"menus without titles add no title", {{"CONTEXT_MENU0.00.NID_A", "a"}}, {}, {}},
    {"titles without menus add no title", {{"MENU_LABEL.00", "A"}}, {}, {}},
};

class MainMenuTitlesTest : public MenusTest
{
protected:
    // SetUp calls this to write the string tables and to size the skin. A non-empty result also
    // makes it show "cases" instead of "menus", so the bars of this fixture are "case0", "case1"
    // and so on, and "bar" is not on display.
    std::vector<MenuStrings> TitleCases() const override
    {
        std::vector<MenuStrings> cases;
        for (const TitleCase& c : kTitleCases)
            cases.push_back(c.strings);
        return cases;
    }
};

} // namespace

TEST_F(MainMenuTitlesTest, TitlesAndMenusComeFromTheStringTableInNumberOrder)
{
    for (size_t i = 0; i < std::size(kTitleCases); ++i)
    {
        // The index has to follow the same order as TitleCases(), since the bar's name is the only
        // link between a case and its control.
        const TitleCase& c = kTitleCases[i];
        SCOPED_TRACE(c.what);
        const RCPtr<LMainMenu> bar = Bar(L"case" + std::to_wstring(i));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(Titles(*bar), c.titles);
        std::vector<std::vector<std::wstring>> items;
        std::vector<long> expectedLefts;
        // For the cases that expect no title the loop does not run, and the empty vectors are then
        // compared with the empty expectations.
        for (int32_t t = 0; t < bar->GetMenuCount(); ++t)
        {
            items.push_back(Items(*bar->GetMenuAt(t)));
            // Titles are 40 wide, so T10 is expected at 400, although the bar itself is only 300
            // wide.
            expectedLefts.push_back(40 * t);
        }
        EXPECT_EQ(items, c.items);
        // Each title starts where the one before it ends.
        EXPECT_EQ(Lefts(*bar), expectedLefts);
        // The template is no title.
        EXPECT_EQ(bar->GetSubControl(LMainMenu::kTemplateName), nullptr);
    }
}

TEST_F(MenusTest, InsertingBeforeTheFirstTitleMovesEveryTitleOneToTheRight)
{
    const RCPtr<LMainMenu> bar = Bar();
    ASSERT_EQ(Titles(*bar), (std::vector<std::wstring>{L"File=File", L"Mode=Mode", L"Help=Help"}));
    // Keeps the title controls from before the insertion, to compare by identity afterwards.
    const std::vector<RCPtr<LComboMenu>> before = {bar->GetMenuAt(0), bar->GetMenuAt(1), bar->GetMenuAt(2)};

    EXPECT_EQ(bar->InsertMenuBefore(L"File", L"kit", L"Kit", MenuOf({L"Load", L"Save"})), 0);

    EXPECT_EQ(Titles(*bar),
              (std::vector<std::wstring>{L"kit=Kit", L"File=File", L"Mode=Mode", L"Help=Help"}));
    EXPECT_EQ(Items(*bar->GetMenuAt(0)), (std::vector<std::wstring>{L"Load", L"Save"}));
    // Each menu has to travel with its title: File's items are now found at index 1 and Help's at
    // index 3.
    EXPECT_EQ(Items(*bar->GetMenuAt(1)), (std::vector<std::wstring>{L"New", L"-", L"Open"}));
    EXPECT_EQ(Items(*bar->GetMenuAt(3)), (std::vector<std::wstring>{L"About"}));
    EXPECT_EQ(Lefts(*bar), (std::vector<long>{0, 40, 80, 120}));
    EXPECT_EQ(bar->GetMenuIndex(L"kit"), 0);
    EXPECT_EQ(bar->GetMenuIndex(L"Help"), 3);
    EXPECT_EQ(Text(bar->GetMenuName(1)), L"File");
    // The controls stayed; the titles moved along them.
    EXPECT_EQ(bar->GetMenuAt(0), before[0]);
    // This control showed Help before the insertion and shows Mode now. A pointer to a title
    // control therefore does not keep naming the same menu once a title is inserted in front of
    // it.
    EXPECT_EQ(bar->GetMenuAt(2), before[2]);

    // In the middle, and at the end by index.
    EXPECT_EQ(bar->InsertMenu(2, L"edit", L"Edit", MenuOf({L"Undo"})), 2);
    // The bar has five titles at this point, so index 5 equals the count and appends. InsertMenu
    // returns the index of the new title.
    EXPECT_EQ(bar->InsertMenu(5, L"last", L"Last", MenuOf({L"Z"})), 5);
    EXPECT_EQ(Titles(*bar), (std::vector<std::wstring>{L"kit=Kit", L"File=File", L"edit=Edit", L"Mode=Mode",
                                                       L"Help=Help", L"last=Last"}));
    EXPECT_EQ(Items(*bar->GetMenuAt(2)), (std::vector<std::wstring>{L"Undo"}));
    EXPECT_EQ(Items(*bar->GetMenuAt(3)), (std::vector<std::wstring>{L"Kit Editor", L"Instrument Editor"}));
    EXPECT_EQ(Lefts(*bar), (std::vector<long>{0, 40, 80, 120, 160, 200}));
}

TEST_F(MenusTest, RefusedInsertionsLeaveEveryTitleAsItWas)
{
    const RCPtr<LMainMenu> bar = Bar();
    const std::vector<std::wstring> titles = Titles(*bar);
    struct Refusal
    {
        const char* what;
        std::function<HRESULT()> insert;
    };
    // All refusals share one valid menu, so only the index or the name can be the reason for them.
    const RCPtr<LMenuDescriptor> menu = MenuOf({L"X"});
    // The bar has three titles, so index 3 would still append and 4 is the first index too high.
    // The duplicate name comes with the valid index 0, which leaves the name as the only cause.
    const Refusal refusals[] = {
        {"an index past the added titles", [&] { return bar->InsertMenu(4, L"x", L"X", menu); }},
        {"a negative index", [&] { return bar->InsertMenu(-1, L"x", L"X", menu); }},
        {"before a title the bar does not have",
         [&] { return bar->InsertMenuBefore(L"Edit", L"x", L"X", menu); }},
        {"a name a title has", [&] { return bar->InsertMenu(0, L"Mode", L"X", menu); }},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        EXPECT_EQ(refusal.insert(), E_INVALIDARG);
        // Checked after each refusal, so that a partly done insertion shows up under the case that
        // caused it.
        EXPECT_EQ(Titles(*bar), titles);
        EXPECT_EQ(Items(*bar->GetMenuAt(0)), (std::vector<std::wstring>{L"New", L"-", L"Open"}));
        EXPECT_EQ(Lefts(*bar), (std::vector<long>{0, 40, 80}));
    }
}

TEST_F(MenusTest, MenuIndexesCountOnlyTheAddedTitles)
{
    const RCPtr<LMainMenu> bar = Bar(L"fixedBar");
    // SetUp writes no string table for "fixedBar", so it starts with just the title from its skin,
    // which has a name but no text.
    ASSERT_EQ(Titles(*bar), (std::vector<std::wstring>{L"help="}));
    EXPECT_EQ(bar->GetMenuIndex(L"help"), -1);
    EXPECT_EQ(Text(bar->GetMenuName(0)), L"");

    // The first added title goes after the fixed one.
    EXPECT_EQ(bar->InsertMenu(0, L"one", L"One", MenuOf({L"a"})), 0);
    // Index 0 is the first place among the added titles: "zero" goes before "one" but stays behind
    // "help".
    EXPECT_EQ(bar->InsertMenu(0, L"zero", L"Zero", MenuOf({L"b"})), 0);
    EXPECT_EQ(Titles(*bar), (std::vector<std::wstring>{L"help=", L"zero=Zero", L"one=One"}));
    // FindMenuByName counts the fixed title and GetMenuIndex does not, so with one fixed title the
    // same entry is 2 for the first and 1 for the second. GetMenuName takes the second kind of
    // index.
    EXPECT_EQ(bar->FindMenuByName(L"one"), 2);
    EXPECT_EQ(bar->GetMenuIndex(L"one"), 1);
    EXPECT_EQ(Text(bar->GetMenuName(1)), L"one");
    EXPECT_EQ(Lefts(*bar), (std::vector<long>{0, 40, 80}));
    // A fixed title is no place to insert before.
    EXPECT_EQ(bar->InsertMenuBefore(L"help", L"two", L"Two", MenuOf({L"c"})), E_INVALIDARG);
}

namespace
{

// Disables the items whose notification it is told and checks the others.
class StateControl : public LControl
{
public:
    using LControl::LControl;

    // Answers from the notification id alone and ignores the menu and the item index. An item is
    // enabled unless its id equals mDisabled, and checked only if its id equals mChecked. The
    // result 0 means the state was filled in; a bar without an updater returns 1 instead.
    HRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>&, int, const String& notificationId,
                               MenuItemState& state) override
    {
        mAsked.push_back(Text(notificationId));
        state.mEnabled = notificationId != mDisabled;
        state.mChecked = notificationId == mChecked;
        return 0;
    }

    String mDisabled;
    String mChecked;
    // The ids in the order they were asked, so a test can check both which items were queried and
    // when.
    std::vector<std::wstring> mAsked;
};

} // namespace

TEST_F(MenusTest, ItemStatesComeFromTheUpdaterSetOnTheBarBeforeAMenuOpens)
{
    const RCPtr<LMainMenu> bar = Bar();
    MenuItemState state;
    EXPECT_EQ(bar->QueryMenuItemState(nullptr, 0, L"NID_MENU_OPEN", state), 1) << "no updater yet";

    const RCPtr<StateControl> control(new StateControl(nullptr, L"states"));
    control->mDisabled = L"NID_MENU_OPEN";
    control->mChecked = L"NID_MENU_NEW";
    EXPECT_FALSE(bar->SetMenuItemUpdater(control->GetMenuItemUpdater()));
    // The return value tells whether this updater was already set: false the first time, true now.
    // This also needs GetMenuItemUpdater to give an equal updater on both calls.
    EXPECT_TRUE(bar->SetMenuItemUpdater(control->GetMenuItemUpdater())) << "already the updater";

    const RCPtr<LComboMenu> file = bar->GetMenuAt(0);
    // The updater is asked as part of opening the menu; nothing in the test queries the items
    // directly.
    Click(*file);
    ASSERT_TRUE(file->IsDropDownShown());
    // Asked from the last item to the first, the separator left out.
    EXPECT_EQ(control->mAsked, (std::vector<std::wstring>{L"NID_MENU_OPEN", L"NID_MENU_NEW"}));
    const RCPtr<LMenuDescriptor> menu = file->GetMenuDescriptor();
    // The answers end up in the menu's descriptor, where the separator counts as item 1, so Open
    // is item 2 and New is item 0.
    EXPECT_FALSE(menu->GetItemAt(2)->mEnabled);
    EXPECT_TRUE(menu->GetItemAt(0)->mEnabled);
    EXPECT_TRUE(menu->GetItemAt(0)->mChecked);
    // The test created this control itself, outside the skin, so it also destroys it.
    control->Destroy();
}

TEST_F(MenusTest, WhileAMenuIsInUseEditCommandsGoToTheControlFocusedBefore)
{
    const RCPtr<LMainMenu> bar = Bar();
    const RCPtr<LControl> editor = Find(L"editor");
    EXPECT_EQ(bar->GetEditTarget(), nullptr) << "nothing was focused before";
    // The order matters: the editor must hold the focus before the title is clicked, because the
    // bar reports the control that was focused before the menu came into use.
    Click(*editor);
    Click(*bar->GetMenuAt(1));
    ASSERT_TRUE(bar->GetMenuAt(1)->IsDropDownShown());
    EXPECT_EQ(bar->GetFocusBeforeMenu(), editor);
    EXPECT_EQ(bar->GetEditTarget(), editor);
}

TEST_F(MenusTest, InsertedTitlesSurviveASkinChange)
{
    const RCPtr<LMainMenu> bar = Bar();
    ASSERT_EQ(bar->InsertMenu(1, L"kit", L"Kit", MenuOf({L"Load"})), 1);
    const std::vector<std::wstring> titles = Titles(*bar);

    // Rebuilding the bar from its own descriptor stands for the skin change. "kit" is in neither
    // the skin nor the string table, so it survives only if the bar carries it over.
    ASSERT_EQ(bar->BuildFromSkin(bar->GetDescriptor()), 0);

    EXPECT_EQ(Titles(*bar), titles);
    EXPECT_EQ(Items(*bar->GetMenuAt(1)), (std::vector<std::wstring>{L"Load"}));
    // Mode was moved from 1 to 2 by the insertion and must still have its own menu after the
    // rebuild.
    EXPECT_EQ(Items(*bar->GetMenuAt(2)), (std::vector<std::wstring>{L"Kit Editor", L"Instrument Editor"}));
    EXPECT_EQ(Lefts(*bar), (std::vector<long>{0, 40, 80, 120}));
    EXPECT_EQ(bar->GetMenuIndex(L"kit"), 1);
    // The titles still open their menus.
    EXPECT_EQ(bar->GetMenuAt(1)->ShowDropDown(true), 0);
    EXPECT_TRUE(bar->GetMenuAt(1)->IsDropDownShown());
    EXPECT_EQ(bar->GetMenuAt(1)->GetShownLookIndex(), LComboMenu::kTitleOpen);
}
