#pragma once
// Whether a sound layer plays its sample in a loop.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kLoopedDescription;

// Implemented by the model and by the layer panels that mirror it.
class ILooped : public LParameterizedModule
{
protected:
    ILooped() : LParameterizedModule(kLoopedDescription) {}
};

class LLooped : public LGeneratedModule<ILooped>
{
public:
    static NB::RCPtr<LLooped> Create();

protected:
    LLooped() = default;
};
