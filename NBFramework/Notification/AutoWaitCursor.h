#pragma once
// A busy scope around a long operation on the UI thread: shows the wait cursor on the application's
// active root window (else its first), shows a status text at once and delivers the waiting
// notifications once; at its end puts the cursor back and posts the status bar's own text again.
//
// Threads: UI thread only.

#include "NBFramework/Notification/ApplicationServices.h"

namespace NB
{

// The framework cursor name of the wait cursor.
constexpr wchar_t WaitCursorName[] = L"UI_CURSOR_WAIT";

class CAutoWaitCursor
{
public:
    // statusText may be null (shown as an empty text).
    explicit CAutoWaitCursor(const wchar_t* statusText);
    ~CAutoWaitCursor();

    CAutoWaitCursor(const CAutoWaitCursor&) = delete;
    CAutoWaitCursor& operator=(const CAutoWaitCursor&) = delete;

private:
    void Restore();

    // The cursor shown before, put back at the end.
    HCURSOR mPreviousCursor = nullptr;
    // The window whose cursor was changed; null when no root window was open.
    RCPtr<ICursorWindow> mWindow;
};

} // namespace NB
