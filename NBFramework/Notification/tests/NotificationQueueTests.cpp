/*
 * Covers the queue that takes notifications from any thread and delivers them later, together with
 * the ring that stores its entries and the named centres that combine a queue with a distributor.
 * Posting only stores a notification; ProcessQueue hands the waiting ones to the distributor,
 * which calls the clients, and returns whether more are waiting. Recording clients write their
 * deliveries to a shared log, which the tests compare for order, payload and source. The later
 * tests post from worker threads while the test's thread drains, and check the message that wakes
 * a draining thread. The centre manager and the recycling switch are shared by the whole process,
 * so each test has to put them back.
 */
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Notification/NotificationQueue.h"
#include "NBFramework/Notification/RCPtrQueue.h"

#include "NotificationTestSupport.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

using namespace NB;
using namespace NBTest;

namespace
{

constexpr wchar_t kStatus[] = L"NID_SET_STATUS_TEXT";
constexpr wchar_t kWork[] = L"NID_WORK_DONE";

class QueueTest : public ::testing::Test
{
protected:
    // A queue without a distributor refuses posts with E_FAIL, so this has to come before a test
    // uses mQueue.
    void SetUp() override { mQueue->SetDistributor(mDistributor); }

    void TearDown() override
    {
        mQueue->Shutdown();
        // Later tests must start without centres; one of them expects a count of exactly 1 after
        // making its own.
        LNotificationCenterManager::ReleaseInstance();
        // Recycling is a process-wide switch that some tests turn on, and it must not leak into
        // the next one.
        LNotification::EnableRecycling(false);
    }

    RCPtr<RecordingClient> MakeClient(const char* name)
    {
        return RCPtr<RecordingClient>(new RecordingClient(&mLog, name));
    }

    // Clients keep the address of this log. It is declared first and therefore destroyed last,
    // after the distributor and the queue.
    std::vector<Delivery> mLog;
    RCPtr<LNotificationDistributor> mDistributor{new LNotificationDistributor};
    RCPtr<LNotificationQueue> mQueue{new LNotificationQueue};
};

// A queue that reports its destruction.
class WatchedQueue : public LNotificationQueue
{
public:
    // The flag belongs to the caller and has to outlive the queue, because the destructor writes
    // to it.
    explicit WatchedQueue(bool* destroyed) : mDestroyed(destroyed) {}
    ~WatchedQueue() override { *mDestroyed = true; }

private:
    bool* mDestroyed;
};

class Payloadless : public virtual LRefCountedObject
{
};

} // namespace

TEST(RCPtrQueue, GrowsByOneSlotWhenFullAndKeepsTheOrderAtEveryRingPosition)
{
    // Rotating the read position first puts the free slot at each place of the ring in turn.
    for (int rotation = 0; rotation < 4; ++rotation)
    {
        // A ring keeps one slot free, so four slots hold three entries. The fourth entry already
        // makes it grow, and ten entries end in eleven slots.
        RCPtrQueue<LRefCountedObject, 4> ring;
        for (int i = 0; i < rotation; ++i)
        {
            ring.Enqueue(new Payloadless);
            ring.Dequeue();
        }
        // Plain addresses are enough to tell the entries apart: the ring holds all ten alive
        // together, so no address can occur twice.
        std::vector<const LRefCountedObject*> entered;
        for (int i = 0; i < 10; ++i)
        {
            ConstRCPtr<LRefCountedObject> entry(new Payloadless);
            entered.push_back(entry.Get());
            EXPECT_EQ(ring.Enqueue(entry), 0);
        }
        EXPECT_EQ(ring.GetCount(), 10u) << "rotation " << rotation;
        EXPECT_EQ(ring.GetSlotCount(), 11u) << "rotation " << rotation;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(ring.Dequeue().Get(), entered[i]) << "rotation " << rotation << ", entry " << i;
        EXPECT_EQ(ring.GetCount(), 0u);
    }
}

