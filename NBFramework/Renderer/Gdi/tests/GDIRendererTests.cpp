/*
 * Draws bitmaps, fills, polylines and text through the GDI+ renderer and compares the resulting
 * pixels, font metrics and cache counts with worked-out values. The drawing tests paint into an
 * off-screen context between Begin and End and read it back afterwards; the measuring tests need a
 * renderer but no context. Several tests draw the same object twice, or change it between draws,
 * because the renderer keeps bitmaps by image and size, and paths by polyline, and a stale entry
 * would show as a wrong pixel. Surfaces keep their content between paints, so tests that paint
 * repeatedly clear them first with an unblended fill.
 */
#include "GdiRendererTestSupport.h"

#include "NBFramework/Renderer/AutoClip.h"

#include <memory>

namespace NBTest
{

namespace
{

::testing::Environment* const sGdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusSession);

// An installed face (mapped to Liberation Sans in the test prefix) and one no machine has.
const wchar_t kFace[] = L"Arial";
const wchar_t kUnknownFace[] = L"No Such Face Qx";

} // namespace

// --- Bitmaps ----------------------------------------------------------------------------------

TEST_F(GdiPaint, DrawBitmapFitsTheBitmapAsTheResizeTypeSays)
{
    // The bitmap is 10 pixels square, red at 0 to 4 on both axes and blue at (5, 5), (9, 9) and
    // (9, 0). A tiled pixel is traced back by taking its remainder by 10: (12, 12) is bitmap pixel
    // (2, 2), red, and (7, 22) is (7, 2), blue.
    const NB::ConstRCPtr<NB::LBitmap> bitmap = MakeQuarteredBitmap();
    const struct
    {
        const char* name;
        NB::ResizeType resize;
        // Side of the square target in pixels; against the bitmap's 10 it decides whether the
        // resize type matters at all.
        long size;
        // Surface pixels and the colour each must have.
        struct
        {
            int x, y;
            uint32_t argb;
        } expected[5];
    } cases[] = {
        // The same size turns Center into Stretch: drawn unchanged.
        {"center same size",
         NB::ResizeType::Center,
         10,
         {{0, 0, kRed}, {4, 4, kRed}, {5, 5, kBlue}, {9, 9, kBlue}, {9, 0, kBlue}}},
        // At (2.5, 2.5): nothing at the edges, the quarters inside.
        {"center",
         NB::ResizeType::Center,
         15,
         {{1, 1, kClear}, {4, 4, kRed}, {10, 10, kBlue}, {13, 13, kClear}, {14, 0, kClear}}},
        // GDI+ blends the outermost row and column of a stretched image with transparency.
        {"stretch",
         NB::ResizeType::Stretch,
         20,
         {{0, 0, kRed}, {8, 8, kRed}, {11, 11, kBlue}, {18, 18, kBlue}, {18, 1, kBlue}}},
        // Nine tiles drawn one by one, the last row and column cut at the target.
        {"tile directly",
         NB::ResizeType::Tile,
         25,
         {{12, 12, kRed}, {17, 17, kBlue}, {22, 22, kRed}, {24, 24, kRed}, {7, 22, kBlue}}},
        // Three repeats per axis: through the texture brush, still from the top-left corner.
        {"tile by brush",
         NB::ResizeType::Tile,
         30,
         {{2, 2, kRed}, {12, 12, kRed}, {27, 27, kBlue}, {22, 22, kRed}, {29, 29, kBlue}}},
    };
    for (const auto& c : cases)
    {
        Begin();
        // Wipes the previous case, whose pixels would otherwise remain on the kept surface; it has
        // to be unblended, since blending a transparent colour changes nothing.
        mRenderer->FillRect({0, 0, kSize, kSize}, ColorOf(kClear), false);
        mRenderer->DrawBitmap(bitmap, {0, 0, c.size, c.size}, c.resize);
        End();
        for (const auto& e : c.expected)
            EXPECT_EQ(Pixel(e.x, e.y), e.argb) << c.name << " at " << e.x << "," << e.y;
        // The first pixel diagonally past the target, which catches a tile or a stretch that runs
        // over the edge.
        EXPECT_EQ(Pixel(c.size, c.size), kClear) << c.name << ": drawn past the target";
    }
}

