#include "Panel/DeviceLink/KeepAliveSender.h"

#include <utility>

LKeepAliveSender::LKeepAliveSender(DeviceSource deviceSource, int periodMs)
    : LPeriodicThreadWorker(periodMs), mDeviceSource(std::move(deviceSource))
{
}

LKeepAliveSender::~LKeepAliveSender() { StopThread(); }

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
    ResumeRuns();
    return 0;
}

HRESULT LKeepAliveSender::Stop()
{
    if (!mStarted)
        return 1;
    PauseRuns();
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
    if (send && mDeviceSource)
    {
        NB::RCPtr<LKestroDevice> device = mDeviceSource();
        if (device)
            device->SendKeepAlive(); // a failure is tried again at the next period
    }
    ++mRunCount;
    return 0;
}
