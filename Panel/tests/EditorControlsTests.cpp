// The editor's control types: the names registered and their order, every "Tessery." class the
// editor's skin uses resolves, and each name builds its class through the factory.

#include "Panel/EditorControls.h"

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlDescriptor.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/LayoutDescriptor.h"
#include "NBFramework/ControlBase/tests/FixedWidthMeasurement.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"
#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Controls/RadioSelector.h"
#include "NBFramework/Controls/TabControl.h"
#include "Panel/AboutDlg.h"
#include "Panel/UI/Browsers/InstrumentFileSystemTreeView.h"
#include "Panel/UI/InstrumentPage/InstrumentPanel.h"
#include "Panel/UI/KitPage/KitEditorTabControl.h"
#include "Panel/UI/KitPage/KitEditorView.h"
#include "Panel/UI/KitPage/KitInstrumentPanel.h"
#include "Panel/UI/KitPage/LayerLoadPanel.h"
#include "Panel/UI/KitPage/LayerPanel.h"
#include "Panel/UI/InstrumentPage/PedalRangesPanel.h"
#include "Panel/UI/Browsers/SampleBrowserTreeView.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace NB;

namespace
{

// The registration order: the types with classes of their own, then the plain panels.
const wchar_t* const kExpectedNames[] = {
    L"Tessery.MainControl",
    L"Tessery.MainControl.DeviceView",
    L"Tessery.MainControl.DeviceView.KitInstrumentTabControl",
    L"Tessery.DialogAbout",
    L"Tessery.KitEditor",
    L"Tessery.KitEditor.TabControl",
    L"Tessery.KitInstrumentEditView",
    L"Tessery.KitInstrumentEditView.InstrumentSettings",
    L"Tessery.KitEditor.KitMidiSettings",
    L"Tessery.LayerSettings.Amplifier",
    L"Tessery.Control.KnobNumericUpDownLabelPanel",
    L"Tessery.Control.SliderNumericUpDownLabelPanel",
    L"Tessery.Control.KnobComboBoxLabelPanel",
    L"Tessery.LayerSettings",
    L"Tessery.KitInstrumentEditView.LayersPanel.LayerLoadPanel",
    L"Tessery.LayerSettings.Tone",
    L"Tessery.LayerSettings.VelocityDynamics",
    L"Tessery.KitEditor.KitSizeView.InstrumentScrollView",
    L"Tessery.KitEditor.KitSizeView",
    L"Tessery.KitEditor.ComboViewKitSize",
    L"Tessery.KitEditor.KitEditorBrowserPanel",
    L"Tessery.GlobalFX.Reverb",
    L"Tessery.GlobalFX.MultiFX",
    L"Tessery.GlobalFX.EqCompressor",
    L"Tessery.InstrumentEditor.CymbalView",
    L"Tessery.LayerSettings.VelocityRange",
    L"Tessery.InstrumentEditor",
    L"Tessery.FileSystemTreeView",
    L"Tessery.InstrumentBrowserFileSystemTreeView",
    L"Tessery.SampleBrowser",
    L"Tessery.SampleBrowser.TemplateItem",
    L"Tessery.SampleSettings.SampleControl",
    L"Tessery.SamplesListBox",
    L"Tessery.VelocityRangeListBox",
    L"Tessery.Dialog.EditVelocityRange",
    L"Tessery.Dialog.AddVelocityRanges",
    L"Tessery.ImportSamplesDialog",
    L"Tessery.InstrumentEditor.CymbalView.RadioButtonSelector",
    L"Tessery.InstrumentEditor.PedalView",
    L"Tessery.DialogAutoMap",
    L"Tessery.Dialog.ChangeModes",
    L"Tessery.Dialog.NewInstrument",
    L"Tessery.ImportSamplesDialog.NewFolderDialog",
    L"Tessery.MultiFileDropper",
    L"Tessery.MultiStateButton.ThreeStateButton",
    L"Tessery.RangeSlider",
    L"Tessery.BrowserFilterPanel",
    L"Tessery.Control.ComboBoxLabelPanel",
    L"Tessery.Control.ComboBoxLabelPanel.ChordMode",
    L"Tessery.Control.ComboBoxLabelPanel.CompressorType",
    L"Tessery.Control.ComboBoxLabelPanel.MidiChannel",
    L"Tessery.Control.ComboBoxLabelPanel.MuteGroup",
    L"Tessery.Control.ComboBoxLabelPanel.NoteOffMode",
    L"Tessery.Control.ComboBoxLabelPanel.OutputDestination",
    L"Tessery.Control.ComboBoxLabelPanel.OutputMode",
    L"Tessery.Control.ComboBoxLabelPanel.PolyphonicPriority",
    L"Tessery.Control.FilterType",
    L"Tessery.Control.GateTime",
    L"Tessery.Control.IsLoopedButtonLabel",
    L"Tessery.Control.NumericUpDownLabelPanel",
    L"Tessery.GlobalFX",
    L"Tessery.GlobalFX.EqCompressor.Compressor",
    L"Tessery.GlobalFX.EqCompressor.Eq",
    L"Tessery.GlobalFX.MultiFX.DoublerSlapback",
    L"Tessery.GlobalFX.MultiFX.FlangerChorus",
    L"Tessery.GlobalFX.MultiFX.MonoPingPongDelay",
    L"Tessery.GlobalFX.MultiFX.StereoDelay",
    L"Tessery.GlobalFX.MultiFX.Vibrato",
    L"Tessery.GlobalFX.MultiFX.XOverDelay",
    L"Tessery.InstrumentEditor.CymbalView.MSampleEnableView",
    L"Tessery.InstrumentEditor.CymbalView.RangesView",
    L"Tessery.InstrumentEditor.PanelHeader",
    L"Tessery.InstrumentEditor.SampleBrowserPanel",
    L"Tessery.InstrumentEditor.SampleControl.SamplesListPanel",
    L"Tessery.InstrumentEditor.SampleControl.VelocityRangePanel",
    L"Tessery.KitEditor.KitSizeView.InstrumentScrollView.KitInstrumentSizePanel",
    L"Tessery.KitEditor.TabControl.ButtonHolder",
    L"Tessery.KitEditor.TabControl.PageHolder",
    L"Tessery.KitInstrumentEditView.InstrumentSettings.ExtraNotesPanel",
    L"Tessery.KitInstrumentEditView.InstrumentSettings.FXSettings",
    L"Tessery.KitInstrumentEditView.InstrumentSettings.MidiNoteSettings",
    L"Tessery.KitInstrumentEditView.InstrumentSettings.MidiTriggerSettings",
    L"Tessery.KitInstrumentEditView.LayersPanel",
    L"Tessery.LayerLabels",
    L"Tessery.MainControl.DeviceView.ControllerBody",
    L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.ButtonHolder",
    L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.PageHolder",
    L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.PageHolder.InstrumentPage.PanelHeader",
    L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.PageHolder.InstrumentPage.SamplePanel."
    L"SampleControl."
    L"TopPanel",
    L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.PageHolder.InstrumentPage.SamplePanel."
    L"SampleControl."
    L"TopPanel.RoundRobinInfo",
    L"Tessery.MainControl.DeviceView.Toolbar",
    L"Tessery.RangesView",
    L"Tessery.SampleSettings",
    L"Tessery.SampleSettings.SampleControl.TopPanel",
    L"Tessery.SampleSettings.SampleControl.TopPanel.RoundRobinInfo",
};
constexpr size_t kEditorTypeCount = 95;

std::vector<std::wstring> RegisteredNames()
{
    NBTest::CallLog log;
    const RCPtr<NBTest::FakeControlFactory> factory(new NBTest::FakeControlFactory(&log, 1));
    RegisterEditorControlTypes(*factory);
    return factory->mRegisteredTypes;
}

void CollectEditorClasses(const LControlDescriptor& descriptor, std::set<std::wstring>& classes)
{
    const std::wstring name = descriptor.GetClass().GetData();
    if (name.rfind(L"Tessery.", 0) == 0)
        classes.insert(name);
    const RCPtrArray<LControlDescriptor>& children = descriptor.GetSubControls();
    for (int i = 0; i < children.GetCount(); ++i)
        CollectEditorClasses(*children[i], classes);
}

template <class T>
bool Is(const RCPtr<LControl>& control)
{
    return dynamic_cast<T*>(control.Get()) != nullptr;
}

} // namespace

