/*
 * Checks how the disk finder picks the module's two drives out of a machine's drives, and how its
 * direct and background searches behave. A fake drive system scripts what a scan sees and counts
 * how often the finder looks. FindDrives answers through its arguments, while Start leaves the
 * result to a receiver, here one that records reports under a lock. Tests fill the fake's drive
 * lists before a search begins, because those lists are not locked. Releasing the finder ends its
 * background search, so counts read after that are final.
 */
#include "Panel/DeviceLink/DiskFinder.h"
#include "NBFramework/TestSupport/WaitUntil.h"
#include "Panel/DeviceLink/tests/StandInPorts.h"
#include "Panel/DeviceLink/tests/TempDrive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

namespace
{

using NBTest::kWaitMs;
// Differs from kUnit1 only in the digit before the last '#': &0 ends up as root A, &1 as root B.
const wchar_t kUnit0[] =
    L"\\\\?\\usbstor#disk&ven_quorel&prod_kestro&rev_1.00#0001&0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
const wchar_t kUnit1[] =
    L"\\\\?\\usbstor#disk&ven_quorel&prod_kestro&rev_1.00#0001&1#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
// Ends in &0 like unit 0, so only the vendor and product part keeps it from being taken for root
// A.
const wchar_t kOtherDisk[] =
    L"\\\\?\\usbstor#disk&ven_other&prod_stick&rev_1.00#0002&0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
const wchar_t kIdeDisk[] = L"\\\\?\\ide#diskvbox_harddisk#5&0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";

// A machine's drives as a scan sees them.
class FakeDriveSystem : public IDriveScanSystem
{
public:
    std::vector<DriveInterface> drives;
    std::vector<DriveInterface> standInDrives;
    // Roots that DriveRootExists denies; while the set is empty, every root exists.
    std::set<std::wstring> missingRoots;
    // Scans after which the drives appear (0: from the first).
    int drivesAppearAfterScans = 0;
    // Atomic because a background search counts on its own thread while the test reads.
    std::atomic<int> scans{0};
    std::atomic<int> standInQueries{0};
    // While set, a scan waits for release (a slow machine).
    bool holdScans = false;

    // Begins each scan and counts it before a possible hold, so a held scan is already in the
    // count. With drivesAppearAfterScans at 3, scans 1 to 3 return no roots and scan 4 returns the
    // drives.
    void GetDriveRoots(std::vector<NB::String>& roots) override
    {
        int scan = ++scans;
        if (holdScans)
        {
            // This wait has no time-out: a test that sets holdScans must call Release, or the scan
            // never returns. mReleased stays set, so later scans pass straight through.
            std::unique_lock<std::mutex> lock(mLock);
            mScanStarted = true;
            mChanged.notify_all();
            mChanged.wait(lock, [&] { return mReleased; });
        }
        roots.clear();
        if (scan <= drivesAppearAfterScans)
            return;
        for (const DriveInterface& drive : drives)
            roots.push_back(drive.root);
    }
    bool HasVolumeName(const NB::String&) override { return true; }
    // Takes the first drive with this root; an unknown root gives an empty path.
    NB::String GetDiskInterfacePath(const NB::String& root) override
    {
        for (const DriveInterface& drive : drives)
        {
            if (drive.root == root)
                return drive.interfacePath;
        }
        return NB::String();
    }
    bool DriveRootExists(const NB::String& root) override
    {
        return missingRoots.count(std::wstring(root.GetData())) == 0;
    }
    void GetStandInDrives(DriveInterfaceList& list) override
    {
        ++standInQueries;
        list = standInDrives;
    }

    // Returns at once if a scan has already begun, since the flag is kept, and returns false if
    // none begins within kWaitMs.
    bool WaitForScanStart()
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return mScanStarted; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mReleased = true;
        mChanged.notify_all();
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mScanStarted = false;
    bool mReleased = false;
};

struct Report
{
    NB::String rootA;
    NB::String rootB;
};

// Keeps each report with its arrival time at the same index of mReports and mTimes. Both are
// filled under one lock, so once WaitForReports(n) has returned true, entry n - 1 can be read from
// either.
class RecordingReceiver : public LDiskFinder::LReceiver
{
public:
    void OnDisksFound(const NB::String& rootA, const NB::String& rootB) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mReports.push_back({rootA, rootB});
        mTimes.push_back(GetTickCount());
        mChanged.notify_all();
    }
    // Waits for at least count reports, so it cannot show that there were no more; tests compare
    // Count for that.
    bool WaitForReports(size_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                 [&] { return mReports.size() >= count; });
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mReports.size();
    }

    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<Report> mReports;
    std::vector<DWORD> mTimes;
};

