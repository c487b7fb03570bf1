// The chunk form shared by kit and instrument files: the reader that never leaves its bytes, the
// little-endian writer, the "str " table of path texts, stored paths below the content folders, and
// whole files read and replaced.

#include "Panel/Engine/ChunkFile.h"

#include "NBFramework/TestSupport/FileTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// The text is copied by its length, so zero bytes inside it are kept. A literal with such zeros
// must come as std::string("a\0b\0", 4), since without the length it would end at the first zero.
Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A chunk of id around body.
Bytes Chunk(const char* id, const Bytes& body)
{
    LChunkWriter writer;
    writer.WriteId(id);
    // The size field counts the body alone, without the eight header bytes: a body of three bytes
    // gives a chunk of 4 + 4 + 3 = 11.
    writer.WriteU32(static_cast<uint32_t>(body.size()));
    writer.WriteBytes(body.data(), body.size());
    return writer.GetBytes();
}

} // namespace

TEST(ChunkReader, ReadsLittleEndianNumbersAndTakesNothingThatIsNotAllThere)
{
    // One byte, then a 16-bit and a 32-bit number with their low bytes first, take 1 + 2 + 4 = 7
    // bytes. The last byte is left over for the reads that must fail.
    const Bytes bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF};
    LChunkReader reader(bytes.data(), bytes.size());
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    ASSERT_TRUE(reader.ReadU8(u8));
    ASSERT_TRUE(reader.ReadU16(u16));
    ASSERT_TRUE(reader.ReadU32(u32));
    EXPECT_EQ(0x01, u8);
    EXPECT_EQ(0x1234, u16);
    EXPECT_EQ(0x12345678u, u32);
    EXPECT_EQ(7u, reader.GetOffset());
    EXPECT_EQ(1u, reader.GetRemaining());

    // One byte is left: every wider read fails and leaves the position and the value.
    u16 = 0xAAAA;
    // The marker values occur nowhere in the input, so a failed read that stored even part of a
    // number would show.
    u32 = 0xBBBBBBBB;
    uint8_t two[2] = {0xCC, 0xCC};
    EXPECT_FALSE(reader.ReadU16(u16));
    EXPECT_FALSE(reader.ReadU32(u32));
    EXPECT_FALSE(reader.ReadBytes(two, 2));
    EXPECT_FALSE(reader.Skip(2));
    EXPECT_EQ(nullptr, reader.TakeBytes(2));
    EXPECT_EQ(0xAAAA, u16);
    EXPECT_EQ(0xBBBBBBBBu, u32);
    EXPECT_EQ(0xCC, two[0]);
    EXPECT_EQ(7u, reader.GetOffset());

    ASSERT_TRUE(reader.ReadU8(u8));
    EXPECT_EQ(0xFF, u8);
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_FALSE(reader.ReadU8(u8));
    // Nothing more is still something to take.
    EXPECT_NE(nullptr, reader.TakeBytes(0));
    // With a count of zero the destination may be null, even at the end of the bytes.
    EXPECT_TRUE(reader.ReadBytes(nullptr, 0));
}

TEST(ChunkReader, AnEmptyRangeGivesZeroLengthTakesOnly)
{
    LChunkReader empty;
    EXPECT_TRUE(empty.IsAtEnd());
    // Null is the answer for bytes that are not there, so a zero-length take needs another pointer
    // even when the reader was made without any bytes.
    EXPECT_NE(nullptr, empty.TakeBytes(0));
    EXPECT_EQ(nullptr, empty.TakeBytes(1));
    EXPECT_FALSE(empty.IsNextId("str "));
}

