#pragma once
// NB::LBitmap: the framework's image: a counted view of a rectangle of a GDI+ bitmap. Every picture
// of the skin and the controls is one.
//
// Bitmaps are loaded by name (Load): "::" followed by an image file name asks for the program's
// image resource of type "GDIPLUS" named by that file name upper-cased with '.' and ' ' turned into
// '_' ("::knob1_4x4.png" is KNOB1_4X4_PNG); any other name is a file path. A process-wide cache,
// keyed by the upper-cased name (for a path, its upper-cased long form), shares one loaded bitmap
// among its users for as long as anybody outside the cache holds it: the cache's reference counts
// as an internal reference, so the last outside release takes the bitmap out of the cache and
// destroys it, and the next Load reads the image again.
//
// A sub-bitmap shows a rectangle of its owner's image, always in the owner's coordinates, and keeps
// the owner (never another sub-bitmap) alive. Sub-bitmaps, clones and filled bitmaps are private
// and not cached.
//
// Threads: UI thread only; the cache has no lock.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/Color.h"
#include "NBFramework/Utilities/Graphics/GdiPlus.h"
#include "NBFramework/Utilities/Graphics/RectT.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

class LBitmapData;
class LColorizer;

class LBitmap : public virtual LRefCountedObject
{
public:
    // Width and height in pixels.
    struct Size
    {
        int32_t width = 0;
        int32_t height = 0;
    };

    ~LBitmap() override;
    LBitmap(const LBitmap&) = delete;
    LBitmap& operator=(const LBitmap&) = delete;

    // --- Loading and the cache ------------------------------------------------------------------
    // The cached bitmap of the name, else a newly loaded and cached one; null (nothing cached) when
    // the resource or file is missing, empty or can't be decoded.
    static ConstRCPtr<LBitmap> Load(const String& name);
    // The module whose "GDIPLUS" resources "::" names load from; null (the default) means the
    // program's own. The host sets it at start-up. Returns the previous one.
    static HMODULE SetResourceModule(HMODULE module);
    // The resource name of an image file name: upper-cased, '.' and ' ' turned into '_'.
    static String GetResourceName(const String& imageFileName);
    // The number of bitmaps the cache holds (for checks of its life cycle).
    static int GetCacheCount();

    // --- Views and copies -------------------------------------------------------------------------
    // A new bitmap of the rectangle (x, y, width, height) of this one, clipped to this one's
    // rectangle; a width or height of 0 or less means the whole of this bitmap.
    ConstRCPtr<LBitmap> CreateSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // A new bitmap with its own image: a copy of this bitmap's rectangle in the root image's pixel
    // format, at (0, 0). Null when GDI+ can't copy it.
    ConstRCPtr<LBitmap> CloneArea() const;

    // --- The image --------------------------------------------------------------------------------
    // The GDI+ image behind this bitmap: its own, else its parent's.
    Gdiplus::GpBitmap* GetRootImage() const;
    // The same number for a bitmap and all its sub-bitmaps (the root image's address); 0 for null.
    static uintptr_t GetHandle(const ConstRCPtr<LBitmap>& bitmap);
    // In pixels of the root image.
    const RectT<int32_t>& GetRect() const { return mRect; }
    int32_t GetWidth() const { return mRect.width; }
    int32_t GetHeight() const { return mRect.height; }
    const ConstRCPtr<LBitmap>& GetParent() const { return mParent; }
    // The name the bitmap was loaded by; empty when it was not loaded or has left the cache.
    const String& GetName() const { return mName; }

    // --- Pixels -----------------------------------------------------------------------------------
    // This bitmap's rectangle locked for reading as 32-bit ARGB; a sub-bitmap answers with its
    // parent's (whole) data. Check LBitmapData::IsLocked before reading.
    ConstRCPtr<LBitmapData> GetBitmapData() const;
    // The colour of the pixel (x, y) of this bitmap's rectangle; all zero when GDI+ can't read it.
    Color GetPixelColor(int32_t x, int32_t y) const;

    // --- Colourising ------------------------------------------------------------------------------
    // The bitmap of a colourised skin part: the colorizer applied to a copy of source or of mask
    // (never to the cached image), or a new bitmap of size painted by it when neither is given.
    // Throws the domain error when both source and mask are given.
    static ConstRCPtr<LBitmap> CreatePartBitmap(const LColorizer& colorizer, float alphaMod, Size size,
                                                const ConstRCPtr<LBitmap>& source,
                                                const ConstRCPtr<LBitmap>& mask);
    // Lays the colorizer's colour (its alpha scaled by alphaMod) over the bitmap's pixels in place;
    // each pixel keeps its alpha. Null arguments throw the runtime error; a gradient throws the
    // domain error of CreateGradientFilledBitmap.
    static void ApplyColorizer(const ConstRCPtr<LBitmap>& bitmap, const LColorizer* colorizer,
                               float alphaMod);
    // A new bitmap of size painted by the colorizer. An empty size throws the runtime error.
    static ConstRCPtr<LBitmap> CreateColorizedBitmap(const LColorizer& colorizer, float alphaMod, Size size);
    // A new 32-bit ARGB bitmap of size, every pixel the colour. An empty size throws the runtime
    // error.
    static ConstRCPtr<LBitmap> CreateFilledBitmap(Size size, const Color& color);
    // Gradients are not drawn here: always throws the domain error.
    static ConstRCPtr<LBitmap> CreateGradientFilledBitmap(Size size, const LColorizer& colorizer,
                                                          bool radial);

    // Takes the bitmap out of the cache when only the cache still holds it.
    HRESULT ReleaseInternalReferences() override;

private:
    // Takes ownership of image (null for a sub-bitmap).
    LBitmap(Gdiplus::GpBitmap* image, const RectT<int32_t>& rect, const ConstRCPtr<LBitmap>& parent);

    // The image of a "::" name's resource, or of a file; null when it can't be had.
    static Gdiplus::GpBitmap* LoadResourceImage(const String& name);
    static Gdiplus::GpBitmap* LoadFileImage(const String& path);
    static String GetCacheKey(const String& name);

    RectT<int32_t> mRect;
    ConstRCPtr<LBitmap> mParent;
    String mName;
    String mCacheKey;
    Gdiplus::GpBitmap* mImage = nullptr;
};

} // namespace NB
