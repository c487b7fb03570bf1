/*
 * Pins the byte layout and the error codes of the parameter lists that are kept as array variants.
 * A record starts with a 12-byte header of length, marker 1 and type code, all little-endian
 * 32-bit, and its length counts the header; a value record nests value, id and qualifier inside an
 * outer array record. The tests write lists through Set and SetFromArray, or lay bytes out by
 * hand, and read them back through GetAt and ParamValuesReader. In GetAt, -4 stands for no such
 * record and -7 for a record that does not decode as value or descriptor.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/Pair.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"
#include "NBFramework/TestSupport/GuardedBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NBTest
{

using NB::ParamDescriptor;
using NB::ParamDescriptors;
using NB::ParamRange;
using NB::ParamRanges;
using NB::ParamValue;
using NB::ParamValues;
using NB::Variant;

static std::vector<uint8_t> DataOf(const Variant& v)
{
    uint32_t size = 0;
    const uint8_t* data = static_cast<const uint8_t*>(v.GetDataPtr(size));
    return data == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(data, data + size);
}

// Goes through uint32_t because that conversion keeps the two's complement bits: -8 becomes F8 FF
// FF FF.
static std::vector<uint8_t> Int32(int32_t value)
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, static_cast<uint32_t>(value));
    return bytes;
}

// The one-record list [value uint8 90, id, empty qualifier], byte for byte.
static std::vector<uint8_t> OneValueRecord(int32_t id)
{
    // The lengths add up as 12 + 13 + 16 + 12 = 53: outer header, one byte of value, four bytes of
    // id, bare header for the empty qualifier. The outer Record is a header alone, and its payload
    // is the three records that follow.
    return Concat(
        {Record(53, 1, 16), Record(13, 1, 3, {0x5A}), Record(16, 1, 6, Int32(id)), Record(12, 1, 0)});
}

TEST(ParamRecordsTest, DescriptorHasTheLibrarysLayout)
{
    ParamDescriptor descriptor(-8);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&descriptor);
    EXPECT_EQ(sizeof(ParamDescriptor), 32u);
    // -8 is FFFFFFF8, stored lowest byte first, so byte 0 is F8 and byte 3 is FF.
    EXPECT_EQ(raw[0], 0xF8);
    EXPECT_EQ(raw[3], 0xFF);
    EXPECT_EQ(static_cast<const void*>(raw + 8),
              static_cast<const void*>(descriptor.mQualifier.GetAbiView()));
    EXPECT_TRUE(descriptor.mQualifier.IsEmpty());
    EXPECT_EQ(ParamDescriptor().mID, -1);
}

TEST(ParamRecordsTest, OneValueIsExactly53BytesOfRecords)
{
    ParamValues values;
    EXPECT_TRUE(values.IsEmpty());
    ASSERT_EQ(values.Set(ParamDescriptor(40), Variant(uint8_t(90))), 0);
    EXPECT_EQ(values.GetTypeCode(), 16u);
    EXPECT_EQ(values.GetSize(), 53u);
    EXPECT_EQ(DataOf(values), OneValueRecord(40));

    // The library's example: id 38.
    values.Set(ParamDescriptor(38), Variant(uint8_t(90)));
    // Read in fours: 0x35 is the length 53, then marker 1 and code 0x10 for an array. The value
    // follows as 0x0D, 1, 3 and the byte 0x5A, which is 90; from there on the fields are no longer
    // aligned to four bytes. The id is 0x26, which is 38.
    const std::vector<uint8_t> expected = {
        0x35, 0,    0,    0, 0x01, 0,    0,    0,    0x10, 0,    0, 0,    0x0D, 0,    0, 0,    0x01, 0,
        0,    0,    0x03, 0, 0,    0,    0x5A, 0x10, 0,    0,    0, 0x01, 0,    0,    0, 0x06, 0,    0,
        0,    0x26, 0,    0, 0,    0x0C, 0,    0,    0,    0x01, 0, 0,    0,    0x00, 0, 0,    0,
    };
    EXPECT_EQ(DataOf(values), expected);
}

TEST(ParamRecordsTest, ValuesReadBackWithIdAndQualifier)
{
    NB::Array<ParamValue> items;
    items.Append(ParamValue(ParamDescriptor(7), Variant(int16_t(-3))));
    Variant qualifier;
    qualifier.SetString("zone 4");
    Variant echo;
    const Variant pair[] = {Variant(int64_t(123)), Variant(true)};
    echo.SetArray(pair, 2);
    items.Append(ParamValue(ParamDescriptor(1238, qualifier), echo));

    ParamValues values;
    ASSERT_EQ(values.SetFromArray(items.GetBuffer(), items.GetCount()), 0);
    EXPECT_EQ(values.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        Variant value;
        int32_t id = 0;
        // Starts as 99 so that the first record, whose qualifier is empty, shows that GetAt
        // overwrites the old content.
        Variant outQualifier(int32_t(99));
        ASSERT_EQ(values.GetAt(i, value, id, outQualifier), 0);
        EXPECT_EQ(id, items[i].mDescriptor.mID);
        EXPECT_EQ(outQualifier, items[i].mDescriptor.mQualifier);
        EXPECT_EQ(value, items[i].mValue);
    }
    // A null pointer or a count of 0 is refused with -4 and leaves the list as it was, so the two
    // earlier records remain.
    EXPECT_EQ(values.SetFromArray(nullptr, 1), -4);
    EXPECT_EQ(values.SetFromArray(items.GetBuffer(), 0), -4);
    EXPECT_EQ(values.GetCount(), 2);
}

TEST(ParamRecordsTest, GetAtRefusesMissingListsAndBadIndexes)
{
    Variant value(int32_t(5));
    int32_t id = 0;
    Variant qualifier(int32_t(77));

    const ParamValues empty;
    EXPECT_EQ(empty.GetAt(0, value, id, qualifier), -4);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(id, -1);
    EXPECT_EQ(qualifier, Variant(int32_t(77))); // not touched on failure

    const ParamValues notAList(Variant(int32_t(3)));
    EXPECT_EQ(notAList.GetAt(0, value, id, qualifier), -4);

    ParamValues one;
    one.Set(ParamDescriptor(40), Variant(uint8_t(90)));
    EXPECT_EQ(one.GetAt(1, value, id, qualifier), -4);
    EXPECT_EQ(one.GetAt(-1, value, id, qualifier), -4);
}

// One hand-made byte list and what GetAt(0) must answer for it; id is -1 wherever the result is
// not 0.
struct CraftedCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
    int32_t id;
};

TEST(ParamRecordsTest, CraftedValueListsAreRefusedWithoutReadingPastThem)
{
    // Packs the given records into one outer array record with a correct length, so such a case
    // tests the elements and not the outer frame. Two records of 13 and 16 bytes give 12 + 29 =
    // 41.
    const auto inner = [](std::initializer_list<std::vector<uint8_t>> elements)
    {
        const std::vector<uint8_t> body = Concat(elements);
        return Concat({Record(static_cast<uint32_t>(12 + body.size()), 1, 16), body});
    };
    const std::vector<uint8_t> value = Record(13, 1, 3, {0x5A});
    const std::vector<uint8_t> id = Record(16, 1, 6, Int32(40));
    const std::vector<uint8_t> none = Record(12, 1, 0);

    // Offsets follow the header: 0 is the length, 4 the marker, 8 the type code. The first inner
    // record begins at 12, after the outer header.
    std::vector<uint8_t> badOuterMarker = OneValueRecord(40);
    badOuterMarker[4] = 2;
    std::vector<uint8_t> badInnerMarker = OneValueRecord(40);
    badInnerMarker[12 + 4] = 0;
    std::vector<uint8_t> unknownCode = OneValueRecord(40);
    unknownCode[12 + 8] = 17;
    std::vector<uint8_t> lengthPastEnd = OneValueRecord(40);
    lengthPastEnd[0] = 54;
    // Thirty bytes end inside the id record, which starts at 12 + 13 = 25.
    const std::vector<uint8_t> cutShort(lengthPastEnd.begin(), lengthPastEnd.begin() + 30);

    // The results split by where decoding stops. With 4 bytes, or an outer length below the
    // 12-byte header, no record is found and the answer is -4; a record that is found but
    // malformed gives -7. Ids of other integer widths are accepted and converted: the byte 200
    // gives 200, and the int64 made of FE and seven FF gives -2.
    const std::vector<CraftedCase> cases = {
        {"well formed", OneValueRecord(40), 0, 40},
        {"4 bytes only", {53, 0, 0, 0}, -4, -1},
        {"outer length below 12", Concat({Record(11, 1, 16), value}), -4, -1},
        {"outer length past the end", lengthPastEnd, -7, -1},
        {"outer record cut short", cutShort, -7, -1},
        {"bad outer marker", badOuterMarker, -7, -1},
        {"bad inner marker", badInnerMarker, -7, -1},
        {"unknown inner type code", unknownCode, -7, -1},
        {"outer record not an array", Record(16, 1, 6, Int32(40)), -7, -1},
        {"two elements", inner({value, id}), -7, -1},
        {"four elements", inner({value, id, none, none}), -7, -1},
        {"scalar of the wrong size", inner({Record(14, 1, 6, {1, 0}), id, none}), -7, -1},
        {"string without its NUL", inner({Record(14, 1, 15, {'a', 'b'}), id, none}), -7, -1},
        {"id not an integer", inner({value, Record(13, 1, 15, {0}), none}), -7, -1},
        {"id missing", inner({value, none, none}), -7, -1},
        {"id as uint8", inner({value, Record(13, 1, 3, {200}), none}), 0, 200},
        {"id as int64",
         inner({value, Record(20, 1, 10, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), none}), 0, -2},
        {"value that is itself a list", inner({inner({value, value}), id, none}), 0, 40},
    };
    for (const CraftedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GuardedBytes bytes(c.bytes);
        ParamValues list;
        const BorrowedList borrowed(list, bytes);
        Variant outValue(int32_t(5));
        int32_t outID = 0;
        Variant outQualifier;
        EXPECT_EQ(list.GetAt(0, outValue, outID, outQualifier), c.result);
        EXPECT_EQ(outID, c.id);
        EXPECT_EQ(outValue.IsEmpty(), c.result != 0);

        // Read in place as a whole list is read: the same record, or none where GetAt finds none.
        NB::ParamValuesReader reader(list);
        Variant readValue(int32_t(5));
        int32_t readID = 0;
        Variant readQualifier(int32_t(6));
        // Next differs from GetAt on a malformed record: it returns true and hands the record out
        // with id -1 and an empty value, so the caller still sees that it was there. A list in
        // which GetAt finds no record makes it return false.
        ASSERT_EQ(reader.Next(readValue, readID, readQualifier), c.result != -4);
        if (c.result == -4)
            continue;
        EXPECT_EQ(readID, c.id);
        EXPECT_EQ(readValue, outValue);
        EXPECT_EQ(readQualifier.IsEmpty(), true);
        EXPECT_FALSE(reader.Next(readValue, readID, readQualifier));
    }
}

TEST(ParamRecordsTest, EveryCutOfAValueListIsRefused)
{
    const std::vector<uint8_t> full = OneValueRecord(40);
    for (size_t cut = 0; cut < full.size(); ++cut)
    {
        SCOPED_TRACE(::testing::Message() << cut << " bytes");
        const GuardedBytes bytes(std::vector<uint8_t>(full.begin(), full.begin() + cut));
        ParamValues list;
        const BorrowedList borrowed(list, bytes);
        Variant value;
        int32_t id = 0;
        Variant qualifier;
        const int32_t result = list.GetAt(0, value, id, qualifier);
        // Up to 4 bytes there is no record to speak of; from 5 to 52 bytes a record is found but
        // is incomplete.
        EXPECT_EQ(result, cut <= 4 ? -4 : -7);
        EXPECT_EQ(id, -1);
        NB::ParamValuesReader reader(list);
        id = 0;
        EXPECT_EQ(reader.Next(value, id, qualifier), cut > 4);
        // Without a record Next leaves the id as it was, here 0; with a broken one it writes -1.
        EXPECT_EQ(id, cut > 4 ? -1 : 0);
        EXPECT_TRUE(value.IsEmpty());
    }
}

TEST(ParamRecordsTest, ListsAreWrittenAsTheirRecordsElementByElement)
{
    // Every kind of value and qualifier, written in one block, gives the bytes of the records built one
    // by one with the variant's array writer; a pointer kind without data is an empty element there.
    Variant text;
    text.SetString("zone 4");
    Variant block;
    const uint8_t bytes[3] = {1, 2, 3};
    block.SetBlob(bytes, 3);
    Variant pair;
    const Variant elements[] = {Variant(int64_t(123)), Variant(true)};
    pair.SetArray(elements, 2);
    Variant noData;
    noData.SetExternalData(nullptr, 0);
    const std::vector<ParamValue> items = {
        ParamValue(ParamDescriptor(7), Variant(int16_t(-3))), ParamValue(ParamDescriptor(-8), block),
        ParamValue(ParamDescriptor(1238, text), pair),        ParamValue(ParamDescriptor(40), Variant()),
        ParamValue(ParamDescriptor(41, noData), text),        ParamValue(ParamDescriptor(42), noData),
    };
    std::vector<Variant> records(items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        const Variant id(items[i].mDescriptor.mID);
        const Variant* const parts[] = {&items[i].mValue, &id, &items[i].mDescriptor.mQualifier};
        records[i].SetArrayFromPointers(parts, 3);
    }
    Variant expected;
    expected.SetArray(records.data(), static_cast<uint32_t>(records.size()));

    ParamValues values;
    ASSERT_EQ(values.SetFromArray(items.data(), static_cast<int32_t>(items.size())), 0);
    EXPECT_EQ(DataOf(values), DataOf(expected));
    NB::ParamValuesReader reader(values);
    Variant value;
    int32_t id = 0;
    Variant qualifier;
    for (const ParamValue& item : items)
    {
        ASSERT_TRUE(reader.Next(value, id, qualifier));
        EXPECT_EQ(id, item.mDescriptor.mID);
        // The pointer kind has code 12, but without data it was written as an empty element, so it
        // reads back with code 0.
        EXPECT_EQ(value.GetTypeCode(), item.mValue.GetTypeCode() == 12 ? 0u : item.mValue.GetTypeCode());
    }
    EXPECT_FALSE(reader.Next(value, id, qualifier));
}

TEST(ParamRecordsTest, DescriptorsFromARange)
{
    // First id 38 and count 3 expand to the records 38, 39 and 40.
    const ParamDescriptors three(ParamRange{38, 3});
    ASSERT_EQ(three.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        int32_t id = 0;
        Variant qualifier(int32_t(1));
        ASSERT_EQ(three.GetAt(i, id, qualifier), 0);
        EXPECT_EQ(id, 38 + i);
        EXPECT_TRUE(qualifier.IsEmpty());
    }
    // Each record is [id (code 6), empty]: 12 + 16 + 12 bytes.
    EXPECT_EQ(three.GetSize(), 3u * 40u);
    int32_t id = 0;
    Variant qualifier;
    EXPECT_EQ(three.GetAt(3, id, qualifier), -4);
    EXPECT_EQ(id, -1);

    // An empty range still yields an array variant, code 16 with no bytes, and not an empty
    // variant.
    const ParamDescriptors none(ParamRange{5, 0});
    EXPECT_EQ(none.GetTypeCode(), 16u);
    EXPECT_EQ(none.GetSize(), 0u);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(ParamRecordsTest, OneDescriptorRequestIsOneRecord)
{
    const ParamDescriptor request(-8);
    ParamDescriptors list;
    ASSERT_EQ(list.Set(&request, 1), 0);
    // A descriptor record has two elements, id and empty qualifier: 12 + 16 + 12 = 40 bytes.
    EXPECT_EQ(DataOf(list), Concat({Record(40, 1, 16), Record(16, 1, 6, Int32(-8)), Record(12, 1, 0)}));
    EXPECT_EQ(list.Set(nullptr, 1), -4);
    EXPECT_EQ(list.Set(&request, 0), -4);
    EXPECT_EQ(list.GetCount(), 1);

    ParamValues threeElements;
    threeElements.Set(ParamDescriptor(1), Variant(uint8_t(1)));
    int32_t id = 0;
    Variant qualifier;
    // Descriptor and value lists share type code 16, so the type code alone does not tell them
    // apart; the three elements of a value record are refused when a descriptor is read.
    EXPECT_EQ(ParamDescriptors(static_cast<const Variant&>(threeElements)).GetAt(0, id, qualifier), -7);
}

TEST(ParamRecordsTest, RangesKeepEarlierContentOnEmptyInput)
{
    const ParamRange whole[] = {{0, 35310}, {-8, 1}};
    ParamRanges ranges;
    ASSERT_EQ(ranges.Set(whole, 2), 0);
    EXPECT_EQ(ranges.Set(whole, 0), -4);
    EXPECT_EQ(ranges.Set(nullptr, 2), -4);
    ASSERT_EQ(ranges.GetCount(), 2);
    ParamRange range;
    ASSERT_EQ(ranges.GetAt(0, range), 0);
    EXPECT_EQ(range.mFirstID, 0);
    EXPECT_EQ(range.mCount, 35310);
    ASSERT_EQ(ranges.GetAt(1, range), 0);
    EXPECT_EQ(range.mFirstID, -8);
    EXPECT_EQ(ranges.GetAt(2, range), -4);
    EXPECT_EQ(range.mFirstID, -1);
    EXPECT_EQ(range.mCount, 0);

    ParamValues notRanges;
    notRanges.Set(ParamDescriptor(1), Variant(uint8_t(1)));
    EXPECT_EQ(ParamRanges(static_cast<const Variant&>(notRanges)).GetAt(0, range),
              ParamRanges::kBadRangeRecord);
}

TEST(ParamRecordsTest, DescriptorTextIsTheIdAsUnsigned)
{
    EXPECT_EQ(std::wstring(NB::ParamDescriptorToString(ParamDescriptor(40)).GetData()), L"40");
    EXPECT_EQ(std::wstring(NB::ParamDescriptorToString(ParamDescriptor(-2)).GetData()), L"4294967294");
    using ValuePair = NB::LPair<ParamDescriptor, Variant, &NB::ParamDescriptorToString>;
    // The pair takes its text from the converter given as template argument, applied to the first
    // member; the value 3 plays no part.
    auto pair = ValuePair::Create(ParamDescriptor(1238), Variant(uint8_t(3)));
    EXPECT_EQ(std::wstring(pair->ToString().GetData()), L"1238");
}

TEST(ParamRecordsTest, WrappedValuesAreDeepCopies)
{
    ParamValues values;
    values.Set(ParamDescriptor(40), Variant(uint8_t(90)));
    auto wrapped = NB::LWrapper<ParamValues>::Create(values);
    EXPECT_EQ(static_cast<const Variant&>(*wrapped), static_cast<const Variant&>(values));
    uint32_t size = 0;
    EXPECT_NE(wrapped->GetDataPtr(size), values.GetDataPtr(size));
    // Clearing the source would empty the wrapper too if both shared one buffer.
    values.Clear();
    EXPECT_EQ(wrapped->GetCount(), 1);
}

} // namespace NBTest
