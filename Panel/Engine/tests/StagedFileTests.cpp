#include "Panel/Engine/StagedFile.h"

#include "Panel/Engine/tests/ContentTestFolder.h"

#include <gtest/gtest.h>

using ContentTest::MakeBytes;
using ContentTest::Snapshot;

namespace
{

using StagedFileTest = ContentTest::ContentTestFolder;

// Writes bytes through the staged file in blocks of the given size.
void WriteInBlocks(LStagedFile& staged, const std::string& bytes, size_t block)
{
    for (size_t offset = 0; offset < bytes.size(); offset += block)
    {
        const size_t length = bytes.size() - offset < block ? bytes.size() - offset : block;
        ASSERT_EQ(staged.GetFile().Write(bytes.data() + offset, static_cast<int32_t>(length)),
                  static_cast<int32_t>(length));
    }
}

} // namespace

TEST_F(StagedFileTest, ReplacesTheTargetOnlyOnCommit)
{
    const std::string content = MakeBytes(200000, 5);
    for (size_t block : {size_t(1), size_t(4096), size_t(65536), size_t(100000)})
    {
        SCOPED_TRACE(block);
        WriteFile(L"KITS\\Rock.kkt", "the old kit, longer than the new one");
        LStagedFile staged(NBPathOf(L"KITS\\Rock.kkt"));
        ASSERT_EQ(staged.Create(), S_OK);
        WriteInBlocks(staged, block == 1 ? content.substr(0, 5000) : content, block);
        EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt").substr(0, 12), "the old kit,");
        ASSERT_EQ(staged.Commit(), S_OK);
        EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt"), block == 1 ? content.substr(0, 5000) : content);
        EXPECT_EQ(TakeSnapshotOf(L"KITS").size(), 1u);
    }
}

TEST_F(StagedFileTest, ADiscardedFileLeavesTheTargetAndNothingBeside)
{
    WriteFile(L"KITS\\Rock.kkt", "the old kit");
    {
        LStagedFile staged(NBPathOf(L"KITS\\Rock.kkt"));
        ASSERT_EQ(staged.Create(), S_OK);
        WriteInBlocks(staged, MakeBytes(100000, 6), 4096);
        ASSERT_EQ(staged.Finish(), S_OK);
    } // not committed
    EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt"), "the old kit");
    EXPECT_EQ(TakeSnapshotOf(L"KITS").size(), 1u);
}

TEST_F(StagedFileTest, NeverWritesOverAFileThatHoldsTheStagedName)
{
    WriteFile(L"KITS\\Rock.kkt.~kp", "someone else's file");
    LStagedFile staged(NBPathOf(L"KITS\\Rock.kkt"));
    ASSERT_EQ(staged.Create(), S_OK);
    WriteInBlocks(staged, "new", 4096);
    ASSERT_EQ(staged.Commit(), S_OK);
    EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt"), "new");
    EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt.~kp"), "someone else's file");
    EXPECT_EQ(TakeSnapshotOf(L"KITS").size(), 2u);
}

TEST_F(StagedFileTest, FailsWhereNoFileCanBeMadeAndWhenTheTargetIsAFolder)
{
    LStagedFile nowhere(NBPathOf(L"missing\\Rock.kkt"));
    EXPECT_EQ(nowhere.Create(), E_FAIL);
    EXPECT_EQ(nowhere.Commit(), E_FAIL);

    MakeFolder(L"KITS\\Rock.kkt");
    LStagedFile overFolder(NBPathOf(L"KITS\\Rock.kkt"));
    ASSERT_EQ(overFolder.Create(), S_OK);
    WriteInBlocks(overFolder, "new", 4096);
    EXPECT_EQ(overFolder.Commit(), E_FAIL);
    const Snapshot kits = TakeSnapshotOf(L"KITS");
    EXPECT_EQ(kits.size(), 1u); // the folder, and no staged file left beside it
}
