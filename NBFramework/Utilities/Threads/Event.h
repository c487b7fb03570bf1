#pragma once

#include "NBFramework/ObjectBase/RefCountedObject.h"

#include <windows.h>

namespace NB
{

// The operations every event wrapper offers over its one Win32 event handle. The operations are const:
// counted events are held through NB::ConstRCPtr and still signalled by their holders.
// Any thread may call them.
class EventHandle
{
public:
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;

    // Signals the event; true on success.
    bool Set() const;
    // Clears the event; true on success.
    bool Reset() const;
    // Waits up to timeoutMs (INFINITE: no limit) and returns the wait result unchanged:
    // WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT, or WAIT_FAILED.
    DWORD Wait(DWORD timeoutMs) const;
    // True when the event is signalled now; on an auto-reset event this consumes the signal.
    bool IsSignaled() const;
    // The handle, for waits on several handles at once.
    HANDLE GetHandle() const;

protected:
    // Creates the event, not signalled.
    explicit EventHandle(bool autoReset);
    ~EventHandle();

private:
    HANDLE mHandle = nullptr;
};

// A plain (not counted) event, auto-reset or manual-reset.
class Event : public EventHandle
{
public:
    explicit Event(bool autoReset);
    virtual ~Event();
};

// A manual-reset event used as a "go" signal; Set and Reset give the system's result as an int
// (nonzero on success).
class TrafficLight : public Event
{
public:
    TrafficLight();

    int Set() const;
    int Reset() const;
};

// A counted auto-reset event: the completion events and gate events of the threaders and the members of
// an NB::EventPool. Made only by Create.
class LEvent : public virtual LRefCountedObject, public EventHandle
{
public:
    // A new event, not signalled, held by one counted reference.
    static ConstRCPtr<LEvent> Create();

    ~LEvent() override;

private:
    LEvent();
};

} // namespace NB
