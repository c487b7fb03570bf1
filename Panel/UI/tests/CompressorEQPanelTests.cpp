// The kit's compressor/EQ panel against the real engine and the simulated module: its six value
// controls in both directions (gains written as their two's-complement byte), the frequency lists,
// and the two type lists, each hiding its own group while it shows off.

#include "Panel/UI/tests/GlobalFXHarness.h"

using namespace EditorTest;
using NB::LControl;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

class CompressorEQTest : public GlobalFXTest
{
protected:
    void SetUp() override
    {
        GlobalFXTest::SetUp();
        if (HasFatalFailure())
            return;
        mPanel = Find<LCompressorEQPanel>(kCompressorPath);
        ASSERT_TRUE(mPanel);
    }

    // Visibility of the compressor group (output, threshold), then of the EQ group.
    std::vector<bool> Visible(std::initializer_list<int32_t> offsets) const
    {
        std::vector<bool> visible;
        for (const int32_t offset : offsets)
            visible.push_back(mPanel->GetControlAt(offset)->IsVisible());
        return visible;
    }
    std::vector<bool> CompressorGroup() const { return Visible({2, 1}); }
    std::vector<bool> EqGroup() const { return Visible({3, 4, 5, 6}); }

    int32_t Apply(int32_t offset, const Variant& value)
    {
        return mPanel->SetParamValueLocal(ParamDescriptor(kCompressorID + offset), value, true);
    }

    RCPtr<LCompressorEQPanel> mPanel;
};

struct EqRow
{
    int32_t offset;
    const wchar_t* name;
    const char* caption;
    int minimum;
    int maximum;
    bool signedFromEngine;
    NB::VariantTypeCode declared; // the module's width
};
constexpr EqRow kEqRows[] = {
    {1, L"amount", "THRESHOLD", -90, 0, true, NB::VariantTypeUInt8},
    {2, L"level", "OUTPUT", -24, 24, true, NB::VariantTypeInt8},
    {3, L"lowBandGain", "LF GAIN", -60, 12, true, NB::VariantTypeInt8},
    {4, L"lowBandFreq", "LF FREQ", 0, 99, false, NB::VariantTypeUInt8},
    {5, L"highBandGain", "HF GAIN", -60, 12, true, NB::VariantTypeInt8},
    {6, L"highBandFreq", "HF FREQ", 0, 99, false, NB::VariantTypeUInt8},
};

Variant ByteValue(int value, bool isSigned)
{
    return isSigned ? Variant(static_cast<int8_t>(value)) : Variant(static_cast<uint8_t>(value));
}

Variant Declared(int value, NB::VariantTypeCode code)
{
    return code == NB::VariantTypeInt8 ? Variant(static_cast<int8_t>(value))
                                       : Variant(static_cast<uint8_t>(value));
}

} // namespace

TEST_F(CompressorEQTest, SetsUpItsControlsAndLists)
{
    for (const EqRow& row : kEqRows)
    {
        const RCPtr<LControl> control = mPanel->GetControlAt(row.offset);
        ASSERT_TRUE(control) << row.offset;
        EXPECT_EQ(control->GetName(), NB::String(row.name));
        EXPECT_EQ(control->GetMinValue(), row.minimum) << row.offset;
        EXPECT_EQ(control->GetMaxValue(), row.maximum) << row.offset;
        EXPECT_EQ(NBTest::Narrow(control->GetText()), row.caption);
    }
    EXPECT_TRUE(dynamic_cast<LKnobWithComboBox*>(mPanel->GetControlAt(4).Get()));
    EXPECT_EQ(mPanel->GetCompressorTypeComboBox()->GetListBox()->GetItemCount(), CompressorTypes().size());
    EXPECT_EQ(mPanel->GetEqTypeComboBox()->GetListBox()->GetItemCount(), 2u);
    EXPECT_EQ(CompressorGroup(), std::vector<bool>(2, true)) << "visible until the first choice";
    EXPECT_EQ(EqGroup(), std::vector<bool>(4, true));
}

// Every integer of each range: from the engine it shows as itself and nothing goes back; set on the
// control it reaches the module as that number in the module's width (a gain of -60 leaves the
// panel as the byte 196).
TEST_F(CompressorEQTest, EveryValueRoundTrips)
{
    for (const EqRow& row : kEqRows)
    {
        const int32_t id = kCompressorID + row.offset;
        const RCPtr<LControl> control = mPanel->GetControlAt(row.offset);
        for (int value = row.minimum; value <= row.maximum; ++value)
        {
            const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
            Main()->ApplyParamValue(ParamDescriptor(id), ByteValue(value, row.signedFromEngine));
            ASSERT_EQ(Shown(*control), value) << id;
            ASSERT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets) << "an applied value does not go back";
        }
        for (int value = row.minimum; value <= row.maximum; ++value)
        {
            control->SetRangeValue(value);
            ASSERT_TRUE(WaitForModule(id, Declared(value, row.declared))) << id << " " << value;
        }
    }
}

TEST_F(CompressorEQTest, GainsAreReadSignedAndFrequenciesUnsigned)
{
    EXPECT_EQ(Apply(3, Variant(static_cast<uint8_t>(196))), 0);
    EXPECT_EQ(Shown(*mPanel->GetControlAt(3)), -60);
    EXPECT_EQ(Apply(5, Variant(static_cast<uint8_t>(20))), 0);
    EXPECT_EQ(Shown(*mPanel->GetControlAt(5)), 12) << "limited to the range";
    EXPECT_EQ(Apply(6, Variant(static_cast<uint8_t>(150))), 0);
    const auto* high = dynamic_cast<LKnobWithComboBox*>(mPanel->GetControlAt(6).Get());
    ASSERT_TRUE(high);
    EXPECT_EQ(high->GetComboBox()->GetSelectedIndex(), 99) << "the last entry";
    for (const int32_t offset : {8, 9, -1})
        EXPECT_EQ(Apply(offset, Variant(uint8_t(1))), E_FAIL) << offset;
}

