/*
 * Builds the drawable parts of a skin, draws them and answers which colour lies at a point. A
 * descriptor creates its part once and caches it, and the two then refer to each other until
 * ReleaseInternalReferences breaks the cycle. The constructor bakes all but plain solid colours
 * into a bitmap, so drawing and hit testing have two cases: a bitmap, or a colour with its alpha
 * weight. Hit tests at a drawn size map the point back to the natural size by the resize type and
 * then read that pixel.
 */
#include "NBFramework/ControlBase/VisualPart.h"

#include "NBFramework/ControlBase/LookDescriptor.h"
#include "NBFramework/Renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NB
{

namespace
{

// Sizes and points beyond this are not pixel positions (the float mantissa's range).
constexpr float kCoordinateLimit = 8388608.0f;
// Below this a drawn size counts as the natural size.
constexpr float kSameSizeTolerance = 1.1920929e-6f;
// Relative tolerance of the floor that snaps a shrunk stretch's source block to whole pixels.
constexpr float kFloorTolerance = 1.0f / 8388608.0f;

// Rounds halves away from zero (2.5 gives 3, -2.5 gives -3). The clamp comes before the cast
// because converting a value outside the int32_t range is undefined; double holds both limits
// exactly.
int32_t RoundSaturated(float value)
{
    const double rounded = std::round(static_cast<double>(value));
    return static_cast<int32_t>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// A value a rounding error below a whole number counts as that number.
int32_t FloorWithTolerance(float value)
{
    // The tolerance grows with the value, as float rounding errors do: 2.9999998 gives 3, while
    // 2.9 still gives 2.
    return static_cast<int32_t>(std::floor(value + std::fabs(value) * kFloorTolerance));
}

// The sub-rectangle of a named image; a width or height of 0 or less reaches to the image's edge.
ConstRCPtr<LBitmap> LoadImageRect(const ImageReference& image)
{
    if (image.path.IsEmpty())
        return nullptr;
    const ConstRCPtr<LBitmap> whole = LBitmap::Load(image.path);
    if (!whole)
        return nullptr;
    // An image 100 pixels wide with x = 30 and width = 0 yields a width of 70.
    const int32_t width = image.width > 0 ? image.width : whole->GetWidth() - image.x;
    const int32_t height = image.height > 0 ? image.height : whole->GetHeight() - image.y;
    return whole->CreateSubBitmap(image.x, image.y, width, height);
}

} // namespace

RCPtr<LVisualPart> LVisualPartDescriptor::CreateVisualPart() const
{
    // The cache holds the part as its counted base class. That base is virtual, so only
    // dynamic_cast can get back to LVisualPart.
    if (mVisualPart)
        return RCPtr<LVisualPart>(dynamic_cast<LVisualPart*>(mVisualPart.GetMutable_()));
    const ConstRCPtr<LBitmap> mask = LoadImageRect(mMask);
    RCPtr<LVisualPart> part;
    // An image that is named but cannot be loaded makes Create return null; the descriptor's own
    // width and height serve only parts that name no image.
    if (!mImage.path.IsEmpty())
        part = LVisualPart::Create(mName, LoadImageRect(mImage), mResizeType, mColorizer, mColorizerAlphaMod,
                                   mask);
    else
        part = RCPtr<LVisualPart>(new LVisualPart(mName, nullptr, mResizeType, mColorizer, {mWidth, mHeight},
                                                  mColorizerAlphaMod, mask));
    if (!part)
        return nullptr;
    // Only a part that was really built is cached, so a failed one is tried again on the next
    // call. The cache must hold its reference by the time SetDescriptor counts it as internal.
    mVisualPart = part;
    part->SetDescriptor(this);
    return part;
}

RCPtr<LVisualPart> GetVisualPartFromDescriptor(const LDockedPart& docked)
{
    return docked.GetPart() ? docked.GetPart()->CreateVisualPart() : nullptr;
}

RCPtr<LVisualPart> LVisualPart::Create(const String& name, const ConstRCPtr<LBitmap>& bitmap,
                                       int32_t resizeType, const ConstRCPtr<LColorizer>& colorizer,
                                       float alphaWeight, const ConstRCPtr<LBitmap>& mask)
{
    if (!bitmap)
        return nullptr;
    return RCPtr<LVisualPart>(new LVisualPart(name, bitmap, resizeType, colorizer,
                                              {bitmap->GetWidth(), bitmap->GetHeight()}, alphaWeight, mask));
}

LVisualPart::LVisualPart(const String& name, const ConstRCPtr<LBitmap>& bitmap, int32_t resizeType,
                         const ConstRCPtr<LColorizer>& colorizer, const LBitmap::Size& size,
                         float alphaWeight, const ConstRCPtr<LBitmap>& mask)
    : mName(name), mBitmap(bitmap), mSize(size), mResizeType(resizeType), mColorizer(colorizer),
      mAlphaWeight(alphaWeight), mMask(mask)
{
    // Must come before the baking below, which makes its bitmap at mSize.
    if (mBitmap)
        mSize = {mBitmap->GetWidth(), mBitmap->GetHeight()};
    // Only a plain solid colour is drawn as a fill; everything else is baked once here.
    if (mColorizer && (mBitmap || mMask || mColorizer->mColorType != LColorizer::kSolid))
        mBitmap = LBitmap::CreatePartBitmap(*mColorizer, mAlphaWeight, mSize, mBitmap, mMask);
}

HRESULT LVisualPart::Draw(LRenderer& renderer, const PointT<float>& size)
{
    const RectT<long> target{0, 0, RoundSaturated(size.x), RoundSaturated(size.y)};
    if (mBitmap)
    {
        renderer.DrawBitmap(mBitmap, target, static_cast<ResizeType>(mResizeType));
        return S_OK;
    }
    if (!mColorizer)
        NB_THROW_RUNTIME();
    // The weight is applied here only for unbaked colours; a baked bitmap received it in the
    // constructor.
    const Color color = GetWeightedColor();
    if (color.a <= 0)
        return S_OK;
    RectT<long> fill = target;
    // A solid fill looks the same stretched or tiled, so only centring changes the rectangle: a 20
    // x 10 part in a 100 x 40 target is filled at (40, 15).
    if (mResizeType == LVisualPartDescriptor::kCenter)
        fill = {(target.width - mSize.width) / 2, (target.height - mSize.height) / 2, mSize.width,
                mSize.height};
    renderer.FillRect(fill, color, true);
    return S_OK;
}

Color LVisualPart::GetWeightedColor() const
{
    // Works on a copy, so the weight never alters the colorizer's own colour.
    Color color = mColorizer->mColor;
    color.a *= mAlphaWeight;
    return color;
}

uint32_t LVisualPart::GetColorAtPoint(const PointT<int32_t>& point) const
{
    if (point.x < 0 || point.x >= mSize.width || point.y < 0 || point.y >= mSize.height)
        return kNoColor;
    if (mBitmap)
        return mBitmap->GetPixelColor(point.x, point.y).ToARGB();
    if (!mColorizer)
        NB_THROW_RUNTIME("a part with neither bitmap nor colorizer");
    // The constructor bakes gradients, so these two throws are reached only when that gave no
    // bitmap.
    if (mColorizer->mColorType == LColorizer::kLinearGradient)
        NB_THROW_RUNTIME("a linear gradient colour part");
    if (mColorizer->mColorType != LColorizer::kSolid)
        NB_THROW_RUNTIME("a gradient colour part");
    return GetWeightedColor().ToARGB();
}

uint32_t LVisualPart::GetColorAtPoint(const PointT<float>& point, const PointT<float>& drawnSize) const
{
    const PointT<float> natural{
        std::clamp(static_cast<float>(mSize.width), -kCoordinateLimit, kCoordinateLimit),
        std::clamp(static_cast<float>(mSize.height), -kCoordinateLimit, kCoordinateLimit)};
    // At natural size no mapping is needed, and the integer overload checks the bounds after
    // rounding.
    if (std::fabs(drawnSize.x - natural.x) < kSameSizeTolerance &&
        std::fabs(drawnSize.y - natural.y) < kSameSizeTolerance)
        return GetColorAtPoint(PointT<int32_t>{RoundSaturated(point.x), RoundSaturated(point.y)});
    // Past this test both drawn sizes are greater than zero, which the divisions in
    // GetStretchedColor depend on.
    if (point.x < 0 || point.x >= drawnSize.x || point.y < 0 || point.y >= drawnSize.y)
        return kNoColor;
    switch (mResizeType)
    {
    case LVisualPartDescriptor::kTile:
    {
        const int32_t tileWidth = static_cast<int32_t>(natural.x + 0.5f);
        const int32_t tileHeight = static_cast<int32_t>(natural.y + 0.5f);
        // Guards the modulo below against a zero divisor. With a tile 16 wide, a point at x = 35.2
        // reads column 35 % 16 = 3.
        if (tileWidth <= 0 || tileHeight <= 0)
            return kNoColor;
        return GetColorAtPoint(PointT<int32_t>{static_cast<int32_t>(point.x + 0.5f) % tileWidth,
                                               static_cast<int32_t>(point.y + 0.5f) % tileHeight});
    }
    case LVisualPartDescriptor::kCenter:
        // Takes off the margin on the left and top: 20 wide drawn in 100 leaves 40, so x = 45
        // reads column 5. Points in the margins fall outside the natural size and give kNoColor.
        return GetColorAtPoint(PointT<int32_t>{RoundSaturated(point.x - (drawnSize.x - natural.x) * 0.5f),
                                               RoundSaturated(point.y - (drawnSize.y - natural.y) * 0.5f)});
    case LVisualPartDescriptor::kStretch:
        return GetStretchedColor(point, drawnSize, natural);
    default:
        NB_THROW_RUNTIME("unknown resize type");
    }
}

uint32_t LVisualPart::GetStretchedColor(const PointT<float>& point, const PointT<float>& drawnSize,
                                        const PointT<float>& natural) const
{
    // Source pixels per drawn pixel: a part 10 wide drawn at 40 has u = 0.25, so x = 39 reads
    // column 9.
    const float u = natural.x / drawnSize.x;
    const float v = natural.y / drawnSize.y;
    if (drawnSize.x >= natural.x && drawnSize.y >= natural.y)
        return GetColorAtPoint(
            PointT<int32_t>{static_cast<int32_t>(u * point.x), static_cast<int32_t>(v * point.y)});
    // Shrunk: one drawn pixel covers a block of source pixels; any opaque one makes it a hit.
    const float left = u * point.x;
    const float top = v * point.y;
    const int32_t x0 = FloorWithTolerance(left);
    const int32_t y0 = FloorWithTolerance(top);
    // Shrinking 30 to 10 gives u = 3, so x = 4 covers columns 12 to 14. The minimum of 1 keeps the
    // block from being empty along an axis that is enlarged while the other shrinks.
    const int32_t x1 = FloorWithTolerance(left + std::max(u, 1.0f));
    const int32_t y1 = FloorWithTolerance(top + std::max(v, 1.0f));
    uint32_t color = kNoColor;
    for (int32_t x = x0; x < x1; ++x)
    {
        for (int32_t y = y0; y < y1; ++y)
        {
            color = GetColorAtPoint(PointT<int32_t>{x, y});
            // Any alpha above zero counts, not just full opacity. Block pixels beyond the part's
            // edge come back as kNoColor with alpha 0, so the loops need no clipping.
            if ((color >> 24) != 0)
                return color;
        }
    }
    // Reached when no pixel of the block had alpha, so the result has alpha 0 too.
    return color;
}

void LVisualPart::SetDescriptor(const ConstRCPtr<LVisualPartDescriptor>& descriptor)
{
    // The part now holds the descriptor whose cache holds the part. Counting the cache's reference
    // as internal is what lets ReleaseInternalReferences undo this cycle.
    mDescriptor = descriptor;
    AddInternalRefs(1);
}

HRESULT LVisualPart::ReleaseInternalReferences()
{
    if (GetInternalRefCount() <= 0)
        return 1;
    if (mDescriptor)
    {
        // The cache's reference goes last: dropping it may drop the count this call runs under.
        ConstRCPtr<LRefCountedObject> cached = std::move(mDescriptor->GetVisualPart());
        // Emptying the cache makes the next CreateVisualPart build a new part. The local reference
        // keeps this one alive until the internal count is corrected; after the reset no member
        // may be touched.
        mDescriptor->SetVisualPart(nullptr);
        AddInternalRefs(-1);
        cached.Reset();
    }
    return S_OK;
}

} // namespace NB
