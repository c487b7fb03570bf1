/*
 * Keeps one plain pointer to the registered application object and forwards cursor look-ups and
 * queue drains through it, falling back to a null cursor or to the notification centres alone
 * while none is registered.
 */
#include "NBFramework/Notification/ApplicationServices.h"

#include "NBFramework/Notification/NotificationCenter.h"

namespace NB
{

namespace
{

IApplicationServices* sServices = nullptr;

} // namespace

void SetApplicationServices(IApplicationServices* services) { sServices = services; }

IApplicationServices* GetApplicationServices() { return sServices; }

HCURSOR GetNamedCursor(const String& name)
{
    if (sServices == nullptr)
        return nullptr;
    return sServices->LoadCursorByName(name);
}

bool DrainNotificationQueues(bool sendIdle)
{
    if (sServices != nullptr)
        return sServices->DrainNotificationQueues(sendIdle);
    return LNotificationCenterManager::GetInstance()->ProcessQueues(sendIdle);
}

} // namespace NB