TEST(RCPtrQueue, DequeueFromAnEmptyRingRaisesTheRuntimeError)
{
    RCPtrQueue<LNotification, 256> ring;
    try
    {
        ring.Dequeue();
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        // The text names the element type and the starting slot count, so both are part of what is
        // checked here.
        EXPECT_THAT(
            error.what(),
            ::testing::StartsWith("Runtime Error : NB::RCPtrQueue<class NB::LNotification,256>::Dequeue : "));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("RCPtrQueue"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr(" : Line "));
    }
}

TEST_F(QueueTest, ThreeHundredPostsGrowTheRingAndArriveInOrder)
{
    RCPtr<RecordingClient> client = MakeClient("A");
    client->Subscribe(mDistributor, kWork);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(mQueue->CreateAndPost(kWork, Payload(i)), 0);
    EXPECT_EQ(mQueue->GetCount(), 300u);
    // The ring grew one slot at a time to the 300 entries plus the slot it keeps free.
    EXPECT_EQ(mQueue->GetSlotCount(), 301u);
    EXPECT_TRUE(mLog.empty()) << "posting delivers nothing by itself";

    EXPECT_FALSE(mQueue->ProcessQueue(false));
    ASSERT_EQ(mLog.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(mLog[i].payload, i);
    EXPECT_EQ(mLog[0].source, mDistributor.Get());
}

TEST_F(QueueTest, EachPostIsDeliveredExactlyOnce)
{
    RCPtr<RecordingClient> client = MakeClient("A");
    client->Subscribe(mDistributor, kWork);
    mQueue->CreateAndPost(kWork, Payload(1));
    mQueue->ProcessQueue(false);
    mQueue->CreateAndPost(kWork, Payload(2));
    mQueue->ProcessQueue(false);
    // A third pass over an empty queue must not deliver the last notification again.
    mQueue->ProcessQueue(false);
    EXPECT_EQ(PayloadsOf(mLog), (std::vector<int>{1, 2}));
}

TEST_F(QueueTest, RefusesNullAlreadyQueuedAndUndeliverableNotifications)
{
    ConstRCPtr<LNotification> notification = LNotification::Create(kWork);
    EXPECT_EQ(mQueue->Post(notification), 0);
    // The queued mark sits on the notification itself, so one object cannot wait twice. Posting
    // the same content again takes a second notification.
    EXPECT_EQ(mQueue->Post(notification), E_INVALIDARG) << "already queued";
    EXPECT_EQ(mQueue->Post(nullptr), E_INVALIDARG);
    EXPECT_EQ(mQueue->CreateAndPost(L""), E_INVALIDARG);
    EXPECT_EQ(mQueue->CreateAndPost(nullptr), E_INVALIDARG);

    RCPtr<LNotificationQueue> undelivered(new LNotificationQueue);
    ConstRCPtr<LNotification> other = LNotification::Create(kWork);
    // There is no distributor to deliver to, which gives E_FAIL, whereas a bad argument gives
    // E_INVALIDARG.
    EXPECT_EQ(undelivered->Post(other), E_FAIL);
    EXPECT_FALSE(other->IsQueued()) << "a refused notification is not marked";
    EXPECT_EQ(mQueue->GetCount(), 1u);
}

TEST_F(QueueTest, SetDistributorOnlyOnceAndNeverAfterShutdown)
{
    // SetUp has already set this distributor. Setting it again is refused even though it is the
    // same one, while null is accepted.
    EXPECT_EQ(mQueue->SetDistributor(mDistributor), E_FAIL);
    EXPECT_EQ(mQueue->SetDistributor(nullptr), 0);
    RCPtr<LNotificationQueue> other(new LNotificationQueue);
    other->Shutdown();
    EXPECT_EQ(other->SetDistributor(mDistributor), E_FAIL);
    EXPECT_EQ(other->CreateAndPost(kWork), E_FAIL);
    // After Shutdown the queue hands out no receiver, so callers have to be ready for a null
    // pointer.
    EXPECT_FALSE(other->GetPostingReceiver());
}

TEST_F(QueueTest, NotificationPostedByAReceiverWaitsForTheNextPass)
{
    RCPtr<RecordingClient> client = MakeClient("A");
    client->Subscribe(mDistributor, kWork);
    client->SetAction(
        [this](RecordingClient& self, const RCPtr<LNotificationDistributor>&,
               const ConstRCPtr<LNotification>& n)
        {
            // The check on payload 1 stops the chain, since payload 2 would otherwise post a
            // further one in each pass.
            if (PayloadValue(n) == 1)
                mQueue->CreateAndPost(kWork, Payload(2));
        });
    mQueue->CreateAndPost(kWork, Payload(1));

    // A pass covers what was waiting when it began. The result true tells the caller that the
    // notification posted meanwhile needs another pass.
    EXPECT_TRUE(mQueue->ProcessQueue(false));
    EXPECT_EQ(PayloadsOf(mLog), (std::vector<int>{1}));
    EXPECT_FALSE(mQueue->ProcessQueue(false));
    EXPECT_EQ(PayloadsOf(mLog), (std::vector<int>{1, 2}));
}

TEST_F(QueueTest, NestedDrainDeliversOnlyIdle)
{
    RCPtr<RecordingClient> worker = MakeClient("Worker"), idle = MakeClient("Idle");
    worker->Subscribe(mDistributor, kWork);
    idle->Subscribe(mDistributor, NID_IDLE);
    worker->SetAction(
        [this](RecordingClient&, const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>& n)
        {
            if (PayloadValue(n) == 1)
            {
                // This call runs inside a delivery of the outer pass. It sends the idle
                // notification but leaves payload 2 alone, so a receiver is not entered again with
                // queued work.
                EXPECT_TRUE(mQueue->ProcessQueue(true)) << "the second post still waits";
            }
        });
    mQueue->CreateAndPost(kWork, Payload(1));
    mQueue->CreateAndPost(kWork, Payload(2));

    mQueue->ProcessQueue(false);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"Worker", "Idle", "Worker"}));
    // Idle carries no payload and is logged as -1. It falls between 1 and 2 because the outer pass
    // goes on once the nested call returns.
    EXPECT_EQ(PayloadsOf(mLog), (std::vector<int>{1, -1, 2}));
}

