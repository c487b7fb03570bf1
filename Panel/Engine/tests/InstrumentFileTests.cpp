// The instrument file: its bytes against the layout of the format, the zone order and SEQUENCE_POOL
// codes, the rebuild of round-robin groups and of hi-hat pedals and cymbals on reading, round trips,
// and crafted files that must be refused. The engine's instrument file operations are tested at the
// end, against the stand-in module.

#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/tests/FileEngineFixture.h"
#include "Panel/Engine/tests/FileTestModel.h"
#include "Simulator/Pomarch/SimulatedPorts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace InstrumentFile;

namespace
{

// Given to the build as the target and to the load plan as the source. The bytes do not contain it
// unless the model already held it; it reaches the model through the updates or the planned sets.
const wchar_t kSavedPath[] = L"E:\\INSTRUMENTS\\Saved.kin";

// One zone as a test describes it. The defaults stand for a plain zone: round-robin group 0, the
// whole pedal range 0 to 127 and no splash, so most tests give only a path and a velocity range.
struct ZoneSpec
{
    const wchar_t* mPath;
    int mLow;
    int mHigh;
    int mRoundRobinGroup = 0;
    int mPedalStart = 0;
    int mPedalEnd = 127;
    bool mSplash = false;
};

// Puts a zone into slot z of multi-sample m, with a level that tells zones apart.
void SetZone(LFileTestModel& model, uint32_t m, uint32_t z, const ZoneSpec& zone)
{
    const uint32_t first = GetZoneFirstID(m, z);
    // Slot 1 of multi-sample 0 gets 11 and slot 0 of multi-sample 1 gets 30, so a test can tell
    // from the level alone which slot a zone came from, even after sorting or splitting.
    model.Set(first + kZoneLevel, NB::Variant(static_cast<int8_t>(10 + z + 20 * m)));
    model.Set(first + kZoneVelocityRange, MakeInt8Array({zone.mLow, zone.mHigh}));
    model.Set(first + kZoneRoundRobinGroup, NB::Variant(static_cast<int8_t>(zone.mRoundRobinGroup)));
    model.Set(first + kZoneHiHatStart, NB::Variant(static_cast<int8_t>(zone.mPedalStart)));
    model.Set(first + kZoneHiHatEnd, NB::Variant(static_cast<int8_t>(zone.mPedalEnd)));
    model.Set(first + kZoneSplash, NB::Variant(static_cast<int8_t>(zone.mSplash ? 1 : 0)));
    model.Set(first + 6, NB::Variant(static_cast<uint16_t>(1000 + z)));   // TUNE_CENTS
    // Starting at 70000 keeps the value above 16 bits, so a field written or read too narrow shows
    // up.
    model.Set(first + 16, NB::Variant(static_cast<uint32_t>(70000 + z))); // LOOP_INDEX
    model.SetText(first + kZonePath, zone.mPath);
}

// The count is separate from the zones: filling a slot does not raise it, and a test can make the
// two disagree on purpose.
void SetZoneCount(LFileTestModel& model, uint32_t m, uint32_t count)
{
    model.Set(GetMSampleFirstID(m) + kNumberOfZones, NB::Variant(static_cast<uint8_t>(count)));
}

void SetMSampleCount(LFileTestModel& model, uint32_t count)
{
    model.Set(kMSampleCountID, NB::Variant(static_cast<uint8_t>(count)));
}

// One multi-sample with the given zones in slots 0, 1, ...
void SetSingle(LFileTestModel& model, const std::vector<ZoneSpec>& zones)
{
    // Slots past the end of the list are not cleared, so this is meant for a fresh model.
    SetMSampleCount(model, 1);
    for (uint32_t z = 0; z < zones.size(); ++z)
        SetZone(model, 0, z, zones[z]);
    SetZoneCount(model, 0, static_cast<uint32_t>(zones.size()));
}

// What a build leaves behind. The updates are kept apart from the bytes because the model is to
// take them only after the file is in place.
struct Saved
{
    HRESULT mResult = E_FAIL;
    std::vector<uint8_t> mBytes;
    ParamSetList mUpdates;
};

Saved Save(LFileTestModel& model)
{
    Saved saved;
    LChunkWriter writer;
    saved.mResult = BuildInstrumentFile(model, NB::String(kSavedPath), writer, saved.mUpdates);
    // Taken even after a failure, so that a test can see whether a refused build left bytes in the
    // writer.
    saved.mBytes = writer.GetBytes();
    return saved;
}

// Loads the bytes as a load does; the number of multi-samples in use afterwards, or -1.
int LoadInto(LFileTestModel& model, const std::vector<uint8_t>& bytes, HRESULT* result = nullptr)
{
    InstrumentFileContent content;
    HRESULT r = ParseInstrumentFile(bytes.data(), bytes.size(), content);
    InstrumentLoadPlan plan;
    if (SUCCEEDED(r))
        r = PlanInstrumentLoad(content, NB::String(kSavedPath), plan);
    // Written on success and on failure alike, ahead of the return that reduces a failure to -1.
    if (result != nullptr)
        *result = r;
    if (FAILED(r))
        return -1;
    // The only step that touches the model. It is reached only when the content was parsed and the
    // whole plan was made.
    model.Apply(plan.mSets);
    return static_cast<int>(plan.mMSamplesInUse);
}

// Offset of zone record r in a file (the "msmp" chunk follows the 32-byte "INST" chunk).
size_t RecordOffset(uint32_t r) { return 44 + 28 * r; }

int8_t Int8At(LFileTestModel& model, uint32_t position) { return model.GetParamValue(position).ToInt8(); }

// Two zones share a velocity range and have their groups in reverse order, so writing has to sort
// by range and then by group: slot 2, slot 0, slot 1.
const std::vector<ZoneSpec> kThreeZones = {
    {L"Snare\\Soft.wav", 0, 63, 2},
    {L"Snare\\Hard.wav", 64, 127, 0},
    {L":Mine\\Soft 2.wav", 0, 63, 1},
};

} // namespace

