#pragma once
// LImportSamplesDialog: the sample import's choice of a destination ("Tessery.ImportSamplesDialog",
// top-level skin control "importSamplesDialog"). Its list ("folderListBox") shows the user samples
// folder (row 0, blank: it cannot be chosen itself), each of its folders ("    name") followed by
// that folder's own folders ("        name"), sorted by path; deeper folders are not listed.
// "SELECT FOLDER" closes it with OK and the row's folder; "NEW FOLDER" makes a folder below the
// samples folder (row 0 selected) or below a first-level folder, asking its name in
// "newFolderDialog", and selects the new row. A typed name is checked: one that is not a single
// plain folder name (separators, "..", a drive, wildcards) is refused with a message, so no folder is
// ever made outside the samples folder.
//
// ImportSamples runs the whole import of the sample control panel's "IMPORT SAMPLES" button: the
// open-file dialog for the WAV files, this dialog, then the copy (LSampleImporter).
//
// Threads: UI thread only (modal dialogs).

#include "NBFramework/Controls/Dialog.h"
#include "Panel/UI/OwnHandlerMap.h"

#include <cstdint>
#include <vector>

namespace NB
{
class LListBox;
} // namespace NB

class LImportSamplesDialog : public LOwnHandlerMap<NB::LDialog, LImportSamplesDialog>
{
public:
    static constexpr int32_t kFolderNameLength = 26;
    static constexpr wchar_t kDialogName[] = L"importSamplesDialog";
    static constexpr wchar_t kNewFolderDialogName[] = L"newFolderDialog";

    LImportSamplesDialog(NB::LControl* parent, const NB::String& name);

    // The dialog's result; binds the two buttons, fills the list and selects row 0. Throws the
    // runtime error naming a missing "folderListBox", "newFolderButton" or "selectFolderButton".
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // --- Rows --------------------------------------------------------------------------------------
    // Rebuilds the rows from the disk; no rows without an engine.
    void FillFolderList();
    // The folder a row stands for; empty for a row past the end.
    NB::String GetRowFolder(int32_t row) const;
    // The folder chosen with "SELECT FOLDER"; empty until then.
    const NB::String& GetSelectedFolder() const { return mSelectedFolder; }

    // --- Commands ------------------------------------------------------------------------------------
    // Chooses the current row's folder and closes with OK: 0; E_FAIL (after the message, dialog open)
    // for row 0 or no row.
    HRESULT SelectCurrentFolder();
    // Makes the folder name below the current row and selects its row: 0; E_INVALIDARG (after the
    // message) for a name that is not one plain folder name; S_FALSE when the current row takes no
    // new folder (a second-level folder, no row); E_FAIL when the folder cannot be made.
    HRESULT CreateFolder(const NB::String& name);

    // The whole import from the "IMPORT SAMPLES" button: files, destination, copy. 0 when files were
    // copied or nothing was chosen; the copy's failure otherwise.
    static HRESULT ImportSamples();

    HRESULT OnNewFolderClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                             const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnSelectFolderClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification);

protected:
    // Asks the new folder's name in "newFolderDialog"; false when the user cancelled.
    virtual bool AskFolderName(NB::String& name);
    // The application's message box.
    virtual void ShowError(const NB::String& text);

private:
    struct Row
    {
        NB::String mFolder;
        int32_t mDepth = 0; // 0 the samples folder, 1 its folders, 2 theirs
    };
    int32_t GetCurrentRow() const;
    void AppendRow(const NB::String& folder, int32_t depth);

    NB::RCPtr<NB::LListBox> mFolderList;
    std::vector<Row> mRows;
    NB::String mSamplesFolder;
    NB::String mSelectedFolder;
};
