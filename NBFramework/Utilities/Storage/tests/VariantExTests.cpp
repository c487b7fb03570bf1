/*
 * Checks a variant that converts strings by their text, where the plain variant takes their
 * length. Other types convert as in the plain variant, and the override still works through a base
 * reference. Further tests cover sharing a string's buffer, rendering values as text, and filling
 * the variant through its C interface.
 */
#include "NBFramework/Utilities/Storage/VariantEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NBTest
{

using NB::StringA;
using NB::Variant;
using NB::VariantEx;

static VariantEx Text(const char* text) { return VariantEx(StringA(text)); }

TEST(VariantExTest, ConvertsStringsByTheirText)
{
    EXPECT_TRUE(Text("TRUE").ToBool());
    EXPECT_TRUE(Text("true").ToBool());
    EXPECT_FALSE(Text("yes").ToBool());
    EXPECT_EQ(Text("12.5").ToInt32(), 12);
    EXPECT_EQ(Text("12.5").ToDouble(), 12.5);
    EXPECT_EQ(Text("12.5").ToFloat(), 12.5f);
    EXPECT_EQ(Text("abc").ToInt32(), 0);
    EXPECT_EQ(Text("-3").ToInt8(), -3);
    EXPECT_EQ(Text("300").ToUInt8(), 44); // cut to the width
    // The parsed number is cut to its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(Text("70000").ToInt16(), 4464);
    EXPECT_EQ(Text("9000000000").ToInt64(), 9000000000LL);
    EXPECT_EQ(Text("4294967297").ToUInt32(), 1u); // low 32 bits of the 64-bit value
    EXPECT_EQ(Text("-1").ToUInt64(), UINT64_MAX);
}

TEST(VariantExTest, OtherCodesConvertAsTheVariant)
{
    VariantEx number = Variant(2.5);
    // A stored double rounds, so 2.5 gives 3, whereas the text 12.5 above is cut to 12.
    EXPECT_EQ(number.ToInt32(), 3);
    VariantEx small = Variant(int8_t(-1));
    // The byte FF is widened without its sign, giving 255 rather than 65535.
    EXPECT_EQ(small.ToUInt16(), 255);
}

TEST(VariantExTest, KeepsItsConversionsWhenSeenAsAVariant)
{
    VariantEx text = Text("42");
    const Variant& seen = text;
    EXPECT_EQ(seen.ToInt32(), 42); // the plain variant would give the length, 2
    const Variant plain = text;    // a plain copy converts as a plain variant
    EXPECT_EQ(plain.ToInt32(), 2);
    EXPECT_STREQ(plain.GetString(), "42");
}

TEST(VariantExTest, SharesTheStringsBuffer)
{
    const StringA text("shared");
    const int32_t before = text.GetBuffer()->GetRefCount();
    {
        VariantEx v(text);
        EXPECT_EQ(v.GetString(), text.GetData());
        // The size counts the NUL: six characters plus one.
        EXPECT_EQ(v.GetSize(), 7u);
        EXPECT_EQ(text.GetBuffer()->GetRefCount(), before + 1);
        VariantEx copy(v); // a copy owns a buffer of its own
        EXPECT_NE(copy.GetString(), text.GetData());
        EXPECT_EQ(copy, v);
    }
    EXPECT_EQ(text.GetBuffer()->GetRefCount(), before);
}

TEST(VariantExTest, CopiesTheTextOfALockedString)
{
    StringA text("abc");
    char* writable = text.Lock(8);
    ASSERT_NE(writable, nullptr);
    // The string is still locked, so sharing its buffer would let the write below change the
    // variant; the text has to be copied.
    VariantEx v(text);
    writable[0] = 'x';
    EXPECT_STREQ(v.GetString(), "abc");
    text.Unlock();
}

TEST(VariantExTest, GivesItsValueAsText)
{
    struct Case
    {
        Variant value;
        const wchar_t* text;
    };
    Variant blob;
    // Only the address is used, never what it points to: a pointer value is shown as hex digits
    // without leading zeros, so ABC0.
    blob.SetExternalConstData(reinterpret_cast<const void*>(uintptr_t(0xABC0)), 4);
    const std::vector<Case> cases = {
        {Variant(true), L"true"},
        {Variant(false), L"false"},
        {Variant(int8_t(-5)), L"-5"},
        {Variant(int16_t(-300)), L"-300"},
        {Variant(uint8_t(200)), L"200"},
        {Variant(uint32_t(4000000000u)), L"4000000000"},
        {Variant(1.5f), L"1.500000"},
        {Variant(-0.25), L"-0.250000"},
        {Variant(int64_t(-9000000000LL)), L"-9000000000"},
        {Variant(uint64_t(18000000000000000000ull)), L"18000000000000000000"},
        {blob, L"ABC0"},
        {Variant(), L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "code " << c.value.GetTypeCode());
        EXPECT_EQ(std::wstring(VariantEx(c.value).ToString().GetData()), c.text);
    }
    EXPECT_EQ(std::wstring(Text("Gr\xC3\xBC\xC3\x9F").ToString().GetData()), L"Gr\u00FC\u00DF");
}

TEST(VariantExTest, LibraryAllocatesIntoTheVariantsOwnBuffer)
{
    VariantEx out;
    NBVariantData* view = out.GetAbiView();
    const char text[] = "from the library";
    // The view gives access to out itself, so the data set here is read back through out and the
    // clear below empties it. sizeof includes the NUL, which the text needs when it is read back.
    ASSERT_EQ(NBVariant_SetOwnedData(view, 15, text, sizeof text), 0);
    EXPECT_EQ(std::wstring(out.ToString().GetData()), L"from the library");
    NBVariant_Clear(view);
    EXPECT_TRUE(out.IsEmpty());
}

} // namespace NBTest
