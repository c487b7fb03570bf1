// The OpenGL and GDI+ renderers must agree on what the editor shows: one scene of rectangles, a
// blend, a clip, bitmaps and text, drawn by each, read back (the OpenGL one from the screen) and
// compared at the middle of every flat area; the text's ink must cover the same box within a few
// pixels (the two font engines rasterise and hint apart).

#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "NBFramework/Renderer/Gdi/GDIRenderer.h"
#include "NBFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"
#include "NBFramework/Renderer/OpenGL/GLRenderer.h"
#include "NBFramework/Utilities/Graphics/Colorizer.h"
#include "NBFramework/Utilities/Graphics/tests/GdiplusSession.h"

#include "GLTestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

namespace NB
{
namespace
{

::testing::Environment* const sGdiplus = ::testing::AddGlobalTestEnvironment(new NBTest::GdiplusSession);

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Per channel: the two rasterisers may round a blend differently.
constexpr int kTolerance = 8;
// Where the text's ink may lie apart, in pixels.
constexpr int kTextTolerance = 3;
constexpr uint32_t kWhite = 0xFFFFFF;

using NBTest::ColorOf;

// Pixels 0xRRGGBB, top-down rows of kWidth.
using Image = std::vector<uint32_t>;

// A 10 x 10 bitmap, blue with a red top-left quarter, so each quarter shows where it went.
ConstRCPtr<LBitmap> MakeQuarteredBitmap()
{
    const ConstRCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap({10, 10}, ColorOf(0xFF0000FF));
    LColorizer red;
    red.mColor = ColorOf(0xFFFF0000);
    LBitmap::ApplyColorizer(bitmap->CreateSubBitmap(0, 0, 5, 5), &red, 1.0f);
    return bitmap;
}

const wchar_t kText[] = L"Kestro";

void DrawScene(LRenderer& renderer, const ConstRCPtr<LFont>& font, const ConstRCPtr<LBitmap>& bitmap)
{
    renderer.FillRect({0, 0, kWidth, kHeight}, ColorOf(0xFFFFFFFF), true);
    // Text first: the GDI+ renderer draws no text once a clip has been pushed and popped.
    renderer.DrawText(String(kText), font, {10, 60}, ColorOf(0xFF000000));
    renderer.FillRect({10, 10, 40, 30}, ColorOf(0xFFFF0000), true);
    renderer.FillRect({20, 20, 40, 30}, ColorOf(0x8000FF00), true); // half-transparent over the red
    renderer.PushClip({70, 10, 30, 30}, {70, 10, 30, 30}, ConstRCPtr<LStencil>(), true);
    renderer.FillRect({-100, -100, 400, 400}, ColorOf(0xFFFFFF00), true);
    renderer.PopState();
    renderer.DrawBitmap(bitmap, {110, 10, 20, 20}, ResizeType::Stretch);
    renderer.DrawBitmap(bitmap->CreateSubBitmap(5, 5, 5, 5), {140, 10, 10, 10}, ResizeType::Tile);
}

// The scene's sample points: the middle of every flat area, away from edges.
const struct
{
    int x, y;
    const char* what;
} kSamples[] = {
    {5, 5, "background"},
    {15, 15, "red"},
    {35, 30, "green over red"},
    {55, 45, "green over white"},
    {85, 25, "clipped fill"},
    {65, 25, "left of the clip"},
    {105, 25, "right of the clip"},
    {85, 45, "below the clip"},
    {114, 14, "bitmap's red quarter"},
    {125, 25, "bitmap's blue quarter"},
    {125, 14, "bitmap's top right"},
    {142, 12, "tiled blue"},
    {148, 18, "tiled blue, second tile"},
    {150, 50, "background below"},
};

int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
    {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        most = d > most ? d : most;
    }
    return most;
}

// The box of the pixels that are not white in rows y0 and below: left, top, right, bottom.
std::vector<int> InkBox(const Image& image, int y0)
{
    std::vector<int> box{kWidth, kHeight, -1, -1};
    for (int y = y0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            if (ChannelDistance(image[y * kWidth + x], kWhite) < 64)
                continue;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    }
    return box;
}

// Kept in the working folder (the build folder) so that a failure can be looked at.
void WritePpm(const Image& image, const char* path)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (uint32_t pixel : image)
    {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                      static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

class GLGdiComparisonTest : public ::testing::Test
{
protected:
    // Fonts measure as the editor measures them, with the GDI+ renderer; the OpenGL side finds
    // Liberation Sans (the family GDI+ draws with in a Wine prefix) in the system fonts folder.
    void SetUp() override
    {
        wchar_t fonts[MAX_PATH] = {};
        ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, 0, fonts));
        const std::wstring target = std::wstring(fonts) + L"\\LiberationSans-Regular.ttf";
        if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES)
        {
            ASSERT_TRUE(CopyFileW(L"Z:\\usr\\share\\fonts\\truetype\\liberation\\LiberationSans-Regular.ttf",
                                  target.c_str(), TRUE));
        }
        mPreviousCreator = LRenderer::SetCreator(LRenderer::kGdiPlus, nullptr);
        LGDIRenderer::Register();
        mPreviousSource = LFont::SetMeasurementRendererSource(nullptr);
    }
    void TearDown() override
    {
        LFont::SetMeasurementRendererSource(mPreviousSource);
        LRenderer::SetCreator(LRenderer::kGdiPlus, mPreviousCreator);
    }

    static Image DrawWithOpenGL(const ConstRCPtr<LFont>& font, const ConstRCPtr<LBitmap>& bitmap)
    {
        HWND window = NBTest::MakeTestWindow(kWidth, kHeight);
        RCPtr<LRenderer> renderer = LGLRenderer::CreateWithFreetype({0, 0, kWidth, kHeight}, window);
        RCPtr<LRenderContextInfo> context;
        EXPECT_EQ(S_OK, renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, window, 0, context));
        renderer->RenderStart(context);
        DrawScene(*renderer, font, bitmap);
        renderer->RenderFinish(context);
        // The picture reaches the screen through the X server: wait (bounded) for its red corner.
        Image image;
        const DWORD start = GetTickCount();
        do
            image = NBTest::Screenshot(kWidth, kHeight);
        while (image[15 * kWidth + 15] != 0xFF0000 && GetTickCount() - start < 10000);
        context = nullptr;
        renderer = nullptr;
        DestroyWindow(window);
        return image;
    }

    static Image DrawWithGdiPlus(const ConstRCPtr<LFont>& font, const ConstRCPtr<LBitmap>& bitmap)
    {
        RCPtr<LGDIRenderer> renderer(new LGDIRenderer);
        RCPtr<LRenderContextInfo> context;
        EXPECT_EQ(S_OK, renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, context));
        renderer->RenderStart(context);
        DrawScene(*renderer, font, bitmap);
        renderer->RenderFinish(context);
        Gdiplus::GpBitmap* surface =
            static_cast<LGDIRenderContextInfo&>(*context.GetMutable_()).GetFrontSurface()->GetBitmap();
        Image image(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                Gdiplus::ARGB argb = 0;
                Gdip::GdipBitmapGetPixel(surface, x, y, &argb);
                image[y * kWidth + x] = argb & 0xFFFFFF;
            }
        }
        return image;
    }

    LRenderer::Creator mPreviousCreator = nullptr;
    LFont::MeasurementRendererSource mPreviousSource = nullptr;
};

