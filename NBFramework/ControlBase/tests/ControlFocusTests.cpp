// Focus and key routing of the control base, headless: small trees in a fake window, keys handed to
// the focus control as the window would, and local shortcuts from a string table of the tests' own.

#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/tests/ControlTestSupport.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace NB;
using namespace NBTest;

namespace
{

constexpr uint32_t kTab = 9;
// The full code word of a Ctrl+Tab press, as OnTabKey logs it: both flag bits plus the virtual key
// moved to its place in the word.
constexpr uint32_t kCtrlTabWord = KeyCode::CtrlBit | KeyCode::KeyDownBit | (kTab << KeyCode::VirtualKeyShift);

// A control that records the keys and commands that reach it, and can refuse to lose the focus.
class KeyControl : public CountedControl
{
public:
    // The log is borrowed, so it has to outlive the control.
    KeyControl(LControl* parent, const String& name, CallLog* log) : CountedControl(parent, name), mLog(log)
    {
    }

    // Logs before anything is decided, so an entry means that the key arrived, not that it was
    // handled. The base call does the real routing to Tab handling and siblings.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override
    {
        Record(L"key down");
        return mHandlesKeys ? 0 : LControl::OnKeyDown(key);
    }
    // Logs the code and the wrap flag before the base moves the focus, so the entries list the
    // controls in the order the key climbed through them.
    HRESULT OnTabKey(const RCPtr<LKeyParam>& key) override
    {
        Record(L"tab " + std::to_wstring(key->mKey.mCode) + L" wrap " + std::to_wstring(key->mWrap));
        return LControl::OnTabKey(key);
    }
    // Asked before the focus moves elsewhere; answering false makes SetFocus on the other control
    // fail with E_FAIL.
    bool CanLoseFocus() override { return mCanLoseFocus; }

    // Binds a command, as a derived control does for its own shortcuts.
    void ListenTo(const wchar_t* command)
    {
        // The map holds a single handler type, so the member of this class has to be cast to it.
        // The cast is valid because the map belongs to this very control, which is a KeyControl.
        GetHandlerMap().AddSourcelessHandler(static_cast<HandlerMap::HandlerFunction>(&KeyControl::OnCommand),
                                             command);
    }
    // The 0 marks the command as handled and comes back to the tests as the result of Press.
    HRESULT OnCommand(const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>& notification)
    {
        Record(std::wstring(L"command ") + notification->mID);
        return 0;
    }

    // Entries read "<control name> <what>", and the tests compare them as whole strings, so a
    // change of wording here breaks them.
    void Record(const std::wstring& what) { mLog->push_back(Text(GetName()) + L" " + what); }

