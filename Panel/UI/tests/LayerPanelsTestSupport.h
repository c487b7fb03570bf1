#pragma once
// The bench of the layer panels' tests: skin fragments of the layer panel and its children, the
// editor's types they need, and a mirror tree whose layers are real layer panels (pad 0's two
// layers on the kit page, the instrument page's layer). String tables are loaded before the tree
// is made ("tree", shown in SetUp), so the panels find their texts as the editor's do.

#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/RangeSlider.h"
#include "NBFramework/TestSupport/TempFolder.h"
#include "Panel/Engine/ChunkFile.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/tests/FileTestModel.h"
#include "Panel/Engine/tests/InstrumentTestZones.h"
#include "Panel/UI/KitPage/KitSizeScrollView.h"
#include "Panel/UI/KitPage/LayerLoadPanel.h"
#include "Panel/UI/KitPage/LayerPanel.h"
#include "Panel/UI/KitPage/TonePanel.h"
#include "Panel/UI/KitPage/VelocityDynamicsPanel.h"
#include "Panel/UI/InstrumentPage/VelocityRangePanel.h"
#include "Panel/UI/tests/EditorHarness.h"

#include <utility>
#include <vector>

namespace LayerTest
{

using namespace EditorTest;

// --- Skin fragments -------------------------------------------------------------------------------

// A button that toggles its value on each click.
inline std::string ToggleFragment(const std::string& name, const std::string& placement)
{
    return Template("Framework.Button", name, placement,
                    "<CreateParamList><CreateParam ID=\"AUTO_VALUE_SET\" Type=\"String\">true</CreateParam>"
                    "</CreateParamList>");
}

// "Tessery.LayerSettings.Tone", 260 x 80: three knob composites and the filter-type toggle.
inline std::string ToneFragment(int x, int y)
{
    return Template("Tessery.LayerSettings.Tone", "tone", Placement(x, y, 260, 80),
                    KnobCompositeFragment("semitoneTune", 0, 0) + KnobCompositeFragment("fineTune", 65, 0) +
                        KnobCompositeFragment("filterCuttoff", 130, 0) +
                        Template("Tessery.Control.FilterType", "filterType", Placement(195, 0, 60, 30),
                                 ToggleFragment("button", Placement(0, 0, 60, 30))));
}

// "Tessery.LayerSettings.VelocityDynamics", 160 x 180: four slider composites.
inline std::string VelocityDynamicsFragment(int x, int y)
{
    return Template("Tessery.LayerSettings.VelocityDynamics", "velocityDynamics", Placement(x, y, 160, 180),
                    SliderCompositeFragment("velocityToDecay", 0, 0) +
                        SliderCompositeFragment("velocityToTune", 0, 45) +
                        SliderCompositeFragment("velocityToFilter", 0, 90) +
                        SliderCompositeFragment("velocityToVolume", 0, 135));
}

// A numeric up/down of that name, 40 x 16.
inline std::string FieldFragment(const std::string& name, int x, int y)
{
    return Template("Framework.NumericUpDown", name, Placement(x, y, 40, 16) + " TabStop=\"1\"",
                    Template("Framework.TextBox", "textBox", Placement(0, 0, 30, 16) + " TabStop=\"1\"") +
                        Template("Framework.Button", "buttonUp", Placement(30, 0, 10, 8)) +
                        Template("Framework.Button", "buttonDown", Placement(30, 8, 10, 8)));
}

// "Tessery.LayerSettings.VelocityRange", 430 x 40: the two fields and the range slider, whose
// thumbs are bars reaching out from its markers.
inline std::string VelocityRangeFragment(int x, int y)
{
    return Template("Tessery.LayerSettings.VelocityRange", "velocityRange", Placement(x, y, 430, 40),
                    FieldFragment("rangeLow", 0, 0) + FieldFragment("rangeHigh", 0, 20) +
                        Template("Tessery.RangeSlider", "rangeSlider", Placement(160, 10, 68, 20),
                                 Template("Framework.Button", "thumbStart", Placement(-108, 0, 110, 20)) +
                                     Template("Framework.Button", "thumbEnd", Placement(108, 0, 110, 20))));
}

// "Tessery.LayerSettings", 430 x 255, with every child of the editor's layer.
inline std::string LayerFragment(const std::string& name, int x, int y)
{
    return Template("Tessery.LayerSettings", name, Placement(x, y, 430, 255),
                    Template("Tessery.KitInstrumentEditView.LayersPanel.LayerLoadPanel", "layerLoadPanel",
                             Placement(0, 0, 200, 20) + " TabStop=\"1\"",
                             "<SubControl Class=\"Framework.Label\" Name=\"layerName\" " +
                                 Placement(0, 0, 200, 20) + "/>\n") +
                        Template("Framework.Button", "playLayerButton", Placement(210, 0, 40, 20)) +
                        Template("Tessery.Control.IsLoopedButtonLabel", "isLooped", Placement(260, 0, 60, 20),
                                 ToggleFragment("button", Placement(0, 0, 60, 20))) +
                        AmplifierFragment("amplifier", 0, 25) + ToneFragment(0, 110) +
                        VelocityDynamicsFragment(265, 25) + VelocityRangeFragment(0, 210));
}

// The main control over pad 0's two layers (kit page) and the instrument page's layer.
inline std::string LayerTreeFragment()
{
    return ContainerFragment(
        "Tessery.MainControl", "tree",
        ContainerFragment("Test.DeviceView", "viewDevice",
                          ContainerFragment("Test.KitPage", "kit",
                                            ContainerFragment("Test.KitInstrument", "pad0",
                                                              LayerFragment("layer0", 0, 0) +
                                                                  LayerFragment("layer1", 440, 0),
                                                              Placement(0, 0, 873, 260)),
                                            Placement(0, 0, 873, 260)) +
                              ContainerFragment("Test.InstrumentPage", "instrument",
                                                LayerFragment("layer", 0, 0), Placement(0, 270, 873, 260)),
                          Placement(0, 0, 873, 540)),
        Placement(0, 0, 873, 650));
}

// The top-level templates of the two droppers that the browsers and lists drag.
inline std::string DropperFragments()
{
    return Template("Framework.FileDropper", "fileDropper", "XSizeAbs=\"80\" YSizeAbs=\"16\"") +
           Template("Tessery.MultiFileDropper", "multiFileDropper", "XSizeAbs=\"80\" YSizeAbs=\"32\"");
}

// One string table of the "Tessery" application: (key, English text) pairs.
inline std::string StringTable(const std::string& id,
                               std::initializer_list<std::pair<const char*, const char*>> entries)
{
    std::string table = "<StringTable ID=\"" + id + "\">";
    for (const auto& entry : entries)
        table += "<String ID=\"" + std::string(entry.first) + "\"><Locale LCID=\"0x0009\">" + entry.second +
                 "</Locale></String>";
    return table + "</StringTable>\n";
}

// The texts the layer panels look up, as the editor's string tables give them.
inline std::string LayerStrings()
{
    return StringTable("Tessery.Control.IsLoopedButtonLabel|button",
                       {{"LABEL_LOOP_ON", "LOOP ON"}, {"LABEL_LOOP_OFF", "LOOP OFF"}}) +
           StringTable("Tessery.Control.FilterType|button",
                       {{"LABEL_LOWPASS", "LOPASS"}, {"LABEL_HIPASS", "HIPASS"}}) +
           StringTable("Tessery.LayerSettings|layerLoadPanel",
                       {{"DELETE_CONTEXT_MENU_TEXT", "Delete Instrument"}}) +
           StringTable("Tessery.LayerSettings|tone", {{"SEMITONE_TUNE_LABEL", "SEMI"},
                                                      {"FINE_TUNE_LABEL", "FINE"},
                                                      {"FILTER_CUTOFF_LABEL", "CUTOFF"}}) +
           StringTable("Tessery.LayerSettings|velocityDynamics", {{"VELOCITY_TO_DECAY_LABEL", "Decay"},
                                                                  {"VELOCITY_TO_TUNE_LABEL", "Pitch"},
                                                                  {"VELOCITY_TO_FILTER_LABEL", "Filter"},
                                                                  {"VELOCITY_TO_VOLUME_LABEL", "Vol"}});
}

// The first ids of the tree's layers (the engine's root starts at 0).
constexpr int32_t kKitLayer0ID = ParamLayout::GetPadLayerFirstID(0, 0);
constexpr int32_t kKitLayer1ID = ParamLayout::GetPadLayerFirstID(0, 1);
constexpr int32_t kInstrumentLayerID = ParamLayout::kInstrumentLayerFirstID;
constexpr wchar_t kKitLayer0Path[] = L"viewDevice/kit/pad0/layer0";
constexpr wchar_t kKitLayer1Path[] = L"viewDevice/kit/pad0/layer1";
constexpr wchar_t kInstrumentLayerPath[] = L"viewDevice/instrument/layer";

// A text value as the module stores an instrument path (UTF-8).
inline NB::Variant TextValue(const char* text)
{
    NB::Variant value;
    value.SetString(text);
    return value;
}

// A control's value in its own units, as the user reads it.
inline long Shown(const NB::LControl& control)
{
    return std::lround(control.NormalizedToValue(control.GetValue()));
}

// One bound parameter of a panel: its offset, its control's range and its signedness.
struct BoundRow
{
    int32_t offset;
    int minimum;
    int maximum;
    bool isSigned;
};

// --- The bench ------------------------------------------------------------------------------------

// Registers the types of a layer panel and its children; layerPanel builds "Tessery.LayerSettings" (a
// test may give a panel of its own). The factory keeps the first creator of a type.
inline void RegisterLayerPanelTypes(NB::IControlFactory& factory,
                                    NB::ControlCreateFunction layerPanel = &NB::CreateControl<LLayerPanel>)
{
    struct Type
    {
        const wchar_t* name;
        NB::ControlCreateFunction create;
    };
    const Type types[] = {
        {L"Tessery.LayerSettings", layerPanel},
        {L"Tessery.KitInstrumentEditView.LayersPanel.LayerLoadPanel", &NB::CreateControl<LLayerLoadPanel>},
        {L"Tessery.LayerSettings.Tone", &NB::CreateControl<LTonePanel>},
        {L"Tessery.LayerSettings.VelocityDynamics", &NB::CreateControl<LVelocityDynamicsPanel>},
        {L"Tessery.LayerSettings.VelocityRange", &NB::CreateControl<LVelocityRangePanel>},
        {L"Tessery.Control.FilterType", &NB::CreateControl<NB::LPanel>},
        {L"Tessery.Control.IsLoopedButtonLabel", &NB::CreateControl<NB::LPanel>},
        {L"Tessery.RangeSlider", &NB::CreateControl<NB::LRangeSlider>},
    };
    for (const Type& type : types)
        factory.RegisterControlCreateFunction(type.name, type.create);
}

// The engine bench with the layer panels' types; a plain "host", and the skin's template "tree"
// (or another the test names) shown once the string tables are loaded.
class LayerEngineTest : public EditorEngineTest
{
protected:
    explicit LayerEngineTest(const std::string& templates = LayerTreeFragment(), const wchar_t* top = L"tree")
        : EditorEngineTest(EditorSkin(ContainerFragment("Test.Panel", "host", "") + templates)), mTop(top)
    {
        RegisterLayerPanelTypes(*mFactory);
        struct Type
        {
            const wchar_t* name;
            NB::ControlCreateFunction create;
        };
        const Type types[] = {
            {L"Tessery.KitEditor.KitSizeView.InstrumentScrollView", &NB::CreateControl<LKitSizeScrollView>},
            {L"Tessery.KitEditor.KitSizeView.InstrumentScrollView.KitInstrumentSizePanel",
             &NB::CreateControl<NB::LPanel>},
            {L"Tessery.MultiFileDropper", &NB::CreateControl<NB::LMultiFileDropper>},
        };
        for (const Type& type : types)
            mFactory->RegisterControlCreateFunction(type.name, type.create);
        // The whole tree inside the window, so that the pointer reaches every layer.
        mServices.mClientSize = {900, 700};
    }

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadApplicationStrings(Strings());
        ShowTop(mTop);
    }

