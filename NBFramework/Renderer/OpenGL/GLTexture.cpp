/*
 * Moves bitmap pixels into a GL texture and draws parts of it as quads. Upload picks a
 * power-of-two size, lets ProbeSize reduce it, allocates the storage, rescales or converts the
 * image where needed and then sends the pixels. It records three sizes (source, image inside the
 * texture, texture) from which GetS and GetT later derive coordinates, so Draw needs an earlier
 * upload. UploadPart reuses that storage when the sizes still match and otherwise goes back
 * through Upload.
 */
#include "NBFramework/Renderer/OpenGL/GLTexture.h"

#include "NBFramework/Utilities/Graphics/BitmapData.h"

namespace NB
{

namespace
{

bool WantsAlpha(GLint internalFormat) { return internalFormat == GL_ALPHA8 || internalFormat == GL_ALPHA4; }

GLint MinFilterOf(int flags)
{
    const bool nearest = (flags & LGLTexture::kNearest) != 0;
    const bool mipmaps = (flags & LGLTexture::kMipmaps) != 0;
    if (mipmaps)
        return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    return nearest ? GL_NEAREST : GL_LINEAR;
}

} // namespace

int32_t PowerOfTwoAtLeast(int32_t n)
{
    int32_t b = 1;
    while (b < n && b < kMaxTextureSize)
        b *= 2;
    // The halving matters only for n <= 0, where b is still 1 and b / 2 gives 0. Above that the
    // loop has left n greater than b / 2 or b at 1: n = 100 stops at 128, and 100 < 64 is false,
    // so 128 is returned.
    return n < b - b / 2 ? b / 2 : b;
}

// The corners run round the edge (top left, bottom left, bottom right, top right), since GL_QUADS
// joins them in that order. The first uploaded row lies at t = 0, so with y pointing down the
// image needs no flip.
void DrawTexturedQuad(float s0, float t0, float s1, float t1, const RectT<float>& target)
{
    const float right = target.x + target.width;
    const float bottom = target.y + target.height;
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(target.x, target.y);
    glTexCoord2f(s0, t1);
    glVertex2f(target.x, bottom);
    glTexCoord2f(s1, t1);
    glVertex2f(right, bottom);
    glTexCoord2f(s1, t0);
    glVertex2f(right, target.y);
    glEnd();
}

LGLTexture::~LGLTexture()
{
    if (IsLive())
        glDeleteTextures(1, &mName);
    mName = kNoName;
}

bool LGLTexture::IsLive() const
{
    // The context is compared before GL is asked, because glIsTexture answers for the current
    // context alone. It is also false for a generated name that was not yet bound, which is why
    // BindName binds straight after generating.
    return mName != kNoName && mContext == wglGetCurrentContext() && glIsTexture(mName) == GL_TRUE;
}

void LGLTexture::BindName()
{
    if (!IsLive())
    {
        glGenTextures(1, &mName);
        mContext = wglGetCurrentContext();
    }
    glBindTexture(mTarget, mName);
}

void LGLTexture::LoadBitmap(const ConstRCPtr<LBitmap>& bitmap)
{
    mBitmap = bitmap;
    if (!bitmap)
        return;
    // data is held until the upload is done, since the image record below borrows its pixels
    // instead of copying them. Scaling and conversion write to new buffers, so the const_cast
    // leads to no write into the bitmap.
    const ConstRCPtr<LBitmapData> data = bitmap->GetBitmapData();
    if (!data || !data->IsLocked())
        return;
    CGLTextureImage image;
    image.Set(const_cast<long*>(data->GetPixelAddress(0, 0)), data->GetStride(), 4,
              static_cast<int32_t>(data->GetWidth()), static_cast<int32_t>(data->GetHeight()), GL_BGRA,
              GL_UNSIGNED_BYTE);
    Upload(image, GL_RGBA8, 0);
}

void LGLTexture::Upload(CGLTextureImage& image, GLint internalFormat, int flags)
{
    BindName();
    const bool alpha = WantsAlpha(internalFormat);
    // The storage is allocated before the pixels are converted, so an alpha texture must be
    // described here by the format ConvertToAlpha will produce, not by the image's present one.
    const GLenum format = alpha ? GL_ALPHA : image.GetFormat();
    const GLenum type = alpha ? GL_UNSIGNED_BYTE : image.GetType();
    mInternalFormat = internalFormat;
    mFlags = flags;
    mSourceWidth = static_cast<float>(image.GetWidth());
    mSourceHeight = static_cast<float>(image.GetHeight());
    mImageWidth = mSourceWidth;
    mImageHeight = mSourceHeight;
    mTextureWidth = static_cast<float>(PowerOfTwoAtLeast(image.GetWidth()));
    mTextureHeight = static_cast<float>(PowerOfTwoAtLeast(image.GetHeight()));

    glTexParameteri(mTarget, GL_TEXTURE_MIN_FILTER, MinFilterOf(flags));
    glTexParameteri(mTarget, GL_TEXTURE_MAG_FILTER, (flags & kNearest) != 0 ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = (flags & kRepeat) != 0 ? GL_REPEAT : GL_CLAMP;
    glTexParameteri(mTarget, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(mTarget, GL_TEXTURE_WRAP_T, wrap);
    DrainGLErrors();

    // ProbeSize may halve mTextureWidth and mTextureHeight, so the width and height used from here
    // on are read after it.
    const int factor = ProbeSize(internalFormat, format, type);
    const GLsizei width = static_cast<GLsizei>(mTextureWidth);
    const GLsizei height = static_cast<GLsizei>(mTextureHeight);
    glTexImage2D(mTarget, 0, internalFormat, width, height, 0, format, type, nullptr);
    DrainGLErrors();

    // An image larger than the texture (beyond the size cap) must shrink too, or the upload would
    // write outside the texture and GL would drop it.
    const bool sizeDiffers = image.GetWidth() != width || image.GetHeight() != height;
    const bool tooLarge = image.GetWidth() > width || image.GetHeight() > height;
    // Otherwise the image keeps its pixels and fills only a corner: 100 x 60 goes into 128 x 64
    // unscaled. With kRepeat it is stretched to 128 x 64, because wrapping repeats the whole
    // texture, unused border included.
    if ((factor > 1 || (flags & kRepeat) != 0 || tooLarge) && sizeDiffers)
    {
        image.Scale(width, height);
        mImageWidth = mTextureWidth;
        mImageHeight = mTextureHeight;
    }
    if (alpha && image.GetFormat() != GL_ALPHA)
        image.ConvertToAlpha();
    image.UploadTo(mTarget, internalFormat, (flags & kMipmaps) != 0);
}

void LGLTexture::UploadPart(CGLTextureImage& image, const RectT<int32_t>& dirty)
{
    const bool sameSize = image.GetWidth() == mSourceWidth && image.GetHeight() == mSourceHeight;
    const bool unscaled = mImageWidth == mSourceWidth && mImageHeight == mSourceHeight;
    // A partial refill needs image pixels and texels to match one to one, which a rescale breaks.
    // It would also leave the smaller mipmap levels showing the old pixels.
    if (!IsLive() || !sameSize || !unscaled || (mFlags & kMipmaps) != 0 || image.GetBytesPerPixel() <= 0)
    {
        Upload(image, mInternalFormat, mFlags);
        return;
    }
    // The rectangle is cut to the image by its edges, so a negative start also loses width: x = -3
    // with width 10 becomes 0 .. 7.
    int32_t left = dirty.x < 0 ? 0 : dirty.x;
    int32_t top = dirty.y < 0 ? 0 : dirty.y;
    int32_t right = dirty.x + dirty.width > image.GetWidth() ? image.GetWidth() : dirty.x + dirty.width;
    int32_t bottom = dirty.y + dirty.height > image.GetHeight() ? image.GetHeight() : dirty.y + dirty.height;
    if (right <= left || bottom <= top)
        return;
    glBindTexture(mTarget, mName);
    const int32_t remainder = image.GetStride() % image.GetBytesPerPixel();
    // The row length makes GL step by whole image rows although it reads just the dirty columns.
    // The alignment follows the same rule as CGLTextureImage::SetUnpackLayout.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.GetStride() / image.GetBytesPerPixel());
    glPixelStorei(GL_UNPACK_ALIGNMENT, remainder == 0 ? 1 : remainder == 1 ? 2 : 4);
    const uint8_t* first = image.GetData() + static_cast<ptrdiff_t>(top) * image.GetStride() +
                           static_cast<ptrdiff_t>(left) * image.GetBytesPerPixel();
    glTexSubImage2D(mTarget, 0, left, top, right - left, bottom - top, image.GetFormat(), image.GetType(),
                    first);
    DrainGLErrors();
}

int LGLTexture::ProbeSize(GLint internalFormat, GLenum format, GLenum type)
{
    BindName();
    // Older errors must go first, as the loop takes glGetError for the driver's answer to the
    // proxy call.
    DrainGLErrors();
    int factor = 1;
    while (mTextureWidth > 1 && mTextureHeight > 1)
    {
        const GLsizei width = static_cast<GLsizei>(mTextureWidth);
        const GLsizei height = static_cast<GLsizei>(mTextureHeight);
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
        if (glGetError() == GL_NO_ERROR)
            break;
        GLint proxyWidth = 0;
        GLint proxyHeight = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &proxyHeight);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        if (proxyWidth == width && proxyHeight == height)
            break;
        // Both sides are halved together to keep their proportion: 1024 x 512 refused once becomes
        // 512 x 256 with factor 2.
        mTextureWidth /= 2;
        mTextureHeight /= 2;
        factor *= 2;
        if (mTextureWidth <= 1)
            break;
    }
    DrainGLErrors();
    return factor;
}

float LGLTexture::GetS(float x) const
{
    if (mSourceWidth <= 0 || mTextureWidth <= 0)
        return 0;
    // The first ratio is the position within the source image, the second the share of the texture
    // the image covers. For x = 50 of a 100 wide image in a 128 wide texture this is 0.5 * 100 /
    // 128 = 0.390625; after a rescale to 128 it is 0.5.
    return (x / mSourceWidth) * (mImageWidth / mTextureWidth);
}

float LGLTexture::GetT(float y) const
{
    if (mSourceHeight <= 0 || mTextureHeight <= 0)
        return 0;
    return (y / mSourceHeight) * (mImageHeight / mTextureHeight);
}

void LGLTexture::Draw(const RectT<float>& source, const RectT<float>& destination) const
{
    glEnable(mTarget);
    glBindTexture(mTarget, mName);
    const float s0 = GetS(source.x);
    const float s1 = GetS(source.x + source.width);
    const float t0 = GetT(source.y);
    const float t1 = GetT(source.y + source.height);
    DrawTexturedQuad(s0, t0, s1, t1, destination);
    glDisable(mTarget);
}

} // namespace NB