TEST(EditorControls, RegistersTheEditorTypesOnceEachInTheirFixedOrder)
{
    const std::vector<std::wstring> names = RegisteredNames();
    ASSERT_EQ(std::size(kExpectedNames), kEditorTypeCount);
    ASSERT_EQ(names.size(), kEditorTypeCount);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], kExpectedNames[i]) << "registration " << i;
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()).size(), kEditorTypeCount)
        << "names are distinct";
}

TEST(EditorControls, EveryTypeHasACreator)
{
    size_t count = 0;
    const EditorControlType* types = GetEditorControlTypes(count);
    for (size_t i = 0; i < count; ++i)
        EXPECT_NE(types[i].mCreate, nullptr) << NBTest::Narrow(types[i].mName);
}

TEST(EditorControls, EveryEditorClassOfTheSkinIsRegistered)
{
    const RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
    ASSERT_EQ(factory->LoadSkins(NB_EDITOR_SKIN_FILE), 0) << NBTest::Narrow(factory->GetLastErrorText());
    std::set<std::wstring> classes;
    for (int skin = 0; skin < factory->GetSkinCount(); ++skin)
    {
        factory->SetCurrentSkinIndex(skin);
        CollectEditorClasses(*factory->GetCurrentSkinRoot(), classes);
    }
    const std::vector<std::wstring> names = RegisteredNames();
    const std::set<std::wstring> registered(names.begin(), names.end());
    // The skin grows with the editor's panels; the window's own controls are there from the start.
    ASSERT_EQ(classes.count(L"Tessery.MainControl"), 1u);
    ASSERT_EQ(classes.count(L"Tessery.DialogAbout"), 1u);
    for (const std::wstring& name : classes)
        EXPECT_EQ(registered.count(name), 1u) << NBTest::Narrow(String(name.c_str()));
}

