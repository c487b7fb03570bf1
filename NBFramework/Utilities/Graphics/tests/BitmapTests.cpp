/*
 * Checks bitmap loading, the shared cache, sub-bitmaps, clones, locked pixel data, fills and
 * colourising by reading pixels back as ARGB words. Many tests use the knob image, 4 x 2 pixels,
 * with red expected in columns 0 and 1 and blue in columns 2 and 3. The cache is shared by the
 * whole program, so tests compare its count with a starting value, and they let go of their
 * bitmaps before the next test loads the same image. A global test environment is registered for
 * GDI+, which has to run before any bitmap is made.
 */
#include "NBFramework/Utilities/Graphics/Bitmap.h"

#include "NBFramework/Utilities/Graphics/BitmapData.h"
#include "NBFramework/Utilities/Graphics/Colorizer.h"
#include "NBFramework/Utilities/Graphics/tests/GdiplusSession.h"

#include <gtest/gtest.h>

namespace NBTest
{

namespace
{

::testing::Environment* const sGdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusSession);

// The test program's resource images (see the CMake step that draws them).
const wchar_t kKnob[] = L"::knob2_2x2.png";
const wchar_t kSpacedImage[] = L"::my image.png";

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Coordinates count from the bitmap's own corner, so for a sub-bitmap (0, 0) is the first pixel of
// its rectangle. Packing to a word allows exact comparison, as 8-bit channels survive the trip
// through floats.
uint32_t PixelOf(const NB::ConstRCPtr<NB::LBitmap>& bitmap, int x, int y)
{
    return bitmap->GetPixelColor(x, y).ToARGB();
}

// A solid colorizer ignores the end colour, so callers making one pass 0. The gradient's points
// stay at (0, 0).
NB::LColorizer MakeColorizer(int type, uint32_t argb, uint32_t endArgb)
{
    NB::LColorizer colorizer;
    colorizer.mColorType = type;
    colorizer.mColor.SetARGB(argb);
    colorizer.mGradientEndColor.SetARGB(endArgb);
    return colorizer;
}

} // namespace

TEST(BitmapTest, ResourceNamesAreUpperCasedWithDotsAndSpacesAsUnderscores)
{
    // The last case has several separators in one name, so replacing just the first dot or space
    // would fail. Names are given here without the "::" that Load takes in front of a resource.
    const struct
    {
        const wchar_t* file;
        const wchar_t* resource;
    } cases[] = {
        {L"knob2_2x2.png", L"KNOB2_2X2_PNG"},
        {L"knob1_4x4.png", L"KNOB1_4X4_PNG"},
        {L"my image.png", L"MY_IMAGE_PNG"},
        {L"a.b c.d", L"A_B_C_D"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(NB::LBitmap::GetResourceName(c.file) == c.resource)
            << NB::String(c.file).ToUtf8().GetData();
}

TEST(BitmapTest, LoadsTheProgramsGdiplusResourceImages)
{
    const NB::ConstRCPtr<NB::LBitmap> knob = NB::LBitmap::Load(kKnob);
    ASSERT_TRUE(knob);
    EXPECT_EQ(knob->GetWidth(), 4);
    EXPECT_EQ(knob->GetHeight(), 2);
    // Pixels on both sides of the colour boundary and in both rows are read, so a shifted or
    // mirrored picture would show.
    EXPECT_EQ(PixelOf(knob, 0, 0), kRed);
    EXPECT_EQ(PixelOf(knob, 1, 1), kRed);
    EXPECT_EQ(PixelOf(knob, 2, 0), kBlue);
    EXPECT_EQ(PixelOf(knob, 3, 1), kBlue);

    const NB::ConstRCPtr<NB::LBitmap> spaced = NB::LBitmap::Load(kSpacedImage);
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->GetWidth(), 3);
    // Half-transparent green shows that loading keeps the alpha channel: 0x80 is 128, and 128/255
    // x 255 rounds back to 128.
    EXPECT_EQ(PixelOf(spaced, 1, 1), 0x8000FF00u);
}

TEST(BitmapTest, LoadsAFile)
{
    const NB::ConstRCPtr<NB::LBitmap> file = NB::LBitmap::Load(NB_TEST_IMAGE_FILE);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetWidth(), 4);
    // A pixel is read as well as the width, to show that the picture was decoded and not just
    // opened.
    EXPECT_EQ(PixelOf(file, 3, 0), kBlue);
}

