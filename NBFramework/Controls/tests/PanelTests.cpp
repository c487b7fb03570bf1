// The panel's part in keyboard handling: keys that climb through nested panels, keys offered to the
// listeners inside a panel, and Tab through nested panels.

#include "NBFramework/Controls/Panel.h"

#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/Slider.h"
#include "NBFramework/Controls/TabControl.h"

#include "ContainerTestSupport.h"

#include <cwchar>

using namespace NB;
using namespace NBTest;

namespace
{

using RecordingPanel = Recording<LPanel>;

constexpr uint32_t kTab = 9;

// The controls' own shortcuts.
const char* const kStrings = R"(<r><Application Name="Tessery">
<StringTable ID="Test|y"><String ID="LHK.NID_Y_BOLD"><Locale LCID="9">Ctrl+VKEY_B</Locale></String></StringTable>
<StringTable ID="Test|inner"><String ID="LHK.NID_INNER_JOIN"><Locale LCID="9">Ctrl+VKEY_J</Locale></String></StringTable>
<StringTable ID="Test|mark"><String ID="LHK.NID_MARK"><Locale LCID="9">Ctrl+VKEY_M</Locale></String></StringTable>
</Application></r>)";

// top (panel): x (tab 0), inner (panel, tab 1) holding y (tab 0) and z (tab 1), w (tab 2). All of
// them take the focus except the panels, which pass it on.
class PanelTest : public ContainerTest
{
protected:
    void SetUp() override
    {
        LoadStrings(kStrings);
        top = Make<RecordingPanel>(nullptr, L"top", {.width = 300, .height = 200});
        x = Make<RecordingControl>(top.Get(), L"x", {.tabStop = 0});
        inner =
            Build<RecordingPanel>(top.Get(), L"inner", {.y = 20, .width = 100, .height = 100, .tabStop = 1});
        y = Make<RecordingControl>(inner.Get(), L"y", {.tabStop = 0});
        z = Make<RecordingControl>(inner.Get(), L"z", {.tabStop = 1});
        Finish(inner);
        w = Make<RecordingControl>(top.Get(), L"w", {.tabStop = 2});
    }

    static RCPtr<LKeyParam> Key(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        return LKeyParam::Create(KeyCode::FromKeyMessage(virtualKey, true, false, modifiers));
    }
    // The window hands its keys to its focus control.
    HRESULT Press(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        return mWindow->mFocus->OnKey(Key(virtualKey, modifiers));
    }
    // The log after the key pressed in control, which takes the focus first; the key is to end
    // with result.
    CallLog PressIn(RecordingControl& control, uint32_t virtualKey, uint32_t modifiers, HRESULT result = 0)
    {
        EXPECT_EQ(control.SetFocus(true), 0);
        mLog.clear();
        EXPECT_EQ(Press(virtualKey, modifiers), result);
        return mLog;
    }

    RCPtr<RecordingPanel> top, inner;
    RCPtr<RecordingControl> x, y, z, w;
};

} // namespace

TEST(PanelRegistrationTest, ThePanelTypesCreatePanelsAndTheTabControlTypeATabControl)
{
    ASSERT_EQ(RegisterFrameworkControls(), 0);
    auto creatorOf = [](const wchar_t* typeName)
    {
        for (const ControlTypeRegistration& row : FrameworkControlTypes)
            if (std::wcscmp(row.typeName, typeName) == 0)
                return row.creator;
        return ControlCreateFunction(nullptr);
    };
    const ControlCreateFunction panel = &CreateControl<LPanel>;
    for (const wchar_t* name :
         {L"Framework.Panel", L"Framework.ScrollChannel", L"Framework.ComboSlider.DropDownPanel"})
        EXPECT_EQ(creatorOf(name), panel) << Narrow(name);
    const ControlCreateFunction tabControl = &CreateControl<LTabControl>;
    EXPECT_EQ(creatorOf(L"Framework.TabControl"), tabControl);
}

TEST_F(PanelTest, AKeyNobodyTakesClimbsThroughThePanelsToTheApplicationsShortcuts)
{
    const KeyCode ctrlK = KeyCode::FromKeyMessage('K', true, false, ModifierCtrl);
    // The top panel hands its keys to the application, not to the window's table.
    const RCPtr<LGlobalHotKeyManager> windowKeys = LGlobalHotKeyManager::Create(Logger(L"window"));
    windowKeys->GetKeyCodeTable().AddKey(ctrlK, L"NID_WINDOW_K");
    mWindow->mShortcuts = windowKeys.Get();
    mApp->GetHotKeyManager()->GetKeyCodeTable().AddKey(ctrlK, L"NID_APP_K");
    const RCPtr<LNotificationReceiver> appCommands = Logger(L"application");
    GetApplicationNotificationCenter()->RegisterClient(appCommands, L"NID_APP_K", 0);

    PressIn(*y, 'K', ModifierCtrl);
    mApp->DrainNotificationQueues(false);
    EXPECT_EQ(mLog, (CallLog{L"y key down", L"application NID_APP_K"}));

    PressIn(*y, 'Q', ModifierCtrl, 1); // nobody has this key
    GetApplicationNotificationCenter()->UnregisterClient(appCommands.Get(), L"NID_APP_K");
    mWindow->mShortcuts = nullptr;
}

