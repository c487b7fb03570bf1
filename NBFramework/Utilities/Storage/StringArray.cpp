#include "NBFramework/Utilities/Storage/StringArray.h"

namespace NB
{

template <class C, class O>
int StringArrayT<C, O>::SetCount(int count)
{
    mItems.resize(count > 0 ? size_t(count) : 0);
    return GetCount();
}

template <class C, class O>
const typename StringArrayT<C, O>::StringType& StringArrayT<C, O>::ElementAt(int index) const
{
    if (index < 0 || index >= GetCount())
        NB_THROW_OUT_OF_RANGE();
    return mItems[size_t(index)];
}

template <class C, class O>
typename StringArrayT<C, O>::StringType& StringArrayT<C, O>::ElementAt(int index)
{
    if (index < 0 || index >= GetCount())
        NB_THROW_OUT_OF_RANGE();
    return mItems[size_t(index)];
}

template <class C, class O>
int StringArrayT<C, O>::InsertAt(int index, const StringType& item)
{
    if (index < 0 || index > GetCount())
        return E_INVALIDARG;
    mItems.insert(mItems.begin() + index, item);
    return index;
}

template <class C, class O>
int StringArrayT<C, O>::RemoveItems(int index, int count)
{
    if (index < 0 || index >= GetCount() || count < 0 || int64_t(index) + count > GetCount())
        return E_INVALIDARG;
    mItems.erase(mItems.begin() + index, mItems.begin() + index + count);
    return GetCount();
}

template <class C, class O>
HRESULT StringArrayT<C, O>::Clear()
{
    mItems.clear();
    return S_OK;
}

template <class C, class O>
int StringArrayT<C, O>::Find(const StringType& item, bool caseSensitive) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const StringType& element = mItems[size_t(i)];
        const bool matches = caseSensitive
            ? (element.GetBuffer() == item.GetBuffer() || element == item)
            : (element.GetData() == item.GetData() || element.Compare(item, false) == 0);
        if (matches)
            return i;
    }
    return -1;
}

template <class C, class O>
int StringArrayT<C, O>::FindByBuffer(const C* data) const
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (mItems[size_t(i)].GetData() == data)
            return i;
    }
    return -1;
}

template class StringArrayT<wchar_t, char>;
template class StringArrayT<char, wchar_t>;

} // namespace NB
