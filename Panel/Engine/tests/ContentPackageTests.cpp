#include "Panel/Engine/ContentPackage.h"

#include "Panel/Engine/tests/ContentPackageBuilder.h"
#include "Panel/Engine/tests/ContentTestFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

using ContentTest::MakeBytes;
using ContentTest::PackageBuilder;
using ContentTest::Snapshot;

namespace
{

// Remembers the size of every write, to show how a copy is cut into blocks.
class RecordingFile : public NB::File
{
public:
    int32_t Write(const void* source, int32_t count, int32_t offset) override
    {
        mWrites.push_back(count);
        return NB::File::Write(source, count, offset);
    }
    std::vector<int32_t> mWrites;
};

// Reads normally until failAfter reads have been made, then fails as a broken drive does.
class FailingFile : public NB::File
{
public:
    explicit FailingFile(int failAfter) : mReadsLeft(failAfter) {}
    int32_t Read(void* destination, int32_t count, int32_t offset) override
    {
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
        mRoot = NBPathOf(L"rootA") + NB::String(L"\\");
    }

    NB::String WritePackage(const std::string& bytes)
    {
        WriteFile(L"package.qkpk", bytes);
        return NBPathOf(L"package.qkpk");
    }

    HRESULT Verify(const std::string& bytes)
    {
        LContentPackage package;
        EXPECT_EQ(package.Open(WritePackage(bytes)), S_OK);
        HRESULT result = package.ReadHeader();
        return result == S_OK ? package.Verify() : result;
    }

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
        mSteps.emplace_back(step, std::wstring(relativePath.GetData()));
    }
    std::vector<std::pair<LContentPackage::Step, std::wstring>> mSteps;
};

} // namespace

TEST(Crc32UpdateTest, GivesTheStandardCheckValueInOneOrManySteps)
{
    const char text[] = "123456789";
    uint32_t whole = 0xFFFFFFFFu;
    EXPECT_EQ(Crc32Update(text, 9, whole), S_OK);
    EXPECT_EQ(~whole, 0xCBF43926u);

    uint32_t stepped = 0xFFFFFFFFu;
    Crc32Update(text, 4, stepped);
    Crc32Update(text + 4, 5, stepped);
    EXPECT_EQ(stepped, whole);
}

TEST_F(ContentPackageTest, ReadsPathsUpTo260BytesAndRefusesLongerOnes)
{
    const std::string longest(260, 'p');
    WriteFile(L"paths.bin", longest + std::string(1, '\0') + longest + "q" + std::string(1, '\0'));
    NB::File file(NBPathOf(L"paths.bin"), NB::String(), NB::File::kRead);
    NB::StringA text;
    ASSERT_EQ(ReadPackageString(file, text), S_OK);
    EXPECT_EQ(text.GetLength(), 260);
    EXPECT_EQ(ReadPackageString(file, text), E_FAIL);

    WriteFile(L"short.bin", "abc");
    NB::File unended(NBPathOf(L"short.bin"), NB::String(), NB::File::kRead);
    EXPECT_EQ(ReadPackageString(unended, text), E_FAIL);
}

