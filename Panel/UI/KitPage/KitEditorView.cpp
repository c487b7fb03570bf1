/*
 * Ties the kit page together: looks up the skin's children, binds their notifications and turns
 * them into engine calls, texts and browser rebuilds. Initialize fills the child references the
 * handlers work with and throws when a required one is missing; ReleaseInternalReferences drops
 * them. A kit row becomes a full path, which the engine loads before the name button changes. An
 * instrument row becomes a stored path carried by a file dropper to the pads. Folder changes reach
 * both browsers through their root objects, which rebuild the trees.
 */
#include "Panel/UI/KitPage/KitEditorView.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/Compressor.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Delay.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/KitMidiSettings.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Reverb.h"
#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/MenuDescriptor.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/DropDownControl.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"
#include "Panel/UI/KitPage/KitEditorTabControl.h"
#include "Panel/UI/KitPage/KitInstrumentPanel.h"
#include "Panel/UI/KitPage/KitSizeScrollView.h"
#include "Panel/UI/UserContentExporter.h"

#include <cmath>
#include <cwchar>
#include <string>

using namespace NB;

namespace
{

// The skin's names of the children the view works with.
constexpr wchar_t kTabControlName[] = L"tabControl";
constexpr wchar_t kPanelDividerName[] = L"panelDivider";
constexpr wchar_t kGlobalFXButtonName[] = L"globalFXButton";
constexpr wchar_t kGlobalFXPanelName[] = L"globalFXPanel";
constexpr wchar_t kKitMidiSettingsName[] = L"kitMidiSettings";
constexpr wchar_t kReverbName[] = L"reverb";
constexpr wchar_t kCompressorName[] = L"EqCompressor";
constexpr const wchar_t* kDelayNames[] = {L"multiFX1", L"multiFX2"};
constexpr wchar_t kKitBrowserPanelName[] = L"kitEditorBrowserPanel";
constexpr wchar_t kShowKitBrowserButtonName[] = L"showKitBrowserButton";
constexpr wchar_t kCloseButtonName[] = L"closeButton";
constexpr wchar_t kOpenButtonName[] = L"openButton";
constexpr wchar_t kInstrumentBrowserName[] = L"instrumentBrowserFileSystemTreeView";
constexpr wchar_t kKitBrowserName[] = L"fileSystemTreeView";
constexpr wchar_t kFilterPanelName[] = L"browserFilterPanel";
constexpr wchar_t kFilterTextBoxName[] = L"textBox";
constexpr wchar_t kKitSizeComboName[] = L"comboViewKitSize";
// Nested child names, outermost first, walked below the size drop-down. An entry holds at most 15
// characters and its terminator.
constexpr wchar_t kKitSizeViewPath[][16] = {L"view", L"kitSizeView"};
constexpr wchar_t kContextMenuName[] = L"contextMenu";
constexpr wchar_t kFileDropperName[] = L"fileDropper";
// The browsers' root names (application table) and the view's own texts.
constexpr wchar_t kUserInstrumentsKey[] = L"INSTRURMENT_BROWSER_USER_FILES_STRING";
constexpr wchar_t kPresetInstrumentsKey[] = L"INSTRURMENT_BROWSER_FACTORY_FILES_STRING";
constexpr wchar_t kUserKitsKey[] = L"KIT_BROWSER_USER_FILES_STRING";
constexpr wchar_t kPresetKitsKey[] = L"KIT_BROWSER_FACTORY_FILES_STRING";
constexpr wchar_t kRefreshInstrumentsKey[] = L"REFRESH_INSTURMENT_BROWSER_STATUS_BAR_TEXT";
constexpr wchar_t kRefreshKitsKey[] = L"REFRESH_KIT_BROWSER_STATUS_BAR_TEXT";
constexpr wchar_t kExportKitMenuKey[] = L"EXPORT_KIT_FILE_MENU_TEXT";
constexpr wchar_t kExportInstrumentMenuKey[] = L"EXPORT_INSTRUMENT_FILE_MENU_TEXT";
constexpr wchar_t kKitOpenErrorTextKey[] = L"KIT_FILE_OPEN_ERROR_MESSAGE_BOX_TEXT";
constexpr wchar_t kKitOpenErrorCaptionKey[] = L"KIT_FILE_OPEN_ERROR_MESSAGE_BOX_CAPTION";
// This status and the kit loading one are shown as they stand, while the browsers' refresh texts
// are keys looked up first.
constexpr wchar_t kCollectingSizesStatus[] = L"Collecting Instrument Sizes";
constexpr wchar_t kInstrumentPattern[] = L"*.kin";
constexpr wchar_t kKitPattern[] = L"*.kkt";
// The part of the dropper's height above the pointer: the pointer holds it near its bottom left.
constexpr double kDropperGrabHeight = 0.75;
constexpr int32_t kDropperGrabX = 3;
// The user-root prefix of a stored instrument path.
constexpr wchar_t kUserRootPrefix[] = L":";
// The kit name button's texts: the name of a new kit, and the pattern of an opened kit's name.
constexpr wchar_t kUntitledKey[] = L"LABEL";
constexpr wchar_t kNamePatternKey[] = L"LABEL_WITH_VALUE";
constexpr wchar_t kLoadingKitStatus[] = L"Loading Kit File...";

// A control without a string table gives an empty text. FormatKitName takes that as having no
// pattern and uses the bare file name.
String TableText(const LControl& control, const wchar_t* key)
{
    String text;
    if (const RCPtr<LStringTable>& table = control.GetStringTable())
        table->Lookup(key, text);
    return text;
}

// The first selected row of the browser; -1 without a selection.
int32_t SelectedRow(LFileSystemTreeView& browser)
{
    const std::vector<uint32_t>& selected = browser.GetSelectedIndices();
    return selected.empty() ? -1 : static_cast<int32_t>(selected.front());
}

// A control made from the application skin's top-level template of that name, as a child of parent;
// null without the template.
RCPtr<LControl> CreateFromSkinTemplate(const wchar_t* name, LControl& parent)
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    // No application, a factory of another class and an unknown template name all lead to a null
    // control, so callers need just one check.
    auto* factory = app ? dynamic_cast<LControlFactory*>(app->GetControlFactory().Get()) : nullptr;
    RCPtr<LControl> control;
    if (factory != nullptr && factory->FindSkinSubControl(name))
        factory->CreateControl(control, factory->FindSkinSubControl(name), &parent);
    return control;
}

