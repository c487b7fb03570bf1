#pragma once
// NB::LMenuItemUpdater: how a menu reaches the control that decides its items' states before it
// opens (LControl::QueryMenuItemState). The control creates it on first request and keeps it; the
// updater's reference back to the control is one of the control's internal references, which the
// control drops (ClearControl) when it is taken apart, so a menu that outlives the control finds no
// control instead of a freed one.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/MenuDescriptor.h"

namespace NB
{

class LControl;

class LMenuItemUpdater : public virtual LRefCountedObject
{
public:
    // An updater for control (may be null). The caller accounts for the reference as it needs.
    static RCPtr<LMenuItemUpdater> Create(LControl* control);

    // Null once the control has let go.
    LControl* GetControl() const;
    void ClearControl();

    // The control's QueryMenuItemState for item index of menu: 0 when it answered, 1 when it left
    // the state alone; E_FAIL without a control.
    HRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, int index, const String& notificationId,
                               MenuItemState& state) const;

    ~LMenuItemUpdater() override;

private:
    explicit LMenuItemUpdater(LControl* control);

    RCPtr<LControl> mControl;
};

} // namespace NB
