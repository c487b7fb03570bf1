/*
 * Switches the main window between the kit and instrument pages, carries out its menu commands,
 * and reports the loss and return of the module and its drives. Two tables pair notification names
 * with handlers: Initialize binds the engine's reports and finds the tab control and pages, and
 * ProcessRootWindowAquired later binds the commands, which need the root window's source, and
 * restores the stored page. Page changes come back through OnTabSelected, which writes the new
 * page name to the user settings. The drive handlers compare fresh readings with the remembered
 * presence flags, so a lasting state is announced once. Settings, engine and status bar are looked
 * up at each use and may be absent, in which case the step is skipped or a default answer is
 * given.
 */
#include "Panel/UI/DeviceView/DeviceView.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Controls/StatusBar.h"
#include "NBFramework/Controls/TabControl.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/System/FileDialog.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/DeviceLink/KestroDevice.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "Panel/UI/InstrumentPage/InstrumentPanel.h"
#include "Panel/UI/DeviceView/StatusView.h"

namespace
{

using Handler = NB::LNotificationHandler<LDeviceView>::HandlerFunction;

// Where a notification the view handles comes from.
enum class Source
{
    ApplicationCentre,
    RootWindow,
};

// One row of a binding table. A command that can arrive from both sources needs two rows, as the
// open and save-as commands have, because each row is bound to a single source.
struct Subscription
{
    const wchar_t* mName;
    Handler mHandler;
    // Read only by ProcessRootWindowAquired. Initialize binds each engine row to the application
    // centre without looking at this field, so a RootWindow row in that table would still be bound
    // to the centre.
    Source mSource;
};

// The engine's reports, subscribed at Initialize.
const Subscription kEngineSubscriptions[] = {
    {NID_DEVICE_DISKS_NOT_FOUND, &LDeviceView::OnDeviceDisksNotFound, Source::ApplicationCentre},
    {NID_DISK_MONITOR_STATE_CHANGE, &LDeviceView::OnDiskMonitorStateChange, Source::ApplicationCentre},
    {NID_TOTAL_SCANNED_DISK_COUNT_CHANGE, &LDeviceView::OnTotalScannedDiskCountChange,
     Source::ApplicationCentre},
};

// The menu commands, subscribed once the view has a root window: the menu raises them there, the
// global hot keys (open, save as) on the application centre, where the engine's import thread also
// posts its end.
const Subscription kCommandSubscriptions[] = {
    {NID_MENU_FILE_NEW_PRESET, &LDeviceView::OnNewRequest, Source::RootWindow},
    {NID_MENU_FILE_LOAD_PRESET_FROM_FILE, &LDeviceView::OnLoadRequest, Source::RootWindow},
    {NID_MENU_FILE_LOAD_PRESET_FROM_FILE, &LDeviceView::OnLoadRequest, Source::ApplicationCentre},
    {NID_MENU_FILE_SAVEAS_PRESET_TO_FILE, &LDeviceView::OnSaveAsRequest, Source::RootWindow},
    {NID_MENU_FILE_SAVEAS_PRESET_TO_FILE, &LDeviceView::OnSaveAsRequest, Source::ApplicationCentre},
    {NID_IMPORT_DRIVE_CONTENT_REQ, &LDeviceView::OnImportDriveContentRequest, Source::RootWindow},
    {NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED, &LDeviceView::OnDriveContentImportCompleted,
     Source::ApplicationCentre},
    {NID_IMPORT_USER_LIBARY_REQ, &LDeviceView::OnImportUserLibraryRequest, Source::RootWindow},
    {NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ, &LDeviceView::OnQuickInstrumentMenu, Source::RootWindow},
    {NID_MENU_FILE_EXIT_REQ, &LDeviceView::OnExitRequest, Source::RootWindow},
    {NID_KIT_MODE_REQ, &LDeviceView::OnKitModeRequest, Source::RootWindow},
    {NID_INSTRUMENT_MODE_REQ, &LDeviceView::OnInstrumentModeRequest, Source::RootWindow},
    {NID_MENU_HELP_OPEN_USERGUIDE_REQ, &LDeviceView::OnOpenUserGuideRequest, Source::RootWindow},
    {NID_MENU_HELP_ABOUT_REQ, &LDeviceView::OnAboutRequest, Source::RootWindow},
};

// The status bar's default texts while the module or its user drive is away, and while scanning.
constexpr wchar_t kDeviceDisconnectedStatus[] = L"Kestro Disconnected!";
constexpr wchar_t kUserDriveDisconnectedStatus[] = L"Kestro User Drive Disconnected!";
// Becomes the default text only while both drives exist and some folder is still unscanned; see
// OnTotalScannedDiskCountChange.
constexpr wchar_t kScanningStatus[] = L"Scanning Internal and User Drives....";

// Application string-table keys of the view's message boxes, and the user guide's address.
struct BoxTexts
{
    // A key into the application string table, not the text itself; ShowBox looks it up each time
    // the box is shown. The caption works the same way.
    const wchar_t* mText;
    const wchar_t* mCaption;
    // Win32 MB_ flags, handed to ShowMessageBox as they are. 0 equals MB_OK with no icon bit set.
    UINT mFlags;
};
constexpr BoxTexts kHardwareNotFoundBox = {L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_TEXT",
                                           L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_CAPTION", MB_ICONERROR};
// Serves both losses, the MIDI port's and the user drive's; only the status texts tell the two
// apart.
constexpr BoxTexts kDisconnectedBox = {L"DEVICE_DISCONNECTED_MESSAGEBOX_TEXT",
                                       L"DEVICE_DISCONNECTED_MESSAGEBOX_CAPTION", MB_ICONWARNING};
constexpr BoxTexts kReconnectedBox = {L"DEVICE_RECONNECTED_MESSAGEBOX_TEXT",
                                      L"DEVICE_RECONNECTED_MESSAGEBOX_CAPTION", MB_ICONWARNING};
constexpr BoxTexts kUserGuideFailedBox = {L"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT",
                                          L"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION", 0};
constexpr wchar_t kUserGuideAddressKey[] = L"URL_USER_GUIDE";

// Shows the box through the application object and does nothing when there is none. The box runs
// its own message loop, so other handlers of the view may run before this call returns.
void ShowBox(const BoxTexts& box)
{
    if (NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication())
        app->ShowMessageBox(LDeviceView::ApplicationText(box.mText),
                            LDeviceView::ApplicationText(box.mCaption), box.mFlags);
}

// Posts the request instead of ending anything here: the caller carries on, and the request is
// handled when the UI thread drains the centre.
void PostExitRequest() { NB::GetApplicationNotificationCenter()->CreateAndPost(NB::NID_APP_EXIT_REQ); }

} // namespace

LDeviceView::LDeviceView(NB::LControl* parent, const NB::String& name) : LOwnHandlerMap(parent, name) {}

// Defined in this source, after the headers of the tab control, status view and preset manager, so
// that those types are complete where the smart pointers to them are destroyed.
LDeviceView::~LDeviceView() = default;

// --- Control -------------------------------------------------------------------------------------------

HRESULT LDeviceView::Initialize()
{
    const HRESULT result = NB::LControl::Initialize();
    if (FAILED(result))
        return result;
    // Comes before the first Bind, and ProcessRootWindowAquired binds the commands only if
    // mNotificationHandler is set.
    CreateNotificationHandler();
    const NB::RCPtr<NB::LNotificationDistributor> centre(NB::GetApplicationNotificationCenter());
    for (const Subscription& subscription : kEngineSubscriptions)
        Bind(subscription.mHandler, centre, subscription.mName);

    // A child of that name that is not a tab control ends in the same exception as a missing one,
    // because the cast then gives null.
    mTabControl = NB::RCPtr<NB::LTabControl>::CastFrom(GetSubControl(kTabControlName));
    if (!mTabControl)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child: tabControl");
    Bind(&LDeviceView::OnTabSelected, NB::RCPtr<NB::LNotificationDistributor>(mTabControl),
         NB::NID_TAB_SELECTED);
    // A page that does not implement the interface leaves its pointer null without an error, so
    // every user of these two pointers has to allow for null.
    mInstrumentPage = NB::RCPtr<IInstrument>::CastFrom(mTabControl->GetPageByName(kInstrumentPageName));
    mKitPage = NB::RCPtr<IKit>::CastFrom(mTabControl->GetPageByName(kKitPageName));
    // The starting page, and also the fallback of RestoreLastMode, which keeps the page shown when
    // no usable name is stored.
    mTabControl->SelectTab(kKitPageName);

    // The menu beside the view asks it for the items' states before it opens.
    if (NB::LControl* parent = NB::LControl::GetParent())
    {
        if (const auto menu = NB::RCPtr<NB::LMainMenu>::CastFrom(parent->GetSubControl(kMainMenuName)))
            menu->SetMenuItemUpdater(GetMenuItemUpdater());
    }
    mStatusView = LStatusView::Create();
    mPresetManager = NB::LPresetManager::Create();
    return result;
}

// Binds the whole command table in one go, or none of it: without a handler object or a window
// source even the rows for the application centre are left out. The stored mode is restored in
// either case.
HRESULT LDeviceView::ProcessRootWindowAquired()
{
    NB::IRootWindow* window = GetRootWindow();
    const NB::RCPtr<NB::LNotificationDistributor> windowSource(
        window != nullptr ? window->GetNotificationSource() : nullptr);
    const NB::RCPtr<NB::LNotificationDistributor> centre(NB::GetApplicationNotificationCenter());
    if (mNotificationHandler && windowSource)
    {
        for (const Subscription& subscription : kCommandSubscriptions)
        {
            const bool fromCentre = subscription.mSource == Source::ApplicationCentre;
            Bind(subscription.mHandler, fromCentre ? centre : windowSource, subscription.mName);
        }
    }
    RestoreLastMode();
    return NB::LControl::ProcessRootWindowAquired();
}

// Answers from the notification id alone; descriptor and index are ignored. With the kit page
// shown, NID_KIT_MODE_REQ gets the check mark, while NID_INSTRUMENT_MODE_REQ and an unrelated id
// such as NID_MENU_HELP_ABOUT_REQ have theirs cleared. Without a tab control the check state stays
// as the caller passed it.
HRESULT LDeviceView::QueryMenuItemState(const NB::RCPtr<NB::LMenuDescriptor>&, int,
                                        const NB::String& notificationId, NB::MenuItemState& state)
{
    state.mEnabled = !mImporting;
    if (mTabControl)
    {
        const NB::String& shown = mTabControl->GetSelectedTabName();
        state.mChecked = (notificationId == NID_KIT_MODE_REQ && shown == kKitPageName) ||
                         (notificationId == NID_INSTRUMENT_MODE_REQ && shown == kInstrumentPageName);
    }
    return 0;
}

HRESULT LDeviceView::Unsubscribe(const NB::RCPtr<NB::LNotificationDistributor>& source, const wchar_t* name)
{
    // The handler object is null before Initialize has made it and after
    // ReleaseInternalReferences, and a subscription may still be removed at those times.
    if (mNotificationHandler)
        mNotificationHandler->RemoveHandler(source, name);
    GetHandlerMap().RemoveHandler(source, name);
    return NB::LNotificationClient::Unsubscribe(source, name);
}

// Drops the view's references before the base releases its own. Afterwards mTabControl and
// mNotificationHandler are null, which is why methods that can still be called test them first.
HRESULT LDeviceView::ReleaseInternalReferences()
{
    mNotificationHandler.Reset();
    mTabControl.Reset();
    mKitPage.Reset();
    mInstrumentPage.Reset();
    mPresetManager.Reset();
    mFileDialog.Reset();
    return NB::LControl::ReleaseInternalReferences();
}

// --- Modes -----------------------------------------------------------------------------------------------

void LDeviceView::RestoreLastMode()
{
    const int32_t settings = GetUserSettingsFile();
    NB::IPellarnox* ini = GetIniManager();
    if (!mTabControl || settings == 0 || ini == nullptr)
        return;
    const NB::String shown = mTabControl->GetSelectedTabName();
    // Both the default passed to the read and the initial value are the page now shown. With no
    // stored entry the name stays, for example, kitPage, and the selection below changes nothing.
    NB::String stored = shown;
    ini->GetIniValueStr(settings, kLastModeKey, shown, stored);
    // A name that is no tab (an edited or damaged file) would leave the view without a page.
    if (mTabControl->FindTab(stored) >= 0)
        mTabControl->SelectTab(stored);
}

// Runs for page changes from the menu commands as well as from the tab control itself, so the
// setting needs no writing elsewhere. It stores the page name read from the control, not an index,
// and RestoreLastMode searches by that name.
HRESULT LDeviceView::OnTabSelected(const NB::RCPtr<NB::LNotificationDistributor>&,
                                   const NB::ConstRCPtr<NB::LNotification>&)
{
    const int32_t settings = GetUserSettingsFile();
    NB::IPellarnox* ini = GetIniManager();
    if (mTabControl && settings != 0 && ini != nullptr)
        ini->SetIniValueStr(settings, kLastModeKey, mTabControl->GetSelectedTabName());
    return 1;
}

HRESULT LDeviceView::OnKitModeRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                      const NB::ConstRCPtr<NB::LNotification>&)
{
    if (mImporting)
        return 1;
    const auto tabs = NB::RCPtr<NB::LTabControl>::CastFrom(GetSubControl(kTabControlName));
    // Tested before the question is asked, so choosing the mode already shown never opens the
    // dialog.
    if (!tabs || tabs->GetSelectedTabName() == kKitPageName)
        return 1;
    if (ConfirmModeChange())
        tabs->SelectTab(kKitPageName);
    return 1;
}

