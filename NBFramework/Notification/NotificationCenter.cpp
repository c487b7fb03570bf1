#include "NBFramework/Notification/NotificationCenter.h"

#include <atomic>
#include <cwchar>

namespace NB
{

namespace
{

RCPtr<LNotificationCenterManager> sManager;
// The thread that drains the centres (0 before the first drain) and whether a wake is on its way.
std::atomic<DWORD> sDrainingThread{0};
std::atomic<bool> sWakePending{false};

} // namespace

// ---------------------------------------------------------------------------------------------
// Centre

RCPtr<LNotificationCenter> LNotificationCenter::Create(const wchar_t* name)
{
    RCPtr<LNotificationCenter> center(new LNotificationCenter(name));
    // The queue counts its reference to the centre as internal (SetDistributor sees it is itself).
    center->SetDistributor(center);
    return center;
}

HRESULT LNotificationCenter::ReleaseInternalReferences()
{
    DetachAllClients();
    Shutdown();
    return LRefCountedObject::ReleaseInternalReferences();
}

// ---------------------------------------------------------------------------------------------
// Manager

RCPtr<LNotificationCenterManager> LNotificationCenterManager::GetInstance()
{
    if (!sManager)
        sManager = RCPtr<LNotificationCenterManager>(new LNotificationCenterManager);
    return sManager;
}

void LNotificationCenterManager::ReleaseInstance()
{
    sDrainingThread.store(0);
    sWakePending.store(false);
    RCPtr<LNotificationCenterManager> released = std::move(sManager);
}

RCPtr<LNotificationCenter> LNotificationCenterManager::FindCenter(const wchar_t* name) const
{
    if (name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < GetCenterCount(); ++i)
    {
        const RCPtr<LNotificationCenter>& center = mCenters.ElementAt(i);
        const wchar_t* centerName = center->GetName().GetData();
        if (centerName == name || std::wcscmp(centerName, name) == 0)
            return center;
    }
    return nullptr;
}

RCPtr<LNotificationCenter> LNotificationCenterManager::FindOrCreateCenter(const wchar_t* name)
{
    if (name == nullptr || name[0] == 0)
        return nullptr;
    RCPtr<LNotificationCenter> center = FindCenter(name);
    if (center)
        return center;
    center = LNotificationCenter::Create(name);
    mCenters.Append(center);
    return center;
}

bool LNotificationCenterManager::ProcessQueues(bool sendIdle)
{
    RCPtr<LNotificationCenterManager> self(this);
    // Cleared before the queues are read: a post after this point wakes the thread again, so none
    // waits for the timer.
    sWakePending.store(false);
    bool waiting = false;
    for (int32_t i = GetCenterCount() - 1; i >= 0; --i)
    {
        RCPtr<LNotificationCenter> center = mCenters.ElementAt(i);
        if (center->ProcessQueue(sendIdle))
            waiting = true;
    }
    return waiting;
}

void LNotificationCenterManager::WakeDrainingThread()
{
    const DWORD thread = sDrainingThread.load();
    if (thread == 0 || thread == GetCurrentThreadId() || sWakePending.exchange(true))
        return;
    // The message only ends the thread's wait; its loop dispatches it to no one.
    if (!PostThreadMessageW(thread, WM_NULL, 0, 0))
        sWakePending.store(false);
}

void LNotificationCenterManager::SetDrainingThread(DWORD thread)
{
    sDrainingThread.store(thread);
    sWakePending.store(false);
}

void HurryApplicationDrain() { LNotificationCenterManager::WakeDrainingThread(); }

RCPtr<LNotificationCenter> GetApplicationNotificationCenter()
{
    return LNotificationCenterManager::GetInstance()->FindOrCreateCenter(ApplicationNotificationCenterName);
}

} // namespace NB
