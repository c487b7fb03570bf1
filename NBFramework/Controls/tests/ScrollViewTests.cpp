/*
 * Checks how a scroll view turns the extent of its content into scroll bars, a viewport and a
 * scroll offset, and how the bars, the wheel and the keys move that offset in turn. The fixture
 * takes the view and its two bars from the bench's skin; a test then sets an extent or a size and
 * reads back frames, bar values and the offset. The expected numbers are worked out from the sizes
 * in that skin, so the two have to change together. The tests of the automatic extent use the
 * second view, "autoView", whose extent comes from its children.
 */
#include "NBFramework/Controls/ScrollView.h"

#include "ScrollTestSupport.h"

#include <windows.h>

#include <cmath>

using namespace NB;
using namespace NBTest;

namespace
{

// What the view reports as range and drag limit while no extent is set. It is 2 to the power of 52
// and is compared exactly, so it has to equal the view's own value to the last bit.
constexpr double kUnlimited = 4503599627370496.0;

// Holds "view" and its two bars. The handles are taken once, before a test sets an extent, and are
// read again after each change of extent or size.
class ScrollViewTest : public ScrollTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it loads the skin and creates the root control that Top searches.
        ScrollTest::SetUp();
        mView = Top<RecordingScrollView>(L"view");
        ASSERT_TRUE(mView);
        mVBar = mView->GetVerticalBar();
        mHBar = mView->GetHorizontalBar();
        ASSERT_TRUE(mVBar && mHBar);
        // Hooks called while the skin was being built are dropped, so that a test compares just
        // those it causes itself.
        mView->mHooks.clear();
    }

    // Judges a bar by its frame: one the extent does not need is collapsed, which leaves its width
    // or height at 0.
    bool InUse(const RCPtr<LScrollbar>& bar) const
    {
        return bar->GetFrame().width > 0 && bar->GetFrame().height > 0;
    }
    // The view's size, its bars docked to its new edges.
    void Resize(double width, double height)
    {
        // The specs are copies in which just the absolute part is replaced; the positions and the
        // other parts of the sizes go back as they were.
        LLayoutDescriptor::SizeSpec w = mView->GetLayout()->GetSize(0);
        LLayoutDescriptor::SizeSpec h = mView->GetLayout()->GetSize(1);
        w.absolute = width;
        h.absolute = height;
        mView->SetPlacement(mView->GetLayout()->GetPosition(0), w, mView->GetLayout()->GetPosition(1), h);
    }

    RCPtr<RecordingScrollView> mView;
    RCPtr<LScrollbar> mVBar;
    RCPtr<LScrollbar> mHBar;
};

} // namespace

TEST_F(ScrollViewTest, WithoutExtentShowsNoBarAndScrollsWithoutLimit)
{
    EXPECT_FALSE(InUse(mVBar));
    EXPECT_FALSE(InUse(mHBar));
    EXPECT_EQ(mView->GetScrollBarSize(), (PointT<double>{0, 0})) << "the corner collapsed";
    const RectT<double> range = mView->GetScrollRange();
    EXPECT_EQ(range.width, kUnlimited);
    EXPECT_EQ(range.height, kUnlimited);
    const RectT<double> limits = mView->GetDragLimits(nullptr);
    EXPECT_EQ(limits.width, kUnlimited);
    EXPECT_EQ(limits.height, kUnlimited);
}

TEST_F(ScrollViewTest, BarsAppearAsTheExtentNeedsThemOneBringingTheOther)
{
    // 200 x 100 with 16-pixel bars.
    struct Case
    {
        double width, height;
        bool vertical, horizontal;
        double viewportWidth, viewportHeight;
    };
    // An extent equal to the view still fits, so 200 x 100 shows no bar, while one pixel more
    // starts the chain: 201 needs the horizontal bar, which leaves 100 - 16 = 84 of height, less
    // than 85, so the vertical bar comes too. The order of the cases matters, since the hooks
    // checked below record the change from each case to the next.
    const Case cases[] = {
        {190, 150, true, true, 184, 84}, // the vertical bar leaves 184 < 190
        {210, 90, true, true, 184, 84},  // the horizontal bar leaves 84 < 90
        {150, 400, true, false, 184, 100},  {400, 50, false, true, 200, 84},
        {200, 100, false, false, 200, 100}, {201, 85, true, true, 184, 84},
        {0, 0, false, false, 200, 100},
    };
    for (const Case& c : cases)
    {
        mView->SetClientExtent(c.width, c.height);
        EXPECT_EQ(InUse(mVBar), c.vertical) << c.width << " x " << c.height;
        EXPECT_EQ(InUse(mHBar), c.horizontal) << c.width << " x " << c.height;
        const RectT<double> viewport = mView->GetViewportRect();
        EXPECT_EQ(viewport.width, c.viewportWidth) << c.width << " x " << c.height;
        EXPECT_EQ(viewport.height, c.viewportHeight) << c.width << " x " << c.height;
        EXPECT_EQ(mView->GetScrollBarSize(),
                  (PointT<double>{c.vertical ? 16.0 : 0, c.horizontal ? 16.0 : 0}));
    }
    // Only what changed is told: nothing when both bars stay.
    const std::vector<std::string> hooks = {
        "bar 1", "bar 0",    "viewport", "bar 0", "viewport", "bar 1", "bar 0", "viewport",
        "bar 0", "viewport", "bar 1",    "bar 0", "viewport", "bar 1", "bar 0", "viewport"};
    // Within one change the vertical bar (axis 1) is told before the horizontal one (axis 0), and
    // the viewport last. The second case adds nothing, as both bars stay; the third drops just the
    // horizontal bar and so adds "bar 0" and "viewport".
    EXPECT_EQ(mView->mHooks, hooks);
    mView->SetClientExtent(150, 400);
    EXPECT_EQ(mVBar->GetFrame().height, 100) << "alone, a bar runs to the edge";
}

