#pragma once
// NB::LGlobalHotKeyManager: the shortcuts of the application or of one window, and the receiver
// their commands go to. A key that finds a command becomes a notification named by the command,
// with no payload, handed to the receiver with no source. The application's manager is given the
// posting receiver of the application notification centre, so its commands arrive as notifications
// posted to that centre and delivered when its queue is drained.
//
// Threads: UI thread only.

#include "NBFramework/Notification/NotificationReceiver.h"
#include "NBFramework/System/KeyCodeTable.h"

namespace NB
{

class LGlobalHotKeyManager : public virtual LRefCountedObject
{
public:
    // A manager with an empty table that sends to the receiver (may be null: commands are then
    // found but go nowhere).
    static RCPtr<LGlobalHotKeyManager> Create(const RCPtr<LNotificationReceiver>& receiver);

    // The table, for its owner to load the string table's "GHK" entries into.
    KeyCodeTable& GetKeyCodeTable() { return mKeyCodeTable; }
    const KeyCodeTable& GetKeyCodeTable() const { return mKeyCodeTable; }

    // Sends the command of the key to the receiver: 0 when the key found a command, 1 when it has
    // none (the caller then asks the next level).
    HRESULT ProcessKey(const KeyCode& key);
    // Sends the command to the receiver as its key would, whether or not it has a key: for menu
    // items that take the same road as their shortcut.
    void SendCommand(const wchar_t* command);
    // The command's first key, for menus to show; the no-key word when it has none.
    KeyCode FindShortcut(const wchar_t* command) const;
    bool HasShortcut(const wchar_t* command) const;

private:
    explicit LGlobalHotKeyManager(const RCPtr<LNotificationReceiver>& receiver) : mReceiver(receiver) {}

    KeyCodeTable mKeyCodeTable;
    RCPtr<LNotificationReceiver> mReceiver;
};

} // namespace NB
