// The instrument file format alone: its bytes against the layout of the format, the zone order and
// SEQUENCE_POOL codes, the rebuild of round-robin groups and of hi-hat pedals and cymbals on reading,
// round trips, and crafted files that must be refused.

#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/tests/FileTestModel.h"
#include "Panel/Engine/tests/InstrumentTestZones.h"

#include <gtest/gtest.h>

#include <functional>

using namespace InstrumentFile;
using namespace InstrumentFileTest;

namespace
{

// Both the save and the load plan get this path. A build puts it into the updates for the model
// and not into the bytes, where entry 0 of the string table still holds the path the model had
// before.
const wchar_t kSavedPath[] = L"E:\\INSTRUMENTS\\Saved.kin";

// Outcome of one build. mUpdates lists the values the model is to take after a save; Save does not
// apply them. mResult starts as E_FAIL, so an unfilled Saved does not read as a success.
struct Saved
{
    HRESULT mResult = E_FAIL;
    std::vector<uint8_t> mBytes;
    ParamSetList mUpdates;
};

// The bytes are taken whatever the result is, which lets the refusal test check that a failed
// build leaves both the writer and the updates empty.
Saved Save(LFileTestModel& model)
{
    Saved saved;
    LChunkWriter writer;
    saved.mResult = BuildInstrumentFile(model, NB::String(kSavedPath), writer, saved.mUpdates);
    saved.mBytes = writer.GetBytes();
    return saved;
}

// Loads the bytes as a load does; the number of multi-samples in use afterwards, or -1.
int LoadInto(LFileTestModel& model, const std::vector<uint8_t>& bytes, HRESULT* result = nullptr)
{
    InstrumentFileContent content;
    HRESULT r = ParseInstrumentFile(bytes.data(), bytes.size(), content);
    InstrumentLoadPlan plan;
    // A plan is made only from content that parsed, so r ends up with the first failure of the two
    // steps.
    if (SUCCEEDED(r))
        r = PlanInstrumentLoad(content, NB::String(kSavedPath), plan);
    // Stored before the early return below, so a caller that passes a pointer learns the failure
    // code and not just -1.
    if (result != nullptr)
        *result = r;
    if (FAILED(r))
        return -1;
    // The model changes only here, after parsing and planning have both succeeded; a refused file
    // leaves it as it was.
    model.Apply(plan.mSets);
    return static_cast<int>(plan.mMSamplesInUse);
}

int8_t Int8At(LFileTestModel& model, uint32_t position) { return model.GetParamValue(position).ToInt8(); }

// The slots are not in file order. Slots 0 and 2 share the range 0 to 63 with groups 2 and 1, so
// slot 2 is written first, then slot 0, and slot 1 with the higher range comes last. The leading
// colon selects the second sample root.
const std::vector<ZoneSpec> kThreeZones = {
    {L"Snare\\Soft.wav", 0, 63, 2},
    {L"Snare\\Hard.wav", 64, 127, 0},
    {L":Mine\\Soft 2.wav", 0, 63, 1},
};

} // namespace