TEST_F(ScrollViewTest, AnExtentWithinTheToleranceChangesNothing)
{
    Listen(*mView, {L"NID_CLIENT_EXTENT_CHANGE"});
    mLog.clear();
    // SetClientExtent answers 0 when it takes a new extent and 1 when nothing changes. Of these
    // four calls the first and the last send the notification, hence two entries in the log.
    EXPECT_EQ(mView->SetClientExtent(300, 50), 0);
    EXPECT_EQ(mView->SetClientExtent(300 + 1e-15, 50), 1);
    EXPECT_EQ(mView->SetClientExtent(300, 50 - 1e-15), 1);
    EXPECT_EQ(mView->SetClientExtent(300, 51), 0);
    EXPECT_EQ(mLog, (CallLog{L"view NID_CLIENT_EXTENT_CHANGE", L"view NID_CLIENT_EXTENT_CHANGE"}));
}

TEST_F(ScrollViewTest, BarsTakeRangePageStepAndThumbFromExtentAndViewport)
{
    // 216 is 200 plus the 16 of the vertical bar: the content's width then fits exactly and no
    // horizontal bar appears.
    Resize(216, 250);
    mView->SetClientExtent(200, 1000); // the vertical bar alone: a viewport of 200 x 250
    ASSERT_EQ(mView->GetViewportRect().height, 250);
    // The thumb shows 250 of 1000. Page and step are parts of the 1000 - 250 = 750 that can be
    // scrolled: a page is 250 / 750, a step a tenth of that, 25 pixels.
    EXPECT_FLOAT_EQ(static_cast<float>(mVBar->GetThumbFraction()), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(mVBar->GetPage()), 1.0f / 3);
    EXPECT_FLOAT_EQ(static_cast<float>(mVBar->GetStep()), 1.0f / 30);
    EXPECT_EQ(mVBar->GetMinValue(), 0);
    EXPECT_EQ(mVBar->GetMaxValue(), 750);
    mVBar->SetValue(0.5);
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 375})) << "the bar scrolls the content";
    const RectT<double> range = mView->GetDragLimits(nullptr);
    EXPECT_EQ(range.width, 0);
    EXPECT_EQ(range.height, 750);
    // Extent no larger than the viewport: the whole thumb and a collapsed range.
    EXPECT_EQ(mHBar->GetThumbFraction(), 1.0);
    EXPECT_EQ(mHBar->GetPage(), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(mHBar->GetStep()), 0.1f);
    EXPECT_EQ(mHBar->GetMaxValue(), 0);
}

TEST_F(ScrollViewTest, ScrollingMovesTheBarsWithoutFeedback)
{
    mView->SetClientExtent(400, 400); // viewport 184 x 84
    // The offset is the middle of both ranges: 400 - 184 = 216 across and 400 - 84 = 316 down.
    // Reading it back shows that the bars, once moved, did not write another offset into the view.
    mView->SetScrollOffset({108, 158});
    EXPECT_DOUBLE_EQ(mHBar->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(mVBar->GetValue(), 0.5);
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{108, 158}));
    // 242 - 84 leaves a range of 158, so the unchanged offset now lies at the very end and the
    // normalized value goes from 0.5 to 1.
    mView->SetClientExtent(400, 242); // the bar keeps its place in units: 158 of 158
    EXPECT_EQ(mVBar->GetValue(), 1.0);
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{108, 158}));
    mView->SetClientExtent(400, 0); // no height: nothing to scroll
    EXPECT_EQ(mView->GetScrollOffset().y, 0);
}

