#include "FixedWidthMeasurement.h"

#include "NBFramework/ControlBase/FontText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NB;
using NBTest::FixedWidthMeasurementScope;

namespace
{

// Copies the lines out as standard strings, so that one EXPECT_EQ compares both their number and
// their content.
std::vector<std::wstring> Lines(LFontText& text)
{
    std::vector<std::wstring> lines;
    for (int i = 0; i < text.GetLineCount(); ++i)
        lines.emplace_back(text.GetLineText(i).GetData());
    return lines;
}

} // namespace

// Characters are 7 pixels wide; widths below are in characters times 7.
TEST(FontText, BreaksLinesAsTheEdgeListSays)
{
    struct Case
    {
        const wchar_t* text;
        bool wrap;
        int32_t width;
        std::vector<std::wstring> lines;
        const char* why;
    };
    // At 7 pixels a character "one two three" is 91 wide against 70, while "one two" is 49 and
    // fits, so the break falls before "three". In a width of 49 "one two" fills the box exactly
    // and must break; at 50 it stays whole.
    const Case cases[] = {
        {L"", false, 100, {L""}, "empty text is one empty line"},
        {L"a\n\nb", false, 100, {L"a", L"", L"b"}, "two newlines give an empty line"},
        {L"a\n", false, 100, {L"a"}, "a final newline adds no line"},
        {L"a\r\nb", false, 100, {L"a\r", L"b"}, "only the newline separates"},
        {L"one two three", true, 7 * 10, {L"one two", L"three"}, "the space at the break is dropped"},
        {L"well-known", true, 7 * 7, {L"well-", L"known"}, "a hyphen ends a line"},
        {L"unbreakable", true, 7 * 4, {L"unbreakable"}, "a word without break points overflows"},
        {L"abc-", true, 7 * 2, {L"abc-"}, "a final hyphen is no break point"},
        {L"one two", true, 7 * 7, {L"one", L"two"}, "exactly as wide as the width does not fit"},
        {L"one two", true, 7 * 7 + 1, {L"one two"}, "narrower than the width fits"},
        {L"  lead  ", true, 7 * 20, {L"  lead  "}, "a paragraph's own whitespace stays"},
        {L"ab   \tcd",
         true,
         7 * 3,
         {L"ab ", L"cd"},
         "a trailing blank that fits stays, the continuation's go"},
        {L"x\n\ny z", true, 7 * 2, {L"x", L"", L"y", L"z"}, "each paragraph wraps on its own"},
    };
    FixedWidthMeasurementScope measurement;
    for (const Case& c : cases)
    {
        const RCPtr<LFontText> text = LFontText::Create(c.text, NBTest::TestFont());
        text->SetWrap(c.wrap);
        // The height of 100 plays no part in the expected lines; wrap and width decide them.
        text->SetSize(c.width, 100);
        EXPECT_EQ(Lines(*text), c.lines) << c.why;
    }
}

TEST(FontText, EmptyLineIsMeasuredAsTheEmptyString)
{
    FixedWidthMeasurementScope measurement;
    // No characters measure 0 * 7 + 3 = 3, so a width of 3 shows that the empty line went through
    // the measurer instead of being taken as 0 wide.
    measurement->mExtraWidth = 3;
    const RCPtr<LFontText> text = LFontText::Create(L"", NBTest::TestFont());
    ASSERT_EQ(text->GetLineCount(), 1);
    EXPECT_EQ(text->GetLineRect(0).width, 3.0f);
    EXPECT_EQ(text->GetLineRect(1), (RectT<float>{})) << "past the end";
}

TEST(FontText, AlignsLinesInTheTextRectangle)
{
    FixedWidthMeasurementScope measurement;
    const RCPtr<LFontText> text = LFontText::Create(L"ab\ncd", NBTest::TestFont());
    text->SetSize(100, 20);
    // Both lines are 2 * 7 = 14 wide, so full right alignment puts them at 100 - 14 = 86. The
    // spare height is 20 - 28 = -8, and half of it is -4.
    text->SetAlignment(1.0f, 0.5f);
    // Two 14-pixel lines in 20: the block starts 4 above the rectangle.
    EXPECT_EQ(text->GetLineRect(0), (RectT<float>{86, -4, 14, 14}));
    EXPECT_EQ(text->GetLineRect(1), (RectT<float>{86, 10, 14, 14}));
}

