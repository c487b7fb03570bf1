#pragma once
// NB::LGLRenderContextInfo: a surface the OpenGL renderer draws into, a window or an off-screen
// context of one. Besides the base part's window device context (which carries the pixel format)
// it takes a second device context of the window, on which the renderer's WGL context is made
// current for each pass; both are given back when the context is destroyed.
//
// Threads: UI thread.

#include "NBFramework/Renderer/RenderContextInfo.h"

namespace NB
{

class LGLRenderContextInfo : public LRenderContextInfo
{
public:
    LGLRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen);
    ~LGLRenderContextInfo() override;

    // GL_MAX_VIEWPORT_DIMS as read when the renderer set the context up.
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;
    void SetMaxSurfaceSize(int32_t width, int32_t height);

    // The device context the renderer's WGL context is made current on.
    HDC GetDrawDC() const { return mDrawDC; }

private:
    HDC mDrawDC = nullptr;
    int32_t mMaxWidth = 0;
    int32_t mMaxHeight = 0;
};

} // namespace NB
