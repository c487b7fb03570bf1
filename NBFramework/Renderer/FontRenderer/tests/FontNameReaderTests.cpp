/*
 * Checks which family and style names are read from font files and collections, both well-formed
 * and damaged. Fonts are built in memory, passed through ReadNames and compared as texts of the
 * form family/style/face index, in the order reported. The tests with damaged files share one
 * path: ExpectNamesAfterEdits copies a good file, lets a case cut or patch the copy, and compares
 * what is still found.
 */
#include "NBFramework/Renderer/FontRenderer/FontNameReader.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using NBTest::BuildCollection;
using NBTest::BuildFont;
using NBTest::NameRecord;
using NBTest::ReadNames;
using NBTest::WindowsNames;
using Names = std::vector<std::wstring>;

namespace
{

// A hostile edit of a good file and the names still found after it.
struct EditCase
{
    const char* mWhat;
    // Changes the bytes in place: it may shorten the file or overwrite single fields.
    std::function<void(std::vector<uint8_t>&)> mEdit;
    Names mExpected;
};

void ExpectNamesAfterEdits(const std::vector<uint8_t>& good, const std::vector<EditCase>& cases)
{
    for (const EditCase& c : cases)
    {
        // A new copy for each case, so that edits don't add up.
        std::vector<uint8_t> bytes = good;
        c.mEdit(bytes);
        EXPECT_EQ(c.mExpected, ReadNames(bytes)) << c.mWhat;
    }
}

// Appends more after records. The order is kept, and it becomes the order of the records in the
// naming table.
std::vector<NameRecord> Plus(std::vector<NameRecord> records, const std::vector<NameRecord>& more)
{
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

TEST(FontNameReaderTests, ReadsNamesInTheEncodingsOfEachPlatform)
{
    // A record is platform, encoding, language, name ID and string bytes; ID 1 is the family, 2
    // the subfamily. Names count for platform 3 with language 0x0409 and for platform 1 with
    // language 0, and a face is reported only when both IDs are found. In the last case the family
    // has 5 bytes: two UTF-16 units, O and d, and a fifth byte that is dropped.
    struct Case
    {
        const char* mWhat;
        std::vector<NameRecord> mRecords;
        Names mExpected;
    } cases[] = {
        {"Windows, UTF-16 big-endian, style lower-cased",
         WindowsNames(L"Caf\u00e9 Sans", L"Bold"),
         {L"Caf\u00e9 Sans/bold/0"}},
        {"Macintosh, language 0, read as UTF-8",
         {NameRecord{1, 0, 0, 1, NBTest::Bytes("Caf\xC3\xA9 Mac")},
          NameRecord{1, 0, 0, 2, NBTest::Bytes("Italic")}},
         {L"Caf\u00e9 Mac/italic/0"}},
        {"other languages and platforms do not count",
         Plus(Plus({NameRecord{3, 1, 0x0407, 1, NBTest::Utf16BE(L"Deutsch")},
                    NameRecord{0, 3, 0, 1, NBTest::Utf16BE(L"Unicode")},
                    NameRecord{1, 0, 2, 1, NBTest::Bytes("Mac2")}},
                   WindowsNames(L"Plain", L"Regular")),
              {}),
         {L"Plain/regular/0"}},
        {"empty strings are ignored",
         Plus({NameRecord{3, 1, 0x0409, 1, {}}, NameRecord{3, 1, 0x0409, 2, {}}},
              WindowsNames(L"Named", L"Bold Italic")),
         {L"Named/bold italic/0"}},
        {"a pair on each platform is reported twice",
         Plus(WindowsNames(L"Twice", L"Regular"), {NameRecord{1, 0, 0, 1, NBTest::Bytes("Twice Mac")},
                                                   NameRecord{1, 0, 0, 2, NBTest::Bytes("Regular")}}),
         {L"Twice/regular/0", L"Twice Mac/regular/0"}},
        {"a family without a subfamily reports nothing",
         {NameRecord{3, 1, 0x0409, 1, NBTest::Utf16BE(L"Alone")}},
         {}},
        {"an odd UTF-16 length drops the last byte",
         {NameRecord{3, 1, 0x0409, 1, {0, 'O', 0, 'd', 0}},
          NameRecord{3, 1, 0x0409, 2, NBTest::Utf16BE(L"Bold")}},
         {L"Od/bold/0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mExpected, ReadNames(BuildFont(c.mRecords))) << c.mWhat;
}

TEST(FontNameReaderTests, CollectionsReportEachFaceWithItsIndex)
{
    // A version 2 header has 12 more bytes after the font offsets, so the first font starts later;
    // the names and indexes must come out the same.
    for (int version : {1, 2})
    {
        const std::vector<uint8_t> collection =
            BuildCollection({WindowsNames(L"First", L"Regular"), WindowsNames(L"Second", L"Bold")}, version);
        EXPECT_EQ((Names{L"First/regular/0", L"Second/bold/1"}), ReadNames(collection)) << version;
    }
}

// Hostile files: every offset and count is outside input. None may crash or read outside the file;
// what was found before a break stays found.
TEST(FontNameReaderTests, CutAndCorruptFilesNeverCrash)
{
    // The naming table starts at byte 48: a 6-byte header, two 12-byte records (family, then
    // style), then the strings.
    const std::vector<uint8_t> font = BuildFont(WindowsNames(L"Good", L"Regular"));
    const Names good{L"Good/regular/0"};
    // Within the naming table, the record count is at +2 and the string storage offset at +4; the
    // first record has its string length at +6 + 8 and its string offset at +6 + 10. Damage to
    // either string alone loses the face, since a family or a style by itself reports nothing.
    // Counts that are too large lose nothing, because the real entries come first. The NUL tag
    // hits the record before the naming table's, so the walk ends before reaching it.
    ExpectNamesAfterEdits(
        font,
        {
            {"intact", [](std::vector<uint8_t>&) {}, good},
            {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }, {}},
            {"cut in the offset table", [](std::vector<uint8_t>& b) { b.resize(11); }, {}},
            {"cut in the table records",
             [](std::vector<uint8_t>& b) { b.resize(NBTest::kNameTableRecord + 8); },
             {}},
            {"cut in the naming header",
             [](std::vector<uint8_t>& b) { b.resize(NBTest::kNameTableStart + 4); },
             {}},
            {"cut in the name records",
             [](std::vector<uint8_t>& b) { b.resize(NBTest::kNameTableStart + 20); },
             {}},
            {"cut in the last string", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }, {}},
            {"table count far beyond the file",
             [](std::vector<uint8_t>& b) { NBTest::Write16(b, 4, 0xFFFF); }, good},
            {"naming table offset beyond the file",
             [](std::vector<uint8_t>& b) { NBTest::Write32(b, NBTest::kNameTableRecord + 8, 0xFFFFFFF0); },
             {}},
            {"name record count far beyond the file",
             [](std::vector<uint8_t>& b) { NBTest::Write16(b, NBTest::kNameTableStart + 2, 0xFFFF); }, good},
            {"string storage beyond the file",
             [](std::vector<uint8_t>& b) { NBTest::Write16(b, NBTest::kNameTableStart + 4, 0xFFFF); },
             {}},
            {"string offset beyond the file",
             [](std::vector<uint8_t>& b) { NBTest::Write16(b, NBTest::kNameTableStart + 6 + 10, 0xFFF0); },
             {}},
            {"string length beyond the file",
             [](std::vector<uint8_t>& b) { NBTest::Write16(b, NBTest::kNameTableStart + 6 + 8, 0xFFFF); },
             {}},
            {"a NUL tag ends the table walk",
             [](std::vector<uint8_t>& b) { b[NBTest::kFirstTableRecord] = 0; },
             {}},
            {"tags match in any case",
             [](std::vector<uint8_t>& b) { std::copy_n("NAME", 4, b.begin() + NBTest::kNameTableRecord); },
             good},
        });
}

TEST(FontNameReaderTests, CorruptCollectionsNeverCrash)
{
    // The font count is at byte 8 and the 4-byte font offsets start at byte 12, so a file cut to
    // 14 bytes ends inside the first offset.
    const std::vector<uint8_t> collection =
        BuildCollection({WindowsNames(L"First", L"Regular"), WindowsNames(L"Second", L"Bold")});
    // Faces fail one by one: a bad first offset leaves the second face, still with index 1, and a
    // cut in the last string leaves the first. With the huge count, the bytes after the two real
    // offsets belong to the fonts themselves, and reading them as offsets must add no names.
    ExpectNamesAfterEdits(collection,
                          {
                              {"font count far beyond the file",
                               [](std::vector<uint8_t>& b) { NBTest::Write32(b, 8, 0xFFFFFFFF); },
                               {L"First/regular/0", L"Second/bold/1"}},
                              {"a face offset beyond the file",
                               [](std::vector<uint8_t>& b) { NBTest::Write32(b, 12, 0xFFFFFFF0); },
                               {L"Second/bold/1"}},
                              {"cut in the offsets", [](std::vector<uint8_t>& b) { b.resize(14); }, {}},
                              {"cut in the second face",
                               [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); },
                               {L"First/regular/0"}},
                          });
}

} // namespace
