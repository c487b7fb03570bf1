#pragma once
// The kit page for the editor's tests and benchmarks: a skin with the kit page under the main
// control and a stand-in device view (24 pad buttons, the pad page with two layers, each an
// amplifier and a load panel, the effects button and page, the kit browser panel, the kit name
// button), its texts, and the bench over it with the real engine and the simulated module.

#include "Panel/UI/KitEditorTabControl.h"
#include "Panel/UI/KitEditorView.h"
#include "Panel/UI/KitInstrumentPanel.h"
#include "Panel/UI/tests/EditorHarness.h"

#include <cstdio>

namespace EditorTest
{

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
inline std::string LayerFragment(const std::string& name, int y)
{
    return ContainerFragment("Test.Layer", name,
                             AmplifierFragment("amplifier", 0, 0) +
                                 Template("Framework.Panel", "layerLoadPanel", Placement(270, 0, 100, 40)),
                             Placement(0, y, 400, 90));
}

// The kit page "kit" under the main control and a stand-in device view.
inline std::string KitTreeFragment()
{
    const std::string pageHolder = Template(
        "Framework.Panel", "pageHolder", Placement(0, 30, 860, 220),
        ContainerFragment("Tessery.KitInstrumentEditView", "kitInstrumentEditView",
                          Template("Framework.Panel", "layersPanel", Placement(0, 0, 860, 200),
                                   LayerFragment("layerASettings", 0) + LayerFragment("layerBSettings", 100)),
                          Placement(0, 0, 860, 220)));
    const std::string tabControl = ContainerFragment(
        "Tessery.KitEditor.TabControl", "tabControl",
        Template("Framework.Panel", "buttonHolder", Placement(0, 0, 860, 24), PadButtons()) + pageHolder +
            Template("Framework.Label", "panelDivider", Placement(0, 260, 200, 16)),
        Placement(0, 0, 860, 280));
    const std::string browserPanel = Template(
        "Framework.Panel", "kitEditorBrowserPanel", Placement(400, 300, 300, 60) + " IsVisible=\"False\"",
        Template("Framework.Button", "closeButton", Placement(0, 0, 60, 20)) +
            Template("Framework.Button", "openButton", Placement(70, 0, 60, 20)));
    const std::string kit = ContainerFragment(
        "Tessery.KitEditor", "kit",
        tabControl +
            Template("Framework.Button", "globalFXButton", Placement(0, 300, 60, 20),
                     CreateParams({"AUTO_VALUE_SET"})) +
            Template("Framework.Panel", "globalFXPanel",
                     Placement(0, 330, 100, 40) + " IsVisible=\"False\"") +
            browserPanel + Template("Framework.Button", "showKitBrowserButton", Placement(100, 300, 200, 20)),
        Placement(0, 0, 860, 400));
    return ContainerFragment(
        "Tessery.MainControl", "host",
        ContainerFragment("Test.DeviceView", "viewDevice", kit, Placement(0, 0, 873, 650)),
        Placement(0, 0, 873, 650));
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
           "<String ID=\"LABEL_WITH_VALUE\"><Locale LCID=\"0x0009\">%s</Locale></String></StringTable>\n";
}

// The level of a pad's layer as the module holds it.
inline int32_t LayerLevelID(int pad, int layer)
{
    return ParamLayout::GetPadLayerFirstID(pad, layer) + ParamLayout::kLayerAmplifierOffset +
           LAmplifierPanel::kLevelOffset;
}

class KitEditorEngineTest : public EditorEngineTest
{
protected:
    KitEditorEngineTest() : EditorEngineTest(EditorSkin(KitTreeFragment()))
    {
        const struct
        {
            const wchar_t* name;
            NB::ControlCreateFunction create;
        } types[] = {
            {L"Tessery.KitEditor", &NB::CreateControl<LKitEditorView>},
            {L"Tessery.KitEditor.TabControl", &NB::CreateControl<NB::LKitEditorTabControl>},
            {L"Tessery.KitInstrumentEditView", &NB::CreateControl<LKitInstrumentPanel>},
        };
        for (const auto& type : types)
            mFactory->RegisterControlCreateFunction(type.name, type.create);
        // Every pad button inside the window, so that a click reaches it.
        mServices.mClientSize = {873, 650};
    }

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadApplicationStrings(KitStrings());
        // The window's top control again, now that the view's texts are loaded.
        ShowTop(L"host");
        // The pad selection the view makes once attached asks the engine for the pad's values.
        Drain();
        mView = Find<LKitEditorView>(L"viewDevice/kit");
        ASSERT_TRUE(mView);
        mPanel = mView->GetTabControl()->GetKitInstrumentPanel();
        ASSERT_TRUE(mPanel);
    }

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

} // namespace EditorTest
