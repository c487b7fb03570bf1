/*
 * Runs the common file dialogs on a record and text buffers that live as long as the dialog
 * object, and turns what they leave there into paths. A Show call fills the buffers, lets Prepare
 * point the record at them, sets flags, runs the dialog hook and, once the user accepts, reads the
 * result and moves the starting folder. The record holds bare pointers into members and into the
 * caller's strings, so they must be refreshed whenever such a text is replaced. A cancelled dialog
 * leaves the folder and the collected paths as they were.
 */
#include "NBFramework/System/FileDialog.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <objbase.h>
#include <shellapi.h>

namespace NB
{

namespace
{

const wchar_t kDefaultSaveName[] = L"Untitled";
const wchar_t kNameTooLongCaption[] = L"File Save Error";

// Characters before the first NUL, the buffer's end at the latest.
int BoundedLength(const wchar_t* text, int room)
{
    int length = 0;
    // The bound is tested first, so a buffer without a NUL is not read past its end.
    while (length < room && text[length] != L'\0')
        ++length;
    return length;
}

void Empty(std::vector<wchar_t>& buffer) { std::fill(buffer.begin(), buffer.end(), L'\0'); }

void Put(std::vector<wchar_t>& buffer, const wchar_t* text)
{
    // Clearing everything first removes the tail of a longer earlier text; the loop then stops one
    // short of the size, so the last character stays NUL.
    Empty(buffer);
    for (size_t i = 0; text[i] != L'\0' && i + 1 < buffer.size(); ++i)
        buffer[i] = text[i];
}

} // namespace

std::vector<wchar_t> ConvertFileFilter(const String& filter)
{
    const int length = filter.GetLength();
    // Two extra NULs: one ends the last part, one ends the list. "a|b" has length 3 and becomes
    // five characters: a, NUL, b, NUL, NUL.
    std::vector<wchar_t> converted(static_cast<size_t>(length) + 2, L'\0');
    for (int i = 0; i < length; ++i)
        converted[static_cast<size_t>(i)] = filter[i] == L'|' ? L'\0' : filter[i];
    return converted;
}

// For "C:\Dir", NUL, "a.txt", NUL, "b.txt", NUL, NUL the first length is 6, so position starts at
// 7 and the folder is "C:\Dir". Each round appends one path, "C:\Dir\a.txt" first, and skips the
// name with its NUL, 7 + 5 + 1 = 13, until it meets the empty text.
void ParseMultiSelection(const wchar_t* buffer, int length, String& folder, Array<String>& paths)
{
    const int firstLength = BoundedLength(buffer, length);
    const String first(buffer, firstLength);
    int position = firstLength + 1;
    if (position >= length || buffer[position] == L'\0')
    {
        // One file chosen: the dialog gives its full path alone.
        paths.Append(first);
        folder = GetParentFolder(first);
        return;
    }
    folder = first;
    while (position < length && buffer[position] != L'\0')
    {
        const int nameLength = BoundedLength(buffer + position, length - position);
        paths.Append(folder + String(L"\\") + String(buffer + position, nameLength));
        position += nameLength + 1;
    }
}

bool IsFileNameWithinLimit(const String& path, int maximum)
{
    return maximum < 0 || GetFileName(path).GetLength() <= maximum;
}

String FormatNameTooLongText(int maximum)
{
    return String::Format(L"The file length is larger than the maximum limit of %d characters ", maximum);
}

RCPtr<LFileDialog> LFileDialog::Create(const String& folder)
{
    return RCPtr<LFileDialog>(new LFileDialog(folder, GetActiveWindow()));
}

LFileDialog::LFileDialog(const String& folder, HWND owner) : mFolder(folder)
{
    mDialog.lStructSize = sizeof(mDialog);
    mDialog.hwndOwner = owner;
    // Both limits must equal the sizes of mFile and mFileTitle, because the dialog writes up to
    // them.
    mDialog.nMaxFile = kFileDialogBufferLength;
    mDialog.nMaxFileTitle = kFileDialogBufferLength;
    mDialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING;
    mDialog.lpstrInitialDir = mFolder.GetData();
    // A thread already in another COM mode refuses; then there is nothing to undo later.
    mComInitialised = SUCCEEDED(CoInitialize(nullptr));
}

LFileDialog::~LFileDialog()
{
    // COM counts initialisations per thread, so the object has to be destroyed on the thread that
    // made it. A thread already initialised in the same mode also counts as success and needs its
    // matching call.
    if (mComInitialised)
        CoUninitialize();
}

HRESULT LFileDialog::ShowOpenDialog(const String& filter, const String& defaultExtension, const String& title,
                                    bool multiSelect)
{
    // The dialog proposes whatever text it finds in the file buffer, so the previous choice has to
    // go first.
    Empty(mFile);
    Empty(mFileTitle);
    Prepare(filter, defaultExtension, title);
    mDialog.Flags |= OFN_READONLY | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (multiSelect)
        mDialog.Flags |= OFN_ALLOWMULTISELECT;
    if (!RunOpenDialog(mDialog))
        return E_FAIL;
    if (!multiSelect)
    {
        // A single choice stays in mFile and is not added to mFileNames.
        MoveToFolder(GetParentFolder(GetFileName()));
        return S_OK;
    }
    String folder;
    ParseMultiSelection(mFile.data(), kFileDialogBufferLength, folder, mFileNames);
    MoveToFolder(folder);
    return S_OK;
}

HRESULT LFileDialog::ShowSaveDialog(const String& filter, const String& defaultExtension, const String& title,
                                    int maximumNameLength)
{
    // Rejected before the buffers are touched, so an earlier choice can still be read.
    if (maximumNameLength == 0)
        return E_INVALIDARG;
    Put(mFile, kDefaultSaveName);
    Put(mFileTitle, kDefaultSaveName);
    Prepare(filter, defaultExtension, title);
    // Assigned rather than added, so that flags from an earlier open dialog, such as multiple
    // selection, do not reach the save dialog.
    mDialog.Flags = OFN_OVERWRITEPROMPT;
    if (!RunSaveDialog(mDialog))
        return E_FAIL;
    const String path = GetFileName();
    // The dialog has already accepted the name at this point, so GetFileName still returns it
    // after the refusal; callers must go by the result.
    if (!IsFileNameWithinLimit(path, maximumNameLength))
    {
        ShowErrorBox(FormatNameTooLongText(maximumNameLength), String(kNameTooLongCaption));
        return E_FAIL;
    }
    MoveToFolder(GetParentFolder(path));
    return S_OK;
}

String LFileDialog::GetFileName() const
{
    return String(mFile.data(), BoundedLength(mFile.data(), kFileDialogBufferLength));
}

bool LFileDialog::RunOpenDialog(OPENFILENAMEW& dialog) { return GetOpenFileNameW(&dialog) != FALSE; }

bool LFileDialog::RunSaveDialog(OPENFILENAMEW& dialog) { return GetSaveFileNameW(&dialog) != FALSE; }

void LFileDialog::ShowErrorBox(const String& text, const String& caption)
{
    MessageBoxW(mDialog.hwndOwner, text.GetData(), caption.GetData(), MB_OK | MB_ICONERROR);
}

// Must run before each dialog. The extension and the title are not copied, so their pointers hold
// only while the caller's strings live, that is, during the Show call.
void LFileDialog::Prepare(const String& filter, const String& defaultExtension, const String& title)
{
    mDialog.lpstrFile = mFile.data();
    mDialog.lpstrFileTitle = mFileTitle.data();
    mFilter = ConvertFileFilter(filter);
    mDialog.lpstrFilter = mFilter.data();
    mDialog.lpstrDefExt = defaultExtension.GetData();
    mDialog.lpstrTitle = title.GetData();
}

void LFileDialog::MoveToFolder(const String& folder)
{
    mFolder = folder;
    // The record pointed into the old folder's text, so the pointer has to be taken again after
    // the assignment.
    mDialog.lpstrInitialDir = mFolder.GetData();
}

HRESULT ShellOpenDocument(const String& target)
{
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", target.GetData(), nullptr, nullptr, SW_SHOWNORMAL);
    // The system answers a number in the place of an instance: above 32 means it took the target.
    return reinterpret_cast<UINT_PTR>(result) > 32 ? S_OK : E_FAIL;
}

} // namespace NB
