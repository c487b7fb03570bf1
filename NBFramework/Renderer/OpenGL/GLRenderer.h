#pragma once
// NB::LGLRenderer: the OpenGL 1.x renderer of one window, through one WGL context. Everything is
// drawn with the fixed-function pipeline: immediate-mode shapes, display lists compiled once for
// polylines and colour-rectangle lists, textures for bitmaps; clipping is the scissor box only.
//
// Coordinates are window pixels, origin top left, y down (the projection is set per pass). During
// a pass (RenderStart .. RenderFinish) the WGL context is current on the pass's surface and the
// model-view matrix has one extra level pushed; the render-state stack drives the model-view
// translation (Translate) and the scissor box (SetClipRect).
//
// Cached GL objects (display lists by list handle, textures by bitmap root image) live until a full
// cache reuses their slot, a changed flag or an uncached draw discards them, a purge (at most every
// 300 s, when the outermost pass ends) drops the unused ones, or the renderer goes.
//
// Set-up failures (pixel format, context) are shown through the reporter and thrown as runtime
// errors; GL errors while drawing are drained and ignored.
//
// Threads: UI thread only; no lock.

#include "NBFramework/Renderer/ColorRectListT.h"
#include "NBFramework/Renderer/FontRenderer/FontRenderer.h"
#include "NBFramework/Renderer/OpenGL/GLDisplayList.h"
#include "NBFramework/Renderer/OpenGL/GLPixelFormat.h"
#include "NBFramework/Renderer/OpenGL/GLRenderContextInfo.h"
#include "NBFramework/Renderer/OpenGL/GLTexture.h"
#include "NBFramework/Renderer/PolylineT.h"
#include "NBFramework/Renderer/PurgableObjectCache.h"
#include "NBFramework/Renderer/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NB
{

class LGLRenderer : public LRenderer
{
public:
    // Display lists per kind, and bitmap textures, kept at once.
    static constexpr int kListCacheCapacity = 256;
    static constexpr int kTextureCacheCapacity = 64;
    // Least time between two purges of the caches.
    static constexpr uint32_t kPurgeIntervalMs = 300000;

    // Chooses the pixel format for window and makes the WGL context. fontRenderer draws and
    // measures the text (null: no text). reporter (null: the warning box) shows set-up failures
    // before they are thrown and must outlive the renderer.
    LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, HWND window, IGLSetupReporter* reporter = nullptr);
    ~LGLRenderer() override;

    // Puts the factory's creator in the OpenGL slot: a renderer with a FreeType font renderer that
    // draws through a glyph cache of this renderer's textures.
    static void Register();
    // What that creator makes.
    static RCPtr<LRenderer> CreateWithFreetype(const RectT<long>& clientRect, HWND window);

    // The font renderer's; E_FAIL (nothing written) without one.
    HRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                           int32_t& descent) override;
    // The font renderer's; all 0 without one.
    RectT<float> MeasureText(const String& text, const ConstRCPtr<LFont>& font) override;
    // 0.
    int GetRendererType() const override;
    // A new LGLRenderContextInfo with the renderer's pixel format and initial GL state; 0.
    HRESULT InitRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen,
                                  RCPtr<LRenderContextInfo>& context) override;
    // Base, then the GL viewport and a top-left orthographic projection.
    HRESULT SetViewport(const RectT<long>& viewport) override;
    // Base, then the WGL context current on the context's surface, its viewport, one model-view push.
    HRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    // Presents (keeping the back buffer), releases the WGL context after a window pass, then the
    // base; the enclosing pass's viewport comes back. Purges the caches when due.
    HRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    void DrawText(const String& text, const ConstRCPtr<LFont>& font, const PointT<long>& position,
                  const Color& color) override;
    void DrawRect(const RectT<long>& rect, const Color& color, float lineWidth) override;
    // blend false clears the rectangle to transparent black whatever the colour.
    void FillRect(const RectT<long>& rect, const Color& color, bool blend) override;
    void FillAndFrameRect(const RectT<long>& rect, const Color& fill, const Color& frame,
                          float lineWidth) override;
    void DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                           bool useCache) override;
    void DrawLine(const PointT<float>& from, const PointT<float>& to, const Color& color,
                  float lineWidth) override;
    // The four polyline operations: keepCached compiles the polyline into a display list once and
    // replays it until the polyline reports a change; clear draws directly and drops the list.
    void DrawLineSegments(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                          const PointT<float>& scale, bool keepCached) override;
    void DrawPolyline(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                      const PointT<float>& scale, bool keepCached) override;
    // An open strip: the last point is joined to the first only when the polyline repeats it.
    void DrawPolygon(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached) override;
    void FillPolygon(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached) override;
    // Quads textured from the bitmap's root image, uploaded once into the texture cache. A null
    // bitmap throws the failed result E_INVALIDARG; an unknown resize type the logic error.
    void DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<long>& target, ResizeType resize) override;
    // E_INVALIDARG unless source is an off-screen context of this kind.
    HRESULT DrawSurfacePart(const RCPtr<LRenderContextInfo>& source, const PointT<long>& position,
                            const RectT<long>& sourceRect) override;
    HRESULT ScrollSurface(const RCPtr<LRenderContextInfo>& context, const PointT<long>& offset) override;

    // Base, then the scissor box.
    void SetClipRect(const RectT<double>& clip) override;
    // Base, then the model-view translation.
    void Translate(const PointT<double>& offset) override;

    // Drops the cached objects not used since the previous purge.
    void PurgeCaches();

    // One textured quad of a bitmap draw: a rectangle of the root image onto a local one.
    struct BitmapQuad
    {
        RectT<float> mSource;
        RectT<float> mTarget;
    };
    // The quads that draw source (the bitmap's rectangle in its root image) into target. A source
    // of target's size is stretched whatever resize says; tiles run past the right and bottom edges
    // (the clip cuts them); an empty source or target tiles nothing. Throws the logic error for a
    // resize type that is none of the three.
    static std::vector<BitmapQuad> LayOutBitmap(const RectT<long>& source, const RectT<long>& target,
                                                ResizeType resize);

    // The millisecond clock purges are timed by (GetTickCount by default); the next purge is due
    // an interval after the clock's present time.
    using Clock = uint32_t (*)();
    void SetClock(Clock clock)
    {
        mClock = clock;
        mLastPurge = clock();
    }

    bool IsDoubleBuffered() const { return mPixelFormat->IsDoubleBuffered(); }
    bool IsSwapCopy() const { return mPixelFormat->IsSwapCopy(); }

