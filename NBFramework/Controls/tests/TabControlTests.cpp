// The tab control: which page shows for which tab, by click, by name and by index, and how it
// copes with skins that lack a holder or a page.

#include "NBFramework/Controls/TabControl.h"

#include "NBFramework/Controls/Button.h"

#include "ContainerTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

// Logs the selection hook's index.
class RecordingTabControl : public LTabControl
{
public:
    using LTabControl::LTabControl;

    // Writes into the log that also takes the watched notifications, so one comparison checks both
    // the index and that the hook runs before "NID_TAB_SELECTED".
    void OnTabSelected(int index) override { mLog->push_back(L"selected " + std::to_wstring(index)); }

    // Borrowed from the fixture. The hook dereferences it unchecked, so it must be set before the
    // first selection.
    CallLog* mLog = nullptr;
};

// Builds the tab control by hand instead of from a skin file, so that a test can leave out a
// holder, a page or a button. MakeTabs may be called again within a test; the new control then
// replaces the old one in tab.
class TabControlTest : public ContainerTest
{
protected:
    // tabs: the tab buttons' names with their TabStop values; pages: the pages' names. Either
    // holder is left out when its list is null.
    void MakeTabs(const std::vector<std::pair<const wchar_t*, int>>* tabs,
                  const std::vector<const wchar_t*>* pages)
    {
        tab = Build<RecordingTabControl>(nullptr, L"tab", {.width = 300, .height = 200});
        tab->mLog = &mLog;
        if (tabs != nullptr)
        {
            const RCPtr<LControl> holder =
                Make<LControl>(tab.Get(), L"buttonHolder", {.width = 300, .height = 20});
            // A name that begins with "label" makes a plain control instead of a button: rfind
            // from position 0 can match only at the start, so "labelB" qualifies.
            for (const auto& [name, tabStop] : *tabs)
                if (std::wstring(name).rfind(L"label", 0) == 0)
                    Make<RecordingControl>(holder.Get(), name, {.tabStop = tabStop});
                else
                    Make<Recording<LButton>>(holder.Get(), name, {.tabStop = tabStop});
        }
        if (pages != nullptr)
        {
            // The page area starts below the 20 pixel button strip and fills the rest: 20 + 180 =
            // 200, the control's height.
            const RCPtr<LControl> holder =
                Make<LControl>(tab.Get(), L"pageHolder", {.y = 20, .width = 300, .height = 180});
            for (const wchar_t* name : *pages)
                Make<LControl>(holder.Get(), name, {.width = 300, .height = 180});
        }
        // Watched before Finish, so the first selection is logged as well. Tests that care only
        // about later steps clear the log first.
        Watch(RCPtr<LNotificationDistributor>(tab.Get()), NID_TAB_SELECTED, L"tab");
        // Runs last because the first selection needs the holders with their buttons and pages in
        // place. The result is kept, not asserted, since some tests expect a failure.
        mInitialized = Finish(tab);
    }
    void MakeTabs(const std::vector<const wchar_t*>& names)
    {
        std::vector<std::pair<const wchar_t*, int>> tabs;
        // The size is read before the element is added, so the TabStops run 0, 1, 2 and tab order
        // equals insertion order.
        for (const wchar_t* name : names)
            tabs.emplace_back(name, static_cast<int>(tabs.size()));
        MakeTabs(&tabs, &names);
    }

    // The names of the visible pages.
    std::wstring ShownPages() const
    {
        // Each name is followed by a blank, so "mixer " means exactly one visible page and an
        // empty string means none. The page holder must exist, as its lookup is not checked for
        // null.
        std::wstring shown;
        const LControl::ChildControlList& pages = tab->GetSubControl(L"pageHolder")->GetChildren();
        for (int i = 0; i < pages.GetCount(); ++i)
            if (pages.GetAt(i, LControl::ChildControlList::kInsertionOrder)->IsVisible())
                shown += Text(pages.GetAt(i, LControl::ChildControlList::kInsertionOrder)->GetName()) + L" ";
        return shown;
    }
    // A null control becomes "none", so a failed lookup shows up as a readable mismatch instead of
    // a null access.
    std::wstring NameOf(const RCPtr<LControl>& control) const
    {
        return control != nullptr ? Text(control->GetName()) : L"none";
    }

    RCPtr<RecordingTabControl> tab;
    // Starts as a code that no test expects, so a control that was never finished cannot pass for
    // either a success or an E_FAIL.
    HRESULT mInitialized = E_UNEXPECTED;
    // The payload of the last "NID_TAB_SELECTED".
    RCPtr<LControl> mSelectedPage;
};

} // namespace

