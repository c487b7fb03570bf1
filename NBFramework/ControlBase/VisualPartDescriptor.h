#pragma once
// The drawing records of a skin: NB::LColorizer (one Colorizer: a solid fill or a gradient) and
// NB::LVisualPartDescriptor (one Part: an image rectangle and/or a colorizer, with its resize rule
// and an optional colorizer mask). Shared read-only by every look that names them once loaded.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Renderer/Color.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

class LColorizer : public virtual LRefCountedObject
{
public:
    enum Type : int32_t
    {
        kSolidFill = 0,
        kLinearGradient = 1,
        kRadialGradient = 2
    };

    static RCPtr<LColorizer> Create(const String& name, int32_t type, const Color& color,
                                    const Color& endColor, float startX, float startY, float endX,
                                    float endY);

    const String& GetName() const { return mName; }
    int32_t GetColorType() const { return mColorType; }
    const Color& GetColor() const { return mColor; }
    // All zero for a solid fill.
    const Color& GetGradientEndColor() const { return mGradientEndColor; }
    float GetGradientStartX() const { return mGradientStartX; }
    float GetGradientStartY() const { return mGradientStartY; }
    float GetGradientEndX() const { return mGradientEndX; }
    float GetGradientEndY() const { return mGradientEndY; }

private:
    LColorizer() = default;

    String mName;
    int32_t mColorType = kSolidFill;
    Color mColor;
    Color mGradientEndColor;
    float mGradientStartX = 0;
    float mGradientStartY = 0;
    float mGradientEndX = 0;
    float mGradientEndY = 0;
};

// An image named by resource ("::name") or file path, and the rectangle taken from it.
struct ImageReference
{
    String path; // empty: no image
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class LVisualPartDescriptor : public virtual LRefCountedObject
{
public:
    enum ResizeType : int32_t
    {
        kStretch = 0,
        kTile = 1,
        kCenter = 2
    };

    // Null when the image path is empty; the size is the image rectangle's.
    static RCPtr<LVisualPartDescriptor> CreateWithImage(const String& name, const ImageReference& image,
                                                        int32_t resizeType,
                                                        const ConstRCPtr<LColorizer>& colorizer,
                                                        float alphaMod, const ImageReference& mask);
    // Null without a colorizer; no image.
    static RCPtr<LVisualPartDescriptor> CreateWithColorizer(const String& name, int32_t width, int32_t height,
                                                            int32_t resizeType,
                                                            const ConstRCPtr<LColorizer>& colorizer,
                                                            float alphaMod, const ImageReference& mask);

    const String& GetName() const { return mName; }
    const ImageReference& GetImage() const { return mImage; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetResizeType() const { return mResizeType; }
    // May be null.
    const ConstRCPtr<LColorizer>& GetColorizer() const { return mColorizer; }
    float GetColorizerAlphaMod() const { return mColorizerAlphaMod; }
    const ImageReference& GetMask() const { return mMask; }

    // The drawable part built from this record on first use; empty after loading. The drawing
    // code owns what it keeps here.
    const ConstRCPtr<LRefCountedObject>& GetVisualPart() const { return mVisualPart; }
    void SetVisualPart(const ConstRCPtr<LRefCountedObject>& part) const { mVisualPart = part; }

private:
    LVisualPartDescriptor() = default;
    static RCPtr<LVisualPartDescriptor> Make(const String& name, int32_t width, int32_t height,
                                             int32_t resizeType, const ConstRCPtr<LColorizer>& colorizer,
                                             float alphaMod, const ImageReference& mask);

    String mName;
    ImageReference mImage;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mResizeType = kStretch;
    ConstRCPtr<LColorizer> mColorizer;
    float mColorizerAlphaMod = 1.0f;
    ImageReference mMask;
    mutable ConstRCPtr<LRefCountedObject> mVisualPart;
};

} // namespace NB