// The checks use absolute offsets: the "INST" head at 0 with 24 bytes of values from 8, the "msmp"
// head at 32 with four bytes of values from 40, zone records of 28 bytes from 44, and the string
// table right after the last record. The two passes differ only in the random flag at byte 40 and
// in the codes that follow from it.
TEST(InstrumentFileFormat, WritesZonesSortedWithTheirSequenceCodes)
{
    for (const bool random : {false, true})
    {
        LFileTestModel model;
        SetSingle(model, kThreeZones);
        model.Set(GetMSampleFirstID(0) + kIsRandom, NB::Variant(static_cast<uint8_t>(random ? 1 : 0)));
        const Saved saved = Save(model);
        ASSERT_EQ(S_OK, saved.mResult);
        const std::vector<uint8_t>& bytes = saved.mBytes;

        EXPECT_EQ("INST", TextAt(bytes, 0, 4));
        EXPECT_EQ(24u, ReadU32At(bytes, 4));
        EXPECT_EQ(1, bytes[10]); // NUMBER_OF_MSAMPLES is always written as 1
        EXPECT_EQ(0, ReadU16At(bytes, 12));
        EXPECT_EQ("msmp", TextAt(bytes, 32, 4));
        EXPECT_EQ(28u * 3 + 4, ReadU32At(bytes, 36));
        EXPECT_EQ(random ? 1 : 0, bytes[40]);
        EXPECT_EQ(3, bytes[42]);

        // The third zone first (its group is lower than the first's), then the first, then the second.
        const int expectedLevels[] = {12, 10, 11};
        // The codes add up from 1 for each zone, 2 for the first record of a velocity range and 4
        // when the multi-sample is random. Records 0 and 2 open the ranges 0 to 63 and 64 to 127,
        // giving 1 + 2 = 3; record 1 is the second of its range and gets 1. With random set they
        // become 7, 5 and 7.
        const int expectedCodes[] = {random ? 7 : 3, random ? 5 : 1, random ? 7 : 3};
        for (uint32_t r = 0; r < 3; ++r)
        {
            const size_t record = RecordOffset(r);
            // The record starts with its index into the string table. Entry 0 is the instrument's
            // own path, so the zones count from 1.
            EXPECT_EQ(r + 1, ReadU16At(bytes, record)) << r;
            EXPECT_EQ(expectedLevels[r], bytes[record + 2]) << r;
            EXPECT_EQ(0xFE, bytes[record + 7]) << r;
            EXPECT_EQ(expectedCodes[r], bytes[record + 25]) << r;
            EXPECT_EQ(0, bytes[record + 26]);
            EXPECT_EQ(0, bytes[record + 27]);
        }
        EXPECT_EQ(0, bytes[RecordOffset(0) + 3]);
        EXPECT_EQ(63, bytes[RecordOffset(0) + 4]);
        EXPECT_EQ(1002u, ReadU16At(bytes, RecordOffset(0) + 8));
        // 70002 needs more than 16 bits; a field cut to two bytes would read 4466 here.
        EXPECT_EQ(70002u, ReadU32At(bytes, RecordOffset(0) + 20));

        const size_t table = RecordOffset(3);
        EXPECT_EQ("str ", TextAt(bytes, table, 4));
        // The length is passed because the text contains zeros, at which a plain C string would
        // end. Entry 0 is a lone zero, as the model has no path yet: 1 + 17 + 15 + 15 = 48 bytes.
        // The zone paths are stored with forward slashes.
        const std::string entries("\0:Mine/Soft 2.wav\0Snare/Soft.wav\0Snare/Hard.wav\0", 48);
        EXPECT_EQ(entries.size(), ReadU32At(bytes, table + 4));
        EXPECT_EQ(entries, TextAt(bytes, table + 8, entries.size()));
        EXPECT_EQ(table + 8 + 48, bytes.size());

        // The model takes the saved path and each zone's code once the file is in place.
        ASSERT_EQ(4u, saved.mUpdates.size());
        EXPECT_EQ(kPathID, saved.mUpdates[0].mPosition);
        EXPECT_TRUE(GetTextOfValue(saved.mUpdates[0].mValue) == kSavedPath);
        // The updates follow the order of the records, but their positions name the model's own
        // slots: 2, then 0, then 1. Saving does not reorder the zones in the model.
        EXPECT_EQ(GetZoneFirstID(0, 2) + kZoneSequencePool, saved.mUpdates[1].mPosition);
        EXPECT_EQ(expectedCodes[0], saved.mUpdates[1].mValue.ToInt32());
        EXPECT_EQ(GetZoneFirstID(0, 0) + kZoneSequencePool, saved.mUpdates[2].mPosition);
        EXPECT_EQ(GetZoneFirstID(0, 1) + kZoneSequencePool, saved.mUpdates[3].mPosition);
    }
}

