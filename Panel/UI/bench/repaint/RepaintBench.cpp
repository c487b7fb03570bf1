// The main window's full repaint, as the editor makes it: the editor's own "mainControl" from the
// editor's skin, strings and images (as the kit page window test's probe builds it), every editor
// control type, the real engine against the stand-in module, in a main window whose client area is
// 1024 x 700. Two pages are measured: the kit page as it shows first, and the instrument page with
// 20 zones in its first multi-sample (four velocity ranges of five zones).
//
// ours      the whole window invalidated and repainted at once (LRootWindow::InvalidateAndUpdate:
//           the paint message, the control tree drawn through the GDI+ renderer, the surface shown
//           in the window), timed from the invalidation to the end of the paint.
// baseline  the same frame drawn straight with GDI+: one frame of ours is recorded (every drawing
//           call the renderer is given, with the clip and origin it was given it in) and replayed
//           into one kept surface with fonts, brushes and pens made once and every bitmap drawn from
//           a GDI+ cached bitmap of it fitted to the size it is drawn at (made the first time, as our
//           renderer keeps its own), then shown in the window the way ours is shown.
// Calls of kinds the replay does not draw are counted and printed, so the baseline's cover shows.
//
// Prints, for each page: the goal (a median under 16 ms), min, median and max of ours and of the
// baseline, the ratio of the medians, the thread's CPU time per frame, and the machine's load before
// and after; Wine's start-up apart.
// Run by hand: tools/with-services tools/wine-run --display <build>/bin/RepaintBench.exe [FRAMES]
// (100 frames a measure by default).
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/TabControl.h"
#include "NBFramework/Renderer/Gdi/GDIRenderer.h"
#include "Panel/DeviceLink/bench/BenchSupport.h"
#include "Panel/EditorControls.h"
#include "Panel/UI/InstrumentPage/SampleControlPanel.h"
#include "Panel/UI/tests/window/EngineProbeHost.h"
#include "Panel/UI/tests/window/ProbeControls.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace NB;

namespace
{

constexpr double kGoalMedianMs = 16.0;
constexpr int kWarmUpFrames = 5;
// The instrument page's zones: kRanges velocity ranges of kZonesPerRange zones each.
constexpr int kRanges = 4;
constexpr int kZonesPerRange = 5;
// How often the bench looks at the program's state, and how long it waits for the engine, the drives
// and the zones' echo before it gives up.
constexpr UINT kStepMs = 100;
constexpr DWORD kPatienceMs = 30000;
// After the engine and the drives are there: the drives' first scan and the pages' first values.
constexpr DWORD kSettleMs = 2000;
constexpr wchar_t kDeviceViewPath[] = L"viewDevice";
constexpr wchar_t kInstrumentPageName[] = L"instrumentPage";

// Frames a measure; the program's first argument sets it.
int gFrames = 100;

// --- The recording ---------------------------------------------------------------------------------

// One drawing call as the renderer was given it, in window coordinates: the state's origin added,
// and the state's clip as it stood.
struct DrawCall
{
    enum Kind
    {
        kBitmap,
        kText,
        kFrameRect,
        kFillRect,
        kFillAndFrame,
        kLine,
        kPolyline,
        kPolygon,
        kFilledPolygon,
        kSegments,
        kOther,
    };
    Kind mKind = kOther;
    const char* mName = "";
    RectT<float> mClip;
    RectT<long> mRect;
    ResizeType mResize = ResizeType::Stretch;
    ConstRCPtr<LBitmap> mBitmap;
    String mText;
    ConstRCPtr<LFont> mFont;
    uint32_t mColor = 0;
    uint32_t mFrameColor = 0;
    float mLineWidth = 1.0f;
    bool mBlend = true;
    std::vector<Gdiplus::PointF> mPoints;
};

// The editor's renderer that also writes down what it is given while recording is on.
class LRecordingRenderer : public LGDIRenderer
{
public:
    static RCPtr<LRenderer> Create(const RectT<long>&, HWND) { return RCPtr<LRenderer>(new LRecordingRenderer); }
    static LRecordingRenderer* sLatest;

    LRecordingRenderer() { sLatest = this; }

    void StartRecording()
    {
        mCalls.clear();
        mRecording = true;
    }
    std::vector<DrawCall> StopRecording()
    {
        mRecording = false;
        return std::move(mCalls);
    }

