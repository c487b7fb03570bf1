// NB::LRootWindow: input routing: hit testing, mouse buttons, moves and the wheel with capture,
// hover and the tool-tip owner; keys to the focus control; focus bookkeeping and Tab between
// windows; pointer and key state.
#include "NBFramework/ControlBase/RootWindow.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/KeyParams.h"

#include <cmath>
#include <limits>

namespace NB
{

namespace
{

// The mouse modifier mask and the keys it is read from.
struct ModifierKey
{
    int virtualKey;
    uint32_t bit;
};
constexpr ModifierKey kModifierKeys[] = {{VK_CONTROL, 0x1}, {VK_SHIFT, 0x8}, {VK_MENU, 0x40}};

bool IsAttached(const LControl* control)
{
    return control->GetParent() != nullptr || control->GetRootWindow() != nullptr;
}

} // namespace

// --- Hit testing and hover --------------------------------------------------------------------------

PointT<long> LRootWindow::WindowToControl(const LControl* control, const PointT<long>& point) const
{
    const PointT<double> origin = control->GetRectInRoot();
    return {point.x - std::lround(origin.x), point.y - std::lround(origin.y)};
}

LControl* LRootWindow::HitTest(const PointT<long>& point, bool updateHover, PointT<long>* local)
{
    RCPtr<LControl> hit;
    PointT<long> hitPoint{0, 0};
    if (mTopControl != nullptr)
    {
        const RectT<double> frame = mTopControl->GetFrame();
        int32_t zOrder = std::numeric_limits<int32_t>::min();
        hit = mTopControl->HitTest(static_cast<int32_t>(point.x - std::lround(frame.x)),
                                   static_cast<int32_t>(point.y - std::lround(frame.y)), true, hitPoint,
                                   zOrder);
    }
    // Decoration children (a combo box's check box, a meter's parts) hand their input to the parent.
    while (hit != nullptr && hit->GetPassInputToParent() && hit->GetParent() != nullptr)
    {
        const PointT<double> at = hit->GetPositionInParent();
        hitPoint = {hitPoint.x + std::lround(at.x), hitPoint.y + std::lround(at.y)};
        hit = hit->GetParent();
    }
    if (updateHover)
        SetHoverControl(hit.Get());
    if (local != nullptr)
        *local = hitPoint;
    // The tree (or the hover reference) keeps the control alive for the caller.
    return hit.Get();
}

LControl* LRootWindow::FindToolTipOwner(LControl* control) const
{
    LControl* owner = control;
    while (owner != nullptr && owner->GetToolTipText().IsEmpty() && owner->UsesParentToolTip())
        owner = owner->GetParent();
    return owner != nullptr && !owner->GetToolTipText().IsEmpty() ? owner : nullptr;
}

void LRootWindow::SetHoverControl(LControl* control)
{
    // During a drag nothing but the capturing control can be hovered.
    if (mCaptureControl != nullptr && control != mCaptureControl.Get())
        control = nullptr;
    if (control == mHoverControl.Get())
        return;
    LControl* owner = mCaptureControl != nullptr ? nullptr : FindToolTipOwner(control);
    if (owner != mToolTipOwner.Get())
    {
        const RCPtr<LControl> old = std::move(mToolTipOwner);
        mToolTipOwner = owner;
        if (old != nullptr)
            old->ShowToolTip(false);
        if (owner != nullptr)
            owner->ShowToolTip(true);
    }
    const RCPtr<LControl> old = std::move(mHoverControl);
    mHoverControl = control;
    if (old != nullptr && IsAttached(old.Get()))
        old->OnMouseLeave();
    if (control != nullptr)
        control->OnMouseEnter();
}

void LRootWindow::HideToolTip()
{
    if (mToolTipOwner != nullptr)
        mToolTipOwner->ShowToolTip(false);
}

// --- Mouse -------------------------------------------------------------------------------------------

void LRootWindow::OnMouseButton(int kind, uint32_t button, uint32_t modifiers, const PointT<long>& point,
                                uint32_t pointerIndex)
{
    if (!IsActive())
    {
        // The release of a press taken while the window was active still ends that press: another
        // window may become active in between, and the control holding the capture would otherwise
        // stay pressed (a scroll thumb dragging on) until the next click.
        if (kind == kButtonUp && mCaptureControl != nullptr)
        {
            const RCPtr<LRootWindow> self(this);
            RouteButtonUp(button, modifiers, point, pointerIndex);
        }
        return;
    }
    // Controls may end the window's tree while they handle the event.
    const RCPtr<LRootWindow> self(this);
    if (point != GetCursorPosition())
        OnMouseMove(point, modifiers, pointerIndex);
    HideToolTip();
    if (kind == kButtonUp)
        RouteButtonUp(button, modifiers, point, pointerIndex);
    else
        RouteButtonDown(kind == kButtonDoubleClick, button, modifiers, point, pointerIndex);
}

RCPtr<LMouseButtonParam> LRootWindow::MakeButtonParam(uint32_t button, uint32_t modifiers,
                                                      const PointT<long>& local, bool doubleClick,
                                                      uint32_t pointerIndex) const
{
    RCPtr<LMouseButtonParam> param =
        LMouseButtonParam::Create({static_cast<int32_t>(local.x), static_cast<int32_t>(local.y)}, modifiers,
                                  button, GetMouseButtons(), doubleClick);
    param->mPointerIndex = pointerIndex;
    return param;
}

void LRootWindow::RouteButtonDown(bool doubleClick, uint32_t button, uint32_t modifiers,
                                  const PointT<long>& point, uint32_t pointerIndex)
{
    // A double click arrives as a second press of a button that is already counted down.
    if (!doubleClick && pointerIndex < kPointerCount)
        mButtonsDown[pointerIndex] |= button;
    RCPtr<LControl> target = mCaptureControl;
    PointT<long> local{0, 0};
    if (target != nullptr)
        local = WindowToControl(target.Get(), point);
    else
    {
        target = HitTest(point, true, &local);
        // A press outside an open list or menu only closes it, as the system's menus do: the
        // control under the pointer never learns of it, nor of the double click that may follow.
        const bool closing = doubleClick ? (mPopupClosingButtons & button) != 0 : CloseOpenPopup(target.Get());
        if (closing)
        {
            mPopupClosingButtons |= button;
            return;
        }
        mPopupClosingButtons &= ~button;
    }
    if (target == nullptr)
        return;
    if (doubleClick)
        mDoubleClickButtons |= button;
    else
        mDoubleClickButtons &= ~button;
    target->OnMouseDown(MakeButtonParam(button, modifiers, local, doubleClick, pointerIndex));
}

bool LRootWindow::CloseOpenPopup(LControl* pressed)
{
    const RCPtr<LControl> focus = mFocusControl;
    const RCPtr<LControl> held(pressed);
    for (LControl* control = focus.Get(); control != nullptr; control = control->GetParent())
        if (control->CloseOpenPopup(pressed))
            return true;
    return false;
}

void LRootWindow::RouteButtonUp(uint32_t button, uint32_t modifiers, const PointT<long>& point,
                                uint32_t pointerIndex)
{
    if (pointerIndex < kPointerCount)
        mButtonsDown[pointerIndex] &= ~button;
    const RCPtr<LControl> target = mCaptureControl;
    if (target == nullptr)
        return;
    const PointT<long> local = WindowToControl(target.Get(), point);
    const bool doubleClick = (mDoubleClickButtons & button) != 0;
    mDoubleClickButtons &= ~button;
    target->OnMouseUp(MakeButtonParam(button, modifiers, local, doubleClick, pointerIndex));
}

void LRootWindow::OnMouseMove(const PointT<long>& point, uint32_t modifiers, uint32_t pointerIndex)
{
    if (!IsActive())
        return;
    const RCPtr<LRootWindow> self(this);
    PointT<long> local{0, 0};
    RCPtr<LControl> target(HitTest(point, true, &local));
    if (mCaptureControl != nullptr)
    {
        target = mCaptureControl;
        local = WindowToControl(target.Get(), point);
    }
    if (target == nullptr)
        return;
    target->OnMouseMove(LPointWithModifiersParam::Create(
        {static_cast<int32_t>(local.x), static_cast<int32_t>(local.y)}, modifiers, pointerIndex));
}

void LRootWindow::OnMouseWheel(const PointT<long>& point, uint32_t modifiers, uint32_t kind)
{
    if (!IsActive())
        return;
    const RCPtr<LRootWindow> self(this);
    HideToolTip();
    RCPtr<LControl> target = mCaptureControl;
    if (target == nullptr)
        target = HitTest(point, true, nullptr);
    if (target == nullptr)
        return;
    const RCPtr<LMouseWheelParam> wheel =
        LMouseWheelParam::Create({static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)}, modifiers,
                                 static_cast<WheelDirection>(kind));
    const bool vertical = kind == kWheelBackward || kind == kWheelForward;
    auto give = [&](LControl& control)
    { return vertical ? control.OnMouseWheel(wheel) : control.OnMouseHorizontalWheel(wheel); };
    const RCPtr<LControl> focus = mFocusControl;
    if (give(*target) == 1 && focus != nullptr)
        give(*focus);
}

