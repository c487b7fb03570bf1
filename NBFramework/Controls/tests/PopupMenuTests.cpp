// The popup menu driven as a person does, headless: a right click's context menu opened at the
// pointer of a 300 x 200 window, keys through OnKey, the pointer resting on rows while the test's
// clock moves and idle steps run, rows picked with the keyboard and the mouse. Every character is 7
// pixels wide; rows are 20 pixels high, and need 54 pixels besides their two texts (check box 3 +
// 16, a gap of 20, the shortcut 15 pixels from the right edge).

#include "NBFramework/Controls/PopupMenu.h"

#include "ControlsTestSupport.h"
#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/Notification/Notification.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/System/ShortcutText.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace NB;
using namespace NBTest;

namespace
{

// The shift binds tighter than the OR, so the virtual key lands in bits 16 and up beside the
// key-down flag: VK_DOWN, 0x28, gives 0x280000 plus KeyDownBit.
constexpr uint32_t MenuKey(uint32_t virtualKey) { return KeyCode::KeyDownBit | virtualKey << 16; }

// Must equal the YSizeAbs of templateItem in the skin below. A separator's row is this high too,
// so the five items of the standard menu make 100 pixels.
constexpr int kRowHeight = 20;

// The menu of most tests: First (Ctrl+F in the application's table), a separator, More (a submenu
// of two items), Off (disabled by the owner), Last.
enum Row : int
{
    // The values are the positions at which StandardMenu inserts the items and also the indexes
    // the popup reports, so a new item in the middle shifts every expectation after it.
    kFirst = 0,
    kSeparator = 1,
    kMore = 2,
    kOff = 3,
    kLast = 4,
};

// The tests depend on this geometry. The owner covers x 40 to 140 and y 30 to 90, so the default
// pointer (60, 50) lies on it. The contextMenu's width of 100 is the least a popup gets, and
// "other" is there to take the focus away. The tests look controls up by the names owner, other,
// contextMenu and hotKeyLabel.
const char* const kPopupSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Colorizers><Colorizer Name="ink" ColorType="SolidFill" Color="0xFF000000"/></Colorizers>
<Parts><Part Name="inkPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="ink"/></Parts>
<Looks>
  <Look Name="text">
    <ClientPart Name="inkPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x0" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x0" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
</Looks>
<LookLists>
  <LookList Name="one" NumLooks="0x1"><Look Name="text" Index="0"/></LookList>
  <LookList Name="rows" NumLooks="0xE"><Look Name="text" Index="0"/><Look Name="text" Index="1"/><Look Name="text" Index="2"/><Look Name="text" Index="3"/><Look Name="text" Index="4"/><Look Name="text" Index="5"/><Look Name="text" Index="6"/><Look Name="text" Index="7"/><Look Name="text" Index="8"/><Look Name="text" Index="9"/><Look Name="text" Index="10"/><Look Name="text" Index="11"/><Look Name="text" Index="12"/><Look Name="text" Index="13"/></LookList>
  <LookList Name="checks" NumLooks="0x9"><Look Name="text" Index="0"/><Look Name="text" Index="7"/><Look Name="text" Index="8"/></LookList>
</LookLists>
<Skins>
  <Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
    <SubControl Class="Test.Panel" Name="host" XSizeAbs="300" YSizeAbs="200">
      <SubControl Class="Test.MenuOwner" Name="owner" XPositionAbs="40" YPositionAbs="30" XSizeAbs="100" YSizeAbs="60" TabStop="1">
        <Skin Name="ownerSkin" LookList="one"/>
      </SubControl>
      <SubControl Class="Test.Panel" Name="other" XPositionAbs="200" YPositionAbs="150" XSizeAbs="40" YSizeAbs="20" TabStop="2"/>
    </SubControl>
    <SubControl Class="Framework.PopupMenu" Name="contextMenu" XSizeAbs="100" YSizeAbs="60" TabStop="0">
      <Skin Name="menuSkin" LookList="one">
        <SubControl Class="Framework.MenuItem" Name="templateItem" XSizeToControl="Client" XSizeRel="1" XSizeAbs="0" YSizeAbs="20">
          <Skin Name="rowSkin" LookList="rows">
            <SubControl Class="Framework.Button" Name="checkBox" XPositionAbs="3" YPositionAbs="2" XSizeAbs="16" YSizeAbs="16">
              <Skin Name="checkSkin" LookList="checks"/>
            </SubControl>
            <SubControl Class="Framework.Label" Name="hotKeyLabel" XPositionRel="1" XPositionAbs="-15" XPlacementAnchor="1" XSizeAbs="40" YSizeAbs="20">
              <Skin Name="hotKeySkin" LookList="one"/>
            </SubControl>
          </Skin>
          <CreateParamList><CreateParam ID="NOT_FOCUSABLE" Type="Boolean">True</CreateParam></CreateParamList>
        </SubControl>
      </Skin>
    </SubControl>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

// The control a right click opens the menu on: it answers for its items' states as a panel would,
// and records, in one log with the popup's own notifications, what its menu sends it.
class MenuOwner : public LControl
{
public:
    MenuOwner(LControl* parent, const String& name) : LControl(parent, name) {}

