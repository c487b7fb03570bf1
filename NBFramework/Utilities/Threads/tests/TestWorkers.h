#pragma once
// Workers and helpers shared by the thread tests. Every wait is bounded.

#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/Mutex.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

#include "NBFramework/TestSupport/WaitUntil.h"

#include <atomic>
#include <vector>

namespace NBTest
{

// Signals `started` when its Run begins, then waits (bounded) until the test opens `release`.
// Records how many runs finished and signals `finished` after each; `destroyed` when freed.
class BlockingWorker : public NB::LThreadWorker
{
public:
    NB::Event started{true};
    NB::Event release{false};
    NB::Event finished{true};
    NB::Event* destroyed = nullptr;
    std::atomic<int> runs{0};
    std::atomic<bool> sawParams{false};

    ~BlockingWorker() override
    {
        if (destroyed != nullptr)
            destroyed->Set();
    }

    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params) override
    {
        started.Set();
        release.Wait(kWaitMs);
        // Touch what the job was given after the wait: it must still be alive.
        sawParams = params && params->GetRefCount() > 0;
        ++runs;
        finished.Set();
        return S_OK;
    }
};

// Appends its tag to a shared log and signals `done` when the log reaches `signalAt` entries.
struct RunLog
{
    NB::Mutex lock;
    std::vector<int> tags;
    NB::Event done{false};
    size_t signalAt = 0;

    void Add(int tag)
    {
        NB::MutexLock guard(lock);
        tags.push_back(tag);
        if (tags.size() == signalAt)
            done.Set();
    }
    std::vector<int> Get()
    {
        NB::MutexLock guard(lock);
        return tags;
    }
};

class TaggedWorker : public NB::LThreadWorker
{
public:
    TaggedWorker(RunLog& log, int tag) : mLog(log), mTag(tag) {}
    ~TaggedWorker() override
    {
        if (destroyed != nullptr)
            destroyed->Set();
    }
    NB::Event* destroyed = nullptr;

    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>&) override
    {
        mLog.Add(mTag);
        return S_OK;
    }

private:
    RunLog& mLog;
    int mTag = 0;
};

// Counts runs and signals `ran` after each.
class CountingWorker : public NB::LThreadWorker
{
public:
    std::atomic<int> runs{0};
    NB::Event ran{true};

    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>&) override
    {
        ++runs;
        ran.Set();
        return S_OK;
    }
};

// A plain counted object for job parameters.
class Payload : public NB::LRefCountedObject
{
};

} // namespace NBTest
