#pragma once
// NB::PointT<T>: a point of two coordinates, passed by value through the renderer interface.
// Instances: PointT<long> (whole pixels), PointT<float>, PointT<double>.
//
// A plain value with public x and y, like the Win32 POINT, so that the framework's point rounding
// (NB::RoundToIntPoint) takes it as it is.

#include "NBFramework/Utilities/Storage/PointRounding.h"

#include <cmath>

namespace NB
{

template <class T>
struct PointT
{
    T x{};
    T y{};

    PointT operator+(const PointT& other) const { return {x + other.x, y + other.y}; }
    PointT operator-(const PointT& other) const { return {x - other.x, y - other.y}; }
    bool operator==(const PointT& other) const { return x == other.x && y == other.y; }
    bool operator!=(const PointT& other) const { return !(*this == other); }

    // Each coordinate rounded half away from zero to a whole number, kept in T (for floating T).
    PointT Round() const { return {std::round(x), std::round(y)}; }

    // Whole pixels: rounded half away from zero; below the 32-bit range INT_MIN, at or above 2^31
    // INT_MAX (a plain cast would be undefined there).
    PointT<long> ToLong() const
    {
        return {RoundToInt32Saturated(static_cast<double>(x)), RoundToInt32Saturated(static_cast<double>(y))};
    }
};

} // namespace NB
