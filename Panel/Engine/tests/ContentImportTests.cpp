// The engine's content-package import: the module switched into its writable mode and back around
// the records, the status texts, the import thread and its completion, and packages that must leave
// the module and its drive as they were. Root A is a temporary folder that the test's drive search
// reports; the remount's pause is skipped.

#include "Panel/Engine/tests/ContentPackageBuilder.h"
#include "Panel/Engine/tests/ContentTestEngine.h"
#include "Panel/Engine/tests/ContentTestFolder.h"
#include "Panel/Engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

using ContentTest::LContentTestEngine;
using ContentTest::MakeBytes;
using ContentTest::PackageBuilder;
using ContentTest::Snapshot;

namespace
{

// The fixture gives a test engine three temporary drive folders plus a file outside them. A test
// scripts the drive searches, writes a package and runs the import, then compares result, mode
// switches, state flags and files. The notification center is cleared on both sides of a test, so
// that posts from one cannot reach the next.
class ContentImportTest : public ContentTest::ContentTestFolder
{
protected:
    void SetUp() override
    {
        ContentTestFolder::SetUp();
        MakeFolder(L"driveA");
        MakeFolder(L"driveA2");
        MakeFolder(L"driveB");
        // Old.kkt is the file the bad packages aim at, so an early write or removal shows in a
        // snapshot. The outside folder lies beside driveA, which is where a path such as
        // ../outside/keep.txt would lead from root A.
        WriteFile(L"driveA\\KITS\\Old.kkt", "the old kit");
        WriteFile(L"outside\\keep.txt", "outside the drive");
        mRootA = NBPathOf(L"driveA\\");
        NB::GetApplicationNotificationCenter()->Clear();
        mEngine = LContentTestEngine::Make();
        mEngine->GetFolders().SetRoots(mRootA, NBPathOf(L"driveB\\"));
        const NB::RCPtr<LKestroDevice> device = LRootModuleEngine::GetKestroDevice();
        ASSERT_TRUE(device);
        mFlagsBefore = Flags();
    }

    void TearDown() override
    {
        mEngine->Shutdown(); // stops the folder monitors the remount started
        mEngine.Reset();
        NB::GetApplicationNotificationCenter()->Clear();
        ContentTestFolder::TearDown();
    }

    // Each search finds root A at the given folder with the given result, in turn.
    void SetSearches(std::vector<std::pair<std::wstring, HRESULT>> searches)
    {
        // The list is captured by value because the engine calls this long after SetSearches has
        // returned. The search number indexes the whole list, so a test that imports several times
        // needs two entries for each import that gets past the header.
        mEngine->mDriveSearch = [this, searches](int search, NB::String& rootA)
        {
            // A search beyond the list fails and leaves rootA alone, so an unplanned extra remount
            // shows up as a failed result.
            if (search >= static_cast<int>(searches.size()))
                return E_FAIL;
            rootA = NBPathOf(searches[search].first);
            return searches[search].second;
        };
    }

    NB::String WritePackage(const std::string& bytes)
    {
        // Each call overwrites the same file, which lies beside the drive folders and so stays out
        // of snapshots of driveA alone.
        WriteFile(L"package.qkpk", bytes);
        return NBPathOf(L"package.qkpk");
    }

    // State flags 2, 3 and 6 of the engine's module device.
    std::vector<bool> Flags()
    {
        const NB::RCPtr<LKestroDevice> device = LRootModuleEngine::GetKestroDevice();
        return {device->GetStateFlag(2), device->GetStateFlag(3), device->GetStateFlag(6)};
    }

    NB::String mRootA;
    NB::RCPtr<LContentTestEngine> mEngine;
    // Taken before any import, for the cases in which the flags must end as they began.
    std::vector<bool> mFlagsBefore;
};

} // namespace

TEST_F(ContentImportTest, AppliesThePackageBetweenTwoRemountsAndTakesTheNewRootA)
{
    ContentTest::LRecordingStatusBar statusBar;
    // The two searches differ in folder and in success code, so the checks below can tell which
    // remount supplied the result and the new root A.
    SetSearches({{L"driveA\\", S_OK}, {L"driveA2\\", S_FALSE}});
    const std::string sample = MakeBytes(5000, 1);
    const NB::String package = WritePackage(PackageBuilder()
                                                .Folder(3, "NEW/SUB")
                                                .AddFile("SAMPLES/Drums/Kick.wav", sample)
                                                .Folder(2, "KITS")
                                                .End()
                                                .Bytes());

    EXPECT_EQ(mEngine->ImportContentPackage(package), S_FALSE); // the second remount's result
    EXPECT_EQ(ReadFile(L"driveA\\SAMPLES\\Drums\\Kick.wav"), sample);
    EXPECT_TRUE(Exists(L"driveA\\NEW\\SUB"));
    // SetUp put Old.kkt into KITS, so the type-2 record has to remove a folder that is not empty.
    EXPECT_FALSE(Exists(L"driveA\\KITS"));
    EXPECT_EQ(mEngine->Modes(), (std::vector<bool>{true, false}));
    // One pause for each of the two remounts.
    EXPECT_EQ(mEngine->Pauses(), 2);
    EXPECT_TRUE(mEngine->GetRootA() == NBPathOf(L"driveA2\\"));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false, true}));
    // clang-format off
    const std::vector<std::wstring> texts = {
        L"Adding Folder NEW\\SUB ...", L"Adding SAMPLES\\Drums\\Kick.wav ...", L"Removing KITS ...",
        L"Remounting drives...",       L"<restored>",
    };
    // clang-format on
    EXPECT_EQ(statusBar.Texts(), texts);
}

