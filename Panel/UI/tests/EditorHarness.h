#pragma once
// The editor's test bench, for every test program of the editor's user interface:
//   - skin fragments: the templates of the editor's controls as small XML pieces, put together
//     into a skin that holds only what a test needs (EditorSkin);
//   - a real root window over window services that answer from fields, the top control "host"
//     made from the test's skin, and input as a person gives it: clicks, drags, keys and typed
//     text (the framework's WindowedControlsTest);
//   - the real engine against the simulated module (the stand-in Pomarch.dll beside the test
//     program), started before the controls so that the main control finds it, with the module
//     driven as a person drives the hardware (SimulatorHandle.h: turn a value, unplug, plug);
//   - mirror containers that stand in for the pages until the test needs the real ones
//     (MirrorContainers.h, which the window probes use too).
// Everything runs on the test thread, which plays the UI thread: the application centre's queue is
// drained by the bench (Drain, WaitUntil), never by a message loop.

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/Knob.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/Slider.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Controls/tests/WindowedControlsTestSupport.h"
#include "Panel/Engine/tests/EngineTestSupport.h"
#include "Panel/UI/KitPage/AmplifierPanel.h"
#include "Panel/UI/DriverCommon/MainControl.h"
#include "Panel/UI/KnobWithComboBox.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"
#include "Panel/UI/tests/MirrorContainers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace EditorTest
{

using NB::ConstRCPtr;
using NB::RCPtr;

// --- Skin fragments -----------------------------------------------------------------------------
// Each gives one SubControl template; placement is its position and size attributes. Knobs sweep
// their range over LINEAR_GESTURE_FULL_RANGE pixels of a drag (kKnobTravel), so a test turns a knob
// by a known number of units.

constexpr int kKnobTravel = 400;

inline std::string Placement(int x, int y, int width, int height)
{
    return "XPositionAbs=\"" + std::to_string(x) + "\" YPositionAbs=\"" + std::to_string(y) +
           "\" XSizeAbs=\"" + std::to_string(width) + "\" YSizeAbs=\"" + std::to_string(height) + "\"";
}

// The skin element of a template: the one solid look. A control without a look is transparent to
// the pointer, children included.
inline std::string Looks(const std::string& name)
{
    return "<Skin Name=\"" + name + "Skin\" LookList=\"one\"/>\n";
}

// A template of a class with the one solid look, extra attributes (placement, tab stop) and the
// children given; every fragment below is one of these.
inline std::string Template(const std::string& type, const std::string& name, const std::string& attributes,
                            const std::string& children = "")
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + attributes + ">" + Looks(name) +
           children + "</SubControl>\n";
}

inline std::string KnobFragment(const std::string& name, const std::string& placement)
{
    return Template("Framework.Knob", name, placement,
                    "<CreateParamList><CreateParam ID=\"LINEAR_GESTURE_FULL_RANGE\" Type=\"String\">" +
                        std::to_string(kKnobTravel) + "</CreateParam></CreateParamList>");
}

inline std::string LabelFragment(const std::string& placement)
{
    return "<SubControl Class=\"Framework.Label\" Name=\"controlNameLabel\" " + placement + "/>\n";
}

inline std::string NumericFragment(const std::string& placement)
{
    return Template("Framework.NumericUpDown", "numericUpDown", placement + " TabStop=\"1\"",
                    Template("Framework.TextBox", "textBox", Placement(0, 0, 30, 16) + " TabStop=\"1\"") +
                        Template("Framework.Button", "buttonUp", Placement(30, 0, 10, 8)) +
                        Template("Framework.Button", "buttonDown", Placement(30, 8, 10, 8)));
}

inline std::string SliderFragment(const std::string& placement)
{
    return Template("Framework.Slider", "slider", placement,
                    Template("Framework.Button", "thumbStart", Placement(0, 0, 10, 10)) +
                        Template("Framework.Button", "thumbEnd", Placement(0, 0, 10, 10)));
}

