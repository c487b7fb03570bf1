/*
 * Loads, shares, cuts and recolours GDI+ images. Load turns a name into a cache key and, on a
 * miss, decodes a resource or file and enters the new bitmap in the cache with one internal
 * reference; ReleaseInternalReferences undoes exactly that entry. Exactly one bitmap owns each
 * GDI+ image, and sub-bitmaps hold only a rectangle and a reference to that owner, so all pixel
 * access goes through GetRootImage with the rectangle's offset added. Colourising works in place
 * on the root image, which is why CreatePartBitmap clones its input first.
 */
#include "NBFramework/Utilities/Graphics/Bitmap.h"

#include "NBFramework/Utilities/Graphics/BitmapData.h"
#include "NBFramework/Utilities/Graphics/Colorizer.h"
#include "NBFramework/Utilities/Storage/GlobalMemory.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <algorithm>
#include <map>

namespace NB
{

namespace
{

// Names that begin with this ask for a program resource.
constexpr wchar_t kResourcePrefix[] = L"::";
constexpr int kResourcePrefixLength = 2;
constexpr wchar_t kResourceType[] = L"GDIPLUS";

// Cache key to the cached bitmap; the map's references are the bitmaps' internal references.
std::map<String, ConstRCPtr<LBitmap>>& GetCache()
{
    static std::map<String, ConstRCPtr<LBitmap>> cache;
    return cache;
}

HMODULE sResourceModule = nullptr;

bool IsResourceName(const String& name)
{
    return name.GetLength() >= kResourcePrefixLength &&
           std::wcsncmp(name.GetData(), kResourcePrefix, kResourcePrefixLength) == 0;
}

// The stream's memory block: the stream frees it when GDI+ lets the stream go.
IStream* CreateStreamOverCopy(const void* bytes, DWORD size)
{
    // CreateStreamOnHGlobal needs a movable block, and the resource's own memory is read-only and
    // not such a block, so the bytes are copied.
    HGLOBAL block = CopyToMovableBlock(bytes, size);
    if (block == nullptr)
        return nullptr;
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)))
    {
        // The stream takes over the block only when it is created; until then it is still ours to
        // free.
        GlobalFree(block);
        return nullptr;
    }
    return stream;
}

RectT<int32_t> ImageRect(Gdiplus::GpBitmap* image)
{
    UINT width = 0;
    UINT height = 0;
    Gdip::GdipGetImageWidth(image, &width);
    Gdip::GdipGetImageHeight(image, &height);
    return {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The colorizer's component laid over one 8-bit channel with weight a.
uint32_t Blend(uint32_t old, float component, float a)
{
    // Adding 0.5 turns the later truncation into rounding: old 100, component 1.0 and weight 0.25
    // give 75 + 63.75 + 0.5 = 139.25, so 139. The clamp keeps a result such as 255.5 from spilling
    // into the neighbouring channel.
    const double value = (old / 255.0 * (1.0 - a) + component * a) * 255.0 + 0.5;
    return static_cast<uint32_t>(std::clamp(value, 0.0, 255.0));
}

// Clips [start, start + length) to [lower, upper); the length never goes below 0.
void ClipSpan(int32_t lower, int32_t upper, int32_t& start, int32_t& length)
{
    // The end is taken from the unclipped start, in 64 bits so that the sum can't overflow. With
    // bounds 10 and 20, start 5 and length 8 end at 13 and become start 10, length 3; a start of
    // 25 becomes 20 with length 0.
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(start) + length, upper);
    start = std::clamp(start, lower, upper);
    length = static_cast<int32_t>(std::max<int64_t>(end - start, 0));
}

} // namespace

LBitmap::LBitmap(Gdiplus::GpBitmap* image, const RectT<int32_t>& rect, const ConstRCPtr<LBitmap>& parent)
    : mRect(rect), mParent(parent), mImage(image)
{
}

LBitmap::~LBitmap()
{
    // Null in a sub-bitmap, whose image belongs to its parent and must not be disposed here.
    if (mImage != nullptr)
        Gdip::GdipDisposeImage(mImage);
}

