// The engine's kit file operations against the stand-in module: save and load through the model and
// the module, refusals that change nothing, and the instrument files a kit names.

#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/tests/FileEngineFixture.h"
#include "Panel/Engine/tests/FileTestModel.h"

#include <gtest/gtest.h>

using namespace KitFile;

namespace
{

using KitFileEngineTest = FileEngineFixture;

// Saves and loads whole kits through an engine connected to a simulated module and compares the
// model, the module and the file's bytes. Most tests follow one pattern: change a few values,
// save, reset the kit so that it differs from the file, then load or provoke a refusal. Refusals
// are judged by a snapshot of all kit values and by the module's count of received sets. The last
// test only lists the instrument files that a kit names, which needs no connection.
NB::Variant U8(uint8_t value) { return NB::Variant(value); }

} // namespace

// The values cover a byte, a 16-bit number, a text and an array of five, so each kind makes the
// round trip.
TEST_F(KitFileEngineTest, ASavedKitLoadsBackIntoTheModelAndTheModule)
{
    Start();
    const std::wstring path = FilePath(L"Rock \u00E4.kkt");
    Set(0, U8(50));
    Set(12, NB::Variant(static_cast<uint16_t>(1234)));
    SetText(GetLayerFirstID(2, 0), L"Snares\\A.kin");
    Set(GetPadFirstID(1) + kSettingsOffset + 12, MakeInt8Array({1, 2, 3, 4, 5}));
    ASSERT_TRUE(mEngine->IsModified());
    ASSERT_EQ(S_OK, mEngine->SaveKitFile(path.c_str()));
    EXPECT_FALSE(mEngine->IsModified()) << "the kit is what its file holds";
    const std::vector<uint8_t> saved = ReadBytes(path);
    // Only one layer has a path. Its 12 characters make the file 16 bytes longer than a kit
    // without paths.
    EXPECT_EQ(kSizeWithoutPaths + 16, saved.size());

    mEngine->ResetKit();
    // Value 0 is back at its default of 99, so the 50 expected later must come from the file.
    ASSERT_EQ(U8(99), Read(0));
    // The file was saved without this change, so the load has to undo it. The byte comparison at
    // the end would show a 7 left behind.
    Set(1, U8(7));
    ASSERT_EQ(S_OK, mEngine->LoadKitFile(path.c_str()));
    EXPECT_FALSE(mEngine->IsModified()) << "a loaded kit has no unsaved changes";
    for (const int32_t id : {0, 12, static_cast<int32_t>(GetPadFirstID(1) + kSettingsOffset + 12)})
        EXPECT_EQ(Read(id), mSimulator.Peek(id)) << id;
    EXPECT_EQ(U8(50), Read(0));
    EXPECT_EQ(1234, Read(12).ToInt32());
    EXPECT_TRUE(ReadText(GetLayerFirstID(2, 0)) == L"Snares\\A.kin");
    EXPECT_TRUE(GetTextOfValue(mSimulator.Peek(GetLayerFirstID(2, 0))) == L"Snares\\A.kin");
    // After a load, the first value of a pad holds the id that the file format assigns to that
    // pad, in the model and in the module.
    EXPECT_EQ(NB::Variant(GetFilePadID(0)), Read(GetPadFirstID(0)));
    EXPECT_EQ(NB::Variant(GetFilePadID(0)), mSimulator.Peek(GetPadFirstID(0)));

    ASSERT_EQ(S_OK, mEngine->SaveKitFile(path.c_str()));
    // Saving the loaded kit must give the same bytes, which also covers all the values not checked
    // one by one above.
    EXPECT_EQ(saved, ReadBytes(path));
}

// The file holds 50 and the reset kit 99 for value 0, so one byte tells which of the two a result
// comes from.
TEST_F(KitFileEngineTest, WhileDisconnectedALoadIsRefusedAndASaveWritesTheCachedKit)
{
    Start();
    const std::wstring path = FilePath(L"Edited.kkt");
    Set(0, U8(50));
    ASSERT_EQ(S_OK, mEngine->SaveKitFile(path.c_str()));
    mEngine->ResetKit();
    Unplug();
    const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);

    EXPECT_EQ(kChunkFileNotConnected, mEngine->LoadKitFile(path.c_str()));
    // Still the reset value: the refused load did not even update the cached model.
    EXPECT_EQ(U8(99), Read(0));
    EXPECT_EQ(sets, mSimulator.Count(KSIM_COUNT_SETS));

    const std::wstring cached = FilePath(L"Cached.kkt");
    ASSERT_EQ(S_OK, mEngine->SaveKitFile(cached.c_str()));
    const std::vector<uint8_t> bytes = ReadBytes(cached);
    // The reset kit names no instruments, so the file has exactly the size without paths.
    ASSERT_EQ(kSizeWithoutPaths, bytes.size());
    // Byte 10 is where value 0 is stored, and it holds the cached 99.
    EXPECT_EQ(99, bytes[10]);
}

