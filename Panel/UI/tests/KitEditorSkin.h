#pragma once
// The kit page for the editor's tests and benchmarks: a skin with the kit page under the main
// control and a stand-in device view (24 pad buttons, the pad page with two layers, each an
// amplifier and a load panel, the effects button and page, the kit browser panel, the kit name
// button), its texts, and the bench over it with the real engine and the simulated module.

#include "NBFramework/Controls/ComboView.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"
#include "Panel/UI/KitPage/KitEditorTabControl.h"
#include "Panel/UI/KitPage/KitEditorView.h"
#include "Panel/UI/KitPage/KitInstrumentPanel.h"
#include "Panel/UI/KitPage/KitSizeScrollView.h"
#include "Panel/UI/UserContentExporter.h"
#include "Panel/DeviceLink/tests/TempDrive.h"
#include "Panel/UI/tests/EditorHarness.h"
#include "Simulator/Pomarch/SimulatedPorts.h"

#include <cstdio>
#include <vector>

namespace EditorTest
{

// The device view of the kit page's tests: it writes down the files the page hands it to export.
class LKitTestDeviceView : public LTestDeviceView, public IUserContentExporter
{
public:
    using LTestDeviceView::LTestDeviceView;
    HRESULT ExportUserContent(const NB::StringArray& files) override
    {
        for (int i = 0; i < files.GetCount(); ++i)
            mExported.push_back(files[i].GetData());
        return 0;
    }

    std::vector<std::wstring> mExported;
};

inline constexpr int kButtonWidth = 30;
inline constexpr int kButtonPitch = 34;

inline std::string CreateParams(std::initializer_list<const char*> names)
{
    std::string list = "<CreateParamList>";
    for (const char* name : names)
        list += std::string("<CreateParam ID=\"") + name + "\" Type=\"String\">true</CreateParam>";
    return list + "</CreateParamList>";
}

// The 24 pad buttons in a row, in pad order, tab stop = pad index.
inline std::string PadButtons()
{
    std::string buttons;
    for (int pad = 0; pad < LKitEditorView::kPadCount; ++pad)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%ls", LKitEditorView::kPadNames[pad]);
        buttons += Template("Framework.Button", name,
                            Placement(pad * kButtonPitch, 0, kButtonWidth, 20) + " TabStop=\"" +
                                std::to_string(pad) + "\" LayoutOrder=\"" + std::to_string(pad) + "\"",
                            CreateParams({"IS_RADIO", "AUTO_VALUE_SET"}));
    }
    return buttons;
}

// A layer of the pad page: its amplifier and its load panel.
inline std::string KitLayerFragment(const std::string& name, int y)
{
    return ContainerFragment("Test.Layer", name,
                             AmplifierFragment("amplifier", 0, 0) +
                                 Template("Framework.Panel", "layerLoadPanel", Placement(270, 0, 100, 40)),
                             Placement(0, y, 400, 90));
}

// A browser tree of the kit page with its 20-high rows, and its filter panel.
inline std::string KitBrowserFragment(const std::string& name, int x, int y, int width, int height)
{
    const std::string row = Template(
        "Framework.TreeViewItem", "templateItem", "XSizeToControl=\"Client\" XSizeRel=\"1\" YSizeAbs=\"20\"",
        Template("Framework.Button", "checkBox", Placement(0, 2, 16, 16) + " IsVisible=\"False\"",
                 CreateParams({"AUTO_VALUE_SET"})));
    return Template("Tessery.FileSystemTreeView", name, Placement(x, y, width, height), row);
}

inline std::string FilterFragment(int x, int y)
{
    return Template("Tessery.BrowserFilterPanel", "browserFilterPanel", Placement(x, y, 150, 20),
                    Template("Framework.TextBox", "textBox", Placement(0, 0, 150, 20) + " TabStop=\"1\""));
}

// The kit size drop-down: its view with two rows (snare center, snare rim) and the amounts.
inline std::string KitSizeComboFragment()
{
    const auto label = [](const std::string& name, int x, int y)
    { return Template("Framework.Label", name, Placement(x, y, 140, 16)); };
    std::string rows;
    const char* const names[] = {"snareCenter", "snareRim"};
    for (int i = 0; i < 2; ++i)
        rows += Template("Tessery.KitEditor.KitSizeView.InstrumentScrollView.KitInstrumentSizePanel",
                         names[i], Placement(0, i * 40, 300, 40),
                         label("kitInstrumentNameLabel", 0, 0) + label("layerASizeLabel", 0, 20) +
                             label("layerBSizeLabel", 150, 20));
    const std::string view =
        Template("Tessery.KitEditor.KitSizeView", "view", Placement(0, 24, 320, 200) + " IsVisible=\"False\"",
                 Template("Tessery.KitEditor.KitSizeView.InstrumentScrollView", "kitSizeView",
                          Placement(0, 0, 320, 120), rows) +
                     label("totalSizeAmountLabel", 0, 130) + label("availableSizeAmountLabel", 0, 150));
    return Template("Tessery.KitEditor.ComboViewKitSize", "comboViewKitSize", Placement(720, 300, 100, 20),
                    view);
}

