#pragma once
// NB::LPixelBuffer<T>: a counted block of pixels of type T that owns its memory: glyph bitmaps (8-bit
// coverage from the font renderer) and the glyph atlases of the OpenGL text cache.
//
// Rows are stride bytes apart, top row first. The memory is height * stride bytes of a counted
// byte buffer; sizes whose byte count does not fit 32 bits are refused.
//
// Threads: those of the owner; no lock.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/IPixelBuffer.h"
#include "NBFramework/Utilities/Storage/Buffer.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace NB
{

template <class T>
class LPixelBuffer : public IPixelBuffer<T>, public virtual LRefCountedObject
{
public:
    // A buffer of width x height. With pixels: height * stride bytes copied from them. Without:
    // a stride of 0 becomes the row's bytes rounded up to a multiple of 16, and the memory is zeroed.
    // Throws the bad-allocation exception when the memory can't be had.
    static RCPtr<LPixelBuffer> Create(int32_t width, int32_t height, int32_t stride,
                                      const void* pixels = nullptr)
    {
        return RCPtr<LPixelBuffer>(new LPixelBuffer(width, height, stride, pixels));
    }

    uint32_t GetWidth() const override { return static_cast<uint32_t>(mWidth); }
    uint32_t GetHeight() const override { return static_cast<uint32_t>(mHeight); }
    int32_t GetStride() const override { return mStride; }
    using IPixelBuffer<T>::GetPixelAddress;
    // The pixel's address: byte x * sizeof(T) + y * stride; null when it lies outside the memory.
    T* GetPixelAddress(int32_t x, int32_t y) override
    {
        if (x < 0 || y < 0)
            return nullptr;
        const uint64_t offset = uint64_t(x) * sizeof(T) + uint64_t(y) * uint64_t(mStride);
        if (offset + sizeof(T) > mMemory.GetSize())
            return nullptr;
        return reinterpret_cast<T*>(static_cast<uint8_t*>(mMemory.GetData()) + offset);
    }

    // Resizes to height rows, keeping the rows there are and zeroing the added ones. E_FAIL, with
    // nothing changed, when the memory can't be had (or its size does not fit 32 bits); else 0.
    HRESULT SetHeight(int32_t height)
    {
        if (height < 0)
            return E_INVALIDARG;
        const uint64_t bytes = uint64_t(height) * uint64_t(mStride);
        if (bytes > UINT32_MAX)
            return E_FAIL;
        const uint32_t oldSize = mMemory.GetSize();
        try
        {
            mMemory.SetSize(static_cast<uint32_t>(bytes));
        }
        catch (const std::bad_alloc&)
        {
            return E_FAIL;
        }
        if (bytes > oldSize)
            std::memset(static_cast<uint8_t*>(mMemory.GetData()) + oldSize, 0, size_t(bytes - oldSize));
        mHeight = height;
        return S_OK;
    }

private:
    static constexpr int32_t kStrideAlignment = 16;

    LPixelBuffer(int32_t width, int32_t height, int32_t stride, const void* pixels)
        : mWidth(width < 0 ? 0 : width), mHeight(height < 0 ? 0 : height), mStride(stride)
    {
        if (mStride <= 0 && pixels == nullptr)
        {
            const int64_t rowBytes = int64_t(mWidth) * int64_t(sizeof(T));
            mStride =
                static_cast<int32_t>((rowBytes + kStrideAlignment - 1) / kStrideAlignment * kStrideAlignment);
        }
        if (mStride < 0)
            mStride = 0;
        const uint64_t bytes = uint64_t(mHeight) * uint64_t(mStride);
        if (bytes > UINT32_MAX)
            NB_THROW_BAD_ALLOC();
        mMemory.Allocate(static_cast<uint32_t>(bytes));
        if (bytes == 0)
            return;
        if (pixels != nullptr)
            std::memcpy(mMemory.GetData(), pixels, size_t(bytes));
        else
            std::memset(mMemory.GetData(), 0, size_t(bytes));
    }

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mStride = 0;
    BufferT<1, 0> mMemory;
};

// 8-bit coverage: glyph bitmaps and atlases.
using LGlyphBitmap = LPixelBuffer<unsigned char>;

} // namespace NB
