// Menu descriptors: the menu keys of string tables read into trees, titles, the item operations,
// deep copies and the tree's release.

#include "NBFramework/ControlBase/MenuDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace NB;

namespace
{

using Keys = std::vector<std::pair<std::wstring, std::wstring>>;

// The returned string copies the characters before the temporary UTF-8 buffer is destroyed.
std::string Narrow(const String& text) { return text.ToUtf8().GetData(); }

// A table holding the entries in the order a string table keeps them (by ID).
RCPtr<LStringTable> MenuStringTable(const Keys& keys)
{
    LStringTable::Entries entries;
    for (const auto& key : keys)
        entries.emplace_back(key.first.c_str(), key.second.c_str());
    // The order settles which of two keys with the same item number comes first.
    // CONTEXT_MENU0.00.NID_A sorts before CONTEXT_MENU0.00.NID_B, and CONTEXT_MENU0.01 before
    // CONTEXT_MENU0.1, however a case lists them.
    std::sort(entries.begin(), entries.end(),
              [](const LStringTable::Entry& a, const LStringTable::Entry& b) { return a.first < b.first; });
    return LStringTable::Create(entries);
}

// An item as "label=id", "-" for a separator, "label{items}" for a submenu, with "(status)" after
// a status text; the items of a menu joined by ", ".
std::string Describe(const LMenuDescriptor& menu)
{
    std::string text;
    for (int index = 0; index < menu.GetItemCount(); ++index)
    {
        const LMenuItemDescriptor& item = *menu.GetItemAt(index);
        if (index > 0)
            text += ", ";
        // Tested before the texts and the ID, so whatever a separator carries in those fields does
        // not show in the description.
        if (item.mSeparator)
        {
            text += "-";
            continue;
        }
        text += Narrow(item.mText);
        // An empty notification ID is what marks a submenu here, so an item without ID or children
        // reads as "Inner{}". The enabled and checked states and the shortcut are left out; tests
        // that care about them must check them separately.
        if (item.mNotificationID.IsEmpty())
            text += "{" + Describe(item) + "}";
        else
            text += "=" + Narrow(item.mNotificationID);
        if (!item.mStatusText.IsEmpty())
            text += "(" + Narrow(item.mStatusText) + ")";
    }
    return text;
}

// Every menu of the table as "[items]", one after another.
std::string DescribeMenus(const Keys& keys)
{
    RCPtrArray<LMenuDescriptor> menus;
    const int count = LMenuDescriptor::BuildMenusFromStringTable(*MenuStringTable(keys), menus);
    // The returned count has to agree with the array that was filled. A table without menu keys
    // gives 0 menus and an empty string.
    EXPECT_EQ(count, menus.GetCount());
    std::string text;
    for (const RCPtr<LMenuDescriptor>& menu : menus)
        text += "[" + Describe(*menu) + "]";
    return text;
}

struct GrammarCase
{
    const char* name;
    Keys keys;
    const char* menus;
};

// Checks that every item below menu names its parent, and that the root has none.
void ExpectParentLinks(const LMenuDescriptor& menu)
{
    for (int index = 0; index < menu.GetItemCount(); ++index)
    {
        const LMenuItemDescriptor& item = *menu.GetItemAt(index);
        // Parents are compared by address, so a copied item that still pointed into the original
        // tree would fail even though both menus read the same.
        EXPECT_EQ(item.GetParent().Get(), &menu) << Narrow(item.mText);
        ExpectParentLinks(item);
    }
}

// A tag that reports when the object carrying it is destroyed.
class LifeMark : public LRefCountedObject
{
public:
    // The flag belongs to the test and has to outlive the mark, because the destructor writes to
    // it.
    explicit LifeMark(bool* alive) : mAlive(alive) { *mAlive = true; }
    ~LifeMark() override { *mAlive = false; }

private:
    bool* mAlive;
};

} // namespace

