#pragma once
// A growable list of string values with two searches of its own.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <vector>

namespace NB
{

template <class C, class O>
class StringArrayT
{
public:
    using StringType = StringT<C, O>;

    StringArrayT() = default;
    virtual ~StringArrayT() = default;

    int GetCount() const { return int(mItems.size()); }
    // Shrinks by dropping the tail or grows by empty strings; returns the new count.
    int SetCount(int count);
    // Throws the out-of-range error when index is not below the count.
    const StringType& ElementAt(int index) const;
    StringType& ElementAt(int index);
    const StringType& operator[](int index) const { return ElementAt(index); }
    StringType& operator[](int index) { return ElementAt(index); }

    // Inserts a copy before index; E_INVALIDARG when index > count, else index.
    int InsertAt(int index, const StringType& item);
    // InsertAt at the count.
    int Append(const StringType& item) { return InsertAt(GetCount(), item); }
    // Removes count items from index; E_INVALIDARG when the range leaves the array, else the
    // new count.
    int RemoveItems(int index, int count);
    // 0.
    HRESULT Clear();

    // Index of the first element that matches, -1 when none. caseSensitive: same buffer or equal
    // text; otherwise same character pointer or case-insensitively equal.
    int Find(const StringType& item, bool caseSensitive = true) const;
    // Index of the last element whose characters are at data, -1 when none.
    int FindByBuffer(const C* data) const;

private:
    std::vector<StringType> mItems;
};

using StringArray = StringArrayT<wchar_t, char>;

extern template class StringArrayT<wchar_t, char>;
extern template class StringArrayT<char, wchar_t>;

} // namespace NB
