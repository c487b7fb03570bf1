#pragma once
// A GDI+ renderer painting into an off-screen context, and the pixels read back from the context's
// front surface; no window needed.

#include "NBFramework/Renderer/Gdi/GDIRenderer.h"
#include "NBFramework/Utilities/Graphics/Colorizer.h"
#include "NBFramework/Utilities/Graphics/tests/GdiplusSession.h"

#include <gtest/gtest.h>

namespace NBTest
{

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kClear = 0u;

inline NB::Color ColorOf(uint32_t argb)
{
    NB::Color color;
    color.SetARGB(argb);
    return color;
}

// A 10 x 10 bitmap, blue with a red top-left 5 x 5 quarter, so each quarter shows where it went.
inline NB::ConstRCPtr<NB::LBitmap> MakeQuarteredBitmap()
{
    const NB::ConstRCPtr<NB::LBitmap> bitmap = NB::LBitmap::CreateFilledBitmap({10, 10}, ColorOf(kBlue));
    NB::LColorizer red;
    red.mColor = ColorOf(kRed);
    NB::LBitmap::ApplyColorizer(bitmap->CreateSubBitmap(0, 0, 5, 5), &red, 1.0f);
    return bitmap;
}

// One renderer and one off-screen context of size x size, painted between Begin and End.
class GdiPaint : public ::testing::Test
{
protected:
    static constexpr long kSize = 40;

    void SetUp() override
    {
        ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, kSize, kSize}, nullptr, 1, mContext), S_OK);
    }
    void Begin() { mRenderer->RenderStart(mContext); }
    void End() { mRenderer->RenderFinish(mContext); }
    NB::LGDIRenderContextInfo& Gdi()
    {
        return static_cast<NB::LGDIRenderContextInfo&>(*mContext.GetMutable_());
    }

    uint32_t Pixel(int x, int y) { return PixelOf(*mContext, x, y); }

public:
    static uint32_t PixelOf(NB::LRenderContextInfo& context, int x, int y)
    {
        Gdiplus::ARGB argb = 0;
        Gdiplus::GpBitmap* bitmap =
            static_cast<NB::LGDIRenderContextInfo&>(context).GetFrontSurface()->GetBitmap();
        NB::Gdip::GdipBitmapGetPixel(bitmap, x, y, &argb);
        return argb;
    }

protected:
    // Pixels of this colour in (x, y, width, height).
    int CountPixels(const NB::RectT<int>& area, uint32_t argb)
    {
        int count = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
        {
            for (int x = area.x; x < area.x + area.width; ++x)
                count += Pixel(x, y) == argb ? 1 : 0;
        }
        return count;
    }

    NB::RCPtr<NB::LGDIRenderer> mRenderer{new NB::LGDIRenderer};
    NB::RCPtr<NB::LRenderContextInfo> mContext;
};

} // namespace NBTest
