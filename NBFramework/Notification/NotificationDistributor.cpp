/*
 * Keeps a pool of counted client records for each interned name and delivers a notification by
 * walking the matching pool from the newest client to the oldest. Clients may register, unregister
 * or send again while a walk runs, so a walk keeps its position in a frame linked to the pool, and
 * removals correct it. Each registration adds a counted reference to the distributor, and the
 * first also enters it in a process-wide registry; both are booked as internal and given back in
 * FinishUnregistration. Client lists change under the queue lock, but CallClient leaves it before
 * it calls a receiver.
 */
#include "NBFramework/Notification/NotificationDistributor.h"

#include "NBFramework/Utilities/Threads/Mutex.h"

namespace NB
{

namespace
{

// Keeps every distributor that holds at least one registration alive; nothing reads it. Made once
// and never destroyed, like the other process-wide state of notifications.
RCPtrArray<LNotificationDistributor, 1, 0>& Registry()
{
    static auto* registry = new RCPtrArray<LNotificationDistributor, 1, 0>;
    return *registry;
}

const bool sRegistryReady = (Registry(), true);

} // namespace

// ---------------------------------------------------------------------------------------------
// Client records

RCPtr<LNotificationDistributor::LNotificationRegisteredClientInfo>
LNotificationDistributor::LNotificationRegisteredClientInfo::Create(
    const RCPtr<LNotificationReceiver>& client, uint32_t mask)
{
    RCPtr<LNotificationRegisteredClientInfo> record(new LNotificationRegisteredClientInfo);
    record->mClient = client;
    record->mMask = mask;
    return record;
}

// ---------------------------------------------------------------------------------------------
// Client pools

// Pushes a walk onto the pool for the extent of a block, also when a receiver throws.
class LNotificationDistributor::LNotificationClientPool::FrameScope
{
public:
    FrameScope(LNotificationClientPool& pool, int32_t index) : mPool(pool)
    {
        mFrame.index = index;
        // A receiver may send the same name again from inside its call, which starts a second walk
        // of this pool. Linking to the outer frame lets RemoveClient reach both positions.
        mFrame.outer = pool.mDispatch;
        pool.mDispatch = &mFrame;
    }
    ~FrameScope() { mPool.mDispatch = mFrame.outer; }

    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

