/*
 * Puts the event classes on top of one Win32 event handle, which EventHandle creates and closes;
 * the derived classes choose auto-reset or manual-reset and the form of the results.
 */
#include "NBFramework/Utilities/Threads/Event.h"

namespace NB
{

// CreateEventW asks for manual reset, the opposite of autoReset, hence the swapped values. If
// creation fails the handle stays null, which the destructor allows for.
EventHandle::EventHandle(bool autoReset)
    : mHandle(CreateEventW(nullptr, autoReset ? FALSE : TRUE, FALSE, nullptr))
{
}

EventHandle::~EventHandle()
{
    if (mHandle != nullptr)
        CloseHandle(mHandle);
}

bool EventHandle::Set() const { return SetEvent(mHandle) != FALSE; }

bool EventHandle::Reset() const { return ResetEvent(mHandle) != FALSE; }

DWORD EventHandle::Wait(DWORD timeoutMs) const { return WaitForSingleObject(mHandle, timeoutMs); }

// A zero time-out polls without blocking; a failed wait also counts as not signalled.
bool EventHandle::IsSignaled() const { return WaitForSingleObject(mHandle, 0) == WAIT_OBJECT_0; }

HANDLE EventHandle::GetHandle() const { return mHandle; }

Event::Event(bool autoReset) : EventHandle(autoReset) {}

Event::~Event() = default;

TrafficLight::TrafficLight() : Event(false) {}

int TrafficLight::Set() const { return SetEvent(GetHandle()); }

int TrafficLight::Reset() const { return ResetEvent(GetHandle()); }

LEvent::LEvent() : EventHandle(true) {}

LEvent::~LEvent() = default;

ConstRCPtr<LEvent> LEvent::Create() { return ConstRCPtr<LEvent>(new LEvent()); }

} // namespace NB