// The root names fixed here are what GetInstrumentRowPath and GetKitRowPath compare a row's root
// with. Both sides must look up the same keys, or a user row is no longer recognized as one.
LBrowserRoots MakeRoots(KestroFolderPath user, const wchar_t* userKey, KestroFolderPath preset,
                        const wchar_t* presetKey, const wchar_t* pattern)
{
    return LBrowserRoots({user, NB::GetLocalizedString(userKey)}, {preset, NB::GetLocalizedString(presetKey)},
                         pattern, true);
}

} // namespace

// The position is the pad index: 0 is snareCenter, 19 hiHatBow, 23 kick2. GetKitInstrument passes
// these names to the tab control, so each must match the name of its pad button; renaming a button
// in the skin alone would make its pad unreachable there.
const wchar_t* const LKitEditorView::kPadNames[kPadCount] = {
    L"snareCenter", L"snareRim",  L"tom1Center", L"tom1Rim",    L"tom2Center", L"tom2Rim",
    L"tom3Center",  L"tom3Rim",   L"tom4Center", L"tom4Rim",    L"rideBell",   L"rideBow",
    L"rideEdge",    L"crash1Bow", L"crash1Edge", L"crash2Bow",  L"crash2Edge", L"crash3Bow",
    L"crash3Edge",  L"hiHatBow",  L"hiHatEdge",  L"hiHatPedal", L"kick1",      L"kick2",
};

// In both pairs RootB is the user's folder and RootA the presets'. GetKitRowPath relies on the
// same pairing when it turns a root name back into a folder.
LKitEditorView::LKitEditorView(LControl* parent, const String& name)
    : LOwnHandlerMap(parent, name),
      mInstrumentRoots(MakeRoots(KestroFolderPath::RootBInstruments, kUserInstrumentsKey,
                                 KestroFolderPath::RootAInstruments, kPresetInstrumentsKey,
                                 kInstrumentPattern)),
      mKitRoots(MakeRoots(KestroFolderPath::RootBKits, kUserKitsKey, KestroFolderPath::RootAKits,
                          kPresetKitsKey, kKitPattern))
{
}

// --- LControl --------------------------------------------------------------------------------------