    // The string tables loaded before the tree is made.
    virtual std::string Strings() const { return LayerStrings(); }

    // Stores a value in the module through the engine, as a loaded kit or instrument does.
    void Store(int32_t id, const NB::Variant& value)
    {
        ASSERT_GE(mEngine->SetParamValue(NB::ParamDescriptor(id), value), 0) << id;
    }

    static NB::Variant AsSent(const BoundRow& row, int value)
    {
        return row.isSigned ? NB::Variant(static_cast<int8_t>(value))
                            : NB::Variant(static_cast<uint8_t>(value));
    }

    // Every integer of the row's range: from the engine it shows as itself and nothing goes back;
    // set on the control it reaches the module as exactly that integer, in the row's width.
    void ExpectRoundTrips(int32_t firstID, const BoundRow& row, NB::LControl& control)
    {
        const int32_t id = firstID + row.offset;
        for (int value = row.minimum; value <= row.maximum; ++value)
        {
            const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
            Main()->ApplyParamValue(NB::ParamDescriptor(id), AsSent(row, value));
            ASSERT_EQ(Shown(control), value) << id;
            ASSERT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets) << "an applied value does not go back";
        }
        // The control shows the maximum now: every value below it, then the maximum again, is a change.
        for (int value = row.minimum; value <= row.maximum; ++value)
        {
            control.SetRangeValue(value);
            ASSERT_TRUE(WaitForModule(id, AsSent(row, value))) << id << " " << value;
        }
    }

    const wchar_t* mTop;
};

