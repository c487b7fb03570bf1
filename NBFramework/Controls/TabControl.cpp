/*
 * Pairs tab buttons with pages by equal child index and remembers only the selected name, from
 * which the index and page are looked up at each query. Initialize finds both holders, makes the
 * first selection and then subscribes the buttons. Clicks, selection by index and a skin rebuild
 * all end in SelectTab, which fixes the order of hiding, storing, showing and notifying.
 */
#include "NBFramework/Controls/TabControl.h"

#include "NBFramework/Controls/Button.h"

namespace NB
{

HRESULT LTabControl::BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor)
{
    const HRESULT result = LPanel::BuildFromSkin(descriptor);
    if (IsCreated())
    {
        // A copy: SelectTab stores the name it is given.
        const String selected = mSelectedTabName;
        SelectTab(selected);
    }
    return result;
}

HRESULT LTabControl::Initialize()
{
    if (FAILED(LPanel::Initialize()))
        return E_FAIL;
    mButtonHolder = GetSubControl(L"buttonHolder");
    mPageHolder = GetSubControl(L"pageHolder");
    const HRESULT result = SelectTabByIndex(0);
    // Success also proves that mButtonHolder is not null, which the loop below relies on.
    if (FAILED(result))
        return result;
    const auto onClick = static_cast<HandlerMap::HandlerFunction>(&LTabControl::OnTabClick);
    // Only buttons select: a label or picture in the holder counts as a tab but is not one to click.
    const ChildControlList& buttons = mButtonHolder->GetChildren();
    for (int i = 0; i < buttons.GetCount(); ++i)
        if (LButton* const button =
                dynamic_cast<LButton*>(buttons.GetAt(i, ChildControlList::kInsertionOrder)))
            GetHandlerMap().AddHandler(onClick, RCPtr<LNotificationDistributor>(button), NID_LEFT_CLICK);
    return result;
}

// --- Tabs and pages ----------------------------------------------------------------------------------

RCPtr<LControl> LTabControl::ChildAt(const RCPtr<LControl>& holder, int index)
{
    // Accepting -1 lets callers pass FindTab's result straight in: an unknown name yields an empty
    // pointer.
    if (holder == nullptr || index < 0 || index >= holder->GetChildren().GetCount())
        return nullptr;
    return RCPtr<LControl>(holder->GetChildren().GetAt(index, ChildControlList::kInsertionOrder));
}

unsigned LTabControl::GetTabCount() const
{
    return mButtonHolder != nullptr ? static_cast<unsigned>(mButtonHolder->GetChildren().GetCount()) : 0;
}

int LTabControl::FindTab(const String& name) const
{
    if (mButtonHolder == nullptr)
        return -1;
    // From the last: of two buttons with one name, the later one wins.
    const ChildControlList& buttons = mButtonHolder->GetChildren();
    for (int i = buttons.GetCount() - 1; i >= 0; --i)
        if (buttons.GetAt(i, ChildControlList::kInsertionOrder)->GetName() == name)
            return i;
    return -1;
}

RCPtr<LControl> LTabControl::GetSelectedPage() const { return ChildAt(mPageHolder, GetSelectedIndex()); }

RCPtr<LControl> LTabControl::GetPageByName(const String& name) const
{
    return ChildAt(mPageHolder, FindTab(name));
}

RCPtr<LControl> LTabControl::GetPage(int index) const
{
    // The tab count is tested as well as the page count: with 3 tabs and 4 pages, index 3 gives
    // null.
    return index >= 0 && static_cast<unsigned>(index) < GetTabCount() ? ChildAt(mPageHolder, index) : nullptr;
}

RCPtr<LControl> LTabControl::GetTabButtonByName(const String& name) const
{
    return ChildAt(mButtonHolder, FindTab(name));
}

RCPtr<LControl> LTabControl::GetTabButton(int index) const { return ChildAt(mButtonHolder, index); }

// --- Selection -----------------------------------------------------------------------------------------

HRESULT LTabControl::SelectTab(const String& name)
{
    if (mButtonHolder == nullptr || mPageHolder == nullptr)
        return E_FAIL;
    const int index = FindTab(name);
    // The chosen page is left out, so selecting it again does not hide it in between. An unknown
    // name gives -1, which matches no i, and the page of every tab is hidden.
    for (int i = static_cast<int>(GetTabCount()) - 1; i >= 0; --i)
    {
        const RCPtr<LControl> page = GetPage(i);
        if (page != nullptr && i != index)
            page->SetVisible(false);
    }
    // Stored before OnTabSelected, so an override that asks for the selected tab gets the new one.
    mSelectedTabName = name;
    OnTabSelected(index);
    if (const RCPtr<LControl> page = GetPage(index))
        page->SetVisible(true);
    // Sent last, so listeners find the page visibility already settled.
    Send(NID_TAB_SELECTED, GetSelectedPage());
    return 0;
}

HRESULT LTabControl::SelectTabByIndex(int index)
{
    if (mButtonHolder == nullptr || index < 0 || index >= mButtonHolder->GetChildren().GetCount())
        return E_FAIL;
    // The name links the two orders: if B was inserted second but comes first in tab order, index
    // 0 here selects B, whose FindTab index is 1.
    LControl* const tab = mButtonHolder->GetChildren().GetAt(index, ChildControlList::kTabOrder);
    // A label or picture among the tabs is not one to select.
    if (dynamic_cast<LButton*>(tab) == nullptr)
        return E_FAIL;
    return SelectTab(tab->GetName());
}

HRESULT LTabControl::OnTabClick(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>&)
{
    if (const auto* button = dynamic_cast<LControl*>(source.Get()))
        SelectTab(button->GetName());
    return 0;
}

} // namespace NB
