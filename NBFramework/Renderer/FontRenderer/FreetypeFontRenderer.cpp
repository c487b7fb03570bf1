/*
 * Turns text into positioned glyph records with FreeType and hands them to a glyph processor. For
 * each character RenderText asks the processor what it lacks, has FreeType supply it, applies
 * kerning and the width limit, passes the record on and then moves the pen. Helper functions
 * convert FreeType's upward y axis and its bitmap layouts into the record's box and one-byte
 * coverage. One record serves the whole text, so the pen position carries over from glyph to
 * glyph. GetFontMetrics reads its values from the same sized face that RenderText draws with.
 */
#include "NBFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"

#include "NBFramework/Renderer/Font.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

namespace NB
{

namespace
{

constexpr int kFixedShift = 6; // 26.6 fixed point

// A width x rows coverage buffer (stride width) made row by row from FreeType's rows, which lie pitch
// bytes apart, top row first for a positive pitch and last for a negative one.
template <class ConvertRow>
RCPtr<LGlyphBitmap> ConvertRows(const uint8_t* bytes, int32_t width, int32_t rows, int32_t pitch,
                                ConvertRow convert)
{
    RCPtr<LGlyphBitmap> coverage = LGlyphBitmap::Create(width, rows, width);
    // With no pixels to convert, the buffer is returned as created instead of null, because
    // RenderText drops a glyph whose coverage is null and would then lose its advance too.
    if (bytes == nullptr || width <= 0 || rows <= 0)
        return coverage;
    // With a negative pitch the top row lies last in memory: 3 rows at pitch -4 start at byte 8,
    // and adding the pitch then visits bytes 4 and 0.
    const uint8_t* source = pitch < 0 ? bytes + int64_t(rows - 1) * -int64_t(pitch) : bytes;
    for (int32_t row = 0; row < rows; ++row, source += pitch)
        convert(source, coverage->GetPixelAddress(0, row));
    return coverage;
}

// The glyph's box as the record carries it; false when a value does not fit.
bool ToGlyphBox(const FT_BBox& box, LGlyphProcessor::GlyphBox& out)
{
    // FreeType's y grows upward and the record's grows downward, so the y values are negated and
    // swapped: yMax 9 and yMin -2 become top -9 and bottom 2.
    const FT_Pos values[4] = {box.xMin, -box.yMax, box.xMax, -box.yMin};
    for (FT_Pos value : values)
    {
        // All four values are checked before the first is stored, so a refused box leaves out
        // unchanged.
        if (value < INT16_MIN || value > INT16_MAX)
            return false;
    }
    out.mLeft = static_cast<int16_t>(values[0]);
    out.mTop = static_cast<int16_t>(values[1]);
    out.mRight = static_cast<int16_t>(values[2]);
    out.mBottom = static_cast<int16_t>(values[3]);
    return true;
}

// The rendered bitmap's own place as the box: a monochrome bitmap can be narrower than the control
// box, and a quad sized from the control box would then show the neighbouring atlas cell.
bool ToGlyphBoxOfBitmap(FT_GlyphSlot slot, LGlyphProcessor::GlyphBox& out)
{
    // bitmap_left and bitmap_top are set by rendering, so this must run after RenderCoverage. Left
    // 1 and top 9 with a 6 x 11 bitmap give the box (1, -9, 7, 2).
    FT_BBox box;
    box.xMin = slot->bitmap_left;
    box.yMax = slot->bitmap_top;
    box.xMax = box.xMin + FT_Pos(slot->bitmap.width);
    box.yMin = box.yMax - FT_Pos(slot->bitmap.rows);
    return ToGlyphBox(box, out);
}

// The slot's bitmap as 8-bit coverage; null for a pixel kind that is not coverage.
RCPtr<LGlyphBitmap> ToCoverage(const FT_Bitmap& bitmap)
{
    const int32_t width = static_cast<int32_t>(bitmap.width);
    const int32_t rows = static_cast<int32_t>(bitmap.rows);
    // The format is taken from the bitmap and not from the requested render mode, because
    // FT_Render_Glyph leaves a glyph that was loaded as an embedded bitmap in its own format.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return LFreetypeFontRenderer::ExpandMonoBitmap(bitmap.buffer, width, rows, bitmap.pitch);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        return LFreetypeFontRenderer::CopyGrayBitmap(bitmap.buffer, width, rows, bitmap.pitch);
    return nullptr;
}

// Renders the loaded glyph in the preferred mode, else the other; its coverage, or null.
RCPtr<LGlyphBitmap> RenderCoverage(FT_GlyphSlot slot, bool monochrome)
{
    const FT_Render_Mode modes[2] = {monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL,
                                     monochrome ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO};
    for (FT_Render_Mode mode : modes)
    {
        // The second mode is tried only when rendering itself fails; a bitmap that renders but is
        // not coverage returns null at once.
        if (FT_Render_Glyph(slot, mode) == 0)
            return ToCoverage(slot->bitmap);
    }
    return nullptr;
}

} // namespace

LFreetypeFontRenderer::LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& glyphProcessor,
                                             const RCPtr<LGlyphProcessor>& measuringProcessor)
    : LFontRenderer(glyphProcessor, measuringProcessor), mLibrary(LFreetypeLibrary::Acquire())
{
}

