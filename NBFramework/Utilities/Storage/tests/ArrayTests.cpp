/*
 * Checks NB::Array by its return values and contents while it is edited, resized, searched,
 * compared and stepped through. Depending on the call, success is an index, a resulting count or
 * S_OK; a refused argument gives E_INVALIDARG, while ElementAt throws. Numbers builds the integer
 * arrays and Contents copies them into vectors, so that order and length are compared at once.
 * Steps within a test build on each other, so changing one shifts the expectations after it.
 */
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace NBTest
{

static NB::Array<int> Numbers(std::initializer_list<int> values)
{
    NB::Array<int> array;
    for (int value : values)
        array.Append(value);
    return array;
}

static std::vector<int> Contents(const NB::IArray<int>& array)
{
    return std::vector<int>(array.begin(), array.end());
}

TEST(ArrayTest, InsertsAtAnyPositionUpToTheCount)
{
    NB::Array<int> array = Numbers({1, 2});
    EXPECT_EQ(array.InsertAt(2, 3), 2); // at the count: appends
    EXPECT_EQ(array.InsertAt(0, 0), 0);
    EXPECT_EQ(array.InsertAt(5, 9), E_INVALIDARG);
    EXPECT_EQ(array.InsertAt(-1, 9), E_INVALIDARG);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(array.Append(4), 4);
    // The result is the new count, not the index that InsertAt gives: 5 elements and 2 new ones
    // make 7, and adding none still reports 7. Position 8 is past that count and refused.
    EXPECT_EQ(array.InsertEmpty(1, 2), 7);
    EXPECT_EQ(array.InsertEmpty(1, 0), 7);
    EXPECT_EQ(array.InsertEmpty(8, 1), E_INVALIDARG);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 0, 0, 1, 2, 3, 4}));
}

TEST(ArrayTest, RemovesOnlyRangesWithinTheArray)
{
    NB::Array<int> array = Numbers({0, 1, 2, 3, 4});
    // Unlike an insertion, a removal may not start at the count, even for zero elements. The next
    // range is refused because 3 + 3 runs past 5.
    EXPECT_EQ(array.RemoveItems(5, 0), E_INVALIDARG);
    EXPECT_EQ(array.RemoveItems(3, 3), E_INVALIDARG);
    EXPECT_EQ(array.RemoveItems(1, 2), 3);
    int out = -1;
    // The array is now 0, 3, 4, so index 1 hands out 3 and two elements stay.
    EXPECT_EQ(array.RemoveItem(1, out), 2);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(array.RemoveItem(2, out), E_INVALIDARG);
    EXPECT_EQ(array.RemoveLast(out), 1);
    EXPECT_EQ(out, 4);
    EXPECT_EQ(array.Clear(), S_OK);
    EXPECT_EQ(array.RemoveLast(out), E_INVALIDARG);
    EXPECT_EQ(array.GetCount(), 0);
}

TEST(ArrayTest, BadIndexThrowsTheStandardOutOfRangeError)
{
    NB::Array<int> array = Numbers({7});
    EXPECT_EQ(array.ElementAt(0), 7);
    for (int index : {1, -1})
    {
        try
        {
            array.ElementAt(index);
            ADD_FAILURE() << "no exception for index " << index;
        }
        catch (const std::out_of_range& error)
        {
            // The message is checked as well as the type, so changing the text of the exception
            // fails here.
            EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
        }
    }
}

TEST(ArrayTest, SwapsSetsCountAndAppends)
{
    NB::Array<int> array = Numbers({1, 2, 3});
    EXPECT_EQ(array.Swap(0, 2), S_OK);
    EXPECT_EQ(array.Swap(0, 3), E_INVALIDARG);
    EXPECT_EQ(Contents(array), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(array.SetCount(5), 5);
    EXPECT_EQ(Contents(array), (std::vector<int>{3, 2, 1, 0, 0}));
    EXPECT_EQ(array.SetCount(2), 2);
    // Source and destination are the same array: the 3, 2 to be copied must survive its own
    // growth, and the number to copy must not grow with it.
    EXPECT_EQ(array.AppendItems(array), 4); // appending itself doubles it
    EXPECT_EQ(Contents(array), (std::vector<int>{3, 2, 3, 2}));
    EXPECT_EQ(array.Assign(array), 4); // assigning itself keeps it
    NB::Array<int> other;
    EXPECT_EQ(other.Assign(array), 4);
    EXPECT_EQ(Contents(other), Contents(array));
}

TEST(ArrayTest, AdvanceStaysWithinTheArray)
{
    const NB::Array<int> array = Numbers({10, 20, 30});
    const int* first = array.FirstItem();
    EXPECT_EQ(array.Advance(first, 2), first + 2);
    EXPECT_EQ(array.Advance(first, 3), array.EndItem());
    // A step past either end is cut to that end: 1000 forward gives the end, and 5 back from the
    // second element gives the first.
    EXPECT_EQ(array.Advance(first, 1000), array.EndItem());
    EXPECT_EQ(array.Advance(first + 1, -5), first);
    const NB::Array<int> empty;
    EXPECT_EQ(empty.FirstItem(), nullptr);
    // An empty array has no block to point into, so null is both its first item and the result of
    // advancing.
    EXPECT_EQ(empty.Advance(nullptr, 1), nullptr);
    EXPECT_TRUE(empty.Begin() == empty.End());
}

TEST(ArrayTest, IndexOfFindsTheFirstEqualElement)
{
    const NB::Array<int> array = Numbers({4, 5, 4});
    EXPECT_EQ(array.IndexOf(4), 0);
    EXPECT_EQ(array.IndexOf(5), 1);
    EXPECT_EQ(array.IndexOf(6), -1);
    EXPECT_EQ(NB::Array<int>().IndexOf(4), -1);
}

TEST(ArrayTest, VariantArraysCompareElementByElement)
{
    NB::Array<NB::Variant> a;
    a.Append(NB::Variant(int32_t(1)));
    a.Append(NB::Variant(2.0));
    NB::Array<NB::Variant> b = a;
    EXPECT_TRUE(a.Equals(b));
    // The number is the same but held as a float instead of a double, which is enough to make the
    // arrays differ. It also shows that b has elements of its own, since a keeps its double.
    b.ElementAt(1) = NB::Variant(2.0f);
    EXPECT_FALSE(a.Equals(b));
    // Now b is a prefix of a, and the differing counts alone make them unequal.
    b.RemoveItems(1, 1);
    EXPECT_FALSE(a.Equals(b));
}

TEST(ArrayTest, HoldsStrings)
{
    NB::Array<NB::String> names;
    names.Append(NB::String(L"kick"));
    names.InsertAt(0, NB::String(L"snare"));
    NB::String removed;
    EXPECT_EQ(names.RemoveItem(0, removed), 1);
    EXPECT_TRUE(removed == L"snare");
    EXPECT_TRUE(names[0] == L"kick");
}

} // namespace NBTest