// Each name builds its class, or the framework class it stands on while its own is not there: the
// checks hold for both.
TEST(EditorControls, EachNameBuildsItsClassThroughTheFactory)
{
    struct Case
    {
        const wchar_t* name;
        std::function<bool(const RCPtr<LControl>&)> isExpected;
    };
    const Case cases[] = {
        {L"Tessery.MainControl", Is<LControl>},
        {L"Tessery.DialogAbout", Is<LAboutDlg>},
        {L"Tessery.Dialog.ChangeModes", Is<LDialog>},
        {L"Tessery.MainControl.DeviceView.KitInstrumentTabControl", Is<LTabControl>},
        {L"Tessery.InstrumentEditor.PedalView", Is<LRadioSelector>},
        {L"Tessery.FileSystemTreeView", Is<LFileSystemTreeView>},
        {L"Tessery.InstrumentBrowserFileSystemTreeView", Is<LInstrumentFileSystemTreeView>},
        {L"Tessery.SampleBrowser", Is<LSampleBrowserTreeView>},
        {L"Tessery.SamplesListBox", Is<LListBox>},
        {L"Tessery.GlobalFX", Is<LPanel>},
        {L"Tessery.SampleSettings.SampleControl.TopPanel.RoundRobinInfo", Is<LPanel>},
    };
    const RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
    RegisterEditorControlTypes(*factory);
    for (const Case& c : cases)
    {
        const RCPtr<LControlDescriptor> descriptor = LControlDescriptor::Create(c.name, L"control", nullptr);
        descriptor->SetLayout(LLayoutDescriptor::Create());
        RCPtr<LControl> control;
        factory->CreateControl(control, descriptor, nullptr);
        ASSERT_NE(control, nullptr) << NBTest::Narrow(c.name);
        EXPECT_TRUE(c.isExpected(control)) << NBTest::Narrow(c.name);
        EXPECT_EQ(control->GetName(), String(L"control"));
        EXPECT_TRUE(control->IsCreated()) << NBTest::Narrow(c.name);
    }
}

