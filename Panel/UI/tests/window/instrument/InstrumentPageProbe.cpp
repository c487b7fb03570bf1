// The program the instrument page window test drives (run-instrument-page-window-test): the editor's own
// "mainControl" from the editor's skin, strings and images, the real engine against the simulated
// module (the stand-in Pomarch.dll beside the program), the module's drives on folders of the probe's
// own with a few short WAV files of different loudness in the user drive's samples folder. It reports
// on standard output, one line each, flushed at once:
//   engine CODE               the engine's start-up result (0: connected to the module)
//   client X Y W H            the main window's client area in screen coordinates
//   drive ROOT                the user drive's root ("X:\")
//   wav NAME PEAK             a sample file written for the test and its peak (0 to 1)
//   many N                    N more files written in the samples folder's folder "Many" (more
//                             rows than the sample browser shows when it is open)
//   menu TITLE X Y W H        a title of the main menu
//   rect NAME X Y W H         a control of the instrument page: "addRanges", "automap", "autoPreview",
//                             "rangesList" and "samplesList" (the two lists), "rangesBar" and
//                             "rangesThumb" (the velocity-range list's scroll bar and its thumb),
//                             "splitter" (between the samples list and the sample browser),
//                             "pedalEnd1" (the end field of the cymbal view's first pedal range),
//                             "position1" and "position2" (the cymbal view's OPEN and CLOSED rows),
//                             "samplesRootBox" (the sample browser's user root's expand box); a dialog's
//                             child as "DIALOG.CHILD" (a numeric field's text box under the field's name)
//   rows LIST T@X,Y,W,H|...   the rows a list shows, when they change: "menu.TITLE" (an open drop-down
//                             of the main menu), "browser" (the sample browser), "ranges" (velocity
//                             ranges), "samples" (the samples of the chosen range), "DIALOG.CHILD" (a
//                             dialog's drop-down list, while it is open)
//   chosen NAME,...           the sample browser's selected rows
//   picked ranges TEXT,...    the velocity-range list's selected rows
//   focus NAME                the control with the keyboard focus, when it changes
//   dragging 1|0              a drag of the sample browser's rows started / ended
//   dialog NAME / closed NAME a skin dialog's window showed / went
//   choice DIALOG.CHILD TEXT  what a dialog's drop-down shows chosen
//   page NAME                 the device view's page shown
//   view single|pedal|cymbal  the instrument page's view
//   pedal COUNT S-E,...       the cymbal view's pedal-range count and ranges, while it shows
//   position N                the cymbal view's chosen position (0 for OPEN), while it shows
//   enginepedal S-E,...       the engine's pedal range of each multi-sample the instrument has (up
//                             to six), each the one range all 256 of its zones hold, or "mixed"
//   zones Z,...               the engine's used zones of the first multi-sample, each
//                             "FILE:LOW-HIGH:GROUP:PEDALSTART-PEDALEND" in zone order
//   preview 0|1               the engine's preview plays
//   msamples N                the engine's instrument's number of multi-samples
//   file NAME BYTES           an instrument file on the user drive
//   box CAPTION: TEXT         a message of the engine or the pages (answered OK)
//   exit request, exit CODE
#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Application/IRootWindow.h"
#include "NBFramework/Application/SystemQueries.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/ControlBase/WindowRules.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Controls/PopupMenu.h"
#include "NBFramework/Controls/Scrollbar.h"
#include "NBFramework/Controls/TabControl.h"
#include "NBFramework/System/IStringTable.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/EditorControls.h"
#include "Panel/UI/DeviceView/DeviceView.h"
#include "Panel/UI/InstrumentPage/InstrumentPanel.h"
#include "Panel/UI/InstrumentPage/PedalRangesPanel.h"
#include "Panel/UI/tests/window/EngineProbeHost.h"
#include "Panel/UI/tests/window/ProbeControls.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace NB;
using NBTest::Report;

