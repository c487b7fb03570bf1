// Mouse input, capture and clicks of NB::LControl.
#include "NBFramework/ControlBase/Control.h"

namespace NB
{

HRESULT LControl::OnMouseEnter()
{
    mHover = true;
    UpdateConditions();
    return 0;
}

HRESULT LControl::OnMouseLeave()
{
    mHover = false;
    UpdateConditions();
    return 0;
}

HRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam>&) { return 0; }

HRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam>& press)
{
    return press == nullptr ? E_INVALIDARG : 1;
}

HRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam>& release)
{
    return release == nullptr ? E_INVALIDARG : 1;
}

HRESULT LControl::OnCaptureStart(uint32_t, int32_t, int32_t) { return 1; }

HRESULT LControl::OnCaptureEnd() { return 1; }

HRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam>& wheel) { return wheel == nullptr ? -1 : 1; }

HRESULT LControl::OnMouseHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    return wheel == nullptr ? -1 : 1;
}

} // namespace NB
