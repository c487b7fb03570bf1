#pragma once
// The records that name a parameter of the module and carry its value, used by the module tree,
// the parameter cache, the engine's change notifications, the kit and instrument files and the
// device link.
//
// ParamDescriptor names one parameter: a signed 32-bit id (0 and above: an absolute parameter id;
// negative: a special id that names no stored parameter) and a qualifier variant that selects one
// element of a list-valued parameter (empty for a plain parameter). ParamValue pairs a descriptor
// with a value.
//
// ParamValues, ParamDescriptors and ParamRanges carry many of them in one variant, so that a
// batch crosses the device-control library's interface, which exchanges only variants. A fresh
// list is empty (code 0); a filled one is an array (code 16) whose records are themselves arrays:
//   ParamValues       [value, id (code 6), qualifier]
//   ParamDescriptors  [id (code 6), qualifier]
//   ParamRanges       [first id (code 6), count (code 6)]
// This byte form binds both sides of the library boundary.
//
// Results: 0 success, -4 a missing input or a bad index, -7 a record of the wrong shape (249 for
// a ranges record). Nothing here throws. A failed GetAt leaves the out id at -1, which no module
// owns, so a caller that ignores the result changes nothing.

#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <cstddef>
#include <cstdint>

namespace NB
{

class ParamRanges;

// Laid out as the device-control library reads it through a pointer: id at 0, 4 unread bytes,
// the qualifier variant at 8; 32 bytes.
struct ParamDescriptor
{
    // Id -1 (owned by no module), empty qualifier.
    ParamDescriptor() = default;
    // That id, empty qualifier.
    explicit ParamDescriptor(int32_t id) : mID(id) {}
    ParamDescriptor(int32_t id, const Variant& qualifier) : mID(id), mQualifier(qualifier) {}

    // Same id and equal qualifiers (Variant equality).
    bool operator==(const ParamDescriptor& other) const
    {
        return mID == other.mID && mQualifier == other.mQualifier;
    }
    bool operator!=(const ParamDescriptor& other) const { return !(*this == other); }

    int32_t mID = -1;
    uint32_t mReserved = 0;
    Variant mQualifier;
};

// A descriptor and the parameter's value, of the parameter's own type.
struct ParamValue
{
    ParamValue() = default;
    ParamValue(const ParamDescriptor& descriptor, const Variant& value)
        : mDescriptor(descriptor), mValue(value)
    {
    }

    bool operator==(const ParamValue& other) const
    {
        return mDescriptor == other.mDescriptor && mValue == other.mValue;
    }
    bool operator!=(const ParamValue& other) const { return !(*this == other); }

    ParamDescriptor mDescriptor;
    // Declared last so it is destroyed first.
    Variant mValue;
};

// One run of consecutive ids.
struct ParamRange
{
    int32_t mFirstID = 0;
    int32_t mCount = 0;
};

// The list of [value, id, qualifier] records.
class ParamValues : public Variant
{
public:
    ParamValues() = default;
    ParamValues(const ParamValues&) = default;
    // A deep copy of any variant (a list received from outside, for one).
    explicit ParamValues(const Variant& other) : Variant(other) {}
    ParamValues& operator=(const ParamValues&) = default;
    ParamValues& operator=(const Variant& other)
    {
        Variant::operator=(other);
        return *this;
    }

