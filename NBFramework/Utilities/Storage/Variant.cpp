/*
 * Implements a tagged value held in a fixed 24-byte struct: scalars sit in a 64-bit field, the two
 * pointer kinds hold a borrowed address, and blobs, strings and arrays own a block taken with
 * AllocateData. The setters clear the old value, obtain and fill storage, and hand it to
 * AdoptOwnedData last, so a failed step leaves the variant cleared. Conversions and data access
 * are static operations listed in the kOps table and work on the plain struct. Arrays are packed
 * by StoreRecords into one block of length-prefixed records, which GetArrayCount walks and
 * GetArrayElement unpacks through ReadRecord. The comparisons at the end choose a rule from the
 * two type codes.
 */
#include "NBFramework/Utilities/Storage/Variant.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace NB
{

static_assert(sizeof(Variant) == 24, "Variant is exactly the library's 24-byte layout");
static_assert(std::is_standard_layout<Variant>::value,
              "Variant must stay standard-layout so its address is the NBVariantData address");

// clang-format off
const NBVariantOps Variant::kOps = {
    &Variant::OpDestroy,   &Variant::OpToBool,    &Variant::OpToUInt8,
    &Variant::OpToInt16,   &Variant::OpToInt32,   &Variant::OpToInt64,
    &Variant::OpToInt8,    &Variant::OpToUInt16,  &Variant::OpToUInt32,
    &Variant::OpToUInt64,  &Variant::OpToFloat,   &Variant::OpToDouble,
    &Variant::OpGetDataPtr, &Variant::OpGetWritableDataPtr, &Variant::OpGetString,
    &Variant::OpAllocateData, &Variant::OpFreeData,
};
// clang-format on

namespace
{

// Both limits are powers of two and therefore exact as doubles; the largest 64-bit integers
// themselves are not, so the range tests below use "less than the limit".
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;
// What the processor's own conversion gives for a value it cannot represent.
constexpr int64_t kIndefinite64 = std::numeric_limits<int64_t>::min();
constexpr int32_t kIndefinite32 = std::numeric_limits<int32_t>::min();

// These tests rely on the order of the type codes: 1 to 11 are scalars, 12 and 13 borrowed
// pointers, 14 to 16 owned blocks. A code inserted elsewhere would change what gets copied deeply.
bool IsScalarCode(uint32_t code) { return code >= VariantTypeBool && code <= VariantTypeUInt64; }
bool HasDataPointer(uint32_t code) { return code >= VariantTypePointer && code < VariantTypeCodeCount; }
bool OwnsData(uint32_t code) { return code >= VariantTypeBlob && code < VariantTypeCodeCount; }

// Half away from zero, then truncation toward zero.
double RoundHalfAway(double value) { return value < 0.0 ? value - 0.5 : value + 0.5; }

// The truncating conversions, made defined for values out of range (and NaN): they give the
// value the processor's conversion gives, the lowest integer.
int64_t TruncateToInt64(double value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also takes this
    // branch.
    if (!(value >= -kTwoPow63 && value < kTwoPow63))
        return kIndefinite64;
    return static_cast<int64_t>(value);
}

int32_t TruncateToInt32(double value)
{
    // The bounds are exclusive and one beyond the lowest integer, because truncation comes
    // afterwards: -2147483648.5 is accepted and becomes -2147483648.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return kIndefinite32;
    return static_cast<int32_t>(value);
}

uint64_t TruncateToUInt64(double value)
{
    // Only the upper half of the unsigned range needs the direct conversion. The rest goes through
    // the signed one, so -1.0 gives 0xFFFFFFFFFFFFFFFF instead of an undefined result.
    if (value >= kTwoPow63 && value < kTwoPow64)
        return static_cast<uint64_t>(value);
    return static_cast<uint64_t>(TruncateToInt64(value));
}

// Up to width bytes at the data pointer, little-endian. Reads no more than the data holds: a
// block shorter than the target gives its bytes zero-padded.
uint64_t ReadLeading(const uint8_t* data, uint32_t size, uint32_t width)
{
    if (data == nullptr)
        return 0;
    // The shorter of the two sizes bounds the loop: the bytes 34 12 (hex) read at width 4 give
    // 0x1234, with the upper bytes left zero.
    const uint32_t n = size < width ? size : width;
    uint64_t bits = 0;
    for (uint32_t i = 0; i < n; ++i)
        bits |= static_cast<uint64_t>(data[i]) << (8 * i);
    return bits;
}

float BitsToFloat(uint64_t bits)
{
    // A float occupies the low 32 bits of the field. The copy through memcpy reinterprets the bits
    // without breaking the aliasing rules.
    const uint32_t low = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &low, sizeof value);
    return value;
}

double BitsToDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and assignment

Variant::Variant() : Variant(&kOps) {}

// Sets the fields directly and must not call Clear, since the type code is still indeterminate
// here. The other constructors delegate to this one first because SetScalar and operator= begin
// with Clear.
Variant::Variant(const NBVariantOps* ops)
{
    mOps = ops;
#if UINTPTR_MAX == 0xFFFFFFFFu
    // With 4-byte pointers this field fills the gap after the table pointer, which keeps the
    // struct at 24 bytes and the value at the same offset.
    mReserved = 0;
#endif
    mValue = 0;
    mSize = 0;
    mTypeCode = VariantTypeEmpty;
}

// Signed values pass through the unsigned type of the same width, so the field is zero-padded and
// not sign-extended: an int8_t of -1 is stored as 0xFF. Conversions that need the sign restore it
// from the type code.
Variant::Variant(bool value) : Variant() { SetScalar(VariantTypeBool, value ? 1 : 0); }
Variant::Variant(int8_t value) : Variant() { SetScalar(VariantTypeInt8, static_cast<uint8_t>(value)); }
Variant::Variant(uint8_t value) : Variant() { SetScalar(VariantTypeUInt8, value); }
Variant::Variant(int16_t value) : Variant() { SetScalar(VariantTypeInt16, static_cast<uint16_t>(value)); }
Variant::Variant(uint16_t value) : Variant() { SetScalar(VariantTypeUInt16, value); }
Variant::Variant(int32_t value) : Variant() { SetScalar(VariantTypeInt32, static_cast<uint32_t>(value)); }
Variant::Variant(uint32_t value) : Variant() { SetScalar(VariantTypeUInt32, value); }
// A long is stored as a 32-bit value, which is its full width on Windows.
Variant::Variant(long value) : Variant(static_cast<int32_t>(value)) {}
Variant::Variant(unsigned long value) : Variant(static_cast<uint32_t>(value)) {}
Variant::Variant(int64_t value) : Variant() { SetScalar(VariantTypeInt64, static_cast<uint64_t>(value)); }
Variant::Variant(uint64_t value) : Variant() { SetScalar(VariantTypeUInt64, value); }

Variant::Variant(float value) : Variant()
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    SetScalar(VariantTypeFloat, bits);
}

