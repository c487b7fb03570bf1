#pragma once
// One multi-sample of the instrument: its round-robin settings and 256 zone slots.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Zone.h"

extern const ModuleDescription kMSampleDescription;

// Zone slots of a multi-sample. The zone count parameter is 8-bit, so at most 255 are in use.
using ParamLayout::kZoneCount;

// Implemented by the model and by the instrument editor's sample control panel. The getters come
// in pairs (read-only form on the writable one) and answer null when there is no such zone.
class IMSample : public LParameterizedModule
{
public:
    // index 0 to 255.
    virtual NB::ConstRCPtr<IZone> GetZone(uint32_t index) const;
    virtual NB::RCPtr<IZone> GetZone(uint32_t index) = 0;

protected:
    IMSample() : LParameterizedModule(kMSampleDescription) {}
};

class LMSample : public LGeneratedModule<IMSample>
{
public:
    static NB::RCPtr<LMSample> Create();

    using IMSample::GetZone;
    // Null for an index of 256 or more, so an index read from a file cannot reach past the slots.
    NB::RCPtr<IZone> GetZone(uint32_t index) override;

protected:
    LMSample() = default;
};
