// The kit file format alone: its bytes against the layout of the format, round trips through a model
// without a module, and crafted files that must be refused.

#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/tests/FileTestModel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KitFile;

namespace
{

// The writer is local to the call, so the bytes go back by value and stay valid after it is gone.
std::vector<uint8_t> BuildKit(LFileTestModel& model)
{
    LChunkWriter writer;
    BuildKitFile(model, writer);
    return writer.GetBytes();
}

HRESULT Parse(const std::vector<uint8_t>& bytes, KitFileContent& content)
{
    return ParseKitFile(bytes.data(), bytes.size(), content);
}

// Loads the bytes into the model as a load does: every kit value set in id order.
HRESULT LoadInto(LFileTestModel& model, const std::vector<uint8_t>& bytes)
{
    // A failed parse returns before any value is planned, so the model keeps what it held. Other
    // results are handed on unchanged, which lets the callers insist on S_OK and not just on
    // success.
    KitFileContent content;
    const HRESULT result = Parse(bytes, content);
    if (FAILED(result))
        return result;
    ParamSetList sets;
    PlanKitLoad(content, sets);
    model.Apply(sets);
    return result;
}

// The kit chunk takes an 8-byte header and 44 bytes of payload, hence 52, and each pad chunk 8 +
// 72 = 80. Pad 23 starts at 52 + 80 * 23 = 1892, and passing 24 gives 1972, where the table
// starts. This holds only while all pad chunks are present and in order.
size_t PadChunkOffset(uint32_t pad) { return 52 + 80 * pad; }

// A kit whose values differ from the defaults everywhere, each in its declared type, with paths
// that share entries, use root B, carry the folder prefix and hold characters outside ASCII.
void FillKit(LFileTestModel& model)
{
    // The remainder plus one stays within 1 to 113, so a value is never zero and fits even a
    // signed byte. Texts are left out here because the layer loop below sets the paths.
    for (uint32_t id = 0; id < kKitParamCount; ++id)
    {
        if (FindDeclaredParam(id)->mType != NB::VariantTypeString)
            model.Set(id, MakeDeclaredValue(id, static_cast<int64_t>(id % 113) + 1));
    }
    const wchar_t* paths[] = {L"Snares\\Tight.kin", L":My Kits\\Sn\u00E4re \u65E5.kin", L"",
                              L"Toms\\Floor.kin"};
    for (uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        // The factor 3 gives the two layers of a pad different paths. Pad 0 gets entries 0 and 3,
        // pad 1 gets 1 and 0, and pad 2 gets the empty path and then entry 1, so layers without an
        // instrument occur among the filled ones.
        for (uint32_t layer = 0; layer < kLayerCount; ++layer)
            model.SetText(GetLayerFirstID(pad, layer), paths[(pad + 3 * layer) % 4]);
    }
}

} // namespace

// These three sums fix the chunk sizes. The kit payload is 2 leading bytes plus 42, which is 44.
// The pad payload is a 4-byte id, two layers of 2 + 16 + 2 bytes, 18 settings bytes and 10 closing
// zeros, which is 72. A changed declared width would move everything behind it.
TEST(KitFileFormat, DeclaresFortyTwoKitBytesSixteenLayerBytesAndEighteenSettingsBytes)
{
    uint32_t kit = 0;
    for (uint32_t id = 0; id < kKitValueCount; ++id)
        kit += GetStoredWidth(*FindDeclaredParam(id));
    uint32_t layer = 0;
    // Counting starts at 1 because the layer's first id is its path, which the pad chunk holds as
    // a 16-bit table index and not among the 16 value bytes.
    for (uint32_t v = 1; v <= kLayerValueCount; ++v)
        layer += GetStoredWidth(*FindDeclaredParam(GetLayerFirstID(7, 1) + v));
    uint32_t settings = 0;
    for (uint32_t s = 0; s < kSettingsValueCount; ++s)
        settings += GetStoredWidth(*FindDeclaredParam(GetPadFirstID(7) + kSettingsOffset + s));
    EXPECT_EQ(42u, kit);
    EXPECT_EQ(16u, layer);
    EXPECT_EQ(18u, settings);
}