    // While profiling: the time the renderer spends in each kind of call, and in starting and
    // finishing a paint (the surfaces made ready; the frame shown in the window), in ms.
    void StartProfiling()
    {
        mSpent.clear();
        mProfiling = true;
    }
    std::map<std::string, double> StopProfiling()
    {
        mProfiling = false;
        return std::move(mSpent);
    }

    HRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override
    {
        const Timed timed(*this, "paint start (surfaces ready)");
        return LGDIRenderer::RenderStart(context);
    }
    HRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override
    {
        const Timed timed(*this, "paint finish (shown in the window)");
        return LGDIRenderer::RenderFinish(context);
    }

    void DrawText(const String& text, const ConstRCPtr<LFont>& font, const PointT<long>& position,
                  const Color& color) override
    {
        if (DrawCall* call = Record(DrawCall::kText, "text"))
        {
            call->mText = text;
            call->mFont = font;
            call->mRect = Moved({position.x, position.y, 0, 0});
            call->mColor = color.ToARGB();
        }
        const Timed timed(*this, "text");
        LGDIRenderer::DrawText(text, font, position, color);
    }
    void DrawRect(const RectT<long>& rect, const Color& color, float lineWidth) override
    {
        if (DrawCall* call = Record(DrawCall::kFrameRect, "rect"))
        {
            call->mRect = Moved(rect);
            call->mColor = color.ToARGB();
            call->mLineWidth = lineWidth;
        }
        const Timed timed(*this, "rect");
        LGDIRenderer::DrawRect(rect, color, lineWidth);
    }
    void FillRect(const RectT<long>& rect, const Color& color, bool blend) override
    {
        if (DrawCall* call = Record(DrawCall::kFillRect, "fill"))
        {
            // An unblended fill is in surface coordinates and ignores the clip.
            call->mRect = blend ? Moved(rect) : rect;
            call->mColor = color.ToARGB();
            call->mBlend = blend;
        }
        const Timed timed(*this, blend ? "fill" : "fill (unblended)");
        LGDIRenderer::FillRect(rect, color, blend);
    }
    void FillAndFrameRect(const RectT<long>& rect, const Color& fill, const Color& frame,
                          float lineWidth) override
    {
        if (DrawCall* call = Record(DrawCall::kFillAndFrame, "fill and frame"))
        {
            call->mRect = Moved(rect);
            call->mColor = fill.ToARGB();
            call->mFrameColor = frame.ToARGB();
            call->mLineWidth = lineWidth;
        }
        const Timed timed(*this, "fill and frame");
        LGDIRenderer::FillAndFrameRect(rect, fill, frame, lineWidth);
    }
    void DrawLine(const PointT<float>& from, const PointT<float>& to, const Color& color,
                  float lineWidth) override
    {
        if (DrawCall* call = Record(DrawCall::kLine, "line"))
        {
            call->mPoints = {Moved(from.x, from.y), Moved(to.x, to.y)};
            call->mColor = color.ToARGB();
            call->mLineWidth = lineWidth;
        }
        const Timed timed(*this, "line");
        LGDIRenderer::DrawLine(from, to, color, lineWidth);
    }
    void DrawLineSegments(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                          const PointT<float>& scale, bool keepCached) override
    {
        RecordPolyline(DrawCall::kSegments, "segments", polyline, color, offset, scale);
        const Timed timed(*this, "segments");
        LGDIRenderer::DrawLineSegments(polyline, color, offset, scale, keepCached);
    }
    void DrawPolyline(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                      const PointT<float>& scale, bool keepCached) override
    {
        RecordPolyline(DrawCall::kPolyline, "polyline", polyline, color, offset, scale);
        const Timed timed(*this, "polyline");
        LGDIRenderer::DrawPolyline(polyline, color, offset, scale, keepCached);
    }
    void DrawPolygon(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached) override
    {
        RecordPolyline(DrawCall::kPolygon, "polygon", polyline, color, offset, scale);
        const Timed timed(*this, "polygon");
        LGDIRenderer::DrawPolygon(polyline, color, offset, scale, keepCached);
    }
    void FillPolygon(const PolylineT<float>& polyline, const Color& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached) override
    {
        RecordPolyline(DrawCall::kFilledPolygon, "filled polygon", polyline, color, offset, scale);
        const Timed timed(*this, "filled polygon");
        LGDIRenderer::FillPolygon(polyline, color, offset, scale, keepCached);
    }
    void DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<long>& target, ResizeType resize) override
    {
        if (DrawCall* call = Record(DrawCall::kBitmap, "bitmap"))
        {
            call->mBitmap = bitmap;
            call->mRect = Moved(target);
            call->mResize = resize;
        }
        const Timed timed(*this, "bitmap");
        LGDIRenderer::DrawBitmap(bitmap, target, resize);
    }
    void DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                           bool useCache) override
    {
        Record(DrawCall::kOther, "colour rectangle list");
        const Timed timed(*this, "colour rectangle list");
        LGDIRenderer::DrawColorRectList(list, offset, useCache);
    }
    HRESULT DrawSurfacePart(const RCPtr<LRenderContextInfo>& source, const PointT<long>& position,
                            const RectT<long>& sourceRect) override
    {
        Record(DrawCall::kOther, "surface part");
        const Timed timed(*this, "surface part");
        return LGDIRenderer::DrawSurfacePart(source, position, sourceRect);
    }
    HRESULT ScrollSurface(const RCPtr<LRenderContextInfo>& context, const PointT<long>& offset) override
    {
        Record(DrawCall::kOther, "surface scroll");
        const Timed timed(*this, "surface scroll");
        return LGDIRenderer::ScrollSurface(context, offset);
    }