    CallLog* mLog;
    bool mHandlesKeys = false;
    bool mCanLoseFocus = true;
};

using Params = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

// Holds one fake window and one tree of controls under mTop. Parents keep their children alive, so
// releasing mTop lets the whole tree go once the test's own pointers are gone.
class FocusTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The tree has to be released before the count is read. The test's local pointers are gone
        // by now, so any control still alive is being held by something else.
        mTop = nullptr;
        EXPECT_EQ(CountedControl::sAlive, 0) << "a test leaked controls";
    }

    // Runs the whole creation sequence on a control placed by spec.
    RCPtr<KeyControl> Make(LControl* parent, const wchar_t* name, ControlSpec spec = {},
                           const Params& params = {})
    {
        RCPtr<KeyControl> control(new KeyControl(parent, name, &mLog));
        // A top control has no parent to lead it to the window, so it is given the window before
        // it is built.
        if (parent == nullptr)
            control->SetRootWindow(mWindow.Get());
        const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(name, spec);
        // Parameters go into the descriptor before the control sees it, because flags such as
        // NOT_FOCUSABLE are taken from there during creation.
        if (!params.empty())
        {
            const RCPtr<LStringTable> table = LStringTable::Create();
            for (const auto& [id, text] : params)
                table->SetString(id, text);
            descriptor->SetCreateParams(table);
        }
        // The order matters: the template first, then initialization that builds on it, and the
        // created mark last.
        control->BuildFromSkin(descriptor);
        control->Initialize();
        control->SetCreated();
        return control;
    }

    // Storing the top control in mTop keeps the tree alive until TearDown. A second call builds
    // the new tree first and releases the old one on assignment.
    RCPtr<KeyControl> MakeTop() { return mTop = Make(nullptr, L"top", {.width = 300, .height = 200}); }

    static RCPtr<LKeyParam> Key(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        return LKeyParam::Create(KeyCode::FromKeyMessage(virtualKey, true, false, modifiers));
    }

    // The window hands its keys to its focus control.
    HRESULT Press(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        // Needs a focus control: call it only after some SetFocus has succeeded, since mFocus is
        // used without a null check.
        return mWindow->mFocus->OnKey(Key(virtualKey, modifiers));
    }

    // Lays the control out with no extent on the axis, as a layout change does.
    static void ShrinkToZero(LControl& control, int axis)
    {
        // A size relative to the parent with factor 0 and nothing added is 0 for any parent size.
        // It goes through SetAxisPlacement, not straight into the layout, so that the control
        // notices the change and can give up the focus.
        LLayoutDescriptor::SizeSpec size = control.GetLayout()->GetSize(axis);
        size.kind = LLayoutDescriptor::kSizeParent;
        size.relative = 0;
        size.absolute = 0;
        control.SetAxisPlacement(axis, control.GetLayout()->GetPosition(axis), size);
        // The assertion leaves only this helper when it fails, so the calling test carries on.
        ASSERT_EQ(axis == 0 ? control.GetFrame().width : control.GetFrame().height, 0);
    }

    std::wstring Focused() const
    {
        return mWindow->mFocus != nullptr ? Text(mWindow->mFocus->GetName()) : L"none";
    }

    // Declared before the window, which gets its address; members are destroyed in reverse order,
    // so the log goes after the window.
    CallLog mLog;
    const RCPtr<FakeRootWindow> mWindow{new FakeRootWindow(&mLog, L"w")};
    RCPtr<KeyControl> mTop;
};

} // namespace

TEST_F(FocusTest, SetFocusMarksTheChainAndClearsTheOldBranch)
{
    MakeTop();
    const RCPtr<KeyControl> panel = Make(mTop.Get(), L"panel", {.width = 100, .height = 100});
    const RCPtr<KeyControl> a = Make(panel.Get(), L"a", {.tabStop = 0});
    const RCPtr<KeyControl> b = Make(panel.Get(), L"b", {.tabStop = 1});
    const RCPtr<KeyControl> c = Make(mTop.Get(), L"c", {.tabStop = 1});

    // The control at the end of the chain reports HasFocus, while its ancestors report
    // ContainsFocus; no control here reports both.
    EXPECT_EQ(a->SetFocus(true), 0);
    EXPECT_TRUE(a->HasFocus());
    EXPECT_TRUE(panel->ContainsFocus() && mTop->ContainsFocus());
    EXPECT_FALSE(panel->HasFocus() || mTop->HasFocus());
    EXPECT_EQ(Focused(), L"a");

    EXPECT_EQ(c->SetFocus(true), 0);
    EXPECT_TRUE(c->HasFocus());
    // Only the branch that lost the focus is cleared. The top control is an ancestor of both a and
    // c, so its mark stays.
    EXPECT_FALSE(a->HasFocus() || panel->ContainsFocus());
    EXPECT_TRUE(mTop->ContainsFocus());
    EXPECT_EQ(Focused(), L"c");
    EXPECT_EQ(mWindow->mLastFocus, a.Get());

    // A container passes the focus on: forward to its first focusable child, backward to its last.
    EXPECT_EQ(panel->SetFocus(false), 0);
    EXPECT_EQ(Focused(), L"b");
    // Asked to go forward, the top control could restart at its first child, but it already
    // contains the focus and leaves b alone.
    EXPECT_EQ(mTop->SetFocus(true), 0) << "the focused branch keeps the focus";
    EXPECT_EQ(Focused(), L"b");
    EXPECT_EQ(b->SetFocus(true), 0);
    EXPECT_EQ(panel->GetFocusedChild(), b.Get());
}