// "Tessery.Control.KnobNumericUpDownLabelPanel", 60 x 80 at (x, y): knob 40 x 40 at the top, the
// label under it, the numeric field at the bottom.
inline std::string KnobCompositeFragment(const std::string& name, int x, int y)
{
    return Template("Tessery.Control.KnobNumericUpDownLabelPanel", name, Placement(x, y, 60, 80),
                    KnobFragment("knob", Placement(10, 0, 40, 40)) + LabelFragment(Placement(0, 42, 60, 14)) +
                        NumericFragment(Placement(10, 60, 40, 16)));
}

// "Tessery.Control.SliderNumericUpDownLabelPanel", 160 x 40; with knobToo, a knob as well.
inline std::string SliderCompositeFragment(const std::string& name, int x, int y, bool knobToo = false)
{
    return Template("Tessery.Control.SliderNumericUpDownLabelPanel", name, Placement(x, y, 160, 40),
                    LabelFragment(Placement(0, 0, 40, 14)) + NumericFragment(Placement(120, 0, 40, 16)) +
                        SliderFragment(Placement(40, 20, 110, 10)) +
                        (knobToo ? KnobFragment("knob", Placement(0, 16, 20, 20)) : std::string()));
}

// "Tessery.Control.KnobComboBoxLabelPanel", 100 x 60: the items come from the string table of the
// combo box (ComboItemsTable).
inline std::string ComboCompositeFragment(const std::string& name, int x, int y)
{
    const std::string list =
        Template("Framework.ListBox", "listBox", Placement(0, 16, 56, 100),
                 Template("Framework.ListBoxItem", "templateItem", "XSizeAbs=\"56\" YSizeAbs=\"14\""));
    return Template("Tessery.Control.KnobComboBoxLabelPanel", name, Placement(x, y, 100, 60),
                    LabelFragment(Placement(0, 0, 100, 14)) + KnobFragment("knob", Placement(0, 16, 40, 40)) +
                        Template("Framework.ComboBox", "comboBox", Placement(44, 16, 56, 16), list));
}

// "Tessery.LayerSettings.Amplifier", 260 x 80: the four composites in a row.
inline std::string AmplifierFragment(const std::string& name, int x, int y)
{
    return Template("Tessery.LayerSettings.Amplifier", name, Placement(x, y, 260, 80),
                    KnobCompositeFragment("level", 0, 0) + KnobCompositeFragment("pan", 65, 0) +
                        KnobCompositeFragment("decay", 130, 0) + KnobCompositeFragment("attack", 195, 0));
}

// A container template of a test class with the children given.
inline std::string ContainerFragment(const std::string& type, const std::string& name,
                                     const std::string& children,
                                     const std::string& placement = Placement(0, 0, 600, 400))
{
    return Template(type, name, placement, children);
}

// The skin document of the templates, with the look list "one" every fragment uses.
inline std::string EditorSkin(const std::string& templates) { return NBTest::SolidSkin("", templates); }

// String tables of the editor's controls (StringTable elements of the "Tessery" application), for
// LoadApplicationStrings. A combo composite's items are those of its combo box's table.
inline std::string ComboItemsTable(std::initializer_list<const char*> items)
{
    std::string table = "<StringTable ID=\"Tessery.Control.KnobComboBoxLabelPanel|comboBox\">";
    int index = 0;
    for (const char* item : items)
        table += "<String ID=\"ITEM." + std::to_string(index++) + "\"><Locale LCID=\"0x0009\">" + item +
                 "</Locale></String>";
    return table + "</StringTable>\n";
}

// The main control over the whole test tree: a kit page with pad 0's two layers and an instrument
// page with its layer, an amplifier panel in each layer.
inline std::string MirrorTreeFragment()
{
    const auto layer = [](const std::string& name)
    {
        return ContainerFragment("Test.Layer", name, AmplifierFragment("amplifier", 0, 0),
                                 Placement(0, 0, 260, 80));
    };
    return ContainerFragment(
        "Tessery.MainControl", "host",
        ContainerFragment("Test.DeviceView", "viewDevice",
                          ContainerFragment("Test.KitPage", "kit",
                                            ContainerFragment("Test.KitInstrument", "pad0",
                                                              layer("layer0") + layer("layer1"))) +
                              ContainerFragment("Test.InstrumentPage", "instrument", layer("layer"),
                                                Placement(0, 100, 600, 100))),
        Placement(0, 0, 873, 650));
}

