// The condition mask of the control base: which notifications each change sends and in what order,
// nested changes, the order through a disabled subtree, and the cursor that follows hover and capture.

#include "NBFramework/ControlBase/tests/PointerTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

using ControlConditionsTest = PointerTest;

// The mask of a control that is enabled and visible with no pointer, button or highlight involved:
// the state most rows below start from or return to.
constexpr uint32_t kSettled = LControl::kEnabled | LControl::kVisible;

// A name left out here would go unlogged, so an unexpected notification of that kind would pass
// unnoticed. The strings must match what the control sends letter for letter, VISIBLITY included.
const std::initializer_list<const wchar_t*> kAllConditionNotifications = {
    L"NID_CONDITION_CHANGE",
    L"NID_HAS_FOCUS_CONDITION_CHANGE",
    L"NID_CONTAINS_FOCUS_CONDITION_CHANGE",
    L"NID_HOVER_CONDITION_CHANGE",
    L"NID_CAPTURE_CONDITION_CHANGE",
    L"NID_LEFT_DRAG_CONDITION_CHANGE",
    L"NID_MIDDLE_DRAG_CONDITION_CHANGE",
    L"NID_RIGHT_DRAG_CONDITION_CHANGE",
    L"NID_ENABLED_CONDITION_CHANGE",
    L"NID_VISIBLITY_CONDITION_CHANGE"};

// Gives the ending of a log entry, with the masks in decimal: Masks(3, 7) is " 3->7". The leading
// space lets it be appended directly to the notification's name.
std::wstring Masks(uint32_t oldMask, uint32_t newMask)
{
    return L" " + std::to_wstring(oldMask) + L"->" + std::to_wstring(newMask);
}

