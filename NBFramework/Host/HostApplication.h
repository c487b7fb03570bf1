#pragma once
// NB::LHostApplication: the host's application object, one per process. The program's entry point
// runs its phases in order (RunPhases): InitApplication, InitInstance, Run, and ExitInstance when
// Run ends or an earlier phase fails. Run is the UI thread's message loop: once the queue has run
// empty after a message that may have changed something (IsIdleMessage) it starts an idle pause and
// calls OnIdle with a rising count until OnIdle wants no more or a message arrives; then it sleeps
// in GetMessage until the next message, so a window's timer wakes it once per tick.
//
// The profile (ProfileStore.h) exists once SetRegistryKey has named the company.
//
// Threads: the UI thread, which constructs the object and runs the phases.

#include "NBFramework/Host/ProfileStore.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NB
{

class LHostApplication
{
public:
    // applicationName names the application's key under the company's.
    explicit LHostApplication(const String& applicationName);
    virtual ~LHostApplication();

    LHostApplication(const LHostApplication&) = delete;
    LHostApplication& operator=(const LHostApplication&) = delete;

    // The process's host application; null outside its lifetime.
    static LHostApplication* Get();

    // --- Phases ------------------------------------------------------------------------------
    // InitApplication and InitInstance, then Run; the exit code. A failed phase skips the rest and
    // runs ExitInstance.
    int RunPhases();
    // Once per process, before any window: false ends the program.
    virtual bool InitApplication() { return true; }
    // The program's own start: false ends the program.
    virtual bool InitInstance() { return true; }
    // The program's run; here the message loop (RunMessageLoop).
    virtual int Run() { return RunMessageLoop(); }
    // The message loop with its idle passes until the quit message; then ExitInstance's code.
    int RunMessageLoop();
    // One idle call of the pause (count from 0); true when another call is wanted before the
    // loop sleeps. The host does nothing and wants no more.
    virtual bool OnIdle(long count) { return false; }
    // The last phase; the quit message's code (0 when none arrived).
    virtual int ExitInstance() { return mExitCode; }

    // --- Profile -----------------------------------------------------------------------------
    // Roots the profile at Software\<company>\<application name>.
    void SetRegistryKey(const String& company);
    // The profile, or null before SetRegistryKey.
    const LProfileStore* GetProfile() const { return mProfile.get(); }
    bool WriteProfileBinary(const String& section, const String& entry, const std::vector<uint8_t>& bytes);
    // false (bytes emptied) without a profile or value.
    bool GetProfileBinary(const String& section, const String& entry, std::vector<uint8_t>& bytes);

    const String& GetApplicationName() const { return mApplicationName; }

protected:
    // Dispatches one message, sleeping until there is one; false for the quit message.
    bool PumpMessage(MSG& message);
    // A message (of any kind, a timer's tick or a paint included) waits in the thread's queue.
    static bool HasMessageWaiting();

private:
    String mApplicationName;
    std::unique_ptr<LProfileStore> mProfile;
    int mExitCode = 0;
};

} // namespace NB
