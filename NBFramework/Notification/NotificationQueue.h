#pragma once
// The queued half of notifications: any thread posts into a queue; the UI thread later drains it and
// delivers each notification through the queue's distributor, on the UI thread.
//
// One drain pass delivers only the notifications that were waiting when the pass began, so
// receivers that post cannot make a pass run without end; what they post waits for the next pass.
//
// Reference accounting: the queue's posting receiver holds the queue, which counts that reference
// as internal; when the distributor is the very object the queue is part of (a notification centre),
// the queue counts its reference to it as internal too. When only such references are left, the
// queue shuts itself down, so a queue is never kept alive by its own parts. An owner that holds a
// queue as a member and is its distributor (a root window) shuts the queue down in its own
// ReleaseInternalReferences.
//
// Threads: Post, CreateAndPost and the posting receiver may be used on any thread. ProcessQueue,
// Clear, Shutdown and SetDistributor are for the UI thread only. The rings of all queues share the
// queue lock (GetNotificationQueueLock); delivery runs without it, so receivers may post freely.

#include "NBFramework/Notification/NotificationDistributor.h"
#include "NBFramework/Notification/RCPtrQueue.h"

namespace NB
{

class LNotificationQueue : public virtual LRefCountedObject
{
public:
    // The receiver that re-posts a copy of every notification it receives into its queue; register
    // it with a distributor that sends on another thread to have the notifications delivered again
    // later on the UI thread, through the queue's distributor.
    class LPostingReceiver : public LNotificationReceiver, public virtual LRefCountedObject
    {
    public:
        // Posts a new notification with the same id and payload; drops it once the queue is shut
        // down. Any thread. Returns 0.
        HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                    const ConstRCPtr<LNotification>& notification) override;
        // Returns E_FAIL and changes nothing: the registration is its owner's to end.
        HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* id) override;

    private:
        friend class LNotificationQueue;

        explicit LPostingReceiver(LNotificationQueue* queue) : mQueue(queue) {}
        // Cuts the link to the queue; returns the reference for the caller to drop.
        RCPtr<LNotificationQueue> Unlink();

        // Null once the queue is shut down. Guarded by the queue lock.
        RCPtr<LNotificationQueue> mQueue;
    };

    // The ring's initial size and growth step.
    static constexpr uint32_t RingSlots = 256;

    LNotificationQueue();
    ~LNotificationQueue() override;

    // Sets the distributor once: 0; E_FAIL when one is set already or the queue is shut down.
    // A null distributor returns 0 and sets nothing. UI thread.
    HRESULT SetDistributor(const RCPtr<LNotificationDistributor>& distributor);
    RCPtr<LNotificationDistributor> GetDistributor() const;

    // Queues the notification for the next drain: 0; E_INVALIDARG for null or a notification that
    // is in a queue already; E_FAIL without a distributor (also after Shutdown). Any thread.
    // Latest-only receivers of its id are marked to hear only this one of those waiting.
    HRESULT Post(const ConstRCPtr<LNotification>& notification);
    // LNotification::Create, then Post. E_INVALIDARG for a null or empty name. Any thread.
    HRESULT CreateAndPost(const wchar_t* name, const ConstRCPtr<LRefCountedObject>& param = nullptr);

    // Delivers the notifications that are waiting now, oldest first, then "NID_IDLE" when sendIdle
    // is set. A nested call from a receiver delivers no queued notification (it still sends
    // "NID_IDLE"). Returns true when notifications are still waiting. UI thread.
    bool ProcessQueue(bool sendIdle);
    // Drops every waiting notification without delivering it; true when entries remain (another
    // thread posted meanwhile). UI thread.
    bool Clear();
    // Ends the queue's life: clears it, releases the distributor and cuts the posting receiver's
    // link. Afterwards Post and SetDistributor give E_FAIL and ProcessQueue delivers nothing.
    void Shutdown();
    bool IsShutDown() const { return mShutDown; }

    // A new reference to the posting receiver; null after Shutdown. Any thread.
    RCPtr<LPostingReceiver> GetPostingReceiver() const;

    // The number of waiting notifications, and of ring slots (one more than the ring holds before
    // it grows). Any thread.
    uint32_t GetCount() const { return mQueue.GetCount(); }
    uint32_t GetSlotCount() const { return mQueue.GetSlotCount(); }

    // Shutdown when only the queue's own parts still hold it; then the default result.
    HRESULT ReleaseInternalReferences() override;

    LNotificationQueue(const LNotificationQueue&) = delete;
    LNotificationQueue& operator=(const LNotificationQueue&) = delete;

private:
    bool mBusy = false;
    RCPtrQueue<LNotification, RingSlots> mQueue;
    // Set once; released by Shutdown. Guarded by the queue lock, as posting threads read it.
    RCPtr<LNotificationDistributor> mDistributor;
    // True when mDistributor is the object this queue is part of (counted as internal).
    bool mDistributorIsSelf = false;
    RCPtr<LPostingReceiver> mPostingReceiver;
    ConstRCPtr<LNotification> mIdleNotification;
    bool mShutDown = false;
};

} // namespace NB