// The editor's skin and string tables, read as files, in a factory that builds every framework and
// editor type; children are built through the application's factory, as in the editor.
class EditorSkinTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mFactory->LoadStringTables(NB_EDITOR_RESOURCE_DIR L"/StringTables.xml",
                                             NB_FRAMEWORK_RESOURCE_DIR L"/FrameworkStrings.xml", 0x0409),
                  0);
        ASSERT_EQ(mFactory->LoadSkins(NB_EDITOR_SKIN_FILE), 0)
            << NBTest::Narrow(mFactory->GetLastErrorText());
        mApplication = RCPtr<NBTest::TestApplication>(new NBTest::TestApplication(mFactory, &mLog));
        ASSERT_EQ(RegisterFrameworkControls(), 0);
        for (const ControlTypeRegistration& type : FrameworkControlTypes)
        {
            if (type.creator != nullptr)
                mFactory->RegisterControlCreateFunction(type.typeName, type.creator);
        }
        RegisterEditorControlTypes(*mFactory);
    }

    // The device view's page of that name, built alone from its template; null when there is none.
    RCPtr<LControl> CreatePage(const wchar_t* name)
    {
        RCPtr<LControlDescriptor> page = mFactory->FindSkinSubControl(L"mainControl");
        for (const wchar_t* step : {L"viewDevice", L"tabControl", L"pageHolder", name})
            page = NBTest::Child(page, step);
        RCPtr<LControl> control;
        if (page)
            mFactory->CreateControl(control, page, nullptr);
        return control;
    }

    const RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Tessery");
    NBTest::CallLog mLog;
    RCPtr<NBTest::TestApplication> mApplication;
    // Text is measured without a window's renderer.
    const NBTest::FixedWidthMeasurementScope mMeasurement;
};

// The instrument page finds its children by name when it is created: the editor's skin must hold
// every one it requires, or the main window could not be built.
TEST_F(EditorSkinTest, TheInstrumentPageBuildsFromTheEditorSkin)
{
    const RCPtr<LControl> control = CreatePage(L"instrumentPage");
    ASSERT_TRUE(control);
    const RCPtr<LInstrumentPanel> instrument = RCPtr<LInstrumentPanel>::CastFrom(control);
    ASSERT_TRUE(instrument);
    EXPECT_TRUE(instrument->IsCreated());
    ASSERT_TRUE(instrument->GetCymbalView());
    EXPECT_EQ(instrument->GetCymbalView()->SetPedalRangeCount(6), 0);
    EXPECT_EQ(instrument->GetCymbalView()->GetPedalRangeCount(), 6u);
    control->ReleaseInternalReferences();
}