    // Answers 0 with the state stored for the notification ID, or 1 with the state left untouched
    // when none is stored. An item without an entry in mStates therefore shows as its descriptor
    // has it.
    HRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>&, int index, const String& notificationId,
                               MenuItemState& state) override
    {
        // Logged before the lookup, so that questions answered with 1 count too: First has no
        // entry in mStates, yet a test expects its index here.
        mAsked.push_back(index);
        const auto found = mStates.find(Text(notificationId));
        if (found == mStates.end())
            return 1;
        state = found->second;
        return 0;
    }

    // Logs a pick as ID, item index and item count, such as "NID_TEST_FIRST 0 of 5", then hands
    // every notification on to LControl, logged or not.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        const ConstRCPtr<LMenuActivationParam> picked =
            ConstRCPtr<LMenuActivationParam>::CastFrom(notification->mParam);
        // The cast gives null for a parameter of another type, so only menu activations that
        // arrive without a source distributor are logged.
        if (!source && picked && mLog != nullptr)
        {
            const ConstRCPtr<LMenuDescriptor> menu = ConstRCPtr<LMenuDescriptor>::CastFrom(picked->mMenu);
            // The count tells which menu the pick came from: 5 for the standard menu, 2 for its
            // submenu, and -1 if the payload carries no menu.
            mLog->push_back(std::wstring(notification->mID) + L" " + std::to_wstring(picked->mItemIndex) +
                            L" of " + std::to_wstring(menu ? menu->GetItemCount() : -1));
            mLastMenu = menu;
        }
        return LControl::ProcessNotification(source, notification);
    }

    // Not owned. It points at the fixture's mPicks and stays null until SetUp sets it, which is
    // why ProcessNotification tests it first.
    CallLog* mLog = nullptr;
    std::vector<int> mAsked;
    // Keyed by notification ID, not by index, so items that share an ID would share a state. Fill
    // it before opening a menu, because the popup asks while it opens.
    std::map<std::wstring, MenuItemState> mStates;
    // Holds a reference, so a test can still compare the menu's identity after the popup has
    // closed.
    ConstRCPtr<LMenuDescriptor> mLastMenu;
};

// Builds a fresh tree on each call, so a test may change its menu without touching another's. Each
// item goes in at the position equal to the count so far. The two flags are enabled and checked.
RCPtr<LMenuDescriptor> StandardMenu()
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    menu->InsertItem(kFirst, L"First", L"NID_TEST_FIRST", true, false);
    menu->InsertSeparator(kSeparator);
    // More has an empty notification ID and gets its meaning from its two child items. They are
    // numbered from 0 again, so an index only identifies an item together with its menu.
    const RCPtr<LMenuItemDescriptor> more = LMenuItemDescriptor::Create(L"More", L"", true, false);
    more->InsertItem(0, L"Sub A", L"NID_TEST_SUB_A", true, false);
    more->InsertItem(1, L"Sub B", L"NID_TEST_SUB_B", true, false);
    menu->InsertItemDescriptor(kMore, more);
    // Enabled in the tree on purpose: the row is disabled only by the owner's answer, which lets a
    // test see that the answer changes the popup's copy and not this descriptor.
    menu->InsertItem(kOff, L"Off", L"NID_TEST_OFF", true, false);
    menu->InsertItem(kLast, L"Last", L"NID_TEST_LAST", true, false);
    return menu;
}

