#pragma once
// LParamCache: the current value of every parameter of the module model, one entry per root-relative
// parameter position. The root module fills it with the defaults, reads it for every get and stores into
// it every change, from the user or from the module; so it is the model's memory.
//
// An entry holds the parameter's value, or, for a list-valued parameter accessed with qualifiers, a
// ParamValues list of its qualified values [value, position, qualifier], kept in ascending order of
// (position, qualifier) with no two equal qualifiers.
//
// Threads: no lock of its own. Every call comes through the root module while the root's lock is held.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCacheInterface.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class LParamCache : public IParamCache
{
public:
    // count entries, all empty; they are allocated once, in one block, indexed by position.
    explicit LParamCache(uint32_t count);
    ~LParamCache() override;

    // descriptor: root-relative position and qualifier. 0 stored, 1 unchanged, -1 refused (a position
    // at or beyond the count, or a damaged qualified list). notify calls OnValueChanged on a change.
    int32_t SetValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value, bool notify) override;
    // 0 found (the entry, or the qualified value), 1 qualified value absent, -1 position refused, or
    // the decode result of a damaged qualified list; value is empty on every failure.
    int32_t GetValue(const NB::ParamDescriptor& descriptor, NB::Variant& value) const override;
    // Does nothing.
    virtual void Enable(bool enabled);
    // Called by SetValue with notify set, with the entry's new value; E_NOTIMPL (a hook for derived
    // caches). Its result is ignored.
    virtual HRESULT OnValueChanged(uint32_t position, const NB::Variant& entry);

    uint32_t GetCount() const { return mCount; }

private:
    LParamCache(const LParamCache&) = delete;
    LParamCache& operator=(const LParamCache&) = delete;

    // The entry as a list of qualified values: a copy of it when it is a list, else a list of none.
    NB::ParamValues ReadQualifiedList(uint32_t position) const;

    const uint32_t mCount;
    std::unique_ptr<NB::Variant[]> mValues;
};
