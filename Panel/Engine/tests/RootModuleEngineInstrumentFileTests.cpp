// The engine's instrument file operations against the stand-in module: save and load through the
// model and the module, refusals that leave the previous file and the model, loads into a kit layer,
// and the sample sizes an instrument names.

#include "Panel/Engine/EngineInstrumentFiles.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/tests/FileEngineFixture.h"
#include "Panel/Engine/tests/FileTestModel.h"
#include "Panel/Engine/tests/InstrumentTestZones.h"
#include "Simulator/Pomarch/SimulatedPorts.h"

#include <gtest/gtest.h>

using namespace InstrumentFile;
using namespace InstrumentFileTest;

namespace
{

// Saves and loads instrument files through an engine connected to a simulated module, then
// compares three places: the engine's values, the module's values and the bytes on disk. The
// fixture's helpers put zones into multi-sample 0 value by value and take snapshots of the
// instrument, which the refusal tests compare before and after a failed call. Most tests need the
// engine started first, because a load is refused without a connection while a save still works.
// The sample size test uses an engine that is never started, with folder roots set by hand.
class InstrumentFileEngineTest : public FileEngineFixture
{
protected:
    // A zone set through the engine, each value in its declared type as the module takes it.
    void SetEngineZone(uint32_t m, uint32_t z, const ZoneSpec& zone)
    {
        // All values of a zone sit at fixed offsets from its first id, and the tests read the path
        // back at that first id itself.
        const int32_t first = static_cast<int32_t>(GetZoneFirstID(m, z));
        // The level depends on the zone index (zone 0 gets 10, zone 2 gets 12), so zones that
        // trade places also differ in level.
        Set(first + kZoneLevel, MakeDeclaredScalar(first + kZoneLevel, 10 + z));
        // Both velocity limits form one array value, so they are set together and not as two
        // scalars.
        Set(first + kZoneVelocityRange, MakeInt8Array({zone.mLow, zone.mHigh}));
        Set(first + kZoneRoundRobinGroup,
            MakeDeclaredScalar(first + kZoneRoundRobinGroup, zone.mRoundRobinGroup));
        Set(first + kZoneHiHatStart, MakeDeclaredScalar(first + kZoneHiHatStart, zone.mPedalStart));
        Set(first + kZoneHiHatEnd, MakeDeclaredScalar(first + kZoneHiHatEnd, zone.mPedalEnd));
        Set(first + kZoneSplash, MakeDeclaredScalar(first + kZoneSplash, zone.mSplash ? 1 : 0));
        SetText(first + kZonePath, zone.mPath);
    }
    void SetEngineSingle(const std::vector<ZoneSpec>& zones)
    {
        // Zones are written from index 0 without gaps. Nothing here clears zones left over from an
        // earlier, longer call; only the count below marks them as not in use.
        for (uint32_t z = 0; z < zones.size(); ++z)
            SetEngineZone(0, z, zones[z]);
        // The count is a separate value of the multi-sample and does not follow from the zones
        // set, which lets a test make the two disagree.
        const int32_t count = static_cast<int32_t>(GetMSampleFirstID(0) + kNumberOfZones);
        Set(count, MakeDeclaredScalar(count, zones.size()));
    }
    // The instrument's own values and multi-sample 0 with its zones.
    std::vector<NB::Variant> InstrumentValues()
    {
        // The range ends just before multi-sample 1, so a change in a later multi-sample would not
        // show in a comparison of two snapshots.
        return ModelValues(kCategoryID, GetMSampleFirstID(1) - kCategoryID);
    }

    int8_t ReadInt8(uint32_t id) { return Read(static_cast<int32_t>(id)).ToInt8(); }
};

// The default layer's AMPLIFIER LEVEL, an unsigned byte.
constexpr int32_t kLayerLevelID = 1218;

// Two zones share velocities 0 to 63 with groups 2 and 1, deliberately in falling order, and one
// zone covers 64 to 127 with group 0. The file holds them in another order than the model, which
// is what the tests look for.
const ZoneSpec kRoundRobinZones[] = {
    {L"Snare\\Soft.wav", 0, 63, 2},
    {L"Snare\\Hard.wav", 64, 127, 0},
    {L":Mine\\Soft 2.wav", 0, 63, 1},
};

} // namespace