// A key reads as menu number, item number, then the item: CONTEXT_MENU0.02.- is a separator at
// position 2 of menu 0. A name ending in a dot opens a submenu, whose items carry that name in
// place of the item number's usual spot, as in CONTEXT_MENU0.Recent.00.NID_R. The value is the
// label, with a status text after the first bar; spaces around the bar are kept.
TEST(MenuDescriptor, KeysBecomeMenusByTheKeyGrammar)
{
    // Numbering must run from 0 without a gap: items 00, 01, 03 and 04 give two items, because the
    // search stops at 02. A submenu name is looked up from the menu's own prefix, not its
    // parent's, so Deep inside Recent is found as CONTEXT_MENU0.Deep.00. If keys exist for the
    // name but none is numbered 0, the submenu stays, empty; if no key names it, the item is
    // dropped. A submenu that would open itself is dropped too, and the items after it are still
    // read.
    const std::vector<GrammarCase> cases = {
        {"no menu keys", {{L"LABEL", L"x"}, {L"MENU_LABEL.00", L"File"}}, ""},
        {"the application's menus",
         {{L"CONTEXT_MENU0.00.NID_MENU_FILE_NEW_PRESET", L"New|New"},
          {L"CONTEXT_MENU0.01.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", L"Load"},
          {L"CONTEXT_MENU0.02.-", L"-"},
          {L"CONTEXT_MENU0.03.NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ",
           L"Quick Instrument | Create Quick Instrument"},
          {L"CONTEXT_MENU1.00.NID_KIT_MODE_REQ", L"Kit Editor|Kit Editor"}},
         "[New=NID_MENU_FILE_NEW_PRESET(New), Load=NID_MENU_FILE_LOAD_PRESET_FROM_FILE, -, "
         "Quick Instrument =NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ( Create Quick Instrument)]"
         "[Kit Editor=NID_KIT_MODE_REQ(Kit Editor)]"},
        {"menus come in menu order",
         {{L"CONTEXT_MENU1.00.NID_KIT_MODE_REQ", L"Kit"},
          {L"CONTEXT_MENU0.00.NID_MENU_FILE_NEW_PRESET", L"New"}},
         "[New=NID_MENU_FILE_NEW_PRESET][Kit=NID_KIT_MODE_REQ]"},
        {"keys without a menu number make the only menu",
         {{L"CONTEXT_MENU.00.NID_A", L"A"}, {L"CONTEXT_MENU0.00.NID_MENU_FILE_NEW_PRESET", L"New"}},
         "[A=NID_A]"},
        {"a gap drops the rest of the list",
         {{L"CONTEXT_MENU0.00.NID_A", L"A"},
          {L"CONTEXT_MENU0.01.NID_B", L"B"},
          {L"CONTEXT_MENU0.03.NID_D", L"D"},
          {L"CONTEXT_MENU0.04.NID_E", L"E"}},
         "[A=NID_A, B=NID_B]"},
        {"a repeated number keeps the first key",
         {{L"CONTEXT_MENU0.00.NID_B", L"B"},
          {L"CONTEXT_MENU0.00.NID_A", L"A"},
          {L"CONTEXT_MENU0.1.NID_C", L"C"},
          {L"CONTEXT_MENU0.01.NID_D", L"D"}},
         "[A=NID_A, D=NID_D]"},
        {"items 0 to 12 keep their numeric order",
         {{L"CONTEXT_MENU0.0.NID_I0", L"0"},
          {L"CONTEXT_MENU0.1.NID_I1", L"1"},
          {L"CONTEXT_MENU0.2.NID_I2", L"2"},
          {L"CONTEXT_MENU0.3.NID_I3", L"3"},
          {L"CONTEXT_MENU0.4.NID_I4", L"4"},
          {L"CONTEXT_MENU0.5.NID_I5", L"5"},
          {L"CONTEXT_MENU0.6.NID_I6", L"6"},
          {L"CONTEXT_MENU0.7.NID_I7", L"7"},
          {L"CONTEXT_MENU0.8.NID_I8", L"8"},
          {L"CONTEXT_MENU0.9.NID_I9", L"9"},
          {L"CONTEXT_MENU0.10.NID_I10", L"10"},
          {L"CONTEXT_MENU0.11.NID_I11", L"11"},
          {L"CONTEXT_MENU0.12.NID_I12", L"12"}},
         "[0=NID_I0, 1=NID_I1, 2=NID_I2, 3=NID_I3, 4=NID_I4, 5=NID_I5, 6=NID_I6, 7=NID_I7, 8=NID_I8, "
         "9=NID_I9, 10=NID_I10, 11=NID_I11, 12=NID_I12]"},
        {"menu 1 does not take the keys of menu 10, which follows menu 2",
         {{L"CONTEXT_MENU1.00.NID_ONE", L"One"},
          {L"CONTEXT_MENU10.00.NID_TEN", L"Ten"},
          {L"CONTEXT_MENU10.01.NID_TEN_B", L"Ten B"},
          {L"CONTEXT_MENU2.00.NID_TWO", L"Two"}},
         "[One=NID_ONE][Two=NID_TWO][Ten=NID_TEN, Ten B=NID_TEN_B]"},
        {"keys without an item or with an empty number add nothing",
         {{L"CONTEXT_MENU0.00", L"lonely"},
          {L"CONTEXT_MENU0..00.NID_X", L"X"},
          {L"CONTEXT_MENU0.00.NID_A", L"A"}},
         "[A=NID_A]"},
        {"status texts split at the first bar",
         {{L"CONTEXT_MENU0.00.NID_A", L"A|one|two"}, {L"CONTEXT_MENU0.01.NID_B", L"B"}},
         "[A=NID_A(one|two), B=NID_B]"},
        {"a dash is a separator whatever its text",
         {{L"CONTEXT_MENU0.00.-", L"Ignored|status"}, {L"CONTEXT_MENU0.01.NID_A", L"A"}},
         "[-, A=NID_A]"},
        {"submenus nest by name",
         {{L"CONTEXT_MENU0.00.Recent.", L"Recent|Recent files"},
          {L"CONTEXT_MENU0.01.NID_A", L"A"},
          {L"CONTEXT_MENU0.Recent.00.NID_R", L"R"},
          {L"CONTEXT_MENU0.Recent.01.Deep.", L"Deep"},
          {L"CONTEXT_MENU0.Deep.00.NID_D", L"D"}},
         "[Recent{R=NID_R, Deep{D=NID_D}}(Recent files), A=NID_A]"},
        {"a submenu whose keys are all misnumbered opens nothing",
         {{L"CONTEXT_MENU0.00.Sub.", L"Sub"}, {L"CONTEXT_MENU0.Sub.05.NID_X", L"X"}},
         "[Sub{}]"},
        {"a submenu that no key names is left out",
         {{L"CONTEXT_MENU0.00.Missing.", L"Missing"}, {L"CONTEXT_MENU0.01.NID_A", L"A"}},
         "[A=NID_A]"},
        {"every trailing dot goes before the lookup",
         {{L"CONTEXT_MENU0.00.Sub..", L"Sub"}, {L"CONTEXT_MENU0.Sub.00.NID_X", L"X"}},
         "[Sub{X=NID_X}]"},
        {"a submenu that opens itself stops there",
         {{L"CONTEXT_MENU0.00.Loop.", L"Loop"},
          {L"CONTEXT_MENU0.Loop.00.Loop.", L"Again"},
          {L"CONTEXT_MENU0.Loop.01.NID_A", L"A"}},
         "[Loop{A=NID_A}]"},
    };
    // A mismatch is reported under the case's name and the remaining cases still run.
    for (const GrammarCase& c : cases)
        EXPECT_EQ(DescribeMenus(c.keys), c.menus) << c.name;
}

