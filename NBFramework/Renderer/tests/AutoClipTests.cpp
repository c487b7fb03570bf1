/*
 * Checks that a scope object pushes one render state on construction and pops it on destruction.
 * Each test starts a fake renderer on a context, opens the scope in an inner block, and compares
 * the saved state count, origin or clip before and after that block. The push needs RenderStart
 * first, and RenderFinish comes after the scope has popped.
 */
#include "NBFramework/Renderer/AutoClip.h"

#include "RendererTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace NBTest
{

using PointD = NB::PointT<double>;
using RectD = NB::RectT<double>;

TEST(AutoClipTest, EachKindPushesOnceAndPopsAtTheEndOfTheScope)
{
    struct Case
    {
        int mKind;
        // The plain push leaves the origin alone, the clip push moves it to the frame's corner
        // (10, 20), and the translate push rounds the offset (2.6, 3.5) to (3, 4).
        PointD mOriginInside;
    };
    const Case cases[] = {
        {NB::CAutoClip::kPlainPush, {0, 0}},
        {NB::CAutoClip::kClipPush, {10, 20}},
        {NB::CAutoClip::kTranslatePush, {3, 4}},
    };
    for (const Case& c : cases)
    {
        NB::RCPtr<FakeRenderer> renderer(new FakeRenderer);
        const NB::RCPtr<NB::LRenderContextInfo> context = MakeContext();
        renderer->RenderStart(context);
        {
            NB::CAutoClip::Description push;
            push.mKind = c.mKind;
            push.mFrame = RectD{10, 20, 30, 30};
            push.mClip = RectD{0, 0, 30, 30};
            push.mOffset = PointD{2.6, 3.5};
            const NB::CAutoClip scope(renderer, push);
            EXPECT_EQ(context->GetSavedStateCount(), 1) << c.mKind;
            EXPECT_EQ(renderer->GetCurrentRenderState().mOrigin, c.mOriginInside) << c.mKind;
        }
        EXPECT_EQ(context->GetSavedStateCount(), 0) << c.mKind;
        EXPECT_EQ(renderer->GetCurrentRenderState().mOrigin, (PointD{0, 0})) << c.mKind;
        renderer->RenderFinish(context);
    }
}

TEST(AutoClipTest, TheShortFormPushesARelativeClip)
{
    NB::RCPtr<FakeRenderer> renderer(new FakeRenderer);
    const NB::RCPtr<NB::LRenderContextInfo> context = MakeContext();
    renderer->RenderStart(context);
    // A non-zero outer origin tells a relative push from an absolute one: 5 + 10 gives 15 inside
    // the scope.
    renderer->PushClip(RectD{5, 5, 100, 100}, RectD{0, 0, 100, 100}, nullptr, true);
    {
        const NB::CAutoClip scope(renderer, RectD{10, 10, 20, 20}, RectD{10, 10, 20, 20}, nullptr);
        EXPECT_EQ(renderer->GetCurrentRenderState().mOrigin, (PointD{15, 15}));
        // The clip is expressed from the new origin, so (10, 10) in the outer coordinates becomes
        // (0, 0).
        EXPECT_EQ(renderer->GetCurrentRenderState().mClipRect, (RectD{0, 0, 20, 20}));
    }
    EXPECT_EQ(renderer->GetCurrentRenderState().mOrigin, (PointD{5, 5}));
    renderer->PopState();
    renderer->RenderFinish(context);
}

TEST(AutoClipTest, AnUnknownKindThrowsAndPushesNothing)
{
    NB::RCPtr<FakeRenderer> renderer(new FakeRenderer);
    const NB::RCPtr<NB::LRenderContextInfo> context = MakeContext();
    renderer->RenderStart(context);
    NB::CAutoClip::Description push;
    push.mKind = 3;
    try
    {
        NB::CAutoClip scope(renderer, push);
        ADD_FAILURE() << "kind 3 pushed";
    }
    catch (const NB::Exception<std::runtime_error>& error)
    {
        EXPECT_THAT(error.what(), ::testing::StartsWith("Runtime Error : Unknown PushClip flavor : "
                                                        "NB::CAutoClip::CAutoClip : "));
    }
    // A constructor that throws gets no destructor call, so a state pushed before the throw would
    // stay on the stack.
    EXPECT_EQ(context->GetSavedStateCount(), 0);
    EXPECT_EQ(renderer->GetRefCount(), 1) << "the scope dropped its reference";
    renderer->RenderFinish(context);
}

} // namespace NBTest