Variant::Variant(double value) : Variant()
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    SetScalar(VariantTypeDouble, bits);
}

Variant::Variant(const Variant& other) : Variant() { *this = other; }

// Owned blocks are copied deeply, while pointer kinds copy only the address and size, so both
// variants then refer to the same outside memory. The operations table is not assigned; the target
// keeps its own.
Variant& Variant::operator=(const Variant& other)
{
    // Without this test Clear would release the very bytes that are to be copied.
    if (&other == this)
        return *this;
    Clear();
    if (!OwnsData(other.mTypeCode) || other.mSize == 0)
    {
        mValue = other.mValue;
        mSize = other.mSize;
        mTypeCode = other.mTypeCode;
        if (OwnsData(other.mTypeCode))
            mValue = 0; // an owned block of no bytes has no storage to share
        return *this;
    }
    // The type code is set only after the copy, so a failed allocation leaves the target cleared
    // and not a block kind without storage.
    void* storage = AllocateData(other.mSize);
    if (storage == nullptr)
        return *this;
    std::memcpy(storage, other.DataPointer(), other.mSize);
    AdoptOwnedData(other.mTypeCode, storage, other.mSize);
    return *this;
}

Variant::~Variant() { Clear(); }

void Variant::Clear() { NBVariant_Clear(this); }

// Leaves mSize as Clear left it; the width of a scalar follows from its type code, as in
// OpGetDataPtr.
void Variant::SetScalar(uint32_t code, uint64_t bits)
{
    Clear();
    mValue = bits;
    mTypeCode = code;
}

// Takes over the block without copying it and without releasing an earlier one, so callers clear
// first and pass storage from AllocateData, or null with size 0. The cast through uintptr_t
// zero-extends a 32-bit address into the 64-bit field.
void Variant::AdoptOwnedData(uint32_t code, void* data, uint32_t size)
{
    mValue = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    mSize = size;
    mTypeCode = code;
}

// ---------------------------------------------------------------------------------------------
// Setters