private:
    // Adds the time from its making to its end to the kind's, while profiling.
    class Timed
    {
    public:
        Timed(LRecordingRenderer& renderer, const char* kind)
            : mRenderer(renderer), mKind(kind), mStart(Bench::Ticks())
        {
        }
        ~Timed()
        {
            if (mRenderer.mProfiling)
                mRenderer.mSpent[mKind] += Bench::TicksToMs(Bench::Ticks() - mStart);
        }

    private:
        LRecordingRenderer& mRenderer;
        const char* mKind;
        int64_t mStart;
    };

    // A new call with the current clip, or null while not recording (or outside a paint).
    DrawCall* Record(DrawCall::Kind kind, const char* name)
    {
        if (!mRecording || GetCurrentContext() == nullptr)
            return nullptr;
        const RenderState& state = GetCurrentRenderState();
        DrawCall call;
        call.mKind = kind;
        call.mName = name;
        call.mClip = {static_cast<float>(state.mOrigin.x + state.mClipRect.x),
                      static_cast<float>(state.mOrigin.y + state.mClipRect.y),
                      static_cast<float>(state.mClipRect.width), static_cast<float>(state.mClipRect.height)};
        mCalls.push_back(std::move(call));
        return &mCalls.back();
    }
    void RecordPolyline(DrawCall::Kind kind, const char* name, const PolylineT<float>& polyline,
                        const Color& color, const PointT<float>& offset, const PointT<float>& scale)
    {
        DrawCall* call = Record(kind, name);
        if (call == nullptr)
            return;
        for (int i = 0; i < polyline.GetCount(); ++i)
        {
            const PointT<float>& point = polyline.GetPoint(i);
            call->mPoints.push_back(Moved(offset.x + scale.x * point.x, offset.y + scale.y * point.y));
        }
        call->mColor = color.ToARGB();
        call->mLineWidth = polyline.GetLineWidth();
    }
    PointT<double> Origin() { return GetCurrentRenderState().mOrigin; }
    RectT<long> Moved(const RectT<long>& rect)
    {
        const PointT<double> origin = Origin();
        return {rect.x + std::lround(origin.x), rect.y + std::lround(origin.y), rect.width, rect.height};
    }
    Gdiplus::PointF Moved(float x, float y)
    {
        const PointT<double> origin = Origin();
        return {static_cast<float>(origin.x + x), static_cast<float>(origin.y + y)};
    }

    bool mRecording = false;
    std::vector<DrawCall> mCalls;
    bool mProfiling = false;
    std::map<std::string, double> mSpent;
};

LRecordingRenderer* LRecordingRenderer::sLatest = nullptr;

// --- The straight GDI+ replay ----------------------------------------------------------------------