// Follows one instrument through save, reset and load. The reset in between matters: without it
// the values read at the end could simply be those set at the start.
TEST_F(InstrumentFileEngineTest, ASavedInstrumentLoadsBackWithItsGroupsAndIsAnnounced)
{
    Start();
    SetEngineSingle({kRoundRobinZones[0], kRoundRobinZones[1], kRoundRobinZones[2]});
    Set(kLayerLevelID, NB::Variant(static_cast<uint8_t>(55)));
    // The name holds a character outside ASCII, so a path narrowed on its way to the file system
    // would be noticed.
    const std::wstring path = FilePath(L"Snare \u00E4.kin");
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(path.c_str()));

    // The model and the module take the saved path and each zone's code.
    EXPECT_TRUE(ReadText(kPathID) == path.c_str());
    const int codes[] = {1, 3, 3}; // zones 0, 1, 2: written third (3), first (1), second (3)
    for (uint32_t z = 0; z < 3; ++z)
    {
        // The save computes these codes and puts them into the model at each zone's old position;
        // the zones are not reordered until the file is loaded. Comparing with Peek shows that the
        // module received the same code.
        const int32_t id = static_cast<int32_t>(GetZoneFirstID(0, z) + kZoneSequencePool);
        EXPECT_EQ(codes[z], Read(id).ToInt32()) << z;
        EXPECT_EQ(Read(id), mSimulator.Peek(id)) << z;
    }

    mEngine->ResetInstrument();
    // Confirms that the reset emptied the zones, so the paths checked later can only come from the
    // file.
    ASSERT_TRUE(ReadText(GetZoneFirstID(0, 0)).IsEmpty());
    // Draining first delivers what the save and the reset still had queued. Clearing then leaves a
    // recorder that holds only what the load announces.
    mRecorder->Drain();
    mRecorder->Clear();
    ASSERT_EQ(S_OK, mEngine->LoadInstrumentFile(path.c_str()));
    EXPECT_FALSE(mEngine->IsModified()) << "a loaded instrument has no unsaved changes";

    // The zones come back in file order: old zone 2 first, then old zone 0, then old zone 1. Old
    // zone 1 was set with group 0 and returns with group 1, hence the groups 1, 2, 1.
    const wchar_t* paths[] = {L":Mine\\Soft 2.wav", L"Snare\\Soft.wav", L"Snare\\Hard.wav"};
    const int groups[] = {1, 2, 1};
    for (uint32_t z = 0; z < 3; ++z)
    {
        const int32_t first = static_cast<int32_t>(GetZoneFirstID(0, z));
        EXPECT_TRUE(ReadText(first) == paths[z]) << z;
        EXPECT_EQ(groups[z], ReadInt8(first + kZoneRoundRobinGroup)) << z;
        // Each value is checked in the model and in the module, because a load that updated just
        // one of them would leave the two out of step.
        EXPECT_EQ(Read(first + kZoneRoundRobinGroup), mSimulator.Peek(first + kZoneRoundRobinGroup)) << z;
        EXPECT_EQ(Read(first), mSimulator.Peek(first)) << z;
    }
    EXPECT_EQ(1, ReadInt8(kMSampleCountID));
    EXPECT_EQ(3, ReadInt8(GetMSampleFirstID(0) + kNumberOfZones));
    EXPECT_EQ(55, Read(kLayerLevelID).ToInt32());
    EXPECT_TRUE(ReadText(kPathID) == path.c_str());

    // The loaded values were announced once the load was done, the zones' paths among them.
    mRecorder->Drain();
    for (uint32_t z = 0; z < 3; ++z)
        EXPECT_TRUE(mRecorder->Announced(static_cast<int32_t>(GetZoneFirstID(0, z)),
                                         MakeTextValue(NB::String(paths[z]))))
            << z;
    // An edit made after the load must still be announced, so the load may not leave announcements
    // held back.
    EXPECT_TRUE(EditsAreAnnounced(0, NB::Variant(static_cast<uint8_t>(42))));
}

