#pragma once
// The bench of the kit's global-effect panels: the main control over a kit page mirror whose
// global-effects panel holds the reverb, the two multi-effect units and the compressor/EQ, each
// built from a small skin of its own, with the real engine against the simulated module. The
// panels' string tables are given here in the texts the editor ships (the item texts decide the
// multi-effect's pages).

#include "Panel/UI/KitPage/CompressorEQPanel.h"
#include "Panel/UI/KitPage/MultiFXPanel.h"
#include "Panel/UI/KitPage/ReverbPanel.h"
#include "Panel/UI/tests/EditorHarness.h"

#include <utility>
#include <vector>

namespace EditorTest
{

// The kit's first id and its effects' first ids (the engine's root starts at 0).
constexpr int32_t kKitFirstID = static_cast<int32_t>(ParamLayout::kKitFirstID);
constexpr int32_t kReverbID = kKitFirstID + 6;
constexpr int32_t kMultiFX1ID = kKitFirstID + 10;
constexpr int32_t kMultiFX2ID = kKitFirstID + 20;
constexpr int32_t kCompressorID = kKitFirstID + 30;
// Paths of the panels below the main control.
constexpr wchar_t kReverbPath[] = L"viewDevice/kit/globalFXPanel/reverb";
constexpr wchar_t kMultiFX1Path[] = L"viewDevice/kit/globalFXPanel/multiFX1";
constexpr wchar_t kMultiFX2Path[] = L"viewDevice/kit/globalFXPanel/multiFX2";
constexpr wchar_t kCompressorPath[] = L"viewDevice/kit/globalFXPanel/EqCompressor";

// The kit page's part the effects need: its effects, found below "globalFXPanel" by skin name.
class LTestFxKitPage : public LTestKitPage
{
public:
    using IKit::GetCompressor;
    using IKit::GetDelay;
    using IKit::GetReverb;
    using LTestKitPage::LTestKitPage;
    RCPtr<IReverb> GetReverb() override { return Effect<IReverb>(L"reverb"); }
    RCPtr<IDelay> GetDelay(uint32_t index) override
    {
        return index < kDelayCount ? Effect<IDelay>(index == 0 ? L"multiFX1" : L"multiFX2") : nullptr;
    }
    RCPtr<ICompressor> GetCompressor() override { return Effect<ICompressor>(L"EqCompressor"); }

private:
    template <class T>
    RCPtr<T> Effect(const wchar_t* name) const
    {
        const RCPtr<NB::LControl> holder = GetSubControl(L"globalFXPanel");
        return holder ? RCPtr<T>(dynamic_cast<T*>(holder->GetSubControl(name).Get())) : nullptr;
    }
};

// --- Skin fragments -------------------------------------------------------------------------------

inline std::string ComboFragment(const std::string& name, const std::string& placement)
{
    const std::string list =
        Template("Framework.ListBox", "listBox", Placement(0, 16, 120, 200),
                 Template("Framework.ListBoxItem", "templateItem", "XSizeAbs=\"120\" YSizeAbs=\"14\""));
    return Template("Framework.ComboBox", name, placement, list);
}

// A child named without is left out (a faulty skin).
inline std::string ReverbFragment(const std::string& name = "reverb", const std::string& without = "")
{
    std::string children;
    if (without != "typeComboBox")
        children += ComboFragment("typeComboBox", Placement(0, 0, 120, 16));
    int x = 0;
    for (const char* control : {"level", "size", "color"})
    {
        if (without != control)
            children += KnobCompositeFragment(control, x, 20);
        x += 65;
    }
    return Template("Tessery.GlobalFX.Reverb", name, Placement(0, 0, 340, 120), children);
}

// The six pages with their controls, as the editor's skin has them. A child named without
// ("typeComboBox", a page, or "page/control") is left out (a faulty skin).
inline std::string MultiFXFragment(const std::string& name, int x, int y, const std::string& without = "")
{
    const std::vector<std::pair<const char*, std::vector<const char*>>> pages = {
        {"doublerSlapback", {"delay", "level"}},
        {"flangerChorus", {"level", "feedback", "depth", "rate"}},
        {"monoPingPongDelay", {"level", "feedback", "delay", "damp"}},
        {"stereoDelay", {"level", "damp", "leftDelay", "rightDelay", "leftFeedback", "rightFeedback"}},
        {"vibrato", {"level", "depth", "rate"}},
        {"xOverDelay", {"level", "leftDelay", "rightDelay", "damp", "feedback"}},
    };
    std::string children =
        without == "typeComboBox" ? "" : ComboFragment("typeComboBox", Placement(0, 0, 120, 16));
    for (const auto& page : pages)
    {
        if (without == page.first)
            continue;
        std::string controls;
        int left = 0;
        for (const char* control : page.second)
        {
            if (without != std::string(page.first) + "/" + control)
                controls += KnobCompositeFragment(control, left, 0);
            left += 65;
        }
        children += Template("Test.Panel", page.first, Placement(0, 20, 400, 80), controls);
    }
    return Template("Tessery.GlobalFX.MultiFX", name, Placement(x, y, 400, 100), children);
}

// A child named without ("eqTypeComboBox" or a value control) is left out (a faulty skin).
inline std::string CompressorFragment(const std::string& name = "EqCompressor",
                                      const std::string& without = "")
{
    const auto knob = [&](const char* control, int x)
    { return without == control ? std::string() : KnobCompositeFragment(control, x, 0); };
    const auto list = [&](const char* control, int x)
    { return without == control ? std::string() : ComboCompositeFragment(control, x, 0); };
    const std::string compressor =
        Template("Tessery.GlobalFX.EqCompressor.Compressor", "compressor", Placement(0, 20, 400, 80),
                 Template("Tessery.Control.ComboBoxLabelPanel.CompressorType", "compressorType",
                          Placement(0, 0, 120, 20), ComboFragment("comboBox", Placement(0, 0, 120, 16))) +
                     knob("amount", 130) + knob("level", 195));
    const std::string eq = Template("Tessery.GlobalFX.EqCompressor.Eq", "Eq", Placement(0, 100, 460, 80),
                                    knob("lowBandGain", 0) + list("lowBandFreq", 65) +
                                        knob("highBandGain", 170) + list("highBandFreq", 235));
    const std::string eqSwitch = without == "eqTypeComboBox"
                                     ? std::string()
                                     : ComboFragment("eqTypeComboBox", Placement(0, 0, 90, 16));
    return Template("Tessery.GlobalFX.EqCompressor", name, Placement(0, 240, 460, 180),
                    eqSwitch + compressor + eq);
}

// The main control over the kit page mirror with every effect panel.
inline std::string GlobalFXTreeFragment()
{
    const std::string effects = ReverbFragment() + MultiFXFragment("multiFX1", 0, 130) +
                                MultiFXFragment("multiFX2", 420, 130) + CompressorFragment();
    return ContainerFragment(
        "Tessery.MainControl", "fxMain",
        ContainerFragment("Test.DeviceView", "viewDevice",
                          ContainerFragment("Test.FxKitPage", "kit",
                                            ContainerFragment("Tessery.GlobalFX", "globalFXPanel", effects,
                                                              Placement(0, 0, 860, 440)),
                                            Placement(0, 0, 860, 440)),
                          Placement(0, 0, 860, 440)),
        Placement(0, 0, 873, 650));
}

// --- String tables --------------------------------------------------------------------------------

using TextRows = std::vector<std::pair<const char*, const char*>>;

inline std::string StringsTable(const std::string& id, const TextRows& rows)
{
    std::string table = "<StringTable ID=\"" + id + "\">";
    for (const auto& row : rows)
        table += "<String ID=\"" + std::string(row.first) + "\"><Locale LCID=\"0x0009\">" + row.second +
                 "</Locale></String>";
    return table + "</StringTable>\n";
}

inline std::string ItemsTable(const std::string& id, const std::vector<const char*>& items)
{
    std::string table = "<StringTable ID=\"" + id + "\">";
    for (size_t i = 0; i < items.size(); ++i)
        table += "<String ID=\"ITEM." + std::to_string(i) + "\"><Locale LCID=\"0x0009\">" + items[i] +
                 "</Locale></String>";
    return table + "</StringTable>\n";
}

// The effect types in item order, as the editor's string tables have them.
inline const std::vector<const char*>& ReverbTypes()
{
    static const std::vector<const char*> types = {
        "OFF",      "AmbBrite", "BdSpring", "BigGate",  "CloseMic", "FxGate",   "HugeSpac", "LgSpacy",
        "Md80sRm",  "MdHardRm", "MdSoftRm", "MetalCav", "RmSmlDrk", "RoomGate", "SeaWolf",  "Slapper",
        "SmBathRm", "SmPlate",  "SmlBrite", "Studio",   "Warehous", "WoodRM",   "WrmStudio"};
    return types;
}
inline const std::vector<const char*>& MultiFXTypes()
{
    static const std::vector<const char*> types = {
        "OFF",           "Mono Flanger",  "Stereo Flanger",      "XOver Flanger", "Mono Chorus 1",
        "Mono Chorus 2", "Stereo Chorus", "XOver Stereo Chorus", "Mono Vibrato",  "Vibrato",
        "Mono Doubler",  "Doubler",       "Mono Slapback",       "Slapback",      "Mono Delay",
        "Delay",         "XOver Delay",   "Ping Pong Delay"};
    return types;
}
inline const std::vector<const char*>& CompressorTypes()
{
    static const std::vector<const char*> types = {"OFF",    "Master 1", "Radio 1", "Radio 2", "Soft Hyper",
                                                   "Bright", "Country",  "Crunch",  "Dance",   "Hip Hop",
                                                   "Jazz",   "Lo Boost", "Rock 1",  "Rock 2",  "Rock 3"};
    return types;
}

inline std::string GlobalFXStrings()
{
    const auto multiFX = [](const char* label)
    {
        return TextRows{{"LABEL", label},
                        {"LEVEL_LABEL", "LEVEL"},
                        {"RATE_LABEL", "RATE"},
                        {"DEPTH_LABEL", "DEPTH"},
                        {"DAMP_LABEL", "DAMP"},
                        {"DELAY_LABEL", "DELAY"},
                        {"LEFT_DELAY_LABEL", "DELAY (L)"},
                        {"RIGHT_DELAY_LABEL", "DELAY (R)"},
                        {"FEEDBACK_LABEL", "FEEDBACK"},
                        {"LEFT_FEEDBACK_LABEL", "FEEDBACK (L)"},
                        {"RIGHT_FEEDBACK_LABEL", "FEEDBACK (R)"}};
    };
    std::vector<const char*> frequencies;
    static const std::vector<std::string> hz = []
    {
        std::vector<std::string> texts;
        for (int i = 0; i < 100; ++i)
            texts.push_back(std::to_string(20 + i) + " Hz");
        return texts;
    }();
    for (const std::string& text : hz)
        frequencies.push_back(text.c_str());
    return StringsTable("Tessery.GlobalFX|reverb", {{"LABEL", "REVERB"},
                                                    {"LEVEL_LABEL", "LEVEL"},
                                                    {"COLOR_LABEL", "COLOR"},
                                                    {"SIZE_LABEL", "SIZE"}}) +
           ItemsTable("Tessery.GlobalFX.Reverb|typeComboBox", ReverbTypes()) +
           StringsTable("Tessery.GlobalFX|multiFX1", multiFX("FX1")) +
           StringsTable("Tessery.GlobalFX|multiFX2", multiFX("FX2")) +
           ItemsTable("Tessery.GlobalFX.MultiFX|typeComboBox", MultiFXTypes()) +
           StringsTable("Tessery.GlobalFX|EqCompressor", {{"LABEL", "EQ/COMP"},
                                                          {"AMOUNT_LABEL", "THRESHOLD"},
                                                          {"LEVEL_LABEL", "OUTPUT"},
                                                          {"LOW_BAND_GAIN_LABEL", "LF GAIN"},
                                                          {"LOW_BAND_FREQ_LABEL", "LF FREQ"},
                                                          {"HIGH_BAND_GAIN_LABEL", "HF GAIN"},
                                                          {"HIGH_BAND_FREQ_LABEL", "HF FREQ"}}) +
           ItemsTable("Tessery.Control.ComboBoxLabelPanel.CompressorType|comboBox", CompressorTypes()) +
           ItemsTable("Tessery.GlobalFX.EqCompressor|eqTypeComboBox", {"EQ OFF", "EQ ON"}) +
           StringsTable("Tessery.GlobalFX.EqCompressor.Compressor|amount", {{"LABEL_UNITS", "dB"}}) +
           StringsTable("Tessery.GlobalFX.EqCompressor.Compressor|level", {{"LABEL_UNITS", "dB"}}) +
           StringsTable("Tessery.GlobalFX.EqCompressor.Eq|lowBandGain", {{"LABEL_UNITS", "dB"}}) +
           StringsTable("Tessery.GlobalFX.EqCompressor.Eq|highBandGain", {{"LABEL_UNITS", "dB"}}) +
           ItemsTable("Tessery.Control.KnobComboBoxLabelPanel|comboBox", frequencies);
}

// --- The bench ------------------------------------------------------------------------------------

// The engine bench with the effect panels' types registered and their texts loaded; the main
// control over the effects ("fxMain") becomes the window's top control once the engine runs.
class GlobalFXTest : public EditorEngineTest
{
protected:
    // extra: further top-level templates of the test's own.
    explicit GlobalFXTest(const std::string& extra = "")
        : EditorEngineTest(
              EditorSkin(ContainerFragment("Test.Panel", "host", "") + GlobalFXTreeFragment() + extra))
    {
        struct Type
        {
            const wchar_t* name;
            NB::ControlCreateFunction create;
        };
        const Type types[] = {
            {L"Tessery.GlobalFX", &NB::CreateControl<NB::LPanel>},
            {L"Tessery.GlobalFX.Reverb", &NB::CreateControl<LReverbPanel>},
            {L"Tessery.GlobalFX.MultiFX", &NB::CreateControl<LMultiFXPanel>},
            {L"Tessery.GlobalFX.EqCompressor", &NB::CreateControl<LCompressorEQPanel>},
            {L"Tessery.GlobalFX.EqCompressor.Compressor", &NB::CreateControl<NB::LPanel>},
            {L"Tessery.GlobalFX.EqCompressor.Eq", &NB::CreateControl<NB::LPanel>},
            {L"Tessery.Control.ComboBoxLabelPanel.CompressorType", &NB::CreateControl<NB::LPanel>},
            {L"Test.FxKitPage", &NB::CreateControl<LTestFxKitPage>},
        };
        for (const Type& type : types)
            mFactory->RegisterControlCreateFunction(type.name, type.create);
    }

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadApplicationStrings(GlobalFXStrings());
        ShowTop(L"fxMain");
        // The module's answer to the main control's start (every value) is drained first, so what a
        // test reads is what it caused.
        Drain();
    }

    // The text of the error that creating the top-level template name throws; empty when none.
    std::string CreationError(const std::string& name)
    {
        RCPtr<NB::LControl> made;
        try
        {
            mFactory->CreateControlByName(made, NB::String(std::wstring(name.begin(), name.end()).c_str()),
                                          mRoot.Get());
        }
        catch (const std::exception& thrown)
        {
            return thrown.what();
        }
        return std::string();
    }

    // A control's value in its own units, as the nearest integer.
    static long Shown(const NB::LControl& control)
    {
        return std::lround(control.NormalizedToValue(control.GetValue()));
    }
};

} // namespace EditorTest
