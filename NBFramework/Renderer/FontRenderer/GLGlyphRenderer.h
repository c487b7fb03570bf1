#pragma once
// NB::LGLGlyphRenderer: the OpenGL renderer's glyph processor. For each font it keeps an
// LCachedFont: an 8-bit atlas 512 pixels wide into which every glyph is copied once, the atlas's
// texture, and the table of glyphs already in it. Drawing a glyph is then one textured quad;
// measuring is the union of glyph boxes.
//
// Modes (LGlyphProcessor::Mode): draw mode 15 caches, uploads and draws; measure mode 3 caches and
// accumulates bounds without touching the device. Glyphs cached while measuring go up with the next
// Begin in draw mode.
//
// The text origin is the top-left corner of a line whose baseline lies -ascent pixels below it.
// Bounds start at (0, 0, 0, 0), so they always contain the origin; a glyph adds (pen x, pen y + box
// top) with its integer advance as width and its box height as height.
//
// Up to 16 fonts are cached; a 17th evicts the least recently used one with its atlas and texture.
// Glyphs are never removed from a cached font, and its atlas only grows.
//
// A glyph that can't be placed (cell wider than the atlas, atlas that would grow past the texture's
// limit or can't get the memory) is neither cached nor drawn; it still counts for the bounds, and
// the next text that uses it tries again.
//
// Threads: UI thread; Begin, ProcessGlyph in draw mode and uploads inside a render pass of the
// OpenGL renderer whose textures the creator makes.

#include "NBFramework/Renderer/FontRenderer/GlyphAtlasTexture.h"
#include "NBFramework/Renderer/FontRenderer/GlyphProcessor.h"
#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/PurgableObjectCache.h"
#include "NBFramework/Utilities/Storage/HashedList.h"

namespace NB
{

class LGLGlyphRenderer : public LGlyphProcessor
{
public:
    // Atlas width in pixels (and bytes: one byte a pixel).
    static constexpr int32_t kAtlasWidth = 512;
    // Fonts cached at once.
    static constexpr int kFontCacheCapacity = 16;
    // Rows an atlas may reach when its texture sets no lower limit (the largest texture size the
    // OpenGL renderer allows).
    static constexpr int32_t kMaxAtlasHeight = 16384;

    // One font's atlas, texture and glyph table.
    class LCachedFont : public virtual LRefCountedObject
    {
    public:
        // texture may be null (no device: the atlas is kept but never uploaded). Reserves the
        // first row, as tall as the font's size in whole points, so the first atlas is
        // 512 x PowerOfTwoAtLeast(size).
        LCachedFont(const ConstRCPtr<LFont>& font, const RCPtr<IGlyphAtlasTexture>& texture);

        // The cached glyph of a character, else null (code 0 is never found).
        const SCachedGlyph* FindGlyph(int32_t charCode) const;
        // Caches glyph under its character code, replacing an entry of the same code.
        void AddGlyph(const SCachedGlyph& glyph);

        // Copies a w x h bitmap (null: 0 x 0) into a new (w + 2) x (h + 2) cell, leaving a one-pixel
        // empty border, and sets the glyph's atlas position. False, with nothing changed, when the
        // cell can't be placed.
        bool PlaceGlyph(const LGlyphBitmap* bitmap, SCachedGlyph& glyph);
        // Shelf packing: makes room for a cell, wrapping to a new row when the cell would reach the
        // right edge (an exact fit wraps too) and growing the atlas to the next power of two when
        // the cell's bottom reaches its height. False, with nothing changed, when the cell is wider
        // than the atlas or the atlas can't grow (texture limit, memory).
        bool Reserve(int32_t cellWidth, int32_t cellHeight);
        // Copies the bitmap's rows to (x, y) and adds its cell to the dirty rectangle. Nothing for a
        // bitmap of height 0. The bitmap must lie inside the atlas (a reserved cell).
        void CopyGlyph(const LGlyphBitmap& bitmap, int32_t x, int32_t y);
        // Hands the dirty rectangle to the texture; the atlas is then clean.
        void UploadDirty();

        const ConstRCPtr<LFont>& GetFont() const { return mFont; }
        const RCPtr<IGlyphAtlasTexture>& GetTexture() const { return mTexture; }
        // Null until the first reservation.
        const RCPtr<LGlyphBitmap>& GetAtlas() const { return mAtlas; }
        int32_t GetShelfX() const { return mShelfX; }
        int32_t GetShelfY() const { return mShelfY; }
        int32_t GetRowHeight() const { return mRowHeight; }
        // The part changed since the last upload; empty (all 0) when clean.
        const RectT<long>& GetDirtyRect() const { return mDirty; }

        // The smallest power of two at or above n (1 for n up to 1).
        static int64_t PowerOfTwoAtLeast(int64_t n);

    private:
        // The tallest atlas the texture takes.
        int32_t GetMaxHeight() const;

        ConstRCPtr<LFont> mFont;
        RCPtr<IGlyphAtlasTexture> mTexture;
        // The next free column of the current row, the row's top and the tallest cell in it.
        int32_t mShelfX = 0;
        int32_t mShelfY = 0;
        int32_t mRowHeight = 0;
        // 512 wide, stride 512, height a power of two.
        RCPtr<LGlyphBitmap> mAtlas;
        RectT<long> mDirty;
        // 256 buckets by character code & 255.
        HashedList<SCachedGlyph, long, &SCachedGlyph::GetUniqueID, 8, &GetBits<8, 0, long>> mGlyphs;
    };

    // createTexture makes each new atlas's texture (null: atlases without textures, for measuring).
    explicit LGLGlyphRenderer(GlyphAtlasTextureCreator createTexture = nullptr);
    ~LGLGlyphRenderer() override;

    // LGlyphProcessor. Begin with the upload bit sends the font's pending atlas changes up.
    void Begin(const ConstRCPtr<LFont>& font, int mode) override;
    void End() override;
    // kNeedAll for a character not cached (or no text in progress: 0); 0 after filling glyph index,
    // box and advance from the cache.
    int QueryGlyph(SGlyphInfo& glyph) override;
    void ProcessGlyph(SGlyphInfo& glyph) override;
    void GetBounds(float& left, float& top, float& right, float& bottom) const override;

    // The font of the text in progress; null outside Begin .. End.
    const RCPtr<LCachedFont>& GetCurrentFont() const { return mCurrentFont; }

private:
    using FontCache =
        PurgableObjectCache<LCachedFont, ConstRCPtr<LFont>, int, &LFont::GetUniqueID, 8, &GetBits<8, 4, int>>;

    // Unions (x, y, width, height) into the bounds.
    void AddToBounds(float x, float y, float width, float height);

    GlyphAtlasTextureCreator mCreateTexture = nullptr;
    FontCache mFontCache{kFontCacheCapacity};
    RCPtr<LCachedFont> mCurrentFont;
    // The entry last looked up or being added; code 0 when the character was not cached.
    SCachedGlyph mCurrentGlyph;
    float mLeft = 0;
    float mTop = 0;
    float mRight = 0;
    float mBottom = 0;
    int mMode = 0;
};

} // namespace NB
