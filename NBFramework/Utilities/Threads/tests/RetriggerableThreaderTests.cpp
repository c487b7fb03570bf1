/*
 * Exercises RetriggerableThreader, which runs one job at a time on a background thread and can be
 * triggered again once that job is over. The tests hold a job at a known point with
 * BlockingWorker, look at the threader from outside, then open release and wait for the done
 * event, a Join or the worker's own signals. Destruction is tried with the thread idle, busy,
 * stuck beyond the stop wait, and when the last owner reference goes on the threader's own thread.
 * Events that a destructor signals are declared before the objects that point to them, so that
 * they live longer.
 */
#include "NBFramework/Utilities/Threads/RetriggerableThreader.h"
#include "NBFramework/Utilities/Threads/tests/TestWorkers.h"

#include <gtest/gtest.h>

#include <memory>

using NB::ConstRCPtr;
using NB::LEvent;
using NB::LRefCountedObject;
using NB::LThreadWorker;
using NB::RCPtr;
using NB::RetriggerableThreader;
using NBTest::BlockingWorker;
using NBTest::CountingWorker;
using NBTest::kQuietMs;
using NBTest::kWaitMs;

namespace
{

constexpr int kRetriggerPriority = NB::ThreadPriority::Normal;

// Hands the test a handle of the thread its Run executes on.
class ThreadCapturingWorker : public LThreadWorker
{
public:
    HANDLE thread = nullptr;
    bool exitThread = false;
    NB::Event captured{false};

    ~ThreadCapturingWorker() override
    {
        if (thread != nullptr)
            CloseHandle(thread);
    }

    HRESULT Run(const ConstRCPtr<LRefCountedObject>&) override
    {
        // GetCurrentThread gives a pseudo handle that means whichever thread uses it. Only a
        // duplicate names this thread for others, and SYNCHRONIZE is the right a wait needs.
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, SYNCHRONIZE,
                        FALSE, 0);
        // Signalled after the handle is stored, so a test that has waited for captured may read
        // thread.
        captured.Set();
        // ExitThread does not return, so nothing that the threader does after a job gets its turn.
        // This imitates a thread that dies while its job is still marked as running.
        if (exitThread)
            ExitThread(0);
        return S_OK;
    }
};

// Destroys a threader on a thread of its own, so the test can watch the destructor's wait.
struct Destroyer
{
    std::unique_ptr<RetriggerableThreader> threader;
    BlockingWorker* worker = nullptr;
    // Stays -1 until the destructor has returned, which sets that case apart from a count of 0.
    int runsWhenDestroyed = -1;

    static DWORD WINAPI Main(void* argument)
    {
        auto* self = static_cast<Destroyer*>(argument);
        // Blocks for as long as the threader's destructor does. The run count is read only
        // afterwards, so a 1 there means that the job had finished first.
        self->threader.reset();
        self->runsWhenDestroyed = self->worker->runs;
        return 0;
    }
};

// An owner that is the worker of its own threader: its last reference can go on that thread.
class SelfRunningOwner : public LThreadWorker
{
public:
    explicit SelfRunningOwner(NB::Event& destroyed) : mDestroyed(destroyed) {}
    ~SelfRunningOwner() override { mDestroyed.Set(); }

    // The job takes a counted reference to this object, which keeps the owner alive after the test
    // lets go of its own pointer. The caller must already hold a reference.
    HRESULT Start() { return mThreader.Trigger(ConstRCPtr<LThreadWorker>(this), nullptr, kRetriggerPriority); }
    HRESULT Run(const ConstRCPtr<LRefCountedObject>&) override
    {
        started.Set();
        release.Wait(kWaitMs);
        return S_OK;
    }

    NB::Event started{true};
    NB::Event release{false};

private:
    NB::Event& mDestroyed;
    // Part of the owner, so it is destroyed on whichever thread drops the owner's last reference,
    // and that may be the thread it runs.
    RetriggerableThreader mThreader{NB::String(L"owner")};
};

} // namespace

