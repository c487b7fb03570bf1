/*
 * Turns a key into a named notification: the key is looked up in the manager's own table, and a
 * hit goes through the same send step that menu items call directly.
 */
#include "NBFramework/System/GlobalHotKeyManager.h"

#include "NBFramework/Notification/NotificationDistributor.h"

namespace NB
{

RCPtr<LGlobalHotKeyManager> LGlobalHotKeyManager::Create(const RCPtr<LNotificationReceiver>& receiver)
{
    return RCPtr<LGlobalHotKeyManager>(new LGlobalHotKeyManager(receiver));
}

HRESULT LGlobalHotKeyManager::ProcessKey(const KeyCode& key)
{
    const wchar_t* command = mKeyCodeTable.FindCommand(key);
    // Returning before the send keeps an unbound key silent, so the caller can offer it elsewhere.
    if (command == nullptr)
        return 1;
    SendCommand(command);
    return 0;
}

void LGlobalHotKeyManager::SendCommand(const wchar_t* command)
{
    if (mReceiver)
        mReceiver->ProcessNotification(nullptr, LNotification::Create(command));
}

KeyCode LGlobalHotKeyManager::FindShortcut(const wchar_t* command) const
{
    return mKeyCodeTable.FindFirstKey(command);
}

bool LGlobalHotKeyManager::HasShortcut(const wchar_t* command) const
{
    return mKeyCodeTable.HasCommand(command);
}

} // namespace NB