TEST_F(GdiPaint, DrawBitmapGoesToTheTargetsPositionUnderTheOrigin)
{
    Begin();
    mRenderer->PushTranslate({5, 7});
    mRenderer->DrawBitmap(MakeQuarteredBitmap(), {10, 10, 10, 10}, NB::ResizeType::Stretch);
    mRenderer->PopState();
    End();
    // Origin (5, 7) plus target (10, 10) puts the first pixel at (15, 17) and the last, 9 further
    // on, at (24, 26).
    EXPECT_EQ(Pixel(15, 17), kRed);
    EXPECT_EQ(Pixel(24, 26), kBlue);
    EXPECT_EQ(Pixel(14, 16), kClear);
}

TEST_F(GdiPaint, DrawBitmapKeepsToTheClipAndBlendsItsTransparentPixels)
{
    NB::Color halfRed = ColorOf(0x80FF0000u);
    const NB::ConstRCPtr<NB::LBitmap> bitmap = NB::LBitmap::CreateFilledBitmap({10, 10}, halfRed);
    Begin();
    mRenderer->FillRect({0, 0, kSize, kSize}, ColorOf(kBlue), true);
    // The first rectangle's corner is the new origin, here (0, 0), so the bitmaps keep surface
    // coordinates; the second rectangle limits drawing to x and y 5 to 14.
    mRenderer->PushClip({0, 0, kSize, kSize}, {5, 5, 10, 10}, nullptr, true);
    mRenderer->DrawBitmap(bitmap, {0, 0, 10, 10}, NB::ResizeType::Stretch);
    mRenderer->DrawBitmap(bitmap, {10, 10, 10, 10}, NB::ResizeType::Stretch);
    mRenderer->PopState();
    End();
    EXPECT_EQ(Pixel(4, 4), kBlue) << "outside the clip";
    EXPECT_EQ(Pixel(15, 15), kBlue) << "outside the clip";
    const uint32_t mixed = Pixel(7, 7);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    // Alpha 0x80 is 128 / 255, about 0.502: red becomes 255 * 0.502 = 128 and the blue beneath
    // keeps 127. The margin of 2 leaves room for rounding in the blend.
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x80, 2);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x7F, 2);
    // The two bitmaps meet at 10 without overlapping, so a pixel of the second holds the same
    // single blend as one of the first.
    EXPECT_EQ(Pixel(12, 12), mixed);
}

TEST_F(GdiPaint, DrawBitmapRefusesAnUnknownResizeTypeAndAMissingContext)
{
    const NB::ConstRCPtr<NB::LBitmap> bitmap = MakeQuarteredBitmap();
    // No paint is open yet. A bitmap then throws, unlike fills, text and polylines, which are
    // quietly skipped.
    EXPECT_THROW(mRenderer->DrawBitmap(bitmap, {0, 0, 10, 10}, NB::ResizeType::Stretch), std::runtime_error);
    Begin();
    // The 12 pixel target differs from the bitmap's 10, so the resize type is looked at and the
    // value 3 is refused.
    EXPECT_THROW(mRenderer->DrawBitmap(bitmap, {0, 0, 12, 12}, static_cast<NB::ResizeType>(3)),
                 std::invalid_argument);
    // Of the target's own size any type is a stretch.
    EXPECT_NO_THROW(mRenderer->DrawBitmap(bitmap, {0, 0, 10, 10}, static_cast<NB::ResizeType>(3)));
    End();
    // The exception left the paint usable: the draw after it reached the surface.
    EXPECT_EQ(Pixel(0, 0), kRed);
}

TEST_F(GdiPaint, EachBitmapAndSizeHasACacheSlotOfItsOwn)
{
    const NB::ConstRCPtr<NB::LBitmap> bitmap = MakeQuarteredBitmap();
    Begin();
    mRenderer->DrawBitmap(bitmap, {0, 0, 10, 10}, NB::ResizeType::Stretch);
    mRenderer->DrawBitmap(bitmap, {20, 0, 10, 10}, NB::ResizeType::Stretch);
    // The position is no part of the key, so the second draw reuses the first one's slot; the 20
    // pixel size below needs another.
    EXPECT_EQ(mRenderer->GetBitmapCacheKeyCount(), 1);
    mRenderer->DrawBitmap(bitmap, {0, 20, 20, 20}, NB::ResizeType::Stretch);
    EXPECT_EQ(mRenderer->GetBitmapCacheKeyCount(), 2);
    End();
    EXPECT_EQ(Pixel(20, 0), kRed);
    EXPECT_EQ(Pixel(18, 38), kBlue);
}

