#pragma once
// Notifications: small counted objects named by an interned wide-string id, carrying an optional
// payload, taken from a process-wide pool of released notifications.
//
// Ids: every name ("NID_IDLE", "NID_VALUE_CHANGE", ...) is interned once into a process-wide name
// table. The id is a pointer to the characters of the one stored copy, so two names with the same
// text (exact, case-sensitive) give the same pointer and ids are compared by pointer everywhere.
// Ids stay valid until the process ends. A null or empty name has no id (null).
//
// The notification does not hold its sender: the distributor that delivers it passes itself beside
// it to every receiver (NotificationDistributor.h).
//
// Threads: interning, Create, Allocate and the last release may run on any thread; the notification
// lock serialises the name table and the free pool. A notification's fields are written by the
// thread that creates it, before it is sent or posted; after posting only the queue touches the
// queued mark. EnableRecycling is called only at start-up and shut-down, on the UI thread, while no
// other thread makes notifications.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <atomic>
#include <cstdint>

namespace NB
{

class Mutex;

// Sent by every notification queue after a drain pass when asked (LNotificationQueue::ProcessQueue).
constexpr wchar_t NID_IDLE[] = L"NID_IDLE";

// The id of a name: the stored copy's characters; null for a null or empty name. A caller that
// passes an id it already holds gets it back without a text comparison. Any thread.
const wchar_t* InternNotificationName(const wchar_t* name);

// The process-wide table of interned names: entries are only appended, never changed or removed.
// Read it under the notification lock.
const StringArrayT<wchar_t, char>& GetNotificationNameTable();

// The notification lock: recursive, process-wide; guards the name table and the free pool.
Mutex& GetNotificationLock();

// The queue lock: recursive, process-wide, shared by every notification queue. It guards the queue
// rings, and also the client lists of distributors and their latest-only marks, because a posting
// thread reads those while the UI thread registers and delivers. Nothing that can call out is done
// under it.
Mutex& GetNotificationQueueLock();

class LNotification : public virtual LRefCountedObject
{
public:
    // A notification of the name with the payload (may be null), taken from the free pool while
    // recycling is on, else newly made. Null for a null or empty name. Any thread.
    static ConstRCPtr<LNotification> Create(const wchar_t* name,
                                            const ConstRCPtr<LRefCountedObject>& param = nullptr);
    // As Create, but always a new object; the pool is not used.
    static ConstRCPtr<LNotification> Allocate(const wchar_t* name,
                                              const ConstRCPtr<LRefCountedObject>& param = nullptr);

    // Switches the reuse of released notifications on or off for the whole process. Switching it
    // off destroys every pooled notification. UI thread, at start-up and shut-down only.
    static void EnableRecycling(bool enable);
    static bool IsRecyclingEnabled();
    // Number of released notifications waiting for reuse (diagnostics).
    static int32_t GetFreePoolCount();

    // The name text of an id; the empty string for a pointer that is not an interned id.
    static String GetName(const wchar_t* id);

    // The id of this notification.
    const wchar_t* GetID() const { return mID; }
    // The payload, null when there is none. Handlers cast it with ConstRCPtr<T>::CastFrom.
    const ConstRCPtr<LRefCountedObject>& GetParam() const { return mParam; }
    // True from the moment a queue accepts the notification until that queue delivers or drops it.
    bool IsQueued() const { return mQueued.load(); }

    // Returns the notification to the free pool when the last reference goes and recycling is on.
    int32_t Release() const override;
    ~LNotification() override;

    LNotification(const LNotification&) = delete;
    LNotification& operator=(const LNotification&) = delete;

private:
    friend class LNotificationQueue;

    LNotification(const wchar_t* id, const ConstRCPtr<LRefCountedObject>& param);
    // Drops the payload (unless queued) and, with recycling on, puts the notification in the pool.
    void Recycle() const;
    // Marks the notification as accepted by a queue; false when another queue holds it already.
    bool MarkQueued() const { return !mQueued.exchange(true); }
    void ClearQueued() const { mQueued.store(false); }

public:
    // Readers take these directly; compare ids by pointer.
    const wchar_t* mID = nullptr;
    ConstRCPtr<LRefCountedObject> mParam;

private:
    // Set by the posting thread, cleared by the draining thread.
    mutable std::atomic<bool> mQueued{false};
    // True while the notification's own last release runs Recycle.
    mutable bool mRecycling = false;
};

} // namespace NB
