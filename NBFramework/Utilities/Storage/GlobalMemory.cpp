/*
 * Fills a new global block under a brief lock.
 */
#include "NBFramework/Utilities/Storage/GlobalMemory.h"

#include <cstring>

namespace NB
{

HGLOBAL CopyToMovableBlock(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr)
        return nullptr;
    // A movable block's handle is not an address; locking yields one.
    void* target = GlobalLock(block);
    if (target == nullptr)
    {
        // Returning null alone would leak the block.
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return block;
}

} // namespace NB