// The settings share the caller's fake rather than copy it, so drives a test adds later are seen
// by the next scan.
DiskFinderSettings Settings(const NB::RCPtr<FakeDriveSystem>& system, DWORD searchTimeMs = 20000,
                            DWORD pauseMs = 10)
{
    DiskFinderSettings settings;
    settings.system = system;
    settings.searchTimeMs = searchTimeMs;
    settings.scanPauseMs = pauseMs;
    return settings;
}

} // namespace

// Calls the classification directly with a list and an existence check, so neither a finder nor a
// scan is involved.
TEST(DiskFinder, ClassifiesTheModuleDrivesByTheirInterfacePaths)
{
    struct Case
    {
        const char* name;
        std::vector<DriveInterface> drives;
        std::vector<std::wstring> missing;
        const wchar_t* rootA;
        const wchar_t* rootB;
    };
    const Case cases[] = {
        {"unit 0 on E, unit 1 on F", {{L"E:\\", kUnit0}, {L"F:\\", kUnit1}}, {}, L"E:\\", L"F:\\"},
        {"unit 0 on F, whatever the order of letters",
         {{L"E:\\", kUnit1}, {L"F:\\", kUnit0}},
         {},
         L"F:\\",
         L"E:\\"},
        {"other disks are not the module",
         {{L"C:\\", kIdeDisk}, {L"G:\\", kOtherDisk}, {L"H:\\", kUnit1}},
         {},
         L"",
         L"H:\\"},
        {"the marker is matched case-sensitively",
         {{L"E:\\", L"\\\\?\\USBSTOR#DISK&VEN_QUOREL&PROD_KESTRO#0001&0#{53f56307}"}},
         {},
         L"",
         L""},
        {"a drive whose root does not exist is left out",
         {{L"E:\\", kUnit0}, {L"F:\\", kUnit1}},
         {L"F:\\"},
         L"E:\\",
         L""},
        {"a drive without an interface path matches nothing", {{L"E:\\", L""}}, {}, L"", L""},
        {"a later drive overwrites an earlier one of its kind",
         {{L"E:\\", kUnit0}, {L"G:\\", kUnit0}},
         {},
         L"G:\\",
         L""},
        {"no drives", {}, {}, L"", L""},
    };
    for (const Case& c : cases)
    {
        std::set<std::wstring> missing(c.missing.begin(), c.missing.end());
        auto exists = [&](const NB::String& root) { return missing.count(root.GetData()) == 0; };
        // Filled beforehand to show that a root with no matching drive is cleared, not left as it
        // was.
        NB::String rootA(L"stale");
        NB::String rootB(L"stale");
        LDiskFinder::ClassifyModuleDrives(c.drives, exists, rootA, rootB);
        EXPECT_TRUE(rootA == c.rootA) << c.name;
        EXPECT_TRUE(rootB == c.rootB) << c.name;
    }
}

TEST(DiskFinder, FindDrivesWithATimeOutOfZeroScansOnce)
{
    NB::RCPtr<FakeDriveSystem> system(new FakeDriveSystem());
    system->drives = {{L"E:\\", kUnit0}};
    NB::RCPtr<LDiskFinder> finder(new LDiskFinder(nullptr, Settings(system)));
    NB::String rootA, rootB;
    // One drive of two is still a failure, yet the root that was found is handed back.
    EXPECT_EQ(E_FAIL, finder->FindDrives(rootA, rootB, 0));
    EXPECT_EQ(1, system->scans.load());
    EXPECT_TRUE(rootA == L"E:\\");
    EXPECT_TRUE(rootB.IsEmpty());

    // The second call succeeds only because it scans afresh and does not reuse the first result.
    system->drives.push_back({L"F:\\", kUnit1});
    EXPECT_EQ(S_OK, finder->FindDrives(rootA, rootB, 0));
    EXPECT_TRUE(rootB == L"F:\\");
}