TEST_F(QueueTest, LatestOnlyClientHearsOnlyTheNewestOfTheWaitingNotifications)
{
    RCPtr<RecordingClient> statusBar = MakeClient("StatusBar"), every = MakeClient("Every");
    statusBar->Subscribe(mDistributor, kStatus, NotificationMaskLatestOnly);
    every->Subscribe(mDistributor, kStatus);
    for (int i = 1; i <= 3; ++i)
        mQueue->CreateAndPost(kStatus, Payload(i));

    mQueue->ProcessQueue(false);
    // "Every" registered last, so it hears each notification first.
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"Every", "Every", "Every", "StatusBar"}));
    // The first two texts go to "Every" alone. The third is the newest, so both clients hear it,
    // which gives 1, 2, 3, 3.
    EXPECT_EQ(PayloadsOf(mLog), (std::vector<int>{1, 2, 3, 3}));

    mLog.clear();
    // A single waiting notification is the newest of its name, so the latest-only client hears it
    // again after the earlier pass.
    mQueue->CreateAndPost(kStatus, Payload(4));
    mQueue->ProcessQueue(false);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"Every", "StatusBar"}));
}

TEST_F(QueueTest, ClearDropsWithoutDeliveringAndTheNotificationMayBePostedAgain)
{
    RCPtr<RecordingClient> client = MakeClient("A");
    client->Subscribe(mDistributor, kWork);
    ConstRCPtr<LNotification> notification = LNotification::Create(kWork, Payload(9));
    mQueue->Post(notification);
    // The result is false because nothing is left waiting. Clearing also takes the queued mark
    // off, without which the second Post would be refused.
    EXPECT_FALSE(mQueue->Clear());
    EXPECT_FALSE(notification->IsQueued());
    EXPECT_EQ(mQueue->GetCount(), 0u);
    EXPECT_EQ(mQueue->Post(notification), 0);
    mQueue->ProcessQueue(false);
    EXPECT_EQ(PayloadsOf(mLog), (std::vector<int>{9}));
}

