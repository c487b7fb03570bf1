// The combo view: where its view opens, what subscribers see before it opens, the value and text it
// shares with the view, its seven looks, and a skin without a usable view.

#include "NBFramework/Controls/ComboView.h"

#include "DropDownTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

// On "NID_DROPDOWN_OPENING", writes down whether the view was visible, and fills the view.
class OpeningProbe : public LNotificationReceiver
{
public:
    // The probe keeps a plain pointer and does not keep the control alive; the fixture's own
    // reference has to last as long as the probe is registered.
    explicit OpeningProbe(LComboView* combo) : mCombo(combo) {}
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>&,
                                const ConstRCPtr<LNotification>&) override
    {
        const RCPtr<LScrollView> view = mCombo->GetView();
        // One entry is added for each notification, so the size of the list is also the number of
        // openings announced.
        mSeen.push_back(view->IsVisible());
        // Fills the view, as an owner does before it shows.
        view->SetClientExtent(100, 200);
        return 0;
    }
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override
    {
        // Withdraws this receiver from the source for the one name given; a null source is refused
        // with an error code.
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }

    LComboView* mCombo;
    std::vector<bool> mSeen;
};

// Holds the control "combo" and its scroll view. The view is part of the control from the start,
// even while hidden, so tests can set values on it or listen to it without opening anything.
class ComboViewTest : public DropDownTest
{
protected:
    void SetUp() override
    {
        DropDownTest::SetUp();
        combo = Find<LComboView>(L"combo");
        ASSERT_TRUE(combo);
        view = combo->GetView();
        ASSERT_TRUE(view);
    }

    RCPtr<LComboView> combo;
    RCPtr<LScrollView> view;
};

} // namespace

TEST_F(ComboViewTest, TheViewStartsHiddenAndOpensBelowTheControl)
{
    EXPECT_FALSE(view->IsVisible());
    EXPECT_FALSE(combo->IsDropDownShown());
    ASSERT_EQ(combo->ShowDropDown(true), 0);
    EXPECT_TRUE(combo->IsDropDownShown());
    // Both rectangles are read in the window's coordinates, so the difference of 20 holds wherever
    // the control stands.
    EXPECT_EQ(view->GetRectInRoot().y, combo->GetRectInRoot().y + 20);
    ASSERT_EQ(combo->ShowDropDown(false), 0);
    EXPECT_FALSE(view->IsVisible());
}

TEST_F(ComboViewTest, EscapeWhereverTheFocusIsInTheOpenViewClosesIt)
{
    EXPECT_EQ(view->GetLayout()->GetZOrder(), LDropDownControl::kPopupZOrder);
    const RCPtr<LControl> item = view->GetSubControl(L"item");
    ASSERT_TRUE(item);
    Click(*combo);
    ASSERT_TRUE(combo->IsDropDownShown());
    // The focus deep in the view: a key the item does not use travels only to its parent, the view.
    ASSERT_EQ(item->SetFocus(true), 0);
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(combo->IsDropDownShown());
    // The focus was on the item inside the view, and closing must hand it back to the control
    // instead of leaving it on something hidden.
    EXPECT_TRUE(combo->HasFocus());
    // Closed, Escape closes nothing and changes nothing.
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(combo->IsDropDownShown());
    EXPECT_TRUE(combo->HasFocus());
}

TEST_F(ComboViewTest, OpeningKeepsTheViewInsideTheTopControlAndStartsFromTheSkinsOffsetEachTime)
{
    // The control is 60 wide, its view 100, the window 300.
    struct Case
    {
        double comboX;
        double viewX; // in the window
    };
    // The order of the rows matters. A view of 100 in a window of 300 can start at 200 at most, so
    // 240 and 250 both give 200. The rows after them have room again and would fail if the earlier
    // shift were still applied.
    const Case cases[] = {
        {10, 10},   // room enough: the skin's offset
        {240, 200}, // the right edge meets the window's
        {100, 100}, // room again: back at the skin's offset
        {250, 200}, //
        {200, 200}, // just fits
        {10, 10},
    };
    for (const Case& c : cases)
    {
        combo->ShowDropDown(false);
        MoveControlTo(*combo, c.comboX);
        ASSERT_EQ(combo->ShowDropDown(true), 0);
        EXPECT_EQ(RootX(*view), c.viewX) << "control at " << c.comboX;
        EXPECT_EQ(view->GetRectInRoot().y, combo->GetRectInRoot().y + 20) << "the Y axis is the skin's";
    }
}

TEST_F(ComboViewTest, AViewWiderThanTheTopControlStartsAtItsLeftEdge)
{
    const RCPtr<LComboView> wide = Find<LComboView>(L"wide");
    ASSERT_EQ(wide->ShowDropDown(true), 0);
    // Lining up the right edges would put the start of such a view left of the window, at a
    // negative X; the left edge takes precedence and gives 0.
    EXPECT_EQ(RootX(*wide->GetView()), 0);
}

