/*
 * Ties a window's device context to the lifetime of a render context and pops saved states from
 * the back of a deque.
 */
#include "NBFramework/Renderer/RenderContextInfo.h"

namespace NB
{

LRenderContextInfo::LRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen,
                                       IWindowDCSource* dcSource)
    : mWindow(window), mOffScreen(offScreen), mViewport(viewport),
      mDCSource(dcSource != nullptr ? dcSource : &GetSystemWindowDCSource())
{
    // The destructor returns the DC through the same mDCSource, so a source passed in must outlive
    // this context.
    if (mWindow != nullptr)
        mWindowDC = mDCSource->TakeWindowDC(mWindow);
}

LRenderContextInfo::~LRenderContextInfo()
{
    if (mWindowDC != nullptr)
        mDCSource->ReleaseWindowDC(mWindow, mWindowDC);
}

RenderState LRenderContextInfo::PopSavedState()
{
    if (mSavedStates.empty())
        NB_THROW_RUNTIME("No saved render state");
    RenderState state = mSavedStates.back();
    mSavedStates.pop_back();
    return state;
}

} // namespace NB