// --- The bench ------------------------------------------------------------------------------------

// The window bench with the editor's control types and the test containers registered; the skin
// is the test's own, its template "host" the window's top control.
class EditorWindowTest : public NBTest::WindowedControlsTest
{
protected:
    explicit EditorWindowTest(std::string skin) : WindowedControlsTest(std::move(skin))
    {
        RegisterEditorTestTypes(*mFactory);
    }

    // Loads string tables (StringTable elements of the "Tessery" application) in place of the
    // bench's; controls created afterwards read them.
    void LoadApplicationStrings(const std::string& tables)
    {
        const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                     "<Nimbrel_StringTable_Definitions><Application Name=\"Tessery\">\n" +
                                     tables + "</Application></Nimbrel_StringTable_Definitions>\n";
        mFolder.WriteUtf16(L"EditorStrings.xml", document.c_str());
        ASSERT_EQ(mFactory->LoadStringTables(mFolder.File(L"EditorStrings.xml"),
                                             mFolder.File(L"FrameworkStrings.xml"),
                                             NB::LControlFactory::kEnglish),
                  0);
    }

    // Makes the skin's top-level template of that name the window's top control (in place of
    // "host", which stays alive for the fixture).
    void ShowTop(const wchar_t* name)
    {
        RCPtr<NB::LControl> top;
        mFactory->CreateControlByName(top, name, mRoot.Get());
        ASSERT_TRUE(top) << NBTest::Narrow(name);
        mRoot->SetRootControl(top);
        top->UpdateLayout();
    }

    // The descendant of the window's top control at the path of names ("viewDevice/kit/pad0"), as
    // class T; the top control itself for an empty path.
    template <class T = NB::LControl>
    RCPtr<T> Find(const std::wstring& path) const
    {
        RCPtr<NB::LControl> control(mRoot->GetTopControl());
        if (path.empty())
            return RCPtr<T>(dynamic_cast<T*>(control.Get()));
        size_t start = 0;
        while (control && start <= path.size())
        {
            const size_t end = std::min(path.find(L'/', start), path.size());
            control = control->GetSubControl(NB::String(path.substr(start, end - start).c_str()));
            start = end + 1;
        }
        return RCPtr<T>(dynamic_cast<T*>(control.Get()));
    }

    // Turns a knob with the mouse: pressed at its centre, dragged up (units > 0) or down by
    // units of its range, released. Linear knobs of the fragments sweep their range over
    // kKnobTravel pixels.
    void TurnKnob(const NB::LKnob& knob, double units)
    {
        const NB::PointT<long> origin = Origin(knob);
        const long x = origin.x + 20;
        const long y = origin.y + 20;
        const double span = knob.GetMaxValue() - knob.GetMinValue();
        const long pixels = std::lround(units * kKnobTravel / span);
        Press(x, y);
        const long step = pixels > 0 ? 1 : -1;
        for (long moved = step; std::labs(moved) <= std::labs(pixels); moved += step)
            MoveTo(x, y - moved);
        Release(x, y - pixels);
    }

    // A click a few pixels inside the control's top left corner.
    void Click(const NB::LControl& control)
    {
        const NB::PointT<long> origin = Origin(control);
        Press(origin.x + 4, origin.y + 4);
        Release(origin.x + 4, origin.y + 4);
    }