uint32_t Variant::SetValue(uint32_t code, const void* data, uint32_t length)
{
    // The old value goes first, so data must not point into this variant's own storage. The result
    // is the code actually stored, which lets ReadRecord detect a refusal by comparing it with the
    // code it asked for.
    Clear();
    if (code == VariantTypeEmpty || code >= VariantTypeCodeCount)
        return mTypeCode;
    if (IsScalarCode(code))
    {
        // A scalar needs exactly the width of its code; shorter or longer data is refused, not
        // padded or cut.
        if (length != NBVariant_GetScalarWidth(code) || data == nullptr)
            return mTypeCode;
        uint64_t bits = 0;
        // Fills the low bytes of the field and leaves the others zero. A Bool byte is kept as it
        // is: 2 stays 2, which ToInt32 returns as 2 and ToUInt8 as 1.
        std::memcpy(&bits, data, length);
        SetScalar(code, bits);
        return mTypeCode;
    }
    if (code == VariantTypeString)
    {
        // The text must end within the given bytes: a record from outside that lacks its NUL
        // would otherwise be read past its end.
        const void* nul = data == nullptr ? nullptr : std::memchr(data, 0, length);
        // SetString measures the text again, so bytes after the first NUL are dropped: "ab", NUL,
        // "cd" is stored as 3 bytes.
        if (nul != nullptr)
            SetString(static_cast<const char*>(data));
        return mTypeCode;
    }
    // The pointer codes 12 and 13 end up here as well and become a blob, because this setter
    // copies the bytes and cannot keep a borrowed address.
    const uint32_t ownedCode = code == VariantTypeArray ? VariantTypeArray : VariantTypeBlob;
    // Tested before the null check, so a null pointer with length 0 is a valid empty blob or
    // array, whereas null with a length is refused.
    if (length == 0)
    {
        AdoptOwnedData(ownedCode, nullptr, 0);
        return mTypeCode;
    }
    if (data == nullptr)
        return mTypeCode;
    void* storage = AllocateData(length);
    if (storage == nullptr)
        return mTypeCode;
    std::memcpy(storage, data, length);
    AdoptOwnedData(ownedCode, storage, length);
    return mTypeCode;
}

// Null is stored like the empty text, as one NUL byte.
void Variant::SetString(const char* text)
{
    Clear();
    const char* source = text == nullptr ? "" : text;
    // The stored size includes the NUL, so "abc" takes 4 bytes. OpToBool and ConvertInteger count
    // on this when they test for size above 1 and return size - 1.
    const size_t size = std::strlen(source) + 1;
    // The size field has 32 bits; a longer text would be recorded with a wrapped size.
    if (size > 0xFFFFFFFFu)
        return;
    void* storage = AllocateData(static_cast<uint32_t>(size));
    if (storage == nullptr)
        return;
    std::memcpy(storage, source, size);
    AdoptOwnedData(VariantTypeString, storage, static_cast<uint32_t>(size));
}

void Variant::SetBlob(const void* data, uint32_t length) { SetValue(VariantTypeBlob, data, length); }

// Nothing is copied and the code lies outside the owned kinds, so the caller keeps the memory
// alive for as long as this variant, or a copy of it, may read it.
void Variant::SetExternalData(void* data, uint32_t size)
{
    Clear();
    mValue = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    mSize = size;
    mTypeCode = VariantTypePointer;
}

void Variant::SetExternalConstData(const void* data, uint32_t size)
{
    SetExternalData(const_cast<void*>(data), size);
    // The code is changed afterwards so that OpGetWritableDataPtr refuses the memory; the
    // const_cast above serves only to share the setter.
    mTypeCode = VariantTypeConstPointer;
}

// ---------------------------------------------------------------------------------------------
// Arrays

HRESULT Variant::SetArray(const Variant* items, uint32_t count)
{
    // Turns the contiguous items into a pointer list so that both array setters share
    // StoreRecords. With count 0 the list is empty and is not read.
    std::vector<const Variant*> pointers(count);
    for (uint32_t i = 0; i < count; ++i)
        pointers[i] = items + i;
    return StoreRecords(pointers.data(), count);
}

HRESULT Variant::SetArrayFromPointers(const Variant* const* items, uint32_t count)
{
    return StoreRecords(items, count);
}

HRESULT Variant::StoreRecords(const Variant* const* items, uint32_t count)
{
    // The records are built aside first: an element may be this very variant (or share its
    // data), whose storage is released before the new storage is taken.
    uint64_t total = 0;
    // The first pass only measures. The sum is kept in 64 bits so that a total beyond the 32-bit
    // size field is noticed below and does not wrap to a small allocation.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t size = 0;
        const void* data = items[i]->GetDataPtr(size);
        total += (data != nullptr ? size : 0) + static_cast<uint64_t>(kRecordHeaderSize);
    }
    if (total > 0xFFFFFFFFu)
    {
        Clear();
        return E_OUTOFMEMORY;
    }
    std::vector<uint8_t> records(static_cast<size_t>(total));
    size_t offset = 0;
    // The second pass must arrive at the same sizes as the first, because the vector was sized
    // from them and the writes are not checked again.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t size = 0;
        const void* data = items[i]->GetDataPtr(size);
        uint32_t code = items[i]->GetTypeCode();
        if (data == nullptr)
        {
            // A pointer kind without data is written as an empty element, so every counted
            // byte of the list is defined and the list still walks record by record.
            size = 0;
            if (code == VariantTypePointer || code == VariantTypeConstPointer)
                code = VariantTypeEmpty;
        }
        uint8_t* record = records.data() + offset;
        // A record is its length including the header, the format mark, the type code and then the
        // data, with little-endian header fields. For a nested array the data is its own record
        // list, copied whole.
        LittleEndian::Write32(record, size + kRecordHeaderSize);
        LittleEndian::Write32(record + 4, kRecordFormat);
        LittleEndian::Write32(record + 8, code);
        if (size > 0)
            std::memcpy(record + kRecordHeaderSize, data, size);
        offset += size + kRecordHeaderSize;
    }
    Clear();
    // An array of no elements keeps the Array code with no storage, which distinguishes it from an
    // empty variant.
    if (total == 0)
    {
        AdoptOwnedData(VariantTypeArray, nullptr, 0);
        return S_OK;
    }
    void* storage = AllocateData(static_cast<uint32_t>(total));
    if (storage == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(storage, records.data(), records.size());
    AdoptOwnedData(VariantTypeArray, storage, static_cast<uint32_t>(total));
    return S_OK;
}

