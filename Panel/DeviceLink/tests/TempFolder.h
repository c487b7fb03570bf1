/*
 * Gives a test a folder of its own under the temporary path and works on entries inside it by
 * relative name. The constructor clears the path before creating the folder, and the destructor
 * deletes the whole tree.
 */
#pragma once
// A temporary folder with files and sub-folders made by a test, removed with everything in it when the
// object goes.

#include <windows.h>

#include <string>

class TempFolder
{
public:
    explicit TempFolder(const wchar_t* tag)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The tag and process id make the name. Two objects alive in one process need different
        // tags, or the second empties the first one's folder.
        mPath = std::wstring(temp) + L"kestro-" + tag + L"-" + std::to_wstring(GetCurrentProcessId());
        RemoveTree(mPath);
        CreateDirectoryW(mPath.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(mPath); }

    // The folder's full path, without a trailing backslash.
    const std::wstring& Path() const { return mPath; }

    // Creates the last level only, so parent folders must be added first.
    void AddFolder(const wchar_t* relative) { CreateDirectoryW(Full(relative).c_str(), nullptr); }
    void AddFile(const wchar_t* relative, const char* contents = "")
    {
        // CREATE_ALWAYS replaces an existing file of that name.
        HANDLE file = CreateFileW(Full(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, contents, static_cast<DWORD>(strlen(contents)), &written, nullptr);
        CloseHandle(file);
    }
    void Rename(const wchar_t* from, const wchar_t* to) { MoveFileW(Full(from).c_str(), Full(to).c_str()); }
    void Remove(const wchar_t* relative) { RemoveTree(Full(relative)); }

    static void RemoveTree(const std::wstring& path)
    {
        DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            DeleteFileW(path.c_str());
            return;
        }
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = entry.cFileName;
                // Following "." or ".." would recurse into the same folder or its parent.
                if (name != L"." && name != L"..")
                    RemoveTree(path + L"\\" + name);
            } while (FindNextFileW(find, &entry));
            FindClose(find);
        }
        // RemoveDirectoryW takes only an empty folder, so the contents go first and the search
        // handle is closed before it.
        RemoveDirectoryW(path.c_str());
    }

private:
    std::wstring Full(const wchar_t* relative) const { return mPath + L"\\" + relative; }

    std::wstring mPath;
};
