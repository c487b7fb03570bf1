/*
 * Exercises the surfaces behind a GDI+ render context: their size, when their content survives a
 * paint, scrolling, copying from one context to another, and nesting. The painting tests draw
 * between Begin and End, or between RenderStart and RenderFinish for contexts of their own, and
 * then read single pixels back. What a paint starts from depends on the dirty region and viewport
 * set before it, so the order of those calls matters. The 0 or 1 passed to InitRenderContextInfo
 * decides whether a context may be scrolled or copied from.
 */
#include "GdiRendererTestSupport.h"

namespace NBTest
{

namespace
{

// Turns a position and size into edges, with right and bottom just past the last pixel: (5, 0, 10,
// 10) gives left 5 and right 15.
RECT Win32Rect(long x, long y, long width, long height) { return RECT{x, y, x + width, y + height}; }

} // namespace

TEST_F(GdiPaint, SurfacesTakeTheViewportsSizeAndAtLeastOnePixel)
{
    int32_t width = 0;
    int32_t height = 0;
    Gdi().GetFrontSurface()->GetSize(width, height);
    EXPECT_EQ(width, kSize);
    EXPECT_EQ(height, kSize);

    // A viewport without width still gets a usable surface: the 0 is raised to 1, while the height
    // of 5 is kept.
    const NB::RCPtr<NB::LGDIRenderContextInfo> empty(new NB::LGDIRenderContextInfo({0, 0, 0, 5}, nullptr, 1));
    empty->GetFrontSurface()->GetSize(width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 5);
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    empty->GetMaxSurfaceSize(maxWidth, maxHeight);
    EXPECT_EQ(maxWidth, 4096);
    EXPECT_EQ(maxHeight, 4096);
}

// A paint of a part keeps the rest of the surface; a paint of the whole viewport starts clear; a
// new viewport size remakes the surfaces at the next paint.
TEST_F(GdiPaint, SurfacesPersistUnlessTheWholeViewportIsDirtyOrResized)
{
    Begin();
    mRenderer->FillRect({0, 0, kSize, kSize}, ColorOf(kBlue), true);
    End();

    // With one corner dirty the blue of the first paint has to survive at (20, 20).
    mContext->GetDirtyRegion().AddRect(Win32Rect(0, 0, 10, 10));
    Begin();
    mRenderer->FillRect({0, 0, 10, 10}, ColorOf(kRed), true);
    End();
    EXPECT_EQ(Pixel(5, 5), kRed);
    EXPECT_EQ(Pixel(20, 20), kBlue);

    mContext->GetDirtyRegion().Clear();
    mContext->GetDirtyRegion().AddRect(Win32Rect(0, 0, kSize, kSize));
    Begin();
    End();
    EXPECT_EQ(Pixel(20, 20), kClear);

    // The region is emptied again, so the clear pixel after the resize can come from the remade
    // surfaces alone, not from a fully dirty viewport.
    mContext->GetDirtyRegion().Clear();
    Begin();
    mRenderer->FillRect({0, 0, kSize, kSize}, ColorOf(kBlue), true);
    End();
    mContext->SetViewport({0, 0, 25, 30});
    Begin();
    End();
    int32_t width = 0;
    int32_t height = 0;
    Gdi().GetFrontSurface()->GetSize(width, height);
    EXPECT_EQ(width, 25);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(Pixel(10, 10), kClear);
}

TEST_F(GdiPaint, ScrollSurfaceMovesAnOffScreenContextsContent)
{
    Begin();
    mRenderer->FillRect({0, 0, 10, 10}, ColorOf(kRed), true);
    End();
    // Kept to compare identity after the scroll; the pointer is not dereferenced.
    const auto* before = Gdi().GetFrontSurface().Get();
    EXPECT_EQ(mRenderer->ScrollSurface(mContext, {5, 20}), S_OK);
    EXPECT_NE(Gdi().GetFrontSurface().Get(), before) << "the surfaces were swapped";
    // The square at 0 to 9 moves by (5, 20), to x 5 to 14 and y 20 to 29; what it left behind is
    // clear.
    EXPECT_EQ(Pixel(5, 20), kRed);
    EXPECT_EQ(Pixel(14, 29), kRed);
    EXPECT_EQ(Pixel(4, 20), kClear);
    EXPECT_EQ(Pixel(0, 0), kClear);
}

TEST_F(GdiPaint, OnlyOffScreenGdiContextsCanBeScrolledOrCopied)
{
    NB::RCPtr<NB::LRenderContextInfo> windowContext;
    ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, 10, 10}, nullptr, 0, windowContext), S_OK);
    const auto* front =
        static_cast<NB::LGDIRenderContextInfo&>(*windowContext.GetMutable_()).GetFrontSurface().Get();
    // The refusal must come before the swap, so the front surface stays the same object.
    EXPECT_EQ(mRenderer->ScrollSurface(windowContext, {1, 1}), E_INVALIDARG);
    EXPECT_EQ(static_cast<NB::LGDIRenderContextInfo&>(*windowContext.GetMutable_()).GetFrontSurface().Get(),
              front);
    // A paint is open here, so the error is about the source context and not about having nowhere
    // to draw.
    Begin();
    EXPECT_EQ(mRenderer->DrawSurfacePart(windowContext, {0, 0}, {0, 0, 5, 5}), E_INVALIDARG);
    End();
}

TEST_F(GdiPaint, DrawSurfacePartCopiesFromAnOffScreenContext)
{
    NB::RCPtr<NB::LRenderContextInfo> source;
    ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, 10, 10}, nullptr, 1, source), S_OK);
    mRenderer->RenderStart(source);
    mRenderer->FillRect({0, 0, 10, 10}, ColorOf(kBlue), false);
    mRenderer->FillRect({0, 0, 5, 5}, ColorOf(kRed), false);
    mRenderer->RenderFinish(source);

    Begin();
    EXPECT_EQ(mRenderer->DrawSurfacePart(source, {20, 20}, {3, 3, 5, 5}), S_OK);
    End();
    // The part starts at (3, 3) in the source, so source pixels 3 and 4 are red and land on 20 and
    // 21; 5 to 7 are blue and land on 22 to 24.
    EXPECT_EQ(Pixel(20, 20), kRed);
    EXPECT_EQ(Pixel(21, 21), kRed);
    EXPECT_EQ(Pixel(22, 22), kBlue);
    EXPECT_EQ(Pixel(24, 24), kBlue);
    EXPECT_EQ(Pixel(25, 25), kClear);
}

// Nested contexts: the inner one is current until its finish, then the outer one again.
TEST_F(GdiPaint, NestedContextsDrawIntoTheirOwnSurfaces)
{
    NB::RCPtr<NB::LRenderContextInfo> inner;
    ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, 10, 10}, nullptr, 1, inner), S_OK);
    Begin();
    mRenderer->RenderStart(inner);
    mRenderer->FillRect({0, 0, 10, 10}, ColorOf(kRed), true);
    mRenderer->RenderFinish(inner);
    mRenderer->FillRect({0, 0, 10, 10}, ColorOf(kBlue), true);
    End();
    EXPECT_EQ(PixelOf(*inner, 5, 5), kRed);
    EXPECT_EQ(Pixel(5, 5), kBlue);
    // Both contexts are finished by now, and a finish without its start throws.
    EXPECT_THROW(mRenderer->RenderFinish(mContext), std::runtime_error);
}

} // namespace NBTest
