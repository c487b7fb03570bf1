#pragma once
// The kit's program-change settings.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kKitMidiSettingsDescription;

// Implemented by the model and by the kit editor's MIDI settings panel.
class IKitMidiSettings : public LParameterizedModule
{
protected:
    IKitMidiSettings() : LParameterizedModule(kKitMidiSettingsDescription) {}
};

class LKitMidiSettings : public LGeneratedModule<IKitMidiSettings>
{
public:
    static NB::RCPtr<LKitMidiSettings> Create();

protected:
    LKitMidiSettings() = default;
};
