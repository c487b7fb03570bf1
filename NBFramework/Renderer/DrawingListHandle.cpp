/*
 * Increments one process-wide atomic counter, so concurrent callers get different handles.
 */
#include "NBFramework/Renderer/DrawingListHandle.h"

#include <atomic>

namespace NB
{

uint64_t NewDrawingListHandle()
{
    static std::atomic<uint64_t> sLastHandle{0};
    return ++sLastHandle;
}

} // namespace NB
