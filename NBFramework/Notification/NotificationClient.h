#pragma once
// The common receiver: remembers its own subscriptions and ends them when only the references of
// its registrations are left, which breaks the cycle between client and distributor.
//
// Each new registration makes the distributor's record hold a counted reference to the client,
// which the client counts as internal; so when every outside reference is gone,
// ReleaseInternalReferences unsubscribes everything and the client is destroyed.
//
// Threads: UI thread only (no lock is taken).

#include "NBFramework/Notification/NotificationDistributor.h"
#include "NBFramework/Utilities/Storage/Array.h"

namespace NB
{

class LNotificationClient : public LNotificationReceiver, public virtual LRefCountedObject
{
public:
    LNotificationClient() = default;
    ~LNotificationClient() override;

    // Registers this client with the source for the name. Returns the interned id, or null when
    // the source is null or the name is empty. Subscribing again replaces the mask.
    const wchar_t* Subscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name,
                             uint32_t mask = 0);
    // Ends one registration: 0 removed, 1 not registered (also when the client holds none at all);
    // E_INVALIDARG for a null source or name.
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override;
    // Ends every registration; returns the number removed.
    int32_t UnsubscribeAll();

    // Does nothing; derived classes pass the notification to their handler maps.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override;
    // UnsubscribeAll, then the default result: 0 when no internal reference and exactly one
    // reference remain, else E_FAIL.
    HRESULT ReleaseInternalReferences() override;

    // The number of registrations held, across all distributors.
    int32_t GetSubscriptionCount() const { return mSubscriptionCount; }
    // The number of distributors with at least one registration of this client.
    int32_t GetDistributorCount() const { return static_cast<int32_t>(mDistributors.GetCount()); }

    LNotificationClient(const LNotificationClient&) = delete;
    LNotificationClient& operator=(const LNotificationClient&) = delete;

private:
    int32_t IndexOfDistributor(const LNotificationDistributor* distributor) const;

    int32_t mSubscriptionCount = 0;
    // Each listed once, in the order of first subscription; backed by the distributors' own
    // references (see the class comment of LNotificationDistributor).
    Array<LNotificationDistributor*> mDistributors;
};

} // namespace NB
