/*
 * Checks the counted pointer arrays through LProbe, whose GetRefCount and static sAlive show how
 * many references the slots hold and whether a removed object is gone. sAlive outlives a single
 * test, so tests that use it compare with the value read at their start.
 */
#include "NBFramework/Utilities/Storage/ConstRCPtrArray.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"
#include "NBFramework/Utilities/Storage/tests/Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace NBTest
{

using ProbeArray = NB::ConstRCPtrArray<LProbe>;

// Returns the message of a std::out_of_range thrown by action, or an empty string when nothing is
// thrown; an exception of another kind passes on to GoogleTest.
static std::string ThrownText(const std::function<void()>& action)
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

TEST(ConstRCPtrArrayTest, EachSlotOwnsOneReference)
{
    const NB::RCPtr<LProbe> probe = LProbe::Create();
    {
        ProbeArray array;
        EXPECT_EQ(array.Append(probe), 1); // pointer arrays answer the new count
        EXPECT_EQ(array.InsertAt(0, probe), 2);
        // The local pointer and two slots make 1 + 2 = 3; copying the array adds two more.
        EXPECT_EQ(probe->GetRefCount(), 3);
        ProbeArray copy(array);
        EXPECT_EQ(probe->GetRefCount(), 5);
        EXPECT_EQ(array.InsertAt(3, probe), E_INVALIDARG);
        NB::ConstRCPtr<LProbe> out;
        EXPECT_EQ(array.RemoveItem(0, out), 1);
        EXPECT_EQ(probe->GetRefCount(), 5); // moved, not copied
        out.Reset();
        EXPECT_EQ(probe->GetRefCount(), 4);
    }
    EXPECT_EQ(probe->GetRefCount(), 1);
}

TEST(ConstRCPtrArrayTest, SetCountAddsNullSlotsAndReleasesRemovedOnes)
{
    const int aliveBefore = LProbe::sAlive;
    ProbeArray array;
    for (int i = 0; i < 3; ++i)
        array.Append(LProbe::Create(i));
    EXPECT_EQ(array.SetCount(5), 5);
    EXPECT_FALSE(array[3]);
    EXPECT_FALSE(array[4]);
    EXPECT_EQ(array[2]->mID, 2);
    // Filling the two null slots brings the live count to 3 + 2 = 5; the slots are the sole
    // owners, so SetCount(0) must destroy all five.
    for (int i = 3; i < 5; ++i)
        array[i] = LProbe::Create(i);
    EXPECT_EQ(LProbe::sAlive, aliveBefore + 5);
    EXPECT_EQ(array.SetCount(0), 0);
    EXPECT_EQ(LProbe::sAlive, aliveBefore);
}

TEST(ConstRCPtrArrayTest, RemoveItemOnABadIndexNamesTheInstance)
{
    ProbeArray array;
    NB::ConstRCPtr<LProbe> out;
    const std::string text = ThrownText([&] { array.RemoveItem(0, out); });
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(text.rfind("Out of Range : NB::ConstRCPtrArray<class NBTest::LProbe,1,0>::RemoveItem : ", 0),
              0u)
        << text;

    NB::RCPtrArray<LProbe> mutableArray;
    NB::RCPtr<LProbe> mutableOut;
    const std::string mutableText = ThrownText([&] { mutableArray.RemoveItem(-1, mutableOut); });
    EXPECT_EQ(mutableText.rfind("Out of Range : NB::RCPtrArray<class NBTest::LProbe,1,0>::RemoveItem : ", 0),
              0u)
        << mutableText;
}

TEST(ConstRCPtrArrayTest, RemoveLastOnAnEmptyArrayFails)
{
    ProbeArray array;
    // Starts out non-null, so the check below shows that the failed call also clears it.
    NB::ConstRCPtr<LProbe> out = LProbe::Create();
    EXPECT_EQ(array.RemoveLast(out), E_FAIL);
    EXPECT_FALSE(out);
    array.Append(LProbe::Create(7));
    EXPECT_EQ(array.RemoveLast(out), 0);
    EXPECT_EQ(out->mID, 7);
}

TEST(ConstRCPtrArrayTest, RemovesRangesAndSwapsValidIndexesOnly)
{
    NB::RCPtrArray<LProbe, 16, 16> array;
    for (int i = 0; i < 5; ++i)
        array.Append(LProbe::Create(i));
    // IDs 0 1 2 3 4 become 0 3 4, and the swap then gives 4 3 0. The refused range would need slot
    // 3, past the last one.
    EXPECT_EQ(array.RemoveItems(1, 2), 3);
    EXPECT_EQ(array.RemoveItems(2, 2), E_INVALIDARG);
    EXPECT_EQ(array.Swap(0, 2), S_OK);
    EXPECT_EQ(array.Swap(0, 3), E_INVALIDARG);
    EXPECT_EQ(array[0]->mID, 4);
    EXPECT_EQ(array[1]->mID, 3);
    EXPECT_EQ(array[2]->mID, 0);
    array[0]->mID = 40; // non-const access through RCPtrArray
    EXPECT_EQ(array.IndexOf(array[2].Get()), 2);
    EXPECT_EQ(array.IndexOf(static_cast<LProbe*>(nullptr)), -1);
}

TEST(ConstRCPtrArrayTest, AppendsAnotherArrayAndItself)
{
    ProbeArray a;
    a.Append(LProbe::Create(1));
    ProbeArray b;
    b.Append(LProbe::Create(2));
    EXPECT_EQ(a.AppendItems(b), 2);
    // Appending a to itself turns 1 2 into 1 2 1 2, so the probe with ID 2 sits in a twice and in
    // b once.
    EXPECT_EQ(a.AppendItems(a), 4);
    EXPECT_EQ(a[3]->mID, 2);
    EXPECT_EQ(b[0]->GetRefCount(), 3);
}

TEST(ConstRCPtrArrayTest, TaggableArrayIsItselfCounted)
{
    const int aliveBefore = LProbe::sAlive;
    {
        NB::RCPtr<NB::LRCPtrArray<LProbe>> list = NB::LRCPtrArray<LProbe>::Create();
        list->Append(LProbe::Create());
        EXPECT_EQ(list->GetRefCount(), 1);
    }
    EXPECT_EQ(LProbe::sAlive, aliveBefore);
}

} // namespace NBTest