// Counts by following the length fields; the format and code of a record are checked only when it
// is read. Records of 16 and 20 bytes in a block of 36 are reached at offsets 0 and 16, and the
// walk ends at 36 with a count of 2.
int32_t Variant::GetArrayCount() const
{
    if (mTypeCode != VariantTypeArray || mSize <= 4)
        return 0;
    const uint8_t* data = DataPointer();
    if (data == nullptr)
        return 0;
    int32_t count = 0;
    uint64_t offset = 0;
    while (offset + 4 < mSize)
    {
        const uint32_t length = LittleEndian::Read32(data + offset);
        // A length below the header size ends the walk; a length of 0 would otherwise keep the
        // offset in place forever.
        if (length < kRecordHeaderSize)
            break;
        offset += length;
        ++count;
    }
    return count;
}

int32_t Variant::GetArrayElement(int32_t index, Variant& out) const
{
    // Clearing out would release the records being read, so the element is built in a temporary
    // and assigned afterwards.
    if (&out == this)
    {
        Variant element;
        const int32_t result = GetArrayElement(index, element);
        out = element;
        return result;
    }
    out.Clear();
    if (mTypeCode != VariantTypeArray || mSize <= 4 || DataPointer() == nullptr)
        return -1;
    // The count has already walked past this index, so the skipping loop below reads only length
    // fields that lie inside the block.
    if (index < 0 || index >= GetArrayCount())
        return -1;
    const uint8_t* data = DataPointer();
    uint64_t offset = 0;
    for (int32_t i = 0; i < index; ++i)
        offset += LittleEndian::Read32(data + offset);
    // The walk counts a last record as soon as its length field fits, so room for the whole header
    // is checked here.
    if (offset >= mSize || mSize - offset < kRecordHeaderSize)
        return -1;
    // The result of ReadRecord is not passed on: 0 means that the index exists, and a refused
    // record leaves out empty.
    ReadRecord(out, data + offset, static_cast<uint32_t>(mSize - offset));
    return 0;
}

