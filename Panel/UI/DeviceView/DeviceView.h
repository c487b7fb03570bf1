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
// The file commands (new, open, save as, the two imports, the export of user content and the quick
// instrument) live in DeviceViewFileCommands.cpp: the view picks a path with a file dialog, hands it
// to the engine or to the page that owns the model part, and reports every result in a message box.
//
// Threads: UI thread only. The engine's and the disk monitors' notifications are posted from their
// threads to the application centre and reach the view when the UI thread drains it. Message boxes
// and the mode dialog run their own loops, so queued notifications may arrive while one is open.

#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/System/Pellarnox.h"
#include "NBFramework/Utilities/Storage/StringArray.h"
#include "Panel/UI/UserContentExporter.h"
#include "Panel/UI/OwnHandlerMap.h"

#include <cstdint>

class LStatusView;

namespace NB
{
class LFileDialog;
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

class LDeviceView : public LOwnHandlerMap<NB::LControl, LDeviceView>,
                    public IDevice,
                    public IUserContentExporter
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
    static constexpr wchar_t kNewInstrumentDialogName[] = L"dialogNewInstrument";
    static constexpr wchar_t kInstrumentTypeComboName[] = L"instrumentTypeComboBox";
    static constexpr wchar_t kUnavailableLabelName[] = L"UIUnavailableLabel";
    // The user settings that remember the page shown and the last new instrument's type.
    static constexpr wchar_t kLastModeKey[] = L"LastMode";
    static constexpr wchar_t kNewInstrumentTypeKey[] = L"NewInstrumentDialog_InstrumentType";

    // The open dialogs of the file commands.
    enum class FileDialogKind
    {
        Instrument = 0,
        Kit = 1,
        DriveContent = 2,
        UserContent = 3,
    };

    // CreateQuickInstrument's own failures; every other failure is the failing step's result.
    static constexpr HRESULT kQuickFolderFailed = -1; // no user drive, or a folder cannot be made
    static constexpr HRESULT kQuickCopyFailed = -2;   // the sample cannot be copied there
    static constexpr HRESULT kQuickNoFreeName = -3;   // every shortened, numbered name is taken
    // The longest file name (extension included) of a quick instrument's sample and instrument file:
    // the module shows no more.
    static constexpr uint16_t kQuickNameLength = 26;
    // The longest file name that the save dialogs take: the module shows no more.
    static constexpr int kSaveNameLength = 30;

    // A message box: text, caption, Win32 flags.
    struct ResultBox
    {
        const wchar_t* mText;
        const wchar_t* mCaption;
        UINT mFlags;
    };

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
    // Subscribes the menu commands on the root window, the hot keys' commands and the content
    // import's end on the application centre, restores the mode stored under "LastMode", then the
    // control's own step.
    HRESULT ProcessRootWindowAquired() override;
    // Every item enabled unless an import runs; the two mode items, known by their commands,
    // checked for the page shown. 0.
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

    // --- File commands (DeviceViewFileCommands.cpp) --------------------------------------------
    // The export of user content, also the pages' browsers' "export": export dialog, the engine's
    // zip export of the files and what they use, a box for every result. The engine's result;
    // E_ABORT when the dialog was cancelled.
    HRESULT ExportUserContent(const NB::StringArray& files) override;
    // The user-content import: open dialog, the engine's extraction into the user drive (which
    // refuses every entry that would leave it), a box for every result. The engine's result.
    HRESULT ImportUserContent();
    // The filters of the open and save dialogs, from the application's string table.
    virtual NB::String BuildInstrumentFileFilter();
    virtual NB::String BuildKitFileFilter();
    virtual NB::String BuildDriveContentFileFilter();
    NB::String BuildUserContentFileFilter();
    // Shows the open dialog of that kind: 0 with the chosen existing file in path, else E_FAIL.
    virtual HRESULT ShowOpenFileDialog(FileDialogKind kind, NB::String& path);
    // Open dialog, then the page's open operation: the page's result (it reports its own errors).
    virtual HRESULT OpenInstrumentFileCommand();
    virtual HRESULT OpenKitFileCommand();
    // Save dialog, then the engine's save, which replaces the file only once the new one is whole;
    // a failed save says so. The engine's result; E_ABORT when the dialog was cancelled.
    virtual HRESULT SaveInstrumentFileAs();
    virtual HRESULT SaveKitFileAs();
    // The save dialogs (names of at most kSaveNameLength characters): 0 with path, else E_FAIL.
    virtual HRESULT ShowSaveInstrumentDialog(NB::String& path);
    virtual HRESULT ShowSaveKitDialog(NB::String& path);
    // Copies the WAV file into the user drive's quick-instrument sample folder under a free name,
    // makes a single instrument playing it on the instrument page and saves it under a free name in
    // the quick-instrument instrument folder. 0; E_FAIL for a missing file or no engine; the own
    // failures above; else the failing step's result. A failure leaves no copied sample behind.
    virtual HRESULT CreateQuickInstrument(const NB::String& wavPath);
    // The quick-instrument command: asks on the instrument page, open dialog, creation, box. 0,
    // E_ABORT when the user stopped it, else CreateQuickInstrument's result.
    virtual HRESULT OnQuickInstrumentRequest();
    // A path that names no existing file: the path's name cut so that the name with its extension
    // has at most maxNameLength characters, or a shorter cut with a number; E_FAIL when the name has
    // no extension, the extension leaves no room, the whole path would reach MAX_PATH, or every
    // candidate is taken. The counter is not reset when the name is cut further.
    static HRESULT MakeUniqueFilePath(const NB::String& path, NB::String& unique, uint16_t maxNameLength);