TEST_F(FocusTest, AFocusControlThatRefusesToLetGoKeepsTheFocus)
{
    MakeTop();
    const RCPtr<KeyControl> a = Make(mTop.Get(), L"a");
    const RCPtr<KeyControl> b = Make(mTop.Get(), L"b");
    ASSERT_EQ(a->SetFocus(true), 0);
    // The refusal has to be honoured before anything changes: the marks on both controls and the
    // window's pointer must all still name a.
    a->mCanLoseFocus = false;
    EXPECT_EQ(b->SetFocus(true), E_FAIL);
    EXPECT_TRUE(a->HasFocus());
    EXPECT_FALSE(b->HasFocus());
    EXPECT_EQ(Focused(), L"a");
    a->mCanLoseFocus = true;
    // The same request now succeeds, so the earlier refusal left nothing behind.
    EXPECT_EQ(b->SetFocus(true), 0);
    EXPECT_EQ(Focused(), L"b");
}

TEST_F(FocusTest, APressInsideANotFocusablePanelNeverFocusesTheButton)
{
    MakeTop();
    const RCPtr<KeyControl> first = Make(mTop.Get(), L"first", {.tabStop = 0});
    const RCPtr<KeyControl> panel =
        Make(mTop.Get(), L"panel", {.width = 50, .height = 50, .tabStop = 1}, {{L"NOT_FOCUSABLE", L"true"}});
    const RCPtr<KeyControl> button = Make(panel.Get(), L"button");
    // The button has no flag of its own; the answer comes from looking up through its ancestors.
    EXPECT_FALSE(button->IsFocusable()) << "an ancestor is not focusable";

    // A press asks the parent; the request climbs past the panel to the top control, whose
    // SetFocus (true) chooses its first focusable child.
    panel->RequestChildFocus(button.Get());
    EXPECT_EQ(Focused(), L"first");
    EXPECT_FALSE(button->HasFocus());

    // Below a focus barrier the panel's flag no longer counts.
    button->SetFocusBarrier(true);
    EXPECT_TRUE(button->IsFocusable());
    EXPECT_EQ(button->SetFocus(true), 0);
    EXPECT_EQ(Focused(), L"button");
}

TEST_F(FocusTest, NotFocusableAndTheTabStopSignStayInStep)
{
    // A row gives the template's tab stop and parameters, then the expected flag and the tab stop
    // left in the layout.
    struct Case
    {
        const char* what;
        int32_t tabStop;
        Params params;
        bool notFocusable;
        int32_t tabStopAfter;
    };
    // The rule is that a negative tab stop and the flag go together, and a given parameter
    // overrides the sign. So -1 with false becomes 1, and 4 with true becomes -4. Zero has no sign
    // to flip, so 0 with true becomes -1. The parameter text is read without regard to case or
    // surrounding white space.
    const Case cases[] = {
        {"negative tab stop", -1, {}, true, -1},
        {"tab stop 0", 0, {}, false, 0},
        {"parameter false", -1, {{L"NOT_FOCUSABLE", L"false"}}, false, 1},
        {"parameter true", 0, {{L"NOT_FOCUSABLE", L" TRUE\r\n"}}, true, -1},
        {"parameter true keeps the magnitude", 4, {{L"NOT_FOCUSABLE", L"true"}}, true, -4},
    };
    MakeTop();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const RCPtr<KeyControl> control = Make(mTop.Get(), L"c", {.tabStop = c.tabStop}, c.params);
        EXPECT_EQ(control->IsNotFocusable(), c.notFocusable);
        EXPECT_EQ(control->GetLayout()->GetTabStop(), c.tabStopAfter);
        // The parent keeps its children, so releasing the pointer would not remove this control;
        // it is destroyed before the next one joins the same parent.
        control->Destroy();
    }
    const RCPtr<KeyControl> control = Make(mTop.Get(), L"c", {.tabStop = -3});
    // The setter keeps the rule as well: clearing the flag turns -3 into 3.
    control->SetNotFocusable(false);
    EXPECT_EQ(control->GetLayout()->GetTabStop(), 3);
    EXPECT_TRUE(control->IsFocusable());
}

