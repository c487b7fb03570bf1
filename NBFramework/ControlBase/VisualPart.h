#pragma once
// NB::LVisualPart: the smallest drawable piece of a skin, one Part that can fill a rectangle of any
// size: a bitmap part (an image, or an image or colour run through a colorizer and an optional
// mask, baked into one bitmap) or a colour part (a solid colorizer's colour with an alpha weight).
// Looks place parts into rectangles and draw them; the same parts answer hit tests with the colour
// at a point, so transparent pixels count as outside a control.
//
// Parts are built from their skin descriptor on first use (LVisualPartDescriptor::CreateVisualPart)
// and shared by every look that names them; looks also make parts at run time from a bitmap (an
// overlay image). The descriptor's cached reference is the part's internal reference: when only it
// is left, the part leaves the cache and is built again on next use.
//
// Colours are exchanged as 0xAARRGGBB; kNoColor (white, alpha 0) is "nothing here".
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/VisualPartDescriptor.h"
#include "NBFramework/Utilities/Graphics/Bitmap.h"
#include "NBFramework/Utilities/Graphics/PointT.h"

#include <cstdint>

namespace NB
{

class LDockedPart;
class LRenderer;

class LVisualPart : public virtual LRefCountedObject
{
public:
    static constexpr uint32_t kNoColor = 0x00FFFFFF;

    // A bitmap part of the bitmap's size; null when bitmap is null.
    static RCPtr<LVisualPart> Create(const String& name, const ConstRCPtr<LBitmap>& bitmap,
                                     int32_t resizeType, const ConstRCPtr<LColorizer>& colorizer,
                                     float alphaWeight, const ConstRCPtr<LBitmap>& mask);
    // A part with a bitmap takes the bitmap's size, whatever size says. A colorizer that is not a
    // plain solid colour (with a bitmap, a mask or a gradient type) is baked into a new bitmap.
    LVisualPart(const String& name, const ConstRCPtr<LBitmap>& bitmap, int32_t resizeType,
                const ConstRCPtr<LColorizer>& colorizer, const LBitmap::Size& size, float alphaWeight,
                const ConstRCPtr<LBitmap>& mask);

    // Fills the rectangle (0, 0, size) at the renderer's current origin (the caller translates
    // to the target first), by the resize type; 0. Throws the runtime error for a part with
    // neither bitmap nor colorizer.
    virtual HRESULT Draw(LRenderer& renderer, const PointT<float>& size);

    // The colour of the pixel at a point of the part's natural size; kNoColor outside it. Throws
    // the runtime error for a colour part whose colorizer is a gradient, or a part with neither
    // bitmap nor colorizer.
    uint32_t GetColorAtPoint(const PointT<int32_t>& point) const;
    // The colour at a point of the part drawn at drawnSize, by the resize type; kNoColor outside
    // the drawing. A shrunk stretch answers the first opaque pixel of the source block the point
    // covers. Throws the runtime error for an unknown resize type.
    uint32_t GetColorAtPoint(const PointT<float>& point, const PointT<float>& drawnSize) const;

    // Keeps the building descriptor and counts its cache reference as internal.
    void SetDescriptor(const ConstRCPtr<LVisualPartDescriptor>& descriptor);
    // Leaves the descriptor's cache when only its reference is left; 1 when there is no internal
    // reference, else 0.
    HRESULT ReleaseInternalReferences() override;

    const String& GetName() const { return mName; }
    // Null for a colour part.
    const ConstRCPtr<LBitmap>& GetBitmap() const { return mBitmap; }
    const LBitmap::Size& GetSize() const { return mSize; }
    int32_t GetResizeType() const { return mResizeType; }
    const ConstRCPtr<LColorizer>& GetColorizer() const { return mColorizer; }
    float GetAlphaWeight() const { return mAlphaWeight; }

private:
    // The colour part's colour with the alpha weight applied.
    Color GetWeightedColor() const;
    uint32_t GetStretchedColor(const PointT<float>& point, const PointT<float>& drawnSize,
                               const PointT<float>& naturalSize) const;

    String mName;
    ConstRCPtr<LBitmap> mBitmap;
    LBitmap::Size mSize;
    int32_t mResizeType = LVisualPartDescriptor::kStretch;
    ConstRCPtr<LColorizer> mColorizer;
    float mAlphaWeight = 1.0f;
    ConstRCPtr<LBitmap> mMask;
    ConstRCPtr<LVisualPartDescriptor> mDescriptor;
};

// A new reference to the part of the descriptor a docked part places; null without one.
RCPtr<LVisualPart> GetVisualPartFromDescriptor(const LDockedPart& docked);

} // namespace NB