// A file of exactly that many bytes (sparse where the file system allows), for sample sizes.
inline bool WriteSizedFile(const std::wstring& path, int64_t size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER end;
    end.QuadPart = size;
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return sized;
}

} // namespace LayerTest

namespace LayerTest
{

// Two content drives in a scratch folder, each with its samples and instruments folders, made the
// engine's roots: root A "A\", root B "B\".
class ContentDrives
{
public:
    explicit ContentDrives(LRootModuleEngine& engine)
    {
        for (const wchar_t* folder : {L"A\\SAMPLES", L"A\\INSTRUMENTS", L"B\\SAMPLES", L"B\\INSTRUMENTS"})
            mFolder.MakeFolder(folder);
        engine.GetFolders().SetRoots((mFolder.Path() + L"\\A\\").c_str(),
                                     (mFolder.Path() + L"\\B\\").c_str());
    }

    // The full path of a file below the scratch folder ("A\SAMPLES\kick.wav").
    std::wstring PathOf(const std::wstring& relative) const { return mFolder.PathOf(relative); }
    bool WriteFile(const std::wstring& relative, const std::vector<uint8_t>& bytes) const
    {
        return mFolder.WriteFile(relative, std::string(bytes.begin(), bytes.end()));
    }

    // An instrument file at relative with one multi-sample whose zones play the stored sample
    // paths ("kick.wav" on drive A, ":kick.wav" on drive B), one zone each.
    bool WriteInstrument(const std::wstring& relative, const std::vector<const wchar_t*>& samples) const
    {
        LFileTestModel model;
        std::vector<InstrumentFileTest::ZoneSpec> zones;
        for (const wchar_t* sample : samples)
            zones.push_back({sample, 0, 127});
        InstrumentFileTest::SetSingle(model, zones);
        LChunkWriter writer;
        ParamSetList updates;
        return BuildInstrumentFile(model, NB::String(), writer, updates) == S_OK &&
               WriteFile(relative, writer.GetBytes());
    }

private:
    NBTest::TempFolder mFolder{L"layer"};
};

} // namespace LayerTest
