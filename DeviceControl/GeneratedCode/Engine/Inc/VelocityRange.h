#pragma once
// The velocities at which a sound layer plays.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kVelocityRangeDescription;

// Implemented by the model and by the layer panels that mirror it.
class IVelocityRange : public LParameterizedModule
{
protected:
    IVelocityRange() : LParameterizedModule(kVelocityRangeDescription) {}
};

class LVelocityRange : public LGeneratedModule<IVelocityRange>
{
public:
    static NB::RCPtr<LVelocityRange> Create();

protected:
    LVelocityRange() = default;
};
