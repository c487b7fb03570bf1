// Faults on purpose, as the screen shows them: the real panels over the real engine and the stand-in
// module, with the cable pulled in the middle of the load that follows a reconnect. Once the module
// is back, what the knobs show agrees with the module, a value the module holds outside a control's
// range shows at the nearest end of it, and the next turn of a knob reaches the module.

#include "Panel/UI/tests/EditorHarness.h"

using namespace EditorTest;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

long KnobShows(const NB::LControl& control) { return std::lround(control.NormalizedToValue(control.GetValue())); }

class PanelFaultTest : public EditorEngineTest
{
protected:
    PanelFaultTest() : EditorEngineTest(EditorSkin(MirrorTreeFragment())) {}

    RCPtr<LNumUpDownWithKnobOrSliderPanel> Control(int32_t offset) const
    {
        const RCPtr<LAmplifierPanel> panel = Find<LAmplifierPanel>(kInstrumentAmplifierPath);
        return panel ? panel->GetControlAt(offset) : RCPtr<LNumUpDownWithKnobOrSliderPanel>();
    }

    bool WaitForConnection(bool connected)
    {
        return WaitUntil([&] { return mEngine->GetConnection().IsConnected() == connected; });
    }
};

} // namespace

TEST_F(PanelFaultTest, AfterAnUnplugDuringTheLoadTheKnobsShowWhatTheModuleHolds)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> level = Control(LAmplifierPanel::kLevelOffset);
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> decay = Control(LAmplifierPanel::kDecayOffset);
    ASSERT_TRUE(level && decay);
    const int32_t levelID = kInstrumentAmplifierID + LAmplifierPanel::kLevelOffset;
    const int32_t decayID = kInstrumentAmplifierID + LAmplifierPanel::kDecayOffset;

    // Away, the module's values change; plugged back, the load that brings them is cut short.
    ASSERT_EQ(mSimulator.Unplug(), 0);
    ASSERT_TRUE(WaitForConnection(false));
    ASSERT_EQ(mSimulator.Turn(levelID, Variant(static_cast<uint8_t>(33))), 0);
    ASSERT_EQ(mSimulator.Turn(decayID, Variant(static_cast<uint8_t>(200))), 0); // beyond the range 0-99
    const int32_t listsBefore = mSimulator.Count(KSIM_COUNT_BATCHES);
    mSimulator.SetDeliveryLimit(1);
    ASSERT_EQ(mSimulator.Plug(), 0);
    ASSERT_TRUE(WaitForConnection(true));
    ASSERT_TRUE(NBTest::WaitUntil([&] { return mSimulator.Count(KSIM_COUNT_BATCHES) > listsBefore; }));
    ASSERT_EQ(mSimulator.Unplug(), 0);
    ASSERT_TRUE(WaitForConnection(false));

    // Back for good: the screen follows the module, not what the cut load left.
    mSimulator.SetDeliveryLimit(-1);
    ASSERT_EQ(mSimulator.Plug(), 0);
    ASSERT_TRUE(WaitForConnection(true));
    EXPECT_TRUE(WaitUntil([&] { return KnobShows(*level) == 33; }));
    EXPECT_TRUE(WaitUntil([&] { return KnobShows(*decay) == 99; })) << "200 shows at the range's end";
    NB::Variant cached;
    mEngine->GetParamValue(ParamDescriptor(decayID), cached);
    EXPECT_EQ(Variant(static_cast<uint8_t>(200)), cached) << "the cache holds what the module holds";
    EXPECT_EQ(level->GetNumericUpDown()->GetTextBox()->GetText(), NB::String(L"33"));

    // The next turn of the knob reaches the module.
    TurnKnob(*level->GetKnob(), 10);
    const long turned = KnobShows(*level);
    EXPECT_NEAR(turned, 43, 1);
    EXPECT_TRUE(WaitForModule(levelID, Variant(static_cast<uint8_t>(turned))));
}
