/*
 * Tests writing and extracting zip archives on real files in a temporary folder. Archives made by
 * ZipFiles are read back with minizip directly, and many of the archives given to UnzipArchive are
 * written with minizip directly, so an error shared by both directions cannot hide. Direct writing
 * also allows names and damage that ZipFiles would not produce. Refusal tests compare snapshots of
 * the folder tree before and after, to show that nothing changed where it must not. Destination
 * and source are the sub-folders dest and source.
 */
#include "Panel/Engine/ZipArchive.h"

#include "Panel/Engine/tests/ContentTestFolder.h"

#include <gtest/gtest.h>
#include <minizip/iowin32.h>
#include <minizip/zip.h>

#include <string>
#include <utility>
#include <vector>

using ContentTest::MakeBytes;
using ContentTest::Snapshot;

namespace
{

struct RawEntry
{
    std::string name; // as stored, UTF-8
    std::string data;
};

// Local DOS date-time of 2021-06-15 13:45:30.
constexpr uint32_t kZipDosTime =
    (static_cast<uint32_t>(((2021 - 1980) << 9) | (6 << 5) | 15) << 16) | ((13 << 11) | (45 << 5) | (30 / 2));

// Gives minizip file callbacks that take wide paths, so archive names outside the ANSI code page
// can be opened. The path passed along with them must be a wchar_t string, as the open functions
// take it as an untyped pointer.
zlib_filefunc64_def WideFunctions()
{
    zlib_filefunc64_def functions = {};
    fill_win32_filefunc64W(&functions);
    return functions;
}

// Returns the last write time in local time, because DOS times in an archive are local while the
// file system keeps UTC. If the file cannot be opened the result is all zeros, so a check of the
// year fails clearly.
SYSTEMTIME LocalLastWriteTime(const std::wstring& path)
{
    SYSTEMTIME result = {};
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return result;
    FILETIME written = {};
    FILETIME local = {};
    GetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    FileTimeToLocalFileTime(&written, &local);
    FileTimeToSystemTime(&local, &result);
    return result;
}

class ZipArchiveTest : public ContentTest::ContentTestFolder
{
protected:
    void SetUp() override
    {
        ContentTestFolder::SetUp();
        MakeFolder(L"dest");
        // Gives the snapshots of the surroundings a file whose change or loss would be noticed.
        WriteFile(L"outside\\keep.txt", "outside the destination");
    }

    // An archive written by minizip directly, with any names, deflated unless stored is set.
    NB::String WriteRawArchive(const std::vector<RawEntry>& entries, bool stored = false)
    {
        // The file is always raw.zip and is created anew, so a second call in a test replaces the
        // first archive.
        zlib_filefunc64_def functions = WideFunctions();
        const std::wstring path = PathOf(L"raw.zip");
        zipFile archive = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
        EXPECT_NE(archive, nullptr);
        for (const RawEntry& entry : entries)
        {
            zip_fileinfo info = {};
            // A dosDate other than zero is stored as it is; with zero, minizip would take the time
            // from the separate date fields.
            info.dosDate = kZipDosTime;
            // Method 0 stores the bytes unchanged. The name goes in exactly as given, with no
            // check and without the UTF-8 flag.
            EXPECT_EQ(zipOpenNewFileInZip(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          stored ? 0 : Z_DEFLATED, stored ? 0 : 6),
                      ZIP_OK);
            if (!entry.data.empty())
                zipWriteInFileInZip(archive, entry.data.data(), static_cast<unsigned>(entry.data.size()));
            zipCloseFileInZip(archive);
        }
        EXPECT_EQ(zipClose(archive, nullptr), ZIP_OK);
        return NB::String(path.c_str());
    }

    struct StoredEntry
    {
        std::string name;
        unsigned long flag;
        unsigned long method;
        unsigned long dosDate;
        std::string data;
    };

