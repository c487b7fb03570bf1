#pragma once
// One zone of a multi-sample: a sample file placed in a velocity range, with its level, tuning,
// pan and gain and its hi-hat controller range. A zone is in use when its sample path is not empty.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kZoneDescription;

// Implemented by the model and by the instrument editor's zone items.
class IZone : public LParameterizedModule
{
protected:
    IZone() : LParameterizedModule(kZoneDescription) {}
};

class LZone : public LGeneratedModule<IZone>
{
public:
    static NB::RCPtr<LZone> Create();

protected:
    LZone() = default;
};
