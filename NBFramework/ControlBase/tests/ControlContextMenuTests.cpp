// A control's context-menu services, headless: menus from the control's own string table, the
// relays that send a menu command where its keyboard shortcut goes, and the menu-item updater.

#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/MenuPopup.h"
#include "NBFramework/ControlBase/tests/ControlTestSupport.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"
#include "NBFramework/Notification/tests/NotificationTestSupport.h"
#include "NBFramework/System/ShortcutText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NB;
using namespace NBTest;

namespace
{

// Bounds every wait for a posted delivery; a loaded machine delivers in far less.
constexpr DWORD kDeliveryTimeoutMs = 10000;

// The application's table carries the editor's copy shortcut; the control "owner" has a menu of
// its own; "bare" has a table without menu keys.
const char* const kStrings =
    "<r><Application Name=\"Tessery\">"
    "<StringTable ID=\"|Tessery\">"
    "<String ID=\"GHK.NID_EDIT_COPY_REQ\"><Locale LCID=\"9\">Ctrl+VKEY_C</Locale></String>"
    "<String ID=\"GHK.NID_EDIT_CUT_REQ\"><Locale LCID=\"9\">Ctrl+VKEY_X</Locale></String>"
    "</StringTable>"
    "<StringTable ID=\"Tessery|owner\">"
    "<String ID=\"CONTEXT_MENU.00.NID_EDIT_COPY_REQ\"><Locale LCID=\"9\">Copy|Copies the selection</Locale>"
    "</String>"
    "<String ID=\"CONTEXT_MENU.01.-\"><Locale LCID=\"9\">-</Locale></String>"
    "<String ID=\"CONTEXT_MENU.02.NID_KIT_MODE_REQ\"><Locale LCID=\"9\">Kit Editor</Locale></String>"
    "</StringTable>"
    "<StringTable ID=\"Tessery|bare\">"
    "<String ID=\"LABEL\"><Locale LCID=\"9\">Bare</Locale></String>"
    "</StringTable>"
    "</Application></r>";

// A control that answers for its items as a panel would: it checks the kit-mode item.
class StatefulControl : public CountedControl
{
public:
    using CountedControl::CountedControl;

    // Returns 1 for an item it has nothing to say about and leaves the state as it came in; 0
    // means it has set the state.
    HRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>&, int index, const String& notificationId,
                               MenuItemState& state) override
    {
        // Recorded before the ID is tested, so an item that gets no answer still counts as asked.
        mAsked.push_back(index);
        if (notificationId != L"NID_KIT_MODE_REQ")
            return 1;
        state.mChecked = true;
        return 0;
    }

    std::vector<int> mAsked;
};

// A popup menu as the skin's "contextMenu" template makes it: it records what the control asks.
class RecordingPopup : public CountedControl, public IMenuPopup
{
public:
    using CountedControl::CountedControl;

    // Notes whether the popup is already visible at this moment, because the menu has to be in
    // place before the popup shows.
    HRESULT SetDescriptor(const RCPtr<LMenuDescriptor>& menu) override
    {
        mSteps.push_back(IsVisible() ? L"descriptor, shown" : L"descriptor, hidden");
        mMenu = menu;
        return 0;
    }
    HRESULT CalculatePosition() override
    {
        mSteps.push_back(L"placed");
        return 0;
    }

    // One list for the popup's own calls and for the owner's OnContextMenuOpening, so a single
    // comparison checks the order across both objects.
    std::vector<std::wstring> mSteps;
    // Keeps a reference to the descriptor itself, which lets the test check by address that the
    // popup got the control's menu and not a rebuilt one.
    RCPtr<LMenuDescriptor> mMenu;
};

// An owner that writes its opening hook into the popup's list, between the popup's own entries.
class OpeningOwner : public CountedControl
{
public:
    using CountedControl::CountedControl;

