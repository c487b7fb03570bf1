#pragma once
// The module below the root: the kit it is playing and the instrument open for editing. It owns
// no parameter of its own; it splits the id space between the two.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Instrument.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Kit.h"

extern const ModuleDescription kDeviceDescription;

// Implemented by the model and by the editor's device view. The getters come in pairs (read-only
// form on the writable one) and answer null when there is no such child.
class IDevice : public LParameterizedModule
{
public:
    virtual NB::ConstRCPtr<IKit> GetKit() const;
    virtual NB::RCPtr<IKit> GetKit() = 0;
    virtual NB::ConstRCPtr<IInstrument> GetInstrument() const;
    virtual NB::RCPtr<IInstrument> GetInstrument() = 0;

protected:
    IDevice() : LParameterizedModule(kDeviceDescription) {}
};

class LDevice : public LGeneratedModule<IDevice>
{
public:
    static NB::RCPtr<LDevice> Create();

    using IDevice::GetInstrument;
    using IDevice::GetKit;
    NB::RCPtr<IKit> GetKit() override;
    NB::RCPtr<IInstrument> GetInstrument() override;

protected:
    LDevice() = default;
};
