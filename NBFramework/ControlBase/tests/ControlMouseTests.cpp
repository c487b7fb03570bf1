// Mouse input of the control base: the order of hooks, notifications and capture around a click,
// the drag threshold, two buttons under one capture, inactive controls, the wheel's road and when a
// content-scrolling drag ends in a fling.

#include "NBFramework/ControlBase/tests/PointerTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

using ControlMouseTest = PointerTest;

// Drives a fake window with pointer moves, presses and releases and checks what the controls log,
// capture and return. A test builds its controls, places the pointer, clears the log where earlier
// calls would get in the way, acts, and then compares the entries that match chosen prefixes.
// Presses normally go through mWindow, which then has to agree with the control about who holds
// the capture. Where a test needs a null parameter, an unusual button mask or an inactive target,
// it calls the control's handler directly.
TEST_F(ControlMouseTest, PressAndReleaseWithoutMovingRunInOrderAndEndInAClick)
{
    const RCPtr<InputControl> a = MakeChild();
    Listen(*a, &mLog,
           {L"NID_MOUSE_DOWN", L"NID_MOUSE_UP", L"NID_LEFT_CLICK", L"NID_MIDDLE_CLICK", L"NID_RIGHT_CLICK"});
    struct Case
    {
        uint32_t button;
        const wchar_t* name; // the hooks are <name>Down, <name>Up and <name>Click
        const wchar_t* clickNotification;
    };
    const Case cases[] = {
        {kMouseButtonLeft, L"Left", L"NID_LEFT_CLICK"},
        {kMouseButtonMiddle, L"Middle", L"NID_MIDDLE_CLICK"},
        {kMouseButtonRight, L"Right", L"NID_RIGHT_CLICK"},
    };
    // The drag tests log this window point as 10,20 inside the child, so the child's origin is at
    // 10,10 of the window.
    mWindow->MoveTo(20, 30);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        mLog.clear();
        EXPECT_EQ(mWindow->Press(c.button), 0);
        EXPECT_TRUE(a->IsCaptured());
        EXPECT_EQ(mWindow->Release(c.button), 0);
        const std::wstring name = c.name;
        // The focus moves before the Down hook, and a notification follows the hook it belongs to.
        // The capture is taken after the down notification and released before the click, so a
        // click handler already runs without the capture.
        const std::vector<std::wstring> expected = {
            L"a SetFocus",         L"a " + name + L"Down",  L"a NID_MOUSE_DOWN",
            L"w SetCapture a",     L"a " + name + L"Up",    L"a NID_MOUSE_UP",
            L"w ReleaseCapture a", L"a " + name + L"Click", std::wstring(L"a ") + c.clickNotification};
        // The prefixes keep the child's entries and the window's two capture calls. Other window
        // entries, such as hit tests, are left out, so they cannot disturb the comparison.
        EXPECT_EQ(Entries({L"a ", L"w SetCapture", L"w ReleaseCapture"}), expected);
        EXPECT_FALSE(a->IsCaptured());
        EXPECT_EQ(a->GetConditions() & (LControl::kLeftDown | LControl::kRightDown | LControl::kMiddleDown),
                  0u);
    }
}

TEST_F(ControlMouseTest, APressMovesTheFocusOrAsksTheNearestAncestorThatMayTakeIt)
{
    struct Case
    {
        int32_t panelTabStop; // negative: not focusable
        int32_t childTabStop;
        bool childIsBarrier;
        const wchar_t* expected;
    };
    // With both focusable, the child takes the focus itself. In the third case the child cannot
    // take it, so the focusable panel above it is asked and a SetFocus of the child's own must not
    // appear.
    const Case cases[] = {
        {0, 0, false, L"a SetFocus"},
        {-1, 0, false, L"panel RequestChildFocus a"}, // a not-focusable panel decides for what it holds
        {0, -1, false, L"panel RequestChildFocus a"},
        {-1, 0, true, L"a SetFocus"}, // a barrier keeps the panel above it out of the decision
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.panelTabStop << " " << c.childTabStop << " " << c.childIsBarrier);
        const RCPtr<InputControl> panel =
            MakeInput(mTop.Get(), L"panel",
                      {.x = 0, .y = 0, .width = 100, .height = 100, .tabStop = c.panelTabStop}, &mLog);
        const RCPtr<InputControl> a =
            MakeInput(panel.Get(), L"a",
                      {.x = 10, .y = 10, .width = 50, .height = 50, .tabStop = c.childTabStop}, &mLog);
        a->SetFocusBarrier(c.childIsBarrier);
        mWindow->MoveTo(20, 20);
        mLog.clear();
        mWindow->Press(kMouseButtonLeft);
        mWindow->Release(kMouseButtonLeft);
        // The expected list has a single entry, so this also proves that the child does not take
        // the focus in addition to the panel being asked.
        EXPECT_EQ(Entries({L"a SetFocus", L"panel RequestChildFocus"}),
                  std::vector<std::wstring>{c.expected});
        // The next case creates another panel with the same name under the same top control. A
        // control whose name is already taken there would be left without a parent, so the old
        // panel has to go first.
        Discard(*panel);
    }
}