// The size is 52 bytes of kit chunk, 24 * 80 = 1920 bytes of pad chunks and the 8-byte header of
// an empty table, together 1980.
TEST(KitFileFormat, WritesAKitWithoutPathsAs1980BytesWithTheTableAt1972)
{
    LFileTestModel model;
    const std::vector<uint8_t> bytes = BuildKit(model);

    ASSERT_EQ(kSizeWithoutPaths, bytes.size());
    EXPECT_EQ("KIT ", TextAt(bytes, 0, 4));
    EXPECT_EQ(44u, ReadU32At(bytes, 4));
    // Two zero bytes open the kit payload, so the first kit value sits at offset 10 and not at 8.
    EXPECT_EQ(0, bytes[8]);
    EXPECT_EQ(0, bytes[9]);
    EXPECT_EQ(99, bytes[10]); // KIT_LEVEL's default
    EXPECT_EQ("str ", TextAt(bytes, 1972, 4));
    EXPECT_EQ(0u, ReadU32At(bytes, 1976));
    for (uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        const size_t chunk = PadChunkOffset(pad);
        EXPECT_EQ("inst", TextAt(bytes, chunk, 4)) << pad;
        EXPECT_EQ(72u, ReadU32At(bytes, chunk + 4)) << pad;
        // 0xFFFF is the table index of a layer without a path. The second layer starts 20 bytes
        // after the first, so its index is at 32.
        EXPECT_EQ(0xFFFF, ReadU16At(bytes, chunk + 12)) << pad;
        EXPECT_EQ(0xFFFF, ReadU16At(bytes, chunk + 32)) << pad;
    }
}

TEST(KitFileFormat, WritesEachPadsFixedIdCharactersReversed)
{
    // The pad ids as the file holds them, in pad order.
    const uint8_t expected[kPadCount][4] = {
        {0x53, 0x31, 0x48, 0x20}, {0x53, 0x31, 0x52, 0x20}, {0x54, 0x31, 0x48, 0x20},
        {0x54, 0x31, 0x52, 0x20}, {0x54, 0x32, 0x48, 0x20}, {0x54, 0x32, 0x52, 0x20},
        {0x54, 0x33, 0x48, 0x20}, {0x54, 0x33, 0x52, 0x20}, {0x54, 0x34, 0x48, 0x20},
        {0x54, 0x34, 0x52, 0x20}, {0x52, 0x31, 0x44, 0x20}, {0x52, 0x31, 0x42, 0x20},
        {0x52, 0x31, 0x45, 0x20}, {0x43, 0x31, 0x42, 0x20}, {0x43, 0x31, 0x45, 0x20},
        {0x43, 0x32, 0x42, 0x20}, {0x43, 0x32, 0x45, 0x20}, {0x43, 0x33, 0x42, 0x20},
        {0x43, 0x33, 0x45, 0x20}, {0x48, 0x31, 0x42, 0x20}, {0x48, 0x31, 0x45, 0x20},
        {0x48, 0x31, 0x46, 0x20}, {0x4B, 0x31, 0x48, 0x20}, {0x4B, 0x32, 0x48, 0x20},
    };
    LFileTestModel model;
    // The model's own INSTRUMENT_ID is not what the file holds.
    model.Set(GetPadFirstID(3), NB::Variant(static_cast<uint32_t>(0x12345678)));
    // Pad 3 must still come out as 54 31 52 20, although the model holds 0x12345678 for it.
    const std::vector<uint8_t> bytes = BuildKit(model);
    for (uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(expected[pad][i], bytes[PadChunkOffset(pad) + 8 + i]) << "pad " << pad << " byte " << i;
    }
}