// The kit page named name: the pad tab control with the pad page, the effects button and page, the kit
// browser panel, the kit name button and the kit size drop-down; layers gives the pad page's two layers.
inline std::string KitPageFragment(const std::string& name,
                                   const std::string& layers = KitLayerFragment("layerASettings", 0) +
                                                               KitLayerFragment("layerBSettings", 100))
{
    const std::string pageHolder = Template(
        "Framework.Panel", "pageHolder", Placement(0, 30, 860, 220),
        ContainerFragment("Tessery.KitInstrumentEditView", "kitInstrumentEditView",
                          Template("Framework.Panel", "layersPanel", Placement(0, 0, 860, 200), layers),
                          Placement(0, 0, 860, 220)));
    const std::string tabControl = ContainerFragment(
        "Tessery.KitEditor.TabControl", "tabControl",
        Template("Framework.Panel", "buttonHolder", Placement(0, 0, 860, 24), PadButtons()) + pageHolder +
            Template("Framework.Label", "panelDivider", Placement(0, 260, 200, 16)) +
            KitBrowserFragment("instrumentBrowserFileSystemTreeView", 0, 400, 240, 200) +
            FilterFragment(0, 610),
        Placement(0, 0, 860, 640));
    const std::string browserPanel = Template(
        "Framework.Panel", "kitEditorBrowserPanel", Placement(400, 300, 300, 330) + " IsVisible=\"False\"",
        Template("Framework.Button", "closeButton", Placement(0, 0, 60, 20)) +
            Template("Framework.Button", "openButton", Placement(70, 0, 60, 20)) + FilterFragment(140, 0) +
            KitBrowserFragment("fileSystemTreeView", 0, 30, 300, 200));
    return ContainerFragment(
        "Tessery.KitEditor", name,
        tabControl +
            Template("Framework.Button", "globalFXButton", Placement(0, 300, 60, 20),
                     CreateParams({"AUTO_VALUE_SET"})) +
            Template("Framework.Panel", "globalFXPanel",
                     Placement(0, 330, 100, 40) + " IsVisible=\"False\"") +
            browserPanel +
            Template("Framework.Button", "showKitBrowserButton", Placement(100, 300, 200, 20)) +
            KitSizeComboFragment(),
        Placement(0, 0, 873, 650));
}

// The kit page "kit" under the main control and a stand-in device view; layers gives the pad page's
// two layers.
inline std::string KitTreeFragment(const std::string& layers = KitLayerFragment("layerASettings", 0) +
                                                               KitLayerFragment("layerBSettings", 100))
{
    return ContainerFragment("Tessery.MainControl", "host",
                             ContainerFragment("Test.KitDeviceView", "viewDevice",
                                               KitPageFragment("kit", layers), Placement(0, 0, 873, 650)),
                             Placement(0, 0, 873, 650));
}

// The control types of the kit page's templates (KitPageFragment).
inline void RegisterKitPageTypes(NB::IControlFactory& factory)
{
    const struct
    {
        const wchar_t* name;
        NB::ControlCreateFunction create;
    } types[] = {
        {L"Tessery.KitEditor", &NB::CreateControl<LKitEditorView>},
        {L"Tessery.KitEditor.TabControl", &NB::CreateControl<NB::LKitEditorTabControl>},
        {L"Tessery.KitInstrumentEditView", &NB::CreateControl<LKitInstrumentPanel>},
        {L"Tessery.FileSystemTreeView", &NB::CreateControl<LFileSystemTreeView>},
        {L"Tessery.BrowserFilterPanel", &NB::CreateControl<NB::LPanel>},
        {L"Tessery.KitEditor.ComboViewKitSize", &NB::CreateControl<NB::LComboView>},
        {L"Tessery.KitEditor.KitSizeView", &NB::CreateControl<NB::LScrollView>},
        {L"Tessery.KitEditor.KitSizeView.InstrumentScrollView", &NB::CreateControl<LKitSizeScrollView>},
        {L"Tessery.KitEditor.KitSizeView.InstrumentScrollView.KitInstrumentSizePanel",
         &NB::CreateControl<NB::LPanel>},
    };
    for (const auto& type : types)
        factory.RegisterControlCreateFunction(type.name, type.create);
}

