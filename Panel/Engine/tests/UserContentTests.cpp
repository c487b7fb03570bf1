// The engine's user-content export and import with real kit and instrument files on temporary root
// folders: what goes into the archive and in which order, what comes back, and the refusals.

#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/ZipArchive.h"
#include "Panel/Engine/tests/ContentTestEngine.h"
#include "Panel/Engine/tests/ContentTestFolder.h"
#include "Panel/Engine/tests/FileTestModel.h"

#include <gtest/gtest.h>
#include <minizip/iowin32.h>

#include <string>
#include <vector>

using ContentTest::LContentTestEngine;
using ContentTest::MakeBytes;
using ContentTest::Snapshot;

namespace
{

// Local DOS date-time of 2020-02-29 08:15:42.
constexpr uint32_t kDosTime =
    (static_cast<uint32_t>(((2020 - 1980) << 9) | (2 << 5) | 29) << 16) | ((8 << 11) | (15 << 5) | (42 / 2));

// Builds the bytes of a kit file from pairs of layer number and instrument path. Only these path
// texts are set in the model; the rest is left to what BuildKitFile does with absent values.
std::vector<uint8_t> MakeKitFile(const std::vector<std::pair<uint32_t, const wchar_t*>>& layerPaths)
{
    LFileTestModel model;
    for (const auto& layer : layerPaths)
        model.SetText(KitFile::GetLayerFirstID(layer.first, 0), layer.second);
    LChunkWriter writer;
    BuildKitFile(model, writer);
    return writer.GetBytes();
}

// Builds the bytes of an instrument file with a single M-sample and one zone for each sample path,
// in the given order. The zone count is stored as uint8_t.
std::vector<uint8_t> MakeInstrumentFile(const std::vector<const wchar_t*>& samplePaths)
{
    using namespace InstrumentFile;
    LFileTestModel model;
    model.Set(kMSampleCountID, NB::Variant(static_cast<uint8_t>(1)));
    for (uint32_t z = 0; z < samplePaths.size(); ++z)
    {
        const uint32_t first = GetZoneFirstID(0, z);
        model.Set(first + kZoneLevel, NB::Variant(static_cast<int8_t>(10 + z)));
        // Zones get adjoining velocity ranges of 20: zone 0 has 0 to 19, zone 1 has 20 to 39. Six
        // paths end at 119; a seventh would reach 139, beyond what an int8 holds.
        model.Set(first + kZoneVelocityRange,
                  MakeInt8Array({static_cast<int>(z * 20), static_cast<int>(z * 20 + 19)}));
        model.SetText(first + kZonePath, samplePaths[z]);
    }
    model.Set(GetMSampleFirstID(0) + kNumberOfZones, NB::Variant(static_cast<uint8_t>(samplePaths.size())));
    LChunkWriter writer;
    ParamSetList updates;
    // EXPECT_EQ and not ASSERT_EQ, because the ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_EQ(BuildInstrumentFile(model, NB::String(L"F:\\INSTRUMENTS\\x.kin"), writer, updates), S_OK);
    return writer.GetBytes();
}

// Lists the names as the raw bytes stored in the archive, in directory order. An archive that
// cannot be opened gives an empty list, the same as one without entries, so callers compare with a
// non-empty list.
std::vector<std::string> ArchiveEntryNames(const std::wstring& path)
{
    std::vector<std::string> names;
    zlib_filefunc64_def functions = {};
    fill_win32_filefunc64W(&functions);
    unzFile archive = unzOpen2_64(path.c_str(), &functions);
    if (archive == nullptr)
        return names;
    for (int result = unzGoToFirstFile(archive); result == UNZ_OK; result = unzGoToNextFile(archive))
    {
        // minizip ends the name with a zero only when it is shorter than the buffer, so names here
        // must stay below 512 bytes.
        char name[512] = {};
        unz_file_info64 info = {};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names.push_back(name);
    }
    unzClose(archive);
    return names;
}

class UserContentTest : public ContentTest::ContentTestFolder
{
protected:
    void SetUp() override
    {
        ContentTestFolder::SetUp();
        MakeFolder(L"driveA");
        MakeFolder(L"driveB");
        // A second user root, without content at first, that the import test switches to.
        MakeFolder(L"otherB");
        mEngine = LContentTestEngine::Make();
        mEngine->GetFolders().SetRoots(NBPathOf(L"driveA\\"), NBPathOf(L"driveB\\"));
    }
    void TearDown() override
    {
        // The engine is released before the base class tears its folders down, the reverse of the
        // order in SetUp.
        mEngine.Reset();
        ContentTestFolder::TearDown();
    }

