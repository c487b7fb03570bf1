// Keyboard focus and key routing of NB::LControl.
#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/Control.h"

#include <algorithm>
#include <limits>

namespace NB
{
namespace
{

constexpr uint32_t kTabVirtualKey = 9;

// A press of Tab as the operating-system window reports it, whatever the modifiers.
bool IsTabPress(const KeyCode& key)
{
    const uint32_t code = key.mCode;
    return (code & KeyCode::NoKeyBit) == 0 && (code & KeyCode::KeyDownBit) != 0 &&
           ((code & KeyCode::VirtualKeyMask) >> KeyCode::VirtualKeyShift) == kTabVirtualKey;
}

// The window's shortcuts, then the application's: 0 when one found a command, else 1.
HRESULT ProcessGlobalShortcuts(IRootWindow* window, const KeyCode& key)
{
    LGlobalHotKeyManager* windowKeys = window != nullptr ? window->GetShortcutManager() : nullptr;
    if (windowKeys != nullptr && windowKeys->ProcessKey(key) != 1)
        return 0;
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app == nullptr || app->GetHotKeyManager() == nullptr)
        return 1;
    return app->GetHotKeyManager()->ProcessKey(key);
}

} // namespace

// --- Who may hold the focus -------------------------------------------------------------------

bool LControl::AncestorsAllowFocus() const
{
    if (mParent == nullptr || mFocusBarrier)
        return true;
    for (const LControl* control = mParent.Get(); control != nullptr; control = control->mParent.Get())
    {
        if (control->mNotFocusable)
            return false;
        if (control->mFocusBarrier)
            break;
    }
    return true;
}

bool LControl::IsFocusable() const
{
    return IsActive() && !mNotFocusable && !CanReceiveFocus() && AncestorsAllowFocus();
}

bool LControl::TakesFocus() const
{
    // IsFocusable asks CanReceiveFocus again; asking it once keeps the walk over a subtree linear
    // instead of doubling at every level.
    if (CanReceiveFocus())
        return true;
    return IsActive() && !mNotFocusable && AncestorsAllowFocus();
}

bool LControl::CanReceiveFocus() const
{
    if (mNotFocusable || !IsActive())
        return false;
    for (int i = mChildren.GetCount() - 1; i >= 0; --i)
        if (mChildren.GetAt(i, ChildControlList::kInsertionOrder)->TakesFocus())
            return true;
    return false;
}

void LControl::SetNotFocusable(bool notFocusable)
{
    const int32_t tabStop = mLayout != nullptr ? mLayout->GetTabStop() : 0;
    const bool signAgrees = mLayout == nullptr || (notFocusable ? tabStop < 0 : tabStop >= 0);
    if (notFocusable == mNotFocusable && signAgrees)
        return;
    mNotFocusable = notFocusable;
    if (!signAgrees)
        mLayout->SetTabStop(notFocusable ? (tabStop == 0 ? -1 : -tabStop) : -tabStop);
    if (mParent == nullptr)
        return;
    mParent->mChildren.Touch();
    const bool takes = TakesFocus();
    if (takes && mParent->mHasFocus)
        SetFocus(true);
    else if (!takes && mHasFocus)
        mParent->SetFocus(true);
}

// --- Child lookups in tab order ---------------------------------------------------------------

LControl* LControl::GetNextTabStop(LControl* child, bool backwards) const
{
    const int count = mChildren.GetCount();
    const int index = child != nullptr ? mChildren.FindIndex(child, ChildControlList::kTabOrder) : -1;
    if (index < 0)
        return nullptr;
    const int step = backwards ? count - 1 : 1;
    // The last step comes back to child itself: the answer when no other child is active.
    for (int i = 1, at = index; i <= count; ++i)
    {
        at = (at + step) % count;
        LControl* candidate = mChildren.GetAt(at, ChildControlList::kTabOrder);
        if (candidate->IsActive())
            return candidate;
    }
    return nullptr;
}

LControl* LControl::GetFirstFocusableChild() const
{
    // Walking the tab order directly finds what a walk with GetNextTabStop finds (it only skips
    // inactive children, which cannot take the focus), and ends even when the start is inactive.
    for (int i = 0; i < mChildren.GetCount(); ++i)
        if (mChildren.GetAt(i, ChildControlList::kTabOrder)->TakesFocus())
            return mChildren.GetAt(i, ChildControlList::kTabOrder);
    return nullptr;
}

LControl* LControl::GetLastFocusableChild() const
{
    for (int i = mChildren.GetCount() - 1; i >= 0; --i)
        if (mChildren.GetAt(i, ChildControlList::kTabOrder)->TakesFocus())
            return mChildren.GetAt(i, ChildControlList::kTabOrder);
    return nullptr;
}

LControl* LControl::GetFocusedChild() const
{
    for (int i = mChildren.GetCount() - 1; i >= 0; --i)
    {
        LControl* child = mChildren.GetAt(i, ChildControlList::kInsertionOrder);
        if (child->mHasFocus || child->mContainsFocus)
            return child;
    }
    return nullptr;
}