// Runs the same zones with and without random order. Only byte 40 and the sequence codes may
// differ between the two files; the layout, the order of the records and the string table stay the
// same.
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
        // Value 2 in a code marks the record that starts a velocity range, and value 4 marks
        // random order. Records 0 and 1 both have 0 to 63, so they get 3 and 1; record 2 starts 64
        // to 127 and gets 3. Random adds 4 to each.
        const int expectedCodes[] = {random ? 7 : 3, random ? 5 : 1, random ? 7 : 3};
        for (uint32_t r = 0; r < 3; ++r)
        {
            const size_t record = RecordOffset(r);
            // Index of the zone's path in the string table, where entry 0 is taken by the
            // instrument itself.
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
        EXPECT_EQ(70002u, ReadU32At(bytes, RecordOffset(0) + 20));

        const size_t table = RecordOffset(3);
        EXPECT_EQ("str ", TextAt(bytes, table, 4));
        // Built with an explicit length, since the entries are separated by zeros. The empty entry
        // 0 takes 1 byte and the paths 17, 15 and 15, together 48.
        const std::string entries("\0:Mine/Soft 2.wav\0Snare/Soft.wav\0Snare/Hard.wav\0", 48);
        EXPECT_EQ(entries.size(), ReadU32At(bytes, table + 4));
        EXPECT_EQ(entries, TextAt(bytes, table + 8, entries.size()));
        // The table size is even, so the file ends right after it at 128 + 8 + 48 = 184, with no
        // pad byte.
        EXPECT_EQ(table + 8 + 48, bytes.size());

        // The model takes the saved path and each zone's code once the file is in place.
        ASSERT_EQ(4u, saved.mUpdates.size());
        EXPECT_EQ(kPathID, saved.mUpdates[0].mPosition);
        EXPECT_TRUE(GetTextOfValue(saved.mUpdates[0].mValue) == kSavedPath);
        // Record 0 came from slot 2, so the first code goes back to slot 2. Mixing up record and
        // slot numbers here would give zones the codes of others.
        EXPECT_EQ(GetZoneFirstID(0, 2) + kZoneSequencePool, saved.mUpdates[1].mPosition);
        EXPECT_EQ(expectedCodes[0], saved.mUpdates[1].mValue.ToInt32());
        EXPECT_EQ(GetZoneFirstID(0, 0) + kZoneSequencePool, saved.mUpdates[2].mPosition);
        EXPECT_EQ(GetZoneFirstID(0, 1) + kZoneSequencePool, saved.mUpdates[3].mPosition);
    }
}

// Reading starts at group 1 with each record that opens a range and counts up for the records
// after it. The codes 7, 5, 7 become groups 1, 2, 1, so the original group 0 of the last zone
// returns as 1.
TEST(InstrumentFileFormat, ReadsTheRoundRobinGroupsBackFromTheCodes)
{
    LFileTestModel model;
    SetSingle(model, kThreeZones);
    model.Set(GetMSampleFirstID(0) + kIsRandom, NB::Variant(static_cast<uint8_t>(1)));
    const Saved saved = Save(model);

    LFileTestModel loaded;
    // The model starts with another count, which shows that the load sets it and does not rely on
    // what was there.
    SetMSampleCount(loaded, 5);
    ASSERT_EQ(1, LoadInto(loaded, saved.mBytes));
    EXPECT_EQ(1, Int8At(loaded, kMSampleCountID));
    EXPECT_EQ(3, Int8At(loaded, GetMSampleFirstID(0) + kNumberOfZones));
    EXPECT_EQ(1, Int8At(loaded, GetMSampleFirstID(0) + kIsRandom));
    const wchar_t* paths[] = {L":Mine\\Soft 2.wav", L"Snare\\Soft.wav", L"Snare\\Hard.wav"};
    const int groups[] = {1, 2, 1};
    for (uint32_t z = 0; z < 3; ++z)
    {
        // The path is the first value of a zone, so the zone's first ID reads it without an
        // offset.
        EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, z)) == paths[z]) << z;
        EXPECT_EQ(groups[z], Int8At(loaded, GetZoneFirstID(0, z) + kZoneRoundRobinGroup)) << z;
    }
    EXPECT_TRUE(loaded.GetText(kPathID) == kSavedPath);
}

