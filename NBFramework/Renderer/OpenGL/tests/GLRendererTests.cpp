/*
 * Drives the OpenGL renderer on a real window and judges it by its pixels, taken from the screen
 * once a pass is presented or from the back buffer while the pass is open. Counting live GL lists
 * and textures shows what the caches keep. Both the back buffer and the counts need a current
 * context, so they are read between RenderStart and RenderFinish. One fixture builds the renderer
 * directly; the other goes through the factory and restores the global creator and measurement
 * source it replaced. The bitmap layout is checked as plain arithmetic, without a window.
 */
#include "NBFramework/Renderer/OpenGL/GLRenderer.h"

#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Renderer/Font.h"

#include <shlobj.h>

#include "GLTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace NB
{
namespace
{

// The window size is also the row length of the screenshots and the height used to flip GL's rows,
// so all three change together.
constexpr int kSurfaceWidth = 160;
constexpr int kSurfaceHeight = 120;

constexpr uint32_t kWhitePixel = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kYellow = 0xFFFF00;

// Drawing colours carry alpha in the top byte while compared pixels do not: 0xFF0000 becomes
// 0xFFFF0000.
Color OpaqueColor(uint32_t rgb) { return NBTest::ColorOf(0xFF000000 | rgb); }

std::vector<uint32_t> Screenshot() { return NBTest::Screenshot(kSurfaceWidth, kSurfaceHeight); }

// The back buffer's pixel inside a pass, 0xRRGGBB.
uint32_t BackBufferPixel(int x, int y)
{
    glFinish();
    uint8_t rgba[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom and the tests from the top: with 120 rows, y = 30 is read
    // from GL row 89.
    glReadPixels(x, kSurfaceHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
}

// GL display lists alive in the current context among the first names handed out.
int CountLiveLists()
{
    int count = 0;
    // The scan covers names 1 to 1023, so the count holds as long as the driver hands out low
    // names. Name 0 is never a list.
    for (GLuint name = 1; name < 1024; ++name)
        count += glIsList(name) == GL_TRUE ? 1 : 0;
    return count;
}

// A renderer without a font renderer, plus one context for its window. The window comes from a
// member initialiser, so it exists before SetUp runs, and SetUp stops at once if it could not be
// made.
class GLRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, mWindow);
        mRenderer = RCPtr<LGLRenderer>(new LGLRenderer(RCPtr<LFontRenderer>(), mWindow, &mReporter));
        ASSERT_EQ(S_OK, mRenderer->InitRenderContextInfo({0, 0, kSurfaceWidth, kSurfaceHeight}, mWindow, 0, mContext));
    }
    void TearDown() override
    {
        // The context and the renderer were set up on the window, so both are let go before it is
        // destroyed.
        mContext = nullptr;
        mRenderer = nullptr;
        DestroyWindow(mWindow);
    }

    // Opens a pass on a white ground, so that an untouched pixel has a known value. The caller
    // must close the pass with RenderFinish.
    void Start()
    {
        mRenderer->RenderStart(mContext);
        mRenderer->FillRect({0, 0, kSurfaceWidth, kSurfaceHeight}, OpaqueColor(kWhitePixel), true);
    }

    HWND mWindow = NBTest::MakeTestWindow(kSurfaceWidth, kSurfaceHeight);
    NBTest::RecordingReporter mReporter;
    RCPtr<LGLRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mContext;
};

TEST_F(GLRendererTest, SetsUpWithoutReportingAnything)
{
    // SetUp has already made the renderer and its context with this reporter, so an empty record
    // means that neither step complained.
    EXPECT_TRUE(mReporter.mTexts.empty());
    EXPECT_EQ(LRenderer::kOpenGL, mRenderer->GetRendererType());
    int32_t width = 0;
    int32_t height = 0;
    mContext->GetMaxSurfaceSize(width, height);
    EXPECT_GE(width, kSurfaceWidth);
    EXPECT_GE(height, kSurfaceHeight);
}

// A scene of rectangles, a clip, a polygon and a colour-rectangle list, presented and read back
// from the screen at known points.
TEST_F(GLRendererTest, PresentsTheSceneOnTheWindow)
{
    Start();
    mRenderer->FillRect({10, 10, 40, 30}, OpaqueColor(kRed), true);
    mRenderer->DrawRect({60, 10, 40, 30}, OpaqueColor(kGreen), 4);
    mRenderer->FillRect({110, 10, 40, 30}, OpaqueColor(kYellow), false);
    mRenderer->PushClip({10, 50, 40, 30}, {10, 50, 40, 30}, ConstRCPtr<LStencil>(), true);
    // The fill is larger than the surface, so only the clip, x 10 to 50 and y 50 to 80, can keep
    // yellow away from the sample points to its left, right and below.
    mRenderer->FillRect({-100, -100, 400, 400}, OpaqueColor(kYellow), true);
    mRenderer->PopState();
    PolylineT<float> triangle;
    for (const PointT<float>& point : {PointT<float>{60, 50}, PointT<float>{100, 50}, PointT<float>{60, 90}})
        triangle.Append(point);
    // The slanted side runs from (100, 50) to (60, 90), where x + y is 150. The sample (65, 55)
    // sums to 120 and lies inside, (95, 85) sums to 180 and lies outside.
    mRenderer->FillPolygon(triangle, OpaqueColor(kBlue), {0, 0}, {1, 1}, true);
    ColorRectListT<float> bars;
    bars.Append({0, 0, 10, 10}, 0xFF00FF00);
    bars.Append({10, 0, 10, 10}, 0xFFFF0000);
    // Scaling by 2 applies to positions as well as sizes: from the origin (110, 50) the first bar
    // covers x 110 to 130 and the second 130 to 150, both down to y = 70.
    bars.SetScale(2, 2);
    mRenderer->DrawColorRectList(bars, {110, 50}, true);
    mRenderer->RenderFinish(mContext);

    const struct
    {
        int x, y;
        uint32_t expected;
        const char* what;
    } points[] = {
        {30, 25, kRed, "filled rectangle"},
        {5, 5, kWhitePixel, "background"},
        {60, 25, kGreen, "frame's left edge"},
        {80, 25, kWhitePixel, "inside the frame"},
        {130, 25, kBlack, "unblended fill clears to transparent black"},
        {30, 65, kYellow, "inside the clip"},
        {5, 65, kWhitePixel, "left of the clip"},
        {55, 65, kWhitePixel, "right of the clip"},
        {30, 85, kWhitePixel, "below the clip"},
        {65, 55, kBlue, "inside the triangle"},
        {95, 85, kWhitePixel, "outside the triangle's slope"},
        {115, 55, kGreen, "first bar, scaled"},
        {135, 65, kRed, "second bar, scaled"},
        {155, 55, kWhitePixel, "past the scaled bars"},
    };
    // The swap reaches the screen through the X server: wait (bounded) for the scene's first mark.
    std::vector<uint32_t> screen;
    // At least one screenshot is taken, and after 10 seconds the last one is used as it is, so a
    // picture that never arrives fails the checks below instead of hanging the test. The unsigned
    // difference also stays right when the tick count wraps.
    const DWORD start = GetTickCount();
    do
        screen = Screenshot();
    while (screen[25 * kSurfaceWidth + 30] != kRed && GetTickCount() - start < 10000);
    for (const auto& p : points)
        EXPECT_EQ(p.expected, screen[p.y * kSurfaceWidth + p.x]) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(GLRendererTest, AClipBelowOnePixelLetsNothingThrough)
{
    Start();
    // A clip 0.4 pixels wide has to become an empty one, neither rounded up to a column nor
    // treated as no clip. The first sample lies on the clip's own column, the second in a far
    // corner, to catch a leak in either place.
    mRenderer->PushClip({20, 20, 0.4, 30}, {0, 0, 0.4, 30}, ConstRCPtr<LStencil>(), true);
    mRenderer->FillRect({-100, -100, 400, 400}, OpaqueColor(kRed), true);
    mRenderer->PopState();
    EXPECT_EQ(kWhitePixel, BackBufferPixel(20, 30));
    EXPECT_EQ(kWhitePixel, BackBufferPixel(kSurfaceWidth - 1, 0));
    mRenderer->RenderFinish(mContext);
}

// A cached colour-rectangle list changed in place (rectangles, colours, scale) is compiled again
// rather than replayed as it was.
TEST_F(GLRendererTest, ACachedColorRectListChangedInPlaceDrawsItsNewContent)
{
    Start();
    ColorRectListT<float> bars;
    bars.Append({0, 0, 10, 10}, 0xFF00FF00);
    mRenderer->DrawColorRectList(bars, {10, 10}, true);
    EXPECT_EQ(kGreen, BackBufferPixel(15, 15));
    // A cached draw clears the list's changed flag, which from then on tells whether the compiled
    // copy still matches.
    EXPECT_FALSE(bars.IsChanged());

    // Painting white first ensures that a green pixel can come only from the draw that follows.
    mRenderer->FillRect({0, 0, kSurfaceWidth, kSurfaceHeight}, OpaqueColor(kWhitePixel), true);
    mRenderer->DrawColorRectList(bars, {10, 10}, true);
    EXPECT_EQ(kGreen, BackBufferPixel(15, 15)) << "unchanged: replayed";

    bars.Clear();
    bars.Append({0, 0, 10, 10}, 0xFFFF0000);
    mRenderer->FillRect({0, 0, kSurfaceWidth, kSurfaceHeight}, OpaqueColor(kWhitePixel), true);
    mRenderer->DrawColorRectList(bars, {10, 10}, true);
    EXPECT_EQ(kRed, BackBufferPixel(15, 15)) << "new colour";

    // At scale 3 the bar reaches from x = 10 to 40, so the sample at x = 35 is red only if the
    // list was compiled again.
    bars.SetScale(3, 1);
    mRenderer->FillRect({0, 0, kSurfaceWidth, kSurfaceHeight}, OpaqueColor(kWhitePixel), true);
    mRenderer->DrawColorRectList(bars, {10, 10}, true);
    EXPECT_EQ(kRed, BackBufferPixel(35, 15)) << "new scale";

    ColorRectListT<float> other;
    other.Append({0, 0, 10, 10}, 0xFF0000FF);
    // Assignment must count as a change and brings the other list's scale along: the bar is 10
    // wide again, so x = 35 goes back to white.
    bars = other;
    mRenderer->FillRect({0, 0, kSurfaceWidth, kSurfaceHeight}, OpaqueColor(kWhitePixel), true);
    mRenderer->DrawColorRectList(bars, {10, 10}, true);
    EXPECT_EQ(kBlue, BackBufferPixel(15, 15)) << "assigned";
    EXPECT_EQ(kWhitePixel, BackBufferPixel(35, 15));
    mRenderer->RenderFinish(mContext);
}

// A cached polyline is replayed from its display list until it reports a change; an uncached
// draw leaves no list behind.
TEST_F(GLRendererTest, CachesPolylinesUntilTheyChange)
{
    Start();
    PolylineT<float> square;
    for (const PointT<float>& point :
         {PointT<float>{0, 0}, PointT<float>{20, 0}, PointT<float>{20, 20}, PointT<float>{0, 20}})
        square.Append(point);
    // The offset puts the square at 10 to 30 in both directions, and the cached draw leaves
    // exactly one display list.
    mRenderer->FillPolygon(square, OpaqueColor(kRed), {10, 10}, {1, 1}, true);
    EXPECT_EQ(kRed, BackBufferPixel(20, 20));
    EXPECT_EQ(1, CountLiveLists());
    EXPECT_FALSE(square.IsChanged());

    // Moved, but the change not reported: the old list is replayed.
    for (int index = 0; index < 4; ++index)
        square.SetPoint(index, {square.GetPoint(index).x + 100, square.GetPoint(index).y});
    // Clears whatever mark the edits left, so that the renderer takes its compiled list to be
    // current.
    square.SetChanged(false);
    // Blue appears at the old place: the colour is applied at each draw and is not part of the
    // compiled list, while the geometry is.
    mRenderer->FillPolygon(square, OpaqueColor(kBlue), {10, 10}, {1, 1}, true);
    EXPECT_EQ(kBlue, BackBufferPixel(20, 20));
    EXPECT_EQ(kWhitePixel, BackBufferPixel(120, 20));

    // Reported: rebuilt once, at the new place.
    square.SetChanged(true);
    mRenderer->FillPolygon(square, OpaqueColor(kGreen), {10, 10}, {1, 1}, true);
    EXPECT_EQ(kGreen, BackBufferPixel(120, 20));
    // No white fill comes between these draws, so the blue square of the earlier draw is still
    // there.
    EXPECT_EQ(kBlue, BackBufferPixel(20, 20));
    // The rebuilt list takes the place of the old one rather than adding to it.
    EXPECT_EQ(1, CountLiveLists());

    // Drawing the same polyline uncached also drops the list it had, so the count falls to 0.
    mRenderer->FillPolygon(square, OpaqueColor(kRed), {10, 10}, {1, 1}, false);
    EXPECT_EQ(kRed, BackBufferPixel(120, 20));
    EXPECT_EQ(0, CountLiveLists());
    mRenderer->RenderFinish(mContext);
}

// The clock is passed as a plain function pointer, which can carry no state, so the time it
// returns lives at namespace scope.
uint32_t gFakeNow = 0;
uint32_t FakeClock() { return gFakeNow; }

// A purge comes only when the outermost pass ends 300 s after the last one, drops what was not
// drawn since the previous purge, and frees the GL lists then (their context is still current).
TEST_F(GLRendererTest, PurgesListsUnusedSinceThePreviousPurge)
{
    gFakeNow = 1000;
    mRenderer->SetClock(&FakeClock);
    PolylineT<float> once;
    once.Append({0, 0});
    once.Append({10, 10});
    // The copy has equal points but is a polyline of its own, so it gets a separate list. That is
    // why two lists are expected below.
    PolylineT<float> always = once;
    auto pass = [&](bool drawOnce)
    {
        Start();
        if (drawOnce)
            mRenderer->DrawPolyline(once, OpaqueColor(kRed), {0, 0}, {1, 1}, true);
        mRenderer->DrawPolyline(always, OpaqueColor(kRed), {0, 0}, {1, 1}, true);
        mRenderer->RenderFinish(mContext);
    };
    // Counting needs a current context, so an empty pass is opened for it. Neither polyline is
    // drawn in it, so looking does not count as use.
    auto liveLists = [&]
    {
        mRenderer->RenderStart(mContext);
        const int count = CountLiveLists();
        mRenderer->RenderFinish(mContext);
        return count;
    };

    pass(true);
    // With the 300 s interval the clock goes from 1000 to 301001. The pass that ends now purges,
    // but both lists were drawn since the start and stay.
    gFakeNow += LGLRenderer::kPurgeIntervalMs + 1; // purge 1: both drawn since the start
    pass(false);
    EXPECT_EQ(2, liveLists());
    // At 601001 exactly 300000 ms have gone by since purge 1. The interval must be exceeded, not
    // just reached, so both lists stay.
    gFakeNow += LGLRenderer::kPurgeIntervalMs; // not yet due
    pass(false);
    EXPECT_EQ(2, liveLists());
    // At 601003 the interval is exceeded, and the polyline last drawn in the first pass loses its
    // list.
    gFakeNow += 2; // purge 2: one of them not drawn since purge 1
    pass(false);
    EXPECT_EQ(1, liveLists());
}

// GL textures alive in the current context among the first names handed out.
int CountLiveTextures()
{
    int count = 0;
    for (GLuint name = 1; name < 1024; ++name)
        count += glIsTexture(name) == GL_TRUE ? 1 : 0;
    return count;
}

// (GDI+ runs for the whole program: the comparison tests start it.)
TEST_F(GLRendererTest, The65thImageEvictsTheLeastRecentlyUsedTexture)
{
    // One bitmap more than the cache holds. Only the first is red, so a red pixel later on proves
    // that its own image was uploaded again.
    std::vector<ConstRCPtr<LBitmap>> bitmaps;
    for (int index = 0; index <= LGLRenderer::kTextureCacheCapacity; ++index)
        bitmaps.push_back(LBitmap::CreateFilledBitmap({4, 4}, OpaqueColor(index == 0 ? kRed : kGreen)));
    Start();
    for (const ConstRCPtr<LBitmap>& bitmap : bitmaps)
        mRenderer->DrawBitmap(bitmap, {0, 0, 4, 4}, ResizeType::Stretch);
    // The last of these draws pushed out the texture of bitmap 0, the one used longest ago, so the
    // count stays at the capacity.
    EXPECT_EQ(LGLRenderer::kTextureCacheCapacity, CountLiveTextures());
    // The first image's texture went; drawing it again uploads it anew (evicting the next).
    mRenderer->DrawBitmap(bitmaps[0], {10, 10, 8, 8}, ResizeType::Stretch);
    EXPECT_EQ(LGLRenderer::kTextureCacheCapacity, CountLiveTextures());
    EXPECT_EQ(kRed, BackBufferPixel(14, 14));
    // A sub-bitmap shares its root's texture.
    mRenderer->DrawBitmap(bitmaps[0]->CreateSubBitmap(0, 0, 2, 2), {30, 30, 8, 8}, ResizeType::Stretch);
    EXPECT_EQ(LGLRenderer::kTextureCacheCapacity, CountLiveTextures());
    EXPECT_EQ(kRed, BackBufferPixel(34, 34));
    // An empty bitmap pointer is refused with an exception, and the open pass can still be
    // finished normally.
    EXPECT_THROW(mRenderer->DrawBitmap(ConstRCPtr<LBitmap>(), {0, 0, 4, 4}, ResizeType::Stretch),
                 std::exception);
    mRenderer->RenderFinish(mContext);
}

TEST_F(GLRendererTest, APolygonOutlineStaysOpen)
{
    Start();
    PolylineT<float> corner;
    corner.SetLineWidth(3);
    for (const PointT<float>& point : {PointT<float>{10, 10}, PointT<float>{60, 10}, PointT<float>{60, 60}})
        corner.Append(point);
    mRenderer->DrawPolygon(corner, OpaqueColor(kBlue), {0, 0}, {1, 1}, true);
    EXPECT_EQ(kBlue, BackBufferPixel(35, 10));
    EXPECT_EQ(kBlue, BackBufferPixel(60, 35));
    EXPECT_EQ(kWhitePixel, BackBufferPixel(35, 35)); // the closing diagonal is not drawn
    mRenderer->RenderFinish(mContext);
}

TEST_F(GLRendererTest, SurfaceOperationsRefuseWindowContexts)
{
    // No pass is open here: the context itself is refused before anything is drawn, and an empty
    // context gets the same answer as a window's.
    EXPECT_EQ(E_INVALIDARG, mRenderer->DrawSurfacePart(mContext, {0, 0}, {0, 0, 10, 10}));
    EXPECT_EQ(E_INVALIDARG, mRenderer->ScrollSurface(mContext, {1, 1}));
    EXPECT_EQ(E_INVALIDARG, mRenderer->DrawSurfacePart(RCPtr<LRenderContextInfo>(), {0, 0}, {0, 0, 10, 10}));
}

TEST_F(GLRendererTest, AnOffScreenPassInsideAWindowPassRestoresItsViewport)
{
    Start();
    RCPtr<LRenderContextInfo> offScreen;
    // The 1 asks for an off-screen context, where the fixture passes 0 for one that draws to the
    // window.
    ASSERT_EQ(S_OK, mRenderer->InitRenderContextInfo({0, 0, 32, 16}, mWindow, 1, offScreen));
    mRenderer->RenderStart(offScreen);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(32, viewport[2]);
    mRenderer->RenderFinish(offScreen);
    // The inner RenderFinish must make the outer pass's context current again rather than leave
    // none, or the viewport query below would have nothing to ask.
    EXPECT_NE(nullptr, wglGetCurrentContext());
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(kSurfaceWidth, viewport[2]);
    EXPECT_EQ(kSurfaceHeight, viewport[3]);
    mRenderer->RenderFinish(mContext);
}

// The renderer made by the factory's creator, with FreeType text in DejaVu Sans (copied into the
// prefix's fonts folder, where the font catalogue looks).
class GLTextTest : public ::testing::Test
{
protected:
    // The measurement source is a plain function pointer, so the renderer it returns has to be a
    // static member.
    static RCPtr<LMeasurementRenderer> MeasureWithTheTestRenderer() { return sMeasurer; }

    void SetUp() override
    {
        wchar_t fonts[MAX_PATH] = {};
        ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, 0, fonts));
        const std::wstring target = std::wstring(fonts) + L"\\DejaVuSans.ttf";
        // The font is copied only when it is missing, since CopyFileW with TRUE fails on an
        // existing file. Z: is the drive under which Wine shows the Unix root.
        if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES)
        {
            ASSERT_TRUE(
                CopyFileW(L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf", target.c_str(), TRUE));
        }
        ASSERT_NE(nullptr, mWindow);
        // Empties the creator slot and keeps its former content for TearDown, so that the renderer
        // made below can come only from what Register puts there.
        mPreviousCreator = LRenderer::SetCreator(LRenderer::kOpenGL, nullptr);
        LGLRenderer::Register();
        mRenderer = LRenderer::Create(LRenderer::kOpenGL, {0, 0, kSurfaceWidth, kSurfaceHeight}, mWindow);
        // Set before the source is installed, so that the source has a renderer to return from its
        // first call.
        sMeasurer = mRenderer;
        mPreviousSource = LFont::SetMeasurementRendererSource(&MeasureWithTheTestRenderer);
        ASSERT_EQ(S_OK, mRenderer->InitRenderContextInfo({0, 0, kSurfaceWidth, kSurfaceHeight}, mWindow, 0, mContext));
    }
    void TearDown() override
    {
        // The former source goes back first, so that no font can ask this fixture for a renderer
        // once sMeasurer is empty. sMeasurer holds a reference too and must let go for the
        // renderer to end before its window.
        LFont::SetMeasurementRendererSource(mPreviousSource);
        LRenderer::SetCreator(LRenderer::kOpenGL, mPreviousCreator);
        sMeasurer = nullptr;
        mContext = nullptr;
        mRenderer = nullptr;
        DestroyWindow(mWindow);
    }

    static RCPtr<LMeasurementRenderer> sMeasurer;
    HWND mWindow = NBTest::MakeTestWindow(kSurfaceWidth, kSurfaceHeight);
    LRenderer::Creator mPreviousCreator = nullptr;
    LFont::MeasurementRendererSource mPreviousSource = nullptr;
    RCPtr<LRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mContext;
};

RCPtr<LMeasurementRenderer> GLTextTest::sMeasurer;

// Blue text on white: ink inside the measured box, none outside it, the text's colour where the
// glyphs are solid; an empty text draws nothing.
TEST_F(GLTextTest, DrawsTextInsideItsMeasuredBox)
{
    const ConstRCPtr<LFont> font = LFont::FindOrCreate(L"DejaVu Sans", 24, 0);
    const String text(L"HIH");
    const RectT<float> box = mRenderer->MeasureText(text, font);
    ASSERT_GT(box.width, 20);
    ASSERT_GT(box.height, 10);

    mRenderer->RenderStart(mContext);
    mRenderer->FillRect({0, 0, kSurfaceWidth, kSurfaceHeight}, OpaqueColor(kWhitePixel), true);
    const PointT<long> at{20, 30};
    mRenderer->DrawText(text, font, at, OpaqueColor(kBlue));
    // Anything drawn by this call would be red and start at the top left corner, where it would
    // count as ink outside the box.
    mRenderer->DrawText(String(L""), font, {0, 0}, OpaqueColor(kRed));
    // The measured box is relative to the baseline; the position is the line's top left, the
    // baseline lying -ascent below it.
    const float left = at.x + box.x;
    // The ascent is negative here, so subtracting it moves down: with an ascent of -22 and a box.y
    // of -17, the baseline is at 30 + 22 = 52 and the box's top at 35.
    const float top = at.y + box.y - font->GetAscent();
    int inkInside = 0;
    int solid = 0;
    int inkOutside = 0;
    for (int y = 0; y < kSurfaceHeight; y += 1)
    {
        for (int x = 0; x < kSurfaceWidth; x += 1)
        {
            const uint32_t pixel = BackBufferPixel(x, y);
            // Every shade other than pure white counts as ink, including the faint edges of
            // smoothed glyphs.
            const bool ink = pixel != kWhitePixel;
            // One pixel of slack on each side allows for those edges and for fractions in the
            // measured box.
            const bool inside =
                x >= left - 1 && x <= left + box.width + 1 && y >= top - 1 && y <= top + box.height + 1;
            if (ink && inside)
                ++inkInside;
            if (ink && !inside)
                ++inkOutside;
            if (pixel == kBlue)
                ++solid;
        }
    }
    mRenderer->RenderFinish(mContext);
    EXPECT_GT(inkInside, 100);
    EXPECT_GT(solid, 50); // the stems of H and I are fully covered
    EXPECT_EQ(0, inkOutside);
}

} // namespace
} // namespace NB

