/*
 * Checks NB::ArrayBuffer with plain number elements: what its editing calls return, what new slots
 * hold and which positions are refused. In each test one array goes through a fixed sequence, so
 * an expected value depends on the calls before it.
 */
#include "NBFramework/Utilities/Storage/ArrayBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace NBTest
{

TEST(ArrayBufferTest, GrowsWithZerosAndShiftsPlainElements)
{
    NB::ArrayBuffer<double, 1, 0> array;
    EXPECT_EQ(array.Append(1.5), 0);
    EXPECT_EQ(array.Append(2.5), 1);
    EXPECT_EQ(array.SetCount(4), 4);
    EXPECT_EQ(array[2], 0.0);
    EXPECT_EQ(array.InsertAt(1, array[0]), 1); // inserting an element of the array itself
    EXPECT_EQ(std::vector<double>(array.begin(), array.end()),
              (std::vector<double>{1.5, 1.5, 2.5, 0.0, 0.0}));
    // Leaves 2.5, 0, 0. After the next removal two elements remain, so a range starting at 2 is
    // refused.
    EXPECT_EQ(array.RemoveItems(0, 2), 3);
    double out = 0;
    EXPECT_EQ(array.RemoveItem(0, out), 2);
    EXPECT_EQ(out, 2.5);
    EXPECT_EQ(array.RemoveItems(2, 1), E_INVALIDARG);
    EXPECT_EQ(array.InsertAt(3, 1.0), E_INVALIDARG);
    EXPECT_THROW(array.ElementAt(2), std::out_of_range);
}

TEST(ArrayBufferTest, AppendsItselfAndSwaps)
{
    NB::ArrayBuffer<unsigned int, 4, 1600> indexes;
    for (unsigned int i = 0; i < 3; ++i)
        indexes.Append(i);
    EXPECT_EQ(indexes.AppendItems(indexes), 6);
    EXPECT_EQ(indexes.Swap(0, 5), S_OK);
    EXPECT_EQ(indexes.Swap(0, 6), E_INVALIDARG);
    EXPECT_EQ(std::vector<unsigned int>(indexes.begin(), indexes.end()),
              (std::vector<unsigned int>{2, 1, 2, 0, 1, 0}));
    // The swap of both ends left a 2 in front, so the first 0 is now at index 3.
    EXPECT_EQ(indexes.IndexOf(0u), 3);
}

} // namespace NBTest