TEST(ChunkReader, TakesAChunkOfTheIdAskedForWhoseBodyIsAllThere)
{
    const Bytes body = {1, 2, 3};
    const Bytes two = [&]
    {
        Bytes bytes = Chunk("INST", body);
        // The second chunk follows without padding and so starts at the odd offset 11; ReadChunk
        // must move by the header and the size field alone, without rounding up.
        const Bytes next = Chunk("str ", {});
        bytes.insert(bytes.end(), next.begin(), next.end());
        return bytes;
    }();
    LChunkReader reader(two.data(), two.size());
    EXPECT_TRUE(reader.IsNextId("INST"));
    EXPECT_FALSE(reader.IsNextId("KKIT"));
    LChunkReader inner;
    ASSERT_EQ(S_OK, reader.ReadChunk("INST", inner));
    EXPECT_EQ(kChunkHeaderSize + body.size(), reader.GetOffset());
    EXPECT_EQ(body.size(), inner.GetRemaining());
    uint8_t first = 0;
    ASSERT_TRUE(inner.ReadU8(first));
    EXPECT_EQ(1, first);
    // The same inner reader is used again: a successful ReadChunk points it at the new body, here
    // an empty one, whatever was left unread in the old.
    ASSERT_EQ(S_OK, reader.ReadChunk("str ", inner));
    EXPECT_TRUE(inner.IsAtEnd());
    EXPECT_TRUE(reader.IsAtEnd());

    // Refusals take nothing.
    const Bytes whole = Chunk("INST", body);
    // A complete header with another id is the wrong kind of file; whatever ends too early is
    // damaged. The size 0xFFFFFFFF guards the bounds check: added to the header's 8 in 32 bits it
    // would wrap to 7 and seem to fit, so it has to be held against the bytes that remain.
    const struct
    {
        const char* name;
        Bytes bytes;
        const char* id;
        HRESULT expected;
    } cases[] = {
        {"another id", whole, "KKIT", kChunkFileWrongKind},
        {"a header cut off", Bytes(whole.begin(), whole.begin() + 7), "INST", kChunkFileDamaged},
        {"a body cut off", Bytes(whole.begin(), whole.end() - 1), "INST", kChunkFileDamaged},
        {"a size past any file", Bytes{'I', 'N', 'S', 'T', 0xFF, 0xFF, 0xFF, 0xFF}, "INST",
         kChunkFileDamaged},
        {"nothing", {}, "INST", kChunkFileDamaged},
    };
    for (const auto& c : cases)
    {
        LChunkReader refused(c.bytes.data(), c.bytes.size());
        LChunkReader untouched;
        EXPECT_EQ(c.expected, refused.ReadChunk(c.id, untouched)) << c.name;
        // After a refusal the position is still at the chunk's start, so a caller can ask for
        // another id there.
        EXPECT_EQ(0u, refused.GetOffset()) << c.name;
    }
}

TEST(ChunkWriter, WritesLittleEndianNumbersIdsAndZeros)
{
    LChunkWriter writer;
    writer.WriteId("KKIT");
    writer.WriteU8(0x01);
    writer.WriteU16(0x1234);
    writer.WriteU32(0xA1B2C3D4);
    writer.WriteZeros(2);
    const Bytes expected = {'K', 'K', 'I', 'T', 0x01, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0};
    EXPECT_EQ(expected, writer.GetBytes());
    EXPECT_EQ(expected.size(), writer.GetSize());
}

TEST(StringTable, SharesEqualTextsByteForByteAndAppendsTheRest)
{
    LStringTable table;
    EXPECT_EQ(0, table.AddShared("Snare.kin"));
    EXPECT_EQ(1, table.AddShared("snare.kin")); // case counts
    EXPECT_EQ(0, table.AddShared("Snare.kin"));
    // Append does not look for an equal entry: the text already at index 0 gets index 2 as well,
    // and the four calls leave three entries.
    EXPECT_EQ(2, table.Append("Snare.kin")); // always new
    EXPECT_EQ(3u, table.GetCount());
    EXPECT_EQ("snare.kin", table.GetEntry(1));
}

TEST(StringTable, HoldsNoMoreEntriesThanAnIndexReaches)
{
    LStringTable table;
    // Only Append can fill the table with equal texts; AddShared would return 0 each time after
    // the first and the count would stay at one.
    for (uint32_t i = 0; i < LStringTable::kMaxEntries; ++i)
        ASSERT_EQ(i, table.Append(""));
    EXPECT_EQ(LStringTable::kNoEntry, table.Append("one more"));
    EXPECT_EQ(LStringTable::kNoEntry, table.AddShared("one more"));
    // The search for an equal entry comes before the check for room, so a full table still serves
    // the texts it holds. Of the many empty entries the first one is returned.
    EXPECT_EQ(0, table.AddShared("")); // an equal entry is still found
    EXPECT_EQ(LStringTable::kMaxEntries, table.GetCount());
}