template <class T>
RCPtr<T> LKitEditorView::RequireChild(const LControl& parent, const wchar_t* name) const
{
    // The cast also fails for a child of the wrong class, so a wrong type and a missing name end
    // in the same exception, which names the child.
    RCPtr<T> child = RCPtr<T>::CastFrom(parent.GetSubControl(name));
    if (!child)
        NB_THROW_RUNTIME((std::wstring(L"Null Pointer : Cannot find child ") + name).c_str());
    return child;
}

HRESULT LKitEditorView::Initialize()
{
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    // The handler object must exist before the first Bind, and BindBrowsers adds its sourceless
    // handlers to it directly.
    CreateNotificationHandler();
    // Found before the rest because the instrument browser and its filter are looked up below the
    // tab control, not below the view.
    mTabControl = RequireChild<LKitEditorTabControl>(*this, kTabControlName);
    Bind(&LKitEditorView::OnTabSelected, mTabControl, NID_TAB_SELECTED);
    mGlobalFXButton = RequireChild<LButton>(*this, kGlobalFXButtonName);
    Bind(&LKitEditorView::OnGlobalFXButtonValueChange, mGlobalFXButton, NID_VALUE_CHANGE);
    const RCPtr<LControl> browserPanel = RequireChild<LControl>(*this, kKitBrowserPanelName);
    mShowKitBrowserButton = RequireChild<LButton>(*this, kShowKitBrowserButtonName);
    Bind(&LKitEditorView::OnShowKitBrowserClick, mShowKitBrowserButton, NID_LEFT_CLICK);
    mCloseButton = RequireChild<LButton>(*browserPanel, kCloseButtonName);
    Bind(&LKitEditorView::OnCloseKitBrowserClick, mCloseButton, NID_LEFT_CLICK);
    mOpenButton = RequireChild<LButton>(*browserPanel, kOpenButtonName);
    // Runs last: it uses mTabControl and mOpenButton, both set above.
    BindBrowsers();
    return result;
}

void LKitEditorView::BindBrowsers()
{
    mInstrumentBrowser = RequireChild<LFileSystemTreeView>(*mTabControl, kInstrumentBrowserName);
    Bind(&LKitEditorView::OnInstrumentItemDragConditionChange, mInstrumentBrowser,
         NID_ITEM_LEFT_DRAG_CONDITION_CHANGE);
    Bind(&LKitEditorView::OnInstrumentItemRightClick, mInstrumentBrowser, NID_ITEM_RIGHT_CLICK);
    // Both browsers have a filter panel of the same name. The parent searched tells them apart:
    // the tab control for instruments, the browser panel for kits.
    const RCPtr<LControl> instrumentFilter = RequireChild<LControl>(*mTabControl, kFilterPanelName);
    Bind(&LKitEditorView::OnInstrumentFilterTextChange,
         RequireChild<LTextBox>(*instrumentFilter, kFilterTextBoxName), NID_TEXTBOX_TEXT_CHANGE);
    // A kit page without its size drop-down is a skin fault: the binding refuses the missing source.
    Bind(&LKitEditorView::OnKitSizeDropDownOpening, GetSubControl(kKitSizeComboName), NID_DROPDOWN_OPENING);

    const RCPtr<LControl> browserPanel = RequireChild<LControl>(*this, kKitBrowserPanelName);
    const RCPtr<LControl> kitFilter = RequireChild<LControl>(*browserPanel, kFilterPanelName);
    Bind(&LKitEditorView::OnKitFilterTextChange, RequireChild<LTextBox>(*kitFilter, kFilterTextBoxName),
         NID_TEXTBOX_TEXT_CHANGE);
    mKitBrowser = RequireChild<LFileSystemTreeView>(*browserPanel, kKitBrowserName);
    Bind(&LKitEditorView::OnKitItemOpen, mKitBrowser, NID_ITEM_DOUBLE_CLICKED);
    Bind(&LKitEditorView::OnKitItemRightClick, mKitBrowser, NID_ITEM_RIGHT_CLICK);
    // The open button and a double click on a kit row do the same.
    Bind(&LKitEditorView::OnKitItemOpen, mOpenButton, NID_LEFT_CLICK);

    // Folder changes come from the application's notification centre, not from a child, and a
    // single handler serves both browsers.
    Bind(&LKitEditorView::OnDiskMonitorStateChange, GetApplicationNotificationCenter(),
         NID_DISK_MONITOR_STATE_CHANGE);
    // The browsers' export menus send these without a source.
    NB_THROW_IF_FAILED(mNotificationHandler->AddSourcelessHandler(&LKitEditorView::OnExportFileRequest,
                                                                  NID_EXPORT_INSTRUMENT_FILE_REQ));
    // Both export requests share one handler, which tells them apart by the notification's id.
    NB_THROW_IF_FAILED(mNotificationHandler->AddSourcelessHandler(&LKitEditorView::OnExportFileRequest,
                                                                  NID_EXPORT_KIT_FILE_REQ));
}

