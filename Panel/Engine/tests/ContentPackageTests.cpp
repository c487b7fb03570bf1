/*
 * Runs hand-built packages through LContentPackage and checks the result codes and the files left
 * below a temporary root. PackageBuilder makes the bytes, WritePackage stores them, and the
 * package object opens the file, reads the header, verifies the records and applies them. Apply
 * repeats the checks itself, so it may follow Open directly. Many tests take a snapshot of the
 * root first and expect it unchanged after a refusal. Read errors are injected through Attach, and
 * a progress object collects the steps that Apply reports.
 */
#include "Panel/Engine/ContentPackage.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

#include "Panel/Engine/tests/ContentPackageBuilder.h"
#include "Panel/Engine/tests/ContentTestFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using ContentTest::MakeBytes;
using ContentTest::PackageBuilder;
using ContentTest::Snapshot;

namespace
{

// Reads normally until failAfter reads have been made, then fails as a broken drive does.
class FailingFile : public NB::File
{
public:
    // With failAfter 0 the first read fails already, and with 2 the third one does.
    explicit FailingFile(int failAfter) : mReadsLeft(failAfter) {}
    int32_t Read(void* destination, int32_t count, int32_t offset) override
    {
        // The counter keeps falling below zero, so once a read has failed the later ones fail too.
        // The error is thrown, and the package has to turn it into a result code.
        if (mReadsLeft-- <= 0)
            throw std::runtime_error("read");
        return NB::File::Read(destination, count, offset);
    }

private:
    int mReadsLeft;
};

class ContentPackageTest : public ContentTest::ContentTestFolder
{
protected:
    void SetUp() override
    {
        ContentTestFolder::SetUp();
        MakeFolder(L"rootA");
        WriteFile(L"outside\\keep.txt", "outside the root");
        // The root ends in a backslash, so a record's relative path can be appended to it
        // directly.
        mRoot = NBPathOf(L"rootA") + NB::String(L"\\");
    }

    // The same file is reused for each package. An open package blocks writers, so the package
    // object of an earlier step must be closed or out of scope before this is called again.
    NB::String WritePackage(const std::string& bytes)
    {
        WriteFile(L"package.qkpk", bytes);
        return NBPathOf(L"package.qkpk");
    }

    // Returns the header's result when the header is bad, and otherwise that of the full check.
    // The local package goes out of scope on return, which lets Apply write the same file again.
    HRESULT Verify(const std::string& bytes)
    {
        LContentPackage package;
        EXPECT_EQ(package.Open(WritePackage(bytes)), S_OK);
        HRESULT result = package.ReadHeader();
        return result == S_OK ? package.Verify() : result;
    }

    // Leaves out ReadHeader and Verify on purpose: Apply has to find a bad header or record
    // without help from its caller.
    HRESULT Apply(const std::string& bytes, LContentPackage::IProgress* progress = nullptr)
    {
        LContentPackage package;
        EXPECT_EQ(package.Open(WritePackage(bytes)), S_OK);
        return package.Apply(mRoot, progress);
    }

    NB::String mRoot;
};

class RecordingProgress : public LContentPackage::IProgress
{
public:
    void OnRecord(LContentPackage::Step step, const NB::String& relativePath) override
    {
        // The path is copied into a wide string, so the list can be compared after the run.
        mSteps.emplace_back(step, std::wstring(relativePath.GetData()));
    }
    std::vector<std::pair<LContentPackage::Step, std::wstring>> mSteps;
};

} // namespace

TEST(Crc32UpdateTest, GivesTheStandardCheckValueInOneOrManySteps)
{
    const char text[] = "123456789";
    // The function works on the raw running value: the caller starts with all bits set and inverts
    // the result at the end. Only the inverted value equals the well-known CRC-32 check number for
    // these nine digits.
    uint32_t whole = 0xFFFFFFFFu;
    EXPECT_EQ(Crc32Update(text, 9, whole), S_OK);
    EXPECT_EQ(~whole, 0xCBF43926u);

    uint32_t stepped = 0xFFFFFFFFu;
    // The first call leaves its state in stepped and the second goes on from there, which is what
    // reading a file block by block depends on.
    Crc32Update(text, 4, stepped);
    Crc32Update(text + 4, 5, stepped);
    EXPECT_EQ(stepped, whole);
}

