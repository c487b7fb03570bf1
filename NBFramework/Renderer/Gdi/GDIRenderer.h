#pragma once
// NB::LGDIRenderer: the renderer of this editor (type 1): draws every control, look and text of a
// window with GDI+ into the front surface of the window's LGDIRenderContextInfo, which shows the
// dirty part of it when the paint finishes.
//
// All drawing goes through the current context's one graphics object: the render state's origin is
// its world transform (a pure translation) and the state's clip its clip. No operation reads the
// state's alpha or stencil; opacity comes from the colours and the bitmaps' own pixels.
//
// Two purgeable caches of 256 slots keep what is costly to rebuild:
// - bitmaps, one GDI+ cached bitmap per bitmap and target size, already stretched, tiled or
//   centred; what was not drawn for five minutes is dropped (checked at RenderFinish);
// - paths, one per polyline handle and way of drawing it (segments, open line, closed polygon), so
//   a polygon and the segments of one polyline never swap shapes, and a new polyline never finds a
//   freed one's path. A path is rebuilt when its polyline is marked changed.
//
// Text is measured on a one-pixel bitmap, so measuring needs no window (LFont's stand-alone
// measurement renderer is one of these). Fonts are sized in points; drawn text is scaled so that a
// font of size s is s x 4/3 pixels high at any screen resolution.
//
// GDI+ must be running (GdiplusStartup) while a renderer exists. Threads: UI thread only; no locks.

#include "NBFramework/Renderer/ColorRectListT.h"
#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "NBFramework/Renderer/PolylineT.h"
#include "NBFramework/Renderer/PurgableObjectCache.h"
#include "NBFramework/Renderer/Renderer.h"
#include "NBFramework/Utilities/Graphics/Bitmap.h"

#include <map>
#include <utility>
#include <vector>

namespace NB
{

class LGDIRenderer : public LRenderer
{
public:
    // The application clock in milliseconds (wrapping); the cache purge reads it.
    using Clock = uint32_t (*)();
    // Bitmaps not drawn for this long are dropped from the bitmap cache.
    static constexpr int32_t kBitmapPurgeIntervalMs = 300000;
    static constexpr int kCacheSlots = 256;

    // clock null means the system's millisecond tick (timeGetTime), the application's clock.
    explicit LGDIRenderer(Clock clock = nullptr);
    ~LGDIRenderer() override;
    LGDIRenderer(const LGDIRenderer&) = delete;
    LGDIRenderer& operator=(const LGDIRenderer&) = delete;

    // Puts this renderer's creator in the factory's GDI+ slot (LRenderer::Create type 1).
    static void Register();

    // --- Measuring (no context needed) ----------------------------------------------------------
    // The font's line height, ascent (negative) and descent in pixels at the font's size in pixels.
    // A face GDI+ does not know is measured as the generic sans-serif family, as text is drawn.
    HRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                           int32_t& descent) override;
    // (0, ascent, width, height): width a whole number, 3 more than the measured extent when that is
    // positive; (0, 0, 0, 0) for the empty text.
    RectT<float> MeasureText(const String& text, const ConstRCPtr<LFont>& font) override;

    // --- Contexts ---------------------------------------------------------------------------------
    int GetRendererType() const override { return kGdiPlus; }
    HRESULT InitRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen,
                                  RCPtr<LRenderContextInfo>& context) override;
    // The base step, then the context's BeginDraw and fast-drawing settings on its graphics.
    HRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    // The context's EndDraw, the base step, and at most every five minutes the bitmap cache purge.
    HRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    // --- Drawing (without a current context nothing is drawn; DrawBitmap throws) ----------------
    // Text at position (the top of its line, one pixel up), neither wrapped nor clipped.
    void DrawText(const String& text, const ConstRCPtr<LFont>& font, const PointT<long>& position,
                  const Color& color) override;
    void DrawRect(const RectT<long>& rect, const Color& color, float lineWidth) override;
    // blend false replaces the pixels, alpha included, in surface coordinates: the origin and the
    // clip do not apply (controls clear areas of their own surfaces this way).
    void FillRect(const RectT<long>& rect, const Color& color, bool blend) override;
    void FillAndFrameRect(const RectT<long>& rect, const Color& fill, const Color& frame,
                          float lineWidth) override;
    void DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                           bool useCache) override;
    void DrawLine(const PointT<float>& from, const PointT<float>& to, const Color& color,
                  float lineWidth) override;
    // A point p of the polyline lands at origin + offset + scale x p. keepCached false drops the
    // path after drawing.
    void DrawLineSegments(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                          const PointT<float>& scale, bool keepCached) override;
    void DrawPolyline(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                      const PointT<float>& scale, bool keepCached) override;
    void DrawPolygon(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached) override;
    void FillPolygon(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached) override;
    // The bitmap fitted to target: Stretch scales, Tile repeats from the top-left corner, Center
    // places it at its natural size in the middle (a bitmap of the target's size is stretched).
    // Throws the runtime error without a current context, the invalid-argument error for another
    // resize type.
    void DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<long>& target, ResizeType resize) override;
    // E_INVALIDARG unless source is an off-screen GDI+ context; E_FAIL when GDI+ fails.
    HRESULT DrawSurfacePart(const RCPtr<LRenderContextInfo>& source, const PointT<long>& position,
                            const RectT<long>& sourceRect) override;
    HRESULT ScrollSurface(const RCPtr<LRenderContextInfo>& context, const PointT<long>& offset) override;

    // --- State (the base behaviour, kept in step with the graphics) -------------------------------
    void SetClipRect(const RectT<double>& clip) override;
    void Translate(const PointT<double>& offset) override;

    // For checks of the caches: keys held by each.
    int GetBitmapCacheKeyCount() const { return mBitmapCache.GetKeyCount(); }
    int GetPathCacheKeyCount() const { return mPathCache.GetKeyCount(); }

    // The bitmap cache's key: a bitmap (by identity) and the size it is drawn at.
    struct CashableBitmapDescriptor
    {
        ConstRCPtr<LBitmap> mBitmap;
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        bool operator==(const CashableBitmapDescriptor& other) const
        {
            return mBitmap == other.mBitmap && mWidth == other.mWidth && mHeight == other.mHeight;
        }
    };
    // The path cache's key: a polyline's handle and how its path is built.
    struct PathKey
    {
        uint64_t mHandle = 0;
        int mShape = 0;
        bool operator==(const PathKey& other) const
        {
            return mHandle == other.mHandle && mShape == other.mShape;
        }
    };

