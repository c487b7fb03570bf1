#pragma once
// NB::RectT<T>: a rectangle of x, y, width and height, passed by value through the renderer
// interface. It covers x up to but not including x + width, and likewise for y.
// Instances: RectT<long> (whole pixels), RectT<float>, RectT<double>.

#include <cmath>
#include <limits>
#include <type_traits>

namespace NB
{

template <class T>
struct RectT
{
    T x{};
    T y{};
    T width{};
    T height{};

    bool operator==(const RectT& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const RectT& other) const { return !(*this == other); }

    // out = the overlap of a and b. Its width or height is negative when they do not overlap, so
    // callers test the result: true when both exceed 2^-52. out may be a or b (both are read first).
    static bool Intersect(RectT& out, const RectT& a, const RectT& b)
    {
        const T left = a.x > b.x ? a.x : b.x;
        const T top = a.y > b.y ? a.y : b.y;
        const T right = a.x + a.width < b.x + b.width ? a.x + a.width : b.x + b.width;
        const T bottom = a.y + a.height < b.y + b.height ? a.y + a.height : b.y + b.height;
        out.x = left;
        out.y = top;
        out.width = right - left;
        out.height = bottom - top;
        constexpr double epsilon = std::numeric_limits<double>::epsilon();
        return static_cast<double>(out.width) > epsilon && static_cast<double>(out.height) > epsilon;
    }

    // Makes width and height non-negative (moving x and y), then, for floating T, snaps the edges
    // to whole pixels with FloorWithTolerance, so a clip never covers a partial pixel.
    void Normalize()
    {
        if (width < 0)
        {
            x += width;
            width = -width;
        }
        if (height < 0)
        {
            y += height;
            height = -height;
        }
        if constexpr (std::is_floating_point<T>::value)
        {
            const T right = FloorWithTolerance(x + width);
            const T bottom = FloorWithTolerance(y + height);
            x = FloorWithTolerance(x);
            y = FloorWithTolerance(y);
            width = right - x;
            height = bottom - y;
        }
    }

    // The floor with a relative tolerance of 2^-52: a value a rounding error below a whole number
    // counts as that number (so 2.9999999999999996 gives 3, not 2).
    static T FloorWithTolerance(T value)
    {
        constexpr T epsilon = static_cast<T>(std::numeric_limits<double>::epsilon());
        if (value >= 0)
            return std::trunc(value * (1 + epsilon));
        return std::trunc(value - (value * epsilon + 1));
    }
};

} // namespace NB
