#pragma once
// NB::PurgableObjectCache: a bounded cache of device objects that are expensive to build (GDI+
// paths and cached bitmaps, OpenGL display lists, textures and glyph textures).
//
// A fixed array of slots, a hashed index of 256 buckets from key to slot, and a use clock that
// goes up by one on every lookup. Lookup hands out a slot's object reference: the caller builds
// the object when the slot is empty and stores it there. When a new key meets a full cache it takes
// over the first empty slot, else the least recently used one (ChooseSlotToTakeOver). Purge drops
// every object not looked up since a given point of the clock; keys stay, so a purged slot is found
// again by its key and rebuilt.
//
// Template parameters: the object type (counted), the source callers look up by, the key type,
// the key of a source, the index's hash bits (8 everywhere: 256 buckets) and the bucket of a key.
//
// Threads: UI thread; no lock.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/HashedList.h"

#include <cstdint>
#include <memory>

namespace NB
{

// One slot of a cache.
template <class Object, class Key>
class PurgableCacheEntry
{
public:
    virtual ~PurgableCacheEntry() = default;

    // True when the slot holds no object.
    virtual bool IsEmpty() const { return !mObject; }

    // Counters 0 and the object dropped; the key stays.
    void Reset()
    {
        mLastUse = 0;
        mUses = 0;
        mObject = nullptr;
    }

    Key mKey{};
    RCPtr<Object> mObject;
    // The use clock at the slot's last lookup; 0 for a reset slot.
    int32_t mLastUse = 0;
    // Lookups since the slot was last reset; stops at 0xFFFFFFFF.
    uint32_t mUses = 0;
};

// The index's record: a key and the position of its slot.
template <class Key>
struct PurgableCacheIndexEntry
{
    Key mKey{};
    int mSlot = 0;
};

template <class Key>
Key GetPurgableCacheIndexKey(const PurgableCacheIndexEntry<Key>& entry)
{
    return entry.mKey;
}

template <class Object, class Source, class Key, Key (*GetKeyFn)(const Source&), int Bits,
          uint32_t (*GetBitsFn)(const Key&)>
class PurgableObjectCache
{
public:
    using Entry = PurgableCacheEntry<Object, Key>;

    // capacity slots, each with a default key, no object and counters 0.
    explicit PurgableObjectCache(int capacity) : mCapacity(capacity), mSlots(new Entry[capacity]) {}

    PurgableObjectCache(const PurgableObjectCache&) = delete;
    PurgableObjectCache& operator=(const PurgableObjectCache&) = delete;

    // The object reference of the source's slot, made or taken over when the key is not cached.
    // reset: a cached key's slot is emptied first, for the caller to rebuild. The reference stays
    // valid as long as the cache.
    RCPtr<Object>& Lookup(const Source& source, bool reset = false)
    {
        const Key key = GetKeyFn(source);
        Entry* slot = FindSlot(key);
        if (slot != nullptr && reset)
            slot->Reset();
        if (slot == nullptr)
            slot = &TakeSlot(key);
        if (slot->mUses != UINT32_MAX)
            ++slot->mUses;
        ++mUseClock;
        slot->mLastUse = static_cast<int32_t>(mUseClock);
        return slot->mObject;
    }

    // Drops the object of every slot last looked up before mark (a signed 32-bit difference, so
    // the clock may wrap); returns how many slots it reset.
    int Purge(uint32_t mark)
    {
        int purged = 0;
        for (int position = 0; position < mCapacity; ++position)
        {
            Entry& slot = mSlots[position];
            if (static_cast<int32_t>(static_cast<uint32_t>(slot.mLastUse) - mark) >= 0)
                continue;
            slot.Reset();
            ++purged;
        }
        return purged;
    }

    // Empties a cached key's slot (the key keeps it); 0, or 1 when the key is not cached.
    int Discard(const Key& key)
    {
        Entry* slot = FindSlot(key);
        if (slot == nullptr)
            return 1;
        slot->Reset();
        return 0;
    }

    int GetCapacity() const { return mCapacity; }
    // The number of keys in the index (never above the capacity).
    int GetKeyCount() const { return mIndex.GetCount(); }
    uint32_t GetUseClock() const { return mUseClock; }
    // The owner's record of the clock at its last purge: Purge(GetPurgeMark()), then
    // SetPurgeMark(GetUseClock()), drops what was not looked up since the previous purge.
    uint32_t GetPurgeMark() const { return mPurgeMark; }
    void SetPurgeMark(uint32_t mark) { mPurgeMark = mark; }

    // The slot a new key takes in a full cache: the first empty one; else the one unused for the
    // longest (largest useClock - last use), among equals the one with the fewest uses, among those
    // the lowest position.
    static int ChooseSlotToTakeOver(const Entry* slots, int count, uint32_t useClock)
    {
        for (int position = 0; position < count; ++position)
        {
            if (slots[position].IsEmpty())
                return position;
        }
        int chosen = 0;
        for (int position = 1; position < count; ++position)
        {
            const uint32_t age = useClock - static_cast<uint32_t>(slots[position].mLastUse);
            const uint32_t chosenAge = useClock - static_cast<uint32_t>(slots[chosen].mLastUse);
            if (age > chosenAge || (age == chosenAge && slots[position].mUses < slots[chosen].mUses))
                chosen = position;
        }
        return chosen;
    }

private:
    using IndexEntry = PurgableCacheIndexEntry<Key>;

    Entry* FindSlot(const Key& key)
    {
        const IndexEntry* found = mIndex.Find(key, static_cast<const IndexEntry*>(nullptr));
        return found != nullptr ? &mSlots[found->mSlot] : nullptr;
    }

    // Slots are taken in position order until every one has a key; after that a new key takes over
    // an existing slot, whose old key leaves the index.
    Entry& TakeSlot(const Key& key)
    {
        int position = mIndex.GetCount();
        if (position >= mCapacity)
        {
            position = ChooseSlotToTakeOver(mSlots.get(), mCapacity, mUseClock);
            mIndex.Remove(mSlots[position].mKey);
        }
        Entry& slot = mSlots[position];
        slot.Reset();
        slot.mKey = key;
        mIndex.Set(IndexEntry{key, position});
        return slot;
    }

    int mCapacity = 0;
    uint32_t mUseClock = 0;
    uint32_t mPurgeMark = 0;
    std::unique_ptr<Entry[]> mSlots;
    HashedList<IndexEntry, Key, &GetPurgableCacheIndexKey<Key>, Bits, GetBitsFn> mIndex;
};

} // namespace NB