// --- Fills -------------------------------------------------------------------------------------

TEST_F(GdiPaint, BlendedFillsMixUnderTheOriginAndClip)
{
    Begin();
    mRenderer->FillRect({0, 0, kSize, kSize}, ColorOf(kBlue), true);
    // The fill's origin moves to (10, 10), but the clip rectangle is given in the coordinates from
    // before the push. The fill therefore spans 10 to 29 and is cut to 10 to 19; a clip counted
    // from the new origin would leave (15, 15) blue.
    mRenderer->PushClip({10, 10, 20, 20}, {10, 10, 10, 10}, nullptr, true);
    mRenderer->FillRect({0, 0, 20, 20}, ColorOf(0x80FF0000u), true);
    mRenderer->PopState();
    End();
    const uint32_t mixed = Pixel(15, 15);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x80, 2);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x7F, 2);
    EXPECT_EQ(Pixel(9, 9), kBlue);
    EXPECT_EQ(Pixel(20, 20), kBlue) << "outside the clip";
}

// Controls clear their surfaces with unblended fills: the colour replaces the pixels, alpha too, in
// surface coordinates whatever the origin and clip.
TEST_F(GdiPaint, UnblendedFillsReplacePixelsInSurfaceCoordinates)
{
    Begin();
    mRenderer->FillRect({0, 0, kSize, kSize}, ColorOf(kBlue), true);
    // Sets an origin and a clip that the unblended fills must both ignore: (0, 0) stays the
    // surface's corner instead of becoming (20, 20), and the fill at (30, 30) lies wholly outside
    // the clip yet is written.
    mRenderer->PushClip({20, 20, 10, 10}, {0, 0, 10, 10}, nullptr, true);
    mRenderer->FillRect({0, 0, 5, 5}, ColorOf(kClear), false);
    // Half-transparent red survives the surface's premultiplied storage exactly.
    mRenderer->FillRect({30, 30, 100, 100}, ColorOf(0x80FF0000u), false);
    mRenderer->PopState();
    End();
    EXPECT_EQ(CountPixels({0, 0, 5, 5}, kClear), 25);
    EXPECT_EQ(Pixel(5, 5), kBlue);
    EXPECT_EQ(Pixel(20, 20), kBlue);
    // The rectangle asks for 100 by 100 pixels and runs off the surface; the part on it is filled
    // and the rest is cut away.
    EXPECT_EQ(CountPixels({30, 30, 10, 10}, 0x80FF0000u), 100);
    EXPECT_EQ(Pixel(29, 29), kBlue);
}

TEST_F(GdiPaint, ColorRectListsFillScaledRectanglesAtTheOffset)
{
    NB::ColorRectListT<float> list;
    list.Append({0, 0, 2, 2}, kRed);
    list.Append({2, 0, 2, 2}, kBlue);
    // Position and size are scaled, the offset is not: the second rectangle starts at 10 + 2 * 2.5
    // = 15 and measures 5 by 4, so the pair ends before x 20 and y 14.
    list.SetScale(2.5f, 2.0f);
    Begin();
    mRenderer->DrawColorRectList(list, {10, 10}, true);
    End();
    EXPECT_EQ(CountPixels({10, 10, 5, 4}, kRed), 20);
    EXPECT_EQ(CountPixels({15, 10, 5, 4}, kBlue), 20);
    EXPECT_EQ(Pixel(9, 10), kClear);
    EXPECT_EQ(Pixel(20, 10), kClear);
    EXPECT_EQ(Pixel(10, 14), kClear);
}

// --- Polylines ---------------------------------------------------------------------------------

