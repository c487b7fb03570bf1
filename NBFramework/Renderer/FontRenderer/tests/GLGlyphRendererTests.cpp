#include "NBFramework/Renderer/FontRenderer/GLGlyphRenderer.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using NB::LGLGlyphRenderer;
using NB::LGlyphBitmap;
using NB::LGlyphProcessor;
using CachedFont = NB::LGLGlyphRenderer::LCachedFont;

namespace
{

// Records what the glyph cache asks of its texture.
class RecordingTexture : public NB::IGlyphAtlasTexture
{
public:
    static std::vector<NB::RCPtr<RecordingTexture>> sMade;
    static int32_t sMaxHeight;

    struct DrawCall
    {
        NB::RectT<float> mSource;
        NB::RectT<float> mTarget;
    };

    int32_t GetMaxHeight() const override { return sMaxHeight; }
    void Upload(const LGlyphBitmap& atlas, const NB::RectT<long>& dirty) override
    {
        mUploads.push_back(dirty);
        mAtlasHeight = int32_t(atlas.GetHeight());
    }
    void Draw(const NB::RectT<float>& source, const NB::RectT<float>& target) override
    {
        mDraws.push_back({source, target});
    }

    static NB::RCPtr<NB::IGlyphAtlasTexture> Create()
    {
        NB::RCPtr<RecordingTexture> texture(new RecordingTexture());
        sMade.push_back(texture);
        return texture;
    }

    std::vector<NB::RectT<long>> mUploads;
    std::vector<DrawCall> mDraws;
    int32_t mAtlasHeight = 0;
};

std::vector<NB::RCPtr<RecordingTexture>> RecordingTexture::sMade;
int32_t RecordingTexture::sMaxHeight = 16384;

class GLGlyphRendererTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NBTest::UseTestMeasurement();
        RecordingTexture::sMade.clear();
        RecordingTexture::sMaxHeight = 16384;
    }

    static NB::ConstRCPtr<NB::LFont> Font(float size)
    {
        return NB::LFont::FindOrCreate(NBTest::kFixedFace, size, 0);
    }

    static CachedFont MakeCachedFont(float size) { return CachedFont(Font(size), nullptr); }

    // A glyph record with a w x h bitmap of value fill, its box at (0, -h), advance w + 1 pixels.
    static LGlyphProcessor::SGlyphInfo Glyph(int32_t charCode, int32_t w, int32_t h, float penX = 0,
                                             unsigned char fill = 1)
    {
        LGlyphProcessor::SGlyphInfo glyph;
        glyph.mCharCode = charCode;
        glyph.mGlyphIndex = charCode + 100;
        glyph.mPenX = penX;
        glyph.mBox.mLeft = 0;
        glyph.mBox.mTop = int16_t(-h);
        glyph.mBox.mRight = int16_t(w);
        glyph.mBox.mBottom = 0;
        LGlyphProcessor::PackAdvance((w + 1) * 64, 0, glyph.mAdvance);
        glyph.mBitmap = LGlyphBitmap::Create(w, h, w);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                *glyph.mBitmap->GetPixelAddress(x, y) = fill;
        return glyph;
    }

    // Runs one glyph through the processor as the font renderer would; the query's answer.
    static int Feed(LGLGlyphRenderer& renderer, LGlyphProcessor::SGlyphInfo glyph)
    {
        LGlyphProcessor::SGlyphInfo record;
        record.mCharCode = glyph.mCharCode;
        record.mPenX = glyph.mPenX;
        const int need = renderer.QueryGlyph(record);
        if (need != 0)
            record = glyph;
        renderer.ProcessGlyph(record);
        return need;
    }
};

TEST_F(GLGlyphRendererTests, PlacedGlyphsTakeCellsWithABorder)
{
    CachedFont font = MakeCachedFont(12);
    struct Case
    {
        int32_t w, h;
        uint16_t atlasX, atlasY;
    } cases[] = {
        {20, 8, 1, 1},    // the first cell, one pixel in from the origin, in the font's 12-pixel row
        {466, 8, 23, 1},  // ends at 22 + 468 = 490
        {486, 8, 1, 13},  // 490 + 488 passes the edge: a new row, 12 further down
        {28, 28, 1, 23},  // after that row of 10-pixel cells, a 30-pixel cell wraps to a row 30 high
        {478, 8, 31, 23}, // ends at 30 + 480 = 510
        {0, 0, 1, 53},    // a space still takes a 2 x 2 cell; 510 + 2 = 512 wraps, 30 further down
        {4, 4, 3, 53},
    };
    for (const Case& c : cases)
    {
        LGlyphProcessor::SCachedGlyph glyph;
        NB::RCPtr<LGlyphBitmap> bitmap = LGlyphBitmap::Create(c.w, c.h, c.w);
        ASSERT_TRUE(font.PlaceGlyph(bitmap.Get(), glyph)) << c.w;
        EXPECT_EQ(c.atlasX, glyph.mAtlasX) << c.w << "x" << c.h;
        EXPECT_EQ(c.atlasY, glyph.mAtlasY) << c.w << "x" << c.h;
    }
}