// The groups are rebuilt by counting from 1 at each code that opens a velocity range: 7, 5, 7
// gives 1, 2, 1. Snare\Hard.wav was saved with group 0 and therefore comes back with group 1.
TEST(InstrumentFileFormat, ReadsTheRoundRobinGroupsBackFromTheCodes)
{
    LFileTestModel model;
    SetSingle(model, kThreeZones);
    model.Set(GetMSampleFirstID(0) + kIsRandom, NB::Variant(static_cast<uint8_t>(1)));
    const Saved saved = Save(model);

    LFileTestModel loaded;
    // A stale count that the load has to replace with 1.
    SetMSampleCount(loaded, 5);
    ASSERT_EQ(1, LoadInto(loaded, saved.mBytes));
    EXPECT_EQ(1, Int8At(loaded, kMSampleCountID));
    EXPECT_EQ(3, Int8At(loaded, GetMSampleFirstID(0) + kNumberOfZones));
    EXPECT_EQ(1, Int8At(loaded, GetMSampleFirstID(0) + kIsRandom));
    const wchar_t* paths[] = {L":Mine\\Soft 2.wav", L"Snare\\Soft.wav", L"Snare\\Hard.wav"};
    const int groups[] = {1, 2, 1};
    for (uint32_t z = 0; z < 3; ++z)
    {
        EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, z)) == paths[z]) << z;
        EXPECT_EQ(groups[z], Int8At(loaded, GetZoneFirstID(0, z) + kZoneRoundRobinGroup)) << z;
    }
    EXPECT_TRUE(loaded.GetText(kPathID) == kSavedPath);
}

// Without zones the "msmp" chunk holds just its four bytes of values, so the string table begins
// at 44, where the first record would be.
TEST(InstrumentFileFormat, WritesAnInstrumentWithoutZonesWithOnlyItsOwnPath)
{
    LFileTestModel model;
    model.SetText(kPathID, L"E:\\INSTRUMENTS\\Old.kin");
    const Saved saved = Save(model);
    ASSERT_EQ(S_OK, saved.mResult);
    EXPECT_EQ(4u, ReadU32At(saved.mBytes, 36));
    EXPECT_EQ(0, saved.mBytes[42]);
    // The path has 22 characters; the length 23 takes in the literal's closing zero. Unlike the
    // zone paths, this entry keeps its backslashes.
    const std::string entry("E:\\INSTRUMENTS\\Old.kin", 23); // entry 0 is kept as the model held it
    EXPECT_EQ("str ", TextAt(saved.mBytes, 44, 4));
    EXPECT_EQ(entry.size(), ReadU32At(saved.mBytes, 48));
    EXPECT_EQ(entry, TextAt(saved.mBytes, 52, entry.size()));
    // The table has an odd size, 23, so one pad byte follows it and the file ends at 76. The size
    // field at 48 does not count the pad.
    EXPECT_EQ(52u + 24, saved.mBytes.size());
}

// A field written in the width of the value at hand would move every byte behind it, so the test
// also checks that the next chunks are found at their fixed places.
TEST(InstrumentFileFormat, TakesFieldWidthsFromTheDeclaredTypes)
{
    LFileTestModel model;
    SetSingle(model, {{L"a.wav", 0, 127}});
    const uint32_t zone = GetZoneFirstID(0, 0);
    // Values in other widths than declared, as the module might send them.
    model.Set(zone + kZoneLevel, NB::Variant(static_cast<int32_t>(0x11223344)));
    // One byte is given for a two-byte field, and below two bytes for a four-byte field; both must
    // be widened with zeros.
    model.Set(zone + 6, NB::Variant(static_cast<uint8_t>(9)));
    model.Set(zone + 16, NB::Variant(static_cast<uint16_t>(0xBEEF)));
    model.Set(GetMSampleFirstID(0) + kNumberOfZones, NB::Variant(static_cast<int32_t>(1)));
    model.Set(kCategoryID, NB::Variant(static_cast<int16_t>(0x0105)));
    const Saved saved = Save(model);
    ASSERT_EQ(S_OK, saved.mResult);
    // 0x0105 and 0x11223344 are wider than their signed 8-bit fields: clamped to the top, 127, not
    // cut to their low bytes.
    EXPECT_EQ(0x7F, saved.mBytes[9]);
    EXPECT_EQ("msmp", TextAt(saved.mBytes, 32, 4));
    EXPECT_EQ(0x7F, saved.mBytes[RecordOffset(0) + 2]);
    EXPECT_EQ(9u, ReadU16At(saved.mBytes, RecordOffset(0) + 8));
    EXPECT_EQ(0xBEEFu, ReadU32At(saved.mBytes, RecordOffset(0) + 20));
    // The table at 72 proves that the record kept its 28 bytes.
    EXPECT_EQ("str ", TextAt(saved.mBytes, RecordOffset(1), 4));
}

