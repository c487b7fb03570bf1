/*
 * Renders real DejaVu Sans text through the FreeType font renderer, then checks its two bitmap
 * converters on small hand-made buffers. RenderText walks a string and offers its glyphs to an
 * LGlyphProcessor; the fixture's recorder asks for full data and keeps copies, which the tests
 * then compare. The FreeType library and the font file catalogue are shared by the living
 * renderers and go with the last one, so a test must release its renderers before the next one
 * starts. Tests that change the fonts folder or the system face source have to put them back.
 */
#include "NBFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"

#include "FontTestSupport.h"
#include "NBFramework/Renderer/FontRenderer/FontFileInfo.h"
#include "NBFramework/Renderer/FontRenderer/GLGlyphRenderer.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NB::LFreetypeFontRenderer;
using NB::LGlyphBitmap;
using NB::LGlyphProcessor;

namespace
{

// Asks for everything and keeps what it was given.
class RecordingProcessor : public LGlyphProcessor
{
public:
    // A copy of one glyph record. A glyph without a bitmap leaves mPixels empty and mWidth 0.
    struct Seen
    {
        int32_t mIndex;
        int32_t mCharCode;
        float mPenX;
        GlyphBox mBox;
        int32_t mAdvance;
        std::vector<unsigned char> mPixels;
        uint32_t mWidth;
    };

    // The mode is kept as its number, so kMeasureMode reads "Begin 3".
    void Begin(const NB::ConstRCPtr<NB::LFont>&, int mode) override
    {
        mCalls.push_back("Begin " + std::to_string(mode));
    }
    void End() override { mCalls.push_back("End"); }
    // Never claims to hold a glyph already, so repeated characters are delivered in full too.
    int QueryGlyph(SGlyphInfo&) override { return kNeedAll; }
    void ProcessGlyph(SGlyphInfo& glyph) override
    {
        Seen seen{glyph.mIndex, glyph.mCharCode, glyph.mPenX, glyph.mBox, glyph.mAdvance, {}, 0};
        if (glyph.mBitmap)
        {
            seen.mWidth = glyph.mBitmap->GetWidth();
            // Addressing by pixel leaves out any padding between rows, so mPixels holds exactly
            // width times height values.
            for (uint32_t y = 0; y < glyph.mBitmap->GetHeight(); ++y)
                for (uint32_t x = 0; x < seen.mWidth; ++x)
                    seen.mPixels.push_back(*glyph.mBitmap->GetPixelAddress(int32_t(x), int32_t(y)));
        }
        mSeen.push_back(seen);
    }
    // No extents are tracked here; the test that measures text uses the glyph cache instead.
    void GetBounds(float& left, float& top, float& right, float& bottom) const override
    {
        left = top = right = bottom = 0;
    }

    std::vector<std::string> mCalls;
    // Grows across RenderText calls because Begin does not clear it; clear it before counting a
    // second run.
    std::vector<Seen> mSeen;
};

NB::String GetDejaVuFace() { return L"DejaVu Sans"; }

class FreetypeFontRendererTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NBTest::InstallDejaVuFonts();
        NBTest::UseTestMeasurement();
        // A renderer still alive from an earlier test would bring its old catalogue along, and
        // this test would not start from a fresh scan.
        ASSERT_FALSE(NB::LFreetypeLibrary::IsAlive());
        mRecorder = NB::RCPtr<RecordingProcessor>(new RecordingProcessor());
    }

    // One processor fills both constructor arguments. It may stay null when the test hands its own
    // processor to RenderText.
    static NB::RCPtr<LFreetypeFontRenderer>
    MakeRenderer(const NB::RCPtr<LGlyphProcessor>& processor = nullptr)
    {
        return NB::RCPtr<LFreetypeFontRenderer>(new LFreetypeFontRenderer(processor, processor));
    }
    static NB::ConstRCPtr<NB::LFont> DejaVu(float size, int32_t style = 0)
    {
        return NB::LFont::FindOrCreate(L"DejaVu Sans", size, style);
    }
    // Sum of the coverage of one character's glyph.
    int CoverageOf(LFreetypeFontRenderer& renderer, wchar_t c, const NB::ConstRCPtr<NB::LFont>& font)
    {
        // Without this, at(0) would return the glyph of an earlier call.
        mRecorder->mSeen.clear();
        renderer.RenderText(NB::String(c), font, mRecorder, 0, 0, LGlyphProcessor::kDrawMode);
        int sum = 0;
        for (unsigned char value : mRecorder->mSeen.at(0).mPixels)
            sum += value;
        return sum;
    }

    NB::RCPtr<RecordingProcessor> mRecorder;
};