    // Reads every entry through minizip, in directory order, together with the header fields the
    // tests compare.
    std::vector<StoredEntry> ReadArchive(const std::wstring& path)
    {
        std::vector<StoredEntry> entries;
        zlib_filefunc64_def functions = WideFunctions();
        unzFile archive = unzOpen2_64(path.c_str(), &functions);
        EXPECT_NE(archive, nullptr);
        // The expectation above does not end the function, so the null archive has to be caught
        // here before it is used.
        if (archive == nullptr)
            return entries;
        for (int result = unzGoToFirstFile(archive); result == UNZ_OK; result = unzGoToNextFile(archive))
        {
            unz_file_info64 info = {};
            char name[1024] = {};
            unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
            StoredEntry entry{name, info.flag, info.compression_method, info.dosDate, std::string()};
            unzOpenCurrentFile(archive);
            char block[4096];
            int read = 0;
            // The read returns the number of bytes, 0 at the end and a negative value on an error,
            // so the loop ends in both cases.
            while ((read = unzReadCurrentFile(archive, block, sizeof block)) > 0)
                entry.data.append(block, static_cast<size_t>(read));
            // Closing is also the checksum test: after all data has been read, minizip reports a
            // wrong CRC here and not while reading.
            EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK);
            entries.push_back(entry);
        }
        unzClose(archive);
        return entries;
    }

    // The sandbox apart from the destination and the archives.
    Snapshot OutsideTheDestination()
    {
        Snapshot snapshot = TakeSnapshotOf();
        for (auto it = snapshot.begin(); it != snapshot.end();)
        {
            // rfind with position 0 tests for a prefix. The separator belongs to it, so a
            // neighbour such as dest2\x would still count as outside.
            const bool inside =
                it->first.rfind(L"dest\\", 0) == 0 || it->first.find(L".zip") != std::wstring::npos;
            // erase returns the iterator after the removed element, which is why the loop header
            // does not advance it.
            it = inside ? snapshot.erase(it) : std::next(it);
        }
        return snapshot;
    }

    // Pairs the file under source with its relative path as the name in the archive.
    ZipEntry Entry(const std::wstring& relative)
    {
        return ZipEntry{NBPathOf(L"source\\" + relative), NB::String(relative.c_str())};
    }
};

} // namespace

TEST_F(ZipArchiveTest, WritesDeflatedEntriesInOrderWithUtf8NamesAndDosTimes)
{
    const std::string sample = MakeBytes(200000, 7);
    WriteFile(L"source\\KITS\\Rock.kkt", std::string(3000, 'k'));
    WriteFile(L"source\\SAMPLES\\Sub\\\u00DCber \u65E5.wav", sample);
    // An empty file must still give an entry, marked as deflated like the others.
    WriteFile(L"source\\INSTRUMENTS\\Empty.kin", "");
    ZipEntryList entries;
    entries.Append(Entry(L"KITS\\Rock.kkt"));
    entries.Append(Entry(L"SAMPLES\\Sub\\\u00DCber \u65E5.wav"));
    entries.Append(Entry(L"INSTRUMENTS\\Empty.kin"));
    for (const ZipEntry& entry : entries)
        SetFileDosTime(entry.mFirst, kZipDosTime);

    // The archive's own name is not ASCII either, so the wide path has to reach the file
    // functions.
    const NB::String archive = NBPathOf(L"\u00C4rchiv.zip");
    ASSERT_EQ(ZipFiles(archive, entries), S_OK);

    const std::vector<StoredEntry> stored = ReadArchive(archive.GetData());
    ASSERT_EQ(stored.size(), 3u);
    // The second name is split into two literals because a hex escape takes every hex digit that
    // follows: b and e of "ber" would otherwise become part of \x9C.
    const std::string names[] = {"KITS\\Rock.kkt",
                                 "SAMPLES\\Sub\\\xC3\x9C"
                                 "ber \xE6\x97\xA5.wav",
                                 "INSTRUMENTS\\Empty.kin"};
    for (size_t i = 0; i < stored.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i].name, names[i]);
        EXPECT_EQ(stored[i].method, static_cast<unsigned long>(Z_DEFLATED));
        EXPECT_EQ(stored[i].flag & 0x800, 0x800u); // UTF-8 names
        EXPECT_EQ(stored[i].flag & 0x6, 0x6u);     // deflated at the fastest level
        EXPECT_EQ(stored[i].dosDate, kZipDosTime);
    }
    EXPECT_EQ(stored[0].data, std::string(3000, 'k'));
    EXPECT_EQ(stored[1].data, sample);
    EXPECT_EQ(stored[2].data, "");
}

