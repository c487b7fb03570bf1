#pragma once
// A renderer for headless drawing tests: it draws nothing and records every bitmap, fill and text
// call with the render state it was made in (origin and clip in context pixels, alpha), so a test
// checks what a look or control would have drawn and where. Measures like FixedWidthMeasurement.

#include "FixedWidthMeasurement.h"

#include "NBFramework/Renderer/RenderContextInfo.h"
#include "NBFramework/Renderer/Renderer.h"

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

class RecordingContext : public NB::LRenderContextInfo
{
public:
    using NB::LRenderContextInfo::LRenderContextInfo;
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override
    {
        width = 4096;
        height = 4096;
    }
};

class RecordingRenderer : public NB::LRenderer
{
public:
    std::vector<RecordedCall> mCalls;
    FixedWidthMeasurement mMeasure;

    // Starts a paint on a context of its own; EndPaint finishes it.
    void BeginPaint(const NB::RectT<long>& viewport = {0, 0, 640, 480})
    {
        mContext = NB::RCPtr<NB::LRenderContextInfo>(new RecordingContext(viewport, nullptr, 0));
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
    int GetRendererType() const override { return kGdiPlus; }
    HRESULT InitRenderContextInfo(const NB::RectT<long>& viewport, HWND window, int32_t offScreen,
                                  NB::RCPtr<NB::LRenderContextInfo>& context) override
    {
        context = NB::RCPtr<NB::LRenderContextInfo>(new RecordingContext(viewport, window, offScreen));
        return S_OK;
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
    void DrawRect(const NB::RectT<long>&, const NB::Color&, float) override {}
    void FillAndFrameRect(const NB::RectT<long>&, const NB::Color&, const NB::Color&, float) override {}
    void DrawColorRectList(const NB::ColorRectListT<float>&, const NB::PointT<double>&, bool) override {}
    void DrawLine(const NB::PointT<float>&, const NB::PointT<float>&, const NB::Color&, float) override {}
    void DrawLineSegments(const NB::PolylineT<float>&, const NB::Color&, const NB::PointT<float>&,
                          const NB::PointT<float>&, bool) override
    {
    }
    void DrawPolyline(const NB::PolylineT<float>&, const NB::Color&, const NB::PointT<float>&,
                      const NB::PointT<float>&, bool) override
    {
    }
    void DrawPolygon(const NB::PolylineT<float>&, const NB::Color&, const NB::PointT<float>&,
                     const NB::PointT<float>&, bool) override
    {
    }
    void FillPolygon(const NB::PolylineT<float>&, const NB::Color&, const NB::PointT<float>&,
                     const NB::PointT<float>&, bool) override
    {
    }
    HRESULT DrawSurfacePart(const NB::RCPtr<NB::LRenderContextInfo>&, const NB::PointT<long>&,
                            const NB::RectT<long>&) override
    {
        return E_NOTIMPL;
    }
    HRESULT ScrollSurface(const NB::RCPtr<NB::LRenderContextInfo>&, const NB::PointT<long>&) override
    {
        return E_NOTIMPL;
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
        mCalls.push_back(call);
        return mCalls.back();
    }

    NB::RCPtr<NB::LRenderContextInfo> mContext;
};

} // namespace NBTest
