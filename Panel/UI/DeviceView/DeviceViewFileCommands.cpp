// LDeviceView's file commands: new, open and save as for kits and instruments, the content-package
// import, the import and export of user content and the quick instrument. The view reads and writes
// none of these files itself: the engine and the pages do.

#include "Panel/UI/DeviceView/DeviceView.h"

#include "NBFramework/Application/ApplicationBase.h"
#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/TabControl.h"
#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "NBFramework/System/FileDialog.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/EngineFolders.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/InstrumentPage/InstrumentPanel.h"
#include "Panel/UI/KitPage/KitEditorView.h"

#include <iterator>

namespace
{

// The application string table's texts of one file type: the filter is SEGMENT_1, the extension,
// ")|*.", the extension, SEGMENT_2.
struct FileTypeKeys
{
    const wchar_t* mFilterStart;
    // The same text completes the filter and goes to the dialog as its default extension, so it is
    // stored without a dot.
    const wchar_t* mExtension;
    const wchar_t* mFilterEnd;
};
constexpr FileTypeKeys kInstrumentFiles = {L"INSTRUMENT_FILE_FILTER_SEGMENT_1", L"INSTRUMENT_FILE_EXTENSION",
                                           L"INSTRUMENT_FILE_FILTER_SEGMENT_2"};
constexpr FileTypeKeys kKitFiles = {L"KIT_FILE_FILTER_SEGMENT_1", L"KIT_FILE_EXTENSION",
                                    L"KIT_FILE_FILTER_SEGMENT_2"};
constexpr FileTypeKeys kDriveContentFiles = {L"DRIVE_CONTENT_FILE_FILTER_SEGMENT_1",
                                             L"DRIVE_CONTENT_FILE_EXTENSION",
                                             L"DRIVE_CONTENT_FILE_FILTER_SEGMENT_2"};
constexpr FileTypeKeys kUserContentFiles = {L"USER_CONTENT_FILE_FILTER_SEGMENT_1",
                                            L"USER_CONTENT_FILE_EXTENSION",
                                            L"USER_CONTENT_FILE_FILTER_SEGMENT_2"};

// Where an open or save dialog starts.
enum class StartFolder
{
    // The two user folders lie on root B and need the engine; Documents needs the application
    // object.
    UserKits,
    UserInstruments,
    Documents,
};

// One open dialog: title key, file type, start folder; by FileDialogKind.
struct OpenDialogRow
{
    const wchar_t* mTitleKey;
    // Points at one of the constants above, so types can share the table without copying their
    // keys.
    const FileTypeKeys* mType;
    StartFolder mFolder;
};
// ShowOpenFileDialog uses the numeric value of FileDialogKind as the index here, so the rows must
// stay in the order of the enumeration: Kit is 1 and takes the second row. A new kind needs its
// row at the same position.
const OpenDialogRow kOpenDialogs[] = {
    {L"LOAD_PRESET_DIALOG_TITLE", &kInstrumentFiles, StartFolder::UserInstruments},
    {L"LOAD_PRESET_DIALOG_TITLE", &kKitFiles, StartFolder::UserKits},
    {L"IMPORT_DRIVE_CONTENT_DIALOG_TITLE", &kDriveContentFiles, StartFolder::Documents},
    {L"IMPORT_USER_CONTENT_FILE_DIALOG_TITLE", &kUserContentFiles, StartFolder::Documents},
};
constexpr wchar_t kSaveDialogTitleKey[] = L"SAVE_PRESET_DIALOG_TITLE";
constexpr wchar_t kExportDialogTitle[] = L"Select Export Location";
constexpr wchar_t kExportExtension[] = L"zip";
constexpr wchar_t kWavDialogTitle[] = L"Select Wav Files";
constexpr wchar_t kWavFilter[] = L"Wav File (*.wav)|*.wav|All Files (*.*)|*.*";
constexpr wchar_t kWavExtension[] = L"wav";
// Carries its dot because it is appended to a bare name; the extensions above go to the file
// dialogs, which get them without one.
constexpr wchar_t kInstrumentExtension[] = L".kin";

// The boxes of the new command, by the page shown, and of the quick instrument's question.
constexpr wchar_t kNewKitTitleKey[] = L"NEW_KIT_EDITOR_MESSAGE_BOX_TITLE";
constexpr wchar_t kNewKitTextKey[] = L"NEW_KIT_EDITOR_MESSAGE_BOX_TEXT";
constexpr wchar_t kNewInstrumentTitleKey[] = L"NEW_INSTRUMENT_EDITOR_MESSAGE_BOX_TITLE";
constexpr wchar_t kNewInstrumentTextKey[] = L"NEW_INSTRUMENT_EDITOR_MESSAGE_BOX_TEXT";
constexpr wchar_t kQuickQuestionCaption[] = L"Quick Instrument";
constexpr wchar_t kQuickQuestionText[] =
    L"Creating a Quick Instrument will clear this instrument. Unsaved changes will be lost.\n"
    L" Would you like to continue?";

// The content-package import's texts (application string table keys).
constexpr wchar_t kImportingStatusKey[] = L"IMPORT_DRIVE_STATUS_TEXT";
constexpr wchar_t kDriveContentCaptionKey[] = L"IMPORT_DRIVE_CONTENT_MESSAGE_BOX_CAPTION";
constexpr wchar_t kDriveContentSuccessKey[] = L"IMPORT_DRIVE_CONTENT_SUCCESS_MESSAGE_BOX_TEXT";
constexpr wchar_t kDriveContentErrorKey[] = L"IMPORT_DRIVE_CONTENT_ERROR_MESSAGE_BOX_TEXT";
constexpr wchar_t kArrowCursorName[] = L"UI_CURSOR_ARROW";

constexpr wchar_t kImportingUserContentStatus[] = L"Importing Files...";
constexpr wchar_t kExportingUserContentStatus[] = L"Exporting Files...";

// The quick instrument's folder below the user drive's samples and instruments folders.
constexpr wchar_t kQuickFolderName[] = L"QuickInstruments";

// The new-instrument dialog's items, lower-cased, and the instrument type each starts.
struct InstrumentTypeItem
{
    // Compared with the lower-cased text of the combo box, so an entry with a capital letter would
    // match nothing.
    const wchar_t* mText;
    uint32_t mType;
};
// Rows are found by text, not by position, so the combo box may list its items in another order.
// An item whose text has no row here closes the dialog without starting an instrument.
const InstrumentTypeItem kInstrumentTypeItems[] = {
    {L"single", LInstrumentPanel::kSingle},
    {L"hi-hat pedal", LInstrumentPanel::kHiHatPedal},
    {L"hi-hat cymbal", LInstrumentPanel::kHiHatCymbal},
};
// Counts the items of the combo box, not the rows of the table above. It is handed to the settings
// read as the default value.
constexpr int32_t kDefaultInstrumentTypeIndex = 1;

// Numbered names are tried in rounds of this many before the name is cut one character shorter.
constexpr int kNamesPerCut = 9;

// May be null, so each caller tests the result before using it.
NB::RCPtr<LRootModuleEngine> Engine() { return LRootModuleEngine::GetInstance(); }

// Without an application nobody can be asked, and the answer is then IDNO: both callers take that
// as a stop, so no edit is dropped unasked.
int AskYesNo(const NB::String& text, const NB::String& caption)
{
    NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
    return app != nullptr ? app->ShowMessageBox(text, caption, MB_YESNO) : IDNO;
}

// The extension appears twice, once in the text the user reads and once in the pattern after the
// bar. With an extension text of abc the middle part becomes "abc)|*.abc".
NB::String BuildFilter(const FileTypeKeys& keys)
{
    const NB::String extension = LDeviceView::ApplicationText(keys.mExtension);
    return LDeviceView::ApplicationText(keys.mFilterStart) + extension + NB::String(L")|*.") + extension +
           LDeviceView::ApplicationText(keys.mFilterEnd);
}

// Gives an empty string when the application or the engine it depends on is absent. ShowFileDialog
// passes the result on as the starting folder without checking it.
NB::String FolderOf(StartFolder folder)
{
    if (folder == StartFolder::Documents)
    {
        NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
        return app != nullptr ? app->GetFolder(NB::DocumentsFolderKind) : NB::String();
    }
    const NB::RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine)
        return NB::String();
    // Documents has returned above, so this choice is between the two user folders. A value added
    // to StartFolder would end up in the instruments folder unless it gets its own branch.
    return engine->GetFolderPath(folder == StartFolder::UserKits ? KestroFolderPath::RootBKits
                                                                 : KestroFolderPath::RootBInstruments);
}

