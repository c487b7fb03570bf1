/*
 * Checks how fonts are shared and when their metrics are measured. Fonts are looked up by face,
 * size and style, and equal descriptions give the same object and id. For the metrics, the fixture
 * routes both ways of getting a renderer to counting fakes: the window's measurer, and the
 * stand-alone one used when the window has none. The counters then show which one measured and how
 * often.
 */
#include "NBFramework/Renderer/Font.h"

#include "RendererTestSupport.h"

#include <gtest/gtest.h>

namespace NBTest
{

namespace
{

// A measurement renderer that counts its measurements and answers fixed metrics.
class CountingMeasurer : public FakeRenderer
{
public:
    // Raised on each metrics call, so a value of 1 after several getters proves that the font kept
    // the results.
    int mMeasured = 0;
    HRESULT GetFontMetrics(const NB::ConstRCPtr<NB::LFont>&, int32_t& height, int32_t& ascent,
                           int32_t& descent) override
    {
        ++mMeasured;
        height = 15;
        ascent = -12;
        descent = 3;
        return S_OK;
    }
};

// The hooks are plain function pointers and can carry no state, so the fakes they return live in
// globals.
NB::RCPtr<CountingMeasurer> sWindowMeasurer;
NB::RCPtr<CountingMeasurer> sStandAloneMeasurer;

NB::RCPtr<NB::LMeasurementRenderer> WindowMeasurer() { return sWindowMeasurer; }

NB::RCPtr<NB::LRenderer> CreateStandAlone(const NB::RectT<long>&, HWND)
{
    // Stored before it is returned, so a test can tell from a non-null pointer that the fallback
    // was used.
    sStandAloneMeasurer = NB::RCPtr<CountingMeasurer>(new CountingMeasurer);
    return sStandAloneMeasurer;
}

// Installs a measurement source and a stand-alone GDI+ creator for one test, and restores both.
class FontMeasuring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each setter returns the hook it replaces, which TearDown needs to put back.
        mPreviousSource = NB::LFont::SetMeasurementRendererSource(&WindowMeasurer);
        mPreviousCreator = NB::LRenderer::SetCreator(NB::LRenderer::kGdiPlus, &CreateStandAlone);
    }
    void TearDown() override
    {
        NB::LFont::SetMeasurementRendererSource(mPreviousSource);
        NB::LRenderer::SetCreator(NB::LRenderer::kGdiPlus, mPreviousCreator);
        // Cleared after the hooks are restored, so the next test starts without a window measurer.
        sWindowMeasurer = nullptr;
        sStandAloneMeasurer = nullptr;
    }

    NB::LFont::MeasurementRendererSource mPreviousSource = nullptr;
    NB::LRenderer::Creator mPreviousCreator = nullptr;
};

} // namespace

TEST(FontTest, OneObjectPerDescriptionWithTheFaceComparedIgnoringCase)
{
    const NB::ConstRCPtr<NB::LFont> arial = NB::LFont::FindOrCreate(L"FontTest Arial", 9, 0);
    const NB::ConstRCPtr<NB::LFont> lower = NB::LFont::FindOrCreate(L"fonttest arial", 9, 0);
    EXPECT_EQ(arial.Get(), lower.Get());
    EXPECT_EQ(NB::LFont::GetUniqueID(arial), NB::LFont::GetUniqueID(lower));
    // The face keeps the spelling of the first request; the lower-case lookup does not change it.
    EXPECT_TRUE(arial->GetFace() == L"FontTest Arial");
    EXPECT_EQ(arial->GetSize(), 9.0f);
    EXPECT_EQ(arial->GetStyle(), 0);
}

TEST(FontTest, SizeAndStyleMakeOtherFontsWithTheNextIds)
{
    const NB::ConstRCPtr<NB::LFont> base = NB::LFont::FindOrCreate(L"FontTest Ids", 9, 0);
    // Sizes are not rounded before comparison: 9.0001 makes a font separate from 9.
    const NB::ConstRCPtr<NB::LFont> larger = NB::LFont::FindOrCreate(L"FontTest Ids", 9.0001f, 0);
    const NB::ConstRCPtr<NB::LFont> bold = NB::LFont::FindOrCreate(L"FontTest Ids", 9, 1);
    EXPECT_NE(base.Get(), larger.Get());
    EXPECT_NE(base.Get(), bold.Get());
    EXPECT_GE(NB::LFont::GetUniqueID(base), 1);
    // Ids are handed out in order of creation, so no other font may be created between these three
    // lookups.
    EXPECT_EQ(NB::LFont::GetUniqueID(larger), NB::LFont::GetUniqueID(base) + 1);
    EXPECT_EQ(NB::LFont::GetUniqueID(bold), NB::LFont::GetUniqueID(base) + 2);
}

TEST_F(FontMeasuring, MeasuresOnceThroughTheWindowsRenderer)
{
    sWindowMeasurer = NB::RCPtr<CountingMeasurer>(new CountingMeasurer);
    // This face name appears in no other test here, so the font has not been measured before.
    const NB::ConstRCPtr<NB::LFont> font = NB::LFont::FindOrCreate(L"FontTest Once", 11.25f, 1);
    // The first getter triggers the measurement, which fills height and descent as well.
    EXPECT_EQ(font->GetAscent(), -12);
    EXPECT_EQ(sWindowMeasurer->mMeasured, 1);
    EXPECT_EQ(font->GetHeight(), 15);
    EXPECT_EQ(font->GetDescent(), 3);
    EXPECT_EQ(sWindowMeasurer->mMeasured, 1);
    EXPECT_FALSE(sStandAloneMeasurer);
}

// Before the first window (or after the last) there is no window renderer: a stand-alone one
// measures, and the metrics are real, not the -1 of an unmeasured font.
TEST_F(FontMeasuring, WithoutAWindowAStandAloneRendererMeasures)
{
    const NB::ConstRCPtr<NB::LFont> font = NB::LFont::FindOrCreate(L"FontTest Alone", 8.25f, 0);
    EXPECT_EQ(font->GetHeight(), 15);
    ASSERT_TRUE(sStandAloneMeasurer);
    EXPECT_EQ(sStandAloneMeasurer->mMeasured, 1);
}

} // namespace NBTest
