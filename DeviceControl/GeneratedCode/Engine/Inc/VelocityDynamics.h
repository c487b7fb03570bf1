#pragma once
// How the strike velocity of a sound layer changes its decay, tuning, filter and level.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kVelocityDynamicsDescription;

// Implemented by the model and by the layer panels that mirror it.
class IVelocityDynamics : public LParameterizedModule
{
protected:
    IVelocityDynamics() : LParameterizedModule(kVelocityDynamicsDescription) {}
};

class LVelocityDynamics : public LGeneratedModule<IVelocityDynamics>
{
public:
    static NB::RCPtr<LVelocityDynamics> Create();

protected:
    LVelocityDynamics() = default;
};
