// The program the kit page window test drives (run-kit-page-window-test): the real engine against the
// simulated module (the stand-in Pomarch.dll beside the program), and a main window whose top control
// is the editor's own "mainControl", built from the editor's skin, string tables and images (its
// resources are linked in), with every editor control type registered. The kit page shows its first
// pad (kick 1). It reports on standard output, one line each, flushed at once:
//   engine CODE             the engine's start-up result (0: connected to the module)
//   client X Y W H          the client area in screen coordinates, once the window shows
//   rect NAME X Y W H       a control the test works with, in screen coordinates: "level" (layer A's
//                           level knob), "decay" and "decayB" (layer A's and layer B's decay fields),
//                           "loop" (layer A's loop button), "fx" (the effects button); "reverb" (the
//                           reverb's level knob) each time the effects page is shown; "fxPanel" (the
//                           effects page), "cardReverb", "cardEq", "cardFx1", "cardFx2" (its cards),
//                           "layerA" (layer A's card) and "browser" (the instrument browser)
//   missing NAME            that control is not in the window
//   value NAME V            a value shown changed (from the engine or the hand): "level", "decay",
//                           "loop" (0 off, 1 on), "reverb"
//   dragged NAME V          a drag of that knob ended with V shown
//   module NAME V           the module holds V for that control (at start, then on each change);
//                           "padlevel" is layer A's level of pad 3, "pad12level" that of pad 12, which
//                           the probe turns at start to a level other than the shown pad's
//                           "padlevel" is layer A's level of pad 3; "priority", "midich" (pad 3's
//                           priority and MIDI channel, as the combos' indexes) and "reverbtype"
//   rect pad / rect loadA   pad 3's button, and layer A's load well
//   rect pad4               pad 4's button, which the test chooses with Tab and Space
//   rect filter             the instrument browser's filter box, empty: it shows its placeholder
//   saved LEVEL CODE        an instrument whose layer level is LEVEL (other than pad 3's) saved on
//                           the module's user drive, and SaveInstrumentFile's result
//   rect row X Y W H        the instrument's row in the instrument browser, each time it shows anew
//   pad N                   the selected pad, at start and on each change
//   divider TEXT            the pad's name the header shows, at start and on each change
//   rect pad12 / rect pad10 / rect kick1 / rect divider   the ride's edge and bell pads (the third and
//                           first rows of the ride's column), kick 1's pad (the pad shown first) and
//                           the header's pad name
//   dragging 1 / 0          a drag of an instrument row started / ended
//   missing drives          the module's drives could not be given folders
//   rect priority / midich / kitsize / kitname
//                           the pad's PRIORITY and MIDI CHANNEL combos, the KIT SIZE drop-down and
//                           the kit name's button (which opens the kit browser); "reverbtype" (the
//                           reverb's type combo) each time the effects page is shown
//   rect title.T X Y W H    the main menu's title T ("File", "Mode")
//   rows NAME T@X,Y,W,H@I|...
//                           the rows an open drop-down list shows (text, place, item index), each time they
//                           change: "priority", "midich", "reverbtype"; "rows NAME" (none) closed
//   choice NAME TEXT        what those drop-downs show chosen, at start and on each change
//   menu T 1|0              the main menu's drop-down of title T opened / closed
//   kitsize X Y W H / kitsize 0
//                           the KIT SIZE view shows at that place / is hidden
//   kitbrowser 1|0          the kit browser opened / closed
//   audio held 1|0          right after the window's first paint: whether the preview's output was
//                           then still being set up (the probe holds that set-up, a stand-in for a
//                           slow audio driver, until it has reported this line)
//   audio ready             the preview's output set-up has ended since
//   exit request, exit CODE
// When the effects page is hidden again, the probe turns layer A's decay (to 0, or to 50 when it is 0)
// and its loop (to the other state) on the module, as a person turns the module's own controls. The
// window is closed the way a window manager's close button does.
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/ListBoxItem.h"
#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "Panel/EditorControls.h"
#include "NBFramework/MidiAndAudio/Audio/AudioDevice.h"
#include "Panel/Engine/EnginePreview.h"
#include "Panel/UI/KitPage/AmplifierPanel.h"
#include "Panel/UI/KitPage/KitInstrumentSettingsPanel.h"
#include "Panel/UI/KitPage/KitEditorView.h"
#include "Panel/UI/KitPage/LayerPanel.h"
#include "Panel/UI/KitPage/ReverbPanel.h"
#include "Panel/UI/KitPage/KitEditorTabControl.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"
#include "Panel/UI/tests/window/EngineProbeHost.h"
#include "Panel/UI/tests/window/ProbeControls.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "Simulator/Pomarch/SimulatedPorts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