// The cursor of the view's window, by its framework name; nothing without a window.
void SetWindowCursor(NB::IRootWindow* window, const wchar_t* name)
{
    if (window != nullptr)
        window->SetCursor(NB::GetNamedCursor(NB::String(name)));
}

// Posted through the application's services, as the import's own texts are, so that they reach
// the status bar in the order they were made.
void PostStatusText(const NB::String& text)
{
    if (NB::IApplicationServices* services = NB::GetApplicationServices())
        services->SetStatusText(text, false);
}

// The counterpart of PostStatusText: the content-package import posts its text at the start and
// calls this when its end is reported.
void PostRestoreStatusText()
{
    if (NB::IApplicationServices* services = NB::GetApplicationServices())
        services->RestoreStatusText(false);
}

// Deletes what a failed quick instrument copied, so that a retry finds the plain name free again.
void RemoveCopy(const NB::String& path)
{
    if (NB::FileExists(path))
        NB::DeleteFile(path);
}

} // namespace

// --- Result boxes ------------------------------------------------------------------------------------

LDeviceView::ResultBox LDeviceView::DescribeUserContentImport(HRESULT result)
{
    static constexpr wchar_t kErrorCaption[] = L"User Content Import Error";
    if (result == S_OK)
        return {L"The user content has successfully imported.", L"User Content Import Success", 0};
    // The archive path names no file, or one too long to open.
    if (result == E_INVALIDARG)
        return {L"The user content file could not be found or opened. Verify the file and try again.",
                kErrorCaption, MB_ICONERROR};
    // E_INVALIDARG is a failure too, so its more exact text has to be tested before this general
    // one.
    if (FAILED(result))
        return {L"There was an error importing the user content file.", kErrorCaption, MB_ICONERROR};
    // Results above zero count as success here, with the same box as S_OK.
    return {L"The user content has successfully imported.", L"User Content Import Success", 0};
}

