#pragma once
// The drawing records of a skin: the colorizers (NB::LColorizer of the bitmaps, one per Colorizer)
// and NB::LVisualPartDescriptor (one Part: an image rectangle and/or a colorizer, with its resize rule
// and an optional colorizer mask). Shared read-only by every look that names them once loaded.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/Color.h"
#include "NBFramework/Utilities/Graphics/Colorizer.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

class LVisualPart;

// The skin's colorizer record is the bitmaps' own, so a part hands it to LBitmap unchanged.
// A new colorizer of the type; the gradient fields are left zero for a solid fill.
RCPtr<LColorizer> CreateSkinColorizer(int32_t type, const Color& color, const Color& endColor, float startX,
                                      float startY, float endX, float endY);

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

    // The part of this record: built on the first call (null when its image cannot be loaded),
    // then the cached one.
    RCPtr<LVisualPart> CreateVisualPart() const;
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
