/*
 * Exercises LThreadPool: a job goes straight to an idle worker, or waits as a job record ordered
 * by priority until a dispatcher hands it out. The tests occupy the workers with BlockingWorker,
 * queue tagged jobs behind them, open release, and read from a RunLog what ran and in which order.
 * Shutdown and destruction are watched through reference counts and through events set by
 * destructors. Logs and such events are declared before the jobs that use them, since workers hold
 * only plain references or pointers to them.
 */
#include "NBFramework/Utilities/Threads/ThreadPool.h"
#include "NBFramework/Utilities/Threads/tests/TestWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using NB::ConstRCPtr;
using NB::LThreadPool;
using NB::LThreadWorker;
using NB::RCPtr;
using NBTest::BlockingWorker;
using NBTest::kWaitMs;
using NBTest::RunLog;
using NBTest::TaggedWorker;

namespace
{

constexpr int kPoolPriority = NB::ThreadPriority::Normal;
constexpr int kHighest = NB::ThreadPriority::Highest;

// The returned pointer is the only reference. Passed directly to Enqueue, it goes at the end of
// that statement and leaves the pool as the worker's sole keeper. The log must outlive the worker.
ConstRCPtr<LThreadWorker> Tagged(RunLog& log, int tag)
{
    return ConstRCPtr<LThreadWorker>(new TaggedWorker(log, tag));
}

DWORD WINAPI ShutDownPool(void* pool)
{
    // The raw pointer keeps nothing alive, so the caller has to hold the pool until this thread
    // has ended.
    static_cast<LThreadPool*>(pool)->Shutdown();
    return 0;
}

// A pool that reports its destruction.
class ObservedPool : public LThreadPool
{
public:
    ObservedPool(int threadCount, NB::Event& destroyed)
        : LThreadPool(threadCount, kHighest), mDestroyed(destroyed)
    {
    }
    ~ObservedPool() override { mDestroyed.Set(); }

private:
    NB::Event& mDestroyed;
};

} // namespace

TEST(LThreadPool, IdleSingleWorkerRunsTheJobAtOnceWithoutQueueing)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(1, kHighest);
    RunLog log;
    log.signalAt = 1;
    // The record pool is shared by all thread pools, so earlier tests may have left blocks in it.
    // Comparing with the counts from before avoids relying on a fresh start.
    size_t blocksBefore = LThreadPool::GetJobPool().GetBlockCount();
    size_t freeBefore = LThreadPool::GetJobPool().GetFreeCount();

    pool->Enqueue(Tagged(log, 7), nullptr, kPoolPriority);
    ASSERT_EQ(log.done.Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(log.Get(), std::vector<int>({7}));
    // No job record was made: the job never waited.
    EXPECT_EQ(LThreadPool::GetJobPool().GetBlockCount(), blocksBefore);
    EXPECT_EQ(LThreadPool::GetJobPool().GetFreeCount(), freeBefore);
}

TEST(LThreadPool, WaitingJobsRunByPriorityThenInTheirOrder)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(1, kHighest);
    RCPtr<BlockingWorker> blocker(new BlockingWorker);
    // The answer 0 means that the job was taken, against -1 after a shutdown. The only worker is
    // now busy, so later jobs have to wait.
    ASSERT_EQ(pool->TryRunNow(blocker, nullptr, kPoolPriority), 0);
    ASSERT_EQ(blocker->started.Wait(kWaitMs), WAIT_OBJECT_0);

    RunLog log;
    // Set before any job is queued, because the log compares its size for equality and would miss
    // a value set too late.
    log.signalAt = 4;
    // Tag 2 has priority 2 and tag 4 has priority 1, while tags 1 and 3 share 0 and keep their
    // order of arrival. That makes 2, 4, 1, 3.
    pool->Enqueue(Tagged(log, 1), nullptr, 0);
    pool->Enqueue(Tagged(log, 2), nullptr, 2);
    pool->Enqueue(Tagged(log, 3), nullptr, 0);
    // A later job of higher priority is listed before the lower ones that waited longer.
    pool->Enqueue(Tagged(log, 4), nullptr, 1);

    blocker->release.Set();
    ASSERT_EQ(log.done.Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(log.Get(), std::vector<int>({2, 4, 1, 3}));
}

TEST(LThreadPool, SeveralWorkersRunEveryJob)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(3, kHighest);
    std::vector<RCPtr<BlockingWorker>> blockers;
    for (int i = 0; i < 3; ++i)
    {
        blockers.push_back(RCPtr<BlockingWorker>(new BlockingWorker));
        pool->Enqueue(blockers.back(), nullptr, kPoolPriority);
        // Waiting for each start in turn makes sure that all three workers are occupied before the
        // tagged jobs arrive.
        ASSERT_EQ(blockers.back()->started.Wait(kWaitMs), WAIT_OBJECT_0);
    }
    RunLog log;
    log.signalAt = 12;
    for (int tag = 0; tag < 12; ++tag)
        pool->Enqueue(Tagged(log, tag), nullptr, kPoolPriority);
    for (auto& blocker : blockers)
        blocker->release.Set();

    ASSERT_EQ(log.done.Wait(kWaitMs), WAIT_OBJECT_0);
    std::vector<int> tags = log.Get();
    // Three workers finish in no fixed order, so the tags are sorted first. A lost or repeated job
    // would still show up as a difference.
    std::sort(tags.begin(), tags.end());
    std::vector<int> expected;
    for (int tag = 0; tag < 12; ++tag)
        expected.push_back(tag);
    EXPECT_EQ(tags, expected);
}