TEST_F(QueueTest, ANotificationHeldByTheQueueIsRecycledOnlyAfterDelivery)
{
    LNotification::EnableRecycling(true);
    RCPtr<RecordingClient> client = MakeClient("A");
    client->Subscribe(mDistributor, kWork);
    // Both counts are process-wide and may start above 0, so the checks below look only at the
    // difference.
    const int pooledBefore = LNotification::GetFreePoolCount();
    const int payloadsBefore = CountedPayload::sAlive;
    ConstRCPtr<LNotification> notification = LNotification::Create(kWork, Payload(4));
    mQueue->Post(notification);
    // From here the queue holds the only reference. Neither the notification nor its payload may
    // be given back before it has been delivered.
    notification.Reset();
    EXPECT_EQ(LNotification::GetFreePoolCount(), pooledBefore);
    EXPECT_EQ(CountedPayload::sAlive, payloadsBefore + 1);

    mQueue->ProcessQueue(false);
    EXPECT_EQ(PayloadsOf(mLog), (std::vector<int>{4}));
    EXPECT_EQ(LNotification::GetFreePoolCount(), pooledBefore + 1);
    EXPECT_EQ(CountedPayload::sAlive, payloadsBefore);
}

TEST_F(QueueTest, PostingReceiverRepostsACopyForDeliveryThroughTheQueue)
{
    RCPtr<LNotificationDistributor> sender(new LNotificationDistributor);
    RCPtr<LNotificationQueue::LPostingReceiver> receiver = mQueue->GetPostingReceiver();
    // The receiver is an ordinary client of the sender that turns what it hears into posts to
    // mQueue, linking one distributor to another's queue.
    ASSERT_EQ(sender->RegisterClient(receiver, kWork, 0), 0);
    RCPtr<RecordingClient> client = MakeClient("A");
    client->Subscribe(mDistributor, kWork);

    ConstRCPtr<LNotification> original = LNotification::Create(kWork, Payload(6));
    EXPECT_EQ(sender->Notify(original), 0);
    EXPECT_TRUE(mLog.empty());
    EXPECT_FALSE(original->IsQueued()) << "a copy is posted, not the notification received";
    mQueue->ProcessQueue(false);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].payload, 6);
    // The client sees the queue's own distributor as the source and not the sender that first gave
    // the notification.
    EXPECT_EQ(mLog[0].source, mDistributor.Get());

    // A receiver that refuses to unsubscribe stays registered when the sender detaches.
    sender->DetachAllClients();
    EXPECT_TRUE(sender->HasClient(receiver.Get()));
    // The refusal is what keeps the link: detaching all clients asks each to unsubscribe, and this
    // one says no.
    EXPECT_EQ(receiver->Unsubscribe(sender, kWork), E_FAIL);

    mQueue->Shutdown();
    // The receiver outlives the queue's working life. It still answers 0, so the sender sees no
    // failure, but nothing is stored.
    EXPECT_EQ(sender->Notify(LNotification::Create(kWork)), 0) << "dropped without error";
    EXPECT_EQ(mQueue->GetCount(), 0u);
    // Detaching left the receiver registered, so it is taken out here by hand before both go out
    // of scope.
    sender->UnregisterClientFromAll(receiver.Get());
}