TEST_F(TabControlTest, StartsOnTheFirstTabInTabOrderAndAClickSelectsATab)
{
    // The first button in the skin comes second in tab order.
    const std::vector<std::pair<const wchar_t*, int>> tabs = {{L"kit", 1}, {L"instrument", 0}, {L"mixer", 2}};
    const std::vector<const wchar_t*> pages = {L"kit", L"instrument", L"mixer"};
    MakeTabs(&tabs, &pages);
    EXPECT_EQ(mInitialized, 0);
    EXPECT_EQ(Text(tab->GetSelectedTabName()), L"instrument");
    // Indexes count in insertion order, while the starting tab is the one with the lowest TabStop:
    // "instrument" has TabStop 0 but was added second, hence index 1.
    EXPECT_EQ(tab->GetSelectedIndex(), 1);
    EXPECT_EQ(ShownPages(), L"instrument ");

    mLog.clear();
    Click(*tab->GetTabButtonByName(L"mixer"));
    EXPECT_EQ(ShownPages(), L"mixer ");
    EXPECT_EQ(NameOf(tab->GetSelectedPage()), L"mixer");
    EXPECT_EQ(mLog, (CallLog{L"selected 2", L"tab NID_TAB_SELECTED"}));

    // Selecting the selected tab again runs every step again.
    mLog.clear();
    EXPECT_EQ(tab->SelectTab(L"mixer"), 0);
    EXPECT_EQ(mLog, (CallLog{L"selected 2", L"tab NID_TAB_SELECTED"}));
}

TEST_F(TabControlTest, TheNotificationCarriesTheSelectedPage)
{
    MakeTabs({L"a", L"b"});
    // The payload is const inside a notification, so the cast drops that to fit the fixture's
    // pointer. An empty payload passes through the dynamic_cast as null, which the second half of
    // the test relies on.
    const RCPtr<LNotificationReceiver> receiver(new LambdaReceiver(
        [this](const ConstRCPtr<LNotification>& n)
        {
            mSelectedPage =
                RCPtr<LControl>(const_cast<LControl*>(dynamic_cast<const LControl*>(n->GetParam().Get())));
        }));
    tab->RegisterClient(receiver, NID_TAB_SELECTED, 0);
    ASSERT_EQ(tab->SelectTab(L"b"), 0);
    EXPECT_EQ(mSelectedPage, tab->GetPageByName(L"b"));

    // A name no tab has: every page hidden, the name kept, the hook told -1, an empty payload.
    mLog.clear();
    // An unknown name is still a successful selection, unlike a missing holder, which gives
    // E_FAIL.
    ASSERT_EQ(tab->SelectTab(L"nowhere"), 0);
    EXPECT_EQ(ShownPages(), L"");
    EXPECT_EQ(Text(tab->GetSelectedTabName()), L"nowhere");
    EXPECT_EQ(tab->GetSelectedIndex(), -1);
    EXPECT_EQ(tab->GetSelectedPage(), nullptr);
    EXPECT_EQ(mSelectedPage, nullptr);
    EXPECT_EQ(mLog, (CallLog{L"selected -1", L"tab NID_TAB_SELECTED"}));
    // The receiver captures the fixture and the tab control lives on after this body, so the
    // registration is ended here.
    tab->UnregisterClient(receiver.Get(), NID_TAB_SELECTED);
}

TEST_F(TabControlTest, AClickOnATabWithoutAPageShowsNoPage)
{
    const std::vector<std::pair<const wchar_t*, int>> tabs = {{L"a", 0}, {L"b", 1}, {L"extra", 2}};
    const std::vector<const wchar_t*> pages = {L"a", L"b"};
    MakeTabs(&tabs, &pages);
    mLog.clear();
    Click(*tab->GetTabButtonByName(L"extra"));
    EXPECT_EQ(ShownPages(), L"");
    // The tab counts as selected although it has no page: the index comes from the buttons, and
    // only the page lookups answer null.
    EXPECT_EQ(tab->GetSelectedIndex(), 2);
    EXPECT_EQ(tab->GetSelectedPage(), nullptr);
    EXPECT_EQ(tab->GetPage(2), nullptr);
    EXPECT_EQ(tab->GetPageByName(L"extra"), nullptr);
    EXPECT_EQ(mLog, (CallLog{L"selected 2", L"tab NID_TAB_SELECTED"}));

    // The other tabs go on working.
    Click(*tab->GetTabButtonByName(L"a"));
    EXPECT_EQ(ShownPages(), L"a ");
}

