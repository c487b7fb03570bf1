#pragma once
// NB::UITarget: the input entry points the root window calls on a control: the captured control,
// else the one under the pointer, else the focus control for keys.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/Notification/NotificationParams.h"

#include <cstdint>

namespace NB
{

class UITarget
{
public:
    virtual ~UITarget() = default;

    virtual HRESULT OnMouseEnter() = 0;
    // Points are in the receiving control's coordinates.
    virtual HRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& point) = 0;
    virtual HRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& press) = 0;
    virtual HRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& release) = 0;
    virtual HRESULT OnMouseLeave() = 0;
    // button 0 captures without a press; (x, y) in the control's coordinates.
    virtual HRESULT OnCaptureStart(uint32_t button, int32_t x, int32_t y) = 0;
    virtual HRESULT OnCaptureEnd() = 0;
    virtual HRESULT OnKey(const RCPtr<LKeyParam>& key) = 0;
    // The wheel's point is in the window's client coordinates.
    virtual HRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& wheel) = 0;
    virtual HRESULT OnMouseHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel) = 0;
    virtual HRESULT PerformLayout() = 0;
    // False keeps the focus where it is.
    virtual bool CanLoseFocus() = 0;
    virtual HRESULT OnFocusLost() = 0;
};

} // namespace NB
