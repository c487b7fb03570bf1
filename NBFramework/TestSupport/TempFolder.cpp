/*
 * Gives a test its own folder under the system's temporary folder, fills it, reads it and removes
 * it. The constructor clears its chosen path before making the folder, and the destructor removes
 * the whole tree. The methods in between take relative paths and join them to the folder through
 * PathOf. WriteFile has MakeFolder make the missing parents, so a test can name a deep file
 * directly.
 */
#include "NBFramework/TestSupport/TempFolder.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

#include <memory>

namespace NBTest
{

std::string ReadWholeFile(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    std::unique_ptr<char[]> block(new char[65536]);
    DWORD read = 0;
    while (::ReadFile(file, block.get(), 65536, &read, nullptr) && read > 0)
        bytes.append(block.get(), read);
    CloseHandle(file);
    return bytes;
}

void RemoveTree(const std::wstring& path) { NB::DeletePathRecursive(NB::String(path.c_str()), true); }

TempFolder::TempFolder(const wchar_t* tag)
{
    wchar_t temp[MAX_PATH] = {};
    if (GetTempPathW(MAX_PATH, temp) == 0)
        return;
    static int sequence = 0;
    // GetTickCount moves in steps of several milliseconds, so two folders made in quick succession
    // can get the same count; the sequence number tells them apart.
    mPath = std::wstring(temp) + NB::String::Format(L"%s_%lu_%lu_%d_\u00C4\u00F6\u00FC_\u65E5\u672C", tag,
                                                    GetCurrentProcessId(), GetTickCount(), ++sequence)
                                     .GetData();
    RemoveTree(mPath);
    mMade = CreateDirectoryW(mPath.c_str(), nullptr) != FALSE;
}

TempFolder::~TempFolder() { RemoveTree(mPath); }

bool TempFolder::MakeFolder(const std::wstring& relative) const
{
    // For "a\b\c" this makes "a" and then "a\b". The results are ignored because a parent may
    // exist already; a parent that is really missing makes the last step fail.
    for (size_t slash = relative.find(L'\\'); slash != std::wstring::npos;
         slash = relative.find(L'\\', slash + 1))
        CreateDirectoryW(PathOf(relative.substr(0, slash)).c_str(), nullptr);
    if (CreateDirectoryW(PathOf(relative).c_str(), nullptr))
        return true;
    // CreateDirectoryW also fails when the folder is already there, which counts as success here.
    // A file of that name does not.
    const DWORD attributes = GetFileAttributesW(PathOf(relative).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool TempFolder::WriteFile(const std::wstring& relative, const std::string& bytes) const
{
    const size_t slash = relative.rfind(L'\\');
    if (slash != std::wstring::npos && !MakeFolder(relative.substr(0, slash)))
        return false;
    HANDLE file = CreateFileW(PathOf(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL done = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return done != FALSE && written == bytes.size();
}

bool TempFolder::Exists(const std::wstring& relative) const
{
    return GetFileAttributesW(PathOf(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool TempFolder::Rename(const std::wstring& from, const std::wstring& to) const
{
    return MoveFileW(PathOf(from).c_str(), PathOf(to).c_str()) != FALSE;
}

} // namespace NBTest
