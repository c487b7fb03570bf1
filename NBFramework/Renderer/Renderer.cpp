/*
 * Selects a renderer through a table of creators and carries out the state handling that
 * implementations share. RenderStart and RenderFinish maintain a stack of contexts, and the state
 * operations work on the one at its top. Each push saves a copy of the whole state before changing
 * it, so each needs one PopState. The clip is stored relative to the origin, so code that moves
 * the origin must also shift the clip to keep it over the same pixels.
 */
#include "NBFramework/Renderer/Renderer.h"

#include "NBFramework/Renderer/D3D9Renderer.h"

namespace NB
{

namespace
{

RCPtr<LRenderer> CreateD3D9Renderer(const RectT<long>&, HWND) { return RCPtr<LRenderer>(new LD3D9Renderer); }

// The factory, by renderer type. The OpenGL and GDI+ renderers put their creators in their slots
// when they are linked in.
LRenderer::Creator sCreators[LRenderer::kTypeCount] = {nullptr, nullptr, &CreateD3D9Renderer};

} // namespace

RCPtr<LRenderer> LRenderer::Create(int type, const RectT<long>& clientRect, HWND window)
{
    if (type < 0 || type >= kTypeCount)
        NB_THROW_DOMAIN();
    if (sCreators[type] == nullptr)
        NB_THROW_RUNTIME("No renderer of this type is registered");
    return sCreators[type](clientRect, window);
}

LRenderer::Creator LRenderer::SetCreator(int type, Creator creator)
{
    if (type < 0 || type >= kTypeCount)
        NB_THROW_DOMAIN();
    // Returning the previous creator lets a caller put it back later.
    const Creator previous = sCreators[type];
    sCreators[type] = creator;
    return previous;
}

HRESULT LRenderer::SetViewport(const RectT<long>& viewport)
{
    if (LRenderContextInfo* context = GetCurrentContext())
        context->SetViewport(viewport);
    return S_OK;
}

HRESULT LRenderer::SetStencil(const ConstRCPtr<LStencil>& stencil)
{
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr)
        return S_OK;
    RenderState& state = context->GetCurrentState();
    if (state.mStencil != stencil)
        state.mStencil = stencil;
    return S_OK;
}

HRESULT LRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    if (!context)
        NB_THROW_RUNTIME("Render context is NULL");
    // The whole stack is searched, not just its top: with A and then B started, starting A again
    // throws.
    for (int index = 0; index < mContextStack.GetCount(); ++index)
    {
        if (mContextStack.ElementAt(index) == context)
            NB_THROW_RUNTIME("Render context reentered.");
    }
    mContextStack.Append(context);
    return S_OK;
}

HRESULT LRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    // Contexts must finish in the reverse order of their start, since only the last entry is
    // accepted.
    const int count = mContextStack.GetCount();
    if (count == 0 || mContextStack.ElementAt(count - 1) != context)
        NB_THROW_RUNTIME("RenderFinish context does not match RenderStart context");
    mContextStack.RemoveItems(count - 1, 1);
    return S_OK;
}

void LRenderer::PushTranslate(const PointT<double>& offset)
{
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr)
        return;
    context->PushSavedState(context->GetCurrentState());
    // The same rounded offset goes to the origin and the clip. With origin x 10, clip x 0 and
    // offset 4.6, the origin becomes 15 and the clip -5, so the clip still starts at context x 10.
    const PointT<double> rounded = offset.Round();
    Translate(rounded);
    RectT<double>& clip = context->GetCurrentState().mClipRect;
    clip.x -= rounded.x;
    clip.y -= rounded.y;
}

void LRenderer::PushClip(const RectT<double>& frame, const RectT<double>& clip,
                         const ConstRCPtr<LStencil>& stencil, bool relative)
{
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr)
        return;
    const RenderState& current = context->GetCurrentState();
    PointT<double> offset{frame.x, frame.y};
    // Translate adds to the origin, so a frame in context coordinates first becomes a distance
    // from it: frame x 100 with origin x 30 gives 70.
    if (!relative)
        offset = offset - current.mOrigin;
    offset = offset.Round();
    // This stores a copy; current still refers to the live state, whose clip is read below and
    // must not be replaced before then.
    context->PushSavedState(current);

    RectT<double> newClip = clip;
    if (relative)
    {
        // An empty overlap leaves a clip of no size where the overlap would start.
        if (!RectT<double>::Intersect(newClip, newClip, frame) ||
            !RectT<double>::Intersect(newClip, newClip, current.mClipRect))
        {
            newClip.width = 0;
            newClip.height = 0;
        }
    }
    newClip.Normalize();
    // The clip is given in the coordinates that hold before the move.
    SetClipRect(newClip);
    Translate(offset);

    RenderState& state = context->GetCurrentState();
    // The relative clip was computed before the move, so it is rebased here. A frame at x 10 that
    // limits the clip to x 10 ends with clip x 0 at the new origin. A clip that is not relative
    // keeps its numbers and therefore counts from the new origin.
    if (relative)
    {
        state.mClipRect.x -= offset.x;
        state.mClipRect.y -= offset.y;
    }
    if (!stencil)
        return;
    // mStencilSet was inherited from the enclosing state, so it is true when an outer PushClip has
    // already set a stencil. It stays true here, and PopState brings back the outer stencil and
    // flag.
    if (state.mStencilSet)
    {
        SetStencil(LStencil::Create(stencil->GetWidth(), stencil->GetHeight()));
        return;
    }
    SetStencil(stencil);
    context->GetCurrentState().mStencilSet = true;
}

void LRenderer::PushState()
{
    if (LRenderContextInfo* context = GetCurrentContext())
        context->PushSavedState(context->GetCurrentState());
}

void LRenderer::PopState()
{
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr || context->GetSavedStateCount() == 0)
        return;
    const RenderState saved = context->PopSavedState();
    // The move goes through the virtual Translate as a difference, so an implementation that
    // overrides it sees the step back.
    Translate(saved.mOrigin - context->GetCurrentState().mOrigin);
    // Exact even after fractional Translate calls, whose sums need not come back to the same double.
    context->GetCurrentState().mOrigin = saved.mOrigin;
    context->GetCurrentState().mAlpha = saved.mAlpha;
    // The clip follows the origin because its saved numbers are relative to the restored origin.
    SetClipRect(saved.mClipRect);
    SetStencil(saved.mStencil);
    context->GetCurrentState().mStencilSet = saved.mStencilSet;
}

void LRenderer::SetClipRect(const RectT<double>& clip)
{
    if (LRenderContextInfo* context = GetCurrentContext())
        context->GetCurrentState().mClipRect = clip;
}

void LRenderer::Translate(const PointT<double>& offset)
{
    if (LRenderContextInfo* context = GetCurrentContext())
        context->GetCurrentState().mOrigin = context->GetCurrentState().mOrigin + offset;
}

RenderState& LRenderer::GetCurrentRenderState()
{
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr)
        NB_THROW_RUNTIME("No current render context");
    return context->GetCurrentState();
}

LRenderContextInfo* LRenderer::GetCurrentContext() const
{
    const int count = mContextStack.GetCount();
    // The pointer is borrowed; the stack's reference keeps the context alive until its
    // RenderFinish.
    return count == 0 ? nullptr : mContextStack.ElementAt(count - 1).Get();
}

} // namespace NB
