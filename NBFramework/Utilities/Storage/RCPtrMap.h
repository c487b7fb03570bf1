#pragma once
// NB::RCPtrMap<K, V>: a map from counted key objects to counted values, keyed by the key
// object's identity (the font catalogue maps fonts to font files). It is a hashed list of 256
// buckets; the bucket of a key is bits 4 to 11 of the object's address (the low bits of heap
// addresses are the same for every object).
//
// No lock: owners that share a map between threads lock around it.

#include "NBFramework/Utilities/Storage/HashedList.h"

#include <cstdint>

namespace NB
{

template <class K, class V, int Bits = 8>
class RCPtrMap
{
public:
    using PairType = LPair<ConstRCPtr<K>, RCPtr<V>>;
    using EntryType = RCPtr<PairType>;

    int GetCount() const { return mList.GetCount(); }
    void Clear() { mList.Clear(); }

    // Maps key to value (replacing an earlier value of the same key: false); true when the key
    // is new. A null key is refused (false).
    bool Set(const ConstRCPtr<K>& key, const RCPtr<V>& value)
    {
        if (!key)
            return false;
        return mList.Set(PairType::Create(key, value));
    }

    // The value of key, null when the key is not mapped.
    RCPtr<V> Find(const ConstRCPtr<K>& key) const
    {
        const EntryType* entry = mList.Find(HandleOf(key.Get()));
        return entry != nullptr ? (*entry)->GetValue() : RCPtr<V>();
    }

    // True when key was mapped (and is no longer).
    bool Remove(const ConstRCPtr<K>& key) { return mList.Remove(HandleOf(key.Get())); }

private:
    static uintptr_t HandleOf(const K* key) { return reinterpret_cast<uintptr_t>(key); }
    static uintptr_t KeyOf(const EntryType& entry) { return HandleOf(entry->GetKey().Get()); }
    static uint32_t BucketOf(const uintptr_t& handle) { return GetBits<Bits, 4, uintptr_t>(handle); }

    HashedList<EntryType, uintptr_t, &KeyOf, Bits, &BucketOf> mList;
};

} // namespace NB
