#pragma once
// NB::LRenderContextInfo: the render context of one window or one off-screen surface: its dirty
// region, its viewport, the current render state and the stack of saved states. A window keeps
// one context and hands it to LRenderer::RenderStart / RenderFinish on every paint.
//
// A context made for a window takes the window's device context at construction (the OpenGL
// renderer draws through it) and gives it back when it is destroyed: a window DC held for the
// life of the program would be one GDI resource lost per window ever opened.
//
// Subclasses: the GDI+ off-screen context, the OpenGL context and the Direct3D 9 stub's context.
// Threads: UI thread.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Renderer/RectRegion.h"
#include "NBFramework/Renderer/RenderState.h"
#include "NBFramework/Renderer/WindowDCSource.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

#include <cstdint>
#include <deque>

namespace NB
{

class LRenderContextInfo : public virtual LRefCountedObject
{
public:
    // window may be null (a context without a window takes no device context). dcSource null means
    // the system's GetDC / ReleaseDC.
    LRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen,
                       IWindowDCSource* dcSource = nullptr);
    ~LRenderContextInfo() override;

    LRenderContextInfo(const LRenderContextInfo&) = delete;
    LRenderContextInfo& operator=(const LRenderContextInfo&) = delete;

    // The largest surface the context can draw into, in pixels.
    virtual void GetMaxSurfaceSize(int32_t& width, int32_t& height) const = 0;

    HWND GetWindow() const { return mWindow; }
    // Non-zero for an off-screen context, whose content is only copied into other contexts.
    int32_t GetOffScreen() const { return mOffScreen; }
    HDC GetWindowDC() const { return mWindowDC; }

    // The pixels that the current paint redraws and then shows.
    RectRegion& GetDirtyRegion() { return mDirtyRegion; }
    const RectRegion& GetDirtyRegion() const { return mDirtyRegion; }
    // (0, 0, client width, client height) of the window.
    const RectT<long>& GetViewport() const { return mViewport; }
    void SetViewport(const RectT<long>& viewport) { mViewport = viewport; }

    RenderState& GetCurrentState() { return mCurrentState; }
    const RenderState& GetCurrentState() const { return mCurrentState; }
    // The saved-state stack, innermost last (the renderer's push and pop operations use it).
    void PushSavedState(const RenderState& state) { mSavedStates.push_back(state); }
    // Removes and returns the innermost saved state; throws the runtime error when there is none.
    RenderState PopSavedState();
    int GetSavedStateCount() const { return static_cast<int>(mSavedStates.size()); }

private:
    HWND mWindow = nullptr;
    int32_t mOffScreen = 0;
    RectRegion mDirtyRegion;
    RectT<long> mViewport;
    RenderState mCurrentState;
    std::deque<RenderState> mSavedStates;
    IWindowDCSource* mDCSource = nullptr;
    HDC mWindowDC = nullptr;
};

} // namespace NB
