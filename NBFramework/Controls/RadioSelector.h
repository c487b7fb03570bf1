#pragma once
// NB::LRadioSelector: makes the buttons among its children one choice and reports it as an index.
// The buttons keep the choice exclusive themselves (radio buttons switch their radio siblings off,
// LButton); the selector only watches them and raises "NID_SELECTION_CHANGE" with the index of the
// button that came on. The chosen button is the first child, in insertion order, that is a button
// with a value of exactly 1; the index counts every child, buttons or not. Buttons added after
// Initialize are not watched.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>

namespace NB
{

// Raised as "NID_SELECTION_CHANGE" (NotificationParams.h) with an LHolder<unsigned> holding the index
// of the chosen button.
class LRadioSelector : public LControl
{
public:
    // What GetSelectedIndex answers when no button is on.
    static constexpr uint32_t kNoSelection = 0xFFFFFFFF;

    LRadioSelector(LControl* parent, const String& name) : LControl(parent, name) {}

    // The index among all children of the first button whose value is exactly 1; kNoSelection.
    uint32_t GetSelectedIndex() const;

    // Subscribes to "NID_VALUE_CHANGE" of every button child; throws the failed-result error when a
    // subscription fails. The base's result.
    HRESULT Initialize() override;

private:
    HRESULT OnButtonValueChanged(const RCPtr<LNotificationDistributor>& source,
                                 const ConstRCPtr<LNotification>& notification);
};

} // namespace NB