// The skin's top-level templates the kit page creates: the instrument dropper and the context menu.
inline std::string KitTopLevelTemplates()
{
    return Template("Framework.FileDropper", "fileDropper", "XSizeAbs=\"120\" YSizeAbs=\"20\"") +
           Template("Framework.PopupMenu", "contextMenu", "XSizeAbs=\"160\" YSizeAbs=\"20\"",
                    Template("Framework.MenuItem", "templateItem",
                             "XSizeToControl=\"Client\" XSizeRel=\"1\" YSizeAbs=\"20\""));
}

inline const char* const kPadDividerTexts[] = {
    "Snare Center", "Snare Rim",    "Tom 1 Center", "Tom 1 Rim",    "Tom 2 Center",
    "Tom 2 Rim",    "Tom 3 Center", "Tom 3 Rim",    "Tom 4 Center", "Tom 4 Rim",
    "Ride Bell",    "Ride Bow",     "Ride Edge",    "Crash 1 Bow",  "Crash 1 Edge",
    "Crash 2 Bow",  "Crash 2 Edge", "Crash 3 Bow",  "Crash 3 Edge", "Hi Hat Bow",
    "Hi Hat Edge",  "Hi Hat Pedal", "Kick 1",       "Kick 2",       "Global FX",
};

inline std::string KitStrings()
{
    std::string divider = "<StringTable ID=\"Tessery.KitEditor.TabControl|panelDivider\">";
    for (size_t i = 0; i < std::size(kPadDividerTexts); ++i)
    {
        char key[16];
        std::snprintf(key, sizeof key, "ITEM.%02u", static_cast<unsigned>(i));
        divider += std::string("<String ID=\"") + key + "\"><Locale LCID=\"0x0009\">" + kPadDividerTexts[i] +
                   "</Locale></String>";
    }
    divider += "</StringTable>\n";
    return divider +
           "<StringTable ID=\"Tessery.KitEditor|showKitBrowserButton\">"
           "<String ID=\"LABEL\"><Locale LCID=\"0x0009\">UNTITLED</Locale></String>"
           "<String ID=\"LABEL_WITH_VALUE\"><Locale LCID=\"0x0009\">%s</Locale></String></StringTable>\n"
           "<StringTable ID=\"Test.KitDeviceView|kit\">"
           "<String ID=\"EXPORT_KIT_FILE_MENU_TEXT\"><Locale LCID=\"0x0009\">Export Kit "
           "File</Locale></String>"
           "<String ID=\"EXPORT_INSTRUMENT_FILE_MENU_TEXT\"><Locale LCID=\"0x0009\">Export Instrument "
           "File</Locale></String>"
           "<String ID=\"KIT_FILE_OPEN_ERROR_MESSAGE_BOX_TEXT\"><Locale LCID=\"0x0009\">The kit file %s "
           "could not "
           "be opened.</Locale></String>"
           "<String ID=\"KIT_FILE_OPEN_ERROR_MESSAGE_BOX_CAPTION\"><Locale LCID=\"0x0009\">Open Kit "
           "File</Locale></String></StringTable>\n";
}

// The application table's names of the browsers' roots.
inline const std::map<std::wstring, std::wstring> kBrowserRootTexts = {
    {L"INSTRURMENT_BROWSER_USER_FILES_STRING", L"USER INSTRUMENTS"},
    {L"INSTRURMENT_BROWSER_FACTORY_FILES_STRING", L"PRESET INSTRUMENTS"},
    {L"KIT_BROWSER_USER_FILES_STRING", L"USER KITS "},
    {L"KIT_BROWSER_FACTORY_FILES_STRING", L"PRESET KITS"},
};

// The level of a pad's layer as the module holds it.
inline int32_t LayerLevelID(int pad, int layer)
{
    return ParamLayout::GetPadLayerFirstID(pad, layer) + ParamLayout::kLayerAmplifierOffset +
           LAmplifierPanel::kLevelOffset;
}

