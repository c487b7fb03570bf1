#pragma once
// The identity of a point or rectangle list (PolylineT, ColorRectListT) as the renderers' caches
// see it: a number handed out once per list object and never again. The address of a list is no
// such identity: a freed list's address comes back for the next list made, whose cached path or
// display list would then be the old one's.
//
// Threads: any (the counter is atomic).

#include <cstdint>

namespace NB
{

// A new handle; the first is 1.
uint64_t NewDrawingListHandle();

} // namespace NB
