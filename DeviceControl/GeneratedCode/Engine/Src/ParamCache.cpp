/*
 * Keeps one variant per parameter position in a fixed-size table and tells callers whether a write
 * changed anything. An unqualified access reads or replaces the whole entry, while a qualified one
 * works on a list of [value, id, qualifier] records held inside that entry. A qualified write
 * copies the list out, edits the copy and stores it back only when it changed, so a damaged record
 * leaves the entry as it was.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"

#include "NBFramework/Utilities/Storage/Array.h"

namespace
{

// The record [v, p, q] placed into its sorted list, or the value of the record with qualifier q replaced.
// 0 when the list changed, 1 when it already held v for q, or the negative decode result of a damaged
// record (the list is then left as it was).
int32_t InsertQualifiedValue(NB::ParamValues& list, int32_t p, const NB::Variant& q, const NB::Variant& v)
{
    const int32_t count = list.GetCount();
    NB::Array<NB::ParamValue> items;
    bool matched = false;
    bool placed = false;
    for (int32_t i = 0; i < count; ++i)
    {
        NB::ParamValue record;
        const int32_t decoded =
            list.GetAt(i, record.mValue, record.mDescriptor.mID, record.mDescriptor.mQualifier);
        if (decoded < 0)
            return decoded;
        const NB::ParamDescriptor& at = record.mDescriptor;
        if (!matched && at.mID == p && at.mQualifier == q)
        {
            if (record.mValue == v)
                return 1;
            record.mValue = v;
            matched = true;
        }
        else if (!matched && !placed)
        {
            // Records are ordered by id, then qualifier: with qualifiers 1 and 3 held for p, a new
            // 2 goes in just before the 3.
            const bool less = at.mID < p || (at.mID == p && at.mQualifier < q);
            if (!less)
            {
                items.Append(NB::ParamValue(NB::ParamDescriptor(p, q), v));
                placed = true;
            }
        }
        items.Append(record);
    }
    if (!matched && !placed)
        items.Append(NB::ParamValue(NB::ParamDescriptor(p, q), v));
    // At least one record is present here, either matched or newly added, which matters because
    // SetFromArray refuses a count of zero.
    list.SetFromArray(items.GetBuffer(), items.GetCount());
    return 0;
}

} // namespace

LParamCache::LParamCache(uint32_t count) : mCount(count), mValues(new NB::Variant[count]) {}

LParamCache::~LParamCache() = default;

int32_t LParamCache::SetValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value, bool notify)
{
    // The unsigned cast lets one comparison refuse negative ids too: -1 becomes 4294967295, which
    // no count exceeds.
    const uint32_t position = static_cast<uint32_t>(descriptor.mID);
    if (position >= mCount)
        return -1;
    NB::Variant& entry = mValues[position];
    if (descriptor.mQualifier.IsEmpty())
    {
        // The root module reports a change only on 0, so returning 1 here keeps an unchanged value
        // from being reported.
        if (entry == value)
            return 1;
        entry = value;
        if (notify)
            OnValueChanged(position, value);
        return 0;
    }
    NB::ParamValues list = ReadQualifiedList(position);
    const int32_t inserted = InsertQualifiedValue(list, descriptor.mID, descriptor.mQualifier, value);
    if (inserted == 1)
        return 1;
    if (inserted < 0)
        return -1;
    entry = list;
    // The hook receives the complete list, not just the record that changed.
    if (notify)
        OnValueChanged(position, list);
    return 0;
}

int32_t LParamCache::GetValue(const NB::ParamDescriptor& descriptor, NB::Variant& value) const
{
    value.Clear();
    const uint32_t position = static_cast<uint32_t>(descriptor.mID);
    if (position >= mCount)
        return -1;
    if (descriptor.mQualifier.IsEmpty())
    {
        value = mValues[position];
        return 0;
    }
    const NB::ParamValues list = ReadQualifiedList(position);
    const int32_t count = list.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = -1;
        NB::Variant qualifier;
        const int32_t decoded = list.GetAt(i, value, id, qualifier);
        if (decoded < 0)
        {
            value.Clear();
            return decoded;
        }
        if (id == descriptor.mID && qualifier == descriptor.mQualifier)
            return 0;
    }
    // The loop decodes into the caller's variant, so without this a miss would return the last
    // record's value.
    value.Clear();
    return 1;
}

void LParamCache::Enable(bool) {}

HRESULT LParamCache::OnValueChanged(uint32_t, const NB::Variant&) { return E_NOTIMPL; }

NB::ParamValues LParamCache::ReadQualifiedList(uint32_t position) const
{
    const NB::Variant& entry = mValues[position];
    // An entry holding a scalar counts as an empty list: a qualified read finds nothing, and a
    // qualified write replaces the scalar with a one-record list.
    if (entry.GetTypeCode() != NB::VariantTypeArray)
        return NB::ParamValues();
    return NB::ParamValues(entry);
}