// The result 1 is no failure to the FAILED macro, so it needs its own test ahead of the rest;
// without it the user would be told that an archive had been made.
LDeviceView::ResultBox LDeviceView::DescribeUserContentExport(HRESULT result)
{
    // 1: none of the files is the user's, so no archive was made.
    if (result == 1)
        return {L"There was no user content in the selected file(s). The export file was not created.",
                L"User Content Export", MB_ICONERROR};
    if (FAILED(result))
        return {L"There was an error exporting the user content. Ensure you have enough space on the disk, "
                L"and the disk is not write protected.",
                L"User Content Export Error", MB_ICONERROR};
    return {L"The user content has successfully exported.", L"User Content Export", MB_ICONINFORMATION};
}

// The three own codes are small negative numbers, so they fail like any other HRESULT and can pass
// through the same return value. Failures of the engine or the page, such as E_FAIL and
// E_NOINTERFACE, fall through to the last text.
LDeviceView::ResultBox LDeviceView::DescribeQuickInstrument(HRESULT result)
{
    static constexpr wchar_t kErrorCaption[] = L"Quick Instruments Error";
    if (result >= 0)
        return {L"Quick Instrument was successfully created. It will appear in your instruments folder "
                L"shortly.",
                L"Quick Instrument Success", MB_ICONINFORMATION};
    if (result == kQuickCopyFailed)
        return {L"Error copying file into the Quick Instruments folder.", kErrorCaption, MB_ICONERROR};
    if (result == kQuickFolderFailed)
        return {L"Error creating QuickInstruments Folder", kErrorCaption, MB_ICONERROR};
    if (result == kQuickNoFreeName)
        return {L"You have created too many Quick Instruments using this file. Please give the file a new "
                L"name and try again.",
                kErrorCaption, MB_ICONERROR};
    return {L"There was a problem creating the Quick Instrument.", kErrorCaption, MB_ICONERROR};
}

// Shown for every failed save, including one that could not begin because there is no engine.
LDeviceView::ResultBox LDeviceView::DescribeSaveFailure()
{
    return {L"The file could not be saved; a file of that name was left as it was. Ensure you have enough "
            L"space on the disk, and the disk is not write protected.",
            L"Save Error", MB_ICONERROR};
}

void LDeviceView::ShowResultBox(const ResultBox& box)
{
    if (NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication())
        app->ShowMessageBox(NB::String(box.mText), NB::String(box.mCaption), box.mFlags);
}