TEST_F(KitFileEngineTest, AFailedSaveLeavesThePreviousFileAndNothingBesideIt)
{
    Start();
    const std::wstring path = FilePath(L"Kept.kkt");
    ASSERT_EQ(S_OK, mEngine->SaveKitFile(path.c_str()));
    const std::vector<uint8_t> before = ReadBytes(path);
    // A file held open by another program that does not let it be replaced: the save fails after
    // its new bytes were written in full.
    HANDLE held =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle shares reading only, so for as long as it is open Windows lets nobody write,
    // replace or delete the file.
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    // Makes the new content differ from the old; otherwise a save that did replace the file would
    // go unnoticed.
    Set(0, U8(10));
    EXPECT_EQ(E_FAIL, mEngine->SaveKitFile(path.c_str()));
    // The check above is an EXPECT, so the handle is closed even when that check fails.
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(path));
    // One name in the folder means that the new bytes, written beside the old file, were removed
    // again.
    EXPECT_EQ(std::vector<std::wstring>{L"Kept.kkt"}, ListFileNames(mFolder.Path()));

    // A folder that does not exist: nothing is made.
    EXPECT_EQ(E_FAIL, mEngine->SaveKitFile(FilePath(L"Missing\\Kit.kkt").c_str()));
    // An empty path is refused as a bad argument, unlike the missing folder, which is an ordinary
    // failure.
    EXPECT_EQ(E_INVALIDARG, mEngine->SaveKitFile(NB::String()));
}

// Each bad file goes through the load and through the listing of instrument files, which must
// refuse it with the same code.
TEST_F(KitFileEngineTest, BadFilesAreRefusedAndChangeNothing)
{
    Start();
    Set(0, U8(50));
    SetText(GetLayerFirstID(4, 1), L"Toms\\Floor.kin");
    const std::wstring goodPath = FilePath(L"Good.kkt");
    ASSERT_EQ(S_OK, mEngine->SaveKitFile(goodPath.c_str()));
    const std::vector<uint8_t> good = ReadBytes(goodPath);
    // The save accepts this path; only reading the file back refuses it.
    SetText(GetLayerFirstID(4, 1), L"..\\..\\Windows\\win.ini");
    const std::wstring outsidePath = FilePath(L"Outside.kkt");
    ASSERT_EQ(S_OK, mEngine->SaveKitFile(outsidePath.c_str()));
    // The kit now differs from both saved files, so a load that got part of the way would alter
    // the snapshot.
    mEngine->ResetKit();

    struct Case
    {
        const char* mName;
        std::wstring mPath;
        std::vector<uint8_t> mBytes; // written to mPath unless empty
        HRESULT mExpected;
    };
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + 1000);
    std::vector<uint8_t> otherKind = good;
    // Only the first letter changes, so the refusal rests on the kind of the file and not on its
    // content.
    otherKind[0] = 'R';
    const Case cases[] = {
        {"missing file", FilePath(L"None.kkt"), {}, E_FAIL},
        {"empty path", L"", {}, E_INVALIDARG},
        {"truncated", FilePath(L"Short.kkt"), truncated, kChunkFileDamaged},
        {"another kind", FilePath(L"Other.kkt"), otherKind, kChunkFileWrongKind},
        {"path outside the content", outsidePath, {}, kChunkFilePathOutsideContent},
    };
    const std::vector<NB::Variant> before = ModelValues(0, kKitParamCount);
    const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
    for (const Case& c : cases)
    {
        if (!c.mBytes.empty())
        {
            ASSERT_TRUE(WriteBytes(c.mPath, c.mBytes));
        }
        EXPECT_EQ(c.mExpected, mEngine->LoadKitFile(c.mPath.c_str())) << c.mName;
        NB::StringArray files;
        // The list starts with an entry of its own, to show that a refused call empties it and
        // leaves no stale names to the caller.
        files.Append(NB::String(L"left over"));
        EXPECT_EQ(c.mExpected, mEngine->GetKitInstrumentFiles(c.mPath.c_str(), files)) << c.mName;
        EXPECT_EQ(0, files.GetCount()) << c.mName;
    }
    EXPECT_TRUE(before == ModelValues(0, kKitParamCount));
    EXPECT_EQ(sets, mSimulator.Count(KSIM_COUNT_SETS));
}

// Pads 0 and 9 name the same instrument, which must be listed once, so three layers give two
// files. The instruments themselves are never created: the listing resolves names and does not
// look for the files.
TEST_F(KitFileEngineTest, ListsTheInstrumentFilesBelowTheInstrumentsFolders)
{
    mEngine = EngineTest::LTestEngine::Make();
    // The roots are set directly, as this engine is never started and has no module to learn them
    // from.
    mEngine->GetFolders().SetRoots(L"E:\\", L"F:\\");
    LFileTestModel model;
    model.SetText(GetLayerFirstID(0, 0), L"Snares\\A.kin");
    model.SetText(GetLayerFirstID(7, 1), L":Mine\\B.kin");
    model.SetText(GetLayerFirstID(9, 0), L"Snares\\A.kin");
    LChunkWriter writer;
    BuildKitFile(model, writer);
    const std::wstring path = FilePath(L"List.kkt");
    ASSERT_TRUE(WriteBytes(path, writer.GetBytes()));

    NB::StringArray files;
    ASSERT_EQ(S_OK, mEngine->GetKitInstrumentFiles(path.c_str(), files));
    ASSERT_EQ(2, files.GetCount());
    EXPECT_TRUE(files[0] == L"E:\\INSTRUMENTS\\Snares\\A.kin");
    // The leading colon is replaced by the second root, and the INSTRUMENTS folder is put in
    // between.
    EXPECT_TRUE(files[1] == L"F:\\INSTRUMENTS\\Mine\\B.kin");
}