HMODULE LBitmap::SetResourceModule(HMODULE module)
{
    const HMODULE previous = sResourceModule;
    sResourceModule = module;
    return previous;
}

String LBitmap::GetResourceName(const String& imageFileName)
{
    String name = imageFileName.ToUpper();
    name.ReplaceAnyOf(L". ", L'_');
    return name;
}

int LBitmap::GetCacheCount() { return static_cast<int>(GetCache().size()); }

String LBitmap::GetCacheKey(const String& name)
{
    // A resource name is no path and must not be put through the long-path conversion.
    if (IsResourceName(name))
        return name.ToUpper();
    return GetLongPath(name).ToUpper();
}

ConstRCPtr<LBitmap> LBitmap::Load(const String& name)
{
    const String key = GetCacheKey(name);
    auto& cache = GetCache();
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;

    Gdiplus::GpBitmap* image = IsResourceName(name) ? LoadResourceImage(name) : LoadFileImage(name);
    // Failures are not remembered, so the next Load of the name tries again.
    if (image == nullptr)
        return nullptr;
    ConstRCPtr<LBitmap> bitmap(new LBitmap(image, ImageRect(image), nullptr));
    LBitmap* loaded = bitmap.GetMutable_();
    loaded->mName = name;
    // Kept so that the release finds this very entry without working the key out from the path
    // again.
    loaded->mCacheKey = key;
    cache.emplace(key, bitmap);
    // Marks the reference just stored in the map as internal; without it the cache would count as
    // an outside user and the bitmap would never leave.
    bitmap->AddInternalRefs(1);
    return bitmap;
}

Gdiplus::GpBitmap* LBitmap::LoadResourceImage(const String& name)
{
    const String resourceName = GetResourceName(name.MidFrom(kResourcePrefixLength));
    // Without a module set by the host, the running program's own file is searched.
    HMODULE module = sResourceModule != nullptr ? sResourceModule : GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, resourceName.GetData(), kResourceType);
    if (resource == nullptr)
        return nullptr;
    const DWORD size = SizeofResource(module, resource);
    if (size == 0)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return nullptr;
    IStream* stream = CreateStreamOverCopy(bytes, size);
    if (stream == nullptr)
        return nullptr;
    Gdiplus::GpBitmap* image = nullptr;
    const Gdiplus::GpStatus status = Gdip::GdipCreateBitmapFromStream(stream, &image);
    // Our reference only; GDI+ holds its own for as long as the image needs the stream.
    stream->Release();
    if (status != Gdiplus::Ok)
    {
        if (image != nullptr)
            Gdip::GdipDisposeImage(image);
        return nullptr;
    }
    return image;
}

Gdiplus::GpBitmap* LBitmap::LoadFileImage(const String& path)
{
    Gdiplus::GpBitmap* image = nullptr;
    if (Gdip::GdipCreateBitmapFromFile(path.GetData(), &image) != Gdiplus::Ok)
    {
        if (image != nullptr)
            Gdip::GdipDisposeImage(image);
        return nullptr;
    }
    return image;
}

HRESULT LBitmap::ReleaseInternalReferences()
{
    auto& cache = GetCache();
    // A non-empty name marks a cached bitmap; sub-bitmaps, clones and filled bitmaps have none and
    // go straight to the base class.
    if (!mName.IsEmpty() && cache.count(mCacheKey) != 0)
    {
        // Cleared first, so that a nested call of this method passes over the cache branch.
        mName.Clear();
        // The entry's reference goes last: erasing it may drop the count this call runs under.
        ConstRCPtr<LBitmap> entry = std::move(cache[mCacheKey]);
        // The local entry still holds the reference after the erase, so the object exists while
        // the internal count that Load added is taken back.
        cache.erase(mCacheKey);
        AddInternalRefs(-1);
        entry.Reset();
    }
    return LRefCountedObject::ReleaseInternalReferences();
}

