/*
 * Runs a worker on a dedicated thread each time a gate event is signalled or a period runs out.
 * The owner's object and the thread each hold a shared pointer to one state record, through which
 * they exchange the stop flag, the period and the running state. Create builds the record, then
 * resumes the thread; Stop raises the flag and opens the gate to end the loop.
 */
#include "NBFramework/Utilities/Threads/EventGatedThreader.h"

#include "NBFramework/ObjectBase/Exception.h"

namespace NB
{

// Everything the thread touches; see the class comment.
struct LEventGatedThreader::SharedState
{
    ConstRCPtr<LEvent> gate;
    ConstRCPtr<LThreadWorker> worker;
    ConstRCPtr<LRefCountedObject> params;
    std::atomic<bool> stop{false};
    std::atomic<int> periodMs{kNoPeriod};
    std::atomic<bool> running{false};
    // Signalled whenever running is clear (manual reset): what Join waits on.
    Event idle{false};
    std::atomic<bool> threadLetGo{false};
};

RCPtr<LEventGatedThreader> LEventGatedThreader::Create(const ConstRCPtr<LEvent>& gate,
                                                       const ConstRCPtr<LThreadWorker>& worker,
                                                       const ConstRCPtr<LRefCountedObject>& params,
                                                       int priority)
{
    RCPtr<LEventGatedThreader> threader(new LEventGatedThreader(gate, worker, params));
    if (!threader->mThread.IsValid())
        NB_THROW_RUNTIME("CreateThread");
    threader->mThread.SetPriority(priority);
    threader->mThread.SetPriorityBoost(false);
    // Resuming comes last because ThreadLoop reads the gate and worker without a lock, so they
    // must already be in place.
    threader->mThread.Resume();
    return threader;
}

LEventGatedThreader::LEventGatedThreader(const ConstRCPtr<LEvent>& gate,
                                         const ConstRCPtr<LThreadWorker>& worker,
                                         const ConstRCPtr<LRefCountedObject>& params)
    : mState(std::make_shared<SharedState>()), mThreadReference(new std::shared_ptr<SharedState>(mState)),
      mThread(&LEventGatedThreader::ThreadLoop, mThreadReference)
{
    mState->idle.Set();
    mState->gate = gate;
    mState->worker = worker;
    mState->params = params;
    if (!mThread.IsValid())
    {
        // Without a thread, ThreadLoop will not run to free its reference, so it is freed here.
        delete mThreadReference;
        mThreadReference = nullptr;
    }
}

LEventGatedThreader::~LEventGatedThreader()
{
    Stop();
    // ThreadLoop normally frees its own reference. This covers a thread that ended without getting
    // that far; one still running keeps the reference and frees it later.
    if (mThreadReference != nullptr && mThread.IsSignaled() && !mState->threadLetGo)
        delete mThreadReference;
}

void LEventGatedThreader::SetPeriod(int periodMs) { mState->periodMs = periodMs; }

bool LEventGatedThreader::IsRunning() const { return mState->running; }

JoinResult LEventGatedThreader::Join(DWORD timeoutMs) const
{
    if (!mState->running)
        return JoinResult::Idle;
    return mThread.WaitUntilIdle(mState->idle, timeoutMs);
}

void LEventGatedThreader::Stop()
{
    // The flag goes up before the gate opens. The other way round, the thread could wake, miss the
    // flag and go back to waiting.
    mState->stop = true;
    if (mState->gate)
        mState->gate->Set();
    // The owner's last reference may go on this very thread; it cannot wait for itself.
    if (!mThread.IsCurrentThread())
        mThread.Wait(mStopWaitMs);
}

void LEventGatedThreader::SetStopWait(DWORD timeoutMs) { mStopWaitMs = timeoutMs; }

unsigned __stdcall LEventGatedThreader::ThreadLoop(void* argument)
{
    auto* reference = static_cast<std::shared_ptr<SharedState>*>(argument);
    SharedState& state = **reference;
    while (!state.stop && state.gate)
    {
        int period = state.periodMs;
        // A thread already in an unlimited wait notices a new period only after the gate is
        // signalled.
        state.gate->Wait(period < 0 ? INFINITE : static_cast<DWORD>(period));
        if (state.stop)
            break;
        if (!state.worker)
            continue;
        // Idle is cleared before running is set, so a Join that sees running does not find the
        // event still signalled from before this run.
        state.idle.Reset();
        state.running = true;
        // Counted pointers give const access; running the job is what the worker was handed over for.
        const_cast<LThreadWorker*>(state.worker.Get())->Run(state.params);
        state.running = false;
        state.idle.Set();
    }
    // Must precede the delete: if the owner is gone, that frees the state.
    state.threadLetGo = true;
    delete reference;
    return 0;
}

} // namespace NB
