/*
 * Takes a device context of the window on construction and releases it on destruction, and stores
 * the surface limits that the renderer reads from GL.
 */
#include "NBFramework/Renderer/OpenGL/GLRenderContextInfo.h"

namespace NB
{

LGLRenderContextInfo::LGLRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen)
    : LRenderContextInfo(viewport, window, offScreen), mDrawDC(window != nullptr ? GetDC(window) : nullptr)
{
}

LGLRenderContextInfo::~LGLRenderContextInfo()
{
    // One device context per context ever made would otherwise be lost.
    if (mDrawDC != nullptr)
        ReleaseDC(GetWindow(), mDrawDC);
}

void LGLRenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    // Both are 0 until SetMaxSurfaceSize has run.
    width = mMaxWidth;
    height = mMaxHeight;
}

void LGLRenderContextInfo::SetMaxSurfaceSize(int32_t width, int32_t height)
{
    mMaxWidth = width;
    mMaxHeight = height;
}

} // namespace NB
