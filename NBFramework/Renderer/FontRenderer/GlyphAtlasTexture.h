#pragma once
// NB::IGlyphAtlasTexture: the device side of a glyph atlas (GLGlyphRenderer.h): the texture that
// holds an atlas and draws parts of it. The OpenGL renderer implements it over its textures and
// hands the glyph renderer a creator; the glyph cache itself makes no device calls, so it builds and
// tests without a device.
//
// Threads: UI thread, inside a render pass of the renderer that made the texture (its context is
// current) for Upload and Draw. A texture may be released outside a render pass (a font evicted
// while measuring), so its destructor must not rely on a current context.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Renderer/FontRenderer/PixelBuffer.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

#include <cstdint>

namespace NB
{

class IGlyphAtlasTexture : public virtual LRefCountedObject
{
public:
    // The most rows an atlas may have; the atlas refuses glyphs that would need more.
    virtual int32_t GetMaxHeight() const = 0;
    // Brings the texture up to date with atlas (8-bit alpha, stride = width): dirty is the part that
    // changed since the last upload, in atlas pixels, never empty. The first upload, and every one
    // after the atlas grew, has dirty = the whole atlas, and the texture must then take the atlas's
    // new size; otherwise only the dirty rows and columns need to go up. Texture coordinates are atlas
    // pixels divided by the atlas size.
    virtual void Upload(const LGlyphBitmap& atlas, const RectT<long>& dirty) = 0;
    // Draws the atlas part source (atlas pixels) as one quad covering target (local pixels), in the
    // renderer's current colour, texturing on for the quad only.
    virtual void Draw(const RectT<float>& source, const RectT<float>& target) = 0;
};

// Makes the texture for a new atlas; a null creator (or result) leaves atlases without a texture,
// for measuring only.
using GlyphAtlasTextureCreator = RCPtr<IGlyphAtlasTexture> (*)();

} // namespace NB
