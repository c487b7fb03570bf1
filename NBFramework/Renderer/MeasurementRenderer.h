#pragma once
// NB::LMeasurementRenderer: the measuring side of the renderer interface, which works without any
// render context. Fonts learn their metrics through it.
//
// Slot order of the virtual operations (after those of LRefCountedObject): GetFontMetrics,
// MeasureText. Threads: UI thread.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/RectT.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

class LFont;

class LMeasurementRenderer : public virtual LRefCountedObject
{
public:
    // The font's line height, ascent and descent in pixels.
    virtual HRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                   int32_t& descent) = 0;
    // The rectangle that text takes in the font.
    virtual RectT<float> MeasureText(const String& text, const ConstRCPtr<LFont>& font) = 0;
};

} // namespace NB