// The codes in the model may be out of date after an edit. With all of them set to 0, the file
// must still hold 3, 1, 3 as worked out from ranges and groups.
TEST(InstrumentFileFormat, WritesTheComputedCodesOverStaleOnes)
{
    LFileTestModel model;
    SetSingle(model, kThreeZones);
    for (uint32_t z = 0; z < 3; ++z)
        model.Set(GetZoneFirstID(0, z) + kZoneSequencePool, NB::Variant(static_cast<int8_t>(0)));
    const Saved saved = Save(model);
    EXPECT_EQ(3, saved.mBytes[RecordOffset(0) + 25]);
    EXPECT_EQ(1, saved.mBytes[RecordOffset(1) + 25]);
    EXPECT_EQ(3, saved.mBytes[RecordOffset(2) + 25]);
}

// A refusal must leave neither bytes nor updates behind, so that nothing of a half-built file can
// be written or taken into the model.
TEST(InstrumentFileFormat, RefusesInstrumentsTheFormatCannotHold)
{
    struct Case
    {
        const char* mName;
        std::function<void(LFileTestModel&)> mPrepare;
        HRESULT mExpected;
    };
    const Case cases[] = {
        {"300 zones in two multi-samples",
         [](LFileTestModel& m)
         {
             // Each multi-sample alone would fit, but the file holds the zones of all of them in
             // one chunk: 200 + 100 = 300 is more than its one-byte count can express.
             SetMSampleCount(m, 2);
             // Setting the path is enough for a slot to count as in use; the other values are left
             // alone.
             for (uint32_t z = 0; z < 200; ++z)
                 m.SetText(GetZoneFirstID(0, z), L"a.wav");
             for (uint32_t z = 0; z < 100; ++z)
                 m.SetText(GetZoneFirstID(1, z), L"b.wav");
             SetZoneCount(m, 0, 200);
             SetZoneCount(m, 1, 100);
         },
         kChunkFileTooManyZones},
        {"fewer zones in use than counted",
         [](LFileTestModel& m)
         {
             SetSingle(m, kThreeZones);
             SetZoneCount(m, 0, 4);
         },
         E_FAIL},
        {"eight multi-samples", [](LFileTestModel& m) { SetMSampleCount(m, 8); }, E_FAIL},
    };
    for (const Case& c : cases)
    {
        LFileTestModel model;
        c.mPrepare(model);
        const Saved saved = Save(model);
        EXPECT_EQ(c.mExpected, saved.mResult) << c.mName;
        EXPECT_TRUE(saved.mBytes.empty()) << c.mName;
        EXPECT_TRUE(saved.mUpdates.empty()) << c.mName;
    }
}

