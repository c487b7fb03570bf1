#pragma once
// NB::CAutoClip: one render-state push for the extent of a scope: it pushes when constructed and
// calls the matching PopState when destroyed, so a control's drawing cannot leave a state behind
// when it returns early or throws.
//
// Threads: UI thread, between the renderer's RenderStart and RenderFinish.

#include "NBFramework/Renderer/Renderer.h"

namespace NB
{

class CAutoClip
{
public:
    // Which push the scope performs.
    enum Kind
    {
        kPlainPush = 0,     // PushState
        kClipPush = 1,      // PushClip (frame, clip, stencil, relative)
        kTranslatePush = 2, // PushTranslate (offset)
    };

    struct Description
    {
        int mKind = kPlainPush;
        RectT<double> mFrame;
        RectT<double> mClip;
        ConstRCPtr<LStencil> mStencil;
        bool mRelative = true;
        PointT<double> mOffset;
    };

    // Any other kind throws the runtime error "Unknown PushClip flavor"; nothing is pushed then.
    CAutoClip(const RCPtr<LRenderer>& renderer, const Description& push);
    // A relative clip push.
    CAutoClip(const RCPtr<LRenderer>& renderer, const RectT<double>& frame, const RectT<double>& clip,
              const ConstRCPtr<LStencil>& stencil);
    CAutoClip(const RCPtr<LRenderer>& renderer, const RectT<double>& frame, const RectT<double>& clip,
              const ConstRCPtr<LStencil>& stencil, bool relative);
    // PopState, then the renderer reference is dropped.
    ~CAutoClip();

    CAutoClip(const CAutoClip&) = delete;
    CAutoClip& operator=(const CAutoClip&) = delete;

private:
    RCPtr<LRenderer> mRenderer;
};

} // namespace NB