TEST_F(FocusTest, MakingTheFocusedControlNotFocusableHandsTheFocusToItsParent)
{
    MakeTop();
    const RCPtr<KeyControl> a = Make(mTop.Get(), L"a", {.tabStop = 0});
    const RCPtr<KeyControl> b = Make(mTop.Get(), L"b", {.tabStop = 1});
    ASSERT_EQ(b->SetFocus(true), 0);
    // The tab stop turns from 1 to -1 while the control holds the focus, so the parent has to find
    // another holder and picks a.
    b->SetNotFocusable(true);
    EXPECT_EQ(Focused(), L"a");
    EXPECT_FALSE(b->HasFocus());
    // At -1, b now sorts before a at 0, although it was last when the test began.
    EXPECT_EQ(Names(*mTop, LControl::ChildControlList::kTabOrder), L"b a ") << "the tab order was rebuilt";
}

TEST_F(FocusTest, DisablingHidingOrShrinkingTheFocusedControlMovesTheFocus)
{
    enum class Action
    {
        kDisable,
        kHide,
        kZeroWidth,
        kZeroHeight,
    };
    // With sibling set, the panel has a second child, a, that can take the focus; otherwise the
    // panel has to hold it itself.
    struct Case
    {
        const char* what;
        Action action;
        bool sibling;
        const wchar_t* focusAfter;
    };
    const Case cases[] = {
        {"disable, a sibling takes it", Action::kDisable, true, L"a"},
        {"hide, a sibling takes it", Action::kHide, true, L"a"},
        {"disable, the parent takes it", Action::kDisable, false, L"panel"},
        {"hide, the parent takes it", Action::kHide, false, L"panel"},
        {"zero width, a sibling takes it", Action::kZeroWidth, true, L"a"},
        {"zero width, the parent takes it", Action::kZeroWidth, false, L"panel"},
        {"zero height, the parent takes it", Action::kZeroHeight, false, L"panel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A window forgets its focus control when its tree goes; the fake one is told here.
        mWindow->mFocus = mWindow->mLastFocus = nullptr;
        // Replaces the tree of the previous round. The window's plain pointers were cleared first
        // because they would otherwise point at controls that are about to go.
        MakeTop();
        const RCPtr<KeyControl> panel = Make(mTop.Get(), L"panel", {.width = 100, .height = 100});
        // The returned pointer is dropped at once; the panel keeps the child alive.
        if (c.sibling)
            Make(panel.Get(), L"a", {.tabStop = 0});
        const RCPtr<KeyControl> b = Make(panel.Get(), L"b", {.tabStop = 1});
        ASSERT_EQ(b->SetFocus(true), 0);
        switch (c.action)
        {
        case Action::kDisable:
            b->SetEnabled(false);
            break;
        case Action::kHide:
            // The result is the visibility after the call, not the one before: false here, and
            // true where another test shows a hidden control.
            EXPECT_FALSE(b->SetVisible(false));
            break;
        case Action::kZeroWidth:
            ShrinkToZero(*b, 0);
            break;
        case Action::kZeroHeight:
            ShrinkToZero(*b, 1);
            break;
        }
        EXPECT_EQ(Focused(), c.focusAfter);
        EXPECT_FALSE(b->HasFocus());
        // The panel holds the focus itself when b was its only child and merely contains it when a
        // took over.
        EXPECT_TRUE(panel->HasFocus() || panel->ContainsFocus());
        // Drops what was logged while building and moving the focus, so the first entry below
        // belongs to the key press.
        mLog.clear();
        // Sent through the window's own pointer, so this proves that the pointer moved along with
        // the marks on the controls.
        Press('X');
        ASSERT_FALSE(mLog.empty());
        EXPECT_EQ(mLog.front(), std::wstring(c.focusAfter) + L" key down") << "the key reaches the new focus";
    }
}

TEST_F(FocusTest, ShrinkingAPanelThatContainsTheFocusHandsItUp)
{
    MakeTop();
    const RCPtr<KeyControl> panel = Make(mTop.Get(), L"panel", {.width = 100, .height = 100});
    const RCPtr<KeyControl> b = Make(panel.Get(), L"b");
    ASSERT_EQ(b->SetFocus(true), 0);
    ASSERT_TRUE(panel->ContainsFocus());
    // Axis 1 is the height. The control inside was not changed itself, yet it loses the focus with
    // its panel, and the top control, left without a usable child, holds it.
    ShrinkToZero(*panel, 1);
    EXPECT_EQ(Focused(), L"top");
    EXPECT_FALSE(panel->ContainsFocus());
    EXPECT_FALSE(b->HasFocus());
}

TEST_F(FocusTest, ShowingOrEnablingAControlUnderAFocusedParentGivesItTheFocus)
{
    MakeTop();
    const RCPtr<KeyControl> panel = Make(mTop.Get(), L"panel", {.width = 100, .height = 100});
    const RCPtr<KeyControl> a = Make(panel.Get(), L"a");
    // With its one child hidden, the panel has nobody to pass the focus to and keeps it.
    a->SetVisible(false);
    ASSERT_EQ(panel->SetFocus(true), 0);
    EXPECT_EQ(Focused(), L"panel");
    // The panel holds the focus only for want of a child, so it hands it down as soon as one can
    // take it. Enabling below works the same way.
    EXPECT_TRUE(a->SetVisible(true));
    EXPECT_EQ(Focused(), L"a");

    a->SetEnabled(false);
    EXPECT_EQ(Focused(), L"panel");
    a->SetEnabled(true);
    EXPECT_EQ(Focused(), L"a");
}

TEST_F(FocusTest, ATopControlThatCannotHoldTheFocusGivesUpInsteadOfRecursing)
{
    mTop = Make(nullptr, L"top", {.width = 300, .height = 200}, {{L"NOT_FOCUSABLE", L"true"}});
    const RCPtr<KeyControl> a = Make(mTop.Get(), L"a");
    // The barrier stops the look upwards at this control, so it can have the focus although its
    // parent is not focusable.
    a->SetFocusBarrier(true);
    ASSERT_EQ(a->SetFocus(true), 0);
    // The focus now goes up to a control that cannot hold it, has no other child to give it to and
    // has no parent to ask. The calls must end there, and a later direct request reports E_FAIL.
    a->SetEnabled(false);
    EXPECT_EQ(mTop->SetFocus(true), E_FAIL);
}

TEST_F(FocusTest, TabCyclesWithinTheGroupAndCtrlTabLeavesIt)
{
    MakeTop();
    // Tab moves among the children of one parent, so a and b form a group of their own, with the
    // control named after outside it.
    const RCPtr<KeyControl> group = Make(mTop.Get(), L"group", {.width = 100, .height = 100, .tabStop = 0});
    const RCPtr<KeyControl> a = Make(group.Get(), L"a", {.tabStop = 0});
    const RCPtr<KeyControl> b = Make(group.Get(), L"b", {.tabStop = 1});
    const RCPtr<KeyControl> after = Make(mTop.Get(), L"after", {.tabStop = 1});
    ASSERT_EQ(b->SetFocus(true), 0);

    Press(kTab);
    EXPECT_EQ(Focused(), L"a") << "Tab on the last tab stop wraps to the first";
    Press(kTab, ModifierShift);
    EXPECT_EQ(Focused(), L"b") << "Shift+Tab wraps backwards";

    mLog.clear();
    Press(kTab, ModifierCtrl);
    EXPECT_EQ(Focused(), L"after");
    // The focused control sees the key but its own OnTabKey is not called; the parent does the
    // moving. The group gets the full Ctrl+Tab word and sends code 9 upwards with wrapping off,
    // and the top control then steps from tab stop 0 to 1.
    const CallLog expected = {L"b key down", L"group tab " + std::to_wstring(kCtrlTabWord) + L" wrap 1",
                              L"top tab 9 wrap 0"};
    EXPECT_EQ(mLog, expected) << "Ctrl+Tab reached the parent as a plain Tab that may not wrap";

    // At the top there is no parent: the window navigates.
    mLog.clear();
    Press(kTab, ModifierCtrl);
    // The last entry is the one to check, since the controls log the key on its way up.
    EXPECT_EQ(mLog.back(), L"w NavigateTab");
}

TEST_F(FocusTest, AControlThatWantsTabKeepsTheFocusOnTab)
{
    MakeTop();
    const RCPtr<KeyControl> editor = Make(mTop.Get(), L"editor", {.tabStop = 0}, {{L"WANTS_TAB", L"true"}});
    Make(mTop.Get(), L"next", {.tabStop = 1});
    ASSERT_EQ(editor->SetFocus(true), 0);
    mLog.clear();
    Press(kTab);
    EXPECT_EQ(Focused(), L"editor");
    // There is no tab entry for the top control, so the key stopped at the editor even though a
    // next control was ready to take the focus.
    EXPECT_EQ(mLog, CallLog{L"editor key down"});
}

TEST_F(FocusTest, KeysForAnInactiveControlAreDropped)
{
    MakeTop();
    const RCPtr<KeyControl> a = Make(mTop.Get(), L"a");
    a->SetEnabled(false);
    mLog.clear();
    // Called directly because a disabled control does not hold the focus, so Press would not reach
    // it. The result 1 means not handled, and a null key gets the same answer.
    EXPECT_EQ(a->OnKey(Key('A')), 1);
    EXPECT_EQ(a->OnKey(nullptr), 1);
    EXPECT_TRUE(mLog.empty());
}

// --- Shortcuts, with string tables read by a real control factory -----------------------------

namespace
{

// The controls' string tables: a control's table is named after its parent's class ("Test" for
// the fixtures' templates) and its own name.
const char* const kFocusStrings = R"(<r><Application Name="Tessery">
<StringTable ID="Tessery|top"><String ID="LABEL"><Locale LCID="9">Kestro</Locale></String></StringTable>
<StringTable ID="Test|a"><String ID="LHK.NID_A_COPY"><Locale LCID="9">Ctrl+VKEY_C</Locale></String>
  <String ID="TOOLTIP"><Locale LCID="9">Copies</Locale></String></StringTable>
<StringTable ID="Test|b"><String ID="LHK.NID_B_COPY"><Locale LCID="9">Ctrl+VKEY_C</Locale></String>
  <String ID="LHK.NID_B_BOLD"><Locale LCID="9">Ctrl+VKEY_B</Locale></String></StringTable>
<StringTable ID="Test|c0"><String ID="LHK.NID_C0"><Locale LCID="9">VKEY_F1</Locale></String></StringTable>
<StringTable ID="Test|c1"><String ID="LHK.NID_C1"><Locale LCID="9">VKEY_F2</Locale></String></StringTable>
<StringTable ID="Test|c2"><String ID="LHK.NID_C2"><Locale LCID="9">Ctrl+VKEY_K</Locale></String></StringTable>
<StringTable ID="Test|c3"><String ID="LHK.NID_C3"><Locale LCID="9">VKEY_F4</Locale></String></StringTable>
<StringTable ID="Test|c4"><String ID="LHK.NID_C4"><Locale LCID="9">Ctrl+VKEY_K</Locale></String></StringTable>
</Application></r>)";

// Adds string tables, and with them shortcuts: an entry such as LHK.NID_B_BOLD binds the key in
// its text to the command after the prefix. Controls without a table, such as one named plain,
// have no shortcuts.
class ShortcutTest : public FocusTest
{
protected:
    void SetUp() override
    {
        mFolder.WriteUtf16(L"Strings.xml", kFocusStrings);
        ASSERT_EQ(mFactory->LoadStringTables(mFolder.File(L"Strings.xml"), mFolder.File(L"Strings.xml"), 9),
                  0);
        // The application is what gets the factory here, so it has to exist before a test builds
        // controls that look for their string tables.
        mApp = RCPtr<TestApplication>(new TestApplication(mFactory, &mLog));
    }
    void TearDown() override
    {
        // The tree goes first, while the application is still there, and the base also runs the
        // leak check.
        FocusTest::TearDown();
        mApp = nullptr;
    }

    // Commands of the window's shortcut manager are logged as "window <command>".
    void GiveTheWindowShortcut(const KeyCode& key, const wchar_t* command)
    {
        mWindowKeys = LGlobalHotKeyManager::Create(RCPtr<LNotificationReceiver>(
            new LambdaReceiver([this](const ConstRCPtr<LNotification>& n)
                               { mLog.push_back(std::wstring(L"window ") + n->mID); })));
        mWindowKeys->GetKeyCodeTable().AddKey(key, command);
        // The window gets a plain pointer, so mWindowKeys has to keep the manager alive as long as
        // keys are sent.
        mWindow->mShortcuts = mWindowKeys.Get();
    }

    ScratchFolder mFolder;
    RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Tessery");
    RCPtr<TestApplication> mApp;
    RCPtr<LGlobalHotKeyManager> mWindowKeys;
};

} // namespace

