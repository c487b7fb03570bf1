/*
 * Saves files in two steps inside a test folder and checks what is on disk after each one. Content
 * goes first to a staged file, beside its target or in a staging folder, and the target changes
 * only when the commit moves that file over it. Create comes before the writes and also clears
 * leftovers of killed saves; Finish closes the file and Commit moves it. The queue takes ownership
 * of staged files, flushes them and moves them in the order they were added. Folder snapshots
 * taken at the end show that neither success, failure nor abandonment leaves a staged file behind.
 */
#include "Panel/Engine/StagedFile.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

#include "Panel/Engine/tests/ContentTestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using ContentTest::MakeBytes;
using ContentTest::Snapshot;

namespace
{

// Writes bytes through the staged file in blocks of the given size.
void WriteInBlocks(LStagedFile& staged, const std::string& bytes, size_t block)
{
    for (size_t offset = 0; offset < bytes.size(); offset += block)
    {
        // The last block is whatever remains: 100000 bytes in blocks of 4096 make 24 full writes
        // and one of 1696. Empty content makes no write at all.
        const size_t length = bytes.size() - offset < block ? bytes.size() - offset : block;
        // A fatal check leaves only this helper, so the calling test goes on after a short write,
        // though it is already marked as failed.
        ASSERT_EQ(staged.GetFile().Write(bytes.data() + offset, static_cast<int32_t>(length)),
                  static_cast<int32_t>(length));
    }
}

class StagedFileTest : public ContentTest::ContentTestFolder
{
protected:
    // Stages count files "SAMPLES\<i>.wav" holding content(i), written in blocks of the size, and
    // hands each to the queue.
    void StageSamples(LStagedCommitQueue& commits, int count, const std::function<std::string(int)>& content,
                      size_t block)
    {
        for (int i = 0; i < count; ++i)
        {
            auto staged = std::make_unique<LStagedFile>(NBPathOf(L"SAMPLES\\" + std::to_wstring(i) + L".wav"));
            ASSERT_EQ(staged->Create(), S_OK);
            WriteInBlocks(*staged, content(i), block);
            // The queue owns the staged file from here on, so it must not be touched through this
            // pointer again.
            ASSERT_EQ(commits.Add(std::move(staged)), S_OK);
        }
    }
};

} // namespace

TEST_F(StagedFileTest, ReplacesTheTargetOnlyOnCommit)
{
    const std::string content = MakeBytes(200000, 5);
    for (size_t block : {size_t(1), size_t(4096), size_t(65536), size_t(100000)})
    {
        SCOPED_TRACE(block);
        // Put back in each round, so every block size starts against an old target.
        WriteFile(L"KITS\\Rock.kkt", "the old kit, longer than the new one");
        LStagedFile staged(NBPathOf(L"KITS\\Rock.kkt"));
        ASSERT_EQ(staged.Create(), S_OK);
        // Single-byte blocks use only the first 5000 bytes, to keep the number of writes down. The
        // other sizes take all 200000; with 65536 that is three full blocks and 3392 bytes.
        WriteInBlocks(staged, block == 1 ? content.substr(0, 5000) : content, block);
        EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt").substr(0, 12), "the old kit,");
        ASSERT_EQ(staged.Commit(), S_OK);
        EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt"), block == 1 ? content.substr(0, 5000) : content);
        // One entry means the staged file was moved, not copied.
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
        // Finished is not committed: leaving the scope must still delete the staged file, which is
        // why the checks come after the closing brace.
        ASSERT_EQ(staged.Finish(), S_OK);
    } // not committed
    EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt"), "the old kit");
    EXPECT_EQ(TakeSnapshotOf(L"KITS").size(), 1u);
}

