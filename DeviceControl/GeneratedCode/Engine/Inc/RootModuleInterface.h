#pragma once
// LParameterizedModule, the base of every part of the module tree, and IRootModule, the top of it.
//
// Every module owns a block of parameter ids from its FirstParamID (its own parameters), followed
// by the blocks of its children; the blocks of a subtree are contiguous, so a module's span is one
// range of ids. Modules hold no values: a value lives once, in the parameter cache behind the
// root, and a module only checks that an id is its own, routes requests along the tree and gives
// its parameters' defaults. The shape of each class (parameters, children, offsets) is its
// ModuleDescription; the generic bodies below read it.
//
// The editor's panels implement the same interface classes to mirror the model, so everything an
// interface class does reaches its children only through its getters, and skips a null child.
//
// Threads: the tree is built and placed once at start-up and never changes shape afterwards, so
// routing and defaults may be asked from any thread. Values are set and read through the root,
// which holds its lock for the whole walk. Modules have no lock of their own.

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceCommunication.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleDescription.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <cstdint>

class IDevice;

// Ids from -256 to -129 are the module special parameters: a module sends them to the device link
// and no module of this device takes them.
constexpr int32_t kFirstModuleSpecialParamID = -256;
constexpr int32_t kLastModuleSpecialParamID = -129;
inline bool IsModuleSpecialParamID(int32_t id)
{
    return id >= kFirstModuleSpecialParamID && id <= kLastModuleSpecialParamID;
}

// The whole parameter-id space below the root.
using ParamLayout::kParamSpaceSize;

class LParameterizedModule : public virtual NB::LRefCountedObject
{
public:
    // --- Placing and routing ------------------------------------------------------------------
    // Stores parent, first id and index in the parent's children of one kind, then places each
    // child the getters give at its offset. The generated classes then check their position.
    virtual void SetFirstParamID(LParameterizedModule* parent, int32_t first, uint32_t index);
    // FindModuleForParam, read-only.
    virtual NB::ConstRCPtr<LParameterizedModule> GetModule(int32_t id) const;
    // The deepest module whose block holds id: a leaf answers itself for any id (its parent has
    // routed it); a container answers itself for its own ids, asks the child whose block holds
    // the id, and answers null outside its span or for a missing child.
    virtual NB::RCPtr<LParameterizedModule> FindModuleForParam(int32_t id);

    // --- Values (they live behind the root) ---------------------------------------------------
    // Hands the value up towards the root's store. A module without parameters throws for any
    // id but a module special id; -1 without a parent. fromDevice is not passed on.
    virtual int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                                       bool fromDevice);
    // The stored value as the root gives it; same id rule as SetParamValueLocal; empty without a
    // parent.
    virtual NB::Variant GetParamValueLocal(const NB::ParamDescriptor& descriptor) const;
    // The parent's ForwardSetParamValue; -1 without a parent. The root stores the value.
    virtual int32_t ForwardSetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value);
    // The parent's ForwardGetParamValue; empty without a parent. The root loads the value.
    virtual NB::Variant ForwardGetParamValue(const NB::ParamDescriptor& descriptor) const;
    // The parameter's default; this base answers an empty value.
    virtual NB::Variant GetParamValueDefault(int32_t id) const;

    // --- Walks over the whole subtree, in child order; the model does nothing at the leaves ----
    virtual void WalkChildrenA();
    virtual void WalkChildrenB();

    // --- The store, done by the root only -----------------------------------------------------
    // The parent's StoreParamValue; E_FAIL without a parent.
    virtual int32_t StoreParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value);
    // The parent's LoadParamValue; empty without a parent.
    virtual NB::Variant LoadParamValue(const NB::ParamDescriptor& descriptor) const;

    // --- Reading the placement ----------------------------------------------------------------
    // The parent, counted (null for the root and for a module not yet placed).
    NB::RCPtr<LParameterizedModule> GetParent() const;
    int32_t GetFirstParamID() const { return mFirstParamID; }
    // Parameters the module owns itself (its children's not included).
    uint32_t GetParamCount() const { return mDescription->GetParamCount(); }
    // Ids of the module and everything below it.
    uint32_t GetSpan() const { return mDescription->mSpan; }
    // Position among the parent's children of the same kind (0 for a single child).
    uint32_t GetIndex() const { return mIndex; }
    const ModuleDescription& GetDescription() const { return *mDescription; }
    // The module at the top of the parent chain (itself when it has no parent).
    const LParameterizedModule& GetTopModule() const;

