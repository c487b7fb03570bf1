#include "NBFramework/Host/HostApplication.h"

#include "NBFramework/Host/HostMessages.h"

#include <windows.h>

namespace NB
{

namespace
{

LHostApplication* sApplication = nullptr;

} // namespace

LHostApplication::LHostApplication(const String& applicationName) : mApplicationName(applicationName)
{
    sApplication = this;
}

LHostApplication::~LHostApplication()
{
    if (sApplication == this)
        sApplication = nullptr;
}

LHostApplication* LHostApplication::Get() { return sApplication; }

int LHostApplication::RunPhases()
{
    if (!InitApplication() || !InitInstance())
        return ExitInstance();
    return Run();
}

bool LHostApplication::PumpMessage(MSG& message)
{
    if (!GetMessageW(&message, nullptr, 0, 0))
    {
        mExitCode = static_cast<int>(message.wParam);
        return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

int LHostApplication::RunMessageLoop()
{
    // The loop asks the queue whether it has run empty with GetQueueStatus, not PeekMessage: both ask
    // the window system, but a PeekMessage that finds nothing also gives up the processor (under Wine
    // it yields, and flushes the windows' surfaces), which twice a timer tick made an idle editor
    // wake about twice as often as a bare window with the same timer.
    bool idle = true;
    MSG message;
    for (;;)
    {
        if (idle && !HasMessageWaiting())
        {
            for (long idleCount = 0; OnIdle(idleCount); ++idleCount)
            {
                if (HasMessageWaiting())
                    break;
            }
            idle = false;
        }
        // With nothing to do the thread sleeps in GetMessage until the next message.
        if (!PumpMessage(message))
            return ExitInstance();
        if (IsIdleMessage(message))
            idle = true;
    }
}

bool LHostApplication::HasMessageWaiting() { return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0; }

void LHostApplication::SetRegistryKey(const String& company)
{
    mProfile = std::make_unique<LProfileStore>(company, mApplicationName);
}

bool LHostApplication::WriteProfileBinary(const String& section, const String& entry,
                                          const std::vector<uint8_t>& bytes)
{
    return mProfile != nullptr && mProfile->WriteBinary(section, entry, bytes);
}

bool LHostApplication::GetProfileBinary(const String& section, const String& entry,
                                        std::vector<uint8_t>& bytes)
{
    bytes.clear();
    return mProfile != nullptr && mProfile->ReadBinary(section, entry, bytes);
}

} // namespace NB