TEST_F(QueueTest, ReleasedQueueShutsItselfDownAndIsDestroyed)
{
    bool destroyed = false;
    RCPtr<LNotificationQueue> queue(new WatchedQueue(&destroyed));
    queue->SetDistributor(mDistributor);
    queue->CreateAndPost(kWork, Payload(1));
    RCPtr<LNotificationQueue::LPostingReceiver> receiver = queue->GetPostingReceiver();

    // Shutdown is not called and one notification still waits. The receiver held by the test must
    // not keep the queue alive.
    queue.Reset();
    EXPECT_TRUE(destroyed);
    // The receiver has lost its queue and has to drop the notification without reaching for it.
    EXPECT_EQ(receiver->ProcessNotification(nullptr, LNotification::Create(kWork)), 0);
}

TEST_F(QueueTest, CentresAreFoundByNameAndMadeOnce)
{
    RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
    RCPtr<LNotificationCenter> first = manager->FindOrCreateCenter(L"application");
    EXPECT_TRUE(first);
    // The temporary string has the same text at another address, so this shows that names are
    // compared by content and not by pointer.
    EXPECT_EQ(manager->FindOrCreateCenter(std::wstring(L"application").c_str()), first);
    EXPECT_EQ(GetApplicationNotificationCenter(), first);
    EXPECT_TRUE(first->GetName() == L"application");
    EXPECT_FALSE(manager->FindOrCreateCenter(L""));
    EXPECT_FALSE(manager->FindOrCreateCenter(nullptr));
    EXPECT_FALSE(manager->FindCenter(L"APPLICATION"));
    // The empty and null names made no centre, and looking up the name in capitals neither matched
    // nor created one.
    EXPECT_EQ(manager->GetCenterCount(), 1);
}

TEST_F(QueueTest, DrainingAllCentresSendsIdleThroughEachTheNewestFirst)
{
    RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
    RCPtr<LNotificationCenter> older = manager->FindOrCreateCenter(L"older");
    RCPtr<LNotificationCenter> newer = manager->FindOrCreateCenter(L"newer");
    RCPtr<RecordingClient> olderClient = MakeClient("Older"), newerClient = MakeClient("Newer");
    olderClient->Subscribe(older, NID_IDLE);
    newerClient->Subscribe(newer, NID_IDLE);
    // Nobody subscribes to this notification, so the log shows idle only, while the drain still
    // has to empty the older centre's queue.
    older->CreateAndPost(kWork);

    EXPECT_FALSE(manager->ProcessQueues(true));
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"Newer", "Older"}));
    // Deliveries record their source as a distributor, so the centre is converted to that base
    // before the addresses are compared.
    EXPECT_EQ(mLog[0].source, static_cast<LNotificationDistributor*>(newer.Get()));
}

TEST_F(QueueTest, ReleasingTheManagerDetachesAndDestroysItsCentres)
{
    RCPtr<RecordingClient> client = MakeClient("A");
    {
        // The inner scope gives up the test's own reference, so that releasing the manager really
        // destroys the centre.
        RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
        client->Subscribe(center, kWork);
        client->Subscribe(center, NID_IDLE);
        center->CreateAndPost(kWork, Payload(1));
    }
    ASSERT_EQ(client->GetSubscriptionCount(), 2);
    // Read while payload 1 still waits in the centre, which is why the count has to fall by one
    // below.
    const int payloadsBefore = CountedPayload::sAlive;

    LNotificationCenterManager::ReleaseInstance();
    EXPECT_EQ(client->GetSubscriptionCount(), 0);
    // No distributor refers to the client any more; the one reference left is the test's own.
    EXPECT_EQ(client->GetInternalRefCount(), 0);
    EXPECT_EQ(client->GetRefCount(), 1);
    EXPECT_EQ(CountedPayload::sAlive, payloadsBefore - 1) << "the waiting notification went with the centre";
    EXPECT_TRUE(mLog.empty());
}

