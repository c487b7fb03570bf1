/*
 * Checks the interned notification names and the recycling pool behind LNotification. The name
 * tests compare ids as pointers, since equal texts must give one address. The pool tests release
 * notifications and then look at object addresses, the pool count and the number of live payloads
 * to tell reuse from destruction. The recycling switch and the payload counter are process-wide,
 * so the fixture resets the switch around each pool test, and payload checks measure the
 * difference from a starting value.
 */
#include "NBFramework/Notification/Notification.h"

#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace NB;
using namespace NBTest;

namespace
{

// Switching recycling off also empties the pool, so each test starts from a pool count of 0 and
// leaves no pooled object to the next one. Without this the exact counts and addresses below would
// depend on test order.
class NotificationPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { LNotification::EnableRecycling(false); }
    void TearDown() override { LNotification::EnableRecycling(false); }
};

} // namespace

TEST(NotificationNames, EqualTextsGiveOneIdAndAnIdInternsToItself)
{
    const wchar_t* first = InternNotificationName(L"NID_IDLE");
    // The temporary string has the same text at another address and is gone after this statement,
    // so the ids can only match if the text was compared and the returned pointer does not refer
    // to the caller's buffer.
    const wchar_t* second = InternNotificationName(std::wstring(L"NID_IDLE").c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(InternNotificationName(first), first);
    EXPECT_STREQ(first, L"NID_IDLE");
}

TEST(NotificationNames, ComparisonIsCaseSensitive)
{
    EXPECT_NE(InternNotificationName(L"NID_IDLE"), InternNotificationName(L"nid_idle"));
}

TEST(NotificationNames, GetNameGivesTheTextOfAnIdAndNothingForOtherPointers)
{
    const wchar_t* id = InternNotificationName(L"NID_NAME_LOOKUP");
    EXPECT_TRUE(LNotification::GetName(id) == L"NID_NAME_LOOKUP");
    // Same text as the interned name but a different address: GetName must recognise the id
    // pointer itself, not equal characters.
    const wchar_t notInterned[] = L"NID_NAME_LOOKUP";
    EXPECT_TRUE(LNotification::GetName(notInterned).IsEmpty());
    EXPECT_TRUE(LNotification::GetName(nullptr).IsEmpty());
}

TEST(NotificationNames, ThreadsInterningTheSameNamesAgreeOnTheIds)
{
    constexpr int kThreads = 4;
    constexpr int kNames = 64;
    // The outer vector gets its full size before any thread starts, and thread t appends only to
    // ids[t], so the threads share no vector that changes and need no lock here.
    std::vector<std::vector<const wchar_t*>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &ids]
            {
                for (int n = 0; n < kNames; ++n)
                {
                    const std::wstring name = L"NID_THREADED_" + std::to_wstring(n);
                    ids[t].push_back(InternNotificationName(name.c_str()));
                }
            });
    }
    // All writers must have finished before the id lists are read below.
    for (std::thread& thread : threads)
        thread.join();
    // Compares pointer values position by position: entry n of each list came from the same text,
    // so one name interned twice under a race would show up here.
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(ids[t], ids[0]);
}

TEST_F(NotificationPoolTest, NullOrEmptyNameGivesNoIdAndNoNotificationInEveryPoolState)
{
    struct Case
    {
        bool recycling;
        bool poolFilled;
    };
    // There is no {false, true} case, because a released notification enters the pool only while
    // recycling is on.
    const Case cases[] = {{false, false}, {true, false}, {true, true}};
    for (const Case& c : cases)
    {
        LNotification::EnableRecycling(c.recycling);
        // The result is discarded, so its only reference goes at the end of the statement and the
        // object lands in the pool.
        if (c.poolFilled)
            LNotification::Create(L"NID_FILLER");
        ASSERT_EQ(LNotification::GetFreePoolCount() > 0, c.poolFilled);
        EXPECT_EQ(InternNotificationName(nullptr), nullptr);
        EXPECT_EQ(InternNotificationName(L""), nullptr);
        EXPECT_FALSE(LNotification::Create(nullptr));
        EXPECT_FALSE(LNotification::Create(L""));
        EXPECT_FALSE(LNotification::Allocate(L"", Payload(1)));
        // Empties the pool again, so that the filler of one case cannot be counted in the next.
        LNotification::EnableRecycling(false);
    }
}

