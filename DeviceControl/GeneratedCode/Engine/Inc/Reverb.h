#pragma once
// The kit's reverb.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kReverbDescription;

// Implemented by the model and by the global-effects reverb panel.
class IReverb : public LParameterizedModule
{
protected:
    IReverb() : LParameterizedModule(kReverbDescription) {}
};

class LReverb : public LGeneratedModule<IReverb>
{
public:
    static NB::RCPtr<LReverb> Create();

protected:
    LReverb() = default;
};