TEST_F(ShortcutTest, ALocalShortcutOfTheFocusedControlSendsItsCommandAndNoOneElseSeesTheKey)
{
    MakeTop();
    const RCPtr<KeyControl> a = Make(mTop.Get(), L"a", {.tabStop = 0});
    const RCPtr<KeyControl> b = Make(mTop.Get(), L"b", {.tabStop = 1});
    a->ListenTo(L"NID_A_COPY");
    b->ListenTo(L"NID_B_COPY");
    // Ctrl+C is now bound three times: in the focused control, in its sibling and in the window.
    GiveTheWindowShortcut(KeyCode::FromKeyMessage('C', true, false, ModifierCtrl), L"NID_WINDOW_COPY");
    ASSERT_EQ(a->SetFocus(true), 0);
    mLog.clear();
    EXPECT_EQ(Press('C', ModifierCtrl), 0);
    // Not even a key down entry appears: the control's own shortcuts are tried before OnKeyDown.
    EXPECT_EQ(mLog, CallLog{L"a command NID_A_COPY"});
}

TEST_F(ShortcutTest, ASiblingsShortcutReachesItWhenTheFocusedControlPassesTheKey)
{
    MakeTop();
    const RCPtr<KeyControl> focused = Make(mTop.Get(), L"plain", {.tabStop = 0});
    const RCPtr<KeyControl> b = Make(mTop.Get(), L"b", {.tabStop = 1});
    b->ListenTo(L"NID_B_BOLD");
    ASSERT_EQ(focused->SetFocus(true), 0);
    mLog.clear();
    // This control has no shortcut for the key, so it sees a plain key down first, and its
    // siblings are asked after it has passed.
    EXPECT_EQ(Press('B', ModifierCtrl), 0);
    EXPECT_EQ(mLog, (CallLog{L"plain key down", L"b command NID_B_BOLD"}));

    // A disabled sibling does not take it; the key goes on to the window's shortcuts.
    GiveTheWindowShortcut(KeyCode::FromKeyMessage('B', true, false, ModifierCtrl), L"NID_WINDOW_BOLD");
    b->SetEnabled(false);
    mLog.clear();
    EXPECT_EQ(Press('B', ModifierCtrl), 0);
    EXPECT_EQ(mLog, (CallLog{L"plain key down", L"window NID_WINDOW_BOLD"}));

    mLog.clear();
    EXPECT_EQ(Press('Q', ModifierCtrl), 1) << "nobody has this key";
}

