#include "Panel/DeviceLink/KeepAliveSender.h"

#include "NBFramework/Utilities/Threads/Thread.h"

#include <utility>

LKeepAliveSender::LKeepAliveSender(DeviceSource deviceSource, int periodMs)
    : mGate(NB::LEvent::Create()), mDeviceSource(std::move(deviceSource)), mPeriodMs(periodMs)
{
    mThreader = NB::LEventGatedThreader::Create(mGate, NB::ConstRCPtr<NB::LThreadWorker>(this), nullptr,
                                                NB::ThreadPriority::Normal);
    AddInternalRefs(1);
}

LKeepAliveSender::~LKeepAliveSender()
{
    if (mThreader)
        mThreader->Stop();
}

HRESULT LKeepAliveSender::Start(bool skipFirst)
{
    {
        NB::MutexLock lock(mRunLock);
        if (mStarted)
            return 1;
        mSkipFirst = skipFirst;
        mRunCount = 0;
        mStopping = false;
        mStarted = true;
    }
    if (mThreader)
        mThreader->SetPeriod(mPeriodMs);
    mGate->Set();
    return 0;
}

HRESULT LKeepAliveSender::Stop()
{
    if (!mStarted)
        return 1;
    if (mThreader)
        mThreader->SetPeriod(NB::LEventGatedThreader::kNoPeriod);
    mStopping = true;
    {
        // A run that is sending holds the lock until it has sent; every later run sees the stop.
        NB::MutexLock lock(mRunLock);
        mStarted = false;
        mStopping = false;
    }
    return 0;
}

HRESULT LKeepAliveSender::Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params)
{
    NB::MutexLock lock(mRunLock);
    const bool send = mStarted && !mStopping && (!mSkipFirst || mRunCount != 0);
    if (send && mDeviceSource) {
        NB::RCPtr<LKestroDevice> device = mDeviceSource();
        if (device)
            device->SendKeepAlive(); // a failure is tried again at the next period
    }
    ++mRunCount;
    return 0;
}

HRESULT LKeepAliveSender::ReleaseInternalReferences()
{
    if (mThreader) {
        NB::RCPtr<NB::LEventGatedThreader> threader = std::move(mThreader);
        mThreader.Reset();
        threader->SetPeriod(NB::LEventGatedThreader::kNoPeriod);
        threader->Stop();
        AddInternalRefs(-1);
        // Destroying the stopped threader drops its reference to this sender.
        threader.Reset();
    }
    return LRefCountedObject::ReleaseInternalReferences();
}