    void WriteContent(const std::wstring& relative, const std::vector<uint8_t>& bytes)
    {
        WriteFile(relative, std::string(bytes.begin(), bytes.end()));
        // The time is set last, since writing the file would replace it with the current time.
        SetFileDosTime(NBPathOf(relative), kDosTime);
    }

    // A user kit naming two user instruments that share a sample, and a root-A instrument.
    void WriteUserKit()
    {
        // A leading colon places a file under root B and its absence under root A: :Sub\Tom.kin is
        // driveB\INSTRUMENTS\Sub\Tom.kin, and Factory.kin is driveA\INSTRUMENTS\Factory.kin.
        WriteContent(L"driveB\\KITS\\Rock.kkt",
                     MakeKitFile({{0, L":Snare.kin"}, {1, L":Sub\\Tom.kin"}, {2, L"Factory.kin"}}));
        WriteContent(L"driveB\\INSTRUMENTS\\Snare.kin", MakeInstrumentFile({L":Drums\\Shared.wav"}));
        WriteContent(L"driveB\\INSTRUMENTS\\Sub\\Tom.kin",
                     MakeInstrumentFile({L":Drums\\Shared.wav", L":Drums\\T\u00F6m.wav", L"Factory.wav"}));
        WriteContent(L"driveA\\INSTRUMENTS\\Factory.kin", MakeInstrumentFile({L":Drums\\Shared.wav"}));
        WriteContent(L"driveB\\SAMPLES\\Drums\\Shared.wav", std::vector<uint8_t>(70000, 7));
        const std::string tom = MakeBytes(100000, 3);
        WriteContent(L"driveB\\SAMPLES\\Drums\\T\u00F6m.wav", std::vector<uint8_t>(tom.begin(), tom.end()));
    }

    // Takes paths relative to the test folder and always writes export.zip there.
    HRESULT Export(const std::vector<std::wstring>& files, bool alternative = false)
    {
        NB::StringArray list;
        for (const std::wstring& file : files)
            list.Append(NBPathOf(file));
        return mEngine->ExportUserContent(NBPathOf(L"export.zip"), list, alternative);
    }

    NB::RCPtr<LContentTestEngine> mEngine;
};

} // namespace

TEST_F(UserContentTest, ExportsTheKitThenEachInstrumentWithItsSamplesStoringASharedSampleOnce)
{
    WriteUserKit();
    // The second mention of the kit and the directly chosen sample add no entries. Shared.wav is
    // there because Snare.kin names it, and it is not repeated after Tom.kin, which names it too.
    ASSERT_EQ(
        Export({L"driveB\\KITS\\Rock.kkt", L"driveB\\KITS\\Rock.kkt", L"driveB\\SAMPLES\\Drums\\Shared.wav"}),
        S_OK);
    const std::vector<std::string> expected = {
        "KITS\\Rock.kkt",
        "INSTRUMENTS\\Snare.kin",
        "SAMPLES\\Drums\\Shared.wav",
        "INSTRUMENTS\\Sub\\Tom.kin",
        "SAMPLES\\Drums\\T\xC3\xB6m.wav",
    };
    EXPECT_EQ(ArchiveEntryNames(PathOf(L"export.zip")), expected);
}

TEST_F(UserContentTest, ImportRestoresTheFilesBytesPlacesAndTimesUnderRootB)
{
    WriteUserKit();
    ASSERT_EQ(Export({L"driveB\\KITS\\Rock.kkt"}), S_OK);
    WriteFile(L"otherB\\KITS\\Rock.kkt", std::string(10000, 'x')); // longer than the archived kit

    // The archive holds names relative to the root, so changing root B between export and import
    // moves the whole tree to otherB.
    mEngine->GetFolders().SetRoots(NBPathOf(L"driveA\\"), NBPathOf(L"otherB\\"));
    ASSERT_EQ(mEngine->ImportUserContent(NBPathOf(L"export.zip")), S_OK);
    // The two trees can be equal only because the kit leads to everything WriteUserKit puts under
    // driveB. A tail left from the 10000 bytes written above would show as a difference in
    // content.
    const Snapshot exported = TakeSnapshotOf(L"driveB");
    Snapshot imported = TakeSnapshotOf(L"otherB");
    EXPECT_EQ(imported, exported);
    for (const auto& entry : imported)
    {
        // Only files are checked for the archived time, not the folders.
        if (entry.second == "<dir>")
            continue;
        uint32_t time = 0;
        EXPECT_EQ(GetFileDosTime(NBPathOf(L"otherB\\" + entry.first), time), 1);
        EXPECT_EQ(time, kDosTime) << std::string(entry.first.begin(), entry.first.end());
    }
}