// Opens real popups from the skin above and drives them by keys, direct selection and idle steps.
// The owner and the popup's own notifications write to the one log mPicks, so a test can check
// their order as well as their content.
class PopupMenuTest : public ControlsTest
{
protected:
    PopupMenuTest()
    {
        // The skin names these two classes, so they are registered in the constructor, which the
        // test framework runs before SetUp.
        mFactory->RegisterControlCreateFunction(L"Test.Panel", &CreateControl<LControl>);
        mFactory->RegisterControlCreateFunction(L"Test.MenuOwner", &CreateControl<MenuOwner>);
    }

    const char* GetSkin() const override { return kPopupSkin; }

    void SetUp() override
    {
        // Runs first, because the lines below need the application, the window and the controls it
        // provides.
        ControlsTest::SetUp();
        // Gives First its shortcut text "Ctrl+F", whose 6 characters also count in the 131 pixel
        // width that several tests expect.
        ASSERT_EQ(mApp->GetHotKeyManager()->GetKeyCodeTable().AddKey(
                      ParseShortcutText(L"Ctrl+VKEY_F"), InternNotificationName(L"NID_TEST_FIRST")),
                  0);
        mOwner = Child<MenuOwner>(L"owner");
        ASSERT_TRUE(mOwner);
        mOwner->mLog = &mPicks;
        mOwner->mStates[L"NID_TEST_OFF"] = {false, false, L"Off"};
        // The menu tests start with the owner focused in an active window: the focus has to come
        // back to it after a pick, and Key without a target needs a focus control.
        mWindow->mActive = true;
        ASSERT_EQ(mOwner->SetFocus(true), 0);
        // An arbitrary start, well away from 0. Tests read it back and add to it, so the number
        // itself carries no expectation.
        mApp->mMilliseconds = 100000;
    }

    void TearDown() override
    {
        // The fixture lets go of its popup and owner before the base class tears down, so that it
        // holds no reference to them at that point.
        mPopup.Reset();
        mOwner.Reset();
        ControlsTest::TearDown();
    }

    // Opens the standard menu as a right click on the owner does, the pointer at (x, y) of the
    // window; the popup also logs its own "NID_ITEM_ACTIVATED".
    RCPtr<LPopupMenu> Open(long x = 60, long y = 50, const RCPtr<LMenuDescriptor>& menu = StandardMenu())
    {
        // Set before the menu is shown, since the popup takes its place from the pointer while it
        // opens.
        mWindow->mPointer = {x, y};
        mOwner->ShowContextMenu(menu);
        // The popup becomes a child of the owner under its skin name. The result is null if
        // nothing opened, so each caller asserts it before use.
        mPopup = RCPtr<LPopupMenu>::CastFrom(mOwner->GetSubControl(L"contextMenu"));
        if (mPopup)
            mPopup->RegisterClient(mActivated, NID_ITEM_ACTIVATED, 0);
        return mPopup;
    }

    // Sends the key straight to one control, whatever has the focus. Tests use it to address a
    // submenu directly.
    HRESULT Key(const RCPtr<LControl>& to, uint32_t code)
    {
        return to->OnKey(LKeyParam::Create(KeyCode::FromCodeWord(code)));
    }
    // The key goes where the window sends keys: to the focus control.
    HRESULT Key(uint32_t code)
    {
        // Read anew for each key, so keys follow the focus into a submenu and back. Without a
        // focus control the result is E_FAIL, which fails any test that expects 0.
        LControl* focus = mWindow->GetFocusControl();
        return focus != nullptr ? Key(RCPtr<LControl>(focus), code) : E_FAIL;
    }

    // One idle step of the window at the clock's time.
    void IdleAt(uint32_t time)
    {
        // The clock moves first, so that work done in this step sees the new time. Calling it with
        // the current time is enough to let a closed popup remove itself.
        mApp->mMilliseconds = time;
        mWindow->mSource->Notify(LNotification::Create(L"NID_IDLE"));
    }

