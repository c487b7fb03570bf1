/*
 * Holds open settings files in a map from handle to full path and parsed document, and keeps
 * memory and disk in step. Open parses a file into the map, Read answers from that parsed copy
 * without touching the disk, and Change edits a copy, writes its text out and then swaps it in.
 * Write is a Change that edits nothing, and Close may run Write before it drops the entry. The
 * helpers above the class turn UTF-8 paths into full wide paths and do the disk work.
 */
#include "Simulator/Pellarnox/IniFileTable.h"

#include "Simulator/Pellarnox/PellarnoxStatus.h"

#include <windows.h>

#include <vector>

namespace Pellarnox
{

namespace
{

// The first call measures and the second fills. The byte count is passed explicitly, so no
// terminating zero is counted; empty text gives length 0 and an empty result.
std::wstring Widen(const std::string& text)
{
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::wstring FullPath(const std::wstring& path)
{
    // With no buffer the call returns the size including the terminating zero, and on success the
    // second call returns it without: 9 and then 8 for "C:\a.ini". The resize drops the spare
    // character.
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    full.resize(written);
    return full;
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    // Ordinal comparison with case ignored does not depend on the user's language, so
    // "C:\Kits\A.ini" and "c:\kits\a.INI" are one file.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// The whole file into text; false when it exists but cannot be read. A missing file is empty text.
bool ReadWholeFile(const std::wstring& path, std::string& text)
{
    text.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        // The error code is fetched before any other system call can overwrite it.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    bool ok = true;
    char chunk[4096];
    for (;;)
    {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof(chunk), &got, nullptr))
        {
            ok = false;
            break;
        }
        // A successful read of 0 bytes is the end of the file.
        if (got == 0)
            break;
        text.append(chunk, got);
    }
    CloseHandle(file);
    return ok;
}

// Makes the folder that will hold path, with every missing parent.
void CreateParentFolders(const std::wstring& path)
{
    // The search starts at index 3, behind a drive root such as "C:\". For "C:\Kits\Sub\a.ini" it
    // makes "C:\Kits" and then "C:\Kits\Sub". Results are ignored because an existing folder also
    // counts as a failure; a folder that is really missing shows when the temporary file cannot be
    // created.
    for (size_t at = path.find_first_of(L"\\/", 3); at != std::wstring::npos;
         at = path.find_first_of(L"\\/", at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}

// Writes the text to "<path>.tmp", flushes it and moves it over the file in one step.
bool ReplaceFileText(const std::wstring& path, const std::string& text)
{
    CreateParentFolders(path);
    const std::wstring temporary = path + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // The flush comes before the move, so the new name does not point at data still waiting in the
    // cache.
    const bool complete = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                          written == text.size() && FlushFileBuffers(file);
    CloseHandle(file);
    if (complete &&
        MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}

} // namespace

IniFileTable& IniFileTable::Get()
{
    static IniFileTable table;
    return table;
}

int32_t IniFileTable::Open(const std::string& path, const std::string& settingsVersion,
                           const std::string& productName, int32_t& handle)
{
    handle = 0;
    if (path.empty())
        return kBadArgument;
    const std::wstring fullPath = FullPath(Widen(path));
    std::lock_guard<std::mutex> lock(mLock);
    for (const auto& file : mFiles)
    {
        // A file already open keeps its document and header: nothing is read again, and the
        // version and product name of this call are not used.
        if (SamePath(file.second.mPath, fullPath))
        {
            handle = file.first;
            return kOk;
        }
    }
    std::string text;
    if (!ReadWholeFile(fullPath, text))
        return kReadFailed;
    IniDocument document = IniDocument::Parse(text);
    // The settings of this version need no conversion: a file of any version is read as it is and
    // written with the version of the program that opened it.
    document.SetHeader(productName, settingsVersion);
    // Counting up before use makes the first handle 1, which leaves 0 to mean failure. A failed
    // read uses up no number.
    handle = ++mLastHandle;
    mFiles[handle] = OpenFile{fullPath, std::move(document)};
    return kOk;
}

int32_t IniFileTable::Write(int32_t handle)
{
    return Change(handle, [](IniDocument&) { return kOk; });
}

int32_t IniFileTable::Close(int32_t handle, int32_t writeFirst)
{
    // Write takes the lock itself and std::mutex is not recursive, so it must finish before the
    // lock below is taken. The handle is forgotten even when the write failed, and the caller then
    // gets that write's status.
    const int32_t status = writeFirst != 0 ? Write(handle) : kOk;
    std::lock_guard<std::mutex> lock(mLock);
    if (mFiles.erase(handle) == 0)
        return kNoSuchFile;
    return status;
}

int32_t IniFileTable::Read(int32_t handle, const std::function<int32_t(const IniDocument&)>& read)
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto file = mFiles.find(handle);
    if (file == mFiles.end())
        return kNoSuchFile;
    // The function runs with the lock held, so it must not call back into the table.
    return read(file->second.mDocument);
}

int32_t IniFileTable::Change(int32_t handle, const std::function<int32_t(IniDocument&)>& change)
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto file = mFiles.find(handle);
    if (file == mFiles.end())
        return kNoSuchFile;
    IniDocument changed = file->second.mDocument;
    const int32_t status = change(changed);
    if (status != kOk)
        return status;
    if (!ReplaceFileText(file->second.mPath, changed.Format()))
        return kWriteFailed;
    file->second.mDocument = std::move(changed);
    return kOk;
}

} // namespace Pellarnox
