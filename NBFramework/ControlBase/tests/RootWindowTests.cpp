/*
 * The tests hand mouse, key, focus, layout and paint input straight to a root window and compare
 * what comes out with exact logs. Window services that answer from fields stand below it and probe
 * controls above it, so no operating-system window is needed. Input goes through the root window
 * to a probe, which writes to a log shared by the whole tree, while repaint and close requests
 * land in the log of the services. Queued work shows up after ProcessNotifications, and an invalid
 * region after TakeInvalidRegion.
 */
#include "RecordingRenderer.h"
#include "RootWindowTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

using Log = std::vector<std::string>;

// A 300 x 200 window with a small tree. In window points, a covers x 10 to 60 and y 20 to 60,
// inner covers 15 to 25 and 25 to 35 inside it, and b covers 100 to 150 and 20 to 60. The expected
// points in the tests are worked out from these numbers, so moving a control here changes them.
class RootWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = LRootWindow::Create(RCPtr<LRenderer>(new FakeRenderer), &mServices);
        mApp.AddRootWindow(mRoot);
        mTop = MakeProbe(nullptr, L"top", {.width = 300, .height = 200}, &mLog, &mDraws);
        mRoot->SetRootControl(mTop);
        mA = MakeProbe(mTop.Get(), L"a", {.x = 10, .y = 20, .width = 50, .height = 40}, &mLog, &mDraws);
        mInner = MakeProbe(mA.Get(), L"inner", {.x = 5, .y = 5, .width = 10, .height = 10}, &mLog, &mDraws);
        mB = MakeProbe(mTop.Get(), L"b", {.x = 100, .y = 20, .width = 50, .height = 40}, &mLog, &mDraws);
        // Attaching the top control gives it the focus, and building the tree asks for repaints.
        // Both logs are emptied last, so a test can compare a whole log with just what it caused.
        // The focus and the pending invalid region are state, not log, and are still there when a
        // test starts.
        mLog.clear();
        mServices.mLog.clear();
    }
    // The root window holds a plain pointer to mServices, so it is detached before the fixture's
    // fields go. Some tests detach it themselves, so detaching a second time has to be harmless.
    void TearDown() override
    {
        mApp.RemoveRootWindow(mRoot);
        mRoot->DetachWindowServices();
    }

    // Renders the whole window and gives the owners of the frames drawn, in drawing order.
    std::vector<std::string> FramesDrawnInOrder()
    {
        const RCPtr<LRenderContextInfo> context = MakeContext({0, 0, 300, 200});
        mRoot->GetRenderer()->RenderStart(context);
        RectRegion region;
        region.AddRect(RECT{0, 0, 300, 200});
        // Cleared just before the render, since the looks write to the same log whenever they are
        // drawn. An entry that contains "frame" is then cut at its first space, which leaves the
        // control's name, so control names in these tests must have no spaces.
        mDraws.clear();
        mRoot->Render(region);
        mRoot->GetRenderer()->RenderFinish(context);
        std::vector<std::string> owners;
        for (const std::string& entry : mDraws)
            if (entry.find("frame") != std::string::npos)
                owners.push_back(entry.substr(0, entry.find(' ')));
        return owners;
    }
    // Moves, presses or releases the left button at a window point, as the OS window reports it.
    void Move(long x, long y)
    {
        // The services' cursor moves along with the event, so a root window that asks for the
        // cursor position gets the same point as the one it was handed.
        mServices.mCursor = {x, y};
        mRoot->OnMouseMove({x, y}, 0, 0);
    }
    void Button(int kind, long x, long y, uint32_t button = kMouseButtonLeft)
    {
        mServices.mCursor = {x, y};
        mRoot->OnMouseButton(kind, button, 0, {x, y}, 0);
    }

    // Declaration order matters from here on: mAppLog must exist before mAppObject takes its
    // address, and the controls come last so that they are released before the logs and services
    // they or their window point to.
    CallLog mAppLog;
    RCPtr<TestApplication> mAppObject{
        new TestApplication(RCPtr<IControlFactory>(new FakeControlFactory(&mAppLog, 1)), &mAppLog)};
    TestApplication& mApp = *mAppObject;
    FakeWindowServices mServices;
    RCPtr<LRootWindow> mRoot;
    Log mLog;
    DrawLog mDraws;
    RCPtr<ProbeControl> mTop, mA, mInner, mB;
};

