// The engine's content folders: paths by kind, sample paths, the scanned count, the drives of the
// simulated module found and watched, and the start-up without the module's MIDI port.

#include "Panel/Engine/tests/EngineTestSupport.h"

#include "NBFramework/MidiAndAudio/Midi/MidiCommInterface.h"
#include "NBFramework/MidiAndAudio/Midi/MidiDriver.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/DeviceLink/FileSystemTreeNodeUtils.h"
#include "Simulator/Pomarch/SimulatedPorts.h"

using namespace EngineTest;
using Kind = LRootModuleEngine::KestroFolderPath;

namespace
{

using RootModuleEngineFolderTest = EngineFixture;

// A tree with the given number of files below its root.
NB::FileTreeNodePtr TreeWith(int files)
{
    // TreeWith(0) returns this root without children, which stands for a folder that was scanned
    // and found empty.
    NB::FileTreeNodePtr root = NB::FileSystemTreeNodeUtils::CreateNode(L"root");
    for (int i = 0; i < files; ++i)
        root->AddChild(NB::FileSystemTreeNodeUtils::CreateNode(NB::String::Format(L"file%d.wav", i)));
    return root;
}

// Hands the engine a monitor report as the application centre would.
void Report(LRootModuleEngine& engine, const RCPtr<LDiskMonitor>& monitor, int newFiles, int oldFiles)
{
    // The new tree comes before the old one; swapping them would turn a folder that gained files
    // into one that lost them.
    const RCPtr<LDiskMonitorStateChangeData> change(
        new LDiskMonitorStateChangeData(monitor, TreeWith(newFiles), TreeWith(oldFiles)));
    // Calls the handler directly, so the engine has dealt with the report when Report returns.
    // What the engine posts in response still needs a drain before the recorder sees it.
    engine.ProcessNotification(NB::GetApplicationNotificationCenter(),
                               NB::LNotification::Create(NID_DISK_MONITOR_STATE_CHANGE, change));
}

// A running total kept by the simulator, so tests compare it before and after a step instead of
// expecting a fixed number.
int32_t ReceivedMessages(LSimulatorHandle& simulator)
{
    return simulator.Find<KSIM_GetReceivedMessageCountFn>("KSIM_GetReceivedMessageCount")();
}

} // namespace

// Uses an engine that is made but not started, since the mapping between kinds and paths depends
// on nothing but the roots set here.
TEST_F(RootModuleEngineFolderTest, FolderPathsFollowTheRootsAndTheKind)
{
    mEngine = LTestEngine::Make();
    EXPECT_EQ(NB::String(L"SAMPLES\\"), mEngine->GetFolderPath(Kind::RootBSamples)); // no roots yet
    mEngine->GetFolders().SetRoots(L"E:\\", L"F:\\");
    // None and a value outside the enumeration both give an empty path instead of falling back to
    // one of the roots.
    const struct
    {
        Kind kind;
        const wchar_t* path;
    } paths[] = {{Kind::RootASamples, L"E:\\SAMPLES\\"},
                 {Kind::RootAKits, L"E:\\KITS\\"},
                 {Kind::RootAInstruments, L"E:\\INSTRUMENTS\\"},
                 {Kind::RootBSamples, L"F:\\SAMPLES\\"},
                 {Kind::RootBKits, L"F:\\KITS\\"},
                 {Kind::RootBInstruments, L"F:\\INSTRUMENTS\\"},
                 {Kind::None, L""},
                 {Kind(-1), L""}};
    for (const auto& c : paths)
        EXPECT_EQ(NB::String(c.path), mEngine->GetFolderPath(c.kind)) << int(c.kind);

    // The way back from path to kind is an exact text match: a missing final backslash or a drive
    // letter in the other case gives None.
    const struct
    {
        const wchar_t* path;
        Kind kind;
    } kinds[] = {{L"F:\\KITS\\", Kind::RootBKits},
                 {L"F:\\KITS", Kind::None},
                 {L"f:\\KITS\\", Kind::None},
                 {L"E:\\SAMPLES\\", Kind::RootASamples},
                 {L"", Kind::None}};
    for (const auto& c : kinds)
        EXPECT_EQ(c.kind, mEngine->GetFolderKind(c.path)) << NB::String(c.path).ToUtf8().GetData();

    // Being on the drive is not enough: the path must lie below one of the content folders, which
    // is why F:\OTHER is refused although F: is root B.
    EXPECT_TRUE(mEngine->IsInRootAFolders(L"E:\\KITS\\My.kkt"));
    EXPECT_FALSE(mEngine->IsInRootAFolders(L"F:\\KITS\\My.kkt"));
    EXPECT_TRUE(mEngine->IsInRootBFolders(L"F:\\INSTRUMENTS\\Snare.kin"));
    EXPECT_FALSE(mEngine->IsInRootBFolders(L"F:\\OTHER\\Snare.kin"));
    EXPECT_FALSE(mEngine->GetFolderMonitor(Kind::None));
}