HRESULT LKitEditorView::ProcessRootWindowAquired()
{
    // Until the folders report, the browsers show their roots alone.
    if (mInstrumentBrowser && !mInstrumentRoots.GetSnapshot(0) && !mInstrumentRoots.GetSnapshot(1))
        mInstrumentRoots.Rebuild(*mInstrumentBrowser);
    // As for the instruments, a snapshot on either root is enough to skip this, so a tree that may
    // already show reported folders is not built again.
    if (mKitBrowser && !mKitRoots.GetSnapshot(0) && !mKitRoots.GetSnapshot(1))
        mKitRoots.Rebuild(*mKitBrowser);
    // The first pad is chosen here and not in Initialize, because a pad change works with the root
    // window, for its cursor and for requests that follow creation.
    if (mTabControl)
        mTabControl->SelectTabByIndex(kFirstShownPad);
    return LControl::ProcessRootWindowAquired();
}

HRESULT LKitEditorView::ReleaseInternalReferences()
{
    // The references are given up before the base class releases its own. Methods that can still
    // be called later test them for null, as GetSelectedPad does by answering -1.
    mTabControl.Reset();
    mGlobalFXButton.Reset();
    mShowKitBrowserButton.Reset();
    mCloseButton.Reset();
    mOpenButton.Reset();
    mInstrumentBrowser.Reset();
    mKitBrowser.Reset();
    return LControl::ReleaseInternalReferences();
}

// --- IKit ------------------------------------------------------------------------------------------

template <class T>
RCPtr<T> LKitEditorView::FindEffect(const wchar_t* name) const
{
    // Unlike RequireChild this does not throw: a skin without the effects panel, without the named
    // child, or with a child that lacks the interface gives null.
    const RCPtr<LControl> effects = GetSubControl(kGlobalFXPanelName);
    return effects ? RCPtr<T>::CastFrom(effects->GetSubControl(name)) : nullptr;
}

RCPtr<IKitMidiSettings> LKitEditorView::GetKitMidiSettings()
{
    return RCPtr<IKitMidiSettings>::CastFrom(GetSubControl(kKitMidiSettingsName));
}

RCPtr<IReverb> LKitEditorView::GetReverb() { return FindEffect<IReverb>(kReverbName); }

RCPtr<IDelay> LKitEditorView::GetDelay(uint32_t index)
{
    // Index 0 is multiFX1 and 1 is multiFX2; from 2 on the answer is null, and the array is not
    // read.
    return index < std::size(kDelayNames) ? FindEffect<IDelay>(kDelayNames[index]) : nullptr;
}

RCPtr<ICompressor> LKitEditorView::GetCompressor() { return FindEffect<ICompressor>(kCompressorName); }

RCPtr<IKitInstrument> LKitEditorView::GetKitInstrument(uint32_t pad)
{
    // The range test guards the name table. A valid pad can still give null, since the tab control
    // has a page just for the pad its panel mirrors.
    if (pad >= kPadCount || !mTabControl)
        return nullptr;
    return RCPtr<IKitInstrument>::CastFrom(mTabControl->GetPageByName(kPadNames[pad]));
}

// The view itself takes no value: whatever the parameter, nothing is stored and the answer is 0.
int32_t LKitEditorView::SetParamValueLocal(const ParamDescriptor&, const Variant&, bool) { return 0; }

// --- Commands of the device view -----------------------------------------------------------------

HRESULT LKitEditorView::NewKit()
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    // With no engine there is nothing to reset, and the command still returns 0. OpenKitFile
    // treats the same case as a failure.
    if (!engine)
        return 0;
    engine->ResetKit();
    // Without the module the defaults were not written: the kit shown is still the old one.
    if (engine->GetConnection().IsConnected() && mShowKitBrowserButton)
        SetKitName(TableText(*mShowKitBrowserButton, kUntitledKey));
    return 0;
}

