// The program the file commands window test drives (run-file-commands-window-test): the editor's own
// application object, main window, skin, strings, images, dialogs and message boxes, with the real
// engine against the simulated module (the stand-in Pomarch.dll beside the program), the module's
// drives on temporary folders of the probe's own. The environment variable FILES_PROBE_OUTPUT names
// the driver's output folder (a Linux path, reached through the Z: drive), where the probe writes a
// content package in the engine's package format. The folders of the imported samples are opened
// as their expand boxes do. It reports on standard output, one line each,
// flushed at once:
//   engine CODE              the application's start-up result (0: connected to the module)
//   client X Y W H           the main window's client area in screen coordinates, once it runs
//   rect NAME X Y W H        a control the test works with, in screen coordinates: "importSamples",
//                            "automap", "menuN" (the menu bar's titles),
//                            "showKits" (the kit browser's button), "pad" (pad 3's button), "loadA"
//                            (its layer A's load well); "irow" and "kitrow" (the saved instrument's
//                            row in the kit page's instrument browser and the saved kit's row in the
//                            kit browser) each time they show anew
//   missing NAME             that control is not in the window; "missing controls" ends the watch
//   exit CODE                the program's end
//   path NAME PATH           where the driver types a file: "instrument" and "kit" (the files to
//                            save on the module's user drive), "export" (the kit's archive),
//                            "package" (the content package the probe wrote); "folder NAME" the
//                            folder to create for imported samples
//   dialog NAME              a skin dialog opened (its top control's name); then the rects of the
//                            controls the test uses
//   closed NAME              that dialog has gone
//   rect item MENU N TEXT X Y W H  a menu's row N shown ("file", "mode" or "context"), each time the
//                            menu opens
//   browser ROWS             the sample browser's rows changed: ROWS is "text|text|..." of the rows
//                            shown, each followed by a "rect sample:TEXT" line
//   page NAME                the page shown ("kitPage" or "instrumentPage"), on each change
//   selected N               the number of selected sample browser rows, on each change
//   automap V                the auto-map dialog's number of ranges, on each change
//   ranges TEXTS             the velocity range list's rows ("text|text|..."), on each change; before
//                            it, whenever the rows show anew, a "rect range:TEXT" line for each
//   sampledrag 1 / 0         a drag of sample browser rows started / ended
//   zonecount N              the zones of the instrument's first multi-sample in the engine, on each change
//   zone FILE LOW HIGH       a zone of the saved instrument file, read back through the engine's reader;
//   instrument CODE N        after its N zones: the reader's result
//   pad N                    the kit page's selected pad, on each change
//   padpath TEXT             the instrument of pad 3's layer A in the engine's model, on each change
//   dragging 1 / 0           a drag of an instrument browser row started / ended
//   kit saved                the kit file is on the user drive
//   status TEXT              a status text the product asked the status bar to show (in order)
//   shown TEXT               the status bar's label shows another text
//   menu enabled 0 / 1       whether the device view lets the menu's items be used, on each change
//   unavailable 0 / 1        "UIUnavailableLabel" shown, on each change
//   landed PATH SIZE         a file of the content package is on the module's internal drive
#include "NBFramework/ControlBase/Clipboard.h"
#include "NBFramework/ControlBase/MFCFrameworkApp.h"
#include "NBFramework/ControlBase/tests/window/ProbeSupport.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Controls/PopupMenu.h"
#include "NBFramework/Controls/StatusBar.h"
#include "NBFramework/Controls/TabControl.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "Panel/Application.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/Engine/tests/ContentPackageBuilder.h"
#include "Panel/UI/DeviceView/DeviceView.h"
#include "Panel/UI/KitPage/KitEditorTabControl.h"
#include "Panel/UI/KitPage/KitEditorView.h"
#include "Panel/UI/tests/window/ProbeControls.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace NB;
using NBTest::Report;

