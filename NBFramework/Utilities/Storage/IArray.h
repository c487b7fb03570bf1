#pragma once
// The one array interface that every container of the framework presents, whatever its storage
// (a vector of values, a byte buffer of plain elements, a buffer of counted pointers).
//
// Elements always lie back to back in memory, so an iterator is a pair {array, element address}
// and the operations that only walk positions have one body here. Counts and indexes are signed
// 32-bit; operations that change the array report bad positions with E_INVALIDARG.
//
// No lock: owners that share an array between threads lock around it.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace NB
{

template <class T>
class IIterable;

// A position in an array: the address of an element, or of the place behind the last one.
template <class T>
struct ArrayIterator
{
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    IIterable<T>* mArray = nullptr;
    T* mPosition = nullptr;

    T& operator*() const { return mArray->IteratorItem(*this); }
    T* operator->() const { return mPosition; }
    ArrayIterator& operator++()
    {
        mPosition = const_cast<T*>(mArray->Advance(mPosition, 1));
        return *this;
    }
    ArrayIterator operator++(int)
    {
        ArrayIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ArrayIterator& other) const { return mPosition == other.mPosition; }
    bool operator!=(const ArrayIterator& other) const { return mPosition != other.mPosition; }
};

template <class T>
struct ConstArrayIterator
{
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const IIterable<T>* mArray = nullptr;
    const T* mPosition = nullptr;

    const T& operator*() const { return mArray->IteratorItem(*this); }
    const T* operator->() const { return mPosition; }
    ConstArrayIterator& operator++()
    {
        mPosition = mArray->Advance(mPosition, 1);
        return *this;
    }
    ConstArrayIterator operator++(int)
    {
        ConstArrayIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ConstArrayIterator& other) const { return mPosition == other.mPosition; }
    bool operator!=(const ConstArrayIterator& other) const { return mPosition != other.mPosition; }
};

// Walking positions. The bodies assume contiguous elements (true of every array here).
template <class T>
class IIterable
{
public:
    virtual ~IIterable() = default;

    // Iterator at the first element; its position is null when the array is empty.
    virtual ConstArrayIterator<T> Begin() const { return {this, FirstItem()}; }
    virtual ArrayIterator<T> Begin() { return {this, const_cast<T*>(FirstItem())}; }
    // Iterator behind the last element; null when the array is empty.
    virtual ConstArrayIterator<T> End() const { return {this, EndItem()}; }
    virtual ArrayIterator<T> End() { return {this, const_cast<T*>(EndItem())}; }
    virtual const T& IteratorItem(const ConstArrayIterator<T>& it) const { return *it.mPosition; }
    virtual T& IteratorItem(const ArrayIterator<T>& it) { return *it.mPosition; }
    // position moved by n elements, kept between the first element and the place behind the
    // last (so stepping past either end stops there). Null for an empty array.
    virtual const T* Advance(const T* position, ptrdiff_t n) const
    {
        const T* first = FirstItem();
        if (first == nullptr)
            return nullptr;
        const ptrdiff_t count = EndItem() - first;
        ptrdiff_t index = (position == nullptr ? 0 : position - first);
        // Clamp before adding so a huge n cannot overflow.
        if (n > count - index)
            index = count;
        else if (n < -index)
            index = 0;
        else
            index += n;
        return first + index;
    }
    // Address of the first element, null when empty.
    virtual const T* FirstItem() const = 0;
    // Address behind the last element, null when empty.
    virtual const T* EndItem() const = 0;

    // For range-based for.
    ConstArrayIterator<T> begin() const { return Begin(); }
    ConstArrayIterator<T> end() const { return End(); }
    ArrayIterator<T> begin() { return Begin(); }
    ArrayIterator<T> end() { return End(); }
};

template <class T>
class IArray : public IIterable<T>
{
public:
    using ElementType = T;

    virtual int GetCount() const = 0;
    virtual int GetMaxCount() const { return 2147483647; }
    // The element at index. Value arrays throw std::out_of_range for a bad index; the pointer
    // arrays do not check (callers pass indexes below the count).
    virtual const T& ElementAt(int index) const = 0;
    virtual T& ElementAt(int index) = 0;

    // Shrinks by removing the tail or grows by default elements; returns the new count.
    virtual int SetCount(int count) = 0;
    // Inserts n default elements before index (index may equal the count); the new count, or
    // E_INVALIDARG for index outside 0..count.
    virtual int InsertEmpty(int index, int n) = 0;
    // Removes n elements from index; the new count.
    virtual int RemoveItems(int index, int n) = 0;
    // SetCount(0); 0, or E_FAIL when elements remain.
    virtual HRESULT Clear()
    {
        SetCount(0);
        return GetCount() == 0 ? S_OK : E_FAIL;
    }
    // Inserts a copy before index; E_INVALIDARG for index outside 0..count.
    virtual int InsertAt(int index, const T& element) = 0;
    // Moves the element at index into out and removes its slot; the new count.
    virtual int RemoveItem(int index, T& out) = 0;
    // Appends copies of all elements of other; the new count, E_FAIL when the resize fails.
    virtual int AppendItems(const IArray<T>& other) = 0;
    // InsertAt the count.
    virtual int Append(const T& element) { return InsertAt(GetCount(), element); }
    // RemoveItem of the last element.
    virtual int RemoveLast(T& out) { return RemoveItem(GetCount() - 1, out); }
    // SetCount(0), then AppendItems. Assigning an array to itself changes nothing.
    virtual int Assign(const IArray<T>& other)
    {
        if (&other == this)
            return GetCount();
        SetCount(0);
        return AppendItems(other);
    }
    // Exchanges two elements; 0, or E_INVALIDARG when either index is not below the count.
    virtual HRESULT Swap(int a, int b) = 0;
    // Address of the element storage, null when empty.
    virtual const T* GetBuffer() const = 0;
    virtual T* GetBuffer() = 0;

    const T* FirstItem() const override { return GetBuffer(); }
    const T* EndItem() const override
    {
        const T* first = GetBuffer();
        return first == nullptr ? nullptr : first + GetCount();
    }

    // Index of the first element equal to value, walking from the first element through the
    // iterator; -1 when none is equal or the array is empty. (Used on arrays of pointers and
    // 32-bit integers: notification clients' distributor lists, kept path indexes.)
    template <class V>
    int IndexOf(const V& value) const
    {
        int index = 0;
        for (ConstArrayIterator<T> it = this->Begin(), end = this->End(); it != end; ++it, ++index)
        {
            if (*it == value)
                return index;
        }
        return -1;
    }

protected:
    bool IsValidIndex(int index) const { return index >= 0 && index < GetCount(); }
};

} // namespace NB