TEST_F(UserContentTest, ExportOfNothingOfTheUsersMakesNoArchive)
{
    WriteUserKit();
    WriteContent(L"driveA\\KITS\\Factory.kkt", MakeKitFile({{0, L":Snare.kin"}}));
    // Nothing here counts as a user kit or instrument: a sample is not exported on its own, two
    // files are on root A, and the last path climbs out of root B. The result 1 is a success code
    // for HRESULT macros, so callers have to compare it explicitly to notice that no archive was
    // made.
    EXPECT_EQ(
        Export({L"driveB\\SAMPLES\\Drums\\Shared.wav", L"driveA\\KITS\\Factory.kkt",
                L"driveA\\INSTRUMENTS\\Factory.kin", L"driveB\\KITS\\..\\..\\driveA\\KITS\\Factory.kkt"}),
        1);
    // An empty list gives 1 even with the alternative set; E_NOTIMPL comes only once there is
    // something to export.
    EXPECT_EQ(Export({}, true), 1);
    EXPECT_EQ(Export({L"driveB\\KITS\\Rock.kkt"}, true), E_NOTIMPL);
    EXPECT_FALSE(Exists(L"export.zip"));
}

TEST_F(UserContentTest, AKitThatCannotBeReadFailsTheExport)
{
    // The path qualifies by folder and extension, so the kit is collected although the file does
    // not exist. The failure comes while zipping, when the entry has already been opened, and the
    // archive stays behind with it.
    EXPECT_EQ(Export({L"driveB\\KITS\\Missing.kkt"}), E_FAIL);
    EXPECT_EQ(ArchiveEntryNames(PathOf(L"export.zip")), std::vector<std::string>{"KITS\\Missing.kkt"});
}

TEST_F(UserContentTest, WithoutRootBNothingIsExportedOrImported)
{
    WriteUserKit();
    ASSERT_EQ(Export({L"driveB\\KITS\\Rock.kkt"}), S_OK);
    // With the kit gone, an import that wrote it back to driveB would show up in the snapshot.
    DeleteFileW(PathOf(L"driveB\\KITS\\Rock.kkt").c_str());
    mEngine->GetFolders().SetRoots(NBPathOf(L"driveA\\"), NB::String());
    const Snapshot before = TakeSnapshotOf();
    EXPECT_EQ(mEngine->ImportUserContent(NBPathOf(L"export.zip")), E_FAIL);
    // The archive path is checked before the root: a missing archive gives E_INVALIDARG, a present
    // one without root B gives E_FAIL.
    EXPECT_EQ(mEngine->ImportUserContent(NBPathOf(L"missing.zip")), E_INVALIDARG);
    EXPECT_EQ(TakeSnapshotOf(), before);
    // Without a root the kit folder could shrink to KITS\, which this relative path begins with.
    // It must still not count as a user file, nor be exported below.
    EXPECT_FALSE(mEngine->IsUserKitFile(NB::String(L"KITS\\Rock.kkt")));

    NB::StringArray list;
    list.Append(NB::String(L"KITS\\Rock.kkt"));
    EXPECT_EQ(mEngine->ExportUserContent(NBPathOf(L"again.zip"), list, false), 1);
}

TEST_F(UserContentTest, TellsUserFilesByFolderAndExtensionWithoutRegardToCase)
{
    // No files are made under these roots, so the answers rest on the path text alone.
    mEngine->GetFolders().SetRoots(NB::String(L"E:\\"), NB::String(L"F:\\"));
    struct Case
    {
        const wchar_t* path;
        bool kit;
        bool instrument;
        bool sample;
    };
    // clang-format off
    const Case cases[] = {
        {L"F:\\KITS\\Rock.kkt", true, false, false},        {L"f:\\kits\\Sub\\rock.KKT", true, false, false},
        {L"F:\\INSTRUMENTS\\Snare.kin", false, true, false}, {L"F:\\SAMPLES\\a.Wav", false, false, true},
        {L"E:\\KITS\\Rock.kkt", false, false, false},        {L"F:\\KITS\\Rock.kin", false, false, false},
        {L"F:\\SAMPLES\\a.kkt", false, false, false},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // Copying wide characters one by one into a narrow string keeps the text intact only
        // because these paths are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.path, c.path + wcslen(c.path)));
        EXPECT_EQ(mEngine->IsUserKitFile(NB::String(c.path)), c.kit);
        EXPECT_EQ(mEngine->IsUserInstrumentFile(NB::String(c.path)), c.instrument);
        EXPECT_EQ(mEngine->IsUserSampleFile(NB::String(c.path)), c.sample);
    }
}
