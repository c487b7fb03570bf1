/*
 * Converts parameter values between variants and the fixed-width bytes kept in files, low byte
 * first. A root-relative position is resolved by FindDeclaringModule, and the ParamSpec found
 * there, not the type the variant happens to have, decides how many bytes are written or read.
 * Arrays go through the same scalar routines one element at a time. Writing clamps integers that
 * do not fit, while MakeDeclaredScalar and ToDeclaredWidth cut them to their low bytes.
 */
#include "Panel/Engine/DeclaredParams.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"

#include <cstring>

namespace
{

// The raw bits a value of the given scalar type stands for, converted from whatever type it has.
uint64_t GetScalarBits(uint32_t code, const NB::Variant& value)
{
    switch (code)
    {
    case NB::VariantTypeBool:
        return value.ToBool() ? 1 : 0;
    case NB::VariantTypeFloat:
    {
        const float f = value.ToFloat();
        uint32_t bits = 0;
        // The bit pattern is copied, not the number converted: 1.0f gives 0x3F800000, which
        // WriteScalar stores as 00 00 80 3F.
        std::memcpy(&bits, &f, sizeof(bits));
        return bits;
    }
    case NB::VariantTypeDouble:
    {
        const double d = value.ToDouble();
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof(bits));
        return bits;
    }
    case NB::VariantTypeUInt64:
        return value.ToUInt64();
    default:
        // Two's complement: the low bytes are the same for a signed or unsigned reading.
        return static_cast<uint64_t>(value.ToInt64());
    }
}

// A whole number that a field of the integer type code cannot hold (300 in an 8-bit field), clamped to
// the nearest end of that type's range; any other value as it is. A file has no room for more, and
// the low bytes alone would be a value nobody set.
NB::Variant ClampToField(uint32_t code, const NB::Variant& value)
{
    const ParamSpec field = {"", static_cast<NB::VariantTypeCode>(code), 0};
    const uint32_t bits = 8 * NBVariant_GetScalarWidth(code);
    // Fields of 64 bits leave here, which also keeps the shifts below within the range of int64_t.
    if (!IsIntegerTypeCode(code) || code == NB::VariantTypeBool || bits >= 64 ||
        !IsIntegerTypeCode(value.GetTypeCode()) || field.CanHold(value))
        return value;
    const bool isSigned =
        code == NB::VariantTypeInt8 || code == NB::VariantTypeInt16 || code == NB::VariantTypeInt32;
    // A signed 8-bit field gets -128 to 127 and an unsigned one 0 to 255, so 300 becomes 127 or
    // 255.
    const int64_t lowest = isSigned ? -(int64_t(1) << (bits - 1)) : 0;
    const int64_t highest = isSigned ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
    // An unsigned 64-bit value that does not fit can only be too large. It is recognised by its
    // type because it may lie beyond what ToInt64 can express.
    const bool above = value.GetTypeCode() == NB::VariantTypeUInt64 || value.ToInt64() > highest;
    return NB::Variant(above ? highest : lowest);
}

void WriteScalar(LChunkWriter& writer, uint32_t code, const NB::Variant& value)
{
    const uint32_t width = NBVariant_GetScalarWidth(code);
    const uint64_t bits = GetScalarBits(code, ClampToField(code, value));
    // The shifts fix the byte order whatever the machine's own is: 300 in a 16-bit field is
    // written as 2C 01.
    for (uint32_t i = 0; i < width; ++i)
        writer.WriteU8(static_cast<uint8_t>(bits >> (8 * i)));
}

bool ReadScalar(LChunkReader& reader, uint32_t code, NB::Variant& value)
{
    const uint32_t width = NBVariant_GetScalarWidth(code);
    const uint8_t* bytes = reader.TakeBytes(width);
    // A type without a scalar width fails here just as a chunk that is too short does, and value
    // keeps what it held.
    if (width == 0 || bytes == nullptr)
        return false;
    value.SetValue(code, bytes, width);
    return true;
}

// The declared default of one array element.
NB::Variant MakeElementDefault(const ParamSpec& spec)
{
    NB::Variant element;
    const uint32_t width = NBVariant_GetScalarWidth(spec.mElementType);
    // Widening through int64_t repeats the sign bit, so a default of -1 fills all eight bytes with
    // FF and any element width taken from the front still reads -1.
    const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(spec.mDefault));
    uint8_t bytes[8];
    for (uint32_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    element.SetValue(spec.mElementType, bytes, width);
    return element;
}

// The class that declares the parameter at position, and the parameter's offset in it: the walk
// of FindModuleForParam over the descriptions alone, so no model needs to exist.
bool FindDeclaringModule(uint32_t position, const ModuleDescription*& description, uint32_t& offset)
{
    // first is the root-relative start of the module reached so far, and offset is the position
    // within it. With 5 root parameters and a slot at offset 5 holding 3 children of span 10,
    // position 18 gives 13 / 10 = 1, so first becomes 15 and offset 3 in the second child. After a
    // false return both outputs hold only the last step of the walk and must not be used.
    description = &kRootModuleDescription;
    if (position >= description->mSpan)
        return false;
    uint32_t first = 0;
    for (;;)
    {
        offset = position - first;
        if (offset < description->GetParamCount())
            return true;
        const ModuleDescription* child = nullptr;
        for (const ChildSlot& slot : description->mChildren)
        {
            const uint32_t span = slot.mDescription->mSpan;
            // The order matters: a zero span would divide by zero below, and an offset before the
            // slot would wrap around in the unsigned subtraction.
            if (span == 0 || offset < slot.mOffset || offset - slot.mOffset >= span * slot.mCount)
                continue;
            child = slot.mDescription;
            first += slot.mOffset + (offset - slot.mOffset) / span * span;
            break;
        }
        // The position lies inside the span but belongs neither to the module's own parameters nor
        // to a child slot.
        if (child == nullptr)
            return false;
        description = child;
    }
}

} // namespace

