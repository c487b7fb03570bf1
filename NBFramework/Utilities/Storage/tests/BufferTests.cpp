/*
 * Checks the byte buffers from the inside out: sizing, filling and access in BufferT, then
 * creation and copying of the counted LIBuffer objects, and last the path of the blocks through an
 * allocator. The first template number of BufferT is the step to which capacity is rounded, the
 * second the spare room it keeps before shrinking. Size and capacity are therefore checked
 * separately, and access is limited by the size.
 */
#include "NBFramework/Utilities/Storage/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace NBTest
{

struct Step
{
    uint32_t size;
    uint32_t capacity;
};

// Runs all steps on one buffer, because the capacity depends on the sizes before: 50 bytes keep a
// capacity of 100 only when coming from 100. The trace names the step that failed.
template <class Buffer>
static void RunSteps(const std::vector<Step>& steps)
{
    Buffer buffer;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(::testing::Message() << "SetSize(" << step.size << ")");
        EXPECT_EQ(buffer.SetSize(step.size), step.size);
        EXPECT_EQ(buffer.GetSize(), step.size);
        EXPECT_EQ(buffer.GetCapacity(), step.capacity);
    }
}

// A smaller size keeps the block while the spare room is within the limit. In the first row 0 of
// 100 leaves 100 spare, which is kept, but 100 of 300 leaves 200, over 128, and shrinks. In the
// last row 1024 of 2048 leaves exactly 1024, which is still kept.
TEST(BufferTest, SetSizeFollowsGranularityAndSlack)
{
    // String buffers grow exactly and give back only past 128 spare bytes.
    RunSteps<NB::BufferT<1, 128>>({{10, 10}, {100, 100}, {50, 100}, {0, 100}, {300, 300}, {100, 100}});
    // Arrays of 4-byte values hold exactly their elements.
    RunSteps<NB::BufferT<4, 0>>({{5, 8}, {8, 8}, {3, 4}, {0, 0}});
    // Queue rings move in 1024-byte steps and keep up to 1024 spare bytes.
    RunSteps<NB::BufferT<1024, 1024>>({{1, 1024}, {1025, 2048}, {1024, 2048}, {100, 1024}});
}

TEST(BufferTest, SetSizeKeepsTheContent)
{
    NB::BufferT<1, 0> buffer;
    buffer.SetSize(4);
    std::memcpy(buffer.GetData(), "abcd", 4);
    // Growing this far may move the block, so the old bytes have to move with it.
    buffer.SetSize(1000);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "abcd", 4), 0);
    buffer.SetSize(2);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "ab", 2), 0);
}

TEST(BufferTest, AllocateReplacesTheBlockAndZeroFreesIt)
{
    NB::BufferT<4, 0> buffer;
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.Allocate(5), 5u);
    // The size stays at the 5 asked for; only the capacity is rounded up, to the next multiple of
    // 4.
    EXPECT_EQ(buffer.GetCapacity(), 8u);
    EXPECT_NE(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.Allocate(0), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_EQ(buffer.GetData(), nullptr);
}

TEST(BufferTest, FillChecksItsRange)
{
    // A count of -1 means up to the end, so from offset 7 it fills three bytes. An offset equal to
    // the size is accepted with nothing to fill, but 11 is refused even for a count of zero. A
    // range that does not fit, such as 5 + 6 in ten bytes, changes nothing rather than being cut.
    const struct
    {
        uint32_t offset;
        int32_t count;
        HRESULT result;
        const char* content;
    } cases[] = {
        {10, 0, S_OK, "0123456789"},          {10, -1, S_OK, "0123456789"},
        {11, -1, E_INVALIDARG, "0123456789"}, {11, 0, E_INVALIDARG, "0123456789"},
        {5, 6, E_INVALIDARG, "0123456789"},   {2, 3, S_OK, "01xxx56789"},
        {7, -1, S_OK, "0123456xxx"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "Fill at " << c.offset << " count " << c.count);
        NB::BufferT<1, 0> buffer;
        buffer.Allocate(10);
        std::memcpy(buffer.GetData(), "0123456789", 10);
        EXPECT_EQ(buffer.Fill('x', c.offset, c.count), c.result);
        EXPECT_EQ(std::memcmp(buffer.GetData(), c.content, 10), 0);
    }
}

TEST(BufferTest, FillWideWritesLittleEndianUnitsAndLeavesAnOddLastByte)
{
    NB::BufferT<1, 0> buffer;
    buffer.Allocate(6);
    // 0xEE is neither half of 0x1234, so a byte that was not written stands out.
    std::memset(buffer.GetData(), 0xEE, 6);
    // Five bytes after offset 1: two whole units, the last byte untouched.
    EXPECT_EQ(buffer.FillWide(0x1234, 1, -1), S_OK);
    const uint8_t expected[] = {0xEE, 0x34, 0x12, 0x34, 0x12, 0xEE};
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected, 6), 0);

    // Refused calls must not write part of their range: the pattern from the first fill is still
    // complete afterwards.
    EXPECT_EQ(buffer.FillWide(0, 2, 3), E_INVALIDARG);
    EXPECT_EQ(buffer.FillWide(0, 7, -1), E_INVALIDARG);
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected, 6), 0);
}