TEST(BitmapTest, MissingImagesGiveNullAndCacheNothing)
{
    // Taken as a baseline, so bitmaps held elsewhere do not matter.
    const int before = NB::LBitmap::GetCacheCount();
    // Both ways of failing are covered, a missing resource and a missing file; neither may leave
    // an entry behind.
    EXPECT_FALSE(NB::LBitmap::Load(L"::no_such_image.png"));
    EXPECT_FALSE(NB::LBitmap::Load(L"Z:\\no\\such\\folder\\image.png"));
    EXPECT_EQ(NB::LBitmap::GetCacheCount(), before);
}

TEST(BitmapTest, TheCacheSharesOneBitmapWhileHeldIgnoringCase)
{
    const int before = NB::LBitmap::GetCacheCount();
    {
        const NB::ConstRCPtr<NB::LBitmap> first = NB::LBitmap::Load(kKnob);
        const NB::ConstRCPtr<NB::LBitmap> second = NB::LBitmap::Load(kKnob);
        const NB::ConstRCPtr<NB::LBitmap> upper = NB::LBitmap::Load(L"::KNOB2_2X2.PNG");
        ASSERT_TRUE(first);
        // Pointer equality is the point here: equal pixels would not prove that the bitmap is
        // shared.
        EXPECT_EQ(first.Get(), second.Get());
        EXPECT_EQ(first.Get(), upper.Get());
        // Three loads add one entry, the upper-case spelling included.
        EXPECT_EQ(NB::LBitmap::GetCacheCount(), before + 1);
    }
    // All three holders went with the inner scope, and the entry must go with them.
    EXPECT_EQ(NB::LBitmap::GetCacheCount(), before);
}

// After its last holder lets go, a bitmap is read again: a change made to the released image's
// pixels is gone.
TEST(BitmapTest, AReleasedBitmapIsLoadedAgain)
{
    const NB::LColorizer green = MakeColorizer(NB::LColorizer::kSolid, 0xFF00FF00u, 0);
    {
        const NB::ConstRCPtr<NB::LBitmap> first = NB::LBitmap::Load(kKnob);
        // Colours the cached image itself, in place, so that a later load can reveal whether it
        // got the same image.
        NB::LBitmap::ApplyColorizer(first, &green, 1.0f);
        // While first is held, loading returns the changed bitmap, hence green.
        EXPECT_EQ(PixelOf(NB::LBitmap::Load(kKnob), 0, 0), 0xFF00FF00u);
        EXPECT_FALSE(first->GetName().IsEmpty());
    }
    // The inner scope must have ended by now; with a holder left, this load would return the green
    // image.
    const NB::ConstRCPtr<NB::LBitmap> again = NB::LBitmap::Load(kKnob);
    ASSERT_TRUE(again);
    EXPECT_EQ(PixelOf(again, 0, 0), kRed);
}

TEST(BitmapTest, SubBitmapsShowPartsOfTheOwnersImage)
{
    const NB::ConstRCPtr<NB::LBitmap> knob = NB::LBitmap::Load(kKnob);
    ASSERT_TRUE(knob);

    // A width and height of 0 ask for the whole parent.
    const NB::ConstRCPtr<NB::LBitmap> whole = knob->CreateSubBitmap(0, 0, 0, 0);
    EXPECT_TRUE(whole->GetRect() == (NB::RectT<int32_t>{0, 0, 4, 2}));
    EXPECT_EQ(whole->GetParent().Get(), knob.Get());

    const NB::ConstRCPtr<NB::LBitmap> right = knob->CreateSubBitmap(1, 0, 3, 2);
    // Offsets add up: (1, 1) inside a part that starts at (1, 0) is (2, 1) in the knob. The parent
    // is the knob itself, not the part in between.
    const NB::ConstRCPtr<NB::LBitmap> inner = right->CreateSubBitmap(1, 1, 2, 1);
    EXPECT_EQ(inner->GetParent().Get(), knob.Get());
    EXPECT_TRUE(inner->GetRect() == (NB::RectT<int32_t>{2, 1, 2, 1}));
    EXPECT_EQ(PixelOf(inner, 0, 0), kBlue);
    // The same handle and root image show that a sub-bitmap copies no pixels.
    EXPECT_EQ(NB::LBitmap::GetHandle(inner), NB::LBitmap::GetHandle(knob));
    EXPECT_EQ(inner->GetRootImage(), knob->GetRootImage());
}

