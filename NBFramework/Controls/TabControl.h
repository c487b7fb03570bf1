#pragma once
// NB::LTabControl: a panel that pairs a row of tab buttons (the children of its child
// "buttonHolder") with a stack of pages (the children of "pageHolder", one per tab in the same
// insertion order) and shows the page of the selected tab. A tab is known by its button's name.
// Clicking a tab button selects its tab; the tab buttons' own values and looks are the skin's
// business (radio buttons keep the chosen one pressed).
//
// Index i of a tab is the i-th child of the button holder in insertion order, except in
// SelectTabByIndex, which counts in tab order. A page holder with fewer pages than tabs is
// tolerated: the extra tabs have no page, and selecting one shows none.
//
// Only LButton children of the button holder are subscribed, and SelectTabByIndex refuses the
// others, though they count as tabs for indexes and names.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Panel.h"

namespace NB
{

// Sent by SelectTab, synchronously through the tab control's own distributor, with the selected
// page (empty when the name matches no tab or the tab has no page).
constexpr wchar_t NID_TAB_SELECTED[] = L"NID_TAB_SELECTED";

class LTabControl : public LPanel
{
public:
    LTabControl(LControl* parent, const String& name) : LPanel(parent, name) {}

    // --- Creation ---
    // The base's rebuild; a live tab control then selects its tab again, so that the page
    // visibility the new skin sets follows the selection.
    HRESULT BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor) override;
    // Finds the holders, selects the first tab in tab order and subscribes the tab buttons'
    // clicks. E_FAIL when the panel's Initialize or the first selection fails (then no tab button
    // is subscribed); else 0.
    HRESULT Initialize() override;

    // --- Tabs and pages ---
    // The number of children of the button holder; 0 without one.
    virtual unsigned GetTabCount() const;
    // The index of the last tab button of that name; -1 when none or without a button holder.
    virtual int FindTab(const String& name) const;
    virtual int GetSelectedIndex() const { return FindTab(mSelectedTabName); }
    // The page of the selected tab; empty when no tab is selected or the tab has no page.
    virtual RCPtr<LControl> GetSelectedPage() const;
    virtual const String& GetSelectedTabName() const { return mSelectedTabName; }
    // The page of the tab of that name; empty when there is no such tab or page.
    virtual RCPtr<LControl> GetPageByName(const String& name) const;
    // The page at a tab index; empty for an index not below the number of tabs or of pages.
    virtual RCPtr<LControl> GetPage(int index) const;
    virtual RCPtr<LControl> GetTabButtonByName(const String& name) const;
    // Empty for an index not below the number of tabs.
    virtual RCPtr<LControl> GetTabButton(int index) const;

    // --- Selection ---
    // Hides every other page, stores the name (also one that no tab has), calls OnTabSelected,
    // shows the tab's page and sends "NID_TAB_SELECTED". 0; E_FAIL (nothing changes) without a
    // button holder or a page holder. Selecting the selected tab again runs every step again.
    virtual HRESULT SelectTab(const String& name);
    // SelectTab with the name of the tab button at that position in tab order; E_FAIL without a
    // button holder, for an index not below the number of tabs, or when that child is no LButton.
    virtual HRESULT SelectTabByIndex(int index);

protected:
    // Called by SelectTab between hiding the other pages and showing the new one; index -1 when
    // no tab has the name.
    virtual void OnTabSelected(int index) {}

private:
    HRESULT OnTabClick(const RCPtr<LNotificationDistributor>& source,
                       const ConstRCPtr<LNotification>& notification);
    // The child of holder at an insertion index; empty without a holder or for an index not below
    // its count.
    static RCPtr<LControl> ChildAt(const RCPtr<LControl>& holder, int index);

    RCPtr<LControl> mButtonHolder;
    RCPtr<LControl> mPageHolder;
    String mSelectedTabName;
};

} // namespace NB