    // The pointer moves onto the row of the item at index of popup, as the hover selects it.
    void RestOn(const RCPtr<LPopupMenu>& popup, int index)
    {
        // Items and rows are numbered separately, so the index is first turned into a row and then
        // into that row's control.
        const RCPtr<LListBoxItem> row = popup->GetItemControl(popup->GetRowOfItem(index));
        ASSERT_TRUE(row);
        const PointT<double> at = row->GetRectInRoot();
        // Five pixels in from the rounded corner is well inside a row 20 pixels high, so rounding
        // can't put the pointer on a neighbour.
        mWindow->mPointer = {std::lround(at.x) + 5, std::lround(at.y) + 5};
        // Assigning mPointer sends no mouse message, so the selection that a hover would make is
        // made here by hand.
        popup->SelectRange(index, -1, true);
    }

    // A null popup counts as not shown, so tests can ask about a popup that may be gone.
    bool Shown(const RCPtr<LPopupMenu>& popup) const { return popup && popup->IsEffectivelyVisible(true); }

    RCPtr<MenuOwner> mOwner;
    RCPtr<LPopupMenu> mPopup;
    // Logs the bare ID, while the owner's entries carry "index of count" after it. That difference
    // keeps the two sources apart in mPicks.
    RCPtr<LambdaReceiver> mActivated{
        new LambdaReceiver([this](const ConstRCPtr<LNotification>& n) { mPicks.push_back(n->mID); })};
    // What the popup and the owner heard, in order.
    CallLog mPicks;
};

} // namespace

TEST_F(PopupMenuTest, OpensAtThePointerMovedBackIntoTheWindow)
{
    struct Case
    {
        const char* what;
        PointT<long> pointer;
        PointT<long> expected; // the popup's top-left corner in the window
    };
    // The popup is as wide as its widest row, "First" with "Ctrl+F" (5 + 6 characters and the
    // padding: 131 pixels), and 5 rows (one of them a separator) high.
    const Case cases[] = {
        {"room enough: at the pointer", {60, 50}, {60, 50}},
        {"ends on the right edge", {169, 50}, {169, 50}},
        {"near the right edge: moved left", {250, 50}, {169, 50}},
        {"near the bottom-right corner: moved left and up", {290, 190}, {169, 100}},
        {"at the window's corner", {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LPopupMenu> popup = Open(c.pointer.x, c.pointer.y);
        ASSERT_TRUE(popup) << c.what;
        EXPECT_EQ(popup->GetFrame().width, 131) << c.what;
        EXPECT_EQ(popup->GetFrame().height, 5 * kRowHeight) << c.what;
        const PointT<double> at = popup->GetRectInRoot();
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
        EXPECT_TRUE(Shown(popup)) << c.what;
        EXPECT_TRUE(popup->HasFocus()) << c.what;
        // Closing only hides the popup; it leaves the owner in an idle step. Open finds the popup
        // by name, so the old one must be gone before the next case.
        popup->Close();
        IdleAt(mApp->mMilliseconds);
    }
}

// Fourteen rows of 20 pixels make 280, more than the window's 200, so the top is held at 0 and the
// menu runs off the bottom. The width still fits: the skin's minimum of 100 from x = 120 ends at
// 220, so x stays at the pointer.
TEST_F(PopupMenuTest, ALargerMenuThanTheWindowOpensAtItsTopLeftCorner)
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    for (int i = 0; i < 14; ++i)
        menu->InsertItem(i, L"Item", L"NID_TEST_ITEM", true, false);
    const RCPtr<LPopupMenu> popup = Open(120, 150, menu);
    ASSERT_TRUE(popup);
    ASSERT_GT(popup->GetFrame().height, 200);
    EXPECT_EQ(popup->GetRectInRoot().y, 0);
    EXPECT_EQ(popup->GetRectInRoot().x, 120);
}

TEST_F(PopupMenuTest, OpensAtThePointerInAScrolledOwner)
{
    // The popup is a child of the scrolled owner, so its position has to make up for the offset.
    // If the offset were ignored, the popup would be 30 pixels away from the pointer.
    mOwner->SetScrollOffset({0, 30});
    const RCPtr<LPopupMenu> popup = Open(60, 50);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetRectInRoot().x, 60);
    EXPECT_EQ(popup->GetRectInRoot().y, 50);
}