TEST(BitmapTest, SubBitmapsAreClippedToTheirParent)
{
    const NB::ConstRCPtr<NB::LBitmap> knob = NB::LBitmap::Load(kKnob);
    ASSERT_TRUE(knob);
    // Covers columns 2 and 3 of the knob; the shown rectangles below are in the knob's
    // coordinates.
    const NB::ConstRCPtr<NB::LBitmap> right = knob->CreateSubBitmap(2, 0, 2, 2);
    const struct
    {
        NB::RectT<int32_t> asked;
        NB::RectT<int32_t> shown;
    } cases[] = {
        {{1, 0, 5, 9}, {3, 0, 1, 2}},
        {{-1, -1, 2, 2}, {2, 0, 1, 1}},
        {{5, 0, 1, 1}, {4, 0, 0, 1}},
    };
    // Asking for x = 1 and width 5 starts at column 3, where one column is left. A start of (-1,
    // -1) with size 2 x 2 overlaps the part in the single pixel (2, 0). A start of 5 lies past the
    // right edge, so x stops at 4 and the width is 0.
    for (const auto& c : cases)
    {
        const NB::ConstRCPtr<NB::LBitmap> sub =
            right->CreateSubBitmap(c.asked.x, c.asked.y, c.asked.width, c.asked.height);
        EXPECT_TRUE(sub->GetRect() == c.shown) << sub->GetRect().x << "," << sub->GetRect().y << " "
                                               << sub->GetRect().width << "x" << sub->GetRect().height;
    }
}

TEST(BitmapTest, CloneAreaCopiesTheRectangleIntoItsOwnImage)
{
    const NB::ConstRCPtr<NB::LBitmap> knob = NB::LBitmap::Load(kKnob);
    ASSERT_TRUE(knob);
    // Columns 1 and 2 straddle the colour boundary, so the clone is red on the left and blue on
    // the right. The sub-bitmap is a temporary, gone after this statement, and the clone must
    // outlive it.
    const NB::ConstRCPtr<NB::LBitmap> clone = knob->CreateSubBitmap(1, 0, 2, 2)->CloneArea();
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->GetParent());
    EXPECT_NE(clone->GetRootImage(), knob->GetRootImage());
    EXPECT_TRUE(clone->GetRect() == (NB::RectT<int32_t>{0, 0, 2, 2}));
    EXPECT_EQ(PixelOf(clone, 0, 0), kRed);
    EXPECT_EQ(PixelOf(clone, 1, 1), kBlue);
}

TEST(BitmapTest, BitmapDataLocksTheRectangleAsArgb)
{
    const NB::ConstRCPtr<NB::LBitmap> knob = NB::LBitmap::Load(kKnob);
    ASSERT_TRUE(knob);
    {
        const NB::ConstRCPtr<NB::LBitmapData> data = knob->CreateSubBitmap(2, 0, 2, 2)->GetBitmapData();
        ASSERT_TRUE(data->IsLocked());
        // A sub-bitmap answers with its parent's whole data.
        EXPECT_EQ(data->GetWidth(), 4u);
        EXPECT_EQ(data->GetHeight(), 2u);
        // Four pixels of 4 bytes need at least 16; rows may be padded, so no exact value is
        // expected.
        EXPECT_GE(data->GetStride(), 16);
        // long is signed, and an opaque pixel would read as negative without the cast.
        EXPECT_EQ(static_cast<uint32_t>(*data->GetPixelAddress(0, 1)), kRed);
        EXPECT_EQ(static_cast<uint32_t>(*data->GetPixelAddress(3, 1)), kBlue);
        // One row down and one pixel right is the stride plus 4 bytes.
        EXPECT_EQ(reinterpret_cast<const char*>(data->GetPixelAddress(1, 1)) -
                      reinterpret_cast<const char*>(data->GetPixelAddress(0, 0)),
                  data->GetStride() + 4);
    }
    // Read after the data object is gone, to show that the image can be used again once unlocked.
    EXPECT_EQ(PixelOf(knob, 0, 0), kRed);
}

