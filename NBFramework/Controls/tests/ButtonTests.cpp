/*
 * Drives buttons of the test skin through a root window and checks the look shown, the value and
 * the notifications. A typical test calls Listen, gives pointer or key input, moves the
 * application clock, then compares the look index and mEvents. Time passes only when a test sets
 * mSeconds or calls IdleAt, so the delays of Enter and of the repeat are checked exactly. Look
 * numbers are 7 x state plus an offset from 0 to 6.
 */
#include "NBFramework/Controls/Button.h"

#include "ButtonsTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

using Events = std::vector<std::wstring>;

// Holds three buttons of "panel": push and repeat have no create parameters, while toggle sets its
// own value at a click and starts at 0.7, which counts as on.
class ButtonTest : public ButtonsTest
{
protected:
    void SetUp() override
    {
        // Must come first: it creates the window and shows "panel", where Find looks.
        ButtonsTest::SetUp();
        mPush = Find<LButton>(L"push");
        mToggle = Find<LButton>(L"toggle");
        mRepeat = Find<LButton>(L"repeat");
        // A fatal failure here keeps the test body from running, so the tests use the three
        // buttons without checking them again.
        ASSERT_TRUE(mPush && mToggle && mRepeat);
    }

    RCPtr<LButton> mPush, mToggle, mRepeat;
};

constexpr uint32_t kOn = LControl::kEnabled;
// The pointer over a button sets both bits; kHoverOrHighlighted alone stands for a highlight
// without the pointer.
constexpr uint32_t kOver = LControl::kHover | LControl::kHoverOrHighlighted;
// Down but not yet moved. None of these sets contains kEnabled, so a case without kOn is a
// disabled button.
constexpr uint32_t kHeld = LControl::kCapture | LControl::kLeftDown;
// Down and moved, which is what brings up the pressed look.
constexpr uint32_t kDragged = LControl::kCapture | LControl::kLeftDrag;
constexpr uint32_t kFocus = LControl::kHasFocus;

} // namespace

