#pragma once
// "Suppress change notifications" for the thread that set it, and the scope that sets it.
//
// The engine's bulk operations (a sample slot cleared, an instrument file loaded) set many values and
// announce them once at the end. Changes made meanwhile on other threads (the module's own, on the
// link's worker) are still announced, so the flag belongs to the thread that set it.
//
// Threads: any thread sets and reads the flag; only the setting thread sees it set.

#include <windows.h>

#include <atomic>

class LThreadSuppressFlag
{
public:
    // true: set for the calling thread; false: cleared.
    LThreadSuppressFlag& operator=(bool on);
    // True when set by the calling thread.
    bool IsSetForCurrentThread() const;
    explicit operator bool() const { return mThreadID.load() != 0; }

private:
    std::atomic<DWORD> mThreadID{0};
};

// Sets the calling thread's flag for the length of a scope and puts back what it was on every way out
// (a caller that suppresses already, such as an instrument load, stays quiet after a nested scope).
class LSuppressScope
{
public:
    explicit LSuppressScope(LThreadSuppressFlag& flag);
    ~LSuppressScope();
    LSuppressScope(const LSuppressScope&) = delete;
    LSuppressScope& operator=(const LSuppressScope&) = delete;

private:
    LThreadSuppressFlag& mFlag;
    const bool mWasSet;
};