TEST_F(ZipArchiveTest, KeepsTheListOrderWhileLaterFilesAreDeflatedAhead)
{
    // Large files first, so the small ones behind them are ready before their turn.
    ZipEntryList entries;
    std::vector<std::string> contents;
    for (int i = 0; i < 12; ++i)
    {
        const std::wstring name = L"SAMPLES\\" + std::to_wstring(i) + L".wav";
        // Files 0 to 2 have 3000000 bytes, files 3 to 11 have 1003 to 1011. The lengths of the
        // small files and the second argument differ for each one, so two swapped results would be
        // noticed.
        contents.push_back(MakeBytes(i < 3 ? 3000000 : 1000 + i, 100 + i));
        WriteFile(L"source\\" + name, contents.back());
        entries.Append(Entry(name));
    }
    ASSERT_EQ(ZipFiles(NBPathOf(L"many.zip"), entries), S_OK);
    const std::vector<StoredEntry> stored = ReadArchive(PathOf(L"many.zip"));
    ASSERT_EQ(stored.size(), contents.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        EXPECT_EQ(stored[i].name, "SAMPLES\\" + std::to_string(i) + ".wav");
        EXPECT_EQ(stored[i].data, contents[i]) << i;
    }
}

TEST_F(ZipArchiveTest, UnzipRestoresBytesPlacesAndTimes)
{
    const std::string sample = MakeBytes(300000, 8);
    WriteFile(L"source\\KITS\\Rock.kkt", "kit");
    WriteFile(L"source\\SAMPLES\\Drums\\Sn\u00E4re.wav", sample);
    ZipEntryList entries;
    entries.Append(Entry(L"KITS\\Rock.kkt"));
    entries.Append(Entry(L"SAMPLES\\Drums\\Sn\u00E4re.wav"));
    // Set before zipping, since ZipFiles takes each entry's time from its source file.
    for (const ZipEntry& entry : entries)
        SetFileDosTime(entry.mFirst, kZipDosTime);
    ASSERT_EQ(ZipFiles(NBPathOf(L"user.zip"), entries), S_OK);

    // An existing longer file is replaced by exactly the archived bytes.
    WriteFile(L"dest\\KITS\\Rock.kkt", "a much longer kit that was there before");
    ASSERT_EQ(UnzipArchive(NBPathOf(L"user.zip"), NBPathOf(L"dest")), S_OK);

    EXPECT_EQ(ReadFile(L"dest\\KITS\\Rock.kkt"), "kit");
    EXPECT_EQ(ReadFile(L"dest\\SAMPLES\\Drums\\Sn\u00E4re.wav"), sample);
    for (const wchar_t* file : {L"dest\\KITS\\Rock.kkt", L"dest\\SAMPLES\\Drums\\Sn\u00E4re.wav"})
    {
        // DOS times count seconds in steps of two. The 30 seconds are kept as 15 and come back
        // exactly; an odd second could not.
        const SYSTEMTIME time = LocalLastWriteTime(PathOf(file));
        EXPECT_EQ(time.wYear, 2021);
        EXPECT_EQ(time.wMonth, 6);
        EXPECT_EQ(time.wDay, 15);
        EXPECT_EQ(time.wHour, 13);
        EXPECT_EQ(time.wMinute, 45);
        EXPECT_EQ(time.wSecond, 30);
    }
    const Snapshot destination = TakeSnapshotOf(L"dest");
    EXPECT_EQ(destination.size(), 5u); // two folders, one sub-folder, two files: no staged copies
}

