/*
 * Checks the path and file helpers. The PathNames tests mostly compare returned text and need no
 * folder of their own, while the PathUtilsTest cases work on real files in the fixture's temporary
 * folder. The helpers above them make a folder link, by the system's call or, under Wine, by a
 * Unix tool, so that recursive deletion can be tested against a link that leads out of the tree.
 */
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/TestSupport/FileTestFolder.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>

using NB::Array;
using NB::String;

namespace
{

// A path and what the four name functions must answer for it. A function that finds nothing to
// split gives the path back unchanged: a/b/c.wav has no backslash, so its parent is the whole
// path, although its file name is split at the slash. In the same way name. has nothing after its
// dot and is its own extension, and the leading dot of .hidden is not cut off.
struct NameCase
{
    const wchar_t* path;
    const wchar_t* fileName;
    const wchar_t* parent;
    const wchar_t* extension;
    const wchar_t* withoutExtension;
};

// clang-format off
const NameCase kNameCases[] = {
    {L"C:\\Kits\\Rock.kkt", L"Rock.kkt", L"C:\\Kits", L"kkt", L"C:\\Kits\\Rock"},
    // The only dot lies in a folder name: the last-dot rules look at the whole path.
    {L"C:\\v1.2\\readme", L"readme", L"C:\\v1.2", L"2\\readme", L"C:\\v1"},
    {L"C:\\Kits\\", L"C:\\Kits\\", L"C:\\Kits", L"C:\\Kits\\", L"C:\\Kits\\"},
    {L"a/b/c.wav", L"c.wav", L"a/b/c.wav", L"wav", L"a/b/c"},
    {L"name.", L"name.", L"name.", L"name.", L"name"},
    {L".hidden", L".hidden", L".hidden", L"hidden", L".hidden"},
    {L"plain", L"plain", L"plain", L"plain", L"plain"},
};
// clang-format on

std::string Narrow(const String& text) { return std::string(text.ToUtf8().GetData()); }

// How a folder link was made for a test.
enum class LinkKind
{
    None,   // this system makes none
    Native, // a symbolic link of the system
    Unix,   // under Wine, which makes none through its own calls: a Unix symbolic link
};

using UnixNameFunction = char*(__cdecl*)(const wchar_t*);

// Looks up a function that Wine adds to kernel32. It is null on Windows itself, so a null result
// also says that there are no Unix tools to fall back on.
UnixNameFunction WineUnixName()
{
    return reinterpret_cast<UnixNameFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

// True for any reparse point, not just a symbolic link. A missing path gives false, which is what
// RunUnixTool waits for after a removal.
bool IsLinkNow(const String& path)
{
    DWORD attributes = GetFileAttributesW(path.GetData());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Runs a Unix tool under Wine and waits until path is (or is no longer) a link. The handle of a Unix
// process may be signalled before the tool has run, so the link itself is watched, with a bounded wait.
bool RunUnixTool(const wchar_t* tool, const String& arguments, const String& path, bool wantLink)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring line = std::wstring(tool) + L" " + arguments.GetData();
    // Wine maps the Unix root to drive Z: by default, so /bin/ln is started as Z:\bin\ln, while
    // the command line keeps the Unix spelling.
    std::wstring program = std::wstring(L"Z:") + tool;
    for (wchar_t& c : program)
        c = c == L'/' ? L'\\' : c;
    // CreateProcessW may write into its command line, so it needs a writable buffer and not a
    // constant string.
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // The result of this wait is not used; the state of the link decides below. Both handles must
    // be closed in any case.
    WaitForSingleObject(process.hProcess, NBTest::kWaitMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return NBTest::WaitUntil([&] { return IsLinkNow(path) == wantLink; });
}

// Gives the quoted Unix name of path, so that a space in it does not split the argument.
// WineUnixName must not be null here: MakeFolderLink checks it first, and the deletion test calls
// this only for a Unix link.
String UnixNameOf(const String& path)
{
    char* name = WineUnixName()(path.GetData());
    String result = String(L"\"") + String(name) + String(L"\"");
    // Wine allocates the name on the process heap and leaves it to the caller to free.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

LinkKind MakeFolderLink(const String& link, const String& target)
{
    // Lets CreateSymbolicLinkW work without elevated rights where the system permits that.
    const DWORD unprivileged = 0x2;
    // A successful answer alone is not enough; the path must also show up as a link before it
    // counts as native.
    if (CreateSymbolicLinkW(link.GetData(), target.GetData(), SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged) &&
        IsLinkNow(link))
        return LinkKind::Native;
    if (WineUnixName() == nullptr)
        return LinkKind::None;
    // ln -s takes the target first and the link second, the reverse of CreateSymbolicLinkW.
    String arguments = String(L"-s ") + UnixNameOf(target) + String(L" ") + UnixNameOf(link);
    return RunUnixTool(L"/bin/ln", arguments, link, true) ? LinkKind::Unix : LinkKind::None;
}

} // namespace

class PathUtilsTest : public NBTest::FileTestFolder
{
};

TEST(PathNames, NameFunctionsFollowTheLastSeparatorOrDot)
{
    for (const NameCase& c : kNameCases)
    {
        String path(c.path);
        // Both sides go through Narrow, so that a failed comparison prints readable text.
        EXPECT_EQ(Narrow(NB::GetFileName(path)), Narrow(String(c.fileName))) << Narrow(path);
        EXPECT_EQ(Narrow(NB::GetParentFolder(path)), Narrow(String(c.parent))) << Narrow(path);
        EXPECT_EQ(Narrow(NB::GetFileExtension(path)), Narrow(String(c.extension))) << Narrow(path);
        EXPECT_EQ(Narrow(NB::RemoveFileExtension(path)), Narrow(String(c.withoutExtension))) << Narrow(path);
    }
}

TEST(PathNames, MakeValidFileNameReplacesEachForbiddenCharacter)
{
    EXPECT_TRUE(NB::MakeValidFileName(String(L"AC/DC: Live")) == L"AC_DC_ Live");
    // Fifteen forbidden characters give fifteen underscores: each is replaced singly, and runs are
    // not merged.
    EXPECT_TRUE(NB::MakeValidFileName(String(L"\\/:*?\"<>|&;,^()")) == L"_______________");
    String original(L"Quorel|Kestro");
    EXPECT_TRUE(NB::MakeValidFileName(original) == L"Quorel_Kestro");
    // The result is a new string; the argument keeps its forbidden character.
    EXPECT_TRUE(original == L"Quorel|Kestro");
    EXPECT_TRUE(NB::MakeValidFileName(String(L"Caf\u00E9 \u65E5")) == L"Caf\u00E9 \u65E5");
}

TEST_F(PathUtilsTest, ExistenceTestsTellFilesFoldersAndDriveRootsApart)
{
    WriteFile(L"file.txt", "x");
    EXPECT_TRUE(NB::FileExists(PathOf(L"file.txt")));
    EXPECT_FALSE(NB::FolderExists(PathOf(L"file.txt")));
    EXPECT_TRUE(NB::FolderExists(mRoot));
    EXPECT_TRUE(NB::FolderExists(mRoot + String(L"\\")));
    EXPECT_FALSE(NB::FileExists(mRoot));
    EXPECT_FALSE(NB::FolderExists(PathOf(L"missing")));
    EXPECT_FALSE(NB::FolderExists(String()));
    EXPECT_TRUE(NB::FolderExists(String(L"C:\\")));
    EXPECT_TRUE(NB::DriveRootExists(String(L"C:\\anything")));
    // A drive letter and colon without the backslash do not count as a root.
    EXPECT_FALSE(NB::DriveRootExists(String(L"C:")));
    // Cutting off the first character takes away the drive letter.
    EXPECT_FALSE(NB::DriveRootExists(mRoot.MidFrom(1)));
}

TEST_F(PathUtilsTest, CreateFolderPathMakesEveryMissingFolder)
{
    String deep = PathOf(L"Kits\\\u00C9t\u00E9\\\u30C9\u30E9\u30E0");
    EXPECT_EQ(NB::CreateFolderPath(deep), S_OK);
    EXPECT_TRUE(NB::FolderExists(deep));
    // The answer 1 tells an existing folder from a newly made one, S_OK; a file in the way is a
    // failure.
    EXPECT_EQ(NB::CreateFolderPath(deep), 1);

    WriteFile(L"blocker", "x");
    EXPECT_EQ(NB::CreateFolderPath(PathOf(L"blocker")), E_FAIL);
}

TEST_F(PathUtilsTest, CreateDirectoryChainForAFileMakesOnlyItsFolders)
{
    String file = PathOf(L"a/b\\c.kin");
    // True says that the last part is a file name, so only a and a\b are made. Both kinds of slash
    // separate folders.
    EXPECT_TRUE(NB::CreateDirectoryChain(file.GetData(), true));
    EXPECT_TRUE(NB::FolderExists(PathOf(L"a\\b")));
    EXPECT_FALSE(NB::FolderExists(file));
    EXPECT_FALSE(NB::FileExists(file));
    // Without a folder in the path there is nothing to make, and that counts as success.
    EXPECT_TRUE(NB::CreateDirectoryChain(L"plain.kin", true));
}

TEST_F(PathUtilsTest, ListFilesKeepsMatchingFilesAndListSubfoldersSkipsDotNames)
{
    WriteFile(L"one.wav", "1");
    WriteFile(L"two.WAV", "2");
    WriteFile(L"three.txt", "3");
    // A folder whose name matches the pattern, to show that ListFiles leaves folders out.
    MakeFolder(L"sub.wav");
    MakeFolder(L".cache");
    MakeFolder(L"\u00C4lter");

    Array<String> entries;
    EXPECT_EQ(NB::ListFiles(mRoot, String(L"*.wav"), entries), 2);
    ASSERT_EQ(entries.GetCount(), 2);
    // The order of a listing depends on the file system, so each entry may be either of the two.
    for (int i = 0; i < entries.GetCount(); ++i)
        EXPECT_TRUE(entries[i] == PathOf(L"one.wav") || entries[i] == PathOf(L"two.WAV"))
            << Narrow(entries[i]);

    // The array still holds the two files; a count of 2 afterwards shows that the old entries are
    // replaced, not added to.
    EXPECT_EQ(NB::ListSubfolders(mRoot, entries), 2);
    ASSERT_EQ(entries.GetCount(), 2);
    for (int i = 0; i < entries.GetCount(); ++i)
        EXPECT_TRUE(entries[i] == PathOf(L"sub.wav") || entries[i] == PathOf(L"\u00C4lter"))
            << Narrow(entries[i]);
}

TEST_F(PathUtilsTest, ListingAMissingFolderGivesItsOwnErrorAndAnEmptyArray)
{
    Array<String> entries;
    entries.Append(String(L"stale"));
    // The two listing functions fail with different codes, and each empties the array, so a caller
    // never mistakes stale entries for a result.
    EXPECT_EQ(NB::ListFiles(PathOf(L"missing"), String(L"*.*"), entries), E_NOTIMPL);
    EXPECT_EQ(entries.GetCount(), 0);
    entries.Append(String(L"stale"));
    EXPECT_EQ(NB::ListSubfolders(PathOf(L"missing"), entries), E_INVALIDARG);
    EXPECT_EQ(entries.GetCount(), 0);
}

TEST_F(PathUtilsTest, DeleteFileRefusesFoldersAndMissingPaths)
{
    WriteFile(L"gone.txt", "x");
    MakeFolder(L"folder");
    EXPECT_EQ(NB::DeleteFile(PathOf(L"gone.txt")), S_OK);
    EXPECT_FALSE(NB::FileExists(PathOf(L"gone.txt")));
    EXPECT_EQ(NB::DeleteFile(PathOf(L"gone.txt")), E_FAIL);
    EXPECT_EQ(NB::DeleteFile(PathOf(L"folder")), E_FAIL);
    EXPECT_TRUE(NB::FolderExists(PathOf(L"folder")));
}

TEST_F(PathUtilsTest, FileCopyReplacesAnExistingDestinationOnlyWhenAsked)
{
    WriteFile(L"source.bin", "new");
    WriteFile(L"target.bin", "old");
    EXPECT_EQ(NB::FileCopy(PathOf(L"source.bin"), PathOf(L"target.bin"), false), E_FAIL);
    // A refused copy must leave the old content whole.
    EXPECT_EQ(ReadFile(L"target.bin"), "old");
    EXPECT_EQ(NB::FileCopy(PathOf(L"source.bin"), PathOf(L"target.bin"), true), S_OK);
    EXPECT_EQ(ReadFile(L"target.bin"), "new");
    EXPECT_EQ(NB::FileCopy(PathOf(L"missing.bin"), PathOf(L"other.bin"), true), E_FAIL);
}

TEST_F(PathUtilsTest, DeletePathRecursiveWithMakeWritableRemovesReadOnlyFilesAndDotFoldersAtEveryDepth)
{
    MakeFolder(L"tree");
    MakeFolder(L"tree\\\u00DCber");
    MakeFolder(L"tree\\\u00DCber\\deep");
    MakeFolder(L"tree\\.cache");
    const wchar_t* files[] = {L"tree\\a.txt", L"tree\\\u00DCber\\b.txt", L"tree\\\u00DCber\\deep\\c.txt",
                              L"tree\\.cache\\d.txt"};
    for (const wchar_t* file : files)
    {
        WriteFile(file, "x");
        ASSERT_EQ(NB::SetFileReadOnly(PathOf(file), true), S_OK);
        // Confirms that the attribute is really set; otherwise the deletion below would have
        // nothing to overcome.
        EXPECT_NE(GetFileAttributesW(PathOf(file).GetData()) & FILE_ATTRIBUTE_READONLY, 0u);
    }

    EXPECT_EQ(NB::DeletePathRecursive(PathOf(L"tree"), true), S_OK);
    EXPECT_FALSE(NB::FolderExists(PathOf(L"tree")));
    EXPECT_TRUE(NB::FolderExists(mRoot));
}

TEST_F(PathUtilsTest, DeletePathRecursiveOfAFileOrNothing)
{
    WriteFile(L"single.txt", "x");
    EXPECT_EQ(NB::DeletePathRecursive(PathOf(L"single.txt"), false), S_OK);
    EXPECT_FALSE(NB::FileExists(PathOf(L"single.txt")));
    EXPECT_EQ(NB::DeletePathRecursive(PathOf(L"single.txt"), false), E_FAIL);
}

TEST_F(PathUtilsTest, DeletePathRecursiveDoesNotFollowALinkOutOfTheTree)
{
    MakeFolder(L"outside");
    WriteFile(L"outside\\keep.txt", "precious");
    MakeFolder(L"tree");
    WriteFile(L"tree\\own.txt", "x");
    String link = PathOf(L"tree\\link");
    LinkKind kind = MakeFolderLink(link, PathOf(L"outside"));
    if (kind == LinkKind::None)
        GTEST_SKIP() << "this system makes no folder links";
    // Proves that the link leads to the outside folder; with a dead link, the file would survive
    // without showing anything.
    ASSERT_TRUE(NB::FileExists(PathOf(L"tree\\link\\keep.txt")));

    // The answer is not checked, because it may differ with the kind of link. What counts is that
    // the file outside survives and the tree's own file goes.
    NB::DeletePathRecursive(PathOf(L"tree"), true);
    EXPECT_EQ(ReadFile(L"outside\\keep.txt"), "precious");
    EXPECT_FALSE(NB::FileExists(PathOf(L"tree\\own.txt")));
    // A native link is removed with the tree. A Unix link stays, so rm takes it away before the
    // fixture clears its folder.
    if (kind == LinkKind::Native)
    {
        EXPECT_FALSE(NB::FolderExists(PathOf(L"tree")));
        return;
    }
    // Wine removes a Unix link through none of its calls; the link stays, and so does its folder.
    ASSERT_TRUE(RunUnixTool(L"/bin/rm", UnixNameOf(link), link, false));
}

TEST_F(PathUtilsTest, GetFileCrc32GivesTheZipChecksum)
{
    struct CrcCase
    {
        const wchar_t* name;
        std::string content;
        uint32_t crc;
    };
    std::string block4096, block5000;
    // The first 4096 bytes go to one string and the other 904 to the second; joined below, they
    // make 5000 bytes, one block and part of another.
    for (int i = 0; i < 5000; ++i)
        (i < 4096 ? block4096 : block5000).push_back(static_cast<char>(i * 7 & 0xFF));
    block5000 = block4096 + block5000;
    const CrcCase cases[] = {
        {L"empty.bin", "", 0},
        {L"check.bin", "123456789", 0xCBF43926u},
        {L"block.bin", block4096, 0xD3B3C7BCu}, // exactly one block: the second read is empty
        {L"longer.bin", block5000, 0xB641F5C8u},
    };
    for (const CrcCase& c : cases)
    {
        WriteFile(c.name, c.content);
        // Starts with a value that is no expected result, so a checksum that was not stored is
        // noticed, even for the empty file with its 0.
        uint32_t crc = 0x12345678;
        EXPECT_EQ(NB::GetFileCrc32(PathOf(c.name), crc), S_OK);
        EXPECT_EQ(crc, c.crc) << Narrow(String(c.name));
    }
    uint32_t untouched = 7;
    EXPECT_EQ(NB::GetFileCrc32(PathOf(L"missing.bin"), untouched), E_FAIL);
    // On failure the caller's variable keeps its value.
    EXPECT_EQ(untouched, 7u);
}

TEST_F(PathUtilsTest, GetLongPathExpandsShortNamesAndKeepsMissingPaths)
{
    MakeFolder(L"A rather long folder name");
    String longPath = PathOf(L"A rather long folder name");
    wchar_t shortPath[MAX_PATH] = {};
    // On a volume without short names this gives back the long name, and the test then checks only
    // that GetLongPath keeps it.
    ASSERT_GT(GetShortPathNameW(longPath.GetData(), shortPath, MAX_PATH), 0u);
    EXPECT_EQ(Narrow(NB::GetLongPath(String(shortPath))).size(), Narrow(longPath).size());
    EXPECT_EQ(NB::GetLongPath(String(shortPath)).Compare(longPath, false), 0);

    String missing = PathOf(L"no such folder");
    EXPECT_TRUE(NB::GetLongPath(missing) == missing);
}

TEST(PathNames, GetExtendedLengthPathRewritesOnlyLongPaths)
{
    const std::wstring deep = std::wstring(120, L'a') + L"\\" + std::wstring(130, L'b');
    struct Case
    {
        std::wstring path;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"C:\\short\\path.kkt", L"C:\\short\\path.kkt"},
        {L"C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"C:/" + deep + L"/./x/../y.wav", L"\\\\?\\C:\\" + deep + L"\\y.wav"},
        {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
        {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
    };
    for (const Case& c : cases)
    {
        const String path(c.path.c_str());
        EXPECT_EQ(Narrow(NB::GetExtendedLengthPath(path)), Narrow(String(c.expected.c_str())))
            << Narrow(path);
    }
}

TEST_F(PathUtilsTest, PathsLongerThan260CharactersWorkLikeShortOnes)
{
    // Each name is short; the whole path is not.
    std::wstring relative;
    // Six names of 50 characters and five separators make 305 characters, before the fixture's
    // root is added.
    for (int i = 0; i < 6; ++i)
        relative += (i == 0 ? L"" : L"\\") + std::wstring(50, static_cast<wchar_t>(L'a' + i));
    const String folder = PathOf(relative.c_str());
    const String file = folder + String(L"\\sample.wav");
    ASSERT_GT(file.GetLength(), 300);

    EXPECT_EQ(NB::CreateFolderPath(folder), S_OK);
    EXPECT_TRUE(NB::FolderExists(folder));
    NB::File written(file, String(), NB::File::kWriterFlags);
    ASSERT_TRUE(written.IsOpen());
    EXPECT_EQ(written.Write("data", 4), 4);
    written.Close();
    EXPECT_TRUE(NB::FileExists(file));
    Array<String> files;
    EXPECT_EQ(NB::ListFiles(folder, String(L"*.wav"), files), 1);
    // Makes the file read-only, so that the deletion at the end has to clear the attribute on a
    // long path too.
    EXPECT_EQ(NB::SetFileReadOnly(file, true), S_OK);
    EXPECT_EQ(NB::FileCopy(file, file + String(L".copy"), false), S_OK);
    EXPECT_TRUE(NB::CreateDirectoryChain((folder + String(L"\\more\\x.wav")).GetData(), true));
    EXPECT_TRUE(NB::FolderExists(folder + String(L"\\more")));

    // Starts at the topmost of the six folders, so the deletion has to work its way down through
    // paths of growing length.
    EXPECT_EQ(NB::DeletePathRecursive(PathOf(std::wstring(50, L'a').c_str()), true), S_OK);
    EXPECT_FALSE(NB::FolderExists(folder));
}

TEST(PathNames, TheProgramsFilePathIsAFullPathInTheProgramFolder)
{
    const String program = NB::GetModuleFilePath(nullptr);
    EXPECT_TRUE(NB::IsFullPath(program));
    EXPECT_TRUE(NB::FileExists(program));
    EXPECT_TRUE(NB::GetParentFolder(program) == NB::GetProgramFolder());
    // Null and the handle of the running program name the same module, so both must give the same
    // path.
    EXPECT_TRUE(NB::GetModuleFilePath(GetModuleHandleW(nullptr)) == program);
}