class KitEditorEngineTest : public EditorEngineTest
{
protected:
    explicit KitEditorEngineTest(const std::string& layers = KitLayerFragment("layerASettings", 0) +
                                                             KitLayerFragment("layerBSettings", 100))
        : EditorEngineTest(EditorSkin(KitTreeFragment(layers) + KitTopLevelTemplates()))
    {
        mFactory->RegisterControlCreateFunction(L"Test.KitDeviceView",
                                                &NB::CreateControl<LKitTestDeviceView>);
        RegisterKitPageTypes(*mFactory);
        for (const auto& [key, text] : kBrowserRootTexts)
            mEngineHost.mTexts[key] = text;
        // Every pad button inside the window, so that a click reaches it.
        mServices.mClientSize = {873, 650};
    }

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadApplicationStrings(Strings());
        // The window's top control again, now that the view's texts are loaded.
        ShowTop(L"host");
        // The pad selection the view makes once attached asks the engine for the pad's values.
        Drain();
        mView = Find<LKitEditorView>(L"viewDevice/kit");
        ASSERT_TRUE(mView);
        mPanel = mView->GetTabControl()->GetKitInstrumentPanel();
        ASSERT_TRUE(mPanel);
    }

    // The string tables loaded before the page is made.
    virtual std::string Strings() const { return KitStrings(); }

    void ClickPad(int pad)
    {
        const NB::RCPtr<NB::LControl> button = mView->GetTabControl()->GetTabButton(pad);
        ASSERT_TRUE(button) << pad;
        const NB::PointT<long> origin = Origin(*button);
        const NB::LControl* hit = mRoot->HitTest({origin.x + 5, origin.y + 5}, false, nullptr);
        // The click lands on the button, nothing over it.
        EXPECT_EQ(hit, button.Get()) << origin.x << "," << origin.y << " "
                                     << (hit ? NBTest::Narrow(hit->GetName().GetData())
                                             : std::string("none"));
        Press(origin.x + 5, origin.y + 5);
        Release(origin.x + 5, origin.y + 5);
    }

    // The level the pad page's layer shows.
    long ShownLevel(int layer)
    {
        const auto amplifier = Find<LAmplifierPanel>(std::wstring(L"viewDevice/kit/tabControl/pageHolder/"
                                                                  L"kitInstrumentEditView/layersPanel/") +
                                                     LKitInstrumentPanel::kLayerNames[layer] + L"/amplifier");
        if (!amplifier)
            return -1;
        const auto control = amplifier->GetControlAt(LAmplifierPanel::kLevelOffset);
        return std::lround(control->NormalizedToValue(control->GetValue()));
    }

    void SetOnModule(int32_t id, uint8_t value)
    {
        ASSERT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(id), NB::Variant(value))) << id;
        ASSERT_TRUE(WaitForModule(id, NB::Variant(value)));
    }

    int32_t KitFirstID() const { return mView->GetFirstParamID(); }

    NB::RCPtr<LKitEditorView> mView;
    NB::RCPtr<LKitInstrumentPanel> mPanel;
};

// The kit page with the module's drives on folders of the test: the instruments and kits folders of
// both, and a user instrument ":User\\Snare.kin" whose layer level is 55.
class KitEditorDriveTest : public KitEditorEngineTest
{
protected:
    void ConfigureEngine(EngineTest::LTestEngine&) override
    {
        if (!mDriveA.IsMapped() || !mDriveB.IsMapped())
            return;
        CreateDirectoryW((mDriveB.Root() + L"INSTRUMENTS").c_str(), nullptr);
        CreateDirectoryW((mDriveB.Root() + L"INSTRUMENTS\\User").c_str(), nullptr);
        CreateDirectoryW((mDriveA.Root() + L"INSTRUMENTS").c_str(), nullptr);
        CreateDirectoryW((mDriveA.Root() + L"KITS").c_str(), nullptr);
        CreateDirectoryW((mDriveB.Root() + L"KITS").c_str(), nullptr);
        const auto setRoots = mSimulator.Find<KSIM_SetDriveRootsFn>("KSIM_SetDriveRoots");
        setRoots(mDriveA.Root().c_str(), mDriveB.Root().c_str());
    }

    void SetUp() override
    {
        if (!mDriveA.IsMapped() || !mDriveB.IsMapped())
            GTEST_SKIP() << "no drive letter could be mapped";
        KitEditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitUntil([&] { return mEngine->GetRootB() == mDriveB.Root().c_str(); }));
        // An instrument whose layer level is 55, saved as a user instrument.
        const int32_t level = mEngine->GetFirstParamID() + ParamLayout::kInstrumentLayerFirstID +
                              ParamLayout::kLayerAmplifierOffset + LAmplifierPanel::kLevelOffset;
        SetOnModule(level, 55);
        ASSERT_EQ(S_OK,
                  mEngine->SaveInstrumentFile((mDriveB.Root() + L"INSTRUMENTS\\User\\Snare.kin").c_str()));
    }

    TempDrive mDriveA{L"kitA"};
    TempDrive mDriveB{L"kitB"};
};

} // namespace EditorTest