// --- Capture --------------------------------------------------------------------------------------------

HRESULT LRootWindow::SetCapture(LControl* control)
{
    if (control == nullptr)
        return E_INVALIDARG;
    if (mServices == nullptr)
        return E_FAIL;
    const RCPtr<LControl> previous = mCaptureControl;
    if (previous != nullptr && previous.Get() != control)
        previous->OnCaptureEnd();
    mCaptureControl = control;
    return 0;
}

HRESULT LRootWindow::ReleaseCapture(LControl* control)
{
    if (mCaptureControl == nullptr || (control != nullptr && control != mCaptureControl.Get()))
        return 1;
    mCaptureControl.Reset();
    return 0;
}

void LRootWindow::CaptureLost()
{
    const RCPtr<LControl> control = mCaptureControl;
    if (control == nullptr)
        return;
    control->OnCaptureEnd();
    // A control whose capture end does not release it still loses the capture.
    if (mCaptureControl == control)
        mCaptureControl.Reset();
}

// --- Keys and focus ----------------------------------------------------------------------------------

void LRootWindow::OnKey(const RCPtr<LKeyParam>& key)
{
    const RCPtr<LRootWindow> self(this);
    HideToolTip();
    const RCPtr<LControl> focus = mFocusControl;
    if (focus == nullptr || key == nullptr)
        return;
    // Escape closes the open list or menu that holds the focus, however deep in it the focus is,
    // unless a control on the way used the key.
    constexpr uint32_t kEscapeKey = KeyCode::KeyDownBit | (0x1Bu << KeyCode::VirtualKeyShift);
    if (focus->OnKey(key) == 1 && key->mKey.mCode == kEscapeKey)
        CloseOpenPopup(nullptr);
}

