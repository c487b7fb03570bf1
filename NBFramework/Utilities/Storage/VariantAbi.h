/* The variant as it crosses the device-control library's boundary, in plain C.
 *
 * The library and the editor pass variants to each other by pointer: the library reads the
 * fields in place, and fills an out-variant through that variant's own operation table
 * (AllocateData for new storage, FreeData to release storage the variant owns), so storage is
 * always made and released by the side that owns the variant. A separately built library (the
 * module simulator, for one) includes only this header; NB::Variant is built on the same struct.
 *
 * Layout, 24 bytes, little-endian, 8-byte aligned:
 *   offset 0   operation table pointer (32-bit builds: 4 bytes, then 4 reserved bytes)
 *   offset 8   value: a scalar in its low bytes, the rest zero; for codes 12-16 the data pointer
 *   offset 16  size: byte count of the data of codes 12-16, 0 for scalars
 *   offset 20  type code 0-16
 *
 * The operation table is laid out the way the library's compiler lays out a C++ table of virtual
 * functions whose first entry is a scalar deleting destructor (one entry, taking a flags word),
 * followed by the operations in declaration order. GCC emits two destructor entries for a
 * virtual destructor, so the editor cannot use its compiler's own table here; it fills this
 * struct explicitly. Each entry takes the variant pointer first. 32-bit builds call them the
 * way member functions are called there (thiscall).
 */
#ifndef NB_VARIANT_ABI_H
#define NB_VARIANT_ABI_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if defined(_M_IX86) || defined(__i386__)
#if defined(__GNUC__)
#define NB_VARIANT_CALL __attribute__((thiscall))
#else
#error "32-bit builds of this header need a compiler that can declare thiscall function pointers"
#endif
#else
#define NB_VARIANT_CALL
#endif

#if defined(_MSC_VER)
#define NB_VARIANT_ALIGN8 __declspec(align(8))
#else
#define NB_VARIANT_ALIGN8 __attribute__((aligned(8)))
#endif