// A leading colon marks a path below root B's SAMPLES folder, and a relative path without one
// belongs to root A's. Full paths pass through unchanged, and an empty path stays empty instead of
// becoming the bare samples folder.
TEST_F(RootModuleEngineFolderTest, StoredSamplePathsResolveUnderTheirRoot)
{
    mEngine = LTestEngine::Make();
    mEngine->GetFolders().SetRoots(L"E:\\", L"F:\\");
    const struct
    {
        const wchar_t* stored;
        const wchar_t* resolved;
    } cases[] = {{L":Drums\\Snare.wav", L"F:\\SAMPLES\\Drums\\Snare.wav"},
                 {L"Drums\\Snare.wav", L"E:\\SAMPLES\\Drums\\Snare.wav"},
                 {L"E:\\SAMPLES\\Kick.wav", L"E:\\SAMPLES\\Kick.wav"},
                 {L"F:\\SAMPLES\\Kick.wav", L"F:\\SAMPLES\\Kick.wav"},
                 {L"", L""}};
    for (const auto& c : cases)
        EXPECT_EQ(NB::String(c.resolved), mEngine->ResolveSamplePath(c.stored))
            << NB::String(c.stored).ToUtf8().GetData();
}

TEST_F(RootModuleEngineFolderTest, ASampleFilePathNeedsAZone)
{
    Start();
    mEngine->GetFolders().SetRoots(L"E:\\", L"F:\\");
    // The first index past the engine's own sample slots, which makes it the first slot belonging
    // to a zone.
    const int32_t zone = LRootModuleEngine::kSampleSlotFirst + LRootModuleEngine::kSampleSlotOwnCount;
    NB::Variant path;
    path.SetString(":Loops\\Ride.wav");
    // A result of zero or more counts as success. The path is set in its stored form with the
    // colon, and the getter below is expected to return it resolved.
    ASSERT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(zone), path));
    EXPECT_EQ(NB::String(L"F:\\SAMPLES\\Loops\\Ride.wav"), mEngine->GetSampleFilePath(zone));
    EXPECT_EQ(NB::String(), mEngine->GetSampleFilePath(0));  // the kit's level
    EXPECT_EQ(NB::String(), mEngine->GetSampleFilePath(-2)); // no module
}

TEST_F(RootModuleEngineFolderTest, MonitorReportsCountTheScannedFolders)
{
    Start();
    mEngine->GetFolders().SetRoots(L"E:\\", L"F:\\");
    // Draining first delivers what Start left in the queue, so that Clear can discard it. Clearing
    // alone would let those notifications arrive during the first step.
    mRecorder->Drain();
    mRecorder->Clear();
    // Indexed by the kind's number, which the steps below use to choose the reporting monitor.
    RCPtr<LDiskMonitor> monitors[LRootModuleEngine::kFolderKindCount];
    for (int32_t kind = 0; kind < LRootModuleEngine::kFolderKindCount; ++kind)
    {
        monitors[kind] = mEngine->GetFolderMonitor(Kind(kind));
        ASSERT_TRUE(monitors[kind]);
        EXPECT_EQ(monitors[kind].Get(), mEngine->GetFolderMonitor(Kind(kind)).Get()); // one per kind
    }

    // The steps build on each other, so their order matters. Folder 3 is first counted with one
    // file, making four. Later it goes from two files to none and the count drops from six to
    // five; the same report again changes nothing, and two new files bring it back to six.
    const struct
    {
        int kind;
        int newFiles;
        int oldFiles;
        unsigned count; // the scanned count afterwards
        bool announced; // a count notification was posted
        // clang-format off
    } steps[] = {
        {0, 3, 0, 1, true},  {0, 4, 3, 1, false}, // a second report of the same folder
        {1, 0, 0, 2, true},                        // an empty folder counts from its first report
        {2, 1, 0, 3, true},  {3, 1, 0, 4, true},  {4, 1, 0, 5, true}, {5, 1, 0, 6, true},
        {3, 0, 2, 5, true},                        // lost its content
        {3, 0, 2, 5, false},                       // already not counted
        {3, 2, 0, 6, true},
    };
    // clang-format on
    for (const auto& step : steps)
    {
        // Forgets the previous step's notifications, so the payloads read below belong to this
        // step alone.
        mRecorder->Clear();
        Report(*mEngine, monitors[step.kind], step.newFiles, step.oldFiles);
        mRecorder->Drain();
        EXPECT_EQ(step.count, mEngine->GetFolders().GetScannedFolderCount()) << step.kind;
        const auto counts = mRecorder->Payloads<NB::LHolder<unsigned>>(NID_TOTAL_SCANNED_DISK_COUNT_CHANGE);
        // Must be an ASSERT, because calling front() on an empty list below would be undefined.
        ASSERT_EQ(step.announced ? 1u : 0u, counts.size()) << step.kind;
        if (step.announced)
            EXPECT_EQ(step.count, counts.front()->GetValue());
    }
    EXPECT_TRUE(mEngine->AllFoldersScanned());

    // A monitor whose folder is none of the six, and a report without payload, change nothing.
    const RCPtr<LDiskMonitor> stray(new LDiskMonitor());
    // The folder is on root A's drive but is not a content folder, so sharing the drive must not
    // be enough to match.
    stray->SetFolder(L"E:\\OTHER\\", L"*.wav");
    // From three files to none is the change that lowers the count for a known folder, so a wrong
    // match would show as five instead of six.
    Report(*mEngine, stray, 0, 3);
    mEngine->ProcessNotification(NB::GetApplicationNotificationCenter(),
                                 NB::LNotification::Create(NID_DISK_MONITOR_STATE_CHANGE));
    EXPECT_EQ(6u, mEngine->GetFolders().GetScannedFolderCount());
}

