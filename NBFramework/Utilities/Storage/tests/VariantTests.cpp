/*
 * Checks NB::Variant on three fronts: the memory layout and operation table that a separately
 * built library works through, the value rules for converting, setting, copying and comparing, and
 * the packed records in which arrays keep their elements. The small builders at the top turn
 * literals into variants, so that case tables can be written inline. Record and Concat assemble
 * array bytes by hand from a length, a format word, a type code and a payload, so SetArray,
 * ReadRecord and the array walk are checked against bytes the class did not write itself. Each
 * test builds its own variants, so the order of the tests does not matter.
 */
#include "NBFramework/Utilities/Storage/Variant.h"
#include "NBFramework/TestSupport/GuardedBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace NBTest
{

using NB::Variant;

// Copies the bytes out so that they can be compared by value with a vector. A null data pointer
// gives an empty vector, so a variant without data and one with zero bytes look the same here.
static std::vector<uint8_t> DataOf(const Variant& v)
{
    uint32_t size = 0;
    const uint8_t* data = static_cast<const uint8_t*>(v.GetDataPtr(size));
    return data == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(data, data + size);
}

static Variant StringVariant(const char* text)
{
    Variant v;
    v.SetString(text);
    return v;
}

static Variant BlobVariant(const std::vector<uint8_t>& bytes)
{
    Variant v;
    v.SetBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return v;
}

// An empty list may pass a null pointer with count 0. The tests below rely on that giving an array
// (code 16) of size 0, not an empty variant.
static Variant ArrayVariant(const std::vector<Variant>& items)
{
    Variant v;
    v.SetArray(items.data(), static_cast<uint32_t>(items.size()));
    return v;
}

// --- Layout shared with the device-control library -------------------------------------------

TEST(VariantTest, LayoutMatchesTheLibrarysView)
{
    Variant v(int16_t(0x1234));
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(v.GetAbiView());
    // The view has to be the variant's own memory; with a copy, whatever a library writes through
    // the view would miss the variant.
    ASSERT_EQ(static_cast<const void*>(raw), static_cast<const void*>(&v));
    // 24 bytes are the 8-byte table pointer, the 8-byte value, the 4-byte size and the 4-byte type
    // code, with no padding between them.
    EXPECT_EQ(sizeof(Variant), 24u);
    // Value at 8 (low bytes, rest zero), size at 16, type code at 20, little-endian.
    const uint8_t expected[16] = {0x34, 0x12, 0, 0, 0, 0, 0, 0, /*size*/ 0, 0, 0, 0, /*code*/ 4, 0, 0, 0};
    // The comparison starts at offset 8 because the bytes before it hold the table's address,
    // which has no fixed value to expect.
    EXPECT_EQ(std::memcmp(raw + 8, expected, sizeof expected), 0);

    Variant text = StringVariant("hi");
    const NBVariantData* view = text.GetAbiView();
    // For a string the value slot holds the address of the characters as an integer, and the size
    // counts the NUL, so "hi" gives 3.
    EXPECT_EQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(view->mValue)), text.GetString());
    EXPECT_EQ(view->mSize, 3u);
    EXPECT_EQ(view->mTypeCode, 15u);
    // The operations a library calls sit at their fixed places in the table.
    const void* const* table = reinterpret_cast<const void* const*>(view->mOps);
    // Reading the table as a plain run of pointers pins the slot numbers themselves: an entry
    // added or removed ahead of these two would shift them and fail here.
    EXPECT_EQ(table[15], reinterpret_cast<const void*>(view->mOps->mAllocateData));
    EXPECT_EQ(table[16], reinterpret_cast<const void*>(view->mOps->mFreeData));
}

