// The content folders on their own: the monitors of a range of kinds started and stopped, as the
// import's remount does with root A's three and the shut-down with all six; the report of the user
// drive coming back.

#include "Panel/Engine/EngineFolders.h"

#include "NBFramework/Notification/NotificationCenter.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/DeviceLink/FileSystemTreeNodeUtils.h"

#include <gtest/gtest.h>

namespace
{

using Kind = KestroFolderPath;

class EngineFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NB::GetApplicationNotificationCenter()->Clear();
        mFolders.SetRoots(L"E:\\", L"F:\\");
    }
    void TearDown() override
    {
        mFolders.StopMonitors(Kind::RootASamples, kKestroFolderKindCount);
        NB::GetApplicationNotificationCenter()->Clear();
    }

    // Which of the six monitors run, by kind.
    std::vector<bool> Started()
    {
        std::vector<bool> started;
        for (int32_t kind = 0; kind < kKestroFolderKindCount; ++kind)
            started.push_back(mFolders.GetFolderMonitor(Kind(kind))->IsStarted());
        return started;
    }

    LEngineFolders mFolders;
};

// A tree with the given number of files below its root.
NB::FileTreeNodePtr TreeWith(int files)
{
    NB::FileTreeNodePtr root = NB::FileSystemTreeNodeUtils::CreateNode(L"root");
    for (int i = 0; i < files; ++i)
        root->AddChild(NB::FileSystemTreeNodeUtils::CreateNode(NB::String::Format(L"file%d.kin", i)));
    return root;
}

} // namespace

TEST_F(EngineFoldersTest, StartsAndStopsTheMonitorsOfARangeOfKindsOnly)
{
    const struct
    {
        bool start;
        Kind first;
        int32_t count;
        std::vector<bool> started; // by kind, afterwards
    } steps[] = {
        {true, Kind::RootASamples, 3, {true, true, true, false, false, false}},
        {false, Kind::RootAKits, 1, {true, false, true, false, false, false}},
        {true, Kind::RootBInstruments, 3, {true, false, true, false, false, true}}, // past the six: ignored
        {false, Kind::RootASamples, 3, {false, false, false, false, false, true}},
        {true, Kind::RootBSamples, 3, {false, false, false, true, true, true}},
        {false, Kind::RootASamples, kKestroFolderKindCount, {false, false, false, false, false, false}},
    };
    for (const auto& step : steps)
    {
        if (step.start)
            mFolders.StartMonitors(step.first, step.count);
        else
            mFolders.StopMonitors(step.first, step.count);
        EXPECT_EQ(step.started, Started()) << step.start << " " << int(step.first) << " " << step.count;
    }
    // Each runs on its kind's folder.
    EXPECT_TRUE(mFolders.GetFolderMonitor(Kind::RootBKits)->GetFolder() == L"F:\\KITS\\");
}

TEST_F(EngineFoldersTest, TheUserDriveIsBackWhenItsInstrumentsFolderGetsContent)
{
    const struct
    {
        Kind kind;
        int newFiles;
        int oldFiles;
        bool back;
    } reports[] = {
        {Kind::RootBInstruments, 1, 0, true},  {Kind::RootBInstruments, 2, 1, false},
        {Kind::RootBInstruments, 0, 2, false}, {Kind::RootAInstruments, 1, 0, false},
        {Kind::RootBSamples, 1, 0, false},
    };
    for (const auto& report : reports)
    {
        const NB::RCPtr<LDiskMonitor> monitor = mFolders.GetFolderMonitor(report.kind);
        const LDiskMonitorStateChangeData change(monitor, TreeWith(report.newFiles),
                                                 TreeWith(report.oldFiles));
        EXPECT_EQ(report.back, mFolders.OnDiskMonitorStateChange(change)) << int(report.kind);
    }
    // A monitor of none of the six folders is not counted.
    const NB::RCPtr<LDiskMonitor> stray(new LDiskMonitor());
    stray->SetFolder(L"E:\\OTHER\\", L"*.kin");
    EXPECT_FALSE(
        mFolders.OnDiskMonitorStateChange(LDiskMonitorStateChangeData(stray, TreeWith(1), TreeWith(0))));
    EXPECT_EQ(2u, mFolders.GetScannedFolderCount()); // root A's instruments and root B's samples
}
