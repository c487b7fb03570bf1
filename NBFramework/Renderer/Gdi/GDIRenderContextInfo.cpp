/*
 * Keeps two equally sized surfaces and carries finished drawing from the front one to the window.
 * BeginDraw settles whether the pixels of the last paint survive, drawing then goes through the
 * front surface's graphics, and EndDraw flushes it before the dirty rectangles are read.
 */
#include "NBFramework/Renderer/Gdi/GDIRenderContextInfo.h"

#include "NBFramework/Utilities/Storage/ArrayBuffer.h"

#include <utility>

namespace NB
{

LGDIRenderContextInfo::LGDIRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen)
    : LRenderContextInfo(viewport, window, offScreen),
      mFrontSurface(LGDIRendererOffscreenSurface::Create(viewport.width, viewport.height, window)),
      mBackSurface(LGDIRendererOffscreenSurface::Create(viewport.width, viewport.height, window))
{
}

LGDIRenderContextInfo::~LGDIRenderContextInfo()
{
    mBackSurface = nullptr;
    mFrontSurface = nullptr;
}

void LGDIRenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    width = kMaxSurfaceSize;
    height = kMaxSurfaceSize;
}

void LGDIRenderContextInfo::SwapSurfaces() { std::swap(mFrontSurface, mBackSurface); }

bool LGDIRenderContextInfo::IsWholeViewportDirty() const
{
    const RectRegion& dirty = GetDirtyRegion();
    // Several rectangles that together cover the viewport do not count as the whole of it, so the
    // surfaces keep their pixels then.
    if (dirty.GetCount() != 1)
        return false;
    RECT bounds{};
    dirty.GetBounds(bounds);
    const RectT<long>& viewport = GetViewport();
    return bounds.left == viewport.x && bounds.top == viewport.y &&
           bounds.right - bounds.left == viewport.width && bounds.bottom - bounds.top == viewport.height;
}

void LGDIRenderContextInfo::BeginDraw()
{
    int32_t width = 0;
    int32_t height = 0;
    mFrontSurface->GetSize(width, height);
    const RectT<long>& viewport = GetViewport();
    // Both surfaces are created and resized together, so the front one's size stands for both,
    // also after a swap.
    if (width == viewport.width && height == viewport.height && !IsWholeViewportDirty())
        return;
    mFrontSurface->Resize(viewport.width, viewport.height);
    mBackSurface->Resize(viewport.width, viewport.height);
}

void LGDIRenderContextInfo::EndDraw()
{
    // GDI+ may hold drawing back; the synchronous flush puts it into the surface before the pixels
    // are copied out.
    if (Gdiplus::GpGraphics* graphics = GetGraphics())
        Gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
    if (GetOffScreen() != 0)
        return;
    ArrayBuffer<RectT<long>> rects;
    GetDirtyRegion().GetRects(rects);
    if (mFrontSurface->CanShow())
    {
        if (HDC windowContext = GetDC(GetWindow()))
        {
            for (int index = rects.GetCount() - 1; index >= 0; --index)
                mFrontSurface->Show(windowContext, {rects[index].x, rects[index].y}, rects[index]);
            ReleaseDC(GetWindow(), windowContext);
        }
        return;
    }
    // A surface that cannot show itself through a device context is drawn with a GDI+ graphics
    // made for this call, which has to be deleted below.
    Gdiplus::GpGraphics* windowGraphics = nullptr;
    if (Gdip::GdipCreateFromHWND(GetWindow(), &windowGraphics) != Gdiplus::Ok)
        return;
    for (int index = rects.GetCount() - 1; index >= 0; --index)
    {
        const RectT<long>& rect = rects[index];
        mFrontSurface->DrawPart(windowGraphics, {rect.x, rect.y}, rect);
    }
    Gdip::GdipDeleteGraphics(windowGraphics);
}

} // namespace NB
