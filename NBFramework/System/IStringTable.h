#pragma once
// What the shortcut tables read of a string table: its entries in the table's order, each a key and
// its text in the current language. The skin and string-table loader's tables implement it.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

namespace NB
{

class IStringTable : public virtual LRefCountedObject
{
public:
    virtual int GetEntryCount() const = 0;
    // The key and current-language text of entry index (0 .. count - 1); E_INVALIDARG for another
    // index, leaving both unchanged.
    virtual HRESULT GetEntry(int index, String& key, String& text) const = 0;
};

// The current-language text of the key; empty when the table or the key is missing.
inline String LookupText(const RCPtr<IStringTable>& table, const wchar_t* key)
{
    if (!table)
        return String();
    String entryKey;
    String text;
    for (int i = 0; i < table->GetEntryCount(); ++i)
    {
        if (SUCCEEDED(table->GetEntry(i, entryKey, text)) && entryKey == key)
            return text;
    }
    return String();
}

} // namespace NB
