#pragma once
// A fresh sandbox folder under the temporary folder for the content import and export tests, with
// helpers to fill it and to take a snapshot of every file and folder in it, so a test can show that
// nothing changed, inside a root or beside it. The sandbox's name holds characters outside ASCII.

#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace ContentTest
{

// Every entry below a folder: relative path -> content ("<dir>" for a folder).
using Snapshot = std::map<std::wstring, std::string>;

inline std::string ReadWholeFile(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char block[65536];
    DWORD read = 0;
    while (::ReadFile(file, block, sizeof block, &read, nullptr) && read > 0)
        bytes.append(block, read);
    CloseHandle(file);
    return bytes;
}

inline void TakeSnapshot(const std::wstring& folder, const std::wstring& prefix, Snapshot& snapshot)
{
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring relative = prefix + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            snapshot[relative + L"\\"] = "<dir>";
            TakeSnapshot(folder + L"\\" + name, relative + L"\\", snapshot);
        } else {
            snapshot[relative] = ReadWholeFile(folder + L"\\" + name);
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
        wchar_t temp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        static int sequence = 0;
        mSandbox = std::wstring(temp) +
                   NB::String::Format(L"KestroContent_%lu_%d_\u00C4\u00F6_\u65E5", GetCurrentProcessId(), ++sequence)
                       .GetData();
        NB::DeletePathRecursive(NB::String(mSandbox.c_str()), true);
        ASSERT_TRUE(CreateDirectoryW(mSandbox.c_str(), nullptr));
    }

    void TearDown() override { NB::DeletePathRecursive(NB::String(mSandbox.c_str()), true); }

    // sandbox + "\" + relative
    std::wstring PathOf(const std::wstring& relative) const { return mSandbox + L"\\" + relative; }
    NB::String NBPathOf(const std::wstring& relative) const { return NB::String(PathOf(relative).c_str()); }

    // Makes sandbox\relative with its missing parents.
    void MakeFolder(const std::wstring& relative) const
    {
        ASSERT_GE(NB::CreateFolderPath(NBPathOf(relative)), 0);
    }

    // Writes bytes to sandbox\relative, making its folder.
    void WriteFile(const std::wstring& relative, const std::string& bytes) const
    {
        const size_t slash = relative.rfind(L'\\');
        if (slash != std::wstring::npos)
            MakeFolder(relative.substr(0, slash));
        HANDLE file = CreateFileW(PathOf(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        CloseHandle(file);
    }

    std::string ReadFile(const std::wstring& relative) const { return ReadWholeFile(PathOf(relative)); }
    bool Exists(const std::wstring& relative) const
    {
        return GetFileAttributesW(PathOf(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // Every file and folder in the sandbox (or below one of its folders).
    Snapshot TakeSnapshotOf(const std::wstring& relative = std::wstring()) const
    {
        Snapshot snapshot;
        TakeSnapshot(relative.empty() ? mSandbox : PathOf(relative), std::wstring(), snapshot);
        return snapshot;
    }

    std::wstring mSandbox;
};

} // namespace ContentTest