HRESULT LKitEditorView::OpenKitFile(const String& path)
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    if (!engine)
        return E_FAIL;
    // The cursor object lives to the end of this method. It is therefore gone before
    // OpenKitFileForUser puts up its message box.
    CAutoWaitCursor cursor(kLoadingKitStatus);
    // The engine refuses a kit while the module is absent, so a name is shown only for a kit applied.
    const HRESULT result = engine->LoadKitFile(path);
    // A failed load leaves the former name on the button, in step with the kit that is still
    // loaded.
    if (SUCCEEDED(result))
        SetKitName(FormatKitName(path));
    return result;
}

HRESULT LKitEditorView::OpenKitFileForUser(const String& path)
{
    const HRESULT result = OpenKitFile(path);
    // The engine reports nothing of its own: a kit the user chose that does not load says so.
    if (FAILED(result))
        NB::ShowMessageBox(String::Format(GetLocalizedString(kKitOpenErrorTextKey).GetData(),
                                          path.MidFrom(path.ReverseFind('\\') + 1).GetData()),
                           GetLocalizedString(kKitOpenErrorCaptionKey), MB_ICONERROR);
    return result;
}

String LKitEditorView::FormatKitName(const String& path) const
{
    // Keeps what follows the last backslash: in C:\Kits\Rock.kkt that is position 7, so the name
    // starts at 8 and is Rock.kkt. The extension stays.
    const String fileName = path.MidFrom(path.ReverseFind('\\') + 1);
    const String pattern =
        mShowKitBrowserButton ? TableText(*mShowKitBrowserButton, kNamePatternKey) : String();
    // The pattern comes from the skin and serves as a format string with a single argument, so it
    // may ask for one string and no more.
    const String name = pattern.IsEmpty() ? fileName : String::Format(pattern.GetData(), fileName.GetData());
    // Cut after formatting, so the limit covers the pattern's own words as well as the file name.
    return name.Left(kKitNameMaxLength);
}

void LKitEditorView::SetKitName(const String& name)
{
    // The button's text is also where the name is kept: GetKitName reads it back from there, so
    // other code must not use the button for different texts.
    if (mShowKitBrowserButton)
        mShowKitBrowserButton->SetText(name);
}

String LKitEditorView::GetKitName() const
{
    return mShowKitBrowserButton ? mShowKitBrowserButton->GetText() : String();
}

int LKitEditorView::GetSelectedPad() const { return mTabControl ? mTabControl->GetSelectedIndex() : -1; }

void LKitEditorView::SetKitBrowserVisibility(bool visible)
{
    // Looked up at each call and required, so a skin without the browser panel throws here instead
    // of ignoring the request.
    RequireChild<LControl>(*this, kKitBrowserPanelName)->SetVisible(visible);
    // The effects button is hidden while the browser is open and comes back when it closes.
    if (mGlobalFXButton)
        mGlobalFXButton->SetVisible(!visible);
}

// --- Notification handlers -------------------------------------------------------------------------

HRESULT LKitEditorView::OnTabSelected(const RCPtr<LNotificationDistributor>&,
                                      const ConstRCPtr<LNotification>&)
{
    const int pad = GetSelectedPad();
    // The divider is optional: without it, without its table, or with a pad beyond the table's
    // entries, the old text stays and the rest of the handler still runs.
    const RCPtr<LLabel> divider = RCPtr<LLabel>::CastFrom(mTabControl->GetSubControl(kPanelDividerName));
    // Its table holds the pads' names under keys that sort in pad order.
    if (divider && divider->GetStringTable() && pad >= 0 && pad < divider->GetStringTable()->GetEntryCount())
    {
        String key;
        String text;
        if (SUCCEEDED(divider->GetStringTable()->GetEntry(pad, key, text)))
            divider->SetText(text);
    }
    // Choosing a pad always leaves the effects page.
    mGlobalFXButton->SetValue(0);
    return 1;
}

HRESULT LKitEditorView::OnGlobalFXButtonValueChange(const RCPtr<LNotificationDistributor>&,
                                                    const ConstRCPtr<LNotification>&)
{
    // The panel follows the button's value, whoever sets it. That is how OnTabSelected closes the
    // effects page by writing 0 to the button.
    if (const RCPtr<LPanel> effects = RCPtr<LPanel>::CastFrom(GetSubControl(kGlobalFXPanelName)))
        effects->SetVisible(mGlobalFXButton->GetValue() != 0);
    return 1;
}

