// Full repaints of a 1024 x 700 off-screen surface with what a busy editor screen holds: 500
// skinned rectangles (a skin bitmap stretched to the control's size, with a frame), 200 texts and 50
// bitmaps (icons, centred or tiled). The editor repaints on a 33 ms timer.
//
// Two painters draw the same scene, one after the other in this process, on one thread:
//   ours      LGDIRenderer through an LGDIRenderContextInfo whose whole viewport is dirty, so each
//             frame remakes its surfaces as a window's full repaint does;
//   baseline  the same calls made straight to GDI+ on one kept surface: fonts, pens and brushes
//             made once, every bitmap drawn from a GDI+ cached bitmap of its image at the size it is
//             drawn (made the first time, as ours keeps its own cache of bitmaps by image and size).
// The ours-* lines paint one part of the scene each (with the surfaces' remaking at the start of
// each frame). A last pair measures clearing the whole surface unblended: ours (locked bits) against setting
// each pixel through GDI+, which is what the unblended fill did before.
//
// Output: one line per measure, "measure NAME frames N ms min MIN median MED max MAX cpu-mean CPU"
// (wall milliseconds per frame, and the thread's CPU milliseconds per frame over all frames).
// Usage: GdiRendererBench [FRAMES]   (--empty: start and stop GDI+ only, for Wine's start-up time)

#include "NBFramework/Renderer/Gdi/GDIRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr long kWidth = 1024;
constexpr long kHeight = 700;
constexpr int kRects = 500;
constexpr int kTexts = 200;
constexpr int kBitmaps = 50;
constexpr int kWarmUpFrames = 5;

struct SceneItem
{
    NB::RectT<long> rect;
    int image = 0;
    NB::ResizeType resize = NB::ResizeType::Stretch;
};

// A fixed pseudo-random scene, the same for both painters.
struct Scene
{
    std::vector<NB::ConstRCPtr<NB::LBitmap>> skins;
    std::vector<NB::ConstRCPtr<NB::LBitmap>> icons;
    std::vector<SceneItem> rects;
    std::vector<SceneItem> bitmaps;
    std::vector<NB::PointT<long>> textPositions;
    std::vector<NB::String> texts;
    NB::ConstRCPtr<NB::LFont> font;
    NB::Color frame;
    NB::Color textColor;

    Scene()
    {
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t range)
        {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<long>((seed >> 8) % range);
        };
        for (uint32_t argb : {0xFF404850u, 0xFF606870u, 0xFF283038u, 0xC0A0A8B0u, 0xFF8090A0u, 0xFF202020u})
        {
            NB::Color color;
            color.SetARGB(argb);
            skins.push_back(NB::LBitmap::CreateFilledBitmap({32, 24}, color));
        }
        for (uint32_t argb : {0xFFE0C040u, 0xFF40C0E0u, 0x80FF4040u, 0xFF40E040u})
        {
            NB::Color color;
            color.SetARGB(argb);
            icons.push_back(NB::LBitmap::CreateFilledBitmap({16, 16}, color));
        }
        // Controls come in a few sizes (buttons, knobs, pads), as in a skin.
        const NB::PointT<long> sizes[] = {{60, 22}, {40, 40},  {90, 24}, {120, 60},
                                          {24, 24}, {200, 30}, {32, 96}};
        for (int index = 0; index < kRects; ++index)
        {
            const NB::PointT<long> size = sizes[next(7)];
            rects.push_back({{next(kWidth - size.x), next(kHeight - size.y), size.x, size.y},
                             static_cast<int>(next(static_cast<uint32_t>(skins.size())))});
        }
        for (int index = 0; index < kBitmaps; ++index)
        {
            const bool tile = index % 5 == 0;
            const long side = tile ? 48 : 24;
            bitmaps.push_back({{next(kWidth - side), next(kHeight - side), side, side},
                               static_cast<int>(next(static_cast<uint32_t>(icons.size()))),
                               tile ? NB::ResizeType::Tile : NB::ResizeType::Center});
        }
        const wchar_t* labels[] = {L"Kick",  L"Snare Rim",    L"Hi-Hat Pedal",
                                   L"Tom 3", L"Crash 2 Edge", L"Level -6.0 dB"};
        for (int index = 0; index < kTexts; ++index)
        {
            textPositions.push_back({next(kWidth - 100), next(kHeight - 16)});
            texts.push_back(labels[next(6)]);
        }
        font = NB::LFont::FindOrCreate(L"Arial", 9, 0);
        frame.SetARGB(0xFF101010u);
        textColor.SetARGB(0xFFF0F0F0u);
    }
};

double Milliseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    static const double frequency = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return (end.QuadPart - start.QuadPart) * 1000.0 / frequency;
}

// The thread's CPU time (user and kernel) in milliseconds. Per frame it is too coarse (the system
// counts it in scheduler ticks), so it is taken over all frames of a measure: on a loaded machine it
// shows the frame's own cost apart from the time spent waiting for a core.
double ThreadCpuMilliseconds()
{
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& time)
    { return ((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

double sCpuPerFrame = 0;

void Report(const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median = n % 2 != 0 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("measure %s frames %zu ms min %.3f median %.3f max %.3f cpu-mean %.3f\n", name, n,
                times.front(), median, times.back(), sCpuPerFrame);
    std::fflush(stdout);
}

std::vector<double> TimeFrames(int frames, const std::function<void()>& paint)
{
    for (int warm = 0; warm < kWarmUpFrames; ++warm)
        paint();
    std::vector<double> times;
    const double cpuStart = ThreadCpuMilliseconds();
    for (int frame = 0; frame < frames; ++frame)
    {
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        paint();
        QueryPerformanceCounter(&end);
        times.push_back(Milliseconds(start, end));
    }
    sCpuPerFrame = (ThreadCpuMilliseconds() - cpuStart) / frames;
    return times;
}

// What a frame paints; the parts alone show where a frame's time goes.
enum Parts
{
    kSkins = 1,
    kFrames = 2,
    kIcons = 4,
    kLabels = 8,
    kEverything = 15,
};

void PaintOurs(NB::LGDIRenderer& renderer, const NB::RCPtr<NB::LRenderContextInfo>& context,
               const Scene& scene, int parts)
{
    context->GetDirtyRegion().Clear();
    context->GetDirtyRegion().AddRect(RECT{0, 0, kWidth, kHeight});
    renderer.RenderStart(context);
    for (const SceneItem& item : scene.rects)
    {
        if (parts & kSkins)
            renderer.DrawBitmap(scene.skins[item.image], item.rect, NB::ResizeType::Stretch);
        if (parts & kFrames)
            renderer.DrawRect(item.rect, scene.frame, 1.0f);
    }
    for (const SceneItem& item : scene.bitmaps)
    {
        if (parts & kIcons)
            renderer.DrawBitmap(scene.icons[item.image], item.rect, item.resize);
    }
    for (size_t index = 0; index < scene.texts.size(); ++index)
    {
        if (parts & kLabels)
            renderer.DrawText(scene.texts[index], scene.font, scene.textPositions[index], scene.textColor);
    }
    renderer.RenderFinish(context);
}

// The straight GDI+ painter: what a window would do without the renderer, with GDI+'s own cached
// bitmaps in place of the renderer's.
class BaselinePainter
{
public:
    explicit BaselinePainter(const Scene& scene) : mScene(scene)
    {
        NB::Gdip::GdipCreateBitmapFromScan0(kWidth, kHeight, 0, PixelFormat32bppPARGB, nullptr, &mSurface);
        NB::Gdip::GdipGetImageGraphicsContext(mSurface, &mGraphics);
        NB::Gdip::GdipSetSmoothingMode(mGraphics, Gdiplus::SmoothingModeHighSpeed);
        NB::Gdip::GdipSetInterpolationMode(mGraphics, Gdiplus::InterpolationModeNearestNeighbor);
        NB::Gdip::GdipSetPixelOffsetMode(mGraphics, Gdiplus::PixelOffsetModeHighSpeed);
        Gdiplus::GpFontFamily* family = nullptr;
        NB::Gdip::GdipCreateFontFamilyFromName(L"Arial", nullptr, &family);
        NB::Gdip::GdipCreateFont(family, 9, 0, Gdiplus::UnitPoint, &mFont);
        NB::Gdip::GdipDeleteFontFamily(family);
        NB::Gdip::GdipCreatePen1(scene.frame.ToARGB(), 1.0f, Gdiplus::UnitWorld, &mPen);
        Gdiplus::GpSolidFill* brush = nullptr;
        NB::Gdip::GdipCreateSolidFill(scene.textColor.ToARGB(), &brush);
        mTextBrush = brush;
    }
    ~BaselinePainter()
    {
        mCache.clear();
        NB::Gdip::GdipDeleteBrush(mTextBrush);
        NB::Gdip::GdipDeletePen(mPen);
        NB::Gdip::GdipDeleteFont(mFont);
        NB::Gdip::GdipDeleteGraphics(mGraphics);
        NB::Gdip::GdipDisposeImage(mSurface);
    }

    void Paint()
    {
        NB::Gdip::GdipGraphicsClear(mGraphics, 0);
        for (const SceneItem& item : mScene.rects)
        {
            DrawImage(*mScene.skins[item.image], item.rect);
            NB::Gdip::GdipDrawRectangleI(mGraphics, mPen, item.rect.x, item.rect.y, item.rect.width,
                                         item.rect.height);
        }
        for (const SceneItem& item : mScene.bitmaps)
            DrawIcon(*mScene.icons[item.image], item);
        for (size_t index = 0; index < mScene.texts.size(); ++index)
        {
            const Gdiplus::RectF layout(static_cast<float>(mScene.textPositions[index].x),
                                        static_cast<float>(mScene.textPositions[index].y - 1), 0, 0);
            NB::Gdip::GdipDrawString(mGraphics, mScene.texts[index].GetData(), -1, mFont, &layout, nullptr,
                                     mTextBrush);
        }
        NB::Gdip::GdipFlush(mGraphics, Gdiplus::FlushIntentionSync);
    }

private:
    // One cached bitmap for each image, size and way of filling it; key: image, width, height, resize.
    using CacheKey = std::tuple<const NB::LBitmap*, long, long, int>;

    // The cached bitmap of width x height that draw fills (at 0,0), made on first use.
    Gdiplus::GpCachedBitmap* Cached(const CacheKey& key,
                                    const std::function<void(Gdiplus::GpGraphics*)>& draw)
    {
        NB::GdipPtr<Gdiplus::GpCachedBitmap>& slot = mCache[key];
        if (slot)
            return slot.get();
        Gdiplus::GpBitmap* scratch = nullptr;
        if (NB::Gdip::GdipCreateBitmapFromScan0(std::get<1>(key), std::get<2>(key), 0, PixelFormat32bppPARGB,
                                                nullptr, &scratch) != Gdiplus::Ok)
            return nullptr;
        const NB::GdipPtr<Gdiplus::GpImage> scratchImage(scratch);
        Gdiplus::GpGraphics* graphics = nullptr;
        if (NB::Gdip::GdipGetImageGraphicsContext(scratch, &graphics) != Gdiplus::Ok)
            return nullptr;
        {
            const NB::GdipPtr<Gdiplus::GpGraphics> owned(graphics);
            NB::Gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeNearestNeighbor);
            NB::Gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHighSpeed);
            draw(graphics);
        }
        Gdiplus::GpCachedBitmap* cached = nullptr;
        if (NB::Gdip::GdipCreateCachedBitmap(scratch, mGraphics, &cached) != Gdiplus::Ok)
            return nullptr;
        slot.reset(cached);
        return cached;
    }

    void DrawCached(Gdiplus::GpCachedBitmap* cached, long x, long y)
    {
        if (cached != nullptr)
            NB::Gdip::GdipDrawCachedBitmap(mGraphics, cached, x, y);
    }

    void DrawImage(const NB::LBitmap& bitmap, const NB::RectT<long>& target)
    {
        DrawCached(Cached({&bitmap, target.width, target.height, -1},
                          [&](Gdiplus::GpGraphics* graphics)
                          {
                              NB::Gdip::GdipDrawImageRectRectI(graphics, bitmap.GetRootImage(), 0, 0,
                                                               target.width, target.height, 0, 0,
                                                               bitmap.GetWidth(), bitmap.GetHeight(),
                                                               Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
                          }),
                   target.x, target.y);
    }
    void DrawIcon(const NB::LBitmap& bitmap, const SceneItem& item)
    {
        const CacheKey key{&bitmap, item.rect.width, item.rect.height, static_cast<int>(item.resize)};
        DrawCached(Cached(key,
                          [&](Gdiplus::GpGraphics* graphics)
                          {
                              if (item.resize == NB::ResizeType::Center)
                              {
                                  NB::Gdip::GdipDrawImageRectI(graphics, bitmap.GetRootImage(),
                                                               (item.rect.width - bitmap.GetWidth()) / 2,
                                                               (item.rect.height - bitmap.GetHeight()) / 2,
                                                               bitmap.GetWidth(), bitmap.GetHeight());
                                  return;
                              }
                              for (long y = 0; y < item.rect.height; y += bitmap.GetHeight())
                              {
                                  for (long x = 0; x < item.rect.width; x += bitmap.GetWidth())
                                      NB::Gdip::GdipDrawImageRectI(graphics, bitmap.GetRootImage(), x, y,
                                                                   bitmap.GetWidth(), bitmap.GetHeight());
                              }
                          }),
                   item.rect.x, item.rect.y);
    }

    std::map<CacheKey, NB::GdipPtr<Gdiplus::GpCachedBitmap>> mCache;
    const Scene& mScene;
    Gdiplus::GpBitmap* mSurface = nullptr;
    Gdiplus::GpGraphics* mGraphics = nullptr;
    Gdiplus::GpFont* mFont = nullptr;
    Gdiplus::GpPen* mPen = nullptr;
    Gdiplus::GpBrush* mTextBrush = nullptr;
};

// The unblended clear of a whole surface pixel by pixel, as GDI+ sets single pixels.
void ClearPixelByPixel(Gdiplus::GpBitmap* surface)
{
    for (long y = 0; y < kHeight; ++y)
    {
        for (long x = 0; x < kWidth; ++x)
            NB::Gdip::GdipBitmapSetPixel(surface, x, y, 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
    {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    if (argc > 1 && std::string(argv[1]) == "--empty")
    {
        Gdiplus::GdiplusShutdown(token);
        return 0;
    }
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    {
        const Scene scene;
        NB::LGDIRenderer renderer;
        NB::RCPtr<NB::LRenderContextInfo> context;
        renderer.InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, context);
        Report("ours", TimeFrames(frames, [&] { PaintOurs(renderer, context, scene, kEverything); }));
        const struct
        {
            const char* name;
            int parts;
        } partMeasures[] = {{"ours-skins", kSkins},
                            {"ours-frames", kFrames},
                            {"ours-icons", kIcons},
                            {"ours-texts", kLabels}};
        for (const auto& part : partMeasures)
            Report(part.name, TimeFrames(frames, [&] { PaintOurs(renderer, context, scene, part.parts); }));
        {
            BaselinePainter baseline(scene);
            Report("baseline", TimeFrames(frames, [&] { baseline.Paint(); }));
        }
        const NB::Color clear;
        Report("clear-ours", TimeFrames(frames,
                                        [&]
                                        {
                                            renderer.RenderStart(context);
                                            renderer.FillRect({0, 0, kWidth, kHeight}, clear, false);
                                            renderer.RenderFinish(context);
                                        }));
        auto* surface =
            static_cast<NB::LGDIRenderContextInfo&>(*context.GetMutable_()).GetFrontSurface()->GetBitmap();
        Report("clear-pixels", TimeFrames(std::max(1, frames / 20), [&] { ClearPixelByPixel(surface); }));
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
