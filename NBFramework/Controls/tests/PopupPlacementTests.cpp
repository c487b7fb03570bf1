// Where popup menus open, as plain arithmetic: a context menu at the pointer, and a submenu beside
// its row, each pulled back into a 300 x 200 root window.

#include "NBFramework/Controls/PopupPlacement.h"

#include <gtest/gtest.h>

using namespace NB;

namespace
{

// The height, 200, is written out where PlaceSubmenu is called; the pointer test only needs one
// axis.
constexpr long kRootWidth = 300;

// The result is the smaller of the pointer and root size minus popup size, but at least 0. Pointer
// 290 with size 100 gives 200. Size 450 gives -150, raised to 0, so the start of an oversized
// popup stays reachable.
TEST(PopupPlacementTest, OpensAtThePointerAndStaysInsideTheRootWindow)
{
    struct Case
    {
        const char* what;
        long pointer;
        long size;
        long expected;
    };
    const Case cases[] = {
        {"room enough: at the pointer", 40, 100, 40},
        {"just fits against the far edge", 200, 100, 200},
        {"one pixel too far: moved back by one", 201, 100, 200},
        {"near the far edge: its far edge on the window's", 290, 100, 200},
        {"at the very start", 0, 100, 0},
        {"a pointer before the window (captured drag) clamps to 0", -15, 100, 0},
        {"as large as the window: at its start", 120, 300, 0},
        {"larger than the window: at its start, running off the far edge", 120, 450, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacePopupAxisAtPointer(c.pointer, c.size, kRootWidth), c.expected) << c.what;
}

TEST(PopupPlacementTest, OpensSubmenusRightOfTheirRowOrLeftOfTheParent)
{
    struct Case
    {
        const char* what;
        PointT<long> popup; // the parent's position in the root window
        RectT<long> row;    // in the parent's client coordinates
        PointT<long> size;  // the submenu's
        PointT<long> expected;
    };
    // Expected positions are relative to the parent, like the row. A parent at 130 gives 130 + 80
    // + 90 = 300, which fits; at 131 the submenu goes to -90, which is 41 in the window.
    // Downwards, 100 + 70 + 50 = 220 is 20 too many, so 70 becomes 50. The submenu 260 high would
    // move to -160 and is held at 0, the parent's top.
    const Case cases[] = {
        {"right of the row, level with it", {20, 30}, {0, 28, 80, 14}, {90, 50}, {80, 28}},
        {"right edge exactly on the window's", {130, 30}, {0, 28, 80, 14}, {90, 50}, {80, 28}},
        {"crossing the right edge: left of the parent", {131, 30}, {0, 28, 80, 14}, {90, 50}, {-90, 28}},
        {"left would cross the left edge too: right after all",
         {60, 30},
         {0, 28, 80, 14},
         {250, 50},
         {80, 28}},
        {"left exactly onto the window's left edge", {90, 30}, {0, 28, 200, 14}, {90, 50}, {-90, 28}},
        {"crossing the bottom: moved up to end on it", {20, 100}, {0, 70, 80, 14}, {90, 50}, {80, 50}},
        {"ends exactly on the bottom", {20, 100}, {0, 50, 80, 14}, {90, 50}, {80, 50}},
        {"taller than the window: not above the parent's top",
         {20, 100},
         {0, 42, 80, 14},
         {90, 260},
         {80, 0}},
        {"both edges: left of the parent and moved up", {200, 150}, {0, 14, 80, 14}, {90, 50}, {-90, 0}},
    };
    for (const Case& c : cases)
    {
        const PointT<long> at = PlaceSubmenu(c.popup, c.row, c.size, {kRootWidth, 200});
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
    }
}

} // namespace
