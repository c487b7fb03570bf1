#pragma once
// Where popup menus open: a context menu at the pointer, a submenu beside the row that opens it,
// both kept inside the root window as far as they fit. Whole pixels; the callers round and
// truncate as they read the geometry, and turn the answers into layout positions.
//
// Threads: any thread (plain arithmetic).

#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

namespace NB
{

// One axis of a popup opened at the pointer, in root-window coordinates: the pointer, moved back
// so that the popup ends inside the root window, but never before its start (a popup larger than
// the window opens at the window's top-left corner and runs off the far edge).
long PlacePopupAxisAtPointer(long pointer, long popupSize, long rootSize);

// The top-left corner of a submenu in its parent popup's client coordinates.
// popupInRoot: the parent popup's position in the root window; row: the opening row in the
// parent's client coordinates; submenuSize, rootSize: width and height.
// It opens right of the row; left of the parent when that would cross the window's right edge,
// unless that crosses the left edge too. Its top is the row's, moved up to end inside the window,
// but not above the parent's top.
PointT<long> PlaceSubmenu(const PointT<long>& popupInRoot, const RectT<long>& row,
                          const PointT<long>& submenuSize, const PointT<long>& rootSize);

} // namespace NB