ConstRCPtr<LBitmap> LBitmap::CreateSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    // One size of 0 or less is enough to select the whole bitmap, and then x and y are ignored
    // too.
    if (width <= 0 || height <= 0)
    {
        x = 0;
        y = 0;
        width = mRect.width;
        height = mRect.height;
    }
    // A view past the owner's rectangle would read pixels of no part of this bitmap (or outside
    // the image), so it is clipped to this bitmap.
    RectT<int32_t> rect{mRect.x + x, mRect.y + y, width, height};
    // The offsets are already in root image pixels here. In a view at x 10 with width 20, a
    // request for x 15 and width 10 starts at 25 and is cut at 30, leaving width 5. A request
    // wholly outside gives an empty rectangle, not null.
    ClipSpan(mRect.x, mRect.x + mRect.width, rect.x, rect.width);
    ClipSpan(mRect.y, mRect.y + mRect.height, rect.y, rect.height);
    // Always the bitmap that owns the image, even for a view of a view, so GetRootImage needs to
    // go up only one step.
    const ConstRCPtr<LBitmap> owner = mParent ? mParent : ConstRCPtr<LBitmap>(this);
    return ConstRCPtr<LBitmap>(new LBitmap(nullptr, rect, owner));
}

ConstRCPtr<LBitmap> LBitmap::CloneArea() const
{
    Gdiplus::GpBitmap* root = GetRootImage();
    if (root == nullptr)
        return nullptr;
    // The preset format is used if the query fails.
    Gdiplus::PixelFormat format = PixelFormat32bppARGB;
    Gdip::GdipGetImagePixelFormat(root, &format);
    Gdiplus::GpBitmap* copy = nullptr;
    if (Gdip::GdipCloneBitmapAreaI(mRect.x, mRect.y, mRect.width, mRect.height, format, root, &copy) !=
        Gdiplus::Ok)
        return nullptr;
    // The copy holds only this rectangle's pixels, so its own rectangle starts at (0, 0) and it
    // needs no parent.
    return ConstRCPtr<LBitmap>(new LBitmap(copy, {0, 0, mRect.width, mRect.height}, nullptr));
}

Gdiplus::GpBitmap* LBitmap::GetRootImage() const { return mImage != nullptr ? mImage : mParent->mImage; }

uintptr_t LBitmap::GetHandle(const ConstRCPtr<LBitmap>& bitmap)
{
    return bitmap ? reinterpret_cast<uintptr_t>(bitmap->GetRootImage()) : 0;
}

ConstRCPtr<LBitmapData> LBitmap::GetBitmapData() const
{
    // The caller gets the owner's pixels and has to add this view's GetRect offset to find its
    // own.
    if (mParent)
        return mParent->GetBitmapData();
    return ConstRCPtr<LBitmapData>(new LBitmapData(ConstRCPtr<LBitmap>(this)));
}

Color LBitmap::GetPixelColor(int32_t x, int32_t y) const
{
    Gdiplus::ARGB argb = 0;
    Color color;
    // Pixel (0, 0) of a view at (8, 4) is pixel (8, 4) of the image.
    if (Gdip::GdipBitmapGetPixel(GetRootImage(), x + mRect.x, y + mRect.y, &argb) != Gdiplus::Ok)
        argb = 0;
    color.SetARGB(argb);
    return color;
}

ConstRCPtr<LBitmap> LBitmap::CreatePartBitmap(const LColorizer& colorizer, float alphaMod, Size size,
                                              const ConstRCPtr<LBitmap>& source,
                                              const ConstRCPtr<LBitmap>& mask)
{
    if (source && mask)
        NB_THROW_DOMAIN("a source image and a mask can't be combined");
    // A clone that fails leaves work null, and ApplyColorizer then throws the runtime error.
    // Source and mask are treated alike from here on; size matters only when neither is given.
    ConstRCPtr<LBitmap> work = source ? source->CloneArea() : mask ? mask->CloneArea() : nullptr;
    if (!source && !mask)
        return CreateColorizedBitmap(colorizer, alphaMod, size);
    ApplyColorizer(work, &colorizer, alphaMod);
    return work;
}

