// A menu bar's titles: opening and closing a title's menu with presses, moving along the bar with a
// menu open, picking an item with one press, drag and release, keys in an open menu, the menu kept
// inside the window, and the title's looks.

#include "MenusTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

class ComboMenuTest : public MenusTest
{
protected:
    RCPtr<LComboMenu> Title(const wchar_t* name) { return Find<LComboMenu>(std::wstring(L"bar/") + name); }

    // The names of the bar's titles whose menus show.
    std::vector<std::wstring> OpenTitles()
    {
        std::vector<std::wstring> open;
        const RCPtr<LMainMenu> bar = Bar();
        for (int32_t i = 0; i < bar->GetMenuCount(); ++i)
            if (bar->GetMenuAt(i)->IsDropDownShown())
                open.push_back(Text(bar->GetMenuAt(i)->GetName()));
        return open;
    }
};

} // namespace

TEST_F(ComboMenuTest, APressOpensTheMenuBelowItsTitleAndASecondPressClosesIt)
{
    const RCPtr<LComboMenu> file = Title(L"File");
    const RCPtr<LPopupMenu> popup = file->GetPopupMenu();
    ASSERT_NE(popup, nullptr);
    MoveTo(*file);
    EXPECT_EQ(file->GetShownLookIndex(), LComboMenu::kTitleHovered);
    EXPECT_TRUE(OpenTitles().empty());

    Press();
    EXPECT_EQ(OpenTitles(), (std::vector<std::wstring>{L"File"}));
    EXPECT_TRUE(popup->HasFocus());
    EXPECT_EQ(file->GetShownLookIndex(), LComboMenu::kTitleOpen);
    // Below the title, from its left edge.
    EXPECT_EQ(popup->GetRectInRoot().ToLong().x, 0);
    EXPECT_EQ(popup->GetRectInRoot().ToLong().y, 24);
    // Releasing over the title leaves the menu open.
    Release();
    EXPECT_EQ(OpenTitles(), (std::vector<std::wstring>{L"File"}));

    // The second press closes it and does not open it again.
    Press();
    EXPECT_TRUE(OpenTitles().empty());
    EXPECT_EQ(file->GetShownLookIndex(), LComboMenu::kTitleHovered);
    Release();
    EXPECT_TRUE(OpenTitles().empty());
}

TEST_F(ComboMenuTest, WithAMenuOpenThePointerOnAnotherTitleOpensThatMenuInstead)
{
    const RCPtr<LComboMenu> file = Title(L"File");
    const RCPtr<LComboMenu> mode = Title(L"Mode");
    const RCPtr<LComboMenu> help = Title(L"Help");
    // With no menu open, passing over a title only lights it.
    MoveTo(*mode);
    EXPECT_TRUE(OpenTitles().empty());
    EXPECT_EQ(mode->GetShownLookIndex(), LComboMenu::kTitleHovered);

    Click(*file);
    ASSERT_EQ(OpenTitles(), (std::vector<std::wstring>{L"File"}));
    MoveTo(*mode);
    EXPECT_EQ(OpenTitles(), (std::vector<std::wstring>{L"Mode"}));
    EXPECT_EQ(file->GetShownLookIndex(), LComboMenu::kTitleNormal);
    EXPECT_EQ(mode->GetShownLookIndex(), LComboMenu::kTitleOpen);
    EXPECT_TRUE(mode->GetPopupMenu()->HasFocus());
    EXPECT_EQ(mode->GetPopupMenu()->GetRectInRoot().ToLong().x, 40);

    MoveTo(*help);
    EXPECT_EQ(OpenTitles(), (std::vector<std::wstring>{L"Help"}));
    EXPECT_EQ(mode->GetShownLookIndex(), LComboMenu::kTitleNormal);
}

TEST_F(ComboMenuTest, PickingAnItemPostsItToTheWindowAndGivesTheFocusBack)
{
    const RCPtr<LControl> editor = Find(L"editor");
    Click(*editor);
    ASSERT_TRUE(editor->HasFocus());
    std::vector<std::wstring> picked;
    const RCPtr<LNotificationReceiver> receiver(new LambdaReceiver(
        [&picked](const ConstRCPtr<LNotification>& notification)
        {
            const auto pick = ConstRCPtr<LMenuActivationParam>::CastFrom(notification->GetParam());
            picked.push_back(std::wstring(notification->mID) + L" " +
                             (pick != nullptr ? std::to_wstring(pick->mItemIndex) : L"no payload"));
        }));
    mRoot->RegisterClient(receiver, L"NID_MENU_OPEN", 0);

    const RCPtr<LComboMenu> file = Title(L"File");
    Click(*file);
    ASSERT_TRUE(file->GetPopupMenu()->HasFocus());
    // Down twice passes the separator to "Open".
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    ASSERT_EQ(file->GetPopupMenu()->GetEndIndex(), 2);
    PressKey(VK_RETURN);

    EXPECT_TRUE(OpenTitles().empty());
    EXPECT_NE(file->GetShownLookIndex(), LComboMenu::kTitleOpen);
    EXPECT_TRUE(editor->HasFocus());
    // Posted to the window's queue: it arrives with the window's next pass.
    EXPECT_TRUE(picked.empty());
    mRoot->ProcessNotifications(false);
    EXPECT_EQ(picked, (std::vector<std::wstring>{L"NID_MENU_OPEN 2"}));
    mRoot->UnregisterClient(receiver.Get(), L"NID_MENU_OPEN");
}

