/*
 * Builds the records that describe how a skin's parts are drawn, filling each one in before
 * handing it out as a counted reference. Both part factories first check the one source they
 * cannot do without, then share Make for the common fields; only the image route adds an image
 * afterwards. Nothing is loaded or drawn here, so a record can exist for an image that later fails
 * to load.
 */
#include "NBFramework/ControlBase/VisualPartDescriptor.h"

namespace NB
{

// Stores the values as given: neither the type nor the gradient points are checked or reordered.
RCPtr<LColorizer> LColorizer::Create(const String& name, int32_t type, const Color& color,
                                     const Color& endColor, float startX, float startY, float endX,
                                     float endY)
{
    RCPtr<LColorizer> colorizer(new LColorizer);
    colorizer->mName = name;
    colorizer->mColorType = type;
    colorizer->mColor = color;
    colorizer->mGradientEndColor = endColor;
    colorizer->mGradientStartX = startX;
    colorizer->mGradientStartY = startY;
    colorizer->mGradientEndX = endX;
    colorizer->mGradientEndY = endY;
    return colorizer;
}

// The part takes its size from the image rectangle, so a 32 by 16 rectangle at x 100 gives a 32 by
// 16 part. The colorizer may be null here.
RCPtr<LVisualPartDescriptor>
LVisualPartDescriptor::CreateWithImage(const String& name, const ImageReference& image, int32_t resizeType,
                                       const ConstRCPtr<LColorizer>& colorizer, float alphaMod,
                                       const ImageReference& mask)
{
    if (image.path.IsEmpty())
        return nullptr;
    RCPtr<LVisualPartDescriptor> part =
        Make(name, image.width, image.height, resizeType, colorizer, alphaMod, mask);
    part->mImage = image;
    return part;
}

RCPtr<LVisualPartDescriptor>
LVisualPartDescriptor::CreateWithColorizer(const String& name, int32_t width, int32_t height,
                                           int32_t resizeType, const ConstRCPtr<LColorizer>& colorizer,
                                           float alphaMod, const ImageReference& mask)
{
    if (!colorizer)
        return nullptr;
    // mImage keeps its empty path, which marks the part as having no image.
    return Make(name, width, height, resizeType, colorizer, alphaMod, mask);
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::Make(const String& name, int32_t width, int32_t height,
                                                         int32_t resizeType,
                                                         const ConstRCPtr<LColorizer>& colorizer,
                                                         float alphaMod, const ImageReference& mask)
{
    RCPtr<LVisualPartDescriptor> part(new LVisualPartDescriptor);
    part->mName = name;
    part->mWidth = width;
    part->mHeight = height;
    part->mResizeType = resizeType;
    part->mColorizer = colorizer;
    part->mColorizerAlphaMod = alphaMod;
    part->mMask = mask;
    return part;
}

} // namespace NB