// ChooseLook is static, so the table needs no window. The look is 7 x state plus 0 for normal, 1
// for hover or 2 for pressed, with 3 more when focused; disabled is 7 x state + 6 whatever else is
// set. State 1, focused and dragged over the button gives 7 + 3 + 2 = 12; state 2 without
// conditions gives 14 + 6 = 20.
TEST(ButtonLooks, ChoosesTheLookFromTheStateAndTheConditions)
{
    struct Case
    {
        uint32_t conditions;
        int state;
        bool keepPressedLook;
        int look;
    };
    // keepPressedLook counts only during a drag: off the button it turns look 1 into 2, but a
    // press that has not moved stays at 0.
    const Case cases[] = {
        {kOn, 0, false, 0},
        {kOn, 1, false, 7},
        {kOn | kOver, 0, false, 1},
        {kOn | kOver, 1, false, 8},
        {kOn | LControl::kHoverOrHighlighted, 0, false, 1}, // highlighted without the pointer
        {kOn | kOver | kHeld, 0, false, 0},                 // pressed, not yet moved
        {kOn | kOver | kHeld | kFocus, 1, false, 10},
        {kOn | kOver | kDragged, 0, false, 2},
        {kOn | kOver | kDragged, 1, false, 9},
        {kOn | kDragged, 0, false, 1}, // dragged off the button
        {kOn | kDragged, 0, true, 2},  // a thumb keeps looking pressed
        {kOn | kHeld, 0, true, 0},
        {kOn | kFocus, 0, false, 3},
        {kOn | kFocus | kOver, 1, false, 11},
        {kOn | kFocus | kOver | kDragged, 0, false, 5},
        {kOn | kFocus | kOver | kDragged, 1, false, 12},
        {kOver | kFocus | kDragged, 0, false, 6}, // disabled: nothing else counts
        {kOver | kFocus, 1, true, 13},
        {0, 2, false, 20},
        {kOn | kOver, 2, false, 15},
        {kOn | kFocus, 2, false, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LButton::ChooseLook(c.conditions, c.state, c.keepPressedLook), c.look)
            << std::hex << c.conditions << " state " << c.state;
}

TEST_F(ButtonTest, ReadsItsCreateParametersWithoutRegardToCase)
{
    EXPECT_FALSE(mPush->IsAutoValueSet());
    EXPECT_FALSE(mPush->IsRadio());
    EXPECT_TRUE(mToggle->IsAutoValueSet()) << "\"TRUE\"";
    EXPECT_FALSE(mToggle->IsRadio());
    EXPECT_TRUE(Find<LButton>(L"radios/radio1")->IsRadio());
    // The value is kept as 0.7, not rounded to 1; the look alone treats it as state 1, so 7 x 1 +
    // 0.
    EXPECT_DOUBLE_EQ(mToggle->GetValue(), 0.7);
    EXPECT_EQ(mToggle->GetShownLookIndex(), 7) << "0.7 is on";
    EXPECT_EQ(mPush->GetShownLookIndex(), 0);
}

// The press gives the focus, so from then on each look is 3 higher than its unfocused one: hover
// goes from 1 to 4 and pressed from 2 to 5.
TEST_F(ButtonTest, PressMoveAndReleaseShowTheLooksAndClick)
{
    Listen(*mPush, {L"NID_LEFT_CLICK", L"NID_VALUE_CHANGE"});
    const PointT<long> centre = CentreOf(*mPush);
    MoveTo(centre.x, centre.y);
    EXPECT_EQ(mPush->GetShownLookIndex(), 1) << "hover";
    Press();
    EXPECT_EQ(mPush->GetShownLookIndex(), 3) << "pressed without moving: normal, now focused";
    MoveTo(centre.x + 1, centre.y);
    EXPECT_EQ(mPush->GetShownLookIndex(), 5) << "a move of one pixel makes it pressed";
    // The button is 40 x 20, so 100 pixels each way from its centre is well outside it.
    MoveTo(centre.x + 100, centre.y + 100);
    EXPECT_EQ(mPush->GetShownLookIndex(), 4) << "dragged off: hover";
    MoveTo(centre.x, centre.y);
    EXPECT_EQ(mPush->GetShownLookIndex(), 5) << "back over it: pressed";
    Release();
    EXPECT_EQ(mPush->GetShownLookIndex(), 4) << "released over it: hover, focused";
    EXPECT_EQ(mEvents, (Events{L"push NID_LEFT_CLICK"})) << "a push button keeps its value";

    // The same drag as before, now with the pressed look kept: 5 instead of 4. The log is not
    // cleared, so the single event at the end is still the first click.
    mPush->SetKeepPressedLook(true);
    Press();
    MoveTo(centre.x + 100, centre.y + 100);
    EXPECT_EQ(mPush->GetShownLookIndex(), 5) << "a thumb dragged off still looks pressed";
    Release();
    EXPECT_EQ(mPush->GetShownLookIndex(), 3);
    EXPECT_EQ(mEvents.size(), 1u) << "released off the button: no click";
}

// The toggle starts at 0.7, which is on, so the first click gives 0 and the second a full 1, not
// 0.7 again.
TEST_F(ButtonTest, AToggleGoesOffAndOnAtEachClick)
{
    Listen(*mToggle, {L"NID_VALUE_CHANGE", L"NID_LEFT_CLICK"});
    Click(*mToggle);
    EXPECT_EQ(mToggle->GetValue(), 0.0);
    Click(*mToggle);
    EXPECT_EQ(mToggle->GetValue(), 1.0);
    const Events expected = {L"toggle NID_VALUE_CHANGE 0.00", L"toggle NID_LEFT_CLICK",
                             L"toggle NID_VALUE_CHANGE 1.00", L"toggle NID_LEFT_CLICK"};
    EXPECT_EQ(mEvents, expected) << "the value changes before the click is told";
    EXPECT_EQ(mToggle->GetShownLookIndex(), 11) << "on, hovered, focused";
    // SetChecked gives back the checked state it leaves: false with the value 0, then true.
    EXPECT_TRUE(mToggle->SetChecked(false) == false && mToggle->GetValue() == 0.0);
    EXPECT_TRUE(mToggle->SetChecked(true));
}

// At the start radio1, plain and otherRadio are on. The group is the radio buttons under one
// parent, so only radio1 goes off when radio2 is clicked.
TEST_F(ButtonTest, ARadioButtonSwitchesOffTheRadioButtonsOfItsParentOnly)
{
    const RCPtr<LButton> radio1 = Find<LButton>(L"radios/radio1");
    const RCPtr<LButton> radio2 = Find<LButton>(L"radios/radio2");
    const RCPtr<LButton> radio3 = Find<LButton>(L"radios/radio3");
    const RCPtr<LButton> plain = Find<LButton>(L"radios/plain");
    const RCPtr<LButton> other = Find<LButton>(L"otherRadios/otherRadio");
    // All five write to one log, so it shows the order between buttons and would also show an
    // unwanted change of plain or otherRadio.
    for (const RCPtr<LButton>& button : {radio1, radio2, radio3, plain, other})
        Listen(*button, {L"NID_VALUE_CHANGE"});
    Click(*radio2);
    EXPECT_EQ(mEvents, (Events{L"radio1 NID_VALUE_CHANGE 0.00", L"radio2 NID_VALUE_CHANGE 1.00"}))
        << "the one switched off tells first";
    EXPECT_EQ(radio1->GetValue(), 0.0);
    EXPECT_EQ(radio2->GetValue(), 1.0);
    EXPECT_EQ(plain->GetValue(), 1.0) << "not a radio button";
    EXPECT_EQ(other->GetValue(), 1.0) << "another parent's group";

    // Unlike a toggle, a radio button that is on is not switched off by its own click, and no
    // value change is sent.
    mEvents.clear();
    Click(*radio2);
    EXPECT_EQ(radio2->GetValue(), 1.0) << "clicking the chosen one keeps it on";
    EXPECT_TRUE(mEvents.empty());

    radio3->SetValue(1.0);
    EXPECT_EQ(mEvents, (Events{L"radio2 NID_VALUE_CHANGE 0.00", L"radio3 NID_VALUE_CHANGE 1.00"}))
        << "a value set from code switches the group too";
}

TEST_F(ButtonTest, ADisabledButtonShowsItsDisabledLookAndIgnoresSimulatedClicks)
{
    Listen(*mToggle, {L"NID_LEFT_CLICK", L"NID_VALUE_CHANGE"});
    mToggle->SetEnabled(false);
    // The toggle is on at 0.7, so disabled is 7 + 6 = 13. Back at 7 below, it shows that the
    // refused click left the value alone.
    EXPECT_EQ(mToggle->GetShownLookIndex(), 13);
    LControl::SendNotification(mToggle.Get(), NID_SIMULATE_CLICK);
    EXPECT_FALSE(mToggle->IsSimulatedClickPending());
    // A pending click would complete in an idle pass; this one shows that none was started.
    IdleAt(5);
    EXPECT_TRUE(mEvents.empty());
    mToggle->SetEnabled(true);
    EXPECT_EQ(mToggle->GetShownLookIndex(), 7);

    // Only the parent is disabled. radio1 is on and shows 7 + 6 = 13, radio2 is off and shows 6.
    const RCPtr<LControl> group = Find(L"radios");
    group->SetEnabled(false);
    EXPECT_EQ(Find(L"radios/radio1")->GetShownLookIndex(), 13) << "a disabled parent disables its buttons";
    EXPECT_EQ(Find(L"radios/radio2")->GetShownLookIndex(), 6);
}

// Enter at 10 s is due to click at 10.15 s, so the passes at 10.14 and 10.16 lie just before and
// just after it.
TEST_F(ButtonTest, EnterShowsThePressedLookFor150MillisecondsThenClicks)
{
    // The repeat notification is listened to as well, to show that a button without auto-repeat
    // sends none for Enter.
    Listen(*mPush, {L"NID_LEFT_CLICK", NID_BUTTON_AUTOREPEAT});
    mPush->SetFocus(true);
    mApp->mSeconds = 10;
    PressKey(VK_RETURN, ModifierShift);
    PressKey('A');
    EXPECT_FALSE(mPush->IsSimulatedClickPending()) << "only Enter without modifiers clicks";
    PressKey(VK_RETURN);
    EXPECT_TRUE(mPush->IsSimulatedClickPending());
    // Look 2, not the focused 5, although the button has the focus: the simulated press shows the
    // plain pressed look.
    EXPECT_EQ(mPush->GetShownLookIndex(), 2);
    IdleAt(10.14);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_EQ(mPush->GetShownLookIndex(), 2) << "the conditions do not change the look meanwhile";
    IdleAt(10.16);
    EXPECT_EQ(mEvents, (Events{L"push NID_LEFT_CLICK"}));
    EXPECT_EQ(mPush->GetShownLookIndex(), 3) << "normal, focused";
    EXPECT_EQ(mPush->GetIdleRequestCount(), 0);
}

// The second Enter at 20.05 completes the first click at once and starts a new wait of 150 ms,
// which ends at 20.20. The pass at 20.21 therefore completes the second click, and the one at 21
// finds nothing left. The toggle goes from 0.7 to 0 and then to 1.
TEST_F(ButtonTest, EnterTwiceQuicklyClicksTwice)
{
    Listen(*mToggle, {L"NID_LEFT_CLICK"});
    mToggle->SetFocus(true);
    mApp->mSeconds = 20;
    PressKey(VK_RETURN);
    mApp->mSeconds = 20.05;
    PressKey(VK_RETURN);
    EXPECT_EQ(mEvents.size(), 1u) << "the first click completes at the second press";
    EXPECT_EQ(mToggle->GetValue(), 0.0);
    IdleAt(20.21);
    EXPECT_EQ(mEvents.size(), 2u);
    EXPECT_EQ(mToggle->GetValue(), 1.0);
    IdleAt(21);
    EXPECT_EQ(mEvents.size(), 2u);
    EXPECT_EQ(mToggle->GetIdleRequestCount(), 0) << "no idle request outlives the clicks";
}

// With auto-repeat on, a simulated click sends one repeat notification ahead of the click, as a
// real press and release would. The look while pressed is 7 + 2 = 9; afterwards the toggle is off
// and focused, so 3.
TEST_F(ButtonTest, ASimulatedClickTakesTheFocusAndClicksLikeTheLeftButton)
{
    Listen(*mToggle, {L"NID_LEFT_CLICK", NID_BUTTON_AUTOREPEAT});
    mToggle->SetAutoRepeat(true);
    mApp->mSeconds = 30;
    LControl::SendNotification(mToggle.Get(), NID_SIMULATE_CLICK);
    EXPECT_TRUE(mToggle->HasFocus());
    EXPECT_EQ(mToggle->GetShownLookIndex(), 9) << "pressed, on";
    IdleAt(30.2);
    EXPECT_EQ(mEvents, (Events{L"toggle NID_BUTTON_AUTOREPEAT", L"toggle NID_LEFT_CLICK"}));
    EXPECT_EQ(mToggle->GetValue(), 0.0) << "auto value set applies";
    EXPECT_EQ(mToggle->GetShownLookIndex(), 3);
}

// The first repeat comes between 0.29 and 0.31 s after the press, the next between 0.09 and 0.11 s
// after the pass that sent the one before. The press itself sends the first notification.
TEST_F(ButtonTest, HoldingAnAutoRepeatButtonRepeatsWhileThePointerIsOverIt)
{
    Listen(*mRepeat, {NID_BUTTON_AUTOREPEAT, L"NID_LEFT_CLICK"});
    mRepeat->SetAutoRepeat(true);
    const PointT<long> centre = CentreOf(*mRepeat);
    mApp->mSeconds = 100;
    MoveTo(centre.x, centre.y);
    Press();
    EXPECT_EQ(mEvents.size(), 1u) << "at the press";
    // The idle passes come after each interval; each step is (time, notifications so far).
    const std::pair<double, size_t> steps[] = {
        {100.29, 1}, {100.31, 2}, {100.40, 2}, {100.42, 3}, {100.45, 3}};
    for (const auto& step : steps)
    {
        IdleAt(step.first);
        EXPECT_EQ(mEvents.size(), step.second) << step.first;
    }
    // The last repeat was sent at 100.42 and the next is due 0.1 s later, so the pass at 100.45
    // leaves 0.07 s. These run on from the return at 101: 101.06 is too early, 101.08 is late
    // enough.
    mApp->mSeconds = 100.46;
    MoveTo(centre.x + 100, centre.y + 100);
    IdleAt(100.9);
    EXPECT_EQ(mEvents.size(), 3u) << "paused off the button";
    mApp->mSeconds = 101;
    MoveTo(centre.x, centre.y);
    IdleAt(101.06);
    EXPECT_EQ(mEvents.size(), 3u) << "the time off the button does not count: 0.07 s were left";
    IdleAt(101.08);
    EXPECT_EQ(mEvents.size(), 4u);
    Release();
    // A pass long after the release, so that a repeat still running would add to the log.
    IdleAt(102);
    const Events expected = {L"repeat NID_BUTTON_AUTOREPEAT", L"repeat NID_BUTTON_AUTOREPEAT",
                             L"repeat NID_BUTTON_AUTOREPEAT", L"repeat NID_BUTTON_AUTOREPEAT",
                             L"repeat NID_LEFT_CLICK"};
    EXPECT_EQ(mEvents, expected) << "the release clicks and ends the repeat";
    EXPECT_EQ(mRepeat->GetIdleRequestCount(), 0);
}

// Both features hold an idle request at once. The release ends the repeat's and the pass at 40.2,
// after the 150 ms, ends the click's; the count must come back to 0.
TEST_F(ButtonTest, EnterOnAHeldAutoRepeatButtonLeavesNoIdleRequestBehind)
{
    mRepeat->SetAutoRepeat(true);
    mApp->mSeconds = 40;
    MoveTo(*mRepeat);
    Press();
    PressKey(VK_RETURN);
    EXPECT_EQ(mRepeat->GetIdleRequestCount(), 2) << "one for the repeat, one for the simulated click";
    Release();
    IdleAt(40.2);
    EXPECT_EQ(mRepeat->GetIdleRequestCount(), 0);
}

TEST_F(ButtonTest, APassThroughButtonIsNeverHitAndKeepsItsLook)
{
    mPush->SetPassThrough(true);
    MoveTo(*mPush);
    EXPECT_EQ(mRoot->GetHoverControl(), mRoot->GetTopControl()) << "the pointer meets the panel";
    EXPECT_EQ(mPush->GetShownLookIndex(), 0);
    // The value 1 would normally give look 7.
    mPush->SetValue(1.0);
    EXPECT_EQ(mPush->GetShownLookIndex(), 0) << "frozen";
}

// Three states span the range 0 to 2, so the normalized 1.0 stands for state 2. Each click goes
// one state up and wraps from 2 to 0; with hover and focus the offset is 4, giving 11, 18, 4 and
// 11 again.
TEST_F(ButtonTest, AThreeStateButtonStepsThroughItsStatesAndBack)
{
    const RCPtr<LMultiStateButton> button = Find<LMultiStateButton>(L"threeState");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->NormalizedToValue(1.0), 2.0) << "\"3 states\" reads as 3";
    EXPECT_EQ(button->GetShownLookIndex(), 0);
    const struct
    {
        int state;
        int look;
    } steps[] = {{1, 11}, {2, 18}, {0, 4}, {1, 11}};
    for (const auto& step : steps)
    {
        Click(*button);
        EXPECT_EQ(button->GetState(), step.state);
        EXPECT_EQ(button->GetShownLookIndex(), step.look) << "7 x state + hover, focused";
    }
    // The last click left state 1, so disabled is 7 + 6 = 13.
    button->SetEnabled(false);
    EXPECT_EQ(button->GetShownLookIndex(), 13);
    // A multi-state button refuses to become a radio button, but setting false, which changes
    // nothing, succeeds.
    EXPECT_EQ(button->SetIsRadio(true), E_FAIL);
    EXPECT_FALSE(button->IsRadio());
    EXPECT_EQ(button->SetIsRadio(false), S_OK);
}