TEST(VariantTest, LibraryFillsAnOutVariantThroughItsOwnTable)
{
    // What a separately built library does with an out-variant it is given: it replaces the
    // value through the variant's own FreeData/AllocateData, never through its own heap.
    Variant out = StringVariant("old value");
    NBVariantData* view = out.GetAbiView();
    // The first record is 13 bytes long, a 12-byte header and the single byte 0x5A (90) under code
    // 3; the second is a bare header with code 0, an empty element. Together they are 25 bytes.
    const std::vector<uint8_t> records = Concat({Record(13, 1, 3, {0x5A}), Record(12, 1, 0)});
    ASSERT_EQ(NBVariant_SetOwnedData(view, 16, records.data(), static_cast<uint32_t>(records.size())), 0);
    EXPECT_EQ(out.GetTypeCode(), 16u);
    EXPECT_EQ(out.GetArrayCount(), 2);
    Variant element;
    EXPECT_EQ(out.GetArrayElement(0, element), 0);
    EXPECT_EQ(element, Variant(uint8_t(90)));

    const int32_t id = -8;
    ASSERT_EQ(NBVariant_SetScalar(view, 6, &id, 4), 0);
    EXPECT_EQ(out.ToInt32(), -8);
    // Code 6 needs its 4 bytes. Given 2, the call fails and also clears the variant, so the -8 set
    // just before must be gone.
    EXPECT_EQ(NBVariant_SetScalar(view, 6, &id, 2), -1);
    EXPECT_TRUE(out.IsEmpty());
}

// --- Conversions ----------------------------------------------------------------------------

struct ConversionCase
{
    const char* name;
    Variant value;
    // Each conversion hands its result back as int64_t, so one table serves all target types.
    // Unsigned 64-bit results keep their bits and may appear negative: int32 -1 converted to
    // uint64 is expected as -1.
    std::function<int64_t(const Variant&)> convert;
    int64_t expected;
};

// Narrowing keeps the low bits: 300.4 rounds to 300, which is 0x12C, and its low byte 0x2C is 44;
// 70000 - 65536 leaves 4464; uint8 200 read as signed is 200 - 256 = -56. The double 2^32+1 goes
// through a 64-bit integer first, so its low 32 bits give 1. A target type's range is therefore
// not a limit that clamps the value.
TEST(VariantTest, ConvertsByTheRulesOfEachCode)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto toUInt8 = [](const Variant& v) { return int64_t(v.ToUInt8()); };
    const auto toInt8 = [](const Variant& v) { return int64_t(v.ToInt8()); };
    const auto toInt16 = [](const Variant& v) { return int64_t(v.ToInt16()); };
    const auto toUInt16 = [](const Variant& v) { return int64_t(v.ToUInt16()); };
    const auto toInt32 = [](const Variant& v) { return int64_t(v.ToInt32()); };
    const auto toUInt32 = [](const Variant& v) { return int64_t(v.ToUInt32()); };
    const auto toInt64 = [](const Variant& v) { return v.ToInt64(); };
    const auto toUInt64 = [](const Variant& v) { return int64_t(v.ToUInt64()); };
    const auto toBool = [](const Variant& v) { return int64_t(v.ToBool()); };

    // clang-format off
    const std::vector<ConversionCase> cases = {
        // Floating values round half away from zero.
        {"float 2.5 to int32", Variant(2.5f), toInt32, 3},
        {"float -2.5 to int32", Variant(-2.5f), toInt32, -3},
        {"float 2.4999 to int32", Variant(2.4999f), toInt32, 2},
        {"double -0.5 to int16", Variant(-0.5), toInt16, -1},
        {"double 300.4 to uint8 (low byte)", Variant(300.4), toUInt8, 44},
        {"double 2^32+1 to uint32 (through 64 bits)", Variant(4294967297.0), toUInt32, 1},
        {"double 2^63 to uint64 (as unsigned)", Variant(9223372036854775808.0), toUInt64,
         int64_t(uint64_t(1) << 63)},
        {"double 1e20 to int32 (unrepresentable)", Variant(1e20), toInt32, INT32_MIN},
        // Signed bytes: sign-extended except into ToUInt16.
        {"int8 -1 to uint16", Variant(int8_t(-1)), toUInt16, 255},
        {"int8 -1 to int16", Variant(int8_t(-1)), toInt16, -1},
        {"int8 -1 to uint32", Variant(int8_t(-1)), toUInt32, 0xFFFFFFFF},
        {"int8 -1 to int64", Variant(int8_t(-1)), toInt64, -1},
        {"int16 -2 to uint32", Variant(int16_t(-2)), toUInt32, 0xFFFFFFFE},
        {"int32 -1 to uint64", Variant(int32_t(-1)), toUInt64, -1},
        {"uint32 max to int64 (zero-padded)", Variant(uint32_t(0xFFFFFFFF)), toInt64, 0xFFFFFFFF},
        {"uint8 200 to int8", Variant(uint8_t(200)), toInt8, -56},
        {"int32 70000 to uint16 (low bits)", Variant(int32_t(70000)), toUInt16, 4464},
        {"bool to uint8", Variant(true), toUInt8, 1},
        // Data kinds: strings give their length, blobs their leading bytes (never more than they hold).
        {"string abc to int32", StringVariant("abc"), toInt32, 3},
        {"empty string to uint8", StringVariant(""), toUInt8, 0},
        {"blob 01 02 to int16", BlobVariant({1, 2}), toInt16, 0x0201},
        {"1-byte blob to int64", BlobVariant({0x7F}), toInt64, 0x7F},
        {"array to int32", ArrayVariant({Variant(1)}), toInt32, 0},
        {"empty to int64", Variant(), toInt64, 0},
        // Truth.
        {"empty string is false", StringVariant(""), toBool, 0},
        {"string x is true", StringVariant("x"), toBool, 1},
        {"NaN is true", Variant(nan), toBool, 1},
        {"double 0 is false", Variant(0.0), toBool, 0},
        {"empty array is false", ArrayVariant({}), toBool, 0},
    };
    // clang-format on
    for (const ConversionCase& c : cases)
    {
        // The row's name is added to a failure message, and EXPECT rather than ASSERT lets the
        // remaining rows run after a failure.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.convert(c.value), c.expected);
    }
}

