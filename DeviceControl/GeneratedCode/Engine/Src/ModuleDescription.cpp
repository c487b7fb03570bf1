/*
 * Interprets the tables that describe modules: which values a parameter can hold, which positions
 * a module may take, and what a parameter's default is. Integer checks compare bit widths and
 * accept signed and unsigned readings alike, since tables and callers may differ in sign.
 * Positions are tested arithmetically against runs with an outer and an inner stride, without
 * listing them.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleDescription.h"

#include <vector>

namespace
{
// A scalar of the given code holding value, built from its little-endian bytes.
NB::Variant MakeScalar(NB::VariantTypeCode code, int32_t value)
{
    NB::Variant result;
    const uint32_t width = NBVariant_GetScalarWidth(code);
    if (width == 0)
        return result;
    // Sign extension keeps negative defaults intact at each width: -1 becomes eight FF bytes, of
    // which an Int8 takes the first. Shifting gives little-endian order on any host.
    const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(value));
    uint8_t bytes[8];
    for (uint32_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    result.SetValue(code, bytes, width);
    return result;
}
// Whether an integer value's bits fit a field of the integer type code, read signed or unsigned.
bool FitsIntegerField(uint32_t code, const NB::Variant& value)
{
    if (!IsIntegerTypeCode(value.GetTypeCode()))
        return false;
    if (code == NB::VariantTypeBool)
        return value.GetTypeCode() != NB::VariantTypeUInt64 ? (value.ToInt64() == 0 || value.ToInt64() == 1)
                                                            : value.ToUInt64() <= 1;
    const uint32_t bits = 8 * NBVariant_GetScalarWidth(code);
    // A 64-bit field takes any integer, and leaving here also avoids a shift by 64, which is
    // undefined.
    if (bits >= 64)
        return true;
    if (value.GetTypeCode() == NB::VariantTypeUInt64)
        return value.ToUInt64() <= (uint64_t(1) << bits) - 1;
    const int64_t number = value.ToInt64();
    // For 8 bits the range is -128 to 255, so both -1 and 255 fit an Int8 field, while 256 and
    // -129 do not.
    return number >= -(int64_t(1) << (bits - 1)) && number <= (int64_t(1) << bits) - 1;
}

} // namespace

bool IsIntegerTypeCode(uint32_t code)
{
    // The first test covers each code from Bool to UInt32, so it depends on the numeric order of
    // the enumerators.
    return (code >= NB::VariantTypeBool && code <= NB::VariantTypeUInt32) || code == NB::VariantTypeInt64 ||
           code == NB::VariantTypeUInt64;
}

bool ParamSpec::CanHold(const NB::Variant& value) const
{
    const uint32_t code = value.GetTypeCode();
    // An empty value passes for every parameter type, before the type is looked at.
    if (code == NB::VariantTypeEmpty)
        return true;
    switch (mType)
    {
    case NB::VariantTypeString:
        return code == NB::VariantTypeString;
    case NB::VariantTypeArray:
    {
        // The length must match exactly: a five-note parameter refuses an array of four.
        if (code != NB::VariantTypeArray || value.GetArrayCount() != static_cast<int32_t>(mElementCount))
            return false;
        NB::Variant element;
        for (uint32_t i = 0; i < mElementCount; ++i)
        {
            if (value.GetArrayElement(static_cast<int32_t>(i), element) != 0 ||
                !FitsIntegerField(mElementType, element))
                return false;
        }
        return true;
    }
    case NB::VariantTypeFloat:
    case NB::VariantTypeDouble:
        // Integers are accepted for floating-point parameters without a range check.
        return code == NB::VariantTypeFloat || code == NB::VariantTypeDouble || IsIntegerTypeCode(code);
    default:
        return IsIntegerTypeCode(mType) && FitsIntegerField(mType, value);
    }
}

bool PositionRun::Holds(uint32_t position) const
{
    if (position < mFirst)
        return false;
    uint32_t rest = position - mFirst;
    if (mOuterStride != 0)
    {
        // The outer count is tested before the remainder discards it. With first 100, outer stride
        // 50, count 3 and no inner stride, 200 leaves 100, is step 2 and passes; 250 is step 3 and
        // fails.
        if (rest / mOuterStride >= mOuterCount)
            return false;
        rest %= mOuterStride;
    }
    // An inner stride of 0 means one position per outer step, and returning here avoids dividing
    // by zero.
    if (mInnerStride == 0)
        return rest == 0;
    return rest % mInnerStride == 0 && rest / mInnerStride < mInnerCount;
}

bool ModuleDescription::IsValidPosition(uint32_t position) const
{
    for (const PositionRun& run : mPositions)
    {
        if (run.Holds(position))
            return true;
    }
    return false;
}

uint32_t ModuleDescription::GetPositionCount() const
{
    uint32_t count = 0;
    // Runs are summed without comparing them, so a position held by two runs would count twice.
    for (const PositionRun& run : mPositions)
        count += run.mOuterCount * run.mInnerCount;
    return count;
}

NB::Variant ModuleDescription::MakeDefault(uint32_t offset) const
{
    // An offset past the table rows gives an empty variant, not an error.
    if (offset >= mParams.GetCount())
        return NB::Variant();
    const ParamSpec& spec = mParams[offset];
    if (spec.mType == NB::VariantTypeString)
    {
        NB::Variant text;
        text.SetString("");
        return text;
    }
    if (spec.mType == NB::VariantTypeArray)
    {
        // All elements share the one default: the five extra notes each become an Int8 of -1.
        const std::vector<NB::Variant> elements(spec.mElementCount,
                                                MakeScalar(spec.mElementType, spec.mDefault));
        NB::Variant array;
        array.SetArray(elements.data(), static_cast<uint32_t>(elements.size()));
        return array;
    }
    return MakeScalar(spec.mType, spec.mDefault);
}
