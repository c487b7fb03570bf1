#pragma once
// The allocator interface behind every buffer of the framework, and its one implementation over
// the C run-time heap.

#include <cstddef>

namespace NB
{

class IAllocator
{
public:
    // n bytes, content undefined.
    virtual void* Allocate(size_t n) = 0;
    // count x size bytes, zeroed.
    virtual void* AllocateZeroed(size_t count, size_t size) = 0;
    // The block resized to n bytes, keeping its content up to the smaller size.
    virtual void* Reallocate(void* block, size_t n) = 0;
    // Frees the block (null allowed); returns 0.
    virtual int Free(void* block) = 0;

protected:
    ~IAllocator() = default;
};

// malloc / calloc / realloc / free. Has no data.
class SystemAllocator final : public IAllocator
{
public:
    void* Allocate(size_t n) override;
    void* AllocateZeroed(size_t count, size_t size) override;
    void* Reallocate(void* block, size_t n) override;
    int Free(void* block) override;
};

// The one process-wide system allocator, made on first use and never destroyed (buffers of
// static strings may still free through it during exit).
IAllocator* GetSystemAllocator();

} // namespace NB