TEST_F(ZipArchiveTest, ZipFilesStopsAtAFileThatCannotBeRead)
{
    WriteFile(L"source\\KITS\\A.kkt", "a");
    ZipEntryList entries;
    entries.Append(Entry(L"KITS\\A.kkt"));
    entries.Append(Entry(L"KITS\\Missing.kkt"));
    // A readable file behind the missing one: only two stored entries show that zipping stopped
    // and did not merely skip the failure.
    entries.Append(Entry(L"KITS\\A.kkt"));
    EXPECT_EQ(ZipFiles(NBPathOf(L"partial.zip"), entries), E_FAIL);
    // The archive must still be closed properly after the failure, or it could not be opened here.
    // The missing file's entry is already in it, without data.
    const std::vector<StoredEntry> stored = ReadArchive(PathOf(L"partial.zip"));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].data, "a");
    EXPECT_EQ(stored[1].name, "KITS\\Missing.kkt");
    EXPECT_EQ(stored[1].data, "");

    // Here the archive itself cannot be created, because its folder does not exist.
    EXPECT_EQ(ZipFiles(NBPathOf(L"no-such-folder\\x.zip"), entries), E_FAIL);
}

TEST_F(ZipArchiveTest, UnzipPutsNamesWithoutAFolderIntoTheDestinationAndMakesFolderEntries)
{
    // A name ending in a slash stands for a folder. SAMPLES/a has no such entry of its own, so its
    // folders must be made when b.wav is extracted.
    const NB::String archive =
        WriteRawArchive({{"Loose.wav", "loose"}, {"KITS/Sub/", ""}, {"SAMPLES/a/b.wav", "b"}});
    ASSERT_EQ(UnzipArchive(archive, NBPathOf(L"dest")), S_OK);
    EXPECT_EQ(ReadFile(L"dest\\Loose.wav"), "loose");
    EXPECT_TRUE(Exists(L"dest\\KITS\\Sub"));
    EXPECT_EQ(ReadFile(L"dest\\SAMPLES\\a\\b.wav"), "b");
}

TEST_F(ZipArchiveTest, UnzipChecksTheArchivePathAndTheDestination)
{
    // With the extension the name has 254 characters, and the test folder's path in front takes
    // the whole beyond the 260 of MAX_PATH.
    std::wstring longName(250, L'n');
    EXPECT_EQ(UnzipArchive(NBPathOf(longName + L".zip"), NBPathOf(L"dest")), E_INVALIDARG);
    EXPECT_EQ(UnzipArchive(NBPathOf(L"missing.zip"), NBPathOf(L"dest")), E_INVALIDARG);
    // This file exists but is no archive, which gives E_FAIL, unlike the missing file above with
    // E_INVALIDARG.
    WriteFile(L"not-a.zip", "this is no archive");
    EXPECT_EQ(UnzipArchive(NBPathOf(L"not-a.zip"), NBPathOf(L"dest")), E_FAIL);
    EXPECT_EQ(UnzipArchive(WriteRawArchive({}), NBPathOf(L"dest")), E_FAIL); // no entries

    const NB::String archive = WriteRawArchive({{"KITS/a.kkt", "a"}});
    // A missing destination is refused and not created, as the check for missing-dest below
    // confirms.
    EXPECT_EQ(UnzipArchive(archive, NBPathOf(L"missing-dest")), E_FAIL);
    EXPECT_EQ(UnzipArchive(archive, NB::String()), E_FAIL);
    EXPECT_FALSE(Exists(L"missing-dest"));

    zlib_filefunc64_def functions = WideFunctions();
    unzFile opened = unzOpen2_64(archive.GetData(), &functions);
    ASSERT_NE(opened, nullptr);
    // UnzipArchive reports only E_FAIL for this, so the precise code is checked on the inner
    // function. Opening an archive makes its first entry the current one, so no other call is
    // needed before.
    EXPECT_EQ(UnzipCurrentFile(opened, NBPathOf(L"missing-dest")), kUnzipNoDestination);
    unzClose(opened);
}

