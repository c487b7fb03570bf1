// The pad's settings panel: every bound parameter both ways for every value of its range, with the
// real engine and the simulated module; the gate-time encoding at each of its edges; the combo
// boxes' items from their own tables; values outside the panel's block; the errors of a skin that
// lacks a control.

#include "Panel/UI/tests/KitSettingsBench.h"

using namespace EditorTest;
using NB::LComboBox;
using NB::LControl;
using NB::ParamDescriptor;
using NB::Variant;
using Panel = LKitInstrumentSettingsPanel;

namespace
{

// How a row's control is driven in a test.
enum class Drive
{
    Composite, // a knob composite: the range value
    Toggle,    // the switch: its position
    Field,     // a numeric field: the range value
    Combo,     // a combo box: the selected index
};

// One parameter of the pad's block with the control that shows it. The rows drive the round-trip
// test and the before-and-after snapshot, so a newly bound parameter is covered by both once it
// has a row here. The gate time has no row because two controls together make its value.
struct Row
{
    // Added to kInstrumentSettingsID to give the parameter id.
    int32_t offset;
    const wchar_t* path; // from the panel
    Drive drive;
    int minimum;
    int maximum;
    bool isSigned; // the parameter's declared type
};

// clang-format off
const Row kRows[] = {
    {Panel::kReverbSendOffset,   L"fXSettingsPanel/reverbSendAmount",                 Drive::Composite, 0, 99,  false},
    {Panel::kFx1SendOffset,      L"fXSettingsPanel/fx1SendAmount",                    Drive::Composite, 0, 99,  false},
    {Panel::kCompressorEqOffset, L"fXSettingsPanel/compressorEqEnabledToggleButton",  Drive::Toggle,    0, 1,   false},
    {Panel::kPriorityOffset,     L"midiTriggerSettings/polyphonicPriority/comboBox",  Drive::Combo,     0, 2,   true},
    {Panel::kMuteGroupOffset,    L"midiTriggerSettings/muteGroup/comboBox",           Drive::Combo,     0, 9,   false},
    {Panel::kMonoModeOffset,     L"midiTriggerSettings/isMonoMode/comboBox",          Drive::Combo,     0, 1,   false},
    {Panel::kMidiChannelOffset,  L"midiNoteSettings/midiChannel/comboBox",            Drive::Combo,     0, 15,  false},
    {Panel::kMidiNoteOffset,     L"midiNoteSettings/midiNote/numericUpDown",          Drive::Field,     0, 127, false},
    {Panel::kNoteOffModeOffset,  L"midiNoteSettings/noteOffMode/comboBox",            Drive::Combo,     0, 2,   false},
    {Panel::kFx2SendOffset,      L"fXSettingsPanel/fx2SendAmount",                    Drive::Composite, 0, 99,  false},
};
// clang-format on

class InstrumentSettingsTest : public KitSettingsTest
{
protected:
    void SetUp() override
    {
        KitSettingsTest::SetUp();
        // An ASSERT in the base SetUp leaves just that function, so without this check the lookups
        // below would run on a bench that was not set up.
        if (HasFatalFailure())
            return;
        mPanel = Find<Panel>(kInstrumentSettingsPath);
        ASSERT_TRUE(mPanel);
        mGateSelector = At<LComboBox>(L"midiNoteSettings/gateTime/typeSelectorComboBox");
        mGateField = At<NB::LNumericUpDown>(L"midiNoteSettings/gateTime/gateTimeNumericUpDown");
        ASSERT_TRUE(mGateSelector && mGateField);
    }

    // Takes a path relative to the settings panel. A path that finds nothing shows up as a null
    // pointer, which callers that test the panel's structure assert on before using the control.
    template <class T = LControl>
    RCPtr<T> At(const std::wstring& path) const
    {
        return Find<T>(std::wstring(kInstrumentSettingsPath) + L"/" + path);
    }

    // What the row's control shows.
    long ShownBy(const Row& row) const
    {
        // The control is used without a null check, so a row's path must exist in the skin. The
        // combo cast is to a reference, so a row whose Drive does not fit its control throws
        // std::bad_cast instead of comparing a wrong number.
        const RCPtr<LControl> control = At(row.path);
        switch (row.drive)
        {
        case Drive::Toggle:
            return std::lround(control->GetValue());
        case Drive::Combo:
            return dynamic_cast<const LComboBox&>(*control).GetSelectedIndex();
        default:
            return Shown(*control);
        }
    }