TEST(MenuDescriptor, BuiltItemsAreEnabledAndLinkedToTheirParents)
{
    // The keys given here start at the item number: the CONTEXT_MENU prefix that selects a menu in
    // a whole string table is already gone, and submenu keys begin with the submenu's name.
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::BuildFromStringTable(
        {{L"00.Sub.", L"Sub"}, {L"01.NID_A", L"A"}, {L"Sub.00.NID_B", L"B"}, {L"Sub.01.-", L"-"}});
    // Fatal on a mismatch, because the lines below take the first item and read its list.
    ASSERT_EQ(Describe(*menu), "Sub{B=NID_B, -}, A=NID_A");
    EXPECT_FALSE(menu->GetParent());
    ExpectParentLinks(*menu);
    // The root's list and the submenu's list together hold the four built items, the separator
    // included. The plain pointers stay valid because menu keeps the tree alive.
    const std::vector<const LMenuDescriptor*> lists = {menu.Get(), menu->GetItemAt(0).Get()};
    for (const LMenuDescriptor* list : lists)
    {
        for (int index = 0; index < list->GetItemCount(); ++index)
        {
            EXPECT_TRUE(list->GetItemAt(index)->mEnabled);
            EXPECT_FALSE(list->GetItemAt(index)->mChecked);
            EXPECT_TRUE(list->GetItemAt(index)->mShortcutText.IsEmpty());
        }
    }
}

