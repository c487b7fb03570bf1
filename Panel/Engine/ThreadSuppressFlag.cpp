/*
 * Keeps the suppressing thread's id in one atomic, where 0 means cleared.
 */
#include "Panel/Engine/ThreadSuppressFlag.h"

LThreadSuppressFlag& LThreadSuppressFlag::operator=(bool on)
{
    mThreadID = on ? GetCurrentThreadId() : 0;
    return *this;
}

bool LThreadSuppressFlag::IsSetForCurrentThread() const
{
    // Loaded once, so both tests judge the same value while other threads write.
    const DWORD thread = mThreadID.load();
    return thread != 0 && thread == GetCurrentThreadId();
}

LSuppressScope::LSuppressScope(LThreadSuppressFlag& flag) : mFlag(flag), mWasSet(flag.IsSetForCurrentThread())
{
    mFlag = true;
}

LSuppressScope::~LSuppressScope() { mFlag = mWasSet; }
