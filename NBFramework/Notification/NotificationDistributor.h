#pragma once
// The sending side of notifications: for each id, the receivers that registered for it, called at
// once on the sender's thread, newest registration first.
//
// Reference accounting: each new (receiver, id) registration adds one counted and one internal
// reference to the distributor (its clients' plain pointers back to it), and the first one also puts
// the distributor into a process-wide registry that keeps it alive (one more counted and internal
// reference). A class whose distributor part must let go of its clients when its last outside
// reference goes overrides ReleaseInternalReferences and calls DetachAllClients.
//
// Threads: registration, unregistration and Notify run on the UI thread (Notify runs the receivers
// on the calling thread). A notification queue may walk a client pool from any thread while it
// marks latest-only receivers; the client lists and the latest-only marks are therefore changed
// under the queue lock (GetNotificationQueueLock), and nothing that calls out runs under it.

#include "NBFramework/Notification/NotificationReceiver.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"

#include <cstdint>

namespace NB
{

// Mask bit of a registration: while several notifications of the id wait in a queue, the receiver
// is called only for the newest of them. The other bits are kept but mean nothing here.
constexpr uint32_t NotificationMaskLatestOnly = 0x1;

class LNotificationDistributor : public virtual LRefCountedObject
{
public:
    // One receiver's registration for one id.
    class LNotificationRegisteredClientInfo : public virtual LRefCountedObject
    {
    public:
        // A record with no latest notification.
        static RCPtr<LNotificationRegisteredClientInfo> Create(const RCPtr<LNotificationReceiver>& client,
                                                               uint32_t mask);

        RCPtr<LNotificationReceiver> mClient;
        // For a latest-only receiver: the newest notification of the id that a queue accepted and
        // has not yet delivered. Guarded by the queue lock.
        ConstRCPtr<LNotification> mLatest;
        // Written under the queue lock.
        uint32_t mMask = 0;
    };

    // The receivers of one id, oldest registration first.
    class LNotificationClientPool : public virtual LRefCountedObject
    {
    public:
        static RCPtr<LNotificationClientPool> Create(const wchar_t* id);

        // Adds a record, or replaces the mask of the client's record. 0; E_INVALIDARG for null.
        HRESULT AddClient(const RCPtr<LNotificationReceiver>& client, uint32_t mask);
        // 0 when removed, 1 when the client has no record. Safe during a dispatch of this pool:
        // the walk neither skips a client nor calls one twice.
        HRESULT RemoveClient(const LNotificationReceiver* client);
        // Index of the client's record, or -1.
        int32_t FindClient(const LNotificationReceiver* client) const;

        // Calls every client, newest first: 1 when the pool is empty, else 0. Clients added during
        // the walk are not called for this notification.
        HRESULT Notify(const RCPtr<LNotificationDistributor>& source,
                       const ConstRCPtr<LNotification>& notification);
        // Calls the one client at index (0 .. count - 1) by the same rules. Returns the index from
        // which a caller walking the pool downwards continues: lower by one for each client below
        // index removed during the call; index itself when the client was skipped.
        int32_t NotifyClientAt(const RCPtr<LNotificationDistributor>& source, int32_t index,
                               const ConstRCPtr<LNotification>& notification);

        // Makes the notification the latest of every latest-only client (a queue that accepts it).
        // The notifications that lose their mark are moved into replaced, for the caller to drop
        // once it has left the queue lock. Any thread; takes the queue lock.
        void MarkLatest(const ConstRCPtr<LNotification>& notification,
                        ConstRCPtrArray<LNotification, 1, 0>& replaced);

        const wchar_t* GetID() const { return mID; }
        // The OR of the clients' masks; not reduced when a client leaves.
        uint32_t GetMask() const;
        int32_t GetClientCount() const;
        RCPtr<LNotificationRegisteredClientInfo> GetClientAt(int32_t index) const;

    private:
        // One running walk over the pool; nested walks (a receiver that sends the same id from the
        // same distributor again) each keep their own position.
        struct DispatchFrame
        {
            int32_t index = 0;
            DispatchFrame* outer = nullptr;
        };
        class FrameScope;

        explicit LNotificationClientPool(const wchar_t* id) : mID(id) {}
        // Calls the client at index unless it is latest-only and the notification is not its
        // latest; true when called.
        bool CallClient(const RCPtr<LNotificationDistributor>& source, int32_t index,
                        const ConstRCPtr<LNotification>& notification);

        uint32_t mMask = 0;
        const wchar_t* mID = nullptr;
        RCPtrArray<LNotificationRegisteredClientInfo, 1, 0> mClients;
        // The innermost running walk; its index is the pool's current index.
        DispatchFrame* mDispatch = nullptr;
    };

    LNotificationDistributor() = default;
    ~LNotificationDistributor() override;

    // 0 for a new registration; 1 when the client was registered for the id already (its mask is
    // replaced) or the name is empty; E_INVALIDARG for a null client.
    HRESULT RegisterClient(const RCPtr<LNotificationReceiver>& client, const wchar_t* name, uint32_t mask);
    // 0 when removed, 1 when there was none; E_INVALIDARG for a null client or an empty name.
    HRESULT UnregisterClient(const LNotificationReceiver* client, const wchar_t* name);
    // The number of registrations removed; E_INVALIDARG for a null client.
    HRESULT UnregisterClientFromAll(const LNotificationReceiver* client);
    // True when the client is registered for any id.
    bool HasClient(const LNotificationReceiver* client) const;
    // 0 and the mask; E_FAIL when the name is empty or the client is not registered for it.
    HRESULT GetClientMask(const LNotificationReceiver* client, const wchar_t* name, uint32_t& mask) const;
    // The pool of an interned id, or null. Any thread.
    RCPtr<LNotificationClientPool> FindClientPool(const wchar_t* id) const;

    // Delivers at once on the calling thread: 0 when the id has a pool with clients, 1 when it has
    // none, E_INVALIDARG for a null notification.
    HRESULT Notify(const ConstRCPtr<LNotification>& notification);
    // Asks every registered client to unsubscribe (newest pool and client first). Returns 0.
    HRESULT DetachAllClients();

    // The number of (client, id) registrations held.
    int32_t GetRegistrationCount() const { return mRegistrationCount; }

private:
    // Steps after a record was removed: registry, internal and counted references.
    void FinishUnregistration();

    // One pool per id, in the order of first registration; pools are never removed.
    RCPtrArray<LNotificationClientPool, 1, 0> mClientPools;
    int32_t mRegistrationCount = 0;
};

} // namespace NB