private:
    // A bitmap fitted to one target size, kept as premultiplied ARGB rows ready to be laid over a
    // surface. GDI+'s own cached bitmaps go through its general image path on every draw (Wine's
    // costs about 0.1 ms for a button-sized image), which alone would take a 500-control repaint
    // past the 33 ms repaint timer; these are copied and blended in one pass instead.
    class LCachedBitmap : public virtual LRefCountedObject
    {
    public:
        LCachedBitmap(int32_t width, int32_t height)
            : mWidth(width), mHeight(height), mPixels(size_t(width) * height)
        {
        }
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        std::vector<uint32_t> mPixels;
    };

    // Owns one GDI+ path (alternate fill mode); draws or fills it, through a transformed clone when
    // a matrix is given.
    class LGraphicsPath : public virtual LRefCountedObject
    {
    public:
        LGraphicsPath();
        Gdiplus::GpPath* Get() const { return mPath.get(); }
        void Fill(Gdiplus::GpGraphics* graphics, Gdiplus::GpBrush* brush, Gdiplus::GpMatrix* matrix) const;
        void Draw(Gdiplus::GpGraphics* graphics, Gdiplus::GpPen* pen, Gdiplus::GpMatrix* matrix) const;

        // The polyline's revision the path was built from.
        uint64_t mRevision = 0;

    private:
        GdipPtr<Gdiplus::GpPath> Transformed(Gdiplus::GpMatrix* matrix) const;

        GdipPtr<Gdiplus::GpPath> mPath;
    };

    enum class PathShape;
    struct PathSource;

    static CashableBitmapDescriptor BitmapKeyOf(const CashableBitmapDescriptor& key) { return key; }
    static uint32_t BitmapKeyBits(const CashableBitmapDescriptor& key);
    static PathKey PathKeyOf(const PathKey& key) { return key; }
    static uint32_t PathKeyBits(const PathKey& key);

    using BitmapCache = PurgableObjectCache<LCachedBitmap, CashableBitmapDescriptor, CashableBitmapDescriptor,
                                            &LGDIRenderer::BitmapKeyOf, 8, &LGDIRenderer::BitmapKeyBits>;
    using PathCache = PurgableObjectCache<LGraphicsPath, PathKey, PathKey, &LGDIRenderer::PathKeyOf, 8,
                                          &LGDIRenderer::PathKeyBits>;

    Gdiplus::GpGraphics* GetGraphics() const;
    void DrawPath(const PolylineT<float>& polyline, PathShape shape, bool fill, const Color& color,
                  const PointT<float>& offset, const PointT<float>& scale, bool keepCached);
    // The slot's path, rebuilt when missing or built from an older revision of the polyline.
    const LGraphicsPath* GetPath(const PolylineT<float>& polyline, PathShape shape);
    void FillSurfacePixels(const RectT<long>& rect, const Color& color);
    // Fills rect (local coordinates) with the colour, source-over, straight into the front surface
    // when the origin and the clip lie on whole pixels and the surface is premultiplied ARGB; false,
    // nothing drawn, when GDI+ must fill it.
    bool BlendRectOnSurface(const RectT<long>& rect, uint32_t argb);
    // The current clip in surface coordinates, limited to the surface; false when nothing of the
    // surface is left inside it.
    bool GetSurfaceClip(RectT<double>& clip) const;
    // The cached bitmap of bitmap fitted to width x height as resize asks; null when GDI+ fails.
    RCPtr<LCachedBitmap> BuildCachedBitmap(const ConstRCPtr<LBitmap>& bitmap, int32_t width, int32_t height,
                                           ResizeType resize);
    void PurgeWhenDue();
    // Lays cached over the front surface with its top-left corner at the local position, clipped to
    // the current clip (source-over, as GDI+ would draw it).
    void CompositeCachedBitmap(const LCachedBitmap& cached, long x, long y);
    // The GDI+ font of font at size points, made once per renderer.
    Gdiplus::GpFont* GetGdiFont(const LFont& font, float size);

    float mFontScale = 1.0f;
    // Contexts between RenderStart and RenderFinish.
    int mContextDepth = 0;
    RCPtr<LGDIRenderContextInfo> mCurrentContext;
    Gdiplus::GpBitmap* mMeasuringBitmap = nullptr;
    int32_t mScreenResolution = 96;
    BitmapCache mBitmapCache{kCacheSlots};
    PathCache mPathCache{kCacheSlots};
    // By font id and size in points.
    std::map<std::pair<int32_t, float>, GdipPtr<Gdiplus::GpFont>> mFonts;
    Clock mClock = nullptr;
    uint32_t mLastPurgeTime = 0;
};

} // namespace NB