// --- Dialogs -----------------------------------------------------------------------------------------

NB::RCPtr<NB::LFileDialog> LDeviceView::CreateFileDialog(const NB::String& folder)
{
    return NB::LFileDialog::Create(folder);
}

// The save dialogs ask these functions for their filter, while ShowOpenFileDialog builds its own
// from the file type in its table row.
NB::String LDeviceView::BuildInstrumentFileFilter() { return BuildFilter(kInstrumentFiles); }
NB::String LDeviceView::BuildKitFileFilter() { return BuildFilter(kKitFiles); }
NB::String LDeviceView::BuildDriveContentFileFilter() { return BuildFilter(kDriveContentFiles); }
NB::String LDeviceView::BuildUserContentFileFilter() { return BuildFilter(kUserContentFiles); }

// Runs both kinds of dialog. A cancel and a real failure both come back as E_FAIL, which the
// commands turn into E_ABORT, and path is written only on success.
HRESULT LDeviceView::ShowFileDialog(const FileDialogRequest& request, NB::String& path)
{
    // Replaces the dialog of the previous command; the member keeps the new one alive while it is
    // shown and its file name is read.
    mFileDialog = CreateFileDialog(request.mFolder);
    if (!mFileDialog)
        return E_FAIL;
    // The name limit applies to saving alone, so an open request carries -1 and the value is not
    // passed on.
    const HRESULT shown = request.mSave ? mFileDialog->ShowSaveDialog(request.mFilter, request.mExtension,
                                                                      request.mTitle, request.mMaxNameLength)
                                        : mFileDialog->ShowOpenDialog(request.mFilter, request.mExtension,
                                                                      request.mTitle, false);
    if (FAILED(shown))
        return E_FAIL;
    path = mFileDialog->GetFileName();
    return S_OK;
}

HRESULT LDeviceView::ShowOpenFileDialog(FileDialogKind kind, NB::String& path)
{
    const auto index = static_cast<size_t>(kind);
    // Guards the table against a kind without a row. The open commands treat this result like a
    // cancelled dialog.
    if (index >= std::size(kOpenDialogs))
        return E_INVALIDARG;
    const OpenDialogRow& row = kOpenDialogs[index];
    return ShowFileDialog({false, FolderOf(row.mFolder), BuildFilter(*row.mType),
                           ApplicationText(row.mType->mExtension), ApplicationText(row.mTitleKey), -1},
                          path);
}

// The limit kSaveNameLength is enforced by the dialog: the save command that follows passes the
// chosen path to the engine without measuring it again.
HRESULT LDeviceView::ShowSaveInstrumentDialog(NB::String& path)
{
    return ShowFileDialog({true, FolderOf(StartFolder::UserInstruments), BuildInstrumentFileFilter(),
                           ApplicationText(kInstrumentFiles.mExtension), ApplicationText(kSaveDialogTitleKey),
                           kSaveNameLength},
                          path);
}

HRESULT LDeviceView::ShowSaveKitDialog(NB::String& path)
{
    return ShowFileDialog({true, FolderOf(StartFolder::UserKits), BuildKitFileFilter(),
                           ApplicationText(kKitFiles.mExtension), ApplicationText(kSaveDialogTitleKey),
                           kSaveNameLength},
                          path);
}

// False without a tab control as well as on another page, so callers that branch on it take the
// kit side in both cases.
bool LDeviceView::IsInstrumentPageShown() const
{
    return mTabControl && mTabControl->GetSelectedTabName() == kInstrumentPageName;
}

// --- New, open, save as ------------------------------------------------------------------------------

HRESULT LDeviceView::OnNewRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                  const NB::ConstRCPtr<NB::LNotification>&)
{
    // The menu items are disabled during an import, but the handler tests the flag itself so that
    // a command arriving regardless has no effect.
    if (mImporting || !mTabControl)
        return 1;
    // Read once, before the question. The message box runs its own loop, so the page shown could
    // change meanwhile, and the answer must apply to the page the question was about.
    const NB::String shown = mTabControl->GetSelectedTabName();
    const bool kit = shown == kKitPageName;
    const bool instrument = shown == kInstrumentPageName;
    NB::String title;
    NB::String text;
    if (kit || instrument)
    {
        title = ApplicationText(kit ? kNewKitTitleKey : kNewInstrumentTitleKey);
        text = ApplicationText(kit ? kNewKitTextKey : kNewInstrumentTextKey);
    }
    // Anything but a clear yes stops here, including the IDNO given when there is no application.
    if (AskYesNo(text, title) != IDYES)
        return 1;
    if (kit)
    {
        // The member holds the page through its device interface, and NewKit belongs to the
        // concrete view. The cast gives null when there is no page or it is another class, and the
        // command then does nothing.
        if (auto* page = dynamic_cast<LKitEditorView*>(mKitPage.Get()))
            page->NewKit();
    }
    else if (instrument)
    {
        RunNewInstrumentDialog();
    }
    return 1;
}

