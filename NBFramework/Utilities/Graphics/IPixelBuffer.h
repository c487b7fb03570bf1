#pragma once
// NB::IPixelBuffer<T>: read and write access to a locked block of pixels of type T (32-bit ARGB
// words for bitmaps, bytes for glyphs). Addresses stay valid while the buffer object lives.
// Threads: those of the owner.

#include <cstdint>

namespace NB
{

template <class T>
class IPixelBuffer
{
public:
    virtual ~IPixelBuffer() = default;

    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    // Bytes from one row to the next (negative for a bottom-up block).
    virtual int32_t GetStride() const = 0;
    const T* GetPixelAddress(int32_t x, int32_t y) const
    {
        return const_cast<IPixelBuffer*>(this)->GetPixelAddress(x, y);
    }
    virtual T* GetPixelAddress(int32_t x, int32_t y) = 0;
};

} // namespace NB