TEST_F(NotificationPoolTest, RecyclingReusesTheReleasedObjectWithNewIdAndPayload)
{
    LNotification::EnableRecycling(true);
    // Counted from here: payloads of earlier tests may still be held (a latest-only mark, a queue).
    const int payloadsBefore = CountedPayload::sAlive;
    ConstRCPtr<LNotification> first = LNotification::Create(L"NID_FIRST", Payload(1));
    // Kept only for comparing addresses; it holds no reference, so the Reset below still releases
    // the last one.
    const LNotification* address = first.Get();
    ASSERT_EQ(CountedPayload::sAlive, payloadsBefore + 1);
    first.Reset();
    EXPECT_EQ(CountedPayload::sAlive, payloadsBefore) << "the payload goes when the notification is recycled";
    EXPECT_EQ(LNotification::GetFreePoolCount(), 1);

    ConstRCPtr<LNotification> second = LNotification::Create(L"NID_SECOND", Payload(2));
    EXPECT_EQ(second.Get(), address);
    EXPECT_EQ(second->mID, InternNotificationName(L"NID_SECOND"));
    EXPECT_EQ(PayloadValue(second), 2);
    // Reuse must restart the count: 1 stands for the reference held by second, with nothing left
    // over from the object's first life.
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(LNotification::GetFreePoolCount(), 0);
}

TEST_F(NotificationPoolTest, ReusedNotificationCreatedWithoutPayloadHasNone)
{
    LNotification::EnableRecycling(true);
    // Released at once, so the single pooled object is the one that carried payload 7 and the next
    // Create takes it. A payload that was not cleared would show up there.
    LNotification::Create(L"NID_WITH_PAYLOAD", Payload(7));
    ConstRCPtr<LNotification> reused = LNotification::Create(L"NID_WITHOUT_PAYLOAD");
    EXPECT_FALSE(reused->mParam);
}

TEST_F(NotificationPoolTest, WithoutRecyclingAReleasedNotificationIsDestroyedWithItsPayload)
{
    const int payloadsBefore = CountedPayload::sAlive;
    ConstRCPtr<LNotification> notification = LNotification::Create(L"NID_PLAIN", Payload(3));
    ASSERT_EQ(CountedPayload::sAlive, payloadsBefore + 1);
    notification.Reset();
    EXPECT_EQ(CountedPayload::sAlive, payloadsBefore);
    EXPECT_EQ(LNotification::GetFreePoolCount(), 0);
}

TEST_F(NotificationPoolTest, SwitchingRecyclingOffDestroysEveryPooledNotification)
{
    LNotification::EnableRecycling(true);
    // Holding all ten at once forces ten separate objects. Releasing each one inside the loop
    // would let the next Create reuse it, and the pool would never hold more than one.
    std::vector<ConstRCPtr<LNotification>> alive;
    for (int i = 0; i < 10; ++i)
        alive.push_back(LNotification::Create(L"NID_POOLED", Payload(i)));
    alive.clear();
    ASSERT_EQ(LNotification::GetFreePoolCount(), 10);

    LNotification::EnableRecycling(false);
    EXPECT_EQ(LNotification::GetFreePoolCount(), 0);
    // With the pool gone, Create must still deliver an object, and releasing that object must not
    // put it into the pool.
    ConstRCPtr<LNotification> fresh = LNotification::Create(L"NID_POOLED");
    ASSERT_TRUE(fresh);
    fresh.Reset();
    EXPECT_EQ(LNotification::GetFreePoolCount(), 0);
}

TEST_F(NotificationPoolTest, PoolIsUsedLastInFirstOut)
{
    LNotification::EnableRecycling(true);
    ConstRCPtr<LNotification> a = LNotification::Create(L"NID_A");
    ConstRCPtr<LNotification> b = LNotification::Create(L"NID_B");
    const LNotification* addressA = a.Get();
    const LNotification* addressB = b.Get();
    // The release order decides the result: a goes in first and b lies on top, so c receives b's
    // address and d receives a's.
    a.Reset();
    b.Reset();
    ConstRCPtr<LNotification> c = LNotification::Create(L"NID_C");
    ConstRCPtr<LNotification> d = LNotification::Create(L"NID_D");
    EXPECT_EQ(c.Get(), addressB);
    EXPECT_EQ(d.Get(), addressA);
}