TEST(MenuDescriptor, TitlesAreListedByTheirNumbers)
{
    // A title's number is its index in the list, and missing numbers are filled with empty titles:
    // MENU_LABEL.07 alone gives eight entries, seven of them empty. A key with no digits counts as
    // 0. Order follows the number and not the text, so 9 comes before 10. A negative or huge
    // number is ignored, so 999999999 does not stretch the list to that length.
    const std::vector<std::pair<Keys, std::vector<std::string>>> cases = {
        {{{L"MENU_LABEL.00", L"File"}, {L"MENU_LABEL.01", L"Mode"}, {L"MENU_LABEL.02", L"Help"}},
         {"File", "Mode", "Help"}},
        {{{L"MENU_LABEL.07", L"Seventh"}}, {"", "", "", "", "", "", "", "Seventh"}},
        {{{L"MENU_LABEL.00", L"File"}, {L"MENU_LABEL.02", L"Help"}}, {"File", "", "Help"}},
        {{{L"MENU_LABEL.", L"No digits"}, {L"MENU_LABEL.10", L"Ten"}, {L"MENU_LABEL.9", L"Nine"}},
         {"No digits", "", "", "", "", "", "", "", "", "Nine", "Ten"}},
        {{{L"MENU_LABEL.-1", L"Negative"},
          {L"MENU_LABEL.999999999", L"Huge"},
          {L"CONTEXT_MENU0.00.NID_A", L"A"}},
         {}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> titles;
        for (const String& title : LMenuDescriptor::ReadMenuTitles(*MenuStringTable(c.first)))
            titles.push_back(Narrow(title));
        EXPECT_EQ(titles, c.second) << Narrow(String(c.first[0].first.c_str()));
    }
}

TEST(MenuDescriptor, InsertingRefusesBadIndexesNullItemsAndAncestors)
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    // A successful insert returns the new item count. Inserting at 0 again pushes B back, and an
    // index equal to the count, as with the separator, appends.
    EXPECT_EQ(menu->InsertItem(0, L"B", L"NID_B", true, false), 1);
    EXPECT_EQ(menu->InsertItem(0, L"A", L"NID_A", false, true), 2);
    EXPECT_EQ(menu->InsertSeparator(2), 3);
    EXPECT_EQ(Describe(*menu), "A=NID_A, B=NID_B, -");

    const RCPtr<LMenuItemDescriptor> stray = LMenuItemDescriptor::Create(L"C", L"NID_C", true, false);
    // The menu holds three items, so 3 is the last index accepted and 5 is refused. The refused
    // item must stay without a parent, or it would point to a menu that does not list it.
    EXPECT_LT(menu->InsertItemDescriptor(5, stray), 0);
    EXPECT_FALSE(stray->GetParent());
    EXPECT_EQ(menu->InsertItemDescriptor(0, nullptr), E_INVALIDARG);

    const RCPtr<LMenuItemDescriptor> sub = LMenuItemDescriptor::Create(L"Sub", L"", true, false);
    ASSERT_EQ(menu->InsertItemDescriptor(3, sub), 4);
    const RCPtr<LMenuItemDescriptor> inner = LMenuItemDescriptor::Create(L"Inner", L"", true, false);
    ASSERT_EQ(sub->InsertItemDescriptor(0, inner), 1);
    // Sub already holds Inner, so putting Sub into Inner would make a loop. A walk over the tree
    // such as Describe would then never end. The next line checks the shortest loop, an item
    // inside itself.
    EXPECT_EQ(inner->InsertItemDescriptor(0, sub), E_INVALIDARG) << "an ancestor would close a cycle";
    EXPECT_EQ(sub->InsertItemDescriptor(0, sub), E_INVALIDARG);
    // The refused inserts have left the tree as it was.
    EXPECT_EQ(Describe(*menu), "A=NID_A, B=NID_B, -, Sub{Inner{}}");
    ExpectParentLinks(*menu);
}