TEST_F(ComboMenuTest, LeftAndRightLeaveAnOpenMenuOpenAndEscapeClosesIt)
{
    const RCPtr<LControl> editor = Find(L"editor");
    Click(*editor);
    Click(*Title(L"Mode"));
    ASSERT_EQ(OpenTitles(), (std::vector<std::wstring>{L"Mode"}));
    for (uint32_t key : {VK_LEFT, VK_RIGHT})
    {
        SCOPED_TRACE(key);
        PressKey(key);
        EXPECT_EQ(OpenTitles(), (std::vector<std::wstring>{L"Mode"}));
    }
    // The keys still move through the rows.
    PressKey(VK_DOWN);
    EXPECT_EQ(Title(L"Mode")->GetPopupMenu()->GetEndIndex(), 0);

    PressKey(VK_ESCAPE);
    EXPECT_TRUE(OpenTitles().empty());
    EXPECT_TRUE(editor->HasFocus()) << "back where the user worked before the menu";
    // The first press on another title opens its menu.
    Click(*Title(L"File"));
    EXPECT_EQ(OpenTitles(), (std::vector<std::wstring>{L"File"}));
}

TEST_F(ComboMenuTest, APressOutsideAnOpenMenuOnlyClosesIt)
{
    const RCPtr<LControl> editor = Find(L"editor");
    Click(*editor);
    Listen(*editor, {L"NID_MOUSE_DOWN"});
    Click(*Title(L"File"));
    ASSERT_EQ(OpenTitles(), (std::vector<std::wstring>{L"File"}));

    // The text box lies outside the menu (0-100 x 24-84).
    MoveTo(60, 110);
    Press();
    EXPECT_TRUE(OpenTitles().empty());
    Release();
    EXPECT_TRUE(mEvents.empty()) << "the press went nowhere else";
    EXPECT_TRUE(editor->HasFocus()) << "back where the user worked before the menu";

    // With the menu closed, the next press reaches the text box.
    Press();
    Release();
    EXPECT_EQ(mEvents, (std::vector<std::wstring>{L"editor NID_MOUSE_DOWN"}));
}

TEST_F(ComboMenuTest, AMenuThatWouldCrossTheRightEdgeMovesLeftToEndAtThatEdge)
{
    const RCPtr<LMainMenu> bar = Bar();
    for (const wchar_t* name : {L"d", L"e", L"f", L"g"})
        ASSERT_GE(bar->InsertMenu(bar->GetMenuCount(), name, name, MenuOf({L"x"})), 0);
    // The last title starts at 240; its 100-pixel menu would end at 340.
    const RCPtr<LComboMenu> last = Title(L"g");
    ASSERT_EQ(std::lround(last->GetFrame().x), 240);
    Click(*last);
    EXPECT_EQ(last->GetPopupMenu()->GetRectInRoot().ToLong().x, 200);
    // A title with room keeps its menu at its own left edge.
    const RCPtr<LComboMenu> first = Title(L"d");
    Click(*first);
    EXPECT_EQ(first->GetPopupMenu()->GetRectInRoot().ToLong().x, 120);
}

TEST_F(ComboMenuTest, ADisabledTitleOrBarShowsTheDisabledLook)
{
    const RCPtr<LComboMenu> mode = Title(L"Mode");
    mode->SetEnabled(false);
    EXPECT_EQ(mode->GetShownLookIndex(), LComboMenu::kTitleDisabled);
    EXPECT_EQ(Title(L"File")->GetShownLookIndex(), LComboMenu::kTitleNormal);
    mode->SetEnabled(true);
    EXPECT_EQ(mode->GetShownLookIndex(), LComboMenu::kTitleNormal);

    Bar()->SetEnabled(false);
    EXPECT_EQ(Title(L"File")->GetShownLookIndex(), LComboMenu::kTitleDisabled);
    EXPECT_EQ(mode->GetShownLookIndex(), LComboMenu::kTitleDisabled);
}
