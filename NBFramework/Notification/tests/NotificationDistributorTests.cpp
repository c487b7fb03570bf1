/*
 * Checks how a distributor delivers to its registered clients and how registrations keep both
 * sides alive. Recording clients append each call to one shared log, so the order of the log is
 * the order of the calls across all clients. Many tests give a client an action that changes the
 * registrations or notifies again in the middle of a delivery, then compare the log with the
 * expected sequence. The others compare result codes, masks and reference counts before and after
 * registering, unsubscribing and releasing.
 */
#include "NBFramework/Notification/NotificationClient.h"
#include "NBFramework/Notification/NotificationDistributor.h"

#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

constexpr wchar_t kPing[] = L"NID_PING";
constexpr wchar_t kPong[] = L"NID_PONG";

class DistributorTest : public ::testing::Test
{
protected:
    RCPtr<RecordingClient> MakeClient(const char* name)
    {
        return RCPtr<RecordingClient>(new RecordingClient(&mLog, name));
    }

    // A negative payload stands for none: Send(kPing) creates the notification with a null
    // parameter, Send(kPing, 5) with Payload(5).
    HRESULT Send(const wchar_t* name, int payload = -1)
    {
        return mDistributor->Notify(LNotification::Create(name, payload < 0 ? nullptr : Payload(payload)));
    }

    // The clients write here through a plain pointer. They are locals of the test bodies, so they
    // are normally gone before the fixture and its log.
    std::vector<Delivery> mLog;
    RCPtr<LNotificationDistributor> mDistributor{new LNotificationDistributor};
};

// A distributor that lets go of its clients when its last outside reference goes.
class DetachingDistributor : public LNotificationDistributor
{
public:
    explicit DetachingDistributor(bool* destroyed) : mDestroyed(destroyed) {}
    // The flag is written through a plain pointer and must outlive the distributor.
    ~DetachingDistributor() override { *mDestroyed = true; }

    // Registrations hold references to the distributor, so they are dropped first; otherwise they
    // would keep it alive after its last outside reference has gone.
    HRESULT ReleaseInternalReferences() override
    {
        DetachAllClients();
        return LRefCountedObject::ReleaseInternalReferences();
    }

private:
    bool* mDestroyed;
};

} // namespace

TEST_F(DistributorTest, DeliversNewestRegistrationFirstWithItselfAsSource)
{
    RCPtr<RecordingClient> a = MakeClient("A"), b = MakeClient("B"), c = MakeClient("C");
    for (RecordingClient* client : {a.Get(), b.Get(), c.Get()})
        ASSERT_NE(client->Subscribe(mDistributor, kPing), nullptr);

    EXPECT_EQ(Send(kPing, 5), 0);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"C", "B", "A"}));
    for (const Delivery& delivery : mLog)
    {
        EXPECT_EQ(delivery.source, mDistributor.Get());
        EXPECT_EQ(delivery.payload, 5);
        EXPECT_EQ(delivery.id, L"NID_PING");
    }
}

// B stands at index 1 between A at 0 and C at 2. When B removes itself, A stays at 0, so the walk
// downwards still meets A, exactly once.
TEST_F(DistributorTest, ReceiverThatUnsubscribesItselfDuringDeliveryLetsTheOlderOnesBeCalledOnce)
{
    RCPtr<RecordingClient> a = MakeClient("A"), b = MakeClient("B"), c = MakeClient("C");
    for (RecordingClient* client : {a.Get(), b.Get(), c.Get()})
        client->Subscribe(mDistributor, kPing);
    b->SetAction([](RecordingClient& self, const RCPtr<LNotificationDistributor>& source,
                    const ConstRCPtr<LNotification>&) { EXPECT_EQ(self.Unsubscribe(source, kPing), 0); });

    Send(kPing);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"C", "B", "A"}));
    mLog.clear();
    Send(kPing);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"C", "A"}));
}

// C runs at index 2 and removes A at 0, which moves B from 1 to 0 and C from 2 to 1. A walk that
// simply went on at index 1 would call C a second time; the expected log shows C once and then B.
TEST_F(DistributorTest, UnsubscribingAnOlderClientDuringDeliverySkipsOnlyThatClient)
{
    RCPtr<RecordingClient> a = MakeClient("A"), b = MakeClient("B"), c = MakeClient("C");
    for (RecordingClient* client : {a.Get(), b.Get(), c.Get()})
        client->Subscribe(mDistributor, kPing);
    c->SetAction([&a](RecordingClient&, const RCPtr<LNotificationDistributor>& source,
                      const ConstRCPtr<LNotification>&) { a->Unsubscribe(source, kPing); });

    Send(kPing);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"C", "B"}));
}

