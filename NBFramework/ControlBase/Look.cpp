/*
 * Lays out and paints one appearance of a control and answers which colour it has at a point. The
 * descriptor fixes which parts exist, and a size turns their offsets into rectangles that drawing
 * and hit testing then read without recomputing. Each drawing pass takes the window's dirty
 * region, converts it to look coordinates, cuts it against a part's rectangle and paints that part
 * once per remaining piece. Non-client parts are rebuilt at every new size, while the client part,
 * label and overlay are kept across sizes.
 */
#include "NBFramework/ControlBase/Look.h"

#include "NBFramework/Renderer/Renderer.h"
#include "NBFramework/Utilities/Storage/Array.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace NB
{

namespace
{

long RoundHalfAway(double value) { return static_cast<long>(value < 0 ? value - 0.5 : value + 0.5); }

RectT<double> ToDouble(const RectT<long>& rect)
{
    return {static_cast<double>(rect.x), static_cast<double>(rect.y), static_cast<double>(rect.width),
            static_cast<double>(rect.height)};
}

PointT<float> SizeOf(const RectT<long>& rect)
{
    return {static_cast<float>(rect.width), static_cast<float>(rect.height)};
}

} // namespace

RCPtr<LLook> LLook::Create(const ConstRCPtr<LLookDescriptor>& descriptor, bool wrap)
{
    RCPtr<LLook> look(new LLook);
    look->SetDescriptor(descriptor, wrap);
    return look;
}

// A null descriptor leaves the look without client part, non-client parts and label, and the
// drawing passes then skip them. An overlay set earlier is not touched either way.
HRESULT LLook::SetDescriptor(const ConstRCPtr<LLookDescriptor>& descriptor, bool wrap)
{
    mDescriptor = descriptor;
    mTextForegroundPart = nullptr;
    mClientPart = nullptr;
    mNonClientRects.clear();
    mNonClientParts.clear();
    if (!mDescriptor)
    {
        mLabelText = nullptr;
        return S_OK;
    }
    if (mDescriptor->GetTextForegroundPart())
        mTextForegroundPart = mDescriptor->GetTextForegroundPart()->CreateVisualPart();
    if (mDescriptor->HasTextProperties())
    {
        // An existing label object is reused, so what SetLabelText and SetFont gave it is not
        // thrown away with the old descriptor.
        if (!mLabelText)
            mLabelText = LFontText::Create(String(), nullptr);
        mLabelText->SetWrap(wrap);
        const LLookDescriptor::TextProperties& text = mDescriptor->GetTextProperties();
        mLabelText->SetAlignment(text.hAlign, text.vAlign);
    }
    else
    {
        mLabelText = nullptr;
    }
    if (mDescriptor->GetClientPart())
        mClientPart = GetVisualPartFromDescriptor(*mDescriptor->GetClientPart());
    const size_t count = static_cast<size_t>(mDescriptor->GetNonClientParts().GetCount());
    // Both arrays need their full length before SetSize runs, because LayOutNonClientPart writes
    // to them by index.
    mNonClientRects.resize(count);
    mNonClientParts.resize(count);
    // A look that was already sized is laid out again; a new one waits for its first size.
    const int32_t width = mWidth, height = mHeight;
    // Zeroing the size gets past the equal-size return in SetSize. For a new look the saved size
    // is 0 by 0 as well, so that return is taken and no layout happens yet.
    mWidth = 0;
    mHeight = 0;
    SetSize(width, height);
    return S_OK;
}

HRESULT LLook::SetSize(int32_t width, int32_t height)
{
    if (width == mWidth && height == mHeight)
        return 1;
    mWidth = width;
    mHeight = height;
    if (!mDescriptor)
        return 1;
    if (const ConstRCPtr<LDockedPart>& client = mDescriptor->GetClientPart())
    {
        // Right and bottom offsets count from the far edge, so an inset is negative. With width
        // 100, left 10 and right -10, x is 10 and the width 100 - 10 - 10 = 80. A left offset of
        // 120 is held at 100 and leaves width 0, so the client never reaches outside the control.
        const long x = std::clamp<long>(client->GetOffsetLeft(), 0, width);
        const long y = std::clamp<long>(client->GetOffsetTop(), 0, height);
        mClientRect = {x, y, std::clamp<long>(width + client->GetOffsetRight() - x, 0, width - x),
                       std::clamp<long>(height + client->GetOffsetBottom() - y, 0, height - y)};
    }
    else
    {
        // A look with nothing drawn in its client (a plain container, a bare label) still holds
        // its children and its text across the whole control; an empty client would lay them out
        // against nothing and clip them away.
        mClientRect = {0, 0, std::max<long>(width, 0), std::max<long>(height, 0)};
    }
    const RCPtrArray<LDockedPart>& nonClient = mDescriptor->GetNonClientParts();
    for (int i = 0; i < nonClient.GetCount(); ++i)
        LayOutNonClientPart(static_cast<size_t>(i), *nonClient[i]);
    if (mLabelText)
    {
        // Each edge is a fixed offset plus a share of the control's size. With width 200, leftAbs
        // 5, leftRel 0, rightAbs -5 and rightRel 1, the edges are 5 and 195 and the box is 190
        // wide. The size is rounded, but the origin drops its fraction, so a left edge of 10.6
        // starts at 10.
        const LLookDescriptor::TextProperties& text = mDescriptor->GetTextProperties();
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float left = text.leftAbs + text.leftRel * w;
        const float right = text.rightAbs + text.rightRel * w;
        const float top = text.topAbs + text.topRel * h;
        const float bottom = text.bottomAbs + text.bottomRel * h;
        mLabelText->SetSize(RoundHalfAway(right - left), RoundHalfAway(bottom - top));
        mTextOrigin = {static_cast<long>(left), static_cast<long>(top)};
    }
    return 1;
}

void LLook::LayOutNonClientPart(size_t index, const LDockedPart& docked)
{
    const uint32_t mask = docked.GetOffsetMask();
    const ConstRCPtr<LVisualPartDescriptor>& skinPart = docked.GetPart();
    // The docked part's own size wins when it is above 0, then the skin part's, then 0. It has no
    // effect on an axis where both offsets are given.
    const int32_t partWidth = docked.HasWidth() ? docked.GetWidth() : (skinPart ? skinPart->GetWidth() : 0);
    const int32_t partHeight =
        docked.HasHeight() ? docked.GetHeight() : (skinPart ? skinPart->GetHeight() : 0);
    const bool hasLeft = (mask & LDockedPart::kOffsetLeft) != 0;
    const bool hasTop = (mask & LDockedPart::kOffsetTop) != 0;
    const bool hasRight = (mask & LDockedPart::kOffsetRight) != 0;
    const bool hasBottom = (mask & LDockedPart::kOffsetBottom) != 0;
    // One offset pins the part at its size to that edge, two stretch it, none centre it.
    long left = hasLeft ? docked.GetOffsetLeft() : 0;
    long top = hasTop ? docked.GetOffsetTop() : 0;
    long right = hasRight ? mWidth + docked.GetOffsetRight() : mWidth;
    long bottom = hasBottom ? mHeight + docked.GetOffsetBottom() : mHeight;
    // Take width 200 and a part 20 wide. Right offset -5 alone gives 175 to 195, left offset 5
    // alone gives 5 to 25, and both together give 5 to 195. With neither, the values set here are
    // replaced below by the centred 90 to 110.
    if (!hasLeft)
        left = right - partWidth;
    if (!hasTop)
        top = bottom - partHeight;
    if (!hasRight)
        right = left + partWidth;
    if (!hasBottom)
        bottom = top + partHeight;
    if (!hasLeft && !hasRight)
    {
        left = (mWidth - partWidth) / 2;
        right = left + partWidth;
    }
    if (!hasTop && !hasBottom)
    {
        top = (mHeight - partHeight) / 2;
        bottom = top + partHeight;
    }
    mNonClientRects[index] = {left, top, right - left, bottom - top};
    // The result may be null, so Draw and GetColorAt test each entry while the index stays in step
    // with mNonClientRects.
    mNonClientParts[index] = GetVisualPartFromDescriptor(docked);
}

RectT<long> LLook::GetTextRect() const
{
    if (!mLabelText)
        return {mTextOrigin.x, mTextOrigin.y, 0, 0};
    return {mTextOrigin.x, mTextOrigin.y, mLabelText->GetWidth(), mLabelText->GetHeight()};
}

// Moves each dirty rectangle by the renderer's origin: with the origin at (50, 20), a window
// rectangle at (60, 30) becomes (10, 10) with its size unchanged.
std::vector<RectT<double>> LLook::GetEffectiveRects(LRenderer& renderer, const RectRegion& dirty) const
{
    const PointT<double> origin = renderer.GetCurrentRenderState().mOrigin;
    Array<RectT<long>> rects;
    if (mRegion.IsEmpty())
    {
        dirty.GetRects(rects);
    }
    else
    {
        // A copy is moved into window coordinates to meet the dirty region there, which leaves
        // mRegion itself in look coordinates for the next paint.
        RectRegion limited(mRegion);
        limited.Translate(static_cast<int32_t>(origin.x), static_cast<int32_t>(origin.y));
        limited.Intersect(dirty);
        limited.Normalize();
        limited.GetRects(rects);
    }
    std::vector<RectT<double>> local;
    for (int i = 0; i < rects.GetCount(); ++i)
    {
        const RectT<long>& rect = rects[i];
        local.push_back({rect.x - origin.x, rect.y - origin.y, static_cast<double>(rect.width),
                         static_cast<double>(rect.height)});
    }
    return local;
}

bool LLook::GetPaintRect(LRenderer& renderer, const RectT<double>& target, const RectT<double>& dirty,
                         RectT<double>& paint)
{
    // Rectangles that only touch along an edge have no area to paint.
    if (!RectT<double>::Intersect(paint, target, dirty))
        return false;
    // The comparisons are strict, so a piece that ends at x 100 does not meet a clip that starts
    // at 100.
    const RectT<double>& clip = renderer.GetCurrentRenderState().mClipRect;
    return paint.x < clip.x + clip.width && paint.y < clip.y + clip.height &&
           clip.x < paint.x + paint.width && clip.y < paint.y + paint.height;
}

HRESULT LLook::Draw(LRenderer& renderer, const RectRegion& dirty)
{
    HRESULT result = S_OK;
    const std::vector<RectT<double>> rects = GetEffectiveRects(renderer, dirty);
    for (size_t i = 0; i < mNonClientParts.size(); ++i)
    {
        if (!mNonClientParts[i])
            continue;
        const RectT<double> target = ToDouble(mNonClientRects[i]);
        for (const RectT<double>& rect : rects)
        {
            RectT<double> paint;
            if (!GetPaintRect(renderer, target, rect, paint))
                continue;
            // The part is told only its full size, and the clip alone narrows to the dirty piece.
            // A partial repaint therefore scales the part just as a full one does.
            renderer.PushClip(target, paint, nullptr, true);
            const HRESULT drawn = mNonClientParts[i]->Draw(renderer, SizeOf(mNonClientRects[i]));
            // The state is popped before the result is looked at, so a failing part neither
            // unbalances the renderer's stack nor keeps the remaining parts from being drawn.
            renderer.PopState();
            if (drawn != S_OK)
                result = 1;
        }
    }
    return result;
}

HRESULT LLook::DrawClient(LRenderer& renderer, const RectRegion& dirty)
{
    HRESULT result = S_OK;
    const RectT<double> target = ToDouble(mClientRect);
    const PointT<float> size = SizeOf(mClientRect);
    for (const RectT<double>& rect : GetEffectiveRects(renderer, dirty))
    {
        RectT<double> paint;
        if (!GetPaintRect(renderer, target, rect, paint))
            continue;
        renderer.PushClip(target, paint, nullptr, true);
        // The overlay goes second and so lands on top. The replace flag counts only while an
        // overlay exists, because SetOverlayBitmap leaves it set when the overlay is removed.
        if (mClientPart && !(mOverlayPart && mOverlayReplacesClient) &&
            mClientPart->Draw(renderer, size) != S_OK)
            result = 1;
        if (mOverlayPart && mOverlayPart->Draw(renderer, size) != S_OK)
            result = 1;
        renderer.PopState();
    }
    return result;
}

HRESULT LLook::DrawLabelText(LRenderer& renderer, const RectRegion& dirty, const PointT<double>& offset)
{
    if (!mLabelText)
        return 1;
    const RectT<double> target = ToDouble(GetTextRect());
    const RectT<double> whole{0, 0, static_cast<double>(mWidth), static_cast<double>(mHeight)};
    for (const RectT<double>& rect : GetEffectiveRects(renderer, dirty))
    {
        RectT<double> paint;
        if (!GetPaintRect(renderer, target, rect, paint))
            continue;
        renderer.PushClip(whole, paint, nullptr, true);
        const LVisualPart* foreground = mTextForegroundPart.Get();
        // The foreground is checked inside the loop, so an unsupported fill throws only when some
        // of the text box needs painting. Every early way out pops the state first to keep pushes
        // and pops paired.
        if (foreground != nullptr && foreground->GetBitmap())
        {
            renderer.PopState();
            NB_THROW_DOMAIN("Bitmap fill for text foreground part not yet implemented.");
        }
        if (foreground == nullptr || !foreground->GetColorizer())
        {
            renderer.PopState();
            continue;
        }
        if (foreground->GetColorizer()->mColorType != LColorizer::kSolid)
        {
            renderer.PopState();
            NB_THROW_DOMAIN("Gradient fill for text foreground part not yet implemented.");
        }
        renderer.PushClip(target, target, nullptr, true);
        Color color;
        // One sample is enough because only a solid colorizer gets this far.
        color.SetARGB(foreground->GetColorAtPoint(PointT<int32_t>{0, 0}));
        for (int line = 0; line < mLabelText->GetLineCount(); ++line)
        {
            const RectT<float> lineRect = mLabelText->GetLineRect(line);
            // The scroll offset is subtracted before rounding: a line at y 30 scrolled by 12.5
            // gives 17.5 and is drawn at 18.
            const PointT<long> position{RoundHalfAway(lineRect.x - offset.x),
                                        RoundHalfAway(lineRect.y - offset.y)};
            renderer.DrawText(mLabelText->GetLineText(line), mLabelText->GetFont(), position, color);
        }
        renderer.PopState();
        renderer.PopState();
    }
    return S_OK;
}

uint32_t LLook::GetColorAt(int32_t x, int32_t y) const
{
    uint32_t color = LVisualPart::kNoColor;
    for (size_t i = 0; i < mNonClientParts.size(); ++i)
    {
        if (!mNonClientParts[i])
            continue;
        const RectT<long>& rect = mNonClientRects[i];
        // The point is passed on even when it lies outside the part: x 70 against a part at 90
        // becomes -20, and the part's answer decides.
        color = mNonClientParts[i]->GetColorAtPoint(
            PointT<float>{static_cast<float>(x - rect.x), static_cast<float>(y - rect.y)}, SizeOf(rect));
        // Any alpha above 0 counts as a hit, so a nearly transparent pixel still ends the search.
        if ((color >> 24) != 0)
            return color;
    }
    const PointT<float> inClient{static_cast<float>(x - mClientRect.x),
                                 static_cast<float>(y - mClientRect.y)};
    for (const RCPtr<LVisualPart>& part : {mOverlayPart, mClientPart})
    {
        if (!part)
            continue;
        color = part->GetColorAtPoint(inClient, SizeOf(mClientRect));
        if ((color >> 24) != 0)
            return color;
    }
    // Without a hit this is the answer of the last part asked, or kNoColor when there was no part
    // to ask.
    return color;
}

bool LLook::SetLabelText(const String& text) { return mLabelText ? mLabelText->SetText(text) : true; }

bool LLook::SetFont(const ConstRCPtr<LFont>& font) { return mLabelText ? mLabelText->SetFont(font) : true; }

// No layout is needed here, since the overlay is drawn and hit tested in the client rectangle.
HRESULT LLook::SetOverlayBitmap(const ConstRCPtr<LBitmap>& bitmap, int32_t resizeType, bool replacesClient)
{
    if (bitmap)
    {
        mOverlayPart = LVisualPart::Create(String(), bitmap, resizeType, nullptr, 1.0f, nullptr);
        mOverlayReplacesClient = replacesClient;
        return S_OK;
    }
    if (!mOverlayPart)
        return 1;
    mOverlayPart = nullptr;
    return S_OK;
}

} // namespace NB
