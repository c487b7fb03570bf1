#pragma once
// NB::LColorizer: how the skin tints a part: one colour laid over the part's pixels, or a linear or
// radial gradient between two colours. The skin reader builds these records; bitmaps read them
// (LBitmap::ApplyColorizer and CreatePartBitmap). Threads: UI thread.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/Color.h"
#include "NBFramework/Utilities/Graphics/PointT.h"

namespace NB
{

class LColorizer : public virtual LRefCountedObject
{
public:
    enum ColorType
    {
        kSolid = 0,
        kLinearGradient = 1,
        kRadialGradient = 2,
    };

    // True when the colorizer paints one colour: a solid type, or a gradient between two equal
    // colours.
    bool IsSolid() const
    {
        return mColorType == kSolid || (mColor.r == mGradientEndColor.r && mColor.g == mGradientEndColor.g &&
                                        mColor.b == mGradientEndColor.b && mColor.a == mGradientEndColor.a);
    }

    int mColorType = kSolid;
    Color mColor;
    Color mGradientEndColor;
    // Where the gradient runs, in pixels of the part.
    PointT<float> mGradientStart;
    PointT<float> mGradientEnd;
};

} // namespace NB