void LDeviceView::RunNewInstrumentDialog()
{
    NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
    if (app == nullptr)
        return;
    // The dialog is built from the skin by name. If the skin lacks it, or the control is no
    // dialog, the cast leaves null and the command ends quietly.
    NB::RCPtr<NB::LControl> control;
    app->CreateControlByName(control, kNewInstrumentDialogName);
    const auto dialog = NB::RCPtr<NB::LDialog>::CastFrom(control);
    if (!dialog)
        return;
    const auto combo = NB::RCPtr<NB::LComboBox>::CastFrom(dialog->GetSubControl(kInstrumentTypeComboName));
    const int32_t settings = GetUserSettingsFile();
    NB::IPellarnox* ini = GetIniManager();
    // Both the open file's handle and the manager are needed; the flag covers the read before the
    // dialog and the write after it.
    const bool settingsOpen = settings != 0 && ini != nullptr;
    int32_t stored = 0;
    if (settingsOpen)
        ini->GetIniValueInt(settings, kNewInstrumentTypeKey, kDefaultInstrumentTypeIndex, stored);
    if (combo)
        combo->SetSelectedIndex(stored);
    // RunModal returns once the user has closed the dialog. A dialog without the combo box is
    // still shown, but there is no choice to act on.
    if (dialog->RunModal() != IDOK || !combo)
        return;
    const NB::String chosen = combo->GetText().ToLower();
    for (const InstrumentTypeItem& item : kInstrumentTypeItems)
    {
        if (chosen != item.mText)
            continue;
        if (auto* page = dynamic_cast<LInstrumentPanel*>(mInstrumentPage.Get()))
            page->NewInstrument(item.mType);
        // Written after OK and a recognised item, so a cancelled dialog keeps the earlier choice.
        // It stores the position in the combo box, which is what the next SetSelectedIndex
        // expects, and not the instrument type.
        if (settingsOpen)
            ini->SetIniValueInt(settings, kNewInstrumentTypeKey, combo->GetSelectedIndex());
        return;
    }
}

HRESULT LDeviceView::OnLoadRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                   const NB::ConstRCPtr<NB::LNotification>&)
{
    if (mImporting || !mTabControl || !mPresetManager)
        return 1;
    // The page shown decides the file type; every page other than the instrument page opens a kit.
    // The results are dropped because the page reports its own errors.
    if (IsInstrumentPageShown())
        OpenInstrumentFileCommand();
    else
        OpenKitFileCommand();
    return 1;
}

// Distinguishes the ways of not opening: E_ABORT when no file was chosen, E_NOINTERFACE when the
// page cannot open one, otherwise whatever the page answers.
HRESULT LDeviceView::OpenInstrumentFileCommand()
{
    NB::String path;
    if (FAILED(ShowOpenFileDialog(FileDialogKind::Instrument, path)))
        return E_ABORT;
    auto* page = dynamic_cast<LInstrumentPanel*>(mInstrumentPage.Get());
    return page != nullptr ? page->OpenInstrumentFileForUser(path) : E_NOINTERFACE;
}

HRESULT LDeviceView::OpenKitFileCommand()
{
    NB::String path;
    if (FAILED(ShowOpenFileDialog(FileDialogKind::Kit, path)))
        return E_ABORT;
    auto* page = dynamic_cast<LKitEditorView*>(mKitPage.Get());
    return page != nullptr ? page->OpenKitFileForUser(path) : E_NOINTERFACE;
}

HRESULT LDeviceView::OnSaveAsRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                     const NB::ConstRCPtr<NB::LNotification>&)
{
    if (mImporting)
        return 1;
    if (IsInstrumentPageShown())
        SaveInstrumentFileAs();
    else
        SaveKitFileAs();
    return 1;
}

