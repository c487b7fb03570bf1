/*
 * Table-driven checks of the functions that pick window styles and correct window rectangles.
 * Style cases turn attribute pairs into a layout descriptor through Layout and compare the chosen
 * style bits; rectangle cases pass plain coordinates and compare the result. Everything here works
 * on values, so no window or display is involved. A restored main window takes two steps, first
 * cut to the desktop's size and then moved onto it, and the two are also tested apart.
 */
#include "NBFramework/ControlBase/WindowRules.h"

#include "NBFramework/ControlBase/LayoutDescriptor.h"
#include "NBFramework/ControlBase/XmlAttributes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>

using namespace NB;

// In the global namespace, where the assertions look for RECT's operators.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets a failed assertion print the edges as numbers. It is found by the same global lookup as the
// equality operator.
static std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace
{

using Attribute = std::pair<const wchar_t*, const wchar_t*>;

// Goes through ReadSkinAttributes instead of setting limits directly, so a case is written with
// the attribute names a skin uses.
RCPtr<LLayoutDescriptor> Layout(std::initializer_list<Attribute> pairs)
{
    LXmlAttributes attributes;
    for (const Attribute& pair : pairs)
        attributes.Add(pair.first, pair.second);
    RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
    layout->ReadSkinAttributes(attributes, true);
    return layout;
}

// Each of the three styles adds one bit to the one before, so a case shows whether the sizing
// border or just the maximise box was lost.
constexpr DWORD kFixed = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kResizable = kFixed | WS_THICKFRAME;
constexpr DWORD kMaximizable = kResizable | WS_MAXIMIZEBOX;

// The limits list doesn't own its pairs. Their array lives as long as the table that was
// brace-initialised with it, so don't copy a case out of its test.
struct StyleCase
{
    const char* what;
    std::initializer_list<Attribute> limits;
    DWORD style;
};

struct RectCase
{
    const char* what;
    RECT window;
    RECT expected;
};

} // namespace

TEST(WindowRules, MainWindowStyleFollowsTheSizeLimits)
{
    // Any maximum costs the maximise box, while the sizing border goes when minimum and maximum
    // match on both axes. Two missing limits count as a match: the relative pair is fixed with
    // nothing set for Y, but a Y minimum of 600 without a maximum keeps "equal on X only"
    // resizable. Limits that name controls match each other even when the names differ.
    const StyleCase cases[] = {
        {"no limits", {}, kMaximizable},
        {"minimum is maximum",
         {{L"XMinSizeAbs", L"800"},
          {L"YMinSizeAbs", L"600"},
          {L"XMaxSizeAbs", L"800"},
          {L"YMaxSizeAbs", L"600"}},
         kFixed},
        {"the editor's limits",
         {{L"XMinSizeAbs", L"873"},
          {L"YMinSizeAbs", L"650"},
          {L"XMaxSizeAbs", L"1200"},
          {L"YMaxSizeAbs", L"1200"}},
         kResizable},
        {"a minimum alone", {{L"XMinSizeAbs", L"873"}, {L"YMinSizeAbs", L"650"}}, kMaximizable},
        {"a maximum on one axis", {{L"XMaxSizeAbs", L"1200"}}, kResizable},
        {"equal on X only",
         {{L"XMinSizeAbs", L"800"}, {L"XMaxSizeAbs", L"800"}, {L"YMinSizeAbs", L"600"}},
         kResizable},
        {"equal relative minimum and maximum", {{L"XMinSizeRel", L"0.5"}, {L"XMaxSizeRel", L"0.5"}}, kFixed},
        {"equal amounts, but one names a control",
         {{L"XMinSizeAbs", L"800"}, {L"XMaxSizeAbs", L"800"}, {L"XMaxSizeToControl", L"child"}},
         kResizable},
        {"every limit names a control",
         {{L"XMinSizeToControl", L"a"},
          {L"XMaxSizeToControl", L"b"},
          {L"YMinSizeToControl", L"c"},
          {L"YMaxSizeToControl", L"Children"}},
         kFixed},
        {"a named maximum takes the maximise box", {{L"YMaxSizeToControl", L"child"}}, kResizable},
    };
    for (const StyleCase& c : cases)
    {
        const RCPtr<LLayoutDescriptor> layout = Layout(c.limits);
        EXPECT_EQ(ChooseMainWindowStyle(*layout), c.style) << c.what;
        // The predicate has to agree with the style: true for the kFixed rows, false for the rest.
        EXPECT_EQ(IsFixedSizeLayout(*layout), c.style == kFixed) << c.what;
    }
}

