#pragma once
// The rules the application follows when it makes its windows, kept apart from the window calls so
// that they can be checked on their own: which style a root window gets from its top control's
// size limits, and where a window is moved so that the user can reach it.
//
// Threads: any; these are pure functions.

#include <windows.h>

namespace NB
{

class LLayoutDescriptor;

// --- Styles --------------------------------------------------------------------------------------
// Whether the layout fixes its control's size: some minimum is set and equals the maximum on both
// axes (whether it names a control, its absolute amount and its relative factor), or all four
// limits name other controls. Such a window gets no sizing border.
bool IsFixedSizeLayout(const LLayoutDescriptor& layout);
// The main window's style: caption, system menu and minimise box; a sizing border unless the size is
// fixed; a maximise box too when, besides, neither maximum is set or names a control.
DWORD ChooseMainWindowStyle(const LLayoutDescriptor& layout);
// A further root window's style: a captioned pop-up; any box asked for brings the close box, and the
// minimise and maximise boxes come with it when asked for; a sizing border when resizable.
DWORD ChooseRootWindowStyle(bool resizable, bool closeBox, bool minimizeBox, bool maximizeBox);

// --- Placement -----------------------------------------------------------------------------------
// The main window restored from a stored placement, limited to a desktop of that size (its origin
// is 0, 0): width and height are first cut to the desktop's, keeping the left and top edges.
RECT CutToDesktopSize(const RECT& window, const SIZE& desktop);
// Then, once the size limits have had their say, moved onto the desktop: the left and top edges
// not below 0, the right and bottom edges not past the desktop's unless that would push the left
// or top edge below 0. The size is kept.
RECT KeepOnDesktop(const RECT& window, const SIZE& desktop);
// A dialog's window moved into the work area: first right and down onto its left and top edges,
// then left and up off its right and bottom edges, so that a window larger than the work area
// keeps its bottom-right corner inside. The size is kept.
RECT KeepInWorkArea(const RECT& window, const RECT& workArea);

} // namespace NB
