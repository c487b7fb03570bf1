#pragma once
// NB::PolylineT<T>: the points of a polyline, polygon or set of line segments, with its line
// width, as the renderer's polyline operations draw them. The renderers cache the device path of a
// polyline by its handle; the owner marks the polyline changed when the points change (the
// changing operations here do so), and the renderer clears the mark when it rebuilds the path. The
// revision counts the changes, so a renderer that keeps several paths of one polyline (one per way
// of drawing it) sees a change after another path's rebuild has cleared the mark.
//
// A copy is a new polyline with a new handle. Threads: UI thread.

#include "NBFramework/Renderer/DrawingListHandle.h"
#include "NBFramework/Utilities/Graphics/PointT.h"

#include <vector>

namespace NB
{

template <class T>
class PolylineT
{
public:
    PolylineT() = default;
    PolylineT(const PolylineT& other) : mPoints(other.mPoints), mLineWidth(other.mLineWidth) {}
    PolylineT& operator=(const PolylineT& other)
    {
        mPoints = other.mPoints;
        mLineWidth = other.mLineWidth;
        SetChanged(true);
        return *this;
    }

    int GetCount() const { return static_cast<int>(mPoints.size()); }
    const PointT<T>* GetPoints() const { return mPoints.data(); }
    const PointT<T>& GetPoint(int index) const { return mPoints[index]; }
    void Append(const PointT<T>& point)
    {
        mPoints.push_back(point);
        SetChanged(true);
    }
    void SetPoint(int index, const PointT<T>& point)
    {
        mPoints[index] = point;
        SetChanged(true);
    }
    void Clear()
    {
        mPoints.clear();
        SetChanged(true);
    }

    T GetLineWidth() const { return mLineWidth; }
    void SetLineWidth(T width) { mLineWidth = width; }

    // Set when the points changed since a renderer last built this polyline's path.
    bool IsChanged() const { return mChanged; }
    // true also counts a change.
    void SetChanged(bool changed) const
    {
        mChanged = changed;
        if (changed)
            ++mRevision;
    }
    uint64_t GetRevision() const { return mRevision; }

    // The cache key of the polyline: unique to this object for the life of the process.
    uint64_t GetHandle() const { return mHandle; }

private:
    std::vector<PointT<T>> mPoints;
    T mLineWidth = 1;
    mutable bool mChanged = true;
    mutable uint64_t mRevision = 0;
    uint64_t mHandle = NewDrawingListHandle();
};

} // namespace NB