// The expected values are all exactly representable in binary floating point, so plain equality is
// enough and no tolerance is needed. As with integers, a string converts to its length and an
// array to 0.
TEST(VariantTest, ConvertsToFloatingPoint)
{
    EXPECT_EQ(Variant(uint8_t(200)).ToDouble(), 200.0);
    EXPECT_EQ(Variant(int8_t(-3)).ToFloat(), -3.0f);
    // 2^63 has the top bit set; treated as a signed number on the way to double it would come out
    // negative.
    EXPECT_EQ(Variant(uint64_t(1) << 63).ToDouble(), 9223372036854775808.0);
    EXPECT_EQ(Variant(int64_t(-7)).ToDouble(), -7.0);
    EXPECT_EQ(Variant(1.25f).ToDouble(), 1.25);
    EXPECT_EQ(StringVariant("abcd").ToDouble(), 4.0);
    EXPECT_EQ(ArrayVariant({Variant(5)}).ToDouble(), 0.0);
}

// --- Setting values -----------------------------------------------------------------------

TEST(VariantTest, SetValueTakesOnlyWholeScalarsAndTerminatedText)
{
    // The NUL at index 3 decides the text rows: 8 bytes contain a complete "abc" and give size 4,
    // while the first 3 bytes have no terminator. The values after the NUL must not count towards
    // the text's size.
    const uint8_t bytes[8] = {'a', 'b', 'c', 0, 5, 6, 7, 8};
    struct Case
    {
        uint32_t code;
        uint32_t length;
        // The code that SetValue returns and that the variant then carries. It differs from the
        // code passed in when pointer kinds 12 and 13 become an owned block (14), and is 0 when
        // the input is refused.
        uint32_t resultCode;
        uint32_t size;
    };
    // clang-format off
    const Case cases[] = {
        {4, 4, 0, 0},  // a 16-bit value given 4 bytes: stays empty
        {4, 2, 4, 0},
        {9, 8, 9, 0},
        {9, 4, 0, 0},
        {12, 3, 14, 3}, // someone else's bytes become an owned block
        {13, 3, 14, 3},
        {14, 0, 14, 0},
        {15, 8, 15, 4}, // the text up to its NUL
        {15, 3, 0, 0},  // no NUL within the bytes given: refused, not read further
        {16, 8, 16, 8},
        {0, 8, 0, 0},
        {17, 8, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "SetValue(" << c.code << ", " << c.length << ")");
        // The variant starts with a value, so a refused call that left the old string in place
        // would show code 15 instead of 0.
        Variant v = StringVariant("previous");
        EXPECT_EQ(v.SetValue(c.code, bytes, c.length), c.resultCode);
        EXPECT_EQ(v.GetTypeCode(), c.resultCode);
        EXPECT_EQ(v.GetSize(), c.size);
    }
}

