#pragma once
// NB::Variant: the typed value that crosses every boundary of the system (parameter values,
// notification payloads, kit and instrument file records, and the values exchanged with the
// device-control library). It holds one of seventeen kinds of value (VariantTypeCode), converts
// any of them to any scalar width with fixed rules, and packs several values into one value of
// the array kind (code 16), a byte format of length-prefixed records:
//
//   record: u32 length (= data length + 12), u32 1, u32 element type code, data bytes
//
// little-endian, back to back without padding.
//
// Binary layout: the device-control library reads variants in place and fills out-variants
// through their own AllocateData / FreeData, so the object is exactly the C struct NBVariantData
// of VariantAbi.h (24 bytes: operation table, value at 8, size at 16, type code at 20). The
// operation table is a hand-built struct of function pointers rather than the compiler's table of
// virtual functions, because GCC's table starts with two destructor entries where the library
// expects one. The "virtual" operations below call through that table, so a class that installs
// its own table (VariantEx) overrides them for callers holding a plain Variant reference.
//
// No lock: a variant is copied between threads by value.

#include "NBFramework/Utilities/Storage/VariantAbi.h"

#include <windows.h>

#include <cstdint>

namespace NB
{

enum VariantTypeCode : uint32_t
{
    VariantTypeEmpty = 0,
    VariantTypeBool = 1,
    VariantTypeInt8 = 2,
    VariantTypeUInt8 = 3,
    VariantTypeInt16 = 4,
    VariantTypeUInt16 = 5,
    VariantTypeInt32 = 6,
    VariantTypeUInt32 = 7,
    VariantTypeFloat = 8,
    VariantTypeDouble = 9,
    VariantTypeInt64 = 10,
    VariantTypeUInt64 = 11,
    VariantTypePointer = 12,      // bytes owned by someone else, writable
    VariantTypeConstPointer = 13, // bytes owned by someone else, read-only
    VariantTypeBlob = 14,         // owned bytes
    VariantTypeString = 15,       // owned UTF-8 text; the size counts the terminating NUL
    VariantTypeArray = 16,        // owned records
    VariantTypeCodeCount = 17
};

class Variant : protected NBVariantData
{
public:
    // Bytes of one record header (length, format word, type code).
    static constexpr uint32_t kRecordHeaderSize = 12;
    // The format word of every record.
    static constexpr uint32_t kRecordFormat = 1;

    // Empty: code 0, size 0, value 0.
    Variant();
    // One constructor per scalar kind; each stores the value and its code.
    Variant(bool value);
    Variant(int8_t value);
    Variant(uint8_t value);
    Variant(int16_t value);
    Variant(uint16_t value);
    Variant(int32_t value);
    Variant(uint32_t value);
    Variant(long value);          // 32-bit on this platform: code 6
    Variant(unsigned long value); // code 7
    Variant(float value);
    Variant(double value);
    Variant(int64_t value);
    Variant(uint64_t value);
    // A pointer would otherwise silently become a bool.
    template <class P>
    Variant(P*) = delete;

    // Deep copy (see operator=).
    Variant(const Variant& other);
    // Releases owned data, then copies size and code; codes below 14 copy the 8 value bytes
    // (codes 12 and 13 thus copy the pointer, not the bytes); codes 14-16 get new storage
    // through this variant's AllocateData and a copy of the bytes (the target stays empty when
    // no storage is obtained). This variant's own operation table is kept.
    Variant& operator=(const Variant& other);
    // Releases owned data; zeroes value, size and code.
    ~Variant();

    uint32_t GetTypeCode() const { return mTypeCode; }
    // Data byte count of codes 12-16; 0 for scalars.
    uint32_t GetSize() const { return mSize; }
    bool IsEmpty() const { return mTypeCode == VariantTypeEmpty; }
    // Releases owned data and makes the value empty.
    void Clear();

    // Conversions (never fail; unsupported codes give 0 or false). Floating values are rounded
    // half away from zero; see Variant.cpp for the table by code.
    bool ToBool() const { return mOps->mToBool(this); }
    uint8_t ToUInt8() const { return mOps->mToUInt8(this); }
    int16_t ToInt16() const { return mOps->mToInt16(this); }
    int32_t ToInt32() const { return mOps->mToInt32(this); }
    int64_t ToInt64() const { return mOps->mToInt64(this); }
    int8_t ToInt8() const { return mOps->mToInt8(this); }
    uint16_t ToUInt16() const { return mOps->mToUInt16(this); }
    uint32_t ToUInt32() const { return mOps->mToUInt32(this); }
    uint64_t ToUInt64() const { return mOps->mToUInt64(this); }
    float ToFloat() const { return mOps->mToFloat(this); }
    double ToDouble() const { return mOps->mToDouble(this); }

    // The value's bytes and their count: scalars point into the value field (1, 2, 4 or 8
    // bytes); codes 12-16 give the data pointer and size; code 0 null and 0.
    const void* GetDataPtr(uint32_t& size) const { return mOps->mGetDataPtr(this, &size); }
    // As GetDataPtr, but null and 0 for the read-only codes 13 and 16.
    void* GetWritableDataPtr(uint32_t& size) { return mOps->mGetWritableDataPtr(this, &size); }
    // The text of code 15, else null.
    const char* GetString() const { return mOps->mGetString(this); }
    // New storage of n bytes for data this variant will own (fields unchanged).
    void* AllocateData(uint32_t n) { return mOps->mAllocateData(this, n); }
    // Releases storage made by AllocateData; returns 0.
    int32_t FreeData(void* data) { return mOps->mFreeData(this, data); }

