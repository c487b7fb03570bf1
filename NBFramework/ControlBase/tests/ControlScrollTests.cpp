// Scrolling and idle processing of the control base: rounded offsets sent once, docked children and
// the hover after a scroll, nested idle requests, the fling's course, and removals at the idle step.

#include "NBFramework/ControlBase/tests/PointerTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

using ControlScrollTest = PointerTest;

// Checks how a scroll offset moves children, when a control is registered for idle calls, and how
// a fling and a delayed removal make use of those calls. Controls count their idle requests, and
// the window's idle source holds a registration as long as a request is open. A fling and a
// pending removal need such a request and must give it back when they are done. Tests advance the
// application's clock and then call Idle on the window, so an animation step has a known length.
TEST_F(ControlScrollTest, OffsetsAreRoundedHalfAwayFromZeroAndAnUnchangedOneSendsNothing)
{
    const RCPtr<InputControl> view =
        MakeInput(mTop.Get(), L"view", {.x = 10, .y = 10, .width = 100, .height = 80}, &mLog);
    const RCPtr<InputControl> pinned =
        MakeInput(view.Get(), L"pinned",
                  {.x = 5, .y = 5, .width = 10, .height = 10, .dockedX = true, .dockedY = true}, &mLog);
    const RCPtr<InputControl> content =
        MakeInput(view.Get(), L"content", {.x = 5, .y = 40, .width = 10, .height = 10}, &mLog);
    Listen(*view, &mLog, {L"NID_SCROLL_OFFSET_CHANGE"});
    // Both positions are read before the first scroll. The cases do not reset the offset, so the
    // content is compared with its start less the whole offset, not with its place in the case
    // before.
    const PointT<double> pinnedAt = pinned->GetRectInRoot();
    const PointT<double> contentAt = content->GetRectInRoot();
    struct Case
    {
        PointT<double> asked;
        PointT<double> stored;
        bool sent;
    };
    // Halves move away from zero: 10.5 becomes 11, -3.5 becomes -4 and -0.5 becomes -1, while 2.49
    // becomes 2. The comparison with the current offset comes after the rounding, so 10.6,-4.4 is
    // again 11,-4 and sends nothing.
    const Case cases[] = {
        {{10.5, -3.5}, {11, -4}, true},
        {{11, -4}, {11, -4}, false},
        {{10.6, -4.4}, {11, -4}, false},
        {{-0.5, 2.49}, {-1, 2}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.asked.x << "," << c.asked.y);
        mLog.clear();
        const PointT<double> stored = view->SetScrollOffset(c.asked);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(view->GetScrollOffset(), c.stored);
        EXPECT_EQ(Entries({L"view NID_"}).size(), c.sent ? 1u : 0u);
        EXPECT_EQ(pinned->GetRectInRoot(), pinnedAt) << "a docked child stays on the visible area";
        EXPECT_EQ(content->GetRectInRoot(), contentAt - c.stored) << "the content moves under it";
    }
}

TEST_F(ControlScrollTest, AScrollUnderThePointerLetsTheWindowFindTheHoverAgain)
{
    const RCPtr<InputControl> view =
        MakeInput(mTop.Get(), L"view", {.x = 10, .y = 10, .width = 100, .height = 80}, &mLog);
    struct Case
    {
        long x, y;
        bool repaired;
    };
    // The view spans x 10 to 110 and y 10 to 90 with the far edges excluded: 109,89 is its last
    // pixel, and 110,50 is just outside.
    const Case cases[] = {{20, 20, true}, {250, 150, false}, {109, 89, true}, {110, 50, false}};
    double offset = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        mWindow->mPointer = {c.x, c.y};
        mLog.clear();
        // The offset grows with each case, because setting an unchanged one would not scroll and
        // no hit test could be expected.
        view->SetScrollOffset({0, ++offset});
        const std::wstring hitTest = L"w HitTest hover " + std::to_wstring(c.x) + L"," + std::to_wstring(c.y);
        EXPECT_EQ(Entries({L"w HitTest"}),
                  c.repaired ? std::vector<std::wstring>{hitTest} : std::vector<std::wstring>{});
    }
}

TEST_F(ControlScrollTest, IdleRequestsNestAndARequestBeforeTheWindowSubscribesWhenItComes)
{
    const RCPtr<InputControl> view = MakeInput(mTop.Get(), L"view", {.width = 10, .height = 10}, &mLog);
    // Compares with exactly one registration, so a control that registered once per request would
    // fail here as well.
    const auto subscribed = [&] { return mWindow->mIdleSource->GetRegistrationCount() == 1; };
    EXPECT_EQ(view->StartIdleProcessing(), 0);
    EXPECT_EQ(view->StartIdleProcessing(), 0);
    EXPECT_EQ(view->StopIdleProcessing(), 0);
    // Two starts and one stop leave one request open, and the registration stays until the
    // matching second stop.
    EXPECT_TRUE(subscribed());
    mWindow->Idle();
    EXPECT_EQ(view->mIdleCalls, 1);
    EXPECT_EQ(view->StopIdleProcessing(), 0);
    EXPECT_FALSE(subscribed());
    mWindow->Idle();
    EXPECT_EQ(view->mIdleCalls, 1);
    EXPECT_EQ(view->StopIdleProcessing(), 0) << "a stop without a request does nothing";
    EXPECT_EQ(view->GetIdleRequestCount(), 0);

    // A tree without a window counts the request and subscribes once it is attached.
    const RCPtr<InputControl> lone = MakeInput(nullptr, L"lone", {.width = 10, .height = 10}, &mLog);
    const RCPtr<InputControl> child = MakeInput(lone.Get(), L"child", {.width = 5, .height = 5}, &mLog);
    EXPECT_EQ(child->StartIdleProcessing(), 0);
    EXPECT_FALSE(subscribed());
    // The window is given to the root of the tree, but the waiting request belongs to its child,
    // so attaching has to reach the descendants.
    lone->SetRootWindow(mWindow.Get());
    EXPECT_TRUE(subscribed());
    mWindow->Idle();
    EXPECT_EQ(child->mIdleCalls, 1);
    // Destroy drops every outstanding request.
    child->StartIdleProcessing();
    // Two requests are open here, one from before the window was attached and one made just now.
    // Destroy ends both, although just one registration stands for them.
    child->Destroy();
    EXPECT_EQ(child->GetIdleRequestCount(), 0);
    EXPECT_FALSE(subscribed());
    // This tree is not below the fixture's top control, so the test takes it down itself.
    lone->Destroy();
}

