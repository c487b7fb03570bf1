// The kit's reverb panel against the real engine and the simulated module: its three value
// controls in both directions, the type list (every item to the module, the value controls hidden
// while "OFF"), and what the panel does with values it cannot show.

#include "Panel/UI/tests/GlobalFXHarness.h"

using namespace EditorTest;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

class ReverbTest : public GlobalFXTest
{
protected:
    void SetUp() override
    {
        GlobalFXTest::SetUp();
        if (HasFatalFailure())
            return;
        mPanel = Find<LReverbPanel>(kReverbPath);
        ASSERT_TRUE(mPanel);
        ASSERT_TRUE(mPanel->GetTypeComboBox());
    }

    // Visibility of level, size and colour.
    std::vector<bool> Visible() const
    {
        std::vector<bool> visible;
        for (int32_t offset :
             {LReverbPanel::kLevelOffset, LReverbPanel::kSizeOffset, LReverbPanel::kColorOffset})
            visible.push_back(mPanel->GetControlAt(offset)->IsVisible());
        return visible;
    }
    static std::vector<bool> All(bool visible) { return std::vector<bool>(3, visible); }

    RCPtr<LReverbPanel> mPanel;
};

struct Row
{
    int32_t offset;
    const wchar_t* name;
    const char* caption;
};
constexpr Row kRows[] = {{1, L"size", "SIZE"}, {2, L"color", "COLOR"}, {3, L"level", "LEVEL"}};

} // namespace

TEST_F(ReverbTest, SetsUpItsControlsAndTypeList)
{
    for (const Row& row : kRows)
    {
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = mPanel->GetControlAt(row.offset);
        ASSERT_TRUE(control) << row.offset;
        EXPECT_EQ(control->GetName(), NB::String(row.name));
        EXPECT_EQ(control->GetMinValue(), 0);
        EXPECT_EQ(control->GetMaxValue(), 99);
        EXPECT_EQ(NBTest::Narrow(control->GetText()), row.caption);
    }
    EXPECT_FALSE(mPanel->GetControlAt(LReverbPanel::kTypeOffset));
    EXPECT_EQ(mPanel->GetTypeComboBox()->GetListBox()->GetItemCount(), ReverbTypes().size());
    EXPECT_EQ(Visible(), All(true)) << "visible until the first choice";
}

// Every integer of 0..99 from the engine shows as itself and nothing goes back; set on the control
// it reaches the module as exactly that unsigned byte.
TEST_F(ReverbTest, EveryValueRoundTripsAsAnUnsignedByte)
{
    for (const Row& row : kRows)
    {
        const int32_t id = kReverbID + row.offset;
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = mPanel->GetControlAt(row.offset);
        for (int value = 0; value <= 99; ++value)
        {
            const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
            Main()->ApplyParamValue(ParamDescriptor(id), Variant(static_cast<uint8_t>(value)));
            ASSERT_EQ(Shown(*control), value) << id;
            ASSERT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets) << "an applied value does not go back";
        }
        for (int value = 0; value <= 99; ++value)
        {
            control->SetRangeValue(value);
            ASSERT_TRUE(WaitForModule(id, Variant(static_cast<uint8_t>(value)))) << id << " " << value;
        }
    }
}

// Each item of the list reaches the module as its index - 1; "OFF" hides the value controls, every
// other type shows them.
TEST_F(ReverbTest, EveryTypeReachesTheModuleAndOffHidesTheControls)
{
    const RCPtr<NB::LComboBox> list = mPanel->GetTypeComboBox();
    for (int32_t item = static_cast<int32_t>(ReverbTypes().size()) - 1; item >= 0; --item)
    {
        list->SetSelectedIndex(item);
        ASSERT_TRUE(WaitForModule(kReverbID, Variant(static_cast<int8_t>(item - 1)))) << item;
        EXPECT_EQ(Visible(), All(item != 0)) << ReverbTypes()[item];
    }
    list->SetSelectedIndex(3);
    EXPECT_EQ(Visible(), All(true));
}