// Splash zones decide the split: once there are some, the remaining zones stay together in
// multi-sample 0 although their pedal ranges differ.
TEST(InstrumentFileFormat, SplitsTheSplashZonesOfAHiHatPedalIntoTheSecondMultiSample)
{
    LFileTestModel model;
    SetSingle(model, {
                         {L"closed.wav", 0, 127, 0, 0, 40},
                         {L"splash1.wav", 0, 63, 0, 0, 127, true},
                         {L"open.wav", 0, 127, 0, 41, 127},
                         {L"splash2.wav", 64, 127, 0, 0, 127, true},
                     });
    const Saved saved = Save(model);

    LFileTestModel loaded;
    ASSERT_EQ(2, LoadInto(loaded, saved.mBytes));
    EXPECT_EQ(2, Int8At(loaded, kMSampleCountID));
    EXPECT_EQ(2, Int8At(loaded, GetMSampleFirstID(0) + kNumberOfZones));
    EXPECT_EQ(2, Int8At(loaded, GetMSampleFirstID(1) + kNumberOfZones));
    // Records in file order, sorted by velocity: splash1 (0, 63), closed and open (0, 127), splash2
    // (64, 127); the splash zones then move to multi-sample 1 and leave their slots empty.
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(1, 0)) == L"splash1.wav");
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(1, 1)) == L"splash2.wav");
    EXPECT_EQ(1, Int8At(loaded, GetZoneFirstID(1, 0) + kZoneSplash));
    // Levels 11 and 13 come from the source slots 1 and 3, which shows that the other values moved
    // along with the path.
    EXPECT_EQ(11, Int8At(loaded, GetZoneFirstID(1, 0) + kZoneLevel));
    EXPECT_EQ(13, Int8At(loaded, GetZoneFirstID(1, 1) + kZoneLevel));
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, 0)).IsEmpty());
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, 1)) == L"closed.wav");
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, 2)) == L"open.wav");
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, 3)).IsEmpty());
}

// Without splash zones, each pedal range gets a multi-sample of its own: the lowest first, the
// highest second, then those between in rising order.
TEST(InstrumentFileFormat, SplitsTheZonesOfAHiHatCymbalByPedalRange)
{
    LFileTestModel model;
    SetSingle(model, {
                         {L"mid.wav", 0, 127, 0, 41, 80},
                         {L"closed.wav", 0, 127, 0, 0, 40},
                         {L"full.wav", 0, 127, 0, 0, 127},
                         {L"open.wav", 0, 127, 0, 81, 127},
                         {L"closed2.wav", 0, 127, 0, 0, 40},
                     });
    const Saved saved = Save(model);

    LFileTestModel loaded;
    ASSERT_EQ(3, LoadInto(loaded, saved.mBytes));
    EXPECT_EQ(3, Int8At(loaded, kMSampleCountID));
    EXPECT_EQ(2, Int8At(loaded, GetMSampleFirstID(0) + kNumberOfZones));
    EXPECT_EQ(1, Int8At(loaded, GetMSampleFirstID(1) + kNumberOfZones));
    EXPECT_EQ(1, Int8At(loaded, GetMSampleFirstID(2) + kNumberOfZones));
    // Multi-samples hold (0, 40), (81, 127) and (41, 80) in that order; the full range is dropped.
    int closed = 0;
    // All five slots are searched, because zones that move away leave gaps and the two closed
    // zones need not be in slots 0 and 1.
    for (uint32_t z = 0; z < 5; ++z)
    {
        const NB::String path = loaded.GetText(GetZoneFirstID(0, z));
        EXPECT_FALSE(path == L"full.wav");
        if (path == L"closed.wav" || path == L"closed2.wav")
            ++closed;
        else
            EXPECT_TRUE(path.IsEmpty()) << z;
    }
    EXPECT_EQ(2, closed);
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(1, 0)) == L"open.wav");
    EXPECT_EQ(81, Int8At(loaded, GetZoneFirstID(1, 0) + kZoneHiHatStart));
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(2, 0)) == L"mid.wav");
    EXPECT_EQ(41, Int8At(loaded, GetZoneFirstID(2, 0) + kZoneHiHatStart));
}

