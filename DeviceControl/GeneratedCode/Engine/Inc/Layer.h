#pragma once
// One sound layer: the instrument file that plays on it and its five sound modules. Each pad has
// two; the instrument's default layer is one as well.

#include "DeviceControl/GeneratedCode/Engine/Inc/Amplifier.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Looped.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Tone.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/VelocityDynamics.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/VelocityRange.h"

extern const ModuleDescription kLayerDescription;

// Implemented by the model and by the layer panels that mirror it. Each child getter comes in
// pairs: the read-only form, built on the writable form that implementations give. A getter
// answers null when there is no such child.
class ILayer : public LParameterizedModule
{
public:
    virtual NB::ConstRCPtr<IAmplifier> GetAmplifier() const;
    virtual NB::RCPtr<IAmplifier> GetAmplifier() = 0;
    virtual NB::ConstRCPtr<ITone> GetTone() const;
    virtual NB::RCPtr<ITone> GetTone() = 0;
    virtual NB::ConstRCPtr<IVelocityDynamics> GetVelocityDynamics() const;
    virtual NB::RCPtr<IVelocityDynamics> GetVelocityDynamics() = 0;
    virtual NB::ConstRCPtr<IVelocityRange> GetVelocityRange() const;
    virtual NB::RCPtr<IVelocityRange> GetVelocityRange() = 0;
    virtual NB::ConstRCPtr<ILooped> GetLooped() const;
    virtual NB::RCPtr<ILooped> GetLooped() = 0;

protected:
    ILayer() : LParameterizedModule(kLayerDescription) {}
};

class LLayer : public LGeneratedModule<ILayer>
{
public:
    static NB::RCPtr<LLayer> Create();

    using ILayer::GetAmplifier;
    using ILayer::GetLooped;
    using ILayer::GetTone;
    using ILayer::GetVelocityDynamics;
    using ILayer::GetVelocityRange;
    NB::RCPtr<IAmplifier> GetAmplifier() override;
    NB::RCPtr<ITone> GetTone() override;
    NB::RCPtr<IVelocityDynamics> GetVelocityDynamics() override;
    NB::RCPtr<IVelocityRange> GetVelocityRange() override;
    NB::RCPtr<ILooped> GetLooped() override;

protected:
    LLayer() = default;
};
