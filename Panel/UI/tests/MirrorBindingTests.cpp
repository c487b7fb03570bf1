// Every mirror panel's binding table against the model's description of the part it mirrors: each
// bound offset is the parameter the control stands for, and the width it travels in is the width
// the model declares (the effects, which write some values in the other signedness on purpose,
// in size only).

#include "Panel/UI/KitPage/AmplifierPanel.h"
#include "Panel/UI/KitPage/CompressorEQPanel.h"
#include "Panel/UI/KitPage/KitInstrumentSettingsPanel.h"
#include "Panel/UI/KitPage/KitMidiSettingsPanel.h"
#include "Panel/UI/KitPage/LayerPanel.h"
#include "Panel/UI/KitPage/MultiFXPanel.h"
#include "Panel/UI/KitPage/ReverbPanel.h"
#include "Panel/UI/KitPage/TonePanel.h"
#include "Panel/UI/KitPage/VelocityDynamicsPanel.h"
#include "Panel/UI/InstrumentPage/VelocityRangePanel.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// One bound parameter, whichever table it comes from.
struct MirrorBoundRow
{
    std::string mWhere; // panel and control, for the failure
    // Index of the parameter in the model's mParams, counted from the part's own first parameter,
    // not an id in the whole device. Signed, so the tests check that it is not negative before
    // they cast and index with it.
    int32_t mOffset;
    ParamWidth mWidth;
    bool mSameSign; // false: the row may travel in the other signedness, but in the model's size
};

// One mirror panel's rows and the part it mirrors.
struct MirrorTable
{
    const char* mPanel;
    // Borrowed: points at one of the global descriptions, which outlive the table, so nothing here
    // frees it.
    const ModuleDescription* mModel;
    std::vector<MirrorBoundRow> mRows;
};

// Narrows by converting each wchar_t to a char, so only plain ASCII names come through unchanged.
// That is enough here, because the result only labels a failure and is never compared. The text
// must be non-null and end in a zero, since wcslen reads up to it.
std::string ControlNameText(const wchar_t* text) { return std::string(text, text + std::wcslen(text)); }

// Taking the array by reference lets the compiler deduce N, so the loop covers the whole table and
// no count can go stale. The element type of the table picks the overload. These rows ask for an
// exact match: with mSameSign true, a signed width on an unsigned parameter fails.
template <size_t N>
std::vector<MirrorBoundRow> RowsOf(const char* panel, const MirrorBinding (&table)[N])
{
    std::vector<MirrorBoundRow> rows;
    for (const MirrorBinding& row : table)
        rows.push_back(
            {std::string(panel) + "/" + ControlNameText(row.mControlName), row.mOffset, row.mWidth, true});
    return rows;
}

// An effect's control may be written in one width and shown from another, so each binding gives
// two rows with the same offset, and a table of N bindings gives 2N rows. Both carry mSameSign
// false, which relaxes the later check to the size alone.
template <size_t N>
std::vector<MirrorBoundRow> RowsOf(const char* panel, const EffectBinding (&table)[N])
{
    std::vector<MirrorBoundRow> rows;
    for (const EffectBinding& row : table)
    {
        const std::string where = std::string(panel) + "/" + ControlNameText(row.mControlName);
        // The suffix tells the two rows of one control apart in a failure: "level" gives
        // "multi-effect/level written" and "multi-effect/level shown".
        rows.push_back({where + " written", row.mOffset, row.mWrittenWidth, false});
        rows.push_back({where + " shown", row.mOffset, row.mShownWidth, false});
    }
    return rows;
}

// Settings rows are labelled by offset, as in "kit MIDI settings offset 2", because they come from
// panels whose controls are null and so cannot supply a name. The signedness must match here too.
template <size_t N>
std::vector<MirrorBoundRow> RowsOf(const char* panel, const SettingBinding (&table)[N])
{
    std::vector<MirrorBoundRow> rows;
    for (const SettingBinding& row : table)
        rows.push_back(
            {std::string(panel) + " offset " + std::to_string(row.mOffset), row.mOffset, row.mWidth, true});
    return rows;
}