class StraightGdiPlusPainter
{
public:
    StraightGdiPlusPainter(HWND window, long width, long height, std::vector<DrawCall> calls)
        : mWindow(window), mWidth(width), mHeight(height), mCalls(std::move(calls))
    {
        Gdiplus::GpBitmap* surface = nullptr;
        Gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, &surface);
        mSurface.reset(surface);
        Gdiplus::GpGraphics* graphics = nullptr;
        Gdip::GdipGetImageGraphicsContext(surface, &graphics);
        mGraphics.reset(graphics);
        Gdip::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighSpeed);
        Gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeNearestNeighbor);
        Gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHighSpeed);
    }

    // Calls of each kind the replay leaves out, by name.
    std::map<std::string, int> LeftOut() const
    {
        std::map<std::string, int> left;
        for (const DrawCall& call : mCalls)
        {
            if (call.mKind == DrawCall::kOther)
                ++left[call.mName];
        }
        return left;
    }

    // Every call, or only those of one kind (to see where a frame's time goes), then shown.
    void Paint(int onlyKind = -1)
    {
        Gdiplus::GpGraphics* graphics = mGraphics.get();
        Gdip::GdipResetClip(graphics);
        RectT<float> clip{-1, -1, -1, -1};
        for (const DrawCall& call : mCalls)
        {
            if (call.mKind == DrawCall::kOther || (onlyKind >= 0 && call.mKind != onlyKind))
                continue;
            if (call.mKind == DrawCall::kFillRect && !call.mBlend)
            {
                // Replaces the pixels, clip or not, as ours does.
                Gdip::GdipResetClip(graphics);
                clip = {-1, -1, -1, -1};
                Gdip::GdipSetCompositingMode(graphics, Gdiplus::CompositingModeSourceCopy);
                Gdip::GdipFillRectangleI(graphics, Brush(call.mColor), call.mRect.x, call.mRect.y,
                                         call.mRect.width, call.mRect.height);
                Gdip::GdipSetCompositingMode(graphics, Gdiplus::CompositingModeSourceOver);
                continue;
            }
            if (call.mClip.x != clip.x || call.mClip.y != clip.y || call.mClip.width != clip.width ||
                call.mClip.height != clip.height)
            {
                clip = call.mClip;
                Gdip::GdipSetClipRect(graphics, clip.x, clip.y, clip.width, clip.height, Gdiplus::CombineModeReplace);
            }
            Draw(call);
        }
        Gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
        Gdiplus::GpGraphics* windowGraphics = nullptr;
        if (Gdip::GdipCreateFromHWND(mWindow, &windowGraphics) != Gdiplus::Ok)
            return;
        Gdip::GdipDrawImagePointRectI(windowGraphics, mSurface.get(), 0, 0, 0, 0, mWidth, mHeight,
                                      Gdiplus::UnitPixel);
        Gdip::GdipDeleteGraphics(windowGraphics);
    }

