/*
 * Checks File on real files in a fresh folder that the fixture makes for each test. Content is
 * prepared and read back through the fixture's own helpers, so an error in File cannot hide
 * itself. Failures come in two forms: Open answers a code, while using a closed or read-only file
 * throws a runtime error whose text RuntimeErrorOf catches and StartsWith compares.
 */
#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/TestSupport/FileTestFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using NB::File;
using NB::String;

namespace
{

// The exception's text, or "" when the call did not throw a runtime error.
template <class Call>
std::string RuntimeErrorOf(Call call)
{
    try
    {
        call();
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return std::string();
}

// A text shorter than the prefix compares unequal, so the empty string of a call that did not
// throw fails these checks too.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

class NBFileTest : public NBTest::FileTestFolder
{
};

TEST_F(NBFileTest, OpenWithoutNameOrFolderThrowsInvalidPathname)
{
    File file;
    std::string message = RuntimeErrorOf([&] { file.Open(String(), String(), File::kRead); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : invalid pathname : NB::File::Open : ")) << message;
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(NBFileTest, OpenWithFolderAndNameJoinsThemAndWithFullPathKeepsTheStoredName)
{
    WriteFile(L"kit.kkt", "KIT");
    File named(mRoot, String(L"kit.kkt"), File::kRead);
    ASSERT_TRUE(named.IsOpen());
    EXPECT_TRUE(named.GetName() == L"kit.kkt");
    EXPECT_TRUE(named.GetPath() == PathOf(L"kit.kkt"));

    // With an empty name the first argument is the full path; the name stays empty and GetPath
    // answers that path.
    File byPath;
    ASSERT_EQ(byPath.Open(PathOf(L"kit.kkt"), String(), File::kRead), S_OK);
    EXPECT_TRUE(byPath.GetName().IsEmpty());
    EXPECT_TRUE(byPath.GetPath() == PathOf(L"kit.kkt"));
    char bytes[8] = {};
    // Asking for 8 bytes of a 3-byte file is no error; the count tells how many are valid.
    EXPECT_EQ(byPath.Read(bytes, sizeof bytes, 0), 3);
    EXPECT_EQ(std::string(bytes, 3), "KIT");
}

TEST_F(NBFileTest, OpenOnAnOpenFileReturnsOneAndKeepsTheFirstFile)
{
    WriteFile(L"first.bin", "1");
    WriteFile(L"second.bin", "22");
    File file(mRoot, String(L"first.bin"), File::kRead);
    // The answer 1 is neither S_OK nor E_FAIL: the object already has a file and ignores the new
    // one. The lengths differ, 1 and 2 bytes, so GetLength shows which file is open.
    EXPECT_EQ(file.Open(mRoot, String(L"second.bin"), File::kRead), 1);
    EXPECT_TRUE(file.GetName() == L"first.bin");
    EXPECT_EQ(file.GetLength(), 1u);
}

TEST_F(NBFileTest, OpeningForWritingKeepsTheContentUntilTrunc)
{
    WriteFile(L"data.bin", "0123456789");
    File file(mRoot, String(L"data.bin"), File::kWriterFlags);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetLength(), 10u);
    // Writing at offset 4 gives 0123ab6789, cutting to 6 leaves 0123ab, and cutting to 8 grows the
    // file again with two zero bytes.
    EXPECT_EQ(file.Write("ab", 2, 4), 2);
    file.Trunc(6);
    EXPECT_EQ(file.GetLength(), 6u);
    file.Trunc(8);
    file.Close();
    // The length has to be given, since the string would otherwise end at the first zero byte.
    EXPECT_EQ(ReadFile(L"data.bin"), std::string("0123ab\0\0", 8));
}

TEST_F(NBFileTest, ExclusiveCreateFailsOnAnExistingFileAndStoresTheFlags)
{
    WriteFile(L"taken.bin", "x");
    const uint32_t flags = File::kWriterFlags | File::kExclusive;
    File file;
    EXPECT_EQ(file.Open(mRoot, String(L"taken.bin"), flags), E_FAIL);
    EXPECT_FALSE(file.IsOpen());
    // The flags are stored even though the open failed, and the same object can then be opened
    // again.
    EXPECT_EQ(file.GetFlags(), flags);

    EXPECT_EQ(file.Open(mRoot, String(L"new.bin"), flags), S_OK);
    EXPECT_TRUE(NB::FileExists(PathOf(L"new.bin")));
}

TEST_F(NBFileTest, OpeningAMissingFileWithoutCreateFails)
{
    File file;
    // Write access alone does not create a file; the flags in kWriterFlags do, as the other tests
    // show.
    EXPECT_EQ(file.Open(mRoot, String(L"missing.bin"), File::kRead | File::kReadWrite), E_FAIL);
    EXPECT_FALSE(NB::FileExists(PathOf(L"missing.bin")));
}

TEST_F(NBFileTest, WritingOrCuttingAReadOnlyFileThrowsAndChangesNothing)
{
    WriteFile(L"read.bin", "keep");
    File file(mRoot, String(L"read.bin"), File::kRead);
    std::string message = RuntimeErrorOf([&] { file.Write("xx", 2, 0); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : file is read only : NB::File::Write : ")) << message;
    message = RuntimeErrorOf([&] { file.Trunc(0); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : file is read only : NB::File::Trunc : ")) << message;
    file.Close();
    EXPECT_EQ(ReadFile(L"read.bin"), "keep");
}

TEST_F(NBFileTest, ReadContinuesAtTheCurrentPositionAndGivesZeroPastTheEnd)
{
    WriteFile(L"seq.bin", "abcdef");
    File file(mRoot, String(L"seq.bin"), File::kRead);
    char bytes[4] = {};
    EXPECT_EQ(file.Read(bytes, 2, 1), 2);
    // Offset -1 continues where the last read stopped: bc from offset 1, then de from offset 3.
    EXPECT_EQ(file.Read(bytes + 2, 2, -1), 2);
    EXPECT_EQ(std::string(bytes, 4), "bcde");
    EXPECT_EQ(file.Read(bytes, 4, 100), 0);
    EXPECT_EQ(file.Read(bytes, 4, 4), 2); // a short read is returned as it is
    // Origin 2 counts from the end, so 6 - 1 = 5. An unknown origin such as 7 answers -1 without
    // throwing.
    EXPECT_EQ(file.Seek(-1, 2), 5);
    EXPECT_EQ(file.Seek(0, 7), -1);
}

TEST_F(NBFileTest, ReadAtAnOffsetThatCannotBeReachedThrowsLseek)
{
    WriteFile(L"seek.bin", "abc");
    File file(mRoot, String(L"seek.bin"), File::kRead);
    char bytes[4] = {};
    // Only -1 means the current position; another negative offset is a real seek, and it fails.
    std::string message = RuntimeErrorOf([&] { file.Read(bytes, 1, -5); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : lseek : NB::File::Read : ")) << message;
}

TEST_F(NBFileTest, OperationsOnAClosedFileThrowInsteadOfUsingNoDescriptor)
{
    File file;
    char bytes[1] = {};
    EXPECT_TRUE(
        StartsWith(RuntimeErrorOf([&] { file.Read(bytes, 1, 0); }), "Runtime Error : file is not open"));
    EXPECT_TRUE(StartsWith(RuntimeErrorOf([&] { file.GetLength(); }), "Runtime Error : file is not open"));
    // Seek and Close do not throw on a closed file: Seek answers -1, and Close has nothing to do
    // and succeeds.
    EXPECT_EQ(file.Seek(0, 0), -1);
    EXPECT_EQ(file.Close(), S_OK);
}

TEST_F(NBFileTest, DeleteOnCloseRemovesTheFileOnCloseAndOnDestruction)
{
    const uint32_t flags = File::kWriterFlags | File::kDeleteOnClose;
    {
        File file(mRoot, String(L"scratch1.bin"), flags);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Close(), S_OK);
        EXPECT_FALSE(NB::FileExists(PathOf(L"scratch1.bin")));
    }
    {
        File file(mRoot, String(L"scratch2.bin"), flags);
        // The file has to exist while it is open; otherwise its absence after the block would
        // prove nothing.
        ASSERT_TRUE(NB::FileExists(PathOf(L"scratch2.bin")));
    }
    EXPECT_FALSE(NB::FileExists(PathOf(L"scratch2.bin")));
}

TEST_F(NBFileTest, CopiesShareTheDescriptorAndTheLastOneClosesIt)
{
    WriteFile(L"shared.bin", "xyz");
    File first(mRoot, String(L"shared.bin"), File::kRead);
    File second = first;
    // Close on one copy gives up nothing while another copy shares the descriptor, so the call
    // succeeds and the file stays open.
    EXPECT_EQ(first.Close(), S_OK);
    EXPECT_TRUE(first.IsOpen()); // the other copy still uses it
    char bytes[3] = {};
    EXPECT_EQ(second.Read(bytes, 3, 0), 3);
    // Assigning an empty File drops the second share, which leaves first as the last user; its
    // next Close really closes.
    second = File();
    EXPECT_EQ(first.Close(), S_OK);
    EXPECT_FALSE(first.IsOpen());
}

TEST_F(NBFileTest, NamesOutsideAsciiAreWrittenAndReadBack)
{
    MakeFolder(L"\u00DCbung \u0416\u0443\u0440\u043D\u0430\u043B");
    String folder = PathOf(L"\u00DCbung \u0416\u0443\u0440\u043D\u0430\u043B");
    {
        File file(folder, String(L"\u30AD\u30C3\u30C8.kkt"), File::kWriterFlags);
        ASSERT_TRUE(file.IsOpen());
        // Leaving this block closes the writer before the file is opened again for reading.
        EXPECT_EQ(file.Write("drum", 4, -1), 4);
    }
    File file(folder, String(L"\u30AD\u30C3\u30C8.kkt"), File::kRead);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetLength(), 4u);
}

TEST_F(NBFileTest, DenyWriteKeepsOthersFromWritingUntilClosed)
{
    WriteFile(L"package.bin", "checked");
    File guarded(PathOf(L"package.bin"), String(), File::kRead | File::kDenyWrite);
    ASSERT_TRUE(guarded.IsOpen());
    File writer;
    EXPECT_EQ(writer.Open(PathOf(L"package.bin"), String(), File::kWriterFlags), E_FAIL);
    File reader;
    EXPECT_EQ(reader.Open(PathOf(L"package.bin"), String(), File::kRead), S_OK);
    guarded.Close();
    // The plain reader is still open here, so reading without kDenyWrite does not keep a writer
    // out.
    EXPECT_EQ(writer.Open(PathOf(L"package.bin"), String(), File::kWriterFlags), S_OK);
}

TEST_F(NBFileTest, FlushToDiskKeepsWhatWasWrittenAndNeedsAnOpenFile)
{
    File file(PathOf(L"flushed.bin"), String(), File::kWriterFlags);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Write("whole", 5), 5);
    file.FlushToDisk();
    // The writer is still open; ReadFile can open the file beside it because it shares both
    // reading and writing.
    EXPECT_EQ(ReadFile(L"flushed.bin"), "whole");
    file.Close();
    EXPECT_TRUE(StartsWith(RuntimeErrorOf([&] { file.FlushToDisk(); }), "Runtime Error : file is not open"));
}
