#pragma once
// NB::LFontRenderer: the font renderer of a renderer that draws text itself (the OpenGL renderer). It
// resolves a font to glyphs and walks a text character by character, handing each glyph to a glyph
// processor (GlyphProcessor.h) that caches, draws or measures it, and gives line metrics that match
// those glyphs.
//
// It holds two processors: the one that draws, and the one MeasureText and GetProcessorBounds use
// (the OpenGL renderer gives the same glyph renderer for both).
//
// Slot order of the virtual operations: MeasureText, GetFontMetrics, RenderText, GetProcessorBounds.
// Threads: UI thread (the thread that owns the renderer).

#include "NBFramework/Renderer/FontRenderer/GlyphProcessor.h"
#include "NBFramework/Utilities/Graphics/RectT.h"
#include "NBFramework/Utilities/Storage/StringT.h"

namespace NB
{

class LFont;

class LFontRenderer : public virtual LRefCountedObject
{
public:
    LFontRenderer(const RCPtr<LGlyphProcessor>& glyphProcessor,
                  const RCPtr<LGlyphProcessor>& measuringProcessor);

    // The extent of text in font (x, y, width, height), relative to the text origin: rendered in
    // measure mode through the measuring processor, then widened to the font's ascent and descent.
    virtual RectT<float> MeasureText(const String& text, const ConstRCPtr<LFont>& font);
    // The font's line height, ascent (negative) and descent in pixels; E_FAIL, with nothing written,
    // when the font can't be sized.
    virtual HRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                   int32_t& descent) = 0;
    // Walks text through processor in mode (LGlyphProcessor::Mode); the first record carries
    // firstIndex. maxWidth > 0 stops before the first glyph whose right edge would pass it. The count
    // of characters walked; 0 when the font can't be sized (the processor is then not called).
    virtual int RenderText(const String& text, const ConstRCPtr<LFont>& font,
                           const RCPtr<LGlyphProcessor>& processor, int32_t firstIndex, float maxWidth,
                           int mode) = 0;
    // The measuring processor's bounds (left, top, right, bottom); all 0 without one.
    virtual void GetProcessorBounds(float& left, float& top, float& right, float& bottom);

    const RCPtr<LGlyphProcessor>& GetGlyphProcessor() const { return mGlyphProcessor; }
    const RCPtr<LGlyphProcessor>& GetMeasuringProcessor() const { return mMeasuringProcessor; }

private:
    RCPtr<LGlyphProcessor> mGlyphProcessor;
    RCPtr<LGlyphProcessor> mMeasuringProcessor;
};

} // namespace NB