#ifdef __cplusplus
extern "C"
{
    typedef bool NBVariantBool;
#else
typedef _Bool NBVariantBool;
#endif

    typedef struct NBVariantData NBVariantData;

    typedef struct NBVariantOps
    {
        /* flags bit 0: free the object's memory after destroying it. Returns the object. */
        void*(NB_VARIANT_CALL* mDestroy)(NBVariantData* self, unsigned int flags);
        NBVariantBool(NB_VARIANT_CALL* mToBool)(const NBVariantData* self);
        uint8_t(NB_VARIANT_CALL* mToUInt8)(const NBVariantData* self);
        int16_t(NB_VARIANT_CALL* mToInt16)(const NBVariantData* self);
        int32_t(NB_VARIANT_CALL* mToInt32)(const NBVariantData* self);
        int64_t(NB_VARIANT_CALL* mToInt64)(const NBVariantData* self);
        int8_t(NB_VARIANT_CALL* mToInt8)(const NBVariantData* self);
        uint16_t(NB_VARIANT_CALL* mToUInt16)(const NBVariantData* self);
        uint32_t(NB_VARIANT_CALL* mToUInt32)(const NBVariantData* self);
        uint64_t(NB_VARIANT_CALL* mToUInt64)(const NBVariantData* self);
        float(NB_VARIANT_CALL* mToFloat)(const NBVariantData* self);
        double(NB_VARIANT_CALL* mToDouble)(const NBVariantData* self);
        /* The value's bytes and their count (scalars point into the value field). */
        const void*(NB_VARIANT_CALL* mGetDataPtr)(const NBVariantData* self, uint32_t* size);
        /* As mGetDataPtr, but null and 0 for the read-only codes 13 and 16. */
        void*(NB_VARIANT_CALL* mGetWritableDataPtr)(NBVariantData* self, uint32_t* size);
        /* The text of code 15, else null. */
        const char*(NB_VARIANT_CALL* mGetString)(const NBVariantData* self);
        /* New storage of n bytes that this variant may own; it does not change the fields. */
        void*(NB_VARIANT_CALL* mAllocateData)(NBVariantData* self, uint32_t n);
        /* Releases storage made by mAllocateData of the same variant; returns 0. */
        int32_t(NB_VARIANT_CALL* mFreeData)(NBVariantData* self, void* data);
    } NBVariantOps;

    struct NBVariantData
    {
        const NBVariantOps* mOps;
#if UINTPTR_MAX == 0xFFFFFFFFu
        uint32_t mReserved;
#endif
        NB_VARIANT_ALIGN8 uint64_t mValue;
        uint32_t mSize;
        uint32_t mTypeCode;
    };

/* Type codes whose data the variant owns and releases through mFreeData. */
#define NB_VARIANT_FIRST_OWNED_CODE 14u
#define NB_VARIANT_CODE_COUNT 17u

#ifdef __cplusplus
#define NB_VARIANT_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define NB_VARIANT_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

    NB_VARIANT_STATIC_ASSERT(sizeof(NBVariantData) == 24, "the variant is 24 bytes on both widths");
    NB_VARIANT_STATIC_ASSERT(offsetof(NBVariantData, mOps) == 0, "table pointer first");
    NB_VARIANT_STATIC_ASSERT(offsetof(NBVariantData, mValue) == 8, "value at offset 8");
    NB_VARIANT_STATIC_ASSERT(offsetof(NBVariantData, mSize) == 16, "size at offset 16");
    NB_VARIANT_STATIC_ASSERT(offsetof(NBVariantData, mTypeCode) == 20, "type code at offset 20");
    NB_VARIANT_STATIC_ASSERT(offsetof(NBVariantOps, mDestroy) == 0, "one destructor entry first");
    NB_VARIANT_STATIC_ASSERT(offsetof(NBVariantOps, mGetDataPtr) == 12 * sizeof(void*),
                             "GetDataPtr is entry 12");
    NB_VARIANT_STATIC_ASSERT(offsetof(NBVariantOps, mAllocateData) == 15 * sizeof(void*),
                             "AllocateData is entry 15");
    NB_VARIANT_STATIC_ASSERT(offsetof(NBVariantOps, mFreeData) == 16 * sizeof(void*), "FreeData is entry 16");
    NB_VARIANT_STATIC_ASSERT(sizeof(NBVariantOps) == 17 * sizeof(void*), "17 entries, no padding");

    /* The data pointer of codes 12-16 (null for others). */
    static inline void* NBVariant_GetDataPointer(const NBVariantData* v)
    {
        return (v->mTypeCode >= 12u && v->mTypeCode < NB_VARIANT_CODE_COUNT) ? (void*)(uintptr_t)v->mValue
                                                                             : NULL;
    }

    /* Releases owned data through the variant's own FreeData and leaves it empty. */
    static inline void NBVariant_Clear(NBVariantData* v)
    {
        void* data = NBVariant_GetDataPointer(v);
        if (v->mTypeCode >= NB_VARIANT_FIRST_OWNED_CODE && data != NULL)
            v->mOps->mFreeData(v, data);
        v->mValue = 0;
        v->mSize = 0;
        v->mTypeCode = 0;
    }

    /* The byte width of the value of a scalar code (1-11): 1, 2, 4 or 8. 0 for the empty value, the
 * codes 12-16 and anything else. The one table of the widths: the variant, its records, the model's
 * defaults, the file formats and the stand-in library all read it here. */
    static inline uint32_t NBVariant_GetScalarWidth(uint32_t code)
    {
        static const uint8_t kWidths[12] = {0, 1, 1, 1, 2, 2, 4, 4, 4, 8, 8, 8};
        return code < 12u ? kWidths[code] : 0u;
    }

    /* Makes v hold a scalar of the given code (1-11) from its width bytes (1, 2, 4 or 8),
 * little-endian. Returns 0, or -1 for a code outside 1-11 or a wrong width (v is then empty). */
    static inline int NBVariant_SetScalar(NBVariantData* v, uint32_t code, const void* bytes, uint32_t width)
    {
        NBVariant_Clear(v);
        if (code < 1u || code > 11u || NBVariant_GetScalarWidth(code) != width)
            return -1;
        memcpy(&v->mValue, bytes, width);
        v->mTypeCode = code;
        return 0;
    }

    /* Fills v with an owned copy of n bytes of code 14, 15 or 16, the storage coming from v's own
 * AllocateData (so the owner frees it with its own FreeData). Returns 0, or -1 for another code
 * or when no storage was obtained (v is then empty). */
    static inline int NBVariant_SetOwnedData(NBVariantData* v, uint32_t code, const void* bytes, uint32_t n)
    {
        void* storage = NULL;
        NBVariant_Clear(v);
        if (code < NB_VARIANT_FIRST_OWNED_CODE || code >= NB_VARIANT_CODE_COUNT)
            return -1;
        if (n > 0u)
        {
            storage = v->mOps->mAllocateData(v, n);
            if (storage == NULL)
                return -1;
            memcpy(storage, bytes, n);
        }
        v->mValue = (uint64_t)(uintptr_t)storage;
        v->mSize = n;
        v->mTypeCode = code;
        return 0;
    }

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* NB_VARIANT_ABI_H */