// A new registration goes to the end that a walk starts from. The walk under way has already
// passed that point, so Late is missed this time and comes first the next time.
TEST_F(DistributorTest, ClientRegisteredDuringDeliveryHearsOnlyTheNextNotification)
{
    RCPtr<RecordingClient> a = MakeClient("A"), b = MakeClient("B"), late = MakeClient("Late");
    a->Subscribe(mDistributor, kPing);
    b->Subscribe(mDistributor, kPing);
    b->SetAction(
        [&late](RecordingClient& self, const RCPtr<LNotificationDistributor>& source,
                const ConstRCPtr<LNotification>&)
        {
            late->Subscribe(source, kPing);
            // Removes the action so that the second Send does not subscribe Late again.
            self.SetAction(nullptr);
        });

    Send(kPing);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"B", "A"}));
    mLog.clear();
    Send(kPing);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"Late", "B", "A"}));
}

// C is called with 1 and sends 2 from inside that call. The inner walk runs to its end first (C,
// B, A with 2), then the outer one resumes with B and A and payload 1. The log begins with C and 1
// because a client records the call before it runs its action.
TEST_F(DistributorTest, NestedDeliveryOfTheSameIdReachesEveryClientInBothWalks)
{
    RCPtr<RecordingClient> a = MakeClient("A"), b = MakeClient("B"), c = MakeClient("C");
    for (RecordingClient* client : {a.Get(), b.Get(), c.Get()})
        client->Subscribe(mDistributor, kPing);
    c->SetAction(
        [](RecordingClient& self, const RCPtr<LNotificationDistributor>& source,
           const ConstRCPtr<LNotification>&)
        {
            // Must come before the nested Notify: that call reaches C again, and with the action
            // still set it would recurse without end.
            self.SetAction(nullptr);
            source->Notify(LNotification::Create(kPing, Payload(2)));
        });

    Send(kPing, 1);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"C", "C", "B", "A", "B", "A"}));
    EXPECT_EQ(PayloadsOf(mLog), (std::vector<int>{1, 2, 2, 2, 1, 1}));
}

// Result 0 means a new registration and 1 an existing one whose mask was replaced. The second call
// therefore adds no reference, and a single UnregisterClient brings the count back to where it
// began.
TEST_F(DistributorTest, RegisteringTwiceReplacesTheMaskAndCountsOnce)
{
    RCPtr<RecordingClient> a = MakeClient("A");
    const int32_t referencesBefore = mDistributor->GetRefCount();

    EXPECT_EQ(mDistributor->RegisterClient(a, kPing, 0x4), 0);
    const int32_t referencesAfterFirst = mDistributor->GetRefCount();
    EXPECT_EQ(mDistributor->RegisterClient(a, kPing, 0x8), 1);
    EXPECT_EQ(mDistributor->GetRefCount(), referencesAfterFirst);
    // One reference for the registration, one for the registry of distributors.
    EXPECT_EQ(referencesAfterFirst, referencesBefore + 2);
    EXPECT_EQ(mDistributor->GetRegistrationCount(), 1);

    uint32_t mask = 0;
    EXPECT_EQ(mDistributor->GetClientMask(a.Get(), kPing, mask), 0);
    EXPECT_EQ(mask, 0x8u);
    // The pool's mask follows the replacement too: 0x8, not 0xC, so the bit of the earlier mask
    // does not linger.
    EXPECT_EQ(mDistributor->FindClientPool(InternNotificationName(kPing))->GetMask(), 0x8u);

    EXPECT_EQ(mDistributor->UnregisterClient(a.Get(), kPing), 0);
    EXPECT_EQ(mDistributor->GetRefCount(), referencesBefore);
}

// The distributor stays in the client's list until the last id registered with it is gone.
// Dropping kPing leaves the count at 1 because kPong still needs it; dropping kPong takes it to 0.
TEST_F(DistributorTest, ClientListsADistributorOnceWhateverTheNumberOfIds)
{
    RCPtr<RecordingClient> a = MakeClient("A");
    a->Subscribe(mDistributor, kPing);
    a->Subscribe(mDistributor, kPong);
    EXPECT_EQ(a->GetDistributorCount(), 1);
    EXPECT_EQ(a->GetSubscriptionCount(), 2);

    EXPECT_EQ(a->Unsubscribe(mDistributor, kPing), 0);
    EXPECT_EQ(a->GetDistributorCount(), 1);
    EXPECT_EQ(a->Unsubscribe(mDistributor, kPong), 0);
    EXPECT_EQ(a->GetDistributorCount(), 0);
    EXPECT_EQ(a->GetInternalRefCount(), 0);
}

