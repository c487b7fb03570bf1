#pragma once
// NB::LGlyphProcessor: what a font renderer hands each glyph of a text to. The font renderer lays the
// text out (pen position, kerning) and, for one text, calls:
//   Begin(font, mode) once;
//   for each character QueryGlyph(record), then, unless the character is skipped (missing from the
//   font, or FreeType can't load it), ProcessGlyph(record) with what the query asked for filled in;
//   End() once.
// GetBounds may be called afterwards. The OpenGL glyph renderer (GLGlyphRenderer.h) caches, draws
// and measures glyphs this way.
//
// Threads: UI thread (the thread that owns the font renderer).

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Renderer/FontRenderer/PixelBuffer.h"

#include <cstdint>

namespace NB
{

class LFont;

class LGlyphProcessor : public virtual LRefCountedObject
{
public:
    // QueryGlyph's answer bits: what the processor needs from the font. Any non-zero answer has the
    // glyph looked up and loaded (glyph index, advance); 0 means the processor filled glyph index, box
    // and advance itself (from its cache).
    enum Need
    {
        kNeedGlyph = 1,
        kNeedBox = 2,
        kNeedBitmap = 4,
        kNeedAll = kNeedGlyph | kNeedBox | kNeedBitmap,
    };

    // Begin's mode bits (bit 0 is not examined).
    enum Mode
    {
        kAccumulateBounds = 2,
        kUploadAtlas = 4,
        kDrawQuads = 8,
        kDrawMode = 15,
        kMeasureMode = 3,
    };

    // A glyph's box in whole pixels relative to the pen, y downwards: top = -yMax, bottom = -yMin of
    // the glyph's control box. 16-bit, so boxes of large glyphs (over 127 pixels from the pen) keep
    // their values; a font renderer skips glyphs whose box does not fit.
    struct GlyphBox
    {
        int16_t mLeft = 0;
        int16_t mTop = 0;
        int16_t mRight = 0;
        int16_t mBottom = 0;
    };

    // One glyph as the font renderer passes it.
    struct SGlyphInfo
    {
        // The caller's start value for the first character, then the count of characters read
        // before this one.
        int32_t mIndex = 0;
        // The UTF-16 code unit.
        int32_t mCharCode = 0;
        // Pen position in pixels relative to the text origin, before this glyph's advance.
        float mPenX = 0;
        float mPenY = 0;
        GlyphBox mBox;
        // x advance in the low 16 bits, y advance in the high 16 bits, both signed, 1/64 pixel.
        int32_t mAdvance = 0;
        // The font's glyph index.
        int32_t mGlyphIndex = 0;
        // 8-bit coverage of box width x box height; null when not rendered.
        RCPtr<LGlyphBitmap> mBitmap;
    };

    // A glyph in a processor's cache, keyed by its character code (0: no entry).
    struct SCachedGlyph
    {
        int32_t mCharCode = 0;
        int32_t mGlyphIndex = 0;
        GlyphBox mBox;
        int32_t mAdvance = 0;
        // Top-left pixel of the glyph in its atlas.
        uint16_t mAtlasX = 0;
        uint16_t mAtlasY = 0;

        static long GetUniqueID(const SCachedGlyph& glyph) { return glyph.mCharCode; }
    };

    // The packed advance's x and y in 1/64 pixel.
    static int16_t GetAdvanceX(int32_t advance) { return static_cast<int16_t>(advance & 0xFFFF); }
    static int16_t GetAdvanceY(int32_t advance) { return static_cast<int16_t>((advance >> 16) & 0xFFFF); }
    // x and y in 1/64 pixel packed as an advance; false when either does not fit 16 bits.
    static bool PackAdvance(long x, long y, int32_t& advance);

    // Starts a text in font; mode is a combination of the Mode bits.
    virtual void Begin(const ConstRCPtr<LFont>& font, int mode) = 0;
    virtual void End() = 0;
    // The Need bits for the record's character; 0 when the processor filled it from its cache.
    virtual int QueryGlyph(SGlyphInfo& glyph) = 0;
    virtual void ProcessGlyph(SGlyphInfo& glyph) = 0;
    // The bounds of the last text, in pixels relative to its origin.
    virtual void GetBounds(float& left, float& top, float& right, float& bottom) const = 0;
};

} // namespace NB
