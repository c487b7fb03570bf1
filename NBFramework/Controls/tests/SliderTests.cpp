/*
 * Drives sliders through simulated pointer, key, wheel and idle input and checks the value, the
 * thumb's place on the track and the notices sent against each other. On the upright track the
 * thumb's origin lies at y = 110 - 100 * value, and a pointer holding the thumb by its centre is
 * 10 pixels further down; most expected numbers follow from these two relations. The fixture finds
 * the slider and subscribes to its notices before each test, and they gather in mEvents in order
 * of arrival.
 */
#include "NBFramework/Controls/Slider.h"

#include "SlidersTestSupport.h"

#include <cmath>

using namespace NB;
using namespace NBTest;

namespace
{

using Events = std::vector<std::wstring>;

class SliderTest : public SlidersTest
{
protected:
    void SetUp() override
    {
        SlidersTest::SetUp();
        mSlider = Find<LSlider>(L"upright");
        ASSERT_TRUE(mSlider);
        ASSERT_TRUE(mSlider->GetThumb());
        // NID_VALUE_CHANGE is left out, so the event lists compared below stay free of plain value
        // changes; the test that needs it subscribes to it itself.
        Listen(*mSlider, {NID_VALUE_CHANGE_CAPTURE, NID_VALUE_CHANGE_KEY_DOWN, NID_VALUE_CHANGE_KEY_UP});
    }

    LControl& Thumb() { return *mSlider->GetThumb(); }
    long ThumbY() { return OriginOf(Thumb()).y; }
    // GetValue is on the track's 0 to 1 scale; this converts it to the slider's own range, where a
    // wheel or arrow step is 1.
    double Units() { return mSlider->NormalizedToValue(mSlider->GetValue()); }

    // Presses the thumb at its centre and moves a pixel, so that its drag has begun.
    void GrabThumb()
    {
        const NB::PointT<long> at = CentreOf(Thumb());
        MoveTo(at.x, at.y);
        Press();
        // From value 0 this pixel puts the thumb at y 109 and the value at 0.01, which a calling
        // test has to allow for.
        MoveTo(at.x, at.y - 1);
        ASSERT_TRUE(mSlider->IsDraggingThumb());
    }

    RCPtr<LSlider> mSlider;
};

} // namespace

TEST_F(SliderTest, TheThumbStandsOnTheTrackAtTheValue)
{
    EXPECT_FALSE(Find(L"upright/thumbStart")->IsVisible()) << "the markers only give positions";
    EXPECT_FALSE(Find(L"upright/thumbEnd")->IsVisible());
    EXPECT_TRUE(Thumb().IsVisible());
    const struct
    {
        double value;
        long y;
    } cases[] = {{0, 110}, {1, 10}, {0.5, 60}, {0.005, 109}, {0.25, 85}};
    // 0.25 gives 110 - 25 = 85. 0.005 gives 109.5 and 109 is expected, so the half pixel goes
    // toward the end marker.
    for (const auto& c : cases)
    {
        mSlider->SetValue(c.value);
        EXPECT_EQ(ThumbY(), c.y) << c.value;
        EXPECT_EQ(OriginOf(Thumb()).x, 10) << c.value;
    }
}

TEST_F(SliderTest, TheDraggedThumbCarriesTheValueAndStopsAtTheEnds)
{
    GrabThumb();
    // The pointer (in the slider) holds the thumb's centre, 10 pixels from its origin.
    const struct
    {
        long pointerY;
        long thumbY;
        double value;
    } steps[] = {{70, 60, 0.5}, {-5, 10, 1.0}, {45, 35, 0.75}, {139, 110, 0.0}, {95, 85, 0.25}};
    for (const auto& step : steps)
    {
        // The thumb's origin is pointerY - 10, held between 10 and 110, and the value follows from
        // it: 45 gives y 35 and (110 - 35) / 100 = 0.75, while -5 would give -15 and stops at 10,
        // value 1.
        MoveWithin(*mSlider, 25, step.pointerY);
        EXPECT_EQ(ThumbY(), step.thumbY) << step.pointerY;
        EXPECT_NEAR(mSlider->GetValue(), step.value, 1e-9) << step.pointerY;
    }
    Release();
    EXPECT_FALSE(mSlider->IsDraggingThumb());
    EXPECT_NEAR(mSlider->GetValue(), 0.25, 1e-9);
    // One capture notice comes from the start of the drag and one from its end; the moves in
    // between add none.
    EXPECT_EQ(mEvents, (Events{L"upright NID_VALUE_CHANGE_CAPTURE", L"upright NID_VALUE_CHANGE_CAPTURE"}));
}

