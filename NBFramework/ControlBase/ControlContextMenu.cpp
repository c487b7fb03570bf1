// Context menus of NB::LControl: the menu descriptor a control keeps, the menus of its string table,
// the relays that give a context-menu command its keyboard shortcut's road, and the updater through
// which menus ask the control for item states.
#include "NBFramework/ControlBase/Control.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/MenuPopup.h"
#include "NBFramework/ControlBase/StringTable.h"

#include <vector>

namespace NB
{
namespace
{

// Null while the control belongs to no window, so the result must be tested before use;
// HasShortcut accepts null and does that test.
LGlobalHotKeyManager* WindowShortcuts(const LControl& control)
{
    IRootWindow* window = control.GetRootWindow();
    return window != nullptr ? window->GetShortcutManager() : nullptr;
}

LGlobalHotKeyManager* ApplicationShortcuts()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetHotKeyManager().Get() : nullptr;
}

bool HasShortcut(const LGlobalHotKeyManager* shortcuts, const wchar_t* command)
{
    return shortcuts != nullptr && shortcuts->HasShortcut(command);
}

// The notification ids of menu's items, submenus' items included, in menu order.
void CollectCommands(const LMenuDescriptor& menu, std::vector<const wchar_t*>& commands)
{
    for (int index = 0; index < menu.GetItemCount(); ++index)
    {
        const LMenuItemDescriptor& item = *menu.GetItemAt(index);
        // An item with a submenu yields only the commands inside it, never its own id. An id for
        // which interning gives null is skipped, so the list holds no null names.
        if (item.GetItemCount() > 0)
            CollectCommands(item, commands);
        else if (const wchar_t* id = InternNotificationName(item.mNotificationID.GetData()))
            commands.push_back(id);
    }
}

} // namespace

HRESULT LControl::SetContextMenuDescriptor(const RCPtr<LMenuDescriptor>& menu)
{
    // The old relays are removed while mContextMenu still names the old menu, since its commands
    // identify them. Removing before adding also matters for a command found in both menus: the
    // other order would take away the relay just added. A null menu only removes.
    if (mContextMenu)
        RegisterMenuShortcutRelays(mContextMenu, false);
    mContextMenu = menu;
    if (mContextMenu)
        RegisterMenuShortcutRelays(mContextMenu, true);
    return 0;
}

HRESULT LControl::CreateContextMenuDescriptor(RCPtrArray<LMenuDescriptor>& menus) const
{
    // Without a string table the result is 1 and menus stays as it was passed in.
    if (!mStringTable)
        return 1;
    LMenuDescriptor::BuildMenusFromStringTable(*mStringTable, menus);
    return 0;
}

HRESULT LControl::RegisterMenuShortcutRelays(const RCPtr<LMenuDescriptor>& menu, bool add)
{
    if (!menu)
        return E_INVALIDARG;
    const LGlobalHotKeyManager* window = WindowShortcuts(*this);
    const LGlobalHotKeyManager* application = ApplicationShortcuts();
    std::vector<const wchar_t*> commands;
    CollectCommands(*menu, commands);
    for (const wchar_t* command : commands)
    {
        // A command gets a relay only if the window's or the application's manager has a shortcut
        // for it: of a Copy item with a shortcut and a Rename item without one, only Copy is
        // relayed.
        if (!HasShortcut(window, command) && !HasShortcut(application, command))
            continue;
        if (add)
            GetHandlerMap().AddSourcelessHandler(&LControl::OnMenuShortcutCommand, command);
        else if (mHandlerMap != nullptr)
            mHandlerMap->RemoveHandler(nullptr, command);
    }
    return 0;
}

HRESULT LControl::OnMenuShortcutCommand(const RCPtr<LNotificationDistributor>&,
                                        const ConstRCPtr<LNotification>& notification)
{
    LGlobalHotKeyManager* window = WindowShortcuts(*this);
    LGlobalHotKeyManager* application = ApplicationShortcuts();
    // The window's manager goes first when both know the command; otherwise the application's
    // manager gets it without a further test. The handler returns 1 in each case.
    if (HasShortcut(window, notification->mID))
        window->SendCommand(notification->mID);
    else if (application != nullptr)
        application->SendCommand(notification->mID);
    return 1;
}

HRESULT LControl::QueryMenuItemState(const RCPtr<LMenuDescriptor>&, int, const String&, MenuItemState&)
{
    return 1;
}

HRESULT LControl::ShowContextMenu(const RCPtr<LMenuDescriptor>& menu)
{
    const RCPtr<LControl> popupControl = CreateChildFromSkinTemplate(L"contextMenu");
    IMenuPopup* const popup = dynamic_cast<IMenuPopup*>(popupControl.Get());
    // The cast gives null both when no control was built and when the one built is not a popup;
    // the result is 0 even then.
    if (popup == nullptr)
        return 0;
    popupControl->SetVisible(false);
    popup->SetDescriptor(menu);
    OnContextMenuOpening(popupControl.Get());
    // The position is worked out last, after the descriptor is set and the opening hook has run,
    // so it can take account of what the hook changed.
    popup->CalculatePosition();
    return 0;
}

RCPtr<LMenuItemUpdater> LControl::GetMenuItemUpdater()
{
    if (!mMenuItemUpdater)
    {
        // Created on first request and then kept. The reference the updater has to this control is
        // counted as internal once, here, and ReleaseMenuItemUpdater takes that count back.
        mMenuItemUpdater = LMenuItemUpdater::Create(this);
        AddInternalRefs(1);
    }
    return mMenuItemUpdater;
}

void LControl::ReleaseMenuItemUpdater()
{
    if (!mMenuItemUpdater)
        return;
    // The internal count goes down before the reference it describes.
    AddInternalRefs(-1);
    // Menus may still hold the updater returned earlier, so it is cut off from the control before
    // this reference is dropped.
    mMenuItemUpdater->ClearControl();
    mMenuItemUpdater.Reset();
}

} // namespace NB