TEST_F(ControlConditionsTest, EachChangeSendsTheGeneralNotificationThenOnePerChangedCondition)
{
    const RCPtr<InputControl> a = MakeChild();
    Listen(*a, &mLog, kAllConditionNotifications, true);
    struct Case
    {
        // The rows are one continuous story on a single control, so their order is part of the
        // test: each change starts from the mask the previous one left. Equal masks, as in "no
        // change", only mean that nothing is expected.
        const char* what;
        std::function<void()> change;
        uint32_t oldMask, newMask;
        std::vector<const wchar_t*> sent; // after "NID_CONDITION_CHANGE"
        std::vector<std::wstring> then;   // what the change leads to afterwards
    };
    // The pointer sets both bits while SetHighlighted sets only the second, yet either way one
    // NID_HOVER_CONDITION_CHANGE is sent. In the same way the step from kLeftDown to kLeftDrag
    // changes two bits and sends one left-drag notification.
    constexpr uint32_t hover = LControl::kHover | LControl::kHoverOrHighlighted;
    constexpr uint32_t pressed = LControl::kCapture | LControl::kLeftDown;
    const Case cases[] = {
        {"first update",
         [&] { a->UpdateConditions(); },
         0,
         kSettled,
         {L"NID_ENABLED_CONDITION_CHANGE", L"NID_VISIBLITY_CONDITION_CHANGE"}},
        {"no change", [&] { a->UpdateConditions(); }, 0, 0, {}},
        {"highlight",
         [&] { a->SetHighlighted(true); },
         kSettled,
         kSettled | LControl::kHoverOrHighlighted,
         {L"NID_HOVER_CONDITION_CHANGE"}},
        {"highlight off",
         [&] { a->SetHighlighted(false); },
         kSettled | LControl::kHoverOrHighlighted,
         kSettled,
         {L"NID_HOVER_CONDITION_CHANGE"}},
        {"pointer enters",
         [&] { mWindow->MoveTo(20, 20); },
         kSettled,
         kSettled | hover,
         {L"NID_HOVER_CONDITION_CHANGE"}},
        {"left press",
         [&] { mWindow->Press(kMouseButtonLeft); },
         kSettled | hover,
         kSettled | hover | pressed,
         {L"NID_CAPTURE_CONDITION_CHANGE", L"NID_LEFT_DRAG_CONDITION_CHANGE"}},
        {"drag starts",
         [&] { mWindow->MoveTo(25, 20); },
         kSettled | hover | pressed,
         kSettled | hover | LControl::kCapture | LControl::kLeftDrag,
         {L"NID_LEFT_DRAG_CONDITION_CHANGE"}},
        {"release",
         [&] { mWindow->Release(kMouseButtonLeft); },
         kSettled | hover | LControl::kCapture | LControl::kLeftDrag,
         kSettled | hover,
         {L"NID_CAPTURE_CONDITION_CHANGE", L"NID_LEFT_DRAG_CONDITION_CHANGE"}},
        {"disabled",
         [&] { a->SetEnabled(false); },
         kSettled | hover,
         LControl::kVisible | hover,
         {L"NID_ENABLED_CONDITION_CHANGE"}},
        // The pointer no longer hovers a hidden control: the window's hover moves on and the control
        // reports leaving.
        {"hidden",
         [&] { a->SetVisible(false); },
         LControl::kVisible | hover,
         hover,
         {L"NID_VISIBLITY_CONDITION_CHANGE"},
         {L"a NID_CONDITION_CHANGE" + Masks(hover, 0), L"a NID_HOVER_CONDITION_CHANGE" + Masks(hover, 0)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops the entries of earlier rows, so that the comparison sees only what this change
        // sent.
        mLog.clear();
        c.change();
        std::vector<std::wstring> expected;
        if (c.oldMask != c.newMask)
            expected.push_back(L"a NID_CONDITION_CHANGE" + Masks(c.oldMask, c.newMask));
        for (const wchar_t* name : c.sent)
            expected.push_back(std::wstring(L"a ") + name + Masks(c.oldMask, c.newMask));
        // What follows from the change comes after its own notifications. Hiding first reports the
        // lost kVisible bit with the hover bits still set, and only then a second change, from
        // hover to 0.
        expected.insert(expected.end(), c.then.begin(), c.then.end());
        EXPECT_EQ(Entries({L"a NID_"}), expected);
    }
}

TEST_F(ControlConditionsTest, AChangeMadeByAHandlerIsReportedByANestedUpdateWithTheFurtherChangeOnly)
{
    const RCPtr<InputControl> a = MakeChild();
    // Takes the mask from 0 to kSettled before anyone listens, so the log starts with the
    // highlight.
    a->UpdateConditions();
    Listen(*a, &mLog, kAllConditionNotifications, true);
    bool disabledOnce = false;
    a->RegisterClient(RCPtr<LNotificationReceiver>(new FunctionReceiver(
                          [&](const ConstRCPtr<LNotification>&)
                          {
                              // The handler acts on the first hover notification only, which keeps
                              // the test to one nested change.
                              if (!disabledOnce)
                              {
                                  disabledOnce = true;
                                  a->SetEnabled(false);
                              }
                          })),
                      L"NID_HOVER_CONDITION_CHANGE", 0);
    mLog.clear();
    a->SetHighlighted(true);
    constexpr uint32_t lit = kSettled | LControl::kHoverOrHighlighted;
    // Traced: the highlight logs the general change from kSettled to lit. Its hover notification
    // reaches the handler first, whose SetEnabled runs a whole update of its own and logs two
    // entries from lit to litDisabled. Only then does the logger get the outer hover notification,
    // and by that time the masks it writes are the nested pair.
    const uint32_t litDisabled = lit & ~LControl::kEnabled;
    // The distributor calls the newest client first, so the handler runs before the logger.
    const std::vector<std::wstring> expected = {
        L"a NID_CONDITION_CHANGE" + Masks(kSettled, lit),
        L"a NID_CONDITION_CHANGE" + Masks(lit, litDisabled),
        L"a NID_ENABLED_CONDITION_CHANGE" + Masks(lit, litDisabled),
        L"a NID_HOVER_CONDITION_CHANGE" + Masks(lit, litDisabled),
    };
    EXPECT_EQ(Entries({L"a NID_"}), expected);
    mLog.clear();
    // A further update finds nothing to report, so the nested change left no difference waiting to
    // be sent a second time.
    a->UpdateConditions();
    EXPECT_EQ(Entries({L"a NID_"}), std::vector<std::wstring>{});
}

TEST_F(ControlConditionsTest, DisablingAPanelNotifiesItThenItsSubtreeDepthFirstFromTheLastChild)
{
    const RCPtr<InputControl> panel =
        MakeInput(mTop.Get(), L"panel", {.x = 0, .y = 0, .width = 100, .height = 100}, &mLog);
    const RCPtr<InputControl> a =
        MakeInput(panel.Get(), L"a", {.x = 0, .y = 0, .width = 40, .height = 40}, &mLog);
    const RCPtr<InputControl> a1 =
        MakeInput(a.Get(), L"a1", {.x = 0, .y = 0, .width = 10, .height = 10}, &mLog);
    const RCPtr<InputControl> b =
        MakeInput(panel.Get(), L"b", {.x = 50, .y = 0, .width = 40, .height = 40}, &mLog);
    // Already disabled: its enabled bit does not change again.
    const RCPtr<InputControl> c =
        MakeInput(panel.Get(), L"c", {.x = 50, .y = 50, .width = 40, .height = 40}, &mLog);
    c->SetEnabled(false);
    // Settles the masks before the listeners are added, so only the disabling of the panel can be
    // logged.
    panel->UpdateConditions();
    for (InputControl* control : {panel.Get(), a.Get(), a1.Get(), b.Get(), c.Get()})
        Listen(*control, &mLog, {L"NID_ENABLED_CONDITION_CHANGE"});
    mLog.clear();
    panel->SetEnabled(false);
    // The children are taken from last to first: c comes first but stays silent because its bit
    // was already clear, then b, then a followed by its own child a1.
    EXPECT_EQ(
        Entries({L"panel NID", L"a NID", L"a1 NID", L"b NID", L"c NID"}),
        (std::vector<std::wstring>{L"panel NID_ENABLED_CONDITION_CHANGE", L"b NID_ENABLED_CONDITION_CHANGE",
                                   L"a NID_ENABLED_CONDITION_CHANGE", L"a1 NID_ENABLED_CONDITION_CHANGE"}));
    // SetEnabled was never called on a1 itself; its bit is clear because an ancestor is disabled.
    EXPECT_EQ(a1->GetConditions() & LControl::kEnabled, 0u);
}

TEST_F(ControlConditionsTest, TheCursorShowsWhileHoveredAndStaysWithACapturedDragUntilItEndsOutside)
{
    const RCPtr<InputControl> a = MakeChild();
    // Made-up handles, different from each other so that the comparisons can tell which cursor the
    // window shows.
    const HCURSOR own = reinterpret_cast<HCURSOR>(0x77);
    const HCURSOR before = reinterpret_cast<HCURSOR>(0x55);
    mWindow->mCursor = before;
    a->SetCursor(own);
    EXPECT_EQ(mWindow->mCursor, before) << "not hovered yet";
    struct Step
    {
        const char* what;
        std::function<void()> act;
        HCURSOR shown;
    };
    // The steps build on each other. At (200, 150) the pointer is off the control, so the same
    // spot gives the old cursor after a plain move but the control's own during the captured drag.
    // The release ends the capture with the pointer still outside, which brings the old one back.
    const Step steps[] = {
        {"enter", [&] { mWindow->MoveTo(20, 20); }, own},
        {"leave", [&] { mWindow->MoveTo(200, 150); }, before},
        {"enter again", [&] { mWindow->MoveTo(20, 20); }, own},
        {"press", [&] { mWindow->Press(kMouseButtonLeft); }, own},
        {"drag outside", [&] { mWindow->MoveTo(200, 150); }, own},
        {"release outside", [&] { mWindow->Release(kMouseButtonLeft); }, before},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(mWindow->mCursor, step.shown);
    }
    // Dropping the own cursor while hovered puts up the arrow.
    mWindow->MoveTo(20, 20);
    // The last step left the pointer outside, hence the move back first. With the pointer over the
    // control the change takes effect at once, and the result is the application's arrow, not the
    // cursor the window had before.
    a->SetCursor(nullptr);
    EXPECT_EQ(mApp->CursorName(mWindow->mCursor), L"UI_CURSOR_ARROW");
}

} // namespace