    HRESULT OnContextMenuOpening(LControl* popup) override
    {
        // The hook receives a plain LControl, so the cast finds the recording type; a popup of
        // another type is passed over without an entry.
        if (RecordingPopup* recording = dynamic_cast<RecordingPopup*>(popup))
            recording->mSteps.push_back(L"opening");
        return 0;
    }
};

// The class "Test.Popup" has to match the name the right-click test registers with the factory,
// and "contextMenu" is the name under which that test looks the popup up. The other tests load no
// skin.
const char* const kPopupSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Skins>
  <Skin Name="Default" FontName="DejaVu Sans">
    <SubControl Class="Test.Popup" Name="contextMenu" XSizeAbs="100" YSizeAbs="50"/>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

// Builds a menu from pairs written without the "CONTEXT_MENU." prefix of the string table. A key
// is an order number and a notification ID, as in "00.NID_EDIT_CUT_REQ"; a key that ends in a dot,
// as "01.Edit.", names a submenu, whose items then start with "Edit.".
RCPtr<LMenuDescriptor> MenuOf(const LStringTable::Entries& pairs)
{
    return LMenuDescriptor::BuildFromStringTable(pairs);
}

// Sets up two roads for a command, each with its own recorder: the application's shortcuts lead to
// the notification centre, the window's shortcuts to a receiver of their own. The list that grows
// therefore tells which table answered.
class ControlContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.WriteUtf16(L"Strings.xml", kStrings);
        ASSERT_EQ(mFactory->LoadStringTables(mFolder.File(L"Strings.xml"), mFolder.File(L"Strings.xml"), 9),
                  0);
        mApp = RCPtr<TestApplication>(new TestApplication(mFactory, &mLog));
        // "GHK" is the key prefix in the application's string table: "GHK.NID_EDIT_COPY_REQ" with
        // the text "Ctrl+VKEY_C" becomes the shortcut of NID_EDIT_COPY_REQ. The string tables must
        // be loaded before this.
        ASSERT_EQ(mApp->GetHotKeyManager()->GetKeyCodeTable().LoadFromStringTable(
                      mApp->GetApplicationStringTable(), L"GHK"),
                  0);
        mCenter = GetApplicationNotificationCenter();
        // Paste is listened for although the application has no shortcut for it, so a paste sent
        // down the wrong road would be heard and not lost.
        for (const wchar_t* id : {L"NID_EDIT_COPY_REQ", L"NID_EDIT_CUT_REQ", L"NID_EDIT_PASTE_REQ"})
            ASSERT_EQ(mCenter->RegisterClient(mApplicationListener, id, 0), 0);

        // The window's own table: paste, and cut, which the application has too.
        mWindowShortcuts = LGlobalHotKeyManager::Create(mWindowReceiver);
        KeyCodeTable& table = mWindowShortcuts->GetKeyCodeTable();
        ASSERT_EQ(table.AddKey(ParseShortcutText(L"Ctrl+VKEY_V"), L"NID_EDIT_PASTE_REQ"), 0);
        // The keys differ from the application's Ctrl+X on purpose of the lookup: a relay goes by
        // the notification ID, so both tables can answer for cut whatever key they give it.
        ASSERT_EQ(table.AddKey(ParseShortcutText(L"Shift+VKEY_DELETE"), L"NID_EDIT_CUT_REQ"), 0);
        // A control sees this table through its root window. A test that doesn't call
        // SetRootWindow has the application's shortcuts alone.
        mWindow->mShortcuts = mWindowShortcuts.Get();
    }

    void TearDown() override
    {
        // The centre comes from a global function and isn't owned by the fixture, so the listener
        // must be taken out before the fixture's delivery list goes away.
        mCenter->UnregisterClientFromAll(mApplicationListener.Get());
        mCenter = nullptr;
        mApp = nullptr;
        // Read after the test body's own references have ended and the application has been
        // released, so what is still counted here was kept by something else.
        EXPECT_EQ(CountedControl::sAlive, 0) << "a test leaked controls";
    }

    // Hands the control a command as a popup menu hands it a picked item: without a source, with
    // the activation record as payload.
    HRESULT Pick(LControl& control, const wchar_t* command)
    {
        // The result tells what became of the pick: 1 when a relay took the command, 0 when none
        // was registered for it.
        return control.ProcessNotification(nullptr, LNotification::Create(command, mActivationPayload));
    }

    // Drains the application centre as the idle processing does, until its listener has heard
    // something or the time-out has passed.
    bool WaitForApplicationDelivery()
    {
        const DWORD start = GetTickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 milliseconds. On a time-out the function returns false and the caller's
        // assertion reports it.
        while (mApplicationDeliveries.empty() && GetTickCount() - start < kDeliveryTimeoutMs)
            LNotificationCenterManager::GetInstance()->ProcessQueues(false);
        return !mApplicationDeliveries.empty();
    }

    ScratchFolder mFolder;
    CallLog mLog;
    // The name matches the Application element in both the string tables and the skin.
    const RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Tessery");
    RCPtr<TestApplication> mApp;
    RCPtr<LNotificationCenter> mCenter;
    // Both lists stand before the recording clients, which are given their addresses; members are
    // destroyed in reverse order, so the fixture drops its clients first.
    std::vector<Delivery> mApplicationDeliveries;
    std::vector<Delivery> mWindowDeliveries;
    const RCPtr<RecordingClient> mApplicationListener{
        new RecordingClient(&mApplicationDeliveries, "application")};
    // Handed straight to the window's shortcut manager and not registered with the centre. Its
    // deliveries arrive during the pick, so the tests read the list without waiting.
    const RCPtr<RecordingClient> mWindowReceiver{new RecordingClient(&mWindowDeliveries, "window")};
    RCPtr<LGlobalHotKeyManager> mWindowShortcuts;
    const RCPtr<FakeRootWindow> mWindow{new FakeRootWindow(&mLog, L"w")};
    // Stands for the popup's activation record.
    const ConstRCPtr<LRefCountedObject> mActivationPayload{new CountedPayload(7)};
};

} // namespace

