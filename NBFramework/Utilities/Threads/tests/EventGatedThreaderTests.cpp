/*
 * Exercises LEventGatedThreader, which runs its worker when a gate event is signalled and can
 * repeat the run by a period. A test creates gate, worker and threader in that order, signals the
 * gate, and follows the run through events the worker sets on the threader's thread. Waits for
 * something that must happen last up to kWaitMs, while waits for something that must not happen
 * sit out kQuietMs and expect WAIT_TIMEOUT. Workers that call back into their threader get a raw
 * pointer to it, which has to be filled in before the gate is signalled.
 */
#include "NBFramework/Utilities/Threads/EventGatedThreader.h"
#include "NBFramework/Utilities/Threads/tests/TestWorkers.h"

#include <gtest/gtest.h>

using NB::ConstRCPtr;
using NB::LEvent;
using NB::LEventGatedThreader;
using NB::RCPtr;
using NBTest::BlockingWorker;
using NBTest::CountingWorker;
using NBTest::kQuietMs;
using NBTest::kWaitMs;

namespace
{

constexpr int kNormal = NB::ThreadPriority::Normal;

// Counts runs; when the count reaches `target` it ends the timed runs, as owners do, and signals `reached`.
class TargetWorker : public NB::LThreadWorker
{
public:
    explicit TargetWorker(int target) : mTarget(target) {}
    std::atomic<int> runs{0};
    // Manual-reset, like ranBeyond, so a signal given before the test begins to wait is still
    // there when it looks.
    NB::Event reached{false};
    NB::Event ranBeyond{false};
    // Not counted: the threader keeps a reference to its worker, so a counted pointer back would
    // form a cycle that neither side could leave. It is set after Create, because the threader
    // needs the worker first.
    LEventGatedThreader* threader = nullptr;

    HRESULT Run(const ConstRCPtr<NB::LRefCountedObject>&) override
    {
        // The increment yields this run's own number. With a target of 3, runs 1 and 2 only count,
        // run 3 takes the period away, and run 4 signals ranBeyond.
        int count = ++runs;
        if (count == mTarget)
        {
            // Comes before the signal, so a test woken by reached knows that SetPeriod has already
            // returned.
            threader->SetPeriod(LEventGatedThreader::kNoPeriod);
            reached.Set();
        }
        else if (count > mTarget)
        {
            ranBeyond.Set();
        }
        return S_OK;
    }

private:
    int mTarget = 0;
};

} // namespace