TEST(BitmapTest, PixelColorOfAPixelOutsideTheImageIsZero)
{
    const NB::ConstRCPtr<NB::LBitmap> knob = NB::LBitmap::Load(kKnob);
    ASSERT_TRUE(knob);
    // Reading outside gives transparent black and does not throw.
    EXPECT_EQ(PixelOf(knob, 40, 40), 0u);
}

TEST(BitmapTest, FilledBitmapsTakeTheColourAndRefuseAnEmptySize)
{
    NB::Color color;
    color.SetARGB(0x80123456u);
    const NB::ConstRCPtr<NB::LBitmap> filled = NB::LBitmap::CreateFilledBitmap({5, 3}, color);
    ASSERT_TRUE(filled);
    EXPECT_TRUE(filled->GetRect() == (NB::RectT<int32_t>{0, 0, 5, 3}));
    EXPECT_EQ(PixelOf(filled, 0, 0), 0x80123456u);
    // The far corner shows that the fill reached the last row and column.
    EXPECT_EQ(PixelOf(filled, 4, 2), 0x80123456u);
    // Either side being zero or negative is enough to refuse the size.
    EXPECT_THROW(NB::LBitmap::CreateFilledBitmap({0, 3}, color), std::runtime_error);
    EXPECT_THROW(NB::LBitmap::CreateFilledBitmap({3, -1}, color), std::runtime_error);
}

TEST(BitmapTest, SolidColourisingBlendsColourAndKeepsAlpha)
{
    const struct
    {
        uint32_t colour;
        float alphaMod;
        uint32_t expected;
    } cases[] = {
        {0xFF00FF00u, 0.0f, 0x80204060u}, // alphaMod 0 changes nothing
        {0xFF00FF00u, 1.0f, 0x8000FF00u}, // a = 1: the colour, the pixel's alpha kept
        {0xFFFFFFFFu, 0.5f, 0x8090A0B0u}, // halfway: (old / 255 x 0.5 + 0.5) x 255, rounded
        {0x00FFFFFFu, 1.0f, 0x80204060u}, // a transparent colorizer changes nothing
    };
    for (const auto& c : cases)
    {
        NB::Color start;
        start.SetARGB(0x80204060u);
        // Colouring works in place, so each case needs a fresh bitmap.
        const NB::ConstRCPtr<NB::LBitmap> bitmap = NB::LBitmap::CreateFilledBitmap({2, 2}, start);
        const NB::LColorizer colorizer = MakeColorizer(NB::LColorizer::kSolid, c.colour, 0);
        // The colour's weight is its alpha times alphaMod. In the halfway case red is 0x20 = 32,
        // and 32 x 0.5 + 127.5 = 143.5, which rounds to 144 = 0x90; green and blue give 0xA0 and
        // 0xB0 the same way.
        NB::LBitmap::ApplyColorizer(bitmap, &colorizer, c.alphaMod);
        EXPECT_EQ(PixelOf(bitmap, 1, 1), c.expected) << std::hex << c.colour << " " << c.alphaMod;
    }
}

