// What a browser's owner keeps of the engine's folder monitors and when it rebuilds the browser: the
// real engine's monitors scanning folders of a temporary root, their reports taken one by one.

#include "Panel/UI/Browsers/BrowserRoots.h"
#include "Panel/UI/tests/BrowserTestSupport.h"

#include "Panel/DeviceLink/DiskMonitor.h"

using namespace BrowserTest;
using NB::ConstRCPtr;
using NB::RCPtr;
using Rows = std::vector<std::wstring>;

namespace
{

const LBrowserRoots::Root kUserSamples{KestroFolderPath::RootBSamples, L"USER SAMPLES"};
const LBrowserRoots::Root kPresetSamples{KestroFolderPath::RootASamples, L"PRESET SAMPLES"};

class BrowserRootsTest : public BrowserBench<EditorTest::EditorEngineTest>
{
protected:
    void SetUp() override
    {
        BrowserBench::SetUp();
        if (HasFatalFailure())
            return;
        mEngine->GetFolders().SetRoots(NB::String((mRootA.Temp().Path() + L"\\").c_str()),
                                       NB::String((mRootB.Temp().Path() + L"\\").c_str()));
        // The test scans itself, so that each report is one it made.
        for (const KestroFolderPath kind :
             {KestroFolderPath::RootASamples, KestroFolderPath::RootBSamples, KestroFolderPath::RootBKits})
            mEngine->GetFolderMonitor(kind)->Stop();
        mTree = Find<LFileSystemTreeView>(L"treeCell/tree");
        ASSERT_TRUE(mTree);
    }
    void TearDown() override
    {
        mTree.Reset();
        BrowserBench::TearDown();
    }

    // The monitor of the kind scans its folder now; the report it would post.
    ConstRCPtr<NB::LRefCountedObject> Scan(KestroFolderPath kind)
    {
        const RCPtr<LDiskMonitor> monitor = mEngine->GetFolderMonitor(kind);
        const NB::FileTreeNodePtr before = monitor->GetFileTree();
        monitor->Run(nullptr);
        return ConstRCPtr<NB::LRefCountedObject>(
            new LDiskMonitorStateChangeData(monitor, monitor->GetFileTree(), before));
    }

    LContentFolder mRootA{L"rootA"};
    LContentFolder mRootB{L"rootB"};
    RCPtr<LFileSystemTreeView> mTree;
};

} // namespace

// The kit and instrument browsers: nothing is shown until both folders have reported, then every
// new snapshot of either rebuilds the browser, and a report without a new scan does not.
TEST_F(BrowserRootsTest, ABrowserOfTwoFoldersIsRebuiltOnceBothHaveReported)
{
    LBrowserRoots roots(kUserSamples, kPresetSamples, L"*.wav", true);
    mRootB.Write({L"SAMPLES\\Kick.wav"});
    mRootA.Write({L"SAMPLES\\Snare.wav"});

    struct Step
    {
        const char* what;
        std::function<ConstRCPtr<NB::LRefCountedObject>()> report;
        bool rebuild;
    };
    const Step steps[] = {
        {"the user folder's first scan", [&] { return Scan(KestroFolderPath::RootBSamples); }, false},
        {"the user folder again, unchanged", [&] { return Scan(KestroFolderPath::RootBSamples); }, false},
        {"another kind's folder", [&] { return Scan(KestroFolderPath::RootBKits); }, false},
        {"no report of a monitor", [&] { return ConstRCPtr<NB::LRefCountedObject>(NB::MakeStringTag(L"x")); },
         false},
        {"no payload", [&] { return ConstRCPtr<NB::LRefCountedObject>(); }, false},
        {"the preset folder's first scan", [&] { return Scan(KestroFolderPath::RootASamples); }, true},
        {"a file added to the user folder",
         [&]
         {
             mRootB.Write({L"SAMPLES\\Hat.wav"});
             return Scan(KestroFolderPath::RootBSamples);
         },
         true},
        {"the preset folder again, unchanged", [&] { return Scan(KestroFolderPath::RootASamples); }, false},
    };
    for (const Step& step : steps)
        EXPECT_EQ(step.rebuild, roots.TakeChange(step.report())) << step.what;

    roots.Rebuild(*mTree);
    EXPECT_EQ((Rows{L"USER SAMPLES", L"  Hat.wav", L"  Kick.wav", L"PRESET SAMPLES", L"  Snare.wav"}),
              AllRows(*mTree));
    EXPECT_EQ(Text(mRootB.Folder()) + L"SAMPLES\\Hat.wav", Text(mTree->GetItemPath(1)));
}

// The sample browser follows each folder on its own.
TEST_F(BrowserRootsTest, ABrowserThatNeedsNotWaitIsRebuiltOnEveryNewSnapshot)
{
    LBrowserRoots roots(kUserSamples, kPresetSamples, L"*.wav", false);
    mRootB.Write({L"SAMPLES\\Kick.wav"});

    EXPECT_TRUE(roots.TakeChange(Scan(KestroFolderPath::RootBSamples)));
    EXPECT_FALSE(roots.TakeChange(Scan(KestroFolderPath::RootBSamples)));
    ASSERT_TRUE(roots.GetSnapshot(0));
    EXPECT_FALSE(roots.GetSnapshot(1));

    roots.Rebuild(*mTree);
    EXPECT_EQ((Rows{L"USER SAMPLES", L"  Kick.wav", L"PRESET SAMPLES"}), AllRows(*mTree));
}

// A rebuild replaces the rows: nothing of the earlier ones stays, and the folders start closed.
TEST_F(BrowserRootsTest, ARebuildReplacesEveryRow)
{
    LBrowserRoots roots(kUserSamples, kPresetSamples, L"*.wav", false);
    mRootB.Write({L"SAMPLES\\Toms\\Floor.wav"});
    roots.TakeChange(Scan(KestroFolderPath::RootBSamples));
    roots.Rebuild(*mTree);
    Open(*mTree, L"USER SAMPLES");
    Open(*mTree, L"Toms");

    ASSERT_TRUE(DeleteFileW(mRootB.PathOf(L"SAMPLES\\Toms\\Floor.wav").c_str()));
    mRootB.Write({L"SAMPLES\\Ride.wav"});
    EXPECT_TRUE(roots.TakeChange(Scan(KestroFolderPath::RootBSamples)));
    roots.Rebuild(*mTree);

    EXPECT_EQ((Rows{L"USER SAMPLES", L"  Ride.wav", L"PRESET SAMPLES"}), AllRows(*mTree));
    EXPECT_EQ((Rows{L"USER SAMPLES", L"PRESET SAMPLES"}), ShownRows(*mTree));
}