HRESULT LDeviceView::OnInstrumentModeRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                             const NB::ConstRCPtr<NB::LNotification>&)
{
    if (mImporting || !mTabControl || mTabControl->GetSelectedTabName() == kInstrumentPageName)
        return 1;
    // Asked before anything changes: a refusal leaves both the page and the instrument being
    // edited as they were, while going on replaces the instrument with a new one below.
    if (!ConfirmModeChange())
        return 1;
    mTabControl->SelectTab(kInstrumentPageName);
    // Instrument mode always starts from a new single instrument.
    if (auto* page = dynamic_cast<LInstrumentPanel*>(mInstrumentPage.Get()))
        page->NewInstrument(LInstrumentPanel::kSingle);
    return 1;
}

// The dialog opens only when there are changes to lose. Anything but IDYES means stay, including
// the 0 that RunDialog returns when the dialog could not be made, so a missing skin template
// blocks the switch and the changes are kept.
bool LDeviceView::ConfirmModeChange()
{
    return !HasUnsavedChanges() || RunDialog(kChangeModesDialogName) == IDYES;
}

// --- Other commands ------------------------------------------------------------------------------------

HRESULT LDeviceView::OnExitRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                   const NB::ConstRCPtr<NB::LNotification>&)
{
    // The application decides whether the program may end now.
    PostExitRequest();
    return 1;
}

