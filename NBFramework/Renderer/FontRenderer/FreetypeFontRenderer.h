#pragma once
// NB::LFreetypeFontRenderer: LFontRenderer over FreeType and its cache subsystem. A font is resolved
// to a font file through the font-file catalogue (FontFileInfo.h), whose file id is the face id of
// FreeType's cache manager; the manager opens and sizes the faces (sizes in points at 96 dpi).
//
// The FreeType library, the cache manager and the catalogue are process-wide and shared by every
// FreeType font renderer (LFreetypeLibrary): the first renderer builds them, the last one frees them,
// so closing one OpenGL window never frees another's faces.
//
// Fonts below 8 points are rasterised in monochrome (and expanded to coverage 0 or 255), others with
// anti-aliasing. A rendered glyph's box is its bitmap's place (which can be narrower than the control
// box in monochrome), so the box always describes the bitmap pixel for pixel. Characters the font lacks, or that FreeType can't load or render, are skipped: the
// processor does not see them and the pen does not move. So are glyphs whose box or advance does
// not fit the glyph record (SGlyphInfo).
//
// Threads: UI thread only (the thread that owns the OpenGL renderers).

#include "NBFramework/Renderer/FontRenderer/FontRenderer.h"
#include "NBFramework/Renderer/FontRenderer/FreetypeLibrary.h"

namespace NB
{

class LFreetypeFontRenderer : public LFontRenderer
{
public:
    // Point size under which glyphs are rasterised in monochrome.
    static constexpr float kMonochromeBelowPoints = 8.0f;

    // Joins the shared FreeType state, making it when this is the first renderer. Without a library
    // or manager (FreeType failed to start) every metric query fails and every text renders nothing.
    LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& glyphProcessor,
                          const RCPtr<LGlyphProcessor>& measuringProcessor);

    // Also raise the catalogue's runtime error when neither the font's family nor the system font's
    // is installed.
    HRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                           int32_t& descent) override;
    int RenderText(const String& text, const ConstRCPtr<LFont>& font, const RCPtr<LGlyphProcessor>& processor,
                   int32_t firstIndex, float maxWidth, int mode) override;

    // A one-bit bitmap (most significant bit first, rows pitch bytes apart, a negative pitch for
    // bottom-up rows) as 8-bit coverage of width x rows, stride width: 255 where a bit is set.
    static RCPtr<LGlyphBitmap> ExpandMonoBitmap(const uint8_t* bits, int32_t width, int32_t rows,
                                                int32_t pitch);
    // An 8-bit bitmap laid out the same way, copied to stride width.
    static RCPtr<LGlyphBitmap> CopyGrayBitmap(const uint8_t* bytes, int32_t width, int32_t rows,
                                              int32_t pitch);

private:
    RCPtr<LFreetypeLibrary> mLibrary;
};

} // namespace NB