protected:
    explicit LParameterizedModule(const ModuleDescription& description) : mDescription(&description) {}
    ~LParameterizedModule() override = default;

    // id minus FirstParamID, taken as unsigned: ids below the block give a large offset.
    uint32_t OffsetOf(int32_t id) const
    {
        return static_cast<uint32_t>(id) - static_cast<uint32_t>(mFirstParamID);
    }

private:
    LParameterizedModule(const LParameterizedModule&) = delete;
    LParameterizedModule& operator=(const LParameterizedModule&) = delete;

    // Not counted: the parent holds its children, a child never keeps its parent alive.
    LParameterizedModule* mParent = nullptr;
    int32_t mFirstParamID = 0;
    uint32_t mIndex = 0;
    const ModuleDescription* mDescription;
};

// The description of the root: no parameters of its own, the device at its FirstParamID.
extern const ModuleDescription kRootModuleDescription;

// The top of the tree: the only door through which values are set and read. The model's root and
// the editor's main control implement it. It places the device at its own FirstParamID and routes
// every id of the 35,310-id space to it.
class IRootModule : public LParameterizedModule
{
public:
    // --- The root's own operations ------------------------------------------------------------
    // Reports one stored change (absolute id) through the change callback; the callback's result.
    virtual int32_t QueueParamChange(const NB::ParamDescriptor& descriptor, const NB::Variant& value) = 0;
    // The device link; null while none is attached.
    virtual NB::RCPtr<IDeviceCommunicationLink> GetDeviceLink() = 0;
    // FindModuleForSpecialParam, read-only.
    virtual NB::ConstRCPtr<LParameterizedModule> GetModuleForSpecialParam(int32_t id) const;
    // The module that takes a module special id: none in this device.
    virtual NB::RCPtr<LParameterizedModule> FindModuleForSpecialParam(int32_t id);

    // --- The device child ---------------------------------------------------------------------
    virtual NB::ConstRCPtr<IDevice> GetDevice() const;
    virtual NB::RCPtr<IDevice> GetDevice() = 0;

    // While set, a set only stores the value and a read only reads the cache.
    bool IsOffline() const { return mOffline; }
    void SetOffline(bool offline) { mOffline = offline; }

protected:
    IRootModule();

private:
    bool mOffline = false;
};

// Reports stored changes to the engine: called inside the root's lock, on the thread that made the
// change, with the changes as absolute ids. context is the pointer given at initialisation.
using ParamChangeCallback = int32_t (*)(void* context, NB::Array<NB::ParamValue>* changes);

// ---------------------------------------------------------------------------------------------
// The two generic bodies whose errors name this base class: kept here so that they name this file.

inline int32_t LParameterizedModule::SetParamValueLocal(const NB::ParamDescriptor& descriptor,
                                                        const NB::Variant& value, bool fromDevice)
{
    if (GetParamCount() == 0 && !IsModuleSpecialParamID(descriptor.mID))
        NB::ThrowException<std::logic_error>(NB::ExceptionDetail(),
                                             "LParameterizedModule::SetParamValueLocal", __FILE__, __LINE__);
    return mParent != nullptr ? mParent->ForwardSetParamValue(descriptor, value) : -1;
}

inline NB::Variant LParameterizedModule::GetParamValueLocal(const NB::ParamDescriptor& descriptor) const
{
    if (GetParamCount() == 0 && !IsModuleSpecialParamID(descriptor.mID))
        NB::ThrowException<std::logic_error>(NB::ExceptionDetail(),
                                             "LParameterizedModule::GetParamValueLocal", __FILE__, __LINE__);
    return mParent != nullptr ? mParent->ForwardGetParamValue(descriptor) : NB::Variant();
}
