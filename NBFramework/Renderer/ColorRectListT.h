#pragma once
// NB::ColorRectListT<T>: rectangles, one 0xAARRGGBB colour each, with a horizontal and a vertical
// scale that the renderer applies to every rectangle (DrawColorRectList). Meters and level
// displays draw their bars as such lists. A renderer may cache what it made of a list by the list's
// handle; the changing operations here mark the list changed, and the renderer clears the mark when
// it builds the list again, so a list changed in place never draws as it was.
//
// A copy is a new list with a new handle. Threads: UI thread.

#include "NBFramework/Renderer/DrawingListHandle.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

#include <cstdint>
#include <vector>

namespace NB
{

template <class T>
class ColorRectListT
{
public:
    ColorRectListT() = default;
    ColorRectListT(const ColorRectListT& other)
        : mRects(other.mRects), mColors(other.mColors), mScaleX(other.mScaleX), mScaleY(other.mScaleY)
    {
    }
    ColorRectListT& operator=(const ColorRectListT& other)
    {
        mRects = other.mRects;
        mColors = other.mColors;
        mScaleX = other.mScaleX;
        mScaleY = other.mScaleY;
        mChanged = true;
        return *this;
    }

    int GetCount() const { return static_cast<int>(mRects.size()); }
    const RectT<T>& GetRect(int index) const { return mRects[index]; }
    uint32_t GetColor(int index) const { return mColors[index]; }
    void Append(const RectT<T>& rect, uint32_t argb)
    {
        mRects.push_back(rect);
        mColors.push_back(argb);
        mChanged = true;
    }
    void Clear()
    {
        mRects.clear();
        mColors.clear();
        mChanged = true;
    }

    T GetScaleX() const { return mScaleX; }
    T GetScaleY() const { return mScaleY; }
    void SetScale(T x, T y)
    {
        mScaleX = x;
        mScaleY = y;
        mChanged = true;
    }

    // Set when the list changed since a renderer last built it.
    bool IsChanged() const { return mChanged; }
    void SetChanged(bool changed) const { mChanged = changed; }

    // The cache key of the list: unique to this object for the life of the process.
    uint64_t GetHandle() const { return mHandle; }

private:
    std::vector<RectT<T>> mRects;
    std::vector<uint32_t> mColors;
    T mScaleX = 1;
    T mScaleY = 1;
    uint64_t mHandle = NewDrawingListHandle();
    mutable bool mChanged = true;
};

} // namespace NB