namespace
{

constexpr wchar_t kDeviceViewName[] = L"viewDevice";
constexpr wchar_t kSampleControlPath[] = L"tabControl/pageHolder/instrumentPage/samplePanel/sampleControl";
constexpr wchar_t kKitPagePath[] = L"tabControl/pageHolder/kitPage";
constexpr wchar_t kLayerALoadPath[] =
    L"tabControl/pageHolder/kitInstrumentEditView/layersPanel/layerASettings/layerLoadPanel";
// What the driver makes: the folder for the imported samples, the instrument, the kit and the archive.
constexpr wchar_t kImportFolder[] = L"Imported";
constexpr wchar_t kInstrumentFile[] = L"Mapped.kin";
constexpr wchar_t kKitFile[] = L"MappedKit.kkt";
constexpr wchar_t kExportFile[] = L"kit.zip";
constexpr wchar_t kPackageFile[] = L"content.bin";
// The content package: a folder and a file below the internal drive.
constexpr char kPackageFolder[] = "SAMPLES/Update";
constexpr char kPackageSample[] = "SAMPLES/Update/Clap.wav";
constexpr wchar_t kLandedSample[] = L"SAMPLES\\Update\\Clap.wav";
// The folders of both drives.
constexpr std::initializer_list<const wchar_t*> kDriveFolders = {L"SAMPLES", L"INSTRUMENTS", L"KITS"};
// The pad the drummer loads the instrument into.
constexpr uint32_t kLoadedPad = 3;
constexpr uint32_t kTimerMs = 20;

std::string Utf8(const String& text) { return StringA(text).GetData(); }

// Where the driver's output folder is, as a Windows path ("Z:\..."): empty without the variable.
std::wstring OutputFolder()
{
    wchar_t unixPath[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"FILES_PROBE_OUTPUT", unixPath, MAX_PATH) == 0)
        return std::wstring();
    std::wstring path = std::wstring(L"Z:") + unixPath;
    for (wchar_t& c : path)
        c = c == L'/' ? L'\\' : c;
    return path;
}

// Status texts come from the import thread too: they are kept here and reported from the UI thread.
class StatusLog
{
public:
    void Add(const String& text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTexts.push_back(Utf8(text));
    }
    void ReportAll()
    {
        std::vector<std::string> texts;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            texts.swap(mTexts);
        }
        for (const std::string& text : texts)
            Report("status %s", text.c_str());
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mTexts;
};
StatusLog gStatusLog;

// The main window's status bar, each text asked of it logged first.
class LLoggedStatusBar : public IStatusBar
{
public:
    explicit LLoggedStatusBar(const RCPtr<IStatusBar>& bar) : mBar(bar) {}
    HRESULT SetText(const String& text) override
    {
        gStatusLog.Add(text);
        return mBar->SetText(text);
    }
    HRESULT PostText(const String& text) override
    {
        gStatusLog.Add(text);
        return mBar->PostText(text);
    }
    String GetDefaultText() const override { return mBar->GetDefaultText(); }

private:
    const RCPtr<IStatusBar> mBar;
};

// The module's drives, given before the engine starts; kept until the program ends.
std::unique_ptr<EditorTest::ProbeDrives> gDrives;

// The skin dialogs the test answers, and the controls it clicks or types into.
struct DialogControls
{
    const wchar_t* mDialog;
    std::vector<const wchar_t*> mControls;
};
const DialogControls kDialogs[] = {
    {L"importSamplesDialog", {L"newFolderButton", L"selectFolderButton"}},
    {L"newFolderDialog", {L"folderName", L"buttonOK"}},
    {L"dialogAutoMap", {L"numberOfVelocityRangesNumericUpDown/textBox", L"buttonOK"}},
    {L"dialogChangeModes", {L"buttonYes"}},
};

// Reports the rows of a menu while it shows, once each time it opens.
class MenuWatch
{
public:
    explicit MenuWatch(const char* name) : mName(name) {}

