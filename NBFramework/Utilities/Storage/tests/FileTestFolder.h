#pragma once
// A fresh folder under the temporary folder for one test, removed with everything in it afterwards,
// and small helpers to fill and read it. Its name holds characters outside ASCII, so every test that
// uses it also exercises wide paths.
//
// TempFolder is the folder itself, for tests that make one where they need it; FileTestFolder is the
// GoogleTest fixture that makes one for each test.

#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <windows.h>

namespace NBTest
{

// The whole content of a file, read by the system's own calls; empty when it cannot be opened.
inline std::string ReadWholeFile(const std::wstring& path)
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

// Removes a file, or a folder with everything in it; nothing when the path is not there.
inline void RemoveTree(const std::wstring& path) { NB::DeletePathRecursive(NB::String(path.c_str()), true); }

class TempFolder
{
public:
    // tag goes into the folder's name, so a folder left behind by a crashed run says whose it is.
    explicit TempFolder(const wchar_t* tag)
    {
        wchar_t temp[MAX_PATH] = {};
        if (GetTempPathW(MAX_PATH, temp) == 0)
            return;
        static int sequence = 0;
        mPath = std::wstring(temp) + NB::String::Format(L"%s_%lu_%lu_%d_\u00C4\u00F6\u00FC_\u65E5\u672C", tag,
                                                        GetCurrentProcessId(), GetTickCount(), ++sequence)
                                         .GetData();
        RemoveTree(mPath);
        mMade = CreateDirectoryW(mPath.c_str(), nullptr) != FALSE;
    }
    ~TempFolder() { RemoveTree(mPath); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // False when the folder could not be made.
    bool IsMade() const { return mMade; }
    // The folder's full path, without a trailing backslash.
    const std::wstring& Path() const { return mPath; }
    // path + "\" + relative
    std::wstring PathOf(const std::wstring& relative) const { return mPath + L"\\" + relative; }

    // Makes folder\relative with its missing parents; true when it is there afterwards.
    bool MakeFolder(const std::wstring& relative) const
    {
        for (size_t slash = relative.find(L'\\'); slash != std::wstring::npos;
             slash = relative.find(L'\\', slash + 1))
            CreateDirectoryW(PathOf(relative.substr(0, slash)).c_str(), nullptr);
        if (CreateDirectoryW(PathOf(relative).c_str(), nullptr))
            return true;
        const DWORD attributes = GetFileAttributesW(PathOf(relative).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    // Writes bytes to folder\relative, making its missing folders; true when all were written.
    bool WriteFile(const std::wstring& relative, const std::string& bytes = std::string()) const
    {
        const size_t slash = relative.rfind(L'\\');
        if (slash != std::wstring::npos && !MakeFolder(relative.substr(0, slash)))
            return false;
        HANDLE file = CreateFileW(PathOf(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const BOOL done =
            ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return done != FALSE && written == bytes.size();
    }

    std::string ReadFile(const std::wstring& relative) const { return ReadWholeFile(PathOf(relative)); }
    bool Exists(const std::wstring& relative) const
    {
        return GetFileAttributesW(PathOf(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    bool Rename(const std::wstring& from, const std::wstring& to) const
    {
        return MoveFileW(PathOf(from).c_str(), PathOf(to).c_str()) != FALSE;
    }

private:
    std::wstring mPath;
    bool mMade = false;
};

class FileTestFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.reset(new TempFolder(L"NBFileTest"));
        ASSERT_TRUE(mFolder->IsMade());
        mRoot = NB::String(mFolder->Path().c_str());
    }

    void TearDown() override { mFolder.reset(); }

    // root + "\" + relative
    NB::String PathOf(const wchar_t* relative) const { return NB::String(mFolder->PathOf(relative).c_str()); }

    // Writes bytes to root\relative, making its missing folders.
    void WriteFile(const wchar_t* relative, const std::string& bytes) const
    {
        ASSERT_TRUE(mFolder->WriteFile(relative, bytes));
    }

    // The whole content of root\relative, read by the system's own calls.
    std::string ReadFile(const wchar_t* relative) const { return mFolder->ReadFile(relative); }

    void MakeFolder(const wchar_t* relative) const { ASSERT_TRUE(mFolder->MakeFolder(relative)); }

    std::unique_ptr<TempFolder> mFolder;
    NB::String mRoot;
};

} // namespace NBTest
