/*
 * Answers the LRenderer interface without touching a device. Queries and frame calls return fixed
 * values, the drawing calls have empty bodies, and the two surface copies return an error code.
 * InitRenderContextInfo is the one method that creates something: a context whose surface limit is
 * 0 x 0. No method here keeps state between calls, so this code needs no particular call order.
 */
#include "NBFramework/Renderer/D3D9Renderer.h"

namespace NB
{

void LD3D9RenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
}

// The three outputs keep the caller's values despite S_OK. LFont starts its height at -1 and takes
// that as not measured, so a font measured here asks again on its next query.
HRESULT LD3D9Renderer::GetFontMetrics(const ConstRCPtr<LFont>&, int32_t&, int32_t&, int32_t&) { return S_OK; }

RectT<float> LD3D9Renderer::MeasureText(const String&, const ConstRCPtr<LFont>&) { return {}; }

int LD3D9Renderer::GetRendererType() const { return kDirect3D9; }

HRESULT LD3D9Renderer::InitRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen,
                                             RCPtr<LRenderContextInfo>& context)
{
    context = RCPtr<LRenderContextInfo>(new LD3D9RenderContextInfo(viewport, window, offScreen));
    return S_OK;
}

HRESULT LD3D9Renderer::RenderStart(const RCPtr<LRenderContextInfo>&) { return S_OK; }

HRESULT LD3D9Renderer::RenderFinish(const RCPtr<LRenderContextInfo>&) { return S_OK; }

void LD3D9Renderer::DrawText(const String&, const ConstRCPtr<LFont>&, const PointT<long>&, const Color&) {}

void LD3D9Renderer::DrawRect(const RectT<long>&, const Color&, float) {}

void LD3D9Renderer::FillRect(const RectT<long>&, const Color&, bool) {}

void LD3D9Renderer::FillAndFrameRect(const RectT<long>&, const Color&, const Color&, float) {}

// The list's changed mark stays set, so a renderer that draws the same list later still sees the
// change.
void LD3D9Renderer::DrawColorRectList(const ColorRectListT<float>&, const PointT<double>&, bool) {}

void LD3D9Renderer::DrawLine(const PointT<float>&, const PointT<float>&, const Color&, float) {}

void LD3D9Renderer::DrawLineSegments(const PolylineT<float>&, const Color&, const PointT<float>&,
                                     const PointT<float>&, bool)
{
}

void LD3D9Renderer::DrawPolyline(const PolylineT<float>&, const Color&, const PointT<float>&,
                                 const PointT<float>&, bool)
{
}

void LD3D9Renderer::DrawPolygon(const PolylineT<float>&, const Color&, const PointT<float>&,
                                const PointT<float>&, bool)
{
}

void LD3D9Renderer::FillPolygon(const PolylineT<float>&, const Color&, const PointT<float>&,
                                const PointT<float>&, bool)
{
}

void LD3D9Renderer::DrawBitmap(const ConstRCPtr<LBitmap>&, const RectT<long>&, ResizeType) {}

// The failing HRESULT tells the caller that nothing was copied, which the void drawing calls can't
// report.
HRESULT LD3D9Renderer::DrawSurfacePart(const RCPtr<LRenderContextInfo>&, const PointT<long>&,
                                       const RectT<long>&)
{
    return E_NOTIMPL;
}

HRESULT LD3D9Renderer::ScrollSurface(const RCPtr<LRenderContextInfo>&, const PointT<long>&)
{
    return E_NOTIMPL;
}

} // namespace NB
