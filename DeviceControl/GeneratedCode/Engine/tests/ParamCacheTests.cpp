// The parameter cache: positions, unchanged values, the change hook and qualified (list) values.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// 35309 is the last valid position and 35310 the first one refused.
const uint32_t kEntries = 35310;

// Counts the hook calls a set makes.
class LCountingCache : public LParamCache
{
public:
    LCountingCache() : LParamCache(kEntries) {}
    HRESULT OnValueChanged(uint32_t position, const NB::Variant& entry) override
    {
        mChanged.push_back(position);
        // Recording comes on top of the base's own handling, whose result is handed on unchanged.
        return LParamCache::OnValueChanged(position, entry);
    }
    std::vector<uint32_t> mChanged;
};

NB::ParamDescriptor Qualified(int32_t position, int32_t qualifier)
{
    return NB::ParamDescriptor(position, NB::Variant(qualifier));
}

// The [value, id, qualifier] records of a list, as qualifier -> value pairs in list order.
std::vector<std::pair<int32_t, uint8_t>> Records(const NB::Variant& entry)
{
    const NB::ParamValues list(entry);
    std::vector<std::pair<int32_t, uint8_t>> records;
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        NB::Variant value;
        NB::Variant qualifier;
        int32_t id = -1;
        EXPECT_EQ(0, list.GetAt(i, value, id, qualifier));
        records.emplace_back(qualifier.ToInt32(), value.ToUInt8());
    }
    return records;
}

TEST(ParamCacheTest, RefusesPositionsOutsideTheEntries)
{
    LParamCache cache(kEntries);
    // 35310 is one past the end. The negative ids would turn into huge numbers as uint32_t and
    // must be refused too.
    for (int32_t position : {35310, 40000, -1, -2, -9})
    {
        // Starts non-empty, so that the IsEmpty check shows GetValue clearing its output on
        // failure.
        NB::Variant value(uint8_t(7));
        EXPECT_EQ(-1, cache.SetValue(NB::ParamDescriptor(position), value, true)) << position;
        EXPECT_EQ(-1, cache.GetValue(NB::ParamDescriptor(position), value)) << position;
        EXPECT_TRUE(value.IsEmpty()) << position;
    }
}

TEST(ParamCacheTest, EntriesStartEmptyAndHoldWhatWasSet)
{
    LParamCache cache(kEntries);
    NB::Variant value(uint8_t(7));
    EXPECT_EQ(0, cache.GetValue(NB::ParamDescriptor(35309), value));
    EXPECT_TRUE(value.IsEmpty());
    // An Int16 goes in and the comparison below wants an Int16 back: the entry keeps the type it
    // was set with.
    EXPECT_EQ(0, cache.SetValue(NB::ParamDescriptor(35309), NB::Variant(int16_t(-5)), false));
    EXPECT_EQ(0, cache.GetValue(NB::ParamDescriptor(35309), value));
    EXPECT_EQ(NB::Variant(int16_t(-5)), value);
}

TEST(ParamCacheTest, ReportsOnlyChangedValuesAndOnlyWhenAskedTo)
{
    LCountingCache cache;
    EXPECT_EQ(0, cache.SetValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(90)), false));
    EXPECT_TRUE(cache.mChanged.empty());
    // With true, 1 reports that the entry already held this value, and the hook is not called; 0
    // means it was stored.
    EXPECT_EQ(1, cache.SetValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(90)), true));
    EXPECT_TRUE(cache.mChanged.empty());
    EXPECT_EQ(0, cache.SetValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(91)), true));
    // The braces make a vector with the single element 40, where parentheses would make 40 zeros.
    EXPECT_EQ(std::vector<uint32_t>{40}, cache.mChanged);
    // Same number, other type: a change.
    EXPECT_EQ(0, cache.SetValue(NB::ParamDescriptor(40), NB::Variant(int8_t(91)), true));
    EXPECT_EQ(2u, cache.mChanged.size());
}

TEST(ParamCacheTest, KeepsQualifiedValuesSortedByQualifier)
{
    LCountingCache cache;
    cache.SetValue(NB::ParamDescriptor(7), NB::Variant(uint8_t(99)), false); // a scalar default
    // The qualifiers arrive as 2, 1, 3, so one value goes in front of an existing record and one
    // behind. The first qualified set drops the scalar 99, which is why three records remain and
    // not four.
    EXPECT_EQ(0, cache.SetValue(Qualified(7, 2), NB::Variant(uint8_t(20)), true));
    EXPECT_EQ(0, cache.SetValue(Qualified(7, 1), NB::Variant(uint8_t(10)), true));
    EXPECT_EQ(0, cache.SetValue(Qualified(7, 3), NB::Variant(uint8_t(30)), true));
    EXPECT_EQ(3u, cache.mChanged.size());

    NB::Variant entry;
    EXPECT_EQ(0, cache.GetValue(NB::ParamDescriptor(7), entry));
    const std::vector<std::pair<int32_t, uint8_t>> expected = {{1, 10}, {2, 20}, {3, 30}};
    EXPECT_EQ(expected, Records(entry));
}