TEST(DiskFinder, FindDrivesScansWithPausesUntilBothDrivesAppear)
{
    NB::RCPtr<FakeDriveSystem> system(new FakeDriveSystem());
    system->drives = {{L"K:\\", kUnit0}, {L"L:\\", kUnit1}};
    // Scans 1 to 3 see nothing and scan 4 sees both drives, which puts three pauses of 20 ms
    // between them: 60 ms, checked as at least 50.
    system->drivesAppearAfterScans = 3;
    NB::RCPtr<LDiskFinder> finder(new LDiskFinder(nullptr, Settings(system, 20000, 20)));
    NB::String rootA, rootB;
    DWORD start = GetTickCount();
    // The time-out is only an upper bound; the search returns as soon as both drives are there.
    EXPECT_EQ(S_OK, finder->FindDrives(rootA, rootB, kWaitMs));
    EXPECT_EQ(4, system->scans.load());
    EXPECT_GE(GetTickCount() - start, 3u * 20u - 10u); // three pauses, give or take the clock's step
    EXPECT_TRUE(rootA == L"K:\\");
    EXPECT_TRUE(rootB == L"L:\\");
}

TEST(DiskFinder, ABackgroundSearchThatFindsNothingReportsEmptyRootsAfterItsTime)
{
    NB::RCPtr<FakeDriveSystem> system(new FakeDriveSystem());
    system->drives = {{L"C:\\", kIdeDisk}};
    NB::RCPtr<RecordingReceiver> receiver(new RecordingReceiver());
    constexpr DWORD kSearchMs = 300;
    constexpr DWORD kPauseMs = 50;
    NB::RCPtr<LDiskFinder> finder(new LDiskFinder([receiver]
                                                  { return NB::RCPtr<LDiskFinder::LReceiver>(receiver); },
                                                  Settings(system, kSearchMs, kPauseMs)));
    DWORD start = GetTickCount();
    finder->Start();
    ASSERT_TRUE(receiver->WaitForReports(1));
    EXPECT_TRUE(receiver->mReports[0].rootA.IsEmpty());
    EXPECT_TRUE(receiver->mReports[0].rootB.IsEmpty());
    // The lower bound is 280 ms, which leaves room for the coarse steps of GetTickCount. The
    // unsigned difference stays right even if the counter wraps in between.
    EXPECT_GE(receiver->mTimes[0] - start, kSearchMs - 20);
    // It paused between scans instead of spinning.
    EXPECT_LE(system->scans.load(), static_cast<int>(kSearchMs / kPauseMs) + 2);
}

TEST(DiskFinder, FindDrivesIsRefusedAndAStartIgnoredWhileABackgroundSearchRuns)
{
    NB::RCPtr<FakeDriveSystem> system(new FakeDriveSystem());
    system->drives = {{L"E:\\", kUnit0}, {L"F:\\", kUnit1}};
    // Holds the search inside its first scan, so the checks below surely meet a running search
    // however fast the machine is.
    system->holdScans = true;
    NB::RCPtr<RecordingReceiver> receiver(new RecordingReceiver());
    NB::RCPtr<LDiskFinder> finder(new LDiskFinder(
        [receiver] { return NB::RCPtr<LDiskFinder::LReceiver>(receiver); }, Settings(system)));
    finder->Start();
    ASSERT_TRUE(system->WaitForScanStart());
    EXPECT_TRUE(finder->IsSearching());

    NB::String rootA(L"untouched A");
    NB::String rootB(L"untouched B");
    // The refusal must come before the arguments are touched, hence the marked strings.
    EXPECT_EQ(E_ACCESSDENIED, finder->FindDrives(rootA, rootB, 0));
    EXPECT_TRUE(rootA == L"untouched A");
    EXPECT_TRUE(rootB == L"untouched B");
    finder->Start(); // ignored

    system->Release();
    ASSERT_TRUE(receiver->WaitForReports(1));
    EXPECT_TRUE(receiver->mReports[0].rootA == L"E:\\");
    EXPECT_TRUE(receiver->mReports[0].rootB == L"F:\\");
    // Both drives are there in the first scan, so one search needs just one; a second search would
    // have raised the count.
    EXPECT_EQ(1, system->scans.load());
    // Only one search ran: wait for the finder to be idle, then count the reports.
    finder.Reset();
    EXPECT_EQ(1u, receiver->Count());
}

