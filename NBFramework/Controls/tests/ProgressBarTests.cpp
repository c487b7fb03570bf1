/*
 * Checks how a progress bar words a remaining time, sizes its bar, rounds its percentage and
 * estimates the time left from its progress. The fixture fetches the bar and three of its child
 * controls once the base class has set up, and the tests read their results from those children.
 * Estimates depend on the application clock as well as the value, so SetAt moves the clock first
 * and then sets the value.
 */
#include "NBFramework/Controls/ProgressBar.h"

#include "ControlsTestSupport.h"

#include <limits>

using namespace NB;
using namespace NBTest;

namespace
{

class ProgressBarTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        mBar = Child<LProgressBar>(L"progressBar");
        ASSERT_TRUE(mBar);
        mOverlay = mBar->GetSubControl(L"activeOverlay");
        mPercent = mBar->GetSubControl(L"percentCompleteLabel");
        mRemaining = mBar->GetSubControl(L"timeRemainingLabel");
        ASSERT_TRUE(mOverlay && mPercent && mRemaining);
    }

    // The value at a time of the application clock.
    void SetAt(double seconds, double value)
    {
        mApp->mSeconds = seconds;
        mBar->SetValue(value);
    }

    RCPtr<LProgressBar> mBar;
    RCPtr<LControl> mOverlay;
    RCPtr<LControl> mPercent;
    RCPtr<LControl> mRemaining;
};

} // namespace

TEST_F(ProgressBarTest, WordsTheTimeRemaining)
{
    struct Case
    {
        int32_t seconds;
        const wchar_t* text;
    };
    // Larger units are left out while they are zero, but once one is shown the smaller ones follow
    // even at 0. Only exactly 1 is singular, and negative times read as 0. The largest int32,
    // 2147483647, is 596523 * 3600 + 14 * 60 + 7.
    const Case cases[] = {
        {3725, L"1 Hour 2 Minutes 5 Seconds Remaining"},
        {3600, L"1 Hour 0 Minutes 0 Seconds Remaining"},
        {3661, L"1 Hour 1 Minute 1 Second Remaining"},
        {7322, L"2 Hours 2 Minutes 2 Seconds Remaining"},
        {61, L"1 Minute 1 Second Remaining"},
        {120, L"2 Minutes 0 Seconds Remaining"},
        {59, L"59 Seconds Remaining"},
        {1, L"1 Second Remaining"},
        {0, L"0 Seconds Remaining"},
        {-5, L"0 Seconds Remaining"},
        {std::numeric_limits<int32_t>::max(), L"596523 Hours 14 Minutes 7 Seconds Remaining"},
    };
    EXPECT_FALSE(mRemaining->IsVisible()) << "hidden until a time is given";
    for (const Case& c : cases)
    {
        mBar->SetTimeRemaining(c.seconds);
        EXPECT_EQ(TextOf(mRemaining), c.text) << c.seconds;
        EXPECT_TRUE(mRemaining->IsVisible());
    }
}

TEST_F(ProgressBarTest, TheBarAndThePercentFollowTheValue)
{
    // The bar is 200 wide.
    struct Case
    {
        double value;
        bool barShown;
        double barWidth;
        const wchar_t* percent;
    };
    // The width is rounded and a width of 0 hides the bar: 0.0024 * 200 = 0.48 gives 0, 0.0025 *
    // 200 = 0.5 gives 1. The percentage is rounded on its own, so 0.456 gives 91 pixels and 46.
    const Case cases[] = {
        {0.0024, false, 0, L"0"}, {0.0025, true, 1, L"0"}, {0.456, true, 91, L"46"},
        {1.0, true, 200, L"100"}, {0.0, false, 0, L"0"},
    };
    EXPECT_EQ(TextOf(mPercent), L"0") << "shown from creation";
    for (const Case& c : cases)
    {
        mBar->SetValue(c.value);
        EXPECT_EQ(mOverlay->IsVisible(), c.barShown) << c.value;
        if (c.barShown)
        {
            EXPECT_EQ(mOverlay->GetFrame().width, c.barWidth) << c.value;
        }
        EXPECT_EQ(TextOf(mPercent), c.percent) << c.value;
    }
    EXPECT_EQ(mBar->NormalizedToValue(0.456), 45.6) << "the range is 0..100";
    EXPECT_TRUE(mBar->IsNotFocusable());
}

TEST_F(ProgressBarTest, EstimatesFromTheAverageRateAndMovesItsSampleOncePerSecond)
{
    // The value is set before estimating starts, which makes (100, 0) the start that the average
    // rate is taken from.
    SetAt(100, 0);
    mBar->SetEstimating(true);
    struct Step
    {
        double seconds, value;
        const wchar_t* text;
    };
    // The sample only decides whether there was progress; the rate is taken from the start. At 104
    // that is 0.5 / 4 = 0.125 per second and 4 seconds left. Measured from the sample (101.5,
    // 0.375) it would be 0.05 per second and 10 seconds.
    const Step steps[] = {
        {100.5, 0.125, L"4 Seconds Remaining"}, // 0.25 per second: 3.5 rounds up
        {101.0, 0.25, L"3 Seconds Remaining"},  // one second since the sample is not more than one
        {101.5, 0.375, L"3 Seconds Remaining"}, // 2.5 rounds up; the sample moves to (101.5, 0.375)
        {102.0, 0.25, L"3 Seconds Remaining"},  // below the sample: no new estimate
        {102.5, 0.375, L"3 Seconds Remaining"}, // no progress since the sample (from (100, 0) it'd be 4)
        {104.0, 0.5, L"4 Seconds Remaining"},   // 0.125 per second since the start
        {105.0, 1.0, L"0 Seconds Remaining"},
    };
    for (const Step& step : steps)
    {
        SetAt(step.seconds, step.value);
        EXPECT_EQ(TextOf(mRemaining), step.text) << step.seconds;
    }
    EXPECT_FALSE(mBar->IsEstimating()) << "reaching the end stops the estimate";
    SetAt(106, 0.5);
    EXPECT_EQ(TextOf(mRemaining), L"0 Seconds Remaining") << "the last text stays";
    EXPECT_TRUE(mRemaining->IsVisible());
}

TEST_F(ProgressBarTest, ATinyRateGivesTheLongestTimeInsteadOfOverflowing)
{
    SetAt(0, 0);
    mBar->SetEstimating(true);
    // The rate is 1e-21 per second, so about 1e21 seconds remain. That is far beyond an int32, and
    // the time is held at its largest value.
    SetAt(1e9, 1e-12);
    EXPECT_EQ(TextOf(mRemaining), L"596523 Hours 14 Minutes 7 Seconds Remaining");
}
