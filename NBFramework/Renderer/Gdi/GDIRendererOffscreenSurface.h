#pragma once
// NB::LGDIRendererOffscreenSurface: one off-screen drawing surface of the GDI+ renderer: a GDI+
// bitmap of a window's display format and a graphics object that draws into it. Render contexts
// own two (front and back, see LGDIRenderContextInfo).
//
// A surface of a window is a DIB section of 32-bit premultiplied ARGB at the window's resolution,
// shown with one BitBlt per rectangle (GDI+'s general image drawing costs a good part of a frame);
// when no DIB section can be made it takes the window's own format through GDI+ and is shown with
// GDI+. A surface without a window is 32-bit premultiplied ARGB at the screen's resolution. A failed GDI+ call leaves the surface
// without bitmap and graphics; GetSize then reports (0, 0) so the context remakes it next paint.
//
// Threads: UI thread.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/GdiPlus.h"
#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

#include <cstdint>

namespace NB
{

class LGDIRendererOffscreenSurface : public virtual LRefCountedObject
{
public:
    // A surface for window (may be null) of size width x height.
    static RCPtr<LGDIRendererOffscreenSurface> Create(int32_t width, int32_t height, HWND window);
    ~LGDIRendererOffscreenSurface() override;
    LGDIRendererOffscreenSurface(const LGDIRendererOffscreenSurface&) = delete;
    LGDIRendererOffscreenSurface& operator=(const LGDIRendererOffscreenSurface&) = delete;

    // Remakes the bitmap (all transparent black) and graphics; a size of 0 or less is taken as 1.
    // The old content is gone. 0.
    HRESULT Resize(int32_t width, int32_t height);

    Gdiplus::GpGraphics* GetGraphics() const { return mGraphics; }
    Gdiplus::GpBitmap* GetBitmap() const { return mBitmap; }
    // The bitmap's size; (0, 0) without one.
    void GetSize(int32_t& width, int32_t& height) const;
    // Whether the bitmap holds 32-bit premultiplied ARGB, the format the renderer writes into
    // directly; false without a bitmap.
    bool IsPremultipliedArgb() const { return mPremultipliedArgb; }
    // The graphics' clip in surface pixels, as the renderer last set it (the whole surface after
    // Resize). GDI+ keeps a clip where it was set when the world transform moves afterwards.
    const RectT<double>& GetClip() const { return mClip; }
    void SetClip(const RectT<double>& clip) { mClip = clip; }
    // Whether the surface is a DIB section that Show can copy to a device context.
    bool CanShow() const { return mDeviceContext != nullptr; }
    // Copies sourceRect of the surface to position of target as it is (a DIB section surface only);
    // false when GDI fails.
    bool Show(HDC target, const PointT<long>& position, const RectT<long>& sourceRect) const;
    // Copies sourceRect of the surface to position of target; the GDI+ status.
    Gdiplus::GpStatus DrawPart(Gdiplus::GpGraphics* target, const PointT<long>& position,
                               const RectT<long>& sourceRect) const;

private:
    explicit LGDIRendererOffscreenSurface(HWND window) : mWindow(window) {}
    void Dispose();
    // The bitmap over a DIB section of the window's resolution; false, nothing made, when GDI fails.
    bool CreateSectionBitmap(int32_t width, int32_t height);

    HWND mWindow = nullptr;
    Gdiplus::GpGraphics* mGraphics = nullptr;
    Gdiplus::GpBitmap* mBitmap = nullptr;
    bool mPremultipliedArgb = false;
    // The DIB section under the bitmap, selected into a memory device context of its own.
    HBITMAP mSection = nullptr;
    HDC mDeviceContext = nullptr;
    HGDIOBJ mReplacedObject = nullptr;
    RectT<double> mClip;
};

} // namespace NB
