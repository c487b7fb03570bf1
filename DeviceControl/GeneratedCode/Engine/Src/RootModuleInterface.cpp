/*
 * Places a tree of parameter modules, routes a parameter id to the module that owns it, and passes
 * values up towards the root. The bodies are generic: they take child slots, offsets and spans
 * from the module's description, not from the class. Placing has to come first, because it stores
 * the parent links and first ids that routing and forwarding rely on. Ids travel down through the
 * child slots, while values travel up through mParent until an override takes them or the chain
 * ends.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"

// ---------------------------------------------------------------------------------------------
// LParameterizedModule: the generic bodies, read from the module's description.

void LParameterizedModule::SetFirstParamID(LParameterizedModule* parent, int32_t first, uint32_t index)
{
    // The own placement is stored before the children are placed, since a child may look up
    // through this module to the top.
    mParent = parent;
    mFirstParamID = first;
    mIndex = index;
    const TableRef<ChildSlot>& slots = mDescription->mChildren;
    for (uint32_t s = 0; s < slots.GetCount(); ++s)
    {
        const ChildSlot& slot = slots[s];
        for (uint32_t i = 0; i < slot.mCount; ++i)
        {
            const ModulePtr child = slot.mGet(*this, i);
            if (!child)
                continue;
            // Unsigned arithmetic lets a negative first wrap without signed overflow. A slot at
            // offset 38 with 49-id blocks, under a parent at 0, puts child 23 at 38 + 23 * 49 =
            // 1165.
            const uint32_t childFirst =
                static_cast<uint32_t>(first) + slot.mOffset + i * slot.mDescription->mSpan;
            child->SetFirstParamID(this, static_cast<int32_t>(childFirst), i);
        }
    }
}

NB::ConstRCPtr<LParameterizedModule> LParameterizedModule::GetModule(int32_t id) const
{
    // Routing reads only what never changes after placing; the getters it uses are not const.
    return const_cast<LParameterizedModule*>(this)->FindModuleForParam(id);
}

NB::RCPtr<LParameterizedModule> LParameterizedModule::FindModuleForParam(int32_t id)
{
    const TableRef<ChildSlot>& slots = mDescription->mChildren;
    // A module without child slots answers for itself with no range check, so a call made directly
    // on one accepts any id.
    if (slots.GetCount() == 0)
        return this;
    const uint32_t r = OffsetOf(id);
    if (r >= mDescription->mSpan)
        return nullptr;
    if (r < GetParamCount())
        return this;
    // The child blocks follow the own parameters in id order: the last one that starts at or
    // below r holds it.
    for (uint32_t s = slots.GetCount(); s-- > 0;)
    {
        const ChildSlot& slot = slots[s];
        if (r < slot.mOffset)
            continue;
        // With offset 38 and span 49, r = 86 gives 48 / 49 = 0 and r = 87 gives 49 / 49 = 1. A
        // child's span must not be zero.
        const uint32_t index = (r - slot.mOffset) / slot.mDescription->mSpan;
        // Here r lies behind the slot's last child, among ids that no module owns.
        if (index >= slot.mCount)
            return nullptr;
        const ModulePtr child = slot.mGet(*this, index);
        return child ? child->FindModuleForParam(id) : nullptr;
    }
    return nullptr;
}

// Climbs one parent per call until a class that overrides it answers; -1 means the chain ended
// without one.
int32_t LParameterizedModule::ForwardSetParamValue(const NB::ParamDescriptor& descriptor,
                                                   const NB::Variant& value)
{
    return mParent != nullptr ? mParent->ForwardSetParamValue(descriptor, value) : -1;
}

NB::Variant LParameterizedModule::ForwardGetParamValue(const NB::ParamDescriptor& descriptor) const
{
    return mParent != nullptr ? mParent->ForwardGetParamValue(descriptor) : NB::Variant();
}

NB::Variant LParameterizedModule::GetParamValueDefault(int32_t id) const { return NB::Variant(); }

void LParameterizedModule::WalkChildrenA()
{
    const TableRef<ChildSlot>& slots = mDescription->mChildren;
    for (uint32_t s = 0; s < slots.GetCount(); ++s)
    {
        for (uint32_t i = 0; i < slots[s].mCount; ++i)
        {
            if (const ModulePtr child = slots[s].mGet(*this, i))
                child->WalkChildrenA();
        }
    }
}

void LParameterizedModule::WalkChildrenB()
{
    const TableRef<ChildSlot>& slots = mDescription->mChildren;
    for (uint32_t s = 0; s < slots.GetCount(); ++s)
    {
        for (uint32_t i = 0; i < slots[s].mCount; ++i)
        {
            if (const ModulePtr child = slots[s].mGet(*this, i))
                child->WalkChildrenB();
        }
    }
}

// A chain that ends without an override gives E_FAIL here, not the -1 of ForwardSetParamValue.
int32_t LParameterizedModule::StoreParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    return mParent != nullptr ? mParent->StoreParamValue(descriptor, value) : E_FAIL;
}

NB::Variant LParameterizedModule::LoadParamValue(const NB::ParamDescriptor& descriptor) const
{
    return mParent != nullptr ? mParent->LoadParamValue(descriptor) : NB::Variant();
}

NB::RCPtr<LParameterizedModule> LParameterizedModule::GetParent() const { return mParent; }

const LParameterizedModule& LParameterizedModule::GetTopModule() const
{
    // An unplaced module has no parent and so is its own top.
    const LParameterizedModule* top = this;
    while (top->mParent != nullptr)
        top = top->mParent;
    return *top;
}

// ---------------------------------------------------------------------------------------------
// IRootModule

namespace
{
// clang-format off
const ChildSlot kRootChildren[] = {
    // name     offset count class                getter                                                creator
    { "DEVICE", 0,     1,    &kDeviceDescription, GetOnlyChild<IRootModule, IDevice, &IRootModule::GetDevice>, CreateChild<LDevice> },
};
// clang-format on
} // namespace

// The root's own position is never checked: it is wherever the engine places it.
const ModuleDescription kRootModuleDescription = {
    "LRootModule", __FILE__, __LINE__, {}, kParamSpaceSize, {}, kRootChildren,
};

IRootModule::IRootModule() : LParameterizedModule(kRootModuleDescription) {}

NB::ConstRCPtr<LParameterizedModule> IRootModule::GetModuleForSpecialParam(int32_t id) const
{
    return const_cast<IRootModule*>(this)->FindModuleForSpecialParam(id);
}

NB::RCPtr<LParameterizedModule> IRootModule::FindModuleForSpecialParam(int32_t id) { return nullptr; }

// The cast picks the non-const overload, which the concrete root supplies; without it this
// function would call itself without end.
NB::ConstRCPtr<IDevice> IRootModule::GetDevice() const { return const_cast<IRootModule*>(this)->GetDevice(); }