namespace
{

// A square from (5, 5) to (25, 25): as a polygon four sides, as segments its top and bottom only.
void MakeSquare(NB::PolylineT<float>& polyline)
{
    polyline.Clear();
    // The order of the points matters. Taken in pairs they give the top (0 and 1) and the bottom
    // (2 and 3); the left side exists only when a polygon joins the last point to the first.
    for (const NB::PointT<float>& point : {NB::PointT<float>{5, 5}, {25, 5}, {25, 25}, {5, 25}})
        polyline.Append(point);
}

} // namespace

TEST_F(GdiPaint, APolygonAndTheSegmentsOfOnePolylineKeepTheirShapes)
{
    NB::PolylineT<float> square;
    MakeSquare(square);
    const NB::PointT<float> noOffset{0, 0};
    const NB::PointT<float> unit{1, 1};
    Begin();
    mRenderer->DrawPolygon(square, ColorOf(kRed), noOffset, unit, true);
    End();
    EXPECT_EQ(Pixel(5, 15), kRed) << "the polygon's left side";

    Begin();
    mRenderer->FillRect({0, 0, kSize, kSize}, ColorOf(kClear), false);
    // The same unchanged polyline as above, drawn as another shape: its cached polygon path must
    // not be reused, or the left and right sides would appear.
    mRenderer->DrawLineSegments(square, ColorOf(kBlue), noOffset, unit, true);
    End();
    EXPECT_EQ(Pixel(15, 5), kBlue) << "the first segment";
    EXPECT_EQ(Pixel(15, 25), kBlue) << "the second segment";
    EXPECT_EQ(Pixel(5, 15), kClear) << "segments drawn as the cached polygon";
    EXPECT_EQ(Pixel(25, 15), kClear);
}

TEST_F(GdiPaint, ANewPolylineNeverDrawsAFreedOnesPath)
{
    const NB::PointT<float> noOffset{0, 0};
    const NB::PointT<float> unit{1, 1};
    for (int round = 0; round < 4; ++round)
    {
        // Each polyline is freed before the next is made, so the allocator may hand back its address.
        auto polyline = std::make_unique<NB::PolylineT<float>>();
        // Each round has its own height, 5, 13, 21 and 29, so a path left over from an earlier
        // round would be seen on the wrong row.
        const float y = 5.0f + 8.0f * round;
        polyline->Append({2, y});
        polyline->Append({30, y});
        Begin();
        mRenderer->FillRect({0, 0, kSize, kSize}, ColorOf(kClear), false);
        mRenderer->DrawPolyline(*polyline, ColorOf(kRed), noOffset, unit, true);
        End();
        EXPECT_EQ(Pixel(15, static_cast<int>(y)), kRed) << "round " << round;
        // From x 2 to x 30 with both ends is 29 pixels. Counting the whole surface also rules out
        // a second line anywhere else.
        EXPECT_EQ(CountPixels({0, 0, kSize, kSize}, kRed), 29) << "round " << round;
    }
}

TEST_F(GdiPaint, AChangedPolylineIsRebuiltForEveryShape)
{
    NB::PolylineT<float> square;
    MakeSquare(square);
    const NB::PointT<float> noOffset{0, 0};
    const NB::PointT<float> unit{1, 1};
    Begin();
    // Both shapes are cached from the old points first, so each has something stale to draw after
    // the change.
    mRenderer->DrawPolygon(square, ColorOf(kRed), noOffset, unit, true);
    mRenderer->DrawLineSegments(square, ColorOf(kRed), noOffset, unit, true);
    square.SetPoint(0, {5, 10});
    square.SetPoint(1, {25, 10});
    mRenderer->FillRect({0, 0, kSize, kSize}, ColorOf(kClear), false);
    mRenderer->DrawPolygon(square, ColorOf(kBlue), noOffset, unit, true);
    // Drawing the polygon has already reset the changed flag, so the segments drawn next cannot
    // rely on it to learn that their own path is out of date.
    EXPECT_FALSE(square.IsChanged());
    mRenderer->DrawLineSegments(square, ColorOf(kBlue), noOffset, unit, true);
    End();
    EXPECT_EQ(Pixel(15, 10), kBlue);
    EXPECT_EQ(Pixel(15, 5), kClear) << "a stale path of the old points";
}