// An instrument with no zones is valid. Its zone chunk has size 4 and the string table follows at
// 44.
TEST(InstrumentFileFormat, WritesAnInstrumentWithoutZonesWithOnlyItsOwnPath)
{
    LFileTestModel model;
    model.SetText(kPathID, L"E:\\INSTRUMENTS\\Old.kin");
    const Saved saved = Save(model);
    ASSERT_EQ(S_OK, saved.mResult);
    EXPECT_EQ(4u, ReadU32At(saved.mBytes, 36));
    EXPECT_EQ(0, saved.mBytes[42]);
    // 22 characters and the closing zero. The entry names the old path although the save goes to
    // another one, because it is written from the model before the updates are taken.
    const std::string entry("E:\\INSTRUMENTS\\Old.kin", 23); // entry 0 is kept as the model held it
    EXPECT_EQ("str ", TextAt(saved.mBytes, 44, 4));
    EXPECT_EQ(entry.size(), ReadU32At(saved.mBytes, 48));
    EXPECT_EQ(entry, TextAt(saved.mBytes, 52, entry.size()));
    // After 23 bytes of entries comes one pad byte to reach an even length, which the size at 48
    // leaves out.
    EXPECT_EQ(52u + 24, saved.mBytes.size());
}

TEST(InstrumentFileFormat, TakesFieldWidthsFromTheDeclaredTypes)
{
    LFileTestModel model;
    SetSingle(model, {{L"a.wav", 0, 127}});
    const uint32_t zone = GetZoneFirstID(0, 0);
    // Values in other widths than declared, as the module might send them.
    model.Set(zone + kZoneLevel, NB::Variant(static_cast<int32_t>(0x11223344)));
    // A narrower value than declared must still fill its whole field, or the fields behind it
    // would move.
    model.Set(zone + 6, NB::Variant(static_cast<uint8_t>(9)));
    model.Set(zone + 16, NB::Variant(static_cast<uint16_t>(0xBEEF)));
    model.Set(GetMSampleFirstID(0) + kNumberOfZones, NB::Variant(static_cast<int32_t>(1)));
    model.Set(kCategoryID, NB::Variant(static_cast<int16_t>(0x0105)));
    const Saved saved = Save(model);
    ASSERT_EQ(S_OK, saved.mResult);
    EXPECT_EQ(5, saved.mBytes[9]);
    EXPECT_EQ("msmp", TextAt(saved.mBytes, 32, 4));
    EXPECT_EQ(0x44, saved.mBytes[RecordOffset(0) + 2]);
    EXPECT_EQ(9u, ReadU16At(saved.mBytes, RecordOffset(0) + 8));
    EXPECT_EQ(0xBEEFu, ReadU32At(saved.mBytes, RecordOffset(0) + 20));
    // One record of 28 bytes from 44 ends at 72, which is where the table must be found.
    EXPECT_EQ("str ", TextAt(saved.mBytes, RecordOffset(1), 4));
}

// The build works out the codes anew from the ranges and groups, so zeros left in the model must
// not reach the file.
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

// Covers the limits on the writing side: too many zones in total, a count that does not match the
// slots in use, and more than seven multi-samples.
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
             // 200 and 100 zones are each below the limit. They are refused together, because the
             // file puts all zones into a single chunk with a one-byte count.
             SetMSampleCount(m, 2);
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
             // Three slots have a path but four are counted, so the build would not know what to
             // write for the fourth.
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

// The file does not keep the split into multi-samples, so the reader infers it. Splash zones go to
// multi-sample 1, and the pedal ranges of the others then cause no further split.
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
    // Slot 1 gave level 10 + 1 = 11 and slot 3 gave 13, so the zones arrived with their own values
    // and not just their paths.
    EXPECT_EQ(11, Int8At(loaded, GetZoneFirstID(1, 0) + kZoneLevel));
    EXPECT_EQ(13, Int8At(loaded, GetZoneFirstID(1, 1) + kZoneLevel));
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, 0)).IsEmpty());
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, 1)) == L"closed.wav");
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, 2)) == L"open.wav");
    EXPECT_TRUE(loaded.GetText(GetZoneFirstID(0, 3)).IsEmpty());
}

// When there are no splash zones, the pedal ranges decide. The lowest range goes to multi-sample
// 0, the highest to 1 and the rest follow from 2 upward.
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
    // The closed zones may be in any of the five slots, as zones that moved away leave empty slots
    // between them. The loop counts them and requires the other slots to be empty.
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

// The count set in the model is 3 even though only two multi-samples receive zones; the plan
// reports the latter number.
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
    // Eight distinct ranges, from 0 to 5 up to 70 to 75, where seven is the most that can be
    // spread over multi-samples.
    for (int i = 0; i < 8; ++i)
        zones.push_back({L"r.wav", 0, 127, 0, 10 * i, 10 * i + 5});
    SetSingle(model, zones);
    LFileTestModel loaded;
    HRESULT result = S_OK;
    EXPECT_EQ(-1, LoadInto(loaded, Save(model).mBytes, &result));
    EXPECT_EQ(kChunkFileDamaged, result);
}