TEST_F(ContentPackageTest, SmallestPackageIs22BytesAndChangesNothing)
{
    PackageBuilder builder;
    builder.End();
    // The header takes 8 bytes. The end record takes 14: type, terminator of the empty path, two
    // words of 4 and the package check of 4.
    ASSERT_EQ(builder.Bytes().size(), 22u);
    EXPECT_EQ(Verify(builder.Bytes()), S_OK);
    // Verify has already written the package file, and Apply writes the same bytes again, so the
    // whole folder can be compared.
    const Snapshot before = TakeSnapshotOf();
    EXPECT_EQ(Apply(builder.Bytes()), S_OK);
    EXPECT_EQ(TakeSnapshotOf(), before);
}

TEST_F(ContentPackageTest, RefusesAWrongHeader)
{
    std::string wrongMagic = PackageBuilder().End().Bytes();
    wrongMagic[3] = 'X';
    std::string versionOne = PackageBuilder().End().Bytes();
    versionOne[4] = 1;
    // The last two are too short for a header. Open still accepts them, because it does not look
    // at the contents.
    const std::string cases[] = {wrongMagic, versionOne, "QKPK", ""};
    for (const std::string& bytes : cases)
    {
        LContentPackage package;
        ASSERT_EQ(package.Open(WritePackage(bytes)), S_OK);
        EXPECT_EQ(package.ReadHeader(), E_INVALIDARG);
        // Verify and Apply give the header's error again on the same object, so a caller that
        // ignored the result of ReadHeader still gets no further.
        EXPECT_EQ(package.Verify(), E_INVALIDARG);
        EXPECT_EQ(package.Apply(mRoot, nullptr), E_INVALIDARG);
    }
}

TEST_F(ContentPackageTest, OpenFailsForAMissingPackage)
{
    LContentPackage package;
    EXPECT_EQ(package.Open(NBPathOf(L"missing.qkpk")), E_FAIL);
}

