// Dragging in the control base: the auto-scroll near the parent's edges and the control it carries,
// moving held inside the parent, resizing by each edge, drag and drop with its cursors and targets,
// and the content-scrolling drag's velocity.

#include "NBFramework/ControlBase/tests/PointerTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

// A 200 x 100 panel at the window's origin holds a 40 x 30 box at (50, 20); the press is at the
// box's (20, 15), which is (70, 35) in the window and in the panel.
class ControlDragTest : public PointerTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since it provides the top control that the panel is attached to.
        PointerTest::SetUp();
        mParent = MakeInput(mTop.Get(), L"parent", {.x = 0, .y = 0, .width = 200, .height = 100}, &mLog);
        mBox = MakeBox();
    }
    void TearDown() override
    {
        // The fixture lets go of its controls before the base takes down what they hang from.
        mBox = nullptr;
        mParent = nullptr;
        PointerTest::TearDown();
    }
    // Kept apart from SetUp because the resizing test needs a fresh box for every case.
    RCPtr<InputControl> MakeBox()
    {
        return MakeInput(mParent.Get(), L"box", {.x = 50, .y = 20, .width = 40, .height = 30}, &mLog);
    }
    // Presses on the box and moves to (x, y), which starts a drag of that mode.
    void DragTo(int32_t mode, uint32_t flags, long x, long y)
    {
        // The box picks its mode and flags from these when the drag starts, so they must be set
        // before the button goes down. The button is still down on return: a test can keep moving
        // and has to release it itself.
        mBox->mDragModeToChoose = mode;
        mBox->mDragFlagsToChoose = flags;
        mWindow->MoveTo(70, 35);
        mWindow->Press(kMouseButtonLeft);
        mWindow->MoveTo(x, y);
    }
    std::wstring Cursor() const { return mApp->CursorName(mWindow->mCursor); }

    RCPtr<InputControl> mParent;
    RCPtr<InputControl> mBox;
};

TEST_F(ControlDragTest, TheParentScrollsFasterTheDeeperThePointerIsInTheEdgeMargin)
{
    struct Step
    {
        long x;
        double velocity; // 0: no auto-scroll
    };
    // The panel is 200 wide, so its right margin begins at 170 and 190 is 20 pixels in; the left
    // margin ends at 30, so 10 is 20 pixels in and scrolls the other way. The steps run within one
    // drag, so the zero rows also show that a running scroll stops when the pointer leaves the
    // margin.
    const Step steps[] = {
        {190, 315}, // 20 pixels into the right margin: (20 + 1) * 15
        {185, 240}, // 15 pixels in
        {160, 0},   // outside the 30-pixel margin
        {10, -315}, // 20 pixels into the left margin
        {100, 0},
    };
    // Starts the drag at x 120, between the two margins, so the first step is what sets off the
    // scroll.
    DragTo(LControl::kDragMoveScroll, LControl::kDragX, 120, 35);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.x);
        mWindow->MoveTo(step.x, 35);
        EXPECT_EQ(mParent->IsScrollAnimating(0), step.velocity != 0);
        if (step.velocity != 0)
            EXPECT_EQ(mParent->GetScrollVelocity(0), step.velocity);
        EXPECT_FALSE(mParent->IsScrollAnimating(1)) << "the drag moves along x only";
    }
}

TEST_F(ControlDragTest, TheEdgeScrollCarriesTheDraggedControlUnderThePointerUntilTheRelease)
{
    DragTo(LControl::kDragMoveScroll, LControl::kDragX, 190, 35);
    ASSERT_TRUE(mParent->IsScrollAnimating(0));
    // Time moves by the test application's clock, so the distance is exact: 315 * 0.2 = 63.
    mApp->Advance(200);
    mWindow->Idle();
    EXPECT_EQ(mParent->GetScrollOffset().x, 63) << "315 pixels per second for 0.2 s";
    // The box was gripped 20 pixels from its left edge, so its left edge has to stay at 170 in the
    // window although the panel has scrolled by 63 beneath it.
    EXPECT_EQ(mBox->GetRectInRoot().x + 20, 190) << "the box stays under the pointer";
    mWindow->Release(kMouseButtonLeft);
    EXPECT_FALSE(mParent->IsScrollAnimating(0));
    // The release must also hand back the idle requests, or the window would go on with idle work
    // after the drag.
    EXPECT_EQ(mParent->GetIdleRequestCount(), 0);
    EXPECT_EQ(mWindow->mIdleSource->GetRegistrationCount(), 0);
}

