#pragma once
// A renderer for headless drawing tests: it draws nothing and records every bitmap, fill and text
// call in mDrawn with the render state it was made in (origin and clip in context pixels, alpha),
// so a test checks what a look or control would have drawn and where; FakeRenderer's mCalls keeps
// the state calls. Measures like FixedWidthMeasurement.

#include "FixedWidthMeasurement.h"

#include "NBFramework/Renderer/tests/RendererTestSupport.h"

#include <string>
#include <vector>

namespace NBTest
{

struct RecordedCall
{
    std::string kind;          // "DrawBitmap", "FillRect", "DrawText"
    NB::RectT<long> rect;      // the target rectangle; for text, the position and 0 x 0
    NB::PointT<double> origin; // of the render state
    NB::RectT<double> clip;    // of the render state, local
    float alpha = 1.0f;        // of the render state
    NB::ConstRCPtr<NB::LBitmap> bitmap;
    NB::ResizeType resize = NB::ResizeType::Stretch;
    uint32_t color = 0; // 0xAARRGGBB for fills and text
    NB::String text;
};

class RecordingRenderer : public FakeRenderer
{
public:
    std::vector<RecordedCall> mDrawn;
    FixedWidthMeasurement mMeasure;

    // Starts a paint on a context of its own; EndPaint finishes it.
    void BeginPaint(const NB::RectT<long>& viewport = {0, 0, 640, 480})
    {
        mContext = MakeContext(viewport);
        RenderStart(mContext);
    }
    void EndPaint() { RenderFinish(mContext); }

    HRESULT GetFontMetrics(const NB::ConstRCPtr<NB::LFont>& font, int32_t& height, int32_t& ascent,
                           int32_t& descent) override
    {
        return mMeasure.GetFontMetrics(font, height, ascent, descent);
    }
    NB::RectT<float> MeasureText(const NB::String& text, const NB::ConstRCPtr<NB::LFont>& font) override
    {
        return mMeasure.MeasureText(text, font);
    }
    void DrawText(const NB::String& text, const NB::ConstRCPtr<NB::LFont>&, const NB::PointT<long>& position,
                  const NB::Color& color) override
    {
        RecordedCall& call = Record("DrawText", {position.x, position.y, 0, 0});
        call.text = text;
        call.color = color.ToARGB();
    }
    void FillRect(const NB::RectT<long>& rect, const NB::Color& color, bool) override
    {
        Record("FillRect", rect).color = color.ToARGB();
    }
    void DrawBitmap(const NB::ConstRCPtr<NB::LBitmap>& bitmap, const NB::RectT<long>& target,
                    NB::ResizeType resize) override
    {
        RecordedCall& call = Record("DrawBitmap", target);
        call.bitmap = bitmap;
        call.resize = resize;
    }

private:
    RecordedCall& Record(const char* kind, const NB::RectT<long>& rect)
    {
        RecordedCall call;
        call.kind = kind;
        call.rect = rect;
        if (GetCurrentContext() != nullptr)
        {
            const NB::RenderState& state = GetCurrentRenderState();
            call.origin = state.mOrigin;
            call.clip = state.mClipRect;
            call.alpha = state.mAlpha;
        }
        mDrawn.push_back(call);
        return mDrawn.back();
    }

    NB::RCPtr<NB::LRenderContextInfo> mContext;
};

} // namespace NBTest
