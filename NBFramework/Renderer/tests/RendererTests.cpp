/*
 * Checks the renderer's context stack and the render state saved on each context, using a renderer
 * that draws nothing. Most tests open a Painting, which starts one context, then push, change and
 * pop states and compare the current state with literal values or with a copy taken earlier.
 * Pushes and pops must balance inside a context, and contexts must finish in the reverse order of
 * their start. The last tests turn to the creator table behind LRenderer::Create, which is shared
 * by the whole process and therefore has to be put back after use.
 */
#include "NBFramework/Renderer/Renderer.h"

#include "NBFramework/Renderer/D3D9Renderer.h"
#include "RendererTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace NBTest
{

using ::testing::HasSubstr;
using ::testing::StartsWith;
using PointD = NB::PointT<double>;
using RectD = NB::RectT<double>;

namespace
{

// A renderer with one context started, as during a paint.
struct Painting
{
    NB::RCPtr<FakeRenderer> mRenderer{new FakeRenderer};
    NB::RCPtr<NB::LRenderContextInfo> mContext = MakeContext();

    // Starting in the constructor and finishing in the destructor keeps the pair balanced even
    // when an ASSERT leaves the test early. The context must be on top again by then: RenderFinish
    // throws for any other, and an exception leaving a destructor ends the program.
    Painting() { mRenderer->RenderStart(mContext); }
    ~Painting() { mRenderer->RenderFinish(mContext); }
    // This is the live state, not a copy: assigning to a field changes what the renderer uses
    // next. A test that wants to compare later has to copy it into a value first.
    NB::RenderState& State() { return mRenderer->GetCurrentRenderState(); }
};

// Returns the message of the framework's runtime error. Another exception type passes through and
// fails the test by itself, while a call that throws nothing yields a text that no expected prefix
// matches, so the failure output says what happened.
std::string RuntimeErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const NB::Exception<std::runtime_error>& error)
    {
        return error.what();
    }
    return "(no runtime error)";
}

void ExpectSameState(const NB::RenderState& actual, const NB::RenderState& expected)
{
    // EXPECT rather than ASSERT, so one run reports each field that differs.
    EXPECT_EQ(actual.mOrigin, expected.mOrigin);
    EXPECT_EQ(actual.mClipRect, expected.mClipRect);
    EXPECT_EQ(actual.mAlpha, expected.mAlpha);
    EXPECT_EQ(actual.mStencilSet, expected.mStencilSet);
    EXPECT_EQ(actual.mStencil, expected.mStencil);
}

} // namespace

TEST(RendererTest, ANewContextStartsAtTheOriginWithoutClipping)
{
    Painting paint;
    const NB::RenderState& state = paint.State();
    EXPECT_EQ(state.mOrigin, (PointD{0, 0}));
    // Rectangles are left, top, width, height. The right edge is -5000000136282112 +
    // 10000000272564224 = 5000000136282112, so the unclipped area is a finite square centred on
    // the origin, and moving it by ordinary offsets still leaves it far larger than any surface.
    EXPECT_EQ(state.mClipRect, (RectD{-5000000136282112.0, -5000000136282112.0, 1.0000000272564224e16,
                                      1.0000000272564224e16}));
    EXPECT_EQ(state.mAlpha, 1.0f);
    EXPECT_FALSE(state.mStencilSet);
    EXPECT_FALSE(state.mStencil);
}

TEST(RendererTest, ReenteringAContextFailsAndLeavesTheStack)
{
    NB::RCPtr<FakeRenderer> renderer(new FakeRenderer);
    const NB::RCPtr<NB::LRenderContextInfo> context = MakeContext();
    EXPECT_EQ(renderer->RenderStart(context), S_OK);
    EXPECT_THAT(RuntimeErrorOf([&] { renderer->RenderStart(context); }),
                StartsWith("Runtime Error : Render context reentered. : NB::LRenderer::RenderStart : "));
    // One finish is enough to empty the stack, which shows that the refused second start had
    // pushed nothing.
    EXPECT_EQ(renderer->RenderFinish(context), S_OK);
    EXPECT_EQ(renderer->GetCurrentContext(), nullptr);
}

TEST(RendererTest, ContextsNestAndFinishInReverseOrder)
{
    NB::RCPtr<FakeRenderer> renderer(new FakeRenderer);
    const NB::RCPtr<NB::LRenderContextInfo> a = MakeContext();
    const NB::RCPtr<NB::LRenderContextInfo> b = MakeContext();
    renderer->RenderStart(a);
    renderer->RenderStart(b);
    EXPECT_EQ(renderer->GetCurrentContext(), b.Get());
    // Context a is on the stack but not on top, and that is already an error. The failed call must
    // leave b in place, or the finish of b below would throw too.
    EXPECT_THAT(RuntimeErrorOf([&] { renderer->RenderFinish(a); }),
                StartsWith("Runtime Error : RenderFinish context does not match RenderStart context : "
                           "NB::LRenderer::RenderFinish : "));
    EXPECT_EQ(renderer->RenderFinish(b), S_OK);
    EXPECT_EQ(renderer->GetCurrentContext(), a.Get());
    EXPECT_EQ(renderer->RenderFinish(a), S_OK);
}

