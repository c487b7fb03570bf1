#include "NBFramework/Notification/Notification.h"

#include "NBFramework/Utilities/Storage/RCPtrArray.h"
#include "NBFramework/Utilities/Threads/Mutex.h"

#include <cwchar>
#include <new>

namespace NB
{

namespace
{

// The process-wide state of notifications. It is made once and deliberately never destroyed:
// ids must stay valid until the process ends, and objects destroyed at exit in any order (centres,
// queues, statics of other modules) may still release notifications and take the locks.
struct NotificationState
{
    Mutex notificationLock;
    Mutex queueLock;
    StringArrayT<wchar_t, char> names;
    // Last in, first out: the most recently released notifications are reused first. Its storage
    // grows and shrinks in steps of 64, so taking and returning one reallocates nothing.
    RCPtrArray<LNotification, 64, 64> freePool;
    std::atomic<bool> recycling{false};
};

NotificationState& State()
{
    static NotificationState* state = new NotificationState;
    return *state;
}

// Makes the locks exist before any code of the program runs.
const bool sStateReady = (State(), true);

} // namespace

Mutex& GetNotificationLock() { return State().notificationLock; }

Mutex& GetNotificationQueueLock() { return State().queueLock; }

const StringArrayT<wchar_t, char>& GetNotificationNameTable() { return State().names; }

const wchar_t* InternNotificationName(const wchar_t* name)
{
    if (name == nullptr || name[0] == 0)
        return nullptr;
    NotificationState& state = State();
    MutexLock lock(state.notificationLock);
    StringArrayT<wchar_t, char>& names = state.names;
    const int32_t count = static_cast<int32_t>(names.GetCount());
    // A caller that already holds an id finds it by pointer; the newest names are the likeliest.
    for (int32_t i = count - 1; i >= 0; --i)
    {
        if (names.ElementAt(i).GetData() == name)
            return name;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const wchar_t* stored = names.ElementAt(i).GetData();
        if (std::wcscmp(stored, name) == 0)
            return stored;
    }
    // Each entry keeps its characters in a buffer of its own, which stays put when the table grows.
    names.Append(String(name));
    return names.ElementAt(count).GetData();
}

LNotification::LNotification(const wchar_t* id, const ConstRCPtr<LRefCountedObject>& param)
    : mID(id), mParam(param)
{
}

LNotification::~LNotification() = default;

ConstRCPtr<LNotification> LNotification::Allocate(const wchar_t* name,
                                                  const ConstRCPtr<LRefCountedObject>& param)
{
    const wchar_t* id = InternNotificationName(name);
    if (id == nullptr)
        return nullptr;
    LNotification* made = new (std::nothrow) LNotification(id, param);
    if (made == nullptr)
        NB_THROW_BAD_ALLOC();
    return ConstRCPtr<LNotification>(made);
}

ConstRCPtr<LNotification> LNotification::Create(const wchar_t* name,
                                                const ConstRCPtr<LRefCountedObject>& param)
{
    if (name == nullptr || name[0] == 0)
        return nullptr;
    NotificationState& state = State();
    if (!state.recycling.load())
        return Allocate(name, param);

    MutexLock lock(state.notificationLock);
    if (state.freePool.GetCount() == 0)
        return Allocate(name, param);
    RCPtr<LNotification> reused;
    state.freePool.RemoveLast(reused);
    reused->mID = InternNotificationName(name);
    if (reused->mParam != param)
        reused->mParam = param;
    return reused;
}

void LNotification::EnableRecycling(bool enable)
{
    NotificationState& state = State();
    state.recycling.store(enable);
    if (enable)
        return;
    // Recycling is off now, so each pooled notification is destroyed by its last release instead of
    // going back into the pool.
    MutexLock lock(state.notificationLock);
    state.freePool.SetCount(0);
}

bool LNotification::IsRecyclingEnabled() { return State().recycling.load(); }

int32_t LNotification::GetFreePoolCount()
{
    NotificationState& state = State();
    MutexLock lock(state.notificationLock);
    return static_cast<int32_t>(state.freePool.GetCount());
}

String LNotification::GetName(const wchar_t* id)
{
    if (id == nullptr)
        return String();
    NotificationState& state = State();
    MutexLock lock(state.notificationLock);
    const StringArrayT<wchar_t, char>& names = state.names;
    for (int32_t i = static_cast<int32_t>(names.GetCount()) - 1; i >= 0; --i)
    {
        if (names.ElementAt(i).GetData() == id)
            return names.ElementAt(i);
    }
    return String();
}

int32_t LNotification::Release() const
{
    if (!mRecycling && GetRefCount() == 1)
    {
        mRecycling = true;
        Recycle();
        mRecycling = false;
    }
    return LRefCountedObject::Release();
}

void LNotification::Recycle() const
{
    // Pooled notifications are only ever made by Create and Allocate, never as const objects.
    LNotification* self = const_cast<LNotification*>(this);
    // A queue that still holds the notification delivers it with its payload later.
    if (!mQueued.load())
        self->mParam.Reset();
    NotificationState& state = State();
    if (!state.recycling.load())
        return;
    MutexLock lock(state.notificationLock);
    state.freePool.Append(RCPtr<LNotification>(self));
}

} // namespace NB