TEST_F(ControlContextMenuTest, MenusComeFromTheControlsOwnStringTable)
{
    const RCPtr<CountedControl> owner(new CountedControl(nullptr, L"owner"));
    RCPtrArray<LMenuDescriptor> menus;
    // Appends to the array instead of replacing it, which the later calls with the same array rely
    // on.
    ASSERT_EQ(owner->CreateContextMenuDescriptor(menus), 0);
    ASSERT_EQ(menus.GetCount(), 1);
    const LMenuDescriptor& menu = *menus[0];
    ASSERT_EQ(menu.GetItemCount(), 3);
    // The table's text "Copy|Copies the selection" is split at the bar into the item's text and
    // its status text.
    EXPECT_TRUE(menu.GetItemAt(0)->mText == L"Copy");
    EXPECT_TRUE(menu.GetItemAt(0)->mStatusText == L"Copies the selection");
    EXPECT_TRUE(menu.GetItemAt(0)->mNotificationID == L"NID_EDIT_COPY_REQ");
    // The table entry with "-" as its ID and text becomes a separator, which still takes up an
    // index: Kit Editor is item 2.
    EXPECT_TRUE(menu.GetItemAt(1)->mSeparator);
    EXPECT_TRUE(menu.GetItemAt(2)->mNotificationID == L"NID_KIT_MODE_REQ");

    const RCPtr<CountedControl> bare(new CountedControl(nullptr, L"bare"));
    // A table without matching keys is a success with nothing added; the one menu in the array is
    // still the owner's.
    EXPECT_EQ(bare->CreateContextMenuDescriptor(menus), 0);
    EXPECT_EQ(menus.GetCount(), 1) << "a table without menu keys adds no menu";

    const RCPtr<CountedControl> tableless(new CountedControl(nullptr, L"nameless"));
    ASSERT_FALSE(tableless->GetStringTable());
    // No string table at all is told apart from an empty result: the call returns 1 and again
    // leaves the array alone.
    EXPECT_EQ(tableless->CreateContextMenuDescriptor(menus), 1);
    EXPECT_EQ(menus.GetCount(), 1);
}

