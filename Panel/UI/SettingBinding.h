#pragma once
// The binding of the settings panels (a pad's instrument settings, the kit's MIDI settings): plain
// framework controls at paths inside the panel, each bound to one parameter, shown either as a
// range value, as a switch position or as the index of a combo box's selected item. The rows are
// built by the panel from its own members; writes go through the main control (MirrorBinding.h).
//
// The settings panels name the path and the source line of a missing control in their errors, so
// a skin fault reads the same in every build; the lookups here take both from the caller.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ObjectBase/Exception.h"
#include "Panel/UI/MirrorBinding.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One bound parameter of a settings panel.
struct SettingBinding
{
    NB::LControl* mControl; // null while not found
    int32_t mOffset;        // from the panel's FirstParamID
    ParamWidth mWidth;
    SettingHold mHold;
};

// Where a settings panel raises its errors: the qualified function and the source unit
// ("UI\\KitMidiSettingsPanel").
struct SettingErrorSite
{
    const char* mFunction;
    const char* mFile;
};

namespace SettingBindings
{
// The row's control value, as the parameter takes it (before the width is applied).
double ReadSetting(const SettingBinding& row);
// Writes the value of the row whose control is source at firstParamID + offset, through the main
// control above panel. False (nothing written) for a source no row has, or without a main control.
bool QueueSettingOf(NB::LControl& panel, int32_t firstParamID, const SettingBinding* rows, size_t count,
                    const NB::LNotificationDistributor* source);
// Shows an engine value in the control of the row at offset, read in the row's signedness (nothing
// for a control not found). False when no row has that offset.
bool ShowSettingAt(const SettingBinding* rows, size_t count, int32_t offset, const NB::Variant& value);

// The descendant of from at path ("midiNoteSettings->gateTime->typeSelectorComboBox"); null when a
// step is missing.
NB::RCPtr<NB::LControl> FindAlongPath(const NB::LControl& from, const char* path);
// The runtime error "Null Pointer : <what>" of the site at line.
[[noreturn]] void ThrowNullPointer(const SettingErrorSite& site, const std::string& what, int line);
// The runtime error "Null Pointer : Cannot find child <path>" of the site at line.
[[noreturn]] void ThrowMissingChild(const SettingErrorSite& site, const std::string& path, int line);
// The failed-result error of the site at line when result is a failure.
void ThrowIfFailedAt(HRESULT result, const SettingErrorSite& site, int line);

// The descendant of from at path as T; the missing-child error of the site at line when it is
// missing or of another class.
template <class T>
NB::RCPtr<T> RequireAlongPath(const NB::LControl& from, const char* path, const SettingErrorSite& site,
                              int line)
{
    const NB::RCPtr<NB::LControl> found = FindAlongPath(from, path);
    NB::RCPtr<T> typed(dynamic_cast<T*>(found.Get()));
    if (!typed)
        ThrowMissingChild(site, path, line);
    return typed;
}
} // namespace SettingBindings