TEST_F(SliderTest, ValuesFromOutsideWaitForTheDragToEnd)
{
    GrabThumb();
    const double dragged = mSlider->GetValue(); // the grab moved the thumb a pixel
    Listen(*mSlider, {NID_VALUE_CHANGE});
    EXPECT_DOUBLE_EQ(mSlider->SetValue(0.4), dragged) << "the value in force is answered";
    PressKey(VK_UP); // reaches the slider from the focused thumb
    mSlider->SetValue(0.25);
    EXPECT_EQ(mSlider->GetValue(), dragged);
    EXPECT_EQ(ThumbY(), 109);
    Release();
    EXPECT_NEAR(mSlider->GetValue(), 0.25, 1e-9) << "the latest value wins";
    EXPECT_EQ(ThumbY(), 85) << "the thumb jumps to it";
    // The arrow is reported as a key press although it moves nothing. The waiting value appears as
    // a single change to 0.25, sent during the release and before the closing capture notice; 0.4
    // leaves no trace.
    EXPECT_EQ(mEvents, (Events{L"upright NID_VALUE_CHANGE_CAPTURE", L"upright NID_VALUE_CHANGE_KEY_DOWN",
                               L"upright NID_VALUE_CHANGE 0.25", L"upright NID_VALUE_CHANGE_CAPTURE"}));
}

TEST_F(SliderTest, AClickOnTheTrackPagesTowardIt)
{
    // A page is 0.1. The pointer aims the thumb's centre, so y 68 asks for origin 58, value 0.52,
    // which is less than a page from 0.5 and is taken exactly. At 0.03 the thumb covers y 107 to
    // 127, so y 135 lies below it, and the value stops at 0.
    const struct
    {
        double value;
        long x, y; // in the slider, off the thumb
        double expected;
    } cases[] = {
        {0.5, 20, 15, 0.6},   // far above: one step up
        {0.5, 20, 105, 0.4},  // far below: one step down
        {0.5, 35, 68, 0.52},  // beside the thumb, within a step: exactly there
        {0.03, 20, 135, 0.0}, // beyond the start marker: down, toward the pointer
    };
    for (const auto& c : cases)
    {
        mSlider->SetValue(c.value);
        MoveWithin(*mSlider, c.x, c.y);
        Press();
        // A press pages nothing until it has been held for a while, so the step checked here comes
        // with the release.
        Release();
        EXPECT_NEAR(mSlider->GetValue(), c.expected, 1e-9) << c.value << " " << c.y;
    }
}

TEST_F(SliderTest, HoldingOnTheTrackPagesWhileThePointerStaysOver)
{
    mApp->mSeconds = 0;
    MoveWithin(*mSlider, 20, 15);
    Press();
    ASSERT_TRUE(mSlider->IsPaging());
    const struct
    {
        double seconds;
        bool over;
        double value;
    } passes[] = {
        {0.2, true, 0.0},  {0.31, true, 0.1}, {0.35, true, 0.1}, {0.42, true, 0.2},
        {0.53, true, 0.3}, {0.6, false, 0.3}, {0.7, false, 0.3}, // off the slider nothing moves
        {0.75, true, 0.4}, // back, with the countdown spent outside: a step at once
        {0.76, true, 0.4},
    };
    // The rows bracket the timing: the first step comes later than 0.2 and by 0.31 seconds, a
    // further one not after 0.04 but after 0.11. At 0.7 the last step is 0.17 old, yet the pointer
    // is off the slider; the return at 0.75 brings one step, not one for each interval missed.
    for (const auto& pass : passes)
    {
        if (pass.over)
            MoveWithin(*mSlider, 20, 15);
        else
            MoveTo(150, 180);
        IdleAt(pass.seconds);
        EXPECT_NEAR(mSlider->GetValue(), pass.value, 1e-9) << pass.seconds;
    }
    Release();
    EXPECT_NEAR(mSlider->GetValue(), 0.5, 1e-9) << "the release over the track adds the click's step";
    EXPECT_FALSE(mSlider->IsPaging());
}

