#pragma once
// A fresh folder under the temporary folder for one file test, removed afterwards, and small helpers
// to fill it. Its name holds characters outside ASCII, so every test also exercises wide paths.

#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace NBTest
{

class FileTestFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        static int sequence = 0;
        mRoot = NB::String(temp) +
                NB::String::Format(L"NBFileTest_%lu_%lu_%d_\u00C4\u00F6\u00FC_\u65E5\u672C", GetCurrentProcessId(),
                                   GetTickCount(), ++sequence);
        NB::DeletePathRecursive(mRoot, true);
        ASSERT_TRUE(CreateDirectoryW(mRoot.GetData(), nullptr));
    }

    void TearDown() override { NB::DeletePathRecursive(mRoot, true); }

    // root + "\" + relative
    NB::String PathOf(const wchar_t* relative) const { return mRoot + NB::String(L"\\") + NB::String(relative); }

    // Writes bytes to root\relative (its folder must exist).
    void WriteFile(const wchar_t* relative, const std::string& bytes) const
    {
        HANDLE file = CreateFileW(PathOf(relative).GetData(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        CloseHandle(file);
    }

    // The whole content of root\relative, read by the system's own calls.
    std::string ReadFile(const wchar_t* relative) const
    {
        std::string bytes;
        HANDLE file = CreateFileW(PathOf(relative).GetData(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return bytes;
        char block[512];
        DWORD read = 0;
        while (::ReadFile(file, block, sizeof block, &read, nullptr) && read > 0)
            bytes.append(block, read);
        CloseHandle(file);
        return bytes;
    }

    void MakeFolder(const wchar_t* relative) const { ASSERT_TRUE(CreateDirectoryW(PathOf(relative).GetData(), nullptr)); }

    NB::String mRoot;
};

} // namespace NBTest
