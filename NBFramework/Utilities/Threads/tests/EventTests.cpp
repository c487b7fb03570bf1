/*
 * Pins down when Event, TrafficLight and LEvent lose their signal, and how EventPool turns a wait
 * on several events into an index. Apart from two pool tests, the waits use a timeout of 0 and
 * merely poll the current state, so no second thread is needed.
 */
#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/EventPool.h"

#include <gtest/gtest.h>

TEST(Event, ManualResetEventStaysSignalledAfterWaitUntilReset)
{
    NB::Event event(false);
    EXPECT_EQ(event.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(event.Set());
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
    EXPECT_TRUE(event.IsSignaled());
    ASSERT_TRUE(event.Reset());
    EXPECT_FALSE(event.IsSignaled());
}

TEST(Event, AutoResetEventIsConsumedByIsSignaled)
{
    // The argument selects auto-reset: with true one successful wait uses up the signal, with
    // false it stays until Reset.
    NB::Event event(true);
    EXPECT_FALSE(event.IsSignaled());
    event.Set();
    EXPECT_TRUE(event.IsSignaled());
    EXPECT_FALSE(event.IsSignaled());
}

TEST(Event, TrafficLightIsManualResetAndGivesTheSystemsResults)
{
    NB::TrafficLight light;
    EXPECT_FALSE(light.IsSignaled());
    // Compared with 0 rather than TRUE, as the system promises only a nonzero value for success.
    EXPECT_NE(light.Set(), 0);
    EXPECT_TRUE(light.IsSignaled());
    EXPECT_TRUE(light.IsSignaled());
    EXPECT_NE(light.Reset(), 0);
    EXPECT_FALSE(light.IsSignaled());
}

TEST(LEvent, IsCountedAutoResetAndStartsUnsignalled)
{
    NB::ConstRCPtr<NB::LEvent> event = NB::LEvent::Create();
    EXPECT_EQ(event->GetRefCount(), 1);
    EXPECT_EQ(event->Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
    event->Set();
    EXPECT_EQ(event->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(event->Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(EventPool, WaitAnyGivesTheSignalledIndexAndConsumesItsSignal)
{
    NB::EventPool pool(4);
    ASSERT_EQ(pool.GetCount(), 4u);
    pool.GetEvent(2)->Set();
    EXPECT_EQ(pool.WaitAny(0), 2);
    EXPECT_FALSE(pool.GetEvent(2)->IsSignaled());
}

TEST(EventPool, WaitAnyWithNothingSignalledTimesOutWithMinusOne)
{
    NB::EventPool pool(3);
    EXPECT_EQ(pool.WaitAny(20), -1);
}

TEST(EventPool, HoldsAtMostTheSystemsLimitOfOneWait)
{
    NB::EventPool pool(100);
    // The request for 100 is cut down, not refused. Signalling the last event then shows that the
    // wait covers the highest index too.
    EXPECT_EQ(pool.GetCount(), NB::EventPool::kMaxCount);
    pool.GetEvent(NB::EventPool::kMaxCount - 1)->Set();
    EXPECT_EQ(pool.WaitAny(0), static_cast<int>(NB::EventPool::kMaxCount - 1));
}

TEST(EventPool, EmptyPoolNeverReportsAnIndex)
{
    NB::EventPool pool(0);
    // With nothing to wait for, even an endless timeout must return at once.
    EXPECT_EQ(pool.WaitAny(INFINITE), -1);
}