// Saving needs no module: the codes are worked out from the cached values. Unlike the connected
// save, this one must not put them into the model, so the snapshots before and after are equal.
TEST_F(InstrumentFileEngineTest, ASaveWhileDisconnectedWritesTheComputedCodesAndChangesNothing)
{
    Start();
    SetEngineSingle({kRoundRobinZones[0], kRoundRobinZones[1], kRoundRobinZones[2]});
    Unplug();
    const std::vector<NB::Variant> before = InstrumentValues();

    const std::wstring path = FilePath(L"Offline.kin");
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(path.c_str()));
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // Guards the byte reads below: a file longer than the offset of record 3 also holds byte 25 of
    // records 0 to 2.
    ASSERT_GT(bytes.size(), RecordOffset(3));
    // The codes 3, 1, 3 stand in file order. They belong to zones 2, 0 and 1, which agrees with
    // the codes 1, 3, 3 that the connected save gives zones 0, 1 and 2.
    EXPECT_EQ(3, bytes[RecordOffset(0) + 25]);
    EXPECT_EQ(1, bytes[RecordOffset(1) + 25]);
    EXPECT_EQ(3, bytes[RecordOffset(2) + 25]);
    EXPECT_TRUE(before == InstrumentValues());
}

// The first save must succeed so that there is a file to lose. The second is refused because of
// the zone count, and both the old bytes and the folder's content are compared.
TEST_F(InstrumentFileEngineTest, ARefusedSaveLeavesThePreviousFile)
{
    Start();
    const std::wstring path = FilePath(L"Previous.kin");
    SetEngineSingle({kRoundRobinZones[0]});
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(path.c_str()));
    const std::vector<uint8_t> before = ReadBytes(path);

    // More zones counted than in use.
    const int32_t count = static_cast<int32_t>(GetMSampleFirstID(0) + kNumberOfZones);
    // One zone was set but four are now counted, so the instrument contradicts itself and cannot
    // be written.
    Set(count, MakeDeclaredScalar(count, 4));
    EXPECT_EQ(E_FAIL, mEngine->SaveInstrumentFile(path.c_str()));
    EXPECT_TRUE(mEngine->IsModified()) << "a refused save leaves the changes unsaved";
    EXPECT_EQ(before, ReadBytes(path));
    // The folder may hold only the earlier file, which shows that the refused save left no partial
    // or temporary file behind.
    EXPECT_EQ(std::vector<std::wstring>{L"Previous.kin"}, ListFileNames(mFolder.Path()));
}

