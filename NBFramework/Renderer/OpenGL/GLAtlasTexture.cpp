/*
 * Feeds a glyph atlas to an LGLTexture as one alpha byte per pixel, and remembers the size last
 * allocated so that Upload can tell a full reallocation from a partial update.
 */
#include "NBFramework/Renderer/OpenGL/GLAtlasTexture.h"

namespace NB
{

RCPtr<IGlyphAtlasTexture> LGLAtlasTexture::Create() { return RCPtr<IGlyphAtlasTexture>(new LGLAtlasTexture); }

int32_t LGLAtlasTexture::GetMaxHeight() const
{
    if (wglGetCurrentContext() == nullptr)
        return kMaxTextureSize;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    DrainGLErrors();
    // A failed query leaves size at 0, which yields the cap as well; a driver limit below the cap
    // wins over it.
    return size > 0 && size < kMaxTextureSize ? size : kMaxTextureSize;
}

void LGLAtlasTexture::Upload(const LGlyphBitmap& atlas, const RectT<long>& dirty)
{
    const int32_t width = static_cast<int32_t>(atlas.GetWidth());
    const int32_t height = static_cast<int32_t>(atlas.GetHeight());
    CGLTextureImage image;
    image.Set(const_cast<unsigned char*>(atlas.GetPixelAddress(0, 0)), atlas.GetStride(), 1, width, height,
              GL_ALPHA, GL_UNSIGNED_BYTE);
    // Equal sizes are not enough: a texture that is not live has nothing for a partial upload to
    // update.
    if (!mTexture->IsLive() || width != mWidth || height != mHeight)
    {
        // Nearest filtering: glyphs are drawn pixel for pixel, and a neighbour cell must not bleed in.
        mTexture->Upload(image, GL_ALPHA, LGLTexture::kNearest);
        mWidth = width;
        mHeight = height;
        return;
    }
    mTexture->UploadPart(image, {static_cast<int32_t>(dirty.x), static_cast<int32_t>(dirty.y),
                                 static_cast<int32_t>(dirty.width), static_cast<int32_t>(dirty.height)});
}

void LGLAtlasTexture::Draw(const RectT<float>& source, const RectT<float>& target)
{
    mTexture->Draw(source, target);
}

} // namespace NB
