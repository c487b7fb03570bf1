#pragma once

#include "NBFramework/Utilities/Threads/EventPool.h"
#include "NBFramework/Utilities/Threads/Mutex.h"
#include "NBFramework/Utilities/Threads/RetriggerableThreader.h"
#include "NBFramework/Utilities/Threads/ReuseAllocator.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace NB
{

// Runs jobs on a fixed number of reusable worker threads. A job that finds a free worker starts at once
// on the caller's call; otherwise it waits in a list ordered by priority, and the dispatcher
// ("LThreadPool::mQueueThreader", running this pool's Run) hands waiting jobs to workers as they become
// free, highest priority first, first in first out within one priority.
//
// Threads: Enqueue and TryRunNow may be called from any thread. mLock guards mJobs and every trigger of a
// worker or of the dispatcher; mThreadCount is read without it.
class LThreadPool : public LThreadWorker
{
public:
    // One waiting job. Records come from a process-wide locked pool of reusable blocks.
    class LWorkerParams : public LRefCountedObject
    {
    public:
        static ConstRCPtr<LWorkerParams> Create(const ConstRCPtr<LThreadWorker>& worker,
                                                const ConstRCPtr<LRefCountedObject>& params, int priority);

        static void* operator new(std::size_t size);
        static void operator delete(void* address);

        const ConstRCPtr<LThreadWorker>& GetWorker() const { return mWorker; }
        const ConstRCPtr<LRefCountedObject>& GetParams() const { return mParams; }
        int GetPriority() const { return mPriority; }

    private:
        LWorkerParams(const ConstRCPtr<LThreadWorker>& worker, const ConstRCPtr<LRefCountedObject>& params,
                      int priority);

        ConstRCPtr<LThreadWorker> mWorker;
        ConstRCPtr<LRefCountedObject> mParams;
        int mPriority = 0;
    };
    using JobPool = ReuseAllocator<LWorkerParams, 1>;
    // The pool of job records (diagnostics and tests).
    static JobPool& GetJobPool();

    // A pool of threadCount workers (at most EventPool::kMaxCount); the dispatcher runs at
    // dispatcherPriority (an NB::ThreadPriority value).
    static RCPtr<LThreadPool> Create(int threadCount, int dispatcherPriority);
    ~LThreadPool() override;

    // Runs the job now or queues it; after Shutdown the job is dropped.
    void Enqueue(const ConstRCPtr<LThreadWorker>& worker, const ConstRCPtr<LRefCountedObject>& params,
                 int priority);
    // Hands the job to a free worker; that worker's index, or -1 when none took it.
    int TryRunNow(const ConstRCPtr<LThreadWorker>& worker, const ConstRCPtr<LRefCountedObject>& params,
                  int priority);
    // Refuses new jobs, drops the waiting ones and stops every thread.
    void Shutdown();

    // The dispatcher, run on the queue threader while jobs wait. params is ignored.
    HRESULT Run(const ConstRCPtr<LRefCountedObject>& params) override;

protected:
    LThreadPool(int threadCount, int dispatcherPriority);

private:
    // Hands a job to worker index; the caller holds mLock. 0 or the trigger's failure.
    HRESULT StartOnWorker(int index, const ConstRCPtr<LThreadWorker>& worker,
                          const ConstRCPtr<LRefCountedObject>& params, int priority);
    int GetThreadCount() const;

    std::atomic<long> mThreadCount{0};
    int mWorkerCount = 0;
    std::unique_ptr<RetriggerableThreader[]> mWorkers;
    EventPool mEventPool;
    RetriggerableThreader mQueueThreader;
    ConstRCPtr<LEvent> mQueueIdleEvent;
    // Waiting jobs, lowest priority first; among equal priorities the earliest stands nearest the end.
    std::vector<ConstRCPtr<LWorkerParams>> mJobs;
    Mutex mLock;
    int mDispatcherPriority = 0;
};

} // namespace NB
