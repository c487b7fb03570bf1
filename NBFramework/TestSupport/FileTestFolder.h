#pragma once
// The GoogleTest fixture that gives each test a fresh TempFolder, with its path as an NB::String and
// helpers that fail the test when a file cannot be written or a folder made.

#include "NBFramework/TestSupport/TempFolder.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace NBTest
{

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