TEST_F(ScrollViewTest, RowsScrollInWholeSteps)
{
    Resize(216, 250);
    mView->SetClientExtent(200, 1000);
    // In step mode the bar's range counts rows: 1000 / 20 = 50 in all and 250 / 20 = 12.5, cut to
    // 12, visible, which leaves 38 to scroll. The thumb is 12 / 50, a page 12 / 38. The offset
    // stays in pixels, 20 for each row.
    mView->SetVerticalStepMode(true, 20);
    mView->UpdateScrollBars();
    // 50 rows, 12 visible.
    EXPECT_EQ(mVBar->GetMaxValue(), 38);
    EXPECT_DOUBLE_EQ(mVBar->GetStep(), 1.0 / 38);
    EXPECT_DOUBLE_EQ(mVBar->GetThumbFraction(), 0.24);
    EXPECT_DOUBLE_EQ(mVBar->GetPage(), 12.0 / 38);
    mVBar->SetRangeValue(10);
    EXPECT_EQ(mView->GetScrollOffset().y, 200);
    mVBar->SetRangeValue(10.9);
    EXPECT_EQ(mView->GetScrollOffset().y, 200) << "a part of a row is no row";
    mVBar->SetValue(0);
    // 1/38 has no exact binary form, so thirteen additions may end a hair below row 13. Cutting
    // that off would give 240; the view has to arrive at 260 all the same.
    for (int i = 0; i < 13; ++i)
        Wheel(100, 100, 0, kWheelBackward);
    EXPECT_EQ(mView->GetScrollOffset().y, 260) << "13 steps of 1/38 are 13 rows";
    // A row size of 0 would divide by nothing: the view scrolls in pixels instead.
    mView->SetVerticalStepMode(true, 0);
    mView->UpdateScrollBars();
    EXPECT_EQ(mVBar->GetMaxValue(), 750);
}

TEST_F(ScrollViewTest, WheelStepsOrPagesTheBarInUse)
{
    // The range is 400 - 100 = 300, so a step is 10 pixels and a page 100: from the end at 300,
    // one page back gives 200.
    mView->SetClientExtent(150, 400); // the vertical bar alone: page 1/3, step 1/30 of 300
    Wheel(100, 100, 0, kWheelBackward);
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 10}));
    mVBar->SetValue(1);
    Wheel(100, 100, ModifierShift, kWheelForward);
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 200})) << "Shift: a page toward 0";
    // kWheelLeft moves away from 0 and kWheelRight, further down, back toward it.
    Wheel(100, 100, 0, kWheelLeft);
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 210})) << "the vertical bar stands in";

    mView->SetClientExtent(400, 400); // both: 216 x 316 to scroll
    mView->SetScrollOffset({0, 0});
    // The expected value is rounded because the offset keeps whole pixels here, while the bar's
    // step is a fraction of the 216.
    Wheel(100, 100, ModifierAlt, kWheelBackward);
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{std::round(216 * mHBar->GetStep()), 0}))
        << "Alt: across";
    Wheel(100, 100, 0, kWheelRight);
    EXPECT_EQ(mView->GetScrollOffset().x, 0);
}

TEST_F(ScrollViewTest, WheelWithoutBarsGoesOnToTheParent)
{
    // Asked directly, the view answers 1 for a wheel it does not take; then the same turn goes
    // through the window and must leave the offset alone.
    EXPECT_EQ(mView->OnVerticalWheel(LMouseWheelParam::Create({0, 0}, 0, kWheelBackward)), 1);
    EXPECT_EQ(mView->OnHorizontalWheel(LMouseWheelParam::Create({0, 0}, 0, kWheelLeft)), 1);
    Wheel(100, 100, 0, kWheelBackward);
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 0}));
}

TEST_F(ScrollViewTest, KeysAChildPassesUpMoveTheBars)
{
    mView->SetClientExtent(400, 400);
    const RCPtr<LControl> field = mView->GetSubControl(L"field");
    ASSERT_TRUE(field);
    // The window hands keys to the focused control, so the field needs the focus before the view
    // can get them from it. The skin makes it focusable through NOT_FOCUSABLE set to False.
    ASSERT_EQ(field->SetFocus(true), 0);
    const uint32_t down = KeyPress(VK_DOWN);
    const uint32_t end = KeyPress(VK_END);
    mRoot->OnKey(Key(down));
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, std::round(316 * mVBar->GetStep())}));
    const double y = mView->GetScrollOffset().y;
    mRoot->OnKey(Key(end));
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{216, y}))
        << "both bars take End; they are asked from the last in tab order back";
    mView->SetClientExtent(150, 400);
    mRoot->OnKey(Key(end));
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 300})) << "the collapsed bar takes no keys";
}