TEST(VariantTest, CopiesOwnDataButShareForeignPointers)
{
    const Variant text = StringVariant("abc");
    Variant copy(text);
    EXPECT_EQ(copy, text);
    // This compares addresses, not text: the copy must hold its characters in a block of its own.
    // The next check compares the characters.
    EXPECT_NE(copy.GetString(), text.GetString());
    EXPECT_STREQ(copy.GetString(), "abc");

    char external[4] = "xyz";
    Variant pointer;
    // External data stays with the caller, so assignment passes on the address and the size, and
    // the buffer must outlive both variants.
    pointer.SetExternalData(external, 4);
    Variant pointerCopy;
    pointerCopy = pointer;
    uint32_t size = 0;
    EXPECT_EQ(pointerCopy.GetDataPtr(size), external);
    EXPECT_EQ(size, 4u);

    copy = copy; // self-assignment keeps the data
    EXPECT_STREQ(copy.GetString(), "abc");
}

// Writable access is refused for arrays, whose bytes are records with their own length fields, but
// granted for blobs and plain numbers.
TEST(VariantTest, ReadOnlyKindsGiveNoWritableData)
{
    // Starting at 99 proves that the 0 expected after the refusal was written by the call itself.
    uint32_t size = 99;
    Variant array = ArrayVariant({Variant(1)});
    EXPECT_EQ(array.GetWritableDataPtr(size), nullptr);
    EXPECT_EQ(size, 0u);
    Variant blob = BlobVariant({1, 2, 3});
    EXPECT_NE(blob.GetWritableDataPtr(size), nullptr);
    EXPECT_EQ(size, 3u);
    Variant number(int32_t(7));
    EXPECT_EQ(*static_cast<int32_t*>(number.GetWritableDataPtr(size)), 7);
    // A number is not formatted as text: GetString gives null for it, so callers must check the
    // result before using it.
    EXPECT_EQ(number.GetString(), nullptr);
}

// --- Arrays -----------------------------------------------------------------------------------

TEST(VariantTest, SetArrayWritesTheRecordBytes)
{
    const Variant items[] = {Variant(int16_t(5)), Variant(1.5)};
    Variant array;
    ASSERT_EQ(array.SetArray(items, 2), S_OK);
    EXPECT_EQ(array.GetTypeCode(), 16u);
    // Each element takes a 12-byte header plus its value: 12 + 2 for the int16_t and 12 + 8 for
    // the double make 34.
    ASSERT_EQ(array.GetSize(), 34u);

    // The double's bytes are taken from memory rather than written out, so the expected record
    // holds exactly what the machine stores for 1.5.
    std::vector<uint8_t> doubleBytes(8);
    const double d = 1.5;
    std::memcpy(doubleBytes.data(), &d, 8);
    EXPECT_EQ(DataOf(array), Concat({Record(14, 1, 4, {0x05, 0x00}), Record(20, 1, 9, doubleBytes)}));

    EXPECT_EQ(array.GetArrayCount(), 2);
    Variant element;
    // Reading index 1 before index 0 into the same variant shows that a lookup does not depend on
    // the one before and replaces the earlier value.
    EXPECT_EQ(array.GetArrayElement(1, element), 0);
    EXPECT_EQ(element, Variant(1.5));
    EXPECT_EQ(array.GetArrayElement(0, element), 0);
    EXPECT_EQ(element, Variant(int16_t(5)));
    // Index 2 is one past the last element. Besides returning -1, the call must empty the target,
    // or the int16_t from the previous read would pass for a result.
    EXPECT_EQ(array.GetArrayElement(2, element), -1);
    EXPECT_TRUE(element.IsEmpty());
}

