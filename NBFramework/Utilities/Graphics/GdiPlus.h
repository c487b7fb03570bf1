#pragma once
// The one way into GDI+ for the framework: its flat functions, called by their names
// (GdipCreateBitmapFromStream, GdipDrawCachedBitmap ...). Only the bitmap, the splash screen and
// the GDI+ renderer files include it. GDI+ must be running (GdiplusStartup) before any of them is called; the
// application starts it before its first window and shuts it down after the last.
//
// objidl.h comes first because WIN32_LEAN_AND_MEAN leaves out IStream, which gdiplus.h needs.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

namespace NB
{
namespace Gdip = Gdiplus::DllExports;
} // namespace NB

#include <memory>

namespace NB
{

// Deletes a GDI+ object with its flat function.
struct GdipDeleter
{
    void operator()(Gdiplus::GpBrush* brush) const { Gdip::GdipDeleteBrush(brush); }
    void operator()(Gdiplus::GpPen* pen) const { Gdip::GdipDeletePen(pen); }
    void operator()(Gdiplus::GpFont* font) const { Gdip::GdipDeleteFont(font); }
    void operator()(Gdiplus::GpFontFamily* family) const { Gdip::GdipDeleteFontFamily(family); }
    void operator()(Gdiplus::GpGraphics* graphics) const { Gdip::GdipDeleteGraphics(graphics); }
    void operator()(Gdiplus::GpImage* image) const { Gdip::GdipDisposeImage(image); }
    void operator()(Gdiplus::GpMatrix* matrix) const { Gdip::GdipDeleteMatrix(matrix); }
    void operator()(Gdiplus::GpPath* path) const { Gdip::GdipDeletePath(path); }
    void operator()(Gdiplus::GpRegion* region) const { Gdip::GdipDeleteRegion(region); }
    void operator()(Gdiplus::GpStringFormat* format) const { Gdip::GdipDeleteStringFormat(format); }
    void operator()(Gdiplus::GpCachedBitmap* cached) const { Gdip::GdipDeleteCachedBitmap(cached); }
};

// A GDI+ object owned for a scope or a member's life.
template <class T>
using GdipPtr = std::unique_ptr<T, GdipDeleter>;

} // namespace NB
