// The declared parameter types the kit and instrument files take their layout from: the declaring
// class of a position found from the descriptions alone, values made in the declared type, and values
// written and read at the declared width whatever width they arrive in.

#include "Panel/Engine/DeclaredParams.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"
#include "Panel/Engine/InstrumentFileFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace InstrumentFile;

namespace
{

using Bytes = std::vector<uint8_t>;

// Zone parameters of the widths the files name nowhere else.
constexpr uint32_t kZoneTuneCents = 6;  // uint16
// An offset within one zone, so it means nothing until it is added to a GetZoneFirstID result. The
// tests need it because a uint32 parameter shows cutting at 32 bits: 0x100000005 becomes 5.
constexpr uint32_t kZoneLoopIndex = 16; // uint32
// The last zone of the last multi-sample ends the parameter space.
constexpr uint32_t kLastZone = GetZoneFirstID(6, 255);

// Builds the array values that the default and read-back checks compare against. The elements keep
// the types they were given, so a test can pass elements wider or narrower than the declared
// element type.
NB::Variant Array(const std::vector<NB::Variant>& elements)
{
    NB::Variant array;
    array.SetArray(elements.data(), static_cast<uint32_t>(elements.size()));
    return array;
}

// Runs one value through WriteDeclaredValue into a fresh writer, so the returned bytes hold that
// value and nothing before it. An empty result means that the spec wrote nothing, which is what
// the text test expects.
Bytes Written(const ParamSpec& spec, const NB::Variant& value)
{
    LChunkWriter writer;
    WriteDeclaredValue(writer, spec, value);
    return writer.GetBytes();
}

} // namespace

// Looks up positions in different regions: the first two kit parameters, zones of two
// multi-samples and the very last parameter. The rows for zone (3, 17) show that the lookup maps a
// position in a later zone back to the same description as in zone (0, 0).
TEST(DeclaredParams, FindsTheDeclaringClassFromTheDescriptionsAlone)
{
    const struct
    {
        uint32_t position;
        const char* name;
        NB::VariantTypeCode type;
        // Text and array rows carry 0 here too. MakeDeclaredDefault turns that into an empty text
        // for the path, and into two elements of 0 for the velocity range.
        int32_t defaultValue;
    } cases[] = {
        {0, "KIT_LEVEL", NB::VariantTypeUInt8, 99},
        {1, "ICON_INDEX", NB::VariantTypeInt8, 0},
        {GetZoneFirstID(0, 0) + kZonePath, "WAV_FILE_PATHNAME", NB::VariantTypeString, 0},
        {GetZoneFirstID(0, 0) + kZoneLevel, "LEVEL", NB::VariantTypeInt8, 99},
        {GetZoneFirstID(3, 17) + kZoneVelocityRange, "VELOCITY_RANGE", NB::VariantTypeArray, 0},
        {GetZoneFirstID(3, 17) + kZoneLoopIndex, "LOOP_INDEX", NB::VariantTypeUInt32, 0},
        {kLastZone + kZoneSequencePool, "SEQUENCE_POOL", NB::VariantTypeInt8, 0},
    };
    // Ties the last row of the table to the end of the parameter space. If the layout grew or
    // shrank, that row would no longer be the highest valid position and the check just past the
    // end would test the wrong boundary, so the test stops here.
    ASSERT_EQ(kParamSpaceSize - 1, kLastZone + kZoneSequencePool);
    for (const auto& c : cases)
    {
        const ParamSpec* spec = FindDeclaredParam(c.position);
        // Must stop the test on null, because the next lines read through the pointer.
        ASSERT_NE(nullptr, spec) << c.position;
        EXPECT_STREQ(c.name, spec->mName) << c.position;
        EXPECT_EQ(c.type, spec->mType) << c.position;
        EXPECT_EQ(c.defaultValue, spec->mDefault) << c.position;
    }
    // An array description also needs its element type and count. Two int8 elements give the pair
    // that MakeDeclaredDefault builds for this parameter.
    const ParamSpec* range = FindDeclaredParam(GetZoneFirstID(0, 0) + kZoneVelocityRange);
    ASSERT_NE(nullptr, range);
    EXPECT_EQ(NB::VariantTypeInt8, range->mElementType);
    EXPECT_EQ(2u, range->mElementCount);

    // The first position past the end, its neighbour and the largest uint32 must all give null.
    // The last one would expose arithmetic that wraps round to a valid position.
    for (const uint32_t outside : {kParamSpaceSize, kParamSpaceSize + 1, 0xFFFFFFFFu})
        EXPECT_EQ(nullptr, FindDeclaredParam(outside)) << outside;
}

