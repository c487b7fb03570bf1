#pragma once

#include "NBFramework/Utilities/Threads/Mutex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace NB
{

// A process-wide pool of fixed-size blocks for one often-made class T: freed objects' blocks are kept
// and reused (last freed, first reused) instead of going back to the heap. Used as the allocation and
// deallocation functions of T. A request of another size (a derived class) goes to the heap.
//
// Layout of a block: its number in the pool, then the storage of one T. The number sits in the four
// bytes just before the object, so Free finds the block without a search; the block may start a few
// bytes earlier still, so the object is aligned for T. Heap allocations of other sizes carry a mark in
// the same place, so Free never reads memory that is not part of the allocation it was given.
//
// Threads: a pool built thread-safe serialises Allocate and Free with its own mutex and may be used from
// any thread; the others belong to the UI thread.
template <class T, unsigned N>
class ReuseAllocator
{
public:
    static_assert(N > 0, "the step of the lists must be at least one entry");

    explicit ReuseAllocator(bool threadSafe)
    {
        if (threadSafe)
            mMutex = std::make_unique<Mutex>();
        mBlocks.reserve(N);
        mFreeIndices.reserve(N);
    }

    virtual ~ReuseAllocator()
    {
        for (std::size_t i = mBlocks.size(); i-- > 0;)
            ::operator delete(mBlocks[i]);
        mBlocks.clear();
        mFreeIndices.clear();
    }

    ReuseAllocator(const ReuseAllocator&) = delete;
    ReuseAllocator& operator=(const ReuseAllocator&) = delete;

    // Memory for one object of size bytes; throws std::bad_alloc when the heap refuses.
    void* Allocate(std::size_t size)
    {
        if (size != sizeof(T))
            return AllocateUnpooled(size);
        MutexLock lock(mMutex.get());
        std::uint32_t number = 0;
        if (!mFreeIndices.empty())
        {
            number = mFreeIndices.back();
            mFreeIndices.pop_back();
            ShrinkIfSpare(mFreeIndices);
        }
        else
        {
            number = static_cast<std::uint32_t>(mBlocks.size());
            Reserve(mBlocks, mBlocks.size() + 1);
            auto* block = static_cast<unsigned char*>(::operator new(kPooledHeader + sizeof(T)));
            mBlocks.push_back(block);
            WriteMark(block + kPooledHeader, number);
        }
        return mBlocks[number] + kPooledHeader;
    }

    // Takes back memory that Allocate handed out (null is ignored).
    void Free(void* address)
    {
        if (address == nullptr)
            return;
        auto* object = static_cast<unsigned char*>(address);
        std::uint32_t number = ReadMark(object);
        {
            MutexLock lock(mMutex.get());
            if (number < mBlocks.size() && mBlocks[number] + kPooledHeader == object)
            {
                Reserve(mFreeIndices, mFreeIndices.size() + 1);
                mFreeIndices.push_back(number);
                return;
            }
        }
        if (number == kUnpooledMark)
            ::operator delete(object - kUnpooledHeader);
        // Anything else was not handed out by this pool: leave it alone rather than free a stranger.
    }

    // Diagnostics: blocks made so far, blocks waiting for reuse, and the free list's storage in entries.
    std::size_t GetBlockCount() const
    {
        MutexLock lock(mMutex.get());
        return mBlocks.size();
    }
    std::size_t GetFreeCount() const
    {
        MutexLock lock(mMutex.get());
        return mFreeIndices.size();
    }
    std::size_t GetFreeCapacity() const
    {
        MutexLock lock(mMutex.get());
        return mFreeIndices.capacity();
    }

private:
    // The lists give storage back only when more than this many entries would be spare.
    static constexpr std::size_t kShrinkSlack = 1600;
    static constexpr std::uint32_t kUnpooledMark = 0xFFFFFFFFu;
    static constexpr std::size_t kMarkSize = sizeof(std::uint32_t);
    static constexpr std::size_t kPooledHeader = std::max(kMarkSize, alignof(T));
    static constexpr std::size_t kUnpooledHeader = std::max(kMarkSize, alignof(std::max_align_t));

    static void* AllocateUnpooled(std::size_t size)
    {
        auto* block = static_cast<unsigned char*>(::operator new(kUnpooledHeader + size));
        WriteMark(block + kUnpooledHeader, kUnpooledMark);
        return block + kUnpooledHeader;
    }

    static void WriteMark(unsigned char* object, std::uint32_t number)
    {
        std::memcpy(object - kMarkSize, &number, kMarkSize);
    }

    static std::uint32_t ReadMark(const unsigned char* object)
    {
        std::uint32_t number = 0;
        std::memcpy(&number, object - kMarkSize, kMarkSize);
        return number;
    }

    static std::size_t RoundUpToStep(std::size_t count) { return (count + N - 1) / N * N; }

    // Grows a list's storage to the next whole step when it is too small for count entries.
    template <class E>
    static void Reserve(std::vector<E>& list, std::size_t count)
    {
        if (list.capacity() < count)
            list.reserve(RoundUpToStep(count));
    }

    template <class E>
    static void ShrinkIfSpare(std::vector<E>& list)
    {
        std::size_t wanted = std::max<std::size_t>(RoundUpToStep(list.size()), N);
        if (list.capacity() - wanted <= kShrinkSlack)
            return;
        std::vector<E> smaller;
        smaller.reserve(wanted);
        smaller.assign(list.begin(), list.end());
        list.swap(smaller);
    }

    std::vector<unsigned char*> mBlocks;
    std::vector<std::uint32_t> mFreeIndices;
    std::unique_ptr<Mutex> mMutex;
};

} // namespace NB