    // Types text into a text box and presses Enter, as a person does: a click gives it the focus.
    void TypeInto(const NB::LTextBox& box, const std::wstring& text)
    {
        const NB::PointT<long> origin = Origin(box);
        Press(origin.x + 2, origin.y + 2);
        Release(origin.x + 2, origin.y + 2);
        // Clear what the box shows, so the typed text replaces it.
        Key(VK_END, true);
        Key(VK_END, false);
        for (int32_t i = box.GetText().GetLength(); i > 0; --i)
        {
            Key(VK_BACK, true);
            Key(VK_BACK, false);
        }
        for (wchar_t c : text)
            mRoot->OnKey(NB::LKeyParam::Create(NB::KeyCode(c, 0)));
        Key(VK_RETURN, true);
        Key(VK_RETURN, false);
    }
};

// The application object's part as the engine and the main control see it: message boxes and
// looked-up keys recorded, texts answered from mTexts (else the engine's English defaults).
class LEditorHost : public EngineTest::LRecordingHost
{
public:
    NB::String GetLocalizedString(const NB::String& key) override
    {
        const auto found = mTexts.find(key.GetData());
        if (found == mTexts.end())
            return LRecordingHost::GetLocalizedString(key);
        mKeys.push_back(key.GetData());
        return NB::String(found->second.c_str());
    }

    std::map<std::wstring, std::wstring> mTexts;
};

// The bench with the real engine against the simulated module: the module reset and the engine
// connected before the controls exist, so the main control places the mirror tree at the engine's
// first id and subscribes to its changes.
class EditorEngineTest : public EditorWindowTest
{
protected:
    using EditorWindowTest::EditorWindowTest;

    void SetUp() override
    {
        mSimulator.Reset();
        NB::GetApplicationNotificationCenter()->Clear();
        mRecorder =
            EngineTest::LApplicationRecorder::Create({NID_PARAM_MODULE_STATE_CHANGE, NB::NID_APP_EXIT_REQ});
        mEngine = EngineTest::LTestEngine::Make();
        mEngineHost.mEngine = mEngine;
        ConfigureEngine(*mEngine);
        ASSERT_EQ(S_OK, mEngine->Initialize(0));
        ASSERT_TRUE(mEngine->GetConnection().IsConnected());
        // The module answers a connect with every value, then its parameter block: an edit made
        // before that would race with the module's own answer.
        ASSERT_TRUE(WaitForBlock());
        EditorWindowTest::SetUp();
    }

    void TearDown() override
    {
        EditorWindowTest::TearDown();
        mEngine->Shutdown();
        mEngineHost.mEngine.Reset();
        mEngine.Reset();
        mRecorder->UnsubscribeAll();
        mRecorder.Reset();
        NB::GetApplicationNotificationCenter()->Clear();
        mSimulator.Reset();
    }

    // Before the engine starts: a test may give it a device link of its own.
    virtual void ConfigureEngine(EngineTest::LTestEngine& engine) {}

    // The main control at the top of the window.
    RCPtr<NB::LMainControl> Main() const { return Find<NB::LMainControl>(L""); }

    // Drains the application centre (the UI thread's turn) until condition holds; bounded.
    bool WaitUntil(const std::function<bool()>& condition) { return mRecorder->WaitUntil(condition); }
    void Drain() { mRecorder->Drain(); }

    // What the module holds for id.
    NB::Variant ModuleValue(int32_t id) { return mSimulator.Peek(id); }
    // Waits until the module holds value for id.
    bool WaitForModule(int32_t id, const NB::Variant& value)
    {
        return NBTest::WaitUntil([&] { return mSimulator.Peek(id) == value; }, NBTest::kWaitMs);
    }

    LSimulatorHandle mSimulator;
    LEditorHost mEngineHost;
    EngineTest::CHostScope mHostScope{&mEngineHost};
    RCPtr<EngineTest::LApplicationRecorder> mRecorder;
    RCPtr<EngineTest::LTestEngine> mEngine;

private:
    bool WaitForBlock()
    {
        return mRecorder->WaitUntil(
            [&]
            {
                for (const auto& pair : mRecorder->Payloads<ParamChangePair>(NID_PARAM_MODULE_STATE_CHANGE))
                    if (pair && pair->GetKey().mID == LRootModule::kIDParamBlock)
                        return true;
                return false;
            });
    }
};

} // namespace EditorTest