TEST_F(ContentPackageTest, AppliesFilesAndFoldersBelowTheRootWithBackslashes)
{
    WriteFile(L"rootA\\OLD\\deep\\gone.wav", "old");
    // A read-only file must not stop the removal of its folder.
    SetFileAttributesW(PathOf(L"rootA\\OLD\\deep\\gone.wav").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteFile(L"rootA\\OTHER\\gone.kkt", "old");
    // The old text is longer than the new one, so writing over it without cutting it off would
    // leave a tail. The file is also read-only and has to be replaced all the same.
    WriteFile(L"rootA\\KITS\\Locked.kkt", "an older, longer kit");
    SetFileAttributesW(PathOf(L"rootA\\KITS\\Locked.kkt").c_str(), FILE_ATTRIBUTE_READONLY);

    const std::string kick = MakeBytes(5000, 1);
    PackageBuilder builder;
    // The path with the umlaut is split into two literals because a hex escape takes in all hex
    // digits that follow, here the b and e of the name. OTHER/ ends in a slash to show that a
    // trailing separator is accepted for a folder.
    builder.Folder(2, "OLD")
        .Folder(4, "OTHER/")
        .Folder(3, "NEW/SUB")
        .AddFile("SAMPLES/Drums/Kick.wav", kick)
        .AddFile("KITS/\xC3\x9C"
                 "ber.kkt",
                 "kit")
        .AddFile("KITS/Locked.kkt", "new")
        .End();
    ASSERT_EQ(Verify(builder.Bytes()), S_OK);
    RecordingProgress progress;
    ASSERT_EQ(Apply(builder.Bytes(), &progress), S_OK);

    EXPECT_FALSE(Exists(L"rootA\\OLD"));
    EXPECT_FALSE(Exists(L"rootA\\OTHER"));
    EXPECT_TRUE(Exists(L"rootA\\NEW\\SUB"));
    EXPECT_EQ(ReadFile(L"rootA\\SAMPLES\\Drums\\Kick.wav"), kick);
    EXPECT_EQ(ReadFile(L"rootA\\KITS\\\u00DCber.kkt"), "kit");
    EXPECT_EQ(ReadFile(L"rootA\\KITS\\Locked.kkt"), "new");
    EXPECT_EQ(ReadFile(L"outside\\keep.txt"), "outside the root");

    using Step = LContentPackage::Step;
    // Steps are reported in package order, with backslashes, with UTF-8 decoded and without the
    // trailing slash of OTHER/. Record types 2 and 4 both appear as RemovingFolder.
    const std::vector<std::pair<Step, std::wstring>> expected = {
        {Step::RemovingFolder, L"OLD"},
        {Step::RemovingFolder, L"OTHER"},
        {Step::AddingFolder, L"NEW\\SUB"},
        {Step::AddingFile, L"SAMPLES\\Drums\\Kick.wav"},
        {Step::AddingFile, L"KITS\\\u00DCber.kkt"},
        {Step::AddingFile, L"KITS\\Locked.kkt"},
    };
    EXPECT_EQ(progress.mSteps, expected);
}

TEST_F(ContentPackageTest, AppliesA260ByteAsciiPathBelowAFolderRootAndADriveRoot)
{
    // Below either root the target's path is longer than 260 characters, which the system takes
    // only in its extended-length form.
    const std::string unique = "KestroLong" + std::to_string(GetCurrentProcessId());
    std::string path260 = unique + "/SAMPLES/";
    // Fills the file name up to a total of 260. With a five-digit process number the start is 24
    // characters long, so 232 letters and .wav follow, and the name stays below the limit of 255
    // for a single part.
    path260 += std::string(260 - path260.size() - 4, 'a') + ".wav";
    ASSERT_EQ(path260.size(), 260u);
    const std::string data = MakeBytes(70000, 11);
    const std::string package =
        PackageBuilder().Folder(3, unique + "/EMPTY").AddFile(path260, data).End().Bytes();
    // Widening byte by byte works only because the path is pure ASCII.
    std::wstring relative(path260.begin(), path260.end());
    for (wchar_t& c : relative)
        c = c == L'/' ? L'\\' : c;

    const NB::String driveRoot(L"C:\\");
    for (const NB::String& root : {mRoot, driveRoot})
    {
        SCOPED_TRACE(root.GetData());
        const std::wstring target = std::wstring(root.GetData()) + relative;
        // The drive root is the tighter case: 3 characters plus 260 make 263.
        ASSERT_GT(target.size(), 262u);
        LContentPackage applied;
        ASSERT_EQ(applied.Open(WritePackage(package)), S_OK);
        ASSERT_EQ(applied.Verify(), S_OK);
        ASSERT_EQ(applied.Apply(root, nullptr), S_OK);
        EXPECT_EQ(NBTest::ReadWholeFile(L"\\\\?\\" + target), data);
        // Applied again, the file is replaced in place, and no staged copy stays beside it.
        ASSERT_EQ(applied.Apply(root, nullptr), S_OK);
        // Lists the SAMPLES folder that holds the long file, so the count of 1 stands for that
        // file alone.
        Snapshot folder;
        ContentTest::TakeSnapshot(L"\\\\?\\" + target.substr(0, target.rfind(L'\\')), std::wstring(), folder);
        EXPECT_EQ(folder.size(), 1u);
        applied.Close();
        EXPECT_EQ(NB::DeletePathRecursive(
                      root + NB::String(std::wstring(unique.begin(), unique.end()).c_str()), true),
                  S_OK);
    }
}

TEST_F(ContentPackageTest, RefusesInTheCheckAPathNoDriveCanHold)
{
    // Two limits meet here: 255 for one part of the path and 260 for the whole. 251 letters plus
    // .wav make exactly 255 and pass, and one more letter is refused. The last package below keeps
    // its name at 253 and breaks only the limit for the whole path.
    const std::string name255 = std::string(251, 'n') + ".wav";
    const std::string name256 = std::string(252, 'n') + ".wav";
    EXPECT_EQ(Verify(PackageBuilder().AddFile(name255, "x").End().Bytes()), S_OK);
    const std::string refused[] = {
        PackageBuilder().AddFile(name256, "x").End().Bytes(),
        PackageBuilder().AddFile(std::string(256, 'f') + "/a.wav", "x").End().Bytes(),
        PackageBuilder().Folder(3, std::string(256, 'f')).End().Bytes(),
        PackageBuilder().AddFile("SAMPLES/" + std::string(249, 'p') + ".wav", "x").End().Bytes(), // 261 bytes
    };
    const Snapshot before = TakeSnapshotOf(L"rootA");
    for (const std::string& bytes : refused)
    {
        EXPECT_EQ(Verify(bytes), E_FAIL);
        EXPECT_EQ(Apply(bytes), E_FAIL);
        EXPECT_EQ(TakeSnapshotOf(L"rootA"), before);
    }
}

TEST_F(ContentPackageTest, RefusesPathsThatLeaveTheRoot)
{
    // clang-format off
    const std::string paths[] = {
        "",          "..",           "../evil.txt",   "..\\evil.txt",     "KITS/../../evil.txt",
        "KITS/..",   "/evil.txt",    "\\evil.txt",    "//server/share/x", "C:/evil.txt",
        "C:evil.txt", "KITS/a.kkt:stream", "KITS/./a.kkt", "... /evil.txt", ".. /evil.txt",
        "KITS//a.kkt", "CON",       "KITS/nul.txt",  "KITS/a?.kkt",      "KITS/a\x01.kkt",
        "KITS/COM\xC2\xB9.kkt", "LPT\xC2\xB3", "KITS/lpt\xC2\xB2.wav/a.wav",
    };
    // clang-format on
    const uint8_t types[] = {1, 2, 3, 4};
    const Snapshot before = TakeSnapshotOf();
    // Each of the 23 paths is tried with the four record types, since removing a wrong folder does
    // as much harm as writing a wrong file. Windows drops trailing dots and spaces, so ".. " can
    // turn into "..", and it treats COM and LPT with a superscript digit as device names. KITS/..
    // stays inside but names the root itself.
    for (const std::string& path : paths)
    {
        for (uint8_t type : types)
        {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " path \"" << path << "\"");
            PackageBuilder builder;
            if (type == 1)
                builder.AddFile(path, "evil");
            else
                builder.Folder(type, path);
            builder.End();
            EXPECT_EQ(Verify(builder.Bytes()), E_FAIL);
            EXPECT_EQ(Apply(builder.Bytes()), E_FAIL);
            Snapshot after = TakeSnapshotOf();
            // The package file lies in the folder being compared and changes with each pass, so it
            // is taken out on both sides.
            after.erase(L"package.qkpk");
            Snapshot expected = before;
            expected.erase(L"package.qkpk");
            EXPECT_EQ(after, expected);
        }
    }
}