using namespace NB;
using NBTest::Report;

namespace
{

constexpr wchar_t kKitPagePath[] = L"viewDevice/tabControl/pageHolder/kitPage";
constexpr wchar_t kLayerAPath[] = L"tabControl/pageHolder/kitInstrumentEditView/layersPanel/layerASettings";
constexpr wchar_t kLayerBDecayFieldPath[] = L"tabControl/pageHolder/kitInstrumentEditView/layersPanel/"
                                            L"layerBSettings/amplifier/decay/numericUpDown/textBox";
constexpr uint32_t kShownPad = LKitEditorView::kFirstShownPad;
// The pad the test chooses and loads an instrument into, and the instrument's file on the user drive.
constexpr uint32_t kLoadedPad = 3;
// The pad in the bank's third row the test chooses last: the ride's edge, under its bell.
constexpr uint32_t kRidePad = 12;
constexpr uint32_t kRideBellPad = 10;
constexpr wchar_t kInstrumentFolder[] = L"INSTRUMENTS";
constexpr wchar_t kInstrumentFile[] = L"Snare.kin";
// The layer level the saved instrument holds.
constexpr uint8_t kSavedLevel = 55;
// The kit's reverb owns the kit's ids 6 to 9.
constexpr int32_t kReverbFirstID = static_cast<int32_t>(ParamLayout::kKitFirstID) + 6;
constexpr uint32_t kTimerMs = 20;

int32_t LayerAmplifierID(int32_t offset)
{
    return static_cast<int32_t>(ParamLayout::GetPadLayerFirstID(kShownPad, 0) +
                                ParamLayout::kLayerAmplifierOffset) +
           offset;
}

// The module's parameters the probe watches.
struct Watched
{
    const char* name;
    int32_t id;
    int last;
};
Watched gWatched[] = {
    {"level", LayerAmplifierID(LAmplifierPanel::kLevelOffset), -1},
    {"decay", LayerAmplifierID(LAmplifierPanel::kDecayOffset), -1},
    {"loop", static_cast<int32_t>(ParamLayout::GetPadLayerFirstID(kShownPad, 0)) + LLayerPanel::kLoopedOffset,
     -1},
    {"reverb", kReverbFirstID + LReverbPanel::kLevelOffset, -1},
    {"padlevel",
     static_cast<int32_t>(ParamLayout::GetPadLayerFirstID(kLoadedPad, 0) +
                          ParamLayout::kLayerAmplifierOffset) +
         LAmplifierPanel::kLevelOffset,
     -1},
    {"pad12level",
     static_cast<int32_t>(ParamLayout::GetPadLayerFirstID(kRidePad, 0) +
                          ParamLayout::kLayerAmplifierOffset) +
         LAmplifierPanel::kLevelOffset,
     -1},
    {"priority",
     static_cast<int32_t>(ParamLayout::GetPadSettingsFirstID(kLoadedPad)) + LKitInstrumentSettingsPanel::kPriorityOffset,
     -1},
    {"midich",
     static_cast<int32_t>(ParamLayout::GetPadSettingsFirstID(kLoadedPad)) +
         LKitInstrumentSettingsPanel::kMidiChannelOffset,
     -1},
    {"reverbtype", kReverbFirstID + LReverbPanel::kTypeOffset, -1},
};
// The engine's own instrument's layer level, saved in the instrument file.
constexpr int32_t kInstrumentLevelID =
    static_cast<int32_t>(ParamLayout::kInstrumentLayerFirstID + ParamLayout::kLayerAmplifierOffset) +
    LAmplifierPanel::kLevelOffset;

using EditorTest::PeekModule;
using EditorTest::TurnModule;

using EditorTest::FindPath;

EditorTest::RectReporter gRects;

void ReportRect(const char* name, const LControl* control) { gRects.Report(name, control); }

// The drop-downs whose open lists are reported, by name.
std::map<std::string, RCPtr<LComboBox>> gCombos;

// Reports the watched controls' changes, the ends of knob drags and the effects page showing.
class KitPageListener : public LNotificationReceiver
{
public:
    // name: how the source is reported.
    void Watch(const RCPtr<LControl>& source, const char* name, const wchar_t* notification)
    {
        mNames[source.Get()] = name;
        source->RegisterClient(this, notification, 0);
    }

    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        const auto* control = dynamic_cast<const LControl*>(source.Get());
        const auto found = mNames.find(control);
        if (control == nullptr || found == mNames.end())
            return 1;
        const std::string name = found->second;
        const ConstRCPtr<LRefCountedObject> payload = notification->GetParam();
        if (name == "fx")
        {
            if (control->GetValue() != 0.0)
            {
                ReportRect("reverb", mReverbKnob.Get());
                ReportRect("reverbtype", gCombos["reverbtype"].Get());
            }
            else
                TurnLayerOnModule();
        }
        else if (const auto capture = ConstRCPtr<LHolder<bool>>::CastFrom(payload))
        {
            if (capture->GetValue())
                return 1;
            const LControl* composite = control->GetParent();
            Report("dragged %s %ld", name.c_str(),
                   std::lround(composite->NormalizedToValue(composite->GetValue())));
        }
        else if (name == "loop")
        {
            Report("value loop %d", control->GetValue() != 0.0 ? 1 : 0);
        }
        else
        {
            Report("value %s %ld", name.c_str(),
                   std::lround(control->NormalizedToValue(control->GetValue())));
        }
        return 1;
    }
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override
    {
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }

    std::map<const LControl*, std::string> mNames;
    RCPtr<LControl> mReverbKnob;

private:
    static void TurnLayerOnModule();
};

RCPtr<KitPageListener> gListener{new KitPageListener};

// Reports a line when it differs from the last one of its key.
void ReportOnChange(const std::string& key, const std::string& line)
{
    static std::map<std::string, std::string> last;
    if (last[key] == line)
        return;
    last[key] = line;
    Report("%s", line.c_str());
}

std::string Utf8(const String& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.GetData(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(size, 1)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.GetData(), -1, out.data(), size, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// "X,Y,W,H" of a control in screen coordinates.
std::string ScreenRect(const RectT<long>& client, const LControl& control, const char* separator)
{
    const PointT<double> at = control.GetRectInRoot();
    char text[96];
    std::snprintf(text, sizeof text, "%ld%s%ld%s%ld%s%ld", client.x + std::lround(at.x), separator,
                  client.y + std::lround(at.y), separator, std::lround(control.GetFrame().width), separator,
                  std::lround(control.GetFrame().height));
    return text;
}

RCPtr<LMainMenu> gMenu;
RCPtr<LControl> gKitSizeView;
RCPtr<LControl> gKitBrowser;
RectT<long> gClient;

// The rows of every open list, the menus' drop-downs, the KIT SIZE view and the kit browser.
void ReportDropDowns()
{
    for (const auto& [name, combo] : gCombos)
    {
        std::string rows;
        const RCPtr<LListBox> list = combo && combo->IsDropDownShown() ? combo->GetListBox() : nullptr;
        for (uint32_t item = 0; list && item < list->GetItemCount(); ++item)
        {
            const RCPtr<LListBoxItem> row = list->GetItemControl(list->GetRowOfItem(static_cast<int32_t>(item)));
            if (!row || !row->IsEffectivelyVisible(true))
                continue;
            rows += (rows.empty() ? " " : "|") + Utf8(list->GetItemText(item)) + "@" +
                    ScreenRect(gClient, *row, ",") + "@" + std::to_string(item);
        }
        ReportOnChange("rows " + name, "rows " + name + rows);
        if (combo)
            ReportOnChange("choice " + name, "choice " + name + " " + Utf8(combo->GetText()));
    }
    for (int32_t i = 0; gMenu && i < gMenu->GetMenuCount(); ++i)
    {
        const RCPtr<LComboMenu> title = gMenu->GetMenuAt(i);
        ReportOnChange("menu " + Utf8(title->GetText()),
                       "menu " + Utf8(title->GetText()) + (title->IsDropDownShown() ? " 1" : " 0"));
    }
    if (gKitSizeView)
        ReportOnChange("kitsize", gKitSizeView->IsEffectivelyVisible(true)
                                      ? "kitsize " + ScreenRect(gClient, *gKitSizeView, " ")
                                      : std::string("kitsize 0"));
    if (gKitBrowser)
        ReportOnChange("kitbrowser", gKitBrowser->IsEffectivelyVisible(true) ? "kitbrowser 1" : "kitbrowser 0");
}

int HeldOnModule(const Watched& watched)
{
    Variant held;
    return PeekModule(watched.id, held) < 0 ? -1 : held.ToUInt8();
}

void KitPageListener::TurnLayerOnModule()
{
    const Watched& decay = gWatched[1];
    const Watched& loop = gWatched[2];
    TurnModule(decay.id, Variant(static_cast<uint8_t>(HeldOnModule(decay) == 0 ? 50 : 0)));
    TurnModule(loop.id, Variant(static_cast<uint8_t>(HeldOnModule(loop) == 0 ? 1 : 0)));
}

// The instrument the test drags: the simulated module's two drives on folders of the probe's own, an
// instrument saved on the user drive once the engine has found them (its layer level other than the
// loaded pad's), and the browser's row shown (its folders opened as their expand boxes do) and
// reported; again whenever a rebuild of the browser has closed or moved it.
class InstrumentToDrag
{
public:
    // Gives the simulated module its drives; before the engine starts, so that it finds them.
    void GiveDrives() { mDrives.Give({kInstrumentFolder}); }

    void Step(LRootModuleEngine& engine, LKitEditorView& view)
    {
        if (mStage == Stage::Drives && engine.GetRootB() == String(mDrives.DriveB().Root().c_str()))
        {
            mLevel = HeldOnModule(gWatched[4]) == kSavedLevel ? kSavedLevel + 20 : kSavedLevel;
            engine.SetParamValue(ParamDescriptor(kInstrumentLevelID), Variant(mLevel));
            mStage = Stage::Level;
        }
        else if (mStage == Stage::Level && HeldOnModule({"", kInstrumentLevelID, -1}) == mLevel)
        {
            const std::wstring path = mDrives.DriveB().Root() + kInstrumentFolder + L"\\" + kInstrumentFile;
            Report("saved %d %ld", mLevel,
                   static_cast<long>(engine.SaveInstrumentFile(String(path.c_str()))));
            mStage = Stage::Row;
        }
        else if (mStage == Stage::Row)
        {
            ShowRow(view);
        }
    }

private:
    void ShowRow(LKitEditorView& view)
    {
        mRow.Step("row", view.GetInstrumentBrowser().Get(), String(kInstrumentFile), gRects);
    }

    enum class Stage
    {
        Drives,
        Level,
        Row
    };
    EditorTest::ProbeDrives mDrives{L"kitA", L"kitB"};
    Stage mStage = Stage::Drives;
    uint8_t mLevel = kSavedLevel;
    EditorTest::BrowserRowReporter mRow;
};

InstrumentToDrag* gInstrument = nullptr;
LRootModuleEngine* gEngine = nullptr;

// The preview output's set-up, held like a slow audio driver until the window has painted (a minute
// at most); then the system's default output.
NB::Event gAudioRelease(false);
RCPtr<NB::LAudioDevice> OpenHeldOutput()
{
    gAudioRelease.Wait(60000);
    return LEnginePreview::OpenDefaultOutput();
}
bool gAudioReady = false;
RCPtr<LKitEditorView> gKitPage;
RCPtr<LControl> gDivider;
std::string gDividerText = "-";
bool gRideTurned = false;
int gSelectedPad = -1;
bool gDragging = false;

// The module's watched values, reported when they change; the selected pad and the instrument's steps.
void CALLBACK WatchModule(HWND, UINT, UINT_PTR, DWORD)
{
    if (gKitPage && gKitPage->GetSelectedPad() != gSelectedPad)
    {
        gSelectedPad = gKitPage->GetSelectedPad();
        Report("pad %d", gSelectedPad);
    }
    if (gDivider)
    {
        const String text = gDivider->GetText();
        const std::string shown = text.IsEmpty() ? std::string() : text.ToUtf8().GetData();
        if (shown != gDividerText)
        {
            gDividerText = shown;
            Report("divider %s", shown.c_str());
        }
    }
    // The ride's edge holds a level of its own, so choosing it shows a level other than kick 1's.
    if (!gRideTurned && HeldOnModule(gWatched[0]) >= 0)
    {
        gRideTurned = true;
        TurnModule(gWatched[5].id, Variant(static_cast<uint8_t>(HeldOnModule(gWatched[0]) == 77 ? 33 : 77)));
    }
    const bool dragging = gKitPage && gKitPage->GetInstrumentBrowser() &&
                          gKitPage->GetInstrumentBrowser()->GetSubControl(L"fileDropper");
    if (dragging != gDragging)
    {
        gDragging = dragging;
        Report("dragging %d", dragging ? 1 : 0);
    }
    if (gInstrument != nullptr && gEngine != nullptr && gKitPage)
        gInstrument->Step(*gEngine, *gKitPage);
    if (!gAudioReady && gEngine != nullptr && gEngine->GetPreview().IsOutputSetUp())
    {
        gAudioReady = true;
        Report("audio ready");
    }
    ReportDropDowns();
    for (Watched& watched : gWatched)
    {
        const int value = HeldOnModule(watched);
        if (value < 0 || value == watched.last)
            continue;
        watched.last = value;
        Report("module %s %d", watched.name, value);
    }
}

class KitPageProbeHost : public EditorTest::EngineProbeHost
{
public:
    // The main control's label names the window, as in the editor.
    KitPageProbeHost() : EngineProbeHost(L"Kestro Editor", L"mainControl") {}

    int ExitInstance() override
    {
        if (mTimer != 0)
            KillTimer(nullptr, mTimer);
        gKitPage.Reset();
        gDivider.Reset();
        gCombos.clear();
        gMenu.Reset();
        gKitSizeView.Reset();
        gKitBrowser.Reset();
        gEngine = nullptr;
        gInstrument = nullptr;
        return EngineProbeHost::ExitInstance();
    }

protected:
    void RegisterEditorTypes(LControlFactory& factory) override { RegisterEditorControlTypes(factory); }
    void BeforeEngineStarts() override
    {
        gInstrument = &mInstrument;
        mInstrument.GiveDrives();
        LEnginePreview::SetOutputOpener(&OpenHeldOutput);
    }
    // The window holds the main control at its skin size (the probe's window starts smaller).
    void PlaceWindow(OSWindow& window) override { EditorTest::PlaceAtMainControlSize(window); }
    void OnWindowShown(OSWindow& window) override
    {
        // The window has had its first paint (UpdateWindow); the engine's output set-up may not.
        Report("audio held %d", GetEngine() != nullptr && !GetEngine()->GetPreview().IsOutputSetUp() ? 1 : 0);
        gAudioRelease.Set();
        gRects.SetClient(window.GetRootWindow()->GetScreenRect());
        const RCPtr<LControl> top(window.GetRootWindow()->GetTopControl());
        const RCPtr<LControl> kitPage = FindPath(top, kKitPagePath);
        const RCPtr<LControl> layer = FindPath(kitPage, kLayerAPath);
        const RCPtr<LControl> level = FindPath(layer, L"amplifier/level");
        const RCPtr<LControl> levelKnob = FindPath(level, L"knob");
        const RCPtr<LControl> decay = FindPath(layer, L"amplifier/decay");
        const RCPtr<LControl> loop = FindPath(layer, L"isLooped/button");
        const RCPtr<LControl> fx = FindPath(kitPage, L"globalFXButton");
        const RCPtr<LControl> reverb = FindPath(kitPage, L"globalFXPanel/reverb/level");
        gListener->mReverbKnob = FindPath(reverb, L"knob");
        ReportRect("level", levelKnob.Get());
        ReportRect("decay", FindPath(decay, L"numericUpDown/textBox").Get());
        ReportRect("decayB", FindPath(kitPage, kLayerBDecayFieldPath).Get());
        ReportRect("loop", loop.Get());
        ReportRect("fx", fx.Get());
        // The effects page, its four cards, and what lies under and beside it.
        ReportRect("fxPanel", FindPath(kitPage, L"globalFXPanel").Get());
        ReportRect("cardReverb", FindPath(kitPage, L"globalFXPanel/reverb").Get());
        ReportRect("cardEq", FindPath(kitPage, L"globalFXPanel/EqCompressor").Get());
        ReportRect("cardFx1", FindPath(kitPage, L"globalFXPanel/multiFX1").Get());
        ReportRect("cardFx2", FindPath(kitPage, L"globalFXPanel/multiFX2").Get());
        ReportRect("layerA", layer.Get());
        ReportRect("browser", FindPath(kitPage, L"tabControl/instrumentBrowserFileSystemTreeView").Get());
        if (!levelKnob || !decay || !loop || !fx || !gListener->mReverbKnob)
        {
            Report("missing controls");
            return;
        }
        gKitPage = RCPtr<LKitEditorView>::CastFrom(kitPage);
        gEngine = GetEngine();
        ReportRect("pad", gKitPage ? gKitPage->GetTabControl()->GetTabButton(kLoadedPad).Get() : nullptr);
        ReportRect("pad12", gKitPage ? gKitPage->GetTabControl()->GetTabButton(kRidePad).Get() : nullptr);
        ReportRect("pad10", gKitPage ? gKitPage->GetTabControl()->GetTabButton(kRideBellPad).Get() : nullptr);
        ReportRect("kick1", gKitPage ? gKitPage->GetTabControl()->GetTabButton(kShownPad).Get() : nullptr);
        gDivider = FindPath(kitPage, L"tabControl/panelDivider");
        ReportRect("divider", gDivider.Get());
        ReportRect("pad4",
                   gKitPage ? gKitPage->GetTabControl()->GetTabButton(kLoadedPad + 1).Get() : nullptr);
        ReportRect("loadA", FindPath(layer, L"layerLoadPanel").Get());
        ReportRect("filter", FindPath(kitPage, L"tabControl/browserFilterPanel/textBox").Get());
        gClient = window.GetRootWindow()->GetScreenRect();
        const std::wstring playback = L"tabControl/pageHolder/kitInstrumentEditView/instrumentSettings/";
        gCombos["priority"] = RCPtr<LComboBox>::CastFrom(
            FindPath(kitPage, playback + L"midiTriggerSettings/polyphonicPriority/comboBox"));
        gCombos["midich"] =
            RCPtr<LComboBox>::CastFrom(FindPath(kitPage, playback + L"midiNoteSettings/midiChannel/comboBox"));
        gCombos["reverbtype"] = RCPtr<LComboBox>::CastFrom(FindPath(kitPage, L"globalFXPanel/reverb/typeComboBox"));
        ReportRect("priority", gCombos["priority"].Get());
        ReportRect("midich", gCombos["midich"].Get());
        const RCPtr<LControl> kitSize = FindPath(kitPage, L"comboViewKitSize");
        ReportRect("kitsize", kitSize.Get());
        gKitSizeView = FindPath(kitSize, L"view");
        ReportRect("kitname", FindPath(kitPage, L"showKitBrowserButton").Get());
        gKitBrowser = FindPath(kitPage, L"kitEditorBrowserPanel");
        gMenu = RCPtr<LMainMenu>::CastFrom(FindPath(top, L"mainMenu"));
        for (int32_t i = 0; gMenu && i < gMenu->GetMenuCount(); ++i)
        {
            const RCPtr<LComboMenu> title = gMenu->GetMenuAt(i);
            ReportRect(("title." + Utf8(title->GetText())).c_str(), title.Get());
        }
        gListener->Watch(level, "level", L"NID_VALUE_CHANGE");
        gListener->Watch(levelKnob, "level", L"NID_VALUE_CHANGE_CAPTURE");
        gListener->Watch(decay, "decay", L"NID_VALUE_CHANGE");
        gListener->Watch(loop, "loop", L"NID_VALUE_CHANGE");
        gListener->Watch(fx, "fx", L"NID_VALUE_CHANGE");
        gListener->Watch(reverb, "reverb", L"NID_VALUE_CHANGE");
        gListener->Watch(gListener->mReverbKnob, "reverb", L"NID_VALUE_CHANGE_CAPTURE");
        mTimer = SetTimer(nullptr, 0, kTimerMs, &WatchModule);
    }

private:
    UINT_PTR mTimer = 0;
    InstrumentToDrag mInstrument;
};

} // namespace

int main()
{
    KitPageProbeHost host;
    return host.RunPhases();
}
