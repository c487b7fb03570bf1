#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/DeviceLink/tests/TempDrive.h"
#include "NBFramework/TestSupport/TempFolder.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Notification/NotificationClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace NB;
using NBTest::WaitUntil;
namespace FileTree = NB::FileSystemTreeNodeUtils;

namespace
{

// Hears the monitors' reports at the "application" centre, as the engine does.
class ChangeRecorder : public LNotificationClient
{
public:
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>&,
                                const ConstRCPtr<LNotification>& notification) override
    {
        auto change = ConstRCPtr<LDiskMonitorStateChangeData>::CastFrom(notification->GetParam());
        if (change)
            mChanges.push_back(change);
        return S_OK;
    }

    std::vector<ConstRCPtr<LDiskMonitorStateChangeData>> mChanges;
};

struct Fixture
{
    RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    RCPtr<ChangeRecorder> recorder{new ChangeRecorder()};

    Fixture()
    {
        // A monitor of an earlier test may have posted its last report after that test ended: it is
        // delivered before this test starts listening, so the counts below are this test's own.
        center->ProcessQueue(false);
        recorder->Subscribe(center, NID_DISK_MONITOR_STATE_CHANGE);
    }
    ~Fixture()
    {
        center->ProcessQueue(false);
        recorder->UnsubscribeAll();
    }
    // Delivers what the monitors posted; the number of reports heard so far.
    size_t Drain()
    {
        center->ProcessQueue(false);
        return recorder->mChanges.size();
    }
    // Drains until count reports have been heard or the wait is over; the monitor posts without
    // waking anyone.
    bool WaitForChanges(size_t count)
    {
        return WaitUntil([&] { return Drain() >= count; });
    }
    static RCPtr<LDiskMonitor> MakeMonitor(const std::wstring& folder, int periodMs = 60000)
    {
        RCPtr<LDiskMonitor> monitor(new LDiskMonitor(periodMs));
        EXPECT_EQ(0, monitor->SetFolder(folder.c_str(), L"*.wav"));
        return monitor;
    }
};

} // namespace

TEST(DiskMonitor, RefusesToStartWithoutFolderAndFilterOrToChangeThemWhileStarted)
{
    NBTest::TempFolder folder(L"rules");
    RCPtr<LDiskMonitor> monitor(new LDiskMonitor(60000));
    EXPECT_EQ(1, monitor->Stop());
    EXPECT_EQ(E_FAIL, monitor->Start());
    EXPECT_EQ(0, monitor->SetFolder(folder.Path().c_str(), L""));
    EXPECT_EQ(E_FAIL, monitor->Start());
    EXPECT_EQ(0, monitor->SetFolder(folder.Path().c_str(), L"*.wav"));
    EXPECT_EQ(1, monitor->SetFolder(folder.Path().c_str(), L"*.wav"));
    EXPECT_EQ(0, monitor->Start());
    EXPECT_EQ(1, monitor->Start());
    EXPECT_EQ(1, monitor->SetFolder(folder.Path().c_str(), L"*.wav"));
    EXPECT_EQ(E_FAIL, monitor->SetFolder(folder.Path().c_str(), L"*.kkt"));
    EXPECT_EQ(0, monitor->Stop());
    EXPECT_EQ(1, monitor->Stop());
    EXPECT_TRUE(monitor->GetFolder() == folder.Path().c_str());
}

TEST(DiskMonitor, TheFirstSnapshotAlwaysReportsEvenForAnEmptyFolder)
{
    Fixture fixture;
    NBTest::TempFolder folder(L"first");
    RCPtr<LDiskMonitor> monitor = Fixture::MakeMonitor(folder.Path());
    monitor->Run(nullptr);
    ASSERT_EQ(1u, fixture.Drain());
    const ConstRCPtr<LDiskMonitorStateChangeData>& change = fixture.recorder->mChanges[0];
    EXPECT_EQ(monitor.Get(), change->GetDiskMonitor().Get());
    EXPECT_TRUE(FileTree::GetNodeText(*change->GetNewTree()) == folder.Path().c_str());
    EXPECT_TRUE(FileTree::GetNodeText(*change->GetOldTree()).IsEmpty());
    EXPECT_EQ(change->GetNewTree().Get(), monitor->GetFileTree().Get());

    // Nothing changed: nothing reported.
    monitor->Run(nullptr);
    EXPECT_EQ(1u, fixture.Drain());
}