TEST_F(ControlDragTest, MovingHoldsThePointerInsideTheVisibleParentOnTheFlaggedAxis)
{
    struct Step
    {
        long x, y;
        double boxX;
    };
    // The pointer is limited, not the box. At 250 it counts as 200, the panel's right edge: 50 +
    // (200 - 70) = 180. At -50 it counts as 0: 50 - 70 = -20, so the box may stick out of the
    // panel.
    const Step steps[] = {
        {100, 80, 80},  // 30 to the right; the y movement is ignored
        {250, 35, 180}, // beyond the right edge: held where the pointer reached it
        {-50, 10, -20}, // beyond the left edge
    };
    // One pixel down starts the drag without moving along x, so the steps measure from the press
    // at 70.
    DragTo(LControl::kDragMove, LControl::kDragX, 70, 36);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.x);
        mWindow->MoveTo(step.x, step.y);
        EXPECT_EQ(mBox->GetFrame().x, step.boxX);
        EXPECT_EQ(mBox->GetFrame().y, 20);
    }
    EXPECT_FALSE(mParent->IsScrollAnimating(0)) << "mode 2 never scrolls the parent";
}

TEST_F(ControlDragTest, ResizingMovesTheFlaggedEdgeAndKeepsAPixel)
{
    struct Case
    {
        const char* what;
        uint32_t flags;
        long x, y;
        RectT<double> frame;
    };
    // Changes count from the press at (70, 35). Right edge to 120 adds 50 to the width of 40; to
    // -30 it would give -60, so 1 is kept. The left edge moves x and width together and stops at
    // 89, one pixel short of the fixed right edge at 90. With both flags, 10 to the right widens
    // the box to 50 and x stays.
    const Case cases[] = {
        {"right edge out", LControl::kDragRightEdge, 120, 35, {50, 20, 90, 30}},
        {"right edge past the left", LControl::kDragRightEdge, -30, 35, {50, 20, 1, 30}},
        {"left edge out", LControl::kDragLeftEdge, 60, 35, {40, 20, 50, 30}},
        {"left edge past the right", LControl::kDragLeftEdge, 199, 35, {89, 20, 1, 30}},
        {"top edge down", LControl::kDragTopEdge, 70, 55, {50, 40, 40, 10}},
        {"bottom edge down", LControl::kDragBottomEdge, 70, 40, {50, 20, 40, 35}},
        {"right wins over left",
         LControl::kDragRightEdge | LControl::kDragLeftEdge,
         80,
         35,
         {50, 20, 50, 30}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DragTo(LControl::kDragResize, c.flags, c.x, c.y);
        const RectT<double> frame = mBox->GetFrame();
        EXPECT_EQ(frame.x, c.frame.x);
        EXPECT_EQ(frame.y, c.frame.y);
        EXPECT_EQ(frame.width, c.frame.width);
        EXPECT_EQ(frame.height, c.frame.height);
        mWindow->Release(kMouseButtonLeft);
        // A new box for the next case, so that every row starts from the same 40 x 30 frame and
        // not from the last result.
        Discard(*mBox);
        mBox = MakeBox();
    }
}

// Adds drop targets below the panel, which ends at y 100: one that accepts, holding a child that
// doesn't, and one that refuses. They lie clear of each other, so a point decides which one is
// meant.
class ControlDropTest : public ControlDragTest
{
protected:
    void SetUp() override
    {
        ControlDragTest::SetUp();
        mAccepting =
            MakeInput(mTop.Get(), L"accepting", {.x = 0, .y = 120, .width = 100, .height = 70}, &mLog);
        mAccepting->mAcceptsDrop = true;
        mInner = MakeInput(mAccepting.Get(), L"inner", {.x = 10, .y = 10, .width = 30, .height = 30}, &mLog);
        mRefusing =
            MakeInput(mTop.Get(), L"refusing", {.x = 150, .y = 120, .width = 100, .height = 70}, &mLog);
    }
    void TearDown() override
    {
        mAccepting = mInner = mRefusing = nullptr;
        ControlDragTest::TearDown();
    }
    // Picks the targets' entries out of the shared log, leaving out those of the dragged box and
    // the window.
    std::vector<std::wstring> TargetCalls() const
    {
        return Entries({L"accepting ", L"inner ", L"refusing "});
    }

    RCPtr<InputControl> mAccepting;
    RCPtr<InputControl> mInner;
    RCPtr<InputControl> mRefusing;
};

TEST_F(ControlDropTest, TheCursorAndTheTargetCallsFollowWhatAcceptsTheDrop)
{
    struct Step
    {
        const char* what;
        long x, y;
        const wchar_t* cursor;
        std::vector<std::wstring> calls;
    };
    // The inner child covers x 10 to 40 and y 130 to 160 in the window. It refuses the drop, so
    // the search goes up to its parent; moving about within it stays with the same target and
    // gives another DragOver, without a DragLeave or a new DragEnter.
    const Step steps[] = {
        {"over a refusing control", 200, 150, L"UI_CURSOR_NO_DROP", {}},
        {"onto the accepting one",
         30,
         150,
         L"UI_CURSOR_DROP_MOVE",
         {L"accepting DragEnter box", L"accepting DragOver"}},
        {"over its refusing child", 20, 135, L"UI_CURSOR_DROP_MOVE", {L"accepting DragOver"}},
        {"away again", 200, 150, L"UI_CURSOR_NO_DROP", {L"accepting DragLeave box"}},
        {"back", 30, 150, L"UI_CURSOR_DROP_MOVE", {L"accepting DragEnter box", L"accepting DragOver"}},
    };
    DragTo(LControl::kDragAndDrop, LControl::kDragX | LControl::kDragY, 75, 35);
    // Without clipping the box can be seen outside the panel it belongs to. Both this and the
    // docking last for the drag and have to be undone when it ends.
    EXPECT_FALSE(mBox->GetClipToParent()) << "the box floats while carried";
    EXPECT_TRUE(mBox->IsDocked(0));
    EXPECT_TRUE(mBox->IsDocked(1));
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // Cleared for each step, so a step is held to its own calls alone.
        mLog.clear();
        mWindow->MoveTo(step.x, step.y);
        EXPECT_EQ(Cursor(), step.cursor);
        EXPECT_EQ(TargetCalls(), step.calls);
    }
    mLog.clear();
    mWindow->Release(kMouseButtonLeft);
    // The target takes the drop first and is then told that the drag has left it, so DragLeave
    // comes after a successful drop too.
    EXPECT_EQ(TargetCalls(),
              (std::vector<std::wstring>{L"accepting AcceptDrop box", L"accepting DragLeave box"}));
    EXPECT_EQ(Cursor(), L"UI_CURSOR_ARROW");
    EXPECT_EQ(mBox->GetDropTarget(), nullptr);
}

