#pragma once
// A first-in, first-out ring of counted pointers that grows instead of dropping.
//
// The ring starts with N slots and always keeps one slot free, so it holds N - 1 entries before it
// grows. When full it grows by exactly one slot, inserted at the read position, so that the entries
// keep their order; its storage reserves memory in steps of N pointers, so growing normally moves
// entries within the reserved block. Nothing is ever dropped: a ring posted to faster than it is
// drained keeps growing.
//
// Threads: with a lock given at construction, Enqueue, Dequeue and GetCount take it and do nothing
// else under it, so any number of threads may enqueue while one thread dequeues. Without a lock the
// ring is for one thread.

#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/ConstRCPtrArray.h"
#include "NBFramework/Utilities/Threads/Mutex.h"

#include <cstdint>

namespace NB
{

template <class T, uint32_t N>
class RCPtrQueue
{
    static_assert(N >= 2, "a ring needs a free slot besides its entries");

public:
    // lock: guards the ring (not owned); null for a ring used by one thread only.
    explicit RCPtrQueue(Mutex* lock = nullptr) : mLock(lock) { mRing.SetCount(N); }

    RCPtrQueue(const RCPtrQueue&) = delete;
    RCPtrQueue& operator=(const RCPtrQueue&) = delete;

    // Appends the entry (the ring takes its own reference). Returns 0.
    HRESULT Enqueue(const ConstRCPtr<T>& entry);
    // Takes the oldest entry out of the ring. Raises a runtime error when the ring is empty.
    ConstRCPtr<T> Dequeue();
    // The number of entries.
    uint32_t GetCount() const;
    // The number of slots, one more than the ring can hold before it grows.
    uint32_t GetSlotCount() const;

private:
    uint32_t CountUnlocked() const;

    ConstRCPtrArray<T, static_cast<int>(N), static_cast<int>(N)> mRing;
    uint32_t mWriteIndex = 0;
    uint32_t mReadIndex = 0;
    Mutex* mLock = nullptr;
};

// ---------------------------------------------------------------------------------------------

template <class T, uint32_t N>
HRESULT RCPtrQueue<T, N>::Enqueue(const ConstRCPtr<T>& entry)
{
    MutexLock lock(mLock);
    if (mRing.GetCount() == 0)
    {
        mRing.SetCount(2);
        mWriteIndex = 0;
        mReadIndex = 0;
    }
    uint32_t slots = static_cast<uint32_t>(mRing.GetCount());
    if (CountUnlocked() == slots - 1)
    {
        // Full: open one slot at the read position; the entries from there on move up by one and
        // the free slot is again the one at the write position.
        if (mWriteIndex > mReadIndex)
            ++mWriteIndex;
        mRing.InsertEmpty(mReadIndex, 1);
        ++slots;
        mReadIndex = (mReadIndex + 1) % slots;
    }
    mRing.ElementAt(mWriteIndex) = entry;
    mWriteIndex = (mWriteIndex + 1) % slots;
    return 0;
}

template <class T, uint32_t N>
ConstRCPtr<T> RCPtrQueue<T, N>::Dequeue()
{
    // The count is read before the lock is taken; with a single consumer it cannot shrink meanwhile.
    if (GetCount() == 0)
        NB_THROW_RUNTIME();
    MutexLock lock(mLock);
    ConstRCPtr<T> entry = std::move(mRing.ElementAt(mReadIndex));
    mReadIndex = (mReadIndex + 1) % static_cast<uint32_t>(mRing.GetCount());
    return entry;
}

template <class T, uint32_t N>
uint32_t RCPtrQueue<T, N>::GetCount() const
{
    MutexLock lock(mLock);
    return CountUnlocked();
}

template <class T, uint32_t N>
uint32_t RCPtrQueue<T, N>::GetSlotCount() const
{
    MutexLock lock(mLock);
    return static_cast<uint32_t>(mRing.GetCount());
}

template <class T, uint32_t N>
uint32_t RCPtrQueue<T, N>::CountUnlocked() const
{
    const uint32_t slots = static_cast<uint32_t>(mRing.GetCount());
    if (slots == 0)
        return 0;
    return (mWriteIndex + slots - mReadIndex) % slots;
}

} // namespace NB