private:
    void Draw(const DrawCall& call)
    {
        Gdiplus::GpGraphics* graphics = mGraphics.get();
        const RectT<long>& r = call.mRect;
        switch (call.mKind)
        {
        case DrawCall::kBitmap:
            if (Gdiplus::GpCachedBitmap* cached = Cached(call))
                Gdip::GdipDrawCachedBitmap(graphics, cached, r.x, r.y);
            break;
        case DrawCall::kText:
        {
            const Gdiplus::RectF layout(static_cast<float>(r.x), static_cast<float>(r.y - 1), 0, 0);
            Gdip::GdipDrawString(graphics, call.mText.GetData(), -1, Font(*call.mFont), &layout, nullptr,
                                 Brush(call.mColor));
            break;
        }
        case DrawCall::kFrameRect:
            Gdip::GdipDrawRectangleI(graphics, Pen(call.mColor, call.mLineWidth), r.x, r.y, r.width, r.height);
            break;
        case DrawCall::kFillRect:
            Gdip::GdipFillRectangleI(graphics, Brush(call.mColor), r.x, r.y, r.width, r.height);
            break;
        case DrawCall::kFillAndFrame:
            Gdip::GdipFillRectangleI(graphics, Brush(call.mColor), r.x, r.y, r.width, r.height);
            Gdip::GdipDrawRectangleI(graphics, Pen(call.mFrameColor, call.mLineWidth), r.x, r.y, r.width,
                                     r.height);
            break;
        case DrawCall::kLine:
        case DrawCall::kPolyline:
            Gdip::GdipDrawLines(graphics, Pen(call.mColor, call.mLineWidth), call.mPoints.data(),
                                static_cast<INT>(call.mPoints.size()));
            break;
        case DrawCall::kSegments:
            for (size_t i = 0; i + 1 < call.mPoints.size(); i += 2)
                Gdip::GdipDrawLine(graphics, Pen(call.mColor, call.mLineWidth), call.mPoints[i].X,
                                   call.mPoints[i].Y, call.mPoints[i + 1].X, call.mPoints[i + 1].Y);
            break;
        case DrawCall::kPolygon:
            Gdip::GdipDrawPolygon(graphics, Pen(call.mColor, call.mLineWidth), call.mPoints.data(),
                                  static_cast<INT>(call.mPoints.size()));
            break;
        case DrawCall::kFilledPolygon:
            Gdip::GdipFillPolygon(graphics, Brush(call.mColor), call.mPoints.data(),
                                  static_cast<INT>(call.mPoints.size()), Gdiplus::FillModeAlternate);
            break;
        case DrawCall::kOther:
            break;
        }
    }

    Gdiplus::GpBrush* Brush(uint32_t argb)
    {
        GdipPtr<Gdiplus::GpBrush>& slot = mBrushes[argb];
        if (!slot)
        {
            Gdiplus::GpSolidFill* brush = nullptr;
            Gdip::GdipCreateSolidFill(argb, &brush);
            slot.reset(brush);
        }
        return slot.get();
    }
    Gdiplus::GpPen* Pen(uint32_t argb, float width)
    {
        GdipPtr<Gdiplus::GpPen>& slot = mPens[{argb, width}];
        if (!slot)
        {
            Gdiplus::GpPen* pen = nullptr;
            Gdip::GdipCreatePen1(argb, width, Gdiplus::UnitWorld, &pen);
            slot.reset(pen);
        }
        return slot.get();
    }
    Gdiplus::GpFont* Font(const LFont& font)
    {
        GdipPtr<Gdiplus::GpFont>& slot = mFonts[{std::wstring(font.GetFace().GetData()), font.GetSize(), font.GetStyle()}];
        if (!slot)
        {
            Gdiplus::GpFontFamily* family = nullptr;
            if (Gdip::GdipCreateFontFamilyFromName(font.GetFace().GetData(), nullptr, &family) != Gdiplus::Ok)
                Gdip::GdipGetGenericFontFamilySansSerif(&family);
            Gdiplus::GpFont* made = nullptr;
            Gdip::GdipCreateFont(family, font.GetSize(), font.GetStyle() & 0xF, Gdiplus::UnitPoint, &made);
            Gdip::GdipDeleteFontFamily(family);
            slot.reset(made);
        }
        return slot.get();
    }

    // The call's bitmap fitted to its target's size as its resize type asks, made the first time.
    Gdiplus::GpCachedBitmap* Cached(const DrawCall& call)
    {
        const RectT<long>& target = call.mRect;
        if (!call.mBitmap || target.width <= 0 || target.height <= 0)
            return nullptr;
        GdipPtr<Gdiplus::GpCachedBitmap>& slot =
            mBitmaps[{call.mBitmap.Get(), target.width, target.height, static_cast<int>(call.mResize)}];
        if (slot)
            return slot.get();
        Gdiplus::GpBitmap* scratch = nullptr;
        if (Gdip::GdipCreateBitmapFromScan0(target.width, target.height, 0, PixelFormat32bppPARGB, nullptr,
                                            &scratch) != Gdiplus::Ok)
            return nullptr;
        const GdipPtr<Gdiplus::GpImage> scratchImage(scratch);
        Gdiplus::GpGraphics* rawGraphics = nullptr;
        if (Gdip::GdipGetImageGraphicsContext(scratch, &rawGraphics) != Gdiplus::Ok)
            return nullptr;
        {
            const GdipPtr<Gdiplus::GpGraphics> graphics(rawGraphics);
            Gdip::GdipSetInterpolationMode(rawGraphics, Gdiplus::InterpolationModeNearestNeighbor);
            Gdip::GdipSetPixelOffsetMode(rawGraphics, Gdiplus::PixelOffsetModeHighSpeed);
            FitInto(rawGraphics, *call.mBitmap, target.width, target.height, call.mResize);
        }
        Gdiplus::GpCachedBitmap* cached = nullptr;
        if (Gdip::GdipCreateCachedBitmap(scratch, mGraphics.get(), &cached) != Gdiplus::Ok)
            return nullptr;
        slot.reset(cached);
        return cached;
    }
    static void FitInto(Gdiplus::GpGraphics* graphics, const LBitmap& bitmap, long width, long height,
                        ResizeType resize)
    {
        const RectT<int32_t>& source = bitmap.GetRect();
        Gdiplus::GpImage* image = bitmap.GetRootImage();
        if (resize == ResizeType::Stretch || (source.width == width && source.height == height))
        {
            Gdip::GdipDrawImageRectRectI(graphics, image, 0, 0, width, height, source.x, source.y, source.width,
                                         source.height, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
            return;
        }
        if (resize == ResizeType::Center)
        {
            Gdip::GdipDrawImageRectRectI(graphics, image, (width - source.width) / 2, (height - source.height) / 2,
                                         source.width, source.height, source.x, source.y, source.width,
                                         source.height, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
            return;
        }
        for (long y = 0; source.height > 0 && y < height; y += source.height)
        {
            for (long x = 0; source.width > 0 && x < width; x += source.width)
                Gdip::GdipDrawImageRectRectI(graphics, image, x, y, source.width, source.height, source.x,
                                             source.y, source.width, source.height, Gdiplus::UnitPixel, nullptr,
                                             nullptr, nullptr);
        }
    }

    HWND mWindow;
    long mWidth;
    long mHeight;
    std::vector<DrawCall> mCalls;
    GdipPtr<Gdiplus::GpImage> mSurface;
    GdipPtr<Gdiplus::GpGraphics> mGraphics;
    std::map<uint32_t, GdipPtr<Gdiplus::GpBrush>> mBrushes;
    std::map<std::pair<uint32_t, float>, GdipPtr<Gdiplus::GpPen>> mPens;
    std::map<std::tuple<std::wstring, float, int32_t>, GdipPtr<Gdiplus::GpFont>> mFonts;
    std::map<std::tuple<const LBitmap*, long, long, int>, GdipPtr<Gdiplus::GpCachedBitmap>> mBitmaps;
};

// --- Timing ------------------------------------------------------------------------------------------

// The thread's CPU time (user and kernel) in milliseconds; per frame too coarse, so taken over all
// frames of a measure.
double ThreadCpuMs()
{
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ms = [](const FILETIME& time)
    { return ((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

// Frames of paint, after a few to warm the caches: the wall time of each, and the mean CPU time.
std::vector<double> TimeFrames(int frames, const std::function<void()>& paint, double& cpuPerFrame)
{
    for (int warm = 0; warm < kWarmUpFrames; ++warm)
        paint();
    std::vector<double> times;
    const double cpuStart = ThreadCpuMs();
    for (int frame = 0; frame < frames; ++frame)
    {
        const int64_t start = Bench::Ticks();
        paint();
        times.push_back(Bench::TicksToMs(Bench::Ticks() - start));
    }
    cpuPerFrame = (ThreadCpuMs() - cpuStart) / frames;
    return times;
}

// Ours and the baseline of one page, with the goal and the ratio.
void MeasurePage(const char* page, OSWindow& window, int frames)
{
    LRecordingRenderer* recorder = LRecordingRenderer::sLatest;
    const RCPtr<LRootWindow> root = window.GetRootWindow();
    std::printf("%s (client %ld x %ld), load %s\n", page, root->GetClientSize().x, root->GetClientSize().y,
                Bench::LoadAverage().c_str());
    double oursCpu = 0;
    const Bench::Figures ours = Bench::PrintFigures(
        "ours: full repaint of the main window", TimeFrames(frames, [&] { root->InvalidateAndUpdate(); }, oursCpu),
        "ms");
    // Where ours spends a frame: the renderer's calls by kind, and what is left (the control tree's
    // own work, the paint message).
    recorder->StartProfiling();
    const int64_t profileStart = Bench::Ticks();
    for (int frame = 0; frame < frames; ++frame)
        root->InvalidateAndUpdate();
    const double profiledMs = Bench::TicksToMs(Bench::Ticks() - profileStart) / frames;
    double spentInRenderer = 0;
    std::printf("  ours, per frame (mean of %d): %.3f ms, of which\n", frames, profiledMs);
    for (const auto& [kind, spent] : recorder->StopProfiling())
    {
        std::printf("    %-40s %9.3f ms\n", kind.c_str(), spent / frames);
        spentInRenderer += spent / frames;
    }
    std::printf("    %-40s %9.3f ms\n", "the rest (control tree, paint message)", profiledMs - spentInRenderer);
    recorder->StartRecording();
    root->InvalidateAndUpdate();
    std::vector<DrawCall> calls = recorder->StopRecording();
    std::map<std::string, int> kinds;
    std::map<std::string, int> kindsByName;
    for (const DrawCall& call : calls)
    {
        ++kinds[call.mName];
        if (call.mKind != DrawCall::kOther)
            kindsByName[call.mName] = call.mKind;
    }
    std::printf("  one frame's calls: %zu (", calls.size());
    const char* separator = "";
    for (const auto& [name, count] : kinds)
    {
        std::printf("%s%s %d", separator, name.c_str(), count);
        separator = ", ";
    }
    std::printf(")\n");
    // What the fills cover: the pixels each kind of fill touches in one frame.
    double unblended = 0;
    double translucent = 0;
    double opaque = 0;
    for (const DrawCall& call : calls)
    {
        if (call.mKind != DrawCall::kFillRect)
            continue;
        const double area = static_cast<double>(call.mRect.width) * call.mRect.height;
        (!call.mBlend ? unblended : (call.mColor >> 24) == 0xFF ? opaque : translucent) += area;
    }
    std::printf("  fills' pixels (in screens of the client's size): unblended %.2f, translucent %.2f, opaque %.2f\n",
                unblended / (root->GetClientSize().x * root->GetClientSize().y),
                translucent / (root->GetClientSize().x * root->GetClientSize().y),
                opaque / (root->GetClientSize().x * root->GetClientSize().y));
    StraightGdiPlusPainter baseline(window.GetHandle(), root->GetClientSize().x, root->GetClientSize().y,
                                    std::move(calls));
    for (const auto& [name, count] : baseline.LeftOut())
        std::printf("  not replayed by the baseline: %s %d\n", name.c_str(), count);
    double baselineCpu = 0;
    const Bench::Figures straight = Bench::PrintFigures(
        "baseline: the same calls straight to GDI+", TimeFrames(frames, [&] { baseline.Paint(); }, baselineCpu),
        "ms");
    std::printf("  CPU per frame: ours %.3f ms, baseline %.3f ms\n", oursCpu, baselineCpu);
    // Where the baseline's time goes: the same frame with the calls of one kind alone.
    for (const auto& [name, kind] : kindsByName)
    {
        double cpu = 0;
        const std::string what = "baseline, " + name + " calls alone";
        Bench::PrintFigures(what.c_str(), TimeFrames(frames, [&, kind = kind] { baseline.Paint(kind); }, cpu), "ms");
    }
    Bench::PrintRatio("ours / baseline", ours, straight);
    std::printf("  goal: median under %.0f ms: %s (median %.3f)\n", kGoalMedianMs,
                ours.mMedian < kGoalMedianMs ? "met" : "NOT met", ours.mMedian);
    std::fflush(stdout);
}

// --- The program ---------------------------------------------------------------------------------------

// The files of each kind on the user drive, and the name of the sample file number.
constexpr int kBrowserFiles = 12;
std::wstring SampleName(int number) { return L"Snare " + std::to_wstring(number) + L".wav"; }

// The control of type T at or below control, depth first; null when there is none.
template <class T>
RCPtr<T> FindOfType(LControl* control)
{
    if (control == nullptr)
        return nullptr;
    if (T* found = dynamic_cast<T*>(control))
        return RCPtr<T>(found);
    const LControl::ChildControlList& children = control->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        if (RCPtr<T> found = FindOfType<T>(children.GetAt(i, LControl::ChildControlList::kInsertionOrder)))
            return found;
    }
    return nullptr;
}

class RepaintBenchHost : public EditorTest::EngineProbeHost
{
public:
    RepaintBenchHost() : EngineProbeHost(L"Kestro Editor", L"mainControl") {}

    bool InitInstance() override
    {
        // The main window's renderer is the editor's, able to record one frame.
        LRenderer::SetCreator(LRenderer::kGdiPlus, &LRecordingRenderer::Create);
        return EngineProbeHost::InitInstance();
    }

    int ExitInstance() override
    {
        if (mTimer != 0)
            KillTimer(nullptr, mTimer);
        sHost = nullptr;
        return EngineProbeHost::ExitInstance();
    }

protected:
    void RegisterEditorTypes(LControlFactory& factory) override { RegisterEditorControlTypes(factory); }
    // The user drive holds a few instruments and samples, so that the browsers show rows.
    void BeforeEngineStarts() override
    {
        if (!mDrives.Give({L"INSTRUMENTS", L"KITS", L"SAMPLES"}))
            return;
        for (int i = 1; i <= kBrowserFiles; ++i)
        {
            for (const std::wstring& file : {L"INSTRUMENTS\\Instrument " + std::to_wstring(i) + L".kin",
                                             L"SAMPLES\\" + SampleName(i)})
            {
                const HANDLE made = CreateFileW((mDrives.DriveB().Root() + file).c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
                if (made != INVALID_HANDLE_VALUE)
                    CloseHandle(made);
            }
        }
    }
    void PlaceWindow(OSWindow& window) override { EditorTest::PlaceAtMainControlSize(window); }
    void OnWindowShown(OSWindow& window) override
    {
        mWindow = &window;
        sHost = this;
        mStarted = GetTickCount64();
        mTimer = SetTimer(nullptr, 0, kStepMs, &RepaintBenchHost::OnStep);
    }

private:
    enum class Stage
    {
        Starting,
        Settling,
        Zones,
        Done,
    };

    static void CALLBACK OnStep(HWND, UINT, UINT_PTR, DWORD)
    {
        if (sHost != nullptr)
            sHost->Step();
    }

    void Step()
    {
        LRootModuleEngine* engine = GetEngine();
        const ULONGLONG now = GetTickCount64();
        if (mStage == Stage::Starting)
        {
            if (engine != nullptr && engine->IsConnected() && !engine->GetRootB().IsEmpty())
            {
                mStage = Stage::Settling;
                mStarted = now;
            }
            else if (now - mStarted > kPatienceMs)
                Finish("the engine did not connect or found no drives");
        }
        else if (mStage == Stage::Settling && now - mStarted > kSettleMs)
        {
            KillTimer(nullptr, mTimer);
            mTimer = 0;
            MeasurePage("kit page", *mWindow, gFrames);
            if (!ShowInstrumentWithZones())
                return;
            mStage = Stage::Zones;
            mStarted = now;
            mTimer = SetTimer(nullptr, 0, kStepMs, &RepaintBenchHost::OnStep);
        }
        else if (mStage == Stage::Zones)
        {
            if (mSampleControl && mSampleControl->GetVelocityRangeListBox() &&
                mSampleControl->GetVelocityRangeListBox()->GetItemCount() == kRanges &&
                now - mStarted > kSettleMs)
            {
                KillTimer(nullptr, mTimer);
                mTimer = 0;
                MeasurePage("instrument page, 20 zones", *mWindow, gFrames);
                Finish(nullptr);
            }
            else if (now - mStarted > kPatienceMs)
                Finish("the instrument page did not show its zones");
        }
    }

    // The instrument page shown, and its first multi-sample given its zones; false (after Finish)
    // when a step failed.
    bool ShowInstrumentWithZones()
    {
        const RCPtr<LControl> top(mWindow->GetRootWindow()->GetTopControl());
        const RCPtr<LTabControl> tabs =
            RCPtr<LTabControl>::CastFrom(EditorTest::FindPath(top, std::wstring(kDeviceViewPath) + L"/tabControl"));
        if (!tabs || tabs->SelectTab(kInstrumentPageName) < 0)
        {
            Finish("no instrument page");
            return false;
        }
        mSampleControl = FindOfType<LSampleControlPanel>(tabs->GetPageByName(kInstrumentPageName).Get());
        if (!mSampleControl)
        {
            Finish("no sample control panel");
            return false;
        }
        const uint8_t width = 128 / kRanges;
        for (int range = 0; range < kRanges; ++range)
        {
            const uint8_t low = static_cast<uint8_t>(range * width);
            const uint8_t high = static_cast<uint8_t>(range == kRanges - 1 ? 127 : low + width - 1);
            for (int zone = 0; zone < kZonesPerRange; ++zone)
            {
                const std::wstring path = mDrives.DriveB().Root() + L"SAMPLES\\" + SampleName(zone + 1);
                if (mSampleControl->AddZone(String(path.c_str()), low, high, Variant(static_cast<uint8_t>(zone)),
                                            Variant(static_cast<uint8_t>(100))) < 0)
                {
                    Finish("a zone was refused");
                    return false;
                }
            }
        }
        return true;
    }

    // Ends the program; failure (when not null) is printed first.
    void Finish(const char* failure)
    {
        if (mTimer != 0)
            KillTimer(nullptr, mTimer);
        mTimer = 0;
        mStage = Stage::Done;
        if (failure != nullptr)
            std::printf("failed: %s\n", failure);
        std::printf("load at the end: %s\n", Bench::LoadAverage().c_str());
        std::fflush(stdout);
        PostMessageW(mWindow->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    static RepaintBenchHost* sHost;
    EditorTest::ProbeDrives mDrives{L"repaintA", L"repaintB"};
    OSWindow* mWindow = nullptr;
    UINT_PTR mTimer = 0;
    Stage mStage = Stage::Starting;
    ULONGLONG mStarted = 0;
    RCPtr<LSampleControlPanel> mSampleControl;
};

RepaintBenchHost* RepaintBenchHost::sHost = nullptr;

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        gFrames = std::max(1, std::atoi(argv[1]));
    Bench::PrintHeader("Full repaint of the main window (editor's skin, stand-in module)");
    RepaintBenchHost host;
    return host.RunPhases();
}