TEST_F(ControlDropTest, ADropOverNothingRestoresClippingAndDockingWhereTheControlWasDragged)
{
    DragTo(LControl::kDragAndDrop, LControl::kDragX | LControl::kDragY, 200, 150);
    // This point is free: it is below the panel and above both targets.
    mWindow->MoveTo(130, 110);
    mLog.clear();
    mWindow->Release(kMouseButtonLeft);
    EXPECT_EQ(TargetCalls(), std::vector<std::wstring>{});
    EXPECT_TRUE(mBox->GetClipToParent());
    EXPECT_FALSE(mBox->IsDocked(0));
    EXPECT_FALSE(mBox->IsDocked(1));
    EXPECT_EQ(mBox->GetFrame().x, 110) << "50 + the pointer's 60 to the right";
    // 20 + the pointer's 75 downwards, from 35 to 110. A drop that nobody takes doesn't send the
    // box back to where it started.
    EXPECT_EQ(mBox->GetFrame().y, 95);
}

TEST_F(ControlDropTest, AFloatingControlThatRefusesIsLookedThroughWithoutMovingTheHover)
{
    // Made without clipping, which is what makes it a floating control, and laid over the
    // accepting one.
    const RCPtr<InputControl> cover =
        MakeInput(mTop.Get(), L"cover", {.x = 20, .y = 130, .width = 50, .height = 50, .clip = false}, &mLog);
    mWindow->MoveTo(30, 150);
    ASSERT_EQ(mWindow->mHover, cover.Get());
    mLog.clear();
    EXPECT_EQ(cover->FindDropTarget(mBox.Get(), {30, 150}), mAccepting);
    EXPECT_EQ(mWindow->mHover, cover.Get());
    // One hit test finds what lies beneath, and no entry from either control shows that the search
    // told them nothing about the pointer.
    EXPECT_EQ(Entries({L"w HitTest", L"cover ", L"accepting "}),
              std::vector<std::wstring>{L"w HitTest 30,150"});
    // The search leaves the refusing control out for its own hit test. If that stayed in force,
    // later pointer input would pass through the cover.
    EXPECT_EQ(mWindow->HitTest({30, 150}, false, nullptr), cover.Get()) << "the exclusions were lifted";
    mAccepting->mAcceptsDrop = false;
    EXPECT_EQ(cover->FindDropTarget(mBox.Get(), {30, 150}), nullptr);
    // The cover belongs to this test, so the window is made to forget it before the base's
    // teardown.
    mWindow->mHover = nullptr;
}