// The values lie back to back from offset 10. Ids 12, 13, 22 and 23 take two bytes, and each
// pushes the later ones back by one, so id 37 lands at 10 + 37 + 4 = 51, the last byte of the kit
// chunk.
TEST(KitFileFormat, PlacesTheKitValuesAtTheirOffsetsWhateverWidthTheCacheHolds)
{
    struct Field
    {
        uint32_t mID;
        size_t mOffset;
        uint32_t mWidth;
    };
    // clang-format off
    const Field fields[] = {
        {0, 10, 1},  {1, 11, 1},  {5, 15, 1},  {6, 16, 1},  {9, 19, 1},  {10, 20, 1}, {11, 21, 1},
        {12, 22, 2}, {13, 24, 2}, {14, 26, 1}, {17, 29, 1}, {19, 31, 1}, {20, 32, 1}, {22, 34, 2},
        {23, 36, 2}, {24, 38, 1}, {29, 43, 1}, {30, 44, 1}, {33, 47, 1}, {34, 48, 1}, {37, 51, 1},
    };
    // clang-format on
    LFileTestModel model;
    // High and low byte differ, so a swapped byte order shows. Id 22 gets 0x1617 and must appear
    // as 17 16; for a one-byte field only the low byte is compared.
    for (const Field& field : fields)
        model.Set(field.mID, MakeDeclaredValue(field.mID, 0x0100 * field.mID + field.mID + 1));
    // Values the module might send in other widths: the layout must not move.
    model.Set(12, NB::Variant(static_cast<int32_t>(0x00ABCDEF)));
    // A narrow value in a two-byte field must be widened to 07 00, and the 16-bit -2 below must
    // shrink to the single byte FE.
    model.Set(13, NB::Variant(static_cast<uint8_t>(7)));
    model.Set(14, NB::Variant(static_cast<int16_t>(-2)));

    const std::vector<uint8_t> bytes = BuildKit(model);
    ASSERT_EQ(kSizeWithoutPaths, bytes.size());
    for (const Field& field : fields)
    {
        // Ids 12 to 14 were overwritten above and no longer hold the pattern; they are checked one
        // by one after the loop.
        if (field.mID >= 12 && field.mID <= 14)
            continue;
        const uint32_t expected = 0x0100 * field.mID + field.mID + 1;
        EXPECT_EQ(expected & 0xFF, bytes[field.mOffset]) << field.mID;
        if (field.mWidth == 2)
        {
            EXPECT_EQ((expected >> 8) & 0xFF, bytes[field.mOffset + 1]) << field.mID;
        }
    }
    // 0x00ABCDEF is wider than the 16-bit field: clamped to its top, not cut to its low bytes.
    EXPECT_EQ(0xFF, bytes[22]);
    EXPECT_EQ(0xFF, bytes[23]);
    EXPECT_EQ(7, bytes[24]);
    EXPECT_EQ(0, bytes[25]);
    EXPECT_EQ(0xFE, bytes[26]);
}