TEST_F(ControlContextMenuTest, AContextMenuCopyTakesTheRoadOfCtrlC)
{
    const RCPtr<CountedControl> owner(new CountedControl(nullptr, L"owner"));
    RCPtrArray<LMenuDescriptor> menus;
    ASSERT_EQ(owner->CreateContextMenuDescriptor(menus), 0);
    // Setting the menu also registers the relays for its commands. This owner has no root window,
    // so copy can be matched in the application's table alone.
    ASSERT_EQ(owner->SetContextMenuDescriptor(menus[0]), 0);
    EXPECT_EQ(owner->GetContextMenu().Get(), menus[0].Get());

    EXPECT_EQ(Pick(*owner, L"NID_EDIT_COPY_REQ"), 1);

    // The relay posts to the centre's queue, so nothing is heard until the queue is processed.
    ASSERT_TRUE(WaitForApplicationDelivery());
    ASSERT_EQ(mApplicationDeliveries.size(), 1u);
    const Delivery& copy = mApplicationDeliveries[0];
    EXPECT_EQ(copy.id, L"NID_EDIT_COPY_REQ");
    EXPECT_EQ(copy.source, mCenter.Get()) << "posted to the application centre, as the key's command is";
    // The pick carried the fixture's payload of 7; -1 is what the recorder notes for a
    // notification without one.
    EXPECT_EQ(copy.payload, -1) << "a new command without the menu's payload";
}

TEST_F(ControlContextMenuTest, RelaysFollowTheMenuAndPreferTheWindowsShortcuts)
{
    const RCPtr<CountedControl> owner(new CountedControl(nullptr, L"owner"));
    ASSERT_EQ(owner->SetRootWindow(mWindow.Get()), 0);
    // Each entry covers a case: cut is in both shortcut tables, Kit Editor in neither, and paste
    // sits one level down in the Edit submenu.
    const RCPtr<LMenuDescriptor> menu = MenuOf({{L"00.NID_EDIT_CUT_REQ", L"Cut"},
                                                {L"01.Edit.", L"Edit"},
                                                {L"02.NID_KIT_MODE_REQ", L"Kit Editor"},
                                                {L"Edit.00.NID_EDIT_PASTE_REQ", L"Paste"}});
    ASSERT_EQ(owner->SetContextMenuDescriptor(menu), 0);

    EXPECT_EQ(Pick(*owner, L"NID_EDIT_PASTE_REQ"), 1) << "a submenu's command is relayed too";
    EXPECT_EQ(Pick(*owner, L"NID_EDIT_CUT_REQ"), 1);
    EXPECT_EQ(Pick(*owner, L"NID_KIT_MODE_REQ"), 0) << "a command without a shortcut gets no relay";
    // Copy does have a shortcut in the application's table, but this menu doesn't offer it, so
    // having a shortcut isn't enough for a relay.
    EXPECT_EQ(Pick(*owner, L"NID_EDIT_COPY_REQ"), 0) << "only the menu's commands are relayed";
    // Same command as the first pick, which was relayed; the source alone makes the difference.
    EXPECT_EQ(owner->ProcessNotification(RCPtr<LNotificationDistributor>(owner.Get()),
                                         LNotification::Create(L"NID_EDIT_PASTE_REQ")),
              0)
        << "a notification from a source is no menu pick";
    ASSERT_EQ(mWindowDeliveries.size(), 2u);
    EXPECT_EQ(mWindowDeliveries[0].id, L"NID_EDIT_PASTE_REQ");
    EXPECT_EQ(mWindowDeliveries[1].id, L"NID_EDIT_CUT_REQ") << "the window's table is asked first";
    EXPECT_EQ(mWindowDeliveries[1].source, nullptr);
    EXPECT_EQ(mWindowDeliveries[1].payload, -1);
    // Asked without a wait: a command posted to the application would still be in the queue, since
    // this test never processes it.
    EXPECT_EQ(mCenter->GetCount(), 0u) << "nothing went to the application";

    ASSERT_EQ(owner->SetContextMenuDescriptor(nullptr), 0);
    EXPECT_FALSE(owner->GetContextMenu());
    // The window still has its shortcuts for both commands, so a 0 here can come only from the
    // missing relays.
    EXPECT_EQ(Pick(*owner, L"NID_EDIT_PASTE_REQ"), 0);
    EXPECT_EQ(Pick(*owner, L"NID_EDIT_CUT_REQ"), 0);
    EXPECT_EQ(mWindowDeliveries.size(), 2u) << "the relays left with the menu";
    EXPECT_EQ(mCenter->GetCount(), 0u);

    // Setting a null menu is allowed and means no menu, but registering relays for a null menu is
    // an error.
    EXPECT_EQ(owner->RegisterMenuShortcutRelays(nullptr, true), E_INVALIDARG);
}