TEST_F(GLGlyphRendererTests, AtlasStartsAtThePowerOfTwoOfTheFontSizeAndDoubles)
{
    CachedFont font = MakeCachedFont(12);
    ASSERT_TRUE(font.GetAtlas());
    EXPECT_EQ(512u, font.GetAtlas()->GetWidth());
    EXPECT_EQ(16u, font.GetAtlas()->GetHeight());
    // Cells 14 high, one a row: the first raises the first row to 14, then bottoms at 28, 42, 56, 70.
    const uint32_t expectedHeights[] = {16, 32, 64, 64, 128};
    for (uint32_t expected : expectedHeights)
    {
        LGlyphProcessor::SCachedGlyph glyph;
        NB::RCPtr<LGlyphBitmap> wide = LGlyphBitmap::Create(500, 12, 500);
        ASSERT_TRUE(font.PlaceGlyph(wide.Get(), glyph));
        EXPECT_EQ(expected, font.GetAtlas()->GetHeight());
    }
    // Growth makes the whole atlas dirty: the texture must take the new size.
    EXPECT_EQ((NB::RectT<long>{0, 0, 512, 128}), font.GetDirtyRect());
}

TEST_F(GLGlyphRendererTests, DirtyRectangleCoversOnlyTheNewCells)
{
    NB::RCPtr<NB::IGlyphAtlasTexture> texture = RecordingTexture::Create();
    CachedFont font(Font(12), texture);
    font.UploadDirty();
    ASSERT_EQ(1u, RecordingTexture::sMade[0]->mUploads.size());
    EXPECT_EQ((NB::RectT<long>{0, 0, 512, 16}), RecordingTexture::sMade[0]->mUploads[0]);
    EXPECT_EQ((NB::RectT<long>{}), font.GetDirtyRect());

    LGlyphProcessor::SCachedGlyph glyph;
    NB::RCPtr<LGlyphBitmap> first = LGlyphBitmap::Create(6, 5, 6);
    ASSERT_TRUE(font.PlaceGlyph(first.Get(), glyph));
    EXPECT_EQ((NB::RectT<long>{0, 0, 8, 7}), font.GetDirtyRect());
    NB::RCPtr<LGlyphBitmap> second = LGlyphBitmap::Create(3, 9, 3);
    ASSERT_TRUE(font.PlaceGlyph(second.Get(), glyph));
    EXPECT_EQ((NB::RectT<long>{0, 0, 13, 11}), font.GetDirtyRect());
    font.UploadDirty();

    // After an upload, the next glyph's cell alone is dirty, not everything from the origin.
    NB::RCPtr<LGlyphBitmap> third = LGlyphBitmap::Create(2, 2, 2);
    ASSERT_TRUE(font.PlaceGlyph(third.Get(), glyph));
    EXPECT_EQ((NB::RectT<long>{13, 0, 4, 4}), font.GetDirtyRect());
    // A space takes its cell but changes no pixel.
    font.UploadDirty();
    ASSERT_TRUE(font.PlaceGlyph(nullptr, glyph));
    EXPECT_EQ((NB::RectT<long>{}), font.GetDirtyRect());
    EXPECT_EQ(19, font.GetShelfX());
}

TEST_F(GLGlyphRendererTests, GlyphPixelsLandInsideTheirBorder)
{
    CachedFont font = MakeCachedFont(12);
    LGlyphProcessor::SGlyphInfo record = Glyph('A', 3, 2, 0, 200);
    LGlyphProcessor::SCachedGlyph glyph;
    ASSERT_TRUE(font.PlaceGlyph(record.mBitmap.Get(), glyph));
    const NB::RCPtr<LGlyphBitmap>& atlas = font.GetAtlas();
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
        {
            const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            EXPECT_EQ(inside ? 200 : 0, *atlas->GetPixelAddress(x, y)) << x << "," << y;
        }
}

