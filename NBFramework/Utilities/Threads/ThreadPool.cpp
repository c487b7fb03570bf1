#include "NBFramework/Utilities/Threads/ThreadPool.h"

#include <algorithm>

namespace NB
{

namespace
{
const wchar_t* const kQueueThreaderName = L"LThreadPool::mQueueThreader";
} // namespace

// ---- LWorkerParams ---------------------------------------------------------------------------------

LThreadPool::JobPool& LThreadPool::GetJobPool()
{
    // Jobs are made on the callers' threads and freed on the workers': the pool locks.
    static JobPool pool(true);
    return pool;
}

void* LThreadPool::LWorkerParams::operator new(std::size_t size) { return GetJobPool().Allocate(size); }

void LThreadPool::LWorkerParams::operator delete(void* address) { GetJobPool().Free(address); }

LThreadPool::LWorkerParams::LWorkerParams(const ConstRCPtr<LThreadWorker>& worker,
                                          const ConstRCPtr<LRefCountedObject>& params, int priority)
    : mWorker(worker), mParams(params), mPriority(priority)
{
}

ConstRCPtr<LThreadPool::LWorkerParams>
LThreadPool::LWorkerParams::Create(const ConstRCPtr<LThreadWorker>& worker,
                                   const ConstRCPtr<LRefCountedObject>& params, int priority)
{
    return ConstRCPtr<LWorkerParams>(new LWorkerParams(worker, params, priority));
}

// ---- LThreadPool -----------------------------------------------------------------------------------

RCPtr<LThreadPool> LThreadPool::Create(int threadCount, int dispatcherPriority)
{
    return RCPtr<LThreadPool>(new LThreadPool(threadCount, dispatcherPriority));
}

LThreadPool::LThreadPool(int threadCount, int dispatcherPriority)
    : mWorkerCount(std::clamp(threadCount, 0, static_cast<int>(EventPool::kMaxCount))),
      mWorkers(new RetriggerableThreader[mWorkerCount]), mEventPool(static_cast<unsigned>(mWorkerCount)),
      mQueueThreader(String(kQueueThreaderName)), mQueueIdleEvent(LEvent::Create()),
      mDispatcherPriority(dispatcherPriority)
{
    // Signalled from the start, so the first burst of waiting jobs starts the dispatcher without a wait.
    mQueueIdleEvent->Set();
    mThreadCount = mWorkerCount;
}

LThreadPool::~LThreadPool() { Shutdown(); }

int LThreadPool::GetThreadCount() const { return static_cast<int>(mThreadCount.load()); }

HRESULT LThreadPool::StartOnWorker(int index, const ConstRCPtr<LThreadWorker>& worker,
                                   const ConstRCPtr<LRefCountedObject>& params, int priority)
{
    RetriggerableThreader& threader = mWorkers[index];
    threader.SetName(worker.ToString());
    return threader.TriggerWithDoneEvent(worker, params, mEventPool.GetEvent(static_cast<unsigned>(index)),
                                         priority);
}

int LThreadPool::TryRunNow(const ConstRCPtr<LThreadWorker>& worker,
                           const ConstRCPtr<LRefCountedObject>& params, int priority)
{
    if (GetThreadCount() <= 0)
        return -1;
    for (int i = 0; i < mWorkerCount; ++i)
    {
        MutexLock lock(mLock);
        // With a single worker a new job never overtakes waiting ones.
        if (!mJobs.empty() && mWorkerCount == 1)
            return -1;
        if (mWorkers[i].IsBusy())
            continue;
        if (SUCCEEDED(StartOnWorker(i, worker, params, priority)))
            return i;
    }
    return -1;
}

void LThreadPool::Enqueue(const ConstRCPtr<LThreadWorker>& worker,
                          const ConstRCPtr<LRefCountedObject>& params, int priority)
{
    if (TryRunNow(worker, params, priority) >= 0)
        return;
    if (GetThreadCount() <= 0)
        return;
    ConstRCPtr<LWorkerParams> job = LWorkerParams::Create(worker, params, priority);

    MutexLock lock(mLock);
    auto position = std::find_if(mJobs.begin(), mJobs.end(),
                                 [priority](const ConstRCPtr<LWorkerParams>& waiting)
                                 { return waiting->GetPriority() >= priority; });
    bool wasEmpty = mJobs.empty();
    mJobs.insert(position, job);
    // Jobs already waiting have a dispatcher, unless its wait failed and it gave up.
    if (!wasEmpty && mQueueThreader.IsBusy())
        return;
    // The dispatcher of an earlier burst signals this only after its last pass has left the lock.
    mQueueIdleEvent->Wait(INFINITE);
    ConstRCPtr<LThreadWorker> self(this);
    if (FAILED(mQueueThreader.TriggerWithDoneEvent(self, ConstRCPtr<LRefCountedObject>(this), mQueueIdleEvent,
                                                   mDispatcherPriority)))
    {
        // No dispatcher will signal the event: the next burst must not wait for one forever.
        mQueueIdleEvent->Set();
    }
}

HRESULT LThreadPool::Run(const ConstRCPtr<LRefCountedObject>&)
{
    for (;;)
    {
        int index = mEventPool.WaitAny(INFINITE);
        MutexLock lock(mLock);
        if (mJobs.empty())
            return S_OK;
        if (index < 0 || index >= mWorkerCount)
        {
            // The wait itself failed; there is no worker to address. The jobs stay listed for the next
            // Enqueue, which starts a dispatcher again when this one has ended.
            return E_FAIL;
        }
        if (mWorkers[index].IsBusy())
            continue;
        ConstRCPtr<LWorkerParams> job = mJobs.back();
        mJobs.pop_back();
        StartOnWorker(index, job->GetWorker(), job->GetParams(), job->GetPriority());
        job.Reset();
        if (mJobs.empty())
            return S_OK;
    }
}

void LThreadPool::Shutdown()
{
    mThreadCount = 0;
    std::vector<ConstRCPtr<LWorkerParams>> dropped;
    {
        MutexLock lock(mLock);
        dropped.swap(mJobs);
    }
    // The dropped jobs are released outside the lock: their workers' destructors may do anything.
    dropped.clear();
    mQueueThreader.Stop();
    for (int i = mWorkerCount; i-- > 0;)
        mWorkers[i].Stop();
}

} // namespace NB