HRESULT LDeviceView::OnAboutRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                    const NB::ConstRCPtr<NB::LNotification>&)
{
    if (!mImporting)
        RunDialog(kAboutDialogName);
    return 1;
}

HRESULT LDeviceView::OnOpenUserGuideRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                            const NB::ConstRCPtr<NB::LNotification>&)
{
    if (mImporting)
        return 1;
    // ApplicationText gives an empty address when there is no application or control factory; that
    // is passed on like any other, and only a failure result from OpenDocument brings up the box.
    if (FAILED(OpenDocument(LDeviceView::ApplicationText(kUserGuideAddressKey))))
        ShowBox(kUserGuideFailedBox);
    return 1;
}

int LDeviceView::RunDialog(const wchar_t* name)
{
    NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
    if (app == nullptr)
        return 0;
    NB::RCPtr<NB::LControl> control;
    app->CreateControlByName(control, name);
    // The creation result is not checked; the cast covers it, as a control that was not made, or
    // is no dialog, gives null and the answer 0.
    const auto dialog = NB::RCPtr<NB::LDialog>::CastFrom(control);
    return dialog ? dialog->RunModal() : 0;
}

// --- The module's drives and port --------------------------------------------------------------------

HRESULT LDeviceView::OnDeviceDisksNotFound(const NB::RCPtr<NB::LNotificationDistributor>&,
                                           const NB::ConstRCPtr<NB::LNotification>&)
{
    // Posted before the box opens, so the request is already queued while the user reads the
    // message and does not depend on the box being closed.
    PostExitRequest();
    ShowBox(kHardwareNotFoundBox);
    return 1;
}

