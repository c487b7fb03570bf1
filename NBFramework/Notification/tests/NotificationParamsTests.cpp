/*
 * Checks where notification payloads get their memory and what they hold on to. Payload classes
 * draw their blocks from a pool of their own and return them on release, while a derived class of
 * another size bypasses the pool. The pools outlive the single test, so the counts are compared
 * with values read at its start. The last two tests follow a payload's reference to a menu and its
 * way through a notification and back to its own type.
 */
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/Notification/Notification.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NB;

namespace
{

// A payload that adds fields to a pooled class, as item conditions do.
class LWiderConditionsParam : public LConditionsParam
{
public:
    static RCPtr<LWiderConditionsParam> Create()
    {
        return RCPtr<LWiderConditionsParam>(new LWiderConditionsParam);
    }
    // Four doubles make the object larger than the blocks of the base class's pool, which is what
    // sends it to the heap.
    double mExtraField[4] = {1, 2, 3, 4};
};

// A stand-in for a menu descriptor.
class LTestMenu : public virtual LRefCountedObject
{
};

// Rounds count up to a multiple of step, which must not be 0. For 40 and 32 it gives 71 / 32 * 32
// = 64, and a count of 64 stays 64.
size_t RoundUp(size_t count, size_t step) { return (count + step - 1) / step * step; }

} // namespace

TEST(NotificationParams, ReleasedPayloadsBlockIsReusedByTheNextOne)
{
    void* first = nullptr;
    {
        RCPtr<LValueParam> value = LValueParam::Create(0.25, 64.0);
        // Kept only to compare addresses. The payload is gone after this scope, so the pointer
        // must not be followed.
        first = value.Get();
    }
    RCPtr<LValueParam> again = LValueParam::Create(0.5, 128.0);
    EXPECT_EQ(static_cast<void*>(again.Get()), first);
    // The block held 0.25 and 64.0 before, so these checks show that reuse leaves nothing of the
    // old payload.
    EXPECT_EQ(again->mValue, 0.5);
    EXPECT_EQ(again->mMappedValue, 128.0);
}

TEST(NotificationParams, FortyLiveMouseButtonPayloadsMakeFortyBlocksKeptForReuse)
{
    LMouseButtonParam::Pool& pool = LMouseButtonParam::GetPool();
    size_t blocksBefore = pool.GetBlockCount();
    // The sums below need every block to be free at the start, because a payload alive elsewhere
    // would make the free count too small.
    ASSERT_EQ(pool.GetFreeCount(), blocksBefore) << "no mouse-button payload may be alive here";
    {
        std::vector<RCPtr<LMouseButtonParam>> alive;
        for (int i = 0; i < 40; ++i)
            alive.push_back(LMouseButtonParam::Create({i, -i}, 0, kMouseButtonLeft, kMouseButtonLeft));
        // Free blocks are used up before new ones are made: with 10 blocks at the start 30 are
        // added, with 50 none are and 10 stay free.
        EXPECT_EQ(pool.GetBlockCount(), std::max<size_t>(blocksBefore, 40));
        EXPECT_EQ(pool.GetFreeCount(), pool.GetBlockCount() - 40);
    }
    // Every block waits for reuse, in a list that grew in steps of 32 entries.
    EXPECT_EQ(pool.GetFreeCount(), pool.GetBlockCount());
    EXPECT_EQ(pool.GetFreeCapacity(), RoundUp(pool.GetFreeCount(), 32));
}

TEST(NotificationParams, DerivedPayloadOfAnotherSizeLivesOnTheHeap)
{
    LConditionsParam::Pool& pool = LConditionsParam::GetPool();
    size_t blocksBefore = pool.GetBlockCount();
    size_t freeBefore = pool.GetFreeCount();
    {
        RCPtr<LWiderConditionsParam> wider = LWiderConditionsParam::Create();
        wider->mOldConditions = 1;
        wider->mNewConditions = 3;
        EXPECT_EQ(wider->mExtraField[3], 4);
        EXPECT_EQ(pool.GetBlockCount(), blocksBefore);
    }
    EXPECT_EQ(pool.GetBlockCount(), blocksBefore);
    // The free count must not rise either, or a block of the wrong size would later be handed to
    // an ordinary payload.
    EXPECT_EQ(pool.GetFreeCount(), freeBefore);
}

TEST(NotificationParams, MenuActivationHoldsTheMenuUntilItIsReleased)
{
    RCPtr<LTestMenu> menu(new LTestMenu);
    {
        RCPtr<LMenuActivationParam> activation = LMenuActivationParam::Create(menu, -1);
        // One reference is the test's and the other the payload's. The cast below makes a
        // temporary one that ends with its statement, so the count is back to 1 after the scope.
        EXPECT_EQ(menu->GetRefCount(), 2);
        EXPECT_EQ(activation->mItemIndex, -1);
        EXPECT_TRUE(ConstRCPtr<LTestMenu>::CastFrom(activation->mMenu) == menu);
    }
    EXPECT_EQ(menu->GetRefCount(), 1);
}

TEST(NotificationParams, PayloadTravelsInANotificationAndCastsBack)
{
    ConstRCPtr<LNotification> notification =
        LNotification::Create(L"NID_VALUE_CHANGE", LValueParam::Create(1.0, 127.0));
    ASSERT_TRUE(notification);
    ConstRCPtr<LValueParam> value = ConstRCPtr<LValueParam>::CastFrom(notification->GetParam());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->mMappedValue, 127.0);
    // A cast to an unrelated payload class gives a null pointer, so a receiver can test for the
    // type it expects.
    EXPECT_FALSE(ConstRCPtr<LConditionsParam>::CastFrom(notification->GetParam()));
}
