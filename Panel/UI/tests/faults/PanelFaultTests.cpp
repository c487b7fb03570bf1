// Faults on purpose, as the screen shows them: the real panels over the real engine and the stand-in
// module, with the cable pulled in the middle of the load that follows a reconnect. Once the module
// is back, what the knobs show agrees with the module, a value the module holds outside a control's
// range shows at the nearest end of it, and the next turn of a knob reaches the module.

#include "Panel/Engine/EngineConnection.h"
#include "Panel/UI/tests/EditorHarness.h"

using namespace EditorTest;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

long KnobShows(const NB::LControl& control) { return std::lround(control.NormalizedToValue(control.GetValue())); }

// The instrument layer's amplifier level and decay, which the faults touch.
constexpr int32_t kFaultLevelID = kInstrumentAmplifierID + LAmplifierPanel::kLevelOffset;
constexpr int32_t kFaultDecayID = kInstrumentAmplifierID + LAmplifierPanel::kDecayOffset;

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

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        mLevel = Control(LAmplifierPanel::kLevelOffset);
        mDecay = Control(LAmplifierPanel::kDecayOffset);
        ASSERT_TRUE(mLevel && mDecay);
    }

    // The cable pulled, and the engine has seen it.
    void PullTheCable()
    {
        ASSERT_EQ(mSimulator.Unplug(), 0);
        ASSERT_TRUE(WaitForConnection(false));
    }
    // The cable back in, and the engine connected again.
    void PlugBack()
    {
        ASSERT_EQ(mSimulator.Plug(), 0);
        ASSERT_TRUE(WaitForConnection(true));
    }

    RCPtr<LNumUpDownWithKnobOrSliderPanel> mLevel;
    RCPtr<LNumUpDownWithKnobOrSliderPanel> mDecay;
};

} // namespace

TEST_F(PanelFaultTest, AfterAnUnplugDuringTheLoadTheKnobsShowWhatTheModuleHolds)
{

    // Away, the module's values change; plugged back, the load that brings them is cut short.
    PullTheCable();
    ASSERT_EQ(mSimulator.Turn(kFaultLevelID, Variant(static_cast<uint8_t>(33))), 0);
    ASSERT_EQ(mSimulator.Turn(kFaultDecayID, Variant(static_cast<uint8_t>(200))), 0); // beyond the range 0-99
    const int32_t listsBefore = mSimulator.Count(KSIM_COUNT_BATCHES);
    mSimulator.SetDeliveryLimit(1);
    PlugBack();
    ASSERT_TRUE(NBTest::WaitUntil([&] { return mSimulator.Count(KSIM_COUNT_BATCHES) > listsBefore; }));
    PullTheCable();

    // Back for good: the screen follows the module, not what the cut load left.
    mSimulator.SetDeliveryLimit(-1);
    PlugBack();
    EXPECT_TRUE(WaitUntil([&] { return KnobShows(*mLevel) == 33; }));
    EXPECT_TRUE(WaitUntil([&] { return KnobShows(*mDecay) == 99; })) << "200 shows at the range's end";
    NB::Variant cached;
    mEngine->GetParamValue(ParamDescriptor(kFaultDecayID), cached);
    EXPECT_EQ(Variant(static_cast<uint8_t>(200)), cached) << "the cache holds what the module holds";
    EXPECT_EQ(mLevel->GetNumericUpDown()->GetTextBox()->GetText(), NB::String(L"33"));

    // The next turn of the knob reaches the module.
    TurnKnob(*mLevel->GetKnob(), 10);
    const long turned = KnobShows(*mLevel);
    EXPECT_NEAR(turned, 43, 1);
    EXPECT_TRUE(WaitForModule(kFaultLevelID, Variant(static_cast<uint8_t>(turned))));
}

TEST_F(PanelFaultTest, AValueTheLevelCannotHoldLeavesTheKnobAtItsLastGoodValue)
{
    ASSERT_EQ(mSimulator.Turn(kFaultLevelID, Variant(static_cast<uint8_t>(33))), 0);
    ASSERT_TRUE(WaitUntil([&] { return KnobShows(*mLevel) == 33; }));

    // Plugged back, the module answers the load with 300 for the 8-bit level: no value the level can
    // mean. The knob shows neither it, nor its end of range, nor the 44 of its low byte.
    PullTheCable();
    ASSERT_EQ(mSimulator.Turn(kFaultDecayID, Variant(static_cast<uint8_t>(50))), 0);
    ASSERT_EQ(
        mSimulator.SetReadFault(KSIM_READS_OUT_OF_RANGE, kFaultLevelID, Variant(static_cast<uint16_t>(300))),
        0);
    PlugBack();
    EXPECT_TRUE(WaitUntil([&] { return KnobShows(*mDecay) == 50; })) << "the rest of the load arrives";
    EXPECT_EQ(KnobShows(*mLevel), 33);
    EXPECT_EQ(mLevel->GetNumericUpDown()->GetTextBox()->GetText(), NB::String(L"33"));

    // The module sound again: the next read shows what it holds, and the knob works.
    ASSERT_EQ(mSimulator.SetReadFault(KSIM_READS_ANSWERED), 0);
    PullTheCable();
    ASSERT_EQ(mSimulator.Turn(kFaultLevelID, Variant(static_cast<uint8_t>(35))), 0);
    PlugBack();
    EXPECT_TRUE(WaitUntil([&] { return KnobShows(*mLevel) == 35; }));
    TurnKnob(*mLevel->GetKnob(), 10);
    EXPECT_TRUE(WaitForModule(kFaultLevelID, Variant(static_cast<uint8_t>(KnobShows(*mLevel)))));
}

TEST_F(PanelFaultTest, WhileTheModuleRefusesToBeReadTheKnobsKeepWhatTheyShowed)
{
    const long shown = KnobShows(*mLevel);

    // Back, but every read of the module fails: the editor does not take it as connected, so the
    // knob goes on showing what it showed, not a value the module may no longer hold.
    PullTheCable();
    ASSERT_EQ(mSimulator.Turn(kFaultLevelID, Variant(static_cast<uint8_t>(55))), 0);
    ASSERT_EQ(mSimulator.SetReadFault(KSIM_READS_REFUSED), 0);
    const int32_t connects = mSimulator.Count(KSIM_COUNT_CONNECTS);
    ASSERT_EQ(mSimulator.Plug(), 0);
    ASSERT_TRUE(WaitUntil([&] { return mSimulator.Count(KSIM_COUNT_CONNECTS) >= connects + 2; }));
    EXPECT_FALSE(mEngine->GetConnection().IsConnected()) << "the module shows as not connected";
    EXPECT_EQ(KnobShows(*mLevel), shown);

    // Read again once it answers: the knob shows what it holds.
    ASSERT_EQ(mSimulator.SetReadFault(KSIM_READS_ANSWERED), 0);
    ASSERT_TRUE(WaitForConnection(true));
    EXPECT_TRUE(WaitUntil([&] { return KnobShows(*mLevel) == 55; }));
}