// Layer values count from 1 and from 101, settings from 200, so a byte that lands in the wrong
// layer or block cannot pass for the right one.
TEST(KitFileFormat, PlacesAPadsLayersAndSettingsAtTheirOffsets)
{
    const uint32_t pad = 5;
    LFileTestModel model;
    for (uint32_t v = 1; v <= kLayerValueCount; ++v)
    {
        model.Set(GetLayerFirstID(pad, 0) + v, NB::Variant(static_cast<uint8_t>(v)));
        model.Set(GetLayerFirstID(pad, 1) + v, NB::Variant(static_cast<uint8_t>(100 + v)));
    }
    const uint32_t settings = GetPadFirstID(pad) + kSettingsOffset;
    for (uint32_t s = 0; s < 12; ++s)
        model.Set(settings + s, NB::Variant(static_cast<uint8_t>(200 + s)));
    // This setting is an array of five signed bytes stored in one piece at 64 to 68, with -1 as
    // FF. The setting after it therefore lands at 69, not at 65.
    model.Set(settings + 12, MakeInt8Array({-1, 2, 3, 4, 5}));
    model.Set(settings + 13, NB::Variant(static_cast<uint8_t>(77)));

    const std::vector<uint8_t> bytes = BuildKit(model);
    const size_t chunk = PadChunkOffset(pad);
    // Here v counts from 0 while the value ids count from 1, so the byte at 14 + v holds v + 1.
    for (uint32_t v = 0; v < kLayerValueCount; ++v)
    {
        EXPECT_EQ(v + 1, bytes[chunk + 14 + v]);
        EXPECT_EQ(101 + v, bytes[chunk + 34 + v]);
    }
    // Two reserved bytes follow the 16 values of each layer and must be written as zero.
    for (size_t reserved : {30, 31, 50, 51})
        EXPECT_EQ(0, bytes[chunk + reserved]);
    for (uint32_t s = 0; s < 12; ++s)
        EXPECT_EQ(200 + s, bytes[chunk + 52 + s]);
    const uint8_t notes[] = {0xFF, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(notes[i], bytes[chunk + 64 + i]);
    EXPECT_EQ(77, bytes[chunk + 69]);
    for (size_t i = 70; i < 80; ++i)
        EXPECT_EQ(0, bytes[chunk + i]);
}

TEST(KitFileFormat, SharesEqualPathsAndKeepsDifferentCaseApart)
{
    LFileTestModel model;
    // The folder prefix is dropped on writing, so this path and pad 3's shorter spelling become
    // the same entry, index 0. The lower-case spelling on pad 4 gets an entry of its own, index 2.
    model.SetText(GetLayerFirstID(0, 0), L"INSTRUMENTS\\Snares\\A.kin");
    model.SetText(GetLayerFirstID(0, 1), L":User\\B.kin");
    model.SetText(GetLayerFirstID(3, 0), L"Snares\\A.kin");
    model.SetText(GetLayerFirstID(4, 1), L"snares\\a.kin");

    const std::vector<uint8_t> bytes = BuildKit(model);
    EXPECT_EQ(0, ReadU16At(bytes, PadChunkOffset(0) + 12));
    EXPECT_EQ(1, ReadU16At(bytes, PadChunkOffset(0) + 32));
    EXPECT_EQ(0, ReadU16At(bytes, PadChunkOffset(3) + 12));
    EXPECT_EQ(2, ReadU16At(bytes, PadChunkOffset(4) + 32));
    // The length is given because a string built from the literal alone would end at the first
    // zero. The entries take 13 + 12 + 13 = 38 bytes, each with its closing zero.
    const std::string entries("Snares/A.kin\0:User/B.kin\0snares/a.kin\0", 38);
    EXPECT_EQ(entries.size(), ReadU32At(bytes, 1976));
    EXPECT_EQ(entries, TextAt(bytes, 1980, entries.size()));
    EXPECT_EQ(1980 + 40u, bytes.size()); // 38 bytes padded to 40

    LFileTestModel loaded;
    ASSERT_EQ(S_OK, LoadInto(loaded, bytes));
    // The prefix does not come back on loading, while the forward slashes of the file turn into
    // backslashes again.
    EXPECT_TRUE(loaded.GetText(GetLayerFirstID(0, 0)) == L"Snares\\A.kin");
    EXPECT_TRUE(loaded.GetText(GetLayerFirstID(0, 1)) == L":User\\B.kin");
    EXPECT_TRUE(loaded.GetText(GetLayerFirstID(4, 1)) == L"snares\\a.kin");
    EXPECT_TRUE(loaded.GetText(GetLayerFirstID(1, 0)).IsEmpty());
}

TEST(KitFileFormat, PadsTheTableToAMultipleOfFour)
{
    struct Case
    {
        std::vector<const wchar_t*> mPaths;
        // The size field counts the entries and their zeros but not the padding: "abcd" gives 5,
        // and three zeros after it bring the file to 1980 + 8 = 1988 bytes.
        uint32_t mSize;
        uint32_t mPadding;
    };
    const Case cases[] = {
        {{L"abcd"}, 5, 3},
        {{L"abc", L"def"}, 8, 0},
        {{L"ab"}, 3, 1},
        {{L"\u00E4bc"}, 5, 3}, // a two-byte character
    };
    for (const Case& c : cases)
    {
        LFileTestModel model;
        for (size_t i = 0; i < c.mPaths.size(); ++i)
            model.SetText(GetLayerFirstID(static_cast<uint32_t>(i), 0), c.mPaths[i]);
        const std::vector<uint8_t> bytes = BuildKit(model);
        EXPECT_EQ(c.mSize, ReadU32At(bytes, 1976));
        ASSERT_EQ(1980u + c.mSize + c.mPadding, bytes.size());
        for (uint32_t i = 0; i < c.mPadding; ++i)
            EXPECT_EQ(0, bytes[1980 + c.mSize + i]);
    }
}

// The first entry is longer in bytes than in characters: 18 against 13, the closing zero included.
// A reader that stepped on by characters would look for the second entry in the middle of the
// first.
TEST(KitFileFormat, ReadsTextsOutsideAsciiBackAndFindsTheEntriesAfterThem)
{
    LFileTestModel model;
    model.SetText(GetLayerFirstID(0, 0), L"\u65E5\u672C\\Sn\u00E4re.kin");
    model.SetText(GetLayerFirstID(0, 1), L"Kick.kin");
    model.SetText(GetLayerFirstID(9, 1), L":\u00C4\\Crash.kin");
    const std::vector<uint8_t> bytes = BuildKit(model);

    LFileTestModel loaded;
    ASSERT_EQ(S_OK, LoadInto(loaded, bytes));
    EXPECT_TRUE(loaded.GetText(GetLayerFirstID(0, 0)) == L"\u65E5\u672C\\Sn\u00E4re.kin");
    EXPECT_TRUE(loaded.GetText(GetLayerFirstID(0, 1)) == L"Kick.kin");
    EXPECT_TRUE(loaded.GetText(GetLayerFirstID(9, 1)) == L":\u00C4\\Crash.kin");
}

TEST(KitFileFormat, RoundTripRestoresEveryKitValueAndTheSameBytes)
{
    LFileTestModel original;
    FillKit(original);
    const std::vector<uint8_t> first = BuildKit(original);

    LFileTestModel loaded;
    ASSERT_EQ(S_OK, LoadInto(loaded, first));
    // Equal bytes alone would not show a value that the file drops, so the values are also
    // compared one by one below.
    EXPECT_EQ(first, BuildKit(loaded));

    for (uint32_t id = 0; id < kKitParamCount; ++id)
    {
        // The first id of each pad is left out because the file holds the pad's fixed id, not the
        // model's value. The lower bound has to be tested first: the ids are unsigned, and the
        // subtraction would wrap for kit values.
        const bool padID = id >= kFirstPadID && (id - kFirstPadID) % kPadStride == 0;
        if (!padID)
        {
            EXPECT_TRUE(original.GetParamValue(id) == loaded.GetParamValue(id)) << id;
        }
    }
    for (uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        const NB::Variant id = loaded.GetParamValue(GetPadFirstID(pad));
        EXPECT_EQ(NB::VariantTypeUInt32, id.GetTypeCode());
        EXPECT_EQ(GetFilePadID(pad), id.ToUInt32()) << pad;
    }
    // The first pad's bytes 53 31 48 20, read as a little-endian number.
    EXPECT_EQ(0x20483153u, loaded.GetParamValue(GetPadFirstID(0)).ToUInt32());
}

TEST(KitFileFormat, LeavesAPadWithoutAChunkAtItsDefaults)
{
    LFileTestModel original;
    FillKit(original);
    std::vector<uint8_t> bytes = BuildKit(original);
    // Drop the last pad's chunk.
    bytes.erase(bytes.begin() + PadChunkOffset(23), bytes.begin() + PadChunkOffset(24));

    LFileTestModel loaded;
    // The target is filled beforehand, so defaults found in pad 23 afterwards can only come from
    // the load. On a fresh model the test would pass even if the load left that pad untouched.
    FillKit(loaded);
    ASSERT_EQ(S_OK, LoadInto(loaded, bytes));
    const uint32_t first = GetPadFirstID(23);
    for (uint32_t id = first; id < first + kPadStride; ++id)
        EXPECT_TRUE(loaded.GetParamValue(id) == MakeDeclaredDefault(id)) << id;
    EXPECT_EQ(0u, loaded.GetParamValue(first).ToUInt32());
    EXPECT_TRUE(loaded.GetText(GetLayerFirstID(23, 0)).IsEmpty());
    // The neighbouring pad's path must still resolve, since the table behind the removed chunk is
    // complete and its indices have not moved.
    EXPECT_TRUE(loaded.GetParamValue(GetLayerFirstID(22, 1)) ==
                original.GetParamValue(GetLayerFirstID(22, 1)));
}

TEST(KitFileFormat, SkipsAChunkOfAnUnknownPadAndReadsTheNextNormally)
{
    LFileTestModel original;
    FillKit(original);
    std::vector<uint8_t> bytes = BuildKit(original);
    const std::vector<uint8_t> unknown72 = []
    {
        std::vector<uint8_t> chunk = {'i', 'n', 's', 't', 72, 0, 0, 0, 'X', 'Y', 'Z', 'W'};
        chunk.resize(80, 0xAA);
        return chunk;
    }();
    // The smallest payload that can still name a pad: four id bytes and nothing else. The skip has
    // to follow the chunk's own size, 12 bytes here, and not the usual 80.
    const std::vector<uint8_t> unknown4 = {'i', 'n', 's', 't', 4, 0, 0, 0, '1', '2', '3', '4'};
    // The later position is filled first. Inserting at pad 0 before this would shift pad 7's chunk
    // by 12 bytes, and PadChunkOffset(7) would point inside a chunk.
    bytes.insert(bytes.begin() + PadChunkOffset(7), unknown72.begin(), unknown72.end());
    bytes.insert(bytes.begin() + PadChunkOffset(0), unknown4.begin(), unknown4.end());

    LFileTestModel loaded;
    ASSERT_EQ(S_OK, LoadInto(loaded, bytes));
    // The comparison is with a newly built kit, as the edited bytes still contain the two extra
    // chunks.
    EXPECT_EQ(BuildKit(original), BuildKit(loaded));
}

TEST(KitFileFormat, RefusesCraftedFilesWithoutReadingPastThem)
{
    LFileTestModel model;
    FillKit(model);
    const std::vector<uint8_t> good = BuildKit(model);
    // FillKit changes values and paths but not the number of pad chunks, so the table still starts
    // at 52 + 24 * 80.
    const size_t table = 1972;

    struct Case
    {
        const char* mName;
        // Edits the file in place; it may also shorten it, even to nothing.
        std::function<void(std::vector<uint8_t>&)> mCraft;
        HRESULT mExpected;
    };
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }, kChunkFileDamaged},
        {"another kind",
         [](std::vector<uint8_t>& b)
         {
             b[0] = 'R';
             b[1] = 'I';
             b[2] = 'F';
             b[3] = 'F';
         },
         kChunkFileWrongKind},
        {"instrument file",
         [](std::vector<uint8_t>& b)
         {
             b[0] = 'I';
             b[1] = 'N';
             b[2] = 'S';
             b[3] = 'T';
         },
         kChunkFileWrongKind},
        {"cut in the kit chunk", [](std::vector<uint8_t>& b) { b.resize(30); }, kChunkFileDamaged},
        {"cut in a pad chunk", [](std::vector<uint8_t>& b) { b.resize(PadChunkOffset(10) + 40); },
         kChunkFileDamaged},
        {"cut before the table", [](std::vector<uint8_t>& b) { b.resize(table); }, kChunkFileDamaged},
        {"cut in the table", [table](std::vector<uint8_t>& b) { b.resize(table + 12); }, kChunkFileDamaged},
        {"kit chunk too small", [](std::vector<uint8_t>& b) { WriteU32At(b, 4, 43); }, kChunkFileDamaged},
        {"kit chunk too large", [](std::vector<uint8_t>& b) { WriteU32At(b, 4, 45); }, kChunkFileDamaged},
        {"pad chunk too small", [](std::vector<uint8_t>& b) { WriteU32At(b, PadChunkOffset(3) + 4, 71); },
         kChunkFileDamaged},
        {"pad chunk too large", [](std::vector<uint8_t>& b) { WriteU32At(b, PadChunkOffset(3) + 4, 73); },
         kChunkFileDamaged},
        {"pad chunk past the end",
         [](std::vector<uint8_t>& b) { WriteU32At(b, PadChunkOffset(3) + 4, 0xFFFFFFF0u); },
         kChunkFileDamaged},
        {"unknown pad smaller than its id",
         [](std::vector<uint8_t>& b)
         {
             // A payload of 2 bytes cannot hold the four-character id, so the chunk must be
             // refused before it can be skipped as an unknown pad.
             WriteU32At(b, PadChunkOffset(3) + 4, 2);
             b[PadChunkOffset(3) + 8] = 'X';
         },
         kChunkFileDamaged},
        {"table past the end", [table](std::vector<uint8_t>& b) { WriteU32At(b, table + 4, 5000); },
         kChunkFileDamaged},
        {"table under another id",
         [table](std::vector<uint8_t>& b)
         {
             // Chunk ids are compared with their case, so "sTr " does not count as the table.
             b[table] = 's';
             b[table + 1] = 'T';
         },
         kChunkFileDamaged},
        {"entry without its zero",
         [table](std::vector<uint8_t>& b) { WriteU32At(b, table + 4, ReadU32At(b, table + 4) - 1); },
         kChunkFileDamaged},
        {"entry that is no UTF-8", [table](std::vector<uint8_t>& b) { b[table + 8] = 0xFF; },
         kChunkFileDamaged},
    };
    // The size 0xFFFFFFF0 among these cases aims at overflow. Pad 3's payload starts at 300, and a
    // 32-bit sum of the two would wrap to 284, which looks like a position within the file.
    for (const Case& c : cases)
    {
        // Each case edits a fresh copy, so damage from one does not reach the next.
        std::vector<uint8_t> bytes = good;
        c.mCraft(bytes);
        // A buffer of its own exact size, so a read past it would be seen by the run-time's checks.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        KitFileContent content;
        EXPECT_EQ(c.mExpected, ParseKitFile(exact.data(), exact.size(), content)) << c.mName;
    }
}

