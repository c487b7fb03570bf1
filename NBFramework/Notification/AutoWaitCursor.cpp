/*
 * Opens the busy scope in the constructor and closes it through Restore, which the destructor and
 * the constructor's failure path share.
 */
#include "NBFramework/Notification/AutoWaitCursor.h"

namespace NB
{

CAutoWaitCursor::CAutoWaitCursor(const wchar_t* statusText)
{
    IApplicationServices* services = GetApplicationServices();
    if (services != nullptr)
    {
        // The counted reference is held for the whole scope, so the old cursor goes back to this
        // same window even when another has become active.
        mWindow = services->GetBusyCursorWindow();
        if (mWindow)
            mPreviousCursor = mWindow->SetCursor(GetNamedCursor(String(WaitCursorName)));
        services->SetStatusText(String(statusText != nullptr ? statusText : L""), true);
    }
    try
    {
        DrainNotificationQueues(true);
    }
    catch (...)
    {
        // The destructor does not run for a scope that failed to open.
        Restore();
        throw;
    }
}

CAutoWaitCursor::~CAutoWaitCursor() { Restore(); }

void CAutoWaitCursor::Restore()
{
    if (mWindow)
        mWindow->SetCursor(mPreviousCursor);
    if (IApplicationServices* services = GetApplicationServices())
        services->RestoreStatusText(false);
    mWindow.Reset();
}

} // namespace NB