// A cancelled dialog returns before ReportSave and shows no box. A missing engine goes through it
// as E_FAIL, so the user learns that nothing was written.
HRESULT LDeviceView::SaveInstrumentFileAs()
{
    NB::String path;
    if (FAILED(ShowSaveInstrumentDialog(path)))
        return E_ABORT;
    const NB::RCPtr<LRootModuleEngine> engine = Engine();
    return ReportSave(engine ? engine->SaveInstrumentFile(path) : E_FAIL);
}

HRESULT LDeviceView::SaveKitFileAs()
{
    NB::String path;
    if (FAILED(ShowSaveKitDialog(path)))
        return E_ABORT;
    const NB::RCPtr<LRootModuleEngine> engine = Engine();
    return ReportSave(engine ? engine->SaveKitFile(path) : E_FAIL);
}

// Success is silent. The result is handed back unchanged so that the save commands can return it
// directly.
HRESULT LDeviceView::ReportSave(HRESULT result)
{
    // The engine writes beside the file and replaces it only once the new one is whole, so a failed
    // save has left the file as it was.
    if (FAILED(result))
        ShowResultBox(DescribeSaveFailure());
    return result;
}

// --- Content package ---------------------------------------------------------------------------------

HRESULT LDeviceView::OnImportDriveContentRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                                 const NB::ConstRCPtr<NB::LNotification>&)
{
    // An import that is already running blocks a second one, since one flag and one completion
    // handler serve the whole view.
    if (mImporting || !mPresetManager)
        return 1;
    NB::String path;
    if (FAILED(ShowOpenFileDialog(FileDialogKind::DriveContent, path)))
        return 1;
    const NB::RCPtr<LRootModuleEngine> engine = Engine();
    // This only starts the import; the outcome arrives later in OnDriveContentImportCompleted. The
    // view changes its state after a successful start alone, because that handler is what undoes
    // it.
    if (!engine || FAILED(engine->StartDriveContentImport(path)))
    {
        // Nothing was started, so no end will come: say so now rather than leave the user guessing.
        NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
        if (app != nullptr)
            app->ShowMessageBox(ApplicationText(kDriveContentErrorKey),
                                ApplicationText(kDriveContentCaptionKey), MB_ICONERROR);
        return 1;
    }
    PostStatusText(ApplicationText(kImportingStatusKey));
    // Setting the flag after the start loses nothing: the end is posted to the application centre
    // and handled on this same thread, so it cannot be delivered before this function has
    // returned.
    mImporting = true;
    // The label is optional in the skin; a missing one must not stop the import.
    if (const NB::RCPtr<NB::LControl> label = GetSubControl(kUnavailableLabelName))
        label->SetVisible(true);
    SetWindowCursor(GetRootWindow(), NB::WaitCursorName);
    return 1;
}

HRESULT LDeviceView::OnDriveContentImportCompleted(const NB::RCPtr<NB::LNotificationDistributor>&,
                                                   const NB::ConstRCPtr<NB::LNotification>& notification)
{
    // A notification without a payload, or with one of another type, is treated as a failed
    // import, so the view still leaves its importing state.
    const auto holder = NB::ConstRCPtr<NB::LHolder<long>>::CastFrom(notification->GetParam());
    const long result = holder ? holder->GetValue() : E_FAIL;
    // The status text and cursor go back before the box, which blocks until the user closes it;
    // otherwise the program would look busy while it waits for an answer.
    PostRestoreStatusText();
    SetWindowCursor(GetRootWindow(), kArrowCursorName);
    // Here 0 alone is success. A positive result gets the error box, unlike the user-content
    // import, where it counts as done.
    if (NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication())
        app->ShowMessageBox(ApplicationText(result == 0 ? kDriveContentSuccessKey : kDriveContentErrorKey),
                            ApplicationText(kDriveContentCaptionKey),
                            result == 0 ? MB_ICONINFORMATION : MB_ICONERROR);
    // Cleared after the box has closed. The box runs its own loop, and commands that arrive during
    // it are still ignored.
    mImporting = false;
    if (const NB::RCPtr<NB::LControl> label = GetSubControl(kUnavailableLabelName))
        label->SetVisible(false);
    return 1;
}

// --- User content ------------------------------------------------------------------------------------

HRESULT LDeviceView::OnImportUserLibraryRequest(const NB::RCPtr<NB::LNotificationDistributor>&,
                                                const NB::ConstRCPtr<NB::LNotification>&)
{
    if (!mImporting)
        ImportUserContent();
    return 1;
}