TEST_F(RootWindowTest, HitTestFindsTheDeepestControlWithItsOwnPoint)
{
    PointT<long> local;
    // inner starts at 10 + 5 = 15 across and 20 + 5 = 25 down, so the window point (17,27) is
    // (2,2) in it. The next point misses inner and is measured from a: 40 - 10 and 50 - 20 give
    // (30,30).
    EXPECT_EQ(mRoot->HitTest({17, 27}, false, &local), mInner.Get());
    EXPECT_EQ(local, (PointT<long>{2, 2}));
    EXPECT_EQ(mRoot->HitTest({40, 50}, false, &local), mA.Get());
    EXPECT_EQ(local, (PointT<long>{30, 30}));
    // The second argument asks for the hover to be updated. The two calls above pass false and are
    // plain queries.
    EXPECT_EQ(mRoot->HitTest({250, 150}, true, &local), mTop.Get());
    EXPECT_EQ(mRoot->GetHoverControl(), mTop.Get()) << "the hover follows when asked";
    EXPECT_EQ(mRoot->HitTest({400, 10}, false, &local), nullptr) << "outside the window";
}

TEST_F(RootWindowTest, PressGoesToTheControlUnderThePointerAndReleaseToTheCapture)
{
    Button(LRootWindow::kButtonDown, 110, 30);
    Move(20, 30); // over a, while b holds the capture
    Button(LRootWindow::kButtonUp, 20, 30);
    // The points are local to b, which starts at (100,20): the press is at 110 - 100 = 10, and the
    // later point gives 20 - 100 = -80. A captured control therefore has to cope with negative
    // coordinates. The press itself brings the enter, since no move came before it.
    const Log expected = {"b enter", "b down 1 (10,10)", "b leave", "b move (-80,10)", "b up 1 (-80,10)"};
    EXPECT_EQ(mLog, expected) << "while b captures, a is never entered and the hover is null outside b";
    EXPECT_EQ(mRoot->GetCaptureControl(), nullptr);
    EXPECT_EQ(mRoot->GetHoverControl(), nullptr);
}

