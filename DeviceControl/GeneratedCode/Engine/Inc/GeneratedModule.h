#pragma once
// LGeneratedModule<I>: the implementation side shared by every module class of the model.
//
// A module class L<T> derives from LGeneratedModule<I<T>> and adds only its Create, the writable
// child getters of its interface and nothing else: ownership of the children, the position check,
// the own-parameter operations and the special-parameter path are done here, once, from the
// class's ModuleDescription.
//
// Threads: as LParameterizedModule (built and placed once; read from any thread afterwards).

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleDescription.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"

#include <cstdint>

using ModuleArray = NB::RCPtrArray<LParameterizedModule>;

// Offers a module special parameter (ids -256 to -129) to its module. No module of this device
// takes one, so every offer is declined; the module then reports that nothing was stored.
class LSpecialParamHandler
{
public:
    explicit LSpecialParamHandler(LParameterizedModule& module) : mModule(&module) {}

    // -1 when declined (always); otherwise the descriptor and value the module should store.
    int32_t Offer(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                  NB::ParamDescriptor& outDescriptor, NB::Variant& outValue) const;

private:
    LParameterizedModule* mModule; // the owner; not counted
};

// The work of LGeneratedModule, written once for every class.
namespace GeneratedModule
{
// Throws "Invalid FirstParamID" naming <class>::SetFirstParamID when the module's root-relative
// position is not one of its class's positions.
void CheckPosition(const LParameterizedModule& module);
// Own ids: handed up to the root's store; other ids of 0 or above: -1; module special ids: to the
// device link (unless they came from it), then offered to the handler: 1 when declined; other
// negative ids: -1. A module without parameters keeps the base's rules.
int32_t SetOwnParamValue(LParameterizedModule& module, const LSpecialParamHandler& handler,
                         const NB::ParamDescriptor& descriptor, const NB::Variant& value, bool fromDevice);
// Own ids: the value as the root gives it; any other id throws naming <class>::GetParamValueLocal.
NB::Variant GetOwnParamValue(const LParameterizedModule& module, const NB::ParamDescriptor& descriptor);
// Own ids: a new default value; any other id throws naming <class>::GetParamValueDefault.
NB::Variant GetOwnParamDefault(const LParameterizedModule& module, int32_t id);
// Creates every child of the description, slot by slot in id order; places nothing.
void BuildChildren(const ModuleDescription& description, ModuleArray& children);
// The built child at slot and index; null for an index outside the slot's run (an index that
// came from a file or a panel is checked here, before it reaches the array).
LParameterizedModule* FindBuiltChild(const ModuleDescription& description, const ModuleArray& children,
                                     uint32_t slot, uint32_t index);
} // namespace GeneratedModule

// Columns of the children tables: the child through the parent interface's writable getter (so
// that a mirror panel's own getters are used for it too), and the creator of a new child.
template <class TParent, class TChild, NB::RCPtr<TChild> (TParent::*Getter)()>
ModulePtr GetOnlyChild(LParameterizedModule& parent, uint32_t)
{
    return (static_cast<TParent&>(parent).*Getter)();
}

template <class TParent, class TChild, NB::RCPtr<TChild> (TParent::*Getter)(uint32_t)>
ModulePtr GetChildAt(LParameterizedModule& parent, uint32_t index)
{
    return (static_cast<TParent&>(parent).*Getter)(index);
}

template <class TModule>
ModulePtr CreateChild()
{
    return TModule::Create();
}

template <class TInterface>
class LGeneratedModule : public TInterface
{
public:
    // Places the children (the interface's part), then checks the module's own position, so a
    // wrong position is reported by the deepest module first.
    void SetFirstParamID(LParameterizedModule* parent, int32_t first, uint32_t index) override
    {
        TInterface::SetFirstParamID(parent, first, index);
        GeneratedModule::CheckPosition(*this);
    }

    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override
    {
        return GeneratedModule::SetOwnParamValue(*this, mSpecialParams, descriptor, value, fromDevice);
    }

    NB::Variant GetParamValueLocal(const NB::ParamDescriptor& descriptor) const override
    {
        return GeneratedModule::GetOwnParamValue(*this, descriptor);
    }

    NB::Variant GetParamValueDefault(int32_t id) const override
    {
        return GeneratedModule::GetOwnParamDefault(*this, id);
    }

    // Creates the whole subtree below the module (Create runs it once).
    virtual void BuildChildren() { GeneratedModule::BuildChildren(this->GetDescription(), mChildren); }

protected:
    LGeneratedModule() = default;
    // Children go from the last to the first, the reverse of their creation.
    ~LGeneratedModule() override { mChildren.SetCount(0); }

    // The built child at slot and index as its interface class; null outside the slot's run.
    template <class TChild>
    NB::RCPtr<TChild> GetBuiltChild(uint32_t slot, uint32_t index = 0) const
    {
        return NB::RCPtr<TChild>(static_cast<TChild*>(
            GeneratedModule::FindBuiltChild(this->GetDescription(), mChildren, slot, index)));
    }

private:
    LSpecialParamHandler mSpecialParams{*this};
    ModuleArray mChildren;
};
