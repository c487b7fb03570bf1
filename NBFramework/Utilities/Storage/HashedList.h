#pragma once
// NB::HashedList: entries kept in 2^Bits buckets (256 for the caches), each an array of counted
// {key, entry} pairs, with a total count. The bucket of a key is GetBitsFn(key); GetBits<8,
// shift, K> takes the 8 bits of the key from bit shift (shift 4 for the integer handles of the
// texture, display-list, path and font caches, 0 for glyph ids). A bucket is searched from its
// last pair to its first, so a lookup costs on average count / 256 comparisons.
//
// No lock: owners that share a list between threads lock around it.

#include "NBFramework/Utilities/Storage/Pair.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"

#include <cstdint>
#include <type_traits>

namespace NB
{

// (key >> Shift) & (2^Bits - 1), the key read as unsigned.
template <int Bits, int Shift, class K>
uint32_t GetBits(const K& key)
{
    using Unsigned = std::make_unsigned_t<K>;
    const uint64_t bits = static_cast<uint64_t>(static_cast<Unsigned>(key));
    return static_cast<uint32_t>((bits >> Shift) & ((uint64_t(1) << Bits) - 1));
}

template <class Entry, class Key>
class IHashedList
{
public:
    virtual ~IHashedList() = default;

    virtual int GetCount() const = 0;
    // Empties every bucket; the count becomes 0.
    virtual void Clear() = 0;
    // Stores entry under its key: a pair with an equal key gets the entry copied into it (false);
    // otherwise a new pair is appended to the bucket and the count grows (true).
    virtual bool Set(const Entry& entry) = 0;
    // The address of the entry stored under key, else defaultEntry.
    virtual const Entry* Find(const Key& key, const Entry* defaultEntry = nullptr) const = 0;
    virtual Entry* Find(const Key& key, Entry* defaultEntry = nullptr) = 0;
    // Removes the pair found first from the end of the bucket; false when there is none.
    virtual bool Remove(const Key& key) = 0;
};

template <class Entry, class Key, Key (*GetKeyFn)(const Entry&), int Bits, uint32_t (*GetBitsFn)(const Key&)>
class HashedList : public IHashedList<Entry, Key>
{
    static_assert(Bits > 0 && Bits <= 16, "between 2 and 65536 buckets");

public:
    using PairType = LPair<Key, Entry>;
    static constexpr int kBucketCount = 1 << Bits;

    int GetCount() const override { return mCount; }

    void Clear() override
    {
        for (auto& bucket : mBuckets)
            bucket.SetCount(0);
        mCount = 0;
    }

    bool Set(const Entry& entry) override
    {
        const Key key = GetKeyFn(entry);
        RCPtrArray<PairType>& bucket = BucketOf(key);
        const int index = FindInBucket(bucket, key);
        if (index >= 0)
        {
            bucket.ElementAt(index)->SetValue(entry);
            return false;
        }
        bucket.Append(PairType::Create(key, entry));
        ++mCount;
        return true;
    }

    const Entry* Find(const Key& key, const Entry* defaultEntry = nullptr) const override
    {
        const RCPtrArray<PairType>& bucket = mBuckets[GetBitsFn(key) & (kBucketCount - 1)];
        const int index = FindInBucket(bucket, key);
        return index >= 0 ? &bucket.ElementAt(index)->GetValue() : defaultEntry;
    }

    Entry* Find(const Key& key, Entry* defaultEntry = nullptr) override
    {
        RCPtrArray<PairType>& bucket = BucketOf(key);
        const int index = FindInBucket(bucket, key);
        return index >= 0 ? &bucket.ElementAt(index)->GetValue() : defaultEntry;
    }

    bool Remove(const Key& key) override
    {
        RCPtrArray<PairType>& bucket = BucketOf(key);
        const int index = FindInBucket(bucket, key);
        if (index < 0)
            return false;
        bucket.RemoveItems(index, 1);
        --mCount;
        return true;
    }

private:
    RCPtrArray<PairType>& BucketOf(const Key& key) { return mBuckets[GetBitsFn(key) & (kBucketCount - 1)]; }

    static int FindInBucket(const RCPtrArray<PairType>& bucket, const Key& key)
    {
        for (int index = bucket.GetCount() - 1; index >= 0; --index)
        {
            if (bucket.ElementAt(index)->GetKey() == key)
                return index;
        }
        return -1;
    }

    int mCount = 0;
    RCPtrArray<PairType> mBuckets[kBucketCount];
};

} // namespace NB
