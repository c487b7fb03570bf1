/*
 * Carries out what the generated modules share, driven by each class's ModuleDescription table:
 * position checks, access to own parameters, and the building and lookup of children. A module's
 * parameter count decides the path: with zero, the base class rules apply unchanged; otherwise an
 * id is turned into an offset from the module's first id and must lie below the count. Children
 * sit in one flat array in slot order, so BuildChildren and FindBuiltChild must agree on that
 * order.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

#include <string>

namespace
{
// The errors of a generated class name its own operation and its own table's source.
[[noreturn]] void ThrowLogicError(const ModuleDescription& description, const char* detail,
                                  const char* operation)
{
    const std::string function = std::string(description.mClassName) + "::" + operation;
    NB::ThrowException<std::logic_error>(NB::ExceptionDetail(detail), function.c_str(),
                                         description.mSourceFile, description.mSourceLine);
}

// The first slot of each kind in the flat child array: the runs of the slots before it.
uint32_t FirstChildOfSlot(const ModuleDescription& description, uint32_t slot)
{
    // A slot equal to the number of slots gives the total child count, which BuildChildren uses to
    // size the array.
    uint32_t first = 0;
    for (uint32_t s = 0; s < slot; ++s)
        first += description.mChildren[s].mCount;
    return first;
}
} // namespace

// The default handler takes nothing; SetOwnParamValue turns this -1 into 1.
int32_t LSpecialParamHandler::Offer(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                                    NB::ParamDescriptor& outDescriptor, NB::Variant& outValue) const
{
    return -1;
}

namespace GeneratedModule
{

void CheckPosition(const LParameterizedModule& module)
{
    // The position is relative to the top module, so a tree may start at any id: with the top at
    // 1000, a module at 1010 has position 10.
    const uint32_t position = static_cast<uint32_t>(module.GetFirstParamID()) -
                              static_cast<uint32_t>(module.GetTopModule().GetFirstParamID());
    const ModuleDescription& description = module.GetDescription();
    if (!description.IsValidPosition(position))
        ThrowLogicError(description, "Invalid FirstParamID", "SetFirstParamID");
}

int32_t SetOwnParamValue(LParameterizedModule& module, const LSpecialParamHandler& handler,
                         const NB::ParamDescriptor& descriptor, const NB::Variant& value, bool fromDevice)
{
    const uint32_t count = module.GetParamCount();
    if (count == 0)
        return module.LParameterizedModule::SetParamValueLocal(descriptor, value, fromDevice);
    const int32_t id = descriptor.mID;
    if (id >= 0)
    {
        // Unsigned subtraction lets one comparison reject both sides: with first id 10 and count
        // 10, id 12 gives 2, while id 9 wraps to 4294967295.
        const uint32_t r = static_cast<uint32_t>(id) - static_cast<uint32_t>(module.GetFirstParamID());
        if (r >= count)
            return -1;
        // Naming the base class bypasses any override, so an override that forwards here would not
        // call itself again.
        return module.LParameterizedModule::SetParamValueLocal(descriptor, value, fromDevice);
    }
    if (!IsModuleSpecialParamID(id))
        return -1;
    // A special value that came from the device is not sent back to it.
    if (!fromDevice)
    {
        // A top module that is not an IRootModule gives null here; the value is then not sent, but
        // the handler below is still offered it.
        auto* root = dynamic_cast<IRootModule*>(const_cast<LParameterizedModule*>(&module.GetTopModule()));
        if (root != nullptr)
        {
            if (const NB::RCPtr<IDeviceCommunicationLink> link = root->GetDeviceLink())
                link->SetParamValue(descriptor, value);
        }
    }
    // What the handler writes into these two is dropped; only its return code is used.
    NB::ParamDescriptor takenDescriptor(id);
    NB::Variant takenValue;
    const int32_t offered = handler.Offer(descriptor, value, takenDescriptor, takenValue);
    // A refused special id still returns 1, so -1 from a module with parameters means the id is
    // neither its own nor special, unless the base call itself returns it.
    return offered < 0 ? 1 : offered;
}

NB::Variant GetOwnParamValue(const LParameterizedModule& module, const NB::ParamDescriptor& descriptor)
{
    const uint32_t count = module.GetParamCount();
    if (count == 0)
        return module.LParameterizedModule::GetParamValueLocal(descriptor);
    const uint32_t r =
        static_cast<uint32_t>(descriptor.mID) - static_cast<uint32_t>(module.GetFirstParamID());
    // A read has no return code to signal a foreign id, so it throws where SetOwnParamValue
    // returns -1.
    if (r >= count)
        ThrowLogicError(module.GetDescription(), nullptr, "GetParamValueLocal");
    return module.LParameterizedModule::GetParamValueLocal(descriptor);
}

NB::Variant GetOwnParamDefault(const LParameterizedModule& module, int32_t id)
{
    const uint32_t count = module.GetParamCount();
    if (count == 0)
        return module.LParameterizedModule::GetParamValueDefault(id);
    const uint32_t r = static_cast<uint32_t>(id) - static_cast<uint32_t>(module.GetFirstParamID());
    if (r >= count)
        ThrowLogicError(module.GetDescription(), nullptr, "GetParamValueDefault");
    // The default comes from the table row at this offset, whatever value is currently stored.
    return module.GetDescription().MakeDefault(r);
}

void BuildChildren(const ModuleDescription& description, ModuleArray& children)
{
    // The array gets its full size first, because the loop below assigns to existing elements and
    // does not append.
    children.SetCount(static_cast<int>(FirstChildOfSlot(description, description.mChildren.GetCount())));
    uint32_t next = 0;
    for (const ChildSlot& slot : description.mChildren)
    {
        // Each child is complete, with its own subtree, before the next one is made.
        for (uint32_t i = 0; i < slot.mCount; ++i)
            children.ElementAt(static_cast<int>(next++)) = slot.mCreate();
    }
}

LParameterizedModule* FindBuiltChild(const ModuleDescription& description, const ModuleArray& children,
                                     uint32_t slot, uint32_t index)
{
    // The index must be checked against its own slot: one past the last delay of a kit would
    // otherwise land on the compressor, the next child in the flat array.
    if (slot >= description.mChildren.GetCount() || index >= description.mChildren[slot].mCount)
        return nullptr;
    const uint32_t at = FirstChildOfSlot(description, slot) + index;
    if (at >= static_cast<uint32_t>(children.GetCount()))
        return nullptr; // not built yet
    return const_cast<LParameterizedModule*>(children.ElementAt(static_cast<int>(at)).Get());
}

} // namespace GeneratedModule