    // Sets the row's control as the user's edit does.
    void Edit(const Row& row, int value) const
    {
        // Goes through the control's own setter and not through the engine, so the value has to
        // travel from the panel to the module by itself. The switch over Drive must match the one
        // in ShownBy, or a value would be written in one form and read back in another.
        const RCPtr<LControl> control = At(row.path);
        switch (row.drive)
        {
        case Drive::Toggle:
            control->SetValue(value);
            return;
        case Drive::Combo:
            dynamic_cast<LComboBox&>(*control).SetSelectedIndex(value);
            return;
        default:
            control->SetRangeValue(value);
            return;
        }
    }

    // Brings a gate time in from the engine's side, past the selector and the field. It takes the
    // raw unsigned byte, so OFF, which the encoder gives as -1, is passed as 0xFF.
    void ApplyGateTime(uint8_t byte) const
    {
        Main()->ApplyParamValue(ParamDescriptor(kInstrumentSettingsID + Panel::kGateTimeOffset),
                                Variant(byte));
    }

    RCPtr<Panel> mPanel;
    RCPtr<LComboBox> mGateSelector;
    RCPtr<NB::LNumericUpDown> mGateField;
};

} // namespace

// The order matters as much as the texts: a combo box sends the index of the chosen item as the
// value, so an item in the wrong place would make the panel send another setting than the one it
// names.
TEST_F(InstrumentSettingsTest, ComboBoxesListTheirItemEntriesInNumberOrder)
{
    struct Case
    {
        const wchar_t* path;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {L"midiTriggerSettings/polyphonicPriority/comboBox", kPriorityItems},
        {L"midiTriggerSettings/isMonoMode/comboBox", kModeItems},
        {L"midiTriggerSettings/muteGroup/comboBox", kMuteGroupItems},
        {L"midiNoteSettings/midiChannel/comboBox", ChannelItems()},
        {L"midiNoteSettings/noteOffMode/comboBox", kNoteOffItems},
        {L"midiNoteSettings/gateTime/typeSelectorComboBox", kGateTimeItems},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LComboBox> combo = At<LComboBox>(c.path);
        // Stops before the null combo would be dereferenced, and prints the path because the loop
        // runs through several boxes.
        ASSERT_TRUE(combo) << NBTest::Narrow(c.path);
        EXPECT_EQ(Items(*combo), c.items) << NBTest::Narrow(c.path);
    }
}

TEST_F(InstrumentSettingsTest, SetsUpRangesFieldLengthsAndCaptions)
{
    struct Case
    {
        const wchar_t* path;
        int maximum;
        // Not derived from the maximum: the sends allow three characters for a maximum of 99, the
        // gate time just two for the same maximum.
        int32_t textLength;
        const wchar_t* caption; // the composite's text; null for a bare field
    };
    const Case cases[] = {
        {L"fXSettingsPanel/reverbSendAmount", 99, 3, L"REVERB"},
        {L"fXSettingsPanel/fx1SendAmount", 99, 3, L"FX1"},
        {L"fXSettingsPanel/fx2SendAmount", 99, 3, L"FX2"},
        {L"midiNoteSettings/midiNote/numericUpDown", 127, 3, nullptr},
        {L"midiNoteSettings/gateTime/gateTimeNumericUpDown", 99, 2, nullptr},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LControl> control = At(c.path);
        ASSERT_TRUE(control) << NBTest::Narrow(c.path);
        EXPECT_EQ(control->GetMinValue(), 0) << NBTest::Narrow(c.path);
        EXPECT_EQ(control->GetMaxValue(), c.maximum) << NBTest::Narrow(c.path);
        // For a bare field the cast finds the field itself. For a composite the pointer is
        // replaced below by the numeric field inside it, so the text length is checked the same
        // way for both.
        RCPtr<NB::LNumericUpDown> field(dynamic_cast<NB::LNumericUpDown*>(control.Get()));
        if (c.caption != nullptr)
        {
            const auto& composite = dynamic_cast<const LNumUpDownWithKnobOrSliderPanel&>(*control);
            EXPECT_EQ(composite.GetText(), NB::String(c.caption));
            field = composite.GetNumericUpDown();
        }
        // Catches a control that is neither kind as well as a field without its text box, before
        // GetMaxLength is called on it.
        ASSERT_TRUE(field && field->GetTextBox()) << NBTest::Narrow(c.path);
        EXPECT_EQ(field->GetTextBox()->GetMaxLength(), c.textLength) << NBTest::Narrow(c.path);
    }
    EXPECT_EQ(At(L"midiNoteSettings/midiNote/controlNameLabel")->GetText(), NB::String(L"MIDI NOTE"));
}