TEST_F(ControlScrollTest, AFlingKeepsItsSpeedForASecondThenSlowsByTheDecelerationUntilItStops)
{
    struct Case
    {
        const char* what;
        RectT<double> limits; // empty: unlimited
        double afterFirstSecond;
    };
    // The drag scrolls by 15 and one second at 1500 pixels per second adds 1500. In the limited
    // case the resulting 1515 is held at 200.
    const Case cases[] = {
        {"unlimited", {}, 15 + 1500},
        {"limited to 200", {0, 0, 200, 100}, 200}, // held at the limit while it keeps running down
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const RCPtr<InputControl> view =
            MakeInput(mTop.Get(), L"view", {.x = 10, .y = 10, .width = 100, .height = 80}, &mLog);
        view->mDragLimits = c.limits;
        view->SetDragThreshold(0);
        view->mDragModeToChoose = LControl::kDragScrollContent;
        view->mDragFlagsToChoose = LControl::kDragX;
        // 15 pixels to the left in 10 ms: the content follows at 1500 pixels per second.
        mWindow->MoveTo(50, 50);
        mWindow->Press(kMouseButtonLeft);
        mApp->Advance(10);
        mWindow->MoveTo(35, 50);
        mWindow->Release(kMouseButtonLeft);
        ASSERT_TRUE(view->IsFlinging(0));
        EXPECT_EQ(view->GetScrollOffset().x, 15);
        // Ten steps of 100 ms make up the one second in which the speed is kept.
        for (int step = 0; step < 10; ++step)
        {
            mApp->Advance(100);
            mWindow->Idle();
        }
        EXPECT_EQ(view->GetScrollOffset().x, c.afterFirstSecond);
        // Holds in the limited case too: the limit stops the offset, not the speed, which is why
        // both cases need the same number of steps to stop.
        EXPECT_EQ(view->GetScrollVelocity(0), 1500);
        // Then 33 pixels per second less at every 33 ms step, until less than one step is left.
        int steps = 0;
        double velocity = 1500;
        // After 45 steps the speed is 1500 - 45 * 33 = 15. The 46th step would take 33 more, so it
        // ends the animation, and the speed is compared just while the animation still runs. The
        // bound of 100 keeps a fling that fails to stop from hanging the test.
        while (view->IsScrollAnimating(0) && steps < 100)
        {
            mApp->Advance(33);
            mWindow->Idle();
            ++steps;
            if (view->IsScrollAnimating(0))
            {
                velocity -= 33;
                EXPECT_EQ(view->GetScrollVelocity(0), velocity);
            }
        }
        EXPECT_EQ(steps, 46) << "1500 - 45 * 33 = 15 is less than a step";
        EXPECT_FALSE(view->IsFlinging(0));
        EXPECT_EQ(view->GetIdleRequestCount(), 0);
        EXPECT_EQ(mWindow->mIdleSource->GetRegistrationCount(), 0);
        if (c.limits.width > 0)
            EXPECT_EQ(view->GetScrollOffset().x, 200);
        Discard(*view);
    }
}

TEST_F(ControlScrollTest, AChildRemovedLaterIsDestroyedAtTheNextIdleStep)
{
    const RCPtr<InputControl> panel = MakeInput(mTop.Get(), L"panel", {.width = 100, .height = 100}, &mLog);
    const RCPtr<InputControl> a =
        MakeInput(panel.Get(), L"a", {.x = 10, .y = 10, .width = 20, .height = 20}, &mLog);
    const RCPtr<InputControl> b =
        MakeInput(panel.Get(), L"b", {.x = 50, .y = 10, .width = 20, .height = 20}, &mLog);
    mWindow->MoveTo(15, 15);
    mWindow->Press(kMouseButtonLeft);
    ASSERT_TRUE(a->IsCaptured());
    EXPECT_EQ(panel->RemoveChildLater(a.Get()), 0);
    EXPECT_EQ(panel->RemoveChildLater(b.Get()), 0);
    EXPECT_FALSE(a->IsCaptured()) << "a child on its way out lets go of the mouse";
    EXPECT_EQ(mWindow->mCapture, nullptr);
    // Two children are waiting, but they share a single idle request.
    EXPECT_EQ(panel->GetIdleRequestCount(), 1);
    mWindow->Idle();
    EXPECT_EQ(panel->GetChildren().GetCount(), 0);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(panel->GetIdleRequestCount(), 0);
    EXPECT_EQ(mWindow->mIdleSource->GetRegistrationCount(), 0);
    // The pointer had entered a, which has now left the tree, so the window's hover is reset by
    // hand before the references go.
    mWindow->mHover = nullptr;
}

} // namespace
