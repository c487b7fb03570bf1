/*
 * Checks how a visual part draws itself and which colour it reports at a point. Parts are built
 * from a bitmap, a colorizer or both; drawing goes to a recording renderer whose list of calls is
 * then compared, while colour queries are asked of the part directly. The last two tests start
 * from a descriptor, which builds the part on demand. Colours are written as ARGB with alpha in
 * the top byte.
 */
#include "RecordingRenderer.h"

#include "NBFramework/ControlBase/VisualPart.h"
#include "NBFramework/TestSupport/FileTestFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace NB;
using NBTest::RecordingRenderer;

namespace
{

RCPtr<LColorizer> Solid(uint32_t argb)
{
    Color color;
    color.SetARGB(argb);
    return CreateSkinColorizer(LColorizer::kSolid, color, Color(), 0, 0, 0, 0);
}

ConstRCPtr<LBitmap> Filled(int32_t width, int32_t height, uint32_t argb)
{
    Color color;
    color.SetARGB(argb);
    return LBitmap::CreateFilledBitmap({width, height}, color);
}

// Writes into the bitmap itself, so every holder of it sees the change. ASSERT_EQ needs a function
// returning void, and a failure leaves only this helper, not the calling test.
void SetPixel(const ConstRCPtr<LBitmap>& bitmap, int x, int y, uint32_t argb)
{
    ASSERT_EQ(Gdip::GdipBitmapSetPixel(bitmap->GetRootImage(), x, y, argb), Gdiplus::Ok);
}

// A part without a bitmap, nominally 64 x 64; the tests of centring and alpha weight build on it.
RCPtr<LVisualPart> ColourPart(uint32_t argb, int32_t resizeType, float alphaWeight = 1.0f)
{
    return RCPtr<LVisualPart>(
        new LVisualPart(L"colour", nullptr, resizeType, Solid(argb), {64, 64}, alphaWeight, nullptr));
}

} // namespace

TEST(VisualPart, DrawsByTheResizeType)
{
    struct Case
    {
        const char* what;
        RCPtr<LVisualPart> part;
        PointT<float> size;
        const char* kind;
        // Left, top, width and height, not right and bottom.
        RectT<long> target;
    };
    const ConstRCPtr<LBitmap> image = Filled(8, 8, 0xFF00FF00u);
    // Centring uses the part's own 64 x 64: (200 - 64) / 2 = 68 and (30 - 64) / 2 = -17, so a part
    // taller than the area sticks out above it. The bitmap's fractional size is rounded to the
    // nearest pixel: 10.5 becomes 11 and 3.49 becomes 3.
    const Case cases[] = {
        {"a tiled colour part fills the rectangle",
         ColourPart(0xFFFFFFFFu, LVisualPartDescriptor::kTile),
         {200, 30},
         "FillRect",
         {0, 0, 200, 30}},
        {"a centred colour part fills its own size",
         ColourPart(0xFFFFFFFFu, LVisualPartDescriptor::kCenter),
         {200, 30},
         "FillRect",
         {68, -17, 64, 64}},
        {"a bitmap at a fractional size",
         LVisualPart::Create(L"", image, LVisualPartDescriptor::kStretch, nullptr, 1, nullptr),
         {10.5f, 3.49f},
         "DrawBitmap",
         {0, 0, 11, 3}},
    };
    for (const Case& c : cases)
    {
        RecordingRenderer renderer;
        EXPECT_EQ(c.part->Draw(renderer, c.size), S_OK);
        // ASSERT and not EXPECT, because the next lines index the first record.
        ASSERT_EQ(renderer.mDrawn.size(), 1u) << c.what;
        EXPECT_EQ(renderer.mDrawn[0].kind, c.kind) << c.what;
        EXPECT_EQ(renderer.mDrawn[0].rect, c.target) << c.what;
    }
}

TEST(VisualPart, PassesTheResizeTypeToTheRenderer)
{
    RecordingRenderer renderer;
    LVisualPart::Create(L"", Filled(4, 4, 0xFF000000u), LVisualPartDescriptor::kTile, nullptr, 1, nullptr)
        ->Draw(renderer, {20, 20});
    ASSERT_EQ(renderer.mDrawn.size(), 1u);
    EXPECT_EQ(renderer.mDrawn[0].resize, ResizeType::Tile);
}

TEST(VisualPart, TransparentColourPartDrawsNothingAndHitsNothing)
{
    // The weight 0 multiplies the colour's alpha 0x80 down to nothing, so no call may reach the
    // renderer.
    const RCPtr<LVisualPart> part = ColourPart(0x80FF0000u, LVisualPartDescriptor::kStretch, 0.0f);
    RecordingRenderer renderer;
    part->Draw(renderer, {10, 10});
    EXPECT_TRUE(renderer.mDrawn.empty());
    EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>{1, 1}) >> 24, 0u);
    // Half of alpha 0xFF is 127.5, which is rounded up to 0x80; the colour channels stay as they
    // are.
    EXPECT_EQ(ColourPart(0xFFFF0000u, LVisualPartDescriptor::kStretch, 0.5f)
                  ->GetColorAtPoint(PointT<int32_t>{1, 1}),
              0x80FF0000u);
}

