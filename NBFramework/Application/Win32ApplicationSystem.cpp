/*
 * Forwards each call straight to WinMM or the system message box. Each BeginTimerPeriod needs an
 * EndTimerPeriod with the same value, and GetTime wraps to zero after about 49.7 days.
 */
#include "NBFramework/Application/Win32ApplicationSystem.h"

#include <mmsystem.h>

namespace NB
{

void LWin32ApplicationSystem::BeginTimerPeriod(UINT milliseconds) { timeBeginPeriod(milliseconds); }

void LWin32ApplicationSystem::EndTimerPeriod(UINT milliseconds) { timeEndPeriod(milliseconds); }

uint32_t LWin32ApplicationSystem::GetTime() { return timeGetTime(); }

int LWin32ApplicationSystem::ShowMessageBox(HWND owner, const String& text, const String& caption, UINT flags)
{
    return MessageBoxW(owner, text.GetData(), caption.GetData(), flags);
}

} // namespace NB
