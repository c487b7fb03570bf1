/*
 * Checks an array of strings through its searches and its position checks. Find compares text from
 * the front, while FindByBuffer compares buffer addresses from the back. Calls that change the
 * array return an index or a count on success and an error code for a bad position.
 */
#include "NBFramework/Utilities/Storage/StringArray.h"

#include <gtest/gtest.h>

namespace NBTest
{

using NB::String;

TEST(StringArrayTest, FindMatchesByTextOrCaseInsensitively)
{
    NB::StringArray array;
    EXPECT_EQ(array.Find(String(L"a")), -1);
    array.Append(String(L"Kit"));
    array.Append(String(L"kit"));
    array.Append(String());
    const struct
    {
        const wchar_t* text;
        bool caseSensitive;
        int index;
    } cases[] = {
        {L"kit", true, 1}, {L"KIT", true, -1}, {L"KIT", false, 0}, {L"", true, 2}, {L"none", false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(array.Find(String(c.text), c.caseSensitive), c.index) << c.text;
}

TEST(StringArrayTest, FindByBufferSearchesFromTheEnd)
{
    NB::StringArray array;
    const String shared(L"same");
    array.Append(shared);
    array.Append(String(L"other"));
    array.Append(shared);
    // Entries 0 and 2 share one buffer, so the later one is reported; an equal literal lives at
    // another address and is not found.
    EXPECT_EQ(array.FindByBuffer(shared.GetData()), 2);
    EXPECT_EQ(array.FindByBuffer(L"same"), -1);
}

TEST(StringArrayTest, InsertAndRemoveCheckTheirPositions)
{
    NB::StringArray array;
    EXPECT_EQ(array.InsertAt(1, String(L"x")), E_INVALIDARG);
    EXPECT_EQ(array.InsertAt(0, String(L"b")), 0);
    EXPECT_EQ(array.InsertAt(0, String(L"a")), 0);
    EXPECT_EQ(array.Append(String(L"c")), 2);
    // Items 1 to 3 are asked for but the last index is 2, so nothing is removed.
    EXPECT_EQ(array.RemoveItems(1, 3), E_INVALIDARG);
    EXPECT_EQ(array.RemoveItems(1, 1), 2);
    EXPECT_TRUE(array[1] == L"c");
    EXPECT_EQ(array.SetCount(4), 4);
    EXPECT_TRUE(array[3].IsEmpty());
    EXPECT_THROW(array.ElementAt(4), std::out_of_range);
    EXPECT_EQ(array.Clear(), S_OK);
    EXPECT_EQ(array.GetCount(), 0);
}

} // namespace NBTest