TEST_F(ComboViewTest, SubscribersToTheOpeningSeeTheViewStillHiddenAndTheirContentShown)
{
    const RCPtr<OpeningProbe> probe(new OpeningProbe(combo.Get()));
    ASSERT_EQ(combo->RegisterClient(probe, NID_DROPDOWN_OPENING, 0), 0);
    Click(*combo);
    // A single false means one notification, sent before the view became visible. An owner can
    // therefore fill the view in its handler without the old content being shown first.
    EXPECT_EQ(probe->mSeen, std::vector<bool>{false});
    EXPECT_TRUE(view->IsVisible());
    // The height of 200 was set by the probe during the opening, so opening must not reset what a
    // subscriber put there.
    EXPECT_EQ(view->GetClientExtent().y, 200);
    // Closing tells nobody.
    Click(*combo);
    EXPECT_EQ(probe->mSeen.size(), 1u);
    combo->UnregisterClient(probe.Get(), NID_DROPDOWN_OPENING);
}

TEST_F(ComboViewTest, AValueChangeInTheViewBecomesTheControlsValueAndText)
{
    ASSERT_EQ(combo->SetValueRange(0, 20, LControl::kLinearRange), 0);
    Listen(*combo, {NID_VALUE_CHANGE});
    view->SetValue(0.63); // 12.6 in the control's range
    EXPECT_DOUBLE_EQ(combo->GetValue(), 0.63);
    EXPECT_EQ(Text(combo->GetText()), L"13");
    EXPECT_EQ(mEvents, (Events{L"combo NID_VALUE_CHANGE 0.63"}));
}

TEST_F(ComboViewTest, SettingTheControlsValueMovesTheViewAndTheSameValueTwiceSendsOnce)
{
    ASSERT_EQ(combo->SetValueRange(0, 20, LControl::kLinearRange), 0);
    Listen(*combo, {NID_VALUE_CHANGE});
    Listen(*view, {NID_VALUE_CHANGE});
    EXPECT_DOUBLE_EQ(combo->SetValue(0.25), 0.25);
    // The second call changes nothing, so neither control sends again. The one change logs the
    // view before the control, and 0.25 of the range 0 to 20 gives the text "5".
    EXPECT_DOUBLE_EQ(combo->SetValue(0.25), 0.25);
    EXPECT_DOUBLE_EQ(view->GetValue(), 0.25);
    EXPECT_EQ(Text(combo->GetText()), L"5");
    EXPECT_EQ(mEvents, (Events{L"view NID_VALUE_CHANGE 0.25", L"combo NID_VALUE_CHANGE 0.25"}));
}

TEST_F(ComboViewTest, TheLookFollowsHoverFocusThePopupAndTheEnabledState)
{
    // Each row is a set of conditions and the look index they must give. The rows for disabled
    // controls also hover or focus them, to show that being disabled outranks both.
    struct Case
    {
        const char* what;
        bool hovered;
        bool focused;
        bool open;
        bool disabled;
        bool parentDisabled;
        int look;
    };
    const Case cases[] = {
        {"normal", false, false, false, false, false, 0},
        {"focused", false, true, false, false, false, 1},
        {"hovered", true, false, false, false, false, 2},
        {"hovered and focused", true, true, false, false, false, 3},
        {"open", false, false, true, false, false, 4},
        {"open and hovered", true, false, true, false, false, 5},
        {"disabled", true, true, false, true, false, 6},
        {"in a disabled parent", true, false, false, false, true, 6},
    };
    for (const Case& c : cases)
    {
        // The loop itself never takes back a row's focus, open popup or disabled state. It relies
        // on this call for a fresh start, and looks the control up again afterwards: "hovered"
        // would otherwise give 3 instead of 2, with the focus left from the row before.
        ShowTop(L"dropDowns");
        const RCPtr<LComboView> control = Find<LComboView>(L"combo");
        // The pointer is placed in both cases, since it could still rest on the control from an
        // earlier row.
        if (c.hovered)
            MoveTo(*control);
        else
            MoveTo(*Find(L"other"));
        if (c.focused)
            ASSERT_EQ(control->SetFocus(true), 0) << c.what;
        if (c.open)
            ASSERT_EQ(control->ShowDropDown(true), 0) << c.what;
        // Disabling comes last, after the hover and focus are in place, so the look has to change
        // from an active one.
        if (c.disabled)
            control->SetEnabled(false);
        // Only the parent is disabled here; the control's own setting is untouched, yet it must
        // show the disabled look.
        if (c.parentDisabled)
            RCPtr<LControl>(mRoot->GetTopControl())->SetEnabled(false);
        EXPECT_EQ(control->GetShownLookIndex(), c.look) << c.what;
    }
}

TEST_F(ComboViewTest, WithoutAScrollViewTheValueAndTextWorkAndThePopupNeverOpens)
{
    // Both controls come without a view that GetView can return, and they must behave alike:
    // opening fails with an error, a click is harmless, and 0.46 of 10 still shows as "5".
    for (const wchar_t* name : {L"bare", L"odd"})
    {
        const RCPtr<LComboView> control = Find<LComboView>(name);
        ASSERT_TRUE(control) << Narrow(name);
        EXPECT_FALSE(control->GetView()) << Narrow(name);
        EXPECT_EQ(control->ShowDropDown(true), E_FAIL) << Narrow(name);
        Click(*control);
        EXPECT_FALSE(control->IsDropDownShown()) << Narrow(name);
        ASSERT_EQ(control->SetValueRange(0, 10, LControl::kLinearRange), 0);
        EXPECT_DOUBLE_EQ(control->SetValue(0.46), 0.46);
        EXPECT_EQ(Text(control->GetText()), L"5") << Narrow(name);
    }
}