// Saves, loads into an empty model and saves again. Equal bytes mean that reading loses nothing
// the writer stores, provided the starting model already has the order the reader produces.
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
        c.mPrepare(original);
        // The load puts kSavedPath into the model. The original needs the same path, or entry 0 of
        // the two files would differ.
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

// The parser gets sizes, counts and ids that contradict each other or the length of the data. Each
// case alters a new copy of the same good file, so the cases do not depend on their order.
TEST(InstrumentFileFormat, RefusesCraftedFilesWithoutReadingPastThem)
{
    LFileTestModel model;
    SetSingle(model, kThreeZones);
    const std::vector<uint8_t> good = Save(model).mBytes;
    // 44 + 3 * 28 = 128, the offset of the string table's id; its size is at 132 and its entries
    // start at 136.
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
             // Brings the records to 256. Since the count byte is set to 0, which equals 256 in
             // its low eight bits, a comparison in one byte alone would find nothing wrong.
             std::vector<uint8_t> records(28 * 253, 0);
             b.insert(b.begin() + table, records.begin(), records.end());
             WriteU32At(b, 36, 28 * 256 + 4);
             b[42] = 0;
         },
         kChunkFileTooManyZones},
        {"eight zone chunks",
         [table](std::vector<uint8_t>& b)
         {
             // Twelve bytes that are valid by themselves: a zone chunk with its four values and no
             // records. It is inserted seven times in front of the table.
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
             // Overwrites the first two bytes of the first zone path. 0x28 cannot continue the
             // sequence that 0xC3 begins, so the path cannot be converted.
             b[table + 9] = 0xC3;
             b[table + 10] = 0x28;
         },
         kChunkFileDamaged},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        c.mCraft(bytes);
        // Allocated afresh for the bytes that remain. The resized vector may still own the bytes
        // that were cut off, which would hide a read beyond the end from a memory checker.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        InstrumentFileContent content;
        EXPECT_EQ(c.mExpected, ParseInstrumentFile(exact.data(), exact.size(), content)) << c.mName;
    }
}

// A build stores such paths as they are, so the check has to happen on reading. The valid zone
// beside each of them does not save the file: one bad path refuses it all.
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