TEST(RendererTest, StartingNothingAndFinishingNothingFail)
{
    NB::RCPtr<FakeRenderer> renderer(new FakeRenderer);
    EXPECT_THAT(RuntimeErrorOf([&] { renderer->RenderStart(nullptr); }),
                StartsWith("Runtime Error : Render context is NULL : NB::LRenderer::RenderStart : "));
    // An empty stack is reported with the same text as a mismatch; there is no separate error for
    // finishing too often.
    EXPECT_THAT(RuntimeErrorOf([&] { renderer->RenderFinish(MakeContext()); }),
                HasSubstr("RenderFinish context does not match RenderStart context"));
    EXPECT_THAT(RuntimeErrorOf([&] { renderer->GetCurrentRenderState(); }),
                HasSubstr("No current render context"));
}

TEST(RendererTest, TheStackHoldsAReferenceToEachStartedContext)
{
    NB::RCPtr<FakeRenderer> renderer(new FakeRenderer);
    const NB::RCPtr<NB::LRenderContextInfo> context = MakeContext();
    renderer->RenderStart(context);
    // One reference is the local pointer, the other belongs to the stack, so a caller may drop its
    // own pointer during a paint.
    EXPECT_EQ(context->GetRefCount(), 2);
    renderer = nullptr; // destroying the renderer drops it
    EXPECT_EQ(context->GetRefCount(), 1);
}

TEST(RendererTest, PushClipRelativeMovesTheOriginToTheRoundedFrameCorner)
{
    Painting paint;
    // The corner is used in two ways: rounded for the origin, (10.4, 20.6) to (10, 21), and cut to
    // whole numbers for the clip, (10, 20). The clip's top therefore ends at 20 - 21 = -1 in the
    // new coordinates.
    paint.mRenderer->PushClip(RectD{10.4, 20.6, 100, 50}, RectD{0, 0, 1000, 1000}, nullptr, true);
    EXPECT_EQ(paint.mRenderer->mCalls, (std::vector<std::string>{"SetClipRect", "Translate"}));
    EXPECT_EQ(paint.State().mOrigin, (PointD{10, 21}));
    // Set as (10, 20, 100, 50) in the old coordinates, then moved into the new ones.
    EXPECT_EQ(paint.State().mClipRect, (RectD{0, -1, 100, 50}));
    EXPECT_EQ(paint.mContext->GetSavedStateCount(), 1);
}

TEST(RendererTest, PushClipCases)
{
    // mFrame, mClip and mRelative are the inputs, mOrigin and mStoredClip the expected state. In
    // the limited case the frame spans 40 to 60 across and 30 to 50 down, while the current clip
    // ends at 50 and 40, so 10 by 10 is left and the origin becomes (5 + 40, 5 + 30). A frame
    // wholly outside gives an empty clip at zero, not a negative size. An absolute frame replaces
    // the origin instead of adding to it.
    struct Case
    {
        const char* mName;
        RectD mFrame;
        RectD mClip;
        bool mRelative;
        PointD mOrigin;
        RectD mStoredClip;
    };
    // Each case first enters a relative clip (5, 5, 50, 40), so the origin is (5, 5) and the
    // clip (0, 0, 50, 40).
    const Case cases[] = {
        {"inside", {10, 10, 20, 20}, {0, 0, 100, 100}, true, {15, 15}, {0, 0, 20, 20}},
        {"limited by the current clip", {40, 30, 20, 20}, {0, 0, 100, 100}, true, {45, 35}, {0, 0, 10, 10}},
        {"outside the current clip", {60, 60, 10, 10}, {0, 0, 100, 100}, true, {65, 65}, {0, 0, 0, 0}},
        {"absolute frame, clip as given", {7, 8, 20, 20}, {1.5, 2.5, 4, 4}, false, {7, 8}, {1, 2, 4, 4}},
    };
    for (const Case& c : cases)
    {
        // A new context for each case keeps a wrong result in one from shifting the numbers of the
        // next.
        Painting paint;
        paint.mRenderer->PushClip(RectD{5, 5, 50, 40}, RectD{0, 0, 1000, 1000}, nullptr, true);
        paint.mRenderer->PushClip(c.mFrame, c.mClip, nullptr, c.mRelative);
        EXPECT_EQ(paint.State().mOrigin, c.mOrigin) << c.mName;
        EXPECT_EQ(paint.State().mClipRect, c.mStoredClip) << c.mName;
        paint.mRenderer->PopState();
        paint.mRenderer->PopState();
    }
}