// Unlike the content-package import, this one runs to its end inside the call, so it needs neither
// the importing flag nor a completion handler.
HRESULT LDeviceView::ImportUserContent()
{
    NB::String path;
    if (FAILED(ShowOpenFileDialog(FileDialogKind::UserContent, path)))
        return E_ABORT;
    // Stays E_FAIL when there is no engine, which leads to the general error box.
    HRESULT result = E_FAIL;
    {
        // Lives in its own block so that it is destroyed before the result box opens.
        NB::CAutoWaitCursor wait(kImportingUserContentStatus);
        // The engine extracts below the user drive only: an entry whose name would leave it is refused.
        if (const NB::RCPtr<LRootModuleEngine> engine = Engine())
            result = engine->ImportUserContent(path);
    }
    ShowResultBox(DescribeUserContentImport(result));
    return result;
}

// The archive's name has no length limit, hence -1. The engine's result is returned as it is, so a
// caller must expect 1, no archive made, beside 0 and the failures.
HRESULT LDeviceView::ExportUserContent(const NB::StringArray& files)
{
    NB::String path;
    if (FAILED(ShowFileDialog({true, FolderOf(StartFolder::Documents), BuildUserContentFileFilter(),
                               NB::String(kExportExtension), NB::String(kExportDialogTitle), -1},
                              path)))
        return E_ABORT;
    HRESULT result = E_FAIL;
    {
        // Ends with its block, ahead of the result box, as in the import.
        NB::CAutoWaitCursor wait(kExportingUserContentStatus);
        if (const NB::RCPtr<LRootModuleEngine> engine = Engine())
            result = engine->ExportUserContent(path, files, false);
    }
    ShowResultBox(DescribeUserContentExport(result));
    return result;
}

// --- Quick instrument --------------------------------------------------------------------------------

HRESULT LDeviceView::OnQuickInstrumentMenu(const NB::RCPtr<NB::LNotificationDistributor>&,
                                           const NB::ConstRCPtr<NB::LNotification>&)
{
    if (!mImporting)
        OnQuickInstrumentRequest();
    return 1;
}

HRESULT LDeviceView::OnQuickInstrumentRequest()
{
    // The question is asked while the instrument page is in view; on another page the left side is
    // false and no box appears.
    if (IsInstrumentPageShown() &&
        AskYesNo(NB::String(kQuickQuestionText), NB::String(kQuickQuestionCaption)) == IDNO)
        return E_ABORT;
    NB::String path;
    if (FAILED(ShowFileDialog({false, FolderOf(StartFolder::Documents), NB::String(kWavFilter),
                               NB::String(kWavExtension), NB::String(kWavDialogTitle), -1},
                              path)))
        return E_ABORT;
    // Stopping at the question or the file dialog has returned E_ABORT above, so the box below is
    // about an actual attempt.
    const HRESULT result = CreateQuickInstrument(path);
    ShowResultBox(DescribeQuickInstrument(result));
    return result;
}

