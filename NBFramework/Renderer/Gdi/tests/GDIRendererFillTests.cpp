// Blended rectangle fills, which the renderer sets on the surface itself where it can, against what
// GDI+ draws for the same rectangle under the same origin and clip.
#include "GdiRendererTestSupport.h"

#include <cstdlib>
#include <vector>

namespace NBTest
{

namespace
{

::testing::Environment* const sFillGdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusSession);

constexpr long kFillSurface = 40;

// The state a fill is made in: clips pushed one inside the other (each a frame relative to the last,
// its corner the new origin), then a plain translation, which may be fractional and leaves the clip
// where it was set.
struct FillCase
{
    const char* mName;
    NB::RectT<long> mRect;
    uint32_t mColor;
    std::vector<NB::RectT<double>> mClips;
    NB::PointT<double> mTranslation;
};

// Each channel of a and b apart by at most tolerance.
bool ChannelsNear(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// The surface's pixels as it holds them (premultiplied), row by row: read back as straight colours,
// a difference of one in a faint pixel would show many times larger.
std::vector<uint32_t> StoredPixels(NB::LRenderContextInfo& context)
{
    std::vector<uint32_t> pixels(size_t(kFillSurface) * kFillSurface);
    Gdiplus::GpBitmap* bitmap = static_cast<NB::LGDIRenderContextInfo&>(context).GetFrontSurface()->GetBitmap();
    const Gdiplus::GpRect whole(0, 0, kFillSurface, kFillSurface);
    Gdiplus::BitmapData data{};
    data.Width = kFillSurface;
    data.Height = kFillSurface;
    data.Stride = kFillSurface * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = pixels.data();
    if (NB::Gdip::GdipBitmapLockBits(bitmap, &whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                     PixelFormat32bppPARGB, &data) == Gdiplus::Ok)
        NB::Gdip::GdipBitmapUnlockBits(bitmap, &data);
    return pixels;
}

} // namespace

// Two off-screen contexts with the same background: the renderer fills one, GDI+ the other.
class GdiFillAgainstGdiplus : public GdiPaint
{
protected:
    void SetUp() override
    {
        GdiPaint::SetUp();
        ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, kFillSurface, kFillSurface}, nullptr, 1, mReference),
                  S_OK);
    }

    // Opaque on the left half, translucent bands on the right, and a clear corner: a fill meets
    // each kind of pixel the surfaces hold.
    void PaintBackground()
    {
        mRenderer->FillRect({0, 0, kFillSurface, kFillSurface}, ColorOf(0xFF3366CCu), false);
        mRenderer->FillRect({20, 0, 20, 20}, ColorOf(0x80C08040u), false);
        mRenderer->FillRect({20, 20, 20, 10}, ColorOf(0x2010E0F0u), false);
        mRenderer->FillRect({30, 30, 10, 10}, ColorOf(0u), false);
        mRenderer->FillRect({0, 30, 10, 10}, ColorOf(0xFFFFFFFFu), false);
    }

    void EnterState(const FillCase& fill)
    {
        for (const NB::RectT<double>& clip : fill.mClips)
            mRenderer->PushClip(clip, clip, nullptr, true);
        mRenderer->PushState();
        mRenderer->Translate(fill.mTranslation);
    }

    void LeaveState(const FillCase& fill)
    {
        mRenderer->PopState();
        for (size_t index = 0; index < fill.mClips.size(); ++index)
            mRenderer->PopState();
    }

    void Paint(const FillCase& fill)
    {
        mRenderer->RenderStart(mContext);
        PaintBackground();
        EnterState(fill);
        mRenderer->FillRect(fill.mRect, ColorOf(fill.mColor), true);
        LeaveState(fill);
        mRenderer->RenderFinish(mContext);

        mRenderer->RenderStart(mReference);
        PaintBackground();
        EnterState(fill);
        Gdiplus::GpSolidFill* brush = nullptr;
        NB::Gdip::GdipCreateSolidFill(fill.mColor, &brush);
        auto& reference = static_cast<NB::LGDIRenderContextInfo&>(*mReference.GetMutable_());
        NB::Gdip::GdipFillRectangleI(reference.GetGraphics(), brush, fill.mRect.x, fill.mRect.y, fill.mRect.width,
                                     fill.mRect.height);
        NB::Gdip::GdipDeleteBrush(brush);
        LeaveState(fill);
        mRenderer->RenderFinish(mReference);
    }

    NB::RCPtr<NB::LRenderContextInfo> mReference;
};

