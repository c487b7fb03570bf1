#pragma once
// The tone of a sound layer: tuning and filter.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kToneDescription;

// Implemented by the model and by the layer panels that mirror it.
class ITone : public LParameterizedModule
{
protected:
    ITone() : LParameterizedModule(kToneDescription) {}
};

class LTone : public LGeneratedModule<ITone>
{
public:
    static NB::RCPtr<LTone> Create();

protected:
    LTone() = default;
};