TEST(KitFileFormat, RefusesPathsThatLeaveTheirContentFolder)
{
    // Besides plain parent steps, the list has rooted, drive and share paths, each also a way out
    // of the folder. In "a\\.. \\x.kin" the parent step hides behind a trailing space, which
    // Windows may strip from a name. "Kits\\" names a folder and no file.
    const wchar_t* refused[] = {
        L"..\\Windows\\win.ini",
        L"Kits\\..\\..\\x.kin",
        L":..\\x.kin",
        L"\\Windows\\x.kin",
        L"C:\\x.kin",
        L"C:x.kin",
        L"::x.kin",
        L"\\\\server\\share\\x.kin",
        L"a\\.. \\x.kin",
        L"Kits\\",
    };
    for (const wchar_t* path : refused)
    {
        LFileTestModel model;
        // Building the kit does not reject such a path; the refusal has to come from the parse.
        model.SetText(GetLayerFirstID(2, 1), path);
        const std::vector<uint8_t> bytes = BuildKit(model);
        KitFileContent content;
        EXPECT_EQ(kChunkFilePathOutsideContent, Parse(bytes, content))
            << NB::StringA(NB::String(path)).GetData();
    }
}

TEST(KitFileFormat, ListsTheInstrumentFilesOncePerPathInTableOrder)
{
    LFileTestModel model;
    model.SetText(GetLayerFirstID(0, 0), L"Snares\\A.kin");
    model.SetText(GetLayerFirstID(0, 1), L":User\\B.kin");
    model.SetText(GetLayerFirstID(5, 0), L"Snares\\A.kin");
    model.SetText(GetLayerFirstID(6, 1), L"snares\\a.kin");
    KitFileContent content;
    // The file bytes are a temporary that ends with this statement, so the listing below works
    // from the parsed content alone.
    ASSERT_EQ(S_OK, Parse(BuildKit(model), content));

    NB::StringArray files;
    // An entry from before must vanish: the listing replaces the array, and appending would give a
    // count of 4.
    files.Append(NB::String(L"left over"));
    // A leading colon selects the second folder and is dropped from the result; other paths go
    // under the first. Pad 5 repeats an entry and adds no file, while the spelling in lower case
    // counts as a file of its own.
    ListKitInstrumentFiles(content, NB::String(L"E:\\INSTRUMENTS\\"), NB::String(L"F:\\INSTRUMENTS\\"),
                           files);
    ASSERT_EQ(3, files.GetCount());
    EXPECT_TRUE(files[0] == L"E:\\INSTRUMENTS\\Snares\\A.kin");
    EXPECT_TRUE(files[1] == L"F:\\INSTRUMENTS\\User\\B.kin");
    EXPECT_TRUE(files[2] == L"E:\\INSTRUMENTS\\snares\\a.kin");
}