TEST_F(SliderTest, TheWheelAndTheArrowsMoveOneUnit)
{
    mSlider->SetRangeValue(64);
    const NB::PointT<long> over = CentreOf(*mSlider);
    const struct
    {
        uint32_t wheel;
        double units;
    } turns[] = {{kWheelForward, 65}, {kWheelBackward, 64}, {kWheelRight, 65}, {kWheelLeft, 64}};
    for (const auto& turn : turns)
    {
        mRoot->OnMouseWheel(over, 0, turn.wheel);
        EXPECT_NEAR(Units(), turn.units, 1e-9) << turn.wheel;
    }
    ASSERT_EQ(mSlider->SetFocus(true), 0);
    const struct
    {
        uint32_t key;
        uint32_t modifiers;
        double units;
    } presses[] = {
        {VK_UP, 0, 65}, {VK_RIGHT, 0, 66}, {VK_DOWN, 0, 65}, {VK_LEFT, 0, 64}, {VK_UP, ModifierCtrl, 64}};
    for (const auto& press : presses)
    {
        PressKey(press.key, press.modifiers);
        EXPECT_NEAR(Units(), press.units, 1e-9) << press.key << " " << press.modifiers;
    }
    ReleaseKey(VK_UP);
    // The wheel turns sent none of the listened notices, or they would stand first in this list.
    EXPECT_EQ(mEvents, (Events{L"upright NID_VALUE_CHANGE_KEY_DOWN", L"upright NID_VALUE_CHANGE_KEY_UP"}))
        << "one report for the held arrows, one for the release";
}

TEST_F(SliderTest, TheTrackShowsFocusAndLosingItReleasesAHeldArrow)
{
    ASSERT_EQ(mSlider->SetFocus(true), 0);
    EXPECT_EQ(mSlider->GetShownLookIndex(), LSlider::kTrackFocused);
    PressKey(VK_UP);
    mEvents.clear();
    // No key release is sent, so the key-up notice has to come from the loss of focus.
    ASSERT_EQ(Find(L"other")->SetFocus(true), 0);
    EXPECT_EQ(mEvents, (Events{L"upright NID_VALUE_CHANGE_KEY_UP"}));
    EXPECT_EQ(mSlider->GetShownLookIndex(), LSlider::kTrackNormal);
    mSlider->SetEnabled(false);
    EXPECT_EQ(mSlider->GetShownLookIndex(), LSlider::kTrackDisabled);
    mSlider->SetEnabled(true);
    EXPECT_EQ(mSlider->GetShownLookIndex(), LSlider::kTrackNormal);
}

TEST_F(SliderTest, ATrackOfOnePointKeepsItsValue)
{
    // Both markers share one origin, so the track's length is 0 and a value worked out as distance
    // over length would be 0 / 0, not a number. Click and drag must both keep the old value
    // instead.
    const RCPtr<LSlider> point = Find<LSlider>(L"point");
    ASSERT_TRUE(point);
    point->SetValue(0.4);
    EXPECT_EQ(OriginOf(*point->GetThumb()), (NB::PointT<long>{20, 10}));
    MoveWithin(*point, 5, 5);
    Press();
    Release();
    EXPECT_NEAR(point->GetValue(), 0.4, 1e-9) << "a click pages nowhere";
    const NB::PointT<long> at = CentreOf(*point->GetThumb());
    MoveTo(at.x, at.y);
    Press();
    MoveTo(at.x + 15, at.y + 12);
    ASSERT_TRUE(point->IsDraggingThumb());
    Release();
    EXPECT_TRUE(std::isfinite(point->GetValue()));
    EXPECT_NEAR(point->GetValue(), 0.4, 1e-9) << "a drag moves it nowhere";
    EXPECT_EQ(OriginOf(*point->GetThumb()), (NB::PointT<long>{20, 10}));
}
