#pragma once
// LDeviceView: the working area of the main window (skin type "Tessery.MainControl.DeviceView",
// the main control's child "viewDevice"). It does four things:
//   - it is the device of the editor's mirror tree (IDevice): its kit child is the kit page and its
//     instrument child the instrument page, each null until that page is a module of its own;
//   - it switches between kit editing and instrument editing by showing one page of its tab
//     control, asks before a switch that would drop unsaved changes, and remembers the mode under
//     "LastMode" in the user settings file;
//   - it takes every command of the main window's menu and tells the menu which items are enabled
//     and which carry a check mark;
//   - it follows the module's MIDI port and drives, and tells the user with message boxes and
//     status-bar texts when they go away or come back, while the drives are scanned, and when
//     they cannot be found at all.
// While a content-package import runs every menu item is disabled and the commands do nothing.
// The file commands (new, open, save as, the two imports, quick instrument) are not carried out
// yet: their items stay disabled and the view does not subscribe them.
//
// Threads: UI thread only. The engine's and the disk monitors' notifications are posted from their
// threads to the application centre and reach the view when the UI thread drains it. Message boxes
// and the mode dialog run their own loops, so queued notifications may arrive while one is open.

#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/System/Pellarnox.h"
#include "Panel/UI/OwnHandlerMap.h"

class LStatusView;

namespace NB
{
class LPresetManager;
class LTabControl;
} // namespace NB

// The menu commands the view takes from the root window (the mainMenu string table's items).
constexpr wchar_t NID_MENU_FILE_NEW_PRESET[] = L"NID_MENU_FILE_NEW_PRESET";
constexpr wchar_t NID_MENU_FILE_LOAD_PRESET_FROM_FILE[] = L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE";
constexpr wchar_t NID_MENU_FILE_SAVEAS_PRESET_TO_FILE[] = L"NID_MENU_FILE_SAVEAS_PRESET_TO_FILE";
constexpr wchar_t NID_IMPORT_DRIVE_CONTENT_REQ[] = L"NID_IMPORT_DRIVE_CONTENT_REQ";
constexpr wchar_t NID_IMPORT_USER_LIBARY_REQ[] = L"NID_IMPORT_USER_LIBARY_REQ";
constexpr wchar_t NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ[] = L"NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ";
constexpr wchar_t NID_MENU_FILE_EXIT_REQ[] = L"NID_MENU_FILE_EXIT_REQ";
constexpr wchar_t NID_KIT_MODE_REQ[] = L"NID_KIT_MODE_REQ";
constexpr wchar_t NID_INSTRUMENT_MODE_REQ[] = L"NID_INSTRUMENT_MODE_REQ";
constexpr wchar_t NID_MENU_HELP_OPEN_USERGUIDE_REQ[] = L"NID_MENU_HELP_OPEN_USERGUIDE_REQ";
constexpr wchar_t NID_MENU_HELP_ABOUT_REQ[] = L"NID_MENU_HELP_ABOUT_REQ";

class LDeviceView : public LOwnHandlerMap<NB::LControl, LDeviceView>, public IDevice
{
public:
    // The skin's names: the children the view works with, its pages (tab and page share the name)
    // and the dialogs it opens.
    static constexpr wchar_t kTabControlName[] = L"tabControl";
    static constexpr wchar_t kMainMenuName[] = L"mainMenu";
    static constexpr wchar_t kKitPageName[] = L"kitPage";
    static constexpr wchar_t kInstrumentPageName[] = L"instrumentPage";
    static constexpr wchar_t kChangeModesDialogName[] = L"dialogChangeModes";
    static constexpr wchar_t kAboutDialogName[] = L"dialogAbout";
    // The user setting that remembers the page shown.
    static constexpr wchar_t kLastModeKey[] = L"LastMode";

    // What the view reads of the module at each drive-state change.
    struct PresenceReadings
    {
        bool mMidi = false;     // the module's MIDI output port is there
        bool mUser = false;     // root B, the user drive, exists
        bool mInternal = false; // root A, the internal drive, exists
    };

    LDeviceView(NB::LControl* parent, const NB::String& name);