// Defaults come from the description at a position and carry its declared type: 99 is a uint8 for
// the kit level but an int8 for a zone level.
TEST(DeclaredParams, MakesTheDeclaredDefaultOfEveryKind)
{
    EXPECT_EQ(NB::Variant(uint8_t(99)), MakeDeclaredDefault(0));
    EXPECT_EQ(NB::Variant(int8_t(99)), MakeDeclaredDefault(GetZoneFirstID(2, 9) + kZoneLevel));
    EXPECT_EQ(NB::Variant(int8_t(127)), MakeDeclaredDefault(GetZoneFirstID(2, 9) + 4)); // NOTE_END_RANGE

    // A text default is a string value of length zero, not an empty variant. The empty variant is
    // kept for positions with no parameter, as the last check of this test shows.
    const NB::Variant path = MakeDeclaredDefault(GetZoneFirstID(2, 9) + kZonePath);
    EXPECT_EQ(uint32_t(NB::VariantTypeString), path.GetTypeCode());
    EXPECT_STREQ("", path.GetString());

    // The single declared default is repeated for each element: default 0 with count 2 gives {0,
    // 0}.
    EXPECT_EQ(Array({NB::Variant(int8_t(0)), NB::Variant(int8_t(0))}),
              MakeDeclaredDefault(GetZoneFirstID(2, 9) + kZoneVelocityRange));
    EXPECT_TRUE(MakeDeclaredDefault(kParamSpaceSize).IsEmpty());
}

// MakeDeclaredScalar keeps the low bits and does not clamp: 300 - 256 = 44 for a uint8, and 70000
// - 65536 = 4464 for a uint16. Texts, arrays and positions past the end give an empty variant,
// even though a number was passed.
TEST(DeclaredParams, MakesScalarsInTheDeclaredTypeCutToItsWidth)
{
    const struct
    {
        uint32_t position;
        int64_t number;
        NB::Variant expected; // empty: no scalar parameter there
    } cases[] = {
        {0, 42, NB::Variant(uint8_t(42))},
        {0, 300, NB::Variant(uint8_t(44))}, // the low byte only
        {GetZoneFirstID(0, 0) + kZoneLevel, -1, NB::Variant(int8_t(-1))},
        {GetZoneFirstID(0, 0) + kZoneTuneCents, 70000, NB::Variant(uint16_t(70000 & 0xFFFF))},
        {GetZoneFirstID(0, 0) + kZoneLoopIndex, 0x100000005LL, NB::Variant(uint32_t(5))},
        {GetZoneFirstID(0, 0) + kZonePath, 1, NB::Variant()},
        {GetZoneFirstID(0, 0) + kZoneVelocityRange, 1, NB::Variant()},
        {kParamSpaceSize, 1, NB::Variant()},
    };
    for (const auto& c : cases)
    {
        const NB::Variant made = MakeDeclaredScalar(c.position, c.number);
        // The type code is compared as well as the value, so a right number in the wrong width
        // fails here by itself.
        EXPECT_EQ(c.expected.GetTypeCode(), made.GetTypeCode()) << c.position << " " << c.number;
        EXPECT_EQ(c.expected, made) << c.position << " " << c.number;
    }
}