TEST_F(ContentPackageTest, VerifyFindsEveryDamageWithoutTouchingTheDisk)
{
    const std::string good = PackageBuilder()
                                 .Folder(3, "NEW")
                                 .AddFile("SAMPLES/a.wav", MakeBytes(6000, 2))
                                 .Folder(2, "KITS")
                                 .End()
                                 .Bytes();
    ASSERT_EQ(Verify(good), S_OK);
    // The sum is 40: 8 for the header, 13 for the NEW record and 19 for the start of the file
    // record.
    const size_t dataStart = 8 + 1 + 4 + 8 + 1 + 14 + 4; // header, type-3 record, type, path, size

    struct Case
    {
        const char* what;
        std::string bytes;
        HRESULT expected;
    };
    std::vector<Case> cases;
    // Works on a copy of the good package, so each case has exactly one damaged byte.
    auto damaged = [&](size_t offset, char mask)
    {
        std::string bytes = good;
        bytes[offset] ^= mask;
        return bytes;
    };
    cases.push_back({"file data", damaged(dataStart + 3000, 0x40), E_FAIL});
    cases.push_back({"a path byte (\"NEW\" to \"nEW\")", damaged(9, 0x20), E_FAIL});
    cases.push_back({"the package check", damaged(good.size() - 1, 0x01), E_FAIL});
    // 14 is the length of the end record, so the cut falls exactly between two records.
    cases.push_back({"no end record", good.substr(0, good.size() - 14), E_FAIL});
    cases.push_back({"cut in the file data", good.substr(0, dataStart + 10), E_FAIL});
    cases.push_back({"a type byte of 5",
                     PackageBuilder().Folder(3, "NEW").Byte(5).Path("x").Word(0).Word(0).End().Bytes(),
                     E_FAIL});
    cases.push_back(
        {"a non-empty end path", PackageBuilder().Byte(0).Path("x").Word(0).Word(0).Word(0).Bytes(), E_FAIL});
    // End computes a correct package check over the bad record, so only the rule that a folder's
    // two words are zero can refuse it.
    cases.push_back({"a non-zero folder word",
                     PackageBuilder().Byte(3).Path("NEW").Word(0).Word(1).End().Bytes(), E_FAIL});
    cases.push_back(
        {"a non-zero end word", PackageBuilder().Byte(0).Path("").Word(1).Word(0).Word(0).Bytes(), E_FAIL});
    cases.push_back({"a file record of size 0", PackageBuilder().AddFile("SAMPLES/a.wav", "").End().Bytes(),
                     E_INVALIDARG});
    // The package check covers the wrong file check and is itself correct, which leaves the file's
    // own check as the only thing that fails.
    cases.push_back({"a wrong file check",
                     PackageBuilder().AddFileWithCheck("SAMPLES/a.wav", "abc", 1).End().Bytes(), E_FAIL});
    // The bytes FF and FE do not occur in valid UTF-8.
    cases.push_back({"a path that is no UTF-8",
                     PackageBuilder().AddFile("SAMPLES/\xFF\xFE.wav", "abc").End().Bytes(), E_FAIL});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Snapshot before = TakeSnapshotOf(L"rootA");
        EXPECT_EQ(Verify(c.bytes), c.expected);
        EXPECT_EQ(TakeSnapshotOf(L"rootA"), before);
    }
}

