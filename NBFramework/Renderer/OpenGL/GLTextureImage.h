#pragma once
// NB::CGLTextureImage: pixels on their way to a GL texture. It points at outside memory (a locked
// bitmap, a glyph atlas) or owns a converted or rescaled copy, and uploads them to the texture
// bound on the current GL context.
//
// A plain record, movable, not copyable. Scale and UploadTo need a current GL context; Set and
// ConvertToAlpha do not. Threads: the thread whose GL context is current (the UI thread).

#include "NBFramework/Renderer/OpenGL/GLHeaders.h"

#include <cstdint>

namespace NB
{

class CGLTextureImage
{
public:
    CGLTextureImage() = default;
    ~CGLTextureImage();
    CGLTextureImage(CGLTextureImage&& other) noexcept;
    CGLTextureImage& operator=(CGLTextureImage&& other) noexcept;
    CGLTextureImage(const CGLTextureImage&) = delete;
    CGLTextureImage& operator=(const CGLTextureImage&) = delete;

    // Frees owned pixels, then points at outside memory that must outlive the record's use.
    void Set(void* data, int32_t stride, int32_t bytesPerPixel, int32_t width, int32_t height, GLenum format,
             GLenum type);
    // 32-bit 0xAARRGGBB pixels to 8-bit alpha in owned memory: 0 for the all-zero pixel, else 255
    // less the pixel's luminance (dark ink becomes opaque).
    void ConvertToAlpha();
    // Replaces the pixels by a copy rescaled with GLU to width x height, in owned memory.
    void Scale(int32_t width, int32_t height);
    // Fills the image's corner of the texture bound to target (or builds mipmaps from it).
    void UploadTo(GLenum target, GLint internalFormat, bool mipmaps) const;

    GLenum GetFormat() const { return mFormat; }
    GLenum GetType() const { return mType; }
    const uint8_t* GetData() const { return mData; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetStride() const { return mStride; }
    int32_t GetBytesPerPixel() const { return mBytesPerPixel; }
    bool OwnsData() const { return mOwnsData; }

    // The alpha byte ConvertToAlpha makes of one 0xAARRGGBB pixel.
    static uint8_t AlphaOf(uint32_t argb);

private:
    void Clear();
    // GL's unpack row length and alignment for this record's rows.
    void SetUnpackLayout() const;
    // A stride of width pixels rounded up to 4 bytes, as GL packs rows by default.
    static int32_t AlignedStride(int32_t width, int32_t bytesPerPixel);

    GLenum mFormat = 0;
    GLenum mType = 0;
    bool mOwnsData = false;
    uint8_t* mData = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mStride = 0;
    int32_t mBytesPerPixel = 0;
};

} // namespace NB
