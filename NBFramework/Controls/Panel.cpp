#include "NBFramework/Controls/Panel.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/System/GlobalHotKeyManager.h"

namespace NB
{

HRESULT LPanel::Initialize()
{
    const HRESULT result = LScrollView::Initialize();
    if (FAILED(result) || GetParent() == nullptr)
        return result;
    HandlerMap& handlers = GetHandlerMap();
    const RCPtr<LNotificationDistributor> parent(GetParent());
    // LControl binds its "LHK" handler to the same pair when the panel has local shortcuts; a pair
    // keeps one handler, so the panel's takes its place and serves those shortcuts itself.
    handlers.RemoveHandler(parent, NID_SIBLING_KEY);
    const auto onSiblingKey = static_cast<HandlerMap::HandlerFunction>(&LPanel::OnParentSiblingKey);
    if (FAILED(handlers.AddHandler(onSiblingKey, parent, NID_SIBLING_KEY)))
        return E_FAIL;
    return result;
}

// --- Keys -----------------------------------------------------------------------------------------

HRESULT LPanel::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (key == nullptr)
        return E_INVALIDARG;
    if (!OfferSiblingKey(key))
        return 0;
    if (LControl* parent = GetParent())
    {
        key->mRoute.emplace_back(this);
        return parent->BubbleKey(key);
    }
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    LGlobalHotKeyManager* shortcuts = app != nullptr ? app->GetHotKeyManager().Get() : nullptr;
    return shortcuts != nullptr ? shortcuts->ProcessKey(key->mKey) : 1;
}

HRESULT LPanel::OnTabKey(const RCPtr<LKeyParam>& key)
{
    if (key == nullptr)
        return E_INVALIDARG;
    const uint32_t code = key->mKey.mCode;
    const bool backwards = (code & KeyCode::ShiftBit) != 0;
    // Ctrl+Tab skips the search inside panels and only climbs.
    if ((code & KeyCode::CtrlBit) == 0 && FocusNextTabStop(key->GetRouteEnd(), backwards))
        return 0;
    key->mRoute.emplace_back(this);
    LControl* parent = GetParent();
    return parent != nullptr ? parent->OnTabKey(key) : 1;
}

bool LPanel::FocusNextTabStop(LControl* start, bool backwards)
{
    LControl* candidate = GetNextTabStop(start, backwards);
    while (candidate != nullptr && candidate != start)
    {
        if (candidate->IsFocusable() || candidate->CanReceiveFocus())
        {
            candidate->SetFocus(!backwards);
            return true;
        }
        // A start that was hidden or disabled meanwhile is not among the stops any more, so the
        // walk could never come back to it.
        if (!start->IsActive())
            start = candidate;
        candidate = GetNextTabStop(candidate, backwards);
    }
    return false;
}

LControl* LPanel::GetNextTabStop(LControl* child, bool backwards) const
{
    LControl* next = LScrollView::GetNextTabStop(child, backwards);
    if (next == nullptr || GetParent() == nullptr)
        return next;
    const int from = FindChildIndex(child, ChildControlList::kTabOrder);
    const int to = FindChildIndex(next, ChildControlList::kTabOrder);
    const bool onward = backwards ? to < from : to > from;
    return onward ? next : nullptr;
}

HRESULT LPanel::OnParentSiblingKey(const RCPtr<LNotificationDistributor>& source,
                                   const ConstRCPtr<LNotification>& notification)
{
    const auto* offered = dynamic_cast<const LSiblingKeyParam*>(notification->GetParam().Get());
    if (offered == nullptr)
        return 0;
    if (!OfferSiblingKey(LKeyParam::Create(offered->mKey)))
    {
        offered->mUnhandled = 0;
        return 0;
    }
    // A key that a listener inside already used does not also run the panel's own shortcut.
    return OnSiblingKey(source, notification);
}

} // namespace NB