TEST_F(QueueTest, WorkerThreadsPostAndTheOwningThreadDeliversEverything)
{
    constexpr int kWorkers = 4;
    constexpr int kPostsEach = 500;
    // With recycling on, workers create notifications while this thread releases them, so the
    // shared free pool is used from several threads at once.
    LNotification::EnableRecycling(true);
    RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    RCPtr<RecordingClient> client = MakeClient("UI");
    client->Subscribe(center, kWork);
    const DWORD uiThread = GetCurrentThreadId();
    // The flag is atomic because a faulty delivery could come from a worker. The log needs no lock
    // as long as only this thread delivers.
    std::atomic<bool> deliveredElsewhere{false};
    client->SetAction(
        [&](RecordingClient&, const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>&)
        {
            if (GetCurrentThreadId() != uiThread)
                deliveredElsewhere = true;
        });

    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
    {
        workers.emplace_back(
            [&, w]
            {
                for (int i = 0; i < kPostsEach; ++i)
                    EXPECT_EQ(center->CreateAndPost(kWork, Payload(w * kPostsEach + i)), 0);
                // Counted down after the worker's last post, so a count of 0 means that every
                // notification has been queued.
                --running;
            });
    }
    // Drain while the workers post, until they are done (bounded wait), then once more.
    EXPECT_TRUE(NBTest::WaitUntil(
        [&]
        {
            // The drain comes before the check, so posts made between the two can still be waiting
            // when the wait ends. The loop after the joins picks them up.
            LNotificationCenterManager::GetInstance()->ProcessQueues(false);
            return running == 0;
        }));
    for (std::thread& worker : workers)
        worker.join();
    while (LNotificationCenterManager::GetInstance()->ProcessQueues(false))
    {
    }

    EXPECT_FALSE(deliveredElsewhere);
    ASSERT_EQ(mLog.size(), static_cast<size_t>(kWorkers * kPostsEach));
    std::map<int, int> nextOfWorker;
    for (const Delivery& delivery : mLog)
    {
        // The payload holds worker and position: worker 2's post number 7 is 2 * 500 + 7 = 1007,
        // which splits back into 2 and 7. Workers may interleave freely, but each one's positions
        // must rise by one from 0.
        const int worker = delivery.payload / kPostsEach;
        EXPECT_EQ(delivery.payload % kPostsEach, nextOfWorker[worker])
            << "each worker's posts keep their order";
        nextOfWorker[worker] = delivery.payload % kPostsEach + 1;
    }
    // Reaching 500 for each worker shows that nothing was lost at the end of a sequence, which the
    // order check alone would not notice.
    for (int w = 0; w < kWorkers; ++w)
        EXPECT_EQ(nextOfWorker[w], kPostsEach);
}

TEST_F(QueueTest, LatestOnlyClientEndsWithTheLastNotificationWorkersQueued)
{
    constexpr int kWorkers = 4;
    constexpr int kPostsEach = 300;
    RCPtr<RecordingClient> every = MakeClient("Every");
    std::vector<Delivery> latestLog;
    // A log of its own keeps the latest-only deliveries apart, so its last entry can be compared
    // with the last one of the full log.
    RCPtr<RecordingClient> statusBar(new RecordingClient(&latestLog, "StatusBar"));
    statusBar->Subscribe(mDistributor, kStatus, NotificationMaskLatestOnly);
    every->Subscribe(mDistributor, kStatus);

    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
    {
        workers.emplace_back(
            [&, w]
            {
                for (int i = 0; i < kPostsEach; ++i)
                    mQueue->CreateAndPost(kStatus, Payload(w * kPostsEach + i));
                --running;
            });
    }
    EXPECT_TRUE(NBTest::WaitUntil(
        [&]
        {
            mQueue->ProcessQueue(false);
            return running == 0;
        }));
    for (std::thread& worker : workers)
        worker.join();
    // Empties the queue after the workers are joined. Only then is the last entry of the log the
    // last notification queued.
    while (mQueue->ProcessQueue(false))
    {
    }

    ASSERT_EQ(mLog.size(), static_cast<size_t>(kWorkers * kPostsEach));
    ASSERT_FALSE(latestLog.empty());
    // How many texts the latest-only client skips depends on how posts and passes fall together,
    // so only the limits are fixed: at least one and at most 4 * 300 = 1200.
    EXPECT_LE(latestLog.size(), mLog.size());
    EXPECT_EQ(latestLog.back().payload, mLog.back().payload) << "the newest text is never lost";
}

