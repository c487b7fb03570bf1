#pragma once
// NB::LBitmapData: one bitmap's rectangle locked for 32-bit ARGB reading (GdipBitmapLockBits). The
// lock and the bitmap are held for the object's whole life; destruction unlocks.
//
// GDI+ refuses a second lock of an image that is locked already (another LBitmapData alive, or a
// sub-bitmap's data while its parent's is alive): IsLocked is then false, the size 0 x 0 and no
// pixel may be read. Threads: UI thread.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/Bitmap.h"
#include "NBFramework/Utilities/Graphics/IPixelBuffer.h"

namespace NB
{

class LBitmapData : public IPixelBuffer<long>, public virtual LRefCountedObject
{
public:
    // Locks bitmap's rectangle of its root image.
    explicit LBitmapData(const ConstRCPtr<LBitmap>& bitmap);
    ~LBitmapData() override;
    LBitmapData(const LBitmapData&) = delete;
    LBitmapData& operator=(const LBitmapData&) = delete;

    bool IsLocked() const { return mLocked; }

    uint32_t GetWidth() const override { return mData.Width; }
    uint32_t GetHeight() const override { return mData.Height; }
    int32_t GetStride() const override { return mData.Stride; }
    using IPixelBuffer<long>::GetPixelAddress;
    // The first pixel plus y x stride plus 4 x x.
    long* GetPixelAddress(int32_t x, int32_t y) override;

private:
    ConstRCPtr<LBitmap> mBitmap;
    Gdiplus::BitmapData mData{};
    bool mLocked = false;
};

} // namespace NB
