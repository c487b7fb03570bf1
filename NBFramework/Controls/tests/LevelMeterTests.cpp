/*
 * Feeds levels, peaks and clip counts to three meters from the skin and reads the outcome from the
 * frames and visibility of their pieces. SetLevel drives the bar, the peak marker and the clip
 * light in one update. The light depends on earlier calls too, on the last clip count and on
 * latching, so the order of calls in its tests matters. Clicks go to the light itself, and what
 * the meter then sends is collected in mEvents.
 */
#include "NBFramework/Controls/LevelMeter.h"

#include "ButtonsTestSupport.h"

#include <cmath>

using namespace NB;
using namespace NBTest;

namespace
{

using Events = std::vector<std::wstring>;

// The meters: "across" 100 x 10 with every piece, "upright" 10 x 100 without a clip light, "bare"
// with only a low peak marker.
class LevelMeterTest : public ButtonsTest
{
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        ShowTop(L"meters");
        mAcross = Find<LLevelMeter>(L"across");
        mUpright = Find<LLevelMeter>(L"upright");
        mBare = Find<LLevelMeter>(L"bare");
        ASSERT_TRUE(mAcross && mUpright && mBare);
        mLight = Find(L"across/clipButton");
        ASSERT_TRUE(mLight);
        // Only this meter is listened to; it is the one whose light the tests click.
        Listen(*mAcross, {NID_CLIPLIGHT_UNLATCHED});
    }

    // The bar's length along the meter's axis, or -1 while it is hidden.
    static double BarLength(const LLevelMeter& meter)
    {
        // -1 keeps a hidden bar apart from any real length, so a bar that is visible but empty
        // would fail the tests.
        const RCPtr<LControl> bar = meter.GetSubControl(L"activeOverlay");
        if (!bar->IsVisible())
            return -1;
        return meter.IsVertical() ? bar->GetFrame().height : bar->GetFrame().width;
    }
    // The marker's position along the meter's axis, or -1 while it is hidden.
    static double MarkerAt(const LLevelMeter& meter)
    {
        const RCPtr<LControl> marker = meter.GetSubControl(L"peakLo");
        if (!marker->IsVisible())
            return -1;
        return meter.IsVertical() ? marker->GetFrame().y : marker->GetFrame().x;
    }

    RCPtr<LLevelMeter> mAcross, mUpright, mBare;
    RCPtr<LControl> mLight;
};

} // namespace

TEST_F(LevelMeterTest, TheBarFollowsTheLevelAlongTheLongAxis)
{
    struct Case
    {
        LLevelMeter* meter;
        double level;
        double length;
    };
    // Lengths are rounded to whole pixels: 0.005 x 100 = 0.5 becomes 1, while 0.4 becomes 0 and
    // hides the bar. Levels outside 0..1 are held to the ends. The upright bar is the remainder:
    // (1 - 0.25) x 100 = 75, and a full level hides it.
    const Case cases[] = {
        {mAcross.Get(), 0.004, -1}, // 0.4 pixels round to none
        {mAcross.Get(), 0.005, 1},
        {mAcross.Get(), 0.5, 50},
        {mAcross.Get(), 1.0, 100},
        {mAcross.Get(), 7.0, 100},
        {mAcross.Get(), -1.0, -1},
        // A vertical meter's bar covers what lies above the level.
        {mUpright.Get(), 1.0, -1},
        {mUpright.Get(), 0.0, 100},
        {mUpright.Get(), 0.25, 75},
    };
    EXPECT_FALSE(mAcross->IsVertical());
    EXPECT_TRUE(mUpright->IsVertical());
    EXPECT_EQ(BarLength(*mUpright), 100) << "shown from creation: level 0";
    for (const Case& c : cases)
    {
        c.meter->SetLevel(c.level, 0);
        EXPECT_EQ(BarLength(*c.meter), c.length) << Text(c.meter->GetName()) << " " << c.level;
    }
}

TEST_F(LevelMeterTest, ThePeakMarkerMovesFromTheLowTowardTheHighPosition)
{
    struct Case
    {
        LLevelMeter* meter;
        double peak;
        double at;
    };
    // The marker of "across" travels from 0 to 98, so a peak of 0.5 puts it at 49. "upright" runs
    // the other way, from 98 down to 0, so a peak of 1 is at 0 and still visible. What hides the
    // marker is being at its low position after rounding, or a peak that is not a number.
    const Case cases[] = {
        {mAcross.Get(), 0.5, 49},          {mAcross.Get(), 1.0, 98},
        {mAcross.Get(), 0.0, -1},          {mAcross.Get(), 0.004, -1}, // 0.392 pixels from the low end
        {mAcross.Get(), std::nan(""), -1}, {mUpright.Get(), 0.5, 49},
        {mUpright.Get(), 1.0, 0},          {mUpright.Get(), 0.0, -1},
    };
    EXPECT_EQ(MarkerAt(*mAcross), -1) << "hidden from creation";
    // The high piece only marks where the travel ends and is not itself shown.
    EXPECT_FALSE(mAcross->GetSubControl(L"peakHi")->IsVisible());
    for (const Case& c : cases)
    {
        c.meter->SetLevel(0.3, c.peak);
        EXPECT_EQ(MarkerAt(*c.meter), c.at) << Text(c.meter->GetName()) << " " << c.peak;
    }
}