// The instrument page's layer card from the editor's skin: the page answers its layer with every panel
// the layer mirrors, the load well is there but hidden, and the cells follow the page's width: 39 / 39 /
// 22 % of the card less its edges, the four composites of a cell apart at the narrowest window, and the
// velocity range's fields clear of its slider.
TEST_F(EditorSkinTest, TheInstrumentPageHasItsLayerCardWithEveryPanelTheLayerMirrors)
{
    const RCPtr<LControl> control = CreatePage(L"instrumentPage");
    ASSERT_TRUE(control);
    const RCPtr<LInstrumentPanel> instrument = RCPtr<LInstrumentPanel>::CastFrom(control);
    ASSERT_TRUE(instrument);
    const RCPtr<ILayer> layer = instrument->GetLayer();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->GetAmplifier());
    EXPECT_TRUE(layer->GetTone());
    EXPECT_TRUE(layer->GetVelocityDynamics());
    EXPECT_TRUE(layer->GetVelocityRange());
    EXPECT_TRUE(layer->GetLooped());
    const RCPtr<LLayerPanel> card = RCPtr<LLayerPanel>::CastFrom(control->GetSubControl(L"layer1"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->GetLayerLoadPanel());
    EXPECT_FALSE(card->GetLayerLoadPanel()->IsVisible());
    EXPECT_TRUE(card->GetPlayLayerButton());
    EXPECT_TRUE(card->GetLoopButton());

    const auto FrameOf = [](const RCPtr<LControl>& parent, const wchar_t* name)
    {
        const RCPtr<LControl> child = parent ? parent->GetSubControl(name) : nullptr;
        return child ? child->GetFrame() : RectT<double>{-1, -1, -1, -1};
    };
    const struct
    {
        double pageWidth;
        RectT<double> card, amplifier, tone, playButton;
    } cases[] = {
        {873, {272, 74, 595, 240}, {8, 30, 226, 80}, {234, 30, 226, 80}, {464, 44, 119, 36}},
        {1024, {272, 74, 746, 240}, {8, 30, 285, 80}, {293, 30, 285, 80}, {582, 44, 152, 36}},
    };
    for (const auto& c : cases)
    {
        control->SetFrame({0, 0, c.pageWidth, 626});
        EXPECT_EQ(card->GetFrame(), c.card) << c.pageWidth;
        EXPECT_EQ(FrameOf(card, L"amplifier"), c.amplifier) << c.pageWidth;
        EXPECT_EQ(FrameOf(card, L"tone"), c.tone) << c.pageWidth;
        EXPECT_EQ(FrameOf(card, L"playLayerButton"), c.playButton) << c.pageWidth;
        EXPECT_EQ(FrameOf(card, L"velocityDynamics").width, c.amplifier.width) << c.pageWidth;
        const RCPtr<LControl> amplifier = card->GetSubControl(L"amplifier");
        const RectT<double> level = FrameOf(amplifier, L"level");
        const RectT<double> pan = FrameOf(amplifier, L"pan");
        const RectT<double> attack = FrameOf(amplifier, L"attack");
        EXPECT_GE(level.x, 0) << c.pageWidth;
        EXPECT_GE(pan.x - (level.x + level.width), 6) << c.pageWidth;
        EXPECT_LE(attack.x + attack.width, c.amplifier.width) << c.pageWidth;
        // The filter is wider than the knobs; it must stay clear of the play button beside it.
        const RectT<double> filter = FrameOf(card->GetSubControl(L"tone"), L"filterType");
        EXPECT_GE(filter.x, 0) << c.pageWidth;
        EXPECT_LT(c.tone.x + filter.x + filter.width, c.playButton.x) << c.pageWidth;
        const RCPtr<LControl> range = card->GetSubControl(L"velocityRange");
        ASSERT_TRUE(range);
        const RectT<double> slider = FrameOf(range, L"rangeSlider");
        const RectT<double> low = FrameOf(range, L"rangeLow");
        const RectT<double> high = FrameOf(range, L"rangeHigh");
        EXPECT_GE(low.x, slider.x + slider.width) << c.pageWidth;
        EXPECT_GE(high.x, low.x + low.width) << c.pageWidth;
        EXPECT_EQ(high.x + high.width, range->GetFrame().width) << c.pageWidth;
    }
    control->ReleaseInternalReferences();
}