namespace
{

constexpr wchar_t kDeviceViewName[] = L"viewDevice";
constexpr wchar_t kTabControlName[] = L"tabControl";
constexpr wchar_t kInstrumentPagePath[] = L"tabControl/pageHolder/instrumentPage";
constexpr wchar_t kSampleControlPath[] = L"samplePanel/sampleControl";
constexpr wchar_t kSampleFolder[] = L"SAMPLES";
constexpr wchar_t kInstrumentFolder[] = L"INSTRUMENTS";
constexpr uint32_t kTimerMs = 40;

// The sample files: names whose order is not their loudness order, one second of a tone each.
struct Tone
{
    const wchar_t* name;
    double peak;
};
constexpr Tone kTones[] = {{L"hatA.wav", 0.2}, {L"hatB.wav", 0.8}, {L"hatC.wav", 0.05}, {L"hatD.wav", 0.4}};
constexpr uint32_t kToneRate = 44100;
constexpr uint32_t kToneFrames = kToneRate;
constexpr double kToneHz = 440.0;
constexpr double kPi = 3.14159265358979323846;
// The folder of many quiet files, beside the tones.
constexpr wchar_t kManyFolder[] = L"Many";
constexpr int kManyFiles = 16;

// A zone's values the probe reports, by their offsets from the zone's first id.
constexpr int32_t kZonePath = 0;
constexpr int32_t kZoneVelocityRange = 2;
constexpr int32_t kZoneRoundRobinGroup = 5;
constexpr int32_t kZonePedalStart = 7;
constexpr int32_t kZonePedalEnd = 8;

std::string Utf8(const String& text) { return text.IsEmpty() ? std::string() : text.ToUtf8().GetData(); }

// A 16-bit mono WAV file of a sine at the peak.
bool WriteTone(const std::wstring& path, double peak)
{
    std::vector<int16_t> samples(kToneFrames);
    for (uint32_t i = 0; i < kToneFrames; ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(32767.0 * peak * std::sin(2.0 * kPi * kToneHz * i / kToneRate)));
    const uint32_t dataBytes = kToneFrames * 2;
    const uint32_t header[] = {0x46464952,      36 + dataBytes, 0x45564157,    0x20746d66,       16,
                               1u | (1u << 16), kToneRate,      kToneRate * 2, 2u | (16u << 16), 0x61746164,
                               dataBytes};
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr)
        return false;
    const bool written =
        fwrite(header, sizeof header, 1, file) == 1 && fwrite(samples.data(), dataBytes, 1, file) == 1;
    return fclose(file) == 0 && written;
}

// Reports a line for a key only when it differs from the last one for that key.
class ChangeReporter
{
public:
    void Report(const std::string& key, const std::string& line)
    {
        std::string& last = mLast[key];
        if (last == line)
            return;
        last = line;
        NBTest::Report("%s", line.c_str());
    }
    void Forget(const std::string& key) { mLast.erase(key); }

private:
    std::map<std::string, std::string> mLast;
};

ChangeReporter gChanges;

std::string RectText(const RectT<long>& client, const LControl& control)
{
    const PointT<double> at = control.GetRectInRoot();
    char text[96];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", client.x + std::lround(at.x),
                  client.y + std::lround(at.y), std::lround(control.GetFrame().width),
                  std::lround(control.GetFrame().height));
    return text;
}

// The rows the list shows, with their places; nothing while the list is hidden.
void ReportRows(const std::string& name, const RectT<long>& client, LListBox* list)
{
    if (list == nullptr || !list->IsEffectivelyVisible(true))
    {
        gChanges.Forget(name);
        return;
    }
    std::string line = "rows " + name + " ";
    bool first = true;
    for (uint32_t item = 0; item < list->GetItemCount(); ++item)
    {
        const RCPtr<LListBoxItem> row = list->GetItemControl(list->GetRowOfItem(static_cast<int32_t>(item)));
        if (!row || !row->IsEffectivelyVisible(true))
            continue;
        line += (first ? "" : "|") + Utf8(list->GetItemText(item)) + "@" + RectText(client, *row);
        first = false;
    }
    gChanges.Report(name, line);
}

// The editor's own answers where the probes' application stands in for the system: skin controls made
// by name, the dialogs in modal windows of their own over the main window, the keys held, and the
// system's message boxes, which the test answers as a person does.
class InstrumentPageProbeApp : public NBTest::ProbeFrameworkApp
{
public:
    using ProbeFrameworkApp::ProbeFrameworkApp;

    void CreateControlByName(RCPtr<LControl>& control, const String& name) override
    {
        control.Reset();
        if (auto* factory = dynamic_cast<LControlFactory*>(GetControlFactory().Get()))
            factory->CreateControlByName(control, name, nullptr);
    }

    // Shift and Ctrl as the user holds them (a click with Shift chooses a run of rows).
    HRESULT GetKeyState(int virtualKey, bool& down, bool& toggled) override
    {
        return ReadKeyState(virtualKey, down, toggled);
    }

    int ShowMessageBox(const String& text, const String& caption, UINT flags) override
    {
        return MessageBoxW(mMainWindow != nullptr ? mMainWindow->GetHandle() : nullptr, text.GetData(),
                           caption.GetData(), flags);
    }

