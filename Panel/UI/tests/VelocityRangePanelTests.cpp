// The velocity-range panel: both fields round trip against the simulated module, the thumbs move
// the fields and follow only what the engine reports, and engine values are clamped to the fields.

#include "Panel/UI/tests/LayerPanelsTestSupport.h"

using namespace LayerTest;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

constexpr int32_t kRangeID = kInstrumentLayerID + ParamLayout::kLayerVelocityRangeOffset;

class VelocityRangeTest : public LayerEngineTest
{
protected:
    void SetUp() override
    {
        LayerEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        mPanel = Find<LVelocityRangePanel>(std::wstring(kInstrumentLayerPath) + L"/velocityRange");
        ASSERT_TRUE(mPanel && mPanel->GetRangeLow() && mPanel->GetRangeHigh() && mPanel->GetRangeSlider());
    }

    NB::LControl& LowThumb() const { return *mPanel->GetRangeSlider()->GetThumbStart(); }
    NB::LControl& HighThumb() const { return *mPanel->GetRangeSlider()->GetThumbEnd(); }

    RCPtr<LVelocityRangePanel> mPanel;
};

} // namespace

TEST_F(VelocityRangeTest, FieldsTakeTheirRangesAndSitAtTheLayersOffset)
{
    EXPECT_EQ(mPanel->GetFirstParamID(), kRangeID);
    EXPECT_EQ(mPanel->GetRangeLow()->GetMinValue(), 0);
    EXPECT_EQ(mPanel->GetRangeLow()->GetMaxValue(), 126);
    EXPECT_EQ(mPanel->GetRangeHigh()->GetMinValue(), 1);
    EXPECT_EQ(mPanel->GetRangeHigh()->GetMaxValue(), 127);
    EXPECT_EQ(mPanel->GetRangeLow()->GetTextBox()->GetMaxLength(), 3);
    EXPECT_EQ(mPanel->GetRangeHigh()->GetTextBox()->GetMaxLength(), 3);
}

TEST_F(VelocityRangeTest, EveryIntegerRoundTripsUnsigned)
{
    ExpectRoundTrips(kRangeID, {LVelocityRangePanel::kLowOffset, 0, 126, false}, *mPanel->GetRangeLow());
    ExpectRoundTrips(kRangeID, {LVelocityRangePanel::kHighOffset, 1, 127, false}, *mPanel->GetRangeHigh());
}

// A typed low value goes to the module; the start thumb moves once the engine reports it stored.
TEST_F(VelocityRangeTest, TypedLowValueMovesTheThumbOnlyThroughTheEngine)
{
    Main()->ApplyParamValue(ParamDescriptor(kRangeID), Variant(uint8_t(0)));
    TypeInto(*mPanel->GetRangeLow()->GetTextBox(), L"30");
    EXPECT_EQ(Shown(*mPanel->GetRangeLow()), 30);
    EXPECT_EQ(Shown(LowThumb()), 0) << "the thumb waits for the stored value";
    ASSERT_TRUE(WaitForModule(kRangeID, Variant(uint8_t(30))));
    EXPECT_TRUE(WaitUntil([&] { return Shown(LowThumb()) == 30; }));
}

TEST_F(VelocityRangeTest, AMovedThumbWritesThroughItsField)
{
    HighThumb().SetRangeValue(100);
    EXPECT_EQ(Shown(*mPanel->GetRangeHigh()), 100);
    EXPECT_TRUE(WaitForModule(kRangeID + LVelocityRangePanel::kHighOffset, Variant(uint8_t(100))));
    LowThumb().SetRangeValue(20);
    EXPECT_EQ(Shown(*mPanel->GetRangeLow()), 20);
    EXPECT_TRUE(WaitForModule(kRangeID, Variant(uint8_t(20))));
}

TEST_F(VelocityRangeTest, EngineValuesAreClampedToTheFields)
{
    struct Case
    {
        int32_t offset;
        uint8_t value;
        long field;
        long thumb;
    };
    const Case cases[] = {
        {0, 127, 126, 126},                                          // the start thumb at its end
        {1, 0, 1, 1},       {1, 200, 127, 127}, {1, 0xFF, 127, 127}, // a negative byte read unsigned
        {0, 5, 5, 5},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kRangeID + c.offset), Variant(c.value), true),
                  0);
        NB::LControl& field = c.offset == 0 ? static_cast<NB::LControl&>(*mPanel->GetRangeLow())
                                            : static_cast<NB::LControl&>(*mPanel->GetRangeHigh());
        EXPECT_EQ(Shown(field), c.field) << c.offset << " " << int(c.value);
        EXPECT_EQ(Shown(c.offset == 0 ? LowThumb() : HighThumb()), c.thumb)
            << c.offset << " " << int(c.value);
    }
    EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kRangeID + 2), Variant(uint8_t(1)), true), E_FAIL);
}

// A low value above the high one shows as it comes, and the thumb that the slider pushes along
// writes nothing the engine did not report.
TEST_F(VelocityRangeTest, ALowAboveTheHighIsShownAndNothingGoesBack)
{
    Main()->ApplyParamValue(ParamDescriptor(kRangeID + 1), Variant(uint8_t(50)));
    const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
    Main()->ApplyParamValue(ParamDescriptor(kRangeID), Variant(uint8_t(100)));
    EXPECT_EQ(Shown(*mPanel->GetRangeLow()), 100);
    EXPECT_EQ(Shown(*mPanel->GetRangeHigh()), 50);
    Drain();
    EXPECT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets);
}
