/*
 * Carries values between controls and parameters in both directions and keeps no state between
 * calls. A user's change is read by ReadHeld, then rounded, narrowed and queued by
 * QueueParamValue; an engine value is decoded and set on the control by ShowHeld. Reading and
 * showing a control need the same SettingHold, or the number changes its meaning on the way.
 */
#include "Panel/UI/MirrorBinding.h"

#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "Panel/UI/DriverCommon/MainControl.h"

#include <cmath>

namespace MirrorBindings
{

// Rounds first and narrows after: -12.5 becomes -13. Values outside the width wrap rather than
// clamp, so 300 as UInt8 becomes 44.
NB::Variant ToParamValue(double value, ParamWidth width)
{
    const long long whole = std::llround(value);
    switch (width)
    {
    case ParamWidth::UInt8:
        return NB::Variant(static_cast<uint8_t>(whole));
    case ParamWidth::Int8:
        return NB::Variant(static_cast<int8_t>(whole));
    case ParamWidth::UInt16:
        return NB::Variant(static_cast<uint16_t>(whole));
    case ParamWidth::Int16:
        return NB::Variant(static_cast<int16_t>(whole));
    }
    return NB::Variant();
}

double FromParamValue(const NB::Variant& value, ParamWidth width)
{
    switch (width)
    {
    case ParamWidth::UInt8:
        return value.ToUInt8();
    case ParamWidth::Int8:
        return value.ToInt8();
    case ParamWidth::UInt16:
        return value.ToUInt16();
    case ParamWidth::Int16:
        return value.ToInt16();
    }
    return 0;
}

NB::LMainControl* FindMainControl(NB::LControl& panel)
{
    const NB::RCPtr<NB::LControl> top = panel.GetTopLevelControl();
    // The raw pointer holds no reference once top is gone, so use it only while the control tree
    // is alive.
    return dynamic_cast<NB::LMainControl*>(top.Get());
}

bool QueueParamValue(NB::LControl& panel, int32_t id, double value, ParamWidth width)
{
    NB::LMainControl* main = FindMainControl(panel);
    if (main == nullptr)
        return false;
    main->QueueParamChange(NB::ParamDescriptor(id), ToParamValue(value, width));
    return true;
}

double ReadHeld(const NB::LControl& control, SettingHold hold)
{
    switch (hold)
    {
    case SettingHold::RangeValue:
        // GetValue is the normalized position: 0.75 on a linear range of -50 to 50 reads as 25.
        return control.NormalizedToValue(control.GetValue());
    case SettingHold::Position:
        return control.GetValue();
    case SettingHold::SelectedIndex:
        // The cast is unchecked, so this hold is valid only for a combo box.
        return static_cast<const NB::LComboBox&>(control).GetSelectedIndex();
    }
    return 0;
}

void ShowHeld(NB::LControl& control, SettingHold hold, ParamWidth width, const NB::Variant& value)
{
    const double shown = FromParamValue(value, width);
    switch (hold)
    {
    case SettingHold::RangeValue:
        control.SetRangeValue(shown);
        break;
    case SettingHold::Position:
        control.SetValue(shown);
        break;
    case SettingHold::SelectedIndex:
        // Showing "no item" needs a signed width: 0xFF is -1 as Int8 but 255 as UInt8.
        static_cast<NB::LComboBox&>(control).SetSelectedIndex(static_cast<int32_t>(shown));
        break;
    }
}

const wchar_t* ChangeNotificationOf(SettingHold hold)
{
    return hold == SettingHold::SelectedIndex ? NB::NID_SELECTION_CHANGE : NB::NID_VALUE_CHANGE;
}

} // namespace MirrorBindings