// The kit page from the editor's skin: the pad page answers both layers with every panel a layer
// mirrors, and the kit answers its global effects, so values reach all of them. A panel missing from
// the skin, or of the wrong class, would leave its controls dead in the window.
TEST_F(EditorSkinTest, TheKitPageBuildsFromTheEditorSkinWithItsLayersAndEffects)
{
    const RCPtr<LControl> control = CreatePage(L"kitPage");
    ASSERT_TRUE(control);
    const RCPtr<LKitEditorView> kit = RCPtr<LKitEditorView>::CastFrom(control);
    ASSERT_TRUE(kit);
    const RCPtr<LKitInstrumentPanel> pad = kit->GetTabControl()->GetKitInstrumentPanel();
    ASSERT_TRUE(pad);
    for (uint32_t index = 0; index < kKitInstrumentLayerCount; ++index)
    {
        const RCPtr<ILayer> layer = pad->GetLayer(index);
        ASSERT_TRUE(layer) << index;
        EXPECT_TRUE(layer->GetAmplifier()) << index;
        EXPECT_TRUE(layer->GetTone()) << index;
        EXPECT_TRUE(layer->GetVelocityDynamics()) << index;
        EXPECT_TRUE(layer->GetVelocityRange()) << index;
        EXPECT_TRUE(layer->GetLooped()) << index;
        const RCPtr<LLayerPanel> panel = RCPtr<LLayerPanel>::CastFrom(pad->GetLayerControl(index));
        ASSERT_TRUE(panel) << index;
        EXPECT_TRUE(panel->GetLayerLoadPanel()) << index;
        EXPECT_TRUE(panel->GetPlayLayerButton()) << index;
        EXPECT_TRUE(panel->GetLoopButton()) << index;
        EXPECT_TRUE(panel->IsVisible()) << index;
    }
    EXPECT_TRUE(kit->GetReverb());
    EXPECT_TRUE(kit->GetDelay(0));
    EXPECT_TRUE(kit->GetDelay(1));
    EXPECT_TRUE(kit->GetCompressor());
    control->ReleaseInternalReferences();
}

// The whole main control from the editor's skin and string tables, as the editor's window builds it:
// the menu has its titles, the kit page shows with its pad buttons, and the status bar is there. A
// page or a bar that fails to build or stays hidden leaves the window empty.
TEST_F(EditorSkinTest, TheMainControlBuildsFromTheEditorSkinWithItsPages)
{
    RCPtr<LControl> main;
    mFactory->CreateControlByName(main, L"mainControl", nullptr);
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->IsCreated());

    const RCPtr<LMainMenu> menu = RCPtr<LMainMenu>::CastFrom(main->GetSubControl(L"mainMenu"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->IsVisible());
    std::vector<std::wstring> titles;
    for (int32_t i = 0; i < menu->GetMenuCount(); ++i)
    {
        if (const RCPtr<LComboMenu> entry = menu->GetMenuAt(i))
            titles.push_back(entry->GetText().GetData());
    }
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"File", L"Mode", L"Help"}));

    const RCPtr<LControl> device = main->GetSubControl(L"viewDevice");
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsVisible());
    const RCPtr<LTabControl> tabs = RCPtr<LTabControl>::CastFrom(device->GetSubControl(L"tabControl"));
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->GetSelectedTabName(), String(L"kitPage"));
    const RCPtr<LControl> kitPage = tabs->GetPageByName(L"kitPage");
    ASSERT_TRUE(kitPage);
    EXPECT_TRUE(kitPage->IsVisible());
    EXPECT_TRUE(tabs->GetPageByName(L"instrumentPage"));
    const RCPtr<LControl> kitTabs = kitPage->GetSubControl(L"tabControl");
    ASSERT_TRUE(kitTabs);
    const RCPtr<LControl> pads = kitTabs->GetSubControl(L"buttonHolder");
    ASSERT_TRUE(pads);
    EXPECT_TRUE(pads->IsVisible());
    for (const wchar_t* pad : {L"snareCenter", L"snareRim", L"tom1Center"})
    {
        const RCPtr<LControl> button = pads->GetSubControl(pad);
        ASSERT_TRUE(button) << NBTest::Narrow(pad);
        EXPECT_TRUE(button->IsVisible()) << NBTest::Narrow(pad);
    }

    const RCPtr<LControl> status = main->GetSubControl(L"statusBar");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->IsVisible());
    main->ReleaseInternalReferences();
}

