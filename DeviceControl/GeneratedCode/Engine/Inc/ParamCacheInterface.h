#pragma once
// IParamCache: what the root module keeps its values in. The engine's parameter cache implements
// it; the model names only this interface, so it does not depend on the engine.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <cstdint>

// Addressed by root-relative id (the descriptor's id minus the root's FirstParamID). Called only
// inside the root's lock.
class IParamCache : public virtual NB::LRefCountedObject
{
public:
    // Stores the value when it differs from what the cache holds: 0 stored, 1 unchanged (nothing
    // done), negative refused. notify asks the cache to mark the change. The root reports a change
    // only on 0.
    virtual int32_t SetValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                             bool notify) = 0;
    // Negative when the cache holds no value for the descriptor.
    virtual int32_t GetValue(const NB::ParamDescriptor& descriptor, NB::Variant& value) const = 0;
};
