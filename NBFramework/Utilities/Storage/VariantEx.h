#pragma once
// NB::VariantEx: the variant whose owned data lives in a counted buffer, so a narrow string can
// be held by sharing its buffer instead of copying it, and whose string values convert to
// numbers by their text ("12.5" gives 12 as an integer and 12.5 as a double; "TRUE" is true).
// Values of the other codes convert as NB::Variant does. ToString gives the value as text.
//
// A VariantEx passed where a Variant is expected keeps its own operations (its operation table
// is installed in the variant part), including to the device-control library.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Buffer.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Variant.h"

namespace NB
{

class VariantEx : public Variant, public IStringable
{
public:
    VariantEx();
    VariantEx(const VariantEx& other);
    // A copy of any variant's value, held in this variant's own buffer.
    VariantEx(const Variant& other);
    // Shares the string's buffer (see SetString).
    explicit VariantEx(const StringA& text);
    VariantEx& operator=(const VariantEx& other);
    VariantEx& operator=(const Variant& other);
    ~VariantEx() override;

    using Variant::SetString;
    // Releases owned data, then holds the string's buffer (shared; a locked string's text is
    // copied), code 15, size = the buffer's size (text and NUL).
    void SetString(const StringA& text);

    // The value as wide text: bool "true"/"false"; signed integers "%I32d" / "%I64d"; unsigned
    // ones "%I32u" / "%I64u"; float "%f"; double "%lf"; codes 12, 13, 14 and 16 the data
    // pointer in upper-case hexadecimal ("%I64X"); strings converted from UTF-8; empty: "".
    String ToString() const override;

private:
    static const NBVariantOps kExOps;

    static const VariantEx& SelfEx(const NBVariantData* data);
    static VariantEx& SelfEx(NBVariantData* data);
    // The text of a code-15 value, converted to wide.
    String WideText() const;

    static void* NB_VARIANT_CALL OpDestroyEx(NBVariantData* self, unsigned int flags);
    static bool NB_VARIANT_CALL OpToBoolEx(const NBVariantData* self);
    static uint8_t NB_VARIANT_CALL OpToUInt8Ex(const NBVariantData* self);
    static int16_t NB_VARIANT_CALL OpToInt16Ex(const NBVariantData* self);
    static int32_t NB_VARIANT_CALL OpToInt32Ex(const NBVariantData* self);
    static int64_t NB_VARIANT_CALL OpToInt64Ex(const NBVariantData* self);
    static int8_t NB_VARIANT_CALL OpToInt8Ex(const NBVariantData* self);
    static uint16_t NB_VARIANT_CALL OpToUInt16Ex(const NBVariantData* self);
    static uint32_t NB_VARIANT_CALL OpToUInt32Ex(const NBVariantData* self);
    static uint64_t NB_VARIANT_CALL OpToUInt64Ex(const NBVariantData* self);
    static float NB_VARIANT_CALL OpToFloatEx(const NBVariantData* self);
    static double NB_VARIANT_CALL OpToDoubleEx(const NBVariantData* self);
    // A new zero-filled counted buffer of n bytes, kept as this variant's owned data.
    static void* NB_VARIANT_CALL OpAllocateDataEx(NBVariantData* self, uint32_t n);
    // Releases that buffer.
    static int32_t NB_VARIANT_CALL OpFreeDataEx(NBVariantData* self, void* data);

    ConstRCPtr<LIBuffer> mBuffer;
};

} // namespace NB
