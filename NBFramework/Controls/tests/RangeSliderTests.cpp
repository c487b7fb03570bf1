/*
 * Checks a slider with two thumbs that mark the low and high end of a range and must never meet.
 * Tests move the thumbs by value, in units or by dragging, then compare units and pixel positions.
 * With the range 0 to 127 set by the fixture, each thumb has 126 units of its own, which keeps
 * room for the other.
 */
#include "NBFramework/Controls/RangeSlider.h"

#include "SlidersTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

class RangeSliderTest : public SlidersTest
{
protected:
    void SetUp() override
    {
        SlidersTest::SetUp();
        mRange = Find<LRangeSlider>(L"range");
        ASSERT_TRUE(mRange);
        ASSERT_TRUE(mRange->GetThumbStart());
        ASSERT_TRUE(mRange->GetThumbEnd());
        mRange->SetRange(0, 127);
    }

    LControl& Low() { return *mRange->GetThumbStart(); }
    LControl& High() { return *mRange->GetThumbEnd(); }
    // Converts through the thumb's own range, 0 to 126 or 1 to 127, so the same normalized value
    // means different units on the two thumbs.
    static double Units(const LControl& thumb) { return thumb.NormalizedToValue(thumb.GetValue()); }

    // The two thumbs never overlap and the low end stays below the high end.
    void ExpectApart()
    {
        EXPECT_LT(OriginOf(Low()).x + static_cast<long>(Low().GetFrame().width), OriginOf(High()).x);
        EXPECT_LT(Units(Low()), Units(High()));
    }

    // Presses a thumb at a point of its own and drags it to a window x.
    void DragThumb(LControl& thumb, long thumbX, long windowX)
    {
        MoveWithin(thumb, thumbX, 10);
        Press();
        // Keeps the cursor's height, so the drag is purely horizontal.
        MoveTo(windowX, mServices.mCursor.y);
        ASSERT_TRUE(mRange->IsDraggingThumb());
        Release();
    }

    RCPtr<LRangeSlider> mRange;
};

} // namespace

TEST_F(RangeSliderTest, TheThumbsStartAtTheEndsOfTheRange)
{
    EXPECT_EQ(Low().GetName(), String(L"thumbRangeLow"));
    EXPECT_EQ(High().GetName(), String(L"thumbRangeHigh"));
    EXPECT_EQ(OriginOf(Low()).x, -108);
    EXPECT_EQ(OriginOf(High()).x, 108);
    EXPECT_EQ(Units(Low()), 0);
    EXPECT_EQ(Units(High()), 127);
    EXPECT_EQ(Low().GetMaxValue(), 126);
    EXPECT_EQ(High().GetMinValue(), 1);
}

TEST_F(RangeSliderTest, SettingAnEndOntoTheOtherPushesItOneUnitOn)
{
    // Each step starts from the result of the one before. A thumb covers its 126 units in 105
    // pixels, the low one from -108 and the high one from 3: low 50 lies at -108 + 41.67, rounded
    // to -66, and pushes the high thumb to 51, at 3 + 41.67, rounded to 45.
    const struct
    {
        bool low; // which end the owner sets
        double units;
        double lowUnits, highUnits;
        long lowX, highX;
    } steps[] = {
        {true, 126, 126, 127, -3, 108}, // the low thumb at its top
        {false, 1, 0, 1, -108, 3},      // the high thumb at its bottom pushes the low one to 0
        {false, 50, 0, 50, -108, 44},   {true, 50, 50, 51, -66, 45}, {false, 50, 49, 50, -67, 44},
    };
    for (const auto& step : steps)
    {
        (step.low ? Low() : High()).SetRangeValue(step.units);
        EXPECT_EQ(Units(Low()), step.lowUnits) << step.low << " " << step.units;
        EXPECT_EQ(Units(High()), step.highUnits) << step.low << " " << step.units;
        EXPECT_EQ(OriginOf(Low()).x, step.lowX) << step.low << " " << step.units;
        EXPECT_EQ(OriginOf(High()).x, step.highX) << step.low << " " << step.units;
    }
}

TEST_F(RangeSliderTest, TheEndsAreWholeUnits)
{
    High().SetRangeValue(50);
    // SetValue takes the normalized value: 0.3 of the low thumb's 126 units is 37.8.
    Low().SetValue(0.3);
    EXPECT_EQ(Units(Low()), 38) << "37.8 rounds to 38";
    EXPECT_EQ(OriginOf(Low()).x, -76);
}

TEST_F(RangeSliderTest, DraggedThumbsStopShortOfEachOther)
{
    High().SetRangeValue(64);
    // Both drags aim far past the other thumb. One unit apart, the origins differ by 111 pixels,
    // the closest the thumbs may come.
    DragThumb(Low(), 109, 295);
    ExpectApart();
    EXPECT_EQ(OriginOf(Low()).x, OriginOf(High()).x - 111) << "a pixel short of the high thumb";
    DragThumb(High(), 2, 5);
    ExpectApart();
    EXPECT_EQ(OriginOf(High()).x, OriginOf(Low()).x + 111);
}

TEST_F(RangeSliderTest, TheWheelChangesNothing)
{
    Low().SetRangeValue(20);
    High().SetRangeValue(90);
    // Sent through the root at the slider's centre, in all four directions, as a real wheel event
    // would arrive.
    for (uint32_t wheel : {kWheelForward, kWheelBackward, kWheelLeft, kWheelRight})
        mRoot->OnMouseWheel(CentreOf(*mRange), 0, wheel);
    EXPECT_EQ(Units(Low()), 20);
    EXPECT_EQ(Units(High()), 90);
}