// --- Moving the focus -------------------------------------------------------------------------

HRESULT LControl::SetFocus(bool forward)
{
    IRootWindow* window = GetRootWindow();
    LControl* current = window != nullptr ? window->GetFocusControl() : nullptr;
    if (!mHasFocus && current != nullptr && !current->CanLoseFocus())
        return E_FAIL;
    if (mHasFocus && IsFocusable())
        return 0;

    if (CanReceiveFocus())
    {
        LControl* target = nullptr;
        if (mContainsFocus)
        {
            LControl* focused = GetFocusedChild();
            if (focused == nullptr)
                return E_FAIL;
            if (focused->TakesFocus())
                return focused->SetFocus(forward);
        }
        target = forward ? GetFirstFocusableChild() : GetLastFocusableChild();
        return target != nullptr ? target->SetFocus(forward) : E_FAIL;
    }

    if (IsFocusable())
    {
        // The old branch is told before the window learns the new focus control, so that its
        // ClearFocusControl cannot undo this control's SetFocusControl.
        bool cleared = true;
        mHasFocus = true;
        if (mContainsFocus)
        {
            mContainsFocus = false;
            LControl* focused = GetFocusedChild();
            cleared = focused != nullptr && focused->OnFocusLost() >= 0;
        }
        else if (mParent != nullptr)
        {
            cleared = mParent->OnChildFocused(this);
        }
        if (window != nullptr)
            window->SetFocusControl(this);
        UpdateConditions();
        return cleared ? 0 : E_FAIL;
    }

    // Neither this control nor a child may hold the focus: it goes to the top control, provided
    // the window has it. A top control that cannot hold it either has nowhere to send it.
    const RCPtr<LControl> top = GetTopLevelControl();
    if (mHasFocus || top.Get() == this)
        return E_FAIL;
    if (top->mHasFocus || top->mContainsFocus)
        return top->SetFocus(true);
    return 1;
}

bool LControl::OnChildFocused(LControl* child)
{
    if (mContainsFocus)
    {
        for (int i = mChildren.GetCount() - 1; i >= 0; --i)
        {
            LControl* other = mChildren.GetAt(i, ChildControlList::kInsertionOrder);
            if (other != child && (other->mHasFocus || other->mContainsFocus))
                return other->OnFocusLost() >= 0;
        }
        return false;
    }
    mContainsFocus = true;
    if (mHasFocus)
    {
        mHasFocus = false;
        UpdateConditions();
        return true;
    }
    const bool cleared = mParent == nullptr || mParent->OnChildFocused(this);
    UpdateConditions();
    return cleared;
}

HRESULT LControl::OnFocusLost()
{
    if (mHasFocus)
    {
        mHasFocus = false;
        UpdateConditions();
        if (IRootWindow* window = GetRootWindow())
            window->ClearFocusControl();
        return 1;
    }
    mContainsFocus = false;
    LControl* focused = GetFocusedChild();
    const HRESULT result = focused != nullptr ? focused->OnFocusLost() : E_FAIL;
    UpdateConditions();
    return result >= 0 ? 1 : E_FAIL;
}

HRESULT LControl::RequestChildFocus(LControl*)
{
    if (!mNotFocusable && AncestorsAllowFocus())
        return SetFocus(true);
    return mParent != nullptr ? mParent->RequestChildFocus(this) : 1;
}

// --- Keys -------------------------------------------------------------------------------------

HRESULT LControl::OnKey(const RCPtr<LKeyParam>& key)
{
    if (key == nullptr || !IsActive())
        return 1;
    // A handler may take this control out of the tree.
    const RCPtr<LControl> self(this);
    const RCPtr<LSiblingKeyParam> own = LSiblingKeyParam::Create(key->mKey, self);
    SendNotification(this, NID_SIBLING_KEY, own);
    if (own->mUnhandled == 0)
        return 0;
    const HRESULT result = OnKeyDown(key);
    if (result != 1)
        return result;
    key->mRoute.emplace_back(this);
    if (IsTabPress(key->mKey))
        return mWantsTab ? 1 : HandTabUp(key);
    if (mParent != nullptr)
        return mParent->BubbleKey(key);
    return ProcessGlobalShortcuts(GetRootWindow(), key->mKey);
}

HRESULT LControl::HandTabUp(const RCPtr<LKeyParam>& key)
{
    if (mParent != nullptr)
        return mParent->OnTabKey(key);
    IRootWindow* window = GetRootWindow();
    return window != nullptr ? window->NavigateTab(key) : 1;
}

HRESULT LControl::OnSiblingKey(const RCPtr<LNotificationDistributor>&,
                               const ConstRCPtr<LNotification>& notification)
{
    const auto* key = dynamic_cast<const LSiblingKeyParam*>(notification->GetParam().Get());
    if (key == nullptr || !IsActive())
        return 1;
    const wchar_t* command = mLocalKeys.FindCommand(key->mKey);
    if (command == nullptr)
        return 1;
    key->mUnhandled = 0;
    SendNotification(this, command, notification->GetParam());
    return 1;
}