    // The boxes of the results (tables of the texts, one place for each message).
    static ResultBox DescribeUserContentImport(HRESULT result);
    static ResultBox DescribeUserContentExport(HRESULT result);
    static ResultBox DescribeQuickInstrument(HRESULT result);
    static ResultBox DescribeSaveFailure();
    // The text of key in the application's string table; empty without an application.
    static NB::String ApplicationText(const wchar_t* key);

    // --- Notification handlers (all answer 1) --------------------------------------------------
    // File menu: new kit or instrument, open, save as, the two imports and the quick instrument.
    HRESULT OnNewRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                         const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnLoadRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                          const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnSaveAsRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                            const NB::ConstRCPtr<NB::LNotification>& notification);
    // Starts the content-package import: status text, "UIUnavailableLabel", wait cursor, menu off.
    HRESULT OnImportDriveContentRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                        const NB::ConstRCPtr<NB::LNotification>& notification);
    // The import's end (payload NB::LHolder<long>, its result): status and cursor back, the box, menu on.
    HRESULT OnDriveContentImportCompleted(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                          const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnImportUserLibraryRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                       const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnQuickInstrumentMenu(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                  const NB::ConstRCPtr<NB::LNotification>& notification);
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
    // A new file dialog starting in folder; kept in mFileDialog until the next command.
    virtual NB::RCPtr<NB::LFileDialog> CreateFileDialog(const NB::String& folder);

private:
    // One file dialog: open or save, where it starts, what it offers, and the longest name a save
    // takes (-1: any).
    struct FileDialogRequest
    {
        bool mSave;
        NB::String mFolder;
        NB::String mFilter;
        NB::String mExtension;
        NB::String mTitle;
        int mMaxNameLength;
    };
    // Shows a new dialog (kept in mFileDialog): 0 with the chosen path, else E_FAIL.
    HRESULT ShowFileDialog(const FileDialogRequest& request, NB::String& path);
    // Says when a save failed; the result.
    static HRESULT ReportSave(HRESULT result);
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
    // Shows "dialogNewInstrument" and starts an instrument of the type chosen.
    void RunNewInstrumentDialog();
    // True while the instrument page is the page shown.
    bool IsInstrumentPageShown() const;
    // Answers the result with its box (nothing for a null text).
    static void ShowResultBox(const ResultBox& box);
    // Gives the status bar a new default text, shown at once when show is set; nothing without one.
    void SetStatusDefaultText(const NB::String& text, bool show);

    NB::RCPtr<LStatusView> mStatusView;
    // The program's one preset manager, kept for the view's lifetime.
    NB::RCPtr<NB::LPresetManager> mPresetManager;
    NB::RCPtr<IInstrument> mInstrumentPage;
    NB::RCPtr<IKit> mKitPage;
    NB::RCPtr<NB::LTabControl> mTabControl;
    NB::RCPtr<NB::LFileDialog> mFileDialog;
    bool mDevicePresent = true;
    bool mUserDrivePresent = true;
    bool mImporting = false;
};