// A view reads the monitor's newest snapshot when it hears a report (a later scan may have replaced
// the one the report carries). The UI thread is woken as soon as a report is posted, so it may hear
// it while the monitor's thread is still running: the report's tree must already be the snapshot,
// or the view keeps its old rows and, the snapshot being current a moment later, no report follows.
TEST(DiskMonitor, AReportHeardAtOnceFindsItsTreeAlreadyTheSnapshot)
{
    Fixture fixture;
    NBTest::TempFolder folder(L"heard");
    RCPtr<LDiskMonitor> monitor = Fixture::MakeMonitor(folder.Path());

    class SnapshotChecker : public LNotificationClient
    {
    public:
        HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>&,
                                    const ConstRCPtr<LNotification>& notification) override
        {
            auto change = ConstRCPtr<LDiskMonitorStateChangeData>::CastFrom(notification->GetParam());
            if (!change)
                return S_OK;
            if (change->GetDiskMonitor()->GetFileTree().Get() != change->GetNewTree().Get())
                ++mBehind;
            ++mHeard;
            return S_OK;
        }
        std::atomic<int> mHeard{0};
        std::atomic<int> mBehind{0};
    };
    RCPtr<SnapshotChecker> checker(new SnapshotChecker());
    checker->Subscribe(fixture.center, NID_DISK_MONITOR_STATE_CHANGE);

    // A thread that drains as the UI thread does, named as the one to wake, but the whole time: it
    // hears each report the moment it is posted, while the monitor's thread is still waking it.
    std::atomic<bool> stop{false};
    std::atomic<bool> ready{false};
    std::thread drainer(
        [&]
        {
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            LNotificationCenterManager::SetDrainingThread(GetCurrentThreadId());
            ready = true;
            const RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
            while (!stop)
            {
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                {
                }
                manager->ProcessQueues(false);
            }
            LNotificationCenterManager::SetDrainingThread(0);
        });
    ASSERT_TRUE(WaitUntil([&] { return ready.load(); }));
    constexpr int kReports = 150;
    bool allHeard = true;
    for (int run = 0; run < kReports && allHeard; ++run)
    {
        // Every scan differs from the last: the file is there on even runs only. Each report is heard
        // before the next scan, so the snapshot it finds is its own tree or an older one.
        if (run % 2 == 0)
            folder.WriteFile(L"tom.wav");
        else
            NBTest::RemoveTree(folder.Path() + L"\\tom.wav");
        monitor->Run(nullptr);
        allHeard = WaitUntil([&] { return checker->mHeard == run + 1; });
    }
    stop = true;
    drainer.join();
    checker->UnsubscribeAll();
    ASSERT_TRUE(allHeard) << checker->mHeard;
    EXPECT_EQ(0, checker->mBehind.load()) << "reports heard before the monitor took their tree";
}

TEST(DiskMonitor, ARenameIsAChangeNewContentsAreNot)
{
    Fixture fixture;
    NBTest::TempFolder folder(L"rename");
    folder.WriteFile(L"kick.wav", "one");
    RCPtr<LDiskMonitor> monitor = Fixture::MakeMonitor(folder.Path());
    monitor->Run(nullptr);
    ASSERT_EQ(1u, fixture.Drain());

    folder.WriteFile(L"kick.wav", "other contents");
    monitor->Run(nullptr);
    EXPECT_EQ(1u, fixture.Drain());

    folder.Rename(L"kick.wav", L"snare.wav");
    monitor->Run(nullptr);
    ASSERT_EQ(2u, fixture.Drain());
    const ConstRCPtr<LDiskMonitorStateChangeData>& change = fixture.recorder->mChanges[1];
    EXPECT_TRUE(FileTree::GetNodeText(*change->GetOldTree()->GetChild(0)) == L"kick.wav");
    EXPECT_TRUE(FileTree::GetNodeText(*change->GetNewTree()->GetChild(0)) == L"snare.wav");
}

TEST(DiskMonitor, ARemovedDriveIsReportedOnceAsAnEmptyTree)
{
    Fixture fixture;
    TempDrive drive(L"monitor");
    ASSERT_TRUE(drive.IsMapped());
    CreateDirectoryW((drive.Folder() + L"\\SAMPLES").c_str(), nullptr);
    CloseHandle(CreateFileW((drive.Folder() + L"\\SAMPLES\\kick.wav").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr));
    RCPtr<LDiskMonitor> monitor = Fixture::MakeMonitor(drive.Root() + L"SAMPLES");
    monitor->Run(nullptr);
    ASSERT_EQ(1u, fixture.Drain());
    EXPECT_EQ(1, fixture.recorder->mChanges[0]->GetNewTree()->GetChildCount());

    drive.Unmap();
    monitor->Run(nullptr);
    ASSERT_EQ(2u, fixture.Drain());
    const FileTreeNodePtr& emptied = fixture.recorder->mChanges[1]->GetNewTree();
    EXPECT_EQ(0, emptied->GetChildCount());
    EXPECT_TRUE(FileTree::GetNodeText(*emptied).IsEmpty());

    monitor->Run(nullptr);
    monitor->Run(nullptr);
    EXPECT_EQ(2u, fixture.Drain());
}

TEST(DiskMonitor, AnAbsentDriveWithAnEmptySnapshotReportsNothing)
{
    Fixture fixture;
    TempDrive drive(L"absent");
    ASSERT_TRUE(drive.IsMapped());
    std::wstring folder = drive.Root() + L"KITS";
    drive.Unmap();
    RCPtr<LDiskMonitor> monitor = Fixture::MakeMonitor(folder);
    monitor->Run(nullptr);
    EXPECT_EQ(0u, fixture.Drain());
}

TEST(DiskMonitor, WhileStartedItSnapshotsEveryPeriodAndAfterARestartComparesWithTheKeptSnapshot)
{
    Fixture fixture;
    NBTest::TempFolder folder(L"started");
    RCPtr<LDiskMonitor> monitor = Fixture::MakeMonitor(folder.Path(), 30);
    ASSERT_EQ(0, monitor->Start());
    ASSERT_TRUE(fixture.WaitForChanges(1));
    folder.WriteFile(L"ride.wav");
    ASSERT_TRUE(fixture.WaitForChanges(2));
    ASSERT_EQ(0, monitor->Stop());
    uint32_t runs = monitor->GetRunCount();
    EXPECT_GE(runs, 2u);

    // Started again with the folder unchanged: the kept snapshot matches, nothing is reported.
    ASSERT_EQ(0, monitor->Start());
    ASSERT_TRUE(WaitUntil([&] { return monitor->GetRunCount() >= runs + 2; })); // two more snapshots
    ASSERT_EQ(0, monitor->Stop());
    EXPECT_EQ(2u, fixture.Drain());
}