TEST_F(ControlDragTest, AContentDragScrollsTheFlaggedAxisAndMeasuresTheSmoothedVelocity)
{
    // DragTo below moves to the very point of the press; with no threshold that already starts the
    // drag, and the steps then measure from (70, 35).
    mBox->SetDragThreshold(0);
    // Leaves room to scroll back, since dragging downwards lowers the offset.
    mBox->SetScrollOffset({0, 100});
    DragTo(LControl::kDragScrollContent, LControl::kDragY, 70, 35);
    struct Step
    {
        uint32_t after; // milliseconds since the previous move
        long x, y;
        double offsetY;
        PointT<double> velocity;
    };
    // Velocity runs against the pointer, in pixels per second. First move: 4 and 3 pixels in 0.01
    // s give -400 and -300. The second alone is 0 and -500; averaged with the first it gives -200
    // and -400. The third is -5 / 0.25 = -20 and stands by itself. The x velocity is measured
    // although x doesn't scroll.
    const Step steps[] = {
        {10, 74, 38, 97, {-400, -300}}, // no velocity before: the move's own
        {10, 74, 43, 92, {-200, -400}}, // half the old and half the new
        {250, 74, 48, 87, {0, -20}},    // too long after the last move to smooth
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.y);
        // The clock goes forward before the move, because the velocity divides by the time between
        // two moves.
        mApp->Advance(step.after);
        mWindow->MoveTo(step.x, step.y);
        EXPECT_EQ(mBox->GetScrollOffset().y, step.offsetY);
        EXPECT_EQ(mBox->GetScrollOffset().x, 0) << "flag 2 scrolls y only";
        EXPECT_EQ(mBox->GetDragVelocity().x, step.velocity.x);
        EXPECT_EQ(mBox->GetDragVelocity().y, step.velocity.y);
    }
    EXPECT_EQ(mBox->GetFrame().x, 50) << "the box itself stays";
}

} // namespace
