#pragma once
// NB::LStringTable: a counted map from string ID to text, ordered by ID (ordinal comparison of UTF-16
// code units, case-sensitive). The control factory hands out a new table, a copy of its own, each
// time one is asked for; the same class stores a template's create parameters.
//
// As an IStringTable its entries come in ID order, which the shortcut tables read.
//
// Threads: no lock; one thread uses a table at a time (the UI thread in practice).

#include "NBFramework/System/IStringTable.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <utility>
#include <vector>

namespace NB
{

class LStringTable : public IStringTable
{
public:
    using Entry = std::pair<String, String>;
    // Sorted by ID, each ID once.
    using Entries = std::vector<Entry>;

    // A new table holding a copy of the entries (which must be sorted by ID, each ID once).
    static RCPtr<LStringTable> Create(const Entries& entries = Entries());

    // E_INVALIDARG for an empty ID (nothing changes); 0 when the ID was added; 1 when the text of an
    // existing ID was replaced.
    HRESULT SetString(const String& id, const String& text);
    // Appends to the text of an ID, adding the ID with that text when it is new; E_INVALIDARG for an
    // empty ID. For text that a parser delivers in pieces.
    HRESULT AppendString(const String& id, const String& text);
    // True and the text when the ID is present; false with text untouched otherwise.
    bool Lookup(const String& id, String& text) const;
    // Empties pairs, then appends every entry whose ID begins with prefix, in ID order. Always 0.
    HRESULT FindByPrefix(const String& prefix, Entries& pairs) const;

    const Entries& GetEntries() const { return mEntries; }

    int GetEntryCount() const override { return static_cast<int>(mEntries.size()); }
    HRESULT GetEntry(int index, String& key, String& text) const override;

private:
    explicit LStringTable(const Entries& entries) : mEntries(entries) {}

    Entries::iterator LowerBound(const String& id);
    Entries::const_iterator LowerBound(const String& id) const;

    Entries mEntries;
};

} // namespace NB