const ParamSpec* FindDeclaredParam(uint32_t position)
{
    const ModuleDescription* description = nullptr;
    uint32_t offset = 0;
    return FindDeclaringModule(position, description, offset) ? &description->mParams[offset] : nullptr;
}

NB::Variant MakeDeclaredDefault(uint32_t position)
{
    const ModuleDescription* description = nullptr;
    uint32_t offset = 0;
    return FindDeclaringModule(position, description, offset) ? description->MakeDefault(offset)
                                                              : NB::Variant();
}

// Nothing is clamped here: 300 for an 8-bit parameter becomes 44, its low byte.
NB::Variant MakeDeclaredScalar(uint32_t position, int64_t number)
{
    NB::Variant value;
    const ParamSpec* spec = FindDeclaredParam(position);
    const uint32_t width = spec != nullptr ? NBVariant_GetScalarWidth(spec->mType) : 0;
    if (width == 0)
        return value;
    // A flag is reduced to 0 or 1 before the cut, since the low byte of a number such as 256 is 0
    // and would read as false.
    const uint64_t bits =
        spec->mType == NB::VariantTypeBool ? (number != 0 ? 1 : 0) : static_cast<uint64_t>(number);
    uint8_t bytes[8];
    for (uint32_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    value.SetValue(spec->mType, bytes, width);
    return value;
}

NB::Variant ToDeclaredWidth(uint32_t position, const NB::Variant& value)
{
    const ParamSpec* spec = FindDeclaredParam(position);
    // A differing integer type is rebuilt from its low bits, so -1 written for an unsigned 8-bit
    // parameter is held as 255.
    if (spec == nullptr || spec->mType == value.GetTypeCode() || !IsIntegerTypeCode(spec->mType) ||
        !IsIntegerTypeCode(value.GetTypeCode()))
        return value;
    return MakeDeclaredScalar(position, value.ToInt64());
}

uint32_t GetStoredWidth(const ParamSpec& spec)
{
    if (spec.mType == NB::VariantTypeArray)
        return spec.mElementCount * NBVariant_GetScalarWidth(spec.mElementType);
    return NBVariant_GetScalarWidth(spec.mType);
}

void WriteDeclaredValue(LChunkWriter& writer, const ParamSpec& spec, const NB::Variant& value)
{
    if (spec.mType != NB::VariantTypeArray)
    {
        WriteScalar(writer, spec.mType, value);
        return;
    }
    NB::Variant element;
    for (uint32_t i = 0; i < spec.mElementCount; ++i)
    {
        // element is reused between passes, so a failed or empty fetch must replace it or the
        // previous element could be written again. The array fills its mElementCount places in the
        // file even when value is shorter or is no array.
        if (value.GetArrayElement(static_cast<int32_t>(i), element) != 0 || element.IsEmpty())
            element = MakeElementDefault(spec);
        WriteScalar(writer, spec.mElementType, element);
    }
}

bool ReadDeclaredValue(LChunkReader& reader, const ParamSpec& spec, NB::Variant& value)
{
    if (spec.mType != NB::VariantTypeArray)
        return ReadScalar(reader, spec.mType, value);
    // The whole array is checked before its first byte is taken, so a short chunk leaves the
    // reader where it was and the loop below cannot run out halfway.
    if (reader.GetRemaining() < GetStoredWidth(spec))
        return false;
    std::vector<NB::Variant> elements(spec.mElementCount);
    for (NB::Variant& element : elements)
        ReadScalar(reader, spec.mElementType, element);
    value.SetArray(elements.data(), spec.mElementCount);
    return true;
}

NB::String GetTextOfValue(const NB::Variant& value)
{
    NB::String text;
    if (value.GetTypeCode() == NB::VariantTypeString)
        text.AssignUtf8(value.GetString());
    return text;
}

NB::Variant MakeTextValue(const NB::String& text)
{
    NB::Variant value;
    value.SetString(text.ToUtf8().GetData());
    return value;
}

bool IsNonEmptyText(const NB::Variant& value)
{
    // A null text pointer counts as empty, as does a value of another type.
    const char* text = value.GetTypeCode() == NB::VariantTypeString ? value.GetString() : nullptr;
    return text != nullptr && text[0] != 0;
}

void WriteModelValue(IParamSource& model, LChunkWriter& writer, uint32_t position)
{
    // The position must name a declared parameter, because the spec is used without a null test;
    // ReadFileValue has the same precondition.
    WriteDeclaredValue(writer, *FindDeclaredParam(position), model.GetParamValue(position));
}

bool ReadFileValue(LChunkReader& reader, uint32_t position, NB::Variant& value)
{
    return ReadDeclaredValue(reader, *FindDeclaredParam(position), value);
}
