// The amplifier panel, the worked example of a mirror panel: its offsets, widths and ranges in both
// directions for every integer of each range, with the real engine and the simulated module; knobs
// turned with the mouse reach the module, and values turned on the module move the knobs.

#include "Panel/UI/tests/EditorHarness.h"

using namespace EditorTest;
using NB::LControl;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

struct Row
{
    int32_t offset;
    int minimum;
    int maximum;
    bool isSigned;
};
// Level, pan, decay, attack.
constexpr Row kRows[] = {{0, 0, 99, false}, {1, -50, 50, true}, {2, 0, 99, false}, {3, 0, 99, false}};

Variant AsSent(const Row& row, int value)
{
    return row.isSigned ? Variant(static_cast<int8_t>(value)) : Variant(static_cast<uint8_t>(value));
}

long AmpShown(const LControl& control) { return std::lround(control.NormalizedToValue(control.GetValue())); }

class AmplifierTest : public EditorEngineTest
{
protected:
    AmplifierTest() : EditorEngineTest(EditorSkin(MirrorTreeFragment())) {}

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        mPanel = Find<LAmplifierPanel>(kInstrumentAmplifierPath);
        ASSERT_TRUE(mPanel);
    }

    RCPtr<LNumUpDownWithKnobOrSliderPanel> Control(int32_t offset) const
    {
        return mPanel->GetControlAt(offset);
    }

    RCPtr<LAmplifierPanel> mPanel;
};

} // namespace

TEST_F(AmplifierTest, SetsUpItsFourControls)
{
    for (const Row& row : kRows)
    {
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = Control(row.offset);
        ASSERT_TRUE(control) << row.offset;
        EXPECT_EQ(control->GetMinValue(), row.minimum);
        EXPECT_EQ(control->GetMaxValue(), row.maximum);
        EXPECT_EQ(control->GetKnob()->GetMaxValue(), row.maximum);
    }
    EXPECT_EQ(Control(LAmplifierPanel::kLevelOffset)->GetName(), NB::String(L"level"));
    EXPECT_EQ(Control(LAmplifierPanel::kPanOffset)->GetName(), NB::String(L"pan"));
    EXPECT_EQ(Control(LAmplifierPanel::kDecayOffset)->GetName(), NB::String(L"decay"));
    EXPECT_EQ(Control(LAmplifierPanel::kAttackOffset)->GetName(), NB::String(L"attack"));
    EXPECT_FALSE(Control(LAmplifierPanel::kUnshownOffset));
}

// Every integer of each range: from the engine it shows as itself and nothing goes back; set on the
// control it reaches the module as exactly that integer, in the parameter's width.
TEST_F(AmplifierTest, EveryIntegerRoundTripsInTheParametersWidth)
{
    for (const Row& row : kRows)
    {
        const int32_t id = kInstrumentAmplifierID + row.offset;
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = Control(row.offset);
        for (int value = row.minimum; value <= row.maximum; ++value)
        {
            const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
            Main()->ApplyParamValue(ParamDescriptor(id), AsSent(row, value));
            ASSERT_EQ(AmpShown(*control), value) << id;
            ASSERT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets) << "an applied value does not go back";
        }
        // The control shows the maximum now: every value below it, then the maximum again, is a change.
        for (int value = row.minimum; value <= row.maximum; ++value)
        {
            control->SetRangeValue(value);
            ASSERT_TRUE(WaitForModule(id, AsSent(row, value))) << id << " " << value;
        }
    }
}

TEST_F(AmplifierTest, ValuesFromTheEngineAreReadInTheirSignedness)
{
    EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kInstrumentAmplifierID),
                                         Variant(static_cast<uint8_t>(200)), true),
              0);
    EXPECT_EQ(AmpShown(*Control(LAmplifierPanel::kLevelOffset)), 99) << "200 is limited to the range";
    EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kInstrumentAmplifierID + 1),
                                         Variant(static_cast<uint8_t>(0xCE)), true),
              0);
    EXPECT_EQ(AmpShown(*Control(LAmplifierPanel::kPanOffset)), -50) << "0xCE read as signed";
}

TEST_F(AmplifierTest, OffsetsOutsideTheAmplifierAreRefused)
{
    struct Case
    {
        int32_t offset;
        int32_t result;
    };
    const Case cases[] = {{4, 0}, {5, E_FAIL}, {-1, E_FAIL}, {1000, E_FAIL}};
    std::vector<long> before;
    for (const Row& row : kRows)
        before.push_back(AmpShown(*Control(row.offset)));
    for (const Case& c : cases)
    {
        EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kInstrumentAmplifierID + c.offset),
                                             Variant(static_cast<uint8_t>(33)), true),
                  c.result)
            << c.offset;
    }
    std::vector<long> after;
    for (const Row& row : kRows)
        after.push_back(AmpShown(*Control(row.offset)));
    EXPECT_EQ(after, before);
}

