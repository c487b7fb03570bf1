// The tone and velocity-dynamics panels of a layer: their offsets, widths and ranges both ways
// against the simulated module, and the tone's filter-type button.

#include "Panel/UI/tests/LayerPanelsTestSupport.h"

using namespace LayerTest;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

// The tests drive two panels of one layer from both ends and compare what the controls show with
// what the simulated module holds. Values come in from the engine side through ApplyParamValue on
// the main panel, or through a panel's own SetParamValueLocal. Values go out through simulated
// clicks, typing and SetRangeValue, and the tests then wait for the module to hold them. Each
// parameter is addressed as its panel's base ID plus a small offset, so the two bases here
// underlie the checks. The simulator's count of sets shows whether an incoming value was wrongly
// echoed back.
constexpr int32_t kToneID = kInstrumentLayerID + ParamLayout::kLayerToneOffset;
constexpr int32_t kDynamicsID = kInstrumentLayerID + ParamLayout::kLayerVelocityDynamicsOffset;

class ToneTest : public LayerEngineTest
{
protected:
    void SetUp() override
    {
        LayerEngineTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lookups would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        mTone = Find<LTonePanel>(std::wstring(kInstrumentLayerPath) + L"/tone");
        mDynamics = Find<LVelocityDynamicsPanel>(std::wstring(kInstrumentLayerPath) + L"/velocityDynamics");
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // both panels unchecked.
        ASSERT_TRUE(mTone && mDynamics);
    }

    NB::String FilterText() const { return mTone->GetFilterTypeButton()->GetText(); }

    RCPtr<LTonePanel> mTone;
    RCPtr<LVelocityDynamicsPanel> mDynamics;
};

// Semitone, fine tune, cutoff.
const BoundRow kToneRows[] = {{0, -12, 12, true}, {1, -50, 50, true}, {2, 0, 99, false}};
// To decay, to pitch, to filter, to volume.
const BoundRow kDynamicsRows[] = {
    {0, -99, 99, true}, {1, -99, 99, true}, {2, -99, 99, true}, {3, 0, 99, false}};

} // namespace

TEST_F(ToneTest, PanelsSitAtTheirLayersOffsets)
{
    EXPECT_EQ(mTone->GetFirstParamID(), kToneID);
    EXPECT_EQ(mDynamics->GetFirstParamID(), kDynamicsID);
    struct Label
    {
        RCPtr<LNumUpDownWithKnobOrSliderPanel> control;
        const wchar_t* name;
        const wchar_t* text;
    };
    const Label labels[] = {
        {mTone->GetControlAt(LTonePanel::kSemitoneTuneOffset), L"semitoneTune", L"SEMI"},
        {mTone->GetControlAt(LTonePanel::kFineTuneOffset), L"fineTune", L"FINE"},
        {mTone->GetControlAt(LTonePanel::kFilterCutoffOffset), L"filterCuttoff", L"CUTOFF"},
        {mDynamics->GetControlAt(LVelocityDynamicsPanel::kToDecayOffset), L"velocityToDecay", L"Decay"},
        {mDynamics->GetControlAt(LVelocityDynamicsPanel::kToTuneOffset), L"velocityToTune", L"Pitch"},
        {mDynamics->GetControlAt(LVelocityDynamicsPanel::kToFilterOffset), L"velocityToFilter", L"Filter"},
        {mDynamics->GetControlAt(LVelocityDynamicsPanel::kToVolumeOffset), L"velocityToVolume", L"Vol"},
    };
    for (const Label& label : labels)
    {
        // Fatal, because the lines below dereference the control; the name in the message tells
        // which row failed.
        ASSERT_TRUE(label.control) << NBTest::Narrow(label.name);
        EXPECT_EQ(label.control->GetName(), NB::String(label.name));
        EXPECT_EQ(label.control->GetText(), NB::String(label.text));
        // Three characters are enough for the longest values in the row tables, such as -99 and
        // -12.
        EXPECT_EQ(label.control->GetNumericUpDown()->GetTextBox()->GetMaxLength(), 3);
    }
}

TEST_F(ToneTest, EveryToneIntegerRoundTripsInItsWidth)
{
    for (const BoundRow& row : kToneRows)
        ExpectRoundTrips(kToneID, row, *mTone->GetControlAt(row.offset));
}

TEST_F(ToneTest, EveryDynamicsIntegerRoundTripsInItsWidth)
{
    for (const BoundRow& row : kDynamicsRows)
        ExpectRoundTrips(kDynamicsID, row, *mDynamics->GetControlAt(row.offset));
}

TEST_F(ToneTest, FilterTypeFromTheEngineSetsButtonAndText)
{
    struct Case
    {
        uint8_t value;
        bool on;
        const wchar_t* text;
    };
    // The cases alternate between on and off, so each one must change the button and a stale state
    // can't pass. The 5 shows that a nonzero value other than 1 also counts as on.
    const Case cases[] = {
        {1, true, L"HIPASS"}, {0, false, L"LOPASS"}, {5, true, L"HIPASS"}, {0, false, L"LOPASS"}};
    for (const Case& c : cases)
    {
        // Taken anew for each case, so a write is pinned to the value that caused it.
        const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
        Main()->ApplyParamValue(ParamDescriptor(kToneID + LTonePanel::kFilterTypeOffset), Variant(c.value));
        EXPECT_EQ(mTone->GetFilterTypeButton()->IsChecked(), c.on) << int(c.value);
        EXPECT_EQ(FilterText(), NB::String(c.text)) << int(c.value);
        EXPECT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets) << "an applied value does not go back";
    }
}