// The zone that reaches the highest velocity supplies the first sample, as long as it is no splash
// zone and covers the full pedal range. If no zone qualifies, the list simply keeps the table's
// order.
TEST(InstrumentFileFormat, ListsTheSamplesWithTheFirstSampleInFront)
{
    struct Case
    {
        const char* mName;
        std::vector<ZoneSpec> mZones;
        std::vector<const wchar_t*> mExpected;
    };
    // In the first case soft.wav is used by two zones but listed once, and loud.wav moves to the
    // front because its range ends at 127.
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
        // The first folder serves plain paths and the second those with a leading colon, which is
        // dropped when the full path is put together.
        ListInstrumentSampleFiles(content, NB::String(L"E:\\SAMPLES\\"), NB::String(L"F:\\SAMPLES\\"), files);
        ASSERT_EQ(static_cast<int>(c.mExpected.size()), files.GetCount()) << c.mName;
        for (size_t i = 0; i < c.mExpected.size(); ++i)
            EXPECT_TRUE(files[static_cast<int>(i)] == c.mExpected[i]) << c.mName << " " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// The engine's instrument file operations, against the stand-in module

namespace
{

// Adds instrument helpers to the shared engine fixture. Values are set through the engine, so
// tests can compare what its model holds with what the simulated module received.
class InstrumentFileEngineTest : public FileEngineFixture
{
protected:
    // A zone set through the engine, each value in its declared type as the module takes it.
    void SetEngineZone(uint32_t m, uint32_t z, const ZoneSpec& zone)
    {
        const int32_t first = static_cast<int32_t>(GetZoneFirstID(m, z));
        // The level depends on the slot only, unlike in SetZone, because these tests fill
        // multi-sample 0 alone.
        Set(first + kZoneLevel, MakeDeclaredScalar(first + kZoneLevel, 10 + z));
        Set(first + kZoneVelocityRange, MakeInt8Array({zone.mLow, zone.mHigh}));
        Set(first + kZoneRoundRobinGroup,
            MakeDeclaredScalar(first + kZoneRoundRobinGroup, zone.mRoundRobinGroup));
        Set(first + kZoneHiHatStart, MakeDeclaredScalar(first + kZoneHiHatStart, zone.mPedalStart));
        Set(first + kZoneHiHatEnd, MakeDeclaredScalar(first + kZoneHiHatEnd, zone.mPedalEnd));
        Set(first + kZoneSplash, MakeDeclaredScalar(first + kZoneSplash, zone.mSplash ? 1 : 0));
        SetText(first + kZonePath, zone.mPath);
    }
    // Fills the slots from 0 and then sets the zone count. Slots beyond the list keep what they
    // held, so a shorter list after a longer one leaves old zones behind the count.
    void SetEngineSingle(const std::vector<ZoneSpec>& zones)
    {
        for (uint32_t z = 0; z < zones.size(); ++z)
            SetEngineZone(0, z, zones[z]);
        const int32_t count = static_cast<int32_t>(GetMSampleFirstID(0) + kNumberOfZones);
        Set(count, MakeDeclaredScalar(count, zones.size()));
    }
    // The instrument's own values and multi-sample 0 with its zones.
    std::vector<NB::Variant> InstrumentValues()
    {
        // The second argument is a number of values: all from the category up to the last one
        // before multi-sample 1. Comparing two such lists shows whether anything in the edited
        // instrument changed.
        return ModelValues(kCategoryID, GetMSampleFirstID(1) - kCategoryID);
    }

    int8_t ReadInt8(uint32_t id) { return Read(static_cast<int32_t>(id)).ToInt8(); }
};

// The default layer's AMPLIFIER LEVEL, an unsigned byte.
constexpr int32_t kLayerLevelID = 1218;

// The same three zones as kThreeZones, as an array from which the tests pick single entries. Slots
// 0 and 2 share a range with groups 2 and 1.
const ZoneSpec kRoundRobinZones[] = {
    {L"Snare\\Soft.wav", 0, 63, 2},
    {L"Snare\\Hard.wav", 64, 127, 0},
    {L":Mine\\Soft 2.wav", 0, 63, 1},
};

} // namespace

// Saves, resets and loads through the engine, and checks after both operations that model and
// simulated module agree. The loaded zones come back in file order, not in the order of the slots
// they were saved from.
TEST_F(InstrumentFileEngineTest, ASavedInstrumentLoadsBackWithItsGroupsAndIsAnnounced)
{
    Start();
    SetEngineSingle({kRoundRobinZones[0], kRoundRobinZones[1], kRoundRobinZones[2]});
    Set(kLayerLevelID, NB::Variant(static_cast<uint8_t>(55)));
    // The file name contains a letter outside ASCII, so the path has to stay in wide characters on
    // its way to the file system.
    const std::wstring path = FilePath(L"Snare \u00E4.kin");
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(path.c_str()));

    // The model and the module take the saved path and each zone's code.
    EXPECT_TRUE(ReadText(kPathID) == path.c_str());
    const int codes[] = {1, 3, 3}; // zones 0, 1, 2: written third (3), first (1), second (3)
    // The records are written from slots 2, 0, 1 with codes 3, 1, 3; seen by slot, that is 1, 3,
    // 3.
    for (uint32_t z = 0; z < 3; ++z)
    {
        const int32_t id = static_cast<int32_t>(GetZoneFirstID(0, z) + kZoneSequencePool);
        EXPECT_EQ(codes[z], Read(id).ToInt32()) << z;
        EXPECT_EQ(Read(id), mSimulator.Peek(id)) << z;
    }

    // Empties the zones, so the values found after the load can only come from the file.
    mEngine->ResetInstrument();
    ASSERT_TRUE(ReadText(GetZoneFirstID(0, 0)).IsEmpty());
    mRecorder->Drain();
    // Setting the zones announced some of the same paths earlier. They are cleared here, so that a
    // match further down has to stem from the load.
    mRecorder->Clear();
    ASSERT_EQ(S_OK, mEngine->LoadInstrumentFile(path.c_str()));

    const wchar_t* paths[] = {L":Mine\\Soft 2.wav", L"Snare\\Soft.wav", L"Snare\\Hard.wav"};
    const int groups[] = {1, 2, 1};
    for (uint32_t z = 0; z < 3; ++z)
    {
        const int32_t first = static_cast<int32_t>(GetZoneFirstID(0, z));
        EXPECT_TRUE(ReadText(first) == paths[z]) << z;
        EXPECT_EQ(groups[z], ReadInt8(first + kZoneRoundRobinGroup)) << z;
        EXPECT_EQ(Read(first + kZoneRoundRobinGroup), mSimulator.Peek(first + kZoneRoundRobinGroup)) << z;
        EXPECT_EQ(Read(first), mSimulator.Peek(first)) << z;
    }
    EXPECT_EQ(1, ReadInt8(kMSampleCountID));
    EXPECT_EQ(3, ReadInt8(GetMSampleFirstID(0) + kNumberOfZones));
    // The layer level belongs to the instrument file as well as the zones do, and returns with
    // them.
    EXPECT_EQ(55, Read(kLayerLevelID).ToInt32());
    EXPECT_TRUE(ReadText(kPathID) == path.c_str());

    // The loaded values were announced once the load was done, the zones' paths among them.
    mRecorder->Drain();
    for (uint32_t z = 0; z < 3; ++z)
        EXPECT_TRUE(mRecorder->Announced(static_cast<int32_t>(GetZoneFirstID(0, z)),
                                         MakeTextValue(NB::String(paths[z]))))
            << z;
    // An ordinary edit after the load must still be announced, which would fail if the load left
    // announcements held back.
    EXPECT_TRUE(EditsAreAnnounced(0, NB::Variant(static_cast<uint8_t>(42))));
}

