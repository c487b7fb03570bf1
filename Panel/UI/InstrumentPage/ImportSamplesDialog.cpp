/*
 * Lets the user pick or make a destination folder and then copies chosen WAV files into it.
 * FillFolderList reads two levels of folders from the disk into the list box and mRows, which
 * share one row numbering; selection, folder creation and the final choice all go through that
 * numbering. ImportSamples drives the whole sequence: file dialog, this dialog run modally, then
 * the importer with the folder that SelectCurrentFolder stored.
 */
#include "Panel/UI/InstrumentPage/ImportSamplesDialog.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "NBFramework/System/FileDialog.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/InstrumentPage/SampleImporter.h"

#include <algorithm>

using namespace NB;

namespace
{

const wchar_t kFolderListName[] = L"folderListBox";
const wchar_t kNewFolderButtonName[] = L"newFolderButton";
const wchar_t kSelectFolderButtonName[] = L"selectFolderButton";
const wchar_t kFolderNameBoxName[] = L"folderName";
const wchar_t kInvalidFolderText[] = L"Please select a valid folder ";
const wchar_t kInvalidNameText[] = L"A folder name cannot hold \\ / : * ? \" < > | nor be made of dots.";
const wchar_t kErrorCaption[] = L"Import Samples Error";
const wchar_t kImportingText[] = L"Importing Samples";
const wchar_t kOpenTitle[] = L"Select Wav Files";
const wchar_t kWaveFilter[] = L"Wav File (*.wav)|*.wav|All Files (*.*)|*.*";
// The application's folder kind of the user's documents, where the file dialog starts.
constexpr int kDocumentsFolder = 4;
// Blanks before a row's name, per level below the samples folder.
const wchar_t kIndent[] = L"    ";
// The deepest level the list shows. Rows at this depth take no new folder, since one made there
// would have no row to select.
constexpr int32_t kDeepestRow = 2;

// The sub-folders of folder, sorted by path (code units).
Array<String> SortedSubfolders(const String& folder)
{
    Array<String> folders;
    // A folder that cannot be listed looks the same as one without sub-folders, so the rest of the
    // list is still filled.
    if (ListSubfolders(folder, folders) < 0)
        return Array<String>();
    std::vector<String> sorted;
    for (int i = 0; i < folders.GetCount(); ++i)
        sorted.push_back(folders[i]);
    std::sort(sorted.begin(), sorted.end());
    Array<String> result;
    for (const String& path : sorted)
        result.Append(path);
    return result;
}

String SamplesFolder()
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    // Empty without an engine, which FillFolderList takes as "no rows".
    return engine ? engine->GetFolderPath(KestroFolderPath::RootBSamples) : String();
}

} // namespace

LImportSamplesDialog::LImportSamplesDialog(LControl* parent, const String& name)
    : LOwnHandlerMap(parent, name)
{
}

HRESULT LImportSamplesDialog::Initialize()
{
    const HRESULT result = LDialog::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    mFolderList = RCPtr<LListBox>::CastFrom(GetSubControl(kFolderListName));
    if (!mFolderList)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child folderListBox");
    const RCPtr<LControl> newFolder = GetSubControl(kNewFolderButtonName);
    if (!newFolder)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child newFolderButton");
    Bind(&LImportSamplesDialog::OnNewFolderClick, newFolder, NID_LEFT_CLICK);
    const RCPtr<LControl> selectFolder = GetSubControl(kSelectFolderButtonName);
    if (!selectFolder)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child selectFolderButton");
    Bind(&LImportSamplesDialog::OnSelectFolderClick, selectFolder, NID_LEFT_CLICK);
    FillFolderList();
    // Starting on row 0 gives "NEW FOLDER" a parent at once; "SELECT FOLDER" still needs another
    // row.
    if (mFolderList->GetItemCount() > 0)
        mFolderList->SelectRange(0, -1, true);
    return result;
}

HRESULT LImportSamplesDialog::ReleaseInternalReferences()
{
    mFolderList.Reset();
    return LDialog::ReleaseInternalReferences();
}

// --- Rows --------------------------------------------------------------------------------------------

void LImportSamplesDialog::AppendRow(const String& folder, int32_t depth)
{
    String text;
    for (int32_t i = 0; i < depth; ++i)
        text += kIndent;
    // Row 0's path ends with "\": its name is blank.
    text += depth == 0 ? String() : GetFileName(folder);
    // The list item and its mRows entry are added together, in the same order. Inserting, sorting
    // or removing in only one of them would make a selected row stand for the wrong folder.
    mFolderList->InsertItem(mFolderList->GetItemCount(), MakeStringTag(text));
    mRows.push_back({folder, depth});
}

void LImportSamplesDialog::FillFolderList()
{
    mFolderList->RemoveAllItems();
    mRows.clear();
    mSamplesFolder = SamplesFolder();
    if (mSamplesFolder.IsEmpty())
        return;
    AppendRow(mSamplesFolder, 0);
    const Array<String> first = SortedSubfolders(mSamplesFolder);
    // Each first-level folder is followed directly by its own folders: with A holding A1, and B
    // beside A, the rows are 0 the samples folder, 1 A, 2 A1, 3 B.
    for (int i = 0; i < first.GetCount(); ++i)
    {
        AppendRow(first[i], 1);
        const Array<String> second = SortedSubfolders(first[i]);
        for (int j = 0; j < second.GetCount(); ++j)
            AppendRow(second[j], kDeepestRow);
    }
}

String LImportSamplesDialog::GetRowFolder(int32_t row) const
{
    // The sign is tested before the cast, because -1 as size_t would be a huge index.
    return row >= 0 && static_cast<size_t>(row) < mRows.size() ? mRows[row].mFolder : String();
}

