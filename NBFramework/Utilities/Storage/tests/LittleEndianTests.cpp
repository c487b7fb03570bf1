// The byte-order helpers every file format and the variant's records read through, and the width
// table of the variant's scalar codes beside them.

#include "NBFramework/Utilities/Storage/LittleEndian.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace NBTest
{

namespace LE = NB::LittleEndian;

TEST(LittleEndianTest, ReadsAndWritesTheLowestByteFirst)
{
    const uint8_t bytes[4] = {0x78, 0x56, 0x34, 0xF2};
    // Read16 takes just the first two bytes: 0x78 is the low one and 0x56 the high one.
    EXPECT_EQ(0x5678u, LE::Read16(bytes));
    EXPECT_EQ(0xF2345678u, LE::Read32(bytes));

    uint8_t written[4] = {};
    LE::Write32(written, 0xF2345678u);
    EXPECT_EQ(0, std::memcmp(bytes, written, 4));
    // The buffer still holds the four bytes from Write32, so its third byte shows whether Write16
    // goes past its two.
    LE::Write16(written, 0xBEEF);
    EXPECT_EQ(0xEF, written[0]);
    EXPECT_EQ(0xBE, written[1]);
    EXPECT_EQ(0x34, written[2]); // beyond the field: untouched
}

TEST(LittleEndianTest, AFourCharacterCodeIsItsBytesReadAsANumber)
{
    const uint8_t riff[4] = {'R', 'I', 'F', 'F'};
    EXPECT_EQ(LE::Read32(riff), LE::FourCC("RIFF"));
    // The first character lands in the lowest byte, so the number reads backwards: 0x20 is the
    // space, then t, m and f.
    static_assert(LE::FourCC("fmt ") == 0x20746D66u, "a compile-time constant");
}

TEST(ScalarWidthTest, EachCodeHasTheWidthOfItsValue)
{
    struct Case
    {
        NB::VariantTypeCode mCode;
        uint32_t mWidth;
    };
    // Width 0 stands for a code without a fixed-width value: empty, string and array.
    const Case cases[] = {
        {NB::VariantTypeEmpty, 0},  {NB::VariantTypeBool, 1},   {NB::VariantTypeInt8, 1},
        {NB::VariantTypeUInt8, 1},  {NB::VariantTypeInt16, 2},  {NB::VariantTypeUInt16, 2},
        {NB::VariantTypeInt32, 4},  {NB::VariantTypeUInt32, 4}, {NB::VariantTypeFloat, 4},
        {NB::VariantTypeDouble, 8}, {NB::VariantTypeInt64, 8},  {NB::VariantTypeUInt64, 8},
        {NB::VariantTypeString, 0}, {NB::VariantTypeArray, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mWidth, NBVariant_GetScalarWidth(c.mCode)) << c.mCode;
    // Codes passed as plain numbers, outside the table above, must also give 0.
    EXPECT_EQ(0u, NBVariant_GetScalarWidth(17));
    EXPECT_EQ(0u, NBVariant_GetScalarWidth(0xFFFFFFFFu));
}

TEST(ScalarWidthTest, AValueOfEachScalarCodeTakesThatManyBytes)
{
    const NB::Variant values[] = {NB::Variant(true),        NB::Variant(int8_t(-1)),
                                  NB::Variant(uint16_t(2)), NB::Variant(int32_t(-3)),
                                  NB::Variant(float(1.5f)), NB::Variant(double(2.5)),
                                  NB::Variant(uint64_t(7))};
    // Packs each value as a one-element array and reads back the size of its data. The 12 bytes
    // beside the value are the same for every type here, so a double gives 12 + 8 = 20, and a
    // width table that disagrees with the stored form fails.
    for (const NB::Variant& value : values)
    {
        NB::Variant array;
        array.SetArray(&value, 1);
        uint32_t size = 0;
        array.GetDataPtr(size);
        EXPECT_EQ(12 + NBVariant_GetScalarWidth(value.GetTypeCode()), size) << value.GetTypeCode();
    }
}

} // namespace NBTest
