/*
 * Keeps the counted events and, at the same positions, their raw handles, so one system call can
 * wait on the whole set and its result converts directly to an event's index.
 */
#include "NBFramework/Utilities/Threads/EventPool.h"

#include <algorithm>

namespace NB
{

EventPool::EventPool(unsigned count)
{
    count = std::min(count, kMaxCount);
    mEvents.reserve(count);
    mHandles.reserve(count);
    for (unsigned i = 0; i < count; ++i)
    {
        mEvents.push_back(LEvent::Create());
        mHandles.push_back(mEvents.back()->GetHandle());
    }
}

EventPool::~EventPool() = default;

unsigned EventPool::GetCount() const { return static_cast<unsigned>(mEvents.size()); }

const ConstRCPtr<LEvent>& EventPool::GetEvent(unsigned index) const { return mEvents[index]; }

int EventPool::WaitAny(DWORD timeoutMs) const
{
    if (mHandles.empty())
        return -1;
    DWORD result =
        WaitForMultipleObjects(static_cast<DWORD>(mHandles.size()), mHandles.data(), FALSE, timeoutMs);
    // Handle 3 yields WAIT_OBJECT_0 + 3 and so 3; WAIT_TIMEOUT (258) and WAIT_FAILED lie beyond
    // the at most 64 indices.
    if (result >= WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + mHandles.size())
        return static_cast<int>(result - WAIT_OBJECT_0);
    return -1;
}

} // namespace NB
