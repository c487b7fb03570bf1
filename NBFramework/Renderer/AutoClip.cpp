/*
 * Performs one push on the renderer, chosen by the kind in the description, and undoes it with one
 * PopState on destruction; the shorter constructors only fill in a clip description and delegate.
 */
#include "NBFramework/Renderer/AutoClip.h"

namespace NB
{

// The renderer must not be null. If this constructor throws, the destructor does not run, so no
// state is popped that was never pushed.
CAutoClip::CAutoClip(const RCPtr<LRenderer>& renderer, const Description& push) : mRenderer(renderer)
{
    switch (push.mKind)
    {
    case kPlainPush:
        mRenderer->PushState();
        break;
    case kClipPush:
        mRenderer->PushClip(push.mFrame, push.mClip, push.mStencil, push.mRelative);
        break;
    case kTranslatePush:
        mRenderer->PushTranslate(push.mOffset);
        break;
    default:
        NB_THROW_RUNTIME("Unknown PushClip flavor");
    }
}

CAutoClip::CAutoClip(const RCPtr<LRenderer>& renderer, const RectT<double>& frame, const RectT<double>& clip,
                     const ConstRCPtr<LStencil>& stencil)
    : CAutoClip(renderer, frame, clip, stencil, true)
{
}

CAutoClip::CAutoClip(const RCPtr<LRenderer>& renderer, const RectT<double>& frame, const RectT<double>& clip,
                     const ConstRCPtr<LStencil>& stencil, bool relative)
    : CAutoClip(renderer, Description{kClipPush, frame, clip, stencil, relative, {}})
{
}

CAutoClip::~CAutoClip() { mRenderer->PopState(); }

} // namespace NB