TEST_F(FreetypeFontRendererTests, MetricsFollowTheFaceWithAFloorOfThePointHeight)
{
    NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer();
    for (float size : {6.0f, 9.0f, 11.25f, 20.0f})
    {
        int32_t height = 0, ascent = 0, descent = 0;
        ASSERT_EQ(S_OK, renderer->GetFontMetrics(DejaVu(size), height, ascent, descent)) << size;
        EXPECT_LT(ascent, 0) << size;
        EXPECT_GT(descent, 0) << size;
        // Points become pixels at 96 per inch, cut to a whole number: 11.25 points give 15, and 20
        // points give 26.
        EXPECT_GE(height, int32_t(96 * size / 72)) << size;
        // Ascent is negative, so descent - ascent is the full span from top to bottom.
        EXPECT_GE(height, descent - ascent) << size;
    }
    // Values no real result would leave behind, to show that the failing call does not write the
    // height.
    int32_t height = -7, ascent = -7, descent = -7;
    EXPECT_EQ(E_FAIL, renderer->GetFontMetrics(DejaVu(0), height, ascent, descent));
    EXPECT_EQ(-7, height);
}

TEST_F(FreetypeFontRendererTests, SmallFontsRenderInMonochromeOthersWithCoverage)
{
    NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer();
    // At 96 pixels per inch these are 10 and 12 pixels high; the switch to coverage is pinned only
    // to somewhere between them.
    struct Case
    {
        float mSize;
        bool mMonochrome;
    } cases[] = {{7.5f, true}, {9.0f, false}};
    for (const Case& c : cases)
    {
        mRecorder->mSeen.clear();
        EXPECT_EQ(3,
                  renderer->RenderText(L"Hgw", DejaVu(c.mSize), mRecorder, 0, 0, LGlyphProcessor::kDrawMode));
        ASSERT_EQ(3u, mRecorder->mSeen.size());
        bool partial = false, full = false;
        for (const RecordingProcessor::Seen& seen : mRecorder->mSeen)
        {
            // The box and the bitmap must agree in size, or a processor placing one by the other
            // would go wrong.
            EXPECT_EQ(seen.mPixels.size(),
                      size_t(seen.mBox.mRight - seen.mBox.mLeft) * (seen.mBox.mBottom - seen.mBox.mTop));
            for (unsigned char value : seen.mPixels)
            {
                partial = partial || (value != 0 && value != 255);
                full = full || value == 255;
            }
        }
        // A value strictly between 0 and 255 proves antialiasing. Only monochrome glyphs must
        // reach 255, since thin antialiased strokes may never fill a pixel.
        EXPECT_EQ(!c.mMonochrome, partial) << c.mSize;
        EXPECT_TRUE(full || !c.mMonochrome) << c.mSize;
    }
}

TEST_F(FreetypeFontRendererTests, LargeGlyphsKeepTheirWholeBox)
{
    // At 150 points a 'W' reaches far more than 127 pixels from the pen.
    NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer();
    ASSERT_EQ(1, renderer->RenderText(L"W", DejaVu(150), mRecorder, 0, 0, LGlyphProcessor::kDrawMode));
    const RecordingProcessor::Seen& w = mRecorder->mSeen.at(0);
    // 127 is the largest signed 8-bit value, so a box field narrowed to one byte would fail here.
    EXPECT_GT(w.mBox.mRight - w.mBox.mLeft, 127);
    EXPECT_LT(w.mBox.mTop, -127);
    EXPECT_EQ(uint32_t(w.mBox.mRight - w.mBox.mLeft), w.mWidth);
    EXPECT_EQ(w.mPixels.size(), size_t(w.mWidth) * (w.mBox.mBottom - w.mBox.mTop));
}

TEST_F(FreetypeFontRendererTests, EmptyTextOnlyBeginsAndEnds)
{
    NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer();
    EXPECT_EQ(0, renderer->RenderText(L"", DejaVu(9), mRecorder, 0, 0, LGlyphProcessor::kMeasureMode));
    EXPECT_EQ((std::vector<std::string>{"Begin 3", "End"}), mRecorder->mCalls);
}

TEST_F(FreetypeFontRendererTests, MissingCharactersAreSkippedWithoutMovingThePen)
{
    NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer();
    // DejaVu Sans has no CJK ideographs.
    EXPECT_EQ(3, renderer->RenderText(L"A\u4E00B", DejaVu(9), mRecorder, 5, 0, LGlyphProcessor::kDrawMode));
    // The return value counts the three characters walked, including the skipped one, while only
    // two reach the processor.
    ASSERT_EQ(2u, mRecorder->mSeen.size());
    const RecordingProcessor::Seen& a = mRecorder->mSeen[0];
    const RecordingProcessor::Seen& b = mRecorder->mSeen[1];
    EXPECT_EQ('A', a.mCharCode);
    // The fourth argument becomes the first glyph's index but is no base for the following ones: B
    // gets 1, not 6.
    EXPECT_EQ(5, a.mIndex);
    EXPECT_EQ('B', b.mCharCode);
    // The skipped character moves neither the pen nor the index.
    EXPECT_EQ(1, b.mIndex);
    // Advances are packed in 64ths of a pixel, hence the division.
    EXPECT_NEAR(a.mPenX + LGlyphProcessor::GetAdvanceX(a.mAdvance) / 64.0f, b.mPenX, 1.0f);
}