TEST(StringTable, WritesTerminatedEntriesPaddedToFourAndReadsThemBack)
{
    // Each entry takes its bytes and a zero, and the sum is padded to a multiple of four. The
    // fourth case has 1 + 3 + 3 = 7 bytes, the last text being two bytes of UTF-8, and so one byte
    // of padding; the size field still says 7.
    const struct
    {
        std::vector<std::string> entries;
        uint32_t size;    // the chunk's size field: the entries with their zeros
        uint32_t padding; // zeros after them
    } cases[] = {
        {{}, 0, 0}, {{"abc"}, 4, 0}, {{"a"}, 2, 2}, {{"", "ab", "\xC3\xA4"}, 1 + 3 + 3, 1}, {{"abcd"}, 5, 3},
    };
    for (const auto& c : cases)
    {
        LStringTable table;
        for (const std::string& entry : c.entries)
            table.Append(entry);
        LChunkWriter writer;
        table.Write(writer);
        const Bytes& bytes = writer.GetBytes();
        ASSERT_EQ(kChunkHeaderSize + c.size + c.padding, bytes.size()) << c.size;
        LChunkReader header(bytes.data(), bytes.size());
        EXPECT_TRUE(header.IsNextId(LStringTable::kChunkId));
        uint32_t size = 0;
        header.Skip(4);
        header.ReadU32(size);
        EXPECT_EQ(c.size, size);
        EXPECT_EQ(Bytes(c.padding, 0), Bytes(bytes.end() - c.padding, bytes.end()));

        // Read back, and a file that ends within the padding has lost nothing.
        for (size_t cut = 0; cut <= c.padding; ++cut)
        {
            // Cutting goes from nothing to the whole padding. For "abcd" the shortest input is 8 +
            // 5 = 13 bytes of the 16 written, and it must still read in full.
            LChunkReader reader(bytes.data(), bytes.size() - cut);
            LStringTable read;
            // An entry from before shows that Read replaces the table's content and does not add
            // to it.
            read.Append("left over");
            ASSERT_EQ(S_OK, read.Read(reader)) << c.size << " cut " << cut;
            // Read also takes the padding that is there, although the size field leaves it out;
            // otherwise the next chunk would be looked for among the zeros.
            EXPECT_TRUE(reader.IsAtEnd());
            ASSERT_EQ(c.entries.size(), read.GetCount());
            for (uint32_t i = 0; i < read.GetCount(); ++i)
                EXPECT_EQ(c.entries[i], read.GetEntry(i));
        }
    }
}

TEST(StringTable, RefusesAMissingCutOrUnterminatedTable)
{
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"another chunk", Chunk("INST", Of(std::string("a\0b\0", 4)))},
        {"a last entry without its zero", Chunk("str ", Of(std::string("a\0bc", 4)))},
        {"a size past the end", Bytes{'s', 't', 'r', ' ', 9, 0, 0, 0, 'a', 0, 'b', 0}},
    };
    for (const auto& c : cases)
    {
        LChunkReader reader(c.bytes.data(), c.bytes.size());
        LStringTable table;
        table.Append("left over");
        // Another chunk in the table's place counts as damage here, whereas ReadChunk itself
        // reports another id as the wrong kind.
        EXPECT_EQ(kChunkFileDamaged, table.Read(reader)) << c.name;
        // A failed read leaves no entries, neither the old one nor those found before the fault,
        // such as the "a" ahead of the unterminated "bc".
        EXPECT_EQ(0u, table.GetCount()) << c.name;
    }
}

TEST(StoredPaths, DecodeUtf8AndTurnSlashesIntoBackslashes)
{
    // Decoding changes slashes only; a leading colon stays for ResolveStoredPath to interpret. The
    // refused texts are not UTF-8: 0xC3 opens a two-byte character whose second byte is missing,
    // and 0xFF occurs in no character.
    const struct
    {
        std::string entry;
        bool decoded;
        const wchar_t* path;
    } cases[] = {
        {"", true, L""},
        {"Snares/Tight.kin", true, L"Snares\\Tight.kin"},
        {":My Kits/Sn\xC3\xA4re \xE6\x97\xA5.kin", true, L":My Kits\\Sn\u00E4re \u65E5.kin"},
        {"Snares\\Tight.kin", true, L"Snares\\Tight.kin"},
        {"bad \xC3", false, L"unchanged"},
        {"bad \xFF\xFE", false, L"unchanged"},
    };
    for (const auto& c : cases)
    {
        NB::String path(L"unchanged");
        EXPECT_EQ(c.decoded, DecodeStoredPath(c.entry, path)) << c.entry;
        EXPECT_EQ(NB::String(c.path), path) << c.entry;
    }
}

