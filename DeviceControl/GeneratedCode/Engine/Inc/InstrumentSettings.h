#pragma once
// The settings of one pad: effect sends, output, voice handling and the MIDI note it sends.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kInstrumentSettingsDescription;

// Implemented by the model and by the kit editor's instrument-settings panel.
class IInstrumentSettings : public LParameterizedModule
{
protected:
    IInstrumentSettings() : LParameterizedModule(kInstrumentSettingsDescription) {}
};

class LInstrumentSettings : public LGeneratedModule<IInstrumentSettings>
{
public:
    static NB::RCPtr<LInstrumentSettings> Create();

protected:
    LInstrumentSettings() = default;
};
