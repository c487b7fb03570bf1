#pragma once
// The instrument open in the instrument editor: its type, its default layer settings and its
// seven multi-samples of 256 zone slots each.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Layer.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/MSample.h"

extern const ModuleDescription kInstrumentDescription;

// Multi-samples of the instrument: one for a single instrument, two for a hi-hat pedal, one per
// pedal range (3 to 7) for a hi-hat cymbal.
using ParamLayout::kMSampleCount;

// Implemented by the model and by the instrument editor's instrument panel. The getters come in
// pairs (read-only form on the writable one) and answer null when there is no such child.
class IInstrument : public LParameterizedModule
{
public:
    // The instrument's default layer.
    virtual NB::ConstRCPtr<ILayer> GetLayer() const;
    virtual NB::RCPtr<ILayer> GetLayer() = 0;
    // index 0 to 6.
    virtual NB::ConstRCPtr<IMSample> GetMSample(uint32_t index) const;
    virtual NB::RCPtr<IMSample> GetMSample(uint32_t index) = 0;

protected:
    IInstrument() : LParameterizedModule(kInstrumentDescription) {}
};

class LInstrument : public LGeneratedModule<IInstrument>
{
public:
    static NB::RCPtr<LInstrument> Create();

    using IInstrument::GetLayer;
    using IInstrument::GetMSample;
    NB::RCPtr<ILayer> GetLayer() override;
    // Null for an index of 7 or more, so an index read from a file cannot reach past them.
    NB::RCPtr<IMSample> GetMSample(uint32_t index) override;

protected:
    LInstrument() = default;
};
