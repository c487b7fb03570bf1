#pragma once
// Arrays of counted pointers: NB::ConstRCPtrArray<T, G, S> (const access to the objects) and,
// in RCPtrArray.h, NB::RCPtrArray<T, G, S> (non-const access). Each non-null slot owns one
// counted reference to its object.
//
// The slots live in a private byte buffer of G slots' granularity and S slots' slack: (1, 0) for
// ordinary lists, (16, 16) for the thread pool's work items, (256, 256) for the rings of the
// 256-slot queues. Slots move with one block move when elements shift, without touching the
// objects' counts (a counted pointer is one address and moves as its bits).
//
// No lock: owners that share an array between threads lock around it.

#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Buffer.h"
#include "NBFramework/Utilities/Storage/IArray.h"

#include <cstring>
#include <new>
#include <utility>

namespace NB
{

// The storage and operations shared by both pointer arrays; P is ConstRCPtr<T> or RCPtr<T>.
// The concrete arrays add RemoveItem, whose error names the array instance.
template <class P, int G, int S>
class CountedPointerArray : public IArray<P>
{
    static_assert(sizeof(P) == sizeof(void*), "a slot is one object address");
    static_assert(G > 0 && S >= 0, "granularity of at least one slot");

public:
    CountedPointerArray() = default;
    // Each slot of the copy takes its own reference.
    CountedPointerArray(const CountedPointerArray& other) : IArray<P>() { AppendItems(other); }
    CountedPointerArray& operator=(const CountedPointerArray& other)
    {
        this->Assign(other);
        return *this;
    }
    ~CountedPointerArray() override { SetCount(0); }

    int GetCount() const override { return static_cast<int>(mSlots.GetSize() / sizeof(P)); }

    // A bad index throws the out-of-range error (the slot would otherwise be read out of bounds).
    const P& ElementAt(int index) const override
    {
        CheckIndex(index);
        return Slots()[index];
    }
    P& ElementAt(int index) override
    {
        CheckIndex(index);
        return Slots()[index];
    }
    const P& operator[](int index) const { return ElementAt(index); }
    P& operator[](int index) { return ElementAt(index); }

    // Shrinking releases the removed objects one at a time from the end of the removed range;
    // growing adds null slots. E_INVALIDARG for a negative count.
    int SetCount(int count) override
    {
        const int current = GetCount();
        if (count < 0)
            return E_INVALIDARG;
        for (int index = current - 1; index >= count; --index)
        {
            P removed;
            TakeSlot(index, removed);
        }
        if (count > current)
            InsertEmpty(current, count - current);
        return GetCount();
    }

    // Opens n null slots before index; E_INVALIDARG for index outside 0..count or n < 0.
    int InsertEmpty(int index, int n) override
    {
        const int count = GetCount();
        if (index < 0 || index > count || n < 0)
            return E_INVALIDARG;
        if (n == 0)
            return count;
        const uint64_t bytes = (static_cast<uint64_t>(count) + static_cast<uint64_t>(n)) * sizeof(P);
        if (static_cast<int64_t>(count) + n > this->GetMaxCount() || bytes > UINT32_MAX)
            return E_INVALIDARG;
        mSlots.SetSize(static_cast<uint32_t>(bytes));
        P* slots = Slots();
        std::memmove(static_cast<void*>(slots + index + n), static_cast<const void*>(slots + index),
                     (count - index) * sizeof(P));
        for (int i = index; i < index + n; ++i)
            new (static_cast<void*>(slots + i)) P();
        return GetCount();
    }

    // Removes (and releases) n elements from index; E_INVALIDARG when the range leaves the array.
    int RemoveItems(int index, int n) override
    {
        const int count = GetCount();
        if (index < 0 || n < 0 || index > count || n > count - index)
            return E_INVALIDARG;
        for (int i = 0; i < n; ++i)
        {
            P removed;
            TakeSlot(index, removed);
        }
        return GetCount();
    }

    // Opens a slot before index and gives it a reference to element; the new count, or
    // E_INVALIDARG for index outside 0..count.
    int InsertAt(int index, const P& element) override
    {
        const P held(element); // element may live in a slot that moves
        const int result = InsertEmpty(index, 1);
        if (result < 0)
            return result;
        Slots()[index] = held;
        return result;
    }

    // Resizes to the sum of both counts, then each new slot takes a reference to the other
    // collection's element. The new count.
    int AppendItems(const IArray<P>& other) override
    {
        const int count = GetCount();
        const int added = other.GetCount();
        if (InsertEmpty(count, added) < 0)
            return E_FAIL;
        if (&other == this)
        {
            for (int i = 0; i < added; ++i)
                Slots()[count + i] = Slots()[i];
            return GetCount();
        }
        int i = count;
        for (const P& element : other)
            Slots()[i++] = element;
        return GetCount();
    }

    // out becomes null; an empty array gives E_FAIL; otherwise out takes over the last slot's
    // reference and the count shrinks by one.
    int RemoveLast(P& out) override
    {
        out.Reset();
        const int count = GetCount();
        if (count == 0)
            return E_FAIL;
        TakeSlot(count - 1, out);
        return GetCount();
    }

    // Exchanges two slots; E_INVALIDARG when either index is not below the count.
    HRESULT Swap(int a, int b) override
    {
        if (!this->IsValidIndex(a) || !this->IsValidIndex(b))
            return E_INVALIDARG;
        std::swap(Slots()[a], Slots()[b]);
        return S_OK;
    }

    const P* GetBuffer() const override { return GetCount() == 0 ? nullptr : Slots(); }
    P* GetBuffer() override { return GetCount() == 0 ? nullptr : Slots(); }

protected:
    // out releases what it held and takes over the slot's reference; the slots behind move down
    // by one and the buffer shrinks by one slot. index must be valid.
    void TakeSlot(int index, P& out)
    {
        P* slots = Slots();
        P taken(std::move(slots[index]));
        slots[index].~P();
        const int count = GetCount();
        std::memmove(static_cast<void*>(slots + index), static_cast<const void*>(slots + index + 1),
                     (count - index - 1) * sizeof(P));
        mSlots.SetSize(static_cast<uint32_t>((count - 1) * sizeof(P)));
        out = std::move(taken);
    }

    void CheckIndex(int index) const
    {
        if (!this->IsValidIndex(index))
            ThrowException<std::out_of_range>(ExceptionDetail(), "NB::ConstRCPtrArray::ElementAt", __FILE__,
                                              __LINE__);
    }

private:
    P* Slots() const { return static_cast<P*>(mSlots.GetData()); }

    BufferT<sizeof(P) * G, sizeof(P) * S> mSlots;
};

template <class T, int G = 1, int S = 0>
class ConstRCPtrArray : public CountedPointerArray<ConstRCPtr<T>, G, S>
{
public:
    // Moves the element at index into out (out's old object is released). A bad index throws
    // the out-of-range error naming this instance's RemoveItem. Returns the new count.
    int RemoveItem(int index, ConstRCPtr<T>& out) override
    {
        if (!this->IsValidIndex(index))
            NB_THROW_OUT_OF_RANGE();
        this->TakeSlot(index, out);
        return this->GetCount();
    }
};

} // namespace NB
