#pragma once

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/Thread.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

#include <atomic>
#include <memory>

namespace NB
{

// One operating-system thread that runs the same worker each time its gate event is signalled or its
// period elapses. Signals that arrive during a run cause one more run (the gate is auto-reset).
// Owners start periodic work with SetPeriod and a Set of the gate, and end it with SetPeriod(-1).
//
// Threads: the owner calls SetPeriod, Stop and IsRunning; the worker runs on the threader's thread.
// The gate, worker and flags live in a record shared with the thread, so a thread that outlives the
// stop wait keeps them alive and frees them when it ends.
class LEventGatedThreader : public virtual LRefCountedObject
{
public:
    static constexpr DWORD kStopWaitMs = 60000;
    // Period meaning "run only when the gate is signalled".
    static constexpr int kNoPeriod = -1;

    // Starts the thread at the given NB::ThreadPriority with period kNoPeriod. The owner keeps its own
    // reference to gate and signals it. Throws a runtime error when the thread cannot be created.
    static RCPtr<LEventGatedThreader> Create(const ConstRCPtr<LEvent>& gate,
                                             const ConstRCPtr<LThreadWorker>& worker,
                                             const ConstRCPtr<LRefCountedObject>& params, int priority);
    ~LEventGatedThreader() override;

    // Time-out in ms of each wait on the gate from the next wait on; kNoPeriod for no timed runs.
    void SetPeriod(int periodMs);
    // True while the worker's Run executes.
    bool IsRunning() const;
    // Waits up to timeoutMs for a run in progress to end, on an event (no polling). Idle at once when
    // none runs; OwnThread without waiting when called from the run itself. A later signal or period
    // may start the next run straight away: pause the runs first to have them stay ended.
    JoinResult Join(DWORD timeoutMs) const;
    // Asks the thread to end after the current run and waits up to the stop wait for it.
    void Stop();
    // Shortens the stop wait (tests of a run that outlives it).
    void SetStopWait(DWORD timeoutMs);

private:
    struct SharedState;

    LEventGatedThreader(const ConstRCPtr<LEvent>& gate, const ConstRCPtr<LThreadWorker>& worker,
                        const ConstRCPtr<LRefCountedObject>& params);
    static unsigned __stdcall ThreadLoop(void* argument);

    std::shared_ptr<SharedState> mState;
    std::shared_ptr<SharedState>* mThreadReference = nullptr;
    Thread mThread;
    DWORD mStopWaitMs = kStopWaitMs;
};

} // namespace NB