TEST_F(ContentImportTest, TheSmallestPackageChangesNothingAndGivesTheSecondRemountsResult)
{
    SetSearches({{L"driveA\\", S_OK}, {L"driveA\\", S_OK}});
    // Limited to driveA, because the package file is written after this and would change a
    // snapshot of the whole test folder.
    const Snapshot before = TakeSnapshotOf(L"driveA");
    EXPECT_EQ(mEngine->ImportContentPackage(WritePackage(PackageBuilder().End().Bytes())), S_OK);
    EXPECT_EQ(TakeSnapshotOf(L"driveA"), before);
    EXPECT_EQ(mEngine->Modes().size(), 2u);
}

TEST_F(ContentImportTest, AFileThatIsNoPackageNeverSwitchesTheModule)
{
    SetSearches({{L"driveA\\", S_OK}, {L"driveA\\", S_OK}});
    std::string versionOne = PackageBuilder().End().Bytes();
    // Words are stored low byte first, so setting byte 4 turns the second header word from 0 into
    // 1. The package check at the end is now stale too, but the header is judged first, hence
    // E_INVALIDARG and not E_FAIL.
    versionOne[4] = 1;
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a second header word of 1", versionOne},
        {"a wrong magic", "QKPX" + versionOne.substr(4)},
        {"a file shorter than the header", "QKPK"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const NB::String package = WritePackage(c.bytes);
        // Taken after the package is written, so that the package file itself is part of both
        // snapshots.
        const Snapshot before = TakeSnapshotOf();
        EXPECT_EQ(mEngine->ImportContentPackage(package), E_INVALIDARG);
        EXPECT_EQ(TakeSnapshotOf(), before);
        EXPECT_TRUE(mEngine->Modes().empty());
        EXPECT_EQ(mEngine->Pauses(), 0);
        EXPECT_EQ(Flags(), mFlagsBefore);
    }
    // A file that cannot be opened gives E_FAIL, which keeps it apart from a file that opens but
    // has a wrong header.
    EXPECT_EQ(mEngine->ImportContentPackage(NBPathOf(L"missing.qkpk")), E_FAIL);
    EXPECT_TRUE(mEngine->Modes().empty());
}

TEST_F(ContentImportTest, ABadPackageSwitchesTheModuleThereAndBackAndChangesNothing)
{
    std::string damagedData = PackageBuilder().AddFile("KITS/Old.kkt", MakeBytes(9000, 2)).End().Bytes();
    // The data starts at offset 26: 8 header bytes, 1 type byte, 13 for the path with its
    // terminator and 4 for the size. Offset 40 is therefore the fifteenth data byte.
    damagedData[40] ^= 0x01;
    std::string damagedPath = PackageBuilder().AddFile("KITS/Old.kkt", "new").End().Bytes();
    damagedPath[10] ^= 0x20; // "KITS" becomes "KiTS": only the package check can tell
    // These packages all have a good header, so the import goes on to the first remount before it
    // refuses them. Where End follows a bad record, the package check is correct and the record
    // alone must cause the refusal. Size 0 is the one case reported as E_INVALIDARG.
    const struct
    {
        const char* what;
        std::string bytes;
        HRESULT expected;
    } cases[] = {
        {"damaged file data", damagedData, E_FAIL},
        {"a damaged path", damagedPath, E_FAIL},
        {"a type byte of 5 after a record",
         PackageBuilder().AddFile("KITS/Old.kkt", "new").Byte(5).Path("x").Word(0).Word(0).End().Bytes(), E_FAIL},
        {"no end record", PackageBuilder().AddFile("KITS/Old.kkt", "new").Bytes(), E_FAIL},
        {"a file of size 0", PackageBuilder().AddFile("KITS/Old.kkt", "").End().Bytes(), E_INVALIDARG},
        {"a path that climbs out", PackageBuilder().AddFile("../outside/keep.txt", "evil").End().Bytes(), E_FAIL},
        {"a folder removal of the drive itself", PackageBuilder().Folder(2, "").End().Bytes(), E_FAIL},
        {"a folder removal that climbs out", PackageBuilder().Folder(4, "KITS/../..").End().Bytes(), E_FAIL},
    };
    // Eight imports with two remounts each use up sixteen searches. With a shorter list the later
    // cases would fail for lack of a drive and no longer test their package.
    SetSearches(std::vector<std::pair<std::wstring, HRESULT>>(2 * std::size(cases), {L"driveA\\", S_OK}));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const NB::String package = WritePackage(c.bytes);
        const Snapshot before = TakeSnapshotOf();
        // The engine keeps adding to its list of modes through all cases, so each case compares
        // with the earlier list plus one switch there and one back.
        const std::vector<bool> modesBefore = mEngine->Modes();
        EXPECT_EQ(mEngine->ImportContentPackage(package), c.expected);
        EXPECT_EQ(TakeSnapshotOf(), before);
        // Switched into the writable mode for the records, and back to normal use.
        std::vector<bool> modes = modesBefore;
        modes.insert(modes.end(), {true, false});
        EXPECT_EQ(mEngine->Modes(), modes);
        EXPECT_EQ(Flags(), (std::vector<bool>{true, false, true}));
        EXPECT_TRUE(mEngine->GetRootA() == mRootA);
    }
}