TEST_F(ShortcutTest, TheSiblingJustBeforeTheFocusedOneIsAskedFirst)
{
    MakeTop();
    RCPtr<KeyControl> c[5];
    // The tab stops equal the indexes, so the tab order is c0 to c4. The tables give Ctrl+K to
    // both c2 and c4, so the one that answers shows the order of asking.
    for (int i = 0; i < 5; ++i)
        c[i] = Make(mTop.Get(), (L"c" + std::to_wstring(i)).c_str(), {.tabStop = i});
    c[2]->ListenTo(L"NID_C2");
    c[4]->ListenTo(L"NID_C4");
    ASSERT_EQ(c[3]->SetFocus(true), 0);
    mLog.clear();
    Press('K', ModifierCtrl);
    EXPECT_EQ(mLog.back(), L"c2 command NID_C2");

    // From c3 the walk now passes c2, which is disabled, and c1, which has another key, before it
    // comes round to c4.
    c[2]->SetEnabled(false);
    mLog.clear();
    Press('K', ModifierCtrl);
    EXPECT_EQ(mLog.back(), L"c4 command NID_C4") << "the walk goes on backwards, wrapping around";
}

TEST_F(ShortcutTest, SiblingKeyClientsAreOrderedAroundTheSource)
{
    MakeTop();
    RCPtr<KeyControl> c[5];
    for (int i = 0; i < 5; ++i)
        c[i] = Make(mTop.Get(), (L"c" + std::to_wstring(i)).c_str(), {.tabStop = i});
    // Its tab stop becomes -1, so the first focusable child is c1 and c0 falls into the group that
    // is asked later.
    c[0]->SetNotFocusable(true);
    // Two clients that are not children, subscribed after the children.
    std::map<const LNotificationReceiver*, std::wstring> names;
    for (int i = 0; i < 5; ++i)
        names[c[i].Get()] = L"c" + std::to_wstring(i);
    RCPtr<LNotificationReceiver> outsiders[2];
    for (int i = 0; i < 2; ++i)
    {
        outsiders[i] =
            RCPtr<LNotificationReceiver>(new LambdaReceiver([](const ConstRCPtr<LNotification>&) {}));
        mTop->RegisterClient(outsiders[i], NID_SIBLING_KEY, 0);
        names[outsiders[i].Get()] = L"o" + std::to_wstring(i + 1);
    }
    const RCPtr<LNotificationDistributor::LNotificationClientPool> pool =
        mTop->FindClientPool(InternNotificationName(NID_SIBLING_KEY));
    ASSERT_TRUE(pool);
    // Five children and the two clients added above: a child subscribes to its parent's sibling
    // keys during creation, without any call by the test.
    ASSERT_EQ(pool->GetClientCount(), 7);

    const RCPtr<LKeyParam> key = Key('K', ModifierCtrl);
    // The first entry of the route names the control the key came from, and the order is built
    // around it.
    key->mRoute.emplace_back(c[3].Get());
    std::vector<int32_t> order;
    mTop->OrderSiblingKeyClients(key, *pool, order);
    // The order lists positions in the pool with the first to be asked at the end, so it is read
    // backwards.
    std::wstring asked;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        asked += names[pool->GetClientAt(*it)->mClient.Get()] + L" ";
    // Back from the source to the first focusable child, then from the end back to the source,
    // then the children before the first focusable one, then the outsiders, latest first.
    EXPECT_EQ(asked, L"c3 c2 c1 c4 c0 o2 o1 ");
    // Children leave the pool when they are destroyed; these two are not children and are taken
    // off by hand.
    for (const RCPtr<LNotificationReceiver>& outsider : outsiders)
        mTop->UnregisterClient(outsider.Get(), NID_SIBLING_KEY);
}