// Every value of each range: from the engine it shows as itself and nothing goes back; edited on
// the control it reaches the module as exactly that value, in the parameter's declared type.
TEST_F(InstrumentSettingsTest, EveryValueRoundTripsInTheParametersType)
{
    for (const Row& row : kRows)
    {
        const int32_t id = kInstrumentSettingsID + row.offset;
        // The two lambdas hide the kind of control from the helper: one reads the shown value, the
        // other edits it. They capture the row by reference, so they may be used only during this
        // call.
        ExpectEveryValueRoundTrips(
            id, row.minimum, row.maximum, row.isSigned, [&] { return ShownBy(row); },
            [&](int value) { Edit(row, value); });
        // A fatal failure inside the helper returns from the helper alone. Leaving here keeps one
        // broken row from being followed by failures of the rows after it.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(InstrumentSettingsTest, GateTimeEncodingAtEveryEdge)
{
    struct Encode
    {
        int32_t index;
        int32_t field;
        int32_t sent;
    };
    // Free passes the field on; 1 to 10 are 100 to 109; OFF is -1.
    const Encode encodes[] = {{0, 0, 0},    {0, 40, 40},   {0, 99, 99},  {1, 40, 100},
                              {3, 40, 102}, {10, 40, 109}, {11, 40, -1}, {11, 0, -1}};
    // With index 3 and field 40 the result is 99 + 3 = 102, so the field plays no part. Index 11
    // gives -1 with field 40 and with field 0 alike.
    for (const Encode& e : encodes)
        EXPECT_EQ(Panel::EncodeGateTime(e.index, e.field), e.sent) << e.index << " " << e.field;

    struct Decode
    {
        int32_t value;
        int32_t index;
        bool showsField;
    };
    // Below 0 (the top bit of the byte) is OFF, 0 to 99 Free, from 100 on index value - 99 (110: OFF).
    const Decode decodes[] = {{-128, 11, false}, {-1, 11, false},  {0, 0, true},
                              {40, 0, true},     {99, 0, true},    {100, 1, false},
                              {102, 3, false},   {109, 10, false}, {110, 11, false}};
    // The decoder accepts more than the encoder produces: 110 gives index 110 - 99 = 11, the same
    // OFF entry as a negative value, yet encoding index 11 gives -1. A gate time of 110 therefore
    // does not come back as 110 once the selector sends it again.
    for (const Decode& d : decodes)
    {
        const Panel::GateTimeView view = Panel::DecodeGateTime(d.value);
        EXPECT_EQ(view.mSelectorIndex, d.index) << d.value;
        EXPECT_EQ(view.mShowsField, d.showsField) << d.value;
    }
}

// The gate time through the engine: a sync length, OFF and Free, both ways; the module holds the
// parameter's declared unsigned byte.
TEST_F(InstrumentSettingsTest, GateTimeSelectorAndFieldMakeOneValue)
{
    const int32_t id = kInstrumentSettingsID + Panel::kGateTimeOffset;
    // A known field value to begin with: it shows below that a sync length ignores the field, and
    // that Free later picks up what the field still holds.
    mGateField->SetRangeValue(40);

    mGateSelector->SetSelectedIndex(3); // "Sync: 16"
    EXPECT_TRUE(WaitForModule(id, Variant(static_cast<uint8_t>(102))));
    EXPECT_FALSE(mGateField->IsVisible());

    // Counted after the wait for 102, so the selector's own set is already included and any
    // further one must come from the field.
    const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
    mGateField->SetRangeValue(55);
    EXPECT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets) << "the field is not the value while a sync length is";
    // The hidden field keeps its number, and going back to Free sends it. Without this line the
    // wait for 40 below would see 55.
    mGateField->SetRangeValue(40);

    mGateSelector->SetSelectedIndex(11); // "OFF"
    // The encoded -1 becomes 0xFF in the parameter's unsigned byte.
    EXPECT_TRUE(WaitForModule(id, Variant(static_cast<uint8_t>(0xFF))));
    EXPECT_FALSE(mGateField->IsVisible());

    mGateSelector->SetSelectedIndex(0); // "Free"
    // Choosing Free sends the field's number at once, with no edit of the field needed.
    EXPECT_TRUE(WaitForModule(id, Variant(static_cast<uint8_t>(40))));
    EXPECT_TRUE(mGateField->IsVisible());
    mGateField->SetRangeValue(77);
    EXPECT_TRUE(WaitForModule(id, Variant(static_cast<uint8_t>(77))));

    struct Case
    {
        uint8_t byte;
        int32_t index;
        bool showsField;
    };
    // The order makes the field change both ways: 102 hides it, 0xFF leaves it hidden, 40 shows
    // it, 109 hides it and 0 shows it again.
    const Case cases[] = {{102, 3, false}, {0xFF, 11, false}, {40, 0, true}, {109, 10, false}, {0, 0, true}};
    for (const Case& c : cases)
    {
        const int32_t before = mSimulator.Count(KSIM_COUNT_SETS);
        // The controls and the set count are read right after this call without waiting, so the
        // value must have reached the panel by the time it returns.
        ApplyGateTime(c.byte);
        EXPECT_EQ(mGateSelector->GetSelectedIndex(), c.index) << int(c.byte);
        EXPECT_EQ(mGateField->IsVisible(), c.showsField) << int(c.byte);
        if (c.showsField)
            EXPECT_EQ(Shown(*mGateField), c.byte);
        EXPECT_EQ(mSimulator.Count(KSIM_COUNT_SETS), before) << "an applied value does not go back";
    }
}

TEST_F(InstrumentSettingsTest, ChoicesSendTheirIndex)
{
    // The channel is held from zero: the item reading "10" is index 9, and 9 is what the module
    // gets.
    At<LComboBox>(L"midiNoteSettings/midiChannel/comboBox")->SetSelectedIndex(9); // "10"
    EXPECT_TRUE(
        WaitForModule(kInstrumentSettingsID + Panel::kMidiChannelOffset, Variant(static_cast<uint8_t>(9))));
    // The priority is the signed row of kRows, hence int8_t here where the channel above expects
    // uint8_t.
    At<LComboBox>(L"midiTriggerSettings/polyphonicPriority/comboBox")->SetSelectedIndex(2); // "High"
    EXPECT_TRUE(
        WaitForModule(kInstrumentSettingsID + Panel::kPriorityOffset, Variant(static_cast<int8_t>(2))));
}

TEST_F(InstrumentSettingsTest, NegativePriorityFromTheEngineClearsTheSelection)
{
    const RCPtr<LComboBox> priority = At<LComboBox>(L"midiTriggerSettings/polyphonicPriority/comboBox");
    // Selects something first, so that the -1 below is a real change and not a box that never had
    // a selection.
    priority->SetSelectedIndex(1);
    // The byte arrives unsigned but belongs to a signed parameter: 0xFF has to be read as -1,
    // which leaves the box without a selection, and not as 255. The result 0 means the value was
    // accepted.
    EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kInstrumentSettingsID + Panel::kPriorityOffset),
                                         Variant(static_cast<uint8_t>(0xFF)), true),
              0);
    EXPECT_EQ(priority->GetSelectedIndex(), -1);
}