TEST(VariantTest, ArraysNestAndHoldStrings)
{
    // "kick" with its NUL makes a record of 12 + 5 = 17 bytes and the empty element one of 12, so
    // inner holds 29 bytes, which become the payload of a single record in outer.
    const Variant inner = ArrayVariant({StringVariant("kick"), Variant()});
    const Variant outer = ArrayVariant({inner, ArrayVariant({})});
    EXPECT_EQ(outer.GetArrayCount(), 2);
    Variant element;
    ASSERT_EQ(outer.GetArrayElement(0, element), 0);
    EXPECT_EQ(element, inner);
    Variant text;
    ASSERT_EQ(element.GetArrayElement(0, text), 0);
    EXPECT_STREQ(text.GetString(), "kick");
    // A nested empty array has to keep code 16 with size 0; otherwise it could not be told from an
    // empty element.
    ASSERT_EQ(outer.GetArrayElement(1, element), 0);
    EXPECT_EQ(element.GetTypeCode(), 16u);
    EXPECT_EQ(element.GetSize(), 0u);
    EXPECT_EQ(ArrayVariant({}).GetTypeCode(), 16u);
}

TEST(VariantTest, SetArrayMayTakeTheVariantItself)
{
    Variant v(int32_t(7));
    // The variant is both target and source, twice over, so its old value must survive until both
    // records have been built. The temporary vector lives to the end of the full expression, which
    // keeps the pointers valid during the call.
    v.SetArrayFromPointers(std::vector<const Variant*>{&v, &v}.data(), 2);
    EXPECT_EQ(v.GetArrayCount(), 2);
    Variant element;
    v.GetArrayElement(1, element);
    EXPECT_EQ(element, Variant(int32_t(7)));

    // And an element may be read into the array itself.
    v.GetArrayElement(0, v);
    // The element's bytes lay inside the very array it replaced, so it has to be decoded before
    // those bytes are let go.
    EXPECT_EQ(v, Variant(int32_t(7)));
}

TEST(VariantTest, PointerElementsWithoutDataReadBackEmpty)
{
    Variant noData;
    noData.SetExternalData(nullptr, 0);
    const Variant array = ArrayVariant({noData, Variant(uint8_t(1))});
    // A pointer element without data still takes a bare 12-byte record, so the next element keeps
    // index 1. That one takes 13 bytes: the header and one byte of value.
    EXPECT_EQ(array.GetSize(), 12u + 13u);
    EXPECT_EQ(array.GetArrayCount(), 2);
    Variant element;
    EXPECT_EQ(array.GetArrayElement(0, element), 0);
    EXPECT_TRUE(element.IsEmpty());
    EXPECT_EQ(array.GetArrayElement(1, element), 0);
    EXPECT_EQ(element, Variant(uint8_t(1)));
}

struct RecordCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    HRESULT result;
    // Type code of the output after the call. Refused rows expect 0, because a failure must also
    // clear the output.
    uint32_t code;
};