TEST_F(GLGlyphRendererTests, CellsWiderThanTheAtlasAreRefusedWithoutMovingTheShelf)
{
    CachedFont font = MakeCachedFont(12);
    LGlyphProcessor::SCachedGlyph glyph;
    NB::RCPtr<LGlyphBitmap> fits = LGlyphBitmap::Create(510, 3, 510);
    NB::RCPtr<LGlyphBitmap> tooWide = LGlyphBitmap::Create(511, 3, 511);
    EXPECT_FALSE(font.PlaceGlyph(tooWide.Get(), glyph));
    EXPECT_EQ(0, font.GetShelfX());
    EXPECT_EQ(0, font.GetShelfY());
    EXPECT_TRUE(font.PlaceGlyph(fits.Get(), glyph));
    EXPECT_EQ(1, glyph.mAtlasX);
}

TEST_F(GLGlyphRendererTests, AtlasGrowthPastTheTextureLimitIsRefusedAndKeepsWhatIsThere)
{
    RecordingTexture::sMaxHeight = 32;
    LGLGlyphRenderer renderer(&RecordingTexture::Create);
    renderer.Begin(Font(12), LGlyphProcessor::kDrawMode);
    EXPECT_EQ(LGlyphProcessor::kNeedAll, Feed(renderer, Glyph('a', 500, 10)));
    const NB::RCPtr<CachedFont> font = renderer.GetCurrentFont();
    EXPECT_EQ(16u, font->GetAtlas()->GetHeight());
    // The next row would end at 12 + 21 = 33 rows: the atlas would need 64, more than the texture takes.
    Feed(renderer, Glyph('b', 500, 19));
    EXPECT_EQ(nullptr, font->FindGlyph('b'));
    EXPECT_EQ(16u, font->GetAtlas()->GetHeight());
    // Nothing is drawn for the refused glyph; the one before stays cached and drawn.
    EXPECT_EQ(1u, RecordingTexture::sMade[0]->mDraws.size());
    EXPECT_NE(nullptr, font->FindGlyph('a'));
    EXPECT_EQ(0, Feed(renderer, Glyph('a', 500, 10)));
    renderer.End();
}

TEST_F(GLGlyphRendererTests, CachedGlyphsDrawWithoutLoadingOrUploading)
{
    LGLGlyphRenderer renderer(&RecordingTexture::Create);
    renderer.Begin(Font(12), LGlyphProcessor::kDrawMode);
    EXPECT_EQ(LGlyphProcessor::kNeedAll, Feed(renderer, Glyph('H', 5, 8)));
    EXPECT_EQ(LGlyphProcessor::kNeedAll, Feed(renderer, Glyph('i', 2, 8, 6)));
    renderer.End();
    RecordingTexture& texture = *RecordingTexture::sMade.at(0);
    // The new atlas on Begin, then one upload of each new glyph's cell.
    ASSERT_EQ(3u, texture.mUploads.size());
    EXPECT_EQ((NB::RectT<long>{0, 0, 7, 10}), texture.mUploads[1]);
    EXPECT_EQ((NB::RectT<long>{7, 0, 4, 10}), texture.mUploads[2]);

    renderer.Begin(Font(12), LGlyphProcessor::kDrawMode);
    EXPECT_EQ(0, Feed(renderer, Glyph('H', 5, 8)));
    EXPECT_EQ(0, Feed(renderer, Glyph('i', 2, 8, 6)));
    renderer.End();
    EXPECT_EQ(3u, texture.mUploads.size());
    EXPECT_EQ(4u, texture.mDraws.size());
    EXPECT_EQ(1u, RecordingTexture::sMade.size());
}

TEST_F(GLGlyphRendererTests, QuadsSitBelowTheOriginByTheAscent)
{
    LGLGlyphRenderer renderer(&RecordingTexture::Create);
    renderer.Begin(Font(12), LGlyphProcessor::kDrawMode);
    LGlyphProcessor::SGlyphInfo glyph = Glyph('g', 4, 9, 10.5f);
    glyph.mBox.mTop = -6;
    glyph.mBox.mBottom = 3;
    Feed(renderer, glyph);
    renderer.End();
    const RecordingTexture::DrawCall& draw = RecordingTexture::sMade.at(0)->mDraws.at(0);
    EXPECT_EQ((NB::RectT<float>{1, 1, 4, 9}), draw.mSource);
    // x = pen + left; y = top - ascent: the baseline lies 10 pixels below the origin.
    EXPECT_EQ((NB::RectT<float>{10.5f, 4, 4, 9}), draw.mTarget);
}

TEST_F(GLGlyphRendererTests, LargeGlyphBoxesKeepTheirValues)
{
    // A box reaching more than 127 pixels from the pen is placed and drawn at its true size.
    LGLGlyphRenderer renderer(&RecordingTexture::Create);
    renderer.Begin(Font(12), LGlyphProcessor::kDrawMode);
    Feed(renderer, Glyph('W', 300, 200));
    renderer.End();
    const RecordingTexture::DrawCall& draw = RecordingTexture::sMade.at(0)->mDraws.at(0);
    EXPECT_EQ((NB::RectT<float>{0, -190, 300, 200}), draw.mTarget);
    EXPECT_EQ(256u, RecordingTexture::sMade[0]->mAtlasHeight);
}