TEST_F(TabControlTest, AChildOfTheButtonHolderThatIsNoButtonCountsAsATabButSelectsNothing)
{
    const std::vector<std::pair<const wchar_t*, int>> tabs = {{L"a", 0}, {L"labelB", 1}, {L"c", 2}};
    const std::vector<const wchar_t*> pages = {L"a", L"labelB", L"c"};
    MakeTabs(&tabs, &pages);
    // The count takes in each child of the button holder, whether or not it is a button.
    EXPECT_EQ(tab->GetTabCount(), 3u);
    mLog.clear();
    Click(*tab->GetTabButtonByName(L"labelB"));
    EXPECT_EQ(ShownPages(), L"a ");
    EXPECT_EQ(mLog, CallLog{});

    // Nor by its index.
    EXPECT_EQ(tab->SelectTabByIndex(1), E_FAIL);
    EXPECT_EQ(ShownPages(), L"a ");
    EXPECT_EQ(mLog, CallLog{});

    // It can still be selected by name, as the application selects hidden tabs.
    EXPECT_EQ(tab->SelectTab(L"labelB"), 0);
    EXPECT_EQ(ShownPages(), L"labelB ");
    Click(*tab->GetTabButtonByName(L"c"));
    EXPECT_EQ(ShownPages(), L"c ");
}

TEST_F(TabControlTest, LookupsAnswerEmptyOutsideTheTabs)
{
    MakeTabs({L"a", L"b"});
    EXPECT_EQ(tab->GetTabCount(), 2u);
    EXPECT_EQ(tab->FindTab(L"b"), 1);
    EXPECT_EQ(tab->FindTab(L"c"), -1);
    EXPECT_EQ(NameOf(tab->GetTabButton(1)), L"b");
    // Two tabs have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(tab->GetTabButton(2), nullptr);
    EXPECT_EQ(tab->GetTabButton(-1), nullptr);
    EXPECT_EQ(tab->GetTabButtonByName(L"c"), nullptr);
    EXPECT_EQ(NameOf(tab->GetPage(0)), L"a");
    EXPECT_EQ(tab->GetPage(2), nullptr);
    EXPECT_EQ(tab->SelectTabByIndex(2), E_FAIL);
    EXPECT_EQ(tab->SelectTabByIndex(-1), E_FAIL);
    // The refused indexes before this leave the control usable, and a valid one still selects.
    EXPECT_EQ(tab->SelectTabByIndex(1), 0);
    EXPECT_EQ(ShownPages(), L"b ");
}

TEST_F(TabControlTest, WithoutEitherHolderItFailsToStartAndSelectsNothing)
{
    const std::vector<const wchar_t*> pages = {L"a"};
    MakeTabs(nullptr, &pages);
    EXPECT_EQ(mInitialized, E_FAIL);
    EXPECT_EQ(tab->GetTabCount(), 0u);
    // The page "a" exists, yet selecting it by name needs the button holder too.
    EXPECT_EQ(tab->SelectTab(L"a"), E_FAIL);

    // The first selection fails too, and the tab buttons stay unsubscribed.
    const std::vector<std::pair<const wchar_t*, int>> tabs = {{L"a", 0}};
    // Builds a second control, this time with the buttons but without the pages.
    MakeTabs(&tabs, nullptr);
    EXPECT_EQ(mInitialized, E_FAIL);
    mLog.clear();
    EXPECT_EQ(tab->SelectTab(L"a"), E_FAIL);
    Click(*tab->GetTabButtonByName(L"a"));
    EXPECT_TRUE(mLog.empty()) << "nothing changes";
    // A failed selection does not keep the requested name, whereas an unknown name with both
    // holders present is kept.
    EXPECT_EQ(Text(tab->GetSelectedTabName()), L"");
    EXPECT_EQ(tab->GetSelectedPage(), nullptr);
    EXPECT_EQ(tab->GetPageByName(L"a"), nullptr);
}

TEST_F(TabControlTest, ARebuildOfALiveTabControlBringsThePagesBackToTheSelection)
{
    MakeTabs({L"a", L"b", L"c"});
    ASSERT_EQ(tab->SelectTab(L"c"), 0);
    // What a new skin could do to the pages.
    tab->GetPageByName(L"a")->SetVisible(true);
    mLog.clear();
    // The control already has a selection, so the rebuild applies that one again instead of going
    // back to the first tab: the hook hears 2, not 0.
    tab->BuildFromSkin(tab->GetDescriptor());
    EXPECT_EQ(ShownPages(), L"c ");
    EXPECT_EQ(mLog, (CallLog{L"selected 2", L"tab NID_TAB_SELECTED"}));
}
