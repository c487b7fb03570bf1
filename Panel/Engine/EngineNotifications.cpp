#include "Panel/Engine/EngineNotifications.h"

#include "NBFramework/Notification/NotificationCenter.h"

HRESULT PostEngineNotification(const wchar_t* id, const NB::ConstRCPtr<NB::LRefCountedObject>& payload)
{
    const NB::RCPtr<NB::LNotificationCenter> center = NB::GetApplicationNotificationCenter();
    if (!center)
        return E_FAIL;
    const HRESULT result = center->Post(NB::LNotification::Create(id, payload));
    // What the engine posts from its workers is what the module did (a value turned, a load ended):
    // shown at once rather than at the next repaint tick.
    if (SUCCEEDED(result))
        NB::HurryApplicationDrain();
    return result;
}