TEST_F(InstrumentSettingsTest, OffsetsWithoutControlsOrOutsideTheBlock)
{
    struct Case
    {
        int32_t offset;
        int32_t result;
    };
    // Offsets 3, 11 and 12 lie inside the block but move none of the row controls, so they are
    // accepted quietly. Offset 14 is the first one past FX2 at 13, and it fails just as -1 and
    // 1000 do.
    const Case cases[] = {{3, 0}, {11, 0}, {12, 0}, {14, E_FAIL}, {-1, E_FAIL}, {1000, E_FAIL}};
    // Compares with what the controls showed before, so the test does not depend on the default
    // values. The gate time controls are not part of this snapshot.
    std::vector<long> before;
    for (const Row& row : kRows)
        before.push_back(ShownBy(row));
    for (const Case& c : cases)
    {
        // The value 1 lies within each row's range, so if it were routed to a wrong control it
        // could show up there instead of being refused as too large.
        EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kInstrumentSettingsID + c.offset),
                                             Variant(static_cast<uint8_t>(1)), true),
                  c.result)
            << c.offset;
    }
    std::vector<long> after;
    for (const Row& row : kRows)
        after.push_back(ShownBy(row));
    EXPECT_EQ(after, before);
}

// The user's hand: the knob captioned REVERB turned to 50 writes offset 0, the FX2 knob offset 13;
// a click on the EQ/COMP switch turns it on.
TEST_F(InstrumentSettingsTest, KnobsAndSwitchWriteTheirOwnOffsets)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> reverb =
        At<LNumUpDownWithKnobOrSliderPanel>(L"fXSettingsPanel/reverbSendAmount");
    // A fixed start, confirmed at the module before the knob moves, so that turning by 30 should
    // end near 50.
    reverb->SetRangeValue(20);
    ASSERT_TRUE(
        WaitForModule(kInstrumentSettingsID + Panel::kReverbSendOffset, Variant(static_cast<uint8_t>(20))));
    TurnKnob(*reverb->GetKnob(), 30);
    // A knob drag may land one step beside the target, so the module is compared with the number
    // actually shown and not with 50.
    const long turned = Shown(*reverb);
    EXPECT_NEAR(turned, 50, 1);
    EXPECT_TRUE(WaitForModule(kInstrumentSettingsID + Panel::kReverbSendOffset,
                              Variant(static_cast<uint8_t>(turned))));

    const RCPtr<LNumUpDownWithKnobOrSliderPanel> fx2 =
        At<LNumUpDownWithKnobOrSliderPanel>(L"fXSettingsPanel/fx2SendAmount");
    TurnKnob(*fx2->GetKnob(), 12);
    EXPECT_TRUE(WaitForModule(kInstrumentSettingsID + Panel::kFx2SendOffset,
                              Variant(static_cast<uint8_t>(Shown(*fx2)))));
    // Makes sure that the turn had an effect. If the knob had stayed at 0, the wait above could
    // have been met by a value the module held already.
    EXPECT_GT(Shown(*fx2), 0);

    const RCPtr<LControl> toggle = At(L"fXSettingsPanel/compressorEqEnabledToggleButton");
    const NB::PointT<long> origin = Origin(*toggle);
    Press(origin.x + 5, origin.y + 5);
    Release(origin.x + 5, origin.y + 5);
    EXPECT_EQ(toggle->GetValue(), 1);
    EXPECT_TRUE(
        WaitForModule(kInstrumentSettingsID + Panel::kCompressorEqOffset, Variant(static_cast<uint8_t>(1))));
}