TEST_F(ControlContextMenuTest, ReplacingTheMenuMovesTheRelays)
{
    const RCPtr<CountedControl> owner(new CountedControl(nullptr, L"owner"));
    ASSERT_EQ(owner->SetRootWindow(mWindow.Get()), 0);
    ASSERT_EQ(owner->SetContextMenuDescriptor(MenuOf({{L"00.NID_EDIT_PASTE_REQ", L"Paste"}})), 0);
    // The new menu must first take back the old menu's relays; otherwise paste would still be
    // relayed although the control no longer offers it.
    ASSERT_EQ(owner->SetContextMenuDescriptor(MenuOf({{L"00.NID_EDIT_CUT_REQ", L"Cut"}})), 0);

    EXPECT_EQ(Pick(*owner, L"NID_EDIT_PASTE_REQ"), 0);
    EXPECT_EQ(Pick(*owner, L"NID_EDIT_CUT_REQ"), 1);
    ASSERT_EQ(mWindowDeliveries.size(), 1u);
    EXPECT_EQ(mWindowDeliveries[0].id, L"NID_EDIT_CUT_REQ");
}

TEST_F(ControlContextMenuTest, TheUpdaterReachesTheControlUntilItIsReleased)
{
    // Declared outside the block so that it outlives the control and can be asked after the
    // control is gone.
    RCPtr<LMenuItemUpdater> updater;
    {
        const RCPtr<StatefulControl> owner(new StatefulControl(nullptr, L"owner"));
        updater = owner->GetMenuItemUpdater();
        ASSERT_TRUE(updater);
        EXPECT_EQ(owner->GetMenuItemUpdater().Get(), updater.Get()) << "made once and kept";
        EXPECT_EQ(updater->GetControl(), owner.Get());

        const RCPtr<LMenuDescriptor> menu =
            MenuOf({{L"00.NID_EDIT_COPY_REQ", L"Copy"}, {L"01.NID_KIT_MODE_REQ", L"Kit Editor"}});
        MenuItemState copy;
        // Fills the state from the descriptor first; the control then changes what it wants to
        // differ.
        menu->GetItemState(0, copy);
        EXPECT_EQ(updater->QueryMenuItemState(menu, 0, menu->GetItemAt(0)->mNotificationID, copy), 1);
        EXPECT_FALSE(copy.mChecked);
        MenuItemState kit;
        menu->GetItemState(1, kit);
        EXPECT_EQ(updater->QueryMenuItemState(menu, 1, menu->GetItemAt(1)->mNotificationID, kit), 0);
        EXPECT_TRUE(kit.mChecked);
        // Both questions reached the control in order, including the one it answered with 1.
        EXPECT_EQ(owner->mAsked, (std::vector<int>{0, 1}));
    }
    EXPECT_EQ(CountedControl::sAlive, 0) << "the updater's reference does not keep the control alive";
    EXPECT_EQ(updater->GetControl(), nullptr);
    MenuItemState state;
    // With the control gone the updater fails outright, which a caller can tell from the 1 of a
    // control that leaves the item as it is.
    EXPECT_EQ(updater->QueryMenuItemState(LMenuDescriptor::Create(), 0, L"NID_KIT_MODE_REQ", state), E_FAIL);
}