    // Releases owned data, then stores length bytes of the given code: codes 1-11 need exactly
    // their width (1, 2, 4 or 8 bytes), else the value stays empty; code 15 takes the text
    // before the first NUL within length bytes (no NUL within them: stays empty); codes 12, 13
    // and 14 become an owned copy of code 14; code 16 an owned copy of code 16; other codes
    // stay empty. Returns the resulting code.
    uint32_t SetValue(uint32_t code, const void* data, uint32_t length);
    // Owned copy of a NUL-terminated UTF-8 text (null: the empty text), code 15.
    void SetString(const char* text);
    // Owned copy of length bytes, code 14.
    void SetBlob(const void* data, uint32_t length);
    // Refers to bytes owned by someone else (code 12, or 13 for read-only ones).
    void SetExternalData(void* data, uint32_t size);
    void SetExternalConstData(const void* data, uint32_t size);

    // Packs count variants into this one as code 16 (no elements, or elements of no bytes at
    // all: code 16 and size 0). An element of code 12 or 13 without data becomes an empty
    // element record. S_OK, or E_OUTOFMEMORY when no storage was obtained or the records would
    // pass 4 GB (the value is then empty).
    HRESULT SetArray(const Variant* items, uint32_t count);
    HRESULT SetArrayFromPointers(const Variant* const* items, uint32_t count);
    // Records of a code-16 value, counted while offset + 4 is below the size and stopping at a
    // record length below 12; 0 for other codes or a size of 4 or less.
    int32_t GetArrayCount() const;
    // Decodes record index into out (cleared first). -1 for a non-array, a size of 4 or less,
    // an index out of range or fewer than 12 bytes left at the record; otherwise 0, with out
    // empty when the record itself is malformed (see ReadRecord).
    int32_t GetArrayElement(int32_t index, Variant& out) const;
    // Decodes one record of available bytes into out. E_FAIL for fewer than 12 bytes, a length
    // above available or below 12, a format word other than 1, a type code of 17 or more, a
    // 12-byte record of a code other than 0 and 16, or data that SetValue does not take whole
    // for that code (codes 12 and 13 are never read back). Never reads past available.
    static HRESULT ReadRecord(Variant& out, const void* record, uint32_t available);

    // Same code and same value (scalars by bytes, 8 and 9 as numbers, 12-13 same pointer and
    // size, 14-16 same size and bytes).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }
    // The order that keeps values sorted (empty first; mixed kinds by number or by bytes).
    bool operator<(const Variant& other) const;

    // The object as the device-control library sees it (same address).
    NBVariantData* GetAbiView() { return this; }
    const NBVariantData* GetAbiView() const { return this; }
    static Variant* FromAbiView(NBVariantData* data) { return static_cast<Variant*>(data); }
    static const Variant* FromAbiView(const NBVariantData* data) { return static_cast<const Variant*>(data); }

protected:
    // Installs a derived class's operation table (from its constructors).
    explicit Variant(const NBVariantOps* ops);
    void SetOps(const NBVariantOps* ops) { mOps = ops; }
    // The data pointer of codes 12-16.
    const uint8_t* DataPointer() const
    {
        return reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(mValue));
    }
    void SetScalar(uint32_t code, uint64_t bits);
    // Takes over data made by AllocateData (code 14-16).
    void AdoptOwnedData(uint32_t code, void* data, uint32_t size);

    // The plain variant's operations, for derived tables to fall back on.
    static void* NB_VARIANT_CALL OpDestroy(NBVariantData* self, unsigned int flags);
    static bool NB_VARIANT_CALL OpToBool(const NBVariantData* self);
    static uint8_t NB_VARIANT_CALL OpToUInt8(const NBVariantData* self);
    static int16_t NB_VARIANT_CALL OpToInt16(const NBVariantData* self);
    static int32_t NB_VARIANT_CALL OpToInt32(const NBVariantData* self);
    static int64_t NB_VARIANT_CALL OpToInt64(const NBVariantData* self);
    static int8_t NB_VARIANT_CALL OpToInt8(const NBVariantData* self);
    static uint16_t NB_VARIANT_CALL OpToUInt16(const NBVariantData* self);
    static uint32_t NB_VARIANT_CALL OpToUInt32(const NBVariantData* self);
    static uint64_t NB_VARIANT_CALL OpToUInt64(const NBVariantData* self);
    static float NB_VARIANT_CALL OpToFloat(const NBVariantData* self);
    static double NB_VARIANT_CALL OpToDouble(const NBVariantData* self);
    static const void* NB_VARIANT_CALL OpGetDataPtr(const NBVariantData* self, uint32_t* size);
    static void* NB_VARIANT_CALL OpGetWritableDataPtr(NBVariantData* self, uint32_t* size);
    static const char* NB_VARIANT_CALL OpGetString(const NBVariantData* self);
    static void* NB_VARIANT_CALL OpAllocateData(NBVariantData* self, uint32_t n);
    static int32_t NB_VARIANT_CALL OpFreeData(NBVariantData* self, void* data);

    static const Variant& Self(const NBVariantData* data) { return *static_cast<const Variant*>(data); }
    static Variant& Self(NBVariantData* data) { return *static_cast<Variant*>(data); }

    // The plain variant's table.
    static const NBVariantOps kOps;

private:
    HRESULT StoreRecords(const Variant* const* items, uint32_t count);
    bool LessSameCode(const Variant& other) const;
    bool LessByBytes(const Variant& other) const;
    bool LessWide(const Variant& other) const;
};

} // namespace NB