TEST_F(ReverbTest, TypesFromTheEngineSelectTheirItem)
{
    // The list starts showing "OFF" without having been chosen, so another type comes first.
    const RCPtr<NB::LComboBox> list = mPanel->GetTypeComboBox();
    EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kReverbID), Variant(static_cast<uint8_t>(21)), true),
              0);
    EXPECT_EQ(NBTest::Narrow(list->GetListBox()->GetItemText(list->GetSelectedIndex())), "WrmStudio");
    EXPECT_EQ(Visible(), All(true));
    EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kReverbID), Variant(static_cast<int8_t>(-1)), true),
              0);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(Visible(), All(false));
    mPanel->SetParamValueLocal(ParamDescriptor(kReverbID), Variant(static_cast<uint8_t>(21)), true);
    EXPECT_EQ(Visible(), All(true));

    // The item already selected raises nothing: the visibility stays as it is.
    mPanel->ShowReverbControls(false);
    mPanel->SetParamValueLocal(ParamDescriptor(kReverbID), Variant(static_cast<int8_t>(21)), true);
    EXPECT_EQ(Visible(), All(false));

    // A type the list does not have leaves it without a selection, and raises nothing.
    for (const int8_t type : {int8_t(22), int8_t(-2)})
    {
        list->SetSelectedIndex(5);
        mPanel->ShowReverbControls(false);
        EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kReverbID), Variant(type), true), 0);
        EXPECT_LT(list->GetSelectedIndex(), 1) << int(type);
        EXPECT_EQ(Visible(), All(false)) << int(type);
    }
}

TEST_F(ReverbTest, ValuesPastTheRangeShowAtItsEndAndOtherOffsetsAreRefused)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> size = mPanel->GetControlAt(LReverbPanel::kSizeOffset);
    EXPECT_EQ(
        mPanel->SetParamValueLocal(ParamDescriptor(kReverbID + 1), Variant(static_cast<uint8_t>(150)), true),
        0);
    EXPECT_EQ(Shown(*size), 99);
    mPanel->SetParamValueLocal(ParamDescriptor(kReverbID + 1), Variant(static_cast<uint8_t>(10)), true);
    mPanel->SetParamValueLocal(ParamDescriptor(kReverbID + 1), Variant(static_cast<int8_t>(-16)), true);
    EXPECT_EQ(Shown(*size), 99) << "a negative byte reads as 240";
    for (const int32_t offset : {4, 5, -1})
        EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kReverbID + offset), Variant(uint8_t(1)), true),
                  E_FAIL)
            << offset;
}

// End to end, from the module: a type turned off on the module hides the controls; a level turned
// there moves the knob.
TEST_F(ReverbTest, ModuleChangesReachThePanel)
{
    mPanel->GetTypeComboBox()->SetSelectedIndex(4);
    ASSERT_TRUE(WaitForModule(kReverbID, Variant(static_cast<int8_t>(3))));
    ASSERT_EQ(mSimulator.Turn(kReverbID, Variant(static_cast<int8_t>(-1))), 0);
    EXPECT_TRUE(WaitUntil([&] { return mPanel->GetTypeComboBox()->GetSelectedIndex() == 0; }));
    EXPECT_EQ(Visible(), All(false));
    ASSERT_EQ(mSimulator.Turn(kReverbID + LReverbPanel::kLevelOffset, Variant(static_cast<uint8_t>(64))), 0);
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> level = mPanel->GetControlAt(LReverbPanel::kLevelOffset);
    EXPECT_TRUE(WaitUntil([&] { return Shown(*level) == 64; }));
}

// A user's turn of the knob goes out once, as the unsigned byte the knob shows.
TEST_F(ReverbTest, TurnedKnobReachesTheModule)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> color = mPanel->GetControlAt(LReverbPanel::kColorOffset);
    color->SetRangeValue(10);
    ASSERT_TRUE(WaitForModule(kReverbID + LReverbPanel::kColorOffset, Variant(static_cast<uint8_t>(10))));
    TurnKnob(*color->GetKnob(), 30);
    const long turned = Shown(*color);
    EXPECT_NEAR(turned, 40, 1);
    EXPECT_TRUE(WaitForModule(kReverbID + LReverbPanel::kColorOffset, Variant(static_cast<uint8_t>(turned))));
}

namespace
{
class ReverbSkinTest : public GlobalFXTest
{
protected:
    ReverbSkinTest()
        : GlobalFXTest(ReverbFragment("noSize", "size") + ReverbFragment("noType", "typeComboBox"))
    {
    }
};
} // namespace

TEST_F(ReverbSkinTest, RefusesASkinWithoutAControlItNeeds)
{
    const struct
    {
        const char* name;
        const char* error;
    } cases[] = {
        {"noSize", "Null Pointer : Cannot find child Control"},
        {"noType", "Null Pointer : Cannot find child typeComboBox"},
    };
    for (const auto& c : cases)
    {
        const std::string error = CreationError(c.name);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}