TEST_F(GdiPaint, PolylinePointsLandAtOriginPlusOffsetPlusScaledPoint)
{
    NB::PolylineT<float> line;
    line.Append({1, 1});
    line.Append({5, 1});
    Begin();
    mRenderer->PushTranslate({3, 4});
    // The scale applies to the points and not to the offset. Were the offset scaled too, the line
    // would begin at x 3 + (2 + 1) * 4 = 15 and (12, 9) would be clear.
    mRenderer->DrawPolyline(line, ColorOf(kRed), {2, 2}, {4, 3}, false);
    mRenderer->PopState();
    End();
    // From (3 + 2 + 4, 4 + 2 + 3) = (9, 9) to (3 + 2 + 20, 9) = (25, 9).
    EXPECT_EQ(Pixel(12, 9), kRed);
    EXPECT_EQ(Pixel(24, 9), kRed);
    EXPECT_EQ(Pixel(6, 9), kClear);
    EXPECT_EQ(Pixel(28, 9), kClear);
    EXPECT_EQ(mRenderer->GetPathCacheKeyCount(), 1) << "the slot keeps its key when its path is dropped";
}

TEST_F(GdiPaint, FillPolygonFillsTheInside)
{
    NB::PolylineT<float> square;
    MakeSquare(square);
    Begin();
    // The four points do not repeat the first one; the fill closes the shape itself. The centre
    // (15, 15) is far from every side, so an outline alone would not colour it.
    mRenderer->FillPolygon(square, ColorOf(kBlue), {0, 0}, {1, 1}, true);
    End();
    EXPECT_EQ(Pixel(15, 15), kBlue);
    EXPECT_EQ(Pixel(30, 30), kClear);
}

// --- Text --------------------------------------------------------------------------------------

TEST(GdiTextTest, MetricsOfTheInstalledFontHaveANegativeAscentAndAPositiveDescent)
{
    NB::LGDIRenderer renderer;
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    ASSERT_EQ(renderer.GetFontMetrics(NB::LFont::FindOrCreate(kFace, 12, 0), height, ascent, descent), S_OK);
    // Liberation Sans at 12 pixels: cell ascent 1854 / 2048 em, descent 434, line spacing 2355.
    EXPECT_EQ(ascent, -15);
    // Twelve points are 16 pixels at 96 dpi: 16 * 1854 / 2048 = 14.5 gives the ascent of 15,
    // negated, and 16 * 434 / 2048 = 3.4 gives 4. Both are rounded away from zero.
    EXPECT_EQ(descent, 4);
    // The line spacing is 16 * 2355 / 2048 = 18.4, so rounding either way is accepted.
    EXPECT_GE(height, 18);
    EXPECT_LE(height, 19);
}

TEST(GdiTextTest, AnUnknownFaceIsMeasuredAsTheSansSerifFamily)
{
    NB::LGDIRenderer renderer;
    // Starting values that no font would report for a height, so outputs left unwritten would not
    // match the family's.
    int32_t unknown[3] = {-7, -7, -7};
    int32_t sans[3] = {};
    ASSERT_EQ(renderer.GetFontMetrics(NB::LFont::FindOrCreate(kUnknownFace, 12, 0), unknown[0], unknown[1],
                                      unknown[2]),
              S_OK);
    Gdiplus::GpFontFamily* generic = nullptr;
    // The system chooses the generic family, so its name is asked for at run time and then
    // measured like any other face.
    ASSERT_EQ(NB::Gdip::GdipGetGenericFontFamilySansSerif(&generic), Gdiplus::Ok);
    WCHAR name[LF_FACESIZE] = {};
    NB::Gdip::GdipGetFamilyName(generic, name, LANG_NEUTRAL);
    renderer.GetFontMetrics(NB::LFont::FindOrCreate(name, 12, 0), sans[0], sans[1], sans[2]);
    EXPECT_EQ(unknown[0], sans[0]);
    EXPECT_EQ(unknown[1], sans[1]);
    EXPECT_EQ(unknown[2], sans[2]);
    // Two sets of zeros would also be equal; the signs show that real metrics were compared.
    EXPECT_LT(unknown[1], 0);
    EXPECT_GT(unknown[2], 0);
}