TEST_F(ZipArchiveTest, RefusesEntriesThatLeaveTheDestination)
{
    // clang-format off
    const std::string names[] = {
        "../evil.txt",  "..\\evil.txt", "KITS/../../evil.txt", "KITS\\..\\..\\evil.txt", "/evil.txt",
        "\\evil.txt",   "C:/evil.txt",  "C:evil.txt",          "KITS/a.kkt:stream",      "..",
        ".. /evil.txt", "CON",          "KITS/aux.wav",        "//server/share/evil.txt", "KITS/a|b.kkt",
        "KITS/COM\xC2\xB9.kkt", "KITS/com\xC2\xB2", "LPT\xC2\xB3.wav",
    };
    // clang-format on
    const Snapshot before = OutsideTheDestination();
    // The names climb with .., start at a root, a drive or a server, name a stream, use a reserved
    // device name or hold a character Windows forbids. Device names count with an extension and in
    // any case, and the bytes C2 B9, C2 B2 and C2 B3 are the superscript digits 1 to 3, which
    // Windows also accepts as port numbers.
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        // The good entry comes first, so each round shows both that extraction had begun and that
        // it ended at the refused name.
        const NB::String archive = WriteRawArchive({{"KITS/good.kkt", "good"}, {name, "evil"}});
        EXPECT_EQ(UnzipArchive(archive, NBPathOf(L"dest")), E_FAIL);
        EXPECT_EQ(ReadFile(L"dest\\KITS\\good.kkt"), "good"); // entries before the refused one stay
        EXPECT_EQ(OutsideTheDestination(), before);
        const Snapshot inside = TakeSnapshotOf(L"dest");
        EXPECT_EQ(inside.size(), 2u) << "only KITS\\ and KITS\\good.kkt";
    }
}

TEST_F(ZipArchiveTest, ADamagedEntryLeavesTheOldFileInPlace)
{
    struct Case
    {
        const char* what;
        std::string data;
        bool stored;
        size_t damagedOffset; // from the start of the entry's data
    };
    // Changing a byte of stored data alters neither its length nor its structure, so only the
    // checksum can reveal it. The second case is damaged right at the start of its deflated data.
    const Case cases[] = {
        {"stored data with a wrong checksum", MakeBytes(50000, 9), true, 20000},
        {"deflated data that no longer inflates", std::string(50000, 'x') + MakeBytes(100, 1), false, 2},
        {"incompressible deflated data", MakeBytes(50000, 10), false, 20000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written anew in each round, so every case starts from the old file. It can survive only
        // if the new data is checked in full before it takes the old file's place.
        WriteFile(L"dest\\KITS\\Rock.kkt", "the old kit");
        NB::String archive = WriteRawArchive({{"KITS/Rock.kkt", c.data}}, c.stored);
        std::string bytes = ReadFile(L"raw.zip");
        // A local header has 30 fixed bytes, and KITS/Rock.kkt has 13 characters. No extra field
        // is written, so the data starts at 43 and the first case changes byte 20043. Another
        // entry name needs another length here.
        const size_t dataStart = 30 + 13; // local header and name
        // XOR with a value other than zero changes the byte whatever it was.
        bytes[dataStart + c.damagedOffset] ^= 0x55;
        WriteFile(L"raw.zip", bytes);

        EXPECT_EQ(UnzipArchive(archive, NBPathOf(L"dest")), E_FAIL);
        EXPECT_EQ(ReadFile(L"dest\\KITS\\Rock.kkt"), "the old kit");
        EXPECT_EQ(TakeSnapshotOf(L"dest\\KITS").size(), 1u); // no staged copy left behind
    }
}

TEST_F(ZipArchiveTest, DosTimesOfMissingFilesAreNotTouched)
{
    // An arbitrary value that must still be there after the failed call.
    uint32_t time = 12345;
    EXPECT_EQ(GetFileDosTime(NBPathOf(L"missing.wav"), time), 0);
    EXPECT_EQ(time, 12345u);

    WriteFile(L"present.wav", "x");
    SetFileDosTime(NBPathOf(L"present.wav"), kZipDosTime);
    EXPECT_EQ(GetFileDosTime(NBPathOf(L"present.wav"), time), 1);
    EXPECT_EQ(time, kZipDosTime);
}

TEST_F(ZipArchiveTest, NamesWithoutTheUtf8FlagThatAreNotUtf8AreReadAsCodePage437)
{
    struct Case
    {
        std::string name; // as stored, without the UTF-8 flag
        const wchar_t* extracted;
    };
    const Case cases[] = {
        {"KITS/Gr\x81n.kkt", L"KITS\\Gr\u00FCn.kkt"},
        {"SAMPLES/\x8E\x99\x9A \xE1\xB0\xFF.wav", L"SAMPLES\\\u00C4\u00D6\u00DC \u00DF\u2591\u00A0.wav"},
        {"SAMPLES/Caf\xC3\xA9.wav", L"SAMPLES\\Caf\u00E9.wav"}, // UTF-8 without the flag stays UTF-8
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(UnzipArchive(WriteRawArchive({{c.name, "data"}}), NBPathOf(L"dest")), S_OK);
        EXPECT_EQ(ReadFile(std::wstring(L"dest\\") + c.extracted), "data");
    }

    // The path checks are the same for such names.
    const Snapshot before = OutsideTheDestination();
    // The first name would fold to evil.txt within the destination and is refused all the same. In
    // the others, the colon and the bar (0x7C) must be found after the name has been read as code
    // page 437.
    for (const std::string& name : {std::string("KITS/\x81/../../evil.txt"), std::string("\x81:evil.txt"),
                                    std::string("KITS/\x81\x7C.kkt")})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(UnzipArchive(WriteRawArchive({{name, "evil"}}), NBPathOf(L"dest")), E_FAIL);
    }
    EXPECT_EQ(OutsideTheDestination(), before);
}