TEST_F(ContentPackageTest, ApplyChecksThePackageWholeFirstAndChangesNothingWhenARecordIsBad)
{
    // The first record is good and would write a file if records were applied while they are being
    // read.
    const std::string bytes = PackageBuilder()
                                  .AddFile("KITS/first.kkt", "first")
                                  .Byte(5)
                                  .Path("KITS/second.kkt")
                                  .Word(0)
                                  .Word(0)
                                  .End()
                                  .Bytes();
    const std::string unended = PackageBuilder().AddFile("KITS/third.kkt", "third").Bytes();
    const Snapshot before = TakeSnapshotOf(L"rootA");
    for (const std::string& package : {bytes, unended})
    {
        EXPECT_EQ(Apply(package), E_FAIL);
        EXPECT_EQ(TakeSnapshotOf(L"rootA"), before);
    }
}

TEST_F(ContentPackageTest, ApplyStopsAtAFileThatCannotBeWrittenAndKeepsWhatCameBefore)
{
    // Another program holds the second target open without letting it be replaced: only the write
    // itself finds that out.
    WriteFile(L"rootA\\KITS\\second.kkt", "the old second");
    // Sharing only reads means that Windows refuses to write, delete or rename the file while this
    // handle is open.
    const HANDLE held = CreateFileW(PathOf(L"rootA\\KITS\\second.kkt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string bytes = PackageBuilder()
                                  .AddFile("KITS/first.kkt", "first")
                                  .AddFile("KITS/second.kkt", "second")
                                  .AddFile("KITS/third.kkt", "third")
                                  .End()
                                  .Bytes();
    // The check passes because it looks at the package alone and not at the drive.
    EXPECT_EQ(Verify(bytes), S_OK);
    EXPECT_EQ(Apply(bytes), E_FAIL);
    CloseHandle(held);
    // A failure while writing is not rolled back: the first file stays, the second keeps its old
    // text and the third is not reached.
    EXPECT_EQ(ReadFile(L"rootA\\KITS\\first.kkt"), "first");
    EXPECT_EQ(ReadFile(L"rootA\\KITS\\second.kkt"), "the old second");
    EXPECT_FALSE(Exists(L"rootA\\KITS\\third.kkt"));
    EXPECT_EQ(TakeSnapshotOf(L"rootA\\KITS").size(), 2u); // first.kkt and second.kkt: no staged copy
}

TEST_F(ContentPackageTest, RefusesBeforeAnyChangeARecordTheDriveCannotTake)
{
    std::string twoByteLetters;
    for (int i = 0; i < 130; ++i)
        twoByteLetters += "\xC3\xA9"; // 130 characters, 260 bytes of UTF-8
    const std::string replaced = "KITS/x.kkt"; // the record each package applies first
    // The first six packages are well formed and clash only with what is on the drive or with what
    // an earlier record puts there. Names are compared without regard to case, so new.kkt/SUB
    // collides with NEW.kkt. The last two break the limit for a name, which is counted in UTF-8
    // bytes: 130 letters are 260 bytes.
    const struct
    {
        const char* what;
        PackageBuilder package;
        bool passesVerify; // only the drive tells
    } cases[] = {
        {"a file onto a folder", PackageBuilder().AddFile(replaced, "new").AddFile("SAMPLES", "file"), true},
        {"a file onto a folder, in another case", PackageBuilder().AddFile(replaced, "new").AddFile("samples", "f"),
         true},
        {"a folder onto a file", PackageBuilder().AddFile(replaced, "new").Folder(3, "KITS/old.kkt"), true},
        {"a file below a file", PackageBuilder().AddFile(replaced, "new").AddFile("KITS/old.kkt/in.kkt", "f"), true},
        {"a file onto a folder an earlier record makes",
         PackageBuilder().AddFile(replaced, "new").Folder(3, "NEW/SUB").AddFile("NEW", "f"), true},
        {"a folder onto a file an earlier record writes",
         PackageBuilder().AddFile(replaced, "new").AddFile("NEW.kkt", "f").Folder(3, "new.kkt/SUB"), true},
        {"a name of 260 bytes", PackageBuilder().AddFile(replaced, "new").AddFile(twoByteLetters, "f"), false},
        {"a folder name of 256 bytes",
         PackageBuilder().AddFile(replaced, "new").Folder(3, twoByteLetters.substr(0, 256)), false},
    };
    MakeFolder(L"rootA\\SAMPLES");
    WriteFile(L"rootA\\SAMPLES\\Kick.wav", "kick");
    WriteFile(L"rootA\\KITS\\x.kkt", "old");
    WriteFile(L"rootA\\KITS\\old.kkt", "old kit");
    const Snapshot before = TakeSnapshotOf(L"rootA");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The table holds packages without an end record, and since its entries are const, End is
        // called on a copy.
        PackageBuilder package = c.package;
        const std::string bytes = package.End().Bytes();
        EXPECT_EQ(Verify(bytes), c.passesVerify ? S_OK : E_FAIL);
        EXPECT_EQ(Apply(bytes), E_FAIL);
        // KITS/x.kkt would read "new" here if the leading record had been applied before the bad
        // one was found.
        EXPECT_EQ(TakeSnapshotOf(L"rootA"), before);
    }
}

TEST_F(ContentPackageTest, ChecksTheDriveAsTheEarlierRecordsLeaveIt)
{
    std::string name255;
    std::wstring wideName255;
    // 127 letters of 2 bytes and one of 1 byte make 255, the longest name accepted.
    for (int i = 0; i < 127; ++i)
    {
        name255 += "\xC3\xA9";
        wideName255 += L'\u00E9';
    }
    name255 += "a"; // 128 characters, 255 bytes
    wideName255 += L'a';
    MakeFolder(L"rootA\\SAMPLES");
    WriteFile(L"rootA\\SAMPLES\\Kick.wav", "kick");
    WriteFile(L"rootA\\KITS\\x.kkt", "old");
    // The drive check runs before anything is changed, so it has to follow the effect of each
    // record in its head. Against the untouched drive both the file SAMPLES and the folder
    // KITS/x.kkt would be refused, yet here the removals before them free the names.
    const std::string bytes = PackageBuilder()
                                  .AddFile("KITS/x.kkt", "new")        // a file replaces a file
                                  .Folder(2, "SAMPLES")                // the folder goes first
                                  .AddFile("SAMPLES", "now a file")    // so a file may take its name
                                  .Folder(4, "KITS")                   // and a folder may take a file's
                                  .Folder(3, "KITS/x.kkt")
                                  .AddFile(name255, "long")
                                  .End()
                                  .Bytes();
    ASSERT_EQ(Apply(bytes), S_OK);
    EXPECT_EQ(ReadFile(L"rootA\\SAMPLES"), "now a file");
    EXPECT_TRUE(NB::FolderExists(NBPathOf(L"rootA\\KITS\\x.kkt")));
    EXPECT_EQ(ReadFile(L"rootA\\" + wideName255), "long");
}

TEST_F(ContentPackageTest, NobodyCanWriteThePackageBetweenTheCheckAndTheApply)
{
    LContentPackage package;
    ASSERT_EQ(package.Open(WritePackage(PackageBuilder().AddFile("KITS/a.kkt", "a").End().Bytes())), S_OK);
    ASSERT_EQ(package.Verify(), S_OK);
    NB::File writer;
    // The package keeps its file open from Open to Close and lets others read but not write, so
    // Apply works on the bytes that Verify checked.
    EXPECT_EQ(writer.Open(NBPathOf(L"package.qkpk"), NB::String(), NB::File::kWriterFlags), E_FAIL);
    NB::File reader;
    EXPECT_EQ(reader.Open(NBPathOf(L"package.qkpk"), NB::String(), NB::File::kRead), S_OK);
    package.Close();
    EXPECT_EQ(writer.Open(NBPathOf(L"package.qkpk"), NB::String(), NB::File::kWriterFlags), S_OK);
}

TEST_F(ContentPackageTest, ApplyRemovesStaleStagedFilesOfTheFoldersItWrites)
{
    // Two kinds of leftover are covered: the suffix .~kp after a target's name, and a name of the
    // form ~kp with the ending .tmp.
    WriteFile(L"rootA\\KITS\\Rock.kkt.~kp", "left by an import that was killed");
    WriteFile(L"rootA\\KITS\\~kp1F.tmp", "left too");
    WriteFile(L"rootA\\OTHER\\Old.kkt.~kp", "a folder the package does not write");
    const std::string bytes =
        PackageBuilder().AddFile("KITS/Rock.kkt", "rock").AddFile("KITS/Jazz.kkt", "jazz").End().Bytes();
    ASSERT_EQ(Apply(bytes), S_OK);
    const Snapshot kits = TakeSnapshotOf(L"rootA\\KITS");
    EXPECT_EQ(kits, (Snapshot{{L"Jazz.kkt", "jazz"}, {L"Rock.kkt", "rock"}}));
    // The cleanup keeps to folders that the package writes, so the same kind of file in OTHER
    // stays.
    EXPECT_TRUE(Exists(L"rootA\\OTHER\\Old.kkt.~kp"));
}

TEST_F(ContentPackageTest, AFileWhoseCheckFailsNeverReplacesTheOldFile)
{
    WriteFile(L"rootA\\KITS\\Rock.kkt", "the old kit");
    const std::string data = MakeBytes(9000, 3);
    // The stored check differs from the right one in a single bit, while the package check is
    // correct, so the file check alone decides.
    const std::string bytes = PackageBuilder()
                                  .AddFileWithCheck("KITS/Rock.kkt", data, ContentTest::Crc32Of(data) ^ 1)
                                  .End()
                                  .Bytes();
    EXPECT_EQ(Apply(bytes), E_FAIL);
    EXPECT_EQ(ReadFile(L"rootA\\KITS\\Rock.kkt"), "the old kit");
    const Snapshot kits = TakeSnapshotOf(L"rootA\\KITS");
    EXPECT_EQ(kits.size(), 1u); // no staged copy left behind
}

TEST_F(ContentPackageTest, AReadErrorIsReportedAsAFailure)
{
    // 2.5 MB of data, read in blocks of 1 MB: the reads are the header, then three blocks, and the
    // failures come before the pass, at its start and while the file is half staged.
    const std::string bytes = PackageBuilder().AddFile("KITS/a.kkt", MakeBytes(2500000, 4)).End().Bytes();
    // 0 breaks the header read, and 1, 2 and 3 break the first, second and third block of data.
    for (int failAfter : {0, 1, 2, 3})
    {
        SCOPED_TRACE(failAfter);
        WriteFile(L"rootA\\KITS\\a.kkt", "old");
        const Snapshot before = TakeSnapshotOf(L"rootA");
        auto file = std::make_unique<FailingFile>(failAfter);
        ASSERT_EQ(file->Open(WritePackage(bytes), NB::String(), NB::File::kRead), S_OK);
        LContentPackage package;
        // The package takes over the file object here in place of Open. This succeeds even with
        // failAfter 0, so attaching reads nothing.
        ASSERT_EQ(package.Attach(std::move(file)), S_OK);
        EXPECT_EQ(package.Apply(mRoot, nullptr), E_FAIL);
        EXPECT_EQ(TakeSnapshotOf(L"rootA"), before); // and no staging folder is left
    }
}

TEST_F(ContentPackageTest, AnEntryFoundBadLateLeavesNothingHalfImported)
{
    // Many files ahead of the bad entry, more than are flushed at once, so that they are all staged
    // and flushed when it is found; folder records among them.
    PackageBuilder good;
    // This builder gets no end record. Each case copies it and adds its own last entry, so the 42
    // records ahead of that entry are the same throughout.
    good.Folder(3, "NEW/SUB").Folder(2, "KITS");
    for (int i = 0; i < 40; ++i)
        good.AddFile("SAMPLES/Take " + std::to_string(i) + ".wav", MakeBytes(40000 + 500 * i, i));
    const std::string data = MakeBytes(30000, 77);
    std::string damagedPackageCheck = PackageBuilder(good).AddFile("SAMPLES/last.wav", data).End().Bytes();
    // The last byte belongs to the package check, so this fault can be found only after all the
    // file data has been read.
    damagedPackageCheck.back() ^= 0x01;
    const struct
    {
        const char* what;
        std::string bytes;
        HRESULT expected;
    } cases[] = {
        {"a wrong file check last",
         PackageBuilder(good).AddFileWithCheck("SAMPLES/last.wav", data, ContentTest::Crc32Of(data) ^ 1).End().Bytes(),
         E_FAIL},
        {"a wrong package check", damagedPackageCheck, E_FAIL},
        {"a file record of size 0 last", PackageBuilder(good).AddFile("SAMPLES/last.wav", "").End().Bytes(),
         E_INVALIDARG},
        {"a path that climbs out last", PackageBuilder(good).AddFile("../outside/keep.txt", "evil").End().Bytes(),
         E_FAIL},
        {"no end record", PackageBuilder(good).AddFile("SAMPLES/last.wav", data).Bytes(), E_FAIL},
        {"a file onto a folder the drive has", PackageBuilder(good).AddFile("SAMPLES/Drums", data).End().Bytes(),
         E_FAIL},
    };
    // Drums is a folder that one case tries to overwrite with a file, while the old Take 3 and
    // KITS show whether a replacement or removal ran too early.
    MakeFolder(L"rootA\\SAMPLES\\Drums");
    WriteFile(L"rootA\\SAMPLES\\Take 3.wav", "the old take");
    WriteFile(L"rootA\\KITS\\x.kkt", "old");
    const Snapshot before = TakeSnapshotOf(L"rootA");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Apply(c.bytes), c.expected);
        EXPECT_EQ(TakeSnapshotOf(L"rootA"), before);
        EXPECT_EQ(TakeSnapshotOf(L"outside"), (Snapshot{{L"keep.txt", "outside the root"}}));
    }
    // The same records with a good last entry go through, so the refusals above were due to that
    // entry and not to the ones before it.
    ASSERT_EQ(Apply(PackageBuilder(good).AddFile("SAMPLES/last.wav", data).End().Bytes()), S_OK);
    EXPECT_EQ(ReadFile(L"rootA\\SAMPLES\\Take 3.wav"), MakeBytes(41500, 3));
    EXPECT_EQ(ReadFile(L"rootA\\SAMPLES\\last.wav"), data);
    EXPECT_FALSE(Exists(L"rootA\\KITS"));
    EXPECT_TRUE(Exists(L"rootA\\NEW\\SUB"));
    EXPECT_EQ(TakeSnapshotOf(L"rootA\\SAMPLES").size(), 42u); // 41 files and Drums, nothing staged
}