TEST_F(GLGlyphRendererTests, MeasuringCachesWithoutDeviceWorkAndDrawUploadsLater)
{
    LGLGlyphRenderer renderer(&RecordingTexture::Create);
    renderer.Begin(Font(12), LGlyphProcessor::kMeasureMode);
    Feed(renderer, Glyph('x', 5, 5));
    renderer.End();
    RecordingTexture& texture = *RecordingTexture::sMade.at(0);
    EXPECT_TRUE(texture.mUploads.empty());
    EXPECT_TRUE(texture.mDraws.empty());
    renderer.Begin(Font(12), LGlyphProcessor::kDrawMode);
    // The atlas as it stands (grown from nothing: all of it) goes up at once.
    ASSERT_EQ(1u, texture.mUploads.size());
    EXPECT_EQ((NB::RectT<long>{0, 0, 512, 16}), texture.mUploads[0]);
    EXPECT_EQ(0, Feed(renderer, Glyph('x', 5, 5)));
    renderer.End();
}

TEST_F(GLGlyphRendererTests, BoundsContainTheOriginAndUseWholePixelAdvances)
{
    LGLGlyphRenderer renderer;
    renderer.Begin(Font(12), LGlyphProcessor::kMeasureMode);
    LGlyphProcessor::SGlyphInfo first = Glyph('a', 4, 7, 2);
    LGlyphProcessor::PackAdvance(5 * 64 + 63, 0, first.mAdvance);
    Feed(renderer, first);
    LGlyphProcessor::SGlyphInfo second = Glyph('b', 4, 9, 7.75f);
    second.mBox.mBottom = 2;
    Feed(renderer, second);
    renderer.End();
    float left = -1, top = -1, right = -1, bottom = -1;
    renderer.GetBounds(left, top, right, bottom);
    EXPECT_EQ(0, left);
    EXPECT_EQ(-9, top);
    EXPECT_EQ(7.75f + 5, right);
    EXPECT_EQ(2, bottom);
}

TEST_F(GLGlyphRendererTests, CharacterCodeZeroIsNeverFoundInTheCache)
{
    LGLGlyphRenderer renderer;
    renderer.Begin(Font(12), LGlyphProcessor::kDrawMode);
    EXPECT_EQ(LGlyphProcessor::kNeedAll, Feed(renderer, Glyph(0, 3, 3)));
    EXPECT_EQ(LGlyphProcessor::kNeedAll, Feed(renderer, Glyph(0, 3, 3)));
    EXPECT_EQ(10, renderer.GetCurrentFont()->GetShelfX());
    renderer.End();
}

TEST_F(GLGlyphRendererTests, SeventeenthFontEvictsTheLeastRecentlyUsedAtlas)
{
    LGLGlyphRenderer renderer(&RecordingTexture::Create);
    for (int i = 0; i < LGLGlyphRenderer::kFontCacheCapacity + 1; ++i)
    {
        renderer.Begin(Font(20.0f + i), LGlyphProcessor::kDrawMode);
        Feed(renderer, Glyph('e', 3, 3));
        renderer.End();
    }
    EXPECT_EQ(17u, RecordingTexture::sMade.size());
    // The first font's atlas went; drawing with it again builds a new one and renders 'e' anew.
    renderer.Begin(Font(20.0f), LGlyphProcessor::kDrawMode);
    EXPECT_EQ(LGlyphProcessor::kNeedAll, Feed(renderer, Glyph('e', 3, 3)));
    renderer.End();
    EXPECT_EQ(18u, RecordingTexture::sMade.size());
    // It took the slot of the then least recently used font (21); the fonts used after it stay cached.
    renderer.Begin(Font(22.0f), LGlyphProcessor::kDrawMode);
    EXPECT_EQ(0, Feed(renderer, Glyph('e', 3, 3)));
    renderer.End();
}

TEST_F(GLGlyphRendererTests, OutsideATextNothingIsQueriedOrDrawn)
{
    LGLGlyphRenderer renderer(&RecordingTexture::Create);
    LGlyphProcessor::SGlyphInfo glyph = Glyph('z', 3, 3);
    EXPECT_EQ(0, renderer.QueryGlyph(glyph));
    renderer.ProcessGlyph(glyph);
    EXPECT_TRUE(RecordingTexture::sMade.empty());
}

} // namespace