TEST_F(PopupMenuTest, ShowsACopyOfTheMenuWithItemStatesAskedOfTheOwner)
{
    const RCPtr<LMenuDescriptor> menu = StandardMenu();
    mOwner->mStates[L"NID_TEST_LAST"] = {true, true, L"Last of them all"};
    const RCPtr<LPopupMenu> popup = Open(60, 50, menu);
    ASSERT_TRUE(popup);
    // From the last item to the first; separators and submenu items are not asked.
    EXPECT_EQ(mOwner->mAsked, (std::vector<int>{kLast, kOff, kFirst}));
    EXPECT_FALSE(popup->IsItemSelectable(kOff));
    EXPECT_TRUE(popup->IsItemChecked(kLast));
    EXPECT_EQ(Text(popup->GetItemText(kLast)), L"Last of them all");
    EXPECT_TRUE(menu->GetItemAt(kOff)->mEnabled) << "the owner's tree is never changed";
    EXPECT_EQ(Text(menu->GetItemAt(kLast)->mText), L"Last");
    // The new text makes the widest row, and the popup widens to it.
    EXPECT_EQ(popup->GetRequiredRowWidth(kLast), 16 * 7 + 54);
    EXPECT_EQ(popup->GetFrame().width, 16 * 7 + 54);

    // The disabled state has to reach the row's control and its look, not just the popup's item
    // data.
    const RCPtr<LListBoxItem> off = popup->GetItemControl(popup->GetRowOfItem(kOff));
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->IsEnabled(false));
    EXPECT_EQ(off->GetShownLookIndex(), LListBoxItem::kDisabledLook);
}

TEST_F(PopupMenuTest, ShowsTheFirstShortcutOfTheOwnersTheWindowsOrTheApplicationsTable)
{
    const RCPtr<LMenuDescriptor> menu = StandardMenu();
    // Set before opening, so the text is already in the tree when the popup copies it. A text that
    // is present wins over any table lookup.
    menu->GetItemAt(kLast)->mShortcutText = L"Set by code";
    const RCPtr<LPopupMenu> popup = Open(60, 50, menu);
    ASSERT_TRUE(popup);
    // This is the popup's own copy. The caller's menu is checked separately at the end and must
    // still have no text for First.
    const RCPtr<LMenuDescriptor>& shown = popup->GetDescriptor();
    // The expected text goes through the same formatter, so the test doesn't fix how a shortcut is
    // worded.
    EXPECT_EQ(Text(shown->GetItemAt(kFirst)->mShortcutText),
              Text(FormatShortcutText(ParseShortcutText(L"Ctrl+VKEY_F").mCode)));
    EXPECT_EQ(Text(shown->GetItemAt(kOff)->mShortcutText), L"") << "no table has a key for it";
    EXPECT_EQ(Text(shown->GetItemAt(kLast)->mShortcutText), L"Set by code");
    const RCPtr<LListBoxItem> first = popup->GetItemControl(popup->GetRowOfItem(kFirst));
    ASSERT_TRUE(first);
    EXPECT_EQ(TextOf(first->GetSubControl(L"hotKeyLabel")), Text(shown->GetItemAt(kFirst)->mShortcutText));
    EXPECT_TRUE(menu->GetItemAt(kFirst)->mShortcutText.IsEmpty()) << "only the copy gets the texts";
}

TEST_F(PopupMenuTest, UpAndDownSkipSeparatorsAndDisabledItems)
{
    const RCPtr<LPopupMenu> popup = Open();
    ASSERT_TRUE(popup);
    struct Step
    {
        uint32_t key;
        int32_t current;
    };
    // With no current row, Down goes to First. The next steps go over the separator to More and
    // over Off to Last, where another Down stays put instead of wrapping. Up takes the same way
    // back.
    const Step steps[] = {
        {MenuKey(VK_DOWN), kFirst}, {MenuKey(VK_DOWN), kMore}, {MenuKey(VK_DOWN), kLast},
        {MenuKey(VK_DOWN), kLast},  {MenuKey(VK_UP), kMore},   {MenuKey(VK_UP), kFirst},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(Key(step.key), 0);
        EXPECT_EQ(popup->GetEndIndex(), step.current);
    }
    EXPECT_FALSE(popup->GetSubmenu()) << "moving onto a submenu's row by key opens nothing";
}