// A MIDI note typed into its field goes out as typed; a value turned on the module shows there.
TEST_F(InstrumentSettingsTest, TypedNoteReachesTheModuleAndTheModulesComesBack)
{
    const RCPtr<NB::LNumericUpDown> note = At<NB::LNumericUpDown>(L"midiNoteSettings/midiNote/numericUpDown");
    // Enters the text through the field's text box, so the path from typed characters to a number
    // is tested too, which SetRangeValue in the round-trip test skips.
    TypeInto(*note->GetTextBox(), L"64");
    EXPECT_TRUE(
        WaitForModule(kInstrumentSettingsID + Panel::kMidiNoteOffset, Variant(static_cast<uint8_t>(64))));

    // The way back is checked on the mute group's box, not on the note field. The change starts at
    // the simulated module and arrives through the engine, hence the wait below.
    ASSERT_EQ(
        mSimulator.Turn(kInstrumentSettingsID + Panel::kMuteGroupOffset, Variant(static_cast<uint8_t>(4))),
        0);
    const RCPtr<LComboBox> muteGroup = At<LComboBox>(L"midiTriggerSettings/muteGroup/comboBox");
    EXPECT_TRUE(WaitUntil([&] { return muteGroup->GetSelectedIndex() == 4; }));
    EXPECT_EQ(muteGroup->GetText(), NB::String(L"4"));
}