// A save needs no module. The file still gets the computed codes, but the model takes neither the
// new path nor the codes, unlike a save while connected.
TEST_F(InstrumentFileEngineTest, ASaveWhileDisconnectedWritesTheComputedCodesAndChangesNothing)
{
    Start();
    SetEngineSingle({kRoundRobinZones[0], kRoundRobinZones[1], kRoundRobinZones[2]});
    Unplug();
    // Taken after the unplugging, so the comparison at the end sees only what the save did.
    const std::vector<NB::Variant> before = InstrumentValues();

    const std::wstring path = FilePath(L"Offline.kin");
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(path.c_str()));
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The records are indexed below, so the test has to stop here if the file is shorter than
    // three records.
    ASSERT_GT(bytes.size(), RecordOffset(3));
    EXPECT_EQ(3, bytes[RecordOffset(0) + 25]);
    EXPECT_EQ(1, bytes[RecordOffset(1) + 25]);
    EXPECT_EQ(3, bytes[RecordOffset(2) + 25]);
    EXPECT_TRUE(before == InstrumentValues());
}

// A save that fails must not cost the user the file already at that path.
TEST_F(InstrumentFileEngineTest, ARefusedSaveLeavesThePreviousFile)
{
    Start();
    const std::wstring path = FilePath(L"Previous.kin");
    SetEngineSingle({kRoundRobinZones[0]});
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(path.c_str()));
    const std::vector<uint8_t> before = ReadBytes(path);

    // More zones counted than in use.
    const int32_t count = static_cast<int32_t>(GetMSampleFirstID(0) + kNumberOfZones);
    Set(count, MakeDeclaredScalar(count, 4));
    EXPECT_EQ(E_FAIL, mEngine->SaveInstrumentFile(path.c_str()));
    EXPECT_EQ(before, ReadBytes(path));
    // The folder holds the old file and nothing else, so the refused save left no temporary file
    // either.
    EXPECT_EQ(std::vector<std::wstring>{L"Previous.kin"}, ListFileNames(mFolder.Path()));
}

TEST_F(InstrumentFileEngineTest, BadLoadsAreRefusedAndChangeNothing)
{
    Start();
    SetEngineSingle({kRoundRobinZones[0], kRoundRobinZones[1]});
    const std::wstring goodPath = FilePath(L"Good.kin");
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(goodPath.c_str()));
    const std::vector<uint8_t> good = ReadBytes(goodPath);
    // Saving accepts a path that climbs out of the samples folder. The file made this way is
    // otherwise valid, so the load must refuse it for the path alone.
    SetEngineZone(0, 1, {L"..\\..\\secret.wav", 64, 127});
    const std::wstring outsidePath = FilePath(L"Outside.kin");
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile(outsidePath.c_str()));
    // The edited zone now differs from both saved files, so even a partly applied load would show
    // in the comparison.
    SetEngineZone(0, 1, {L"Edited.wav", 64, 127});

    std::vector<uint8_t> countMismatch = good;
    // The file has two zone records; a count of 9 contradicts them while the rest stays intact.
    countMismatch[42] = 9;
    struct Case
    {
        const char* mName;
        std::wstring mPath;
        std::vector<uint8_t> mBytes;
        HRESULT mExpected;
    };
    // An empty byte list means that no file is written: the file is meant to be missing, the path
    // is empty, or the file was saved above. The truncated one ends at byte 60, inside the first
    // record, which runs from 44 to 71.
    const Case cases[] = {
        {"missing file", FilePath(L"None.kin"), {}, E_FAIL},
        {"empty path", L"", {}, E_INVALIDARG},
        {"truncated", FilePath(L"Short.kin"), std::vector<uint8_t>(good.begin(), good.begin() + 60),
         kChunkFileDamaged},
        {"a kit file", FilePath(L"Kit.kin"), {'K', 'I', 'T', ' ', 0, 0, 0, 0}, kChunkFileWrongKind},
        {"zone count disagrees", FilePath(L"Count.kin"), countMismatch, kChunkFileDamaged},
        {"path outside the content", outsidePath, {}, kChunkFilePathOutsideContent},
    };
    const std::vector<NB::Variant> before = InstrumentValues();
    // The number of sets the simulated module has received. If it is unchanged at the end, none of
    // the refused loads sent anything, not even values that were put back later.
    const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
    for (const Case& c : cases)
    {
        if (!c.mBytes.empty())
        {
            ASSERT_TRUE(WriteBytes(c.mPath, c.mBytes));
        }
        EXPECT_EQ(c.mExpected, mEngine->LoadInstrumentFile(c.mPath.c_str())) << c.mName;
    }
    Unplug();
    // The file is good, yet a load needs the module, unlike a save. It has its own code, so the
    // caller can tell this from a damaged file.
    EXPECT_EQ(kChunkFileNotConnected, mEngine->LoadInstrumentFile(goodPath.c_str()));
    EXPECT_TRUE(before == InstrumentValues());
    EXPECT_EQ(sets, mSimulator.Count(KSIM_COUNT_SETS));
}

