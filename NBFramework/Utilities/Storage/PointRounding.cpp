#include "NBFramework/Utilities/Storage/PointRounding.h"

#include <cmath>

namespace NB
{

namespace
{
constexpr double kLowestInt32 = -2147483648.0;
constexpr double kHighestInt32 = 2147483647.0;
} // namespace

int32_t RoundToInt32Saturated(double value)
{
    // The NaN test comes first: every comparison with a NaN is false.
    if (std::isnan(value) || value < kLowestInt32)
        return INT32_MIN;
    if (value > kHighestInt32)
        return INT32_MAX;
    // Within range the shifted value still fits after truncation: the extremes -2^31 - 0.5 and
    // 2^31 - 1 + 0.5 truncate back to the limits.
    if (value < 0.0)
        return static_cast<int32_t>(value - 0.5);
    return static_cast<int32_t>(value + 0.5);
}

} // namespace NB