TEST(BufferTest, GetDataAtStopsAtTheSize)
{
    NB::BufferT<16, 0> buffer;
    EXPECT_EQ(buffer.GetDataAt(0), nullptr);
    buffer.Allocate(3);
    // The offset is in bytes, whatever the step. The limit is the size and not the capacity, which
    // the step of 16 makes larger than 3.
    EXPECT_EQ(buffer.GetDataAt(2), static_cast<uint8_t*>(buffer.GetData()) + 2);
    EXPECT_EQ(buffer.GetDataAt(3), nullptr);
}

TEST(BufferTest, CreateGivesOneReferenceToExactlyTheSizeAsked)
{
    NB::ConstRCPtr<NB::LIBuffer> buffer = NB::LStringBuffer::Create(5, true);
    // The pointer takes over the reference that Create gives; counting it again would keep the
    // buffer alive for good.
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_EQ(buffer->GetSize(), 5u);
    EXPECT_EQ(std::memcmp(buffer->GetData(), "\0\0\0\0\0", 5), 0);
}

TEST(BufferTest, DuplicateCopiesFromTheOffsetAndZeroFillsTheRest)
{
    NB::ConstRCPtr<NB::LIBuffer> source = NB::LByteBuffer::Create(6, false);
    std::memcpy(source->GetData(), "abcdef", 6);
    // Copies what is left after the offset, up to the new size, and zeroes the rest: 8 bytes from
    // offset 2 are the four of cdef and four zeros. An offset at or past the end is no error and
    // gives zeros only.
    const struct
    {
        uint32_t newSize;
        uint32_t offset;
        const char* content;
    } cases[] = {
        {3, 0, "abc"},
        {8, 2, "cdef\0\0\0\0"},
        {4, 6, "\0\0\0\0"},
        {4, 9, "\0\0\0\0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "Duplicate(" << c.newSize << ", " << c.offset << ")");
        const NB::ConstRCPtr<NB::LIBuffer> copy = source->Duplicate(c.newSize, c.offset);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.Get(), source.Get());
        EXPECT_EQ(copy->GetSize(), c.newSize);
        EXPECT_EQ(std::memcmp(copy->GetData(), c.content, c.newSize), 0);
    }
    EXPECT_EQ(source->GetSize(), 6u);
    EXPECT_EQ(std::memcmp(source->GetData(), "abcdef", 6), 0);
}

TEST(BufferTest, CreateCopyGivesAnIndependentShareableBuffer)
{
    NB::ConstRCPtr<NB::LIBuffer> source = NB::LByteBuffer::Create(3, false);
    std::memcpy(source->GetData(), "xyz", 3);
    // Set on the source only, to show that the copy does not inherit it.
    source->SetUnshareable(true);
    const NB::ConstRCPtr<NB::LIBuffer> copy = NB::ConstRCPtr<NB::LIBuffer>::CastFrom(source->CreateCopy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), source.Get());
    EXPECT_TRUE(copy->IsShareable());
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(std::memcmp(copy->GetData(), "xyz", 3), 0);
}

// Counts the blocks a buffer takes and gives back.
struct CountingAllocator : NB::IAllocator
{
    int live = 0;
    void* Allocate(size_t n) override
    {
        ++live;
        return NB::GetSystemAllocator()->Allocate(n);
    }
    void* AllocateZeroed(size_t count, size_t size) override
    {
        ++live;
        return NB::GetSystemAllocator()->AllocateZeroed(count, size);
    }
    // Leaves the counter alone, since one block takes the place of another.
    void* Reallocate(void* block, size_t n) override
    {
        return NB::GetSystemAllocator()->Reallocate(block, n);
    }
    int Free(void* block) override
    {
        --live;
        return NB::GetSystemAllocator()->Free(block);
    }
};

static CountingAllocator sCounting;
// BufferT takes its allocator as a function in the template arguments, so the counter must be
// reachable from a plain function and cannot be local to the test.
static NB::IAllocator* GetCountingAllocator() { return &sCounting; }

TEST(BufferTest, BuffersTakeAndFreeTheirBlocksThroughTheirAllocator)
{
    // A block may be freed through a later call than the one that supplied it, so each call has to
    // return the same allocator.
    EXPECT_EQ(NB::GetSystemAllocator(), NB::GetSystemAllocator());
    {
        // The inner scope destroys both buffers before the final check. Growing from 3 to 100
        // bytes still holds a single block, and the copy takes a second one of its own.
        NB::BufferT<8, 0, &GetCountingAllocator> buffer;
        buffer.SetSize(3);
        buffer.SetSize(100);
        EXPECT_EQ(sCounting.live, 1);
        NB::BufferT<8, 0, &GetCountingAllocator> copy(buffer);
        EXPECT_EQ(sCounting.live, 2);
    }
    EXPECT_EQ(sCounting.live, 0);
}

} // namespace NBTest