TEST_F(StagedFileTest, NeverWritesOverTheStagedFileOfAWriterStillAtWork)
{
    WriteFile(L"KITS\\Rock.kkt", "old");
    LStagedFile first(NBPathOf(L"KITS\\Rock.kkt"));
    ASSERT_EQ(first.Create(), S_OK);
    WriteInBlocks(first, "first", 4096);
    ASSERT_TRUE(first.GetFile().IsOpen());

    // A second save of the same target sweeps the folder first: the open staged file stays, and
    // the second one takes a unique name.
    LStagedFile second(NBPathOf(L"KITS\\Rock.kkt"));
    ASSERT_EQ(second.Create(), S_OK);
    EXPECT_TRUE(second.GetStagedPath() != first.GetStagedPath());
    EXPECT_TRUE(LStagedFile::IsStagedFileName(NB::GetFileName(second.GetStagedPath())));
    WriteInBlocks(second, "second", 4096);
    ASSERT_EQ(second.Commit(), S_OK);
    EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt"), "second");

    // The first writer's file survived the second save's sweep and commit, so it can still be
    // moved. The later commit decides the content, whichever was created first.
    ASSERT_EQ(first.Commit(), S_OK);
    EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt"), "first");
    EXPECT_EQ(TakeSnapshotOf(L"KITS").size(), 1u);

    // Finished and closed, a staged file waits for its move: another save's sweep leaves it too.
    LStagedFile finished(NBPathOf(L"KITS\\Jazz.kkt"));
    ASSERT_EQ(finished.Create(), S_OK);
    WriteInBlocks(finished, "jazz", 4096);
    ASSERT_EQ(finished.Finish(), S_OK);
    LStagedFile other(NBPathOf(L"KITS\\Rock.kkt"));
    ASSERT_EQ(other.Create(), S_OK);
    // Would fail if creating the other file in the same folder had swept this one away.
    ASSERT_EQ(finished.Commit(), S_OK);
    EXPECT_EQ(ReadFile(L"KITS\\Jazz.kkt"), "jazz");
}

TEST_F(StagedFileTest, TheNextSaveRemovesStaleStagedFilesBesideItsTargetOnly)
{
    // What saves killed part-way leave behind, and files that only look like them.
    const wchar_t* stale[] = {L"Rock.kkt.~kp", L"Jazz.kin.~KP", L"~kp1.tmp", L"~kpA3F.tmp", L"~KPffff.TMP"};
    // A leftover has a non-empty name before .~kp, or is ~kp with one to four hex digits and .tmp,
    // in upper or lower case. Each name here misses by one point: something after the ending, no
    // digits, five digits, letters that are not hex, something in front, or nothing before .~kp.
    // Rock.kkt is the target itself.
    const wchar_t* kept[] = {L"Rock.kkt.~kp.bak", L"~kp.tmp",      L"~kp12345.tmp", L"~kpNOTE.tmp",
                             L"x~kp1.tmp",        L"~kp1.tmp.txt", L".~kp",         L"Rock.kkt"};
    for (const wchar_t* name : stale)
        WriteFile(std::wstring(L"KITS\\") + name, "left by a killed save");
    for (const wchar_t* name : kept)
        WriteFile(std::wstring(L"KITS\\") + name, "not ours");
    MakeFolder(L"KITS\\Folder.~kp"); // a folder is never taken for a staged file
    WriteFile(L"KITS\\Sub\\Deeper.kkt.~kp", "in another folder");
    WriteFile(L"INSTRUMENTS\\Other.kin.~kp", "beside another target");

    LStagedFile staged(NBPathOf(L"KITS\\Rock.kkt"));
    // The sweep runs here, before the new staged file is made, and covers only the folder that
    // holds the target: neither its subfolders nor other folders.
    ASSERT_EQ(staged.Create(), S_OK);
    WriteInBlocks(staged, "new", 4096);
    ASSERT_EQ(staged.Commit(), S_OK);

    for (const wchar_t* name : stale)
        EXPECT_FALSE(Exists(std::wstring(L"KITS\\") + name)) << name;
    for (const wchar_t* name : kept)
        EXPECT_TRUE(Exists(std::wstring(L"KITS\\") + name)) << name;
    EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt"), "new");
    EXPECT_TRUE(Exists(L"KITS\\Folder.~kp"));
    EXPECT_TRUE(Exists(L"KITS\\Sub\\Deeper.kkt.~kp"));
    EXPECT_TRUE(Exists(L"INSTRUMENTS\\Other.kin.~kp"));
}