private:
    static uint64_t PolylineKey(const PolylineT<float>& polyline) { return polyline.GetHandle(); }
    static uint64_t RectListKey(const ColorRectListT<float>& list) { return list.GetHandle(); }
    static uint32_t KeyBucket(const uint64_t& key) { return GetBits<8, 4, uint64_t>(key); }

    using PolylineCache = PurgableObjectCache<LGLDisplayList, PolylineT<float>, uint64_t,
                                              &LGLRenderer::PolylineKey, 8, &LGLRenderer::KeyBucket>;
    static uint32_t BitmapBucket(const uintptr_t& key) { return GetBits<8, 4, uintptr_t>(key); }
    using TextureCache = PurgableObjectCache<LGLTexture, ConstRCPtr<LBitmap>, uintptr_t, &LBitmap::GetHandle,
                                             8, &LGLRenderer::BitmapBucket>;
    using RectListCache = PurgableObjectCache<LGLDisplayList, ColorRectListT<float>, uint64_t,
                                              &LGLRenderer::RectListKey, 8, &LGLRenderer::KeyBucket>;

    // The ways of drawing a polyline; each has its own cache.
    enum class PolylineKind
    {
        Segments,
        Strip,
        Outline,
        Fill,
    };

    void InitGLState();
    // The scissor box for a rectangle in context coordinates, top left origin.
    void SetScissorRect(const RectT<double>& rect);
    void CopyBackToFront();
    LGLRenderContextInfo* CurrentGLContext() const;
    // The off-screen GL context behind context, else null.
    static LGLRenderContextInfo* OffScreenGLContext(const RCPtr<LRenderContextInfo>& context);

    void DrawPolylineAs(PolylineKind kind, const PolylineT<float>& polyline, const Color& color,
                        const PointT<float>& offset, const PointT<float>& scale, bool keepCached);
    void EmitPolyline(PolylineKind kind, const PolylineT<float>& polyline);
    PolylineCache& CacheOf(PolylineKind kind);
    // The list to compile into when keepCached finds none (null when the cached one was called).
    template <class Cache, class Source>
    RCPtr<LGLDisplayList> CallOrBeginCachedList(Cache& cache, const Source& source, bool changed,
                                                bool& called);

    RCPtr<LFontRenderer> mFontRenderer;
    std::unique_ptr<IGLSetupReporter> mOwnReporter;
    IGLSetupReporter* mReporter = nullptr;
    std::unique_ptr<LGLPixelFormat> mPixelFormat;
    HWND mWindow = nullptr;
    Clock mClock = nullptr;
    uint32_t mLastPurge = 0;
    PolylineCache mFillCache{kListCacheCapacity};
    PolylineCache mOutlineCache{kListCacheCapacity};
    PolylineCache mSegmentsCache{kListCacheCapacity};
    PolylineCache mStripCache{kListCacheCapacity};
    RectListCache mRectListCache{kListCacheCapacity};
    TextureCache mTextureCache{kTextureCacheCapacity};
};

} // namespace NB