TEST_F(ContentImportTest, AFirstRemountThatFindsNoDrivesSwitchesTheModuleBack)
{
    // The second entry would let a second search succeed, but the import has to stop at the first
    // failure and still switch the module back.
    SetSearches({{L"driveA\\", E_FAIL}, {L"driveA\\", S_OK}});
    const NB::String package = WritePackage(PackageBuilder().AddFile("KITS/Old.kkt", "new").End().Bytes());
    const Snapshot withPackage = TakeSnapshotOf();

    EXPECT_EQ(mEngine->ImportContentPackage(package), E_FAIL);
    EXPECT_EQ(mEngine->Modes(), (std::vector<bool>{true, false}));
    // The first remount failed, so the flags are the ones from before the import, unlike after a
    // bad package, where both remounts went through.
    EXPECT_EQ(Flags(), mFlagsBefore);
    EXPECT_EQ(TakeSnapshotOf(), withPackage);
    EXPECT_EQ(ReadFile(L"driveA\\KITS\\Old.kkt"), "the old kit");
    EXPECT_TRUE(mEngine->GetRootA() == mRootA);
}

TEST_F(ContentImportTest, ASecondRemountThatFailsIsTheResultAndKeepsRootA)
{
    // The failing search still hands out driveA2, which shows that the engine ignores the folder
    // when the result is a failure.
    SetSearches({{L"driveA\\", S_OK}, {L"driveA2\\", E_FAIL}});
    const NB::String package = WritePackage(PackageBuilder().AddFile("KITS/New.kkt", "new").End().Bytes());
    EXPECT_EQ(mEngine->ImportContentPackage(package), E_FAIL);
    // The records were applied before the second remount failed, and they are not undone although
    // the import reports E_FAIL.
    EXPECT_EQ(ReadFile(L"driveA\\KITS\\New.kkt"), "new");
    EXPECT_TRUE(mEngine->GetRootA() == mRootA);
}

TEST_F(ContentImportTest, RunsOnTheImportThreadRefusesASecondStartAndPostsTheResult)
{
    const NB::RCPtr<EngineTest::LApplicationRecorder> recorder =
        EngineTest::LApplicationRecorder::Create({NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED});
    // Both events are manual-reset. The import pauses twice, and resume stays set after the first
    // time, so the second pause passes straight through.
    HANDLE paused = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE resume = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    mEngine->mPause = [&]
    {
        SetEvent(paused);
        // The wait has a limit, so a test that stops early does not block the import thread for
        // good.
        WaitForSingleObject(resume, NBTest::kWaitMs);
    };
    SetSearches({{L"driveA\\", S_OK}, {L"driveA\\", S_OK}});
    const NB::String package = WritePackage(PackageBuilder().AddFile("KITS/New.kkt", "new").End().Bytes());

    ASSERT_EQ(mEngine->StartDriveContentImport(package), S_OK);
    // From here until resume is set the import thread stands in its first pause, so the next two
    // checks cannot race with the end of the import.
    ASSERT_EQ(WaitForSingleObject(paused, NBTest::kWaitMs), WAIT_OBJECT_0);
    EXPECT_FALSE(mEngine->CanExit());
    EXPECT_EQ(mEngine->StartDriveContentImport(package), E_FAIL);
    SetEvent(resume);

    ASSERT_TRUE(recorder->WaitUntil(
        [&] { return recorder->Count(NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED) == 1; }));
    const auto results =
        recorder->Payloads<NB::LHolder<long>>(NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->GetValue(), S_OK);
    EXPECT_EQ(ReadFile(L"driveA\\KITS\\New.kkt"), "new");
    // The engine may still be winding up its thread when the notification arrives, so this waits
    // instead of checking once.
    EXPECT_TRUE(recorder->WaitUntil([&] { return mEngine->CanExit(); }));

    // A package that cannot be read is reported the same way, without touching the module.
    ASSERT_EQ(mEngine->StartDriveContentImport(NBPathOf(L"missing.qkpk")), S_OK);
    ASSERT_TRUE(recorder->WaitUntil(
        [&] { return recorder->Count(NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED) == 2; }));
    const auto second =
        recorder->Payloads<NB::LHolder<long>>(NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED);
    EXPECT_EQ(second[1]->GetValue(), E_FAIL);
    // Both entries come from the first import, so the second added none.
    EXPECT_EQ(mEngine->Modes().size(), 2u);

    recorder->UnsubscribeAll();
    CloseHandle(paused);
    CloseHandle(resume);
}