TEST_F(ContentPackageTest, CopiesInBlocksOf4096AndFoldsEveryByteIntoBothChecks)
{
    struct Case
    {
        uint32_t size;
        std::vector<int32_t> writes;
    };
    const Case cases[] = {
        {1, {1}}, {4096, {4096}}, {4097, {4096, 1}}, {8192, {4096, 4096}}, {10000, {4096, 4096, 1808}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::string data = MakeBytes(c.size, c.size);
        WriteFile(L"source.bin", data + "trailing bytes stay unread");
        NB::File source(NBPathOf(L"source.bin"), NB::String(), NB::File::kRead);
        RecordingFile target;
        ASSERT_EQ(target.Open(NBPathOf(L"target.bin"), NB::String(), NB::File::kWriterFlags), S_OK);
        target.Trunc(0);

        uint32_t a = 0xFFFFFFFFu;
        uint32_t b = 0x12345678u;
        uint32_t bExpected = b;
        Crc32Update(data.data(), c.size, bExpected);
        ASSERT_EQ(CopyWithCrc32(source, target, c.size, a, b), S_OK);
        target.Close();
        EXPECT_EQ(target.mWrites, c.writes);
        EXPECT_EQ(~a, ContentTest::Crc32Of(data));
        EXPECT_EQ(b, bExpected);
        EXPECT_EQ(ReadFile(L"target.bin"), data);
    }
}

TEST_F(ContentPackageTest, CopyRefusesACountOfZeroAndFailsOnAShortSource)
{
    WriteFile(L"source.bin", "12345");
    NB::File source(NBPathOf(L"source.bin"), NB::String(), NB::File::kRead);
    NB::File target(NBPathOf(L"target.bin"), NB::String(), NB::File::kWriterFlags);
    uint32_t a = 0xFFFFFFFFu;
    uint32_t b = 0xFFFFFFFFu;
    EXPECT_EQ(CopyWithCrc32(source, target, 0, a, b), E_INVALIDARG);
    EXPECT_EQ(CopyWithCrc32(source, target, 6, a, b), E_FAIL);
}

TEST_F(ContentPackageTest, SmallestPackageIs22BytesAndChangesNothing)
{
    PackageBuilder builder;
    builder.End();
    ASSERT_EQ(builder.Bytes().size(), 22u);
    EXPECT_EQ(Verify(builder.Bytes()), S_OK);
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
    const std::string cases[] = {wrongMagic, versionOne, "QKPK", ""};
    for (const std::string& bytes : cases)
    {
        LContentPackage package;
        ASSERT_EQ(package.Open(WritePackage(bytes)), S_OK);
        EXPECT_EQ(package.ReadHeader(), E_INVALIDARG);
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
    SetFileAttributesW(PathOf(L"rootA\\OLD\\deep\\gone.wav").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteFile(L"rootA\\OTHER\\gone.kkt", "old");
    WriteFile(L"rootA\\KITS\\Locked.kkt", "an older, longer kit");
    SetFileAttributesW(PathOf(L"rootA\\KITS\\Locked.kkt").c_str(), FILE_ATTRIBUTE_READONLY);

    const std::string kick = MakeBytes(5000, 1);
    PackageBuilder builder;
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

TEST_F(ContentPackageTest, AcceptsA260BytePathAndRefusesA261BytePath)
{
    // Two-byte characters keep the wide path well inside the system's path limit.
    std::string name = "SAMPLES/";
    while (name.size() < 256)
        name += "\xC3\xA9";
    const std::string path260 = name + ".wav";
    ASSERT_EQ(path260.size(), 260u);
    const std::string accepted = PackageBuilder().AddFile(path260, "x").End().Bytes();
    EXPECT_EQ(Verify(accepted), S_OK);
    EXPECT_EQ(Apply(accepted), S_OK);

    const std::string refused = PackageBuilder().AddFile(path260 + "x", "x").End().Bytes();
    EXPECT_EQ(Verify(refused), E_FAIL);
}

TEST_F(ContentPackageTest, RefusesPathsThatLeaveTheRoot)
{
    // clang-format off
    const std::string paths[] = {
        "",          "..",           "../evil.txt",   "..\\evil.txt",     "KITS/../../evil.txt",
        "KITS/..",   "/evil.txt",    "\\evil.txt",    "//server/share/x", "C:/evil.txt",
        "C:evil.txt", "KITS/a.kkt:stream", "KITS/./a.kkt", "... /evil.txt", ".. /evil.txt",
        "KITS//a.kkt", "CON",       "KITS/nul.txt",  "KITS/a?.kkt",      "KITS/a\x01.kkt",
    };
    // clang-format on
    const uint8_t types[] = {1, 2, 3, 4};
    const Snapshot before = TakeSnapshotOf();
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
    const size_t dataStart = 8 + 1 + 4 + 8 + 1 + 14 + 4; // header, type-3 record, type, path, size

    struct Case
    {
        const char* what;
        std::string bytes;
        HRESULT expected;
    };
    std::vector<Case> cases;
    auto damaged = [&](size_t offset, char mask)
    {
        std::string bytes = good;
        bytes[offset] ^= mask;
        return bytes;
    };
    cases.push_back({"file data", damaged(dataStart + 3000, 0x40), E_FAIL});
    cases.push_back({"a path byte (\"NEW\" to \"nEW\")", damaged(9, 0x20), E_FAIL});
    cases.push_back({"the package check", damaged(good.size() - 1, 0x01), E_FAIL});
    cases.push_back({"no end record", good.substr(0, good.size() - 14), E_FAIL});
    cases.push_back({"cut in the file data", good.substr(0, dataStart + 10), E_FAIL});
    cases.push_back({"a type byte of 5",
                     PackageBuilder().Folder(3, "NEW").Byte(5).Path("x").Word(0).Word(0).End().Bytes(),
                     E_FAIL});
    cases.push_back(
        {"a non-empty end path", PackageBuilder().Byte(0).Path("x").Word(0).Word(0).Word(0).Bytes(), E_FAIL});
    cases.push_back({"a non-zero folder word",
                     PackageBuilder().Byte(3).Path("NEW").Word(0).Word(1).End().Bytes(), E_FAIL});
    cases.push_back(
        {"a non-zero end word", PackageBuilder().Byte(0).Path("").Word(1).Word(0).Word(0).Bytes(), E_FAIL});
    cases.push_back({"a file record of size 0", PackageBuilder().AddFile("SAMPLES/a.wav", "").End().Bytes(),
                     E_INVALIDARG});
    cases.push_back({"a wrong file check",
                     PackageBuilder().AddFileWithCheck("SAMPLES/a.wav", "abc", 1).End().Bytes(), E_FAIL});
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

TEST_F(ContentPackageTest, ApplyStopsAtABadRecordAndKeepsWhatCameBefore)
{
    const std::string bytes = PackageBuilder()
                                  .AddFile("KITS/first.kkt", "first")
                                  .Byte(5)
                                  .Path("KITS/second.kkt")
                                  .Word(0)
                                  .Word(0)
                                  .End()
                                  .Bytes();
    EXPECT_EQ(Apply(bytes), E_FAIL);
    EXPECT_EQ(ReadFile(L"rootA\\KITS\\first.kkt"), "first");
    EXPECT_FALSE(Exists(L"rootA\\KITS\\second.kkt"));

    const std::string unended = PackageBuilder().AddFile("KITS/third.kkt", "third").Bytes();
    EXPECT_EQ(Apply(unended), E_FAIL);
    EXPECT_EQ(ReadFile(L"rootA\\KITS\\third.kkt"), "third");
}

TEST_F(ContentPackageTest, AFileWhoseCheckFailsNeverReplacesTheOldFile)
{
    WriteFile(L"rootA\\KITS\\Rock.kkt", "the old kit");
    const std::string data = MakeBytes(9000, 3);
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
    const std::string bytes = PackageBuilder().AddFile("KITS/a.kkt", MakeBytes(20000, 4)).End().Bytes();
    for (int failAfter : {0, 2, 16})
    {
        SCOPED_TRACE(failAfter);
        WriteFile(L"rootA\\KITS\\a.kkt", "old");
        auto file = std::make_unique<FailingFile>(failAfter);
        ASSERT_EQ(file->Open(WritePackage(bytes), NB::String(), NB::File::kRead), S_OK);
        LContentPackage package;
        ASSERT_EQ(package.Attach(std::move(file)), S_OK);
        EXPECT_EQ(package.Apply(mRoot, nullptr), E_FAIL);
        EXPECT_EQ(ReadFile(L"rootA\\KITS\\a.kkt"), "old");
    }
}

TEST_F(ContentPackageTest, ApplyRefusesAnEmptyRoot)
{
    LContentPackage package;
    ASSERT_EQ(package.Open(WritePackage(PackageBuilder().End().Bytes())), S_OK);
    EXPECT_EQ(package.Apply(NB::String(), nullptr), E_FAIL);
}
