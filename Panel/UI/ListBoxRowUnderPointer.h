#pragma once
// The row of a list box under the mouse pointer, for the sample control panel's drop targets: the
// row whose item control the window's hit test finds at the pointer. A control that is being
// dragged lies under the pointer itself, so it is kept out of the hit test for the look-up.
//
// Threads: UI thread only.

#include <cstdint>

namespace NB
{
class LControl;
class LListBox;
} // namespace NB

// The row index, or -1 when the list is in no window, no row's control is under the pointer, or
// the pointer is below the last row. excluded (may be null): left out of the hit test.
int32_t GetListBoxRowUnderPointer(const NB::LListBox& list, NB::LControl* excluded);