HRESULT LKitEditorView::OnShowKitBrowserClick(const RCPtr<LNotificationDistributor>&,
                                              const ConstRCPtr<LNotification>&)
{
    SetKitBrowserVisibility(true);
    return 1;
}

HRESULT LKitEditorView::OnCloseKitBrowserClick(const RCPtr<LNotificationDistributor>&,
                                               const ConstRCPtr<LNotification>&)
{
    SetKitBrowserVisibility(false);
    return 1;
}

// --- The browsers --------------------------------------------------------------------------------

String LKitEditorView::GetRelativeRowPath(const LFileSystemTreeView& browser, int32_t row, String& rootName)
{
    // Cleared first, so that the early returns do not leave a name from an earlier call in the
    // caller's variable.
    rootName = String();
    if (row < 0 || static_cast<uint32_t>(row) >= browser.GetItemCount())
        return String();
    // A root row has no parent and gives an empty path, which callers read as no file.
    int32_t parent = browser.GetItemParent(static_cast<uint32_t>(row));
    if (parent < 0)
        return String();
    String path = browser.GetItemText(static_cast<uint32_t>(row));
    // Climbs to the root, putting each folder in front. For Snare.kin in Rock below the root User,
    // the first pass yields Rock\Snare.kin; the second finds that User has no parent, stores it as
    // rootName and returns the path without it.
    for (;;)
    {
        const String text = browser.GetItemText(static_cast<uint32_t>(parent));
        // The parent is overwritten with the grandparent, so its text must have been read before
        // this.
        parent = browser.GetItemParent(static_cast<uint32_t>(parent));
        if (parent < 0)
        {
            rootName = text;
            return path;
        }
        path = String::Format(L"%s%s%s", text.GetData(), L"\\", path.GetData());
    }
}

String LKitEditorView::GetInstrumentRowPath(int32_t row) const
{
    if (!mInstrumentBrowser)
        return String();
    String root;
    const String path = GetRelativeRowPath(*mInstrumentBrowser, row, root);
    // A user row gets the prefix, a preset row does not: Rock\Snare.kin becomes :Rock\Snare.kin
    // under the user root. The prefix is what keeps equal relative paths in the two roots apart.
    if (path.IsEmpty() || root != NB::GetLocalizedString(kUserInstrumentsKey))
        return path;
    return String(kUserRootPrefix) + path;
}

String LKitEditorView::GetKitRowPath(int32_t row) const
{
    if (!mKitBrowser)
        return String();
    String root;
    const String path = GetRelativeRowPath(*mKitBrowser, row, root);
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    // Without an engine the folders are unknown, and the path stays relative to its root.
    if (path.IsEmpty() || !engine)
        return path;
    // Folder and path are joined with no separator between them, so this counts on the folder path
    // ending in one.
    if (root == NB::GetLocalizedString(kUserKitsKey))
        return engine->GetFolderPath(KestroFolderPath::RootBKits) + path;
    if (root == NB::GetLocalizedString(kPresetKitsKey))
        return engine->GetFolderPath(KestroFolderPath::RootAKits) + path;
    return path;
}

HRESULT LKitEditorView::OpenKitItem(int32_t row)
{
    // A row with descendants is a folder and is left alone. The range test guards the descendant
    // lookup against a row that is no longer in the tree.
    if (!mKitBrowser || row < 0 || static_cast<uint32_t>(row) >= mKitBrowser->GetItemCount() ||
        mKitBrowser->GetDescendantCount(static_cast<uint32_t>(row)) > 0)
        return 1;
    const String path = GetKitRowPath(row);
    // An empty folder has no descendants and passes the test above, so the disk is asked as well.
    // Returning 1 means there was nothing to open, not that a load failed.
    if (path.IsEmpty() || NB::FolderExists(path))
        return 1;
    return OpenKitFileForUser(path);
}

void LKitEditorView::RefreshBrowser(LFileSystemTreeView& browser, const LBrowserRoots& roots,
                                    const wchar_t* statusKey)
{
    // The wait cursor and its status text last until the rebuild below has returned.
    CAutoWaitCursor cursor(GetLocalizedString(statusKey).GetData());
    roots.Rebuild(browser);
}