// A kit layer names its instrument relative to the INSTRUMENTS folder of a root, root B when the
// path starts with a colon. The test needs real drive roots for both and is skipped where no drive
// letter is free.
TEST_F(InstrumentFileEngineTest, LoadsAnInstrumentIntoAKitLayer)
{
    TempDrive driveA(L"layerA");
    TempDrive driveB(L"layerB");
    if (!driveA.IsMapped() || !driveB.IsMapped())
        GTEST_SKIP() << "no drive letter could be mapped";
    const auto setRoots = mSimulator.Find<KSIM_SetDriveRootsFn>("KSIM_SetDriveRoots");
    ASSERT_EQ(S_OK, setRoots(driveA.Root().c_str(), driveB.Root().c_str()));
    // CreateDirectoryW makes only the last folder of a path, so INSTRUMENTS has to exist before
    // User.
    CreateDirectoryW((driveB.Root() + L"INSTRUMENTS").c_str(), nullptr);
    CreateDirectoryW((driveB.Root() + L"INSTRUMENTS\\User").c_str(), nullptr);
    CreateDirectoryW((driveA.Root() + L"INSTRUMENTS").c_str(), nullptr);
    Start();
    const bool found = mRecorder->WaitUntil([&] { return mEngine->GetRootB() == driveB.Root().c_str(); });
    // The simulator gets its roots set to K and L before the result is checked, since a failed
    // ASSERT_TRUE leaves the test at once and would skip this call. The engine goes on with the
    // root it has already read.
    setRoots(L"K:\\", L"L:\\");
    ASSERT_TRUE(found);

    // An instrument file on root B, with a layer level of its own.
    SetEngineSingle({kRoundRobinZones[0], kRoundRobinZones[1]});
    Set(kLayerLevelID, NB::Variant(static_cast<uint8_t>(55)));
    ASSERT_EQ(S_OK, mEngine->SaveInstrumentFile((driveB.Root() + L"INSTRUMENTS\\User\\Snare.kin").c_str()));
    // The chunk head promises 24 bytes but only one follows.
    ASSERT_TRUE(WriteBytes(driveA.Root() + L"INSTRUMENTS\\Bad.kin", {'I', 'N', 'S', 'T', 24, 0, 0, 0, 1}));

    // The edited instrument now differs; a failed load must leave it.
    SetEngineSingle({{L"Edited.wav", 0, 127}});
    const std::vector<NB::Variant> edited = InstrumentValues();
    const std::vector<NB::Variant> kit = ModelValues(0, 1214);
    // The last two cases name a good file with a pad of 24 and a layer of 2, so only the target
    // can be the reason for E_FAIL. The first three use a target that is accepted further down.
    const struct
    {
        const wchar_t* mPath;
        uint32_t mPad;
        uint32_t mLayer;
        HRESULT mExpected;
    } refused[] = {
        {L"Bad.kin", 3, 1, kChunkFileDamaged},
        {L"Missing.kin", 3, 1, E_FAIL},
        {L"..\\..\\Windows\\x.kin", 3, 1, kChunkFilePathOutsideContent},
        {L":User\\Snare.kin", 24, 0, E_FAIL},
        {L":User\\Snare.kin", 3, 2, E_FAIL},
    };
    for (const auto& c : refused)
        EXPECT_EQ(c.mExpected, mEngine->LoadInstrumentIntoKitLayer(c.mPath, c.mPad, c.mLayer))
            << std::hex << c.mExpected;
    EXPECT_TRUE(edited == InstrumentValues());
    // Checked after all refusals together: neither the edited instrument nor the kit values may
    // have changed.
    EXPECT_TRUE(kit == ModelValues(0, 1214));

    const int32_t target = static_cast<int32_t>(KitFile::GetLayerFirstID(3, 1));
    ASSERT_EQ(S_OK, mEngine->LoadInstrumentIntoKitLayer(L":User\\Snare.kin", 3, 1));
    // The layer keeps the path as it was given, colon included, and not the full path of the file.
    EXPECT_TRUE(ReadText(target) == L":User\\Snare.kin");
    // The value after the path is the layer's level, taken from the file's own layer values and
    // also sent to the module.
    EXPECT_EQ(55, Read(target + 1).ToInt32());
    EXPECT_EQ(Read(target + 1), mSimulator.Peek(target + 1));
    EXPECT_TRUE(ReadText(GetZoneFirstID(0, 0)) == L"Snare\\Soft.wav"); // the loaded instrument
    EXPECT_TRUE(EditsAreAnnounced(0, NB::Variant(static_cast<uint8_t>(42))));
}

