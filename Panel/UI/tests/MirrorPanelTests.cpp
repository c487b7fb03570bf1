// The generic mirror panel: a value from the engine shows in its control and is not written back
// (the main control never sees it as a write, so its echo rule does not have to drop it), while a
// change of the user still is. Every panel built on it, with the real engine and the simulated
// module: the layer's amplifier, tone, velocity dynamics and velocity range, and the kit's effects
// with their type lists, whose types from the engine still show or hide what they show.

#include "Panel/UI/tests/GlobalFXHarness.h"
#include "Panel/UI/tests/LayerPanelsTestSupport.h"

#include "NBFramework/Controls/Button.h"

using NB::ParamDescriptor;
using NB::RCPtr;
using NB::Variant;

namespace
{

// The main control with a count of the writes that reach it.
class LWriteCountingMain : public NB::LMainControl
{
public:
    using NB::LMainControl::LMainControl;

    int32_t QueueParamChange(const ParamDescriptor& descriptor, const Variant& value) override
    {
        ++mWrites;
        return NB::LMainControl::QueueParamChange(descriptor, value);
    }

    int mWrites = 0;
};

// The writes the main control above the fixture's tree was handed.
template <class TFixture>
int WritesSeenBy(const TFixture& fixture)
{
    const auto* main = dynamic_cast<const LWriteCountingMain*>(fixture.Main().Get());
    return main != nullptr ? main->mWrites : -1;
}

// The tree of templates with its main control counting its writes, and its top renamed.
std::string WithWriteCountingMain(std::string templates, const std::string& top, const std::string& renamed)
{
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"\"Tessery.MainControl\"", "\"Test.CountingMain\""},
          {"\"" + top + "\"", "\"" + renamed + "\""}})
    {
        for (size_t at = templates.find(from); at != std::string::npos;
             at = templates.find(from, at + to.size()))
            templates.replace(at, from.size(), to);
    }
    return templates;
}

void RegisterWriteCountingMain(NB::IControlFactory& factory)
{
    factory.RegisterControlCreateFunction(L"Test.CountingMain", &NB::CreateControl<LWriteCountingMain>);
}

long QuietShown(const NB::LControl& control)
{
    return std::lround(control.NormalizedToValue(control.GetValue()));
}

class QuietLayerTest : public LayerTest::LayerEngineTest
{
public:
    using LayerEngineTest::Main;

protected:
    QuietLayerTest()
        : LayerEngineTest(WithWriteCountingMain(LayerTest::LayerTreeFragment(), "tree", "countingTree"),
                          L"countingTree")
    {
        RegisterWriteCountingMain(*mFactory);
    }

    // The control of the instrument layer's panel at path, as T.
    template <class T>
    RCPtr<T> LayerControl(const std::wstring& path) const
    {
        return Find<T>(std::wstring(LayerTest::kInstrumentLayerPath) + L"/" + path);
    }
};

class QuietEffectsTest : public EditorTest::GlobalFXTest
{
public:
    using GlobalFXTest::Main;

protected:
    QuietEffectsTest()
        : GlobalFXTest(WithWriteCountingMain(EditorTest::GlobalFXTreeFragment(), "fxMain", "countingFxMain"))
    {
        RegisterWriteCountingMain(*mFactory);
    }

    void SetUp() override
    {
        GlobalFXTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowTop(L"countingFxMain");
        Drain();
    }
};

} // namespace

// Each row: a value applied to a bound parameter of the instrument layer, and the control that
// shows it. None of them reaches the main control as a write; a change of the user does.
TEST_F(QuietLayerTest, EngineValuesShowWithoutAWriteBack)
{
    struct Case
    {
        uint32_t partOffset; // of the part in the layer
        int32_t offset;      // of the parameter in the part
        Variant value;
        const wchar_t* control; // below the layer
        long shown;
    };
    const Case cases[] = {
        {ParamLayout::kLayerAmplifierOffset, 0, Variant(static_cast<uint8_t>(37)), L"amplifier/level", 37},
        {ParamLayout::kLayerAmplifierOffset, 1, Variant(static_cast<int8_t>(-20)), L"amplifier/pan", -20},
        {ParamLayout::kLayerToneOffset, 0, Variant(static_cast<int8_t>(-7)), L"tone/semitoneTune", -7},
        {ParamLayout::kLayerToneOffset, 2, Variant(static_cast<uint8_t>(0xF0)), L"tone/filterCuttoff", 0},
        {ParamLayout::kLayerVelocityDynamicsOffset, 2, Variant(static_cast<int8_t>(-55)),
         L"velocityDynamics/velocityToFilter", -55},
        {ParamLayout::kLayerVelocityRangeOffset, 0, Variant(static_cast<uint8_t>(30)),
         L"velocityRange/rangeLow", 30},
        {ParamLayout::kLayerVelocityRangeOffset, 1, Variant(static_cast<uint8_t>(90)),
         L"velocityRange/rangeHigh", 90},
    };
    ASSERT_EQ(WritesSeenBy(*this), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(NBTest::Narrow(c.control));
        const RCPtr<NB::LControl> control = LayerControl<NB::LControl>(c.control);
        ASSERT_TRUE(control);
        const int32_t id = LayerTest::kInstrumentLayerID + static_cast<int32_t>(c.partOffset) + c.offset;
        Main()->ApplyParamValue(ParamDescriptor(id), c.value);
        EXPECT_EQ(QuietShown(*control), c.shown);
        EXPECT_EQ(WritesSeenBy(*this), 0);
    }

    // The velocity range's thumb follows the engine without moving its field.
    const RCPtr<LVelocityRangePanel> range = LayerControl<LVelocityRangePanel>(L"velocityRange");
    EXPECT_EQ(QuietShown(*range->GetRangeSlider()->GetThumbStart()), 30);

    // The filter type: the button and its text follow, nothing is written.
    const RCPtr<LTonePanel> tone = LayerControl<LTonePanel>(L"tone");
    Main()->ApplyParamValue(ParamDescriptor(LayerTest::kInstrumentLayerID + ParamLayout::kLayerToneOffset +
                                            LTonePanel::kFilterTypeOffset),
                            Variant(static_cast<uint8_t>(1)));
    EXPECT_EQ(tone->GetFilterTypeButton()->GetValue(), 1);
    EXPECT_EQ(tone->GetFilterTypeButton()->GetText(), NB::String(L"HIPASS"));
    EXPECT_EQ(WritesSeenBy(*this), 0);

    // The user's turn of the same control is written once.
    LayerControl<NB::LControl>(L"amplifier/level")->SetRangeValue(52);
    EXPECT_EQ(WritesSeenBy(*this), 1);
    EXPECT_TRUE(WaitForModule(LayerTest::kInstrumentLayerID + ParamLayout::kLayerAmplifierOffset,
                              Variant(static_cast<uint8_t>(52))));
}