TEST(GdiTextTest, MeasuredWidthsAreWholeAndPadded)
{
    NB::LGDIRenderer renderer;
    const NB::ConstRCPtr<NB::LFont> font = NB::LFont::FindOrCreate(kFace, 9, 0);
    // Empty text gets no padding either: the result is a zero rectangle, not one a few pixels
    // wide.
    const NB::RectT<float> empty = renderer.MeasureText(L"", font);
    EXPECT_TRUE(empty == (NB::RectT<float>{0, 0, 0, 0}));

    const NB::RectT<float> wide = renderer.MeasureText(L"WWWW", font);
    const NB::RectT<float> narrow = renderer.MeasureText(L"iiii", font);
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    renderer.GetFontMetrics(font, height, ascent, descent);
    EXPECT_EQ(wide.x, 0.0f);
    // The rectangle is relative to the baseline, so its top is the negative ascent. The height
    // comes from the font's metrics and not from the letters measured.
    EXPECT_EQ(wide.y, static_cast<float>(ascent));
    EXPECT_EQ(wide.height, static_cast<float>(height));
    EXPECT_EQ(wide.width, static_cast<float>(static_cast<int>(wide.width)));
    // 9 points are 12 pixels; a "W" of Liberation Sans is 0.944 em, an "i" 0.222 em; GDI+ adds up
    // to a few pixels of its own around the range.
    EXPECT_GE(wide.width, 4 * 12 * 0.944 + 3);
    EXPECT_LE(wide.width, 4 * 12 * 0.944 + 3 + 6);
    EXPECT_GE(narrow.width, 4 * 12 * 0.222 + 3);
    EXPECT_LE(narrow.width, 4 * 12 * 0.222 + 3 + 6);
    EXPECT_GT(renderer.MeasureText(L"WWWW ", font).width, wide.width) << "trailing spaces count";
}

TEST(GdiTextTest, WithoutAFontTextTakesNoRoomAndHasNoMetrics)
{
    NB::LGDIRenderer renderer;
    const NB::ConstRCPtr<NB::LFont> none;
    EXPECT_TRUE(renderer.MeasureText(L"WWWW", none) == (NB::RectT<float>{0, 0, 0, 0}));
    // Set to 7 so that the zeros below show the outputs are written even when the call fails.
    int32_t height = 7;
    int32_t ascent = 7;
    int32_t descent = 7;
    EXPECT_EQ(renderer.GetFontMetrics(none, height, ascent, descent), E_INVALIDARG);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(ascent, 0);
    EXPECT_EQ(descent, 0);
}

TEST(GdiTextTest, AFontWithoutAWindowIsMeasuredByAStandAloneRenderer)
{
    NB::LGDIRenderer::Register();
    // Takes away the shared source of a measuring renderer, so the font has to obtain one by
    // itself. The old source is kept because the setting outlives this test.
    const NB::LFont::MeasurementRendererSource previous = NB::LFont::SetMeasurementRendererSource(nullptr);
    // No other test here uses this size, so FindOrCreate has no font from them to hand back with
    // its metrics already taken.
    const NB::ConstRCPtr<NB::LFont> font = NB::LFont::FindOrCreate(kFace, 13.5f, 1);
    NB::LGDIRenderer renderer;
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    renderer.GetFontMetrics(font, height, ascent, descent);
    EXPECT_EQ(font->GetAscent(), ascent);
    EXPECT_EQ(font->GetHeight(), height);
    EXPECT_LT(font->GetAscent(), 0);
    // Must run however the comparisons turn out, which is why they are EXPECT, which carries on
    // after a failure, and not ASSERT, which would return early.
    NB::LFont::SetMeasurementRendererSource(previous);
}

TEST_F(GdiPaint, DrawTextDrawsTheTextFromItsTopLeft)
{
    const NB::ConstRCPtr<NB::LFont> font = NB::LFont::FindOrCreate(kFace, 12, 1);
    const NB::RectT<float> extent = mRenderer->MeasureText(L"HH", font);
    Begin();
    mRenderer->DrawText(L"HH", font, {4, 6}, ColorOf(kRed));
    End();
    int drawn = 0;
    // Starts beyond both edges, so the first drawn pixel sets left and right together.
    int left = kSize;
    int right = -1;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            if (Pixel(x, y) == kClear)
                continue;
            ++drawn;
            left = std::min(left, x);
            right = std::max(right, x);
            // The text is placed at y 6; one row above it is tolerated.
            EXPECT_GE(y, 5) << "above the text's line";
        }
    }
    // Guards the two checks below: with nothing drawn, left would still be kSize and right -1, and
    // both would pass.
    EXPECT_GT(drawn, 20);
    EXPECT_GE(left, 4);
    EXPECT_LE(right, 4 + static_cast<int>(extent.width));
}

