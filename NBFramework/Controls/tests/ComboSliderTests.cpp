// The combo slider: one value shared with its slider both ways, the text in its range and decimal
// places, its panel opened by a press and placed inside the window, and a skin without a panel.

#include "NBFramework/Controls/ComboSlider.h"

#include "DropDownTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

// Holds the control "slide" and its own slider for the tests. The range 0 to 100 affects only the
// text: values passed to and read from both controls stay fractions, so 0.5 is shown as "50".
class ComboSliderTest : public DropDownTest
{
protected:
    void SetUp() override
    {
        DropDownTest::SetUp();
        box = Find<LComboSlider>(L"slide");
        ASSERT_TRUE(box);
        ASSERT_EQ(box->SetValueRange(0, 100, LControl::kLinearRange), 0);
        slider = RCPtr<LSlider>::CastFrom(box->GetSlider());
        ASSERT_TRUE(slider);
    }

    RCPtr<LComboSlider> box;
    RCPtr<LSlider> slider;
};

} // namespace

TEST_F(ComboSliderTest, TheSkinTypeMakesAComboSliderWhosePanelStartsHidden)
{
    ASSERT_TRUE(box->GetDropDownPanel());
    EXPECT_FALSE(box->GetDropDownPanel()->IsVisible());
    EXPECT_FALSE(box->IsDropDownShown());
}

TEST_F(ComboSliderTest, MovingTheSliderSetsTheBoxsValueAndText)
{
    Listen(*box, {NID_VALUE_CHANGE});
    // 0.366 of the range 0 to 100 is 36.6, which shows as "37" without decimal places, while the
    // value itself stays unrounded at 0.366. The 0.37 in the event comes from the log's two
    // decimals.
    slider->SetValue(0.366);
    EXPECT_DOUBLE_EQ(box->GetValue(), 0.366);
    EXPECT_EQ(Text(box->GetText()), L"37");
    EXPECT_EQ(mEvents, (Events{L"slide NID_VALUE_CHANGE 0.37"}));
}

TEST_F(ComboSliderTest, SettingTheBoxsValueWhileClosedMovesTheHiddenSliderOnce)
{
    Listen(*box, {NID_VALUE_CHANGE});
    Listen(*slider, {NID_VALUE_CHANGE});
    EXPECT_DOUBLE_EQ(box->SetValue(0.5), 0.5);
    // Repeating the value must send nothing, which is why the log below holds one event for each
    // control. The slider's comes first, ahead of the box's own.
    EXPECT_DOUBLE_EQ(box->SetValue(0.5), 0.5);
    EXPECT_DOUBLE_EQ(slider->GetValue(), 0.5);
    EXPECT_EQ(slider->GetThumb()->GetFrame().x, 50) << "the thumb halfway along the 100-pixel track";
    EXPECT_EQ(Text(box->GetText()), L"50");
    EXPECT_EQ(mEvents, (Events{L"slider NID_VALUE_CHANGE 0.50", L"slide NID_VALUE_CHANGE 0.50"}));
}

TEST_F(ComboSliderTest, DraggingTheThumbUpdatesTheTextAsItMoves)
{
    Click(*box);
    ASSERT_TRUE(box->IsDropDownShown());
    // Taken once, before the drag, because the thumb moves with the pointer. Each offset is
    // therefore counted from the original centre and not from the last step: 10, 37 and then back
    // to 20 end at 0.2.
    const PointT<long> start = CentreOf(*slider->GetThumb());
    MoveTo(start.x, start.y);
    Press();
    // One pixel of the track is one unit of the box's 0..100.
    for (long offset : {10L, 37L, 20L})
    {
        MoveTo(start.x + offset, start.y);
        EXPECT_EQ(Text(box->GetText()), std::to_wstring(offset));
    }
    Release();
    EXPECT_DOUBLE_EQ(box->GetValue(), 0.2);
    EXPECT_DOUBLE_EQ(slider->GetValue(), 0.2);
    EXPECT_TRUE(box->IsDropDownShown()) << "working the slider keeps the panel open";
}

TEST_F(ComboSliderTest, APressOpensThePanelAndAnotherClosesIt)
{
    Click(*box);
    EXPECT_TRUE(box->GetDropDownPanel()->IsVisible());
    // A control shown inside the focus control takes the focus: here the slider's thumb.
    EXPECT_EQ(Focused(), L"thumb");
    EXPECT_EQ(box->GetShownLookIndex(), 5) << "open and hovered";
    Click(*box);
    EXPECT_FALSE(box->IsDropDownShown());
    Click(*box);
    ASSERT_TRUE(box->IsDropDownShown());
    Click(*Find(L"other"));
    EXPECT_FALSE(box->IsDropDownShown()) << "the focus left the box";
}

TEST_F(ComboSliderTest, OpeningKeepsThePanelInsideTheWindow)
{
    // The box is 60 wide, its panel 120, the window 300.
    struct Case
    {
        double boxX;
        double panelX; // in the window
    };
    // At 240 the panel would reach 240 + 120 = 360, so it moves left to 300 - 120 = 180. At 150 it
    // ends at 270 and stays put. The last row repeats the first to show that an earlier shift
    // leaves nothing behind.
    const Case cases[] = {{10, 10}, {240, 180}, {150, 150}, {10, 10}};
    for (const Case& c : cases)
    {
        // Closed first, so that each row is a new opening, which is when the panel is placed.
        box->ShowDropDown(false);
        MoveControlTo(*box, c.boxX);
        ASSERT_EQ(box->ShowDropDown(true), 0);
        EXPECT_EQ(RootX(*box->GetDropDownPanel()), c.panelX) << "box at " << c.boxX;
    }
}

TEST_F(ComboSliderTest, DecimalPlacesShowInTheText)
{
    box->SetValue(0.366);
    // The text must follow at once, without a new value: 36.6 becomes "36.60".
    ASSERT_EQ(box->SetDecimalPlaces(2), 0);
    EXPECT_EQ(Text(box->GetText()), L"36.60");
    // A refused count leaves the earlier 2 in force, as the text "50.00" further down confirms.
    EXPECT_EQ(box->SetDecimalPlaces(-1), E_INVALIDARG);
    EXPECT_EQ(box->GetDecimalPlaces(), 2);
    box->SetValue(0.5);
    EXPECT_EQ(Text(box->GetText()), L"50.00");
}

TEST_F(ComboSliderTest, WithoutAPanelTheValueAndTextWorkAndNothingOpens)
{
    const RCPtr<LComboSlider> loose = Find<LComboSlider>(L"loose");
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->GetDropDownPanel());
    EXPECT_FALSE(loose->GetSlider());
    EXPECT_EQ(loose->ShowDropDown(true), E_FAIL);
    Click(*loose);
    EXPECT_FALSE(loose->IsDropDownShown());
    ASSERT_EQ(loose->SetValueRange(0, 10, LControl::kLinearRange), 0);
    // 0.46 of the range 0 to 10 is 4.6, shown as "5", so the text doesn't depend on having a
    // slider.
    EXPECT_DOUBLE_EQ(loose->SetValue(0.46), 0.46);
    EXPECT_EQ(Text(loose->GetText()), L"5");
}