int32_t LImportSamplesDialog::GetCurrentRow() const
{
    // The list's index is checked against mRows, so any result other than -1 can index mRows
    // directly.
    const int32_t row = mFolderList ? mFolderList->GetEndIndex() : -1;
    return row >= 0 && static_cast<size_t>(row) < mRows.size() ? row : -1;
}

// --- Commands ---------------------------------------------------------------------------------------

HRESULT LImportSamplesDialog::SelectCurrentFolder()
{
    const int32_t row = GetCurrentRow();
    // Covers both row 0, the samples folder itself, and -1 for no row.
    if (row <= 0)
    {
        ShowError(kInvalidFolderText);
        return E_FAIL;
    }
    // Stored before closing, as ImportSamples reads it once RunModal has returned.
    mSelectedFolder = mRows[row].mFolder;
    Close(IDOK);
    return 0;
}

HRESULT LImportSamplesDialog::CreateFolder(const String& name)
{
    const int32_t row = GetCurrentRow();
    if (row < 0 || mRows[row].mDepth >= kDeepestRow)
        return S_FALSE;
    // Checked here as well as limited in the text box, because CreateFolder is public and can be
    // called with a name that never went through the box. Nothing has been written to the disk
    // yet.
    if (!LSampleImporter::IsSafeName(name) || name.GetLength() > kFolderNameLength)
    {
        ShowError(kInvalidNameText);
        return E_INVALIDARG;
    }
    String parent = mRows[row].mFolder;
    // Row 0's path already ends with "\" and the others do not: "D:\S\" plus "Kick" gives
    // "D:\S\Kick", while "D:\S\Drums" first gets its separator and gives "D:\S\Drums\Kick".
    if (parent.Right(1) != L"\\")
        parent += L"\\";
    const String folder = parent + name;
    if (FAILED(CreateFolderPath(folder)))
        return E_FAIL;
    // The refill renumbers the rows, so the old index is of no use afterwards and the new folder
    // is looked up by its path.
    FillFolderList();
    const auto made = std::find_if(mRows.begin(), mRows.end(),
                                   [&](const Row& r) { return r.mFolder.Compare(folder, false) == 0; });
    // The position in mRows is also the list row. If the folder is not found, nothing is selected
    // and the result is still 0.
    if (made != mRows.end())
        mFolderList->SelectRange(static_cast<int32_t>(made - mRows.begin()), -1, true);
    return 0;
}

HRESULT LImportSamplesDialog::OnSelectFolderClick(const RCPtr<LNotificationDistributor>&,
                                                  const ConstRCPtr<LNotification>&)
{
    // The result can be dropped: on failure the message has been shown and the dialog stays open.
    SelectCurrentFolder();
    return 1;
}

HRESULT LImportSamplesDialog::OnNewFolderClick(const RCPtr<LNotificationDistributor>&,
                                               const ConstRCPtr<LNotification>&)
{
    // The same test as in CreateFolder, made early so the user is not asked for a name that could
    // not be used.
    const int32_t row = GetCurrentRow();
    if (row < 0 || mRows[row].mDepth >= kDeepestRow)
        return 1;
    String name;
    if (AskFolderName(name))
        CreateFolder(name);
    return 1;
}

bool LImportSamplesDialog::AskFolderName(String& name)
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app == nullptr)
        return false;
    RCPtr<LControl> control;
    app->CreateControlByName(control, kNewFolderDialogName);
    const RCPtr<LDialog> dialog = RCPtr<LDialog>::CastFrom(control);
    // A missing dialog and a missing text box both end as a null box, and the caller treats that
    // like a cancel.
    const RCPtr<LTextBox> box =
        dialog ? RCPtr<LTextBox>::CastFrom(dialog->GetSubControl(kFolderNameBoxName)) : nullptr;
    if (!box)
        return false;
    // Set before the dialog runs, so typing stops at the 26 characters CreateFolder accepts.
    box->SetMaxLength(kFolderNameLength);
    if (dialog->RunModal() != IDOK)
        return false;
    name = box->GetText();
    return true;
}

void LImportSamplesDialog::ShowError(const String& text)
{
    ShowMessageBox(text, String(kErrorCaption), MB_ICONERROR);
}

// --- The import ------------------------------------------------------------------------------------

HRESULT LImportSamplesDialog::ImportSamples()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app == nullptr)
        return E_FAIL;
    const RCPtr<LFileDialog> files = LFileDialog::Create(app->GetFolder(kDocumentsFolder));
    // The files come first, so cancelling here never opens the destination dialog. A failed result
    // from the dialog and an empty selection both count as nothing chosen.
    if (!files || FAILED(files->ShowOpenDialog(kWaveFilter, L"wav", kOpenTitle, true)) ||
        files->GetFileNames().GetCount() == 0)
        return 0;
    RCPtr<LControl> control;
    app->CreateControlByName(control, kDialogName);
    const RCPtr<LImportSamplesDialog> dialog = RCPtr<LImportSamplesDialog>::CastFrom(control);
    if (!dialog || dialog->RunModal() != IDOK)
        return 0;
    // Created only after both dialogs are done and destroyed on return, so the wait state spans
    // just the copy.
    CAutoWaitCursor wait(kImportingText);
    LSampleImporter importer(SamplesFolder());
    const LSampleImporter::Outcome outcome =
        importer.Import(files->GetFileNames(), dialog->GetSelectedFolder());
    // Only these two outcomes become a failure; any other gives 0.
    return outcome == LSampleImporter::Outcome::CopyFailed || outcome == LSampleImporter::Outcome::RefusedPath
               ? E_FAIL
               : 0;
}