TEST_F(StagedFileTest, ASweepSharedByAnImportVisitsEachFolderOnce)
{
    // Remembers the folders already visited and is shared by pointer, so it has to outlive the
    // Create calls that use it.
    LStagedFolderSweep sweep;
    WriteFile(L"KITS\\A.kkt.~kp", "stale");
    LStagedFile first(NBPathOf(L"KITS\\A.kkt"));
    ASSERT_EQ(first.Create(&sweep), S_OK);
    EXPECT_TRUE(first.GetStagedPath() == NBPathOf(L"KITS\\A.kkt.~kp")); // the stale one went first
    ASSERT_EQ(first.Commit(), S_OK);

    // Written after the sweep of KITS, as this import's own work would be: left alone.
    WriteFile(L"KITS\\B.kkt.~kp", "written during the import");
    LStagedFile second(NBPathOf(L"KITS\\C.kkt"));
    // Without the shared sweep, this call would clear KITS again and take B.kkt.~kp for a
    // leftover.
    ASSERT_EQ(second.Create(&sweep), S_OK);
    ASSERT_EQ(second.Commit(), S_OK);
    EXPECT_TRUE(Exists(L"KITS\\B.kkt.~kp"));
}

TEST_F(StagedFileTest, FailsWhereNoFileCanBeMadeAndWhenTheTargetIsAFolder)
{
    LStagedFile nowhere(NBPathOf(L"missing\\Rock.kkt"));
    EXPECT_EQ(nowhere.Create(), E_FAIL);
    // A commit with no staged file behind it reports failure instead of passing quietly.
    EXPECT_EQ(nowhere.Commit(), E_FAIL);

    MakeFolder(L"KITS\\Rock.kkt");
    LStagedFile overFolder(NBPathOf(L"KITS\\Rock.kkt"));
    // Staging works, because only the target's own name is taken by the folder; the conflict shows
    // at the move.
    ASSERT_EQ(overFolder.Create(), S_OK);
    WriteInBlocks(overFolder, "new", 4096);
    EXPECT_EQ(overFolder.Commit(), E_FAIL);
    // overFolder is still alive here, so the staged file was removed by the failed commit, not by
    // the destructor.
    const Snapshot kits = TakeSnapshotOf(L"KITS");
    EXPECT_EQ(kits.size(), 1u); // the folder, and no staged file left beside it
}

TEST_F(StagedFileTest, NeverReplacesAReadOnlyTarget)
{
    WriteFile(L"KITS\\Rock.kkt", "the protected kit");
    ASSERT_EQ(NB::SetFileReadOnly(NBPathOf(L"KITS\\Rock.kkt"), true), S_OK);
    LStagedFile staged(NBPathOf(L"KITS\\Rock.kkt"));
    ASSERT_EQ(staged.Create(), S_OK);
    WriteInBlocks(staged, "new", 4096);
    // The read-only mark does not stop the staging, only the final move.
    EXPECT_EQ(staged.Commit(), E_FAIL);
    // Taken off again because Windows does not delete a read-only file, which would get in the way
    // of removing the test folder.
    NB::SetFileReadOnly(NBPathOf(L"KITS\\Rock.kkt"), false);
    EXPECT_EQ(ReadFile(L"KITS\\Rock.kkt"), "the protected kit");
    EXPECT_EQ(TakeSnapshotOf(L"KITS").size(), 1u); // no staged file left beside it
}

TEST_F(StagedFileTest, ACommitQueueMovesEveryFileInOrderAndNothingAfterAFailure)
{
    MakeFolder(L"KITS\\Kit 25.kkt"); // a folder where the file would go: its move fails
    HRESULT result = S_OK;
    {
        LStagedCommitQueue commits;
        // Add may already report the failed move of an earlier file, so the loop stops at the
        // first bad result. If it never does, the Drain below brings the failure out.
        for (int i = 0; i < 60 && result == S_OK; ++i)
        {
            auto staged =
                std::make_unique<LStagedFile>(NBPathOf(L"KITS\\Kit " + std::to_wstring(i) + L".kkt"));
            ASSERT_EQ(staged->Create(), S_OK);
            WriteInBlocks(*staged, MakeBytes(1000 + 100 * i, i), 4096);
            result = commits.Add(std::move(staged));
        }
        if (result == S_OK)
            result = commits.Drain();
        EXPECT_EQ(commits.Drain(), E_FAIL); // the failure stays the result
    }
    EXPECT_EQ(result, E_FAIL);
    // Files 0 to 24 come before the blocked one and must be complete; file 24, for example, has
    // 1000 + 2400 = 3400 bytes.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(ReadFile(L"KITS\\Kit " + std::to_wstring(i) + L".kkt"), MakeBytes(1000 + 100 * i, i)) << i;
    // Taken after the queue is gone, since its end discards the files that were staged but not
    // moved.
    const Snapshot kits = TakeSnapshotOf(L"KITS");
    EXPECT_EQ(kits.size(), 26u); // the 25 files before it and the folder: nothing staged is left
}

