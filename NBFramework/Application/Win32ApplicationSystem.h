#pragma once
// IApplicationSystem over WinMM and the user interface library: the calls the program makes.
//
// Threads: UI thread only.

#include "NBFramework/Application/IApplicationSystem.h"

namespace NB
{

class LWin32ApplicationSystem : public IApplicationSystem
{
public:
    void BeginTimerPeriod(UINT milliseconds) override;
    void EndTimerPeriod(UINT milliseconds) override;
    uint32_t GetTime() override;
    int ShowMessageBox(HWND owner, const String& text, const String& caption, UINT flags) override;
};

} // namespace NB
