#include "NBFramework/Renderer/RenderContextInfo.h"

#include "RendererTestSupport.h"

#include <gtest/gtest.h>

namespace NBTest
{

namespace
{

const HWND kWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4242));

} // namespace

// A context made for a window takes the window's device context; holding it past the context's
// life would lose one GDI resource per window ever opened.
TEST(RenderContextInfoTest, GivesBackTheWindowDCItTook)
{
    RecordingDCSource source;
    {
        const NB::RCPtr<NB::LRenderContextInfo> context(
            new FakeContext({0, 0, 300, 200}, kWindow, 0, &source));
        EXPECT_EQ(source.mTaken, 1);
        EXPECT_NE(context->GetWindowDC(), nullptr);
        EXPECT_EQ(source.mReleased, 0);
    }
    EXPECT_EQ(source.mReleased, 1);
    EXPECT_EQ(source.mReleasedWindow, kWindow);
    EXPECT_EQ(source.mReleasedDC, reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1001)));
}

TEST(RenderContextInfoTest, AContextWithoutAWindowTakesNoDC)
{
    RecordingDCSource source;
    {
        const NB::RCPtr<NB::LRenderContextInfo> context(
            new FakeContext({0, 0, 300, 200}, nullptr, 1, &source));
        EXPECT_EQ(context->GetWindowDC(), nullptr);
        EXPECT_EQ(context->GetOffScreen(), 1);
    }
    EXPECT_EQ(source.mTaken, 0);
    EXPECT_EQ(source.mReleased, 0);
}

// The system's source under a real window: the DC is valid while the context lives and no longer
// usable for drawing after the context gave it back.
TEST(RenderContextInfoTest, TakesAndReleasesARealWindowDC)
{
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (window == nullptr)
        GTEST_SKIP() << "no window can be made here";
    HDC dc = nullptr;
    {
        const NB::RCPtr<NB::LRenderContextInfo> context(new FakeContext({0, 0, 10, 10}, window, 0));
        dc = context->GetWindowDC();
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(WindowFromDC(dc), window);
    }
    EXPECT_NE(WindowFromDC(dc), window);
    DestroyWindow(window);
}

TEST(RenderContextInfoTest, StartsWithAnEmptyDirtyRegionAndNoSavedState)
{
    const NB::RCPtr<NB::LRenderContextInfo> context = MakeContext({0, 0, 300, 200});
    EXPECT_TRUE(context->GetDirtyRegion().IsEmpty());
    EXPECT_EQ(context->GetSavedStateCount(), 0);
    EXPECT_EQ(context->GetViewport(), (NB::RectT<long>{0, 0, 300, 200}));
    EXPECT_THROW(context->PopSavedState(), std::runtime_error);
}

} // namespace NBTest