    int RunModalDialog(LControl* control, const RectT<long>& placement) override
    {
        auto* owner =
            mMainWindow != nullptr ? dynamic_cast<LRootWindow*>(mMainWindow->GetRootWindow().Get()) : nullptr;
        if (control == nullptr || owner == nullptr || owner->GetRenderer() == nullptr)
            return E_FAIL;
        const DWORD style = ChooseRootWindowStyle(false, true, false, false);
        RECT rect{placement.x, placement.y, placement.x + placement.width, placement.y + placement.height};
        const size_t count = GetRootWindows().size();
        auto* window = new OSWindow;
        if (!window->CreateEx(WS_EX_DLGMODALFRAME, OSWindow::kWindowClassName, control->GetText().GetData(),
                              style, rect, mMainWindow->GetHandle()))
        {
            delete window;
            return E_FAIL;
        }
        // The placement is the client area; the frame around it must fit in the work area too.
        AdjustWindowRectEx(&rect, style, FALSE, WS_EX_DLGMODALFRAME);
        const RectT<long> work = GetWorkArea();
        rect = KeepInWorkArea(rect, {work.x, work.y, work.x + work.width, work.y + work.height});
        MoveWindow(window->GetHandle(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
        window->SetRenderer(owner->GetRenderer());
        if (GetRootWindows().size() != count + 1)
        {
            window->DestroyWindow();
            return E_FAIL;
        }
        if (auto* root = dynamic_cast<LRootWindow*>(GetRootWindows()[count].Get()))
            root->SetRootControl(RCPtr<LControl>(control));
        return window->RunModalLoop();
    }
};

// The editor's application answers the engine and the pages as their host: the string table's texts
// (the browsers' root names among them).
class InstrumentPageEngineHost : public IEngineHost
{
public:
    // The engine's instance is asked of its host: the probe's own.
    NB::RCPtr<LRootModuleEngine> GetEngine() override { return mEngine; }
    String GetLocalizedString(const String& key) override
    {
        LFrameworkApp* app = LFrameworkApp::GetApplication();
        return app != nullptr ? LookupText(app->GetApplicationStringTable(), key.GetData()) : String();
    }
    // The engine's and the pages' own messages are reported (the test fails on one it did not expect)
    // and answered as their default button does.
    int ShowMessageBox(const String& text, const String& caption, UINT) override
    {
        Report("box %s: %s", Utf8(caption).c_str(), Utf8(text).c_str());
        return IDOK;
    }

    NB::RCPtr<LRootModuleEngine> mEngine;
};

class InstrumentPageProbeHost;
InstrumentPageProbeHost* gHost = nullptr;

class InstrumentPageProbeHost : public EditorTest::EngineProbeHost
{
public:
    // The main control's label names the window, as in the editor.
    InstrumentPageProbeHost() : EngineProbeHost(L"Kestro Editor", L"mainControl") {}

    // The host is there before the window's controls ask it for their texts.
    bool InitInstance() override
    {
        mEngineHost.mEngine = RCPtr<LRootModuleEngine>(GetEngine());
        SetEngineHost(&mEngineHost);
        return EngineProbeHost::InitInstance();
    }

    int ExitInstance() override
    {
        if (mTimer != 0)
            KillTimer(nullptr, mTimer);
        gHost = nullptr;
        SetEngineHost(nullptr);
        mEngineHost.mEngine.Reset();
        mTop.Reset();
        mPage.Reset();
        return EngineProbeHost::ExitInstance();
    }

    void Step()
    {
        ReportMenus();
        ReportPage();
        ReportDialogs();
        ReportEngine();
        ReportFiles();
    }

protected:
    void RegisterEditorTypes(LControlFactory& factory) override { RegisterEditorControlTypes(factory); }
    RCPtr<NBTest::ProbeFrameworkApp> CreateApplication(const RCPtr<IControlFactory>& factory) override
    {
        return RCPtr<NBTest::ProbeFrameworkApp>(new InstrumentPageProbeApp(factory, &mLog));
    }

    // The drives and the sample files, before the engine scans the drives.
    void BeforeEngineStarts() override
    {
        if (!mDrives.Give({kSampleFolder, kInstrumentFolder}))
            return;
        const std::wstring root = mDrives.DriveB().Root();
        Report("drive %s", Utf8(String(root.c_str())).c_str());
        for (const Tone& tone : kTones)
        {
            if (WriteTone(root + kSampleFolder + L"\\" + tone.name, tone.peak))
                Report("wav %s %.3f", Utf8(String(tone.name)).c_str(), tone.peak);
        }
        const std::wstring many = root + kSampleFolder + L"\\" + kManyFolder;
        int written = 0;
        if (CreateDirectoryW(many.c_str(), nullptr))
            for (int i = 1; i <= kManyFiles; ++i)
            {
                wchar_t name[32];
                std::swprintf(name, 32, L"\\many%02d.wav", i);
                written += WriteTone(many + name, 0.1) ? 1 : 0;
            }
        Report("many %d", written);
    }

    void PlaceWindow(OSWindow& window) override { EditorTest::PlaceAtMainControlSize(window); }

    void OnWindowShown(OSWindow& window) override
    {
        mMainWindow = window.GetRootWindow().Get();
        mClient = mMainWindow->GetScreenRect();
        mTop = RCPtr<LControl>(mMainWindow->GetTopControl());
        const RCPtr<LControl> device = EditorTest::FindPath(mTop, kDeviceViewName);
        mTabs = RCPtr<LTabControl>::CastFrom(EditorTest::FindPath(device, kTabControlName));
        mPage = RCPtr<LInstrumentPanel>::CastFrom(EditorTest::FindPath(device, kInstrumentPagePath));
        mMenu = RCPtr<LMainMenu>::CastFrom(EditorTest::FindPath(mTop, L"mainMenu"));
        if (!mTabs || !mPage || !mMenu)
        {
            Report("missing controls");
            return;
        }
        mSampleControl = EditorTest::FindPath(RCPtr<LControl>(mPage.Get()), kSampleControlPath);
        for (int32_t i = 0; i < mMenu->GetMenuCount(); ++i)
        {
            const RCPtr<LComboMenu> title = mMenu->GetMenuAt(i);
            Report("menu %s %s", Utf8(title->GetText()).c_str(), SpacedRect(*title).c_str());
        }
        gHost = this;
        mTimer = SetTimer(nullptr, 0, kTimerMs,
                          [](HWND, UINT, UINT_PTR, DWORD)
                          {
                              if (gHost != nullptr)
                                  gHost->Step();
                          });
    }

private:
    std::string SpacedRect(const LControl& control) const { return SpacedRect(mClient, control); }

    void ReportRect(const char* name, const LControl* control)
    {
        if (control != nullptr)
            gChanges.Report(std::string("rect ") + name,
                            std::string("rect ") + name + " " + SpacedRect(*control));
    }

    LControl* Find(const wchar_t* path) const { return EditorTest::FindPath(mSampleControl, path).Get(); }

    void ReportMenus()
    {
        for (int32_t i = 0; i < mMenu->GetMenuCount(); ++i)
        {
            const RCPtr<LComboMenu> title = mMenu->GetMenuAt(i);
            ReportRows("menu." + Utf8(title->GetText()), mClient, title->GetPopupMenu().Get());
        }
    }

    void ReportPage()
    {
        gChanges.Report("page", "page " + Utf8(mTabs->GetSelectedTabName()));
        if (mTabs->GetSelectedTabName() != LDeviceView::kInstrumentPageName || !mSampleControl)
            return;
        const char* views[] = {"single", "pedal", "cymbal"};
        gChanges.Report("view", std::string("view ") + views[static_cast<int>(mPage->GetSampleView())]);
        ReportRect("addRanges", Find(L"velocityRangePanel/addVelocityRangeButton"));
        ReportRect("automap", Find(L"sampleBrowserPanel/automapButton"));
        ReportRect("autoPreview", Find(L"samplesListPanel/autoPreviewButton"));
        auto* browser = dynamic_cast<LListBox*>(Find(L"sampleBrowserPanel/sampleBrowser"));
        ReportRows("browser", mClient, browser);
        auto* ranges = dynamic_cast<LListBox*>(Find(L"velocityRangePanel/velocityRangeListBox"));
        auto* samples = dynamic_cast<LListBox*>(Find(L"samplesListPanel/samplesListBox"));
        ReportRect("rangesList", ranges);
        ReportRect("samplesList", samples);
        ReportRect("splitter", Find(L"sampleEditSampleFileTreeSplitter"));
        if (ranges != nullptr)
        {
            std::string chosen = "picked ranges ";
            for (uint32_t item : ranges->GetSelectedIndices())
                chosen += Utf8(ranges->GetItemText(item)) + ",";
            gChanges.Report("chosenRanges", chosen);
        }
        if (LControl* focus = mMainWindow->GetFocusControl())
            gChanges.Report("focus", "focus " + Utf8(focus->GetName()));
        if (ranges != nullptr && ranges->GetVerticalBar())
        {
            const RCPtr<LControl> bar(ranges->GetVerticalBar().Get());
            ReportRect("rangesBar", bar.Get());
            ReportRect("rangesThumb", EditorTest::FindPath(bar, L"channel/thumb").Get());
        }
        ReportRows("ranges", mClient, ranges);
        ReportRows("samples", mClient, samples);
        if (browser != nullptr)
        {
            std::string chosen = "chosen ";
            for (uint32_t item : browser->GetSelectedIndices())
                chosen += Utf8(browser->GetItemText(item)) + ",";
            gChanges.Report("chosen", chosen);
            gChanges.Report("dragging", std::string("dragging ") +
                                            (browser->GetSubControl(L"multiFileDropper") ? "1" : "0"));
        }
        if (browser != nullptr && browser->GetItemCount() > 0)
        {
            const RCPtr<LListBoxItem> root = browser->GetItemControl(browser->GetRowOfItem(0));
            ReportRect("samplesRootBox", root ? root->GetSubControl(L"checkBox").Get() : nullptr);
        }
        const RCPtr<LPedalRangesPanel>& cymbal = mPage->GetCymbalView();
        if (!cymbal || mPage->GetSampleView() != ISampleSlotHost::SampleView::Cymbal)
        {
            gChanges.Forget("pedal");
            return;
        }
        ReportRect("pedalEnd1", EditorTest::FindPath(RCPtr<LControl>(cymbal.Get()),
                                                     L"rangesView/mSample1/endRange/textBox")
                                    .Get());
        ReportRect("position1",
                   EditorTest::FindPath(RCPtr<LControl>(cymbal.Get()), L"sampleSelector/mSample1Button").Get());
        ReportRect("position2",
                   EditorTest::FindPath(RCPtr<LControl>(cymbal.Get()), L"sampleSelector/mSample2Button").Get());
        gChanges.Report("position", "position " + std::to_string(cymbal->GetSelectedSample()));
        const uint32_t count = cymbal->GetPedalRangeCount();
        std::string line = "pedal " + std::to_string(count) + " ";
        for (uint32_t sample = 0; sample < count; ++sample)
        {
            uint8_t start = 0;
            uint8_t end = 0;
            cymbal->GetPedalRangeValues(sample, start, end);
            line += (sample == 0 ? "" : ",") + std::to_string(start) + "-" + std::to_string(end);
        }
        gChanges.Report("pedal", line);
    }

    // The skin dialogs in windows of their own: their children's places and their drop-down lists.
    void ReportDialogs()
    {
        LFrameworkApp* app = LFrameworkApp::GetApplication();
        std::set<std::string> open;
        for (const RCPtr<IRootWindow>& window : app->GetRootWindows())
        {
            LControl* top = window.Get() != mMainWindow ? window->GetTopControl() : nullptr;
            if (top == nullptr)
                continue;
            const std::string name = Utf8(top->GetName());
            const RectT<long> client = window->GetScreenRect();
            open.insert(name);
            const std::string placed = name + " " + SpacedRect(client, *top);
            if (mDialogs.insert(name).second || mPlaced[name] != placed)
            {
                mPlaced[name] = placed;
                const LControl::ChildControlList& children = top->GetChildren();
                for (int i = 0; i < children.GetCount(); ++i)
                {
                    LControl* child = children.GetAt(i, LControl::ChildControlList::kInsertionOrder);
                    const RCPtr<LControl> field = child->GetSubControl(L"textBox");
                    const LControl& shown = field ? *field : *child;
                    Report("rect %s.%s %s", name.c_str(), Utf8(child->GetName()).c_str(),
                           SpacedRect(client, shown).c_str());
                }
                Report("dialog %s", name.c_str());
            }
            const LControl::ChildControlList& children = top->GetChildren();
            for (int i = 0; i < children.GetCount(); ++i)
            {
                LControl* child = children.GetAt(i, LControl::ChildControlList::kInsertionOrder);
                auto* combo = dynamic_cast<LComboBox*>(child);
                if (combo == nullptr)
                    continue;
                const std::string list = name + "." + Utf8(child->GetName());
                ReportRows(list, client, combo->IsDropDownShown() ? combo->GetListBox().Get() : nullptr);
                gChanges.Report("choice " + list, "choice " + list + " " + Utf8(combo->GetText()));
            }
        }
        for (auto it = mDialogs.begin(); it != mDialogs.end();)
        {
            if (open.count(*it) != 0)
            {
                ++it;
                continue;
            }
            Report("closed %s", it->c_str());
            mPlaced.erase(*it);
            it = mDialogs.erase(it);
        }
    }

    static std::string SpacedRect(const RectT<long>& client, const LControl& control)
    {
        std::string text = RectText(client, control);
        for (char& c : text)
            c = c == ',' ? ' ' : c;
        return text;
    }

    void ReportEngine()
    {
        LRootModuleEngine* engine = GetEngine();
        if (engine == nullptr)
            return;
        gChanges.Report("preview", std::string("preview ") + (engine->IsPreviewPlaying() ? "1" : "0"));
        gChanges.Report("msamples", "msamples " + std::to_string(ReadByte(static_cast<int32_t>(
                                                      ParamLayout::kInstrumentFirstID +
                                                      LInstrumentPanel::kNumberOfMSamplesOffset))));
        std::string line = "zones ";
        bool first = true;
        for (uint32_t zone = 0; zone < ParamLayout::kZoneCount; ++zone)
        {
            const int32_t id = static_cast<int32_t>(ParamLayout::GetZoneFirstID(0, zone));
            Variant path;
            if (engine->GetParamValue(ParamDescriptor(id + kZonePath), path) < 0 ||
                path.GetString() == nullptr || *path.GetString() == '\0')
                continue;
            Variant range;
            Variant low;
            Variant high;
            engine->GetParamValue(ParamDescriptor(id + kZoneVelocityRange), range);
            range.GetArrayElement(0, low);
            range.GetArrayElement(1, high);
            line += (first ? "" : ",") + std::string(path.GetString()) + ":" + std::to_string(low.ToUInt8()) +
                    "-" + std::to_string(high.ToUInt8()) + ":" +
                    std::to_string(ReadByte(id + kZoneRoundRobinGroup)) + ":" +
                    std::to_string(ReadByte(id + kZonePedalStart)) + "-" +
                    std::to_string(ReadByte(id + kZonePedalEnd));
            first = false;
        }
        gChanges.Report("zones", line);

        const int count = std::min(ReadByte(static_cast<int32_t>(ParamLayout::kInstrumentFirstID +
                                                                 LInstrumentPanel::kNumberOfMSamplesOffset)),
                                    static_cast<int>(LPedalRangesPanel::kRowCount));
        line = "enginepedal ";
        for (int m = 0; m < count; ++m)
        {
            std::set<std::pair<int, int>> ranges;
            for (uint32_t zone = 0; zone < ParamLayout::kZoneCount; ++zone)
            {
                const int32_t id = static_cast<int32_t>(ParamLayout::GetZoneFirstID(static_cast<uint32_t>(m), zone));
                ranges.insert({ReadByte(id + kZonePedalStart), ReadByte(id + kZonePedalEnd)});
            }
            line += m == 0 ? "" : ",";
            line += ranges.size() == 1 ? std::to_string(ranges.begin()->first) + "-" +
                                             std::to_string(ranges.begin()->second)
                                       : std::string("mixed");
        }
        gChanges.Report("enginepedal", line);
    }

    int ReadByte(int32_t id) const
    {
        Variant value;
        return GetEngine()->GetParamValue(ParamDescriptor(id), value) < 0 ? -1 : value.ToUInt8();
    }

    void ReportFiles()
    {
        const std::wstring folder = mDrives.DriveB().Root() + kInstrumentFolder + L"\\";
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((folder + L"*.kin").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do
        {
            const std::string name = Utf8(String(found.cFileName));
            gChanges.Report("file " + name, "file " + name + " " + std::to_string(found.nFileSizeLow));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }

    InstrumentPageEngineHost mEngineHost;
    EditorTest::ProbeDrives mDrives{L"hatA", L"hatB"};
    IRootWindow* mMainWindow = nullptr;
    RectT<long> mClient;
    RCPtr<LControl> mTop;
    RCPtr<LTabControl> mTabs;
    RCPtr<LInstrumentPanel> mPage;
    RCPtr<LMainMenu> mMenu;
    RCPtr<LControl> mSampleControl;
    std::set<std::string> mDialogs;
    // Where each open dialog was when its children were last reported.
    std::map<std::string, std::string> mPlaced;
    UINT_PTR mTimer = 0;
};

} // namespace

int main()
{
    InstrumentPageProbeHost host;
    return host.RunPhases();
}