// The payload only shows that the notification is a genuine monitor change; the presence itself is
// read afresh. Several monitors reporting one unplugging therefore give one box: the first pass
// stores the port as absent, and the next finds no difference.
HRESULT LDeviceView::OnDiskMonitorStateChange(const NB::RCPtr<NB::LNotificationDistributor>&,
                                              const NB::ConstRCPtr<NB::LNotification>& notification)
{
    const auto change = NB::ConstRCPtr<LDiskMonitorStateChangeData>::CastFrom(notification->GetParam());
    if (!change || !change->GetDiskMonitor())
        return 1;
    const PresenceReadings now = ReadPresence();
    if (!now.mMidi && mDevicePresent)
    {
        SetStatusDefaultText(kDeviceDisconnectedStatus, true);
        ShowBox(kDisconnectedBox);
    }
    // Only the user drive: with the internal drive gone as well it is no loss of the user drive.
    if (!now.mUser && now.mInternal)
    {
        if (mUserDrivePresent)
        {
            // Only the default text is replaced here, without showing it at once, unlike the
            // port's text above. If port and user drive go while the internal drive stays, both
            // boxes appear and this text is the default that remains.
            SetStatusDefaultText(kUserDriveDisconnectedStatus, false);
            ShowBox(kDisconnectedBox);
        }
        mUserDrivePresent = false;
    }
    // At most one return box for each change: when port and user drive come back together, the
    // first branch answers for both.
    if (!mDevicePresent && now.mMidi)
        ShowBox(kReconnectedBox);
    else if (!mUserDrivePresent && now.mUser)
        ShowBox(kReconnectedBox);
    // Stored last, because the comparisons above need the values of the previous change.
    mUserDrivePresent = now.mUser;
    mDevicePresent = now.mMidi;
    return 1;
}