TEST_F(PopupMenuTest, RightOpensTheSubmenuLeftClosesItAndEscapeClosesTheChain)
{
    const RCPtr<LPopupMenu> popup = Open();
    ASSERT_TRUE(popup);
    Key(MenuKey(VK_DOWN));
    Key(MenuKey(VK_DOWN));
    ASSERT_EQ(popup->GetEndIndex(), kMore);
    EXPECT_EQ(Key(MenuKey(VK_RIGHT)), 0);
    // The test's own reference keeps the submenu usable after Left has closed it, when the parent
    // no longer returns it.
    const RCPtr<LPopupMenu> submenu = popup->GetSubmenu();
    ASSERT_TRUE(submenu);
    EXPECT_TRUE(Shown(submenu));
    EXPECT_EQ(submenu->GetEndIndex(), 0) << "the submenu's first row";
    EXPECT_TRUE(submenu->HasFocus());
    EXPECT_EQ(submenu->GetDescriptor()->GetItemCount(), 2);

    // This key reaches the submenu, which took the focus when it opened; the parent's current row
    // must not move with it.
    Key(MenuKey(VK_DOWN));
    EXPECT_EQ(submenu->GetEndIndex(), 1);
    EXPECT_EQ(popup->GetEndIndex(), kMore) << "the parent keeps the submenu's row";

    EXPECT_EQ(Key(MenuKey(VK_LEFT)), 0);
    EXPECT_FALSE(popup->GetSubmenu());
    EXPECT_FALSE(Shown(submenu));
    EXPECT_TRUE(Shown(popup)) << "Left closes only the submenu";
    EXPECT_TRUE(popup->HasFocus());

    // Works without selecting More again, because Left gave the focus back to the parent and left
    // its row current.
    Key(MenuKey(VK_RIGHT));
    ASSERT_TRUE(popup->GetSubmenu());
    // The reopened submenu has the focus and receives Escape, yet the top popup has to close as
    // well.
    EXPECT_EQ(Key(MenuKey(VK_ESCAPE)), 0);
    EXPECT_FALSE(Shown(popup));
    IdleAt(mApp->mMilliseconds);
    EXPECT_FALSE(mOwner->GetSubControl(L"contextMenu")) << "a closed context menu removes itself";
    EXPECT_TRUE(mPicks.empty()) << "nothing was picked";
}

TEST_F(PopupMenuTest, EnterPicksTheCurrentItemAfterTheActivationNotification)
{
    const RCPtr<LPopupMenu> popup = Open();
    ASSERT_TRUE(popup);
    Key(MenuKey(VK_DOWN));
    EXPECT_EQ(Key(MenuKey(VK_RETURN)), 0);
    // Once from the pick, and once more from the list box's activation.
    EXPECT_EQ(mPicks, (CallLog{L"NID_ITEM_ACTIVATED", L"NID_TEST_FIRST 0 of 5", L"NID_ITEM_ACTIVATED"}));
    // Compares identity: the payload must carry the very copy the popup shows, so index and menu
    // belong together.
    EXPECT_EQ(mOwner->mLastMenu.Get(), popup->GetDescriptor().Get()) << "the payload names the popup's menu";
    EXPECT_FALSE(Shown(popup));
    EXPECT_TRUE(mOwner->HasFocus());
    IdleAt(mApp->mMilliseconds);
    EXPECT_FALSE(mOwner->GetSubControl(L"contextMenu"));
}

TEST_F(PopupMenuTest, PickingASubmenuItemClosesTheWholeChain)
{
    const RCPtr<LPopupMenu> popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->OpenSubmenu(kMore), 0);
    const RCPtr<LPopupMenu> submenu = popup->GetSubmenu();
    ASSERT_TRUE(submenu);
    // Selected directly and not by hovering, so neither the pointer nor the clock plays a part in
    // this test.
    submenu->SelectRange(1, -1, true);
    Key(RCPtr<LControl>(submenu.Get()), MenuKey(VK_RETURN));
    ASSERT_EQ(mPicks.size(), 1u) << "only the submenu, not watched here, sent its activation";
    // The index and the count are those of the submenu. Counted in the parent's menu, the entry
    // would end in "of 5".
    EXPECT_EQ(mPicks[0], L"NID_TEST_SUB_B 1 of 2");
    EXPECT_FALSE(Shown(popup));
    EXPECT_FALSE(Shown(submenu));
    IdleAt(mApp->mMilliseconds);
    EXPECT_FALSE(mOwner->GetSubControl(L"contextMenu"));
}

