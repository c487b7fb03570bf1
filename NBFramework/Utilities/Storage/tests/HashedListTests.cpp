/*
 * Checks a hashed list of textures keyed by HandleOf, with GetBits<8, 4> choosing the bucket from
 * bits 4 to 11 of the key. Entries are therefore told apart by the full key, not by the bucket.
 */
#include "NBFramework/Utilities/Storage/HashedList.h"

#include <gtest/gtest.h>

namespace NBTest
{

struct Texture
{
    int mHandle = 0;
    int mWidth = 0;
};

static int HandleOf(const Texture& texture) { return texture.mHandle; }

using TextureList = NB::HashedList<Texture, int, &HandleOf, 8, &NB::GetBits<8, 4, int>>;

TEST(HashedListTest, GetBitsTakesEightBitsFromTheShift)
{
    // 0x1234 shifted right by 4 is 0x123, and its low eight bits are 0x23.
    EXPECT_EQ((NB::GetBits<8, 4, int>(0x1234)), 0x23u);
    EXPECT_EQ((NB::GetBits<8, 0, long>(0x1234)), 0x34u);
    EXPECT_EQ((NB::GetBits<8, 4, int>(-1)), 0xFFu);
}

TEST(HashedListTest, SetTwiceWithTheSameKeyKeepsOneEntry)
{
    TextureList list;
    EXPECT_TRUE(list.Set({0x10, 1}));
    // False means that the key was already there; the entry is replaced, so the width becomes 2.
    EXPECT_FALSE(list.Set({0x10, 2}));
    EXPECT_EQ(list.GetCount(), 1);
    const Texture* found = list.Find(0x10);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->mWidth, 2);
}

TEST(HashedListTest, KeysOfOneBucketStayApart)
{
    TextureList list;
    // 0x10, 0x1010 and 0x2010 share bits 4-11, so they share a bucket.
    for (int handle : {0x10, 0x1010, 0x2010})
        list.Set({handle, handle / 16});
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Find(0x1010)->mWidth, 0x101);
    EXPECT_TRUE(list.Remove(0x1010));
    EXPECT_FALSE(list.Remove(0x1010));
    EXPECT_EQ(list.GetCount(), 2);
    Texture fallback{-1, -1};
    // A failed search answers the caller's fallback pointer itself, or null when none is given.
    EXPECT_EQ(list.Find(0x1010, &fallback), &fallback);
    EXPECT_EQ(list.Find(0x2010)->mWidth, 0x201);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Find(0x10), nullptr);
}

} // namespace NBTest
