#pragma once
// The module part of one pad (trigger zone) of the kit: two sound layers and the pad's settings.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/InstrumentSettings.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Layer.h"

extern const ModuleDescription kKitInstrumentDescription;

// Layers of a pad: layer 1 (index 0) and layer 2 (index 1).
constexpr uint32_t kKitInstrumentLayerCount = ParamLayout::kPadLayerCount;

// Implemented by the model and by the kit-instrument panel that mirrors it. Getters come in pairs
// (read-only form on the writable one) and answer null when there is no such child.
class IKitInstrument : public LParameterizedModule
{
public:
    // index 0 or 1.
    virtual NB::ConstRCPtr<ILayer> GetLayer(uint32_t index) const;
    virtual NB::RCPtr<ILayer> GetLayer(uint32_t index) = 0;
    virtual NB::ConstRCPtr<IInstrumentSettings> GetInstrumentSettings() const;
    virtual NB::RCPtr<IInstrumentSettings> GetInstrumentSettings() = 0;

protected:
    IKitInstrument() : LParameterizedModule(kKitInstrumentDescription) {}
};

class LKitInstrument : public LGeneratedModule<IKitInstrument>
{
public:
    static NB::RCPtr<LKitInstrument> Create();

    using IKitInstrument::GetInstrumentSettings;
    using IKitInstrument::GetLayer;
    // Null for an index other than 0 or 1.
    NB::RCPtr<ILayer> GetLayer(uint32_t index) override;
    NB::RCPtr<IInstrumentSettings> GetInstrumentSettings() override;

protected:
    LKitInstrument() = default;
};