namespace NB
{
namespace
{

TEST(LayOutBitmapTest, PlacesStretchedCentredAndTiledQuads)
{
    using Quads = std::vector<std::array<float, 8>>;
    // Centring adds half the spare room in whole numbers: 10 x 4 in a 21 x 9 target at (5, 5)
    // starts at 5 + 11 / 2 = 10 and 5 + 5 / 2 = 7. An 11 wide source in a 4 wide target gives -7 /
    // 2 = -3, not -4.
    const struct
    {
        const char* what;
        RectT<long> source;
        RectT<long> target;
        ResizeType resize;
        // The order of the quads counts. Tiles run down each column before the next: 10 x 8 tiles
        // in a 15 x 9 target start at (0, 0), (0, 8), (10, 0) and (10, 8), and those that stick
        // out are not cut.
        Quads expected; // source x, y, w, h, target x, y, w, h
    } cases[] = {
        {"stretch", {4, 2, 10, 10}, {0, 0, 30, 20}, ResizeType::Stretch, {{4, 2, 10, 10, 0, 0, 30, 20}}},
        {"centre", {0, 0, 10, 4}, {5, 5, 21, 9}, ResizeType::Center, {{0, 0, 10, 4, 10, 7, 10, 4}}},
        {"centre, source larger: truncating toward zero",
         {0, 0, 11, 11},
         {0, 0, 4, 4},
         ResizeType::Center,
         {{0, 0, 11, 11, -3, -3, 11, 11}}},
        {"tile overhangs right and bottom",
         {1, 1, 10, 8},
         {0, 0, 15, 9},
         ResizeType::Tile,
         {{1, 1, 10, 8, 0, 0, 10, 8},
          {1, 1, 10, 8, 0, 8, 10, 8},
          {1, 1, 10, 8, 10, 0, 10, 8},
          {1, 1, 10, 8, 10, 8, 10, 8}}},
        {"tile of no width", {0, 0, 10, 8}, {0, 0, 0, 9}, ResizeType::Tile, {}},
        {"tile of an empty source", {0, 0, 0, 8}, {0, 0, 30, 9}, ResizeType::Tile, {}},
        {"same size: stretch whatever was asked",
         {0, 0, 10, 8},
         {3, 4, 10, 8},
         ResizeType::Tile,
         {{0, 0, 10, 8, 3, 4, 10, 8}}},
        {"same size, invalid type: no error",
         {0, 0, 10, 8},
         {3, 4, 10, 8},
         static_cast<ResizeType>(7),
         {{0, 0, 10, 8, 3, 4, 10, 8}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<LGLRenderer::BitmapQuad> quads =
            LGLRenderer::LayOutBitmap(c.source, c.target, c.resize);
        Quads actual;
        for (const auto& q : quads)
            actual.push_back({q.mSource.x, q.mSource.y, q.mSource.width, q.mSource.height, q.mTarget.x,
                              q.mTarget.y, q.mTarget.width, q.mTarget.height});
        // The floats can be compared exactly because every value is a small whole number.
        EXPECT_EQ(c.expected, actual);
    }
}

TEST(LayOutBitmapTest, RefusesAnUnknownResizeType)
{
    // The widths differ, 10 against 20, so the shortcut for equal sizes is not taken and the
    // resize type is really looked at.
    EXPECT_THROW(LGLRenderer::LayOutBitmap({0, 0, 10, 8}, {0, 0, 20, 8}, static_cast<ResizeType>(7)),
                 std::logic_error);
}

} // namespace
} // namespace NB
