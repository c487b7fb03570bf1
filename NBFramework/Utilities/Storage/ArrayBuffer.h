#pragma once
// NB::ArrayBuffer<T, G, S>: an array of plain elements (integers, floats, doubles, bytes, bools,
// pointers, small records) over a byte buffer whose granularity and slack are G and S elements.
// Elements are copied as bytes, never constructed or destroyed; new elements are zero.
//
// No lock: owners that share an array between threads lock around it.

#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Storage/Allocator.h"
#include "NBFramework/Utilities/Storage/Buffer.h"
#include "NBFramework/Utilities/Storage/IArray.h"

#include <cstring>
#include <type_traits>

namespace NB
{

template <class T, uint32_t G = 1, uint32_t S = 0, IAllocator* (*Allocator)() = &GetSystemAllocator>
class ArrayBuffer : public IArray<T>
{
    static_assert(std::is_trivially_copyable<T>::value, "plain elements only");

public:
    ArrayBuffer() = default;
    ArrayBuffer(const ArrayBuffer&) = default;
    ArrayBuffer& operator=(const ArrayBuffer&) = default;
    ~ArrayBuffer() override = default;

    int GetCount() const override { return static_cast<int>(mBuffer.GetSize() / sizeof(T)); }

    // A bad index throws the out-of-range error.
    const T& ElementAt(int index) const override
    {
        CheckIndex(index);
        return Items()[index];
    }
    T& ElementAt(int index) override
    {
        CheckIndex(index);
        return Items()[index];
    }
    const T& operator[](int index) const { return ElementAt(index); }
    T& operator[](int index) { return ElementAt(index); }

    // Grows with zero elements; E_INVALIDARG for a negative count.
    int SetCount(int count) override
    {
        const int current = GetCount();
        if (count < 0)
            return E_INVALIDARG;
        if (count < current)
        {
            mBuffer.SetSize(static_cast<uint32_t>(count * sizeof(T)));
            return GetCount();
        }
        return InsertEmpty(current, count - current);
    }

    // Opens n zero elements before index; E_INVALIDARG for index outside 0..count or n < 0.
    int InsertEmpty(int index, int n) override
    {
        const int count = GetCount();
        if (index < 0 || index > count || n < 0)
            return E_INVALIDARG;
        if (n == 0)
            return count;
        const uint64_t bytes = (static_cast<uint64_t>(count) + static_cast<uint64_t>(n)) * sizeof(T);
        if (static_cast<int64_t>(count) + n > this->GetMaxCount() || bytes > UINT32_MAX)
            return E_INVALIDARG;
        mBuffer.SetSize(static_cast<uint32_t>(bytes));
        T* items = Items();
        std::memmove(items + index + n, items + index, (count - index) * sizeof(T));
        std::memset(static_cast<void*>(items + index), 0, n * sizeof(T));
        return GetCount();
    }

    // E_INVALIDARG when index is not below the count or index + n exceeds it.
    int RemoveItems(int index, int n) override
    {
        const int count = GetCount();
        if (!this->IsValidIndex(index) || n < 0 || n > count - index)
            return E_INVALIDARG;
        T* items = Items();
        std::memmove(items + index, items + index + n, (count - index - n) * sizeof(T));
        mBuffer.SetSize(static_cast<uint32_t>((count - n) * sizeof(T)));
        return GetCount();
    }

    // Returns index, or E_INVALIDARG for index outside 0..count.
    int InsertAt(int index, const T& element) override
    {
        const T copy = element; // element may live in the buffer, which may move
        const int result = InsertEmpty(index, 1);
        if (result < 0)
            return result;
        Items()[index] = copy;
        return index;
    }

    // E_INVALIDARG for a bad index; otherwise the new count.
    int RemoveItem(int index, T& out) override
    {
        if (!this->IsValidIndex(index))
            return E_INVALIDARG;
        const T removed = Items()[index];
        RemoveItems(index, 1);
        out = removed;
        return GetCount();
    }

    int AppendItems(const IArray<T>& other) override
    {
        const int count = GetCount();
        const int added = other.GetCount();
        if (InsertEmpty(count, added) < 0)
            return E_FAIL;
        if (added > 0)
            std::memmove(Items() + count, other.GetBuffer(), added * sizeof(T));
        return GetCount();
    }

    HRESULT Swap(int a, int b) override
    {
        if (!this->IsValidIndex(a) || !this->IsValidIndex(b))
            return E_INVALIDARG;
        const T held = Items()[a];
        Items()[a] = Items()[b];
        Items()[b] = held;
        return S_OK;
    }

    const T* GetBuffer() const override { return GetCount() == 0 ? nullptr : Items(); }
    T* GetBuffer() override { return GetCount() == 0 ? nullptr : Items(); }

private:
    T* Items() const { return static_cast<T*>(mBuffer.GetData()); }

    void CheckIndex(int index) const
    {
        if (!this->IsValidIndex(index))
            ThrowException<std::out_of_range>(ExceptionDetail(), "NB::ArrayBuffer::ElementAt", __FILE__,
                                              __LINE__);
    }

    BufferT<G * sizeof(T), S * sizeof(T), Allocator> mBuffer;
};

} // namespace NB