// Runs each bad file through the check and the load, and expects the same result from both. The
// snapshot and the module's set counter are compared once at the end, so they cover all cases
// together.
TEST_F(InstrumentFileEngineTest, BadLoadsAreRefusedAndChangeNothing)
{
    Start();
    SetEngineSingle({kRoundRobinZones[0], kRoundRobinZones[1]});
    const std::wstring goodPath = FilePath(L"Good.kin");
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(goodPath.c_str()));
    const std::vector<uint8_t> good = ReadBytes(goodPath);
    // A save accepts a path that climbs out of the content folder; the refusal comes when such a
    // file is checked or loaded. That makes the engine itself able to produce this test file.
    SetEngineZone(0, 1, {L"..\\..\\secret.wav", 64, 127});
    const std::wstring outsidePath = FilePath(L"Outside.kin");
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(outsidePath.c_str()));
    // Zone 1 now differs from both saved files, so even a partly applied load would change the
    // snapshot.
    SetEngineZone(0, 1, {L"Edited.wav", 64, 127});

    std::vector<uint8_t> countMismatch = good;
    // The saved instrument has two zones. With this byte changed to 9 the count no longer fits the
    // rest of the file, which is otherwise intact.
    countMismatch[42] = 9;
    struct Case
    {
        const char* mName;
        std::wstring mPath;
        std::vector<uint8_t> mBytes;
        HRESULT mExpected;
    };
    // Cases with no bytes write nothing: their path is missing, empty or already saved above. The
    // others get a file of their own, so the good file stays intact for the checks after the loop.
    const Case cases[] = {
        {"missing file", FilePath(L"None.kin"), {}, E_FAIL},
        {"empty path", L"", {}, E_INVALIDARG},
        {"truncated", FilePath(L"Short.kin"), std::vector<uint8_t>(good.begin(), good.begin() + 60),
         kChunkFileDamaged},
        {"a kit file", FilePath(L"Kit.kin"), {'K', 'I', 'T', ' ', 0, 0, 0, 0}, kChunkFileWrongKind},
        {"zone count disagrees", FilePath(L"Count.kin"), countMismatch, kChunkFileDamaged},
        {"path outside the content", outsidePath, {}, kChunkFilePathOutsideContent},
    };
    const std::vector<NB::Variant> before = InstrumentValues();
    // The counter catches values sent to the module that a comparison of the model alone would
    // miss.
    const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
    for (const Case& c : cases)
    {
        if (!c.mBytes.empty())
        {
            ASSERT_TRUE(WriteBytes(c.mPath, c.mBytes));
        }
        // The check alone finds every refusal the load meets.
        EXPECT_EQ(c.mExpected, mEngine->GetInstrumentFiles().Check(c.mPath.c_str())) << c.mName;
        EXPECT_EQ(c.mExpected, mEngine->LoadInstrumentFile(c.mPath.c_str())) << c.mName;
    }
    // The good file passes here and is refused after the unplugging, so that later result stems
    // from the lost connection and not from the file.
    EXPECT_EQ(S_OK, mEngine->GetInstrumentFiles().Check(goodPath.c_str()));
    Unplug();
    EXPECT_EQ(kChunkFileNotConnected, mEngine->GetInstrumentFiles().Check(goodPath.c_str()));
    EXPECT_EQ(kChunkFileNotConnected, mEngine->LoadInstrumentFile(goodPath.c_str()));
    EXPECT_TRUE(before == InstrumentValues());
    EXPECT_EQ(sets, mSimulator.Count(KSIM_COUNT_SETS));
}