TEST_F(ContentPackageTest, AStagingFolderLeftByAKilledImportGoesWithTheNextImport)
{
    // Here the leftover is a folder in the root itself, not beside a target, and it must go
    // although no record names it.
    WriteFile(L"rootA\\~kp3A.tmp\\0.~kp", "staged by an import that was killed");
    WriteFile(L"rootA\\~kp3A.tmp\\1.~kp", "and another");
    ASSERT_EQ(Apply(PackageBuilder().AddFile("KITS/Rock.kkt", "rock").End().Bytes()), S_OK);
    EXPECT_EQ(TakeSnapshotOf(L"rootA"), (Snapshot{{L"KITS\\", "<dir>"}, {L"KITS\\Rock.kkt", "rock"}}));
}

TEST_F(ContentPackageTest, NoRecordMayTouchTheImportsStagingFolder)
{
    LContentPackage package;
    ASSERT_EQ(package.Open(WritePackage(
                  PackageBuilder().AddFile("KITS/a.kkt", "a").AddFile("~kp12.tmp/0.~kp", "b").End().Bytes())),
              S_OK);
    ASSERT_EQ(package.Verify(), S_OK);
    // The name of the staging folder is compared without regard to case, and a record below it is
    // refused. ~kp12 is only the start of the record's folder name and does not match, and without
    // a name nothing is reserved.
    EXPECT_EQ(package.VerifyTargets(mRoot, NB::String(L"~KP12.TMP")), E_FAIL);
    EXPECT_EQ(package.VerifyTargets(mRoot, NB::String(L"~kp12")), S_OK);
    EXPECT_EQ(package.VerifyTargets(mRoot), S_OK);
}

TEST_F(ContentPackageTest, ApplyRefusesAnEmptyRoot)
{
    LContentPackage package;
    ASSERT_EQ(package.Open(WritePackage(PackageBuilder().End().Bytes())), S_OK);
    // Even a package without records is refused, since with an empty root the targets would be
    // relative and resolve against the current folder.
    EXPECT_EQ(package.Apply(NB::String(), nullptr), E_FAIL);
}
