/*
 * Locks a bitmap's rectangle when constructed and unlocks it when destroyed, provided the lock
 * succeeded.
 */
#include "NBFramework/Utilities/Graphics/BitmapData.h"

namespace NB
{

LBitmapData::LBitmapData(const ConstRCPtr<LBitmap>& bitmap) : mBitmap(bitmap)
{
    const RectT<int32_t>& rect = mBitmap->GetRect();
    const Gdiplus::GpRect area(rect.x, rect.y, rect.width, rect.height);
    mLocked = Gdip::GdipBitmapLockBits(mBitmap->GetRootImage(), &area, Gdiplus::ImageLockModeRead,
                                       PixelFormat32bppARGB, &mData) == Gdiplus::Ok;
    // With the record cleared after a failed lock, width, height and stride read 0.
    if (!mLocked)
        mData = Gdiplus::BitmapData{};
}

LBitmapData::~LBitmapData()
{
    if (mLocked)
        Gdip::GdipBitmapUnlockBits(mBitmap->GetRootImage(), &mData);
}

long* LBitmapData::GetPixelAddress(int32_t x, int32_t y)
{
    // Stride counts bytes, hence the byte pointer: with stride 16, pixel (3, 1) lies 16 + 12 = 28
    // bytes in.
    return reinterpret_cast<long*>(static_cast<uint8_t*>(mData.Scan0) +
                                   static_cast<intptr_t>(y) * mData.Stride + 4 * static_cast<intptr_t>(x));
}

} // namespace NB