TEST(RendererTest, PushTranslateAfterPushStateMovesByTheRoundedOffsetAndPopRestoresExactly)
{
    Painting paint;
    // The alpha, the clip and the stencil all get values unlike the initial ones, so a pop that
    // merely reset the state to its defaults would be noticed.
    paint.State().mAlpha = 0.75f;
    paint.mRenderer->PushClip(RectD{0, 0, 100, 100}, RectD{0, 0, 100, 100}, NB::LStencil::Create(8, 8), true);
    paint.mRenderer->PushState();
    const NB::RenderState before = paint.State();

    // Halves round away from zero: 3.5 becomes 4 and -2.5 becomes -3. The clip is stored relative
    // to the origin, so it moves the opposite way, from (0, 0) to (-4, 3).
    paint.mRenderer->PushTranslate(PointD{3.5, -2.5});
    EXPECT_EQ(paint.State().mOrigin, (PointD{4, -3}));
    EXPECT_EQ(paint.State().mClipRect, (RectD{-4, 3, 100, 100})) << "the clip keeps its pixels";
    paint.State().mAlpha = 0.25f;
    paint.mRenderer->SetStencil(NB::LStencil::Create(2, 2));
    // 0.1 and 0.2 have no exact binary form. The exact comparison after the pop thus also proves
    // that no rounding remainder stays in the origin or the clip.
    paint.mRenderer->Translate(PointD{0.1, 0.2});

    paint.mRenderer->PopState();
    ExpectSameState(paint.State(), before);
    paint.mRenderer->PopState();
    paint.mRenderer->PopState();
}

// The paint code always pushes a state before it translates; a translate on a context with no
// saved state must still move the origin (and be undone by its PopState), not be dropped.
TEST(RendererTest, PushTranslateWithNoSavedStateStillMovesTheOrigin)
{
    Painting paint;
    const NB::RenderState before = paint.State();
    paint.mRenderer->PushTranslate(PointD{3.5, -2.5});
    EXPECT_EQ(paint.State().mOrigin, (PointD{4, -3}));
    // The translate saved a state of its own, which is what the single PopState below takes back.
    EXPECT_EQ(paint.mContext->GetSavedStateCount(), 1);
    paint.mRenderer->PopState();
    ExpectSameState(paint.State(), before);
}

TEST(RendererTest, PopStateWithNoSavedStateChangesNothing)
{
    Painting paint;
    // A value other than the initial 1.0 would reveal a pop that falls back to a default state.
    paint.State().mAlpha = 0.5f;
    const NB::RenderState before = paint.State();
    paint.mRenderer->PopState();
    ExpectSameState(paint.State(), before);
    EXPECT_TRUE(paint.mRenderer->mCalls.empty());
}

TEST(RendererTest, PopStateRestoresThroughTheOverridableOperations)
{
    Painting paint;
    paint.mRenderer->PushState();
    // Drops whatever the push recorded, leaving just the calls of the pop. Their order matters:
    // Translate also shifts the stored clip, so the saved clip has to be set after it or it would
    // end up displaced.
    paint.mRenderer->mCalls.clear();
    paint.mRenderer->PopState();
    EXPECT_EQ(paint.mRenderer->mCalls, (std::vector<std::string>{"Translate", "SetClipRect", "SetStencil"}));
}

TEST(RendererTest, ASecondStencilInstallsAFreshStencilOfTheSameSize)
{
    Painting paint;
    const NB::RCPtr<NB::LStencil> first = NB::LStencil::Create(30, 20);
    const NB::RCPtr<NB::LStencil> second = NB::LStencil::Create(12, 6);
    paint.mRenderer->PushClip(RectD{0, 0, 100, 100}, RectD{0, 0, 100, 100}, first, true);
    EXPECT_EQ(paint.State().mStencil, first);
    EXPECT_TRUE(paint.State().mStencilSet);

    // With a stencil already active, the one passed in serves as a size only: the state gets a
    // different object of 12 by 6. The first stencil had been installed as it was, and the pops
    // must bring back that same object and then none.
    paint.mRenderer->PushClip(RectD{0, 0, 50, 50}, RectD{0, 0, 50, 50}, second, true);
    // ASSERT, because the lines below dereference the pointer.
    ASSERT_TRUE(paint.State().mStencil);
    EXPECT_NE(paint.State().mStencil, second);
    EXPECT_NE(paint.State().mStencil, first);
    EXPECT_EQ(paint.State().mStencil->GetWidth(), 12);
    EXPECT_EQ(paint.State().mStencil->GetHeight(), 6);
    EXPECT_EQ(paint.State().mStencil->GetRect(), (NB::RectT<long>{0, 0, 12, 6}));

    paint.mRenderer->PopState();
    EXPECT_EQ(paint.State().mStencil, first);
    paint.mRenderer->PopState();
    EXPECT_FALSE(paint.State().mStencil);
    EXPECT_FALSE(paint.State().mStencilSet);
}