HRESULT LFreetypeFontRenderer::GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                              int32_t& descent)
{
    FT_Size size = mLibrary->LookupSize(font);
    if (size == nullptr)
        return E_FAIL;
    const FT_Size_Metrics& metrics = size->metrics;
    // The shift rounds down, also for negative values: an ascender of 928 (14.5 pixels) gives
    // ascent -14, and a descender of -208 (-3.25 pixels) gives descent 4.
    ascent = -static_cast<int32_t>(metrics.ascender >> kFixedShift);
    descent = -static_cast<int32_t>(metrics.descender >> kFixedShift);
    // The line height is the largest of the face's own height, the point size in pixels (9 points
    // give 12) and the span from ascent to descent, so a face that reports a small height doesn't
    // make lines overlap.
    const int32_t pointHeight = static_cast<int32_t>(LFreetypeLibrary::kDotsPerInch * font->GetSize() / 72);
    height = std::max(static_cast<int32_t>(metrics.height >> kFixedShift), pointHeight);
    height = std::max(height, descent - ascent);
    return S_OK;
}

int LFreetypeFontRenderer::RenderText(const String& text, const ConstRCPtr<LFont>& font,
                                      const RCPtr<LGlyphProcessor>& processor, int32_t firstIndex,
                                      float maxWidth, int mode)
{
    FT_Size size = mLibrary->LookupSize(font);
    if (size == nullptr || !processor)
        return 0;
    // The size and its face belong to the cache manager, which may drop them on a later lookup, so
    // they are used within this call and not kept.
    FT_Face face = size->face;
    const bool monochrome = font->GetSize() < kMonochromeBelowPoints;
    const bool kerning = FT_HAS_KERNING(face);

    LGlyphProcessor::SGlyphInfo record;
    record.mIndex = firstIndex;
    processor->Begin(font, mode);
    // 0 is FreeType's index for a missing glyph, so here it can mean that no glyph has been handed
    // over yet.
    FT_UInt previous = 0;
    const int length = text.GetLength();
    int position = 0;
    for (; position < length; ++position)
    {
        record.mCharCode = static_cast<uint16_t>(text[position]);
        // The record still holds the previous character's values, so the bitmap and index are
        // cleared before the processor sees it.
        record.mBitmap = nullptr;
        record.mGlyphIndex = 0;
        // A result of 0 means the processor has filled in box, advance and index itself, and
        // FreeType is not asked to load anything.
        const int need = processor->QueryGlyph(record);
        FT_Glyph glyph = nullptr;
        if (need != 0)
        {
            record.mGlyphIndex = static_cast<int32_t>(FT_Get_Char_Index(face, record.mCharCode));
            if (record.mGlyphIndex == 0)
                continue;
            // FT_Get_Glyph makes a copy that this function owns; from here on each way out of the
            // iteration has to release it with FT_Done_Glyph.
            if (FT_Load_Glyph(face, record.mGlyphIndex, FT_LOAD_DEFAULT) != 0 ||
                FT_Get_Glyph(face->glyph, &glyph) != 0)
                continue;
            bool fits =
                LGlyphProcessor::PackAdvance(face->glyph->advance.x, face->glyph->advance.y, record.mAdvance);
            if (fits && (need & (LGlyphProcessor::kNeedBox | LGlyphProcessor::kNeedBitmap)) != 0)
            {
                FT_BBox box;
                // This control box stands when only the box is needed; when a bitmap is needed
                // too, the bitmap's own box replaces it below.
                FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
                fits = ToGlyphBox(box, record.mBox);
            }
            if (fits && (need & LGlyphProcessor::kNeedBitmap) != 0)
            {
                record.mBitmap = RenderCoverage(face->glyph, monochrome);
                fits = static_cast<bool>(record.mBitmap) && ToGlyphBoxOfBitmap(face->glyph, record.mBox);
            }
            if (!fits)
            {
                FT_Done_Glyph(glyph);
                continue;
            }
        }
        else if (record.mGlyphIndex == 0)
        {
            // The processor wanted nothing but supplied no glyph index either, so there is no
            // glyph to place.
            continue;
        }
        if (kerning)
        {
            if (previous != 0)
            {
                // Kerning is in 1/64 pixel: a delta of -64 pulls this glyph one pixel towards the
                // previous one. It is applied before the width check, so the check sees the final
                // position.
                FT_Vector delta{};
                FT_Get_Kerning(face, previous, record.mGlyphIndex, FT_KERNING_DEFAULT, &delta);
                record.mPenX += static_cast<float>(delta.x) / 64;
            }
            else if (record.mBox.mLeft < 0)
            {
                // The first glyph's overhang moves into the text.
                record.mPenX -= record.mBox.mLeft;
            }
        }
        // With the pen at 90, a right edge of 12 and a limit of 100, the glyph would end at 102
        // and the walk stops; ending exactly at 100 still fits. A limit of 0 or less turns the
        // check off.
        if (maxWidth > 0 && record.mPenX + record.mBox.mRight > maxWidth)
        {
            if (glyph != nullptr)
                FT_Done_Glyph(glyph);
            break;
        }
        processor->ProcessGlyph(record);
        if (glyph != nullptr)
            FT_Done_Glyph(glyph);
        // The pen moves after the glyph is processed, so the record carries the glyph's own
        // origin. An advance of 640 moves it 10 pixels.
        record.mPenX += static_cast<float>(LGlyphProcessor::GetAdvanceX(record.mAdvance)) / 64;
        record.mPenY += static_cast<float>(LGlyphProcessor::GetAdvanceY(record.mAdvance)) / 64;
        record.mBitmap = nullptr;
        // Skipped characters don't get here, so the glyphs on either side of one are kerned as a
        // pair.
        previous = static_cast<FT_UInt>(record.mGlyphIndex);
        record.mIndex = position + 1;
    }
    // After Begin the loop ends by break or by running out of text, with no return inside it, so
    // End is reached in both cases.
    processor->End();
    // Skipped characters count as walked, but the glyph that broke the width limit does not.
    return position;
}

RCPtr<LGlyphBitmap> LFreetypeFontRenderer::ExpandMonoBitmap(const uint8_t* bits, int32_t width, int32_t rows,
                                                            int32_t pitch)
{
    return ConvertRows(bits, width, rows, pitch,
                       [width](const uint8_t* source, unsigned char* target)
                       {
                           // Pixel x sits in byte x / 8, counted from the high bit: x = 10 tests
                           // mask 0x20 of byte 1.
                           for (int32_t x = 0; x < width; ++x)
                               target[x] = (source[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
                       });
}

RCPtr<LGlyphBitmap> LFreetypeFontRenderer::CopyGrayBitmap(const uint8_t* bytes, int32_t width, int32_t rows,
                                                          int32_t pitch)
{
    // Copying width bytes a row leaves out the padding that the pitch may include. ConvertRows has
    // already returned for a width of 0 or less, so the conversion to size_t can't wrap.
    return ConvertRows(bytes, width, rows, pitch,
                       [width](const uint8_t* source, unsigned char* target)
                       { std::memcpy(target, source, size_t(width)); });
}

} // namespace NB