TEST_F(PopupMenuTest, ActivatingASubmenuRowOpensItAndKeepsTheMenuOpen)
{
    const RCPtr<LPopupMenu> popup = Open();
    ASSERT_TRUE(popup);
    // Enter on the row.
    popup->SelectRange(kMore, -1, true);
    EXPECT_EQ(Key(MenuKey(VK_RETURN)), 0);
    ASSERT_TRUE(popup->GetSubmenu());
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Shown(popup->GetSubmenu()));
    EXPECT_EQ(popup->GetSubmenu()->GetEndIndex(), 0);
    EXPECT_TRUE(mPicks.empty()) << "nothing is picked";
    // Back to the state before Enter, so that a submenu found after the click can only have been
    // opened by the click.
    popup->CloseSubmenu();

    // A click on the row: press, then release over it, as the list box gets them in a drop-down.
    const RectT<double> row = popup->GetItemRect(kMore);
    const LPointParam::Point inRow{static_cast<int32_t>(row.x + 5), static_cast<int32_t>(row.y + 5)};
    // Calls the list box's release hook directly, with a point 5 pixels inside the row in the
    // popup's own coordinates.
    popup->OnLeftUpHook(LMouseButtonParam::Create(inRow, 0, kMouseButtonLeft, 0));
    ASSERT_TRUE(popup->GetSubmenu());
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Shown(popup->GetSubmenu()));
    EXPECT_TRUE(mPicks.empty());
}

TEST_F(PopupMenuTest, Resting250MillisecondsOnASubmenuRowOpensTheSubmenuBesideIt)
{
    const RCPtr<LPopupMenu> popup = Open(60, 50);
    ASSERT_TRUE(popup);
    // Taken before the pointer comes to rest, as the delay counts from that moment. It has to be
    // exceeded: 250 ms is still too early, 251 ms opens the submenu.
    const uint32_t start = mApp->mMilliseconds;
    RestOn(popup, kMore);
    EXPECT_TRUE(popup->IsSubmenuPending());
    IdleAt(start + 250);
    EXPECT_FALSE(popup->GetSubmenu()) << "not before the delay has passed";
    IdleAt(start + 251);
    const RCPtr<LPopupMenu> submenu = popup->GetSubmenu();
    ASSERT_TRUE(submenu);
    EXPECT_FALSE(popup->IsSubmenuPending());
    // Right of the row, level with it.
    const PointT<double> at = submenu->GetRectInRoot();
    const RectT<double> row = popup->GetItemRect(kMore);
    // The popup sits at (60, 50), so a point of its own plus that offset is a window position. The
    // submenu ends at 60 + 131 + 100 = 291, inside the 300, so it isn't moved to the left.
    EXPECT_EQ(at.x, 60 + row.x + row.width);
    EXPECT_EQ(at.y, 50 + row.y);

    // Into the submenu: the parent keeps its row and its timer stays stopped.
    RestOn(submenu, 1);
    EXPECT_EQ(popup->GetEndIndex(), kMore);
    EXPECT_FALSE(popup->IsSubmenuPending());

    // Onto another row of the parent: the submenu closes 250 ms later.
    const uint32_t moved = start + 1000;
    // The clock moves before the pointer does, so the closing delay is measured from here and not
    // from the time the submenu opened.
    mApp->mMilliseconds = moved;
    RestOn(popup, kFirst);
    IdleAt(moved + 250);
    EXPECT_TRUE(popup->GetSubmenu());
    IdleAt(moved + 251);
    EXPECT_FALSE(popup->GetSubmenu());
    EXPECT_FALSE(Shown(submenu));
}