TEST(RetriggerableThreader, SecondTriggerDuringAJobIsRefusedAndLeavesTheJobAlone)
{
    RetriggerableThreader threader(NB::String(L"worker"));
    RCPtr<BlockingWorker> worker(new BlockingWorker);
    ConstRCPtr<LEvent> done = LEvent::Create();

    ASSERT_EQ(threader.TriggerWithDoneEvent(worker, nullptr, done, kRetriggerPriority), S_OK);
    ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(threader.IsBusy());
    // A busy threader does not queue the job. The refused call must leave the current one as it
    // was, which the run count of 1 confirms further down.
    EXPECT_EQ(threader.Trigger(worker, nullptr, kRetriggerPriority), E_FAIL);

    worker->release.Set();
    ASSERT_EQ(done->Wait(kWaitMs), WAIT_OBJECT_0);
    // Busy is cleared before the done event fires, so a woken waiter finds the threader idle.
    EXPECT_FALSE(threader.IsBusy());
    EXPECT_EQ(worker->runs, 1);

    // The earlier wait consumed the done event, so it can serve again. Release is manual-reset and
    // still open, so this job passes straight through.
    ASSERT_EQ(threader.TriggerWithDoneEvent(worker, nullptr, done, kRetriggerPriority), S_OK);
    ASSERT_EQ(done->Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(worker->runs, 2);
}

TEST(RetriggerableThreader, DoneEventSignalledBeforehandIsResetUntilTheJobEnds)
{
    RetriggerableThreader threader;
    RCPtr<BlockingWorker> worker(new BlockingWorker);
    ConstRCPtr<LEvent> done = LEvent::Create();
    done->Set();

    ASSERT_EQ(threader.TriggerWithDoneEvent(worker, nullptr, done, kRetriggerPriority), S_OK);
    ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);
    // The job is still held at release, so a signal found here could only be the stale one from
    // before the trigger.
    EXPECT_EQ(done->Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
    worker->release.Set();
    EXPECT_EQ(done->Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(worker->runs, 1);
}

TEST(RetriggerableThreader, PlainTriggerDoesNotSignalAnEarlierJobsDoneEvent)
{
    RetriggerableThreader threader;
    RCPtr<CountingWorker> first(new CountingWorker);
    ConstRCPtr<LEvent> firstDone = LEvent::Create();
    ASSERT_EQ(threader.TriggerWithDoneEvent(first, nullptr, firstDone, kRetriggerPriority), S_OK);
    // Uses up the first job's signal. If firstDone fires again later, the second job must have
    // caused it.
    ASSERT_EQ(firstDone->Wait(kWaitMs), WAIT_OBJECT_0);

    NB::Event secondFreed(false);
    {
        // The block ends the test's own reference, which leaves the threader's as the last one and
        // makes secondFreed tell when the thread has let go.
        RCPtr<BlockingWorker> second(new BlockingWorker);
        second->destroyed = &secondFreed;
        second->release.Set();
        ASSERT_EQ(threader.Trigger(second, nullptr, kRetriggerPriority), S_OK);
    }
    // The thread frees the second worker at the end of that job's pass, just before the done event's turn.
    ASSERT_EQ(secondFreed.Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(firstDone->Wait(kQuietMs), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(RetriggerableThreader, JobReceivesItsParamsAndTheyAreReleasedAfterwards)
{
    RetriggerableThreader threader;
    RCPtr<BlockingWorker> worker(new BlockingWorker);
    ConstRCPtr<LRefCountedObject> params(new NBTest::Payload);
    ConstRCPtr<LEvent> done = LEvent::Create();
    worker->release.Set();

    ASSERT_EQ(threader.TriggerWithDoneEvent(worker, params, done, kRetriggerPriority), S_OK);
    ASSERT_EQ(done->Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(worker->sawParams);
    // A count of 1 leaves just the test's own pointer. It is read right after the done event, so
    // the threader must release both params and worker before it signals.
    EXPECT_EQ(params->GetRefCount(), 1);
    EXPECT_EQ(worker->GetRefCount(), 1);
}

TEST(RetriggerableThreader, ThreaderWhoseThreadDiedIsIdleAndRefusesJobsItCouldNotRun)
{
    RetriggerableThreader threader;
    RCPtr<ThreadCapturingWorker> dying(new ThreadCapturingWorker);
    dying->exitThread = true;

    ASSERT_EQ(threader.Trigger(dying, nullptr, kRetriggerPriority), S_OK);
    ASSERT_EQ(dying->captured.Wait(kWaitMs), WAIT_OBJECT_0);
    // The captured event only tells that Run got that far. Waiting on the handle makes sure that
    // the thread is really gone before the threader is questioned.
    ASSERT_EQ(WaitForSingleObject(dying->thread, kWaitMs), WAIT_OBJECT_0);

    EXPECT_FALSE(threader.IsBusy());
    RCPtr<CountingWorker> next(new CountingWorker);
    EXPECT_EQ(threader.Trigger(next, nullptr, kRetriggerPriority), E_FAIL);
}

TEST(RetriggerableThreader, DestroyingAnIdleThreaderEndsItsThread)
{
    auto threader = std::make_unique<RetriggerableThreader>();
    RCPtr<ThreadCapturingWorker> worker(new ThreadCapturingWorker);
    ConstRCPtr<LEvent> done = LEvent::Create();
    ASSERT_EQ(threader->TriggerWithDoneEvent(worker, nullptr, done, kRetriggerPriority), S_OK);
    ASSERT_EQ(done->Wait(kWaitMs), WAIT_OBJECT_0);

    threader.reset();
    // A timeout of 0 demands that the thread had ended by the time the destructor returned. The
    // handle is still valid, because the worker owns it and not the threader.
    EXPECT_EQ(WaitForSingleObject(worker->thread, 0), WAIT_OBJECT_0);
}

TEST(RetriggerableThreader, DestroyingABusyThreaderWaitsForTheJob)
{
    Destroyer destroyer;
    destroyer.threader = std::make_unique<RetriggerableThreader>();
    RCPtr<BlockingWorker> worker(new BlockingWorker);
    destroyer.worker = worker.Get();
    ASSERT_EQ(destroyer.threader->Trigger(worker, nullptr, kRetriggerPriority), S_OK);
    // Without this wait the destructor could start before the job does, which would be a different
    // case.
    ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);

    HANDLE helper = CreateThread(nullptr, 0, &Destroyer::Main, &destroyer, 0, nullptr);
    ASSERT_NE(helper, nullptr);
    // The job is held at release, so the helper must still be inside the destructor after the
    // quiet time.
    EXPECT_EQ(WaitForSingleObject(helper, kQuietMs), static_cast<DWORD>(WAIT_TIMEOUT));
    worker->release.Set();
    EXPECT_EQ(WaitForSingleObject(helper, kWaitMs), WAIT_OBJECT_0);
    CloseHandle(helper);
    EXPECT_EQ(destroyer.runsWhenDestroyed, 1);
}

TEST(RetriggerableThreader, JobThatOutlivesTheStopWaitKeepsItsWorkerAndParamsAlive)
{
    NB::Event destroyed(false);
    auto threader = std::make_unique<RetriggerableThreader>();
    threader->SetStopWait(50);
    {
        RCPtr<BlockingWorker> worker(new BlockingWorker);
        worker->destroyed = &destroyed;
        ConstRCPtr<LRefCountedObject> params(new NBTest::Payload);
        ASSERT_EQ(threader->Trigger(worker, params, kRetriggerPriority), S_OK);
        ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);

        threader.reset(); // gives up on the thread after 50 ms
        EXPECT_EQ(destroyed.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
        worker->release.Set();
        ASSERT_EQ(worker->finished.Wait(kWaitMs), WAIT_OBJECT_0);
        EXPECT_TRUE(worker->sawParams);
    }
    // The thread drops the last references when the job returns, then ends.
    EXPECT_EQ(destroyed.Wait(kWaitMs), WAIT_OBJECT_0);
}

TEST(RetriggerableThreader, OwnerReleasedOnItsOwnThreadDoesNotWaitForThatThread)
{
    NB::Event destroyed(false);
    RCPtr<SelfRunningOwner> owner(new SelfRunningOwner(destroyed));
    ASSERT_EQ(owner->Start(), S_OK);
    ASSERT_EQ(owner->started.Wait(kWaitMs), WAIT_OBJECT_0);
    // Taken while owner still points to the object, since Reset clears the pointer. The event
    // remains valid afterwards because the blocked job keeps the object alive.
    NB::Event& release = owner->release;
    owner.Reset(); // the running job now holds the only reference
    release.Set();
    // The job's end drops the last reference on the threader's own thread; waiting for itself would
    // take the whole stop wait.
    EXPECT_EQ(destroyed.Wait(kWaitMs), WAIT_OBJECT_0);
}

TEST(RetriggerableThreader, StoppedThreaderRefusesJobsAndToStringGivesTheName)
{
    RetriggerableThreader threader(NB::String(L"disk finder"));
    threader.Stop();
    RCPtr<CountingWorker> worker(new CountingWorker);
    EXPECT_EQ(threader.Trigger(worker, nullptr, kRetriggerPriority), E_FAIL);
    EXPECT_TRUE(threader.ToString() == L"disk finder");
}

// ---------------------------------------------------------------------------------------------
// Join

namespace
{

// Joins its own threader from inside its job and keeps the answer.
class SelfJoiningRetriggerWorker : public LThreadWorker
{
public:
    RetriggerableThreader* threader = nullptr;
    std::atomic<NB::JoinResult> answer{NB::JoinResult::Idle};

    HRESULT Run(const ConstRCPtr<LRefCountedObject>&) override
    {
        answer = threader->Join(kWaitMs);
        return S_OK;
    }
};

// Blocks until released, then ends its thread inside the job.
class DyingWorker : public BlockingWorker
{
public:
    HRESULT Run(const ConstRCPtr<LRefCountedObject>& params) override
    {
        // The base run completes first, so its count and finished signal are in place before the
        // thread ends. Run then never returns to the threader.
        BlockingWorker::Run(params);
        ExitThread(0);
    }
};

} // namespace

TEST(RetriggerableThreader, JoinWithoutAJobIsIdleAtOnce)
{
    RetriggerableThreader threader;
    EXPECT_EQ(threader.Join(0), NB::JoinResult::Idle);
}

TEST(RetriggerableThreader, JoinTimesOutWhileTheJobIsStuckAndReturnsOnceItEnds)
{
    RetriggerableThreader threader;
    RCPtr<BlockingWorker> worker(new BlockingWorker);
    ASSERT_EQ(threader.Trigger(worker, nullptr, kRetriggerPriority), S_OK);
    ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);

    // A join that times out does not cancel anything: the threader stays busy and the same job is
    // joined again below.
    EXPECT_EQ(threader.Join(kQuietMs), NB::JoinResult::TimedOut);
    EXPECT_TRUE(threader.IsBusy());
    worker->release.Set();
    ASSERT_EQ(threader.Join(kWaitMs), NB::JoinResult::Idle);
    // The job had ended, and the threader takes the next one.
    EXPECT_EQ(worker->runs, 1);
    EXPECT_FALSE(threader.IsBusy());
    EXPECT_EQ(threader.Trigger(worker, nullptr, kRetriggerPriority), S_OK);
    worker->release.Set();
    EXPECT_EQ(threader.Join(kWaitMs), NB::JoinResult::Idle);
}

TEST(RetriggerableThreader, JoinFromTheJobItselfDoesNotWait)
{
    RetriggerableThreader threader;
    RCPtr<SelfJoiningRetriggerWorker> worker(new SelfJoiningRetriggerWorker);
    // Must precede the trigger, as the job may use the pointer at once.
    worker->threader = &threader;
    ASSERT_EQ(threader.Trigger(worker, nullptr, kRetriggerPriority), S_OK);
    // A wait for itself would have timed out after kWaitMs and answered TimedOut.
    ASSERT_EQ(threader.Join(2 * kWaitMs), NB::JoinResult::Idle);
    // The outer join answers Idle only after the job has ended, so the answer is stored by now.
    // Its start value is Idle too, so a job that stored nothing would fail here.
    EXPECT_EQ(worker->answer.load(), NB::JoinResult::OwnThread);
}

TEST(RetriggerableThreader, JoinReturnsWhenTheThreadDiesInsideTheJob)
{
    RetriggerableThreader threader;
    RCPtr<DyingWorker> worker(new DyingWorker);
    worker->release.Set();
    ASSERT_EQ(threader.Trigger(worker, nullptr, kRetriggerPriority), S_OK);
    // The job never clears its busy mark or signals idle; the thread's end is what the join sees.
    EXPECT_EQ(threader.Join(kWaitMs), NB::JoinResult::Idle);
    EXPECT_FALSE(threader.IsBusy());
}