HRESULT Variant::ReadRecord(Variant& out, const void* record, uint32_t available)
{
    // As out is cleared first, the record must not lie in its storage. The available argument is
    // the number of bytes from the record to the end of the block, and the record's own length is
    // held against it before any data is read.
    out.Clear();
    if (record == nullptr || available < kRecordHeaderSize)
        return E_FAIL;
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    const uint32_t length = LittleEndian::Read32(bytes);
    const uint32_t format = LittleEndian::Read32(bytes + 4);
    const uint32_t code = LittleEndian::Read32(bytes + 8);
    if (length > available || length < kRecordHeaderSize || format != kRecordFormat ||
        code >= VariantTypeCodeCount)
        return E_FAIL;
    // Without data only the empty value and the empty array are accepted; a header alone is
    // refused for the other codes.
    if (length == kRecordHeaderSize)
    {
        if (code == VariantTypeEmpty)
            return S_OK;
        if (code == VariantTypeArray)
        {
            out.AdoptOwnedData(VariantTypeArray, nullptr, 0);
            return S_OK;
        }
        return E_FAIL;
    }
    if (code == VariantTypeEmpty)
        return E_FAIL;
    const uint32_t dataLength = length - kRecordHeaderSize;
    // A differing code covers several refusals at once: a wrong scalar width, a string without its
    // NUL, a failed allocation, and the pointer codes, which SetValue stores as a blob. Clear then
    // drops whatever was stored.
    if (out.SetValue(code, bytes + kRecordHeaderSize, dataLength) != code)
    {
        out.Clear();
        return E_FAIL;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Operations of the table

void* NB_VARIANT_CALL Variant::OpDestroy(NBVariantData* self, unsigned int flags)
{
    Variant* variant = &Self(self);
    // Bit 0 asks for the memory to be freed too, which requires a variant created with new.
    // Without it only the destructor runs, for a variant placed in storage that its owner keeps.
    if (flags & 1u)
    {
        delete variant;
    }
    else
    {
        variant->~Variant();
    }
    // Returned as an address only; the object no longer exists.
    return variant;
}

bool NB_VARIANT_CALL Variant::OpToBool(const NBVariantData* self)
{
    const Variant& v = Self(self);
    switch (v.mTypeCode)
    {
    case VariantTypeBool:
    case VariantTypeInt8:
    case VariantTypeUInt8:
        // Only the bytes that belong to the type are tested, so anything higher in the field has
        // no influence.
        return static_cast<uint8_t>(v.mValue) != 0;
    case VariantTypeInt16:
    case VariantTypeUInt16:
        return static_cast<uint16_t>(v.mValue) != 0;
    case VariantTypeInt32:
    case VariantTypeUInt32:
        return static_cast<uint32_t>(v.mValue) != 0;
    case VariantTypeFloat:
        return BitsToFloat(v.mValue) != 0.0f; // a NaN is true
    case VariantTypeDouble:
        return BitsToDouble(v.mValue) != 0.0;
    case VariantTypeInt64:
    case VariantTypeUInt64:
        return v.mValue != 0;
    case VariantTypePointer:
    case VariantTypeConstPointer:
        return v.DataPointer() != nullptr;
    case VariantTypeBlob:
    case VariantTypeArray:
        // Tests for the presence of bytes, not their content: a blob holding a single zero byte is
        // true.
        return v.mSize != 0;
    case VariantTypeString:
        // A size of 1 is the NUL alone, so the empty string is false.
        return v.mSize > 1;
    default:
        return false;
    }
}

namespace
{

// The integer conversions share one shape; R is the target type. The rules by code:
//   1       the byte (ToUInt8: 1 when it is not 0)
//   2       sign-extended (ToUInt16: the zero-padded field, so -1 gives 255)
//   3,5,7,11 and 10   the low bits of the zero-padded 64-bit field
//   4, 6    sign-extended
//   8, 9    rounded half away from zero
//   12-14   the first bytes at the data pointer
//   15      size - 1 (the string's length in bytes)
//   0, 16   0
template <class R>
R ConvertRounded(double value)
{
    // Rounding comes before the range checks: 2.5 becomes 3.0 and then 3, -2.5 becomes -3.
    const double rounded = RoundHalfAway(value);
    if (std::is_same<R, uint64_t>::value)
        return static_cast<R>(TruncateToUInt64(rounded));
    // uint32_t goes through 64 bits because its upper half does not fit int32_t: 3000000000.0
    // keeps its value here, while TruncateToInt32 would give the lowest integer.
    if (std::is_same<R, int64_t>::value || std::is_same<R, uint32_t>::value)
        return static_cast<R>(TruncateToInt64(rounded));
    // The narrow types keep the low bits of the 32-bit result, so 300.0 converted to uint8_t gives
    // 44.
    return static_cast<R>(TruncateToInt32(rounded));
}

} // namespace

template <class R>
static R ConvertInteger(uint32_t code, uint64_t field, const uint8_t* data, uint32_t size)
{
    switch (code)
    {
    case VariantTypeBool:
    {
        const uint8_t byte = static_cast<uint8_t>(field);
        if (std::is_same<R, uint8_t>::value)
            return byte != 0 ? 1 : 0;
        return static_cast<R>(byte);
    }
    case VariantTypeInt8:
        if (std::is_same<R, uint16_t>::value)
            return static_cast<R>(static_cast<uint8_t>(field));
        // Widening to int64_t first extends the sign for every target: an Int8 of -1 gives
        // 0xFFFFFFFF as uint32_t.
        return static_cast<R>(static_cast<int64_t>(static_cast<int8_t>(field)));
    case VariantTypeInt16:
        return static_cast<R>(static_cast<int64_t>(static_cast<int16_t>(field)));
    case VariantTypeInt32:
        return static_cast<R>(static_cast<int64_t>(static_cast<int32_t>(field)));
    case VariantTypeUInt8:
    case VariantTypeUInt16:
    case VariantTypeUInt32:
    case VariantTypeInt64:
    case VariantTypeUInt64:
        // Narrowing keeps the low bits without saturating: a UInt32 of 70000 read as int16_t gives
        // 4464.
        return static_cast<R>(field);
    case VariantTypeFloat:
        return ConvertRounded<R>(static_cast<double>(BitsToFloat(field)));
    case VariantTypeDouble:
        return ConvertRounded<R>(BitsToDouble(field));
    case VariantTypePointer:
    case VariantTypeConstPointer:
    case VariantTypeBlob:
        // The target's width decides how much is read and whether a sign appears: the two bytes FF
        // FF give -1 as int16_t but 65535 as int32_t.
        return static_cast<R>(ReadLeading(data, size, sizeof(R)));
    case VariantTypeString:
        // The text is not parsed: "123" gives 3, its length.
        return static_cast<R>(size - 1);
    default:
        return 0;
    }
}

// Generates one table operation per target type. OpToInt8 is written separately because it goes
// through the table's ToUInt8 entry.
#define NB_VARIANT_INTEGER_OP(Name, R)                                                                       \
    R NB_VARIANT_CALL Variant::Name(const NBVariantData* self)                                               \
    {                                                                                                        \
        const Variant& v = Self(self);                                                                       \
        return ConvertInteger<R>(v.mTypeCode, v.mValue, v.DataPointer(), v.mSize);                           \
    }

NB_VARIANT_INTEGER_OP(OpToUInt8, uint8_t)
NB_VARIANT_INTEGER_OP(OpToInt16, int16_t)
NB_VARIANT_INTEGER_OP(OpToInt32, int32_t)
NB_VARIANT_INTEGER_OP(OpToInt64, int64_t)
NB_VARIANT_INTEGER_OP(OpToUInt16, uint16_t)
NB_VARIANT_INTEGER_OP(OpToUInt32, uint32_t)
NB_VARIANT_INTEGER_OP(OpToUInt64, uint64_t)

#undef NB_VARIANT_INTEGER_OP

int8_t NB_VARIANT_CALL Variant::OpToInt8(const NBVariantData* self)
{
    // The ToUInt8 byte read as signed, through the table so an override of ToUInt8 counts.
    return static_cast<int8_t>(self->mOps->mToUInt8(self));
}

double NB_VARIANT_CALL Variant::OpToDouble(const NBVariantData* self)
{
    const Variant& v = Self(self);
    const uint64_t field = v.mValue;
    switch (v.mTypeCode)
    {
    case VariantTypeBool:
    case VariantTypeUInt8:
        return static_cast<uint8_t>(field);
    case VariantTypeInt8:
        return static_cast<int8_t>(field);
    case VariantTypeInt16:
        return static_cast<int16_t>(field);
    // One case serves the three unsigned types because their fields are zero-padded. 64-bit
    // integers above 2^53 may be rounded, which is why operator< does not compare them with
    // doubles this way.
    case VariantTypeUInt16:
    case VariantTypeUInt32:
    case VariantTypeUInt64:
        return static_cast<double>(field);
    case VariantTypeInt32:
        return static_cast<int32_t>(field);
    case VariantTypeFloat:
        return BitsToFloat(field);
    case VariantTypeDouble:
        return BitsToDouble(field);
    case VariantTypeInt64:
        return static_cast<double>(static_cast<int64_t>(field));
    // The data is read as an integer of up to 8 bytes, not as the bits of a double, and a string
    // gives its length.
    case VariantTypePointer:
    case VariantTypeConstPointer:
    case VariantTypeBlob:
    case VariantTypeString:
        return static_cast<double>(OpToInt64(self));
    default:
        return 0.0;
    }
}

float NB_VARIANT_CALL Variant::OpToFloat(const NBVariantData* self)
{
    const Variant& v = Self(self);
    switch (v.mTypeCode)
    {
    case VariantTypeFloat:
        return BitsToFloat(v.mValue);
    // These kinds go through 32 bits, so at most 4 leading bytes count, whereas OpToDouble uses up
    // to 8. The two can therefore differ for the same blob.
    case VariantTypePointer:
    case VariantTypeConstPointer:
    case VariantTypeBlob:
    case VariantTypeString:
        return static_cast<float>(OpToInt32(self));
    default:
        return static_cast<float>(OpToDouble(self));
    }
}

const void* NB_VARIANT_CALL Variant::OpGetDataPtr(const NBVariantData* self, uint32_t* size)
{
    const Variant& v = Self(self);
    const uint32_t code = v.mTypeCode;
    uint32_t count = 0;
    const void* data = nullptr;
    if (IsScalarCode(code))
    {
        count = NBVariant_GetScalarWidth(code);
        // The pointer leads into the variant itself, so it is valid only while the variant lives
        // and shows later changes of its value.
        data = &self->mValue; // the low bytes of the little-endian field
    }
    else if (HasDataPointer(code))
    {
        count = v.mSize;
        data = v.DataPointer();
    }
    if (size != nullptr)
        *size = count;
    return data;
}

void* NB_VARIANT_CALL Variant::OpGetWritableDataPtr(NBVariantData* self, uint32_t* size)
{
    const uint32_t code = self->mTypeCode;
    // Constant memory must not be written, and a write into an array could alter the record
    // lengths that its walk follows.
    if (code == VariantTypeConstPointer || code == VariantTypeArray)
    {
        if (size != nullptr)
            *size = 0;
        return nullptr;
    }
    // Goes through the table so that a replaced GetDataPtr takes effect. Dropping const is allowed
    // for scalars because self is writable here.
    return const_cast<void*>(self->mOps->mGetDataPtr(self, size));
}

const char* NB_VARIANT_CALL Variant::OpGetString(const NBVariantData* self)
{
    const Variant& v = Self(self);
    // Other kinds are not converted to text; they give null, which callers must expect.
    if (v.mTypeCode != VariantTypeString)
        return nullptr;
    return reinterpret_cast<const char*>(v.DataPointer());
}

// A request for 0 bytes still asks for one, so a null result means failure.
void* NB_VARIANT_CALL Variant::OpAllocateData(NBVariantData*, uint32_t n)
{
    // The program's run-time heap: the device-control library fills out-variants through this
    // operation and the editor frees them through OpFreeData, on the same heap.
    return std::malloc(n == 0 ? 1 : n);
}

int32_t NB_VARIANT_CALL Variant::OpFreeData(NBVariantData*, void* data)
{
    // Null is accepted, as free ignores it.
    std::free(data);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Comparison

bool Variant::operator==(const Variant& other) const
{
    // Equality needs the same code: an Int32 of 5 and a UInt32 of 5 are unequal, although
    // operator< puts neither before the other.
    if (mTypeCode != other.mTypeCode)
        return false;
    switch (mTypeCode)
    {
    case VariantTypeEmpty:
        return true;
    // Floating values are compared as numbers and not as bits, so -0.0 equals 0.0.
    case VariantTypeFloat:
        return BitsToFloat(mValue) == BitsToFloat(other.mValue);
    case VariantTypeDouble:
        return BitsToDouble(mValue) == BitsToDouble(other.mValue); // NaN != NaN
    case VariantTypePointer:
    case VariantTypeConstPointer:
        // Pointer kinds compare address and size; equal contents at different addresses are
        // unequal.
        return mValue == other.mValue && mSize == other.mSize;
    case VariantTypeBlob:
    case VariantTypeString:
    case VariantTypeArray:
        if (mSize != other.mSize)
            return false;
        // Empty blocks have no storage, so the size is tested first to keep a null pointer away
        // from memcmp.
        return mSize == 0 || std::memcmp(DataPointer(), other.DataPointer(), mSize) == 0;
    default:
        if (IsScalarCode(mTypeCode))
        {
            const uint32_t width = NBVariant_GetScalarWidth(mTypeCode);
            // Keeps only the bytes of the type: width 2 gives the mask 0xFFFF. Width 8 is handled
            // apart because a shift by 64 is undefined.
            const uint64_t mask = width == 8 ? ~0ull : ((1ull << (8 * width)) - 1);
            return (mValue & mask) == (other.mValue & mask);
        }
        // Codes above 16 only arrive from outside; they are never equal.
        return false;
    }
}

namespace
{

// Lexicographic order of two byte sequences: shorter first, then the first differing byte.
template <class Byte>
bool LessBytes(const uint8_t* a, uint32_t sizeA, const uint8_t* b, uint32_t sizeB)
{
    // Length outranks content: "b" (2 bytes with its NUL) comes before "aa" (3 bytes).
    if (sizeA != sizeB)
        return sizeA < sizeB;
    for (uint32_t i = 0; i < sizeA; ++i)
    {
        // The template type decides the order of bytes above 0x7F: as int8_t, used for strings,
        // 0xE9 is -23 and precedes "a" (97); as uint8_t, used for blobs, it follows.
        const Byte x = static_cast<Byte>(a[i]);
        const Byte y = static_cast<Byte>(b[i]);
        if (x != y)
            return x < y;
    }
    return false;
}

bool IsFloating(uint32_t code) { return code == VariantTypeFloat || code == VariantTypeDouble; }

} // namespace

// Both variants must have the same code, since only this one's is examined and both fields are
// then read by it.
bool Variant::LessSameCode(const Variant& other) const
{
    const uint64_t a = mValue;
    const uint64_t b = other.mValue;
    switch (mTypeCode)
    {
    case VariantTypeBool:
    case VariantTypeUInt8:
        return static_cast<uint8_t>(a) < static_cast<uint8_t>(b);
    case VariantTypeInt8:
        return static_cast<int8_t>(a) < static_cast<int8_t>(b);
    case VariantTypeInt16:
        return static_cast<int16_t>(a) < static_cast<int16_t>(b);
    case VariantTypeUInt16:
        return static_cast<uint16_t>(a) < static_cast<uint16_t>(b);
    case VariantTypeInt32:
        return static_cast<int32_t>(a) < static_cast<int32_t>(b);
    case VariantTypeUInt32:
        return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
    case VariantTypeFloat:
        return BitsToFloat(a) < BitsToFloat(b);
    case VariantTypeDouble:
        return BitsToDouble(a) < BitsToDouble(b);
    case VariantTypeInt64:
        return static_cast<int64_t>(a) < static_cast<int64_t>(b);
    case VariantTypeUInt64:
        return a < b;
    case VariantTypePointer:
    case VariantTypeConstPointer:
        if (mSize != other.mSize)
            return mSize < other.mSize;
        return a < b;
    case VariantTypeBlob:
        return LessBytes<uint8_t>(DataPointer(), mSize, other.DataPointer(), other.mSize);
    case VariantTypeString:
        return LessBytes<int8_t>(DataPointer(), mSize, other.DataPointer(), other.mSize);
    case VariantTypeArray:
    {
        // The first unequal pair of elements decides, through operator<, so nested arrays recurse.
        // If one list is the beginning of the other, the shorter comes first: [1, 2] precedes [1,
        // 3], and [1] precedes [1, 2].
        const int32_t countA = GetArrayCount();
        const int32_t countB = other.GetArrayCount();
        const int32_t shorter = countA < countB ? countA : countB;
        Variant x;
        Variant y;
        for (int32_t i = 0; i < shorter; ++i)
        {
            GetArrayElement(i, x);
            other.GetArrayElement(i, y);
            if (!(x == y))
                return x < y;
        }
        return countA < countB;
    }
    default:
        return false;
    }
}

bool Variant::LessByBytes(const Variant& other) const
{
    // Values of code 11 or below take part with their 8 value bytes, others with their data.
    auto bytesOf = [](const Variant& v, uint32_t& size) -> const uint8_t*
    {
        // A scalar counts as 8 bytes whatever its width, so a blob of 4 bytes comes before a
        // scalar and one of 9 after it. The variant is taken by reference because the returned
        // pointer leads into its value field.
        if (v.mTypeCode <= VariantTypeUInt64)
        {
            size = 8;
            return reinterpret_cast<const uint8_t*>(&v.mValue);
        }
        size = v.mSize;
        return v.DataPointer();
    };
    uint32_t sizeA = 0;
    uint32_t sizeB = 0;
    const uint8_t* a = bytesOf(*this, sizeA);
    const uint8_t* b = bytesOf(other, sizeB);
    if (sizeA != sizeB)
        return sizeA < sizeB;
    // Two empty blocks, or a missing one, have no order; without this test LessBytes could read
    // through null.
    if (sizeA == 0 || a == nullptr || b == nullptr)
        return false;
    return LessBytes<uint8_t>(a, sizeA, b, sizeB);
}

bool Variant::LessWide(const Variant& other) const
{
    // Different codes, both 11 or below, a 64-bit integer involved: by sign, then in the
    // 64-bit form that fits the sign, so large integers keep their exact order.
    auto isNegative = [](const Variant& v)
    {
        switch (v.mTypeCode)
        {
        case VariantTypeInt8:
        case VariantTypeInt16:
        case VariantTypeInt32:
        case VariantTypeInt64:
            return v.ToInt64() < 0;
        case VariantTypeFloat:
        case VariantTypeDouble:
            return v.ToDouble() < 0.0;
        default:
            return false;
        }
    };
    const bool negativeA = isNegative(*this);
    const bool negativeB = isNegative(other);
    // With different signs the negative side is smaller. From here on both have the same sign, so
    // one 64-bit form can hold either integer.
    if (negativeA != negativeB)
        return negativeA;
    // The other side is a 64-bit integer. Comparing as integers keeps digits a double loses:
    // 9007199254740992.0 is less than the Int64 9007199254740993, although both are the same
    // number as doubles.
    if (IsFloating(mTypeCode))
    {
        const double x = ToDouble();
        if (x < 0.0)
        {
            // Below the lowest int64_t the conversion would no longer give a usable value, and
            // such a number precedes every 64-bit integer anyway.
            if (x < -kTwoPow63)
                return true;
            return ToInt64() < other.ToInt64();
        }
        if (x > kTwoPow64)
            return false;
        return ToUInt64() < other.ToUInt64();
    }
    if (IsFloating(other.mTypeCode))
    {
        // The mirror image of the branch above: the limits are tested on the right-hand value, so
        // the answers are reversed.
        const double y = other.ToDouble();
        if (y < 0.0)
        {
            if (y < -kTwoPow63)
                return false;
            return ToInt64() < other.ToInt64();
        }
        if (y > kTwoPow64)
            return true;
        return ToUInt64() < other.ToUInt64();
    }
    return ToDouble() < other.ToDouble();
}

// The tests narrow the cases step by step, so their order matters: LessWide is reached only for
// different, non-empty scalar codes of which at least one is a 64-bit integer.
bool Variant::operator<(const Variant& other) const
{
    const uint32_t a = mTypeCode;
    const uint32_t b = other.mTypeCode;
    if (a == b)
        return LessSameCode(other);
    // The empty code is 0, the lowest, so an empty variant precedes anything else.
    if (a == VariantTypeEmpty || b == VariantTypeEmpty)
        return a < b;
    // Codes up to Double hold at most 32-bit integers or floating values, which a double
    // represents exactly.
    if (a <= VariantTypeDouble && b <= VariantTypeDouble)
        return ToDouble() < other.ToDouble();
    if (a > VariantTypeUInt64 || b > VariantTypeUInt64)
        return LessByBytes(other);
    return LessWide(other);
}

} // namespace NB
