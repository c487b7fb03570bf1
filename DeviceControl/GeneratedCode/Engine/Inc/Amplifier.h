#pragma once
// The amplifier of a sound layer: level, pan, decay and attack.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kAmplifierDescription;

// Implemented by the model and by the layer panels that mirror it.
class IAmplifier : public LParameterizedModule
{
protected:
    IAmplifier() : LParameterizedModule(kAmplifierDescription) {}
};

class LAmplifier : public LGeneratedModule<IAmplifier>
{
public:
    static NB::RCPtr<LAmplifier> Create();

protected:
    LAmplifier() = default;
};