// The message is sent when root B's INSTRUMENTS folder goes from empty to filled. The same change
// on root A, or a report on root B that had files before and after, sends nothing.
TEST_F(RootModuleEngineFolderTest, TheUserInstrumentsComingBackResendTheStateMessage)
{
    Start();
    mEngine->GetFolders().SetRoots(L"E:\\", L"F:\\");
    // Taken after Start, so messages sent during start-up do not enter the comparison.
    const int32_t before = ReceivedMessages(mSimulator);
    Report(*mEngine, mEngine->GetFolderMonitor(Kind::RootAInstruments), 1, 0);
    Report(*mEngine, mEngine->GetFolderMonitor(Kind::RootBInstruments), 2, 2);
    EXPECT_EQ(before, ReceivedMessages(mSimulator));
    // From no files to one: the single report of the three that must reach the simulator, as
    // exactly one message.
    Report(*mEngine, mEngine->GetFolderMonitor(Kind::RootBInstruments), 1, 0);
    EXPECT_EQ(before + 1, ReceivedMessages(mSimulator));
}

// One missing root is enough for the announcement, and the root that was found is kept. The
// notification is posted, so it is counted after a drain.
TEST_F(RootModuleEngineFolderTest, DisksNotFoundAreAnnounced)
{
    mEngine = LTestEngine::Make();
    mEngine->OnDisksFound(L"E:\\", L"");
    mRecorder->Drain();
    EXPECT_EQ(1, mRecorder->Count(NID_DEVICE_DISKS_NOT_FOUND));
    EXPECT_EQ(NB::String(L"E:\\"), mEngine->GetRootA());
    EXPECT_TRUE(mEngine->GetRootB().IsEmpty());
}