TEST_F(PopupMenuTest, OpensSubmenusLeftAtTheRightEdgeOfTheWindow)
{
    struct Case
    {
        const char* what;
        long pointerX;
        bool left;
    };
    // The popup is 131 pixels wide; its submenu 100 (the skin's width is its minimum).
    const Case cases[] = {
        {"room to the right", 60, false},
        {"ends on the right edge", 69, false},
        {"right edge crossed, but left would cross the left edge: right after all", 70, false},
        {"right edge crossed: left of the popup", 150, true},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LPopupMenu> popup = Open(c.pointerX, 50);
        ASSERT_TRUE(popup) << c.what;
        ASSERT_EQ(popup->OpenSubmenu(kMore), 0) << c.what;
        const RCPtr<LPopupMenu> submenu = popup->GetSubmenu();
        ASSERT_TRUE(submenu) << c.what;
        const double popupX = popup->GetRectInRoot().x;
        const double submenuX = submenu->GetRectInRoot().x;
        if (c.left)
            EXPECT_EQ(submenuX + submenu->GetFrame().width, popupX) << c.what;
        else
            EXPECT_GE(submenuX, popupX + popup->GetFrame().width - 1) << c.what;
        popup->Close();
        IdleAt(mApp->mMilliseconds);
    }
}

TEST_F(PopupMenuTest, KeepsItemsNumberedAboveNineInOrder)
{
    LStringTable::Entries keys;
    for (int i = 0; i < 12; ++i)
        keys.emplace_back(String(L"CONTEXT_MENU.") + String(std::to_wstring(i).c_str()) + L".NID_TEST_ITEM",
                          String(std::to_wstring(i).c_str()));
    // Sorted as text, the numbers 10 and 11 come before 2. Building the menu from this order shows
    // that the items are arranged by number and not by their place in the table.
    LStringTable::Entries sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    const RCPtr<LStringTable> table = LStringTable::Create(sorted);
    RCPtrArray<LMenuDescriptor> menus;
    ASSERT_EQ(LMenuDescriptor::BuildMenusFromStringTable(*table, menus), 1);
    const RCPtr<LPopupMenu> popup = Open(10, 10, menus.ElementAt(0));
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->GetItemCount(), 12u);
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(Text(popup->GetItemText(i)), std::to_wstring(i));
}

TEST_F(PopupMenuTest, LosingTheFocusClosesTheMenu)
{
    const RCPtr<LPopupMenu> popup = Open();
    ASSERT_TRUE(popup);
    // A submenu is open as well, so the whole chain has to go. Moving the focus from a popup into
    // its own submenu leaves the menu open; only a control outside the chain closes it.
    ASSERT_EQ(popup->OpenSubmenu(kMore), 0);
    const RCPtr<LControl> other = mHost->GetSubControl(L"other");
    ASSERT_TRUE(other);
    ASSERT_EQ(other->SetFocus(true), 0);
    EXPECT_FALSE(Shown(popup));
    // Closing is a state of its own: the popup is hidden at once but remains the owner's child
    // until the idle step.
    EXPECT_TRUE(popup->IsClosing());
    IdleAt(mApp->mMilliseconds);
    EXPECT_FALSE(mOwner->GetSubControl(L"contextMenu"));
}

TEST_F(PopupMenuTest, RefusesWhatItCannotShow)
{
    const RCPtr<LPopupMenu> popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->SetDescriptor(nullptr), E_INVALIDARG);
    EXPECT_EQ(popup->GetDescriptor()->GetItemCount(), 5) << "the menu stays";
    EXPECT_EQ(popup->OpenSubmenu(kFirst), E_INVALIDARG) << "an item without items";
    EXPECT_EQ(popup->OpenSubmenu(17), E_INVALIDARG);
    // The valid indexes are 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(popup->SetItemState(5, {}), E_INVALIDARG);
    // Same flags and text as the item already has. The result 1 means nothing to do and is not an
    // error.
    EXPECT_EQ(popup->SetItemState(kFirst, {true, false, L"First"}), 1) << "unchanged";
    EXPECT_EQ(popup->SwapItems(0, 4), E_NOTIMPL);
    EXPECT_EQ(popup->ShowParentItem(kMore), E_INVALIDARG) << "a top popup has no parent popup";
    EXPECT_EQ(popup->SetNotificationTarget(nullptr), E_INVALIDARG);
}
