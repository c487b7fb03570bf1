// The kit's MIDI settings panel: its four parameters both ways for every value of their ranges,
// with the real engine and the simulated module; the channel items and the field captions; the
// -1 of the bank fields as the byte 0xFF; the errors of a skin that lacks a control.

#include "Panel/UI/tests/KitSettingsBench.h"

using namespace EditorTest;
using NB::LComboBox;
using NB::LControl;
using NB::ParamDescriptor;
using NB::Variant;
using MidiPanel = LKitMidiSettingsPanel;

namespace
{

// Ties one parameter to the control that edits it, so that the same round trip runs for all the
// rows. The control's class is not stored here: ShownBy and Edit find it out with a cast.
struct MidiRow
{
    int32_t offset;
    const wchar_t* path; // from the panel
    int minimum;
    int maximum;
    // Chooses the variant type that Byte builds. The bank rows depend on it, since their -1 has to
    // travel as an int8_t.
    bool isSigned; // the parameter's declared type
};

// clang-format off
const MidiRow kMidiRows[] = {
    {MidiPanel::kChannelOffset,       L"midiChannel/comboBox",     0,  15,  true},
    {MidiPanel::kProgramNumberOffset, L"programNumber/numericUpDown", 0, 127, false},
    {MidiPanel::kProgramMSBOffset,    L"programMSB/numericUpDown",   -1, 127, true},
    {MidiPanel::kProgramLSBOffset,    L"programLSB/numericUpDown",   -1, 127, true},
};
// clang-format on

class KitMidiSettingsTest : public KitSettingsTest
{
protected:
    void SetUp() override
    {
        KitSettingsTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // lookup would go on in a tree that was not set up.
        if (HasFatalFailure())
            return;
        mPanel = Find<MidiPanel>(kKitMidiSettingsPath);
        ASSERT_TRUE(mPanel);
    }

    template <class T = LControl>
    RCPtr<T> At(const std::wstring& path) const
    {
        return Find<T>(std::wstring(kKitMidiSettingsPath) + L"/" + path);
    }

    // A combo box answers with its zero-based index, so channel item "01" reads as 0. Any other
    // control answers with its value in its own units, rounded to the nearest integer.
    long ShownBy(const MidiRow& row) const
    {
        const RCPtr<LControl> control = At(row.path);
        if (const auto* combo = dynamic_cast<const LComboBox*>(control.Get()))
            return combo->GetSelectedIndex();
        return Shown(*control);
    }

    // Takes the same units as ShownBy returns, which lets one number serve for both directions.
    void Edit(const MidiRow& row, int value) const
    {
        const RCPtr<LControl> control = At(row.path);
        if (auto* combo = dynamic_cast<LComboBox*>(control.Get()))
            combo->SetSelectedIndex(value);
        else
            control->SetRangeValue(value);
    }

    RCPtr<MidiPanel> mPanel;
};

} // namespace

