#pragma once

#include "NBFramework/Utilities/Threads/Event.h"

#include <vector>

namespace NB
{

// N counted auto-reset events that can be waited on all at once (the completion events of a thread
// pool's workers, event i belonging to worker i). N is at most 64, the system's limit for one wait.
// Threads: WaitAny may run on one thread while others signal the events.
class EventPool
{
public:
    static constexpr unsigned kMaxCount = MAXIMUM_WAIT_OBJECTS;

    // Creates count events (at most kMaxCount), none signalled.
    explicit EventPool(unsigned count);
    virtual ~EventPool();

    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;

    unsigned GetCount() const;
    // Event index, passed on as a threader's done event. index must be below GetCount().
    const ConstRCPtr<LEvent>& GetEvent(unsigned index) const;
    // Waits until any one event is signalled and consumes that signal; its index, or -1 when the wait
    // timed out or failed.
    int WaitAny(DWORD timeoutMs) const;

private:
    std::vector<ConstRCPtr<LEvent>> mEvents;
    std::vector<HANDLE> mHandles;
};

} // namespace NB
