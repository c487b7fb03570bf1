#pragma once
// NB::LGDIRenderContextInfo: the GDI+ renderer's render context: two off-screen surfaces of the
// viewport's size. A paint draws into the front surface; at its end the dirty rectangles are
// copied from the front surface into the window (a window context) or stay off-screen (an
// off-screen context, a source for DrawSurfacePart and ScrollSurface). The back surface is the
// spare that ScrollSurface swaps in.
//
// Surfaces are remade (cleared) at BeginDraw when the viewport's size changed or the whole
// viewport is dirty; otherwise their pixels persist from paint to paint.
//
// Threads: UI thread.

#include "NBFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"
#include "NBFramework/Renderer/RenderContextInfo.h"

namespace NB
{

class LGDIRenderContextInfo : public LRenderContextInfo
{
public:
    // Largest surface side, in pixels.
    static constexpr int32_t kMaxSurfaceSize = 4096;

    LGDIRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen);
    ~LGDIRenderContextInfo() override;

    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;

    // The front surface's graphics: where the renderer draws.
    Gdiplus::GpGraphics* GetGraphics() const { return mFrontSurface->GetGraphics(); }
    const RCPtr<LGDIRendererOffscreenSurface>& GetFrontSurface() const { return mFrontSurface; }
    // Front and back change places; no pixels move.
    void SwapSurfaces();

    // At the renderer's RenderStart: remakes both surfaces when their size is not the viewport's or
    // the dirty region is exactly the whole viewport.
    void BeginDraw();
    // At the renderer's RenderFinish: flushes, then (window contexts) copies each dirty rectangle,
    // last first, from the front surface to the same place in the window.
    void EndDraw();

private:
    bool IsWholeViewportDirty() const;

    RCPtr<LGDIRendererOffscreenSurface> mFrontSurface;
    RCPtr<LGDIRendererOffscreenSurface> mBackSurface;
};

} // namespace NB