// The window gives the main control its client area; every page and bar must follow it exactly,
// or the pages end up laid out against nothing (an empty window).
TEST_F(EditorSkinTest, ThePagesAndBarsFillTheWindowTheMainControlIsGiven)
{
    RCPtr<LControl> main;
    mFactory->CreateControlByName(main, L"mainControl", nullptr);
    ASSERT_TRUE(main);
    main->SetFrame({0, 0, 1016, 673});

    const RCPtr<LControl> device = main->GetSubControl(L"viewDevice");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetFrame(), (RectT<double>{0, 24, 1016, 624}));
    const RCPtr<LTabControl> tabs = RCPtr<LTabControl>::CastFrom(device->GetSubControl(L"tabControl"));
    ASSERT_TRUE(tabs);
    for (const wchar_t* name : {L"kitPage", L"instrumentPage"})
    {
        const RCPtr<LControl> page = tabs->GetPageByName(name);
        ASSERT_TRUE(page) << NBTest::Narrow(name);
        EXPECT_EQ(page->GetFrame(), (RectT<double>{0, 0, 1016, 624})) << NBTest::Narrow(name);
        EXPECT_EQ(page->GetLookRect(), (RectT<double>{0, 0, 1016, 624})) << NBTest::Narrow(name);
    }
    const RCPtr<LControl> padPages = tabs->GetPageByName(L"kitPage")->GetSubControl(L"tabControl");
    ASSERT_TRUE(padPages);
    // The pad selector spans the page, the pad's name in its header. The pad bank and, under it,
    // the pad page take the 692-px content column at the right; the instrument browser the rest.
    EXPECT_EQ(padPages->GetFrame(), (RectT<double>{0, 0, 1016, 624}));
    for (const wchar_t* name : {L"padGroupLabels", L"buttonHolder"})
    {
        const RCPtr<LControl> bank = padPages->GetSubControl(name);
        ASSERT_TRUE(bank) << NBTest::Narrow(name);
        EXPECT_EQ(bank->GetFrame(), (RectT<double>{318, 50, 692, 104})) << NBTest::Narrow(name);
    }
    const RCPtr<LControl> padPage = padPages->GetSubControl(L"pageHolder");
    ASSERT_TRUE(padPage);
    EXPECT_EQ(padPage->GetFrame(), (RectT<double>{306, 160, 704, 464}));
    const RCPtr<LControl> browserCard = padPages->GetSubControl(L"browserCard");
    ASSERT_TRUE(browserCard);
    EXPECT_EQ(browserCard->GetFrame(), (RectT<double>{6, 50, 306, 568}));

    // The instrument page's sample panel fills the main column down to the bottom.
    const RCPtr<LControl> samplePanel = tabs->GetPageByName(L"instrumentPage")->GetSubControl(L"samplePanel");
    ASSERT_TRUE(samplePanel);
    EXPECT_EQ(samplePanel->GetFrame(), (RectT<double>{272, 320, 738, 298}));

    const RCPtr<LControl> status = main->GetSubControl(L"statusBar");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->GetFrame(), (RectT<double>{0, 648, 1016, 25}));
    const RCPtr<LControl> statusText = status->GetSubControl(L"label1");
    ASSERT_TRUE(statusText);
    EXPECT_EQ(statusText->GetFrame().width, 1016);

    // A larger window moves everything with it.
    main->SetFrame({0, 0, 1184, 873});
    EXPECT_EQ(device->GetFrame(), (RectT<double>{0, 24, 1184, 824}));
    EXPECT_EQ(tabs->GetPageByName(L"kitPage")->GetFrame(), (RectT<double>{0, 0, 1184, 824}));
    EXPECT_EQ(status->GetFrame(), (RectT<double>{0, 848, 1184, 25}));
    main->ReleaseInternalReferences();
}