TEST(ParamCacheTest, ReplacesAScalarByAListOfOneQualifiedValue)
{
    LParamCache cache(kEntries);
    cache.SetValue(NB::ParamDescriptor(7), NB::Variant(uint8_t(99)), false);
    EXPECT_EQ(0, cache.SetValue(Qualified(7, 5), NB::Variant(uint8_t(50)), false));
    NB::Variant entry;
    EXPECT_EQ(0, cache.GetValue(NB::ParamDescriptor(7), entry));
    EXPECT_EQ(NB::VariantTypeArray, entry.GetTypeCode());
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ((std::vector<std::pair<int32_t, uint8_t>>{{5, 50}}), Records(entry));
}

TEST(ParamCacheTest, ChangesARepeatedQualifierInPlace)
{
    LCountingCache cache;
    cache.SetValue(Qualified(7, 1), NB::Variant(uint8_t(10)), false);
    cache.SetValue(Qualified(7, 2), NB::Variant(uint8_t(20)), false);
    // The value is compared with the record of the same qualifier, so 10 again under qualifier 1
    // counts as unchanged.
    EXPECT_EQ(1, cache.SetValue(Qualified(7, 1), NB::Variant(uint8_t(10)), true));
    EXPECT_TRUE(cache.mChanged.empty());
    EXPECT_EQ(0, cache.SetValue(Qualified(7, 1), NB::Variant(uint8_t(11)), true));
    // The hook gets the position 7, not the qualifier.
    EXPECT_EQ(std::vector<uint32_t>{7}, cache.mChanged);

    NB::Variant entry;
    cache.GetValue(NB::ParamDescriptor(7), entry);
    EXPECT_EQ((std::vector<std::pair<int32_t, uint8_t>>{{1, 11}, {2, 20}}), Records(entry));
}

TEST(ParamCacheTest, ReadsQualifiedValuesAndMissesAbsentOnes)
{
    LParamCache cache(kEntries);
    cache.SetValue(Qualified(7, 1), NB::Variant(uint8_t(10)), false);
    cache.SetValue(Qualified(7, 2), NB::Variant(uint8_t(20)), false);
    NB::Variant value;
    EXPECT_EQ(0, cache.GetValue(Qualified(7, 2), value));
    EXPECT_EQ(NB::Variant(uint8_t(20)), value);
    // A missing qualifier gives 1, unlike the -1 of a position out of range, and empties the
    // output instead of leaving the 20 read before.
    EXPECT_EQ(1, cache.GetValue(Qualified(7, 9), value));
    EXPECT_TRUE(value.IsEmpty());
    // A position holding a plain value holds no qualified ones.
    cache.SetValue(NB::ParamDescriptor(8), NB::Variant(uint8_t(1)), false);
    EXPECT_EQ(1, cache.GetValue(Qualified(8, 1), value));
    EXPECT_TRUE(value.IsEmpty());
}

TEST(ParamCacheTest, LeavesADamagedListAsItWas)
{
    // An array whose records are plain numbers, not [value, id, qualifier] records.
    NB::Variant numbers[2] = {NB::Variant(int32_t(1)), NB::Variant(int32_t(2))};
    NB::Variant damaged;
    damaged.SetArray(numbers, 2);
    LCountingCache cache;
    // Without a qualifier the array is stored whole, like any plain value, and its shape is not
    // checked here.
    cache.SetValue(NB::ParamDescriptor(7), damaged, false);

    // The set is refused with nothing stored: the hook stays silent and the entry still equals the
    // damaged array at the end. Starting a new list, as happens over a scalar, would lose that
    // content.
    EXPECT_EQ(-1, cache.SetValue(Qualified(7, 1), NB::Variant(uint8_t(10)), true));
    EXPECT_TRUE(cache.mChanged.empty());
    NB::Variant value(uint8_t(3));
    EXPECT_LT(cache.GetValue(Qualified(7, 1), value), 0);
    EXPECT_TRUE(value.IsEmpty());
    NB::Variant entry;
    cache.GetValue(NB::ParamDescriptor(7), entry);
    EXPECT_EQ(damaged, entry);
}

} // namespace