    // --- Control -------------------------------------------------------------------------------
    // The control's Initialize once (its failure returned at once); then the handler map, the
    // engine's drive notifications on the application centre, the tab control (a missing one
    // raises the runtime error), the two pages, the kit page selected, the menu's item hook (when
    // the parent holds a "mainMenu"), the status view and the preset manager. The control's result.
    HRESULT Initialize() override;
    // Subscribes the menu commands on the root window and the application centre, restores the
    // mode stored under "LastMode", then the control's own step.
    HRESULT ProcessRootWindowAquired() override;
    // Every item enabled unless an import runs (the file commands: never yet); the two mode items,
    // known by their commands, checked for the page shown. 0.
    HRESULT QueryMenuItemState(const NB::RCPtr<NB::LMenuDescriptor>& menu, int index,
                               const NB::String& notificationId, NB::MenuItemState& state) override;
    // Removes the binding from both maps, then the subscription.
    HRESULT Unsubscribe(const NB::RCPtr<NB::LNotificationDistributor>& source, const wchar_t* name) override;
    HRESULT ReleaseInternalReferences() override;

    // --- IDevice -------------------------------------------------------------------------------
    using IDevice::GetInstrument;
    using IDevice::GetKit;
    // The pages as modules; null while a page is not one.
    NB::RCPtr<IKit> GetKit() override { return mKitPage; }
    NB::RCPtr<IInstrument> GetInstrument() override { return mInstrumentPage; }
    NB::Variant GetParamValueDefault(int32_t id) const override { return NB::Variant(); }

    // --- Own state -----------------------------------------------------------------------------
    const NB::RCPtr<LStatusView>& GetStatusView() const { return mStatusView; }
    // Set by the content-package import for its run: the menu is disabled and commands do nothing.
    void SetImporting(bool importing) { mImporting = importing; }
    bool IsImporting() const { return mImporting; }
    // What the last drive-state change found (both true until the first).
    bool IsDevicePresent() const { return mDevicePresent; }
    bool IsUserDrivePresent() const { return mUserDrivePresent; }

    // --- Notification handlers (all answer 1) --------------------------------------------------
    // The module's drives cannot be found: asks the program to end, then says why.
    HRESULT OnDeviceDisksNotFound(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                  const NB::ConstRCPtr<NB::LNotification>& notification);
    // A folder monitor's change: the presence steps (boxes and status texts on loss and return).
    HRESULT OnDiskMonitorStateChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                     const NB::ConstRCPtr<NB::LNotification>& notification);
    // The scanned-folder count changed: the scanning text, or the empty text once all are scanned.
    HRESULT OnTotalScannedDiskCountChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                          const NB::ConstRCPtr<NB::LNotification>& notification);
    // The tab control shows another page: stored under "LastMode".
    HRESULT OnTabSelected(const NB::RCPtr<NB::LNotificationDistributor>& source,
                          const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnExitRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                          const NB::ConstRCPtr<NB::LNotification>& notification);
    // The mode commands: the mode dialog first while the engine holds unsaved changes.
    HRESULT OnKitModeRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                             const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnInstrumentModeRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                    const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnOpenUserGuideRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                   const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnAboutRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                           const NB::ConstRCPtr<NB::LNotification>& notification);

protected:
    ~LDeviceView() override;

    // What the view asks of the engine and the shell; tests put their own answers in place.
    // The module's presence. Read-only: asking must not disturb the MIDI port, on which a
    // keep-alive may be in flight.
    virtual PresenceReadings ReadPresence();
    // The engine's modified flag: a value changed since the last new, load or save.
    virtual bool HasUnsavedChanges();
    // All six content folders have reported a scan.
    virtual bool AreAllFoldersScanned();
    // Opens the address with the shell: 0, or a failure.
    virtual HRESULT OpenDocument(const NB::String& address);

private:
    // Selects the page stored under "LastMode", when the settings file is open and a tab has that
    // name.
    void RestoreLastMode();
    // Shows the skin dialog of that name modally: its result, or 0 when it could not be made.
    int RunDialog(const wchar_t* name);
    // Asks before leaving a mode with unsaved changes: true to go on.
    bool ConfirmModeChange();
    // The user settings file's handle; 0 when it is not open.
    int32_t GetUserSettingsFile() const;
    // The application's ini manager; null without an application.
    static NB::IPellarnox* GetIniManager();
    // Gives the status bar a new default text, shown at once when show is set; nothing without one.
    void SetStatusDefaultText(const NB::String& text, bool show);

    NB::RCPtr<LStatusView> mStatusView;
    // The program's one preset manager, kept for the view's lifetime.
    NB::RCPtr<NB::LPresetManager> mPresetManager;
    NB::RCPtr<IInstrument> mInstrumentPage;
    NB::RCPtr<IKit> mKitPage;
    NB::RCPtr<NB::LTabControl> mTabControl;
    bool mDevicePresent = true;
    bool mUserDrivePresent = true;
    bool mImporting = false;
};