TEST(MenuDescriptor, ItemStatesAreReadByIndex)
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    // Enabled and checked get opposite values, so reading one in place of the other would show.
    menu->InsertItem(0, L"Copy", L"NID_EDIT_COPY_REQ", false, true);

    MenuItemState state;
    ASSERT_EQ(menu->GetItemState(0, state), 0);
    EXPECT_FALSE(state.mEnabled);
    EXPECT_TRUE(state.mChecked);
    EXPECT_EQ(Narrow(state.mText), "Copy");

    // The state still holds the checked flag and text of the previous read, and enabled is now set
    // as well. The failed read must therefore clear all three, which keeps a caller from using the
    // last item's state for an index that does not exist.
    state.mEnabled = true;
    EXPECT_EQ(menu->GetItemState(1, state), E_INVALIDARG);
    EXPECT_FALSE(state.mEnabled);
    EXPECT_FALSE(state.mChecked);
    EXPECT_TRUE(state.mText.IsEmpty());
    EXPECT_EQ(menu->GetItemState(-1, state), E_INVALIDARG);
}

TEST(MenuDescriptor, ACloneIsDeepAndIndependent)
{
    const RCPtr<LMenuDescriptor> original = LMenuDescriptor::BuildFromStringTable(
        {{L"00.NID_A", L"A|status A"}, {L"01.Sub.", L"Sub"}, {L"02.-", L"-"}, {L"Sub.00.NID_B", L"B"}});
    // Shortcut and states are not part of the keys, so they are set by hand to values a newly
    // built item does not have. One of them sits in the submenu, to show that the copy goes below
    // the first level.
    original->GetItemAt(0)->mShortcutText = L"Ctrl+A";
    original->GetItemAt(0)->mChecked = true;
    original->GetItemAt(1)->GetItemAt(0)->mEnabled = false;

    const RCPtr<LMenuDescriptor> copy = original->Clone();
    ASSERT_EQ(Describe(*copy), Describe(*original));
    EXPECT_FALSE(copy->GetParent());
    ExpectParentLinks(*copy);
    const LMenuItemDescriptor& first = *copy->GetItemAt(0);
    EXPECT_EQ(Narrow(first.mShortcutText), "Ctrl+A");
    EXPECT_TRUE(first.mChecked);
    EXPECT_FALSE(copy->GetItemAt(1)->GetItemAt(0)->mEnabled);
    EXPECT_TRUE(copy->GetItemAt(2)->mSeparator);

    // Copying an item takes its submenu along but not its place in the tree. Describe lists only
    // what is inside the item, hence B without the "Sub" label.
    const RCPtr<LMenuItemDescriptor> item = original->GetItemAt(1)->Clone();
    EXPECT_FALSE(item->GetParent()) << "a copied item starts without a parent";
    EXPECT_EQ(Describe(*item), "B=NID_B");

    // Fields, a nested list and the top list of the copy are all changed, and any item shared with
    // the original would alter this text. The separator goes in last because inserting at 0 shifts
    // the indexes used before it.
    const std::string before = Describe(*original);
    copy->GetItemAt(0)->mText = L"Changed";
    copy->GetItemAt(1)->GetItemAt(0)->mNotificationID = L"NID_CHANGED";
    copy->GetItemAt(1)->InsertItem(1, L"New", L"NID_NEW", true, false);
    copy->InsertSeparator(0);
    EXPECT_EQ(Describe(*original), before);
    EXPECT_FALSE(original->GetItemAt(1)->GetItemAt(0)->mNotificationID == L"NID_CHANGED");
}

