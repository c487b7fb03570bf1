#include "NBFramework/Utilities/Storage/VariantEx.h"

#include <cstdlib>
#include <cwchar>

namespace NB
{

// clang-format off
const NBVariantOps VariantEx::kExOps = {
    &VariantEx::OpDestroyEx,  &VariantEx::OpToBoolEx,   &VariantEx::OpToUInt8Ex,
    &VariantEx::OpToInt16Ex,  &VariantEx::OpToInt32Ex,  &VariantEx::OpToInt64Ex,
    &VariantEx::OpToInt8Ex,   &VariantEx::OpToUInt16Ex, &VariantEx::OpToUInt32Ex,
    &VariantEx::OpToUInt64Ex, &VariantEx::OpToFloatEx,  &VariantEx::OpToDoubleEx,
    &Variant::OpGetDataPtr,   &Variant::OpGetWritableDataPtr, &Variant::OpGetString,
    &VariantEx::OpAllocateDataEx, &VariantEx::OpFreeDataEx,
};
// clang-format on

// The copies below start from an empty variant carrying this class's table, so that their data
// is allocated by this class (into mBuffer) and not by the plain variant's heap operations.

VariantEx::VariantEx() : Variant(&kExOps) {}

VariantEx::VariantEx(const VariantEx& other) : Variant(&kExOps), IStringable() { Variant::operator=(other); }

VariantEx::VariantEx(const Variant& other) : Variant(&kExOps) { Variant::operator=(other); }

VariantEx::VariantEx(const StringA& text) : Variant(&kExOps) { SetString(text); }

VariantEx& VariantEx::operator=(const VariantEx& other)
{
    // mBuffer is not copied: it follows from the copied data.
    Variant::operator=(other);
    return *this;
}

VariantEx& VariantEx::operator=(const Variant& other)
{
    Variant::operator=(other);
    return *this;
}

VariantEx::~VariantEx()
{
    // While this class's table is still installed, so the buffer is released by OpFreeDataEx.
    Clear();
    mBuffer.Reset();
    SetOps(&Variant::kOps);
}

void VariantEx::SetString(const StringA& text)
{
    Clear();
    if (text.IsLocked())
    {
        // A locked string is being written by its owner: take a copy of its text.
        Variant::SetString(text.GetData());
        return;
    }
    mBuffer = text.GetBuffer();
    AdoptOwnedData(VariantTypeString, mBuffer->GetData(), mBuffer->GetSize());
}

String VariantEx::WideText() const { return String(GetString()); }

String VariantEx::ToString() const
{
    const uint64_t bits = mValue;
    switch (GetTypeCode())
    {
    case VariantTypeBool:
        return String(static_cast<uint8_t>(bits) != 0 ? L"true" : L"false");
    case VariantTypeInt8:
    case VariantTypeInt16:
    case VariantTypeInt32:
        return String::Format(L"%I32d", Variant::OpToInt32(this));
    case VariantTypeUInt8:
    case VariantTypeUInt16:
    case VariantTypeUInt32:
        return String::Format(L"%I32u", Variant::OpToUInt32(this));
    case VariantTypeFloat:
        return String::Format(L"%f", static_cast<double>(Variant::OpToFloat(this)));
    case VariantTypeDouble:
        return String::Format(L"%lf", Variant::OpToDouble(this));
    case VariantTypeInt64:
        return String::Format(L"%I64d", static_cast<int64_t>(bits));
    case VariantTypeUInt64:
        return String::Format(L"%I64u", bits);
    case VariantTypePointer:
    case VariantTypeConstPointer:
    case VariantTypeBlob:
    case VariantTypeArray:
        return String::Format(L"%I64X", bits);
    case VariantTypeString:
        return WideText();
    default:
        return String();
    }
}

const VariantEx& VariantEx::SelfEx(const NBVariantData* data)
{
    return static_cast<const VariantEx&>(Self(data));
}

VariantEx& VariantEx::SelfEx(NBVariantData* data) { return static_cast<VariantEx&>(Self(data)); }

void* NB_VARIANT_CALL VariantEx::OpDestroyEx(NBVariantData* self, unsigned int flags)
{
    VariantEx* variant = &SelfEx(self);
    if (flags & 1u)
        delete variant;
    else
        variant->~VariantEx();
    return variant;
}

// Code 15 converts by its text; every other code as the plain variant does.
#define NB_VARIANTEX_TEXT_OP(Name, R, FromText)                                                              \
    R NB_VARIANT_CALL VariantEx::Name##Ex(const NBVariantData* self)                                         \
    {                                                                                                        \
        if (self->mTypeCode != VariantTypeString)                                                            \
            return Variant::Name(self);                                                                      \
        const VariantEx& v = SelfEx(self);                                                                   \
        (void)v;                                                                                             \
        return FromText;                                                                                     \
    }

// The narrow integer widths take the wide decimal value cut to their width; the 64-bit ones
// read the UTF-8 text directly, so they are not limited to 32 bits.
NB_VARIANTEX_TEXT_OP(OpToBool, bool, v.WideText().Compare(L"True", false) == 0)
NB_VARIANTEX_TEXT_OP(OpToUInt8, uint8_t, static_cast<uint8_t>(_wtoi(v.WideText().GetData())))
NB_VARIANTEX_TEXT_OP(OpToInt8, int8_t, static_cast<int8_t>(_wtoi(v.WideText().GetData())))
NB_VARIANTEX_TEXT_OP(OpToInt16, int16_t, static_cast<int16_t>(_wtoi(v.WideText().GetData())))
NB_VARIANTEX_TEXT_OP(OpToUInt16, uint16_t, static_cast<uint16_t>(_wtoi(v.WideText().GetData())))
NB_VARIANTEX_TEXT_OP(OpToInt32, int32_t, static_cast<int32_t>(_wtoi(v.WideText().GetData())))
NB_VARIANTEX_TEXT_OP(OpToInt64, int64_t, static_cast<int64_t>(_atoi64(v.GetString())))
NB_VARIANTEX_TEXT_OP(OpToUInt64, uint64_t, static_cast<uint64_t>(_atoi64(v.GetString())))
NB_VARIANTEX_TEXT_OP(OpToUInt32, uint32_t, static_cast<uint32_t>(_atoi64(v.GetString())))
NB_VARIANTEX_TEXT_OP(OpToFloat, float, static_cast<float>(_wtof(v.WideText().GetData())))
NB_VARIANTEX_TEXT_OP(OpToDouble, double, _wtof(v.WideText().GetData()))

#undef NB_VARIANTEX_TEXT_OP

void* NB_VARIANT_CALL VariantEx::OpAllocateDataEx(NBVariantData* self, uint32_t n)
{
    // Called from the device-control library too: report a failed allocation as null rather
    // than by an exception crossing its frames.
    VariantEx& v = SelfEx(self);
    try
    {
        v.mBuffer = LByteBuffer::Create(n, true);
    }
    catch (...)
    {
        v.mBuffer.Reset();
        return nullptr;
    }
    return v.mBuffer->GetData();
}

int32_t NB_VARIANT_CALL VariantEx::OpFreeDataEx(NBVariantData* self, void* data)
{
    VariantEx& v = SelfEx(self);
    if (v.mBuffer && v.mBuffer->GetData() == data)
        v.mBuffer.Reset();
    return 0;
}

} // namespace NB
