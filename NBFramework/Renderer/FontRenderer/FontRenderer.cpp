/*
 * Measures a text by running RenderText in measure mode and then reading the bounds it left in the
 * measuring processor, so the render has to come first.
 */
#include "NBFramework/Renderer/FontRenderer/FontRenderer.h"

#include "NBFramework/Renderer/Font.h"

#include <algorithm>

namespace NB
{

LFontRenderer::LFontRenderer(const RCPtr<LGlyphProcessor>& glyphProcessor,
                             const RCPtr<LGlyphProcessor>& measuringProcessor)
    : mGlyphProcessor(glyphProcessor), mMeasuringProcessor(measuringProcessor)
{
}

RectT<float> LFontRenderer::MeasureText(const String& text, const ConstRCPtr<LFont>& font)
{
    RenderText(text, font, mMeasuringProcessor, 0, 0, LGlyphProcessor::kMeasureMode);
    float left = 0, top = 0, right = 0, bottom = 0;
    GetProcessorBounds(left, top, right, bottom);
    const float ascent = static_cast<float>(font->GetAscent());
    const float descent = static_cast<float>(font->GetDescent());
    const float y = std::min(top, ascent);
    // Bounds of (0, -10, 40, 2) with ascent -12 and descent 3 give y = -12, width 41 and height
    // 15. Empty bounds still give a width of 1.
    return RectT<float>{left, y, right + 1 - left, std::max(bottom, descent) - y};
}

void LFontRenderer::GetProcessorBounds(float& left, float& top, float& right, float& bottom)
{
    left = top = right = bottom = 0;
    if (mMeasuringProcessor)
        mMeasuringProcessor->GetBounds(left, top, right, bottom);
}

} // namespace NB
