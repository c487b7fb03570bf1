#pragma once
// The bench of the two settings panels: skin fragments of the pad's settings card and of the kit's
// MIDI settings as the editor's skin builds them (holders of the real classes, combo boxes filled
// from their own string tables), and a mirror tree that places both panels where the kit page puts
// them, so the real engine and the simulated module reach them through the main control.

#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/KitPage/KitInstrumentSettingsPanel.h"
#include "Panel/UI/KitPage/KitMidiSettingsPanel.h"
#include "Panel/UI/tests/EditorHarness.h"

#include <functional>
#include <vector>

namespace EditorTest
{

// Where the two panels sit below the main control, and their first ids (the engine's root at 0).
constexpr wchar_t kInstrumentSettingsPath[] = L"viewDevice/kit/pad0/instrumentSettings";
constexpr wchar_t kKitMidiSettingsPath[] = L"viewDevice/kit/kitMidiSettings";
constexpr int32_t kInstrumentSettingsID = ParamLayout::GetPadSettingsFirstID(0);
constexpr int32_t kKitMidiSettingsID = ParamLayout::kKitFirstID + 2;

// --- Skin fragments -----------------------------------------------------------------------------
// Each takes omit: the path (as the panels name it, "a->b") of one element to leave out, so a test
// shows the error for exactly that piece missing.

inline std::string Unless(const std::string& omit, const std::string& path, const std::string& fragment)
{
    return omit == path ? std::string() : fragment;
}

inline std::string ListFragment()
{
    return Template("Framework.ListBox", "listBox", Placement(0, 16, 60, 100),
                    Template("Framework.ListBoxItem", "templateItem", "XSizeAbs=\"60\" YSizeAbs=\"14\""));
}

inline std::string ComboFragment(const std::string& name, const std::string& placement)
{
    return Template("Framework.ComboBox", name, placement, ListFragment());
}

inline std::string NamedNumericFragment(const std::string& name, const std::string& placement)
{
    return Template("Framework.NumericUpDown", name, placement + " TabStop=\"1\"",
                    Template("Framework.TextBox", "textBox", Placement(0, 0, 30, 16) + " TabStop=\"1\"") +
                        Template("Framework.Button", "buttonUp", Placement(30, 0, 10, 8)) +
                        Template("Framework.Button", "buttonDown", Placement(30, 8, 10, 8)));
}

// A caption over a combo box "comboBox", in a holder of the class given, at path holderPath.
inline std::string ComboHolderFragment(const std::string& omit, const std::string& holderPath,
                                       const std::string& type, const std::string& name, int x, int y)
{
    return Unless(omit, holderPath,
                  Template(type, name, Placement(x, y, 90, 40),
                           LabelFragment(Placement(0, 0, 90, 14)) +
                               Unless(omit, holderPath + "->comboBox",
                                      ComboFragment("comboBox", Placement(0, 18, 90, 18)))));
}

// A caption over a numeric field "numericUpDown" ("Tessery.Control.NumericUpDownLabelPanel").
inline std::string NumericHolderFragment(const std::string& omit, const std::string& holderPath,
                                         const std::string& name, int x, int y)
{
    return Unless(
        omit, holderPath,
        Template("Tessery.Control.NumericUpDownLabelPanel", name, Placement(x, y, 60, 40),
                 Unless(omit, holderPath + "->controlNameLabel", LabelFragment(Placement(0, 0, 60, 14))) +
                     Unless(omit, holderPath + "->numericUpDown",
                            NamedNumericFragment("numericUpDown", Placement(0, 18, 40, 16)))));
}

// "Tessery.KitInstrumentEditView.InstrumentSettings", its three groups in two rows; with
// plainSend, the REVERB send is a plain panel instead of a composite.
inline std::string InstrumentSettingsFragment(const std::string& omit = "", bool plainSend = false)
{
    const std::string effects =
        Unless(omit, "fXSettingsPanel",
               Template("Framework.Panel", "fXSettingsPanel", Placement(0, 0, 250, 112),
                        (plainSend ? Template("Test.Panel", "reverbSendAmount", Placement(8, 0, 60, 80))
                                   : KnobCompositeFragment("reverbSendAmount", 8, 0)) +
                            KnobCompositeFragment("fx1SendAmount", 64, 0) +
                            KnobCompositeFragment("fx2SendAmount", 120, 0) +
                            Unless(omit, "compressorEqEnabledToggleButton",
                                   Template("Framework.Button", "compressorEqEnabledToggleButton",
                                            Placement(184, 40, 40, 20),
                                            "<CreateParamList><CreateParam ID=\"AUTO_VALUE_SET\" "
                                            "Type=\"String\">true</CreateParam></CreateParamList>"))));
    const std::string trigger = Unless(
        omit, "midiTriggerSettings",
        Template(
            "Framework.Panel", "midiTriggerSettings", Placement(258, 0, 200, 112),
            ComboHolderFragment(omit, "midiTriggerSettings->polyphonicPriority",
                                "Tessery.Control.ComboBoxLabelPanel.PolyphonicPriority", "polyphonicPriority",
                                0, 0) +
                ComboHolderFragment(omit, "midiTriggerSettings->isMonoMode",
                                    "Tessery.Control.ComboBoxLabelPanel.OutputMode", "isMonoMode", 100, 0) +
                ComboHolderFragment(omit, "midiTriggerSettings->muteGroup",
                                    "Tessery.Control.ComboBoxLabelPanel.MuteGroup", "muteGroup", 0, 50)));
    const std::string gateTime = Unless(
        omit, "midiNoteSettings->gateTime",
        Template("Tessery.Control.GateTime", "gateTime", Placement(0, 50, 160, 40),
                 LabelFragment(Placement(0, 0, 100, 14)) +
                     Unless(omit, "midiNoteSettings->gateTime->typeSelectorComboBox",
                            ComboFragment("typeSelectorComboBox", Placement(0, 18, 96, 18))) +
                     Unless(omit, "midiNoteSettings->gateTime->gateTimeNumericUpDown",
                            NamedNumericFragment("gateTimeNumericUpDown", Placement(100, 18, 52, 16)))));
    const std::string note = Unless(
        omit, "midiNoteSettings",
        Template("Framework.Panel", "midiNoteSettings", Placement(0, 120, 300, 112),
                 ComboHolderFragment(omit, "midiNoteSettings->midiChannel",
                                     "Tessery.Control.ComboBoxLabelPanel.MidiChannel", "midiChannel", 0, 0) +
                     NumericHolderFragment(omit, "midiNoteSettings->midiNote", "midiNote", 100, 0) +
                     ComboHolderFragment(omit, "midiNoteSettings->noteOffMode",
                                         "Tessery.Control.ComboBoxLabelPanel.NoteOffMode", "noteOffMode", 170,
                                         0) +
                     gateTime));
    return Template("Tessery.KitInstrumentEditView.InstrumentSettings", "instrumentSettings",
                    Placement(0, 0, 460, 232), effects + trigger + note);
}

// "Tessery.KitEditor.KitMidiSettings": channel, program, MSB and LSB in a row.
inline std::string KitMidiSettingsFragment(const std::string& omit = "")
{
    return Template("Tessery.KitEditor.KitMidiSettings", "kitMidiSettings", Placement(0, 240, 400, 60),
                    ComboHolderFragment(omit, "midiChannel", "Tessery.Control.ComboBoxLabelPanel.MidiChannel",
                                        "midiChannel", 0, 0) +
                        NumericHolderFragment(omit, "programNumber", "programNumber", 100, 0) +
                        NumericHolderFragment(omit, "programMSB", "programMSB", 170, 0) +
                        NumericHolderFragment(omit, "programLSB", "programLSB", 240, 0));
}

// The main control over a kit page with pad 0's settings and the kit's MIDI settings.
inline std::string SettingsTreeFragment()
{
    return ContainerFragment(
        "Tessery.MainControl", "settingsHost",
        ContainerFragment(
            "Test.DeviceView", "viewDevice",
            ContainerFragment("Test.KitPage", "kit",
                              ContainerFragment("Test.KitInstrument", "pad0", InstrumentSettingsFragment(),
                                                Placement(0, 0, 460, 232)) +
                                  KitMidiSettingsFragment(),
                              Placement(0, 0, 600, 300))),
        Placement(0, 0, 873, 650));
}

// A string table of the editor's skin: ID "<parent class>|<name>", texts by key.
inline std::string StringTable(const std::string& id,
                               std::initializer_list<std::pair<std::string, std::string>> texts)
{
    std::string table = "<StringTable ID=\"" + id + "\">";
    for (const auto& text : texts)
        table +=
            "<String ID=\"" + text.first + "\"><Locale LCID=\"0x0009\">" + text.second + "</Locale></String>";
    return table + "</StringTable>\n";
}

// The "ITEM.n" table of a combo box, written in the order given (which need not be number order).
inline std::string ItemTable(const std::string& id, const std::vector<std::pair<int, std::string>>& items)
{
    std::string table = "<StringTable ID=\"" + id + "\">";
    for (const auto& item : items)
        table += "<String ID=\"ITEM." + std::to_string(item.first) + "\"><Locale LCID=\"0x0009\">" +
                 item.second + "</Locale></String>";
    return table + "</StringTable>\n";
}

// Items in number order, listed from the last to the first so that a loader that keeps the file's
// order shows them reversed.
inline std::vector<std::pair<int, std::string>> Reversed(const std::vector<std::string>& items)
{
    std::vector<std::pair<int, std::string>> listed;
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
        listed.emplace_back(i, items[i]);
    return listed;
}

inline std::vector<std::string> ChannelItems()
{
    std::vector<std::string> items;
    for (int channel = 1; channel <= 16; ++channel)
        items.push_back((channel < 10 ? "0" : "") + std::to_string(channel));
    return items;
}

inline const std::vector<std::string> kPriorityItems = {"Low", "Medium", "High"};
inline const std::vector<std::string> kModeItems = {"Poly", "Mono"};
inline const std::vector<std::string> kMuteGroupItems = {"Off", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
inline const std::vector<std::string> kNoteOffItems = {"NONE", "SENT", "ALT"};
inline const std::vector<std::string> kGateTimeItems = {"Free",      "Sync: 32", "Sync: 32T", "Sync: 16",
                                                        "Sync: 16T", "Sync: 8",  "Sync: 8T",  "Sync: 4",
                                                        "Sync: 4T",  "Sync: 2",  "Sync: 2 T", "OFF"};

// The texts of both panels as the editor's string tables hold them.
inline std::string SettingsStringTables()
{
    return StringTable("Tessery.KitInstrumentEditView.InstrumentSettings|fXSettingsPanel",
                       {{"REVERB_LABEL", "REVERB"}, {"FX1_LABEL", "FX1"}, {"FX2_LABEL", "FX2"}}) +
           StringTable("Framework.Panel|midiNote", {{"LABEL", "MIDI NOTE"}}) +
           StringTable("Test.KitPage|kitMidiSettings", {{"PROGRAM_NUMBER_LABEL", "PROGRAM:"},
                                                        {"PROGRAM_MSB_LABEL", "MSB:"},
                                                        {"PROGRAM_LSB_LABEL", "LSB:"}}) +
           ItemTable("Tessery.Control.ComboBoxLabelPanel.PolyphonicPriority|comboBox",
                     Reversed(kPriorityItems)) +
           ItemTable("Tessery.Control.ComboBoxLabelPanel.OutputMode|comboBox", Reversed(kModeItems)) +
           ItemTable("Tessery.Control.ComboBoxLabelPanel.MuteGroup|comboBox", Reversed(kMuteGroupItems)) +
           ItemTable("Tessery.Control.ComboBoxLabelPanel.MidiChannel|comboBox", Reversed(ChannelItems())) +
           ItemTable("Tessery.Control.ComboBoxLabelPanel.NoteOffMode|comboBox", Reversed(kNoteOffItems)) +
           ItemTable("Tessery.Control.GateTime|typeSelectorComboBox", Reversed(kGateTimeItems));
}

// The engine bench with both panels' types registered, the settings texts loaded and the main
// control "settingsHost" on top; templates is the rest of the skin.
class KitSettingsTest : public EditorEngineTest
{
protected:
    explicit KitSettingsTest(const std::string& templates = "")
        : EditorEngineTest(EditorSkin(ContainerFragment("Test.Panel", "host", "", Placement(0, 0, 873, 650)) +
                                      SettingsTreeFragment() + templates))
    {
        struct Type
        {
            const wchar_t* name;
            NB::ControlCreateFunction create;
        };
        const Type types[] = {
            {L"Tessery.KitInstrumentEditView.InstrumentSettings",
             &NB::CreateControl<LKitInstrumentSettingsPanel>},
            {L"Tessery.KitEditor.KitMidiSettings", &NB::CreateControl<LKitMidiSettingsPanel>},
            {L"Tessery.Control.ComboBoxLabelPanel.PolyphonicPriority", &NB::CreateControl<NB::LPanel>},
            {L"Tessery.Control.ComboBoxLabelPanel.OutputMode", &NB::CreateControl<NB::LPanel>},
            {L"Tessery.Control.ComboBoxLabelPanel.MuteGroup", &NB::CreateControl<NB::LPanel>},
            {L"Tessery.Control.ComboBoxLabelPanel.MidiChannel", &NB::CreateControl<NB::LPanel>},
            {L"Tessery.Control.ComboBoxLabelPanel.NoteOffMode", &NB::CreateControl<NB::LPanel>},
            {L"Tessery.Control.NumericUpDownLabelPanel", &NB::CreateControl<NB::LPanel>},
            {L"Tessery.Control.GateTime", &NB::CreateControl<NB::LPanel>},
            {L"Framework.Panel", &NB::CreateControl<NB::LPanel>},
        };
        for (const Type& type : types)
            mFactory->RegisterControlCreateFunction(type.name, type.create);
    }

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadApplicationStrings(SettingsStringTables());
        if (HasFatalFailure())
            return;
        // The window as large as the main window's least size, so that every control takes input.
        mServices.mClientSize = {873, 650};
        ShowTop(L"settingsHost");
    }

    // The message of the runtime error that creating the top-level template name raises; empty
    // when it raises none.
    std::string CreationError(const wchar_t* name)
    {
        RCPtr<NB::LControl> made;
        try
        {
            mFactory->CreateControlByName(made, name, mRoot.Get());
        }
        catch (const std::exception& thrown)
        {
            return thrown.what();
        }
        return std::string();
    }

    // Every value of [minimum, maximum] of the parameter at id: applied from the engine, the control
    // shows it and nothing goes back; edited on the control, it reaches the module as exactly that
    // value in the parameter's declared type. The engine leaves the control at the maximum, so each
    // edit from the minimum up is a change.
    void ExpectEveryValueRoundTrips(int32_t id, int minimum, int maximum, bool isSigned,
                                    const std::function<long()>& shown, const std::function<void(int)>& edit)
    {
        for (int value = minimum; value <= maximum; ++value)
        {
            const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
            Main()->ApplyParamValue(NB::ParamDescriptor(id), Byte(isSigned, value));
            ASSERT_EQ(shown(), value) << id;
            ASSERT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets) << "an applied value does not go back";
        }
        for (int value = minimum; value <= maximum; ++value)
        {
            edit(value);
            ASSERT_TRUE(WaitForModule(id, Byte(isSigned, value))) << id << " " << value;
        }
    }

    // The value of a control in its own units, as the nearest integer.
    static long Shown(const NB::LControl& control)
    {
        return std::lround(control.NormalizedToValue(control.GetValue()));
    }
    // The texts of a combo box's items.
    static std::vector<std::string> Items(const NB::LComboBox& combo)
    {
        std::vector<std::string> items;
        const RCPtr<NB::LListBox> list = combo.GetListBox();
        for (uint32_t i = 0; list && i < list->GetItemCount(); ++i)
            items.push_back(NBTest::Narrow(list->GetItemText(i).GetData()));
        return items;
    }
    // A value of the parameter's declared type: signed or unsigned 8-bit.
    static NB::Variant Byte(bool isSigned, int value)
    {
        return isSigned ? NB::Variant(static_cast<int8_t>(value)) : NB::Variant(static_cast<uint8_t>(value));
    }
};

} // namespace EditorTest