TEST_F(GLGdiComparisonTest, BothRenderersDrawTheSameScene)
{
    const ConstRCPtr<LFont> font = LFont::FindOrCreate(L"Liberation Sans", 16, 0);
    const ConstRCPtr<LBitmap> bitmap = MakeQuarteredBitmap();
    const Image gl = DrawWithOpenGL(font, bitmap);
    const Image gdi = DrawWithGdiPlus(font, bitmap);
    WritePpm(gl, "opengl-scene.ppm");
    WritePpm(gdi, "gdiplus-scene.ppm");

    for (const auto& sample : kSamples)
    {
        const uint32_t a = gl[sample.y * kWidth + sample.x];
        const uint32_t b = gdi[sample.y * kWidth + sample.x];
        EXPECT_LE(ChannelDistance(a, b), kTolerance) << sample.what << " at " << sample.x << "," << sample.y
                                                     << ": OpenGL " << std::hex << a << ", GDI+ " << b;
    }
    // And both are what was drawn, not merely alike.
    EXPECT_EQ(0xFF0000u, gl[15 * kWidth + 15]);
    EXPECT_EQ(0xFF0000u, gl[14 * kWidth + 114]);
    EXPECT_EQ(0x0000FFu, gl[25 * kWidth + 125]);
    EXPECT_EQ(0xFFFF00u, gl[25 * kWidth + 85]);

    const std::vector<int> glText = InkBox(gl, 55);
    const std::vector<int> gdiText = InkBox(gdi, 55);
    ASSERT_GE(glText[2], glText[0]) << "no OpenGL text";
    ASSERT_GE(gdiText[2], gdiText[0]) << "no GDI+ text";
    // GDI+ lays a string out with a leading pad of about a sixth of an em, so its ink starts that
    // much further right; the text's width and its rows must agree.
    const int pad = static_cast<int>(font->GetSize() * 96 / 72 / 6 + 0.5f);
    EXPECT_LE(std::abs(glText[0] + pad - gdiText[0]), kTextTolerance)
        << "left: OpenGL " << glText[0] << ", GDI+ " << gdiText[0];
    EXPECT_LE(std::abs((glText[2] - glText[0]) - (gdiText[2] - gdiText[0])), kTextTolerance) << "width";
    EXPECT_LE(std::abs(glText[1] - gdiText[1]), kTextTolerance)
        << "top: OpenGL " << glText[1] << ", GDI+ " << gdiText[1];
    EXPECT_LE(std::abs(glText[3] - gdiText[3]), kTextTolerance)
        << "bottom: OpenGL " << glText[3] << ", GDI+ " << gdiText[3];
}

} // namespace
} // namespace NB
