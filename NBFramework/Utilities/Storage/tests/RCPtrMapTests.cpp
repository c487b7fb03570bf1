/*
 * Exercises a map whose keys and values are both counted objects. Lookup goes by the identity of
 * the key object, not its content, and the map's own references keep keys and values alive until
 * they are cleared, which the probe's live count makes measurable.
 */
#include "NBFramework/Utilities/Storage/RCPtrMap.h"
#include "NBFramework/Utilities/Storage/tests/Probe.h"

#include <gtest/gtest.h>

namespace NBTest
{

TEST(RCPtrMapTest, MapsKeyObjectsByIdentity)
{
    NB::RCPtrMap<LProbe, LProbe> map;
    const NB::RCPtr<LProbe> keyA = LProbe::Create(1);
    const NB::RCPtr<LProbe> keyB = LProbe::Create(1); // equal content, another object
    EXPECT_TRUE(map.Set(keyA, LProbe::Create(10)));
    EXPECT_TRUE(map.Set(keyB, LProbe::Create(20)));
    // False because keyA is present already; its value is replaced all the same, as the 11 below
    // shows.
    EXPECT_FALSE(map.Set(keyA, LProbe::Create(11)));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Find(keyA)->mID, 11);
    EXPECT_EQ(map.Find(keyB)->mID, 20);
    EXPECT_FALSE(map.Find(LProbe::Create(1)));
    EXPECT_TRUE(map.Remove(keyA));
    EXPECT_FALSE(map.Find(keyA));
    EXPECT_FALSE(map.Set(NB::ConstRCPtr<LProbe>(), LProbe::Create()));
}

TEST(RCPtrMapTest, HoldsReferencesUntilCleared)
{
    const int aliveBefore = LProbe::sAlive;
    NB::RCPtrMap<LProbe, LProbe> map;
    for (int i = 0; i < 300; ++i)
        map.Set(LProbe::Create(i), LProbe::Create(i));
    EXPECT_EQ(map.GetCount(), 300);
    EXPECT_EQ(LProbe::sAlive, aliveBefore + 600);
    map.Clear();
    EXPECT_EQ(LProbe::sAlive, aliveBefore);
}

} // namespace NBTest
