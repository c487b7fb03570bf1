#pragma once
// A fresh sandbox folder (the shared temporary test folder) for the content import and export tests,
// with helpers to take a snapshot of every file and folder in it, so a test can show that nothing
// changed, inside a root or beside it, and to make bytes that do not compress away.

#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/TestSupport/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace ContentTest
{

// Every entry below a folder: relative path -> content ("<dir>" for a folder).
using Snapshot = std::map<std::wstring, std::string>;

inline void TakeSnapshot(const std::wstring& folder, const std::wstring& prefix, Snapshot& snapshot)
{
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring relative = prefix + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            snapshot[relative + L"\\"] = "<dir>";
            TakeSnapshot(folder + L"\\" + name, relative + L"\\", snapshot);
        }
        else
        {
            snapshot[relative] = NBTest::ReadWholeFile(folder + L"\\" + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Bytes that do not compress to nothing: a seeded pseudo-random sequence.
inline std::string MakeBytes(size_t count, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

class ContentTestFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.reset(new NBTest::TempFolder(L"KestroContent"));
        ASSERT_TRUE(mFolder->IsMade());
        mSandbox = mFolder->Path();
    }

    void TearDown() override { mFolder.reset(); }

    // sandbox + "\" + relative
    std::wstring PathOf(const std::wstring& relative) const { return mFolder->PathOf(relative); }
    NB::String NBPathOf(const std::wstring& relative) const { return NB::String(PathOf(relative).c_str()); }

    // Makes sandbox\relative with its missing parents.
    void MakeFolder(const std::wstring& relative) const { ASSERT_TRUE(mFolder->MakeFolder(relative)); }

    // Writes bytes to sandbox\relative, making its folder.
    void WriteFile(const std::wstring& relative, const std::string& bytes) const
    {
        ASSERT_TRUE(mFolder->WriteFile(relative, bytes));
    }

    std::string ReadFile(const std::wstring& relative) const { return mFolder->ReadFile(relative); }
    bool Exists(const std::wstring& relative) const { return mFolder->Exists(relative); }

    // Every file and folder in the sandbox (or below one of its folders).
    Snapshot TakeSnapshotOf(const std::wstring& relative = std::wstring()) const
    {
        Snapshot snapshot;
        TakeSnapshot(relative.empty() ? mSandbox : PathOf(relative), std::wstring(), snapshot);
        return snapshot;
    }

    std::unique_ptr<NBTest::TempFolder> mFolder;
    std::wstring mSandbox;
};

} // namespace ContentTest
