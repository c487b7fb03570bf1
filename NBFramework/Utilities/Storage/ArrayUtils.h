#pragma once
// Sorting of array ranges. Both sorts are stable: elements with equal keys keep their order,
// which the control child lists and the parameter lists rely on.

#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Storage/IArray.h"

#include <algorithm>
#include <cstdint>

namespace NB
{
namespace ArrayUtils
{

// Stably sorts elements start .. start + count - 1 of array by less(a, b). A count below 2 does
// nothing (whatever start is); a range past the end throws the out-of-range error naming
// NB::ArrayUtils::Sort.
template <class T, class Less>
void Sort(IArray<T>& array, int start, int count, Less less)
{
    if (count < 2)
        return;
    // The function is named explicitly: the compiler's name of a template instance carries
    // the template arguments, and callers match the text.
    if (start < 0 || static_cast<int64_t>(start) + count > array.GetCount())
        ThrowException<std::out_of_range>(ExceptionDetail(), "NB::ArrayUtils::Sort", __FILE__, __LINE__);
    T* first = array.GetBuffer() + start;
    std::stable_sort(first, first + count, less);
}

// Makes indexes hold start, start + 1, ..., start + count - 1, then (for a count of 2 or more)
// stably sorts them so that the elements of items they name are in order by less(a, b). items
// does not change. A range past the end of items throws the out-of-range error naming
// NB::ArrayUtils::SortIndecies.
template <class I, class T, class Less>
void SortIndecies(IArray<I>& indexes, const IArray<T>& items, int start, int count, Less less)
{
    if (start < 0 || count < 0 || static_cast<int64_t>(start) + count > items.GetCount())
        ThrowException<std::out_of_range>(ExceptionDetail(), "NB::ArrayUtils::SortIndecies", __FILE__,
                                          __LINE__);
    indexes.SetCount(count);
    for (int i = 0; i < count; ++i)
        indexes.ElementAt(i) = static_cast<I>(start + i);
    if (count < 2)
        return;
    const T* elements = items.GetBuffer();
    I* first = indexes.GetBuffer();
    std::stable_sort(first, first + count,
                     [&](const I& a, const I& b) { return less(elements[a], elements[b]); });
}

} // namespace ArrayUtils
} // namespace NB
