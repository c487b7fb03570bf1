#pragma once
// NB::Array<T>: the framework's growable array of values (strings, variants, parameter values,
// integers, doubles, pairs, key codes), over a standard-library vector. Elements are
// copy-constructed into place and destroyed when removed.
//
// No lock: owners that share an array between threads lock around it.

#include "NBFramework/Utilities/Storage/IArray.h"

#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace NB
{

template <class T>
class Array : public IArray<T>
{
    static_assert(!std::is_same<T, bool>::value, "bools go in an ArrayBuffer (vector<bool> has no buffer)");

public:
    Array() = default;
    Array(const Array&) = default;
    Array(Array&&) noexcept = default;
    Array& operator=(const Array&) = default;
    Array& operator=(Array&&) noexcept = default;
    ~Array() override = default;

    int GetCount() const override { return static_cast<int>(mItems.size()); }

    // A bad index throws std::out_of_range "invalid vector<T> subscript".
    const T& ElementAt(int index) const override
    {
        CheckIndex(index);
        return mItems[index];
    }
    T& ElementAt(int index) override
    {
        CheckIndex(index);
        return mItems[index];
    }
    const T& operator[](int index) const { return ElementAt(index); }
    T& operator[](int index) { return ElementAt(index); }

    int SetCount(int count) override
    {
        if (count < 0)
            return E_INVALIDARG;
        mItems.resize(static_cast<size_t>(count));
        return GetCount();
    }

    int InsertEmpty(int index, int n) override
    {
        if (index < 0 || index > GetCount() || n < 0)
            return E_INVALIDARG;
        if (n > 0)
            mItems.insert(mItems.begin() + index, static_cast<size_t>(n), T());
        return GetCount();
    }

    // E_INVALIDARG when index is not below the count or index + n exceeds it.
    int RemoveItems(int index, int n) override
    {
        if (!this->IsValidIndex(index) || n < 0 || n > GetCount() - index)
            return E_INVALIDARG;
        mItems.erase(mItems.begin() + index, mItems.begin() + index + n);
        return GetCount();
    }

    // Returns index.
    int InsertAt(int index, const T& element) override
    {
        if (index < 0 || index > GetCount())
            return E_INVALIDARG;
        mItems.insert(mItems.begin() + index, element);
        return index;
    }

    // Copies the element out, then erases it; E_INVALIDARG for a bad index.
    int RemoveItem(int index, T& out) override
    {
        if (!this->IsValidIndex(index))
            return E_INVALIDARG;
        T removed = mItems[index];
        mItems.erase(mItems.begin() + index);
        out = std::move(removed);
        return GetCount();
    }

    int AppendItems(const IArray<T>& other) override
    {
        if (&other == this)
        {
            // Appending to itself: copy first, growing would move the elements being read.
            const std::vector<T> copy(mItems);
            mItems.insert(mItems.end(), copy.begin(), copy.end());
            return GetCount();
        }
        mItems.reserve(mItems.size() + static_cast<size_t>(other.GetCount()));
        for (const T& element : other)
            mItems.push_back(element);
        return GetCount();
    }

    HRESULT Swap(int a, int b) override
    {
        if (!this->IsValidIndex(a) || !this->IsValidIndex(b))
            return E_INVALIDARG;
        std::swap(mItems[a], mItems[b]);
        return S_OK;
    }

    const T* GetBuffer() const override { return mItems.empty() ? nullptr : mItems.data(); }
    T* GetBuffer() override { return mItems.empty() ? nullptr : mItems.data(); }

    // True when other holds as many elements and each equals its counterpart at the same
    // position (compared from the first, stopping at the first difference).
    bool Equals(const IArray<T>& other) const
    {
        if (other.GetCount() != GetCount())
            return false;
        int index = 0;
        for (const T& element : other)
        {
            if (!(mItems[index] == element))
                return false;
            ++index;
        }
        return true;
    }

private:
    void CheckIndex(int index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= mItems.size())
            throw std::out_of_range("invalid vector<T> subscript");
    }

    std::vector<T> mItems;
};

} // namespace NB