TEST_F(LevelMeterTest, SettingTheValueIsALevelUpdateWithoutAPeak)
{
    // Brings the marker out first, so that its absence afterwards is the work of SetValue.
    mAcross->SetLevel(0.2, 0.8, 0);
    mAcross->SetValue(0.5);
    EXPECT_EQ(BarLength(*mAcross), 50);
    EXPECT_EQ(MarkerAt(*mAcross), -1);
}

TEST_F(LevelMeterTest, WithoutLatchingTheClipLightGoesOutAtTheNextUpdateWithoutANewClip)
{
    mAcross->SetLevel(0.5, 0, 1);
    EXPECT_TRUE(mAcross->IsClipLit());
    EXPECT_EQ(mAcross->GetClipCount(), 1);
    // The same count again is no new clip, so this update puts the light out.
    mAcross->SetLevel(0.5, 0, 1);
    EXPECT_FALSE(mAcross->IsClipLit());
    // 2 differs from the stored 1 and lights it again; the update without a count then finds
    // nothing new and puts it out.
    mAcross->SetLevel(0.5, 0, 2);
    mAcross->SetLevel(0.5, 0);
    EXPECT_FALSE(mAcross->IsClipLit()) << "the two-argument update keeps the count";
    mAcross->SetClipCount(7);
    EXPECT_FALSE(mAcross->IsClipLit()) << "storing a count leaves the light alone";
    EXPECT_EQ(mAcross->GetClipCount(), 7);
}

TEST_F(LevelMeterTest, ALatchedClipLightStaysLitUntilClicked)
{
    ASSERT_EQ(mAcross->SetLatching(true), 0);
    mAcross->SetLevel(0.5, 0, 1);
    // Repeats the count that puts an unlatched light out; here the latch holds it.
    mAcross->SetLevel(0.5, 0, 1);
    EXPECT_TRUE(mAcross->IsClipLit());
    Click(*mLight);
    EXPECT_FALSE(mAcross->IsClipLit());
    EXPECT_EQ(mEvents, (Events{L"across NID_CLIPLIGHT_UNLATCHED"}));
    Click(*mLight);
    // The count stays at 1 from the first click.
    EXPECT_EQ(mEvents.size(), 1u) << "a click on an unlit light sends nothing";
}

TEST_F(LevelMeterTest, SwitchingLatchingAlwaysPutsTheLightOutAndNeverUnlatches)
{
    ASSERT_EQ(mAcross->SetLatching(true), 0);
    mAcross->SetLevel(0.5, 0, 1);
    // The flag is already true; the call matters only for its effect on the light.
    EXPECT_EQ(mAcross->SetLatching(true), 0);
    EXPECT_FALSE(mAcross->IsClipLit()) << "even when the flag does not change";
    mAcross->SetLevel(0.5, 0, 2);
    EXPECT_EQ(mAcross->SetLatching(false), 0);
    EXPECT_FALSE(mAcross->IsClipLit());
    EXPECT_FALSE(mAcross->IsLatching());
    // A fresh count lights it again, so that the click has something it could put out.
    mAcross->SetLevel(0.5, 0, 3);
    Click(*mLight);
    EXPECT_TRUE(mAcross->IsClipLit()) << "no longer listening to the light's clicks";
    // Covers the whole test: neither the calls to SetLatching nor the last click sent the
    // notification.
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(LevelMeterTest, MissingPiecesAreLeftOut)
{
    // The call fails as a whole: the flag stays false too, so the meter does not claim a latch it
    // has no light for.
    EXPECT_EQ(mUpright->SetLatching(true), E_FAIL) << "no clip light";
    EXPECT_FALSE(mUpright->IsLatching());
    EXPECT_FALSE(mUpright->IsClipLit());
    mBare->SetLevel(0.5, 0.5, 1);
    // The level is still taken although pieces are missing.
    EXPECT_EQ(mBare->GetValue(), 0.5);
    EXPECT_FALSE(mBare->GetSubControl(L"peakLo")->IsVisible()) << "no high position: no marker";
}

TEST_F(LevelMeterTest, NoPieceTakesTheFocus)
{
    EXPECT_TRUE(mAcross->IsNotFocusable());
    EXPECT_TRUE(mLight->IsNotFocusable());
    // The bar and the marker lie over the meter and hand their input on to it.
    EXPECT_TRUE(mAcross->GetSubControl(L"activeOverlay")->GetPassInputToParent());
    EXPECT_TRUE(mAcross->GetSubControl(L"peakLo")->GetPassInputToParent());
}