TEST(MenuDescriptor, ReleasingTheRootFreesTheWholeTree)
{
    // Declared outside the block, since the marks write to the flags when the tree is destroyed at
    // its closing brace.
    bool rootAlive = false;
    bool subAlive = false;
    bool leafAlive = false;
    {
        const RCPtr<LMenuDescriptor> root = LMenuDescriptor::BuildFromStringTable(
            {{L"00.Sub.", L"Sub"}, {L"Sub.00.Deep.", L"Deep"}, {L"Deep.00.NID_A", L"A"}});
        // The marks sit on the root, on its submenu and on the leaf two levels further down, so a
        // branch that stayed alive at any of these would be noticed.
        root->SetTag(ConstRCPtr<LRefCountedObject>(new LifeMark(&rootAlive)));
        root->GetItemAt(0)->SetTag(ConstRCPtr<LRefCountedObject>(new LifeMark(&subAlive)));
        root->GetItemAt(0)->GetItemAt(0)->GetItemAt(0)->SetTag(
            ConstRCPtr<LRefCountedObject>(new LifeMark(&leafAlive)));
        // A parent holds its items and the items refer back to it, which plain reference counting
        // would never release. Counting the links back separately lets the tree go once root, the
        // last outside reference, is gone.
        EXPECT_GT(root->GetInternalRefCount(), 0) << "the items' links back count as internal";
    }
    EXPECT_FALSE(rootAlive);
    EXPECT_FALSE(subAlive);
    EXPECT_FALSE(leafAlive);
}

TEST(MenuDescriptor, RemovingAllItemsUnlinksThemAndKeepsTheMenuInItsTree)
{
    const RCPtr<LMenuDescriptor> root = LMenuDescriptor::BuildFromStringTable(
        {{L"00.Sub.", L"Sub"}, {L"Sub.00.NID_A", L"A"}, {L"Sub.01.NID_B", L"B"}});
    const RCPtr<LMenuItemDescriptor> sub = root->GetItemAt(0);
    // Holding the item here keeps it alive after it leaves the menu, so that its parent link can
    // still be read.
    const RCPtr<LMenuItemDescriptor> a = sub->GetItemAt(0);
    EXPECT_EQ(sub->RemoveAllItems(), 0);
    EXPECT_EQ(sub->GetItemCount(), 0);
    EXPECT_FALSE(a->GetParent());
    // Two items had linked back to sub. With both unlinked no internal reference may remain, while
    // sub's own link up to root is untouched.
    EXPECT_EQ(sub->GetInternalRefCount(), 0);
    EXPECT_EQ(sub->GetParent().Get(), root.Get()) << "refilling a submenu keeps it in its menu";
}
