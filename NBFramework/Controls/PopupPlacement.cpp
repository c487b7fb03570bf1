/*
 * Works out popup positions by arithmetic alone: each function proposes a spot, tests it against
 * the root window's far edge, then corrects what that pushed past the near one.
 */
#include "NBFramework/Controls/PopupPlacement.h"

namespace NB
{

long PlacePopupAxisAtPointer(long pointer, long popupSize, long rootSize)
{
    long position = pointer;
    // A pointer at 50, a popup of 120 and a root of 100 give -20 here, which the next check raises
    // to 0.
    if (position + popupSize > rootSize)
        position = rootSize - popupSize;
    if (position < 0)
        position = 0;
    return position;
}

PointT<long> PlaceSubmenu(const PointT<long>& popupInRoot, const RectT<long>& row,
                          const PointT<long>& submenuSize, const PointT<long>& rootSize)
{
    const long rowRight = row.x + row.width;
    PointT<long> at{rowRight, row.y};
    if (popupInRoot.x + at.x + submenuSize.x > rootSize.x)
    {
        // Left of the parent, its right edge on the parent's left edge.
        at.x = -submenuSize.x;
        if (popupInRoot.x + at.x < 0)
            at.x = rowRight;
    }
    // With the parent at 400, the row at 150, a submenu of 100 and a root of 600, the top becomes
    // 100, or 500 in the root.
    if (popupInRoot.y + at.y + submenuSize.y > rootSize.y)
        at.y = rootSize.y - popupInRoot.y - submenuSize.y;
    if (popupInRoot.y + at.y < 0)
        at.y = 0;
    return at;
}

} // namespace NB