TEST(DiskFinder, WithoutAReceiverTheBackgroundSearchDoesNotRun)
{
    NB::RCPtr<FakeDriveSystem> system(new FakeDriveSystem());
    // A provider is given, but it returns a null receiver. With nobody to report to, the search
    // must end before its first scan.
    NB::RCPtr<LDiskFinder> finder(
        new LDiskFinder([] { return NB::RCPtr<LDiskFinder::LReceiver>(); }, Settings(system)));
    finder->Start();
    finder.Reset(); // waits for the search, had it run
    EXPECT_EQ(0, system->scans.load());
}

TEST(DiskFinder, ReleasingTheFinderEndsASearchInProgress)
{
    // The fake has no drives, so the search cannot succeed early and is still under way when the
    // finder is released.
    NB::RCPtr<FakeDriveSystem> system(new FakeDriveSystem());
    NB::RCPtr<RecordingReceiver> receiver(new RecordingReceiver());
    // A search that would run for ten minutes; the release must not wait for it to end. The bound is
    // far above what a release takes even on a loaded machine, and far below the search's time.
    constexpr DWORD kSearchMs = 600000;
    NB::RCPtr<LDiskFinder> finder(new LDiskFinder(
        [receiver] { return NB::RCPtr<LDiskFinder::LReceiver>(receiver); }, Settings(system, kSearchMs, 20)));
    finder->Start();
    const ULONGLONG start = GetTickCount64();
    finder.Reset();
    EXPECT_LT(GetTickCount64() - start, ULONGLONG(kWaitMs));
    EXPECT_EQ(0u, receiver->Count()); // a cancelled search reports nothing
}

TEST(DiskFinder, TheSimulatedModulesDrivesCountOnlyWhenTheSystemShowsNone)
{
    NB::RCPtr<FakeDriveSystem> system(new FakeDriveSystem());
    system->standInDrives = {{L"K:\\", kUnit0}, {L"L:\\", kUnit1}};
    NB::RCPtr<LDiskFinder> finder(new LDiskFinder(nullptr, Settings(system)));
    NB::String rootA, rootB;
    EXPECT_EQ(S_OK, finder->FindDrives(rootA, rootB, 0));
    EXPECT_TRUE(rootA == L"K:\\");
    EXPECT_TRUE(rootB == L"L:\\");

    system->drives = {{L"E:\\", kUnit0}};
    EXPECT_EQ(E_FAIL, finder->FindDrives(rootA, rootB, 0));
    EXPECT_TRUE(rootA == L"E:\\");
    EXPECT_TRUE(rootB.IsEmpty());
    EXPECT_EQ(1, system->standInQueries.load());
}

TEST(DiskFinder, FindsTheSimulatedModulesTwoDrives)
{
    StandInPorts standIn;
    ASSERT_TRUE(standIn.IsLoaded());
    TempDrive driveA(L"a");
    TempDrive driveB(L"b");
    ASSERT_TRUE(driveA.IsMapped());
    ASSERT_TRUE(driveB.IsMapped());
    ASSERT_EQ(0, standIn.SetDriveRoots(driveA.Root().c_str(), driveB.Root().c_str()));

    NB::RCPtr<LDiskFinder> finder(new LDiskFinder());
    NB::String rootA, rootB;
    EXPECT_EQ(S_OK, finder->FindDrives(rootA, rootB, 0));
    EXPECT_TRUE(rootA == driveA.Root().c_str());
    EXPECT_TRUE(rootB == driveB.Root().c_str());

    // Without drive B mapped, only root A is found.
    driveB.Unmap();
    // SetDriveRoots is not called again, so the only change is that B's root no longer exists.
    EXPECT_EQ(E_FAIL, finder->FindDrives(rootA, rootB, 0));
    EXPECT_TRUE(rootA == driveA.Root().c_str());
    EXPECT_TRUE(rootB.IsEmpty());
    standIn.SetDriveRoots(L"K:\\", L"L:\\");
}