TEST(StoredPaths, ResolveBelowTheirFolderOrNotAtAll)
{
    const NB::String folderA(L"E:\\INSTRUMENTS\\");
    const NB::String folderB(L"F:\\INSTRUMENTS\\");
    // A plain path goes below the first folder, and one with a leading colon below the second,
    // without the colon. Refused are paths that could leave the folder or name no ordinary file:
    // "Snares\..\..\Snare.kin" goes one folder down and two up, a later colon means a drive or a
    // stream, and Windows takes NUL for a device even with an extension.
    const struct
    {
        const wchar_t* stored;
        const wchar_t* full; // null: refused
    } cases[] = {
        {L"Snare.kin", L"E:\\INSTRUMENTS\\Snare.kin"},
        {L"Snares\\Tight.kin", L"E:\\INSTRUMENTS\\Snares\\Tight.kin"},
        {L":Mine\\Snare.kin", L"F:\\INSTRUMENTS\\Mine\\Snare.kin"},
        {L"Sn\u00E4re \u65E5.kin", L"E:\\INSTRUMENTS\\Sn\u00E4re \u65E5.kin"},
        {L"", nullptr},
        {L":", nullptr},
        {L"::Snare.kin", nullptr},
        {L"..\\Snare.kin", nullptr},
        {L":..\\..\\Windows\\win.ini", nullptr},
        {L"Snares\\..\\..\\Snare.kin", nullptr},
        {L"\\Windows\\win.ini", nullptr},
        {L"C:\\Windows\\win.ini", nullptr},
        {L"Snare.kin:stream", nullptr},
        {L"Snares\\", nullptr}, // a folder, not a file
        {L"NUL.kin", nullptr},
    };
    for (const auto& c : cases)
    {
        const std::string name = NB::String(c.stored).ToUtf8().GetData();
        // The check takes the stored form, colon included, and must agree with ResolveStoredPath
        // on each row, so that a path it accepts can also be resolved.
        EXPECT_EQ(c.full != nullptr, IsContentFilePath(c.stored)) << name;
        NB::String full(L"unchanged");
        EXPECT_EQ(c.full != nullptr, ResolveStoredPath(folderA, folderB, c.stored, full)) << name;
        // A refused path leaves the output as it was, so the caller must go by the result and not
        // by the text.
        EXPECT_EQ(NB::String(c.full != nullptr ? c.full : L"unchanged"), full) << name;
    }
}

using ChunkFileTest = NBTest::FileTestFolder;

TEST_F(ChunkFileTest, WritesAWholeFileAndReadsItBack)
{
    const Bytes bytes = Chunk("KKIT", Bytes(5000, 0x5A));
    ASSERT_EQ(S_OK, WriteChunkFile(PathOf(L"Rock.kkt"), bytes));
    Bytes read = {1, 2, 3};
    ASSERT_EQ(S_OK, ReadChunkFile(PathOf(L"Rock.kkt"), read));
    EXPECT_EQ(bytes, read);

    // A second save replaces the file whole, shorter or not.
    const Bytes shorter = Chunk("KKIT", {7});
    // The file shrinks from 5008 bytes to 9; a write over the old bytes without cutting the file
    // would leave the old tail to be read back.
    ASSERT_EQ(S_OK, WriteChunkFile(PathOf(L"Rock.kkt"), shorter));
    ASSERT_EQ(S_OK, ReadChunkFile(PathOf(L"Rock.kkt"), read));
    EXPECT_EQ(shorter, read);

    ASSERT_EQ(S_OK, WriteChunkFile(PathOf(L"Empty.kkt"), {}));
    // A file of no bytes is a success at this level; it is ReadChunk that calls it damaged. The
    // buffer still holds the last file here, so the read has to clear it.
    ASSERT_EQ(S_OK, ReadChunkFile(PathOf(L"Empty.kkt"), read));
    EXPECT_TRUE(read.empty());
}

TEST_F(ChunkFileTest, RefusesWhatItCannotReadOrWrite)
{
    // The limit is inclusive: a file of exactly kMaxChunkFileSize bytes is read, and one byte more
    // makes it the wrong kind rather than a damaged file.
    WriteFile(L"Large.kkt", std::string(kMaxChunkFileSize + 1, 'x'));
    WriteFile(L"Largest.kkt", std::string(kMaxChunkFileSize, 'x'));
    const struct
    {
        const wchar_t* name; // null: an empty path
        HRESULT expected;
    } reads[] = {
        {nullptr, E_INVALIDARG},
        {L"Missing.kkt", E_FAIL},
        {L"Missing\\Rock.kkt", E_FAIL},
        {L"Large.kkt", kChunkFileWrongKind},
    };
    for (const auto& c : reads)
    {
        Bytes read = {1};
        EXPECT_EQ(c.expected, ReadChunkFile(c.name != nullptr ? PathOf(c.name) : NB::String(), read))
            << (c.name != nullptr ? NB::String(c.name).ToUtf8().GetData() : "empty");
        // Unlike the path functions, which keep their output on failure, ReadChunkFile empties the
        // buffer, so old bytes cannot pass for the file's content.
        EXPECT_TRUE(read.empty());
    }
    Bytes read;
    ASSERT_EQ(S_OK, ReadChunkFile(PathOf(L"Largest.kkt"), read));
    EXPECT_EQ(kMaxChunkFileSize, read.size());

    EXPECT_EQ(E_INVALIDARG, WriteChunkFile(NB::String(), {1}));
    EXPECT_EQ(E_FAIL, WriteChunkFile(PathOf(L"Missing\\Rock.kkt"), {1}));
    // Saving does not create missing folders, and the failed attempt leaves none behind.
    EXPECT_FALSE(mFolder->Exists(L"Missing"));
}