    DispatchFrame& Frame() { return mFrame; }

private:
    LNotificationClientPool& mPool;
    DispatchFrame mFrame;
};

RCPtr<LNotificationDistributor::LNotificationClientPool>
LNotificationDistributor::LNotificationClientPool::Create(const wchar_t* id)
{
    return RCPtr<LNotificationClientPool>(new LNotificationClientPool(id));
}

// Adds a record or replaces the mask of an existing one; both give 0. New records go to the end,
// above the position of a walk in progress, so a client that registers during a delivery does not
// get that notification from that walk.
HRESULT
LNotificationDistributor::LNotificationClientPool::AddClient(const RCPtr<LNotificationReceiver>& client,
                                                             uint32_t mask)
{
    if (!client)
        return E_INVALIDARG;
    MutexLock lock(GetNotificationQueueLock());
    const int32_t index = FindClient(client.Get());
    if (index < 0)
    {
        mClients.Append(LNotificationRegisteredClientInfo::Create(client, mask));
        mMask |= mask;
        return 0;
    }
    LNotificationRegisteredClientInfo* record = mClients.ElementAt(index).Get();
    if (record->mMask == mask)
        return 0;
    record->mMask = mask;
    // The combined mask is built anew because a bit dropped by one client may still be set by
    // another: with masks 1 and 3, changing the 3 to 2 gives 3 again, while changing it to 0 gives
    // 1.
    uint32_t combined = 0;
    for (int32_t i = 0; i < GetClientCount(); ++i)
        combined |= mClients.ElementAt(i)->mMask;
    mMask = combined;
    return 0;
}

HRESULT LNotificationDistributor::LNotificationClientPool::RemoveClient(const LNotificationReceiver* client)
{
    // The record (and with it perhaps the last reference to the client) goes after the lock is left.
    RCPtr<LNotificationRegisteredClientInfo> removed;
    {
        MutexLock lock(GetNotificationQueueLock());
        const int32_t index = FindClient(client);
        if (index < 0)
            return 1;
        mClients.RemoveItem(index, removed);
        for (DispatchFrame* frame = mDispatch; frame != nullptr; frame = frame->outer)
        {
            // Records above the removed one move down by one. With a walk at 2, removing record 0
            // puts the current client at 1, so the position becomes 1 and the next step reaches
            // the former client 1, now at 0. Without this that client would be skipped or the
            // current one called twice. Removing the current record itself changes nothing here,
            // as the older ones keep their places.
            if (index < frame->index)
                --frame->index;
        }
    }
    return 0;
}

int32_t
LNotificationDistributor::LNotificationClientPool::FindClient(const LNotificationReceiver* client) const
{
    if (client == nullptr)
        return -1;
    for (int32_t i = GetClientCount() - 1; i >= 0; --i)
    {
        if (mClients.ElementAt(i)->mClient.Get() == client)
            return i;
    }
    return -1;
}

bool LNotificationDistributor::LNotificationClientPool::CallClient(
    const RCPtr<LNotificationDistributor>& source, int32_t index,
    const ConstRCPtr<LNotification>& notification)
{
    // Both local references are needed: the receiver may unsubscribe during its call, which takes
    // the record out of the list and could otherwise destroy the record and the client in
    // mid-call.
    RCPtr<LNotificationRegisteredClientInfo> record = mClients.ElementAt(index);
    RCPtr<LNotificationReceiver> client = record->mClient;
    ConstRCPtr<LNotification> latest;
    // The mask changes only on this (the UI) thread; the mark is set by posting threads.
    if ((record->mMask & NotificationMaskLatestOnly) != 0)
    {
        MutexLock lock(GetNotificationQueueLock());
        // Only the newest queued notification of the id reaches a latest-only client; one sent
        // directly, which no queue marked, does not reach it at all.
        if (record->mLatest.Get() != notification.Get())
            return false;
        // Taking the mark out lets a later post set a new one, also from within the call below.
        // The local reference is released only when the method returns, after the lock is left.
        latest = std::move(record->mLatest);
    }
    // The result is not looked at, so a receiver that returns an error does not keep the older
    // clients from being called.
    client->ProcessNotification(source, notification);
    return true;
}

// Returns 1 for an empty pool and 0 otherwise, even when the latest-only test turned every client
// away.
HRESULT
LNotificationDistributor::LNotificationClientPool::Notify(const RCPtr<LNotificationDistributor>& source,
                                                          const ConstRCPtr<LNotification>& notification)
{
    if (GetClientCount() == 0)
        return 1;
    FrameScope scope(*this, GetClientCount() - 1);
    DispatchFrame& frame = scope.Frame();
    while (frame.index >= 0)
    {
        // Removals during a call lower the position of this walk (RemoveClient), so reading it again
        // after the call continues with the next older client.
        if (frame.index >= GetClientCount())
        {
            // More clients may have gone than the walk has passed, so the position is pulled back
            // to the last record; in an empty pool it becomes -1 and the walk ends.
            frame.index = GetClientCount() - 1;
            continue;
        }
        CallClient(source, frame.index, notification);
        --frame.index;
    }
    return 0;
}

// Makes a single call for a walk whose position the caller keeps. The result is the index
// corrected for removals but not stepped down: called with 3, it returns 1 when the receiver
// removed two older clients. An index outside the list comes back unchanged.
int32_t LNotificationDistributor::LNotificationClientPool::NotifyClientAt(
    const RCPtr<LNotificationDistributor>& source, int32_t index,
    const ConstRCPtr<LNotification>& notification)
{
    if (index < 0 || index >= GetClientCount())
        return index;
    FrameScope scope(*this, index);
    if (!CallClient(source, index, notification))
        return index;
    return scope.Frame().index;
}

// Makes the notification the newest one for each latest-only client. When A and then B are posted,
// the mark ends at B, so CallClient refuses A and delivers B. Displaced notifications are handed
// to the caller in the array, which keeps their last release from happening here under the lock.
void LNotificationDistributor::LNotificationClientPool::MarkLatest(
    const ConstRCPtr<LNotification>& notification, ConstRCPtrArray<LNotification, 1, 0>& replaced)
{
    MutexLock lock(GetNotificationQueueLock());
    // RemoveClient leaves the combined mask as it is, so a set bit may belong to a client that has
    // gone. This test only saves the walk; the mask of each record decides.
    if ((mMask & NotificationMaskLatestOnly) == 0)
        return;
    for (int32_t i = GetClientCount() - 1; i >= 0; --i)
    {
        LNotificationRegisteredClientInfo* record = mClients.ElementAt(i).Get();
        if ((record->mMask & NotificationMaskLatestOnly) == 0)
            continue;
        if (record->mLatest)
            replaced.Append(record->mLatest);
        record->mLatest = notification;
    }
}

uint32_t LNotificationDistributor::LNotificationClientPool::GetMask() const
{
    MutexLock lock(GetNotificationQueueLock());
    return mMask;
}

int32_t LNotificationDistributor::LNotificationClientPool::GetClientCount() const
{
    return static_cast<int32_t>(mClients.GetCount());
}

RCPtr<LNotificationDistributor::LNotificationRegisteredClientInfo>
LNotificationDistributor::LNotificationClientPool::GetClientAt(int32_t index) const
{
    if (index < 0 || index >= GetClientCount())
        return nullptr;
    return mClients.ElementAt(index);
}

// ---------------------------------------------------------------------------------------------
// Distributor

LNotificationDistributor::~LNotificationDistributor() = default;

// Returns 0 for a new registration and 1 when the client was there already or the name has no id.
// LNotificationClient counts a reference only on 0, so the two results must stay distinct.
HRESULT LNotificationDistributor::RegisterClient(const RCPtr<LNotificationReceiver>& client,
                                                 const wchar_t* name, uint32_t mask)
{
    if (!client)
        return E_INVALIDARG;
    const wchar_t* id = InternNotificationName(name);
    if (id == nullptr)
        return 1;
    RCPtr<LNotificationClientPool> pool = FindClientPool(id);
    if (pool && pool->FindClient(client.Get()) >= 0)
    {
        pool->AddClient(client, mask);
        return 1;
    }

    // The client's plain pointer back to this distributor is backed by this reference.
    AddRef();
    AddInternalRefs(1);
    // The first registration adds a second reference, held by the registry, and books it as
    // internal too. Two registrations thus account for three references and three internal counts.
    if (++mRegistrationCount == 1)
    {
        Registry().Append(RCPtr<LNotificationDistributor>(this));
        AddInternalRefs(1);
    }
    if (!pool)
    {
        pool = LNotificationClientPool::Create(id);
        // Posting threads may be searching the pool list, so it grows under the lock. A pool stays
        // listed when its last client unregisters, and a later registration for the name finds it
        // again.
        MutexLock lock(GetNotificationQueueLock());
        mClientPools.Append(pool);
    }
    pool->AddClient(client, mask);
    return 0;
}

HRESULT LNotificationDistributor::UnregisterClient(const LNotificationReceiver* client, const wchar_t* name)
{
    if (client == nullptr)
        return E_INVALIDARG;
    const wchar_t* id = InternNotificationName(name);
    if (id == nullptr)
        return E_INVALIDARG;
    RCPtr<LNotificationClientPool> pool = FindClientPool(id);
    if (!pool || pool->RemoveClient(client) != 0)
        return 1;
    pool.Reset();
    // May destroy this distributor: nothing touches it afterwards.
    FinishUnregistration();
    return 0;
}

HRESULT LNotificationDistributor::UnregisterClientFromAll(const LNotificationReceiver* client)
{
    if (client == nullptr)
        return E_INVALIDARG;
    // Each FinishUnregistration below may give up the last other reference, and the loop still
    // needs the pool list afterwards.
    RCPtr<LNotificationDistributor> self(this);
    int32_t removed = 0;
    for (int32_t i = static_cast<int32_t>(mClientPools.GetCount()) - 1; i >= 0; --i)
    {
        if (mClientPools.ElementAt(i)->RemoveClient(client) != 0)
            continue;
        FinishUnregistration();
        ++removed;
    }
    // A client stands at most once in a pool, so this is the number of names it was registered
    // for; 0 means none.
    return removed;
}

// Gives back what RegisterClient took for one registration, and the registry's reference with the
// last one. Call it once for each record removed.
void LNotificationDistributor::FinishUnregistration()
{
    // Each internal count is lowered before the reference it stands for goes, so that the release
    // is not taken for the last outside one.
    if (--mRegistrationCount == 0)
    {
        RCPtrArray<LNotificationDistributor, 1, 0>& registry = Registry();
        for (int32_t i = static_cast<int32_t>(registry.GetCount()) - 1; i >= 0; --i)
        {
            if (registry.ElementAt(i).Get() != this)
                continue;
            AddInternalRefs(-1);
            // Receives the registry's reference, which goes at the end of this block. That release
            // cannot be the last, because the registration's own reference stands until the
            // Release below.
            RCPtr<LNotificationDistributor> entry;
            registry.RemoveItem(i, entry);
            break;
        }
    }
    AddInternalRefs(-1);
    Release();
}

bool LNotificationDistributor::HasClient(const LNotificationReceiver* client) const
{
    for (int32_t i = static_cast<int32_t>(mClientPools.GetCount()) - 1; i >= 0; --i)
    {
        if (mClientPools.ElementAt(i)->FindClient(client) >= 0)
            return true;
    }
    return false;
}

// Writes the mask only on success; on E_FAIL the caller's variable keeps its value.
HRESULT LNotificationDistributor::GetClientMask(const LNotificationReceiver* client, const wchar_t* name,
                                                uint32_t& mask) const
{
    const wchar_t* id = InternNotificationName(name);
    if (id == nullptr)
        return E_FAIL;
    RCPtr<LNotificationClientPool> pool = FindClientPool(id);
    if (!pool)
        return E_FAIL;
    const int32_t index = pool->FindClient(client);
    if (index < 0)
        return E_FAIL;
    MutexLock lock(GetNotificationQueueLock());
    mask = pool->GetClientAt(index)->mMask;
    return 0;
}

// Compares pointers, not text, so the argument must be an interned id. The reference returned is
// taken while the lock is held.
RCPtr<LNotificationDistributor::LNotificationClientPool>
LNotificationDistributor::FindClientPool(const wchar_t* id) const
{
    if (id == nullptr)
        return nullptr;
    MutexLock lock(GetNotificationQueueLock());
    for (int32_t i = static_cast<int32_t>(mClientPools.GetCount()) - 1; i >= 0; --i)
    {
        if (mClientPools.ElementAt(i)->GetID() == id)
            return mClientPools.ElementAt(i);
    }
    return nullptr;
}

// Delivers at once on the calling thread, without a queue. Returns 1 when the name has no pool or
// its pool is empty.
HRESULT LNotificationDistributor::Notify(const ConstRCPtr<LNotification>& notification)
{
    if (!notification)
        return E_INVALIDARG;
    RCPtr<LNotificationClientPool> pool = FindClientPool(notification->mID);
    if (!pool)
        return 1;
    // The receivers get a counted reference to this distributor, which also keeps it alive while a
    // receiver drops the last outside reference to it.
    return pool->Notify(RCPtr<LNotificationDistributor>(this), notification);
}

HRESULT LNotificationDistributor::DetachAllClients()
{
    RCPtr<LNotificationDistributor> self(this);
    for (int32_t p = static_cast<int32_t>(mClientPools.GetCount()) - 1; p >= 0; --p)
    {
        RCPtr<LNotificationClientPool> pool = mClientPools.ElementAt(p);
        for (int32_t c = pool->GetClientCount() - 1; c >= 0; --c)
        {
            RCPtr<LNotificationRegisteredClientInfo> record = pool->GetClientAt(c);
            // One client may take several records with it as it unsubscribes, which can leave the
            // index past the end; GetClientAt then gives null and the loop moves on down.
            if (!record)
                continue;
            RCPtr<LNotificationReceiver> client = record->mClient;
            // The client is asked to unsubscribe, instead of its record being removed here, so
            // that it lowers its own subscription and internal counts as well.
            client->Unsubscribe(self, pool->GetID());
        }
    }
    return 0;
}

} // namespace NB
