/*
 * Breaks a label's text into lines and gives each line an aligned rectangle, on demand. The
 * setters store a value and empty the caches that depend on it; a query for lines or the extent
 * first runs LayOutLines, which has MakeLines break the text and then measures and places the
 * result. mLines and mLineRects match by index, so whatever empties the lines must empty the
 * rectangles too. The source of the measuring renderer is one static pointer shared by all
 * objects.
 */
#include "NBFramework/ControlBase/FontText.h"

#include "NBFramework/Application/FrameworkApp.h"

#include <algorithm>
#include <cmath>

namespace NB
{

namespace
{

// Gives null while no application object exists, so callers have to cope without a renderer.
RCPtr<LMeasurementRenderer> ApplicationMeasurementRenderer()
{
    LFrameworkApp* application = LFrameworkApp::GetApplication();
    return application != nullptr ? application->GetMeasurementRenderer() : nullptr;
}

// Never null: the setter puts the default in place of null, so GetMeasurementRenderer calls it
// unchecked.
LFontText::MeasurementRendererSource sMeasurementRendererSource = &ApplicationMeasurementRenderer;

// Extents beyond this are not meaningful pixel sizes (the float mantissa's range).
constexpr float kExtentLimit = 8388608.0f;

bool IsLeadingBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The last index of c among the first count characters of text, else -1.
int LastIndexOf(const String& text, int count, wchar_t c)
{
    const wchar_t* data = text.GetData();
    for (int i = count - 1; i >= 0; --i)
    {
        if (data[i] == c)
            return i;
    }
    return -1;
}

// The cast truncates toward zero, so half a unit is added away from zero first: 2.5 gives 3 and
// -2.5 gives -3.
int32_t RoundHalfAway(float value) { return static_cast<int32_t>(value < 0 ? value - 0.5f : value + 0.5f); }

} // namespace

RCPtr<LFontText> LFontText::Create(const String& text, const ConstRCPtr<LFont>& font)
{
    RCPtr<LFontText> fontText(new LFontText);
    fontText->mText = text;
    fontText->mFont = font;
    return fontText;
}

LFontText::MeasurementRendererSource LFontText::SetMeasurementRendererSource(MeasurementRendererSource source)
{
    // Layouts already cached keep the widths of the old renderer until one of their own setters
    // drops them.
    const MeasurementRendererSource previous = sMeasurementRendererSource;
    sMeasurementRendererSource = source != nullptr ? source : &ApplicationMeasurementRenderer;
    return previous;
}

RCPtr<LMeasurementRenderer> LFontText::GetMeasurementRenderer() { return sMeasurementRendererSource(); }

bool LFontText::SetText(const String& text)
{
    // Two texts on the same buffer count as equal without a comparison of their characters.
    if (text.GetBuffer().Get() == mText.GetBuffer().Get() || text == mText)
        return false;
    mText = text;
    mLines.clear();
    mLineRects.clear();
    return true;
}

bool LFontText::SetFont(const ConstRCPtr<LFont>& font)
{
    // Two null fonts are no change; the attributes are compared only when both fonts exist.
    bool changed = static_cast<bool>(font) != static_cast<bool>(mFont);
    if (font && mFont)
    {
        changed = font->GetFace() != mFont->GetFace() || font->GetSize() != mFont->GetSize() ||
                  font->GetStyle() != mFont->GetStyle();
    }
    mFont = font;
    if (changed)
    {
        mLines.clear();
        mLineRects.clear();
    }
    return changed;
}

bool LFontText::SetWrap(bool wrap)
{
    if (wrap == mWrap)
        return false;
    mWrap = wrap;
    mLines.clear();
    mLineRects.clear();
    return true;
}

bool LFontText::SetSize(int32_t width, int32_t height)
{
    if (width == mWidth && height == mHeight)
        return false;
    mWidth = width;
    mHeight = height;
    mLines.clear();
    mLineRects.clear();
    return true;
}

bool LFontText::SetAlignment(float horizontal, float vertical)
{
    if (horizontal == mHAlign && vertical == mVAlign)
        return false;
    mHAlign = horizontal;
    mVAlign = vertical;
    // Line breaks depend on the width but not on the alignment, so mLines stays valid.
    mLineRects.clear();
    return true;
}

int LFontText::GetLineCount()
{
    LayOutLines();
    return static_cast<int>(mLines.size());
}

RectT<float> LFontText::GetLineRect(int index)
{
    LayOutLines();
    // A negative index gets the zero rectangle as well.
    if (index < 0 || index >= static_cast<int>(mLineRects.size()))
        return {};
    return mLineRects[index];
}

String LFontText::GetLineText(int index)
{
    LayOutLines();
    if (index < 0 || index >= static_cast<int>(mLines.size()))
        return String();
    return mLines[index];
}

void LFontText::GetExtent(int32_t& width, int32_t& height)
{
    LayOutLines();
    float right = 0, bottom = 0, left = 0, top = 0;
    for (const RectT<float>& rect : mLineRects)
    {
        left = std::min(left, rect.x);
        top = std::min(top, rect.y);
        right = std::max(right, rect.x + rect.width);
        bottom = std::max(bottom, rect.y + rect.height);
    }
    // The clamp has to come before the conversion, because casting a float outside the range of
    // int32_t is undefined.
    width = RoundHalfAway(std::clamp(right - left, -kExtentLimit, kExtentLimit));
    height = RoundHalfAway(std::clamp(bottom - top, -kExtentLimit, kExtentLimit));
}

int32_t LFontText::GetNaturalWidth() const
{
    const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
    float widest = 0;
    bool any = false;
    for (const String& paragraph : SplitParagraphs(mText))
    {
        const float width = MeasureWidth(renderer.Get(), paragraph);
        widest = any ? std::max(widest, width) : width;
        any = true;
    }
    // Just under one pixel: a fractional width needs the next whole pixel, an exact one does not.
    return any ? static_cast<int32_t>(widest + 0.99f) : 0;
}

int32_t LFontText::GetHeightForWidth(int32_t width) const
{
    std::vector<String> lines;
    if (mWrap)
    {
        // This reference keeps the renderer alive while WrapLines works with the raw pointer.
        const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
        WrapLines(renderer.Get(), static_cast<float>(width), lines);
    }
    else
    {
        lines = SplitParagraphs(mText);
    }
    const int32_t lineHeight = mFont ? mFont->GetHeight() : 0;
    return static_cast<int32_t>(lines.size()) * lineHeight;
}

// Empty paragraphs in the middle are kept: "a\n\nb" gives "a", "" and "b", while "a\n" gives just
// "a". An empty text gives one empty piece, so it still takes up one line. Only the newline is
// removed; a carriage return before it stays in the piece.
std::vector<String> LFontText::SplitParagraphs(const String& text)
{
    std::vector<String> pieces;
    const wchar_t* data = text.GetData();
    const int length = text.GetLength();
    int start = 0;
    for (int i = 0; i < length; ++i)
    {
        if (data[i] != L'\n')
            continue;
        pieces.push_back(text.Mid(start, i - start));
        start = i + 1;
    }
    if (start < length || pieces.empty())
        pieces.push_back(text.MidFrom(start));
    return pieces;
}

void LFontText::WrapLines(LMeasurementRenderer* renderer, float maxWidth, std::vector<String>& lines) const
{
    lines.clear();
    for (const String& paragraph : SplitParagraphs(mText))
    {
        String current = paragraph;
        int breakAt = static_cast<int>(FindLineBreak(renderer, current, maxWidth));
        String line = breakAt < current.GetLength() ? current.Left(breakAt) : current;
        // Ends because FindLineBreak returns at least 1 for a text that is not empty, so the rest
        // gets shorter on each pass.
        while (breakAt < current.GetLength())
        {
            const wchar_t* data = current.GetData();
            int restStart = breakAt;
            // The break leaves the space at the front of the rest: "one two" broken at 3 must go
            // on with "two", not " two".
            while (restStart < current.GetLength() && IsLeadingBlank(data[restStart]))
                ++restStart;
            // Only blanks are left, so they are dropped rather than given a line of their own.
            if (restStart >= current.GetLength())
                break;
            lines.push_back(line);
            current = current.MidFrom(restStart);
            breakAt = static_cast<int>(FindLineBreak(renderer, current, maxWidth));
            line = current.Left(breakAt);
        }
        lines.push_back(line);
    }
}

size_t LFontText::FindLineBreak(LMeasurementRenderer* renderer, const String& text, float maxWidth) const
{
    // The whole text must be narrower than the limit; a shortened candidate may reach it.
    if (maxWidth > MeasureWidth(renderer, text))
        return static_cast<size_t>(text.GetLength());
    int count = text.GetLength();
    // Each retry lowers count to the break that was too wide, which shuts that break out of the
    // next search, so the loop ends. With "extraordinary day" and room for five characters, the
    // space at 13 is rejected, no earlier break is found, and 13 is returned: the first word
    // overflows alone.
    for (;;)
    {
        const int space = LastIndexOf(text, count, L' ');
        // A space at index 0 is no break point, as it would give an empty first line.
        if (space > 0)
        {
            if (MeasureWidth(renderer, text.Left(space)) > maxWidth)
            {
                count = space;
                continue;
            }
            // A hyphen behind the space gives a longer line and wins if it fits: in "aa bb-cc" the
            // space is at 2, but the line can run to 6, which keeps the hyphen on it.
            const int hyphenEnd = LastIndexOf(text, count, L'-') + 1;
            if (hyphenEnd > space && MeasureWidth(renderer, text.Left(hyphenEnd)) <= maxWidth)
                return static_cast<size_t>(hyphenEnd);
            return static_cast<size_t>(space);
        }
        // A hyphen that ends the text is no break point: nothing would follow it.
        const int hyphenEnd = LastIndexOf(text, count - 1, L'-') + 1;
        if (hyphenEnd == 0)
            return static_cast<size_t>(count);
        if (MeasureWidth(renderer, text.Left(hyphenEnd)) <= maxWidth)
            return static_cast<size_t>(hyphenEnd);
        count = hyphenEnd;
    }
}

float LFontText::MeasureWidth(LMeasurementRenderer* renderer, const String& text) const
{
    if (renderer == nullptr)
        return 0;
    // The offset x counts as width, so x 2 and width 30 give 32. LayOutLines uses the same sum,
    // which keeps breaking and alignment in agreement.
    const RectT<float> rect = renderer->MeasureText(text, mFont);
    return rect.x + rect.width;
}

void LFontText::MakeLines()
{
    if (!mLines.empty())
        return;
    if (mWrap)
    {
        const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
        WrapLines(renderer.Get(), static_cast<float>(mWidth), mLines);
    }
    else
    {
        mLines = SplitParagraphs(mText);
    }
    // A finished result must hold at least one line, since an empty vector would read as not yet
    // made.
    if (mLines.empty())
        mLines.emplace_back();
}

void LFontText::LayOutLines()
{
    MakeLines();
    if (!mLineRects.empty())
        return;
    const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
    const float lineHeight = mFont ? static_cast<float>(mFont->GetHeight()) : 0.0f;
    // The share of the free height above the block: 3 lines of 20 in a height of 100 at 0.5 start
    // at 20. When the block is taller than the rectangle this turns negative and the lines stick
    // out above it.
    const float top =
        (static_cast<float>(mHeight) - lineHeight * static_cast<float>(mLines.size())) * mVAlign;
    for (size_t i = 0; i < mLines.size(); ++i)
    {
        RectT<float> measured;
        if (renderer)
            measured = renderer->MeasureText(mLines[i], mFont);
        const float width = measured.x + measured.width;
        mLineRects.push_back({(static_cast<float>(mWidth) - width) * mHAlign,
                              lineHeight * static_cast<float>(i) + top, width, measured.height});
    }
}

} // namespace NB