// The length field counts the 12-byte header, so an int32 record needs 16. A length of 14 leaves
// too little value, and 17 claims one byte more than the 16 supplied. A bare header is enough for
// an empty value or an empty array, but not for an int32.
TEST(VariantTest, ReadRecordRefusesMalformedRecordsWithoutReadingPastThem)
{
    const std::vector<RecordCase> cases = {
        {"12-byte array record: empty array", Record(12, 1, 16), S_OK, 16},
        {"12-byte empty record", Record(12, 1, 0), S_OK, 0},
        {"12-byte int32 record", Record(12, 1, 6), E_FAIL, 0},
        {"int32 with its 4 bytes", Record(16, 1, 6, {1, 0, 0, 0}), S_OK, 6},
        {"int32 with 2 bytes", Record(14, 1, 6, {1, 0}), E_FAIL, 0},
        {"length beyond the bytes", Record(17, 1, 6, {1, 0, 0, 0}), E_FAIL, 0},
        {"length below 12", Record(11, 1, 0), E_FAIL, 0},
        {"fewer than 12 bytes", {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, E_FAIL, 0},
        {"no bytes", {}, E_FAIL, 0},
        {"format word 2", Record(13, 2, 3, {1}), E_FAIL, 0},
        {"type code 17", Record(13, 1, 17, {1}), E_FAIL, 0},
        {"type code 0 with data", Record(13, 1, 0, {1}), E_FAIL, 0},
        {"pointer kind", Record(16, 1, 12, {1, 2, 3, 4}), E_FAIL, 0},
        {"string with NUL", Record(15, 1, 15, {'a', 'b', 0}), S_OK, 15},
        {"string without NUL", Record(14, 1, 15, {'a', 'b'}), E_FAIL, 0},
        {"blob of 3", Record(15, 1, 14, {1, 2, 3}), S_OK, 14},
        {"nested array", Record(25, 1, 16, Record(13, 1, 3, {9})), S_OK, 16},
    };
    for (const RecordCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GuardedBytes bytes(c.bytes);
        // The output starts as an int32, so a refused record that left it untouched would show
        // code 6 instead of 0.
        Variant out(int32_t(1234));
        EXPECT_EQ(Variant::ReadRecord(out, bytes.Data(), bytes.Size()), c.result);
        EXPECT_EQ(out.GetTypeCode(), c.code);
    }
}

TEST(VariantTest, WalksOnlyWithinTheArrayData)
{
    // Every cut of a valid two-record array is walked without a read past its end; the cut
    // record either counts (and then fails to decode) or ends the walk.
    const std::vector<uint8_t> full =
        Concat({Record(16, 1, 6, {40, 0, 0, 0}), Record(15, 1, 15, {'a', 'b', 0})});
    for (size_t cut = 0; cut <= full.size(); ++cut)
    {
        SCOPED_TRACE(::testing::Message() << cut << " bytes");
        const GuardedBytes bytes(std::vector<uint8_t>(full.begin(), full.begin() + cut));
        Variant list;
        // Declared after list and bytes, so it is destroyed before either of them and can still
        // use both at that point.
        const BorrowedList borrowed(list, bytes);
        const int32_t count = list.GetArrayCount();
        // The records are 16 and 15 bytes long, and one counts once more than 4 of its bytes are
        // there. At a cut of 20 the second record has 4 bytes and the count stays 1; at 21 it has
        // 5 and the count is 2, though that record cannot be decoded yet.
        EXPECT_EQ(count, cut <= 4 ? 0 : cut <= 20 ? 1 : 2);
        // The loop includes i == count, so the index just past the last counted element is tried
        // at every cut as well.
        for (int32_t i = 0; i <= count; ++i)
        {
            Variant element;
            const int32_t result = list.GetArrayElement(i, element);
            // Element 0 is complete from 16 bytes on, element 1 only at the full 31. A result of 0
            // with an empty element is treated as not read, so both conditions must hold for a
            // whole record.
            const bool whole = (i == 0 && cut >= 16) || (i == 1 && cut == full.size());
            EXPECT_EQ(result == 0 && !element.IsEmpty(), whole) << "element " << i;
        }
    }
}

TEST(VariantTest, ArrayWalkStopsAtARecordLengthBelow12)
{
    // The middle record claims a length of 5, less than its own header. The walk has to end there,
    // so the valid third record is not reached and the count is 1.
    const std::vector<uint8_t> bytes =
        Concat({Record(13, 1, 3, {1}), Record(5, 1, 3, {2}), Record(13, 1, 3, {3})});
    Variant list;
    // SetValue stores bytes under code 16 without decoding them, so a malformed list can get into
    // a variant and the walk itself has to cope with it.
    list.SetValue(16, bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(list.GetArrayCount(), 1);
    Variant notAList(int32_t(5));
    Variant element;
    EXPECT_EQ(notAList.GetArrayElement(0, element), -1);
    EXPECT_EQ(notAList.GetArrayCount(), 0);
}

// --- Comparison -------------------------------------------------------------------------------

struct OrderCase
{
    const char* name;
    Variant a;
    Variant b;
    // Both directions are given because a false a < b alone cannot tell equal from greater; two
    // false flags mean that neither value comes first.
    bool less;    // a < b
    bool greater; // b < a
};

// The two largest 64-bit values would both become 2^64 as doubles, so integers must be compared as
// integers. Against an int64 the double is rounded first: 1.5 becomes 2 and sorts after 1. The
// byte 0x80 is -128 in a string and sorts before 'a' (97), but is 128 in a blob and sorts after
// 0x61 (97). Blob length counts before content, so {9} precedes {1, 1}.
TEST(VariantTest, OrdersValuesOfAllKinds)
{
    // 1e30 lies outside both 64-bit integer ranges, so these rows cannot be settled by converting
    // the double to an integer.
    const double huge = 1e30;
    const std::vector<OrderCase> cases = {
        {"empty first", Variant(), Variant(int8_t(-100)), true, false},
        {"empty equals empty", Variant(), Variant(), false, false},
        {"small kinds by number", Variant(int8_t(-1)), Variant(uint8_t(1)), true, false},
        {"float against double", Variant(1.5f), Variant(1.25), false, true},
        {"negative 64-bit before unsigned", Variant(int64_t(-5)), Variant(uint32_t(3)), true, false},
        {"64-bit exact beyond doubles", Variant(uint64_t(0xFFFFFFFFFFFFFFFEull)),
         Variant(uint64_t(0xFFFFFFFFFFFFFFFFull)), true, false},
        {"double 1.5 against int64 1 (rounded)", Variant(1.5), Variant(int64_t(1)), false, true},
        {"very negative double first", Variant(-huge), Variant(int64_t(INT64_MIN)), true, false},
        {"very large double last", Variant(huge), Variant(uint64_t(UINT64_MAX)), false, true},
        {"same code signed", Variant(int32_t(-2)), Variant(int32_t(1)), true, false},
        {"same code unsigned", Variant(uint32_t(0x80000000u)), Variant(uint32_t(1)), false, true},
        {"strings by signed bytes", StringVariant("\x80"), StringVariant("a"), true, false},
        {"blobs by unsigned bytes", BlobVariant({0x80}), BlobVariant({0x61}), false, true},
        {"shorter blob first", BlobVariant({9}), BlobVariant({1, 1}), true, false},
        {"mixed by bytes: short string before a number", StringVariant("a"), Variant(int32_t(0)), true,
         false},
        {"arrays by first differing element", ArrayVariant({Variant(1), Variant(2)}),
         ArrayVariant({Variant(1), Variant(3)}), true, false},
        {"array with fewer elements first", ArrayVariant({Variant(1)}),
         ArrayVariant({Variant(1), Variant(0)}), true, false},
    };
    for (const OrderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.b < c.a, c.greater);
    }
}

// Floating values are compared as numbers, not as bytes: 0.0 equals -0.0 although their bits
// differ, and NaN does not equal itself. An equal number under another type code is still a
// different value.
TEST(VariantTest, EqualityNeedsTheSameCodeAndValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Variant(), Variant());
    EXPECT_EQ(Variant(int32_t(5)), Variant(int32_t(5)));
    EXPECT_NE(Variant(int32_t(5)), Variant(uint32_t(5)));
    EXPECT_NE(Variant(nan), Variant(nan));
    EXPECT_EQ(Variant(0.0), Variant(-0.0));
    EXPECT_EQ(StringVariant("abc"), StringVariant("abc"));
    EXPECT_NE(StringVariant("abc"), StringVariant("abd"));
    EXPECT_EQ(ArrayVariant({Variant(1), StringVariant("x")}), ArrayVariant({Variant(1), StringVariant("x")}));
    char data[2] = {1, 2};
    Variant a;
    a.SetExternalData(data, 2);
    Variant b;
    b.SetExternalData(data, 1);
    // Both variants point at the same address, so the size alone (2 against 1) has to make them
    // unequal.
    EXPECT_NE(a, b);
    b.SetExternalData(data, 2);
    EXPECT_EQ(a, b);
}

} // namespace NBTest