TEST(RendererTest, SetViewportStoresTheCurrentContextsViewport)
{
    Painting paint;
    EXPECT_EQ(paint.mRenderer->SetViewport(NB::RectT<long>{0, 0, 800, 600}), S_OK);
    // The new viewport is written to the context itself, replacing the 640 by 480 it was made
    // with.
    EXPECT_EQ(paint.mContext->GetViewport(), (NB::RectT<long>{0, 0, 800, 600}));
}

// Unlike GetCurrentRenderState, which throws when no context is started, these calls return
// quietly, and the two with a result report S_OK.
TEST(RendererTest, StateOperationsWithoutAContextDoNothing)
{
    NB::RCPtr<FakeRenderer> renderer(new FakeRenderer);
    renderer->PushState();
    renderer->PushTranslate(PointD{1, 1});
    renderer->PushClip(RectD{0, 0, 1, 1}, RectD{0, 0, 1, 1}, nullptr, true);
    renderer->PopState();
    EXPECT_EQ(renderer->SetViewport(NB::RectT<long>{0, 0, 1, 1}), S_OK);
    EXPECT_EQ(renderer->SetStencil(nullptr), S_OK);
    // Only SetStencil reached its hook, whose base found nothing to change.
    EXPECT_EQ(renderer->mCalls, (std::vector<std::string>{"SetStencil"}));
    EXPECT_EQ(renderer->GetCurrentContext(), nullptr);
}

TEST(RendererTest, CreateMakesTheDirect3D9StubAndRegisteredRenderers)
{
    const NB::RCPtr<NB::LRenderer> stub = NB::LRenderer::Create(2, NB::RectT<long>{0, 0, 10, 10}, nullptr);
    ASSERT_TRUE(stub);
    EXPECT_EQ(stub->GetRendererType(), 2);
    // The cast confirms the concrete class, which the type number alone would not prove.
    EXPECT_TRUE(NB::RCPtr<NB::LD3D9Renderer>::CastFrom(stub));

    // The lambda captures nothing, so it converts to the plain function pointer a creator is; the
    // unary plus below forces that conversion for the comparison.
    const auto createFake = [](const NB::RectT<long>&, HWND)
    { return NB::RCPtr<NB::LRenderer>(new FakeRenderer); };
    // SetCreator returns the creator it replaces. Keeping it and setting it again afterwards
    // leaves the table as other tests in the process expect it.
    const NB::LRenderer::Creator previous = NB::LRenderer::SetCreator(1, createFake);
    EXPECT_TRUE(NB::RCPtr<FakeRenderer>::CastFrom(NB::LRenderer::Create(1, NB::RectT<long>{}, nullptr)));
    EXPECT_EQ(NB::LRenderer::SetCreator(1, previous), +createFake);

    // The missing-creator error can be provoked only if type 1 had no creator before this test,
    // which depends on what else the program has registered.
    if (previous == nullptr)
    {
        EXPECT_THAT(RuntimeErrorOf([] { NB::LRenderer::Create(1, NB::RectT<long>{}, nullptr); }),
                    HasSubstr("No renderer of this type is registered"));
    }
}

TEST(RendererTest, CreateRejectsAnUnknownTypeWithTheDomainError)
{
    for (int type : {3, -1})
    {
        // A plain try block instead of EXPECT_THROW, since the message has to be examined as well.
        // An unknown type is a domain error, whereas a known type without a creator is a runtime
        // error.
        try
        {
            NB::LRenderer::Create(type, NB::RectT<long>{0, 0, 10, 10}, nullptr);
            ADD_FAILURE() << "type " << type << " made a renderer";
        }
        catch (const NB::Exception<std::domain_error>& error)
        {
            EXPECT_THAT(error.what(), StartsWith("Domain Error : NB::LRenderer::Create : "));
            EXPECT_THAT(error.what(), HasSubstr(" : Renderer\\Renderer : Line "));
        }
    }
    // The type is checked when a creator is set too, even if that creator is null.
    EXPECT_THROW(NB::LRenderer::SetCreator(3, nullptr), std::domain_error);
}

} // namespace NBTest