    // Number of records (0 for a list that is not an array).
    int32_t GetCount() const { return GetArrayCount(); }
    // Replaces the list by exactly one record [value, id, qualifier]. 0.
    int32_t Set(const ParamDescriptor& descriptor, const Variant& value);
    // Replaces the list by count records, one per item in order. -4 (list unchanged) when items
    // is null or count is not above 0, else 0.
    int32_t SetFromArray(const ParamValue* items, int32_t count);
    // Decodes record index. value is cleared and id set to -1 first; qualifier is written only on
    // success. -4 when the list is not an array, holds 4 bytes or fewer, or index is not below
    // the count; -7 when the record is not an array of exactly 3 well-formed elements whose id
    // element is an integer (of any width: it is converted to signed 32-bit); else 0. The record is
    // read where it lies; GetAt(i) walks i records to find record i, so a whole list is read with a
    // ParamValuesReader instead.
    int32_t GetAt(int32_t index, Variant& value, int32_t& id, Variant& qualifier) const;

private:
    // Takes over records written into storage from this list's AllocateData (null: the list is
    // emptied, as SetArray leaves it when it obtains no storage).
    void AdoptRecords(uint8_t* records, uint32_t size);
};

// Reads the records of a value list one after the other, where they lie: no record is copied, and
// the value and the qualifier land in the caller's variants, which a caller keeps from one record to
// the next (a scalar value or an empty qualifier takes no storage). The list must outlive the
// reader and not change meanwhile.
class ParamValuesReader
{
public:
    explicit ParamValuesReader(const ParamValues& values);

    // Decodes the next record as GetAt decodes one: false after the last record (at the end of the
    // data or at a length below a record header, as the list's count stops). A record that does not
    // decode still counts: id -1, value and qualifier empty.
    bool Next(Variant& value, int32_t& id, Variant& qualifier);

private:
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint64_t mOffset = 0;
};

// The list of [id, qualifier] records.
class ParamDescriptors : public Variant
{
public:
    ParamDescriptors() = default;
    ParamDescriptors(const ParamDescriptors&) = default;
    explicit ParamDescriptors(const Variant& other) : Variant(other) {}
    // count records [first + i, empty qualifier] (through a one-range ParamRanges); a count of
    // 0 or less gives an empty array (code 16, size 0).
    explicit ParamDescriptors(const ParamRange& range);
    ParamDescriptors& operator=(const ParamDescriptors&) = default;

    int32_t GetCount() const { return GetArrayCount(); }
    // Replaces the list by count records [id, qualifier] in array order. -4 (list unchanged) when
    // items is null or count is not above 0, else 0.
    int32_t Set(const ParamDescriptor* items, int32_t count);
    // Decodes record index: id -1 and an empty qualifier first; -4 for a list that is not an
    // array, 4 bytes or fewer, or a bad index; -7 when the record is not an array of exactly 2
    // well-formed elements whose first is an integer; else 0.
    int32_t GetAt(int32_t index, int32_t& id, Variant& qualifier) const;

private:
    // Replaces the list by the descriptors of every range of ranges, in order.
    void ExpandRanges(const ParamRanges& ranges);
};

// The list of [first id, count] records.
class ParamRanges : public Variant
{
public:
    // Result of GetAt for a record that is not a pair of integers.
    static constexpr int32_t kBadRangeRecord = 249;

    ParamRanges() = default;
    ParamRanges(const ParamRanges&) = default;
    explicit ParamRanges(const Variant& other) : Variant(other) {}
    ParamRanges& operator=(const ParamRanges&) = default;

    int32_t GetCount() const { return GetArrayCount(); }
    // Replaces the list by count records [first, count] in array order. -4 (list unchanged) when
    // items is null or count is not above 0, else 0.
    int32_t Set(const ParamRange* items, int32_t count);
    // Decodes record index into range ({-1, 0} on failure): -4 for a list that is not an array
    // or a bad index, kBadRangeRecord when the record is not two integers, else 0.
    int32_t GetAt(int32_t index, ParamRange& range) const;
};

// The descriptor's id read as unsigned 32-bit, in decimal ("%u"): 40 gives "40", -2 gives
// "4294967294". The qualifier does not appear. The text of the counted
// LPair<ParamDescriptor, Variant, &ParamDescriptorToString> that change notifications carry.
String ParamDescriptorToString(const ParamDescriptor& descriptor);

static_assert(sizeof(ParamDescriptor) == 32, "the library reads 32-byte descriptors");
static_assert(offsetof(ParamDescriptor, mID) == 0, "id first");
static_assert(offsetof(ParamDescriptor, mQualifier) == 8, "qualifier at offset 8");

} // namespace NB