TEST(WindowRules, RootWindowStyleAddsTheBoxesAskedFor)
{
    struct Case
    {
        bool resizable, close, minimize, maximize;
        DWORD style;
    };
    constexpr DWORD kBase = WS_POPUP | WS_CAPTION;
    // Minimise or maximise alone still brings WS_SYSMENU, because Windows shows those boxes only
    // beside a system menu. Resizing alone adds just the border.
    const Case cases[] = {
        {false, false, false, false, kBase},
        {false, true, false, false, kBase | WS_SYSMENU},
        {false, false, true, false, kBase | WS_SYSMENU | WS_MINIMIZEBOX},
        {false, false, false, true, kBase | WS_SYSMENU | WS_MAXIMIZEBOX},
        {true, true, true, true, kBase | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME},
        {true, false, false, false, kBase | WS_THICKFRAME},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseRootWindowStyle(c.resizable, c.close, c.minimize, c.maximize), c.style)
            << c.resizable << c.close << c.minimize << c.maximize;
}

TEST(WindowRules, RestoredMainWindowIsCutToTheDesktopAndKeptOnIt)
{
    const SIZE desktop{1280, 1024};
    // The cut comes first so that the move has a size that fits. {100, 0, 1600, 700} is 1500 wide,
    // is cut to end at 1380, then moves left by 100 to {0, 0, 1280, 700}.
    const RectCase cases[] = {
        {"inside stays", {100, 80, 1000, 780}, {100, 80, 1000, 780}},
        {"off the left and top", {-50, -20, 850, 680}, {0, 0, 900, 700}},
        {"off the right and bottom", {800, 700, 1700, 1400}, {380, 324, 1280, 1024}},
        {"wider than the desktop", {100, 0, 1600, 700}, {0, 0, 1280, 700}},
        {"taller than the desktop, above it", {0, -300, 900, 1200}, {0, 0, 900, 1024}},
        {"on a screen that is gone", {3000, 2000, 3900, 2700}, {380, 324, 1280, 1024}},
    };
    for (const RectCase& c : cases)
        EXPECT_EQ(KeepOnDesktop(CutToDesktopSize(c.window, desktop), desktop), c.expected) << c.what;
}

TEST(WindowRules, CutKeepsTheLeftAndTopEdges)
{
    // The width of 1600 becomes 1280, so right is -40 + 1280 = 1240; bottom is 30 + 1024 = 1054.
    // The negative left edge stays, as moving is KeepOnDesktop's part.
    EXPECT_EQ(CutToDesktopSize({-40, 30, 1560, 1230}, {1280, 1024}), (RECT{-40, 30, 1240, 1054}));
    EXPECT_EQ(CutToDesktopSize({10, 20, 110, 220}, {1280, 1024}), (RECT{10, 20, 110, 220}));
}

TEST(WindowRules, LargerThanTheDesktopKeepsItsTitleBarOnScreen)
{
    // Without the cut, the 1500 by 1200 size is kept. Aligning right and bottom would give -220
    // and -176, so the left and top edges win.
    EXPECT_EQ(KeepOnDesktop({200, 100, 1700, 1300}, {1280, 1024}), (RECT{0, 0, 1500, 1200}));
}

TEST(WindowRules, DialogIsMovedIntoTheWorkArea)
{
    // A task bar 40 high at the bottom and 60 wide on the left.
    const RECT work{60, 0, 1280, 984};
    // Here the right and bottom edges win for an oversized window, the reverse of KeepOnDesktop:
    // 1280 - 1400 = -120 and 984 - 1100 = -116.
    const RectCase cases[] = {
        {"inside stays", {300, 200, 850, 500}, {300, 200, 850, 500}},
        {"below the bottom meets it", {300, 800, 850, 1100}, {300, 684, 850, 984}},
        {"left of the work area", {0, 100, 550, 400}, {60, 100, 610, 400}},
        {"past the right edge", {1000, -30, 1550, 270}, {730, 0, 1280, 300}},
        {"larger than the work area keeps its bottom right inside",
         {0, 0, 1400, 1100},
         {-120, -116, 1280, 984}},
    };
    for (const RectCase& c : cases)
        EXPECT_EQ(KeepInWorkArea(c.window, work), c.expected) << c.what;
}