void LRootWindow::SetFocusControl(LControl* control)
{
    if (mFocusControl != nullptr && mFocusControl.Get() != control)
        mLastFocusControl = mFocusControl;
    mFocusControl = control;
}

void LRootWindow::ClearFocusControl()
{
    if (mFocusControl == nullptr)
        return;
    mLastFocusControl = std::move(mFocusControl);
    mFocusControl.Reset();
}

void LRootWindow::RestoreFocus()
{
    const RCPtr<LControl> last = mLastFocusControl;
    if (mFocusControl == nullptr && last != nullptr && last->GetRootWindow() == this)
    {
        last->SetFocus(true);
        return;
    }
    if (mTopControl != nullptr)
        mTopControl->SetFocus(true);
}

void LRootWindow::ResetHoverAndFocus()
{
    SetHoverControl(nullptr);
    const RCPtr<LControl> top = mTopControl;
    if (top == nullptr)
        return;
    top->SetFocus(true);
    top->OnFocusLost();
    // The control that held the focus is the one to come back to.
    ClearFocusControl();
}

HRESULT LRootWindow::NavigateTab(const RCPtr<LKeyParam>& key)
{
    if (!IsActive() || (mServices != nullptr && mServices->IsInModalLoop()) || key == nullptr)
        return 1;
    const bool backward = (key->mKey.mCode & KeyCode::ShiftBit) != 0;
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    const int count = app != nullptr ? static_cast<int>(app->GetRootWindows().size()) : 1;
    if (count <= 1)
    {
        const RCPtr<LControl> top = mTopControl;
        if (top == nullptr)
            return 1;
        top->OnFocusLost();
        ClearFocusControl();
        return top->SetFocus(!backward);
    }
    const int index = app->FindRootWindow(this);
    const int next = (index + (backward ? count - 1 : 1)) % count;
    LRootWindow* window = dynamic_cast<LRootWindow*>(app->GetRootWindows()[static_cast<size_t>(next)].Get());
    if (window != nullptr && !window->IsActive() && window->mServices != nullptr)
        window->mServices->SetFocus();
    return 0;
}

// --- Pointer and key state ------------------------------------------------------------------------

uint32_t LRootWindow::GetMouseButtons() const
{
    if (mServices == nullptr)
        return 0;
    if (mServices->IsActive())
        return mServices->GetMouseButtons();
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetMouseButtonState() : 0;
}

PointT<long> LRootWindow::GetCursorPosition() const
{
    if (mServices == nullptr)
        return {0, 0};
    if (mServices->IsActive())
        return mServices->GetCursorPos();
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    PointT<long> point = app != nullptr ? app->GetCursorScreenPos() : PointT<long>{0, 0};
    mServices->ScreenToClient(point);
    return point;
}

uint32_t LRootWindow::GetModifierKeys() const
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app == nullptr)
        return 0;
    uint32_t mask = 0;
    for (const ModifierKey& key : kModifierKeys)
    {
        bool down = false;
        bool toggled = false;
        if (app->GetKeyState(key.virtualKey, down, toggled) >= 0 && down)
            mask |= key.bit;
    }
    return mask;
}

} // namespace NB