// Each row gives a spec, the value handed in, the bytes expected from the writer and the value
// read back from them. Bytes are stored lowest first, so 0xBEEF becomes EF BE. Out-of-range values
// are clamped here, unlike in MakeDeclaredScalar: 0x1234 in a uint8 field gives 0xFF, not 0x34.
// The exception is -1, which keeps its bit pattern and gives 0xFF, while -300 goes to 0.
TEST(DeclaredParams, WritesAndReadsEachTypeAtItsDeclaredWidth)
{
    const ParamSpec int8Pair = {"PAIR", NB::VariantTypeArray, 0, NB::VariantTypeInt8, 2};
    // The default is 7 rather than 0, so elements filled from the declared default can be told
    // apart from bytes that were merely zeroed.
    const ParamSpec int8Five = {"FIVE", NB::VariantTypeArray, 7, NB::VariantTypeInt8, 5};
    const ParamSpec uint16Pair = {"WIDE", NB::VariantTypeArray, 0, NB::VariantTypeUInt16, 2};
    const struct
    {
        const char* name;
        ParamSpec spec;
        NB::Variant value;
        Bytes bytes;
        // Differs from the value handed in wherever writing changed the type or clamped the
        // number, since reading knows only the declared type and the stored bytes.
        NB::Variant readBack;
    } cases[] = {
        {"uint8",
         {"U8", NB::VariantTypeUInt8, 0},
         NB::Variant(uint8_t(200)),
         {200},
         NB::Variant(uint8_t(200))},
        {"a wider value in range is written at the declared width",
         {"U8", NB::VariantTypeUInt8, 0},
         NB::Variant(int32_t(0x34)),
         {0x34},
         NB::Variant(uint8_t(0x34))},
        {"a value wider than its field is clamped to the field's top, not cut to its low byte",
         {"U8", NB::VariantTypeUInt8, 0},
         NB::Variant(int32_t(0x1234)),
         {0xFF},
         NB::Variant(uint8_t(0xFF))},
        {"and below the field to its bottom",
         {"U8", NB::VariantTypeUInt8, 0},
         NB::Variant(int32_t(-300)),
         {0},
         NB::Variant(uint8_t(0))},
        {"a signed field is clamped to its own range",
         {"I8", NB::VariantTypeInt8, 0},
         NB::Variant(int16_t(-200)),
         {0x80},
         NB::Variant(int8_t(-128))},
        {"a 16-bit field",
         {"U16", NB::VariantTypeUInt16, 0},
         NB::Variant(uint64_t(70000)),
         {0xFF, 0xFF},
         NB::Variant(uint16_t(0xFFFF))},
        {"-1 is the same byte as 255 and fits an 8-bit field",
         {"U8", NB::VariantTypeUInt8, 0},
         NB::Variant(int32_t(-1)),
         {0xFF},
         NB::Variant(uint8_t(0xFF))},
        {"int8", {"I8", NB::VariantTypeInt8, 0}, NB::Variant(int8_t(-2)), {0xFE}, NB::Variant(int8_t(-2))},
        {"uint16",
         {"U16", NB::VariantTypeUInt16, 0},
         NB::Variant(uint16_t(0xBEEF)),
         {0xEF, 0xBE},
         NB::Variant(uint16_t(0xBEEF))},
        {"a narrower value than declared",
         {"U32", NB::VariantTypeUInt32, 0},
         NB::Variant(uint8_t(7)),
         {7, 0, 0, 0},
         NB::Variant(uint32_t(7))},
        {"int64",
         {"I64", NB::VariantTypeInt64, 0},
         NB::Variant(int64_t(-2)),
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         NB::Variant(int64_t(-2))},
        {"bool", {"B", NB::VariantTypeBool, 0}, NB::Variant(int32_t(5)), {1}, NB::Variant(true)},
        {"float", {"F", NB::VariantTypeFloat, 0}, NB::Variant(1.0f), {0, 0, 0x80, 0x3F}, NB::Variant(1.0f)},
        {"double from a float",
         {"D", NB::VariantTypeDouble, 0},
         NB::Variant(0.5f),
         {0, 0, 0, 0, 0, 0, 0xE0, 0x3F},
         NB::Variant(0.5)},
        {"array",
         int8Pair,
         Array({NB::Variant(int8_t(1)), NB::Variant(int8_t(-1))}),
         {1, 0xFF},
         Array({NB::Variant(int8_t(1)), NB::Variant(int8_t(-1))})},
        {"a short array is filled with the declared default",
         int8Five,
         Array({NB::Variant(int8_t(1)), NB::Variant(int8_t(2))}),
         {1, 2, 7, 7, 7},
         Array({NB::Variant(int8_t(1)), NB::Variant(int8_t(2)), NB::Variant(int8_t(7)),
                NB::Variant(int8_t(7)), NB::Variant(int8_t(7))})},
        {"array elements take the element width",
         uint16Pair,
         Array({NB::Variant(int8_t(-1)), NB::Variant(int8_t(3))}),
         {0xFF, 0xFF, 3, 0},
         Array({NB::Variant(uint16_t(0xFFFF)), NB::Variant(uint16_t(3))})},
        {"an array element wider than its field is clamped too",
         int8Pair,
         Array({NB::Variant(int32_t(1000)), NB::Variant(int32_t(-1000))}),
         {0x7F, 0x80},
         Array({NB::Variant(int8_t(127)), NB::Variant(int8_t(-128))})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // For an array the width is the element width times the declared count, whatever the value
        // holds: int8Five takes 5 bytes even when given two elements, and uint16Pair takes 4.
        EXPECT_EQ(c.bytes.size(), GetStoredWidth(c.spec));
        EXPECT_EQ(c.bytes, Written(c.spec, c.value));

        // Read from the written bytes followed by one more: exactly the width is taken.
        Bytes file = c.bytes;
        file.push_back(0xAA);
        // Created after the extra byte is appended, because push_back may move the vector's
        // storage and leave an earlier data pointer dangling.
        LChunkReader reader(file.data(), file.size());
        NB::Variant read;
        ASSERT_TRUE(ReadDeclaredValue(reader, c.spec, read));
        EXPECT_EQ(c.bytes.size(), reader.GetOffset());
        EXPECT_EQ(c.readBack.GetTypeCode(), read.GetTypeCode());
        EXPECT_EQ(c.readBack, read);

        // One byte short: nothing is taken.
        LChunkReader cut(c.bytes.data(), c.bytes.size() - 1);
        // A failed read must leave the offset at 0, also for arrays: with 3 of its 4 bytes
        // present, uint16Pair may not consume its first element. One-byte rows become an empty
        // input here. Every row needs at least one byte, or the size minus one would wrap round.
        EXPECT_FALSE(ReadDeclaredValue(cut, c.spec, read));
        EXPECT_EQ(0u, cut.GetOffset());
    }
}

// A text has no fixed width, so the value functions handle none of it: the width is 0, writing
// adds no bytes and reading fails.
TEST(DeclaredParams, TextsTakeNoWidthAndAreNotReadAsValues)
{
    const ParamSpec text = {"PATH", NB::VariantTypeString, 0};
    EXPECT_EQ(0u, GetStoredWidth(text));
    EXPECT_TRUE(Written(text, MakeTextValue(L"Kick.wav")).empty());
    // Holds a complete, terminated text, so the read is refused because of the declared type and
    // not for lack of input.
    const Bytes bytes = {'K', 0};
    LChunkReader reader(bytes.data(), bytes.size());
    NB::Variant value;
    EXPECT_FALSE(ReadDeclaredValue(reader, text, value));
    EXPECT_EQ(0u, reader.GetOffset());
}

// Checks the round trip from wide text to a string value and back, including characters outside
// ASCII.
TEST(DeclaredParams, TextValuesCarryUtf8AndOnlyTextsHaveText)
{
    const wchar_t* texts[] = {L"", L"Snare.wav", L":Mine\\Sn\u00E4re \u65E5.wav"};
    for (const wchar_t* text : texts)
    {
        const NB::Variant value = MakeTextValue(text);
        EXPECT_EQ(uint32_t(NB::VariantTypeString), value.GetTypeCode());
        EXPECT_EQ(NB::String(text), GetTextOfValue(value));
        // The first character of an empty wide text is its terminator, so this comparison expects
        // false for the empty text and true for the others.
        EXPECT_EQ(text[0] != 0, IsNonEmptyText(value));
    }
    // Looks at the stored bytes directly: U+00E4 is the two bytes C3 A4 in UTF-8. The round trip
    // alone would also pass with another encoding used in both directions.
    EXPECT_STREQ("\xC3\xA4", MakeTextValue(L"\u00E4").GetString());

    // Values of other kinds hold no text.
    for (const NB::Variant& other : {NB::Variant(), NB::Variant(uint8_t(65)), NB::Variant(int32_t(1))})
    {
        EXPECT_TRUE(GetTextOfValue(other).IsEmpty());
        EXPECT_FALSE(IsNonEmptyText(other));
    }
}

// A panel may write in the width its control reads; the module and the cache take the declared one.
TEST(DeclaredParams, TakesIntegersAtTheDeclaredWidthAndLeavesTheRestAlone)
{
    // The two positions differ in signedness, so the same bits can be checked both ways: int8 -1
    // becomes 255 at the uint8 position, and uint8 255 becomes -1 at the int8 one.
    constexpr uint32_t kGateTime = ParamLayout::GetPadSettingsFirstID(0) + 9; // declared uint8
    constexpr uint32_t kPriority = ParamLayout::GetPadSettingsFirstID(0) + 4; // declared int8
    const NB::Variant text = MakeTextValue(NB::String(L"a.wav"));
    const struct
    {
        uint32_t position;
        NB::Variant value;
        NB::Variant expected;
    } cases[] = {
        {kGateTime, NB::Variant(static_cast<int8_t>(-1)), NB::Variant(static_cast<uint8_t>(0xFF))},
        {kGateTime, NB::Variant(static_cast<int8_t>(102)), NB::Variant(static_cast<uint8_t>(102))},
        {kGateTime, NB::Variant(static_cast<int32_t>(0x1234)), NB::Variant(static_cast<uint8_t>(0x34))},
        {kGateTime, NB::Variant(static_cast<uint8_t>(7)), NB::Variant(static_cast<uint8_t>(7))},
        {kPriority, NB::Variant(static_cast<uint8_t>(0xFF)), NB::Variant(static_cast<int8_t>(-1))},
        // Not an integer, or no integer declared: as it came.
        {kGateTime, NB::Variant(2.5), NB::Variant(2.5)},
        {GetZoneFirstID(0, 0) + kZonePath, NB::Variant(static_cast<uint8_t>(1)),
         NB::Variant(static_cast<uint8_t>(1))},
        {GetZoneFirstID(0, 0) + kZonePath, text, text},
        {ParamLayout::kParamSpaceSize, NB::Variant(static_cast<int8_t>(-1)),
         NB::Variant(static_cast<int8_t>(-1))},
    };
    for (const auto& c : cases)
    {
        // ToDeclaredWidth cuts where WriteDeclaredValue clamps: 0x1234 becomes 0x34 at a uint8
        // position. A value that is no integer, or a position that declares none, keeps both its
        // type and its content, as does a position past the end.
        const NB::Variant converted = ToDeclaredWidth(c.position, c.value);
        EXPECT_EQ(converted.GetTypeCode(), c.expected.GetTypeCode()) << c.position;
        EXPECT_TRUE(converted == c.expected) << c.position;
    }
}