TEST_F(KitMidiSettingsTest, ChannelItemsAndFieldCaptions)
{
    // The bench writes the channel table from "16" down to "01", so this equality holds only if
    // the items are placed by their ITEM number and not by file order.
    EXPECT_EQ(Items(*At<LComboBox>(L"midiChannel/comboBox")), ChannelItems());
    struct Case
    {
        const wchar_t* holder;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {L"programNumber", L"PROGRAM:"}, {L"programMSB", L"MSB:"}, {L"programLSB", L"LSB:"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(At(std::wstring(c.holder) + L"/controlNameLabel")->GetText(), NB::String(c.caption));
        const RCPtr<NB::LNumericUpDown> field =
            At<NB::LNumericUpDown>(std::wstring(c.holder) + L"/numericUpDown");
        ASSERT_TRUE(field && field->GetTextBox());
        // Three characters hold the longest entries of these ranges, such as "127", and leave room
        // for "-1".
        EXPECT_EQ(field->GetTextBox()->GetMaxLength(), 3);
    }
}

// Every value of each range: from the engine it shows as itself and nothing goes back; edited on
// the control it reaches the module as exactly that value, in the parameter's declared type.
TEST_F(KitMidiSettingsTest, EveryValueRoundTripsInTheParametersType)
{
    for (const MidiRow& row : kMidiRows)
    {
        const int32_t id = kKitMidiSettingsID + row.offset;
        // The combo box is left out because its values are item indexes; its sixteen items are
        // compared in the test above.
        if (!dynamic_cast<LComboBox*>(At(row.path).Get()))
        {
            EXPECT_EQ(At(row.path)->GetMinValue(), row.minimum) << id;
            EXPECT_EQ(At(row.path)->GetMaxValue(), row.maximum) << id;
        }
        // For a bank field this makes 129 values, -1 to 127, first applied from the engine and
        // then edited on the control.
        ExpectEveryValueRoundTrips(
            id, row.minimum, row.maximum, row.isSigned, [&] { return ShownBy(row); },
            [&](int value) { Edit(row, value); });
        // The helper's ASSERT returns from the helper alone; stopping here keeps one broken
        // parameter from running on into the next rows.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(KitMidiSettingsTest, EdgesOfTheChannelAndTheBankFields)
{
    At<LComboBox>(L"midiChannel/comboBox")->SetSelectedIndex(15); // "16"
    EXPECT_TRUE(WaitForModule(kKitMidiSettingsID + MidiPanel::kChannelOffset, Variant(static_cast<int8_t>(15))));

    const RCPtr<NB::LNumericUpDown> msb = At<NB::LNumericUpDown>(L"programMSB/numericUpDown");
    // Starts from a value other than -1, so that the typed text is a real change with something to
    // send.
    msb->SetRangeValue(5);
    TypeInto(*msb->GetTextBox(), L"-1");
    EXPECT_EQ(Shown(*msb), -1);
    EXPECT_TRUE(
        WaitForModule(kKitMidiSettingsID + MidiPanel::kProgramMSBOffset, Variant(static_cast<int8_t>(-1))));
    // The int8_t -1 has all eight bits set, so the same byte read as unsigned is 255.
    EXPECT_EQ(ModuleValue(kKitMidiSettingsID + MidiPanel::kProgramMSBOffset).ToUInt8(), 0xFF);

    struct Case
    {
        int32_t offset;
        uint8_t byte;
        const wchar_t* path;
        long shown;
    };
    // Each value is handed over as an unsigned byte, even for the signed parameters. A bank field
    // must therefore turn 0xFF into -1 and not show 255 or its maximum, while 200 in the program
    // field stops at 127.
    const Case cases[] = {
        {MidiPanel::kChannelOffset, 15, L"midiChannel/comboBox", 15},
        {MidiPanel::kProgramMSBOffset, 0xFF, L"programMSB/numericUpDown", -1},
        {MidiPanel::kProgramLSBOffset, 0xFF, L"programLSB/numericUpDown", -1},
        {MidiPanel::kProgramNumberOffset, 200, L"programNumber/numericUpDown", 127}, // limited by the field
    };
    for (const Case& c : cases)
    {
        // A result of 0 means the panel took the value; ids it does not own give E_FAIL, as the
        // next test shows.
        EXPECT_EQ(
            mPanel->SetParamValueLocal(ParamDescriptor(kKitMidiSettingsID + c.offset), Variant(c.byte), true),
            0);
        const RCPtr<LControl> control = At(c.path);
        const auto* combo = dynamic_cast<const LComboBox*>(control.Get());
        EXPECT_EQ(combo != nullptr ? combo->GetSelectedIndex() : Shown(*control), c.shown) << c.offset;
    }
    EXPECT_EQ(At<LComboBox>(L"midiChannel/comboBox")->GetText(), NB::String(L"16"));
}

TEST_F(KitMidiSettingsTest, OffsetsOutsideTheBlockAreRefused)
{
    // The offset -1 gives the id just before the panel's first one, so a range check that looks
    // only at the upper end would fail here.
    for (const int32_t offset : {4, -1, 100})
        EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(kKitMidiSettingsID + offset),
                                             Variant(static_cast<uint8_t>(1)), true),
                  E_FAIL)
            << offset;
}

// A value turned on the module shows in the panel.
TEST_F(KitMidiSettingsTest, ModuleChangesShowInTheFields)
{
    ASSERT_EQ(
        mSimulator.Turn(kKitMidiSettingsID + MidiPanel::kProgramNumberOffset, Variant(static_cast<uint8_t>(42))),
        0);
    const RCPtr<NB::LNumericUpDown> program = At<NB::LNumericUpDown>(L"programNumber/numericUpDown");
    // Polls instead of reading at once, because the test does not count on the change having
    // reached the field when Turn returns.
    EXPECT_TRUE(WaitUntil([&] { return Shown(*program) == 42; }));
    EXPECT_EQ(program->GetTextBox()->GetText(), NB::String(L"42"));
}

// Adds one incomplete panel template per case to the skin. The complete tree stays in it, so the
// base SetUp still shows a working panel before the broken ones are created.
class KitMidiSettingsSkinTest : public KitSettingsTest
{
protected:
    struct Case
    {
        // The element left out of the fragment. It equals the path in the error except in the
        // first case, where the whole holder is missing but the error names the combo box inside
        // it.
        const char* omitted;
        const char* path;
        int line;
    };
    // The index of a case is also the number in its template's name, so BrokenTemplates and the
    // test must walk the same array.
    static constexpr Case kCases[] = {
        {"midiChannel", "midiChannel->comboBox", 48},
        {"midiChannel->comboBox", "midiChannel->comboBox", 48},
        {"programNumber", "programNumber", 52},
        {"programNumber->controlNameLabel", "programNumber->controlNameLabel", 54},
        {"programNumber->numericUpDown", "programNumber->numericUpDown", 57},
        {"programLSB", "programLSB", 63},
        {"programLSB->controlNameLabel", "programLSB->controlNameLabel", 65},
        {"programLSB->numericUpDown", "programLSB->numericUpDown", 68},
        {"programMSB", "programMSB", 74},
        {"programMSB->controlNameLabel", "programMSB->controlNameLabel", 76},
        {"programMSB->numericUpDown", "programMSB->numericUpDown", 79},
    };
    // Static, because the constructor calls it for the base class's argument, before the base and
    // the members of the fixture exist.
    static std::string BrokenTemplates()
    {
        std::string templates;
        for (size_t i = 0; i < std::size(kCases); ++i)
            templates += ContainerFragment("Test.Panel", "broken" + std::to_string(i),
                                           KitMidiSettingsFragment(kCases[i].omitted));
        return templates;
    }

    KitMidiSettingsSkinTest() : KitSettingsTest(BrokenTemplates()) {}
};

TEST_F(KitMidiSettingsSkinTest, NamesThePathAndLineOfAMissingControl)
{
    for (size_t i = 0; i < std::size(kCases); ++i)
    {
        const std::wstring name = L"broken" + std::to_wstring(i);
        EXPECT_EQ(CreationError(name.c_str()),
                  "Runtime Error : Null Pointer : Cannot find child " + std::string(kCases[i].path) +
                      " : LKitMidiSettingsPanel::Initialize : UI\\KitMidiSettingsPanel : Line " +
                      std::to_string(kCases[i].line))
            << kCases[i].omitted;
    }
}
