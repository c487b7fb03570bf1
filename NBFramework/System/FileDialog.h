#pragma once
// The system's common open and save dialogs for the editor's file commands, and the system's "open"
// action for a document.
//
// One LFileDialog serves one choice: create it for a starting folder, show one dialog, read the
// chosen path (GetFileName) or paths (GetFileNames, multi-selection). Each accepted choice moves the
// starting folder to the chosen file's folder. COM is initialised for the object's life.
//
// Filters are written with "|" between the parts: "Wav File (*.wav)|*.wav|All Files (*.*)|*.*".
//
// The dialog and error-box calls are protected hooks, so the steps around them can run without a
// window; the defaults are the system's calls.
//
// Threads: UI thread only (the dialogs are modal to the owner window).

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <vector>

#include <windows.h>

#include <commdlg.h>

namespace NB
{

// Characters of the file and file-title buffers the dialogs fill.
const int kFileDialogBufferLength = 2600;

// The filter as the dialog reads it: every "|" a NUL, and one more NUL at the end.
std::vector<wchar_t> ConvertFileFilter(const String& filter);

// Reads a multi-selection as the open dialog leaves it in a buffer of length characters: the folder,
// then each chosen name, each NUL-terminated, an empty text after the last. Appends folder + "\" +
// name for each name to paths and sets folder. A single chosen file comes as its full path alone: it
// is appended as it is and folder becomes its parent folder. Nothing is read past the buffer's end.
void ParseMultiSelection(const wchar_t* buffer, int length, String& folder, Array<String>& paths);

// True when the file name of the path (after its last "\" or "/") has at most maximum characters; a
// negative maximum means no limit.
bool IsFileNameWithinLimit(const String& path, int maximum);
// The error text for a name longer than maximum characters.
String FormatNameTooLongText(int maximum);

class LFileDialog : public virtual LRefCountedObject
{
public:
    // A dialog starting in folder; its owner is the active window of the calling (UI) thread.
    static RCPtr<LFileDialog> Create(const String& folder);

    // owner: the window the dialog is modal to; null for none.
    LFileDialog(const String& folder, HWND owner);
    ~LFileDialog() override;
    LFileDialog(const LFileDialog&) = delete;
    LFileDialog& operator=(const LFileDialog&) = delete;

    // Lets the user choose an existing file (or several); 0 when the user accepted, else E_FAIL
    // (cancel and dialog errors alike).
    HRESULT ShowOpenDialog(const String& filter, const String& defaultExtension, const String& title,
                           bool multiSelect);
    // Lets the user choose a file name to save under, proposing "Untitled"; 0 when accepted, E_FAIL
    // on cancel or for a name longer than maximumNameLength (after an error box), E_INVALIDARG for a
    // maximum of 0. A negative maximum means no limit.
    HRESULT ShowSaveDialog(const String& filter, const String& defaultExtension, const String& title,
                           int maximumNameLength);

    // The path of the last single choice (or the raw text of a multi-selection).
    String GetFileName() const;
    // The paths of the multi-selections made so far.
    const Array<String>& GetFileNames() const { return mFileNames; }
    // The folder the next dialog starts in.
    const String& GetFolder() const { return mFolder; }

protected:
    // The system's dialogs; true when the user accepted.
    virtual bool RunOpenDialog(OPENFILENAMEW& dialog);
    virtual bool RunSaveDialog(OPENFILENAMEW& dialog);
    // The error box for a name that is too long.
    virtual void ShowErrorBox(const String& text, const String& caption);

private:
    // Points the dialog record at the buffers, the converted filter, the extension and the title.
    void Prepare(const String& filter, const String& defaultExtension, const String& title);
    void MoveToFolder(const String& folder);

    OPENFILENAMEW mDialog = {};
    std::vector<wchar_t> mFile = std::vector<wchar_t>(kFileDialogBufferLength, L'\0');
    std::vector<wchar_t> mFileTitle = std::vector<wchar_t>(kFileDialogBufferLength, L'\0');
    // Kept for the dialog: the record points into it while a dialog runs.
    std::vector<wchar_t> mFilter;
    String mFolder;
    Array<String> mFileNames;
    // Whether this object's CoInitialize succeeded and so owes a CoUninitialize.
    bool mComInitialised = false;
};

// Hands a document path or a web address to the system's "open" action; 0 when the system took it,
// else E_FAIL. Give it only targets the program chose itself (its user guide, its own folders): the
// action runs whatever the target names.
HRESULT ShellOpenDocument(const String& target);

} // namespace NB