void LKitEditorView::ShowExportMenu(LFileSystemTreeView& browser, const wchar_t* textKey,
                                    const wchar_t* notification)
{
    // The menu belongs to the selected row, not to one named by the click, and is offered just for
    // a file that exists; folders and root rows get none.
    if (!NB::FileExists(browser.GetItemPath(SelectedRow(browser))))
        return;
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    // The notification passed here is what the chosen item sends. It must be one of the two ids
    // bound to OnExportFileRequest, or choosing the item has no effect.
    menu->InsertItem(menu->GetItemCount(), GetLocalizedString(textKey), notification, true, false);
    // A menu already open stays the one shown.
    if (!GetSubControl(kContextMenuName))
        ShowContextMenu(menu);
}

HRESULT LKitEditorView::OnKitItemOpen(const RCPtr<LNotificationDistributor>&,
                                      const ConstRCPtr<LNotification>&)
{
    // Without a browser the row is -1, and the test below stops at row < 0 before it would use the
    // null reference.
    const int32_t row = mKitBrowser ? SelectedRow(*mKitBrowser) : -1;
    if (row < 0 || static_cast<uint32_t>(row) >= mKitBrowser->GetItemCount())
        return 1;
    OpenKitItem(row);
    SetKitBrowserVisibility(false);
    return 1;
}

HRESULT LKitEditorView::OnKitFilterTextChange(const RCPtr<LNotificationDistributor>& source,
                                              const ConstRCPtr<LNotification>&)
{
    // The text box is taken from the notification's source, so the view keeps no reference to it.
    // A source of another class changes no filter.
    if (const auto box = RCPtr<LTextBox>::CastFrom(source); box && mKitBrowser)
        mKitBrowser->SetFilterText(box->GetText());
    return 1;
}

HRESULT LKitEditorView::OnInstrumentFilterTextChange(const RCPtr<LNotificationDistributor>& source,
                                                     const ConstRCPtr<LNotification>&)
{
    if (const auto box = RCPtr<LTextBox>::CastFrom(source); box && mInstrumentBrowser)
        mInstrumentBrowser->SetFilterText(box->GetText());
    return 1;
}

HRESULT LKitEditorView::OnKitItemRightClick(const RCPtr<LNotificationDistributor>&,
                                            const ConstRCPtr<LNotification>& notification)
{
    // A notification without a parameter, which would carry the click's details, opens no menu.
    if (notification && notification->GetParam() && mKitBrowser)
        ShowExportMenu(*mKitBrowser, kExportKitMenuKey, NID_EXPORT_KIT_FILE_REQ);
    return 1;
}

HRESULT LKitEditorView::OnInstrumentItemRightClick(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>& notification)
{
    if (notification && notification->GetParam() && mInstrumentBrowser)
        ShowExportMenu(*mInstrumentBrowser, kExportInstrumentMenuKey, NID_EXPORT_INSTRUMENT_FILE_REQ);
    return 1;
}

HRESULT LKitEditorView::OnExportFileRequest(const RCPtr<LNotificationDistributor>&,
                                            const ConstRCPtr<LNotification>& notification)
{
    // The id is compared by its characters, not its address, as the sender's constant may lie
    // elsewhere in memory. A missing or foreign id leaves browser null and ends the handler.
    const wchar_t* id = notification ? notification->GetID() : nullptr;
    LFileSystemTreeView* browser = nullptr;
    if (id != nullptr && std::wcscmp(id, NID_EXPORT_INSTRUMENT_FILE_REQ) == 0)
        browser = mInstrumentBrowser.Get();
    else if (id != nullptr && std::wcscmp(id, NID_EXPORT_KIT_FILE_REQ) == 0)
        browser = mKitBrowser.Get();
    if (browser == nullptr)
        return 1;
    // The selection is read again because the request carries no path. The file may have gone
    // since the menu was opened, so its existence is tested a second time.
    const String path = browser->GetItemPath(SelectedRow(*browser));
    if (!NB::FileExists(path))
        return 1;
    ExportThroughDeviceView(*this, path);
    return 1;
}