TEST_F(ShortcutTest, InitializeReadsTheToolTipAndTheTitleComesFromTheLabel)
{
    MakeTop();
    EXPECT_EQ(Text(mTop->GetText()), L"Kestro");
    // Searched for in the whole log, since the title is set somewhere during creation and other
    // entries may surround it.
    EXPECT_NE(std::find(mLog.begin(), mLog.end(), L"w SetTitle Kestro"), mLog.end());
    const RCPtr<KeyControl> a = Make(mTop.Get(), L"a");
    EXPECT_EQ(Text(a->GetLocalizedString(L"TOOLTIP")), L"Copies");
    // A missing ID gives an empty string and no error, even though the control does have a table.
    EXPECT_EQ(Text(a->GetLocalizedString(L"MISSING")), L"");
}

TEST_F(ShortcutTest, ADestroyedChildStopsListeningToItsOldParent)
{
    MakeTop();
    const RCPtr<KeyControl> b = Make(mTop.Get(), L"b");
    // Held across the Destroy call so that the count can still be read from the same pool
    // afterwards.
    const RCPtr<LNotificationDistributor::LNotificationClientPool> pool =
        mTop->FindClientPool(InternNotificationName(NID_SIBLING_KEY));
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->GetClientCount(), 1);
    // The test still holds a pointer to b, so the subscription ends through Destroy and not
    // because the object is gone.
    b->Destroy();
    EXPECT_EQ(pool->GetClientCount(), 0);
}
