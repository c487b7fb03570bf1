#include "NBFramework/Utilities/Threads/RetriggerableThreader.h"

#include <utility>

namespace NB
{

// Everything the thread touches. Held by the threader and by the thread, so neither frees it under the
// other. worker, params and doneEvent are written by the triggering thread only while busy is clear,
// and by the thread only while busy is set; the trigger event orders the hand-over.
struct RetriggerableThreader::SharedState
{
    Event trigger{true};
    std::atomic<bool> busy{false};
    // Signalled whenever busy is clear (manual reset): what Join waits on.
    Event idle{false};
    std::atomic<bool> stopping{false};
    // Set by the thread when it has let go of its reference (it then touches nothing more).
    std::atomic<bool> threadLetGo{false};
    ConstRCPtr<LThreadWorker> worker;
    ConstRCPtr<LRefCountedObject> params;
    ConstRCPtr<LEvent> doneEvent;
};

RetriggerableThreader::RetriggerableThreader(const String& name)
    : mState(std::make_shared<SharedState>()), mThreadReference(new std::shared_ptr<SharedState>(mState)),
      mThread(&RetriggerableThreader::ThreadLoop, mThreadReference), mName(name)
{
    mState->idle.Set();
    if (!mThread.IsValid())
    {
        // The routine will never run: the reference meant for it is ours to drop.
        delete mThreadReference;
        mThreadReference = nullptr;
        return;
    }
    mThread.SetPriorityBoost(false);
    mThread.Resume();
}

RetriggerableThreader::~RetriggerableThreader()
{
    Stop();
    // A thread that died inside a job (ExitThread) never reached the end of its loop.
    if (mThreadReference != nullptr && mThread.IsSignaled() && !mState->threadLetGo)
        delete mThreadReference;
    // A thread still running keeps the shared record, the job and its events alive on its own.
}

HRESULT RetriggerableThreader::Trigger(const ConstRCPtr<LThreadWorker>& worker,
                                       const ConstRCPtr<LRefCountedObject>& params, int priority)
{
    return StartJob(worker, params, nullptr, priority);
}

HRESULT RetriggerableThreader::TriggerWithDoneEvent(const ConstRCPtr<LThreadWorker>& worker,
                                                    const ConstRCPtr<LRefCountedObject>& params,
                                                    const ConstRCPtr<LEvent>& doneEvent, int priority)
{
    return StartJob(worker, params, &doneEvent, priority);
}

HRESULT RetriggerableThreader::StartJob(const ConstRCPtr<LThreadWorker>& worker,
                                        const ConstRCPtr<LRefCountedObject>& params,
                                        const ConstRCPtr<LEvent>* doneEvent, int priority)
{
    SharedState& state = *mState;
    if (state.stopping)
        return E_FAIL;
    if (IsBusy())
        return E_FAIL;
    // A job handed to a thread that has ended would never run: say so instead of accepting it.
    if (mThread.IsSignaled())
        return E_FAIL;

    mThread.SetPriority(priority); // a refused priority does not stop the job
    state.worker = worker;
    state.params = params;
    if (doneEvent != nullptr)
    {
        state.doneEvent = *doneEvent;
        if (state.doneEvent)
            state.doneEvent->Reset();
    }
    else
    {
        state.doneEvent.Reset();
    }
    state.idle.Reset();
    state.busy = true;
    if (!state.trigger.Set())
        return E_FAIL;
    return S_OK;
}

bool RetriggerableThreader::IsBusy()
{
    if (!mState->busy)
        return false;
    if (mThread.IsSignaled())
        mState->busy = false;
    return mState->busy;
}

JoinResult RetriggerableThreader::Join(DWORD timeoutMs)
{
    if (!IsBusy())
        return JoinResult::Idle;
    return mThread.WaitUntilIdle(mState->idle, timeoutMs);
}

void RetriggerableThreader::Stop()
{
    mState->stopping = true;
    mState->trigger.Set();
    // The last reference to a job's owner may be dropped on this very thread; it cannot wait for itself.
    if (!mThread.IsCurrentThread())
        mThread.Wait(mStopWaitMs);
}

String RetriggerableThreader::ToString() const { return mName; }

void RetriggerableThreader::SetName(const String& name) { mName = name; }

void RetriggerableThreader::SetStopWait(DWORD timeoutMs) { mStopWaitMs = timeoutMs; }

unsigned __stdcall RetriggerableThreader::ThreadLoop(void* argument)
{
    auto* reference = static_cast<std::shared_ptr<SharedState>*>(argument);
    SharedState& state = **reference;
    while (!state.stopping)
    {
        state.trigger.Wait(INFINITE);
        if (!state.stopping && state.worker)
        {
            // Counted pointers give const access; running the job is what the worker was handed over for.
            const_cast<LThreadWorker*>(state.worker.Get())->Run(state.params);
        }
        // Clear the slots before the objects go: a release may run any destructor, which must find the
        // threader idle of this job.
        ConstRCPtr<LRefCountedObject> params = std::move(state.params);
        state.params.Reset();
        params.Reset();
        ConstRCPtr<LThreadWorker> worker = std::move(state.worker);
        state.worker.Reset();
        worker.Reset();
        if (state.doneEvent)
        {
            ConstRCPtr<LEvent> done = state.doneEvent;
            state.doneEvent.Reset();
            state.busy = false;
            state.idle.Set();
            done->Set();
        }
        else
        {
            state.busy = false;
            state.idle.Set();
        }
    }
    state.threadLetGo = true;
    delete reference;
    return 0;
}

} // namespace NB