TEST_F(RootModuleEngineFolderTest, TheModulesDrivesAreFoundAndAllSixFoldersScanned)
{
    TempDrive driveA(L"engineA");
    TempDrive driveB(L"engineB");
    // Having no free drive letter says nothing about the engine, so the test is skipped instead of
    // failing.
    if (!driveA.IsMapped() || !driveB.IsMapped())
        GTEST_SKIP() << "no drive letter could be mapped";
    for (const TempDrive* drive : {&driveA, &driveB})
    {
        ASSERT_TRUE(WriteSmallFile(drive->Root(), L"SAMPLES\\Snare.wav"));
        ASSERT_TRUE(WriteSmallFile(drive->Root(), L"KITS\\Rock.kkt"));
        ASSERT_TRUE(WriteSmallFile(drive->Root(), L"INSTRUMENTS\\Snare.kin"));
    }
    // The simulator gets the roots before Start, so the drives are already in place when the
    // engine begins to look for them.
    const auto setRoots = mSimulator.Find<KSIM_SetDriveRootsFn>("KSIM_SetDriveRoots");
    ASSERT_EQ(S_OK, setRoots(driveA.Root().c_str(), driveB.Root().c_str()));

    Start();
    // The engine counts a folder when it handles the monitor's report and posts the new count for the
    // next drain: the flag is set a drain before the last count is heard, so wait for the count.
    const auto counts = [&]
    { return mRecorder->Payloads<NB::LHolder<unsigned>>(NID_TOTAL_SCANNED_DISK_COUNT_CHANGE); };
    // The result is stored instead of asserted at once, because a failed ASSERT would leave the
    // test before the simulator's roots are changed back below.
    const bool scanned = mRecorder->WaitUntil(
        [&]
        {
            const auto heard = counts();
            return !heard.empty() && heard.back() && heard.back()->GetValue() == 6u;
        });
    // Points the simulator away from the temporary drives before they go out of scope. The engine
    // must still hold the roots it found, as the checks below expect.
    setRoots(L"K:\\", L"L:\\");
    ASSERT_TRUE(scanned);
    EXPECT_TRUE(mEngine->AllFoldersScanned());
    EXPECT_EQ(NB::String(driveA.Root().c_str()), mEngine->GetRootA());
    EXPECT_EQ(NB::String(driveB.Root().c_str()), mEngine->GetRootB());
    EXPECT_TRUE(mEngine->RootAExists());
    EXPECT_TRUE(mEngine->RootBExists());
    // One count for each folder, rising by one: no folder was counted twice or lost on the way.
    const auto heard = counts();
    // Stops the test on a wrong number of counts before the loop compares them one by one,
    // expecting 1, 2, 3 and so on up to 6.
    ASSERT_EQ(6u, heard.size());
    for (unsigned i = 0; i < heard.size(); ++i)
        EXPECT_EQ(i + 1, heard[i]->GetValue());
    for (int32_t kind = 0; kind < LRootModuleEngine::kFolderKindCount; ++kind)
        EXPECT_TRUE(mEngine->GetFolderMonitor(Kind(kind))->IsStarted()) << kind;
    EXPECT_EQ(0, mRecorder->Count(NID_DEVICE_DISKS_NOT_FOUND));
}

TEST_F(RootModuleEngineFolderTest, AMissingMidiPortEndsStartUpWithTheHardwareMessage)
{
    LRecordingHost host;
    // Declared after the host, so it is destroyed first and the host outlives its use by the
    // scope. It must be in place before Initialize, which asks for the message box.
    CHostScope scope(&host);
    mEngine = LTestEngine::Make();
    host.mEngine = mEngine;
    // A MIDI service over the system's devices alone: this machine has none.
    LRootModuleEngineTestAccess::SetKestroDevice(
        *mEngine, RCPtr<LKestroDevice>(
                      new LKestroDevice(NB::LMidiCommInterface::Create({NB::LWinMMMidiDriver::Create()}))));

    EXPECT_EQ(LRootModuleEngine::kMidiPortMissing, mEngine->Initialize(0));
    // Pins the number itself. Its top bit is set, so as an HRESULT it counts as a failure.
    EXPECT_EQ(HRESULT(0x8000A000), LRootModuleEngine::kMidiPortMissing);
    // One box and no more; the ASSERT also protects the accesses to the first element below.
    ASSERT_EQ(1u, host.mBoxes.size());
    EXPECT_EQ(L"The Kestro Hardware could not be found.", host.mBoxes[0].text);
    EXPECT_EQ(L"Error", host.mBoxes[0].caption);
    EXPECT_EQ(UINT(0x10), host.mBoxes[0].flags);
    // The keys are compared in order: the text is looked up before the caption.
    EXPECT_EQ((std::vector<std::wstring>{L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_TEXT",
                                         L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_CAPTION"}),
              host.mKeys);

    // The first values went out; the monitors' reports are not handled (no disk search ran).
    mRecorder->Drain();
    // The failed start still sends the module state, and its first list must hold the full set of
    // displayed parameters.
    const auto lists = mRecorder->Payloads<NB::LWrapper<NB::ParamValues>>(NID_PARAM_MODULE_STATE_CHANGE);
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(LRootModuleEngine::kDisplayedParamCount, lists.front()->GetCount());
    mEngine->GetFolders().SetRoots(L"E:\\", L"F:\\");
    // Goes through the notification centre instead of Report, because the question is whether the
    // engine listens at all. Handed over directly, the same change from no files to one would
    // raise the count to 1.
    NB::GetApplicationNotificationCenter()->CreateAndPost(
        NID_DISK_MONITOR_STATE_CHANGE,
        RCPtr<LDiskMonitorStateChangeData>(new LDiskMonitorStateChangeData(
            mEngine->GetFolderMonitor(Kind::RootAKits), TreeWith(1), TreeWith(0))));
    mRecorder->Drain();
    EXPECT_EQ(0u, mEngine->GetFolders().GetScannedFolderCount());
    // Drops the host's reference to the engine while the host and its scope still exist, instead
    // of leaving it to their destruction.
    host.mEngine.Reset();
}