NB::VariantTypeCode TypeOfWidth(ParamWidth width)
{
    // Indexed by the numeric value of the width, so the order must follow the enumerators of
    // ParamWidth: value 0 gives UInt8 and value 3 gives Int16. A width added to the enum needs its
    // entry here, or the lookup below would read past the array.
    const NB::VariantTypeCode kTypes[] = {NB::VariantTypeUInt8, NB::VariantTypeInt8, NB::VariantTypeUInt16,
                                          NB::VariantTypeInt16};
    return kTypes[static_cast<size_t>(width)];
}

// Meant for the four types TypeOfWidth returns; anything that is not a 16-bit integer counts as
// one byte. UInt8 and Int8 both give 1 and so agree, while UInt16 against Int8 gives 2 against 1
// and fails.
uint32_t BytesOfType(NB::VariantTypeCode type)
{
    return type == NB::VariantTypeUInt16 || type == NB::VariantTypeInt16 ? 2 : 1;
}

// Pairs each panel's rows with the description they are checked against. Seven panels have a
// static table that is read without an instance, while the two settings panels must be created
// first. RowsOf copies offsets, widths and label text, so the result stays valid after those local
// panels are released.
std::vector<MirrorTable> AllMirrorTables()
{
    // The settings panels build their rows from their controls; unplaced, the controls are null but
    // the offsets and widths are the panel's.
    const NB::RCPtr<LKitInstrumentSettingsPanel> settings(
        new LKitInstrumentSettingsPanel(nullptr, L"settings"));
    // RowsOf later reads all kRowCount entries, so GetRows has to fill each of them.
    SettingBinding settingsRows[LKitInstrumentSettingsPanel::kRowCount];
    settings->GetRows(settingsRows);
    const NB::RCPtr<LKitMidiSettingsPanel> midi(new LKitMidiSettingsPanel(nullptr, L"midi"));
    SettingBinding midiRows[LKitMidiSettingsPanel::kRowCount];
    midi->GetRows(midiRows);

    // A panel is covered by the width test only once it has an entry here. The multi-effect panel
    // is held against the delay's description.
    return {
        {"amplifier", &kAmplifierDescription, RowsOf("amplifier", LAmplifierPanel::kBindings)},
        {"tone", &kToneDescription, RowsOf("tone", LTonePanel::kBindings)},
        {"velocity dynamics", &kVelocityDynamicsDescription,
         RowsOf("velocity dynamics", LVelocityDynamicsPanel::kBindings)},
        {"velocity range", &kVelocityRangeDescription,
         RowsOf("velocity range", LVelocityRangePanel::kBindings)},
        {"reverb", &kReverbDescription, RowsOf("reverb", LReverbPanel::kBindings)},
        {"compressor/EQ", &kCompressorDescription, RowsOf("compressor/EQ", LCompressorEQPanel::kBindings)},
        {"multi-effect", &kDelayDescription, RowsOf("multi-effect", LMultiFXPanel::kBindings)},
        {"instrument settings", &kInstrumentSettingsDescription, RowsOf("instrument settings", settingsRows)},
        {"kit MIDI settings", &kKitMidiSettingsDescription, RowsOf("kit MIDI settings", midiRows)},
    };
}

TEST(MirrorBindingTest, EveryBoundRowIsAParameterOfTheModelInItsDeclaredWidth)
{
    for (const MirrorTable& table : AllMirrorTables())
    {
        // An empty table would let the loop below pass without checking anything, so it counts as
        // a failure.
        ASSERT_FALSE(table.mRows.empty()) << table.mPanel;
        for (const MirrorBoundRow& row : table.mRows)
        {
            SCOPED_TRACE(row.mWhere);
            // Fatal, unlike the type checks below, because the offset is about to index mParams.
            // The sign comes first: cast to uint32_t, -1 would turn into 4294967295 and the range
            // failure would report that number instead.
            ASSERT_GE(row.mOffset, 0);
            ASSERT_LT(static_cast<uint32_t>(row.mOffset), table.mModel->GetParamCount());
            const NB::VariantTypeCode declared =
                table.mModel->mParams[static_cast<uint32_t>(row.mOffset)].mType;
            // Non-fatal, so one run reports every mismatched row. For a parameter declared Int8, a
            // UInt8 row fails the first check but passes the second, and a UInt16 row fails both.
            if (row.mSameSign)
                EXPECT_EQ(TypeOfWidth(row.mWidth), declared);
            else
                EXPECT_EQ(BytesOfType(TypeOfWidth(row.mWidth)), BytesOfType(declared));
        }
    }
}