TEST_F(FreetypeFontRendererTests, MaximumWidthStopsBeforeTheGlyphThatPassesIt)
{
    NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer();
    const int walked =
        renderer->RenderText(L"MMMMMMMM", DejaVu(9), mRecorder, 0, 30, LGlyphProcessor::kDrawMode);
    // Both bounds are needed: some glyphs must fit, and the limit must cut the text short.
    EXPECT_GT(walked, 0);
    EXPECT_LT(walked, 8);
    // The glyph that would pass the limit is neither counted nor handed over.
    EXPECT_EQ(size_t(walked), mRecorder->mSeen.size());
    const RecordingProcessor::Seen& last = mRecorder->mSeen.back();
    EXPECT_LE(last.mPenX + last.mBox.mRight, 30);
}

TEST_F(FreetypeFontRendererTests, UnknownFamiliesUseTheSystemFontElseRaise)
{
    NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer();
    const NB::ConstRCPtr<NB::LFont> missing = NB::LFont::FindOrCreate(L"No Such Family", 9, 0);
    // The source is static and outlives the test, so it is restored at the end. Use EXPECT rather
    // than ASSERT in between, because a failed ASSERT returns before the restore.
    const NB::LFontFileInfo::SystemFaceSource previous = NB::LFontFileInfo::SetSystemFaceSource(nullptr);
    EXPECT_THROW(renderer->RenderText(L"x", missing, mRecorder, 0, 0, 15), NB::Exception<std::runtime_error>);
    NB::LFontFileInfo::SetSystemFaceSource(&GetDejaVuFace);
    // The same renderer and font succeed now, so the earlier failure must not be remembered.
    EXPECT_EQ(1, renderer->RenderText(L"x", missing, mRecorder, 0, 0, 15));
    EXPECT_EQ(1u, mRecorder->mSeen.size());
    NB::LFontFileInfo::SetSystemFaceSource(previous);
}

TEST_F(FreetypeFontRendererTests, SharedStateLivesUntilTheLastRendererGoes)
{
    NB::RCPtr<LFreetypeFontRenderer> first = MakeRenderer();
    NB::RCPtr<LFreetypeFontRenderer> second = MakeRenderer();
    const int before = CoverageOf(*second, L'Q', DejaVu(14));
    // Closing one window's renderer leaves the other's faces and catalogue in place.
    first = nullptr;
    EXPECT_TRUE(NB::LFreetypeLibrary::IsAlive());
    EXPECT_GT(NB::LFontFileInfo::GetCount(), 0);
    EXPECT_EQ(before, CoverageOf(*second, L'Q', DejaVu(14)));
    // Style 1 is bold, whose thicker strokes cover more; it shows that another face can still be
    // opened after the first renderer went.
    EXPECT_GT(CoverageOf(*second, L'Q', DejaVu(14, 1)), before);
    second = nullptr;
    EXPECT_FALSE(NB::LFreetypeLibrary::IsAlive());
    EXPECT_EQ(0, NB::LFontFileInfo::GetCount());
    // A renderer made afterwards starts the state anew.
    NB::RCPtr<LFreetypeFontRenderer> third = MakeRenderer();
    EXPECT_EQ(before, CoverageOf(*third, L'Q', DejaVu(14)));
}