    void Step(const RCPtr<LPopupMenu>& menu, const EditorTest::RectReporter& rects)
    {
        const bool shown = menu && menu->IsVisible();
        if (shown && !mShown)
        {
            for (uint32_t row = 0; row < menu->GetItemCount(); ++row)
            {
                const RCPtr<LListBoxItem> item = menu->GetItemControl(static_cast<int32_t>(row));
                if (!item)
                    continue;
                const std::string text = Utf8(menu->GetItemText(row));
                const std::string name =
                    std::string("item ") + mName + " " + std::to_string(row) + " " + text;
                rects.Report(name.c_str(), item.Get());
            }
        }
        mShown = shown;
    }

private:
    const char* mName;
    bool mShown = false;
};

// What the probe watches in the window, step by step on a timer (also while a dialog runs).
class WindowWatch
{
public:
    void Start(LApplication& app)
    {
        mApp = &app;
        IRootWindow* main = app.GetRootWindows().front().Get();
        const RectT<long> client = main->GetScreenRect();
        mRects.SetClient(client);
        Report("client %ld %ld %ld %ld", client.x, client.y, client.width, client.height);
        const RCPtr<LControl> top(main->GetTopControl());
        mView = RCPtr<LDeviceView>::CastFrom(EditorTest::FindPath(top, kDeviceViewName));
        mStatusLabel = EditorTest::FindPath(top, L"statusBar/label1");
        if (!mView || !mStatusLabel)
        {
            Report("missing controls");
            return;
        }
        const RCPtr<LControl> view(mView.Get());
        const RCPtr<LControl> sampleControl = EditorTest::FindPath(view, kSampleControlPath);
        mSampleBrowser = RCPtr<LFileSystemTreeView>::CastFrom(
            EditorTest::FindPath(sampleControl, L"sampleBrowserPanel/sampleBrowser"));
        mRangeList = RCPtr<LListBox>::CastFrom(
            EditorTest::FindPath(sampleControl, L"velocityRangePanel/velocityRangeListBox"));
        mKitPage = RCPtr<LKitEditorView>::CastFrom(EditorTest::FindPath(view, kKitPagePath));
        mTabs = RCPtr<LTabControl>::CastFrom(EditorTest::FindPath(view, L"tabControl"));
        mMenu = RCPtr<LMainMenu>::CastFrom(EditorTest::FindPath(top, L"mainMenu"));
        mRects.Report("importSamples",
                      EditorTest::FindPath(sampleControl, L"sampleBrowserPanel/importSamplesButton").Get());
        mRects.Report("automap",
                      EditorTest::FindPath(sampleControl, L"sampleBrowserPanel/automapButton").Get());
        const RCPtr<LControl> kitPage(mKitPage.Get());
        mRects.Report("showKits", EditorTest::FindPath(kitPage, L"showKitBrowserButton").Get());
        mRects.Report("loadA", EditorTest::FindPath(kitPage, kLayerALoadPath).Get());
        mRects.Report("pad", mKitPage ? mKitPage->GetTabControl()->GetTabButton(kLoadedPad).Get() : nullptr);
        if (!mSampleBrowser || !mRangeList || !mKitPage || !mMenu || !mTabs)
        {
            Report("missing controls");
            return;
        }
        for (int32_t i = 0; i < mMenu->GetMenuCount(); ++i)
            mRects.Report(("menu" + std::to_string(i)).c_str(), mMenu->GetMenuAt(i).Get());
        const std::wstring userDrive = gDrives->DriveB().Root();
        mInstrumentPath = userDrive + L"INSTRUMENTS\\" + kInstrumentFile;
        mKitPath = userDrive + L"KITS\\" + kKitFile;
        mExportPath = OutputFolder() + L"\\" + kExportFile;
        Report("path instrument %s", Utf8(String(mInstrumentPath.c_str())).c_str());
        Report("path kit %s", Utf8(String(mKitPath.c_str())).c_str());
        Report("path export %s", Utf8(String(mExportPath.c_str())).c_str());
        Report("path folder %s", Utf8(String(kImportFolder)).c_str());
        WritePackage();
        mReady = true;
    }