// Builds one broken copy of the panel for each case, each lacking a single control, and compares
// the text of the error raised when it is created. The position of a case in Cases() is what ties
// its template to its expected error.
class InstrumentSettingsSkinTest : public KitSettingsTest
{
protected:
    struct Case
    {
        // The control left out of the fragment, written with "->" between parent and child; empty
        // leaves nothing out.
        const char* omitted;
        std::string error;
    };
    static std::string Missing(const std::string& path, int line)
    {
        return "Runtime Error : Null Pointer : Cannot find child " + path +
               " : LKitInstrumentSettingsPanel::Initialize : UI\\KitInstrumentSettingsPanel : Line " +
               std::to_string(line);
    }
    // Static, with the table built on first use, because BrokenTemplates needs it while the base
    // class is still being constructed, before this object has members of its own.
    static const std::vector<Case>& Cases()
    {
        static const std::vector<Case> cases = {
            {"fXSettingsPanel", Missing("fXSettingsPanel", 47)},
            {"compressorEqEnabledToggleButton",
             "Runtime Error : Null Pointer : compressorEqEnabledToggleButton : "
             "LKitInstrumentSettingsPanel::Initialize : UI\\KitInstrumentSettingsPanel : Line 50"},
            {"midiTriggerSettings", Missing("midiTriggerSettings", 61)},
            {"midiTriggerSettings->muteGroup", Missing("midiTriggerSettings->muteGroup", 64)},
            {"midiTriggerSettings->muteGroup->comboBox",
             Missing("midiTriggerSettings->muteGroup->comboBox", 66)},
            {"midiTriggerSettings->polyphonicPriority",
             Missing("midiTriggerSettings->polyphonicPriority", 70)},
            {"midiTriggerSettings->polyphonicPriority->comboBox",
             Missing("midiTriggerSettings->polyphonicPriority->comboBox", 72)},
            {"midiTriggerSettings->isMonoMode", Missing("midiTriggerSettings->isMonoMode", 76)},
            {"midiTriggerSettings->isMonoMode->comboBox",
             Missing("midiTriggerSettings->isMonoMode->comboBox", 78)},
            {"midiNoteSettings", Missing("midiNoteSettings", 82)},
            {"midiNoteSettings->gateTime", Missing("midiNoteSettings->gateTime", 86)},
            {"midiNoteSettings->gateTime->typeSelectorComboBox",
             Missing("midiNoteSettings->gateTime->typeSelectorComboBox", 88)},
            {"midiNoteSettings->gateTime->gateTimeNumericUpDown",
             Missing("midiNoteSettings->gateTime->gateTimeNumericUpDown", 91)},
            {"midiNoteSettings->midiChannel", Missing("midiNoteSettings->midiChannel", 97)},
            {"midiNoteSettings->midiChannel->comboBox",
             Missing("midiNoteSettings->midiChannel->comboBox", 99)},
            {"midiNoteSettings->midiNote", Missing("midiNoteSettings->midiNote", 103)},
            {"midiNoteSettings->midiNote->numericUpDown",
             Missing("midiNoteSettings->midiNote->numericUpDown", 105)},
            {"midiNoteSettings->noteOffMode", Missing("midiNoteSettings->noteOffMode", 116)},
            {"midiNoteSettings->noteOffMode->comboBox",
             Missing("midiNoteSettings->noteOffMode->comboBox", 118)},
        };
        return cases;
    }
    static std::string BrokenTemplates()
    {
        std::string templates;
        int i = 0;
        // Names the templates broken0, broken1 and so on in table order. The test counts in the
        // same way, so both loops must run over Cases() from its start.
        for (const Case& c : Cases())
            templates += ContainerFragment("Test.Panel", "broken" + std::to_string(i++),
                                           InstrumentSettingsFragment(c.omitted));
        // One more template with nothing omitted; the flag true gives the variant whose error the
        // test checks separately at its end.
        return templates + ContainerFragment("Test.Panel", "plainSend", InstrumentSettingsFragment("", true));
    }

    // The templates go to the base constructor, so they have to be complete before the fixture's
    // own part exists; the functions that build them are static for that reason.
    InstrumentSettingsSkinTest() : KitSettingsTest(BrokenTemplates()) {}
};

TEST_F(InstrumentSettingsSkinTest, NamesThePathAndLineOfAMissingControl)
{
    int i = 0;
    for (const Case& c : Cases())
    {
        // Index 3, for example, gives broken3, the template without
        // midiTriggerSettings->muteGroup.
        const std::wstring name = L"broken" + std::to_wstring(i++);
        EXPECT_EQ(CreationError(name.c_str()), c.error) << c.omitted;
    }
    // Here no control is left out, yet creation fails further in: the message names a child called
    // Control and comes from SetUpNumericUpDownKnobChildControl instead of Initialize, so Missing
    // cannot build it.
    EXPECT_EQ(
        CreationError(L"plainSend"),
        "Runtime Error : Null Pointer : Cannot find child Control : "
        "LKitInstrumentSettingsPanel::SetUpNumericUpDownKnobChildControl : UI\\KitInstrumentSettingsPanel : "
        "Line 484");
}