TEST_F(RootWindowTest, ReleaseWithoutCaptureReachesNoControl)
{
    // Without this the probe would call SetCapture in its press handler. A release is routed by
    // the capture and not by what lies under the pointer, so b hears nothing although the pointer
    // is still over it.
    mB->mCapturesPresses = false;
    Move(110, 30);
    Button(LRootWindow::kButtonDown, 110, 30);
    mLog.clear();
    Button(LRootWindow::kButtonUp, 110, 30);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(RootWindowTest, DoubleClickArrivesAsASecondPress)
{
    Move(110, 30);
    mLog.clear();
    Button(LRootWindow::kButtonDown, 110, 30);
    Button(LRootWindow::kButtonUp, 110, 30);
    Button(LRootWindow::kButtonDoubleClick, 110, 30);
    Button(LRootWindow::kButtonUp, 110, 30);
    // The double click comes in as OnMouseDown with the flag set. The release after it carries the
    // flag too, although it was sent as an ordinary button-up, so the root window remembers the
    // kind of press until its release.
    const Log expected = {"b down 1 (10,10)", "b up 1 (10,10)", "b down 1 (10,10) double",
                          "b up 1 (10,10) double"};
    EXPECT_EQ(mLog, expected);
}

TEST_F(RootWindowTest, PressAtANewPointMovesThereFirst)
{
    Move(40, 50);
    mLog.clear();
    // Called directly and not through Button, so the services' cursor stays at (40,50) while the
    // press is at (110,30). The control under the new point must be entered and moved over before
    // it sees the press.
    mRoot->OnMouseButton(LRootWindow::kButtonDown, kMouseButtonRight, 0, {110, 30}, 0);
    const Log expected = {"a leave", "b enter", "b move (10,10)", "b down 4 (10,10)"};
    EXPECT_EQ(mLog, expected);
}

TEST_F(RootWindowTest, WheelNotTakenUnderThePointerReachesTheFocusControl)
{
    mA->SetFocus(true);
    mLog.clear();
    // A wheel result of 1 means not taken, and the message goes on to the focus control; 0 stops
    // it at b, so the last wheel never reaches a. Wheel points stay in window coordinates,
    // (110,30) for both controls, unlike the local points of presses and moves. The left direction
    // arrives through the horizontal handler.
    mB->mWheelResult = 1;
    mRoot->OnMouseWheel({110, 30}, 0, kWheelForward);
    mRoot->OnMouseWheel({110, 30}, 0, kWheelLeft);
    mB->mWheelResult = 0;
    mRoot->OnMouseWheel({110, 30}, 0, kWheelBackward);
    const Log expected = {"b enter",    "b wheel 1 (110,30)", "a wheel 1 (110,30)",
                          "b hwheel 2", "a hwheel 2",         "b wheel 0 (110,30)"};
    EXPECT_EQ(mLog, expected);
}

TEST_F(RootWindowTest, MouseInputWhileAnotherWindowIsActiveIsIgnored)
{
    mServices.mActive = false;
    Move(110, 30);
    Button(LRootWindow::kButtonDown, 110, 30);
    mRoot->OnMouseWheel({110, 30}, 0, kWheelForward);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(RootWindowTest, AReleaseAfterTheWindowWentInactiveStillEndsItsPress)
{
    // The press is made while the window is active, so b already holds the capture when the window
    // goes inactive. That capture is what lets the release through. The second pair finds no
    // capture: its press is dropped, and its release then has no receiver.
    Button(LRootWindow::kButtonDown, 110, 30);
    ASSERT_EQ(mRoot->GetCaptureControl(), mB.Get());
    mServices.mActive = false;
    mLog.clear();
    Button(LRootWindow::kButtonUp, 110, 30);
    EXPECT_EQ(mLog, (Log{"b up 1 (10,10)"}));
    EXPECT_EQ(mRoot->GetCaptureControl(), nullptr) << "b is not left holding the capture";
    mLog.clear();
    Button(LRootWindow::kButtonDown, 110, 30);
    Button(LRootWindow::kButtonUp, 110, 30);
    EXPECT_TRUE(mLog.empty()) << "a new press of an inactive window is still ignored";
}

// Under load the release is handled after the key state has moved on, or read while it still shows
// the button down: the control's own press handling ends its capture at the release all the same.
TEST_F(RootWindowTest, AReleaseEndsThePressWhileTheKeyStateStillShowsItsButtonDown)
{
    // A plain CountedControl and not a probe, because a probe overrides the press handlers and
    // releases the capture itself. Here the control's own handling is under test. It stands at x
    // 200 to 250, clear of a and b, so (210,30) hits nothing else.
    const RCPtr<CountedControl> c(new CountedControl(mTop.Get(), L"c"));
    c->BuildFromSkin(MakeDescriptor(L"c", {.x = 200, .y = 20, .width = 50, .height = 40}));
    DrawLog draws;
    AddRecordingLook(*c, &draws, "c");
    for (const uint32_t button : {kMouseButtonLeft, kMouseButtonMiddle, kMouseButtonRight})
    {
        SCOPED_TRACE(testing::Message() << "button " << button);
        mServices.mButtons = button;
        Button(LRootWindow::kButtonDown, 210, 30, button);
        ASSERT_EQ(mRoot->GetCaptureControl(), c.Get());
        // The key state still shows the button down when its release is handled.
        Button(LRootWindow::kButtonUp, 210, 30, button);
        EXPECT_EQ(mRoot->GetCaptureControl(), nullptr);
        // The capture is kept in two places, the root window's pointer and the control's condition
        // flag, and both must be cleared.
        EXPECT_EQ(c->GetConditions() & LControl::kCapture, 0u);
        mServices.mButtons = 0;
    }
}

TEST_F(RootWindowTest, KeysGoToTheFocusControlOnly)
{
    mRoot->OnKey(LKeyParam::Create(KeyCode::FromKeyMessage('A', true, false, 0)));
    mA->SetFocus(true);
    mRoot->OnKey(LKeyParam::Create(KeyCode::FromKeyMessage('A', true, false, 0)));
    // There is no "top focus lost" between the two keys: a control that takes the focus through
    // SetFocusControl replaces the holder without the old one being told. Code 20410000 contains
    // 0x41, the code of 'A'.
    const Log expected = {"top key 20410000 r0", "a focus forward", "a key 20410000 r0"};
    EXPECT_EQ(mLog, expected) << "the top control took the focus when it was attached";
}

TEST_F(RootWindowTest, CaptureEndsThePreviousCaptureAndRefusesNull)
{
    EXPECT_EQ(mRoot->SetCapture(nullptr), E_INVALIDARG);
    EXPECT_EQ(mRoot->SetCapture(mA.Get()), 0);
    // a is told that its capture ends, and its handler calls ReleaseCapture on itself in the
    // middle of the change. That call must not take away the capture that b is being given. A
    // release by a control that does not hold the capture returns 1 and changes nothing.
    EXPECT_EQ(mRoot->SetCapture(mB.Get()), 0);
    EXPECT_EQ(mLog, (Log{"a capture end"}));
    EXPECT_EQ(mRoot->ReleaseCapture(mA.Get()), 1) << "a holds nothing";
    EXPECT_EQ(mRoot->GetCaptureControl(), mB.Get());
    mRoot->CaptureLost();
    EXPECT_EQ(mLog, (Log{"a capture end", "b capture end"}));
    EXPECT_EQ(mRoot->GetCaptureControl(), nullptr);

    mRoot->DetachWindowServices();
    EXPECT_EQ(mRoot->SetCapture(mA.Get()), E_FAIL) << "no window to hold it";
}

TEST_F(RootWindowTest, FocusBookkeepingRemembersTheLastFocusControl)
{
    mA->SetFocus(true);
    mB->SetFocus(true);
    // The last focus control is the one that held the focus before the latest change. It is a
    // after b takes over, and b once the focus is cleared.
    EXPECT_EQ(mRoot->GetLastFocusControl(), mA.Get());
    mRoot->ClearFocusControl();
    EXPECT_EQ(mRoot->GetFocusControl(), nullptr);
    EXPECT_EQ(mRoot->GetLastFocusControl(), mB.Get());
    mLog.clear();
    // With no focus control set, RestoreFocus goes back to the last one, b. The second call finds
    // b focused and asks the top control instead, so calling it twice does not give the same
    // result.
    mRoot->RestoreFocus();
    EXPECT_EQ(mLog, (Log{"b focus forward"})) << "the last focus control belongs to this window";
    mLog.clear();
    mRoot->RestoreFocus();
    EXPECT_EQ(mLog, (Log{"top focus forward"})) << "a control has the focus: the top control is asked";
}

TEST_F(RootWindowTest, ResetHoverAndFocusClearsBoth)
{
    Move(40, 50);
    mLog.clear();
    mRoot->ResetHoverAndFocus();
    // The top control is asked to take the focus before the focus is cleared, which is why it ends
    // up as the last focus control and a later restore has somewhere to go.
    EXPECT_EQ(mLog, (Log{"a leave", "top focus forward", "top focus lost"}));
    EXPECT_EQ(mRoot->GetHoverControl(), nullptr);
    EXPECT_EQ(mRoot->GetFocusControl(), nullptr);
    EXPECT_EQ(mRoot->GetLastFocusControl(), mTop.Get());
}

TEST_F(RootWindowTest, TabInTheOnlyWindowWrapsThroughTheTopControl)
{
    const struct
    {
        uint32_t modifiers;
        const char* expected;
    } cases[] = {{0, "top focus forward"}, {ModifierShift, "top focus backward"}};
    // Each case leaves the top control focused again, so the next one starts from the same state.
    // Shift changes nothing but the direction passed to SetFocus.
    for (const auto& c : cases)
    {
        mLog.clear();
        EXPECT_EQ(
            mRoot->NavigateTab(LKeyParam::Create(KeyCode::FromKeyMessage(VK_TAB, true, false, c.modifiers))),
            0);
        EXPECT_EQ(mLog, (Log{"top focus lost", c.expected}));
    }
    mLog.clear();
    mServices.mInModalLoop = true;
    mRoot->NavigateTab(LKeyParam::Create(KeyCode::FromKeyMessage(VK_TAB, true, false, 0)));
    EXPECT_TRUE(mLog.empty()) << "nothing inside the window's own modal loop";
}

TEST_F(RootWindowTest, TabWithSeveralWindowsFocusesTheNextWindow)
{
    // Neither active nor focused, so the window in use is still mRoot. Going backwards from the
    // first of two windows wraps to the second. The focus moves through the other window's
    // services, and no control in either tree is called.
    FakeWindowServices otherServices;
    otherServices.mActive = false;
    otherServices.mHasFocus = false;
    const RCPtr<LRootWindow> other = LRootWindow::Create(RCPtr<LRenderer>(new FakeRenderer), &otherServices);
    mApp.AddRootWindow(other);
    mRoot->NavigateTab(LKeyParam::Create(KeyCode::FromKeyMessage(VK_TAB, true, false, ModifierShift)));
    EXPECT_EQ(otherServices.mLog, (std::vector<std::string>{"window focus"}))
        << "wraps backwards to the last";
    EXPECT_TRUE(mLog.empty());
    // The application must let go of the window before otherServices, a local that the window
    // points to, goes out of scope.
    mApp.RemoveRootWindow(other);
}

TEST_F(RootWindowTest, InvalidationOutsideTheClientAreaAddsNothing)
{
    RectRegion region;
    mRoot->TakeInvalidRegion(region); // what attaching the tree invalidated
    mRoot->Invalidate({400, 300, 10, 10});
    // The region is reused and comes back empty although the first call filled it, so
    // TakeInvalidRegion replaces the contents rather than adding to them.
    mRoot->TakeInvalidRegion(region);
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_TRUE(mServices.mLog.empty()) << "no repaint asked";

    // The rectangle reaches to 310 and 210, and the client area ends at 300 and 200, so 10 x 10 is
    // left. The services are asked for the cut rectangle, not the original one.
    mRoot->Invalidate({290, 190, 20, 20});
    mRoot->TakeInvalidRegion(region);
    RECT bounds;
    ASSERT_TRUE(region.GetBounds(bounds));
    EXPECT_EQ(bounds.left, 290);
    EXPECT_EQ(bounds.right, 300) << "cut to the client area";
    EXPECT_EQ(mServices.mLog, (std::vector<std::string>{"invalidate 290,190 10x10"}));
}

// A control in a scrolled parent (a list's scroll bar, kept in view as its rows scroll) is drawn at
// its place less the parent's scroll offset; its own repaint (a thumb let go) is asked there, however
// far the parent has scrolled.
TEST_F(RootWindowTest, AControlInAScrolledParentRepaintsWhereItIsDrawn)
{
    struct Case
    {
        double scroll;
        long top; // where the control is drawn in the window
    };
    // Unscrolled; scrolled by less than a's height (the old clip kept part of it); by more.
    const Case cases[] = {{0, 25}, {30, 25}, {70, 25}, {300, 25}};
    // Docking cancels the scroll. At an offset of 70 the control's place in a is 5 + 70 = 75, and
    // 20 + 75 - 70 = 25 in the window. The place 75 lies beyond a's height of 40, so clipping it
    // to a before taking the offset off would lose the whole repaint.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scrolled by " << c.scroll);
        // Docked: kept 5 px in from a's top left corner, over the content a scrolls.
        const std::wstring name = L"kept" + std::to_wstring(static_cast<int>(c.scroll));
        const RCPtr<ProbeControl> kept = MakeProbe(
            mA.Get(), name.c_str(), {.x = 5, .y = 5, .width = 10, .height = 10, .dockedX = true, .dockedY = true},
            &mLog);
        mA->SetScrollOffset({0, c.scroll});
        ASSERT_EQ(kept->GetRectInRoot(), (PointT<double>{15, static_cast<double>(c.top)}));
        RectRegion region;
        // Takes out what building the control and scrolling invalidated, so the bounds read below
        // come from the one Invalidate call.
        mRoot->TakeInvalidRegion(region);
        EXPECT_EQ(kept->Invalidate({0, 0, 10, 10}, true), 0) << "not clipped away";
        mRoot->TakeInvalidRegion(region);
        RECT bounds{};
        ASSERT_TRUE(region.GetBounds(bounds));
        EXPECT_EQ((std::vector<long>{bounds.left, bounds.top, bounds.right, bounds.bottom}),
                  (std::vector<long>{15, c.top, 25, c.top + 10}));
        // The offset goes back to zero and the control is hidden so that neither affects the next
        // case, which adds a control of its own to the same parent.
        mA->SetScrollOffset({0, 0});
        kept->SetVisible(false);
    }
}

TEST_F(RootWindowTest, AfterAResizeTheNextPaintCoversTheWholeWindow)
{
    RectRegion region;
    mRoot->TakeInvalidRegion(region);
    // Stands for the whole client area without a rectangle being given. Taking the region uses the
    // mark up, so the second take finds nothing.
    mRoot->MarkFullRepaint();
    mRoot->TakeInvalidRegion(region);
    RECT bounds;
    ASSERT_TRUE(region.GetBounds(bounds));
    EXPECT_EQ(bounds.right - bounds.left, 300);
    EXPECT_EQ(bounds.bottom - bounds.top, 200);
    mRoot->TakeInvalidRegion(region);
    EXPECT_TRUE(region.IsEmpty()) << "once";
}

TEST_F(RootWindowTest, ModalEndWaitsForTheNextDrainAndNeedsAWindow)
{
    // Returning 0 means the request was queued. The dialog is ended from ProcessNotifications, so
    // the caller can finish its own work in a window that still stands. Without services the
    // request is refused at once with E_FAIL.
    EXPECT_EQ(mRoot->EndModal(6), 0);
    EXPECT_TRUE(mServices.mLog.empty());
    mRoot->ProcessNotifications(true);
    EXPECT_EQ(mServices.mLog, (std::vector<std::string>{"end dialog 6"}));
    mRoot->DetachWindowServices();
    EXPECT_EQ(mRoot->EndModal(1), E_FAIL);
}

TEST_F(RootWindowTest, ASecondaryWindowsCloseCommandGoesToItsTopControlFirst)
{
    mRoot->CloseSecondaryWindow();
    mRoot->ProcessNotifications(true);
    EXPECT_EQ(mLog, (std::vector<std::string>{"top close command"}));
    EXPECT_EQ(mServices.mLog, (std::vector<std::string>{"end dialog 0"})) << "a plain close";

    mLog.clear();
    mServices.mLog.clear();
    // The top control's answer decides: false lets the root window end the dialog with 0, and true
    // means the control has dealt with the command, so the root window does nothing more.
    mTop->mTakesCloseCommand = true;
    mRoot->CloseSecondaryWindow();
    mRoot->ProcessNotifications(true);
    EXPECT_EQ(mLog, (std::vector<std::string>{"top close command"}));
    EXPECT_TRUE(mServices.mLog.empty()) << "the top control closed itself";
}

TEST_F(RootWindowTest, TopControlFillsTheClientAreaWhateverItsSkinSays)
{
    using Layout = LLayoutDescriptor;
    const RCPtr<ProbeControl> top =
        MakeProbe(nullptr, L"screenSized", {.x = 40, .width = 10, .height = 10}, &mLog);
    Layout::PositionSpec position;
    position.kind = Layout::kPositionParent;
    // Taken at its word, this placement asks for an offset of 40 and a width of 0.5 * 300 = 150.
    // The root window overrides both for its top control.
    position.absolute = 40;
    Layout::SizeSpec size;
    size.kind = Layout::kSizeParent;
    size.relative = 0.5f;
    top->SetAxisPlacement(0, position, size);
    mRoot->SetRootControl(top);
    EXPECT_EQ(top->GetFrame(), (RectT<double>{0, 0, 300, 200}));
    EXPECT_EQ(mTop->GetRootWindow(), nullptr) << "the old top control was taken out";
}

TEST_F(RootWindowTest, ClientSizeStaysWithinTheTopControlsLimits)
{
    using Layout = LLayoutDescriptor;
    Layout::SizeLimitSpec minimum;
    minimum.absolute = 200;
    Layout::SizeLimitSpec maximum;
    maximum.absolute = 400;
    mTop->SetAxisSizeLimits(0, minimum, maximum);
    // The result is 1 when the size was changed and 0 when it was already allowed. The limits are
    // set on axis 0, the width. The last case shows that a height without a limit is still raised
    // from 0 to 1.
    const struct
    {
        PointT<long> proposed;
        PointT<long> expected;
        HRESULT result;
    } cases[] = {{{150, 100}, {200, 100}, 1},
                 {{500, 100}, {400, 100}, 1},
                 {{250, 120}, {250, 120}, 0},
                 {{300, 0}, {300, 1}, 1}};
    for (const auto& c : cases)
    {
        PointT<long> size = c.proposed;
        EXPECT_EQ(mRoot->ConstrainClientSize(size), c.result) << c.proposed.x;
        EXPECT_EQ(size, c.expected) << c.proposed.x;
    }
}

TEST_F(RootWindowTest, FloatingChildrenAreDrawnOverTheTreeByZOrder)
{
    // With clip set to false a child floats: it is drawn after the ordinary tree, lowest zOrder
    // first. high is added before low but drawn after it. The returned pointers can be dropped
    // because the parent keeps its children.
    MakeProbe(mTop.Get(), L"high", {.x = 200, .width = 20, .height = 20, .clip = false, .zOrder = 9999},
              &mLog, &mDraws);
    MakeProbe(mTop.Get(), L"low", {.x = 230, .width = 20, .height = 20, .clip = false, .zOrder = 0}, &mLog,
              &mDraws);
    EXPECT_EQ(FramesDrawnInOrder(), (std::vector<std::string>{"top", "a", "inner", "b", "low", "high"}));
}

TEST_F(RootWindowTest, WhatFloatsInsideAFloatingControlIsDrawnAfterItByZOrder)
{
    const RCPtr<ProbeControl> menu =
        MakeProbe(mTop.Get(), L"menu", {.x = 200, .width = 60, .height = 60, .clip = false, .zOrder = 5}, &mLog,
                  &mDraws);
    // A floating child is ordered among its siblings, not against its parent: one has zOrder 1,
    // below the menu's 5, and is still drawn after it. This child runs from x 250 to 270, past the
    // menu's right edge at 260.
    MakeProbe(menu.Get(), L"nine", {.x = 50, .width = 20, .height = 20, .clip = false, .zOrder = 9}, &mLog,
              &mDraws);
    MakeProbe(menu.Get(), L"one", {.x = 55, .width = 20, .height = 20, .clip = false, .zOrder = 1}, &mLog,
              &mDraws);
    EXPECT_EQ(FramesDrawnInOrder(), (std::vector<std::string>{"top", "a", "inner", "b", "menu", "one", "nine"}));
}

// The window and its top control size each other as a real window does (the services lay a new
// size out at once): the top control's new frame sizes the window where it stands, a size from
// outside lays the top control out without being sent back, and a control still being made for the
// window leaves it alone.
TEST(RootWindowPaintTest, TheWindowFollowsItsTopControlsFrameWhereItStands)
{
    CallLog appLog;
    const RCPtr<TestApplication> app(
        new TestApplication(RCPtr<IControlFactory>(new FakeControlFactory(&appLog, 1)), &appLog));
    FakeWindowServices services;
    const RCPtr<RecordingRenderer> renderer(new RecordingRenderer);
    const RCPtr<LRootWindow> root = LRootWindow::Create(renderer, &services);
    // Closes the loop that a real window has: SetClientRect now calls back into the root window to
    // limit the size and to lay it out. Without this, a resize that triggers another would go
    // unnoticed.
    services.mSizeListener = root.Get();
    app->AddRootWindow(root);
    Log log;
    const RCPtr<ProbeControl> top = MakeProbe(nullptr, L"top", {.width = 300, .height = 200}, &log);
    root->SetRootControl(top);
    EXPECT_EQ(services.mClientSize, (PointT<long>{300, 200})) << "a top control that fills the window";

    // Made for the window (as a page that is to replace the top control is) at a size of its own.
    const RCPtr<ProbeControl> next = MakeProbe(nullptr, L"next", {.width = 300, .height = 200}, &log);
    // Ties the control to the window without making it the top control. Its frame may then change
    // freely, here to 600 x 400, with no effect on the window.
    next->SetRootWindow(root.Get());
    next->SetFrame({0, 0, 600, 400});
    EXPECT_EQ(services.mClientSize, (PointT<long>{300, 200})) << "only the top control sizes the window";
    root->SetRootControl(next);
    EXPECT_EQ(next->GetFrame(), (RectT<double>{0, 0, 300, 200})) << "the new top control fills the window";
    EXPECT_EQ(services.mResizes, 0);

    LLayoutDescriptor::SizeLimitSpec minimum;
    LLayoutDescriptor::SizeLimitSpec maximum;
    maximum.absolute = 200;
    // The limit shrinks the frame to 200, which makes the root window call SetClientRect. The
    // services store 200 x 200, count one resize and lay the top control out again. It already has
    // that size, so the loop ends there.
    next->SetAxisSizeLimits(0, minimum, maximum);
    EXPECT_EQ(next->GetFrame(), (RectT<double>{0, 0, 200, 200}));
    EXPECT_EQ(services.mClientSize, (PointT<long>{200, 200}));
    EXPECT_EQ(services.mOrigin, (PointT<long>{100, 50})) << "the window stays where it is";
    EXPECT_EQ(services.mResizes, 1) << "the window's new size, laid out again, asks for no other";

    // The user makes the window smaller: the top control follows and the window keeps that size.
    services.mClientSize = {180, 150};
    // The client size is set by hand above, so the resize count does not move. If the layout sent
    // its size back as a new one, the count would go to 2.
    root->ResizeTopControl({180, 150});
    EXPECT_EQ(next->GetFrame(), (RectT<double>{0, 0, 180, 150}));
    EXPECT_EQ(services.mClientSize, (PointT<long>{180, 150}));
    EXPECT_EQ(services.mResizes, 1);
    app->RemoveRootWindow(root);
    root->DetachWindowServices();
}

// A window wider than its top control may grow (sized from outside past the control's maximum) shows
// no unpainted band: the client area the control does not cover is filled, and nothing else is.
TEST(RootWindowPaintTest, TheClientAreaBeyondTheTopControlIsFilled)
{
    CallLog appLog;
    const RCPtr<TestApplication> app(
        new TestApplication(RCPtr<IControlFactory>(new FakeControlFactory(&appLog, 1)), &appLog));
    FakeWindowServices services;
    // The window cannot follow its top control down to 200 wide.
    services.mSizeFixed = true;
    const RCPtr<RecordingRenderer> renderer(new RecordingRenderer);
    const RCPtr<LRootWindow> root = LRootWindow::Create(renderer, &services);
    app->AddRootWindow(root);
    Log log;
    const RCPtr<ProbeControl> top = MakeProbe(nullptr, L"top", {.width = 300, .height = 200}, &log);
    LLayoutDescriptor::SizeLimitSpec minimum;
    LLayoutDescriptor::SizeLimitSpec maximum;
    maximum.absolute = 200;
    top->SetAxisSizeLimits(0, minimum, maximum);
    root->SetRootControl(top);
    ASSERT_EQ(top->GetFrame(), (RectT<double>{0, 0, 200, 200}));

    const auto fills = [&](const RECT& dirty)
    {
        renderer->mDrawn.clear();
        // The render has to run between BeginPaint and EndPaint, since the recorder reads origin,
        // clip and alpha from the current context.
        renderer->BeginPaint({0, 0, 300, 200});
        RectRegion region;
        region.AddRect(dirty);
        root->Render(region);
        renderer->EndPaint();
        std::vector<RectT<long>> rects;
        for (const RecordedCall& call : renderer->mDrawn)
            if (call.kind == "FillRect")
            {
                rects.push_back(call.rect);
                EXPECT_EQ(call.color >> 24, 0xFFu) << "opaque";
            }
        return rects;
    };
    // The uncovered band starts at x 200 and is 100 wide. The second area, 250 to 280 by 50 to 60,
    // lies wholly in the band and comes back as position and size, 30 x 10.
    EXPECT_EQ(fills(RECT{0, 0, 300, 200}), (std::vector<RectT<long>>{{200, 0, 100, 200}}));
    EXPECT_EQ(fills(RECT{250, 50, 280, 60}), (std::vector<RectT<long>>{{250, 50, 30, 10}}))
        << "only what is to be painted";
    EXPECT_TRUE(fills(RECT{10, 10, 100, 100}).empty()) << "inside the control";
    app->RemoveRootWindow(root);
    root->DetachWindowServices();
}

TEST(RootWindowLifeTest, LastOutsideReferenceEndsTheWindowAndItsTree)
{
    // The counter is shared by every CountedControl in the process, so the test compares with its
    // value at the start and not with zero.
    const int before = CountedControl::sAlive;
    FakeWindowServices services;
    Log log;
    {
        // The window is not added to an application, so the local pointers are its outside holds.
        // services and log are declared before the block because the window and its controls point
        // to them until they are destroyed. The child is held by its parent alone, so it goes when
        // the tree does.
        RCPtr<LRootWindow> root = LRootWindow::Create(RCPtr<LRenderer>(new FakeRenderer), &services);
        const RCPtr<ProbeControl> top = MakeProbe(nullptr, L"top", {.width = 300, .height = 200}, &log);
        MakeProbe(top.Get(), L"child", {.width = 30, .height = 20}, &log);
        root->SetRootControl(top);
        EXPECT_EQ(CountedControl::sAlive, before + 2);
    }
    EXPECT_EQ(CountedControl::sAlive, before) << "the top control's hold on its window broke no cycle";
}

} // namespace