// Maps two temporary drives as the module's content roots, because a kit layer names its
// instrument relative to a root. Refused loads come first and must change neither the kit nor the
// instrument; the one good load then changes both.
TEST_F(InstrumentFileEngineTest, LoadsAnInstrumentIntoAKitLayer)
{
    TempDrive driveA(L"layerA");
    TempDrive driveB(L"layerB");
    if (!driveA.IsMapped() || !driveB.IsMapped())
        GTEST_SKIP() << "no drive letter could be mapped";
    const auto setRoots = mSimulator.Find<KSIM_SetDriveRootsFn>("KSIM_SetDriveRoots");
    // The roots are set before Start, so the engine already meets them when it connects.
    ASSERT_EQ(S_OK, setRoots(driveA.Root().c_str(), driveB.Root().c_str()));
    // CreateDirectoryW makes one level at a time, so the parent folder has to come before User.
    CreateDirectoryW((driveB.Root() + L"INSTRUMENTS").c_str(), nullptr);
    CreateDirectoryW((driveB.Root() + L"INSTRUMENTS\\User").c_str(), nullptr);
    CreateDirectoryW((driveA.Root() + L"INSTRUMENTS").c_str(), nullptr);
    Start();
    // The engine learns the roots some time after the start, so the test waits for both. Resolving
    // a path earlier could use other roots.
    const bool found = mRecorder->WaitUntil(
        [&] {
            return mEngine->GetRootA() == driveA.Root().c_str() &&
                   mEngine->GetRootB() == driveB.Root().c_str();
        });
    // Set before the assertion, which leaves the test when it fails; either way the simulator no
    // longer points at the temporary drives.
    setRoots(L"K:\\", L"L:\\");
    ASSERT_TRUE(found);

    // An instrument file on root B, with a layer level of its own.
    SetEngineSingle({kRoundRobinZones[0], kRoundRobinZones[1]});
    Set(kLayerLevelID, NB::Variant(static_cast<uint8_t>(55)));
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile((driveB.Root() + L"INSTRUMENTS\\User\\Snare.kin").c_str()));
    // Nine bytes in all: an INST start, a 24 and just one byte after it. The file is found on root
    // A but refused as damaged.
    ASSERT_TRUE(WriteBytes(driveA.Root() + L"INSTRUMENTS\\Bad.kin", {'I', 'N', 'S', 'T', 24, 0, 0, 0, 1}));

    // The edited instrument now differs; a failed load must leave it.
    SetEngineSingle({{L"Edited.wav", 0, 127}});
    const std::vector<NB::Variant> edited = InstrumentValues();
    // Covers ids 0 to 1213, which include the layer that the refused loads aim at.
    const std::vector<NB::Variant> kit = ModelValues(0, 1214);
    // The last two rows name the good file and still fail: pad 24 and layer 2 are out of range.
    // The colon at the start of a path selects root B, a path without it root A.
    const struct
    {
        const wchar_t* mPath;
        uint32_t mPad;
        uint32_t mLayer;
        HRESULT mExpected;
    } refused[] = {
        {L"Bad.kin", 3, 1, kChunkFileDamaged},
        {L"Missing.kin", 3, 1, E_FAIL},
        {L"..\\..\\Windows\\x.kin", 3, 1, kChunkFilePathOutsideContent},
        {L":User\\Snare.kin", 24, 0, E_FAIL},
        {L":User\\Snare.kin", 3, 2, E_FAIL},
    };
    for (const auto& c : refused)
        EXPECT_EQ(c.mExpected, mEngine->LoadInstrumentIntoKitLayer(c.mPath, c.mPad, c.mLayer))
            << std::hex << c.mExpected;
    EXPECT_TRUE(edited == InstrumentValues());
    EXPECT_TRUE(kit == ModelValues(0, 1214));

    const int32_t target = static_cast<int32_t>(KitFile::GetLayerFirstID(3, 1));
    ASSERT_EQ(S_OK, mEngine->LoadInstrumentIntoKitLayer(L":User\\Snare.kin", 3, 1));
    // The layer keeps the path as given, colon included, and not the resolved path on the drive.
    EXPECT_TRUE(ReadText(target) == L":User\\Snare.kin");
    // The value after the layer's path is its level. It takes the 55 stored in the file, from the
    // instrument's default layer.
    EXPECT_EQ(55, Read(target + 1).ToInt32());
    EXPECT_EQ(Read(target + 1), mSimulator.Peek(target + 1));
    EXPECT_TRUE(ReadText(GetZoneFirstID(0, 0)) == L"Snare\\Soft.wav"); // the loaded instrument
    EXPECT_TRUE(EditsAreAnnounced(0, NB::Variant(static_cast<uint8_t>(42))));
}

// An empty path is a valid request to clear a layer, not an error as it is for a plain load. The
// layer's values are first moved off their defaults, so that putting them back can be seen.
TEST_F(InstrumentFileEngineTest, AnEmptyPathPutsTheLayerDefaultsIntoTheKitLayer)
{
    Start();
    const int32_t target = static_cast<int32_t>(KitFile::GetLayerFirstID(0, 0));
    SetText(target, L"Old.kin");
    Set(target + 1, NB::Variant(static_cast<uint8_t>(12)));
    Set(kLayerLevelID, NB::Variant(static_cast<uint8_t>(55))); // not a default: not taken

    ASSERT_EQ(S_OK, mEngine->LoadInstrumentIntoKitLayer(NB::String(), 0, 0));
    EXPECT_TRUE(ReadText(target).IsEmpty());
    // Checks the 16 values that follow the path, each against the default declared for its own id.
    for (int32_t id = target + 1; id < target + 17; ++id)
        EXPECT_TRUE(Read(id) == MakeDeclaredDefault(static_cast<uint32_t>(id))) << id;
}