// The same text drawn with no clip ever set, into a context of its own: what the text must look
// like wherever a clip leaves it alone.
class GdiTextUnderClip : public GdiPaint
{
protected:
    static constexpr wchar_t kText[] = L"HHHH";
    static constexpr NB::PointT<long> kAt{2, 6};

    void SetUp() override
    {
        // The base set-up comes first, as it provides the renderer. The reference is then drawn by
        // that same renderer before a test pushes any clip.
        GdiPaint::SetUp();
        ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, kSize, kSize}, nullptr, 1, mReference), S_OK);
        mRenderer->RenderStart(mReference);
        mRenderer->DrawText(kText, mFont, kAt, ColorOf(kRed));
        mRenderer->RenderFinish(mReference);
    }

    void DrawTheText() { mRenderer->DrawText(kText, mFont, kAt, ColorOf(kRed)); }

    // Pixels in (x, y, width, height) that differ from the reference; the inked ones counted too.
    void Compare(const NB::RectT<int>& area, int& differing, int& inked)
    {
        differing = 0;
        inked = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
        {
            for (int x = area.x; x < area.x + area.width; ++x)
            {
                const uint32_t drawn = Pixel(x, y);
                // Compared exactly, without a tolerance: both texts have the same font, colour and
                // position, so even the softened edges must agree.
                differing += drawn != PixelOf(*mReference, x, y) ? 1 : 0;
                inked += drawn != kClear ? 1 : 0;
            }
        }
    }

    // Made when the fixture is constructed, so it is ready for SetUp to draw the reference with.
    const NB::ConstRCPtr<NB::LFont> mFont = NB::LFont::FindOrCreate(kFace, 12, 1);
    NB::RCPtr<NB::LRenderContextInfo> mReference;
};

TEST_F(GdiTextUnderClip, TextAfterAClipIsPoppedDrawsInFull)
{
    Begin();
    mRenderer->PushClip({0, 0, kSize, kSize}, {0, 0, 3, 3}, nullptr, true);
    // Draws while the clip is in force, not merely pushed. The square lies outside the 3 by 3
    // clip, so it leaves no mark itself.
    mRenderer->FillRect({30, 30, 5, 5}, ColorOf(kBlue), true);
    mRenderer->PopState();
    // The text starts at y 6, below the popped clip, so a clip that lingered on the surface would
    // swallow it whole.
    DrawTheText();
    End();
    int differing = 0;
    int inked = 0;
    Compare({0, 0, kSize, kSize}, differing, inked);
    EXPECT_GT(inked, 40);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(Pixel(32, 32), kClear) << "the fill kept to its clip";
}

TEST_F(GdiTextUnderClip, TextInsideAClipKeepsToIt)
{
    // Cuts through the text, which starts at x 2 and goes on well past 14, so there is ink on both
    // sides to judge by.
    constexpr int kClipRight = 14;
    Begin();
    {
        // The clip is popped when this block ends, which has to be before End closes the paint.
        const NB::CAutoClip clip(mRenderer, {0, 0, kSize, kSize}, {0, 0, kClipRight, kSize}, nullptr);
        DrawTheText();
    }
    End();
    int differing = 0;
    int inked = 0;
    Compare({0, 0, kClipRight, kSize}, differing, inked);
    EXPECT_GT(inked, 20) << "inside the clip";
    EXPECT_EQ(differing, 0) << "inside the clip";
    EXPECT_EQ(CountPixels({kClipRight, 0, kSize - kClipRight, kSize}, kClear), (kSize - kClipRight) * kSize)
        << "outside the clip";
    // Shows that the empty area outside the clip is the clip's doing: the unclipped text does
    // reach there.
    Compare({kClipRight, 0, kSize - kClipRight, kSize}, differing, inked);
    EXPECT_GT(differing, 20) << "the reference has text there";
}

