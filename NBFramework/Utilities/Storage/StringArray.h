#pragma once
// NB::StringArrayT: the framework's array of string values (an NB::Array) with two searches of
// its own.

#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Array.h"

namespace NB
{

template <class C, class O>
class StringArrayT : public Array<StringT<C, O>>
{
public:
    using StringType = StringT<C, O>;

    // Index of the first element that matches, -1 when none. caseSensitive: same buffer or equal
    // text; otherwise same character pointer or case-insensitively equal.
    int Find(const StringType& item, bool caseSensitive = true) const;
    // Index of the last element whose characters are at data, -1 when none.
    int FindByBuffer(const C* data) const;
};

using StringArray = StringArrayT<wchar_t, char>;

extern template class StringArrayT<wchar_t, char>;
extern template class StringArrayT<char, wchar_t>;

} // namespace NB
