#pragma once
// The few operating-system calls of the application base whose effect a test must see or steer: the
// system timer resolution, the millisecond clock and the message box. LWin32ApplicationSystem makes
// the real calls; tests give a recording fake.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

#include <windows.h>

namespace NB
{

class IApplicationSystem : public virtual LRefCountedObject
{
public:
    // timeBeginPeriod and timeEndPeriod: each begin must be matched by an end of the same period.
    virtual void BeginTimerPeriod(UINT milliseconds) = 0;
    virtual void EndTimerPeriod(UINT milliseconds) = 0;
    // timeGetTime: milliseconds, wrapping after about 49 days.
    virtual uint32_t GetTime() = 0;
    // MessageBoxW with that owner (null: none); its result.
    virtual int ShowMessageBox(HWND owner, const String& text, const String& caption, UINT flags) = 0;
};

} // namespace NB
