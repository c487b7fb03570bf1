#pragma once
// The binding of a mirror panel's value controls to the parameters of the module part it shows,
// written once for every panel: each panel states its parameters as a table of MirrorBinding rows
// (EffectBinding for the global effects) and LMirrorPanel (MirrorPanel.h) reads it.
//
//   - From the user: a bound control's value (in its own range units) is written as the nearest
//     integer, halves away from zero, kept to the parameter's width, at FirstParamID + offset,
//     through the main control above the panel (none: nothing is written).
//   - From the engine: a value read in the parameter's signedness sets the control in its own
//     units, limited to its range.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "NBFramework/ControlBase/Control.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>

namespace NB
{
class LMainControl;
}

// Width and signedness of a parameter's value as it travels.
enum class ParamWidth : uint8_t
{
    UInt8,
    Int8,
    UInt16,
    Int16,
};

// What of a bound control is the parameter's value.
enum class SettingHold : uint8_t
{
    RangeValue,    // the value in the control's range units (fields, knobs, composites)
    Position,      // the stored position itself (a switch, 0 or 1)
    SelectedIndex, // the selected item of a combo box (-1: none)
};

// One bound parameter: its offset from the panel's FirstParamID and the control that shows it.
struct MirrorBinding
{
    const wchar_t* mControlName; // the panel's direct child
    int32_t mOffset;
    ParamWidth mWidth;
    const wchar_t* mLabelKey; // in the panel's string table
    double mMinimum;
    double mMaximum;
    // How a value from the engine is read, where the panel reads it in the other signedness.
    ParamWidth mShownWidth = mWidth;
};

inline ParamWidth WrittenWidthOf(const MirrorBinding& row) { return row.mWidth; }
inline ParamWidth ShownWidthOf(const MirrorBinding& row) { return row.mShownWidth; }

namespace MirrorBindings
{
// The variant of the width holding the nearest integer to value (halves away from zero), its
// low bits kept.
NB::Variant ToParamValue(double value, ParamWidth width);
// The value read in the width's signedness (0xCE as Int8 is -50).
double FromParamValue(const NB::Variant& value, ParamWidth width);

// The first row of the table whose control has that name, or whose offset is that; null when none.
template <class TRow>
const TRow* FindByName(const TRow* table, size_t count, const NB::String& name)
{
    for (const TRow* row = table; row != table + count; ++row)
    {
        if (std::wcscmp(row->mControlName, name.GetData()) == 0)
            return row;
    }
    return nullptr;
}
template <class TRow>
const TRow* FindByOffset(const TRow* table, size_t count, int32_t offset)
{
    for (const TRow* row = table; row != table + count; ++row)
    {
        if (row->mOffset == offset)
            return row;
    }
    return nullptr;
}

// The main control at the top of panel's tree; null when the panel is not below one.
NB::LMainControl* FindMainControl(NB::LControl& panel);
// Writes value (in the width, as ToParamValue) at id through the main control at the top of
// panel's tree. False (nothing written) when the panel is not below a main control.
bool QueueParamValue(NB::LControl& panel, int32_t id, double value, ParamWidth width);

// The control's value as the parameter takes it (before the width is applied).
double ReadHeld(const NB::LControl& control, SettingHold hold);
// Sets control from an engine value read in the width: in range units (limited to the range), as
// the position, or as the selected item.
void ShowHeld(NB::LControl& control, SettingHold hold, ParamWidth width, const NB::Variant& value);
// The notification by which a control of the hold reports a change.
const wchar_t* ChangeNotificationOf(SettingHold hold);
} // namespace MirrorBindings