    // Lets go of the window's controls while the application still holds them: they must not
    // outlive it.
    void Stop()
    {
        mReady = false;
        mApp = nullptr;
        mView.Reset();
        mStatusLabel.Reset();
        mSampleBrowser.Reset();
        mRangeList.Reset();
        mKitPage.Reset();
        mMenu.Reset();
        mTabs.Reset();
        mAutoMapField.Reset();
        mOpenDialogs.clear();
    }

    void Step()
    {
        gStatusLog.ReportAll();
        if (!mReady)
            return;
        Changed(mShownStatus, Utf8(mStatusLabel->GetText()), "shown");
        Changed(mPage, Utf8(mTabs->GetSelectedTabName()), "page");
        WatchDialogs();
        mFileMenu.Step(mMenu->GetMenuAt(0) ? mMenu->GetMenuAt(0)->GetPopupMenu() : nullptr, mRects);
        mModeMenu.Step(mMenu->GetMenuAt(1) ? mMenu->GetMenuAt(1)->GetPopupMenu() : nullptr, mRects);
        mContextMenu.Step(RCPtr<LPopupMenu>::CastFrom(mKitPage->GetSubControl(L"contextMenu")), mRects);
        WatchImportState();
        WatchSampleBrowser();
        WatchFiles();
        WatchKitPage();
    }

private:
    // Reports "label VALUE" when value differs from last.
    static void Changed(std::string& last, const std::string& value, const char* label)
    {
        if (value == last)
            return;
        last = value;
        Report("%s %s", label, value.c_str());
    }

