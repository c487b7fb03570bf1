#pragma once
// A worker with a gated thread of its own, which runs it when signalled and then every period while
// the runs are resumed. The keep-alive sender and the disk monitors are built on it.
//
// The thread's reference back to the worker counts as internal: the worker and its thread go when
// the owner's last reference goes (ReleaseInternalReferences stops the thread first).

#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/EventGatedThreader.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

class LPeriodicThreadWorker : public NB::LThreadWorker
{
public:
    // Stops the thread and lets go of it.
    HRESULT ReleaseInternalReferences() override;

protected:
    // The thread waits until the first ResumeRuns. periodMs: time between timed runs.
    explicit LPeriodicThreadWorker(int periodMs);
    ~LPeriodicThreadWorker() override;

    // One run at once, then one every period.
    void ResumeRuns();
    // No further timed runs; a run already signalled may still come, so the caller's own stop
    // handshake decides what it does.
    void PauseRuns();
    // Stops the thread, waiting for a run in progress. Derived destructors call it before their own
    // members go, so no run sees them half destroyed.
    void StopThread();

private:
    NB::RCPtr<NB::LEventGatedThreader> mThreader;
    NB::ConstRCPtr<NB::LEvent> mGate;
    int mPeriodMs;
};
