/*
 * Describes a block of pixels, borrowed or owned, and prepares it for a texture. Set borrows the
 * caller's buffer; ConvertToAlpha and Scale write into a new buffer that the record then owns, and
 * Clear frees owned pixels only. Rows made here are padded to four bytes, and SetUnpackLayout
 * tells GL how to step through them before a read.
 */
#include "NBFramework/Renderer/OpenGL/GLTextureImage.h"

#include <cstring>
#include <new>
#include <utility>

namespace NB
{

CGLTextureImage::~CGLTextureImage() { Clear(); }

CGLTextureImage::CGLTextureImage(CGLTextureImage&& other) noexcept { *this = std::move(other); }

CGLTextureImage& CGLTextureImage::operator=(CGLTextureImage&& other) noexcept
{
    if (this == &other)
        return *this;
    Clear();
    mFormat = other.mFormat;
    mType = other.mType;
    mOwnsData = other.mOwnsData;
    mData = other.mData;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mStride = other.mStride;
    mBytesPerPixel = other.mBytesPerPixel;
    // Ownership is dropped before Clear, which would otherwise delete the buffer just taken over.
    other.mOwnsData = false;
    other.Clear();
    return *this;
}

void CGLTextureImage::Clear()
{
    if (mOwnsData)
        delete[] mData;
    mFormat = 0;
    mType = 0;
    mOwnsData = false;
    mData = nullptr;
    mWidth = 0;
    mHeight = 0;
    mStride = 0;
    mBytesPerPixel = 0;
}

void CGLTextureImage::Set(void* data, int32_t stride, int32_t bytesPerPixel, int32_t width, int32_t height,
                          GLenum format, GLenum type)
{
    // Clearing first frees owned pixels, so data must not point into them. It also leaves the
    // record as a borrower; a caller handing over a new buffer sets mOwnsData afterwards.
    Clear();
    mData = static_cast<uint8_t*>(data);
    mStride = stride;
    mBytesPerPixel = bytesPerPixel;
    mWidth = width;
    mHeight = height;
    mFormat = format;
    mType = type;
}

int32_t CGLTextureImage::AlignedStride(int32_t width, int32_t bytesPerPixel)
{
    return (width * bytesPerPixel + 3) & ~3;
}

uint8_t CGLTextureImage::AlphaOf(uint32_t argb)
{
    // A zero word stays fully transparent; otherwise the alpha byte is ignored and darker colours
    // become more opaque. 0xFF000000 gives 255, and pure red 0xFFFF0000 has luminance 76.5, cut to
    // 76, and gives 179.
    if (argb == 0)
        return 0;
    const double r = (argb >> 16) & 0xFF;
    const double g = (argb >> 8) & 0xFF;
    const double b = argb & 0xFF;
    const double luminance = 0.59 * g + 0.3 * r + 0.11 * b;
    return static_cast<uint8_t>(255 - static_cast<int>(luminance));
}

void CGLTextureImage::ConvertToAlpha()
{
    const int32_t stride = AlignedStride(mWidth, 1);
    uint8_t* alpha = new uint8_t[static_cast<size_t>(stride) * (mHeight > 0 ? mHeight : 0) + 1]();
    for (int32_t y = 0; y < mHeight; ++y)
    {
        const uint8_t* row = mData + static_cast<ptrdiff_t>(y) * mStride;
        for (int32_t x = 0; x < mWidth; ++x)
        {
            uint32_t word = 0;
            // Four bytes are read per pixel whatever mBytesPerPixel says, so the source must be a
            // 32-bit format.
            std::memcpy(&word, row + 4 * x, 4);
            alpha[static_cast<size_t>(y) * stride + x] = AlphaOf(word);
        }
    }
    Set(alpha, stride, 1, mWidth, mHeight, GL_ALPHA, GL_UNSIGNED_BYTE);
    mOwnsData = true;
}

void CGLTextureImage::SetUnpackLayout() const
{
    // The bytes left after whole pixels tell the row padding. With 3 bytes per pixel and width
    // 101, 303 bytes are padded to 304: row length 101, remainder 1, and alignment 2 rounds 303 up
    // to 304 again.
    const int32_t remainder = mBytesPerPixel > 0 ? mStride % mBytesPerPixel : 0;
    const GLint alignment = remainder == 0 ? 1 : remainder == 1 ? 2 : 4;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, mBytesPerPixel > 0 ? mStride / mBytesPerPixel : 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void CGLTextureImage::Scale(int32_t width, int32_t height)
{
    CGLTextureImage scaled;
    scaled.mFormat = mFormat;
    scaled.mType = mType;
    scaled.mBytesPerPixel = mBytesPerPixel;
    scaled.mWidth = width;
    scaled.mHeight = height;
    scaled.mStride = AlignedStride(width, mBytesPerPixel);
    scaled.mData = new uint8_t[static_cast<size_t>(scaled.mStride) * height + 1]();
    scaled.mOwnsData = true;
    SetUnpackLayout();
    // gluScaleImage writes its result by the pack settings, so they must match the four-byte rows
    // of AlignedStride.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gluScaleImage(mFormat, mWidth, mHeight, mType, mData, width, height, mType, scaled.mData);
    DrainGLErrors();
    *this = std::move(scaled);
}

void CGLTextureImage::UploadTo(GLenum target, GLint internalFormat, bool mipmaps) const
{
    SetUnpackLayout();
    // The mipmap call defines the texture levels itself; the other one needs storage already
    // allocated and at least as large as the image.
    if (mipmaps)
        gluBuild2DMipmaps(target, internalFormat, mWidth, mHeight, mFormat, mType, mData);
    else
        glTexSubImage2D(target, 0, 0, 0, mWidth, mHeight, mFormat, mType, mData);
    DrainGLErrors();
}

} // namespace NB