TEST_F(DistributorTest, NotifyWithoutReceiversCallsNobodyAndSaysSo)
{
    RCPtr<RecordingClient> a = MakeClient("A");
    EXPECT_EQ(Send(L"NID_NOBODY_LISTENS"), 1);

    a->Subscribe(mDistributor, kPing);
    a->Unsubscribe(mDistributor, kPing);
    // The pool outlives its last client, so the next Send covers an empty pool, while the first
    // one covered an id that nobody had registered for. Both give 1.
    EXPECT_TRUE(mDistributor->FindClientPool(InternNotificationName(kPing)));
    EXPECT_EQ(Send(kPing), 1);
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(mDistributor->Notify(nullptr), E_INVALIDARG);
}

// Such a client hears only a notification it has been marked for, and that marking is done when a
// queue posts. A direct Notify marks nothing, so Latest is passed over, while Plain still makes
// the result 0.
TEST_F(DistributorTest, LatestOnlyClientIsNotCalledForADirectNotify)
{
    RCPtr<RecordingClient> plain = MakeClient("Plain"), latest = MakeClient("Latest");
    plain->Subscribe(mDistributor, kPing);
    latest->Subscribe(mDistributor, kPing, NotificationMaskLatestOnly);

    EXPECT_EQ(Send(kPing), 0);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"Plain"}));
}

TEST_F(DistributorTest, NotifyClientAtTellsWhereADownwardWalkContinues)
{
    RCPtr<RecordingClient> a = MakeClient("A"), b = MakeClient("B"), c = MakeClient("C");
    RCPtr<RecordingClient> latest = MakeClient("Latest");
    latest->Subscribe(mDistributor, kPing, NotificationMaskLatestOnly);
    for (RecordingClient* client : {a.Get(), b.Get(), c.Get()})
        client->Subscribe(mDistributor, kPing);
    // Pool: Latest 0, A 1, B 2, C 3. C drops A, below it.
    c->SetAction([&a](RecordingClient&, const RCPtr<LNotificationDistributor>& source,
                      const ConstRCPtr<LNotification>&) { a->Unsubscribe(source, kPing); });
    RCPtr<LNotificationDistributor::LNotificationClientPool> pool =
        mDistributor->FindClientPool(InternNotificationName(kPing));
    ConstRCPtr<LNotification> ping = LNotification::Create(kPing);

    // C at 3 removes A at 1, so B moves to 1 and C to 2. The result 2 is C's new place, and the
    // next one down is B, which has not been called yet.
    EXPECT_EQ(pool->NotifyClientAt(mDistributor, 3, ping), 2);
    EXPECT_EQ(pool->NotifyClientAt(mDistributor, 0, ping), 0) << "a skipped client leaves the index as it is";
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"C"}));
}

TEST_F(DistributorTest, ReleasingTheLastOutsideReferenceToAClientUnsubscribesAndDestroysIt)
{
    RCPtr<LNotificationDistributor> other(new LNotificationDistributor);
    const int32_t referencesBefore = mDistributor->GetRefCount();
    // The counter is shared by all recording clients, so the test compares it with its earlier
    // value and not with zero.
    const int aliveBefore = RecordingClient::sAlive;
    RCPtr<RecordingClient> a = MakeClient("A");
    a->Subscribe(mDistributor, kPing);
    a->Subscribe(mDistributor, kPong);
    a->Subscribe(other, kPing);
    // One internal reference for each registration: two ids with mDistributor and one with the
    // other distributor.
    ASSERT_EQ(a->GetInternalRefCount(), 3);

    // Only the three internal references remain after this, and they must not keep the client
    // alive. It ends its registrations with both distributors, and the references those held are
    // given back.
    a.Reset();
    EXPECT_EQ(RecordingClient::sAlive, aliveBefore);
    EXPECT_EQ(mDistributor->GetRegistrationCount(), 0);
    EXPECT_EQ(other->GetRegistrationCount(), 0);
    EXPECT_EQ(mDistributor->GetRefCount(), referencesBefore);
    EXPECT_EQ(mDistributor->GetInternalRefCount(), 0);
}

