/*
 * Passes a menu's question about an item's state on to the control it holds by counted reference,
 * and answers E_FAIL once ClearControl has emptied that reference.
 */
#include "NBFramework/ControlBase/MenuItemUpdater.h"

#include "NBFramework/ControlBase/Control.h"

namespace NB
{

RCPtr<LMenuItemUpdater> LMenuItemUpdater::Create(LControl* control)
{
    return RCPtr<LMenuItemUpdater>(new LMenuItemUpdater(control));
}

LMenuItemUpdater::LMenuItemUpdater(LControl* control) : mControl(control) {}

LMenuItemUpdater::~LMenuItemUpdater() = default;

LControl* LMenuItemUpdater::GetControl() const { return mControl.Get(); }

void LMenuItemUpdater::ClearControl() { mControl.Reset(); }

HRESULT LMenuItemUpdater::QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, int index,
                                             const String& notificationId, MenuItemState& state) const
{
    // Tested on each call, since ClearControl may empty the link while a menu still holds this
    // updater.
    if (!mControl)
        return E_FAIL;
    return mControl->QueryMenuItemState(menu, index, notificationId, state);
}

} // namespace NB
