#pragma once
// NB::LFontText: the label text of one look: the text, its font, the text rectangle's size and the
// alignment within it, and the text broken into lines with a rectangle for each. Lines break at
// newline characters and, with wrapping on, also at spaces and hyphens so that each fits the width.
//
// Lines and their rectangles are made lazily: a change of text, font, wrap flag or size drops both,
// a change of alignment only the rectangles, and the next query builds them again. All measuring
// goes through the application's measurement renderer, so widths are those the active renderer
// draws. The width of a text is the right edge (x + width) of its measured rectangle.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Utilities/Graphics/RectT.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LFontText : public virtual LRefCountedObject
{
public:
    // Where the measuring renderer comes from; may give null (then every text measures 0 wide).
    using MeasurementRendererSource = RCPtr<LMeasurementRenderer> (*)();

    // Alignments 0, wrapping off, size 0 x 0, no lines.
    static RCPtr<LFontText> Create(const String& text, const ConstRCPtr<LFont>& font);
    // The default source is the framework application's measurement renderer. Returns the previous
    // source; null restores the default.
    static MeasurementRendererSource SetMeasurementRendererSource(MeasurementRendererSource source);

    // --- What is laid out (each returns whether it changed and drops what it invalidates) ------
    // An equal text is no change.
    bool SetText(const String& text);
    // A change is exactly one font null, or face, size or style differing; the new reference is
    // stored in any case.
    bool SetFont(const ConstRCPtr<LFont>& font);
    bool SetWrap(bool wrap);
    bool SetSize(int32_t width, int32_t height);
    // 0 left or top, 0.5 centred, 1 right or bottom; values between are proportions.
    bool SetAlignment(float horizontal, float vertical);

    const String& GetText() const { return mText; }
    const ConstRCPtr<LFont>& GetFont() const { return mFont; }
    bool GetWrap() const { return mWrap; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    float GetHAlign() const { return mHAlign; }
    float GetVAlign() const { return mVAlign; }

    // --- Lines (laid out on demand; without a font every line has height 0) -------------------
    int GetLineCount();
    // Relative to the text rectangle's top-left corner; {0, 0, 0, 0} past the last line.
    RectT<float> GetLineRect(int index);
    // Empty past the last line.
    String GetLineText(int index);
    // The union of the line rectangles and (0, 0), each side clamped to +-8388608 and rounded half
    // away from zero.
    void GetExtent(int32_t& width, int32_t& height);

    // --- Sizing for the layout engine (neither reads nor changes the cached lines) -----------
    // The widest paragraph's width plus 0.99, truncated; 0 when there are no paragraphs.
    int32_t GetNaturalWidth() const;
    // The number of lines the text takes at width (wrapped when wrapping is on) times the font's
    // line height.
    int32_t GetHeightForWidth(int32_t width) const;

    // --- Breaking ------------------------------------------------------------------------------
    // Breaks the text into lines no wider than maxWidth where it can: each paragraph gives at
    // least one line, and whitespace at the start of a continuation line is dropped.
    void WrapLines(LMeasurementRenderer* renderer, float maxWidth, std::vector<String>& lines) const;
    // The number of characters of text that go on its first line at maxWidth: the whole text
    // only when it is narrower than maxWidth; otherwise up to the last space, or after the last
    // hyphen, whose line is no wider than maxWidth; a word without either overflows whole.
    size_t FindLineBreak(LMeasurementRenderer* renderer, const String& text, float maxWidth) const;
    // The text split at newline characters; one piece without any, none after a final newline.
    static std::vector<String> SplitParagraphs(const String& text);

private:
    LFontText() = default;

    float MeasureWidth(LMeasurementRenderer* renderer, const String& text) const;
    void MakeLines();
    void LayOutLines();
    static RCPtr<LMeasurementRenderer> GetMeasurementRenderer();

    String mText;
    ConstRCPtr<LFont> mFont;
    float mHAlign = 0;
    float mVAlign = 0;
    bool mWrap = false;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // Empty: not yet made.
    std::vector<String> mLines;
    // Empty: not yet laid out.
    std::vector<RectT<float>> mLineRects;
};

} // namespace NB