TEST_F(ControlMouseTest, ReleasingOutsideTheControlGivesNoClick)
{
    const RCPtr<InputControl> a = MakeChild();
    mWindow->MoveTo(20, 30);
    mWindow->Press(kMouseButtonLeft);
    mWindow->MoveTo(200, 150);
    EXPECT_FALSE(a->IsHovered());
    EXPECT_EQ(mWindow->Target(), a.Get()) << "the capture keeps the moves";
    // The press and the move are dropped from the log, so what follows can come just from the
    // release.
    mLog.clear();
    mWindow->Release(kMouseButtonLeft);
    EXPECT_FALSE(a->IsCaptured());
    // Neither the control that was pressed nor the top control gets a click, because a click needs
    // the release to happen over the pressed control.
    EXPECT_EQ(Entries({L"a LeftClick", L"top LeftClick"}), std::vector<std::wstring>{});
}

TEST_F(ControlMouseTest, MovingTheThresholdStartsTheDragAfterAMoveToThePressPoint)
{
    const RCPtr<InputControl> a = MakeChild();
    // The refused value must not be stored: the threshold read next is still the 1 the control
    // started with.
    EXPECT_EQ(a->SetDragThreshold(-1), E_INVALIDARG);
    EXPECT_EQ(a->GetDragThreshold(), 1);
    struct Case
    {
        int32_t threshold;
        long dx, dy;
        std::vector<std::wstring> moves;
    };
    // The press is at 10,20 in the child. Reaching the threshold is enough: with 3, a move by 1,-3
    // starts the drag, and the control first sees a move to 10,20 and then one to 11,17 while
    // dragging. A move by 2,-2 stays below 3 and is passed on as the plain move to 12,18.
    const Case cases[] = {
        {1, 1, 0, {L"a Move 10,20", L"a Move 11,20 dragging"}},
        {1, 0, 0, {L"a Move 10,20"}},
        {3, 2, -2, {L"a Move 12,18"}},
        {3, 1, -3, {L"a Move 10,20", L"a Move 11,17 dragging"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.threshold << ": " << c.dx << "," << c.dy);
        ASSERT_EQ(a->SetDragThreshold(c.threshold), 0);
        mWindow->MoveTo(20, 30);
        mWindow->Press(kMouseButtonLeft);
        // Cleared after the press, so that the move which brought the pointer to the control is
        // not counted among the case's moves.
        mLog.clear();
        mWindow->MoveTo(20 + c.dx, 30 + c.dy);
        EXPECT_EQ(Entries({L"a Move"}), c.moves);
        // Two entries mean the move to the press point plus the real move, which happens just when
        // a drag starts.
        const bool dragging = c.moves.size() == 2;
        // The drag state replaces the down state. While the button is held, exactly one of the two
        // bits is set, so code that looks for a held button has to test both.
        EXPECT_EQ((a->GetConditions() & LControl::kLeftDrag) != 0, dragging);
        EXPECT_EQ((a->GetConditions() & LControl::kLeftDown) != 0, !dragging);
        mWindow->Release(kMouseButtonLeft);
    }
}

TEST_F(ControlMouseTest, WithoutAThresholdTheDragBeginsAtThePressAndOnlyModeZeroClicks)
{
    struct Case
    {
        int32_t mode;
        std::vector<std::wstring> expected;
    };
    // In both cases the press sets the drag state without any movement. With kDragNone there is no
    // BeginDrag and the release still clicks. With kDragMove the drag begins, reports the press
    // point 10,20 and uses up the click.
    const Case cases[] = {
        {LControl::kDragNone, {L"a LeftClick"}},
        {LControl::kDragMove, {L"a BeginDrag", L"a DragMoved 10,20"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const RCPtr<InputControl> a = MakeChild();
        a->SetDragThreshold(0);
        // Mode and flags have to be in place before the press, because with a threshold of 0 the
        // press itself starts the drag.
        a->mDragModeToChoose = c.mode;
        a->mDragFlagsToChoose = LControl::kDragX;
        mWindow->MoveTo(20, 30);
        mLog.clear();
        mWindow->Press(kMouseButtonLeft);
        EXPECT_NE(a->GetConditions() & LControl::kLeftDrag, 0u);
        mWindow->Release(kMouseButtonLeft);
        EXPECT_EQ(Entries({L"a BeginDrag", L"a DragMoved", L"a LeftClick"}), c.expected);
        Discard(*a);
    }
}

TEST_F(ControlMouseTest, WithTwoButtonsHeldTheCaptureEndsWithTheLastRelease)
{
    const RCPtr<InputControl> a = MakeChild();
    mWindow->MoveTo(20, 30);
    mWindow->Press(kMouseButtonLeft);
    mWindow->Press(kMouseButtonRight);
    // The right button is still down, so this release must leave both the control's capture state
    // and the window's capture alone.
    mWindow->Release(kMouseButtonLeft);
    EXPECT_TRUE(a->IsCaptured());
    EXPECT_EQ(mWindow->mCapture, a.Get());
    mWindow->Release(kMouseButtonRight);
    EXPECT_FALSE(a->IsCaptured());
    EXPECT_EQ(mWindow->mCapture, nullptr);
    // One entry of each kind: the second press does not take the capture again, and the first
    // release does not give it up early.
    EXPECT_EQ(Entries({L"w SetCapture", L"w ReleaseCapture"}),
              (std::vector<std::wstring>{L"w SetCapture a", L"w ReleaseCapture a"}));
}

// A release whose mask still shows its own button down (a key state read after the release was
// queued) ends the press all the same; a button that is still held keeps the capture.
TEST_F(ControlMouseTest, AReleaseEndsTheCaptureOfItsButtonWhateverTheMaskStillShows)
{
    const RCPtr<InputControl> a = MakeChild();
    struct Case
    {
        uint32_t button;
        uint32_t maskAtRelease;
        bool stillCaptured;
    };
    // The released button is left out of the mask before the control asks whether anything is
    // still held. Left released with a mask of left leaves nothing, and the capture ends. Left
    // released with left and right in the mask leaves right, and the capture stays.
    const Case cases[] = {
        {kMouseButtonLeft, kMouseButtonLeft, false},
        {kMouseButtonMiddle, kMouseButtonMiddle, false},
        {kMouseButtonRight, kMouseButtonRight, false},
        {kMouseButtonLeft, kMouseButtonLeft | kMouseButtonRight, true},
    };
    mWindow->MoveTo(20, 30);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " mask " << c.maskAtRelease);
        ASSERT_EQ(mWindow->Press(c.button), 0);
        ASSERT_TRUE(a->IsCaptured());
        // The handler is called directly because Release takes no mask, and the mask is what this
        // test varies.
        EXPECT_EQ(a->OnMouseUp(LMouseButtonParam::Create({10, 10}, 0, c.button, c.maskAtRelease)), 0);
        EXPECT_EQ(a->IsCaptured(), c.stillCaptured);
        EXPECT_EQ(mWindow->mCapture, c.stillCaptured ? a.Get() : nullptr);
        // What a pressed look is drawn from: nothing of it is left once the press ends.
        constexpr uint32_t kPressed = LControl::kCapture | LControl::kLeftDown | LControl::kLeftDrag |
                                      LControl::kMiddleDown | LControl::kMiddleDrag | LControl::kRightDown |
                                      LControl::kRightDrag;
        EXPECT_EQ((a->GetConditions() & kPressed) != 0, c.stillCaptured);
        // The last case keeps its capture on purpose, so it is ended here before the control goes
        // away.
        if (a->IsCaptured())
            a->OnCaptureEnd();
        // Release was bypassed, so the window still counts the button as pressed. Without this
        // reset the next case would start with a button already down.
        mWindow->mButtons = 0;
    }
}

TEST_F(ControlMouseTest, AnInactiveControlIgnoresPressesButEndsACaptureItHolds)
{
    const RCPtr<InputControl> panel =
        MakeInput(mTop.Get(), L"panel", {.x = 0, .y = 0, .width = 100, .height = 100}, &mLog);
    const RCPtr<InputControl> a =
        MakeInput(panel.Get(), L"a", {.x = 10, .y = 10, .width = 50, .height = 50}, &mLog);
    // The presses below are built by hand and not sent through Press, so the window's own button
    // state is set to match them.
    mWindow->mButtons = kMouseButtonLeft;
    const auto press = [] {
        return LMouseButtonParam::Create({5, 5}, 0, kMouseButtonLeft, kMouseButtonLeft);
    };
    // These run while the control is active, so the refusal comes from the argument itself: a
    // missing parameter, then a button value the control does not accept.
    EXPECT_EQ(a->OnMouseDown(nullptr), E_INVALIDARG);
    EXPECT_EQ(a->OnMouseDown(LMouseButtonParam::Create({5, 5}, 0, 8, 8)), E_INVALIDARG);
    struct Case
    {
        const char* what;
        std::function<void(bool)> set; // false makes the control inactive, true restores it
    };
    // The third case leaves the control's own flag enabled and disables its parent, since a
    // disabled ancestor makes a control inactive too.
    const Case cases[] = {
        {"hidden", [&](bool on) { a->SetVisible(on); }},
        {"disabled", [&](bool on) { a->SetEnabled(on); }},
        {"inside a disabled panel", [&](bool on) { panel->SetEnabled(on); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set(false);
        // The result 1 means ignored. It is neither an error nor the 0 of a press that was
        // handled.
        EXPECT_EQ(a->OnMouseDown(press()), 1);
        EXPECT_FALSE(a->IsCaptured());
        c.set(true);
    }
    // No pointer move led to this control, so it is told by hand that the pointer entered.
    // Otherwise the missing click at the end could come from the hover and not from the disabling.
    a->OnMouseEnter();
    ASSERT_EQ(a->OnMouseDown(press()), 0);
    ASSERT_TRUE(a->IsCaptured());
    // Disabled between press and release: the release must still run the Up hook and end the
    // capture, or the mouse would stay bound to a control that no longer reacts.
    a->SetEnabled(false);
    mLog.clear();
    EXPECT_EQ(a->OnMouseUp(LMouseButtonParam::Create({5, 5}, 0, kMouseButtonLeft, 0)), 0);
    EXPECT_FALSE(a->IsCaptured());
    EXPECT_EQ(Entries({L"a LeftUp", L"a LeftClick"}), std::vector<std::wstring>{L"a LeftUp"})
        << "a disabled control does not click";
}

TEST_F(ControlMouseTest, TheWheelClimbsEachAncestorOnceAndLooksBeneathFloatingControls)
{
    const RCPtr<InputControl> panel =
        MakeInput(mTop.Get(), L"panel", {.x = 0, .y = 0, .width = 100, .height = 100}, &mLog);
    const RCPtr<InputControl> a =
        MakeInput(panel.Get(), L"a", {.x = 10, .y = 10, .width = 50, .height = 50}, &mLog);
    const RCPtr<InputControl> b =
        MakeInput(mTop.Get(), L"b", {.x = 150, .y = 0, .width = 100, .height = 100}, &mLog);
    // Floats out of the panel over b.
    const RCPtr<InputControl> f =
        MakeInput(panel.Get(), L"f", {.x = 140, .y = 10, .width = 40, .height = 40, .clip = false}, &mLog);
    // A null wheel parameter gives -1, unlike a null press, which gives E_INVALIDARG.
    EXPECT_EQ(a->OnMouseWheel(nullptr), -1);
    struct Case
    {
        const char* what;
        LControl* start;
        WheelDirection direction;
        InputControl* handler; // answers 0; null when none handles it
        HRESULT result;
        std::vector<std::wstring> offered;
    };
    // An answer of 0 ends the climb, so the top control is not asked once the panel has handled
    // the wheel; 1 means that nobody did. In the last case the pointer at 160,20 lies on f, which
    // spans 140 to 180, and on b beneath it, which starts at 150. After f the window is asked for
    // a hit, and the climb goes on from b to the top. The panel, though it is f's parent, is not
    // offered the wheel.
    const Case cases[] = {
        {"unhandled",
         a.Get(),
         kWheelForward,
         nullptr,
         1,
         {L"a VerticalWheel", L"panel VerticalWheel", L"top VerticalWheel"}},
        {"handled by the panel",
         a.Get(),
         kWheelBackward,
         panel.Get(),
         0,
         {L"a VerticalWheel", L"panel VerticalWheel"}},
        {"horizontal",
         a.Get(),
         kWheelRight,
         nullptr,
         1,
         {L"a HorizontalWheel", L"panel HorizontalWheel", L"top HorizontalWheel"}},
        {"floating over b",
         f.Get(),
         kWheelForward,
         nullptr,
         1,
         {L"f VerticalWheel", L"w HitTest hover 160,20", L"b VerticalWheel", L"top VerticalWheel"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.handler != nullptr)
            c.handler->mWheelResult = 0;
        mLog.clear();
        const RCPtr<LMouseWheelParam> wheel = LMouseWheelParam::Create({160, 20}, 0, c.direction);
        // The choice of handler relies on the order of the WheelDirection values: the horizontal
        // directions start at kWheelLeft, after the vertical ones.
        const HRESULT result =
            c.direction >= kWheelLeft ? c.start->OnMouseHorizontalWheel(wheel) : c.start->OnMouseWheel(wheel);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Entries({L"a ", L"b ", L"f ", L"panel ", L"top ", L"w HitTest"}), c.offered);
        // Back to unhandled, because the same controls serve the later cases.
        if (c.handler != nullptr)
            c.handler->mWheelResult = 1;
    }
}

TEST_F(ControlMouseTest, AFlingNeedsAContentDragAQuickReleaseAndSpeedOnAnAllowedAxis)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        uint32_t flags;
        long dy;               // the pointer's move, 10 ms after the press
        uint32_t releaseAfter; // milliseconds after that move
        bool flings;
    };
    // A move of -30 in 10 ms is 3000 pixels per second and flings; -5 in 10 ms is 500 and is too
    // slow. The pause before the release has to stay under 100 ms: 99 still flings, 100 does not.
    const Case cases[] = {
        {"quick vertical scroll", LControl::kDragScrollContent, LControl::kDragY, -30, 10, true},
        {"both axes", LControl::kDragScrollContent, LControl::kDragX | LControl::kDragY, -30, 99, true},
        {"released too late", LControl::kDragScrollContent, LControl::kDragY, -30, 100, false},
        {"too slow", LControl::kDragScrollContent, LControl::kDragY, -5, 10, false},
        {"axis not allowed", LControl::kDragScrollContent, LControl::kDragX, -30, 10, false},
        {"not a content drag", LControl::kDragMove, LControl::kDragY, -30, 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The control spans y 60 to 160, so the pointer stays inside it when it moves from 100 up
        // to 70.
        const RCPtr<InputControl> a =
            MakeInput(mTop.Get(), L"a", {.x = 10, .y = 60, .width = 100, .height = 100}, &mLog);
        // With no threshold the drag is already running when the pointer moves, so the single move
        // below supplies the speed.
        a->SetDragThreshold(0);
        a->mDragModeToChoose = c.mode;
        a->mDragFlagsToChoose = c.flags;
        mWindow->MoveTo(50, 100);
        mWindow->Press(kMouseButtonLeft);
        mApp->Advance(10);
        mWindow->MoveTo(50, 100 + c.dy);
        mApp->Advance(c.releaseAfter);
        mWindow->Release(kMouseButtonLeft);
        EXPECT_EQ(a->IsFlinging(1), c.flings);
        EXPECT_EQ(a->IsScrollAnimating(1), c.flings);
        // Checked in every case, also where both axes are allowed: an axis without speed of its
        // own does not fling along with the other.
        EXPECT_FALSE(a->IsFlinging(0)) << "the pointer did not move across";
        Discard(*a);
    }
}

} // namespace