    void WritePackage()
    {
        std::string wav = "RIFF";
        // A few bytes stand for the sample: the import copies them as they are.
        wav += std::string(60, '\x11');
        const std::string bytes = ContentTest::PackageBuilder()
                                      .Folder(3, kPackageFolder)
                                      .AddFile(kPackageSample, wav)
                                      .End()
                                      .Bytes();
        const std::wstring path = OutputFolder() + L"\\" + kPackageFile;
        std::ofstream(path.c_str(), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Report("path package %s", Utf8(String(path.c_str())).c_str());
    }

    // The skin dialogs: each new one reported with the controls the test uses.
    void WatchDialogs()
    {
        std::set<const IRootWindow*> open;
        const std::vector<RCPtr<IRootWindow>>& windows = mApp->GetRootWindows();
        for (size_t i = 1; i < windows.size(); ++i)
        {
            IRootWindow* window = windows[i].Get();
            LControl* top = window->GetTopControl();
            if (top == nullptr)
                continue;
            open.insert(window);
            if (mOpenDialogs.count(window) != 0)
                continue;
            mOpenDialogs[window] = Utf8(top->GetName());
            Report("dialog %s", mOpenDialogs[window].c_str());
            EditorTest::RectReporter rects;
            rects.SetClient(window->GetScreenRect());
            for (const DialogControls& dialog : kDialogs)
            {
                if (top->GetName() != String(dialog.mDialog))
                    continue;
                for (const wchar_t* path : dialog.mControls)
                    rects.Report(Utf8(String(path)).c_str(),
                                 EditorTest::FindPath(RCPtr<LControl>(top), path).Get());
            }
            if (top->GetName() == String(L"dialogAutoMap"))
                mAutoMapField =
                    EditorTest::FindPath(RCPtr<LControl>(top), L"numberOfVelocityRangesNumericUpDown");
        }
        for (auto dialog = mOpenDialogs.begin(); dialog != mOpenDialogs.end();)
        {
            if (open.count(dialog->first) != 0)
            {
                ++dialog;
                continue;
            }
            Report("closed %s", dialog->second.c_str());
            if (dialog->second == "dialogAutoMap")
                mAutoMapField.Reset();
            dialog = mOpenDialogs.erase(dialog);
        }
        if (mAutoMapField)
        {
            const long value = std::lround(mAutoMapField->NormalizedToValue(mAutoMapField->GetValue()));
            Changed(mAutoMapValue, std::to_string(value), "automap");
        }
        else
        {
            mAutoMapValue.clear();
        }
    }

    void WatchImportState()
    {
        MenuItemState state;
        mView->QueryMenuItemState(nullptr, 0, String(NID_MENU_FILE_SAVEAS_PRESET_TO_FILE), state);
        Changed(mMenuEnabled, state.mEnabled ? "1" : "0", "menu enabled");
        const RCPtr<LControl> label = mView->GetSubControl(LDeviceView::kUnavailableLabelName);
        Changed(mUnavailable, label && label->IsVisible() ? "1" : "0", "unavailable");
        if (!mLanded)
        {
            const std::wstring landed = gDrives->DriveA().Root() + kLandedSample;
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (GetFileAttributesExW(landed.c_str(), GetFileExInfoStandard, &data))
            {
                mLanded = true;
                Report("landed %s %lu", Utf8(String(kLandedSample)).c_str(), data.nFileSizeLow);
            }
        }
    }

    // The imported folder's rows shown (its folders opened as their expand boxes do), the rows and
    // the selection reported as they change, and the velocity ranges the page shows.
    void WatchSampleBrowser()
    {
        LFileSystemTreeView& browser = *mSampleBrowser;
        if (EditorTest::ShowBrowserItem(browser, String(kImportFolder)))
        {
            const int32_t folder = browser.FindItemByText(String(kImportFolder), true);
            if (browser.GetDescendantCount(static_cast<uint32_t>(folder)) > 0 &&
                !browser.GetItemControl(browser.GetRowOfItem(folder + 1)))
            {
                browser.SetItemChecked(static_cast<uint32_t>(folder), true);
                browser.UpdateDescendantVisibility(static_cast<uint32_t>(folder));
                browser.RefreshItemControls(0);
                browser.LayoutItemControls();
            }
        }
        std::string rows;
        std::vector<std::pair<std::string, RCPtr<LListBoxItem>>> shown;
        for (uint32_t item = 0; item < browser.GetItemCount(); ++item)
        {
            const RCPtr<LListBoxItem> control =
                browser.GetItemControl(browser.GetRowOfItem(static_cast<int32_t>(item)));
            if (!control)
                continue;
            const std::string text = Utf8(browser.GetItemText(item));
            const PointT<double> at = control->GetRectInRoot();
            rows += text + "@" + std::to_string(std::lround(at.y)) + "|";
            shown.emplace_back(text, control);
        }
        if (rows != mBrowserRows)
        {
            mBrowserRows = rows;
            std::string texts;
            for (const auto& row : shown)
                texts += (texts.empty() ? "" : "|") + row.first;
            Report("browser %s", texts.c_str());
            for (const auto& row : shown)
                mRects.Report(("sample:" + row.first).c_str(), row.second.Get());
        }
        Changed(mSelected, std::to_string(browser.GetSelectedIndices().size()), "selected");
        std::string ranges;
        std::string rangeRows;
        for (uint32_t row = 0; row < mRangeList->GetItemCount(); ++row)
        {
            const std::string text = Utf8(mRangeList->GetItemText(row));
            ranges += (row == 0 ? "" : "|") + text;
            if (const RCPtr<LListBoxItem> control = mRangeList->GetItemControl(static_cast<int32_t>(row)))
                rangeRows += text + "@" + std::to_string(std::lround(control->GetRectInRoot().y)) + "|";
        }
        if (rangeRows != mRangeRows)
        {
            mRangeRows = rangeRows;
            for (uint32_t row = 0; row < mRangeList->GetItemCount(); ++row)
            {
                if (const RCPtr<LListBoxItem> control = mRangeList->GetItemControl(static_cast<int32_t>(row)))
                    mRects.Report(("range:" + Utf8(mRangeList->GetItemText(row))).c_str(), control.Get());
            }
        }
        Changed(mRanges, ranges, "ranges");
        Changed(mSampleDragging, browser.GetSubControl(L"multiFileDropper") ? "1" : "0", "sampledrag");
        if (const RCPtr<LRootModuleEngine> engine = mApp->GetEngine())
        {
            Variant count;
            engine->GetParamValue(ParamDescriptor(static_cast<int32_t>(ParamLayout::GetMSampleFirstID(0) +
                                                                       InstrumentFile::kNumberOfZones)),
                                  count);
            Changed(mZoneCount, std::to_string(count.ToInt32()), "zonecount");
        }
    }

    // The saved instrument read back through the engine's reader, the saved kit and the archive.
    void WatchFiles()
    {
        if (!mInstrumentRead && GetFileAttributesW(mInstrumentPath.c_str()) != INVALID_FILE_ATTRIBUTES)
        {
            mInstrumentRead = true;
            ReportInstrument();
        }
        if (!mKitSaved && GetFileAttributesW(mKitPath.c_str()) != INVALID_FILE_ATTRIBUTES)
        {
            mKitSaved = true;
            Report("kit saved");
        }
    }

    void ReportInstrument()
    {
        std::ifstream file(mInstrumentPath.c_str(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
        InstrumentFileContent content;
        const HRESULT read = ParseInstrumentFile(bytes.data(), bytes.size(), content);
        size_t zones = 0;
        for (const InstrumentFileContent::MSample& sample : content.mMSamples)
        {
            for (const InstrumentFileContent::Zone& zone : sample.mZones)
            {
                Variant low;
                Variant high;
                const Variant& range = zone.mValues[InstrumentFile::kZoneVelocityRange];
                range.GetArrayElement(0, low);
                range.GetArrayElement(1, high);
                Report("zone %s %u %u", Utf8(content.GetZonePath(zone)).c_str(), low.ToUInt8(),
                       high.ToUInt8());
                ++zones;
            }
        }
        Report("instrument %ld %zu", static_cast<long>(read), zones);
    }

    // The kit page's pad, its layer's instrument, the drag of a browser row, and the two rows the test uses.
    void WatchKitPage()
    {
        Variant path;
        if (const RCPtr<LRootModuleEngine> engine = mApp->GetEngine())
        {
            engine->GetParamValue(
                ParamDescriptor(static_cast<int32_t>(ParamLayout::GetPadLayerFirstID(kLoadedPad, 0))), path);
        }
        const char* text = path.GetString();
        Changed(mPadPath, text != nullptr ? text : "", "padpath");
        Changed(mPad, std::to_string(mKitPage->GetSelectedPad()), "pad");
        const bool dragging = mKitPage->GetInstrumentBrowser() &&
                              mKitPage->GetInstrumentBrowser()->GetSubControl(L"fileDropper");
        Changed(mDragging, dragging ? "1" : "0", "dragging");
        if (!mKitPage->IsVisible())
            return;
        mInstrumentRow.Step("irow", mKitPage->GetInstrumentBrowser().Get(), String(kInstrumentFile), mRects);
        LFileSystemTreeView* kits = mKitPage->GetKitBrowser().Get();
        if (kits != nullptr && kits->IsVisible())
            mKitRow.Step("kitrow", kits, String(kKitFile), mRects);
        else
            mKitRow.Forget();
    }

    LApplication* mApp = nullptr;
    bool mReady = false;
    EditorTest::RectReporter mRects;
    RCPtr<LDeviceView> mView;
    RCPtr<LControl> mStatusLabel;
    RCPtr<LFileSystemTreeView> mSampleBrowser;
    RCPtr<LListBox> mRangeList;
    RCPtr<LKitEditorView> mKitPage;
    RCPtr<LMainMenu> mMenu;
    RCPtr<LTabControl> mTabs;
    RCPtr<LControl> mAutoMapField;
    MenuWatch mFileMenu{"file"};
    MenuWatch mModeMenu{"mode"};
    MenuWatch mContextMenu{"context"};
    std::map<const IRootWindow*, std::string> mOpenDialogs;
    std::wstring mInstrumentPath;
    std::wstring mKitPath;
    std::wstring mExportPath;
    std::string mShownStatus{"\x01"};
    std::string mMenuEnabled;
    std::string mPage;
    std::string mUnavailable;
    std::string mBrowserRows;
    std::string mSelected;
    std::string mRanges{"\x01"};
    std::string mRangeRows;
    std::string mSampleDragging;
    std::string mZoneCount;
    std::string mAutoMapValue;
    std::string mPadPath{"\x01"};
    std::string mDragging;
    std::string mPad;
    EditorTest::BrowserRowReporter mInstrumentRow;
    EditorTest::BrowserRowReporter mKitRow;
    bool mInstrumentRead = false;
    bool mKitSaved = false;
    bool mLanded = false;
};
WindowWatch gWatch;

void CALLBACK WatchWindow(HWND, UINT, UINT_PTR, DWORD) { gWatch.Step(); }

} // namespace

// The editor's application object with the probe's steps around it: the module's drives before the
// engine starts, the status texts logged, the watch from the first run of the message loop.
class LFileCommandsProbeApp : public LApplication
{
public:
    static RCPtr<LFileCommandsProbeApp> Create(const RCPtr<IControlFactory>& factory,
                                               const RCPtr<IStringTable>& frameworkStringTable,
                                               const wchar_t* commandLine)
    {
        return RCPtr<LFileCommandsProbeApp>(
            new LFileCommandsProbeApp(factory, frameworkStringTable, commandLine));
    }

    HRESULT RunApplicationStartup() override
    {
        LoadLibraryW(L"Pomarch.dll");
        gDrives = std::make_unique<EditorTest::ProbeDrives>(L"filesA", L"filesB");
        // A run that was stopped leaves its drives' folders behind, and Wine may give this run the
        // same process id, and so the same folders: each run starts from empty drives.
        for (const wchar_t* folder : kDriveFolders)
        {
            DeletePathRecursive(String((gDrives->DriveA().Root() + folder).c_str()), true);
            DeletePathRecursive(String((gDrives->DriveB().Root() + folder).c_str()), true);
        }
        gDrives->Give(kDriveFolders);
        const HRESULT started = LApplication::RunApplicationStartup();
        Report("engine %ld", static_cast<long>(started));
        return started;
    }

    RCPtr<IStatusBar> GetStatusBar() override
    {
        const RCPtr<IStatusBar> bar = LApplication::GetStatusBar();
        return bar ? RCPtr<IStatusBar>(new LLoggedStatusBar(bar)) : bar;
    }

    void OnBeforeMessageLoop() override
    {
        LApplication::OnBeforeMessageLoop();
        gWatch.Start(*this);
        mTimer = SetTimer(nullptr, 0, kTimerMs, &WatchWindow);
    }

    HRESULT RunApplicationShutdown() override
    {
        if (mTimer != 0)
            KillTimer(nullptr, mTimer);
        mTimer = 0;
        gWatch.Stop();
        return LApplication::RunApplicationShutdown();
    }

private:
    LFileCommandsProbeApp(const RCPtr<IControlFactory>& factory,
                          const RCPtr<IStringTable>& frameworkStringTable, const wchar_t* commandLine)
        : LApplication(factory, frameworkStringTable, String(commandLine),
                       RCPtr<IClipboard>(new LClipboard()), nullptr, nullptr)
    {
    }

    UINT_PTR mTimer = 0;
};

namespace
{

// The process's host, as the editor's own.
MFCFrameworkApp<LFileCommandsProbeApp> sProbeHost;

} // namespace

int main()
{
    RegisterFrameworkControls();
    const int code = FrameworkWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL,
                                      LFrameworkHost::kUserDefaultLanguage);
    gDrives.reset();
    Report("exit %d", code);
    return code;
}
