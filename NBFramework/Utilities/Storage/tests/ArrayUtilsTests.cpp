/*
 * Checks the sorting helpers of NB::ArrayUtils: Sort reorders a range in place, while SortIndecies
 * leaves the items alone and delivers their order as indexes. Ranges are given as a start and a
 * count, not an end. Most tests use items with a number as key and a letter as label; ByKey looks
 * at the number only, so the letters reveal where each item went and how equal keys were ordered.
 */
#include "NBFramework/Utilities/Storage/ArrayUtils.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/ConstRCPtrArray.h"
#include "NBFramework/Utilities/Storage/Pair.h"
#include "NBFramework/Utilities/Storage/tests/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NBTest
{

using Keyed = NB::Pair<int, char>;

static NB::Array<Keyed> KeyedItems(const std::vector<Keyed>& items)
{
    NB::Array<Keyed> array;
    for (const Keyed& item : items)
        array.Append(item);
    return array;
}

static bool ByKey(const Keyed& a, const Keyed& b) { return a.mFirst < b.mFirst; }

static std::string Letters(const NB::IArray<Keyed>& array)
{
    std::string letters;
    for (const Keyed& item : array)
        letters += item.mSecond;
    return letters;
}

// Gives the message of the std::out_of_range thrown by the action, or an empty text if nothing is
// thrown. Any other exception passes on to the test.
static std::string OutOfRangeText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::out_of_range& error)
    {
        return error.what();
    }
    return std::string();
}

TEST(ArrayUtilsTest, SortIsStableForEqualKeys)
{
    // Many equal keys: an unstable sort would reorder the letters of one key.
    std::vector<Keyed> items;
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (size_t i = 0; i < letters.size(); ++i)
        items.push_back({int(i % 3), letters[i]});
    NB::Array<Keyed> array = KeyedItems(items);
    NB::ArrayUtils::Sort(array, 0, array.GetCount(), ByKey);
    std::string expected;
    // Keys were dealt out as i % 3, so key 0 owns letters 0, 3, 6 and so on, key 1 starts at
    // letter 1 and key 2 at letter 2, each group in its original order.
    for (int key = 0; key < 3; ++key)
        for (size_t i = key; i < letters.size(); i += 3)
            expected += letters[i];
    EXPECT_EQ(Letters(array), expected);
}

TEST(ArrayUtilsTest, SortsOnlyTheGivenRange)
{
    NB::Array<Keyed> array = KeyedItems({{3, 'a'}, {2, 'b'}, {1, 'c'}, {0, 'd'}});
    // Covers b and c only: they change places, while d stays last although its key is the
    // smallest.
    NB::ArrayUtils::Sort(array, 1, 2, ByKey);
    EXPECT_EQ(Letters(array), "acbd");
}

TEST(ArrayUtilsTest, ShortSortsDoNothingEvenOutsideTheArray)
{
    NB::Array<Keyed> array = KeyedItems({{2, 'a'}, {1, 'b'}});
    // Fewer than two items need no sorting, and this is decided without complaint about the start,
    // here 10 in an array of two.
    NB::ArrayUtils::Sort(array, 10, 1, ByKey);
    NB::ArrayUtils::Sort(array, 10, 0, ByKey);
    EXPECT_EQ(Letters(array), "ab");
}

TEST(ArrayUtilsTest, RangesPastTheEndThrow)
{
    NB::Array<Keyed> array = KeyedItems({{2, 'a'}, {1, 'b'}});
    const std::string sortText = OutOfRangeText([&] { NB::ArrayUtils::Sort(array, 1, 2, ByKey); });
    // A search backwards from position 0 can match only at the very start, so the prefix is fixed
    // and the rest of the message is left open.
    EXPECT_EQ(sortText.rfind("Out of Range : NB::ArrayUtils::Sort : ", 0), 0u) << sortText;
    NB::Array<int> indexes;
    const std::string indexText =
        OutOfRangeText([&] { NB::ArrayUtils::SortIndecies(indexes, array, 0, 3, ByKey); });
    EXPECT_EQ(indexText.rfind("Out of Range : NB::ArrayUtils::SortIndecies : ", 0), 0u) << indexText;
}

TEST(ArrayUtilsTest, SortIndeciesOrdersIndexesStablyAndLeavesTheItems)
{
    const NB::Array<Keyed> array = KeyedItems({{9, 'x'}, {2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}});
    NB::Array<int> indexes;
    // A leftover entry, to show that the call replaces the list instead of adding to it.
    indexes.Append(42);
    NB::ArrayUtils::SortIndecies(indexes, array, 1, 4, ByKey);
    // The indexes count from the start of the array, not of the range: key 1 is at 2 and 4, key 2
    // at 1 and 3.
    EXPECT_EQ(std::vector<int>(indexes.begin(), indexes.end()), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(Letters(array), "xabcd");
    // One item still yields its index, so a short range is not skipped here as it is in Sort.
    NB::ArrayUtils::SortIndecies(indexes, array, 3, 1, ByKey);
    EXPECT_EQ(std::vector<int>(indexes.begin(), indexes.end()), (std::vector<int>{3}));
}

TEST(ArrayUtilsTest, SortsCountedPointersWithoutLosingReferences)
{
    NB::ConstRCPtrArray<LProbe> array;
    for (int id : {3, 1, 2})
        array.Append(LProbe::Create(id));
    NB::ArrayUtils::Sort(array, 0, 3,
                         [](const NB::ConstRCPtr<LProbe>& a, const NB::ConstRCPtr<LProbe>& b)
                         { return a->mID < b->mID; });
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(array[i]->mID, i + 1);
        // Only the array holds each probe after the sort; a higher count would be a reference
        // leaked while the pointers were moved.
        EXPECT_EQ(array[i]->GetRefCount(), 1);
    }
}

} // namespace NBTest
