#include "NBFramework/Notification/NotificationQueue.h"

namespace NB
{

// ---------------------------------------------------------------------------------------------
// Posting receiver

HRESULT
LNotificationQueue::LPostingReceiver::ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                                          const ConstRCPtr<LNotification>& notification)
{
    if (!notification)
        return E_INVALIDARG;
    RCPtr<LNotificationQueue> queue;
    {
        MutexLock lock(GetNotificationQueueLock());
        queue = mQueue;
    }
    if (!queue)
        return 0;
    // A new notification: the one received may still be on its way to other receivers.
    queue->Post(LNotification::Create(notification->mID, notification->mParam));
    return 0;
}

HRESULT LNotificationQueue::LPostingReceiver::Unsubscribe(const RCPtr<LNotificationDistributor>& source,
                                                          const wchar_t* id)
{
    return E_FAIL;
}

RCPtr<LNotificationQueue> LNotificationQueue::LPostingReceiver::Unlink()
{
    MutexLock lock(GetNotificationQueueLock());
    return std::move(mQueue);
}

// ---------------------------------------------------------------------------------------------
// Queue

LNotificationQueue::LNotificationQueue() : mQueue(&GetNotificationQueueLock())
{
    // The receiver's reference to this queue is one of the queue's own (internal) references. It is
    // made from the plain pointer, so no temporary reference is dropped while the count is this low.
    mPostingReceiver = RCPtr<LPostingReceiver>(new LPostingReceiver(this));
    AddInternalRefs(1);
    mIdleNotification = LNotification::Create(NID_IDLE);
}

LNotificationQueue::~LNotificationQueue() { Clear(); }

HRESULT LNotificationQueue::SetDistributor(const RCPtr<LNotificationDistributor>& distributor)
{
    if (!distributor)
        return 0;
    MutexLock lock(GetNotificationQueueLock());
    if (mShutDown || mDistributor)
        return E_FAIL;
    const LRefCountedObject* target = distributor.Get();
    const bool isSelf = target == static_cast<const LRefCountedObject*>(this);
    // Counted as internal first, so that no release meanwhile takes the queue for abandoned.
    if (isSelf)
        AddInternalRefs(1);
    mDistributor = distributor;
    mDistributorIsSelf = isSelf;
    return 0;
}

RCPtr<LNotificationDistributor> LNotificationQueue::GetDistributor() const
{
    MutexLock lock(GetNotificationQueueLock());
    return mDistributor;
}

HRESULT LNotificationQueue::Post(const ConstRCPtr<LNotification>& notification)
{
    if (!notification || notification->IsQueued())
        return E_INVALIDARG;
    RCPtr<LNotificationDistributor> distributor = GetDistributor();
    if (!distributor)
        return E_FAIL;
    // A notification is in one queue at a time; two threads posting the same one race here.
    if (!notification->MarkQueued())
        return E_INVALIDARG;
    RCPtr<LNotificationDistributor::LNotificationClientPool> pool =
        distributor->FindClientPool(notification->mID);
    // Marked and queued in one step, so that the mark always names the last one queued; the
    // notifications that lose their mark are dropped after the lock is left.
    ConstRCPtrArray<LNotification, 1, 0> replaced;
    MutexLock lock(GetNotificationQueueLock());
    if (pool)
        pool->MarkLatest(notification, replaced);
    return mQueue.Enqueue(notification);
}

HRESULT LNotificationQueue::CreateAndPost(const wchar_t* name, const ConstRCPtr<LRefCountedObject>& param)
{
    ConstRCPtr<LNotification> notification = LNotification::Create(name, param);
    if (!notification)
        return E_INVALIDARG;
    return Post(notification);
}

bool LNotificationQueue::ProcessQueue(bool sendIdle)
{
    RCPtr<LNotificationDistributor> distributor = GetDistributor();
    if (!mBusy)
    {
        // Cleared also when a receiver throws, so that the queue keeps working afterwards.
        struct BusyScope
        {
            bool& busy;
            explicit BusyScope(bool& flag) : busy(flag) { busy = true; }
            ~BusyScope() { busy = false; }
        } busyScope(mBusy);

        const uint32_t waiting = mQueue.GetCount();
        for (uint32_t i = 0; i < waiting; ++i)
        {
            ConstRCPtr<LNotification> notification = mQueue.Dequeue();
            struct QueuedScope
            {
                const LNotification* notification;
                ~QueuedScope() { notification->ClearQueued(); }
            } queuedScope{notification.Get()};
            if (distributor)
                distributor->Notify(notification);
        }
    }
    if (sendIdle && distributor)
        distributor->Notify(mIdleNotification);
    return mQueue.GetCount() != 0;
}

bool LNotificationQueue::Clear()
{
    const uint32_t waiting = mQueue.GetCount();
    for (uint32_t i = 0; i < waiting; ++i)
    {
        ConstRCPtr<LNotification> notification = mQueue.Dequeue();
        notification->ClearQueued();
    }
    return mQueue.GetCount() != 0;
}

void LNotificationQueue::Shutdown()
{
    if (mShutDown)
        return;
    Clear();
    RCPtr<LNotificationDistributor> distributor;
    RCPtr<LPostingReceiver> receiver;
    {
        MutexLock lock(GetNotificationQueueLock());
        mShutDown = true;
        distributor = std::move(mDistributor);
        receiver = std::move(mPostingReceiver);
    }
    // Each internal count is lowered before the reference it stands for goes, so that these releases
    // are not taken for the last outside one.
    if (mDistributorIsSelf)
    {
        mDistributorIsSelf = false;
        AddInternalRefs(-1);
    }
    distributor.Reset();
    if (receiver)
    {
        AddInternalRefs(-1);
        RCPtr<LNotificationQueue> link = receiver->Unlink();
        link.Reset();
    }
}

RCPtr<LNotificationQueue::LPostingReceiver> LNotificationQueue::GetPostingReceiver() const
{
    MutexLock lock(GetNotificationQueueLock());
    return mPostingReceiver;
}

HRESULT LNotificationQueue::ReleaseInternalReferences()
{
    Shutdown();
    return LRefCountedObject::ReleaseInternalReferences();
}

} // namespace NB