// The counterpart of the client case: here the distributor goes first. Both clients survive, since
// the test still holds them, but they must keep no trace of it, neither a subscription nor a
// listed distributor.
TEST_F(DistributorTest, DistributorThatDetachesOnReleaseIsDestroyedAndItsClientsFreed)
{
    bool destroyed = false;
    RCPtr<LNotificationDistributor> detaching(new DetachingDistributor(&destroyed));
    RCPtr<RecordingClient> a = MakeClient("A"), b = MakeClient("B");
    a->Subscribe(detaching, kPing);
    a->Subscribe(detaching, kPong);
    b->Subscribe(detaching, kPing);

    detaching.Reset();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(a->GetSubscriptionCount(), 0);
    EXPECT_EQ(a->GetDistributorCount(), 0);
    EXPECT_EQ(a->GetInternalRefCount(), 0);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetSubscriptionCount(), 0);
}

// Without the override in DetachingDistributor, losing the last outside reference does not end a
// distributor that still has registrations.
TEST_F(DistributorTest, PlainDistributorLivesWhileClientsHoldRegistrations)
{
    RCPtr<RecordingClient> a = MakeClient("A");
    LNotificationDistributor* plain = new LNotificationDistributor;
    // The temporary pointer is the only outside reference and ends with this statement, so the
    // registration has to be made within it.
    a->Subscribe(RCPtr<LNotificationDistributor>(plain), kPing);
    // Only the registration and the registry hold it now; it still delivers.
    EXPECT_EQ(plain->Notify(LNotification::Create(kPing)), 0);
    EXPECT_EQ(ClientsOf(mLog), (std::vector<std::string>{"A"}));
    // Gives up the last references to the distributor, so plain must not be used from here on; the
    // check that follows asks only the client.
    EXPECT_EQ(a->UnsubscribeAll(), 1);
    EXPECT_EQ(a->GetDistributorCount(), 0);
}

TEST_F(DistributorTest, RefusesMissingClientsSourcesAndNames)
{
    RCPtr<RecordingClient> a = MakeClient("A");
    EXPECT_EQ(mDistributor->RegisterClient(nullptr, kPing, 0), E_INVALIDARG);
    // A missing name gives 1, the same number as a repeated registration, whereas a missing client
    // gives E_INVALIDARG. UnregisterClient differs: it answers E_INVALIDARG for an empty name and
    // keeps 1 for a client that is not registered.
    EXPECT_EQ(mDistributor->RegisterClient(a, L"", 0), 1);
    EXPECT_EQ(mDistributor->RegisterClient(a, nullptr, 0), 1);
    EXPECT_EQ(mDistributor->UnregisterClient(nullptr, kPing), E_INVALIDARG);
    EXPECT_EQ(mDistributor->UnregisterClient(a.Get(), L""), E_INVALIDARG);
    EXPECT_EQ(mDistributor->UnregisterClient(a.Get(), kPing), 1);
    EXPECT_EQ(mDistributor->UnregisterClientFromAll(nullptr), E_INVALIDARG);
    uint32_t mask = 0;
    EXPECT_EQ(mDistributor->GetClientMask(a.Get(), L"", mask), E_FAIL);
    EXPECT_EQ(mDistributor->GetClientMask(a.Get(), kPing, mask), E_FAIL);

    EXPECT_EQ(a->Subscribe(nullptr, kPing), nullptr);
    EXPECT_EQ(a->Subscribe(mDistributor, L""), nullptr);
    EXPECT_EQ(a->Unsubscribe(mDistributor, kPing), 1) << "a client without subscriptions";
    a->Subscribe(mDistributor, kPing);
    EXPECT_EQ(a->Unsubscribe(nullptr, kPing), E_INVALIDARG);
    EXPECT_EQ(a->Unsubscribe(mDistributor, nullptr), E_INVALIDARG);
    EXPECT_EQ(a->Unsubscribe(mDistributor, kPong), 1);
    // The refused calls above must leave the one real registration as it was, on the client's side
    // and on the distributor's.
    EXPECT_EQ(a->GetSubscriptionCount(), 1);
    EXPECT_EQ(mDistributor->GetRegistrationCount(), 1);
    EXPECT_EQ(mDistributor->RegisterClient(a, kPing, 0), 1) << "the client's own registration is found";
}