// Builds the file from a test model and places small sample files below two folders that act as
// roots, so neither a module nor a mapped drive is needed.
TEST_F(InstrumentFileEngineTest, CountsTheSampleSizesAndTheMissingSamples)
{
    mEngine = EngineTest::LTestEngine::Make();
    const std::wstring rootA = mFolder.Path() + L"\\A\\";
    const std::wstring rootB = mFolder.Path() + L"\\B\\";
    mFolder.MakeFolder(L"A");
    mFolder.MakeFolder(L"A\\SAMPLES");
    mFolder.MakeFolder(L"B");
    mFolder.MakeFolder(L"B\\SAMPLES");
    // The sizes 10 and 20 differ, so a sum that missed one file or counted one twice would not
    // come to 30.
    mFolder.WriteFile(L"A\\SAMPLES\\soft.wav", "0123456789");
    mFolder.WriteFile(L"B\\SAMPLES\\loud.wav", "01234567890123456789");
    mEngine->GetFolders().SetRoots(rootA.c_str(), rootB.c_str());

    LFileTestModel model;
    // The three zones name a sample on root A, one on root B and one that exists nowhere.
    SetSingle(model, {{L"soft.wav", 0, 63}, {L":loud.wav", 64, 127}, {L"gone.wav", 0, 63, 1}});
    LChunkWriter writer;
    ParamSetList updates;
    ASSERT_EQ(S_OK, BuildInstrumentFile(model, NB::String(), writer, updates));
    const std::wstring path = FilePath(L"Sizes.kin");
    ASSERT_TRUE(WriteBytes(path, writer.GetBytes()));

    // A start value that no result equals, so the call must be seen to write the size.
    uint64_t size = 99;
    // The missing sample gives -1, yet the size still counts the two files found: 10 + 20 = 30.
    EXPECT_EQ(-1, mEngine->GetInstrumentSamplesSize(path.c_str(), size));
    EXPECT_EQ(30u, size);
    NB::String first(L"unchanged");
    ASSERT_EQ(S_OK, mEngine->GetFirstSamplePath(path.c_str(), first));
    // The path returned is that of the second zone's sample and not of the first zone's, in full,
    // with the colon replaced by root B.
    EXPECT_TRUE(first == (rootB + L"SAMPLES\\loud.wav").c_str());

    EXPECT_EQ(E_FAIL, mEngine->GetInstrumentSamplesSize(FilePath(L"None.kin").c_str(), size));
    // On failure the size is set to 0 and does not keep the earlier 30, whereas the path below
    // keeps its earlier text.
    EXPECT_EQ(0u, size);
    EXPECT_EQ(E_FAIL, mEngine->GetFirstSamplePath(FilePath(L"None.kin").c_str(), first));
    EXPECT_TRUE(first == (rootB + L"SAMPLES\\loud.wav").c_str());
}

// The first argument gives a first id and a count, the last the list index to start at; -1 means a
// fresh list.
TEST_F(InstrumentFileEngineTest, GetParamValuesFillsTheListFromItsStart)
{
    Start();
    NB::ParamValues values;
    ASSERT_EQ(0, mEngine->GetParamValues({0, 2}, values, -1));
    ASSERT_EQ(2, values.GetCount());
    // The list holds two values and the new ones go to index 3, so index 2 becomes a gap and the
    // count is 3 + 2 = 5.
    ASSERT_EQ(0, mEngine->GetParamValues({40, 2}, values, 3));
    ASSERT_EQ(5, values.GetCount());
    // The gap at index 2 carries id -1, which is no parameter, so its value is not compared below.
    const int32_t ids[] = {0, 1, -1, 40, 41};
    for (int32_t i = 0; i < 5; ++i)
    {
        NB::Variant value;
        NB::Variant qualifier;
        int32_t id = 0;
        values.GetAt(i, value, id, qualifier);
        EXPECT_EQ(ids[i], id) << i;
        if (ids[i] >= 0)
        {
            EXPECT_EQ(Read(ids[i]), value) << i;
        }
    }
    // Filling with -1 again drops the five earlier entries instead of adding to them.
    ASSERT_EQ(0, mEngine->GetParamValues({7, 1}, values, -1));
    EXPECT_EQ(1, values.GetCount());
}
