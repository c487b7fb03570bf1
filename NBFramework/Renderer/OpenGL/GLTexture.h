#pragma once
// NB::LGLTexture: one GL texture and its sizes. The OpenGL renderer keeps one per bitmap root
// image, the glyph cache one per font atlas (its cached font derives from this class).
//
// Textures are allocated at power-of-two sizes with the image in their top-left corner. When the
// driver refuses the size, or repeat wrapping is asked for, the image is rescaled to fill the whole
// texture; Draw then still takes source rectangles in the pixels of the image as it was given, so
// callers never need to know whether a rescale happened.
//
// Threads: the thread whose GL context is current (the UI thread). A texture's GL name belongs to
// the context current at its first Upload; released while another context (or none) is current,
// it leaves the name to die with its own context.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Renderer/OpenGL/GLHeaders.h"
#include "NBFramework/Renderer/OpenGL/GLTextureImage.h"
#include "NBFramework/Utilities/Graphics/Bitmap.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

#include <cstdint>

namespace NB
{

// The largest texture side this renderer asks for.
constexpr int32_t kMaxTextureSize = 0x4000;

// The smallest power of two not below n, capped at kMaxTextureSize; 0 for n <= 0.
int32_t PowerOfTwoAtLeast(int32_t n);

// One GL_QUADS over target with texture coordinates s0 .. s1 left to right and t0 .. t1 top to
// bottom, in the current colour and with whatever texture is bound.
void DrawTexturedQuad(float s0, float t0, float s1, float t1, const RectT<float>& target);

class LGLTexture : public LRefCountedObject
{
public:
    // Upload flags.
    enum Flags
    {
        kNearest = 1, // nearest filtering instead of linear
        kRepeat = 2,  // repeat wrapping instead of clamping; the image is rescaled to the texture
        kMipmaps = 4, // build mipmaps
    };

    LGLTexture() = default;
    ~LGLTexture() override;
    LGLTexture(const LGLTexture&) = delete;
    LGLTexture& operator=(const LGLTexture&) = delete;

    // Keeps bitmap and uploads the whole of its root image (a sub-bitmap shares its root's texture).
    // Nothing goes up while the image can't be locked (another lock of it is alive): the texture
    // then stays without a name, and the renderer tries again at the next draw.
    void LoadBitmap(const ConstRCPtr<LBitmap>& bitmap);
    // Allocates the texture anew at the power-of-two size of image and fills it. image may be
    // converted or rescaled on the way (its record then owns the new pixels).
    void Upload(CGLTextureImage& image, GLint internalFormat, int flags);
    // Refills only dirty (in image pixels) of a texture this image was uploaded to before at the
    // same size; a texture that was rescaled, or a changed size, is uploaded whole instead.
    void UploadPart(CGLTextureImage& image, const RectT<int32_t>& dirty);
    // Halves the texture size until the driver's proxy accepts it; the factor it was reduced by.
    int ProbeSize(GLint internalFormat, GLenum format, GLenum type);
    // One textured quad from source (x, y, width, height, in the pixels of the image as it was
    // given to Upload) onto destination; texturing is off afterwards.
    void Draw(const RectT<float>& source, const RectT<float>& destination) const;

    // The texture coordinate of a point of the image as given (x, y in its pixels).
    float GetS(float x) const;
    float GetT(float y) const;

    GLuint GetName() const { return mName; }
    // Whether the texture has a GL name, made in the current context, that the context still knows.
    bool IsLive() const;
    float GetTextureWidth() const { return mTextureWidth; }
    float GetTextureHeight() const { return mTextureHeight; }
    // The size of the pixels inside the texture (after any rescale).
    float GetImageWidth() const { return mImageWidth; }
    float GetImageHeight() const { return mImageHeight; }
    // The size of the image as given to Upload.
    float GetSourceWidth() const { return mSourceWidth; }
    float GetSourceHeight() const { return mSourceHeight; }

protected:
    void BindName();

private:
    static constexpr GLuint kNoName = static_cast<GLuint>(-1);

    GLenum mTarget = GL_TEXTURE_2D;
    GLuint mName = kNoName;
    // The context the name was made in: another window's context may use the same name for a
    // texture of its own, which must never be taken for (or deleted as) this one.
    HGLRC mContext = nullptr;
    float mTextureWidth = 0;
    float mTextureHeight = 0;
    float mImageWidth = 0;
    float mImageHeight = 0;
    float mSourceWidth = 0;
    float mSourceHeight = 0;
    // Held so the root image, whose identity keys the renderer's cache, lives as long as the texture.
    ConstRCPtr<LBitmap> mBitmap;
    // Of the last Upload, for UploadPart's whole-upload fallback.
    GLint mInternalFormat = 0;
    int mFlags = 0;
};

} // namespace NB