TEST_F(StagedFileTest, ACommitQueueDrainsToAllFilesInPlace)
{
    MakeFolder(L"SAMPLES");
    LStagedCommitQueue commits;
    // Each file takes two writes, 65536 bytes and then 4464 + i. Length and seed differ from file
    // to file, so contents moved to the wrong name would be noticed.
    StageSamples(commits, 60, [](int i) { return MakeBytes(70000 + i, 50 + i); }, 65536);
    ASSERT_EQ(commits.Drain(), S_OK);
    const Snapshot samples = TakeSnapshotOf(L"SAMPLES");
    ASSERT_EQ(samples.size(), 60u);
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(samples.at(std::to_wstring(i) + L".wav") == MakeBytes(70000 + i, 50 + i)) << i;
}

TEST_F(StagedFileTest, ACommitQueueFlushesAtOnceButMovesNothingUntilAsked)
{
    MakeFolder(L"SAMPLES");
    LStagedCommitQueue commits;
    StageSamples(commits, 40, [](int i) { return MakeBytes(3000 + i, i); }, 4096);
    // Waits until the contents are flushed but moves nothing: the 40 entries found next all still
    // have staged names.
    ASSERT_EQ(commits.WaitForFlushes(), S_OK);
    Snapshot samples = TakeSnapshotOf(L"SAMPLES");
    ASSERT_EQ(samples.size(), 40u);
    for (const auto& entry : samples)
        EXPECT_TRUE(LStagedFile::IsStagedFileName(NB::String(entry.first.c_str())));

    // Moves exactly one file, the oldest in the queue, so 0.wav is in place while 1.wav is not.
    ASSERT_EQ(commits.CommitNext(), S_OK);
    EXPECT_EQ(ReadFile(L"SAMPLES\\0.wav"), MakeBytes(3000, 0));
    EXPECT_FALSE(Exists(L"SAMPLES\\1.wav"));
    ASSERT_EQ(commits.Drain(), S_OK);
    EXPECT_EQ(commits.CommitNext(), E_FAIL); // nothing left
    samples = TakeSnapshotOf(L"SAMPLES");
    ASSERT_EQ(samples.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(samples.at(std::to_wstring(i) + L".wav") == MakeBytes(3000 + i, i)) << i;
}

TEST_F(StagedFileTest, AStagingFolderTakesTheFilesOfOneImportAndGoesWithThem)
{
    MakeFolder(L"root\\~kp7.tmp");                 // left by an import that was killed
    WriteFile(L"root\\~kp7.tmp\\0.~kp", "stale");
    WriteFile(L"root\\KITS\\Rock.kkt", "the old kit");
    {
        LStagingFolder folder(NBPathOf(L"root"));
        ASSERT_EQ(folder.Create(), S_OK);
        EXPECT_TRUE(LStagedFile::IsStagedFileName(folder.GetName()));
        // Creating the new staging folder removes the abandoned one together with its contents.
        EXPECT_FALSE(Exists(L"root\\~kp7.tmp\\0.~kp"));
        LStagedFile staged(NBPathOf(L"root\\KITS\\Rock.kkt"));
        // The staged file goes to the path it is given instead of beside its target. The folder
        // numbers these paths from 0, hence 0.~kp for the first.
        ASSERT_EQ(staged.CreateAt(folder.NextFilePath()), S_OK);
        EXPECT_TRUE(staged.GetStagedPath() == NBPathOf(L"root\\") + folder.GetName() + NB::String(L"\\0.~kp"));
        WriteInBlocks(staged, "the new kit", 4096);
        ASSERT_EQ(staged.Commit(), S_OK);
        // Declared after the folder and so destroyed before it: the uncommitted file is gone by
        // the time the folder is removed.
        LStagedFile discarded(NBPathOf(L"root\\KITS\\Jazz.kkt"));
        ASSERT_EQ(discarded.CreateAt(folder.NextFilePath()), S_OK);
        WriteInBlocks(discarded, "never moved", 4096);
    }
    // The whole tree is compared, so a remaining staging folder or a Jazz.kkt would fail. The
    // outer parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(TakeSnapshotOf(L"root"), (Snapshot{{L"KITS\\", "<dir>"}, {L"KITS\\Rock.kkt", "the new kit"}}));
}
