/*
 * Runs a complete paint through the Direct3D 9 renderer and checks that it succeeds without
 * effect. Context creation, start and finish return S_OK, while copying and scrolling a surface
 * return E_NOTIMPL.
 */
#include "NBFramework/Renderer/D3D9Renderer.h"

#include "NBFramework/Renderer/AutoClip.h"

#include <gtest/gtest.h>

namespace NBTest
{

TEST(D3D9RendererTest, DrawsNothingAndKeepsNoContext)
{
    const NB::RCPtr<NB::LRenderer> renderer(new NB::LD3D9Renderer);
    EXPECT_EQ(renderer->GetRendererType(), 2);

    NB::RCPtr<NB::LRenderContextInfo> context;
    EXPECT_EQ(renderer->InitRenderContextInfo(NB::RectT<long>{0, 0, 50, 40}, nullptr, 0, context), S_OK);
    ASSERT_TRUE(context);
    EXPECT_TRUE(NB::RCPtr<NB::LD3D9RenderContextInfo>::CastFrom(context));
    // Starting at -1 proves that the call writes both zeros itself.
    int32_t width = -1;
    int32_t height = -1;
    context->GetMaxSurfaceSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    // A whole paint passes through the stub without a current context.
    EXPECT_EQ(renderer->RenderStart(context), S_OK);
    EXPECT_EQ(renderer->GetCurrentContext(), nullptr);
    {
        // The scope pushes and pops although no context is current, so neither step may depend on
        // one.
        const NB::CAutoClip scope(renderer, NB::RectT<double>{0, 0, 10, 10}, NB::RectT<double>{0, 0, 10, 10},
                                  nullptr);
        renderer->FillRect(NB::RectT<long>{0, 0, 10, 10}, NB::Color{1, 0, 0, 1}, true);
        renderer->DrawLine(NB::PointT<float>{0, 0}, NB::PointT<float>{5, 5}, NB::Color{}, 1.0f);
    }
    EXPECT_EQ(renderer->DrawSurfacePart(context, NB::PointT<long>{}, NB::RectT<long>{0, 0, 1, 1}), E_NOTIMPL);
    EXPECT_EQ(renderer->ScrollSurface(context, NB::PointT<long>{1, 1}), E_NOTIMPL);
    EXPECT_EQ(renderer->RenderFinish(context), S_OK);
    // A second finish without a start still succeeds, because this renderer keeps no state stack
    // to check.
    EXPECT_EQ(renderer->RenderFinish(context), S_OK) << "no stack to mismatch";
}

} // namespace NBTest