// Once all folders are scanned, the default text is cleared, whatever it was. Before that the
// scanning text needs both drives, so with either one missing the current default, such as a
// disconnection text, stays in place.
HRESULT LDeviceView::OnTotalScannedDiskCountChange(const NB::RCPtr<NB::LNotificationDistributor>&,
                                                   const NB::ConstRCPtr<NB::LNotification>&)
{
    NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
    if (app == nullptr || !app->GetStatusBar())
        return 1;
    if (AreAllFoldersScanned())
    {
        SetStatusDefaultText(NB::String(), true);
        return 1;
    }
    const PresenceReadings now = ReadPresence();
    if (now.mUser && now.mInternal)
        SetStatusDefaultText(kScanningStatus, true);
    return 1;
}

void LDeviceView::SetStatusDefaultText(const NB::String& text, bool show)
{
    NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
    if (app == nullptr)
        return;
    // The application hands out its status bar under a more general type; a null bar, or one that
    // is no LStatusBar, ends the call here.
    auto* bar = dynamic_cast<NB::LStatusBar*>(app->GetStatusBar().Get());
    if (bar == nullptr)
        return;
    bar->SetDefaultText(text);
    if (show)
        app->RestoreStatusText(true);
}

// --- What the view asks of the engine, the settings and the shell -------------------------------------

LDeviceView::PresenceReadings LDeviceView::ReadPresence()
{
    PresenceReadings readings;
    const NB::RCPtr<LKestroDevice> device = LRootModuleEngine::GetKestroDevice();
    readings.mMidi = device && device->IsModulePresent();
    if (const NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance())
    {
        readings.mUser = engine->RootBExists();
        readings.mInternal = engine->RootAExists();
    }
    return readings;
}

// Without an engine nothing counts as unsaved, so mode changes go ahead without a question.
bool LDeviceView::HasUnsavedChanges()
{
    const NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    return engine && engine->IsModified();
}

// Without an engine the answer is false, so the scan handler does not clear the status text.
bool LDeviceView::AreAllFoldersScanned()
{
    const NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    return engine && engine->AllFoldersScanned();
}

HRESULT LDeviceView::OpenDocument(const NB::String& address) { return NB::ShellOpenDocument(address); }

// Gives an empty string while the application or its control factory does not exist, so callers
// need no check of their own.
NB::String LDeviceView::ApplicationText(const wchar_t* key)
{
    NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
    if (app == nullptr || !app->GetControlFactory())
        return NB::String();
    // The factory's table as it is now, so that string tables loaded after the application object
    // was made are read too.
    return NB::LookupText(app->GetControlFactory()->GetApplicationStringTable(), key);
}

// 0 stands both for a missing application and for a settings file that is not open. Callers test
// it together with GetIniManager before they read or write.
int32_t LDeviceView::GetUserSettingsFile() const
{
    NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetIniFile(NB::UserSettingsIniFile) : 0;
}

NB::IPellarnox* LDeviceView::GetIniManager()
{
    NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetPellarnoxInterface() : nullptr;
}
