/*
 * Runs a derived worker on a gated thread by setting or clearing that thread's period. The thread
 * refers to the worker and the worker to the thread, so ReleaseInternalReferences has to break
 * that cycle.
 */
#include "Panel/DeviceLink/PeriodicThreadWorker.h"

#include "NBFramework/Utilities/Threads/Thread.h"

#include <utility>

LPeriodicThreadWorker::LPeriodicThreadWorker(int periodMs) : mGate(NB::LEvent::Create()), mPeriodMs(periodMs)
{
    mThreader = NB::LEventGatedThreader::Create(mGate, NB::ConstRCPtr<NB::LThreadWorker>(this), nullptr,
                                                NB::ThreadPriority::Normal);
    AddInternalRefs(1);
}

LPeriodicThreadWorker::~LPeriodicThreadWorker() { StopThread(); }

void LPeriodicThreadWorker::ResumeRuns()
{
    // The period is set before the gate opens, so timed runs are already due when the signalled
    // run starts.
    if (mThreader)
        mThreader->SetPeriod(mPeriodMs);
    mGate->Set();
}

void LPeriodicThreadWorker::PauseRuns()
{
    if (mThreader)
        mThreader->SetPeriod(NB::LEventGatedThreader::kNoPeriod);
}

void LPeriodicThreadWorker::StopThread()
{
    if (mThreader)
        mThreader->Stop();
}

HRESULT LPeriodicThreadWorker::ReleaseInternalReferences()
{
    if (mThreader)
    {
        // The member is emptied first, so a second call or the destructor's StopThread finds no
        // thread.
        NB::RCPtr<NB::LEventGatedThreader> threader = std::move(mThreader);
        mThreader.Reset();
        threader->SetPeriod(NB::LEventGatedThreader::kNoPeriod);
        threader->Stop();
        AddInternalRefs(-1);
        // Destroying the stopped threader drops its reference to this worker.
        threader.Reset();
    }
    return LRefCountedObject::ReleaseInternalReferences();
}