TEST_F(ControlContextMenuTest, TheBaseControlLeavesItemStatesAlone)
{
    const RCPtr<CountedControl> owner(new CountedControl(nullptr, L"owner"));
    const RCPtr<LMenuDescriptor> menu = MenuOf({{L"00.NID_KIT_MODE_REQ", L"Kit Editor"}});
    MenuItemState state;
    menu->GetItemState(0, state);
    // The result 1 means nothing was changed, so the values checked below are those GetItemState
    // took from the descriptor.
    EXPECT_EQ(owner->GetMenuItemUpdater()->QueryMenuItemState(menu, 0, L"NID_KIT_MODE_REQ", state), 1);
    EXPECT_TRUE(state.mEnabled);
    EXPECT_FALSE(state.mChecked);
    EXPECT_TRUE(state.mText == L"Kit Editor");
}

TEST_F(ControlContextMenuTest, ARightClickOpensTheMenuInAPopupFromTheSkin)
{
    // The skin and the create function must both be in place before the click, because the popup
    // is made from them at that moment.
    ASSERT_EQ(mFactory->LoadSkinsFromMemory(kPopupSkin, 0), 0);
    mFactory->RegisterControlCreateFunction(L"Test.Popup", &CreateControl<RecordingPopup>);
    const RCPtr<OpeningOwner> owner(new OpeningOwner(nullptr, L"owner"));
    const RCPtr<LMouseButtonParam> rightClick = LMouseButtonParam::Create({3, 4}, 0, kMouseButtonRight, 0);

    // A click without a menu still returns 0, so the result alone doesn't tell whether a popup
    // opened.
    EXPECT_EQ(owner->OnRightClick(rightClick), 0);
    EXPECT_FALSE(owner->GetSubControl(L"contextMenu")) << "no menu, no popup";

    RCPtrArray<LMenuDescriptor> menus;
    ASSERT_EQ(owner->CreateContextMenuDescriptor(menus), 0);
    ASSERT_EQ(owner->SetContextMenuDescriptor(menus[0]), 0);
    EXPECT_EQ(owner->OnRightClick(rightClick), 0);
    // This reference keeps the first popup alive past the second click, so its parent can still be
    // checked after it was replaced.
    const RCPtr<RecordingPopup> popup = RCPtr<RecordingPopup>::CastFrom(owner->GetSubControl(L"contextMenu"));
    ASSERT_TRUE(popup);
    // The menu is handed over while the popup is hidden, then the owner gets its say, and the
    // position is worked out last, when the content is known.
    EXPECT_EQ(popup->mSteps, (std::vector<std::wstring>{L"descriptor, hidden", L"opening", L"placed"}));
    EXPECT_EQ(popup->mMenu.Get(), menus[0].Get());

    // A second click while the first popup waits for its removal: one popup, the new one.
    EXPECT_EQ(owner->OnRightClick(rightClick), 0);
    const RCPtr<LControl> second = owner->GetSubControl(L"contextMenu");
    EXPECT_NE(second.Get(), popup.Get());
    // The replaced popup is detached at once and not merely hidden, which leaves the owner with a
    // single child.
    EXPECT_EQ(popup->GetParent(), nullptr);
    EXPECT_EQ(owner->GetChildren().GetCount(), 1);
    owner->Destroy();
}