TEST(VisualPart, BitmapPartTakesTheBitmapsSizeAndBakesItsColorizer)
{
    const ConstRCPtr<LBitmap> image = Filled(5, 3, 0xFF000000u);
    // The size 64 x 64 passed here gives way to the bitmap's 5 x 3, and without a colorizer the
    // part keeps the very same bitmap object.
    const RCPtr<LVisualPart> plain(
        new LVisualPart(L"", image, LVisualPartDescriptor::kStretch, nullptr, {64, 64}, 1, nullptr));
    EXPECT_EQ(plain->GetSize().width, 5);
    EXPECT_EQ(plain->GetSize().height, 3);
    EXPECT_EQ(plain->GetBitmap().Get(), image.Get());

    const RCPtr<LVisualPart> tinted =
        LVisualPart::Create(L"", image, LVisualPartDescriptor::kStretch, Solid(0xFF0000FFu), 1, nullptr);
    ASSERT_TRUE(tinted->GetBitmap());
    EXPECT_NE(tinted->GetBitmap().Get(), image.Get()) << "the colorizer is baked into a new bitmap";

    // With no bitmap, Create answers null, whereas the constructor accepts the same and is used
    // above for pure colour parts.
    EXPECT_FALSE(LVisualPart::Create(L"", nullptr, 0, nullptr, 1, nullptr));
}

TEST(VisualPart, EvenGradientWithoutImageBecomesABitmapOfThePartsSize)
{
    Color blue;
    blue.SetARGB(0xFF0000FFu);
    // Both ends of the gradient have the same colour. Unlike a solid colorizer, which is drawn as
    // a filled rectangle, this one must yield a bitmap of the part's 12 x 7.
    const RCPtr<LColorizer> even = CreateSkinColorizer(LColorizer::kLinearGradient, blue, blue, 0, 0, 1, 1);
    const RCPtr<LVisualPart> part(
        new LVisualPart(L"", nullptr, LVisualPartDescriptor::kStretch, even, {12, 7}, 1, nullptr));
    ASSERT_TRUE(part->GetBitmap());
    EXPECT_EQ(part->GetBitmap()->GetWidth(), 12);
    EXPECT_EQ(part->GetBitmap()->GetHeight(), 7);
}

