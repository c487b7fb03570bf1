/*
 * Caches glyph bitmaps in one atlas per font and draws or measures text from the cached entries.
 * Begin selects the font's atlas and resets the bounds; then, for each character, QueryGlyph looks
 * up the entry and ProcessGlyph adds it if it is new, draws it and extends the bounds as the mode
 * asks. The two share mCurrentGlyph, so ProcessGlyph must follow the QueryGlyph of the same
 * character. Changes to an atlas gather in a dirty rectangle until UploadDirty passes them to the
 * texture. The bounds outlive End, so they can be read once the text is done.
 */
#include "NBFramework/Renderer/FontRenderer/GLGlyphRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace NB
{

// ---------------------------------------------------------------------------------------------
// LCachedFont

LGLGlyphRenderer::LCachedFont::LCachedFont(const ConstRCPtr<LFont>& font,
                                           const RCPtr<IGlyphAtlasTexture>& texture)
    : mFont(font), mTexture(texture)
{
    // Limited first, so no size turns into a height outside what an atlas may have.
    Reserve(0, static_cast<int32_t>(std::clamp(font->GetSize(), 0.0f, float(kMaxAtlasHeight))));
}

const LGlyphProcessor::SCachedGlyph* LGLGlyphRenderer::LCachedFont::FindGlyph(int32_t charCode) const
{
    const SCachedGlyph* glyph = mGlyphs.Find(charCode, static_cast<const SCachedGlyph*>(nullptr));
    // Code 0 marks an entry as not cached throughout this class, so an entry carrying it is not
    // reported as found.
    return glyph != nullptr && glyph->mCharCode != 0 ? glyph : nullptr;
}

void LGLGlyphRenderer::LCachedFont::AddGlyph(const SCachedGlyph& glyph) { mGlyphs.Set(glyph); }

int64_t LGLGlyphRenderer::LCachedFont::PowerOfTwoAtLeast(int64_t n)
{
    int64_t power = 1;
    while (power < n)
        power <<= 1;
    return power;
}

int32_t LGLGlyphRenderer::LCachedFont::GetMaxHeight() const
{
    if (!mTexture)
        return kMaxAtlasHeight;
    return std::min(kMaxAtlasHeight, mTexture->GetMaxHeight());
}

// Leaves mShelfX at the start of the reserved cell; PlaceGlyph moves it past the cell. Two calls
// without that step can return the same place.
bool LGLGlyphRenderer::LCachedFont::Reserve(int32_t cellWidth, int32_t cellHeight)
{
    if (cellWidth < 0 || cellHeight < 0 || cellWidth > kAtlasWidth)
        return false;
    // Worked out first and kept only when the cell fits, so a refused cell leaves the shelf as it was.
    int32_t x = mShelfX;
    int64_t y = mShelfY;
    int32_t rowHeight = mRowHeight;
    // At column 500 a cell 12 wide reaches 512 and wraps. The new row starts below the tallest
    // cell of the old one, and its height starts again from this cell.
    if (x + cellWidth >= kAtlasWidth)
    {
        x = 0;
        y += rowHeight;
        rowHeight = cellHeight;
    }
    else
    {
        rowHeight = std::max(rowHeight, cellHeight);
    }
    const int64_t needed = y + cellHeight;
    if (!mAtlas)
        mAtlas = LGlyphBitmap::Create(kAtlasWidth, 0, kAtlasWidth);
    const int64_t height = mAtlas->GetHeight();
    // A new atlas has height 0, so the first reservation sizes it. Later, a cell ending at row 19
    // in an atlas of 16 rows raises it to 32.
    if (needed >= height)
    {
        const int64_t newHeight = PowerOfTwoAtLeast(needed);
        if (newHeight > GetMaxHeight() || FAILED(mAtlas->SetHeight(static_cast<int32_t>(newHeight))))
            return false;
        // The whole atlas is marked, not just the new rows, so the next upload covers the texture
        // at its new height.
        mDirty = RectT<long>{0, 0, kAtlasWidth, static_cast<long>(newHeight)};
    }
    mShelfX = x;
    mShelfY = static_cast<int32_t>(y);
    mRowHeight = rowHeight;
    return true;
}

bool LGLGlyphRenderer::LCachedFont::PlaceGlyph(const LGlyphBitmap* bitmap, SCachedGlyph& glyph)
{
    const int64_t width = bitmap != nullptr ? bitmap->GetWidth() : 0;
    const int64_t height = bitmap != nullptr ? bitmap->GetHeight() : 0;
    // The sums are 64-bit, so adding the border can't overflow, and the limits make the narrowing
    // to 32 bits below lossless.
    if (width + 2 > kAtlasWidth || height + 2 > kMaxAtlasHeight)
        return false;
    if (!Reserve(static_cast<int32_t>(width + 2), static_cast<int32_t>(height + 2)))
        return false;
    // The stored position skips the border: an 8 x 10 bitmap in a cell at (0, 0) gets atlas
    // position (1, 1), and the shelf then moves on to column 10.
    glyph.mAtlasX = static_cast<uint16_t>(mShelfX + 1);
    glyph.mAtlasY = static_cast<uint16_t>(mShelfY + 1);
    if (bitmap != nullptr)
        CopyGlyph(*bitmap, glyph.mAtlasX, glyph.mAtlasY);
    mShelfX += static_cast<int32_t>(width + 2);
    return true;
}

void LGLGlyphRenderer::LCachedFont::CopyGlyph(const LGlyphBitmap& bitmap, int32_t x, int32_t y)
{
    const int32_t width = static_cast<int32_t>(bitmap.GetWidth());
    const int32_t height = static_cast<int32_t>(bitmap.GetHeight());
    if (height == 0 || !mAtlas)
        return;
    for (int32_t row = 0; row < height; ++row)
    {
        const unsigned char* source = bitmap.GetPixelAddress(0, row);
        unsigned char* target = mAtlas->GetPixelAddress(x, y + row);
        if (source == nullptr || target == nullptr)
            return;
        std::memcpy(target, source, size_t(width));
    }
    // A clean rectangle is empty, so only the changed cells go up, not everything from the origin.
    const RectT<long> cell{x - 1, y - 1, width + 2, height + 2};
    if (mDirty.width <= 0 || mDirty.height <= 0)
    {
        mDirty = cell;
        return;
    }
    // Grows the rectangle to cover both: (0, 0, 10, 12) and a cell (10, 0, 8, 14) give (0, 0, 18,
    // 14). Unchanged cells in between are uploaded as well.
    const long left = std::min(mDirty.x, cell.x);
    const long top = std::min(mDirty.y, cell.y);
    const long right = std::max(mDirty.x + mDirty.width, cell.x + cell.width);
    const long bottom = std::max(mDirty.y + mDirty.height, cell.y + cell.height);
    mDirty = RectT<long>{left, top, right - left, bottom - top};
}

void LGLGlyphRenderer::LCachedFont::UploadDirty()
{
    if (mDirty.width <= 0 || mDirty.height <= 0 || !mAtlas)
        return;
    if (mTexture)
        mTexture->Upload(*mAtlas, mDirty);
    // Cleared even without a texture, where there is nothing to send the changes to.
    mDirty = RectT<long>{};
}

// ---------------------------------------------------------------------------------------------
// LGLGlyphRenderer

LGLGlyphRenderer::LGLGlyphRenderer(GlyphAtlasTextureCreator createTexture) : mCreateTexture(createTexture) {}

LGLGlyphRenderer::~LGLGlyphRenderer() = default;

void LGLGlyphRenderer::Begin(const ConstRCPtr<LFont>& font, int mode)
{
    mMode = mode;
    mLeft = mTop = mRight = mBottom = 0;
    // The slot is a reference into the cache, so filling it below also stores the new font there.
    RCPtr<LCachedFont>& slot = mFontCache.Lookup(font);
    if (!slot)
    {
        RCPtr<IGlyphAtlasTexture> texture = mCreateTexture != nullptr ? mCreateTexture() : nullptr;
        slot = RCPtr<LCachedFont>(new LCachedFont(font, texture));
    }
    mCurrentFont = slot;
    // Glyphs placed by an earlier measuring pass are found as cached and trigger no upload in
    // ProcessGlyph, so they must go up here before they are drawn.
    if ((mMode & kUploadAtlas) != 0)
        mCurrentFont->UploadDirty();
}

void LGLGlyphRenderer::End() { mCurrentFont = nullptr; }

int LGLGlyphRenderer::QueryGlyph(SGlyphInfo& glyph)
{
    if (!mCurrentFont)
        return 0;
    const SCachedGlyph* cached = mCurrentFont->FindGlyph(glyph.mCharCode);
    // Kept for ProcessGlyph, which takes a code of 0 as the sign that the glyph still has to be
    // added.
    mCurrentGlyph = cached != nullptr ? *cached : SCachedGlyph{};
    if (cached == nullptr)
        return kNeedAll;
    glyph.mBox = cached->mBox;
    glyph.mAdvance = cached->mAdvance;
    glyph.mGlyphIndex = cached->mGlyphIndex;
    return 0;
}

void LGLGlyphRenderer::ProcessGlyph(SGlyphInfo& glyph)
{
    if (!mCurrentFont)
        return;
    // A glyph that was already cached has its place, so this turns false only when placing a new
    // one fails.
    bool placed = true;
    if (mCurrentGlyph.mCharCode == 0)
    {
        mCurrentGlyph = SCachedGlyph{};
        mCurrentGlyph.mCharCode = glyph.mCharCode;
        mCurrentGlyph.mGlyphIndex = glyph.mGlyphIndex;
        mCurrentGlyph.mBox = glyph.mBox;
        mCurrentGlyph.mAdvance = glyph.mAdvance;
        placed = mCurrentFont->PlaceGlyph(glyph.mBitmap.Get(), mCurrentGlyph);
        if (placed)
        {
            mCurrentFont->AddGlyph(mCurrentGlyph);
            // The upload comes before the quad below, which reads this glyph's pixels from the
            // texture.
            if ((mMode & kUploadAtlas) != 0)
                mCurrentFont->UploadDirty();
        }
    }
    if ((mMode & (kAccumulateBounds | kDrawQuads)) == 0)
        return;
    const GlyphBox& box = mCurrentGlyph.mBox;
    if (placed && (mMode & kDrawQuads) != 0 && mCurrentFont->GetTexture())
    {
        const float ascent = static_cast<float>(mCurrentFont->GetFont()->GetAscent());
        const float ax = mCurrentGlyph.mAtlasX;
        const float ay = mCurrentGlyph.mAtlasY;
        // The box doubles as the size of the atlas area, so it must match the bitmap that was
        // copied; the FreeType renderer takes the box from the rendered bitmap for that reason.
        const RectT<float> source{ax, ay, float(box.mRight - box.mLeft), float(box.mBottom - box.mTop)};
        // Subtracting the negative ascent moves from the baseline to the line's top: with ascent
        // -14, a box top of -9 lands 5 pixels down when pen y is 0.
        const RectT<float> target{glyph.mPenX + box.mLeft, box.mTop - ascent - glyph.mPenY,
                                  float(box.mRight - box.mLeft), float(box.mBottom - box.mTop)};
        mCurrentFont->GetTexture()->Draw(source, target);
    }
    // The width is the advance cut to whole pixels, not the box width: 650 / 64 counts as 10. A
    // glyph that could not be placed is still measured.
    if ((mMode & kAccumulateBounds) != 0)
        AddToBounds(glyph.mPenX, box.mTop + glyph.mPenY, float(GetAdvanceX(mCurrentGlyph.mAdvance) >> 6),
                    float(box.mBottom - box.mTop));
}

void LGLGlyphRenderer::AddToBounds(float x, float y, float width, float height)
{
    mLeft = std::min(mLeft, x);
    mTop = std::min(mTop, y);
    mRight = std::max(mRight, x + width);
    mBottom = std::max(mBottom, y + height);
}

void LGLGlyphRenderer::GetBounds(float& left, float& top, float& right, float& bottom) const
{
    left = mLeft;
    top = mTop;
    right = mRight;
    bottom = mBottom;
}

} // namespace NB