void LBitmap::ApplyColorizer(const ConstRCPtr<LBitmap>& bitmap, const LColorizer* colorizer, float alphaMod)
{
    if (!bitmap || colorizer == nullptr)
        NB_THROW_RUNTIME();
    if (!colorizer->IsSolid())
    {
        // The gradient is made first and fails there; nothing of the bitmap changes.
        CreateColorizedBitmap(*colorizer, alphaMod, {bitmap->GetWidth(), bitmap->GetHeight()});
        return;
    }
    const float a = colorizer->mColor.a * alphaMod;
    // The rectangle is in root image pixels, so only this view's area is locked. The image is
    // shared, however: the change also shows in the owner and in other views that overlap it.
    const RectT<int32_t>& rect = bitmap->GetRect();
    const Gdiplus::GpRect area(rect.x, rect.y, rect.width, rect.height);
    Gdiplus::BitmapData data{};
    // GDI+ presents the pixels as 32-bit ARGB whatever the image's own format; if the lock fails,
    // the bitmap stays as it was.
    if (Gdip::GdipBitmapLockBits(bitmap->GetRootImage(), &area,
                                 Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                                 PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return;
    const Color& color = colorizer->mColor;
    for (UINT row = 0; row < data.Height; ++row)
    {
        auto* pixel = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + row * data.Stride);
        for (UINT column = 0; column < data.Width; ++column, ++pixel)
        {
            // The value is laid out as 0xAARRGGBB. With a pure red colour and weight 0.25,
            // 0xFF640000 becomes 0xFF8B0000: red goes from 100 to 139, while alpha is copied
            // unchanged.
            const uint32_t old = *pixel;
            *pixel = (old & 0xFF000000u) | Blend((old >> 16) & 0xFF, color.r, a) << 16 |
                     Blend((old >> 8) & 0xFF, color.g, a) << 8 | Blend(old & 0xFF, color.b, a);
        }
    }
    // For an image in another format, this is the step that converts the changed pixels and writes
    // them back.
    Gdip::GdipBitmapUnlockBits(bitmap->GetRootImage(), &data);
}

ConstRCPtr<LBitmap> LBitmap::CreateColorizedBitmap(const LColorizer& colorizer, float alphaMod, Size size)
{
    if (size.width <= 0 || size.height <= 0)
        NB_THROW_RUNTIME();
    if (!colorizer.IsSolid())
        return CreateGradientFilledBitmap(size, colorizer,
                                          colorizer.mColorType == LColorizer::kRadialGradient);
    // Scales the alpha of a copy, so the colorizer can be used again with another alphaMod.
    Color color = colorizer.mColor;
    color.a *= alphaMod;
    return CreateFilledBitmap(size, color);
}

ConstRCPtr<LBitmap> LBitmap::CreateFilledBitmap(Size size, const Color& color)
{
    if (size.width <= 0 || size.height <= 0)
        NB_THROW_RUNTIME();
    // GDI+ allocates and owns the pixel memory, so it lives as long as the image.
    Gdiplus::GpBitmap* image = nullptr;
    if (Gdip::GdipCreateBitmapFromScan0(size.width, size.height, 0, PixelFormat32bppARGB, nullptr, &image) !=
        Gdiplus::Ok)
        return nullptr;
    // Wrapped at once, so the image is disposed with the bitmap on every later way out.
    const ConstRCPtr<LBitmap> bitmap(new LBitmap(image, {0, 0, size.width, size.height}, nullptr));
    const Gdiplus::GpRect area(0, 0, size.width, size.height);
    Gdiplus::BitmapData data{};
    if (Gdip::GdipBitmapLockBits(image, &area, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return bitmap;
    const uint32_t argb = color.ToARGB();
    for (UINT row = 0; row < data.Height; ++row)
    {
        // Rows are found by the stride GDI+ reports, not by the width.
        auto* pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + row * data.Stride);
        std::fill(pixels, pixels + data.Width, argb);
    }
    Gdip::GdipBitmapUnlockBits(image, &data);
    return bitmap;
}

ConstRCPtr<LBitmap> LBitmap::CreateGradientFilledBitmap(Size, const LColorizer&, bool)
{
    // Every gradient request ends here, whether it came from CreateColorizedBitmap or through
    // ApplyColorizer, so callers must be ready for the domain error.
    NB_THROW_DOMAIN("gradients are not drawn");
}

} // namespace NB