TEST_F(ToneTest, FilterTypeClickReachesTheModule)
{
    const RCPtr<NB::LButton> button = mTone->GetFilterTypeButton();
    const NB::PointT<long> at = Origin(*button);
    // Press and release share one point, just inside the button's origin, so together they make a
    // click.
    Press(at.x + 5, at.y + 5);
    Release(at.x + 5, at.y + 5);
    EXPECT_TRUE(button->IsChecked());
    EXPECT_TRUE(WaitForModule(kToneID + LTonePanel::kFilterTypeOffset, Variant(static_cast<uint8_t>(1))));
    EXPECT_EQ(FilterText(), NB::String(L"HIPASS"));
}

// With the module away the click writes nothing, but the text names what the button shows, as the
// loop button's does.
TEST_F(ToneTest, FilterTextFollowsTheButtonWhileTheModuleIsAbsent)
{
    // The button must start unchecked, because the click toggles it and the test expects it
    // checked afterwards.
    Main()->ApplyParamValue(ParamDescriptor(kToneID + LTonePanel::kFilterTypeOffset), Variant(uint8_t(0)));
    ASSERT_EQ(mSimulator.Unplug(), 0);
    // Counted after the unplug, so only sets caused by the click can change the comparison below.
    const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
    const RCPtr<NB::LButton> button = mTone->GetFilterTypeButton();
    const NB::PointT<long> at = Origin(*button);
    Press(at.x + 5, at.y + 5);
    Release(at.x + 5, at.y + 5);
    EXPECT_TRUE(button->IsChecked());
    EXPECT_EQ(FilterText(), NB::String(L"HIPASS"));
    EXPECT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets);
    // The module still holds 0 while the button shows 1, so the two differ here by design.
    EXPECT_EQ(ModuleValue(kToneID + LTonePanel::kFilterTypeOffset), Variant(uint8_t(0)));
}

TEST_F(ToneTest, CutoffIsReadSignedAndOffsetsOutsideAreRefused)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> cutoff =
        mTone->GetControlAt(LTonePanel::kFilterCutoffOffset);
    // Starting from 50 makes the later 0 proof that the value was taken and clamped, not left
    // over.
    cutoff->SetRangeValue(50);
    // The call still returns 0 for an out-of-range value: the value is clamped, and only a bad
    // offset is refused.
    EXPECT_EQ(
        mTone->SetParamValueLocal(ParamDescriptor(kToneID + 2), Variant(static_cast<uint8_t>(200)), true), 0);
    EXPECT_EQ(Shown(*cutoff), 0) << "200 read signed is -56, below the range";
    // 0xCE is 206, and 206 - 256 = -50, the lowest fine tune, so it shows unclamped.
    EXPECT_EQ(
        mTone->SetParamValueLocal(ParamDescriptor(kToneID + 1), Variant(static_cast<uint8_t>(0xCE)), true),
        0);
    EXPECT_EQ(Shown(*mTone->GetControlAt(LTonePanel::kFineTuneOffset)), -50);
    // Offset 4 lies just past the last dynamics row, 3, and -1 just below the first; 100 is far
    // outside.
    for (const int32_t offset : {4, -1, 100})
    {
        EXPECT_EQ(mTone->SetParamValueLocal(ParamDescriptor(kToneID + offset), Variant(uint8_t(1)), true),
                  E_FAIL);
        EXPECT_EQ(
            mDynamics->SetParamValueLocal(ParamDescriptor(kDynamicsID + offset), Variant(uint8_t(1)), true),
            E_FAIL);
    }
}

// The user's hand: semitone typed as -12 goes out signed; volume typed as 99 unsigned.
TEST_F(ToneTest, TypedValuesReachTheModuleInTheirWidth)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> semitone =
        mTone->GetControlAt(LTonePanel::kSemitoneTuneOffset);
    semitone->SetRangeValue(3);
    // Waiting for the 3 first means the module is known to hold another value before -12 is typed.
    ASSERT_TRUE(WaitForModule(kToneID + LTonePanel::kSemitoneTuneOffset, Variant(static_cast<int8_t>(3))));
    TypeInto(*semitone->GetNumericUpDown()->GetTextBox(), L"-12");
    EXPECT_EQ(Shown(*semitone), -12);
    // The Variant is built from int8_t, so the comparison covers the signed type as well as the
    // number.
    EXPECT_TRUE(WaitForModule(kToneID + LTonePanel::kSemitoneTuneOffset, Variant(static_cast<int8_t>(-12))));
    TypeInto(
        *mDynamics->GetControlAt(LVelocityDynamicsPanel::kToVolumeOffset)->GetNumericUpDown()->GetTextBox(),
        L"99");
    EXPECT_TRUE(WaitForModule(kDynamicsID + LVelocityDynamicsPanel::kToVolumeOffset,
                              Variant(static_cast<uint8_t>(99))));
}