TEST(LThreadPool, AfterShutdownJobsAreDroppedAndNothingRunsNow)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(2, kHighest);
    pool->Shutdown();
    RunLog log;
    ConstRCPtr<LThreadWorker> worker = Tagged(log, 1);
    // Nothing is started, so the worker gains no reference. Enqueue reports no result, which is
    // why the count is checked after it.
    EXPECT_EQ(pool->TryRunNow(worker, nullptr, kPoolPriority), -1);
    pool->Enqueue(worker, nullptr, kPoolPriority);
    EXPECT_EQ(worker->GetRefCount(), 1); // nothing kept it
    EXPECT_TRUE(log.Get().empty());
}

TEST(LThreadPool, ShutdownDropsWaitingJobs)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(1, kHighest);
    RCPtr<BlockingWorker> blocker(new BlockingWorker);
    ASSERT_EQ(pool->TryRunNow(blocker, nullptr, kPoolPriority), 0);
    ASSERT_EQ(blocker->started.Wait(kWaitMs), WAIT_OBJECT_0);
    RunLog log;
    NB::Event dropped(false);
    {
        // When the block ends, the waiting job holds the last reference, so dropped fires exactly
        // when the pool lets go of it.
        RCPtr<TaggedWorker> waiting(new TaggedWorker(log, 1));
        waiting->destroyed = &dropped;
        pool->Enqueue(waiting, nullptr, kPoolPriority);
    }

    // Shutdown lets go of the waiting job at once, then waits for the busy worker.
    HANDLE helper = CreateThread(nullptr, 0, ShutDownPool, pool.Get(), 0, nullptr);
    ASSERT_NE(helper, nullptr);
    // The blocker is still held, so the shutdown cannot be complete yet. It runs on the helper
    // thread to leave this one free to open release.
    EXPECT_EQ(dropped.Wait(kWaitMs), WAIT_OBJECT_0);
    blocker->release.Set();
    EXPECT_EQ(WaitForSingleObject(helper, kWaitMs), WAIT_OBJECT_0);
    CloseHandle(helper);
    EXPECT_TRUE(log.Get().empty());
}

TEST(LThreadPool, PoolReleasedByItsOwnDispatcherDoesNotWaitForThatThread)
{
    NB::Event destroyed(false);
    RCPtr<BlockingWorker> blocker(new BlockingWorker);
    RunLog log;
    {
        RCPtr<LThreadPool> pool(new ObservedPool(1, destroyed));
        ASSERT_EQ(pool->TryRunNow(blocker, nullptr, kPoolPriority), 0);
        ASSERT_EQ(blocker->started.Wait(kWaitMs), WAIT_OBJECT_0);
        pool->Enqueue(Tagged(log, 1), nullptr, kPoolPriority); // starts the dispatcher, which holds the pool
    }
    // The test's reference went with the block. The dispatcher still holds the pool, as its job
    // cannot be handed out while the only worker is blocked.
    EXPECT_EQ(destroyed.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
    blocker->release.Set();
    // The dispatcher hands the job out and drops the last reference when it returns; the pool's
    // destruction on that thread must not spend the whole stop wait waiting for the thread itself.
    // (The job handed out may be dropped: the destruction stops the worker.)
    EXPECT_EQ(destroyed.Wait(kWaitMs), WAIT_OBJECT_0);
}

TEST(LThreadPool, JobRecordsComeFromTheirReusePool)
{
    ConstRCPtr<LThreadWorker> worker(new NBTest::CountingWorker);
    void* first = nullptr;
    {
        ConstRCPtr<LThreadPool::LWorkerParams> job = LThreadPool::LWorkerParams::Create(worker, nullptr, 2);
        // Kept just to compare addresses. The record it points to is gone after the block, so it
        // must not be dereferenced.
        first = const_cast<LThreadPool::LWorkerParams*>(job.Get());
        EXPECT_EQ(job->GetPriority(), 2);
        // One reference is the test's pointer and the other is the record's. Releasing the record
        // brings the count back to 1.
        EXPECT_EQ(worker->GetRefCount(), 2);
    }
    EXPECT_EQ(worker->GetRefCount(), 1);
    ConstRCPtr<LThreadPool::LWorkerParams> again = LThreadPool::LWorkerParams::Create(worker, nullptr, 0);
    // The block freed last is handed out first, so the new record sits at the old address.
    EXPECT_EQ(const_cast<LThreadPool::LWorkerParams*>(again.Get()), first);
}
