/*
 * Re-targets one shared instrument panel whenever a pad button is chosen, and lets the keyboard
 * and dragged files reach the pads too. A selection computes the pad's first id, points the panel
 * at it, requests the values and then previews layer A. Page lookups compare the panel's pad with
 * the selected index, so they answer null while the two differ. The two drop methods each repeat
 * the hit test with the dropper excluded, so no target is remembered between them.
 */
#include "Panel/UI/KitPage/KitEditorTabControl.h"

#include "NBFramework/Application/IRootWindow.h"
#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Notification/ApplicationServices.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/KitPage/KitInstrumentPanel.h"
#include "Panel/UI/KitPage/LayerPanel.h"

namespace NB
{

namespace
{

// Puts the named cursor up on the window for the scope: a pad change may wait on the engine.
class CPadChangeCursor
{
public:
    // The window may be null, as for a control not yet in one; both cursor changes are then
    // skipped.
    explicit CPadChangeCursor(IRootWindow* window) : mWindow(window)
    {
        if (mWindow != nullptr)
            mWindow->SetCursor(GetNamedCursor(L"UI_CURSOR_WAIT"));
    }
    ~CPadChangeCursor()
    {
        if (mWindow != nullptr)
            mWindow->SetCursor(GetNamedCursor(L"UI_CURSOR_ARROW"));
    }
    // Not copyable: a copy's destructor would put the arrow back while the original scope is still
    // running.
    CPadChangeCursor(const CPadChangeCursor&) = delete;
    CPadChangeCursor& operator=(const CPadChangeCursor&) = delete;

private:
    IRootWindow* mWindow;
};

// Takes the dropper out of the hit test for the scope, so the lookup finds what lies below it.
class CHitTestExclusion
{
public:
    // The flag is set to false at the end, not restored to an earlier value, so two of these must
    // not be nested on one control.
    explicit CHitTestExclusion(LControl& control) : mControl(control) { mControl.SetHitTestExcluded(true); }
    ~CHitTestExclusion() { mControl.SetHitTestExcluded(false); }
    CHitTestExclusion(const CHitTestExclusion&) = delete;
    CHitTestExclusion& operator=(const CHitTestExclusion&) = delete;

private:
    LControl& mControl;
};

// The key word of Space pressed without modifiers.
constexpr uint32_t kSpacePress = KeyCode::KeyDownBit | (VK_SPACE << KeyCode::VirtualKeyShift);

} // namespace

HRESULT LKitEditorTabControl::Initialize()
{
    const HRESULT result = LTabControl::Initialize();
    if (FAILED(result))
        return result;
    // A key the focused pad does not take travels up to the button holder, which offers it to its
    // listeners before the shortcuts.
    const RCPtr<LControl> first = GetTabButton(0);
    // The holder is reached as the parent of the first button. With no buttons there is nothing to
    // listen to, and initialization still succeeds.
    if (LControl* holder = first ? first->GetParent() : nullptr)
        GetHandlerMap().AddHandler(static_cast<HandlerMap::HandlerFunction>(&LKitEditorTabControl::OnPadKey),
                                   RCPtr<LNotificationDistributor>(holder), NID_SIBLING_KEY);
    return result;
}

HRESULT LKitEditorTabControl::OnPadKey(const RCPtr<LNotificationDistributor>&,
                                       const ConstRCPtr<LNotification>& notification)
{
    // The whole key word is compared, so Space with a modifier bit set, or its release, is left
    // for others.
    const auto* key = dynamic_cast<const LSiblingKeyParam*>(notification->GetParam().Get());
    if (key == nullptr || key->mKey.mCode != kSpacePress)
        return 1;
    // Only a pad's own key: the focused control must be one of the tab buttons.
    const RCPtr<LButton> pad = RCPtr<LButton>::CastFrom(key->mSource);
    const int index = pad ? FindTab(pad->GetName()) : -1;
    // A control elsewhere could carry a pad's name, so the button found under that name must also
    // be the very control that sent the key. Disabled pads are passed over.
    if (index < 0 || GetTabButton(index).Get() != pad.Get() || !pad->IsEnabled(true))
        return 1;
    // Clears the mark before the click to claim the key; the early returns above leave it as it
    // was, so the key can travel on.
    key->mUnhandled = 0;
    // The click a pointer gives, at once: the pad is chosen before the next key arrives.
    pad->OnLeftClick(LMouseButtonParam::Create({0, 0}, 0, kMouseButtonLeft, 0));
    return 1;
}

// --- Pages -----------------------------------------------------------------------------------------

RCPtr<LKitInstrumentPanel> LKitEditorTabControl::GetKitInstrumentPanel() const
{
    // Calls the base class's GetPage on purpose. The override asks GetSelectedPage, which comes
    // back here, so with pad 0 selected an unqualified call would recurse without end.
    return RCPtr<LKitInstrumentPanel>::CastFrom(LTabControl::GetPage(0));
}

RCPtr<LControl> LKitEditorTabControl::GetSelectedPage() const
{
    const RCPtr<LKitInstrumentPanel> panel = GetKitInstrumentPanel();
    const int selected = GetSelectedIndex();
    // The negative test comes before the cast, which would turn -1 into a huge unsigned pad
    // number.
    if (!panel || selected < 0 || panel->GetPad() != static_cast<uint32_t>(selected))
        return nullptr;
    return RCPtr<LControl>(panel.Get());
}

RCPtr<LControl> LKitEditorTabControl::GetPage(int index) const
{
    // Without a selection both indices could be -1 and compare equal; the first test keeps that
    // from counting as a match.
    return index >= 0 && index == GetSelectedIndex() ? GetSelectedPage() : nullptr;
}

RCPtr<LControl> LKitEditorTabControl::GetPageByName(const String& name) const
{
    return GetPage(FindTab(name));
}

// --- Choosing a pad --------------------------------------------------------------------------------

void LKitEditorTabControl::OnTabSelected(int index)
{
    LControl* parent = GetParent();
    // A negative index means no pad: the panel keeps the block it had and nothing is requested.
    if (!IsCreated() || parent == nullptr || !parent->IsCreated() || index < 0)
        return;
    CPadChangeCursor cursor(GetRootWindow());
    const RCPtr<LKitInstrumentPanel> panel = GetKitInstrumentPanel();
    if (!panel)
        return;
    // The call is qualified because the panel is a control as well and has a parent in that tree
    // too. The kit is wanted here, the parent in the module tree.
    const RCPtr<LParameterizedModule> kit = panel->LParameterizedModule::GetParent();
    if (!kit)
        return;
    // For index 2 this is the kit's first id + kPadsOffset + 2 * kPadSpan.
    const int32_t first = PadFirstParamID(kit->GetFirstParamID(), index);
    // The panel moves to the new ids before the request goes out, so the answers find it already
    // listening on them. Without an engine it still moves, but no values are requested.
    panel->SetFirstParamID(kit.Get(), first, static_cast<uint32_t>(index));
    if (const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance())
        engine->RequestParamValues(ParamDescriptors(ParamRange{first, kRequestedParamCount}));
    PreviewLayerA(*panel);
}

void LKitEditorTabControl::PreviewLayerA(LKitInstrumentPanel& panel)
{
    // A pad page without its layer A panel previews nothing.
    if (const auto layerA = RCPtr<LLayerPanel>::CastFrom(panel.GetLayerControl(0)))
        layerA->PlayLayer();
}

// --- Dropping an instrument on a pad ------------------------------------------------------------

RCPtr<LControl> LKitEditorTabControl::GetTabButtonUnderMouse() const
{
    IRootWindow* window = GetRootWindow();
    if (window == nullptr)
        return nullptr;
    // The hit control is compared by address with each button, so a hit on some other control
    // gives null even if it lies over a pad.
    const LControl* under = window->HitTest(window->GetCursorPosition(), false, nullptr);
    if (under == nullptr)
        return nullptr;
    for (unsigned i = 0; i < GetTabCount(); ++i)
    {
        RCPtr<LControl> button = GetTabButton(static_cast<int>(i));
        if (button.Get() == under)
            return button;
    }
    return nullptr;
}

RCPtr<LControl> LKitEditorTabControl::GetTabButtonUnderMouse(LControl& dropper) const
{
    // The exclusion lives until the lookup's result has been formed. Without it the dropper, which
    // follows the pointer, would be the control found.
    CHitTestExclusion exclusion(dropper);
    return GetTabButtonUnderMouse();
}

void LKitEditorTabControl::ShowDropLooks(const LControl* underMouse)
{
    // Every button is written on each call, which also clears the look of the one the pointer has
    // just left. With pad 3 current and the pointer on pad 5, pad 3 gets 7, pad 5 gets 1 and the
    // rest 0; with the pointer on pad 3 itself, it gets 8.
    for (unsigned i = 0; i < GetTabCount(); ++i)
    {
        const RCPtr<LControl> button = GetTabButton(static_cast<int>(i));
        const bool current = button->GetValue() != 0;
        int look = current ? kLookCurrent : kLookPlain;
        if (button.Get() == underMouse)
            look = current ? kLookDropHereCurrent : kLookDropHere;
        button->SetLookOpacity(look, 1.0f, true);
    }
}

bool LKitEditorTabControl::CanAcceptDrop(LControl* dragged)
{
    auto* dropper = dynamic_cast<LFileDropper*>(dragged);
    if (dropper == nullptr)
        return false;
    const RCPtr<LControl> button = GetTabButtonUnderMouse(*dropper);
    // Runs before the answer and also with null, so moving off the pads takes the drop looks away.
    ShowDropLooks(button.Get());
    return button != nullptr;
}

HRESULT LKitEditorTabControl::AcceptDrop(LControl* dragged)
{
    auto* dropper = dynamic_cast<LFileDropper*>(dragged);
    if (dropper == nullptr)
        return E_FAIL;
    const RCPtr<LControl> button = GetTabButtonUnderMouse(*dropper);
    if (!button)
        return 0;
    // The last argument of the load below is layer index 0, the same index PreviewLayerA uses for
    // layer A.
    const int pad = FindTab(button->GetName());
    if (const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance())
        engine->LoadInstrumentIntoKitLayer(dropper->GetFilePath(), static_cast<uint32_t>(pad), 0);
    button->SetLookOpacity(kLookDropHere, 1.0f, true);
    return 0;
}

} // namespace NB
