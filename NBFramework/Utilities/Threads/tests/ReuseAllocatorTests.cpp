/*
 * Drives ReuseAllocator through its counters: freed blocks come back last in, first out, only
 * requests of exactly the class size are pooled, and the free list's storage grows by the step
 * given as template argument. Pools built with false are used by a single thread, while the one
 * built with true is shared by four.
 */
#include "NBFramework/Utilities/Threads/ReuseAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

struct Sample
{
    void* table = nullptr;
    double value = 0;
};

using SmallStepPool = NB::ReuseAllocator<Sample, 4>;
using LargeStepPool = NB::ReuseAllocator<Sample, 32>;

struct ThreadArgs
{
    SmallStepPool* pool = nullptr;
    // Each thread has its own ThreadArgs, so the flag needs no lock. The test reads it after the
    // threads have ended.
    bool allAligned = true;
};

DWORD WINAPI AllocateAndFreeMany(void* argument)
{
    auto* args = static_cast<ThreadArgs*>(argument);
    std::vector<void*> held;
    for (int round = 0; round < 200; ++round)
    {
        // Eight blocks are held at once before any is freed, so four threads together never need
        // more than 4 * 8 = 32 blocks, however many rounds they run.
        for (int i = 0; i < 8; ++i)
        {
            void* p = args->pool->Allocate(sizeof(Sample));
            args->allAligned &= reinterpret_cast<std::uintptr_t>(p) % alignof(Sample) == 0;
            held.push_back(p);
        }
        for (void* p : held)
            args->pool->Free(p);
        held.clear();
    }
    return 0;
}

} // namespace

TEST(ReuseAllocator, ReusesTheLastFreedBlockFirst)
{
    SmallStepPool pool(false);
    void* a = pool.Allocate(sizeof(Sample));
    void* b = pool.Allocate(sizeof(Sample));
    void* c = pool.Allocate(sizeof(Sample));
    EXPECT_EQ(pool.GetBlockCount(), 3u);
    EXPECT_TRUE(a != b && b != c && a != c);

    pool.Free(b);
    EXPECT_EQ(pool.Allocate(sizeof(Sample)), b);

    // With a freed first and c second, c is on top of the free list and comes back before a. No
    // new block is made, so the count stays at 3.
    pool.Free(a);
    pool.Free(c);
    EXPECT_EQ(pool.Allocate(sizeof(Sample)), c);
    EXPECT_EQ(pool.Allocate(sizeof(Sample)), a);
    EXPECT_EQ(pool.GetBlockCount(), 3u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

TEST(ReuseAllocator, OtherSizesGoToTheHeapAndLeaveTheFreeListAlone)
{
    SmallStepPool pool(false);
    void* pooled = pool.Allocate(sizeof(Sample));
    void* larger = pool.Allocate(sizeof(Sample) + 16);
    void* smaller = pool.Allocate(1);
    EXPECT_EQ(pool.GetBlockCount(), 1u);

    // Free gets no size, so the allocator itself has to tell heap blocks from pooled ones.
    // Mistaking one would raise the free count above 0.
    pool.Free(larger);
    pool.Free(smaller);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    pool.Free(pooled);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
}

TEST(ReuseAllocator, PooledObjectsAreAlignedForTheirClass)
{
    SmallStepPool pool(false);
    // Five blocks go one past the step of 4, so alignment is also checked after the first step is
    // used up.
    for (int i = 0; i < 5; ++i)
    {
        void* p = pool.Allocate(sizeof(Sample));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(Sample), 0u);
    }
}

TEST(ReuseAllocator, ListsGrowInWholeStepsAndKeepTheirStorage)
{
    LargeStepPool pool(false);
    std::vector<void*> alive;
    for (int i = 0; i < 40; ++i)
        alive.push_back(pool.Allocate(sizeof(Sample)));
    EXPECT_EQ(pool.GetBlockCount(), 40u);
    for (void* p : alive)
        pool.Free(p);
    EXPECT_EQ(pool.GetFreeCount(), 40u);
    // Forty entries do not fit in one step of 32, so the list grows to 2 * 32 = 64.
    EXPECT_EQ(pool.GetFreeCapacity(), 64u);
}

TEST(ReuseAllocator, ThreadSafePoolServesSeveralThreadsAtOnce)
{
    SmallStepPool pool(true);
    constexpr int kThreads = 4;
    ThreadArgs args[kThreads];
    HANDLE threads[kThreads];
    for (int i = 0; i < kThreads; ++i)
    {
        args[i].pool = &pool;
        threads[i] = CreateThread(nullptr, 0, AllocateAndFreeMany, &args[i], 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
    }
    // TRUE waits for all the threads. They use the pool and args on this stack, so both must stay
    // until the last one ends.
    ASSERT_EQ(WaitForMultipleObjects(kThreads, threads, TRUE, 30000), WAIT_OBJECT_0);
    for (int i = 0; i < kThreads; ++i)
    {
        CloseHandle(threads[i]);
        EXPECT_TRUE(args[i].allAligned);
    }
    // Every block came back, and no block was handed to two holders at once (else some number would
    // have been freed twice and the free list would outgrow the blocks).
    EXPECT_LE(pool.GetBlockCount(), static_cast<size_t>(kThreads * 8));
    EXPECT_EQ(pool.GetFreeCount(), pool.GetBlockCount());
}