TEST_F(GdiFillAgainstGdiplus, BlendedFillsMatchWhatGdiplusDraws)
{
    const FillCase cases[] = {
        {"opaque", {5, 5, 30, 25}, 0xFFE02010u, {}, {0, 0}},
        {"translucent", {5, 5, 30, 30}, 0x80E02010u, {}, {0, 0}},
        {"faint", {0, 0, 40, 40}, 0x0A102030u, {}, {0, 0}},
        {"nearly opaque", {2, 2, 36, 36}, 0xFE808080u, {}, {0, 0}},
        {"clear colour draws nothing", {0, 0, 40, 40}, 0x00FF0000u, {}, {0, 0}},
        {"clipped to a rectangle", {0, 0, 40, 40}, 0xFF10A010u, {{8, 6, 20, 25}}, {0, 0}},
        {"clipped by nested clips", {-10, -10, 60, 60}, 0xC010A010u, {{4, 4, 30, 30}, {10, 3, 30, 12}}, {0, 0}},
        {"outside the clip", {0, 0, 5, 5}, 0xFF10A010u, {{20, 20, 10, 10}}, {0, 0}},
        {"partly off the surface", {-7, 25, 20, 30}, 0x90FF00FFu, {}, {0, 0}},
        {"wholly off the surface", {45, 0, 10, 10}, 0xFFFF00FFu, {}, {0, 0}},
        {"empty", {10, 10, 0, 12}, 0xFFFF00FFu, {}, {0, 0}},
        {"negative width", {30, 10, -12, 8}, 0xFFFF8000u, {}, {0, 0}},
        {"negative height", {5, 30, 30, -20}, 0x70FF8000u, {}, {0, 0}},
        {"under an origin", {0, 0, 12, 9}, 0xFF0080FFu, {}, {13, 7}},
        {"under an origin and a clip", {-5, -5, 40, 40}, 0x600080FFu, {{10, 10, 25, 20}}, {-3, 2}},
        {"under a fractional origin", {3, 3, 20, 20}, 0xFF0080FFu, {}, {0.5, 0.25}},
        {"clipped at fractional edges", {0, 0, 40, 40}, 0xFF0080FFu, {{5.5, 4.25, 20, 20}}, {0, 0}},
    };
    for (const FillCase& fill : cases)
    {
        SCOPED_TRACE(fill.mName);
        Paint(fill);
        // GDI+ blends through straight colours and rounds down; the renderer blends premultiplied
        // and rounds to nearest, as it blends bitmaps: translucent fills may differ by one.
        const int tolerance = (fill.mColor >> 24) == 0xFF ? 0 : 1;
        const std::vector<uint32_t> ourPixels = StoredPixels(*mContext);
        const std::vector<uint32_t> theirPixels = StoredPixels(*mReference);
        int mismatches = 0;
        for (int y = 0; y < kFillSurface && mismatches < 5; ++y)
        {
            for (int x = 0; x < kFillSurface && mismatches < 5; ++x)
            {
                const uint32_t ours = ourPixels[size_t(y) * kFillSurface + x];
                const uint32_t theirs = theirPixels[size_t(y) * kFillSurface + x];
                if (!ChannelsNear(ours, theirs, tolerance))
                {
                    ++mismatches;
                    ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex << ours << " against GDI+'s "
                                  << theirs;
                }
            }
        }
    }
}

// The fill itself, not only its agreement with GDI+: the pixels inside the clipped rectangle take
// the colour, those around it keep the background.
TEST_F(GdiFillAgainstGdiplus, AnOpaqueFillCoversExactlyItsClippedRectangle)
{
    Paint({"opaque", {-4, 2, 30, 30}, kRed, {{3, 4, 20, 30}}, {1, 0}});
    // Clip (3, 4)-(23, 34); rectangle (-3, 6)-(27, 36) in surface pixels.
    EXPECT_EQ(CountPixels({3, 6, 20, 28}, kRed), 20 * 28);
    EXPECT_EQ(CountPixels({0, 0, kFillSurface, kFillSurface}, kRed), 20 * 28);
    EXPECT_EQ(Pixel(2, 10), 0xFF3366CCu);
    EXPECT_EQ(Pixel(10, 5), 0xFF3366CCu);
}

} // namespace NBTest