// The user's hand: the pan knob dragged far past either end sends -50 and 50, signed.
TEST_F(AmplifierTest, PanKnobAtItsEndsSendsSignedLimits)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> pan = Control(LAmplifierPanel::kPanOffset);
    const int32_t id = kInstrumentAmplifierID + LAmplifierPanel::kPanOffset;
    pan->SetRangeValue(0);
    TurnKnob(*pan->GetKnob(), -70);
    EXPECT_EQ(AmpShown(*pan), -50);
    EXPECT_TRUE(WaitForModule(id, Variant(static_cast<int8_t>(-50))));
    TurnKnob(*pan->GetKnob(), 120);
    EXPECT_EQ(AmpShown(*pan), 50);
    EXPECT_TRUE(WaitForModule(id, Variant(static_cast<int8_t>(50))));
}

// End to end, both ways: a knob turned with the mouse reaches the module; a value turned on the
// module moves the knob and its field.
TEST_F(AmplifierTest, KnobAndModuleFollowEachOther)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> level = Control(LAmplifierPanel::kLevelOffset);
    level->SetRangeValue(20);
    ASSERT_TRUE(WaitForModule(kInstrumentAmplifierID, Variant(static_cast<uint8_t>(20))));
    TurnKnob(*level->GetKnob(), 25);
    const long turned = AmpShown(*level);
    EXPECT_NEAR(turned, 45, 1);
    EXPECT_TRUE(WaitForModule(kInstrumentAmplifierID, Variant(static_cast<uint8_t>(turned))));

    ASSERT_EQ(mSimulator.Turn(kInstrumentAmplifierID + LAmplifierPanel::kDecayOffset,
                              Variant(static_cast<uint8_t>(57))),
              0);
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> decay = Control(LAmplifierPanel::kDecayOffset);
    EXPECT_TRUE(WaitUntil([&] { return AmpShown(*decay) == 57; }));
    EXPECT_EQ(AmpShown(*decay->GetKnob()), 57);
    EXPECT_EQ(decay->GetNumericUpDown()->GetTextBox()->GetText(), NB::String(L"57"));

    // The same value on a kit pad's amplifier reaches the kit page only.
    ASSERT_EQ(mSimulator.Turn(kKitAmplifierID, Variant(static_cast<uint8_t>(64))), 0);
    const RCPtr<LAmplifierPanel> kit = Find<LAmplifierPanel>(kKitAmplifierPath);
    EXPECT_TRUE(WaitUntil([&] { return AmpShown(*kit->GetControlAt(0)) == 64; }));
    EXPECT_EQ(AmpShown(*level), turned);
}

// Typed into the numeric field, a value goes out once, as typed.
TEST_F(AmplifierTest, TypedValueReachesTheModule)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> attack = Control(LAmplifierPanel::kAttackOffset);
    TypeInto(*attack->GetNumericUpDown()->GetTextBox(), L"27");
    EXPECT_EQ(AmpShown(*attack->GetKnob()), 27);
    EXPECT_TRUE(WaitForModule(kInstrumentAmplifierID + LAmplifierPanel::kAttackOffset,
                              Variant(static_cast<uint8_t>(27))));
}

class LoneAmplifierTest : public EditorEngineTest
{
protected:
    LoneAmplifierTest()
        : EditorEngineTest(EditorSkin(
              ContainerFragment("Test.Panel", "host", AmplifierFragment("amplifier", 0, 0)) +
              ContainerFragment("Test.Panel", "partial",
                                Template("Tessery.LayerSettings.Amplifier", "amplifier",
                                         Placement(0, 0, 260, 80), KnobCompositeFragment("level", 0, 0)))))
    {
    }
};

// Outside the main control's tree a panel changes its controls but writes nothing.
TEST_F(LoneAmplifierTest, WritesNothingOutsideTheMainControl)
{
    const RCPtr<LAmplifierPanel> panel = Find<LAmplifierPanel>(L"amplifier");
    ASSERT_TRUE(panel);
    const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> level = panel->GetControlAt(LAmplifierPanel::kLevelOffset);
    TurnKnob(*level->GetKnob(), 30);
    EXPECT_NEAR(AmpShown(*level), 30, 1);
    EXPECT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets);
}

TEST_F(LoneAmplifierTest, RefusesAMissingControl)
{
    RCPtr<LControl> made;
    std::string error;
    try
    {
        mFactory->CreateControlByName(made, L"partial", mRoot.Get());
    }
    catch (const std::runtime_error& thrown)
    {
        error = thrown.what();
    }
    EXPECT_NE(error.find("Cannot find child Control"), std::string::npos) << error;
}
