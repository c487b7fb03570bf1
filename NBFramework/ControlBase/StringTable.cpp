/*
 * Keeps pairs of ID and text in one vector sorted by ID and finds them by binary search.
 * LowerBound gives the position for an ID; the setters change the entry there or insert a new one
 * at that spot, so the order that the searches rely on survives each change. Lookup and
 * FindByPrefix read through the same search.
 */
#include "NBFramework/ControlBase/StringTable.h"

#include <algorithm>

namespace NB
{

namespace
{

bool IdLess(const LStringTable::Entry& entry, const String& id) { return entry.first < id; }

// The length test comes first so that std::equal cannot read past the end of a shorter text. An
// empty prefix matches every text.
bool StartsWith(const String& text, const String& prefix)
{
    const int length = prefix.GetLength();
    return text.GetLength() >= length &&
           std::equal(prefix.GetData(), prefix.GetData() + length, text.GetData());
}

} // namespace

RCPtr<LStringTable> LStringTable::Create(const Entries& entries)
{
    return RCPtr<LStringTable>(new LStringTable(entries));
}

LStringTable::Entries::iterator LStringTable::LowerBound(const String& id)
{
    return std::lower_bound(mEntries.begin(), mEntries.end(), id, IdLess);
}

LStringTable::Entries::const_iterator LStringTable::LowerBound(const String& id) const
{
    return std::lower_bound(mEntries.begin(), mEntries.end(), id, IdLess);
}

HRESULT LStringTable::SetString(const String& id, const String& text)
{
    if (id.IsEmpty())
        return E_INVALIDARG;
    auto position = LowerBound(id);
    // The search stops at the first ID not less than the wanted one, so equality still has to be
    // tested: with "a" and "c" stored, looking for "b" lands on "c".
    if (position != mEntries.end() && position->first == id)
    {
        position->second = text;
        return 1;
    }
    mEntries.insert(position, Entry(id, text));
    return 0;
}

HRESULT LStringTable::AppendString(const String& id, const String& text)
{
    if (id.IsEmpty())
        return E_INVALIDARG;
    auto position = LowerBound(id);
    if (position != mEntries.end() && position->first == id)
    {
        position->second.Append(text);
        return 1;
    }
    mEntries.insert(position, Entry(id, text));
    return 0;
}

bool LStringTable::Lookup(const String& id, String& text) const
{
    const auto position = LowerBound(id);
    if (position == mEntries.end() || !(position->first == id))
        return false;
    text = position->second;
    return true;
}

HRESULT LStringTable::FindByPrefix(const String& prefix, Entries& pairs) const
{
    // An empty prefix starts at the first entry and matches throughout, so it returns the whole
    // table.
    pairs.clear();
    // IDs that begin with the prefix sort together, starting where the prefix itself would.
    for (auto position = LowerBound(prefix);
         position != mEntries.end() && StartsWith(position->first, prefix); ++position)
        pairs.push_back(*position);
    return 0;
}

HRESULT LStringTable::GetEntry(int index, String& key, String& text) const
{
    if (index < 0 || index >= GetEntryCount())
        return E_INVALIDARG;
    key = mEntries[index].first;
    text = mEntries[index].second;
    return 0;
}

} // namespace NB