// Two multi-samples receive zones, which is what the plan reports as in use, but the count in the
// model is 3.
TEST(InstrumentFileFormat, GivesTwoPedalRangesThreeMultiSamples)
{
    LFileTestModel model;
    SetSingle(model, {{L"closed.wav", 0, 127, 0, 0, 40}, {L"open.wav", 0, 127, 0, 41, 127}});
    LFileTestModel loaded;
    ASSERT_EQ(2, LoadInto(loaded, Save(model).mBytes));
    EXPECT_EQ(3, Int8At(loaded, kMSampleCountID));
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(1, 0)) == L"open.wav");
}

TEST(InstrumentFileFormat, RefusesMorePedalRangesThanMultiSamples)
{
    LFileTestModel model;
    std::vector<ZoneSpec> zones;
    // The ranges are 0 to 5, 10 to 15 and so on up to 70 to 75: eight, one more than there are
    // multi-samples to hold them.
    for (int i = 0; i < 8; ++i)
        zones.push_back({L"r.wav", 0, 127, 0, 10 * i, 10 * i + 5});
    SetSingle(model, zones);
    LFileTestModel loaded;
    HRESULT result = S_OK;
    EXPECT_EQ(-1, LoadInto(loaded, Save(model).mBytes, &result));
    EXPECT_EQ(kChunkFileDamaged, result);
}

// Comparing the bytes of two saves covers every stored field at once. It works only for models
// whose zones are already grouped as the reader would group them.
TEST(InstrumentFileFormat, RoundTripsGiveTheSameBytes)
{
    struct Case
    {
        const char* mName;
        std::function<void(LFileTestModel&)> mPrepare;
    };
    // clang-format off
    const Case cases[] = {
        {"single", [](LFileTestModel& m) { SetSingle(m, kThreeZones); }},
        {"random single",
         [](LFileTestModel& m) {
             SetSingle(m, kThreeZones);
             m.Set(GetMSampleFirstID(0) + kIsRandom, NB::Variant(static_cast<uint8_t>(1)));
         }},
        {"hi-hat pedal",
         [](LFileTestModel& m) {
             SetMSampleCount(m, 2);
             SetZone(m, 0, 0, {L"closed.wav", 0, 127, 1, 0, 40});
             SetZone(m, 0, 1, {L"open.wav", 0, 127, 1, 41, 127});
             SetZone(m, 1, 0, {L"splash.wav", 0, 127, 1, 0, 127, true});
             SetZoneCount(m, 0, 2);
             SetZoneCount(m, 1, 1);
         }},
        {"hi-hat cymbal of seven ranges",
         [](LFileTestModel& m) {
             // The reader orders sorted ranges a, g, b, c, d, e, f; the model keeps that order.
             const int starts[] = {0, 110, 20, 40, 60, 80, 95};
             SetMSampleCount(m, 7);
             for (uint32_t s = 0; s < 7; ++s) {
                 for (uint32_t z = 0; z < 3; ++z)
                     SetZone(m, s, z, {z == 1 ? L":x\\b.wav" : L"a.wav", z == 2 ? 64 : 0, z == 2 ? 127 : 63,
                                       static_cast<int>(z + 1), starts[s], starts[s] + 9});
                 SetZoneCount(m, s, 3);
             }
         }},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        LFileTestModel original;
        // A load sets this path in the model, and the second save writes it as entry 0. Without it
        // here, the first file would have an empty entry and the bytes would differ.
        c.mPrepare(original);
        original.SetText(kPathID, kSavedPath);
        const Saved first = Save(original);
        ASSERT_EQ(S_OK, first.mResult) << c.mName;

        LFileTestModel loaded;
        ASSERT_GT(LoadInto(loaded, first.mBytes), 0) << c.mName;
        const Saved second = Save(loaded);
        ASSERT_EQ(S_OK, second.mResult) << c.mName;
        EXPECT_EQ(first.mBytes, second.mBytes) << c.mName;
        EXPECT_EQ(Int8At(original, kMSampleCountID), Int8At(loaded, kMSampleCountID)) << c.mName;
    }
}

