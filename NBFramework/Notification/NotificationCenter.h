#pragma once
// Named notification centres: distributors with their own queue, held by the process-wide centre
// manager. The centre named "application" takes nearly every post of the program; worker threads
// reach the UI by posting to it.
//
// Threads: any thread may post to a centre (LNotificationQueue::Post). The manager's accessor and
// FindOrCreateCenter take no lock: the "application" centre is made on the UI thread at start-up,
// before any worker thread runs, and later look-ups only read the list. ProcessQueues, ReleaseInstance
// and everything else here are for the UI thread, except WakeDrainingThread and
// HurryApplicationDrain, which any thread may call.

#include "NBFramework/Notification/NotificationQueue.h"

#include <windows.h>

namespace NB
{

// The name of the centre that takes nearly every post.
constexpr wchar_t ApplicationNotificationCenterName[] = L"application";

// A distributor whose queue delivers through the centre itself.
class LNotificationCenter : public LNotificationDistributor, public LNotificationQueue
{
public:
    static RCPtr<LNotificationCenter> Create(const wchar_t* name);

    const String& GetName() const { return mName; }

    // When only the centre's own parts still hold it: asks every client to unsubscribe, shuts the
    // queue down; then the default result.
    HRESULT ReleaseInternalReferences() override;

private:
    explicit LNotificationCenter(const wchar_t* name) : mName(name) {}

    String mName;
};

class LNotificationCenterManager : public virtual LRefCountedObject
{
public:
    // The process-wide manager, made on first use.
    static RCPtr<LNotificationCenterManager> GetInstance();
    // Drops the process-wide reference to the manager and with it the centres (the framework
    // application's destructor). A later GetInstance makes a new, empty manager.
    static void ReleaseInstance();

    // The centre of that name (same characters or same text, case-sensitive), or null.
    RCPtr<LNotificationCenter> FindCenter(const wchar_t* name) const;
    // The centre of that name, made and appended when missing; null for a null or empty name.
    RCPtr<LNotificationCenter> FindOrCreateCenter(const wchar_t* name);
    // Drains every centre's queue, the last created first (LNotificationQueue::ProcessQueue); true
    // when any queue still holds notifications.
    bool ProcessQueues(bool sendIdle);

    int32_t GetCenterCount() const { return static_cast<int32_t>(mCenters.GetCount()); }

    // A post wakes no thread: what a worker posts waits for the draining thread's next drain, which
    // the main window's 33 ms timer brings at the latest. A worker that has posted something a person
    // watches for (a value turned on the module) calls this so that the drain comes at once: one
    // thread message to the thread whose message loop drains (SetDrainingThread), no more until that
    // thread begins its next drain. Nothing when called on the draining thread itself, which drains
    // after the message it is handling anyway, or while no loop has named its thread. The draining
    // thread and the pending wake are the process's, not the manager's: a worker never makes or
    // holds a manager.
    static void WakeDrainingThread();
    // A message loop that drains the centres between messages names its thread here as it starts
    // (0 as it ends): only such a thread is woken, since only a loop takes the wake message away.
    static void SetDrainingThread(DWORD thread);

private:
    LNotificationCenterManager() = default;

    // In the order of creation; centres are never removed one by one.
    RCPtrArray<LNotificationCenter, 1, 0> mCenters;
};

// The centre named "application" (made when missing).
RCPtr<LNotificationCenter> GetApplicationNotificationCenter();
// LNotificationCenterManager::WakeDrainingThread.
void HurryApplicationDrain();

} // namespace NB
