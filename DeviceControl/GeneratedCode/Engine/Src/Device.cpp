#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"

namespace
{
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { 0,     0,     1 },
};
// clang-format on

enum Slot : uint32_t
{
    kKit,
    kInstrument
};

// clang-format off
const ChildSlot kChildren[] = {
    // name          offset count class
    //   getter, creator
    { "KIT",         ParamLayout::kKitFirstID,        1,    &kKitDescription,
      GetOnlyChild<IDevice, IKit, &IDevice::GetKit>, CreateChild<LKit> },
    { "INSTRUMENT",  ParamLayout::kInstrumentFirstID, 1,    &kInstrumentDescription,
      GetOnlyChild<IDevice, IInstrument, &IDevice::GetInstrument>, CreateChild<LInstrument> },
};
// clang-format on
} // namespace

// No parameters: the device keeps the base's rules for its own ids (only module special ids pass).
// clang-format off
const ModuleDescription kDeviceDescription = {
    "LDevice", __FILE__, __LINE__,
    // parameters, span, positions, children
    {}, ParamLayout::kParamSpaceSize, kPositions, kChildren,
};
// clang-format on

NB::ConstRCPtr<IKit> IDevice::GetKit() const { return const_cast<IDevice*>(this)->GetKit(); }
NB::ConstRCPtr<IInstrument> IDevice::GetInstrument() const
{
    return const_cast<IDevice*>(this)->GetInstrument();
}

NB::RCPtr<LDevice> LDevice::Create()
{
    NB::RCPtr<LDevice> module(new LDevice);
    module->BuildChildren();
    return module;
}

NB::RCPtr<IKit> LDevice::GetKit() { return GetBuiltChild<IKit>(kKit); }
NB::RCPtr<IInstrument> LDevice::GetInstrument() { return GetBuiltChild<IInstrument>(kInstrument); }