TEST(FontText, AlignmentKeepsTheLinesAndWidthRemakesThem)
{
    FixedWidthMeasurementScope measurement;
    const RCPtr<LFontText> text = LFontText::Create(L"one two three", NBTest::TestFont());
    text->SetWrap(true);
    text->SetSize(7 * 10, 40);
    ASSERT_EQ(text->GetLineCount(), 2);
    // The line count above has already forced the breaking, so reading the counter here keeps that
    // work out of the difference taken below.
    const int breaking = measurement->mMeasureCount;

    EXPECT_TRUE(text->SetAlignment(0.5f, 0));
    EXPECT_EQ(text->GetLineRect(1).x, (70.0f - 35.0f) * 0.5f);
    EXPECT_EQ(measurement->mMeasureCount - breaking, 2) << "only the two line rectangles are measured";

    // The text's 91 pixels fit in 140, so it becomes one line. Setting the same size again must
    // report no change.
    EXPECT_TRUE(text->SetSize(7 * 20, 40));
    EXPECT_EQ(text->GetLineCount(), 1) << "a new width breaks again";
    EXPECT_FALSE(text->SetSize(7 * 20, 40));
}

TEST(FontText, ReportsOnlyRealChanges)
{
    FixedWidthMeasurementScope measurement;
    const RCPtr<LFontText> text = LFontText::Create(L"same", nullptr);
    // A separate String with equal characters is no change, so the comparison is by content.
    EXPECT_FALSE(text->SetText(String(L"same")));
    EXPECT_TRUE(text->SetText(L"other"));
    EXPECT_TRUE(text->SetFont(NBTest::TestFont())) << "null to a font";
    EXPECT_FALSE(text->SetFont(NBTest::TestFont()));
    EXPECT_TRUE(text->SetFont(NBTest::TestFont(L"Fixed Test Face", 12.0f))) << "another size";
    EXPECT_TRUE(text->SetFont(nullptr));
    EXPECT_FALSE(text->SetWrap(false));
    EXPECT_TRUE(text->SetWrap(true));
}

TEST(FontText, ExtentReachesFromTheOrigin)
{
    FixedWidthMeasurementScope measurement;
    const RCPtr<LFontText> text = LFontText::Create(L"abc", NBTest::TestFont());
    text->SetSize(100, 30);
    // The text is 21 wide and covers 79 to 100. The extent counts from x 0, not from the text's
    // left edge, which gives 100 rather than 21.
    text->SetAlignment(1.0f, 0);
    int32_t width = 0, height = 0;
    text->GetExtent(width, height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 14);
}

TEST(FontText, NaturalWidthRoundsUpFractionsOnly)
{
    FixedWidthMeasurementScope measurement;
    measurement->mCharWidth = 1.0f;
    // The longest line decides: 57 characters against the 5 of "short". No setter runs on the text
    // between the two width calls, so the 58 has to come from a fresh measurement.
    const RCPtr<LFontText> text =
        LFontText::Create(String(L"short\n") + String(std::wstring(57, L'w').c_str()), NBTest::TestFont());
    EXPECT_EQ(text->GetNaturalWidth(), 57);
    measurement->mExtraWidth = 0.2f;
    EXPECT_EQ(text->GetNaturalWidth(), 58);
}

TEST(FontText, HeightForWidthCountsWrappedLinesWithoutTouchingTheCache)
{
    FixedWidthMeasurementScope measurement;
    const RCPtr<LFontText> text = LFontText::Create(L"one two three\nfour", NBTest::TestFont());
    text->SetSize(7 * 100, 40);
    ASSERT_EQ(text->GetLineCount(), 2);
    EXPECT_EQ(text->GetHeightForWidth(7 * 4), 2 * 14) << "unwrapped: paragraphs only";
    text->SetWrap(true);
    // At 28 pixels "one", "two" and "three" take a line each, "three" overflowing at 35, and
    // "four" makes the fourth.
    EXPECT_EQ(text->GetHeightForWidth(7 * 4), 4 * 14);
    EXPECT_EQ(text->GetLineCount(), 2) << "the cached lines are those of the text's own width";
}
