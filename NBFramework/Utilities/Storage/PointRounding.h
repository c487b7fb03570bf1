#pragma once
// The one step from a point of two doubles (layout, drawing and input positions) to the whole
// pixels that the operating system takes.

#include <cstdint>

namespace NB
{

// One coordinate: rounded half away from zero (2.5 gives 3, -2.5 gives -3). A value below the
// 32-bit range, or one that is not a number, gives INT32_MIN; a value above it gives INT32_MAX.
// A plain cast would be undefined behaviour out of range, and on x86 it gives INT32_MIN for
// large positive values too, which flips far-right positions to the far left.
int32_t RoundToInt32Saturated(double value);

// Converts point (any type with double members x and y) into out (any type with 32-bit integer
// members x and y, such as the Win32 POINT). Both coordinates of out are set to 0 first, then x
// and y are converted on their own. Returns out; never throws.
template <class DoublePoint, class IntPoint>
IntPoint& RoundToIntPoint(const DoublePoint& point, IntPoint& out)
{
    out.x = 0;
    out.y = 0;
    out.x = RoundToInt32Saturated(point.x);
    out.y = RoundToInt32Saturated(point.y);
    return out;
}

} // namespace NB
