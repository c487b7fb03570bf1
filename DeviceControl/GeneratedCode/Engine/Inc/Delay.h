#pragma once
// One of the kit's two delay (multi-effect) units.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kDelayDescription;

// Implemented by the model and by the global-effects multi-effect panels.
class IDelay : public LParameterizedModule
{
protected:
    IDelay() : LParameterizedModule(kDelayDescription) {}
};

class LDelay : public LGeneratedModule<IDelay>
{
public:
    static NB::RCPtr<LDelay> Create();

protected:
    LDelay() = default;
};