TEST_F(FreetypeFontRendererTests, CollectionFacesOpenByTheirOwnIndex)
{
    const NB::String fonts = NBTest::GetSystemFontsFolder();
    int regular = 0, bold = 0;
    {
        // The scope ends this renderer before the collection is written; otherwise the shared
        // catalogue would survive and the new file would not be scanned.
        NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer();
        regular = CoverageOf(*renderer, L'H', DejaVu(16));
        bold = CoverageOf(*renderer, L'H', DejaVu(16, 1));
        // A clear gap of over a tenth makes opening the wrong face visible in the later
        // comparisons.
        ASSERT_GT(bold, regular + regular / 10);
    }
    // The two files as one collection: regular face 0, bold face 1. Scanned after the plain files,
    // it takes both of the family's slots.
    const NB::String collection = fonts + L"\\DejaVuPair.ttc";
    NBTest::WriteWholeFile(
        collection, NBTest::CollectFontFiles({NBTest::ReadWholeFile(fonts + L"\\DejaVuSans.ttf"),
                                              NBTest::ReadWholeFile(fonts + L"\\DejaVuSans-Bold.ttf")}));
    {
        NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer();
        // Looked up while the renderer lives, since the catalogue is empty without one.
        const NB::LFontFileInfo::FaceFile boldFace =
            NB::LFontFileInfo::GetFaceFile(NB::LFontFileInfo::GetFileID(DejaVu(16, 1)));
        EXPECT_EQ(collection, boldFace.mPath);
        EXPECT_EQ(1, boldFace.mFaceIndex);
        EXPECT_EQ(regular, CoverageOf(*renderer, L'H', DejaVu(16)));
        EXPECT_EQ(bold, CoverageOf(*renderer, L'H', DejaVu(16, 1)));
    }
    // Left in place, the collection would take the family's slots in later tests too. No renderer
    // is alive at this point.
    EXPECT_EQ(S_OK, NB::DeleteFile(collection));
}

TEST_F(FreetypeFontRendererTests, GlyphCacheMeasuresWhatFreetypeRenders)
{
    NB::RCPtr<NB::LGLGlyphRenderer> glyphs(new NB::LGLGlyphRenderer());
    NB::RCPtr<LFreetypeFontRenderer> renderer = MakeRenderer(glyphs);
    const NB::ConstRCPtr<NB::LFont> font = DejaVu(9);
    const NB::RectT<float> extent = renderer->MeasureText(L"Hello", font);
    EXPECT_EQ(0, extent.x);
    // The extent covers at least the font's ascent and descent, not just the ink of these letters.
    EXPECT_LE(extent.y, float(font->GetAscent()));
    EXPECT_GE(extent.y + extent.height, float(font->GetDescent()));
    EXPECT_GT(extent.width, 20);
    EXPECT_LT(extent.width, 40);
    // The second time every glyph comes from the cache: the same extent.
    EXPECT_EQ(extent, renderer->MeasureText(L"Hello", font));
    EXPECT_GT(renderer->MeasureText(L"Hello, world", font).width, extent.width);
}

TEST(GlyphBitmapTests, MonochromeBitsExpandToFullCoverage)
{
    // 10 pixels wide, rows 4 bytes apart (padding), most significant bit first.
    const uint8_t bits[] = {0xA0, 0x40, 0xEE, 0xEE, 0xFF, 0xC0, 0xEE, 0xEE};
    // 0xA0 is 10100000, which sets pixels 0 and 2; the top bits of 0x40 are 01, which set pixel 9.
    // The 0xEE bytes are padding and would show up if read.
    const std::vector<unsigned char> row0{255, 0, 255, 0, 0, 0, 0, 0, 0, 255};
    const std::vector<unsigned char> row1(10, 255);
    struct Case
    {
        const uint8_t* mBits;
        int32_t mPitch;
        const std::vector<unsigned char>* mTop;
    } cases[] = {{bits, 4, &row0}, {bits, -4, &row1}};
    // The pointer is the start of the buffer in both cases. With pitch -4 the first row in memory
    // is the bottom one, so the top row comes from byte 4 on: 0xFF, 0xC0, ten set pixels.
    for (const Case& c : cases)
    {
        NB::RCPtr<LGlyphBitmap> coverage = LFreetypeFontRenderer::ExpandMonoBitmap(c.mBits, 10, 2, c.mPitch);
        ASSERT_EQ(10u, coverage->GetWidth());
        ASSERT_EQ(10, coverage->GetStride());
        const unsigned char* top = coverage->GetPixelAddress(0, 0);
        EXPECT_EQ(*c.mTop, std::vector<unsigned char>(top, top + 10)) << c.mPitch;
    }
}

TEST(GlyphBitmapTests, GrayRowsAreCopiedToTheirWidth)
{
    // Rows of 3 pixels lie 4 bytes apart; 99 marks the padding that must not be copied.
    const uint8_t bytes[] = {1, 2, 3, 99, 4, 5, 6, 99};
    NB::RCPtr<LGlyphBitmap> down = LFreetypeFontRenderer::CopyGrayBitmap(bytes, 3, 2, 4);
    EXPECT_EQ(3, down->GetStride());
    EXPECT_EQ(5, *down->GetPixelAddress(1, 1));
    NB::RCPtr<LGlyphBitmap> up = LFreetypeFontRenderer::CopyGrayBitmap(bytes, 3, 2, -4);
    // Read upwards, the rows swap: 4 5 6 is on top and 1 2 3 below, so pixel (2, 1) is 3.
    EXPECT_EQ(4, *up->GetPixelAddress(0, 0));
    EXPECT_EQ(3, *up->GetPixelAddress(2, 1));
}

} // namespace
