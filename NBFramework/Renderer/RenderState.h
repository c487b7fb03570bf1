#pragma once
// NB::RenderState: where a control draws and what it may touch, one per nesting level of a paint:
// the origin, the clip rectangle, the opacity and the stencil. The renderer's push operations save
// copies of it and PopState brings them back (see LRenderer).
//
// A record with public members: controls, looks and the root window read the origin and the clip
// and scale the alpha through LRenderer::GetCurrentRenderState. Threads: UI thread.

#include "NBFramework/Renderer/Stencil.h"
#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

namespace NB
{

class RenderState
{
public:
    // The clip of a new context: the single-precision -5e15 and 1e16 widened to double, in effect
    // no clipping.
    static constexpr double kUnclippedOrigin = static_cast<double>(-5e15f);
    static constexpr double kUnclippedSize = static_cast<double>(1e16f);

    RenderState() = default;
    RenderState(const RenderState&) = default;
    RenderState& operator=(const RenderState&) = default;
    virtual ~RenderState() = default;

    // Where local (0, 0) lies in the context, in context pixels.
    PointT<double> mOrigin;
    // In local coordinates (relative to mOrigin).
    RectT<double> mClipRect{kUnclippedOrigin, kUnclippedOrigin, kUnclippedSize, kUnclippedSize};
    // The opacity that controls multiply into as they descend.
    float mAlpha = 1.0f;
    // Whether a stencil was already applied in this state.
    bool mStencilSet = false;
    ConstRCPtr<LStencil> mStencil;
};

} // namespace NB