TEST_F(ScrollViewTest, ASkinRebuildKeepsTheBarsTheExtentNeeds)
{
    mView->SetClientExtent(150, 400);
    // Building from the skin applies the 16 x 16 corner again, on which both bars' layouts depend.
    // The view has to fit the bars to its extent anew, leaving 200 - 16 = 184 of width.
    ASSERT_EQ(mView->BuildFromSkin(mView->GetDescriptor()), 0);
    EXPECT_TRUE(InUse(mVBar));
    EXPECT_FALSE(InUse(mHBar)) << "the skin's corner would show both";
    EXPECT_EQ(mView->GetViewportRect().width, 184);
    Wheel(100, 100, 0, kWheelBackward);
    EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 10})) << "the bars still scroll the view";
}

TEST_F(ScrollViewTest, AutomaticExtentFollowsTheUndockedChildren)
{
    const RCPtr<LScrollView> view = Top<LScrollView>(L"autoView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetClientExtent(), (PointT<double>{300, 120})) << "from the create parameters";
    struct Case
    {
        int32_t mode, marginX, marginY;
        double width, height;
    };
    // Bit 1 of the mode lets the width follow the children, bit 2 the height; an axis left out
    // keeps its last extent. The cases therefore build on each other: mode 1 keeps the 140 of the
    // case before, and mode 0 ignores its margins and keeps 300 x 125.
    const Case cases[] = {
        {3, 10, 20, 310, 140}, {1, 0, 0, 300, 140}, {2, 0, 5, 300, 125}, {0, 50, 50, 300, 125}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(view->SetAutoClientExtent(c.mode, c.marginX, c.marginY), 0);
        EXPECT_EQ(view->GetClientExtent(), (PointT<double>{c.width, c.height})) << c.mode;
    }
    ASSERT_EQ(view->SetAutoClientExtent(3, 0, 0), 0);
    const RCPtr<LControl> b = view->GetSubControl(L"b");
    LLayoutDescriptor::PositionSpec y = b->GetLayout()->GetPosition(1);
    y.absolute = 200;
    b->SetAxisPlacement(1, y, b->GetLayout()->GetSize(1));
    EXPECT_EQ(view->GetClientExtent(), (PointT<double>{300, 220})) << "a child moved";
    // Removal takes two steps: the child is marked first and goes when the deferred removals are
    // processed. The extent then falls back to the 50 of "a".
    view->RemoveChildLater(b.Get());
    view->ProcessDeferredRemovals();
    EXPECT_EQ(view->GetClientExtent(), (PointT<double>{300, 50})) << "a child went";
}

TEST_F(ScrollViewTest, TheClientRectIsTheVisibleContentCutToTheChildren)
{
    const RCPtr<LScrollView> view = Top<LScrollView>(L"autoView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetClientRect(), (RectT<double>{0, 0, 100, 100}));
    view->SetScrollOffset({150, 10});
    EXPECT_EQ(view->GetClientRect(), (RectT<double>{150, 10, 100, 100}));

    // Without "b" the children end 50 down: the view shows no content below that.
    const RCPtr<LControl> b = view->GetSubControl(L"b");
    view->RemoveChildLater(b.Get());
    view->ProcessDeferredRemovals();
    // From 180 the view's 100 pixels of width still end inside the 300 of "a", so just the height
    // is cut.
    view->SetScrollOffset({180, 0});
    EXPECT_EQ(view->GetClientRect(), (RectT<double>{180, 0, 100, 50}));
}

TEST_F(ScrollViewTest, AMaximumThatRefersToTheChildrenIsTheirExtent)
{
    const RCPtr<LScrollView> view = Top<LScrollView>(L"autoView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetMaximumSize(), (PointT<double>{0, 0}));
    LLayoutDescriptor::SizeLimitSpec none;
    LLayoutDescriptor::SizeLimitSpec children;
    children.named = true;
    children.name = L"Children";
    // Each axis takes a minimum and a maximum. Across, the maximum refers to the children by name;
    // down, it is a fixed 90, which shows that the two kinds can be mixed.
    view->SetAxisSizeLimits(0, none, children);
    LLayoutDescriptor::SizeLimitSpec fixed;
    fixed.absolute = 90;
    view->SetAxisSizeLimits(1, none, fixed);
    EXPECT_EQ(view->GetMaximumSize(), (PointT<double>{300, 90})) << "the children reach to x 300";
}

TEST_F(ScrollViewTest, ResizingTheViewRearrangesTheBars)
{
    mView->SetClientExtent(190, 90);
    EXPECT_FALSE(InUse(mVBar));
    // 190 no longer fits 150, so the horizontal bar appears; its 16 pixels leave less than the 90
    // of content and bring the vertical bar. No extent is set again: the resize alone has to do
    // it.
    Resize(150, 100);
    EXPECT_TRUE(InUse(mHBar));
    EXPECT_TRUE(InUse(mVBar)) << "the horizontal bar leaves 84 of height";
    Resize(300, 200);
    EXPECT_FALSE(InUse(mHBar));
    EXPECT_FALSE(InUse(mVBar));
}