// The panels' named offsets, and the controls bound by number, against the model's names: a table
// whose rows were swapped, or a part whose parameters moved, shows here.
TEST(MirrorBindingTest, EachNamedOffsetIsTheModelsParameterOfThatName)
{
    // Complements the width test, which cannot notice two parameters of equal type being
    // exchanged; comparing names does.
    struct NamedOffset
    {
        const ModuleDescription* mModel;
        int32_t mOffset;
        const char* mName;
    };
    using Amp = LAmplifierPanel;
    using Tone = LTonePanel;
    using Dyn = LVelocityDynamicsPanel;
    using Range = LVelocityRangePanel;
    using Reverb = LReverbPanel;
    using Comp = LCompressorEQPanel;
    using Settings = LKitInstrumentSettingsPanel;
    using Midi = LKitMidiSettingsPanel;
    // Takes the offset from the binding table itself, so the lookup tests which parameter a
    // control is really bound to. The result is dereferenced at once, so each name passed must
    // exist in kBindings. Two controls may share a parameter: "delay" and "leftDelay" must both
    // lead to TIME_LEFT.
    auto fx = [](const wchar_t* control)
    {
        return EffectBindings::FindByName(LMultiFXPanel::kBindings, std::size(LMultiFXPanel::kBindings),
                                          control)
            ->mOffset;
    };
    // clang-format off
    const NamedOffset kNamed[] = {
        {&kAmplifierDescription,          Amp::kLevelOffset,              "LEVEL"},
        {&kAmplifierDescription,          Amp::kPanOffset,                "PAN"},
        {&kAmplifierDescription,          Amp::kDecayOffset,              "DECAY"},
        {&kAmplifierDescription,          Amp::kAttackOffset,             "ATTACK"},
        {&kAmplifierDescription,          Amp::kUnshownOffset,            "RESERVED"},
        {&kToneDescription,               Tone::kSemitoneTuneOffset,      "SEMITONE"},
        {&kToneDescription,               Tone::kFineTuneOffset,          "FINE"},
        {&kToneDescription,               Tone::kFilterCutoffOffset,      "FILTER_CUTTOFF"},
        {&kToneDescription,               Tone::kFilterTypeOffset,        "FILTER_TYPE"},
        {&kVelocityDynamicsDescription,   Dyn::kToDecayOffset,            "VELOCITY_TO_DECAY"},
        {&kVelocityDynamicsDescription,   Dyn::kToTuneOffset,             "VELOCITY_TO_TUNE"},
        {&kVelocityDynamicsDescription,   Dyn::kToFilterOffset,           "VELOCITY_TO_FILTER"},
        {&kVelocityDynamicsDescription,   Dyn::kToVolumeOffset,           "VELOCITY_TO_LEVEL"},
        {&kVelocityRangeDescription,      Range::kLowOffset,              "RANGE_LOW"},
        {&kVelocityRangeDescription,      Range::kHighOffset,             "RANGE_HIGH"},
        {&kReverbDescription,             Reverb::kTypeOffset,            "INDEX"},
        {&kReverbDescription,             Reverb::kSizeOffset,            "SIZE"},
        {&kReverbDescription,             Reverb::kColorOffset,           "COLOR"},
        {&kReverbDescription,             Reverb::kLevelOffset,           "LEVEL"},
        {&kCompressorDescription,         Comp::kCompressorTypeOffset,    "INDEX"},
        {&kCompressorDescription,         Comp::kAmountOffset,            "AMOUNT"},
        {&kCompressorDescription,         Comp::kLevelOffset,             "LEVEL"},
        {&kCompressorDescription,         Comp::kLowBandGainOffset,       "LOW_BAND_GAIN"},
        {&kCompressorDescription,         Comp::kLowBandFreqOffset,       "LOW_BAND_FREQUENCY"},
        {&kCompressorDescription,         Comp::kHighBandGainOffset,      "HIGH_BAND_GAIN"},
        {&kCompressorDescription,         Comp::kHighBandFreqOffset,      "HIGH_BAND_FREQUENCY"},
        {&kCompressorDescription,         Comp::kEqTypeOffset,            "EQ_INDEX"},
        {&kDelayDescription,              LMultiFXPanel::kTypeOffset,     "INDEX"},
        {&kDelayDescription,              fx(L"level"),                   "LEVEL"},
        {&kDelayDescription,              fx(L"delay"),                   "TIME_LEFT"},
        {&kDelayDescription,              fx(L"leftDelay"),               "TIME_LEFT"},
        {&kDelayDescription,              fx(L"rightDelay"),              "TIME_RIGHT"},
        {&kDelayDescription,              fx(L"feedback"),                "FEEDBACK_LEFT"},
        {&kDelayDescription,              fx(L"leftFeedback"),            "FEEDBACK_LEFT"},
        {&kDelayDescription,              fx(L"rightFeedback"),           "FEEDBACK_RIGHT"},
        {&kDelayDescription,              fx(L"depth"),                   "DEPTH"},
        {&kDelayDescription,              fx(L"rate"),                    "RATE"},
        {&kDelayDescription,              fx(L"damp"),                    "DAMP"},
        {&kDelayDescription,              LMultiFXPanel::kUnshownOffset,  "RESERVED"},
        {&kInstrumentSettingsDescription, Settings::kReverbSendOffset,    "REVERB_SEND_AMOUNT"},
        {&kInstrumentSettingsDescription, Settings::kFx1SendOffset,       "FX1_SEND_AMOUNT"},
        {&kInstrumentSettingsDescription, Settings::kCompressorEqOffset,  "COMPRESSOR_EQ_ENABLED"},
        {&kInstrumentSettingsDescription, Settings::kPriorityOffset,      "POLYPHONIC_PRIORITY"},
        {&kInstrumentSettingsDescription, Settings::kMuteGroupOffset,     "MUTE_GROUP"},
        {&kInstrumentSettingsDescription, Settings::kMonoModeOffset,      "IS_MONO"},
        {&kInstrumentSettingsDescription, Settings::kMidiChannelOffset,   "MIDI_CHANNEL"},
        {&kInstrumentSettingsDescription, Settings::kMidiNoteOffset,      "MIDI_NOTE"},
        {&kInstrumentSettingsDescription, Settings::kGateTimeOffset,      "GATE_TIME"},
        {&kInstrumentSettingsDescription, Settings::kNoteOffModeOffset,   "NOTE_OFF_MODE"},
        {&kInstrumentSettingsDescription, Settings::kFx2SendOffset,       "FX2_SEND_AMOUNT"},
        {&kKitMidiSettingsDescription,    Midi::kChannelOffset,           "PROGRAM_CHANNEL"},
        {&kKitMidiSettingsDescription,    Midi::kProgramNumberOffset,     "PROGRAM_NUMBER"},
        {&kKitMidiSettingsDescription,    Midi::kProgramMSBOffset,        "PROGRAM_MSB"},
        {&kKitMidiSettingsDescription,    Midi::kProgramLSBOffset,        "PROGRAM_LSB"},
        {&kLayerDescription,              LLayerPanel::kInstrumentPathOffset, "INSTRUMENT_FILE_PATHNAME"},
    };
    // clang-format on
    for (const NamedOffset& row : kNamed)
    {
        // The class name is needed in the trace because names such as "LEVEL" and "INDEX" occur in
        // several models.
        SCOPED_TRACE(std::string(row.mModel->mClassName) + " " + row.mName);
        ASSERT_GE(row.mOffset, 0);
        ASSERT_LT(static_cast<uint32_t>(row.mOffset), row.mModel->GetParamCount());
        // Compares the characters, not the pointers. The names in the table must therefore repeat
        // the model's spelling exactly, "FILTER_CUTTOFF" included.
        EXPECT_STREQ(row.mName, row.mModel->mParams[static_cast<uint32_t>(row.mOffset)].mName);
    }
}

} // namespace