TEST(VisualPart, AnswersTheColourAtADrawnPoint)
{
    // 16 x 16 transparent with one red pixel at (6, 5).
    const ConstRCPtr<LBitmap> tile = Filled(16, 16, 0x00000000u);
    SetPixel(tile, 6, 5, 0xFFFF0000u);
    const RCPtr<LVisualPart> tiled =
        LVisualPart::Create(L"", tile, LVisualPartDescriptor::kTile, nullptr, 1, nullptr);
    const RCPtr<LVisualPart> centred =
        LVisualPart::Create(L"", tile, LVisualPartDescriptor::kCenter, nullptr, 1, nullptr);
    // 64 x 64 transparent; in the block (4, 4)-(7, 7) a blue pixel comes first by rows, a red
    // one first by columns.
    const ConstRCPtr<LBitmap> large = Filled(64, 64, 0x00000000u);
    // Row 4 comes before row 6, but column 5 before column 6, so the colour found tells which way
    // the block was searched.
    SetPixel(large, 6, 4, 0xFF0000FFu);
    SetPixel(large, 5, 6, 0xFFFF0000u);
    SetPixel(large, 40, 40, 0xFF00FF00u);
    const RCPtr<LVisualPart> stretched =
        LVisualPart::Create(L"", large, LVisualPartDescriptor::kStretch, nullptr, 1, nullptr);

    struct Case
    {
        const char* what;
        LVisualPart* part;
        // Relative to the drawing's top left corner; the field after it is the size the part is
        // drawn at.
        PointT<float> point;
        PointT<float> drawn;
        uint32_t color;
    };
    // Tiled, 37.6 rounds to 38 and 38 modulo 16 is 6, the red column. Centred, the 16 x 16 part
    // starts at (42, 2), so (48, 7) is its pixel (6, 5). Shrunk from 64 to 16, each point covers a
    // block of 4 x 4: (1, 1) covers 4 to 7 and (3, 3) covers 12 to 15. Enlarged to 128, 80.5
    // halves to 40.25, pixel 40. An x of 100 in a width of 100 is already outside.
    const Case cases[] = {
        {"tiled: 38 modulo 16", tiled.Get(), {37.6f, 5}, {100, 20}, 0xFFFF0000u},
        {"natural size: the nearest pixel", tiled.Get(), {5.6f, 4.5f}, {16, 16}, 0xFFFF0000u},
        {"outside the drawing", tiled.Get(), {100, 5}, {100, 20}, LVisualPart::kNoColor},
        {"centred: shifted by half the growth", centred.Get(), {48, 7}, {100, 20}, 0xFFFF0000u},
        {"centred: beyond the part", centred.Get(), {2, 2}, {100, 20}, LVisualPart::kNoColor},
        {"shrunk: first opaque pixel by columns", stretched.Get(), {1, 1}, {16, 16}, 0xFFFF0000u},
        {"shrunk: transparent block", stretched.Get(), {3, 3}, {16, 16}, 0x00000000u},
        {"enlarged: the source pixel", stretched.Get(), {80.5f, 80.5f}, {128, 128}, 0xFF00FF00u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.part->GetColorAtPoint(c.point, c.drawn), c.color) << c.what;
}

TEST(VisualPart, RejectsWhatItCannotDraw)
{
    // Neither bitmap nor colorizer: construction succeeds, and the exception comes only with the
    // first use.
    const RCPtr<LVisualPart> empty(
        new LVisualPart(L"", nullptr, LVisualPartDescriptor::kStretch, nullptr, {4, 4}, 1, nullptr));
    RecordingRenderer renderer;
    EXPECT_THROW(empty->Draw(renderer, {4, 4}), std::runtime_error);
    EXPECT_THROW(empty->GetColorAtPoint(PointT<int32_t>{1, 1}), std::runtime_error);
    // 7 is no known resize type. Create takes it, and the colour query at 8 x 8, away from the
    // natural 4 x 4, throws.
    const RCPtr<LVisualPart> odd =
        LVisualPart::Create(L"", Filled(4, 4, 0xFF000000u), 7, nullptr, 1, nullptr);
    EXPECT_THROW(odd->GetColorAtPoint(PointT<float>{1, 1}, PointT<float>{8, 8}), std::runtime_error);
}

TEST(VisualPart, DescriptorCachesItsPartUntilNobodyElseHoldsIt)
{
    const RCPtr<LVisualPartDescriptor> descriptor = LVisualPartDescriptor::CreateWithColorizer(
        L"fill", 6, 6, LVisualPartDescriptor::kStretch, Solid(0xFF112233u), 1, {});
    RCPtr<LVisualPart> first = descriptor->CreateVisualPart();
    ASSERT_TRUE(first);
    // The cached part is handed out again; the temporary reference is released at the end of the
    // statement, so first is again the only outside holder.
    EXPECT_EQ(descriptor->CreateVisualPart().Get(), first.Get());
    EXPECT_EQ(first->GetSize().width, 6);
    EXPECT_EQ(first->GetColorAtPoint(PointT<int32_t>{0, 0}), 0xFF112233u);

    // The descriptor's own reference must not count, or the part would never be let go.
    // GetVisualPart only looks into the cache, while CreateVisualPart fills it.
    first.Reset();
    EXPECT_FALSE(descriptor->GetVisualPart()) << "the last outside release empties the cache";
    EXPECT_TRUE(descriptor->CreateVisualPart()) << "and the next use builds it again";
}

TEST(VisualPartDescriptor, ImageRectangleWithoutSizeReachesToTheImagesEdge)
{
    NBTest::TempFolder folder(L"VisualPart");
    ASSERT_TRUE(folder.IsMade());
    const std::wstring path = folder.PathOf(L"part.png");
    // The PNG encoder of GDI+.
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    {
        const ConstRCPtr<LBitmap> image = Filled(8, 4, 0xFF336699u);
        ASSERT_EQ(Gdip::GdipSaveImageToFile(image->GetRootImage(), path.c_str(), &png, nullptr), Gdiplus::Ok);
    }
    // Only the corner (2, 1) is set. With no width or height the rectangle runs to the edge of the
    // 8 x 4 image: 8 - 2 = 6 by 4 - 1 = 3.
    ImageReference reference;
    reference.path = path.c_str();
    reference.x = 2;
    reference.y = 1;
    const RCPtr<LVisualPartDescriptor> descriptor = LVisualPartDescriptor::CreateWithImage(
        L"image", reference, LVisualPartDescriptor::kStretch, nullptr, 1, {});
    const RCPtr<LVisualPart> part = descriptor->CreateVisualPart();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetSize().width, 6);
    EXPECT_EQ(part->GetSize().height, 3);
    // The part's last pixel (5, 2) is the image's last pixel (7, 3).
    EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>{5, 2}), 0xFF336699u);
}