// Works in an order that keeps a failure cheap: check the input, make the folders, pick both
// names, and only then copy. Up to the copy, a failure leaves at most empty folders behind.
HRESULT LDeviceView::CreateQuickInstrument(const NB::String& wavPath)
{
    const NB::RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine || !NB::FileExists(wavPath))
        return E_FAIL;
    // Without the user drive the folders below would be relative paths, made wherever the program
    // happens to run.
    if (!engine->GetFolders().RootBExists())
        return kQuickFolderFailed;
    const NB::String separator(L"\\");
    // The folder name is joined directly, which relies on the engine's folder paths ending in a
    // separator. The file names further down need the separator added.
    const NB::String sampleFolder =
        engine->GetFolderPath(KestroFolderPath::RootBSamples) + NB::String(kQuickFolderName);
    const NB::String instrumentFolder =
        engine->GetFolderPath(KestroFolderPath::RootBInstruments) + NB::String(kQuickFolderName);
    // CreateFolderPath answers 1 for a folder that is already there.
    if (FAILED(NB::CreateFolderPath(instrumentFolder)) || FAILED(NB::CreateFolderPath(sampleFolder)))
        return kQuickFolderFailed;

    // Keeps its extension, so the sample is copied under its own file type; the instrument takes
    // the same base name with .kin.
    const NB::String name = NB::GetFileName(wavPath);
    // The two names are chosen independently and may get different numbers: if snare.wav is free
    // but snare.kin is taken, the result is snare.wav and snare1.kin.
    NB::String sampleTarget;
    NB::String instrumentTarget;
    if (FAILED(MakeUniqueFilePath(sampleFolder + separator + name, sampleTarget, kQuickNameLength)))
        return kQuickNoFreeName;
    const NB::String base = NB::RemoveFileExtension(name);
    if (FAILED(MakeUniqueFilePath(instrumentFolder + separator + base + NB::String(kInstrumentExtension),
                                  instrumentTarget, kQuickNameLength)))
        return kQuickNoFreeName;
    if (FAILED(NB::FileCopy(wavPath, sampleTarget, false)))
        return kQuickCopyFailed;

    auto* page = dynamic_cast<LInstrumentPanel*>(mInstrumentPage.Get());
    // The page receives the path of the copy, so the instrument does not depend on the file the
    // user picked, which may lie outside the user drive.
    HRESULT result = page != nullptr ? page->CreateQuickInstrument(sampleTarget) : E_NOINTERFACE;
    // An instrument whose zone did not take the sample must not be saved as if it had.
    if (SUCCEEDED(result))
        result = engine->SaveInstrumentFile(instrumentTarget);
    // Covers a missing page, a failed page step and a failed save alike. The name was found free
    // before the copy was made, so this removes the new file and not an older sample.
    if (FAILED(result))
        RemoveCopy(sampleTarget);
    return result;
}

// Tries the plain name first, then numbered ones, cutting the base as the numbers grow. With a
// limit of 26 and a 30-character base ending in .wav, it tries 22 characters, then 21 with 1 to 9,
// then 20 with 10 to 18. The output is written only on success.
HRESULT LDeviceView::MakeUniqueFilePath(const NB::String& path, NB::String& unique, uint16_t maxNameLength)
{
    // The extension is the file name's: a dot in a folder name is none.
    const NB::String name = NB::GetFileName(path);
    const NB::String extension = NB::GetFileExtension(name);
    // A name without a dot comes back whole as its own extension, so equality means that there is
    // none.
    if (extension == name)
        return E_FAIL;
    // The extension comes without its dot, so one is added: wav needs 4 characters.
    const int32_t extensionRoom = extension.GetLength() + 1;
    // An extension that fills the whole name would leave a count below zero.
    if (extensionRoom >= maxNameLength)
        return E_FAIL;
    const NB::String folder = NB::GetParentFolder(path);
    // Removes the extension and its dot by length: snare.wav has 9 characters, less 4 leaves
    // snare.
    const NB::String base = name.Left(name.GetLength() - extensionRoom);
    const NB::String dotExtension = NB::String(L".") + extension;
    // Paths from MAX_PATH on are refused by the module's tools and the common dialogs.
    const auto isFree = [](const NB::String& candidate)
    { return candidate.GetLength() < MAX_PATH && !NB::FileExists(candidate); };

    // The characters left for the base; the test above ensures at least one. A limit of 26 and
    // .wav give 22.
    int32_t kept = maxNameLength - extensionRoom;
    NB::String candidate = folder + NB::String(L"\\") + base.Left(kept) + dotExtension;
    if (isFree(candidate))
    {
        unique = candidate;
        return S_OK;
    }
    // Runs on through all the rounds. A short base is not altered by the first cuts, so starting
    // again at 1 would only repeat names already found taken.
    uint32_t counter = 1;
    while (kept > 0)
    {
        // Cutting before numbering makes room for the digits. A round adds nine numbers and
        // removes one character, so the number never outgrows the space: the second round has two
        // characters free and reaches 18.
        --kept;
        const NB::String cut = folder + NB::String(L"\\") + base.Left(kept);
        for (int i = 0; i < kNamesPerCut; ++i, ++counter)
        {
            // A path that is too long counts as taken, so the search goes on and a later, shorter
            // cut may still fit.
            candidate = cut + NB::String::Format(L"%u", counter) + dotExtension;
            if (isFree(candidate))
            {
                unique = candidate;
                return S_OK;
            }
        }
    }
    // Reached after the round with no base left, where the number alone was the name. With 22
    // characters to cut, that makes 198 numbered names tried.
    return E_FAIL;
}
