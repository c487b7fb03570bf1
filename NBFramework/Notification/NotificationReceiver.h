#pragma once
// The receiving side of notifications: what a distributor calls for every notification that a
// receiver registered for.

#include "NBFramework/Notification/Notification.h"

namespace NB
{

class LNotificationDistributor;

class LNotificationReceiver : public virtual LRefCountedObject
{
public:
    // Called by the distributor that delivers, on its thread. The source is that distributor, or
    // null for a notification handed to the receiver directly. The distributor ignores the result.
    virtual HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                        const ConstRCPtr<LNotification>& notification) = 0;
    // A distributor that is being torn down asks the receiver to drop its registration for the id.
    virtual HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* id) = 0;
};

} // namespace NB