TEST_F(ZipArchiveTest, ANameFlaggedUtf8ThatIsNotUtf8IsRefused)
{
    zlib_filefunc64_def functions = WideFunctions();
    zipFile archive = zipOpen2_64(PathOf(L"flagged.zip").c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    ASSERT_NE(archive, nullptr);
    zip_fileinfo info = {};
    // This longer call is used because it takes the entry's flags: 1 << 11 marks the name as
    // UTF-8. The values -15 and 8 are the usual zlib window and memory settings for raw deflate.
    ASSERT_EQ(zipOpenNewFileInZip4_64(archive, "KITS/Gr\x81n.kkt", &info, nullptr, 0, nullptr, 0, nullptr, 0,
                                      0, 0, -15, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1 << 11, 0),
              ZIP_OK);
    zipWriteInFileInZip(archive, "x", 1);
    zipCloseFileInZip(archive);
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
    // The same bytes without the flag are accepted as code page 437 in the test above. With the
    // flag there is no such fallback.
    EXPECT_EQ(UnzipArchive(NBPathOf(L"flagged.zip"), NBPathOf(L"dest")), E_FAIL);
    EXPECT_EQ(TakeSnapshotOf(L"dest").size(), 0u);
}

TEST_F(ZipArchiveTest, ANameHoldingAZeroByteIsRefusedInEveryReading)
{
    // Cut at its zero, each name would be "KITS/a" (or its code page 437 reading), the file that is
    // there already.
    const struct
    {
        const char* what;
        std::string name; // '#' stands for the zero byte
        bool utf8Flag;
    } cases[] = {
        {"UTF-8 without the flag", "KITS/a#../../x", false},
        {"UTF-8 with the flag", "KITS/a#../../x", true},
        {"code page 437", "KITS/a\x81#../../x", false},
    };
    WriteFile(L"dest\\KITS\\a", "the old file");
    // Taken before zero.zip exists, which is why that name is erased from the later snapshot
    // before comparing.
    const Snapshot before = TakeSnapshotOf();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        zlib_filefunc64_def functions = WideFunctions();
        zipFile archive = zipOpen2_64(PathOf(L"zero.zip").c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
        ASSERT_NE(archive, nullptr);
        zip_fileinfo info = {};
        // minizip takes the name as a C string and would cut it at a zero, so it is written with #
        // and changed in the finished file. Both are one byte, so the stored lengths and offsets
        // stay right, and the entry's checksum covers only its data.
        ASSERT_EQ(zipOpenNewFileInZip4_64(archive, c.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                          0, -15, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                          c.utf8Flag ? 1 << 11 : 0, 0),
                  ZIP_OK);
        zipWriteInFileInZip(archive, "evil", 4);
        zipCloseFileInZip(archive);
        ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
        // The name is stored twice, in the entry's header and in the directory.
        std::string bytes = ReadFile(L"zero.zip");
        size_t zeros = 0;
        for (size_t at = bytes.find(c.name); at != std::string::npos; at = bytes.find(c.name, at + 1))
        {
            // For KITS/a#../../x the zero goes to index 6 of the name, for the code page 437 case
            // to index 7.
            bytes[at + c.name.find('#')] = '\0';
            ++zeros;
        }
        // Were only one copy changed, the two names would disagree, and the refusal could have
        // that cause instead.
        ASSERT_EQ(zeros, 2u);
        WriteFile(L"zero.zip", bytes);

        EXPECT_EQ(UnzipArchive(NBPathOf(L"zero.zip"), NBPathOf(L"dest")), E_FAIL);
        Snapshot after = TakeSnapshotOf();
        after.erase(L"zero.zip");
        EXPECT_EQ(after, before);
        EXPECT_EQ(ReadFile(L"dest\\KITS\\a"), "the old file");
    }
}

TEST_F(ZipArchiveTest, OneProcessorAndManyWriteTheSameArchive)
{
    // More files than the workers hold slots, of mixed sizes, so the ring of results wraps.
    ZipEntryList entries;
    std::vector<std::string> contents;
    for (int i = 0; i < 40; ++i)
    {
        const std::wstring name = L"SAMPLES\\" + std::to_wstring(i) + L".wav";
        // Files 0, 7, 14, 21, 28 and 35 have a little over 400000 equal bytes; the others grow
        // from 20997 to 58883. No two have the same length, so a mixed-up result cannot pass.
        contents.push_back(i % 7 == 0 ? std::string(400000 + i, 's') : MakeBytes(20000 + 997 * i, 300 + i));
        WriteFile(L"source\\" + name, contents.back());
        entries.Append(Entry(name));
        // Fixed times are needed for the comparison of whole archives, as each entry stores its
        // file's time.
        SetFileDosTime(entries[i].mFirst, kZipDosTime);
    }
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    ASSERT_EQ(ZipFiles(NBPathOf(L"many.zip"), entries), S_OK);
    // Adding 1 to the complement gives the two's complement, and the AND keeps only the lowest set
    // bit: a mask of 1100 becomes 0100. It is taken from the process's own mask, so the processor
    // is one it may use.
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process & (~process + 1))); // its lowest one
    const HRESULT single = ZipFiles(NBPathOf(L"single.zip"), entries);
    // The affinity applies to the whole process. It is restored before the result of the single
    // run is asserted, since a failing ASSERT would return and leave later tests on one processor.
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process));
    ASSERT_EQ(single, S_OK);

    // A plain comparison in EXPECT_TRUE keeps a failure from printing both archives.
    EXPECT_TRUE(ReadFile(L"many.zip") == ReadFile(L"single.zip"));
    // Equal archives could still both be wrong, so the names and contents of one are checked
    // against the sources as well.
    const std::vector<StoredEntry> stored = ReadArchive(PathOf(L"many.zip"));
    ASSERT_EQ(stored.size(), contents.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        EXPECT_EQ(stored[i].name, "SAMPLES\\" + std::to_string(i) + ".wav");
        EXPECT_TRUE(stored[i].data == contents[i]) << i;
    }
}
