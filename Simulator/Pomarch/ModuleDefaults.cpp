/*
 * Creates a device model and asks the module that owns each parameter id for its default,
 * collecting the answers in wire form.
 */
#include "Simulator/Pomarch/ModuleDefaults.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"

namespace KSim
{

std::vector<WireValue> LoadModuleDefaults()
{
    NB::RCPtr<LDevice> device = LDevice::Create();
    device->SetFirstParamID(nullptr, 0, 0);
    std::vector<WireValue> defaults(kModuleParamCount);
    for (int32_t id = 0; id < kModuleParamCount; ++id)
    {
        NB::RCPtr<LParameterizedModule> module = device->FindModuleForParam(id);
        // An id without a module keeps its default-constructed record, so positions still match
        // ids.
        if (!module)
            continue;
        const NB::Variant value = module->GetParamValueDefault(id);
        ReadVariant(value.GetAbiView(), defaults[id]);
    }
    return defaults;
}

} // namespace KSim