TEST(LEventGatedThreader, WithoutPeriodRunsOnlyWhenTheGateIsSignalled)
{
    ConstRCPtr<LEvent> gate = LEvent::Create();
    RCPtr<CountingWorker> worker(new CountingWorker);
    RCPtr<LEventGatedThreader> threader = LEventGatedThreader::Create(gate, worker, nullptr, kNormal);

    // Creating the threader must not cause a run by itself. The event is auto-reset, so each
    // successful wait uses up one signal and the second quiet wait below would notice an extra
    // run.
    EXPECT_EQ(worker->ran.Wait(kQuietMs), static_cast<DWORD>(WAIT_TIMEOUT));
    gate->Set();
    ASSERT_EQ(worker->ran.Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(worker->ran.Wait(kQuietMs), static_cast<DWORD>(WAIT_TIMEOUT));
    threader->Stop();
    EXPECT_EQ(worker->runs, 1);
}

TEST(LEventGatedThreader, WithPeriodRunsAgainAndAgainUntilThePeriodIsTakenAway)
{
    ConstRCPtr<LEvent> gate = LEvent::Create();
    RCPtr<TargetWorker> worker(new TargetWorker(3));
    RCPtr<LEventGatedThreader> threader = LEventGatedThreader::Create(gate, worker, nullptr, kNormal);

    // Run dereferences this pointer on the third pass, so it must be in place before the gate
    // opens.
    worker->threader = threader.Get();
    threader->SetPeriod(10);
    gate->Set();
    ASSERT_EQ(worker->reached.Wait(kWaitMs), WAIT_OBJECT_0);
    // A period still in force would bring a fourth run, and that is the run that signals
    // ranBeyond.
    EXPECT_EQ(worker->ranBeyond.Wait(kQuietMs), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(worker->runs, 3);
    // Without a period a signal still runs it at once.
    gate->Set();
    EXPECT_EQ(worker->ranBeyond.Wait(kWaitMs), WAIT_OBJECT_0);
}

TEST(LEventGatedThreader, SignalsDuringOneRunGiveExactlyOneMoreRun)
{
    ConstRCPtr<LEvent> gate = LEvent::Create();
    RCPtr<BlockingWorker> worker(new BlockingWorker);
    RCPtr<LEventGatedThreader> threader = LEventGatedThreader::Create(gate, worker, nullptr, kNormal);

    gate->Set();
    // Consumes the first run's start signal, so the next successful wait on started can only mean
    // a second run.
    ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(threader->IsRunning());
    // The gate is an auto-reset event and holds one signal at most. These three calls arrive while
    // the first run is blocked and merge into one, which gives 1 + 1 = 2 runs.
    gate->Set();
    gate->Set();
    gate->Set();
    worker->release.Set(); // every further run passes straight through

    ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(worker->started.Wait(kQuietMs), static_cast<DWORD>(WAIT_TIMEOUT));
    threader->Stop();
    EXPECT_EQ(worker->runs, 2);
}

TEST(LEventGatedThreader, StopWaitsForTheRunningPassAndEndsTheRuns)
{
    ConstRCPtr<LEvent> gate = LEvent::Create();
    RCPtr<BlockingWorker> worker(new BlockingWorker);
    RCPtr<LEventGatedThreader> threader = LEventGatedThreader::Create(gate, worker, nullptr, kNormal);
    gate->Set();
    ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);

    worker->release.Set();
    // The worker counts a run only after its wait for release, so reading 1 right after this call
    // shows that Stop returned after the pass had ended.
    threader->Stop();
    EXPECT_FALSE(threader->IsRunning());
    EXPECT_EQ(worker->runs, 1);
    gate->Set();
    EXPECT_EQ(worker->started.Wait(kQuietMs), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(LEventGatedThreader, RunThatOutlivesTheStopWaitKeepsItsWorkerAndParamsAlive)
{
    NB::Event destroyed(false);
    ConstRCPtr<LEvent> gate = LEvent::Create();
    {
        RCPtr<BlockingWorker> worker(new BlockingWorker);
        // The worker signals through this plain pointer from its destructor, possibly on the
        // threader's thread, so the event is declared outside the block and outlives the worker.
        worker->destroyed = &destroyed;
        ConstRCPtr<NB::LRefCountedObject> params(new NBTest::Payload);
        RCPtr<LEventGatedThreader> threader = LEventGatedThreader::Create(gate, worker, params, kNormal);
        // Short enough for the threader to give up while the worker is still held at release.
        threader->SetStopWait(50);
        gate->Set();
        ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);

        threader.Reset(); // gives up on the thread after 50 ms
        worker->release.Set();
        ASSERT_EQ(worker->finished.Wait(kWaitMs), WAIT_OBJECT_0);
        EXPECT_TRUE(worker->sawParams);
    }
    // The destructor runs when the last reference goes, so this signal also shows that the thread
    // left behind has dropped its own.
    EXPECT_EQ(destroyed.Wait(kWaitMs), WAIT_OBJECT_0);
}

// ---------------------------------------------------------------------------------------------
// Join

namespace
{

// Joins its own threader from inside its run and keeps the answer.
class SelfJoiningWorker : public NB::LThreadWorker
{
public:
    LEventGatedThreader* threader = nullptr;
    // Written on the threader's thread and read by the test. The start value differs from the
    // expected OwnThread, so a run that stored nothing would fail the check.
    std::atomic<NB::JoinResult> answer{NB::JoinResult::Idle};
    NB::Event finished{false};

    HRESULT Run(const ConstRCPtr<NB::LRefCountedObject>&) override
    {
        answer = threader->Join(kWaitMs);
        finished.Set();
        return S_OK;
    }
};

} // namespace

TEST(LEventGatedThreader, JoinTimesOutWhileARunIsStuckAndReturnsOnceItEnds)
{
    ConstRCPtr<LEvent> gate = LEvent::Create();
    RCPtr<BlockingWorker> worker(new BlockingWorker);
    RCPtr<LEventGatedThreader> threader = LEventGatedThreader::Create(gate, worker, nullptr, kNormal);
    EXPECT_EQ(threader->Join(0), NB::JoinResult::Idle);

    gate->Set();
    ASSERT_EQ(worker->started.Wait(kWaitMs), WAIT_OBJECT_0);
    // Timing out leaves the run untouched: the same run goes on, and the next Join sees it end
    // with a count of 1.
    EXPECT_EQ(threader->Join(kQuietMs), NB::JoinResult::TimedOut);
    worker->release.Set();
    ASSERT_EQ(threader->Join(kWaitMs), NB::JoinResult::Idle);
    EXPECT_EQ(worker->runs, 1);
    EXPECT_FALSE(threader->IsRunning());
}

TEST(LEventGatedThreader, JoinFromTheRunItselfDoesNotWait)
{
    ConstRCPtr<LEvent> gate = LEvent::Create();
    RCPtr<SelfJoiningWorker> worker(new SelfJoiningWorker);
    RCPtr<LEventGatedThreader> threader = LEventGatedThreader::Create(gate, worker, nullptr, kNormal);
    worker->threader = threader.Get();

    gate->Set();
    // A wait for itself would have timed out after kWaitMs and answered TimedOut.
    ASSERT_EQ(worker->finished.Wait(2 * kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(worker->answer.load(), NB::JoinResult::OwnThread);
    threader->Stop();
}
