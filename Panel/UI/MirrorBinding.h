#pragma once
// The binding of a mirror panel's value controls to the parameters of the module part it shows,
// written once for every panel: each panel states its parameters as a table of MirrorBinding rows
// and hands edits and engine values to the operations below.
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

// Width and signedness of a parameter's value as it travels.
enum class ParamWidth : uint8_t
{
    UInt8,
    Int8,
    UInt16,
    Int16,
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
};

namespace MirrorBindings
{
// The variant of the width holding the nearest integer to value (halves away from zero), its
// low bits kept.
NB::Variant ToParamValue(double value, ParamWidth width);
// The value read in the width's signedness (0xCE as Int8 is -50).
double FromParamValue(const NB::Variant& value, ParamWidth width);

// The row of the table whose control has that name, or whose offset is that; null when none.
const MirrorBinding* FindByName(const MirrorBinding* table, size_t count, const NB::String& name);
const MirrorBinding* FindByOffset(const MirrorBinding* table, size_t count, int32_t offset);

// Writes value (in the width, as ToParamValue) at id through the main control at the top of
// panel's tree. False (nothing written) when the panel is not below a main control.
bool QueueParamValue(NB::LControl& panel, int32_t id, double value, ParamWidth width);
// Writes control's value for the row through the main control at the top of panel's tree. False
// (nothing written) when the panel is not below a main control.
bool QueueControlValue(NB::LControl& panel, int32_t firstParamID, const MirrorBinding& binding,
                       const NB::LControl& control);
// Sets control from an engine value for the row (SetRangeValue, limited to the range).
void ShowParamValue(NB::LControl& control, const MirrorBinding& binding, const NB::Variant& value);
} // namespace MirrorBindings