HRESULT LKitEditorView::OnInstrumentItemDragConditionChange(const RCPtr<LNotificationDistributor>&,
                                                            const ConstRCPtr<LNotification>& notification)
{
    const auto conditions =
        notification ? ConstRCPtr<LItemConditionsParam>::CastFrom(notification->GetParam()) : nullptr;
    if (!conditions || !mInstrumentBrowser)
        return 1;
    // True just at the change from not dragging to dragging. Later condition changes during the
    // same drag have the bit in both masks, and would otherwise each create another dropper.
    const bool dragStarted = (conditions->mNewConditions & LControl::kLeftDrag) != 0 &&
                             (conditions->mOldConditions & LControl::kLeftDrag) == 0;
    const int32_t row = conditions->mItemIndex;
    // Rows with descendants are folders and cannot be dragged onto a pad.
    if (!dragStarted || row < 0 || static_cast<uint32_t>(row) >= mInstrumentBrowser->GetItemCount() ||
        mInstrumentBrowser->GetDescendantCount(static_cast<uint32_t>(row)) > 0)
        return 1;
    const RCPtr<LFileDropper> dropper =
        RCPtr<LFileDropper>::CastFrom(CreateFromSkinTemplate(kFileDropperName, *mInstrumentBrowser));
    if (!dropper)
        return 1;
    // The dropper shows the row's own text but carries the stored path, with its user prefix where
    // there is one. The tab control's AcceptDrop hands that path to the engine.
    dropper->SetText(mInstrumentBrowser->GetItemText(static_cast<uint32_t>(row)));
    dropper->SetFilePath(GetInstrumentRowPath(row));
    // Drawn outside the browser while it follows the pointer over the pads.
    dropper->SetClipToParent(false);
    const RCPtr<LLayoutDescriptor>& layout = dropper->GetLayout();
    // A dropper just created may have no frame height yet; the height from its layout then stands
    // in, so the grab point is not computed from 0.
    const double height =
        dropper->GetFrame().height > 0 ? dropper->GetFrame().height : layout->GetSize(1).absolute;
    // At height 40 this is 30: with the pointer at y 100 the top edge goes to 70. The drag below
    // starts with the same two offsets, and different ones would make the dropper jump on the
    // first move.
    const auto grabY = static_cast<int32_t>(std::trunc(kDropperGrabHeight * height));
    // The specs are copied and only their absolute parts replaced, so whatever else the template
    // says about the position is kept; the sizes are passed on unchanged.
    LLayoutDescriptor::PositionSpec x = layout->GetPosition(0);
    LLayoutDescriptor::PositionSpec y = layout->GetPosition(1);
    x.absolute = conditions->mPosition.x - kDropperGrabX;
    y.absolute = conditions->mPosition.y - grabY;
    dropper->SetAxisPlacement(0, x, layout->GetSize(0));
    dropper->SetAxisPlacement(1, y, layout->GetSize(1));
    // Shown once it is in place, so it does not appear at the template's position first.
    dropper->SetVisible(true);
    // The pointer holds the dropper where it grabbed it; the drag goes on with the dropper.
    dropper->OnCaptureStart(kMouseButtonLeft, kDropperGrabX, grabY);
    return 1;
}

HRESULT LKitEditorView::OnDiskMonitorStateChange(const RCPtr<LNotificationDistributor>&,
                                                 const ConstRCPtr<LNotification>& notification)
{
    if (!notification)
        return 1;
    // TakeChange stands first in the condition so that the roots take in the change even while
    // there is no browser to rebuild. Both root objects are offered the same notification, and
    // each decides whether it concerns its own folders.
    if (mInstrumentRoots.TakeChange(notification->GetParam()) && mInstrumentBrowser)
        RefreshBrowser(*mInstrumentBrowser, mInstrumentRoots, kRefreshInstrumentsKey);
    if (mKitRoots.TakeChange(notification->GetParam()) && mKitBrowser)
        RefreshBrowser(*mKitBrowser, mKitRoots, kRefreshKitsKey);
    return 1;
}

HRESULT LKitEditorView::OnKitSizeDropDownOpening(const RCPtr<LNotificationDistributor>&,
                                                 const ConstRCPtr<LNotification>&)
{
    // Steps from the drop-down through the nested names. A missing level makes the rest null, and
    // the cast below then skips the update.
    RCPtr<LControl> control = GetSubControl(kKitSizeComboName);
    for (const wchar_t* name : kKitSizeViewPath)
        control = control ? control->GetSubControl(name) : nullptr;
    if (const RCPtr<LKitSizeScrollView> sizes = RCPtr<LKitSizeScrollView>::CastFrom(control))
    {
        // Sizes are collected each time the list opens, before it is seen, and not kept current in
        // between; the wait cursor covers the time this takes.
        CAutoWaitCursor cursor(kCollectingSizesStatus);
        sizes->UpdateSizes();
    }
    return 1;
}
