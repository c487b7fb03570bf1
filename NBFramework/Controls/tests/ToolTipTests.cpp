#include "NBFramework/Controls/ToolTip.h"

#include "ControlsTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

class ToolTipTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        mOwner = Child<LControl>(L"owner");
        ASSERT_TRUE(mOwner);
        // The tool tips' last hide time is shared; every test starts far from the others.
        sBase += 1000000;
        mApp->mMilliseconds = sBase;
    }

    // What the window asks of the owner when the pointer rests on it.
    RCPtr<LToolTip> Request()
    {
        EXPECT_EQ(mOwner->ShowToolTip(true), 0);
        return RCPtr<LToolTip>::CastFrom(mOwner->GetSubControl(L"toolTip"));
    }
    // One idle step at the clock's time, as the window's idle processing makes it.
    void IdleAt(uint32_t time)
    {
        mApp->mMilliseconds = time;
        mOwner->ProcessDeferredRemovals();
        if (const RCPtr<LToolTip> tip = RCPtr<LToolTip>::CastFrom(mOwner->GetSubControl(L"toolTip")))
            tip->OnIdle();
    }
    bool Shown(const RCPtr<LToolTip>& tip) const { return tip->IsEffectivelyVisible(false); }

    RCPtr<LControl> mOwner;
    static inline uint32_t sBase = 0;
};

} // namespace

TEST_F(ToolTipTest, AppearsAtTheFirstIdleStepAfterItsWaitAndGoesAfterItsTime)
{
    const RCPtr<LToolTip> tip = Request();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->IsNotFocusable());
    EXPECT_EQ(tip->GetState(), LToolTip::kWaiting);
    EXPECT_EQ(tip->GetIdleRequestCount(), 1);
    struct Step
    {
        uint32_t after;
        bool shown;
    };
    // Offsets from the request; then from the time it appeared.
    const Step waiting[] = {{0, false}, {300, false}, {500, false}, {501, true}};
    for (const Step& step : waiting)
    {
        IdleAt(sBase + step.after);
        EXPECT_EQ(Shown(tip), step.shown) << step.after;
    }
    const uint32_t appeared = sBase + 501;
    const Step showing[] = {{1000, true}, {5000, true}, {5001, false}};
    for (const Step& step : showing)
    {
        IdleAt(appeared + step.after);
        EXPECT_EQ(Shown(tip), step.shown) << step.after;
    }
    EXPECT_EQ(tip->GetState(), LToolTip::kIdle);
    EXPECT_EQ(tip->GetIdleRequestCount(), 0);
    IdleAt(appeared + 5034);
    EXPECT_FALSE(mOwner->GetSubControl(L"toolTip")) << "the owner removes it at its next idle step";
}

TEST_F(ToolTipTest, FollowsAVisibleToolTipAtOnceWithinFiftyMilliseconds)
{
    struct Case
    {
        uint32_t afterHide;
        bool atOnce;
    };
    const Case cases[] = {{0, true}, {49, true}, {50, false}, {51, false}};
    for (const Case& c : cases)
    {
        const RCPtr<LToolTip> first = Request();
        IdleAt(mApp->mMilliseconds + 501);
        ASSERT_TRUE(Shown(first));
        const uint32_t hidden = mApp->mMilliseconds;
        EXPECT_EQ(first->Hide(), 0);
        IdleAt(hidden + c.afterHide);
        const RCPtr<LToolTip> next = Request();
        ASSERT_TRUE(next) << c.afterHide;
        EXPECT_EQ(Shown(next), c.atOnce) << c.afterHide;
        EXPECT_EQ(next->GetState(), c.atOnce ? LToolTip::kShowing : LToolTip::kWaiting) << c.afterHide;
        next->Hide();
        // Far from this hide, for the next case.
        IdleAt(mApp->mMilliseconds + 100000);
    }
}

TEST_F(ToolTipTest, HidingAToolTipThatNeverAppearedLetsTheNextOneWait)
{
    const RCPtr<LToolTip> first = Request();
    IdleAt(sBase + 200);
    first->Hide();
    IdleAt(sBase + 210);
    const RCPtr<LToolTip> next = Request();
    EXPECT_EQ(next->GetState(), LToolTip::kWaiting);
    EXPECT_FALSE(Shown(next));
}

TEST_F(ToolTipTest, WaitsAcrossTheWrapOfTheMillisecondClock)
{
    mApp->mMilliseconds = 0xFFFFFF00u;
    const RCPtr<LToolTip> tip = Request();
    IdleAt(0xFFFFFF00u + 500);
    EXPECT_FALSE(Shown(tip));
    IdleAt(0xFFFFFF00u + 501);
    EXPECT_TRUE(Shown(tip));
}

TEST_F(ToolTipTest, StaysInsideTheWindowBelowThePointer)
{
    // The window is 300 x 200, the tool tip 100 x 20, its owner at (40, 30) in the window.
    struct Case
    {
        long pointerX, pointerY;
        double x, y; // in the owner's coordinates
    };
    const Case cases[] = {
        {50, 60, 10, 50},     // 20 below the pointer
        {250, 100, 160, 90},  // ends at the right edge: 300 - 100 - 40
        {120, 190, 80, 150},  // ends at the bottom edge: 200 - 20 - 30
        {-30, -40, -40, -30}, // never left of or above the window's origin
    };
    for (const Case& c : cases)
    {
        mWindow->mPointer = {c.pointerX, c.pointerY};
        const RCPtr<LToolTip> tip = Request();
        IdleAt(mApp->mMilliseconds + 501);
        ASSERT_TRUE(Shown(tip));
        EXPECT_EQ(tip->GetFrame().x, c.x) << c.pointerX << "," << c.pointerY;
        EXPECT_EQ(tip->GetFrame().y, c.y) << c.pointerX << "," << c.pointerY;
        EXPECT_EQ(tip->GetLayout()->GetMaxSize(0).absolute, 292) << "the window's width less 8";
        tip->Hide();
        IdleAt(mApp->mMilliseconds + 100000);
    }
}

TEST_F(ToolTipTest, ThePointerOverAToolTipHitsIt)
{
    const RCPtr<LToolTip> tip = Request();
    EXPECT_FALSE(tip->IsTransparentAt({1, 1}));
}

TEST_F(ToolTipTest, TheOwnerMakesItsToolTipFromTheSkinWithItsOwnText)
{
    const RCPtr<LToolTip> tip = Request();
    ASSERT_TRUE(tip);
    EXPECT_EQ(Text(tip->GetText()), L"Help");
    EXPECT_EQ(tip->GetState(), LToolTip::kWaiting);

    // Asked again before the first went away: one tool tip, the new one.
    const RCPtr<LToolTip> again = Request();
    ASSERT_TRUE(again);
    EXPECT_NE(again.Get(), tip.Get());
    EXPECT_EQ(tip->GetParent(), nullptr);

    EXPECT_EQ(mOwner->ShowToolTip(false), 0);
    EXPECT_EQ(again->GetState(), LToolTip::kIdle);
    IdleAt(sBase + 10);
    EXPECT_FALSE(mOwner->GetSubControl(L"toolTip")) << "hidden, then removed at the next idle step";
}

TEST_F(ToolTipTest, AControlWithoutToolTipTextMakesNoToolTip)
{
    const RCPtr<LControl> statusBar = Child<LControl>(L"statusBar");
    ASSERT_TRUE(statusBar);
    EXPECT_EQ(statusBar->ShowToolTip(true), 0);
    EXPECT_FALSE(statusBar->GetSubControl(L"toolTip"));
}