TEST(BitmapTest, AGradientOfTwoEqualColoursIsASolidFill)
{
    NB::Color white;
    white.SetARGB(0xFFFFFFFFu);
    const NB::ConstRCPtr<NB::LBitmap> bitmap = NB::LBitmap::CreateFilledBitmap({2, 2}, white);
    // The type says gradient, but with equal end colours IsSolid is true, so it is accepted where
    // a real gradient throws.
    const NB::LColorizer even = MakeColorizer(NB::LColorizer::kLinearGradient, 0xFF0000FFu, 0xFF0000FFu);
    NB::LBitmap::ApplyColorizer(bitmap, &even, 1.0f);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), 0xFF0000FFu);
}

TEST(BitmapTest, ColourisingRefusesGradientsNullsAndSourceWithMask)
{
    NB::Color white;
    white.SetARGB(0xFFFFFFFFu);
    const NB::ConstRCPtr<NB::LBitmap> bitmap = NB::LBitmap::CreateFilledBitmap({2, 2}, white);
    const NB::LColorizer gradient = MakeColorizer(NB::LColorizer::kRadialGradient, 0xFF0000FFu, 0xFFFF0000u);
    const NB::LColorizer solid = MakeColorizer(NB::LColorizer::kSolid, 0xFF0000FFu, 0);

    // Unsupported requests throw domain_error, while null arguments and empty sizes throw
    // runtime_error; neither type derives from the other, so the checks tell them apart.
    EXPECT_THROW(NB::LBitmap::ApplyColorizer(bitmap, &gradient, 1.0f), std::domain_error);
    // The refusal must come before any pixel is changed.
    EXPECT_EQ(PixelOf(bitmap, 0, 0), 0xFFFFFFFFu);
    EXPECT_THROW(NB::LBitmap::CreateColorizedBitmap(gradient, 1.0f, {2, 2}), std::domain_error);
    EXPECT_THROW(NB::LBitmap::ApplyColorizer(nullptr, &solid, 1.0f), std::runtime_error);
    EXPECT_THROW(NB::LBitmap::ApplyColorizer(bitmap, nullptr, 1.0f), std::runtime_error);
    EXPECT_THROW(NB::LBitmap::CreatePartBitmap(solid, 1.0f, {2, 2}, bitmap, bitmap), std::domain_error);
    EXPECT_THROW(NB::LBitmap::CreateColorizedBitmap(solid, 1.0f, {0, 2}), std::runtime_error);
}

TEST(BitmapTest, PartBitmapsColouriseACopyNeverTheCachedImage)
{
    const NB::ConstRCPtr<NB::LBitmap> knob = NB::LBitmap::Load(kKnob);
    ASSERT_TRUE(knob);
    const NB::LColorizer green = MakeColorizer(NB::LColorizer::kSolid, 0xFF00FF00u, 0);

    // The size of 9 x 9 does not count when a source is given: the result keeps the source's width
    // of 4.
    const NB::ConstRCPtr<NB::LBitmap> fromSource =
        NB::LBitmap::CreatePartBitmap(green, 1.0f, {9, 9}, knob, nullptr);
    EXPECT_EQ(PixelOf(fromSource, 3, 1), 0xFF00FF00u);
    EXPECT_EQ(fromSource->GetWidth(), 4);
    // The cached image, shared by its other holders, must still be blue.
    EXPECT_EQ(PixelOf(knob, 3, 1), kBlue);

    const NB::ConstRCPtr<NB::LBitmap> fromMask =
        NB::LBitmap::CreatePartBitmap(green, 1.0f, {9, 9}, nullptr, knob);
    EXPECT_EQ(PixelOf(fromMask, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelOf(knob, 0, 0), kRed);

    // With neither source nor mask, the requested size is used and the colour is painted on a new
    // bitmap.
    const NB::ConstRCPtr<NB::LBitmap> painted =
        NB::LBitmap::CreatePartBitmap(green, 0.5f, {6, 7}, nullptr, nullptr);
    EXPECT_TRUE(painted->GetRect() == (NB::RectT<int32_t>{0, 0, 6, 7}));
    // Here alphaMod ends up in the alpha: 1 x 0.5 x 255 = 127.5, rounded to 128 = 0x80, while the
    // green stays full.
    EXPECT_EQ(PixelOf(painted, 5, 6), 0x8000FF00u);
}

} // namespace NBTest
