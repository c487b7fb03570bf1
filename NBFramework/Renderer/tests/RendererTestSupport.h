#pragma once
// A renderer and a context for the tests of the render state: the renderer keeps the base state
// behaviour and records every virtual state call the base code makes, so a test sees that pops
// restore through the overridable operations. A recording device-context source stands in for
// GetDC / ReleaseDC.

#include "NBFramework/Renderer/Renderer.h"

#include <string>
#include <vector>

namespace NBTest
{

// The inherited constructors let a test leave out the DC source or pass its own as the fourth
// argument.
class FakeContext : public NB::LRenderContextInfo
{
public:
    using NB::LRenderContextInfo::LRenderContextInfo;
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override
    {
        width = 4096;
        height = 4096;
    }
};

// The window is null, so a context made here takes no device context and needs no desktop to run
// on.
inline NB::RCPtr<NB::LRenderContextInfo> MakeContext(const NB::RectT<long>& viewport = {0, 0, 640, 480})
{
    return NB::RCPtr<NB::LRenderContextInfo>(new FakeContext(viewport, nullptr, 0));
}

class FakeRenderer : public NB::LRenderer
{
public:
    // "SetClipRect", "Translate", "SetStencil" in call order.
    std::vector<std::string> mCalls;

    // Success is reported without writing the three outputs, so a caller that reads them must have
    // initialised them itself.
    HRESULT GetFontMetrics(const NB::ConstRCPtr<NB::LFont>&, int32_t&, int32_t&, int32_t&) override
    {
        return S_OK;
    }
    NB::RectT<float> MeasureText(const NB::String&, const NB::ConstRCPtr<NB::LFont>&) override { return {}; }
    int GetRendererType() const override { return kGdiPlus; }
    HRESULT InitRenderContextInfo(const NB::RectT<long>& viewport, HWND window, int32_t offScreen,
                                  NB::RCPtr<NB::LRenderContextInfo>& context) override
    {
        // A new context replaces whatever the caller's pointer held. No DC source is passed on, so
        // a non-null window here means a real device context is taken.
        context = NB::RCPtr<NB::LRenderContextInfo>(new FakeContext(viewport, window, offScreen));
        return S_OK;
    }
    void DrawText(const NB::String&, const NB::ConstRCPtr<NB::LFont>&, const NB::PointT<long>&,
                  const NB::Color&) override
    {
    }
    void DrawRect(const NB::RectT<long>&, const NB::Color&, float) override {}
    void FillRect(const NB::RectT<long>&, const NB::Color&, bool) override {}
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
    void DrawBitmap(const NB::ConstRCPtr<NB::LBitmap>&, const NB::RectT<long>&, NB::ResizeType) override {}
    HRESULT DrawSurfacePart(const NB::RCPtr<NB::LRenderContextInfo>&, const NB::PointT<long>&,
                            const NB::RectT<long>&) override
    {
        // Copying between surfaces reports failure rather than pretending that pixels have moved.
        return E_NOTIMPL;
    }
    HRESULT ScrollSurface(const NB::RCPtr<NB::LRenderContextInfo>&, const NB::PointT<long>&) override
    {
        return E_NOTIMPL;
    }

    HRESULT SetStencil(const NB::ConstRCPtr<NB::LStencil>& stencil) override
    {
        // The name is noted before the base runs, so the entry appears even when the base has no
        // context to change.
        mCalls.push_back("SetStencil");
        return NB::LRenderer::SetStencil(stencil);
    }
    void SetClipRect(const NB::RectT<double>& clip) override
    {
        mCalls.push_back("SetClipRect");
        NB::LRenderer::SetClipRect(clip);
    }
    void Translate(const NB::PointT<double>& offset) override
    {
        mCalls.push_back("Translate");
        NB::LRenderer::Translate(offset);
    }
};

// Counts the device contexts taken and given back, per window.
class RecordingDCSource : public NB::IWindowDCSource
{
public:
    int mTaken = 0;
    int mReleased = 0;
    HWND mReleasedWindow = nullptr;
    HDC mReleasedDC = nullptr;

    HDC TakeWindowDC(HWND) override
    {
        ++mTaken;
        // The handle is built from the count, so the first is 0x1001 and the second 0x1002:
        // non-null and distinct, but nothing GDI could draw on.
        return reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1000 + mTaken));
    }
    void ReleaseWindowDC(HWND window, HDC dc) override
    {
        ++mReleased;
        // Just the latest release is remembered; with several contexts on one source, the counters
        // are what still tell them apart from a missed release.
        mReleasedWindow = window;
        mReleasedDC = dc;
    }
};

} // namespace NBTest