// A frequency chosen from its list goes out as the list index.
TEST_F(CompressorEQTest, AChosenFrequencyWritesItsIndex)
{
    const auto* low = dynamic_cast<LKnobWithComboBox*>(mPanel->GetControlAt(4).Get());
    ASSERT_TRUE(low);
    low->GetComboBox()->SetSelectedIndex(37);
    EXPECT_TRUE(WaitForModule(kCompressorID + 4, Variant(static_cast<uint8_t>(37))));
    TurnKnob(*low->GetKnob(), 10);
    const long turned = Shown(*low);
    EXPECT_EQ(low->GetComboBox()->GetSelectedIndex(), turned);
    EXPECT_TRUE(WaitForModule(kCompressorID + 4, Variant(static_cast<uint8_t>(turned))));
}

// Each compressor type reaches the module as its index - 1 and only "OFF" hides the compressor
// group; the EQ group stays as it is.
TEST_F(CompressorEQTest, CompressorTypesShowOrHideTheirGroupOnly)
{
    const RCPtr<NB::LComboBox> list = mPanel->GetCompressorTypeComboBox();
    for (int32_t item = static_cast<int32_t>(CompressorTypes().size()) - 1; item >= 0; --item)
    {
        list->SetSelectedIndex(item);
        ASSERT_TRUE(WaitForModule(kCompressorID, Variant(static_cast<int8_t>(item - 1)))) << item;
        EXPECT_EQ(CompressorGroup(), std::vector<bool>(2, item != 0)) << CompressorTypes()[item];
        EXPECT_EQ(EqGroup(), std::vector<bool>(4, true));
    }
}

TEST_F(CompressorEQTest, TheEqSwitchShowsOrHidesTheEqGroupOnly)
{
    const RCPtr<NB::LComboBox> list = mPanel->GetEqTypeComboBox();
    // The list starts on "EQ OFF" without having been chosen, so "EQ ON" comes first.
    list->SetSelectedIndex(1);
    ASSERT_TRUE(WaitForModule(kCompressorID + 7, Variant(static_cast<uint8_t>(0))));
    list->SetSelectedIndex(0); // "EQ OFF"
    EXPECT_TRUE(WaitForModule(kCompressorID + 7, Variant(static_cast<uint8_t>(255))))
        << "-1 in the module's width";
    EXPECT_EQ(EqGroup(), std::vector<bool>(4, false));
    EXPECT_EQ(CompressorGroup(), std::vector<bool>(2, true));
    list->SetSelectedIndex(1); // "EQ ON"
    EXPECT_TRUE(WaitForModule(kCompressorID + 7, Variant(static_cast<uint8_t>(0))));
    EXPECT_EQ(EqGroup(), std::vector<bool>(4, true));

    EXPECT_EQ(Apply(7, Variant(static_cast<int8_t>(-1))), 0);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(EqGroup(), std::vector<bool>(4, false));
    EXPECT_EQ(Apply(7, Variant(static_cast<uint8_t>(0))), 0);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(Apply(7, Variant(static_cast<uint8_t>(5))), 0);
    EXPECT_LT(list->GetSelectedIndex(), 0) << "no such item";
}

// End to end from the module: the compressor turned off there hides its group.
TEST_F(CompressorEQTest, ModuleChangesReachThePanel)
{
    mPanel->GetCompressorTypeComboBox()->SetSelectedIndex(2);
    ASSERT_TRUE(WaitForModule(kCompressorID, Variant(static_cast<int8_t>(1))));
    ASSERT_EQ(mSimulator.Turn(kCompressorID, Variant(static_cast<int8_t>(-1))), 0);
    EXPECT_TRUE(WaitUntil([&] { return mPanel->GetCompressorTypeComboBox()->GetSelectedIndex() == 0; }));
    EXPECT_EQ(CompressorGroup(), std::vector<bool>(2, false));
    ASSERT_EQ(mSimulator.Turn(kCompressorID + 3, Variant(static_cast<int8_t>(-30))), 0);
    EXPECT_TRUE(WaitUntil([&] { return Shown(*mPanel->GetControlAt(3)) == -30; }));
}

namespace
{
class CompressorEQSkinTest : public GlobalFXTest
{
protected:
    CompressorEQSkinTest()
        : GlobalFXTest(CompressorFragment("noHighFreq", "highBandFreq") +
                       CompressorFragment("noGain", "lowBandGain") +
                       CompressorFragment("noSwitch", "eqTypeComboBox"))
    {
    }
};
} // namespace

TEST_F(CompressorEQSkinTest, RefusesASkinWithoutAControlItNeeds)
{
    const struct
    {
        const char* name;
        const char* error;
    } cases[] = {
        {"noHighFreq", "Null Pointer : Cannot find child Control"},
        {"noGain", "Null Pointer : Cannot find child Control"},
        {"noSwitch", "Null Pointer : Cannot find child eqTypeComboBox"},
    };
    for (const auto& c : cases)
    {
        const std::string error = CreationError(c.name);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}
