/*
 * Checks a fixed-size cache that maps keys to slots and reuses the least recently used slot when
 * it is full. Lookup returns a reference to the slot, and the caller fills it when it is empty;
 * the tests compare slot addresses to see which one was chosen. Purge and Discard empty slots but
 * leave their keys indexed. A use clock, advanced by lookups, orders the slots and decides what a
 * purge drops.
 */
#include "NBFramework/Renderer/PurgableObjectCache.h"

#include <gtest/gtest.h>

namespace NBTest
{

namespace
{

class Thing : public virtual NB::LRefCountedObject
{
public:
    explicit Thing(int id) : mId(id) {}
    int mId = 0;
};

int KeyOf(const int& source) { return source; }

// Handles as the path cache keys them: bits 4 to 11 pick the bucket.
using Cache = NB::PurgableObjectCache<Thing, int, int, &KeyOf, 8, &NB::GetBits<8, 4, int>>;
using Entry = Cache::Entry;

// Shifted right by 4 these give 1, 2, 3 and 4, so the keys fall into different buckets.
constexpr int A = 0x10;
constexpr int B = 0x20;
constexpr int C = 0x30;
constexpr int D = 0x40;

// Looks the key up and builds its object when the slot is empty, as the renderers do.
NB::RCPtr<Thing>& Use(Cache& cache, int key)
{
    // This must stay a reference: assigning to a copy would leave the cache's slot empty.
    NB::RCPtr<Thing>& slot = cache.Lookup(key);
    if (!slot)
        slot = NB::RCPtr<Thing>(new Thing(key));
    return slot;
}

} // namespace

TEST(PurgableObjectCacheTest, ANewKeyInAFullCacheTakesTheLeastRecentlyUsedSlot)
{
    Cache cache(2);
    NB::RCPtr<Thing>* slotA = &Use(cache, A);
    NB::RCPtr<Thing>* slotB = &Use(cache, B);
    EXPECT_NE(slotA, slotB);

    NB::RCPtr<Thing>& slotC = cache.Lookup(C);
    EXPECT_EQ(&slotC, slotA);
    EXPECT_FALSE(slotC) << "a taken-over slot starts empty";
    // Discard returns 1 for a key that is not indexed and 0 for one that is.
    EXPECT_EQ(cache.Discard(A), 1) << "A left the index";
    slotC = NB::RCPtr<Thing>(new Thing(C));

    // C was looked up after B, so B is now the oldest and A comes back in B's slot.
    EXPECT_EQ(&Use(cache, A), slotB);
    EXPECT_EQ(cache.GetKeyCount(), 2);
}

TEST(PurgableObjectCacheTest, AnEmptySlotIsTakenBeforeTheLeastRecentlyUsedOne)
{
    Cache cache(3);
    NB::RCPtr<Thing>* slotA = &Use(cache, A);
    NB::RCPtr<Thing>* slotB = &Use(cache, B);
    Use(cache, C);
    *slotB = nullptr; // the caller did not keep B's object
    // A is older than B, yet B's slot goes first because reusing it loses no object.
    EXPECT_EQ(&cache.Lookup(D), slotB);
    EXPECT_EQ(cache.Discard(A), 0) << "A, the least recently used, stays";
    EXPECT_NE(slotA, slotB);
}

TEST(PurgableObjectCacheTest, LookupWithResetEmptiesTheSameSlot)
{
    Cache cache(2);
    NB::RCPtr<Thing>* slotA = &Use(cache, A);
    NB::RCPtr<Thing>& again = cache.Lookup(A, true);
    EXPECT_EQ(&again, slotA);
    EXPECT_FALSE(again);
}

TEST(PurgableObjectCacheTest, KeysSharingABucketKeepTheirOwnSlots)
{
    Cache cache(4);
    NB::RCPtr<Thing>& first = Use(cache, 0x10);
    // 0x1010 shifted right by 4 is 0x101, whose low eight bits are 1, the same as for 0x10.
    NB::RCPtr<Thing>& second = Use(cache, 0x1010); // same bits 4 to 11
    EXPECT_NE(&first, &second);
    EXPECT_EQ(cache.Lookup(0x10)->mId, 0x10);
    EXPECT_EQ(cache.Lookup(0x1010)->mId, 0x1010);
}

TEST(PurgableObjectCacheTest, PurgeDropsWhatWasNotLookedUpSinceTheMark)
{
    Cache cache(3);
    NB::RCPtr<Thing>* slotA = &Use(cache, A);
    Use(cache, B);
    // The clock still stands at B's lookup, so B's last use equals the mark and A's lies before
    // it.
    const uint32_t mark = cache.GetUseClock();
    Use(cache, C);

    EXPECT_EQ(cache.Purge(mark), 1);
    EXPECT_FALSE(*slotA);
    EXPECT_TRUE(cache.Lookup(B)) << "looked up when the clock reached the mark";
    EXPECT_TRUE(cache.Lookup(C));

    // The purged key keeps its slot and is rebuilt there.
    EXPECT_EQ(&cache.Lookup(A), slotA);
    EXPECT_EQ(cache.GetKeyCount(), 3);
}

TEST(PurgableObjectCacheTest, AnOwnerPurgingWithItsMarkDropsWhatWasUnusedSinceThePreviousPurge)
{
    Cache cache(3);
    Use(cache, A);
    Use(cache, B);
    cache.Purge(cache.GetPurgeMark());
    // Set after the purge, so that the next purge measures from here; set before it, the mark
    // would already drop A.
    cache.SetPurgeMark(cache.GetUseClock());
    Use(cache, B);
    // The count includes slots behind the mark that hold no object.
    EXPECT_EQ(cache.Purge(cache.GetPurgeMark()), 2) << "A and the never used third slot";
    EXPECT_TRUE(cache.Lookup(B));
}

TEST(PurgableObjectCacheTest, DiscardEmptiesACachedKeyAndKeepsIt)
{
    Cache cache(2);
    NB::RCPtr<Thing>* slotA = &Use(cache, A);
    EXPECT_EQ(cache.Discard(A), 0);
    EXPECT_FALSE(*slotA);
    EXPECT_EQ(cache.Discard(B), 1);
    // Discard empties the slot without unlinking the key, so A finds its old place.
    EXPECT_EQ(&cache.Lookup(A), slotA);
}

TEST(PurgableObjectCacheTest, TheSlotToTakeOverFollowsTheLeastRecentlyUsedRule)
{
    struct SlotState
    {
        bool mHasObject;
        int32_t mLastUse;
        uint32_t mUses;
    };
    struct Case
    {
        const char* mName;
        std::vector<SlotState> mSlots;
        uint32_t mClock;
        int mExpected;
    };
    // With the clock at 8, last uses 5, 2 and 7 lie 3, 6 and 1 back, so position 1 wins despite
    // its nine uses. Uses matter only between equal distances. In the wrap case the distances from
    // clock 5 are 4 and 5 - (-3) = 8, so the negative last use is the older one.
    const Case cases[] = {
        {"largest distance", {{true, 5, 1}, {true, 2, 9}, {true, 7, 1}}, 8, 1},
        {"equal distance: fewer uses", {{true, 3, 2}, {true, 3, 1}}, 8, 1},
        {"all equal: lowest position", {{true, 3, 1}, {true, 3, 1}}, 8, 0},
        {"an empty slot first", {{true, 1, 1}, {true, 2, 1}, {false, 7, 5}}, 8, 2},
        {"across the clock's wrap", {{true, 1, 1}, {true, -3, 1}}, 5, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<Entry> slots(c.mSlots.size());
        for (size_t index = 0; index < slots.size(); ++index)
        {
            // A slot described without an object keeps the null pointer it was constructed with.
            if (c.mSlots[index].mHasObject)
                slots[index].mObject = NB::RCPtr<Thing>(new Thing(0));
            slots[index].mLastUse = c.mSlots[index].mLastUse;
            slots[index].mUses = c.mSlots[index].mUses;
        }
        EXPECT_EQ(Cache::ChooseSlotToTakeOver(slots.data(), static_cast<int>(slots.size()), c.mClock),
                  c.mExpected)
            << c.mName;
    }
}

} // namespace NBTest
