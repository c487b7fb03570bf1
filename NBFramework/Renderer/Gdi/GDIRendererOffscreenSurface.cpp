/*
 * Builds the pixel memory of an off-screen surface, gives GDI+ a graphics object to draw into it
 * and copies parts of it to a target. Resize is the centre: it releases the old resources, gets a
 * bitmap in one of three ways, then makes the graphics and records clip and format. With a DIB
 * section, the GDI+ bitmap and the memory device context share the same pixels, so Show can blit
 * what GDI+ drew. DrawPart works from the bitmap alone and so also serves surfaces without a
 * section.
 */
#include "NBFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"

namespace NB
{

namespace
{

// A bitmap for window's display: the window's format through a graphics object of the window.
Gdiplus::GpBitmap* CreateWindowBitmap(HWND window, int32_t width, int32_t height)
{
    Gdiplus::GpGraphics* windowGraphics = nullptr;
    if (Gdip::GdipCreateFromHWND(window, &windowGraphics) != Gdiplus::Ok)
        return nullptr;
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (Gdip::GdipCreateBitmapFromGraphics(width, height, windowGraphics, &bitmap) != Gdiplus::Ok)
        bitmap = nullptr;
    Gdip::GdipDeleteGraphics(windowGraphics);
    return bitmap;
}

// Without a window there is no display format to follow; premultiplied ARGB is the format GDI+
// composites fastest, and what it gives windows of a 32-bit display.
Gdiplus::GpBitmap* CreatePlainBitmap(int32_t width, int32_t height)
{
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (Gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, &bitmap) !=
        Gdiplus::Ok)
        return nullptr;
    return bitmap;
}

} // namespace

RCPtr<LGDIRendererOffscreenSurface> LGDIRendererOffscreenSurface::Create(int32_t width, int32_t height,
                                                                         HWND window)
{
    // The result is non-null even when GDI+ fails; the caller then holds a surface without a
    // bitmap.
    RCPtr<LGDIRendererOffscreenSurface> surface(new LGDIRendererOffscreenSurface(window));
    surface->Resize(width, height);
    return surface;
}

LGDIRendererOffscreenSurface::~LGDIRendererOffscreenSurface() { Dispose(); }

void LGDIRendererOffscreenSurface::Dispose()
{
    // Users go before what they use: the graphics draws into the bitmap, and a section bitmap
    // reads memory that GDI+ does not own, so the section is deleted last.
    if (mGraphics != nullptr)
        Gdip::GdipDeleteGraphics(mGraphics);
    if (mBitmap != nullptr)
        Gdip::GdipDisposeImage(mBitmap);
    mGraphics = nullptr;
    mBitmap = nullptr;
    if (mDeviceContext != nullptr)
    {
        // GDI does not delete a bitmap that is still selected into a device context, so the
        // section is swapped out first.
        SelectObject(mDeviceContext, mReplacedObject);
        DeleteDC(mDeviceContext);
    }
    if (mSection != nullptr)
        DeleteObject(mSection);
    mDeviceContext = nullptr;
    mReplacedObject = nullptr;
    mSection = nullptr;
    mPremultipliedArgb = false;
    mClip = {0, 0, 0, 0};
}

HRESULT LGDIRendererOffscreenSurface::Resize(int32_t width, int32_t height)
{
    Dispose();
    // Resize(0, 40) makes a 1 x 40 bitmap, so a size of (0, 0) from GetSize means there is no
    // bitmap.
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    if (mWindow == nullptr)
        mBitmap = CreatePlainBitmap(width, height);
    else if (!CreateSectionBitmap(width, height))
        mBitmap = CreateWindowBitmap(mWindow, width, height);
    if (mBitmap == nullptr)
        return S_OK;
    if (Gdip::GdipGetImageGraphicsContext(mBitmap, &mGraphics) != Gdiplus::Ok)
    {
        // Without graphics the bitmap is dropped too; otherwise GetSize would report a normal size
        // and hide the failure.
        Dispose();
        return S_OK;
    }
    mClip = {0, 0, static_cast<double>(width), static_cast<double>(height)};
    Gdiplus::PixelFormat format = 0;
    // Asked of the bitmap, since CreateWindowBitmap lets the window decide the format.
    mPremultipliedArgb =
        Gdip::GdipGetImagePixelFormat(mBitmap, &format) == Gdiplus::Ok && format == PixelFormat32bppPARGB;
    return S_OK;
}

bool LGDIRendererOffscreenSurface::CreateSectionBitmap(int32_t width, int32_t height)
{
    Gdiplus::GpGraphics* windowGraphics = nullptr;
    if (Gdip::GdipCreateFromHWND(mWindow, &windowGraphics) != Gdiplus::Ok)
        return false;
    Gdiplus::REAL dpiX = 0;
    Gdiplus::REAL dpiY = 0;
    Gdip::GdipGetDpiX(windowGraphics, &dpiX);
    Gdip::GdipGetDpiY(windowGraphics, &dpiY);
    Gdip::GdipDeleteGraphics(windowGraphics);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top down, as GDI+ lays them out
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    mSection = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    mDeviceContext = mSection != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    // The stride is four bytes per pixel, 400 for a width of 100, which matches the section's rows
    // because 32-bit rows need no padding.
    if (mDeviceContext == nullptr ||
        Gdip::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits),
                                        &mBitmap) != Gdiplus::Ok)
    {
        // Cleared so that Dispose frees just the section and device context; Resize then falls
        // back to CreateWindowBitmap.
        mBitmap = nullptr;
        Dispose();
        return false;
    }
    mReplacedObject = SelectObject(mDeviceContext, mSection);
    // A failed query leaves its value at 0, and the bitmap then keeps its default resolution.
    if (dpiX > 0 && dpiY > 0)
        Gdip::GdipBitmapSetResolution(mBitmap, dpiX, dpiY);
    return true;
}

bool LGDIRendererOffscreenSurface::Show(HDC target, const PointT<long>& position,
                                        const RectT<long>& sourceRect) const
{
    // SRCCOPY replaces the target's pixels without blending by alpha.
    return mDeviceContext != nullptr && BitBlt(target, position.x, position.y, sourceRect.width, sourceRect.height,
                                               mDeviceContext, sourceRect.x, sourceRect.y, SRCCOPY) != FALSE;
}

void LGDIRendererOffscreenSurface::GetSize(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
    if (mBitmap == nullptr)
        return;
    Gdiplus::GpRectF bounds;
    Gdiplus::GpUnit unit = Gdiplus::UnitPixel;
    if (Gdip::GdipGetImageBounds(mBitmap, &bounds, &unit) != Gdiplus::Ok)
        return;
    width = static_cast<int32_t>(bounds.Width);
    height = static_cast<int32_t>(bounds.Height);
}

Gdiplus::GpStatus LGDIRendererOffscreenSurface::DrawPart(Gdiplus::GpGraphics* target,
                                                         const PointT<long>& position,
                                                         const RectT<long>& sourceRect) const
{
    return Gdip::GdipDrawImagePointRectI(target, mBitmap, position.x, position.y, sourceRect.x, sourceRect.y,
                                         sourceRect.width, sourceRect.height, Gdiplus::UnitPixel);
}

} // namespace NB
