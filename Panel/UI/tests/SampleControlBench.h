#pragma once
// The sample control panel's bench: the panel in the instrument page as it sees it (a mirror of the
// instrument and the slot host), its two list boxes, its buttons and the dialogs it opens, with the
// real engine against the simulated module. Dialogs run no modal window here: each runs the next
// step of mDialogSteps, which sets its fields and closes it with an answer, and the bench records
// what each dialog showed when it opened. Message boxes are recorded and answered from mAnswers
// (IDOK when it is empty).

#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/ListBoxItem.h"
#include "NBFramework/MidiAndAudio/tests/WaveFixtures.h"
#include "Panel/Engine/DeclaredParams.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/UI/InstrumentPage/AddNewVelocityRangeDialog.h"
#include "Panel/UI/InstrumentPage/EditVelocityRangeDialog.h"
#include "Panel/UI/InstrumentPage/SampleControlPanel.h"
#include "Panel/UI/InstrumentPage/SamplesListBox.h"
#include "Panel/UI/InstrumentPage/VelocityRangeListBox.h"
#include "Panel/UI/tests/EditorHarness.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace SampleControlTesting
{

using namespace EditorTest;
using namespace InstrumentFile;
using NB::ParamDescriptor;
using NB::String;
using NB::Variant;

// What the user does in one dialog: the values typed into its fields, then the button.
struct DialogStep
{
    std::map<std::wstring, double> mTyped;
    int mAnswer = IDOK;
};

// One dialog as it opened: its template name and its fields' values.
struct ShownDialog
{
    std::wstring mName;
    std::map<std::wstring, double> mFields;
};

// The steps still to come and what the dialogs showed, shared by every scripted dialog.
struct DialogScript
{
    std::deque<DialogStep> mSteps;
    std::vector<ShownDialog> mShown;
};
inline DialogScript& Script()
{
    static DialogScript script;
    return script;
}

// A dialog class whose modal run is the script's next step (cancelled when there is none).
template <class TDialog>
class LScriptedDialog : public TDialog
{
public:
    LScriptedDialog(NB::LControl* parent, const NB::String& name) : TDialog(parent, name) {}

    int32_t RunModal() override
    {
        static const wchar_t* const kFields[] = {L"startVelocityNumericUpDown", L"endVelocityNumericUpDown",
                                                 L"sizeNumericUpDown", L"countNumericUpDown",
                                                 L"numberOfVelocityRangesNumericUpDown"};
        ShownDialog shown{this->GetName().GetData(), {}};
        for (const wchar_t* name : kFields)
            if (const auto field = RCPtr<NB::LNumericUpDown>::CastFrom(this->GetSubControl(name)))
                shown.mFields[name] = field->NormalizedToValue(field->GetValue());
        Script().mShown.push_back(shown);
        DialogStep step;
        step.mAnswer = IDCANCEL;
        if (!Script().mSteps.empty())
        {
            step = Script().mSteps.front();
            Script().mSteps.pop_front();
        }
        for (const auto& typed : step.mTyped)
        {
            const auto field = RCPtr<NB::LNumericUpDown>::CastFrom(this->GetSubControl(typed.first.c_str()));
            EXPECT_TRUE(field) << NBTest::Narrow(typed.first.c_str());
            if (field)
                field->SetText(NB::String(std::to_wstring(typed.second).c_str()));
        }
        this->Close(step.mAnswer);
        return this->GetResultCode();
    }
};

// The engine's host as the bench gives it (texts, the engine, the record of message boxes), with
// the message boxes answered from mAnswers.
class LAnsweringHost : public IEngineHost
{
public:
    explicit LAnsweringHost(LEditorHost& host) : mHost(host) {}

    NB::RCPtr<LRootModuleEngine> GetEngine() override { return mHost.GetEngine(); }
    NB::String GetLocalizedString(const NB::String& key) override { return mHost.GetLocalizedString(key); }
    int ShowMessageBox(const NB::String& text, const NB::String& caption, UINT flags) override
    {
        mHost.ShowMessageBox(text, caption, flags);
        if (mAnswers.empty())
            return IDOK;
        const int answer = mAnswers.front();
        mAnswers.pop_front();
        return answer;
    }

    std::deque<int> mAnswers;

private:
    LEditorHost& mHost;
};

// The instrument page as the sample control panel sees it: the mirror of the instrument whose
// multi-sample at the panel's slot is the panel, and the slot host with the view a test sets.
class LTestSampleInstrumentPage : public LTestMirror<IInstrument>, public ISampleSlotHost
{
public:
    using IInstrument::GetLayer;
    using IInstrument::GetMSample;
    using LTestMirror::LTestMirror;
    RCPtr<ILayer> GetLayer() override { return nullptr; }
    RCPtr<IMSample> GetMSample(uint32_t index) override
    {
        const RCPtr<LSampleControlPanel> panel = ChildModule<LSampleControlPanel>(L"sampleControl");
        return panel && panel->LParameterizedModule::GetIndex() == index ? RCPtr<IMSample>(panel.Get())
                                                                         : nullptr;
    }

    SampleView GetSampleView() const override { return mView; }
    bool IsSplashShown() const override { return mSplash; }
    bool GetSelectedPedalRange(uint8_t& start, uint8_t& end) const override
    {
        if (!mSelected)
            return false;
        start = mStart;
        end = mEnd;
        return true;
    }

    SampleView mView = SampleView::Single;
    bool mSplash = false;
    bool mSelected = false;
    uint8_t mStart = 0;
    uint8_t mEnd = 0;
};

inline std::string ListFragment(const std::string& type, const std::string& name, int x)
{
    return Template(type, name, Placement(x, 20, 200, 200),
                    Template("Framework.ListBoxItem", "templateItem", "XSizeAbs=\"200\" YSizeAbs=\"14\""));
}

// A numeric field of a dialog: its text box and the two hidden step buttons.
inline std::string DialogFieldFragment(const std::string& name, int y)
{
    return Template(
        "Framework.NumericUpDown", name, Placement(100, y, 40, 16) + " TabStop=\"1\"",
        Template("Framework.TextBox", "textBox", Placement(0, 0, 30, 16) + " TabStop=\"1\"") +
            Template("Framework.Button", "buttonUp", Placement(30, 0, 10, 8) + " IsVisible=\"False\"") +
            Template("Framework.Button", "buttonDown", Placement(30, 8, 10, 8) + " IsVisible=\"False\""));
}

inline std::string DialogFragment(const std::string& type, const std::string& name,
                                  std::initializer_list<const char*> fields)
{
    std::string children;
    int y = 0;
    for (const char* field : fields)
        children += DialogFieldFragment(field, y += 20);
    children += Template("Framework.Button", "buttonOK", Placement(100, 80, 60, 16)) +
                Template("Framework.Button", "buttonCancel", Placement(170, 80, 60, 16));
    return Template(type, name, Placement(0, 0, 300, 100), children);
}

// The panel in the page with its lists, its buttons and the page's sample-browser panel (a plain
// list in place of the browser), and the three dialogs the panel opens.
inline std::string SampleControlFragment()
{
    const std::string panel = Template(
        "Tessery.SampleSettings.SampleControl", "sampleControl", Placement(0, 0, 600, 300),
        Template("Tessery.InstrumentEditor.SampleControl.SamplesListPanel", "samplesListPanel",
                 Placement(0, 0, 300, 300),
                 ListFragment("Tessery.SamplesListBox", "samplesListBox", 0) +
                     Template("Framework.Button", "roundRobinModeToggleButton", Placement(0, 230, 80, 20)) +
                     Template("Framework.Button", "autoPreviewButton", Placement(100, 230, 80, 20),
                              "<CreateParamList><CreateParam ID=\"AUTO_VALUE_SET\" "
                              "Type=\"String\">true</CreateParam></CreateParamList>")) +
            Template("Tessery.InstrumentEditor.SampleControl.VelocityRangePanel", "velocityRangePanel",
                     Placement(300, 0, 300, 300),
                     ListFragment("Tessery.VelocityRangeListBox", "velocityRangeListBox", 0) +
                         Template("Framework.Button", "addVelocityRangeButton", Placement(0, 230, 80, 20))) +
            Template("Test.Panel", "sampleBrowserPanel", Placement(0, 260, 600, 40),
                     ListFragment("Framework.ListBox", "sampleBrowser", 0) +
                         Template("Framework.Button", "automapButton", Placement(300, 0, 80, 20))));
    return ContainerFragment(
               "Tessery.MainControl", "host",
               ContainerFragment("Test.DeviceView", "viewDevice",
                                 ContainerFragment("Test.SampleInstrumentPage", "instrument", panel)),
               Placement(0, 0, 873, 650)) +
           DialogFragment("Tessery.Dialog.EditVelocityRange", "dialogEditVelocityRange",
                          {"startVelocityNumericUpDown", "endVelocityNumericUpDown"}) +
           DialogFragment("Tessery.Dialog.AddVelocityRanges", "addVelocityRangesDialog",
                          {"startVelocityNumericUpDown", "sizeNumericUpDown", "countNumericUpDown"}) +
           DialogFragment("Tessery.DialogAutoMap", "dialogAutoMap", {"numberOfVelocityRangesNumericUpDown"}) +
           Template("Tessery.MultiFileDropper", "multiFileDropper", Placement(0, 0, 200, 24));
}

// The list boxes' texts as the skin's tables hold them, for the test's panels.
inline std::string ListTexts()
{
    const auto table =
        [](const std::string& id, std::initializer_list<std::pair<const char*, const char*>> texts)
    {
        std::string out = "<StringTable ID=\"" + id + "\">";
        for (const auto& text : texts)
            out += std::string("<String ID=\"") + text.first + "\"><Locale LCID=\"0x0009\">" + text.second +
                   "</Locale></String>";
        return out + "</StringTable>\n";
    };
    return table("Tessery.InstrumentEditor.SampleControl.SamplesListPanel|samplesListBox",
                 {{"REMOVE_ITEM_CAPTION", "Remove Sample"},
                  {"REMOVE_SINGLE_ITEM_TEXT", "Are you sure you want to remove sample:&#10;%s ?"},
                  {"REMOVE_ITEM_TEXT", "Are you sure you want to remove these %d samples?"},
                  {"ADD_NEW_SAMPLE_STATUS_BAR_TEXT", "Adding New Samples..."}}) +
           table("Tessery.InstrumentEditor.SampleControl.SamplesListPanel|autoPreviewButton",
                 {{"LABEL", "AUTO-PREVIEW"}, {"LABEL_PLAYING", "PLAYING"}}) +
           table("Tessery.InstrumentEditor.SampleControl.VelocityRangePanel|velocityRangeListBox",
                 {{"REMOVE_ITEM_CAPTION", "Remove Velocity Range"},
                  {"REMOVE_ITEM_TEXT", "Are you sure you want to remove all zones in this velocity range? "},
                  {"ADD_NEW_SAMPLE_STATUS_BAR_TEXT", "Adding New Samples..."}});
}

constexpr int32_t kSlot0 = ParamLayout::GetMSampleFirstID(0);
constexpr int32_t kZoneCountID = kSlot0 + kNumberOfZones;
constexpr int32_t Zone(uint32_t z) { return ParamLayout::GetZoneFirstID(0, z); }

class SampleControlTest : public EditorEngineTest
{
protected:
    SampleControlTest() : EditorEngineTest(EditorSkin(SampleControlFragment()))
    {
        // The window of the editor's size, so the whole page takes the pointer.
        mServices.mClientSize = {873, 650};
        mFactory->RegisterControlCreateFunction(L"Tessery.SampleSettings.SampleControl",
                                                &NB::CreateControl<LSampleControlPanel>);
        mFactory->RegisterControlCreateFunction(L"Test.SampleInstrumentPage",
                                                &NB::CreateControl<LTestSampleInstrumentPage>);
        // The lists' panels as the editor makes them: panels pass the lists' keys on.
        mFactory->RegisterControlCreateFunction(L"Tessery.InstrumentEditor.SampleControl.SamplesListPanel",
                                                &NB::CreateControl<NB::LPanel>);
        mFactory->RegisterControlCreateFunction(L"Tessery.InstrumentEditor.SampleControl.VelocityRangePanel",
                                                &NB::CreateControl<NB::LPanel>);
        mFactory->RegisterControlCreateFunction(L"Tessery.SamplesListBox",
                                                &NB::CreateControl<LSamplesListBox>);
        mFactory->RegisterControlCreateFunction(L"Tessery.VelocityRangeListBox",
                                                &NB::CreateControl<LVelocityRangeListBox>);
        mFactory->RegisterControlCreateFunction(
            L"Tessery.Dialog.EditVelocityRange",
            &NB::CreateControl<LScriptedDialog<LEditVelocityRangeDialog>>);
        mFactory->RegisterControlCreateFunction(
            L"Tessery.Dialog.AddVelocityRanges",
            &NB::CreateControl<LScriptedDialog<LAddNewVelocityRangeDialog>>);
        mFactory->RegisterControlCreateFunction(L"Tessery.DialogAutoMap",
                                                &NB::CreateControl<LScriptedDialog<NB::LDialog>>);
        mFactory->RegisterControlCreateFunction(L"Tessery.MultiFileDropper",
                                                &NB::CreateControl<NB::LMultiFileDropper>);
    }

    void SetUp() override
    {
        mEngineHost.mTexts[L"SAMPLE_BROWSER_USER_FILES_STRING"] = L"USER SAMPLES";
        mEngineHost.mTexts[L"SAMPLE_BROWSER_FACTORY_FILES_STRING"] = L"PRESET SAMPLES";
        // The application table's texts of the list boxes' questions and messages.
        for (const auto& text : std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>{
                 {L"MAX_ZONE_ERROR_MESSAGE_BOX_TITLE", L"Add New Sample Error"},
                 {L"MAX_ZONE_ERROR_MESSAGE_BOX_TEXT", L"Maximum Number of Samples (255) Reached"},
                 {L"EDIT_VELOCITY_INVALID_RANGE_MESSAGE_BOX_TITLE", L"Invalid Velocity Range"},
                 {L"EDIT_VELOCITY_INVALID_RANGE_MESSAGE_BOX_START_LESS_THAN_END_TEXT",
                  L"The velocity range you have entered is invalid."},
                 {L"EDIT_VELOCITY_INVALID_RANGE_MESSAGE_BOX_RANGE_ALREADY_EXISTS_TEXT",
                  L"The velocity range already exists."}})
            mEngineHost.mTexts[text.first] = text.second;
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        mRootA = String(mWaves.PathOf(L"driveA\\"));
        mRootB = String(mWaves.PathOf(L"driveB\\"));
        mEngine->GetFolders().SetRoots(mRootA, mRootB);
        SetEngineHost(&mBoxHost);
        mApp->mSettings = &mSettings;
        Script() = DialogScript();
        // The controls read their texts when they are made: the tree is made again with the lists'
        // texts, and the first one goes, so that one panel alone follows the engine.
        mRoot->SetRootControl(nullptr);
        mHost->Destroy();
        LoadApplicationStrings(ListTexts());
        ShowTop(L"host");
        mPage = Find<LTestSampleInstrumentPage>(L"viewDevice/instrument");
        mPanel = Find<LSampleControlPanel>(L"viewDevice/instrument/sampleControl");
        ASSERT_TRUE(mPage);
        ASSERT_TRUE(mPanel);
        ASSERT_EQ(mPanel->LParameterizedModule::GetFirstParamID(), kSlot0);
    }

    void TearDown() override
    {
        SetEngineHost(&mEngineHost);
        Script() = DialogScript();
        EditorEngineTest::TearDown();
    }

    Variant Value(int32_t id)
    {
        Variant value;
        mEngine->GetParamValue(ParamDescriptor(id), value);
        return value;
    }
    int Number(int32_t id) { return Value(id).ToInt32(); }
    std::wstring Name(int32_t zone) { return GetTextOfValue(Value(zone + kZonePath)).GetData(); }
    std::pair<int, int> Range(int32_t zone)
    {
        Variant item;
        const Variant range = Value(zone + kZoneVelocityRange);
        range.GetArrayElement(0, item);
        const int low = item.ToUInt8();
        range.GetArrayElement(1, item);
        return {low, item.ToUInt8()};
    }

    std::vector<std::wstring> Rows(const NB::LListBox& list) const
    {
        std::vector<std::wstring> rows;
        for (uint32_t i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(list.GetItemText(i).GetData());
        return rows;
    }
    std::vector<std::wstring> RangeRows() const { return Rows(*mPanel->GetVelocityRangeListBox()); }
    std::vector<std::wstring> SampleRows() const { return Rows(*mPanel->GetSamplesListBox()); }

    HRESULT Add(const wchar_t* path, uint8_t low, uint8_t high, int group)
    {
        return mPanel->AddZone(path, low, high, Variant(static_cast<int8_t>(group)),
                               Variant(static_cast<uint16_t>(64)));
    }

    // A wave file of one channel, 44.1 kHz, 16 bits: a hit of the given peak, 100 ms long.
    String WriteHit(const wchar_t* name, int32_t peak)
    {
        std::vector<int32_t> samples(4410);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (i % 2 == 0 ? peak : -peak) * static_cast<int32_t>(samples.size() - i) /
                         static_cast<int32_t>(samples.size());
        return mWaves.Write(name, WaveFixtures::Wave(1, 44100, 2, samples));
    }

    LAnsweringHost mBoxHost{mEngineHost};
    NBTest::MemorySettings mSettings;
    WaveFixtures::TempFolder mWaves;
    String mRootA;
    String mRootB;
    RCPtr<LTestSampleInstrumentPage> mPage;
    RCPtr<LSampleControlPanel> mPanel;
};

} // namespace SampleControlTesting
