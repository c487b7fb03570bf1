#pragma once
// NB::LGLAtlasTexture: the texture of one glyph atlas (the glyph cache's IGlyphAtlasTexture) over an
// LGLTexture. The first upload, and each after the atlas grew, sends the whole atlas; otherwise only
// the rectangle of the glyphs added since goes up.
//
// Threads: UI thread, inside a pass of the OpenGL renderer (its context current) for Upload and
// Draw; released anywhere (the texture then keeps its name to its own context).

#include "NBFramework/Renderer/FontRenderer/GlyphAtlasTexture.h"
#include "NBFramework/Renderer/OpenGL/GLTexture.h"

namespace NB
{

class LGLAtlasTexture : public IGlyphAtlasTexture
{
public:
    // The glyph cache's creator.
    static RCPtr<IGlyphAtlasTexture> Create();

    // The largest texture side, as the current context allows (the cap without a context).
    int32_t GetMaxHeight() const override;
    void Upload(const LGlyphBitmap& atlas, const RectT<long>& dirty) override;
    void Draw(const RectT<float>& source, const RectT<float>& target) override;

private:
    RCPtr<LGLTexture> mTexture{new LGLTexture};
    // The atlas size the texture was last allocated for.
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

} // namespace NB
