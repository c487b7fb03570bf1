#pragma once
// What the notification machinery needs of the application object and its root windows, behind a
// small interface: the application object registers itself at start-up and unregisters before it
// goes. With nothing registered the operations do the least that is still correct (see each).
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

namespace NB
{

// A window whose cursor can be switched: a root window.
class ICursorWindow : public virtual LRefCountedObject
{
public:
    // Shows the cursor over the window and returns the cursor shown before.
    virtual HCURSOR SetCursor(HCURSOR cursor) = 0;
};

// The application object's services used by the framework foundation.
class IApplicationServices
{
public:
    virtual ~IApplicationServices() = default;

    // The cursor for a framework cursor name ("UI_CURSOR_WAIT", ...); null when there is none.
    virtual HCURSOR LoadCursorByName(const String& name) = 0;
    // Sets the status-bar text of the first root window, at once or posted as
    // "NID_SET_STATUS_TEXT"; E_FAIL without a root window or status bar.
    virtual HRESULT SetStatusText(const String& text, bool immediately) = 0;
    // Puts the status bar's own default text back, at once or posted; E_FAIL as above.
    virtual HRESULT RestoreStatusText(bool immediately) = 0;
    // Drains every notification centre, then every root window's queue (the last first); true when
    // any still holds notifications.
    virtual bool DrainNotificationQueues(bool sendIdle) = 0;
    // The root window a busy scope marks: the active root window, else the first; null when no
    // root window is open.
    virtual RCPtr<ICursorWindow> GetBusyCursorWindow() = 0;
};

// Registers the application object (null unregisters). The object is not owned.
void SetApplicationServices(IApplicationServices* services);
// The registered application object, or null.
IApplicationServices* GetApplicationServices();

// The application's cursor for a framework cursor name; null when no application is registered.
HCURSOR GetNamedCursor(const String& name);

// The notification queues drained as the application drains them. Without an application there is
// no root window, so this drains the notification centres alone.
bool DrainNotificationQueues(bool sendIdle);

} // namespace NB
