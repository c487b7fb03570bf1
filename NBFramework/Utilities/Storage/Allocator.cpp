/*
 * Forwards each allocator call to the C heap and hands out one shared instance.
 */
#include "NBFramework/Utilities/Storage/Allocator.h"

#include <cstdlib>

namespace NB
{

void* SystemAllocator::Allocate(size_t n) { return std::malloc(n); }

void* SystemAllocator::AllocateZeroed(size_t count, size_t size) { return std::calloc(count, size); }

void* SystemAllocator::Reallocate(void* block, size_t n) { return std::realloc(block, n); }

int SystemAllocator::Free(void* block)
{
    std::free(block);
    return 0;
}

IAllocator* GetSystemAllocator()
{
    // C++ initialises a local static once even when threads race here, so all callers get the same
    // pointer.
    static SystemAllocator* const instance = new SystemAllocator;
    return instance;
}

} // namespace NB
