#pragma once
// NB::LD3D9Renderer: the Direct3D 9 choice of renderer, a stub that draws nothing. It answers the
// interface so that a window created with type 2 works, shows nothing and fails nowhere.
//
// RenderStart and RenderFinish keep no context, so the state operations (the base ones) find no
// current context and do nothing. Threads: UI thread.

#include "NBFramework/Renderer/Renderer.h"

namespace NB
{

// The stub's context: a plain context that can draw no surface (0 x 0).
class LD3D9RenderContextInfo : public LRenderContextInfo
{
public:
    using LRenderContextInfo::LRenderContextInfo;
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;
};

class LD3D9Renderer : public LRenderer
{
public:
    // 0, writing nothing.
    HRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                           int32_t& descent) override;
    // (0, 0, 0, 0).
    RectT<float> MeasureText(const String& text, const ConstRCPtr<LFont>& font) override;
    // 2.
    int GetRendererType() const override;
    // A new LD3D9RenderContextInfo; 0.
    HRESULT InitRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen,
                                  RCPtr<LRenderContextInfo>& context) override;
    // 0; the context stack stays as it is.
    HRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    HRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    // Draw nothing.
    void DrawText(const String& text, const ConstRCPtr<LFont>& font, const PointT<long>& position,
                  const Color& color) override;
    void DrawRect(const RectT<long>& rect, const Color& color, float lineWidth) override;
    void FillRect(const RectT<long>& rect, const Color& color, bool blend) override;
    void FillAndFrameRect(const RectT<long>& rect, const Color& fill, const Color& frame,
                          float lineWidth) override;
    void DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                           bool useCache) override;
    void DrawLine(const PointT<float>& from, const PointT<float>& to, const Color& color,
                  float lineWidth) override;
    void DrawLineSegments(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                          const PointT<float>& scale, bool keepCached) override;
    void DrawPolyline(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                      const PointT<float>& scale, bool keepCached) override;
    void DrawPolygon(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached) override;
    void FillPolygon(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached) override;
    void DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<long>& target, ResizeType resize) override;
    // E_NOTIMPL.
    HRESULT DrawSurfacePart(const RCPtr<LRenderContextInfo>& source, const PointT<long>& position,
                            const RectT<long>& sourceRect) override;
    HRESULT ScrollSurface(const RCPtr<LRenderContextInfo>& context, const PointT<long>& offset) override;
};

} // namespace NB