// A type from the engine selects its item and shows or hides what the type shows, as a choice of
// the user does, but writes nothing; the user's choice is written.
TEST_F(QuietEffectsTest, EngineTypesShowTheirControlsWithoutAWriteBack)
{
    const RCPtr<LReverbPanel> reverb = Find<LReverbPanel>(EditorTest::kReverbPath);
    const RCPtr<LMultiFXPanel> multiFX = Find<LMultiFXPanel>(EditorTest::kMultiFX1Path);
    const RCPtr<LCompressorEQPanel> compressor = Find<LCompressorEQPanel>(EditorTest::kCompressorPath);
    ASSERT_TRUE(reverb && multiFX && compressor);
    const int before = WritesSeenBy(*this);
    ASSERT_GE(before, 0);

    Main()->ApplyParamValue(ParamDescriptor(EditorTest::kReverbID), Variant(static_cast<int8_t>(4)));
    EXPECT_EQ(reverb->GetTypeComboBox()->GetSelectedIndex(), 5);
    EXPECT_TRUE(reverb->GetControlAt(LReverbPanel::kLevelOffset)->IsVisible());
    Main()->ApplyParamValue(ParamDescriptor(EditorTest::kReverbID), Variant(static_cast<int8_t>(-1)));
    EXPECT_EQ(reverb->GetTypeComboBox()->GetSelectedIndex(), 0);
    EXPECT_FALSE(reverb->GetControlAt(LReverbPanel::kLevelOffset)->IsVisible()) << "OFF hides the controls";

    // "DOUBLER" is type 10: its page shows.
    Main()->ApplyParamValue(ParamDescriptor(EditorTest::kMultiFX1ID), Variant(static_cast<int8_t>(10)));
    EXPECT_EQ(multiFX->GetCurrentPage(), LMultiFXPanel::kDoublerSlapbackPage);
    Main()->ApplyParamValue(ParamDescriptor(EditorTest::kMultiFX1ID + 1), Variant(static_cast<uint8_t>(61)));
    EXPECT_EQ(QuietShown(*multiFX->GetPageControl(LMultiFXPanel::kDoublerSlapbackPage, L"level")), 61);

    const ParamDescriptor eqSwitch(EditorTest::kCompressorID + LCompressorEQPanel::kEqTypeOffset);
    Main()->ApplyParamValue(eqSwitch, Variant(static_cast<int8_t>(0)));
    EXPECT_TRUE(compressor->GetControlAt(LCompressorEQPanel::kLowBandGainOffset)->IsVisible());
    Main()->ApplyParamValue(eqSwitch, Variant(static_cast<int8_t>(-1)));
    EXPECT_FALSE(compressor->GetControlAt(LCompressorEQPanel::kLowBandGainOffset)->IsVisible()) << "EQ OFF";
    Main()->ApplyParamValue(
        ParamDescriptor(EditorTest::kCompressorID + LCompressorEQPanel::kLowBandGainOffset),
        Variant(static_cast<uint8_t>(196)));
    EXPECT_EQ(QuietShown(*compressor->GetControlAt(LCompressorEQPanel::kLowBandGainOffset)), -60);

    EXPECT_EQ(WritesSeenBy(*this), before) << "nothing applied from the engine came back as a write";

    reverb->GetTypeComboBox()->SetSelectedIndex(3);
    EXPECT_EQ(WritesSeenBy(*this), before + 1) << "the user's choice is written";
    EXPECT_TRUE(reverb->GetControlAt(LReverbPanel::kLevelOffset)->IsVisible());
}