// An empty path clears the layer and reads no file. The path and level set beforehand show that
// both are replaced.
TEST_F(InstrumentFileEngineTest, AnEmptyPathPutsTheLayerDefaultsIntoTheKitLayer)
{
    Start();
    const int32_t target = static_cast<int32_t>(KitFile::GetLayerFirstID(0, 0));
    SetText(target, L"Old.kin");
    Set(target + 1, NB::Variant(static_cast<uint8_t>(12)));
    Set(kLayerLevelID, NB::Variant(static_cast<uint8_t>(55))); // not a default: not taken

    ASSERT_EQ(S_OK, mEngine->LoadInstrumentIntoKitLayer(NB::String(), 0, 0));
    EXPECT_TRUE(ReadText(target).IsEmpty());
    // The path is the layer's first value; the 16 after it, target + 1 to target + 16, must each
    // equal the declared default. The level of 55 set above would show up here if it were copied.
    for (int32_t id = target + 1; id < target + 17; ++id)
        EXPECT_TRUE(Read(id) == MakeDeclaredDefault(static_cast<uint32_t>(id))) << id;
}

// Works from files and roots alone, on an engine that is never started. Of the three samples, two
// exist, one under each root, and gone.wav does not.
TEST_F(InstrumentFileEngineTest, CountsTheSampleSizesAndTheMissingSamples)
{
    mEngine = EngineTest::LTestEngine::Make();
    const std::wstring rootA = mFolder.Path() + L"\\A\\";
    const std::wstring rootB = mFolder.Path() + L"\\B\\";
    mFolder.MakeFolder(L"A");
    mFolder.MakeFolder(L"A\\SAMPLES");
    mFolder.MakeFolder(L"B");
    mFolder.MakeFolder(L"B\\SAMPLES");
    // 10 bytes here and 20 in the next file, so the sum tells which of them were counted.
    mFolder.WriteFile(L"A\\SAMPLES\\soft.wav", "0123456789");
    mFolder.WriteFile(L"B\\SAMPLES\\loud.wav", "01234567890123456789");
    mEngine->SetRoots(rootA.c_str(), rootB.c_str());

    LFileTestModel model;
    SetSingle(model, {{L"soft.wav", 0, 63}, {L":loud.wav", 64, 127}, {L"gone.wav", 0, 63, 1}});
    LChunkWriter writer;
    ParamSetList updates;
    ASSERT_EQ(S_OK, BuildInstrumentFile(model, NB::String(), writer, updates));
    const std::wstring path = FilePath(L"Sizes.kin");
    ASSERT_TRUE(WriteBytes(path, writer.GetBytes()));

    uint64_t size = 99;
    // One missing sample gives -1, and the sizes of the two that were found are still added up: 10
    // + 20 = 30.
    EXPECT_EQ(-1, mEngine->GetInstrumentSamplesSize(path.c_str(), size));
    EXPECT_EQ(30u, size);
    NB::String first(L"unchanged");
    ASSERT_EQ(S_OK, mEngine->GetFirstSamplePath(path.c_str(), first));
    // loud.wav has the loudest zone, and its leading colon puts it under root B.
    EXPECT_TRUE(first == (rootB + L"SAMPLES\\loud.wav").c_str());

    // E_FAIL is negative too, so a caller cannot tell an unreadable file from missing samples by
    // the sign alone. The size is set to 0 here and does not keep the earlier 30.
    EXPECT_EQ(E_FAIL, mEngine->GetInstrumentSamplesSize(FilePath(L"None.kin").c_str(), size));
    EXPECT_EQ(0u, size);
    EXPECT_EQ(E_FAIL, mEngine->GetFirstSamplePath(FilePath(L"None.kin").c_str(), first));
    // Unlike the size, the path is left as it was when the call fails.
    EXPECT_TRUE(first == (rootB + L"SAMPLES\\loud.wav").c_str());
}

// The last argument is the index in the list where the values go; -1 starts the list over. The
// first argument gives the first ID and the number of values.
TEST_F(InstrumentFileEngineTest, GetParamValuesFillsTheListFromItsStart)
{
    Start();
    NB::ParamValues values;
    ASSERT_EQ(0, mEngine->GetParamValues({0, 2}, values, -1));
    ASSERT_EQ(2, values.GetCount());
    // The list has two entries, and writing starts at index 3. Entries 0 and 1 stay, index 2 is
    // filled with an entry of ID -1, and IDs 40 and 41 follow, five in all.
    ASSERT_EQ(0, mEngine->GetParamValues({40, 2}, values, 3));
    ASSERT_EQ(5, values.GetCount());
    const int32_t ids[] = {0, 1, -1, 40, 41};
    for (int32_t i = 0; i < 5; ++i)
    {
        NB::Variant value;
        NB::Variant qualifier;
        int32_t id = 0;
        values.GetAt(i, value, id, qualifier);
        EXPECT_EQ(ids[i], id) << i;
        // The filler at index 2 has no parameter behind it, so only its ID is checked.
        if (ids[i] >= 0)
        {
            EXPECT_EQ(Read(ids[i]), value) << i;
        }
    }
    // With -1 the five earlier entries are dropped, not overwritten in part, and one remains.
    ASSERT_EQ(0, mEngine->GetParamValues({7, 1}, values, -1));
    EXPECT_EQ(1, values.GetCount());
}