HRESULT LControl::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (!OfferSiblingKey(key))
        return 0;
    return ProcessGlobalShortcuts(GetRootWindow(), key->mKey);
}

bool LControl::OfferSiblingKey(const RCPtr<LKeyParam>& key)
{
    const RCPtr<LNotificationClientPool> pool = FindClientPool(InternNotificationName(NID_SIBLING_KEY));
    if (pool == nullptr || pool->GetClientCount() == 0)
        return true;
    std::vector<int32_t> order;
    OrderSiblingKeyClients(key, *pool, order);
    // The clients are held by identity: one that leaves during the walk shifts the indexes of the
    // others.
    std::vector<RCPtr<LNotificationReceiver>> clients;
    for (int32_t index : order)
        clients.push_back(pool->GetClientAt(index)->mClient);
    LControl* source = key->GetRouteEnd();
    const RCPtr<LSiblingKeyParam> param = LSiblingKeyParam::Create(key->mKey, RCPtr<LControl>(source));
    const ConstRCPtr<LNotification> notification = LNotification::Create(NID_SIBLING_KEY, param);
    const RCPtr<LNotificationDistributor> self(this);
    const LNotificationReceiver* sourceClient = source;
    for (auto it = clients.rbegin(); it != clients.rend(); ++it)
    {
        if (it->Get() == sourceClient)
            continue;
        const int32_t index = pool->FindClient(it->Get());
        if (index < 0)
            continue;
        pool->NotifyClientAt(self, index, notification);
        if (param->mUnhandled == 0)
            return false;
    }
    return true;
}

// The order, read from the last entry back, is: the children from the source back to the first
// focusable child (backward tab order), the children after the source from the last one back, the
// children ahead of the first focusable child from the last one back, and the clients that are not
// children, the latest registered first. So the sibling just before the source is asked first.
void LControl::OrderSiblingKeyClients(const RCPtr<LKeyParam>& key,
                                      const LNotificationDistributor::LNotificationClientPool& clients,
                                      std::vector<int32_t>& out) const
{
    struct Entry
    {
        int64_t position;
        bool focusableChild;
        int32_t index;
    };
    std::vector<Entry> entries;
    int64_t outsider = std::numeric_limits<int32_t>::min();
    for (int32_t i = 0; i < clients.GetClientCount(); ++i)
    {
        const auto* child = dynamic_cast<const LControl*>(clients.GetClientAt(i)->mClient.Get());
        const int tabIndex = child != nullptr && child->mParent.Get() == this
                                 ? FindChildIndex(child, ChildControlList::kTabOrder)
                                 : -1;
        if (tabIndex >= 0)
            entries.push_back({tabIndex, !child->mNotFocusable, i});
        else
            entries.push_back({outsider++, false, i});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.position < b.position; });

    const size_t count = entries.size();
    size_t endA = 0;
    while (endA < count && !entries[endA].focusableChild)
        ++endA;
    LControl* source = key != nullptr ? key->GetRouteEnd() : nullptr;
    const int sourceIndex = source != nullptr && source->mParent.Get() == this
                                ? FindChildIndex(source, ChildControlList::kTabOrder)
                                : -1;
    size_t startB = endA;
    while (startB < count && entries[startB].position <= sourceIndex)
        ++startB;
    for (size_t i = 0; i < endA; ++i)
        out.push_back(entries[i].index);
    for (size_t i = startB; i < count; ++i)
        out.push_back(entries[i].index);
    for (size_t i = endA; i < startB; ++i)
        out.push_back(entries[i].index);
}

HRESULT LControl::OnTabKey(const RCPtr<LKeyParam>& key)
{
    if (key == nullptr)
        return E_INVALIDARG;
    const uint32_t code = key->mKey.mCode;
    const bool backwards = (code & KeyCode::ShiftBit) != 0;
    if ((code & KeyCode::CtrlBit) != 0)
    {
        // Ctrl+Tab leaves the group: the parent moves on as for a plain Tab that may not wrap.
        const RCPtr<LKeyParam> tab =
            LKeyParam::Create(KeyCode::FromCodeWord(kTabVirtualKey | (backwards ? KeyCode::ShiftBit : 0)), 0);
        tab->mRoute.emplace_back(this);
        return HandTabUp(tab);
    }
    const bool wraps = key->mWrap != 0;
    LControl* start = key->GetRouteEnd();
    LControl* candidate = GetNextTabStop(start, backwards);
    for (;;)
    {
        bool leaves = candidate == nullptr || candidate == start;
        if (!leaves && !wraps)
        {
            const int from = FindChildIndex(start, ChildControlList::kTabOrder);
            const int to = FindChildIndex(candidate, ChildControlList::kTabOrder);
            leaves = backwards ? to >= from : to <= from;
        }
        if (leaves)
        {
            if (wraps)
                return 1;
            key->mRoute.emplace_back(this);
            return HandTabUp(key);
        }
        if (candidate->TakesFocus())
            return candidate->SetFocus(!backwards);
        if (!start->IsActive())
            start = candidate;
        candidate = GetNextTabStop(candidate, backwards);
    }
}

} // namespace NB
