/*
 * Pairs each new registration at a distributor with one internal reference and one count here, so
 * that the client can tell the references of its own records from outside ones. Distributors are
 * remembered once each as plain pointers, in the list that UnsubscribeAll walks when
 * ReleaseInternalReferences runs.
 */
#include "NBFramework/Notification/NotificationClient.h"

namespace NB
{

LNotificationClient::~LNotificationClient() = default;

const wchar_t* LNotificationClient::Subscribe(const RCPtr<LNotificationDistributor>& source,
                                              const wchar_t* name, uint32_t mask)
{
    if (!source)
        return nullptr;
    const wchar_t* id = InternNotificationName(name);
    if (id == nullptr)
        return nullptr;
    RCPtr<LNotificationReceiver> self(this);
    const HRESULT result = source->RegisterClient(self, id, mask);
    if (result == 0)
    {
        // The distributor's record now holds a reference to this client.
        AddInternalRefs(1);
        ++mSubscriptionCount;
    }
    // Result 1 means that the client was registered already and at most its mask changed, so no
    // count moves; the distributor is still listed if it is absent.
    if ((result == 0 || result == 1) && IndexOfDistributor(source.Get()) < 0)
        mDistributors.Append(source.Get());
    return id;
}

HRESULT LNotificationClient::Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name)
{
    if (mSubscriptionCount == 0)
        return 1;
    if (!source || name == nullptr)
        return E_INVALIDARG;
    RCPtr<LNotificationReceiver> self(this);
    const HRESULT result = source->UnregisterClient(this, name);
    if (result != 0)
        return result;
    AddInternalRefs(-1);
    --mSubscriptionCount;
    // Other names may still be registered there. The distributor leaves the list only with the
    // last of them, since UnsubscribeAll finds it through that list.
    if (!source->HasClient(this))
    {
        const int32_t index = IndexOfDistributor(source.Get());
        if (index >= 0)
        {
            LNotificationDistributor* removed = nullptr;
            mDistributors.RemoveItem(index, removed);
        }
    }
    return result;
}

int32_t LNotificationClient::UnsubscribeAll()
{
    if (mSubscriptionCount < 1)
        return 0;
    // Lowered first, so that the releases of the records below are not taken for outside ones.
    AddInternalRefs(-mSubscriptionCount);
    RCPtr<LNotificationReceiver> self(this);
    int32_t total = 0;
    for (int32_t i = GetDistributorCount() - 1; i >= 0; --i)
    {
        if (i >= GetDistributorCount())
            continue;
        // The list holds plain pointers, so this reference keeps the distributor alive while the
        // registrations that back the pointer end.
        RCPtr<LNotificationDistributor> distributor(mDistributors.ElementAt(i));
        const HRESULT removed = distributor->UnregisterClientFromAll(this);
        LNotificationDistributor* dropped = nullptr;
        mDistributors.RemoveItem(i, dropped);
        // A client with two names at one distributor and one at another adds 2 and 1 here, 3 in
        // all.
        if (removed > 0)
            total += removed;
    }
    mSubscriptionCount = 0;
    return total;
}

HRESULT LNotificationClient::ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                                 const ConstRCPtr<LNotification>& notification)
{
    return 0;
}

HRESULT LNotificationClient::ReleaseInternalReferences()
{
    UnsubscribeAll();
    return LRefCountedObject::ReleaseInternalReferences();
}

int32_t LNotificationClient::IndexOfDistributor(const LNotificationDistributor* distributor) const
{
    for (int32_t i = 0; i < GetDistributorCount(); ++i)
    {
        if (mDistributors.ElementAt(i) == distributor)
            return i;
    }
    return -1;
}

} // namespace NB
