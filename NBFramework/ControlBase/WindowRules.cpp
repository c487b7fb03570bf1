#include "NBFramework/ControlBase/WindowRules.h"

#include "NBFramework/ControlBase/LayoutDescriptor.h"

#include <algorithm>

namespace NB
{
namespace
{

constexpr DWORD kFixedMainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kRootWindowStyle = WS_POPUP | WS_CAPTION;
constexpr int kAxes = 2;

// Only whether a limit names a control counts here, not which one: a window cannot follow another
// control's size in either case.
bool SameLimit(const LLayoutDescriptor::SizeLimitSpec& a, const LLayoutDescriptor::SizeLimitSpec& b)
{
    return a.named == b.named && a.absolute == b.absolute && a.relative == b.relative;
}

bool HasMinimum(const LLayoutDescriptor& layout)
{
    for (int axis = 0; axis < kAxes; ++axis)
    {
        const LLayoutDescriptor::SizeLimitSpec& minimum = layout.GetMinSize(axis);
        if (minimum.absolute != 0 || minimum.relative != 0)
            return true;
    }
    return false;
}

// Moves the span [low, high) right onto first when it starts before it; the length is kept.
void MoveOntoStart(LONG& low, LONG& high, LONG first)
{
    if (low >= first)
        return;
    high += first - low;
    low = first;
}

// Moves the span [low, high) left onto last when it ends after it; the length is kept.
void MoveOntoEnd(LONG& low, LONG& high, LONG last)
{
    if (high <= last)
        return;
    low -= high - last;
    high = last;
}

} // namespace

bool IsFixedSizeLayout(const LLayoutDescriptor& layout)
{
    bool minimumIsMaximum = true;
    bool allNamed = true;
    for (int axis = 0; axis < kAxes; ++axis)
    {
        const LLayoutDescriptor::SizeLimitSpec& minimum = layout.GetMinSize(axis);
        const LLayoutDescriptor::SizeLimitSpec& maximum = layout.GetMaxSize(axis);
        minimumIsMaximum = minimumIsMaximum && SameLimit(minimum, maximum);
        allNamed = allNamed && minimum.named && maximum.named;
    }
    return (HasMinimum(layout) && minimumIsMaximum) || allNamed;
}

DWORD ChooseMainWindowStyle(const LLayoutDescriptor& layout)
{
    if (IsFixedSizeLayout(layout))
        return kFixedMainWindowStyle;
    const LLayoutDescriptor::SizeLimitSpec& maxX = layout.GetMaxSize(0);
    const LLayoutDescriptor::SizeLimitSpec& maxY = layout.GetMaxSize(1);
    const bool unlimited = maxX.absolute == 0 && maxY.absolute == 0 && !maxX.named && !maxY.named;
    return kFixedMainWindowStyle | WS_THICKFRAME | (unlimited ? WS_MAXIMIZEBOX : 0);
}

DWORD ChooseRootWindowStyle(bool resizable, bool closeBox, bool minimizeBox, bool maximizeBox)
{
    DWORD style = kRootWindowStyle;
    if (closeBox || minimizeBox || maximizeBox)
        style |= WS_SYSMENU | (minimizeBox ? WS_MINIMIZEBOX : 0) | (maximizeBox ? WS_MAXIMIZEBOX : 0);
    if (resizable)
        style |= WS_THICKFRAME;
    return style;
}

RECT CutToDesktopSize(const RECT& window, const SIZE& desktop)
{
    RECT cut = window;
    cut.right = cut.left + std::min(window.right - window.left, desktop.cx);
    cut.bottom = cut.top + std::min(window.bottom - window.top, desktop.cy);
    return cut;
}

RECT KeepOnDesktop(const RECT& window, const SIZE& desktop)
{
    RECT kept = window;
    // The origin is tried last and so wins: a window larger than the desktop keeps its title bar and
    // its left edge on the screen.
    MoveOntoStart(kept.left, kept.right, 0);
    MoveOntoEnd(kept.left, kept.right, desktop.cx);
    MoveOntoStart(kept.left, kept.right, 0);
    MoveOntoStart(kept.top, kept.bottom, 0);
    MoveOntoEnd(kept.top, kept.bottom, desktop.cy);
    MoveOntoStart(kept.top, kept.bottom, 0);
    return kept;
}

RECT KeepInWorkArea(const RECT& window, const RECT& workArea)
{
    RECT kept = window;
    MoveOntoStart(kept.left, kept.right, workArea.left);
    MoveOntoEnd(kept.left, kept.right, workArea.right);
    MoveOntoStart(kept.top, kept.bottom, workArea.top);
    MoveOntoEnd(kept.top, kept.bottom, workArea.bottom);
    return kept;
}

} // namespace NB