TEST(GdiRendererTest, WithoutAContextNothingIsDrawnAndNothingFails)
{
    NB::LGDIRenderer renderer;
    renderer.FillRect({0, 0, 5, 5}, ColorOf(kRed), false);
    renderer.DrawText(L"x", NB::LFont::FindOrCreate(kFace, 9, 0), {0, 0}, ColorOf(kRed));
    NB::PolylineT<float> line;
    line.Append({0, 0});
    line.Append({1, 1});
    renderer.DrawPolyline(line, ColorOf(kRed), {0, 0}, {1, 1}, true);
    // The skipped polyline does not take a slot in the path cache either.
    EXPECT_EQ(renderer.GetPathCacheKeyCount(), 0);
    EXPECT_EQ(renderer.GetRendererType(), NB::LRenderer::kGdiPlus);
}

// --- The bitmap cache's purge ----------------------------------------------------------------

namespace
{

// The time the renderer sees. It moves only when a test sets it, so minutes pass without waiting.
uint32_t sNow = 0;
uint32_t TestClock() { return sNow; }

} // namespace

// The cached bitmap is a snapshot of the bitmap at its size: a change of the bitmap's pixels shows
// only once the snapshot is dropped.
TEST(GdiRendererTest, BitmapsNotDrawnSinceThePreviousPurgeAreDroppedEveryFiveMinutes)
{
    // Set before the renderer exists, so that its first interval counts from 1000 and not from a
    // value left in the clock.
    sNow = 1000;
    const NB::RCPtr<NB::LGDIRenderer> renderer(new NB::LGDIRenderer(&TestClock));
    NB::RCPtr<NB::LRenderContextInfo> context;
    renderer->InitRenderContextInfo({0, 0, 20, 20}, nullptr, 1, context);
    const NB::ConstRCPtr<NB::LBitmap> bitmap = MakeQuarteredBitmap();
    auto paintAt = [&](uint32_t now, bool draw)
    {
        sNow = now;
        renderer->RenderStart(context);
        // A paint without the bitmap lets a due purge run without marking the bitmap as used; a
        // second paint at the same time then shows what the purge left.
        if (draw)
            renderer->DrawBitmap(bitmap, {0, 0, 10, 10}, NB::ResizeType::Stretch);
        renderer->RenderFinish(context);
        return GdiPaint::PixelOf(*context, 0, 0);
    };
    constexpr uint32_t kInterval = NB::LGDIRenderer::kBitmapPurgeIntervalMs;
    EXPECT_EQ(paintAt(1000, true), kRed);
    NB::LColorizer green;
    // Recolours the bitmap after its snapshot was taken, so from here on red means the snapshot
    // was drawn and green means it was made anew.
    green.mColor = ColorOf(0xFF00FF00u);
    NB::LBitmap::ApplyColorizer(bitmap, &green, 1.0f);

    // Exactly one interval has passed since 1000, and that is not yet enough: the purge needs more
    // than the interval.
    EXPECT_EQ(paintAt(1000 + kInterval, true), kRed) << "not due: the snapshot is drawn";
    // Due: drops what was not drawn since the previous purge (there was none: nothing).
    paintAt(2000 + kInterval, false);
    EXPECT_EQ(paintAt(2000 + kInterval, true), kRed);
    paintAt(3000 + 2 * kInterval, false);
    EXPECT_EQ(paintAt(3000 + 2 * kInterval, true), kRed) << "drawn since the previous purge";
    // Not drawn since the previous purge, although it was the last bitmap drawn before it.
    paintAt(4000 + 3 * kInterval, false);
    // The last draw came after the second purge, so the third one still keeps the snapshot.
    // Nothing was drawn between the third and this fourth one, which drops it.
    paintAt(5000 + 4 * kInterval, false);
    EXPECT_EQ(paintAt(5000 + 4 * kInterval, true), 0xFF00FF00u) << "dropped and rebuilt";
    // The count is of keys, not of live snapshots, so dropping and rebuilding one leaves it
    // unchanged.
    EXPECT_EQ(renderer->GetBitmapCacheKeyCount(), 1) << "the slot keeps its key";
}

} // namespace NBTest