TEST_F(PanelTest, AShortcutInsideANestedPanelWorksFromTheControlsAroundIt)
{
    y->ListenTo(L"NID_Y_BOLD");
    EXPECT_EQ(PressIn(*x, 'B', ModifierCtrl), (CallLog{L"x key down", L"y command NID_Y_BOLD"}));
    // And from the other controls of its own panel.
    EXPECT_EQ(PressIn(*z, 'B', ModifierCtrl), (CallLog{L"z key down", L"y command NID_Y_BOLD"}));
}

// A slider is a panel too: a shortcut of a control inside it works from the controls around it.
TEST_F(PanelTest, AShortcutInsideASliderWorksFromTheControlsAroundIt)
{
    const RCPtr<LSlider> slider =
        Build<LSlider>(top.Get(), L"slider", {.y = 130, .width = 100, .height = 20, .tabStop = 3});
    const RCPtr<RecordingControl> mark = Make<RecordingControl>(slider.Get(), L"mark", {});
    Finish(slider);
    mark->ListenTo(L"NID_MARK");
    EXPECT_EQ(PressIn(*x, 'M', ModifierCtrl), (CallLog{L"x key down", L"mark command NID_MARK"}));
}

TEST_F(PanelTest, APanelsOwnShortcutServesAfterItsListenersAndOnlyWhenTheyLeftTheKey)
{
    inner->ListenTo(L"NID_INNER_JOIN");
    EXPECT_EQ(PressIn(*x, 'J', ModifierCtrl), (CallLog{L"x key down", L"inner command NID_INNER_JOIN"}));

    // The same key in a control inside: the panel's shortcut does not run a second time.
    y->ListenTo(L"NID_Y_BOLD");
    inner->ListenTo(L"NID_Y_BOLD");
    EXPECT_EQ(PressIn(*x, 'B', ModifierCtrl), (CallLog{L"x key down", L"y command NID_Y_BOLD"}));
}

TEST_F(PanelTest, TabMovesThroughNestedPanelsAndOnlyTheTopPanelWraps)
{
    struct Case
    {
        RecordingControl* from;
        uint32_t modifiers;
        const wchar_t* to;
    };
    const Case cases[] = {
        {x.Get(), 0, L"y"},             // into the inner panel, its first control
        {y.Get(), 0, L"z"},             //
        {z.Get(), 0, L"w"},             // out of the inner panel: the outer one continues
        {w.Get(), 0, L"x"},             // the top panel wraps
        {w.Get(), ModifierShift, L"z"}, // backwards into the inner panel, its last control
        {y.Get(), ModifierShift, L"x"}, // backwards out of it
        {x.Get(), ModifierShift, L"w"}, // the top panel wraps backwards
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(c.from->SetFocus(true), 0);
        EXPECT_EQ(Press(kTab, c.modifiers), 0);
        EXPECT_EQ(Focused(), c.to) << "from " << Narrow(c.from->GetName()) << " with modifiers "
                                   << c.modifiers;
    }
}

TEST_F(PanelTest, TabLeavingAPanelClimbsWithThePanelOnTheRoute)
{
    ASSERT_EQ(z->SetFocus(true), 0);
    mLog.clear();
    Press(kTab);
    EXPECT_EQ(mLog, (CallLog{L"z key down", L"inner tab from z", L"top tab from inner"}));
    EXPECT_EQ(inner->GetNextTabStop(z.Get(), false), nullptr) << "an inner panel does not wrap";
    EXPECT_EQ(top->GetNextTabStop(w.Get(), false), x.Get()) << "the top panel does";
}

TEST_F(PanelTest, CtrlTabOnlyClimbsAndEndsAtTheTopPanel)
{
    ASSERT_EQ(y->SetFocus(true), 0);
    mLog.clear();
    EXPECT_EQ(Press(kTab, ModifierCtrl), 1);
    EXPECT_EQ(Focused(), L"y");
    EXPECT_EQ(mLog, (CallLog{L"y key down", L"inner tab from y", L"top tab from inner"}));
}

TEST_F(PanelTest, TabEndsWhenNothingTakesTheFocusAlsoFromAStartThatWasHidden)
{
    // The key began at x, which is gone from the tab stops by the time the top panel walks them:
    // the walk must still come round to an end.
    inner->SetNotFocusable(true);
    w->SetNotFocusable(true);
    const RCPtr<LKeyParam> key = Key(kTab);
    key->mRoute.emplace_back(x.Get());
    x->SetVisible(false);
    mLog.clear();
    EXPECT_EQ(top->OnTabKey(key), 1);
    EXPECT_EQ(mLog, CallLog{L"top tab from x"});
}
