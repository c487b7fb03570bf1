#pragma once

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/Thread.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

#include <atomic>
#include <memory>

namespace NB
{

// One kept operating-system thread that runs one job at a time: Trigger hands a worker over, the thread
// runs it and goes back to sleep. A second Trigger during a job is refused, not queued.
//
// Threads: one thread at a time may trigger (the thread pool holds its lock while it does). The job's
// data lives in a record shared with the thread, so a thread that outlives the stop wait keeps what it
// uses alive and frees it when it ends.
class RetriggerableThreader : public IStringable
{
public:
    // How long Stop and the destructor wait for the thread to end.
    static constexpr DWORD kStopWaitMs = 60000;

    // Creates and starts the thread; it sleeps until the first Trigger.
    explicit RetriggerableThreader(const String& name = String());
    ~RetriggerableThreader() override;

    RetriggerableThreader(const RetriggerableThreader&) = delete;
    RetriggerableThreader& operator=(const RetriggerableThreader&) = delete;

    // Starts a job at the given NB::ThreadPriority. E_FAIL when stopping, busy, or the thread is gone.
    HRESULT Trigger(const ConstRCPtr<LThreadWorker>& worker, const ConstRCPtr<LRefCountedObject>& params,
                    int priority);
    // The same; doneEvent is reset now and signalled when the job has ended (after busy was cleared).
    HRESULT TriggerWithDoneEvent(const ConstRCPtr<LThreadWorker>& worker,
                                 const ConstRCPtr<LRefCountedObject>& params,
                                 const ConstRCPtr<LEvent>& doneEvent, int priority);
    // True while a job runs; a thread that has died is reported idle.
    bool IsBusy();
    // Waits up to timeoutMs for the running job to end, on an event (no polling). Idle at once when
    // no job runs; OwnThread without waiting when called from the job itself.
    JoinResult Join(DWORD timeoutMs);
    // Asks the thread to end after the current job and waits up to the stop wait for it.
    void Stop();

    String ToString() const override;
    void SetName(const String& name);
    // Shortens the stop wait (tests of a job that outlives it).
    void SetStopWait(DWORD timeoutMs);

private:
    struct SharedState;

    HRESULT StartJob(const ConstRCPtr<LThreadWorker>& worker, const ConstRCPtr<LRefCountedObject>& params,
                     const ConstRCPtr<LEvent>* doneEvent, int priority);
    static unsigned __stdcall ThreadLoop(void* argument);

    std::shared_ptr<SharedState> mState;
    // The thread's own reference to mState, handed over at start; freed here only when the thread died
    // without letting go of it.
    std::shared_ptr<SharedState>* mThreadReference = nullptr;
    Thread mThread;
    String mName;
    DWORD mStopWaitMs = kStopWaitMs;
};

} // namespace NB