// Each case damages a fresh copy of a good file in one respect, and the expected code tells a
// damaged file from one of the wrong kind or one with too many zones.
TEST(InstrumentFileFormat, RefusesCraftedFilesWithoutReadingPastThem)
{
    LFileTestModel model;
    SetSingle(model, kThreeZones);
    const std::vector<uint8_t> good = Save(model).mBytes;
    // Three records end at 44 + 3 * 28 = 128. Entry 0 is the single zero at table + 8, and the
    // first zone path begins at table + 9.
    const size_t table = RecordOffset(3);

    struct Case
    {
        const char* mName;
        std::function<void(std::vector<uint8_t>&)> mCraft;
        HRESULT mExpected;
    };
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }, kChunkFileDamaged},
        {"kit file",
         [](std::vector<uint8_t>& b)
         {
             b[0] = 'K';
             b[1] = 'I';
             b[2] = 'T';
             b[3] = ' ';
         },
         kChunkFileWrongKind},
        {"cut in the header", [](std::vector<uint8_t>& b) { b.resize(20); }, kChunkFileDamaged},
        {"cut in a record", [](std::vector<uint8_t>& b) { b.resize(RecordOffset(1) + 5); },
         kChunkFileDamaged},
        {"cut before the table", [table](std::vector<uint8_t>& b) { b.resize(table); }, kChunkFileDamaged},
        {"cut in the table", [table](std::vector<uint8_t>& b) { b.resize(table + 20); }, kChunkFileDamaged},
        {"header too small", [](std::vector<uint8_t>& b) { WriteU32At(b, 4, 23); }, kChunkFileDamaged},
        {"header too large", [](std::vector<uint8_t>& b) { WriteU32At(b, 4, 25); }, kChunkFileDamaged},
        {"zone chunk smaller than its values", [](std::vector<uint8_t>& b) { WriteU32At(b, 36, 3); },
         kChunkFileDamaged},
        {"zone chunk not whole records", [](std::vector<uint8_t>& b) { WriteU32At(b, 36, 28 * 2 + 5); },
         kChunkFileDamaged},
        {"zone chunk past the end", [](std::vector<uint8_t>& b) { WriteU32At(b, 36, 28 * 200 + 4); },
         kChunkFileDamaged},
        {"zone count that disagrees", [](std::vector<uint8_t>& b) { b[42] = 5; }, kChunkFileDamaged},
        {"256 zone records",
         [table](std::vector<uint8_t>& b)
         {
             // 253 new records and the 3 present make 256. The chunk size is raised to match, and
             // the count byte is 0, the low byte of 256, so the number of records itself is what
             // gets refused.
             std::vector<uint8_t> records(28 * 253, 0);
             b.insert(b.begin() + table, records.begin(), records.end());
             WriteU32At(b, 36, 28 * 256 + 4);
             b[42] = 0;
         },
         kChunkFileTooManyZones},
        {"eight zone chunks",
         [table](std::vector<uint8_t>& b)
         {
             // A complete chunk without zones: the id, the size 4 and four zero bytes. Seven of
             // these and the original make eight.
             const std::vector<uint8_t> empty = {'m', 's', 'm', 'p', 4, 0, 0, 0, 0, 0, 0, 0};
             for (int i = 0; i < 7; ++i)
                 b.insert(b.begin() + table, empty.begin(), empty.end());
         },
         kChunkFileDamaged},
        {"table under another id", [table](std::vector<uint8_t>& b) { b[table] = 'x'; }, kChunkFileDamaged},
        {"table past the end", [table](std::vector<uint8_t>& b) { WriteU32At(b, table + 4, 4000); },
         kChunkFileDamaged},
        {"entry without its zero",
         [table](std::vector<uint8_t>& b) { WriteU32At(b, table + 4, ReadU32At(b, table + 4) - 1); },
         kChunkFileDamaged},
        {"zone path that is no UTF-8",
         [table](std::vector<uint8_t>& b)
         {
             // 0xC3 opens a two-byte UTF-8 sequence and needs a byte from 0x80 to 0xBF next; 0x28
             // is not one.
             b[table + 9] = 0xC3;
             b[table + 10] = 0x28;
         },
         kChunkFileDamaged},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        c.mCraft(bytes);
        // A shortened vector keeps its old memory, so a read past its end could go unnoticed. The
        // copy is allocated for the remaining bytes alone, where a memory checker can catch such a
        // read.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        InstrumentFileContent content;
        EXPECT_EQ(c.mExpected, ParseInstrumentFile(exact.data(), exact.size(), content)) << c.mName;
    }
}

