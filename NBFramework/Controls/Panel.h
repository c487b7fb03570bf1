#pragma once
// NB::LPanel: the framework's container control, which takes part in keyboard handling as a group.
// A key that none of its controls handled climbs through it: its listeners ("NID_SIBLING_KEY")
// are offered the key, then the panel above, and the top panel hands it to the application's
// shortcuts. The keys a parent offers to its listeners reach the listeners inside the panel too, so
// a shortcut of a control in a nested panel works from anywhere in the panel around it. Tab moves
// through nested panels in tab order: an inner panel never wraps around, the panel around it
// continues; only the top panel cycles.
//
// Until the scroll view is in the framework the panel builds directly on LControl; once it is,
// LPanel derives from LScrollView, Initialize calls LScrollView::Initialize, and nothing else here
// changes.
//
// Threads: UI thread only.

#include "NBFramework/Controls/ScrollView.h"

namespace NB
{

class LPanel : public LScrollView
{
public:
    LPanel(LControl* parent, const String& name) : LScrollView(parent, name) {}

    // --- Creation ---
    // The base's failure unchanged; a panel with a parent then listens to its parent's
    // "NID_SIBLING_KEY": E_FAIL when it cannot, else the base's result.
    HRESULT Initialize() override;

    // --- Keys ---
    // A key a child did not handle: the panel's listeners, then the parent's BubbleKey with the
    // panel added to the route; a top panel gives it to the application's shortcuts. 0 when
    // someone took the key, else what the next level answers.
    HRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    // Moves the focus to the next control after the key's route end in tab order (before it with
    // Shift), looking into nested panels; at the end of the panel, or for Ctrl+Tab, the panel is
    // added to the route and the parent goes on. 0 when the focus moved; 1 when the key ended at
    // a top panel; else the parent's answer.
    HRESULT OnTabKey(const RCPtr<LKeyParam>& key) override;
    // As LControl's, except that a panel inside another never wraps: null where the tab order
    // would go round to the other end.
    LControl* GetNextTabStop(LControl* child, bool backwards) const override;

private:
    // The parent offers a key to its listeners: the panel offers it to its own, marks it handled
    // when one took it, and otherwise tries its own "LHK" shortcuts.
    HRESULT OnParentSiblingKey(const RCPtr<LNotificationDistributor>& source,
                               const ConstRCPtr<LNotification>& notification);
    // The focus moved to a control after start (before it when backwards).
    bool FocusNextTabStop(LControl* start, bool backwards);
};

} // namespace NB