namespace
{

// Takes the wake messages out of this thread's queue (thread messages only) and counts them.
int TakeWakeMessages()
{
    int count = 0;
    MSG message;
    // The window handle -1 selects messages posted to the thread and not to a window. WM_NULL is
    // 0, and a range from 0 to 0 sets no filter, so any thread message is taken and counted.
    while (PeekMessageW(&message, reinterpret_cast<HWND>(-1), WM_NULL, WM_NULL, PM_REMOVE))
        ++count;
    return count;
}

// A worker's post followed by the hurry, as the engine's workers post.
void PostAndHurryFromAWorker(int times)
{
    // A separate thread is needed because a hurry from the draining thread itself posts nothing.
    std::thread worker(
        [times]
        {
            for (int i = 0; i < times; ++i)
            {
                EXPECT_EQ(GetApplicationNotificationCenter()->CreateAndPost(kWork, Payload(i)), 0);
                HurryApplicationDrain();
            }
        });
    // Joining first means that all posts and wakes are done when the caller starts counting.
    worker.join();
}

} // namespace

TEST_F(QueueTest, AWorkersHurryWakesTheDrainingThreadOnceUntilItsNextDrain)
{
    RCPtr<RecordingClient> client = MakeClient("UI");
    client->Subscribe(GetApplicationNotificationCenter(), kWork);
    // Names this thread as the one to wake. Without this call a hurry from a worker sends no
    // message.
    LNotificationCenterManager::SetDrainingThread(GetCurrentThreadId());
    // Clears what earlier code left behind. Looking for messages also gives the thread a message
    // queue, which it must have before another thread can post to it.
    TakeWakeMessages();

    // The wait that follows has no handles, so arriving input is reported as WAIT_OBJECT_0 itself.
    // Without a wake it would time out after 10 seconds and fail.
    PostAndHurryFromAWorker(3);
    // The thread's wait ends at once, as the editor's loop waits between ticks.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 10000, QS_ALLINPUT, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0);
    EXPECT_EQ(TakeWakeMessages(), 1) << "three posts before a drain wake the thread once";

    // The drain allows the next wake. It also delivers all three posts, so one message is enough
    // for any number posted before it.
    LNotificationCenterManager::GetInstance()->ProcessQueues(false);
    EXPECT_EQ(mLog.size(), 3u);
    PostAndHurryFromAWorker(1);
    EXPECT_EQ(TakeWakeMessages(), 1) << "a post after the drain began wakes the thread again";
}

TEST_F(QueueTest, AHurryWithoutALoopOrOnTheLoopsThreadPostsNothing)
{
    // A thread that drains without a message loop is never sent a wake it would not take away.
    LNotificationCenterManager::GetInstance()->ProcessQueues(false);
    // The post itself succeeds and waits in the queue. The test needs no draining thread to be
    // named at this point, so none may be left over from an earlier test.
    PostAndHurryFromAWorker(1);
    EXPECT_EQ(TakeWakeMessages(), 0) << "no loop has named its thread";

    LNotificationCenterManager::SetDrainingThread(GetCurrentThreadId());
    // Called directly on the draining thread, so the caller is the very thread a wake would go to.
    HurryApplicationDrain();
    EXPECT_EQ(TakeWakeMessages(), 0) << "the draining thread drains after its message anyway";
    PostAndHurryFromAWorker(1);
    // The two hurries that sent nothing must not count as a wake under way. No drain comes between
    // them and this one, so it would otherwise be swallowed.
    EXPECT_EQ(TakeWakeMessages(), 1);
}
