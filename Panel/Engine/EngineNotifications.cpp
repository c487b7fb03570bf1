#include "Panel/Engine/EngineNotifications.h"

#include "NBFramework/Notification/NotificationCenter.h"

HRESULT PostEngineNotification(const wchar_t* id, const NB::ConstRCPtr<NB::LRefCountedObject>& payload)
{
    const NB::RCPtr<NB::LNotificationCenter> center = NB::GetApplicationNotificationCenter();
    if (!center)
        return E_FAIL;
    return center->Post(NB::LNotification::Create(id, payload));
}