// The paths climb out directly, behind the colon, by a drive, from the drive's root, and by going
// down one folder and up two. They have a code of their own, apart from damaged files.
TEST(InstrumentFileFormat, RefusesZonePathsThatLeaveTheSamplesFolder)
{
    for (const wchar_t* path :
         {L"..\\..\\Windows\\win.ini", L":..\\x.wav", L"C:\\x.wav", L"\\x.wav", L"a\\..\\..\\x.wav"})
    {
        LFileTestModel model;
        SetSingle(model, {{L"ok.wav", 0, 63}, {path, 64, 127}});
        InstrumentFileContent content;
        const std::vector<uint8_t> bytes = Save(model).mBytes;
        EXPECT_EQ(kChunkFilePathOutsideContent, ParseInstrumentFile(bytes.data(), bytes.size(), content));
    }
}

// The first sample is the one of the loudest zone that is neither a splash zone nor limited to
// part of the pedal range. The others follow in table order, and a path used twice is listed once.
TEST(InstrumentFileFormat, ListsTheSamplesWithTheFirstSampleInFront)
{
    struct Case
    {
        const char* mName;
        std::vector<ZoneSpec> mZones;
        std::vector<const wchar_t*> mExpected;
    };
    // In the second case b.wav is a splash zone and c.wav starts at pedal position 10, so a.wav
    // leads although it is the quietest. c.wav then precedes b.wav because its range ends at 126
    // and not 127.
    const Case cases[] = {
        {"loudest zone first",
         {{L"soft.wav", 0, 63}, {L":loud.wav", 64, 127}, {L"soft.wav", 0, 63, 1}},
         {L"F:\\SAMPLES\\loud.wav", L"E:\\SAMPLES\\soft.wav"}},
        {"splash and pedal zones are not the first sample",
         {{L"a.wav", 0, 63}, {L"b.wav", 64, 127, 0, 0, 127, true}, {L"c.wav", 64, 126, 0, 10, 127}},
         {L"E:\\SAMPLES\\a.wav", L"E:\\SAMPLES\\c.wav", L"E:\\SAMPLES\\b.wav"}},
        {"all splash zones: in table order",
         {{L"b.wav", 64, 127, 0, 0, 127, true}, {L"a.wav", 0, 63, 0, 0, 127, true}},
         {L"E:\\SAMPLES\\a.wav", L"E:\\SAMPLES\\b.wav"}},
    };
    for (const Case& c : cases)
    {
        LFileTestModel model;
        SetSingle(model, c.mZones);
        const std::vector<uint8_t> bytes = Save(model).mBytes;
        InstrumentFileContent content;
        ASSERT_EQ(S_OK, ParseInstrumentFile(bytes.data(), bytes.size(), content)) << c.mName;
        NB::StringArray files;
        // Plain paths are put under the first folder and paths with a leading colon under the
        // second, with the colon removed.
        ListInstrumentSampleFiles(content, NB::String(L"E:\\SAMPLES\\"), NB::String(L"F:\\SAMPLES\\"), files);
        // The sizes must agree before the loop, which indexes files by the expected entries.
        ASSERT_EQ(static_cast<int>(c.mExpected.size()), files.GetCount()) << c.mName;
        for (size_t i = 0; i < c.mExpected.size(); ++i)
            EXPECT_TRUE(files[static_cast<int>(i)] == c.mExpected[i]) << c.mName << " " << i;
    }
}
