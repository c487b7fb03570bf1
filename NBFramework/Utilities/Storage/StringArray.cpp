/*
 * Linear searches over an array of strings, by text from the front and by character address from
 * the back, built for both character widths.
 */
#include "NBFramework/Utilities/Storage/StringArray.h"

namespace NB
{

template <class C, class O>
int StringArrayT<C, O>::Find(const StringType& item, bool caseSensitive) const
{
    for (int i = 0; i < this->GetCount(); ++i)
    {
        const StringType& element = this->ElementAt(i);
        // The pointer test spares reading the characters when both strings share one buffer; the
        // texts are compared when the pointers differ.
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
    for (int i = this->GetCount() - 1; i >= 0; --i)
    {
        if (this->ElementAt(i).GetData() == data)
            return i;
    }
    return -1;
}

template class StringArrayT<wchar_t, char>;
template class StringArrayT<char, wchar_t>;

} // namespace NB
