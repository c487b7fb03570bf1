/*
 * Pins down the wide and narrow reference-counted strings: when buffers are shared or copied, what
 * locking permits, how text is cut, joined, searched and formatted, and how UTF-8 and UTF-16
 * convert. Buffer addresses are compared alongside the text, because a needless copy would not
 * show in the text. Many tests run a local table through one call. The converters are tested on
 * raw arrays first, then conversions are tested through the strings.
 */
#include "NBFramework/Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace NBTest
{

using NB::String;
using NB::StringA;

// Uses the reported length rather than stopping at the NUL, so a wrong length fails a comparison
// even when the characters are right.
static std::wstring Text(const String& s) { return std::wstring(s.GetData(), size_t(s.GetLength())); }

static bool SharesEmpty(const String& s) { return s.GetBuffer() == String().GetBuffer(); }

// --- Copy on write -------------------------------------------------------------------------------

TEST(StringTTest, CopiesShareOneBufferUntilOneIsWritten)
{
    String original(L"hello");
    String copy(original);
    EXPECT_EQ(copy.GetBuffer(), original.GetBuffer());
    EXPECT_EQ(original.GetBuffer()->GetRefCount(), 2);

    wchar_t* data = copy.Lock();
    ASSERT_NE(data, nullptr);
    EXPECT_NE(copy.GetBuffer(), original.GetBuffer());
    data[0] = L'j';
    EXPECT_EQ(copy.Unlock(), 0);
    EXPECT_EQ(Text(copy), L"jello");
    EXPECT_EQ(Text(original), L"hello");
    EXPECT_EQ(original.GetBuffer()->GetRefCount(), 1);
}

TEST(StringTTest, LockOnAnUnsharedStringKeepsItsBuffer)
{
    String text(L"abc");
    const NB::LIBuffer* before = text.GetBuffer().Get();
    ASSERT_NE(text.Lock(), nullptr);
    EXPECT_EQ(text.GetBuffer().Get(), before);
    // Locks do not nest: the second call gives null and leaves the first in force. One Unlock then
    // returns 0, and the next finds nothing to release and returns 1.
    EXPECT_EQ(text.Lock(), nullptr);
    EXPECT_EQ(text.Unlock(), 0);
    EXPECT_EQ(text.Unlock(), 1);
}

TEST(StringTTest, LockZeroGivesRoomForTheTextAndItsNul)
{
    struct Case
    {
        const wchar_t* written;
        const wchar_t* result;
    };
    const Case cases[] = {{L"ab", L"ab"}, {L"", L""}};
    for (const Case& c : cases)
    {
        String text(L"abc");
        wchar_t* data = text.Lock(0);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(text.GetBuffer()->GetSize(), 4 * sizeof(wchar_t));
        EXPECT_EQ(data[3], L'\0');
        std::wcscpy(data, c.written);
        text.Unlock();
        EXPECT_EQ(Text(text), c.result);
        // Unlock takes the length from the NUL that was written. A text left empty also gives up
        // its own buffer for the common empty one.
        EXPECT_EQ(SharesEmpty(text), c.result[0] == 0);
    }
}

TEST(StringTTest, CopiesOfALockedStringCopyItsCharacters)
{
    String text(L"abc");
    // The 10 counts the NUL. While the lock is held, the characters can change through data at any
    // moment, so copies must not share this buffer.
    wchar_t* data = text.Lock(10);
    std::wcscpy(data, L"xyz12");
    String copy(text);
    String assigned;
    assigned = text;
    EXPECT_NE(copy.GetBuffer(), text.GetBuffer());
    EXPECT_NE(assigned.GetBuffer(), text.GetBuffer());
    EXPECT_EQ(Text(copy), L"xyz12");
    EXPECT_EQ(Text(assigned), L"xyz12");
    // Assigning into the locked string writes into its own buffer, cut to the locked size.
    text = String(L"0123456789ABC");
    // Thirteen characters meet ten units: the nine from 0 to 8 are kept and the tenth unit holds
    // the NUL.
    EXPECT_EQ(text.GetBuffer()->GetSize(), 10 * sizeof(wchar_t));
    text.Unlock();
    EXPECT_EQ(Text(text), L"012345678");
}

TEST(StringTTest, SetCharAtCopiesASharedBufferOnlyForAChange)
{
    String original(L"abc");
    String copy(original);
    copy.SetCharAt(1, L'b');
    EXPECT_EQ(copy.GetBuffer(), original.GetBuffer());
    copy.SetCharAt(1, L'X');
    EXPECT_EQ(Text(copy), L"aXc");
    EXPECT_EQ(Text(original), L"abc");

    try
    {
        // Valid indexes are 0 to 2. Index 3 is the NUL, and overwriting it would leave the text
        // unterminated.
        copy.SetCharAt(3, L'd');
        FAIL() << "nothing was thrown";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(
            std::string(error.what()).rfind("Runtime Error : NB::StringT<wchar_t,char>::SetCharAt : ", 0), 0u)
            << error.what();
    }
    EXPECT_EQ(Text(copy), L"aXc");
}

TEST(StringTTest, EmptyStringsShareOneBufferButACharacterZeroHasItsOwn)
{
    String assigned(L"x");
    assigned = L"";
    String cleared(L"y");
    cleared.Clear();
    const wchar_t* absent = nullptr;
    const String fromAbsent(absent);
    EXPECT_TRUE(SharesEmpty(assigned));
    EXPECT_TRUE(SharesEmpty(cleared));
    EXPECT_TRUE(SharesEmpty(fromAbsent));
    EXPECT_TRUE(SharesEmpty(String(L"abc").Mid(5, 1)));

    // A string built from one character gets its own buffer even for a NUL, so emptiness cannot be
    // judged by comparing buffer addresses.
    const String zero(L'\0');
    EXPECT_FALSE(SharesEmpty(zero));
    EXPECT_TRUE(zero.IsEmpty());
    EXPECT_EQ(zero.GetLength(), 0);
    EXPECT_EQ(Text(String(L'q')), L"q");
}

// --- Substrings and building ------------------------------------------------------------------------

TEST(StringTTest, MidCountsNegativeStartsFromTheEnd)
{
    const String text(L"abcdef");
    // A negative start counts back from the end and may land before the text, using up part of the
    // count. With length 6, -10 becomes -4: six characters cover -4 to 1 and leave ab, while three
    // end at -2 and leave nothing. A negative count means up to the end.
    const struct
    {
        int start;
        int count;
        const wchar_t* result;
        // clang-format off
    } cases[] = {
        {-2, 5, L"ef"}, {-10, 6, L"ab"}, {6, 1, L""}, {1, -1, L"bcdef"},
        {0, 0, L""},    {2, 2, L"cd"},   {4, 100, L"ef"}, {-10, 3, L""},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(Text(text.Mid(c.start, c.count)), c.result) << c.start << ", " << c.count;
    EXPECT_EQ(Text(String(L"abc").Right(10)), L"abc");
    EXPECT_EQ(Text(text.Right(2)), L"ef");
    EXPECT_EQ(Text(text.Left(2)), L"ab");
    EXPECT_EQ(Text(text.MidFrom(4)), L"ef");
    EXPECT_EQ(Text(StringA("abcdef").MidToEnd(4).ToUtf16()), L"ef");
}

TEST(StringTTest, InsertPlacesTextAndRejectsPositionsPastTheEnd)
{
    const struct
    {
        int position;
        HRESULT result;
        const wchar_t* text;
    } cases[] = {
        {0, S_OK, L"XYabc"},       {1, S_OK, L"aXYbc"},        {3, S_OK, L"abcXY"},
        {4, E_INVALIDARG, L"abc"}, {-1, E_INVALIDARG, L"abc"},
    };
    for (const auto& c : cases)
    {
        String text(L"abc");
        EXPECT_EQ(text.Insert(c.position, String(L"XY")), c.result) << c.position;
        EXPECT_EQ(Text(text), c.text) << c.position;
    }
    String wide(L"ac");
    EXPECT_EQ(wide.InsertUtf8(1, "\xE2\x82\xAC"), S_OK);
    // The literal is split because a hex escape takes in every hex digit that follows, and c is
    // one.
    EXPECT_EQ(Text(wide), L"a\x20AC"
                          L"c");
}

TEST(StringTTest, AppendCopiesAndHandlesItself)
{
    String text(L"ab");
    const String shared(text);
    // Source and destination are the same string, and shared uses that buffer too, so the append
    // must not write over it.
    text.Append(text);
    EXPECT_EQ(Text(text), L"abab");
    EXPECT_EQ(Text(shared), L"ab");
    text += String(L"!");
    EXPECT_EQ(Text(text + String(L"?")), L"abab!?");
    text.AppendWChar(L'z');
    text.AppendChar('y');
    // A byte above 0x7F alone is no UTF-8 text.
    text.AppendChar('\xC3');
    EXPECT_EQ(Text(text), L"abab!zy");

    String locked(L"12");
    // Room for two characters and the NUL. The append has to grow the buffer under the lock, so
    // data must not be used after it.
    wchar_t* data = locked.Lock(3);
    ASSERT_NE(data, nullptr);
    locked.Append(String(L"345"));
    locked.Unlock();
    EXPECT_EQ(Text(locked), L"12345");
}

TEST(StringTTest, ReplaceAnyOfChangesEverySetCharacter)
{
    String text(L"a/b\\c/d");
    const String shared(text);
    text.ReplaceAnyOf(L"/\\", L'_');
    EXPECT_EQ(Text(text), L"a_b_c_d");
    EXPECT_EQ(Text(shared), L"a/b\\c/d");
    text.ReplaceAnyOf(L"_", L'\0');
    EXPECT_EQ(Text(text), L"a_b_c_d");
}

TEST(StringTTest, TrimmingFollowsItsSets)
{
    // The methods are const and return the trimmed text. Blank-only text is a special case:
    // TrimLeft returns it unchanged, while Trim and TrimRight return an empty string.
    const struct
    {
        String (String::*trim)() const;
        const wchar_t* text;
        const wchar_t* result;
        // clang-format off
    } cases[] = {
        {&String::TrimLeft, L"   ", L"   "},
        {&String::Trim, L"   ", L""},
        {&String::TrimRight, L"   ", L""},
        {&String::Trim, L" \tab c\r\n", L"ab c"},
        {&String::TrimLeft, L"  a ", L"a "},
        {&String::TrimRight, L"  a ", L"  a"},
        {&String::Trim, L"", L""},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(Text((String(c.text).*c.trim)()), c.result) << c.text;
    EXPECT_EQ(Text(String(L"a...").TrimRightChars(L".")), L"a");
    EXPECT_EQ(Text(String(L"--a-").TrimLeftChars(L"-")), L"a-");
}

TEST(StringTTest, SplitIntoKeepsEmptyPiecesBetweenSeparators)
{
    // A leading separator gives an empty first piece and two in a row an empty middle one, but a
    // trailing separator adds none. Empty text still gives one empty piece. The entry put in
    // beforehand must be gone afterwards.
    const struct
    {
        const wchar_t* text;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"", {L""}},         {L"abc", {L"abc"}}, {L"a,,b", {L"a", L"", L"b"}},
        {L",a", {L"", L"a"}}, {L"a,", {L"a"}},    {L"a;b,c", {L"a", L"b", L"c"}},
    };
    for (const auto& c : cases)
    {
        NB::StringArray array;
        array.Append(String(L"old"));
        EXPECT_EQ(String(c.text).SplitInto(array, L",;"), int(c.pieces.size())) << c.text;
        std::vector<std::wstring> pieces;
        for (int i = 0; i < array.GetCount(); ++i)
            pieces.push_back(Text(array[i]));
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    EXPECT_EQ(String(L"x y").Split(L" ").GetCount(), 2);
}

// --- Searching, comparing, numbers ------------------------------------------------------------------

TEST(StringTTest, SearchesFindPositionsOrMinusOne)
{
    const String text(L"a.b.c");
    EXPECT_EQ(text.Find(String(L".b")), 1);
    EXPECT_EQ(text.Find(String(L"x")), -1);
    EXPECT_EQ(text.Find(String()), 0);
    EXPECT_EQ(text.ReverseFind('.'), 3);
    EXPECT_EQ(text.ReverseFind('z'), -1);
    // The dots are at 1 and 3. A limit of 2 leaves out the second, and 99 exceeds the length and
    // searches the whole text.
    EXPECT_EQ(text.ReverseFindBefore(L'.', 2), 1);
    EXPECT_EQ(text.ReverseFindBefore(L'.', 0), -1);
    EXPECT_EQ(text.ReverseFindBefore(L'.', 99), 3);
}

TEST(StringTTest, ComparisonsTreatAbsentTextAsEmpty)
{
    const wchar_t* absent = nullptr;
    EXPECT_TRUE(String() == absent);
    EXPECT_TRUE(String() == L"");
    EXPECT_FALSE(String(L"a") == absent);
    EXPECT_FALSE(String() == L"a");
    EXPECT_TRUE(String(L"\x20AC") == "\xE2\x82\xAC");
    EXPECT_TRUE(String(L"abc") == String(L"abc"));
    EXPECT_TRUE(String(L"abc") != String(L"abd"));
    EXPECT_TRUE(String(L"abc") < String(L"abd"));
    EXPECT_FALSE(String(L"abc") < String(L"abc"));
    // The case-sensitive order puts a (0x61) after A (0x41), and the result is plain 1, not the
    // difference of 0x20.
    EXPECT_EQ(String(L"abc").Compare(String(L"ABC"), true), 1);
    EXPECT_EQ(String(L"abc").Compare(String(L"ABC"), false), 0);
    EXPECT_EQ(String(L"a").Compare(L"b"), -1);
}

TEST(StringTTest, CaseMappingAndToIntFollowTheCLibrary)
{
    EXPECT_EQ(Text(String(L"aBc1").ToUpper()), L"ABC1");
    EXPECT_EQ(Text(String(L"aBc1").ToLower()), L"abc1");
    const struct
    {
        const wchar_t* text;
        int value;
    } cases[] = {{L"  -42x", -42}, {L"+7", 7}, {L"abc", 0}, {L"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(String(c.text).ToInt(), c.value) << c.text;
}

TEST(StringTTest, FormatUsesTheMicrosoftRunTimeRules)
{
    // The wide form reads %s as wide text and the narrow form below as narrow text. Variable
    // arguments are not converted, so each must have the width its I64 or I32 prefix names.
    const String text = String::Format(L"%s|%I64d|%I64X|%I32u|%d", L"wide", int64_t(1) << 40,
                                       uint64_t(0xABCDEF0123ull), 4000000000u, -3);
    EXPECT_EQ(Text(text), L"wide|1099511627776|ABCDEF0123|4000000000|-3");
    EXPECT_EQ(Text(StringA::Format("%s=%I64u", "n", uint64_t(5)).ToUtf16()), L"n=5");

    const std::wstring longText(20000, L'w');
    EXPECT_EQ(String::Format(L"%s", longText.c_str()).GetLength(), String::kMaxFormattedLength);
}

TEST(StringTTest, NumberFormattersPlaceTheDecimalPoint)
{
    // The integer is the value scaled by a power of ten. Fractions are padded with zeros, but no
    // zero goes before the point: 5 with two places gives .05. Zero or negative places give a
    // fixed-point number no point, while -1 makes FormatDouble use six places.
    const struct
    {
        String text;
        const wchar_t* expected;
    } cases[] = {
        {NB::FormatFixedPointUInt(5, 2), L".05"},     {NB::FormatFixedPointUInt(100, 2), L"1.00"},
        {NB::FormatFixedPointUInt(7, 0), L"7"},       {NB::FormatFixedPointUInt(1234, 2), L"12.34"},
        {NB::FormatFixedPointInt(1234, 2), L"12.34"}, {NB::FormatFixedPointInt(-5, 0), L"-5"},
        {NB::FormatFixedPointInt(-5, 2), L"-.05"},    {NB::FormatFixedPointInt(42, -1), L"42"},
        {NB::FormatDouble(1.5, 2), L"1.50"},          {NB::FormatDouble(2.0, 0), L"2"},
        {NB::FormatDouble(1.5, -1), L"1.500000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.text), c.expected);
}

// --- UTF conversions -------------------------------------------------------------------------------------

TEST(StringTTest, Utf8ToUtf16StopsAtIncompleteOrIllegalSequences)
{
    using R = NB::ConversionResult;
    // A sequence is consumed whole or not at all, so 61 E2 82 stops after one byte. F0 9F 98 80 is
    // code point 1F600; less 10000 that leaves F600, whose upper bits 3D and lower ten bits 200
    // give the pair D83D DE00.
    const struct
    {
        std::vector<uint8_t> bytes;
        // Leniency does not admit overlong forms, encoded surrogates or five-byte sequences: those
        // rows stay illegal with true.
        bool lenient;
        R result;
        size_t consumed;
        std::vector<uint16_t> units;
    } cases[] = {
        {{0x61, 0xE2, 0x82, 0xAC}, false, R::Done, 4, {0x61, 0x20AC}},
        {{0xF0, 0x9F, 0x98, 0x80}, false, R::Done, 4, {0xD83D, 0xDE00}},
        {{0x61, 0xE2, 0x82}, false, R::SourceExhausted, 1, {0x61}},
        {{0xC0, 0x80}, true, R::SourceIllegal, 0, {}},
        {{0xED, 0xA0, 0x80}, true, R::SourceIllegal, 0, {}},
        {{0xED, 0x41, 0x80}, false, R::SourceIllegal, 0, {}},
        {{0xF4, 0x41, 0x80, 0x80}, false, R::SourceIllegal, 0, {}},
        {{0xF4, 0x90, 0x80, 0x80}, false, R::SourceIllegal, 0, {}},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, true, R::SourceIllegal, 0, {}},
        {{0x41, 0x80}, false, R::SourceIllegal, 1, {0x41}},
    };
    for (const auto& c : cases)
    {
        uint16_t out[8] = {};
        const uint8_t* source = c.bytes.data();
        uint16_t* target = out;
        SCOPED_TRACE(::testing::Message()
                     << "case with " << c.bytes.size() << " bytes, lead " << int(c.bytes[0]));
        EXPECT_EQ(NB::ConvertUtf8ToUtf16(source, c.bytes.data() + c.bytes.size(), target, out + 8, c.lenient),
                  c.result);
        EXPECT_EQ(size_t(source - c.bytes.data()), c.consumed);
        EXPECT_EQ(std::vector<uint16_t>(out, target), c.units);
    }

    // A surrogate pair needs two free units.
    const uint8_t emoji[] = {0xF0, 0x9F, 0x98, 0x80};
    const uint8_t* source = emoji;
    uint16_t one[1];
    uint16_t* target = one;
    // One unit is free and half a pair must not be written, so both pointers stay where they were.
    EXPECT_EQ(NB::ConvertUtf8ToUtf16(source, emoji + 4, target, one + 1, true), R::TargetExhausted);
    EXPECT_EQ(source, emoji);
    EXPECT_EQ(target, one);
}

TEST(StringTTest, LegalUtf8SequencesFollowTheUnicodeStandard)
{
    // The second byte decides the edges. Below A0 after E0, or below 90 after F0, the form is
    // overlong; above 9F after ED it is a surrogate; above 8F after F4 it passes 10FFFF. C1 BF
    // would be 7F in two bytes, and C3 alone lacks its second byte.
    const struct
    {
        std::vector<uint8_t> bytes;
        bool legal;
    } cases[] = {
        {{0x7F}, true},
        {{0xC2, 0x80}, true},
        {{0xC1, 0xBF}, false},
        {{0xE0, 0xA0, 0x80}, true},
        {{0xE0, 0x9F, 0x80}, false},
        {{0xED, 0x9F, 0xBF}, true},
        {{0xED, 0xA0, 0x80}, false},
        {{0xF0, 0x90, 0x80, 0x80}, true},
        {{0xF0, 0x8F, 0x80, 0x80}, false},
        {{0xF4, 0x8F, 0xBF, 0xBF}, true},
        {{0xF5, 0x80, 0x80, 0x80}, false},
        {{0x80}, false},
        {{0xC3}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NB::IsLegalUtf8Sequence(c.bytes.data(), int(c.bytes.size())), c.legal)
            << "lead " << int(c.bytes[0]) << ", " << c.bytes.size() << " bytes";
}

TEST(StringTTest, Utf16ToUtf8EncodesLoneSurrogatesOnlyWhenLenient)
{
    using R = NB::ConversionResult;
    // A lone low surrogate becomes three bytes when lenient: DC00 gives ED B0 80. A high surrogate
    // as the last unit is SourceExhausted even then, as its partner may still follow, and it is
    // not consumed.
    const struct
    {
        std::vector<uint16_t> units;
        bool lenient;
        R result;
        size_t consumed;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {{0x41, 0xE9, 0x20AC}, false, R::Done, 3, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {{0xD83D, 0xDE00}, false, R::Done, 2, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xDC00}, true, R::Done, 1, {0xED, 0xB0, 0x80}},
        {{0x41, 0xDC00}, false, R::SourceIllegal, 1, {0x41}},
        {{0xD800, 0x41}, false, R::SourceIllegal, 0, {}},
        {{0x41, 0xD800}, true, R::SourceExhausted, 1, {0x41}},
    };
    for (const auto& c : cases)
    {
        uint8_t out[16] = {};
        const uint16_t* source = c.units.data();
        uint8_t* target = out;
        SCOPED_TRACE(::testing::Message() << "first unit " << c.units[0] << ", lenient " << c.lenient);
        EXPECT_EQ(
            NB::ConvertUtf16ToUtf8(source, c.units.data() + c.units.size(), target, out + 16, c.lenient),
            c.result);
        EXPECT_EQ(size_t(source - c.units.data()), c.consumed);
        EXPECT_EQ(std::vector<uint8_t>(out, target), c.bytes);
    }

    const uint16_t euro[] = {0x20AC};
    const uint16_t* source = euro;
    uint8_t two[2];
    uint8_t* target = two;
    EXPECT_EQ(NB::ConvertUtf16ToUtf8(source, euro + 1, target, two + 2, false), R::TargetExhausted);
    EXPECT_EQ(source, euro);
}

TEST(StringTTest, StringConversionsKeepTheTextBeforeIllFormedInput)
{
    // The overlong C0 80 ends the conversion, so cd is dropped. The split keeps c and d out of the
    // hex escape.
    EXPECT_EQ(Text(String("ab\xC0\x80"
                          "cd")),
              L"ab");
    EXPECT_EQ(Text(String("\xE2\x82\xAC ok")), L"\x20AC ok");

    String wide;
    // The result reports the broken tail, yet the text before it is assigned. Length -1 means up
    // to the NUL.
    EXPECT_EQ(wide.AssignUtf8("xy\xE2\x82", -1), E_FAIL);
    EXPECT_EQ(Text(wide), L"xy");
    EXPECT_EQ(wide.AssignUtf8("xyz", 2), S_OK);
    EXPECT_EQ(Text(wide), L"xy");
    EXPECT_EQ(wide.AssignUtf8(nullptr), S_OK);
    EXPECT_TRUE(SharesEmpty(wide));

    const String roundTrip(L"K\x00E9t \xD83D\xDE00");
    const StringA narrow = roundTrip.ToUtf8();
    EXPECT_STREQ(narrow.GetData(), "K\xC3\xA9t \xF0\x9F\x98\x80");
    EXPECT_EQ(narrow.GetLength(), 9);
    EXPECT_TRUE(String(narrow) == roundTrip);

    NB::ConstRCPtr<NB::LIBuffer> target;
    // A high surrogate at the end of the text is encoded here and the call succeeds, although the
    // converter alone reports SourceExhausted when one comes last.
    EXPECT_EQ(NB::AssignFromUtf16(target, L"a\xD800", -1), S_OK);
    EXPECT_STREQ(static_cast<const char*>(target->GetData()), "a\xED\xA0\x80");
}

TEST(StringTTest, NarrowStringFromABufferEndsAtItsFirstNulAndLeavesSharedBuffersAlone)
{
    NB::ConstRCPtr<NB::LIBuffer> file = NB::LByteBuffer::Create(7, false);
    std::memcpy(file->GetData(), "abc\0def", 7);
    // file keeps its reference, so the string must take abc without shortening or changing the
    // seven bytes that file still sees.
    const StringA fromShared(file);
    EXPECT_STREQ(fromShared.GetData(), "abc");
    EXPECT_EQ(fromShared.GetLength(), 3);
    EXPECT_EQ(file->GetSize(), 7u);
    EXPECT_EQ(std::memcmp(file->GetData(), "abc\0def", 7), 0);

    NB::ConstRCPtr<NB::LIBuffer> noNul = NB::LByteBuffer::Create(3, false);
    std::memcpy(noNul->GetData(), "xyz", 3);
    // A raw pointer adds no reference that would make the buffer look shared, so the string can
    // take it over. The three bytes hold no NUL, so one has to be supplied behind them.
    const NB::LIBuffer* before = noNul.Get();
    const StringA taken(std::move(noNul));
    EXPECT_EQ(taken.GetBuffer().Get(), before);
    EXPECT_STREQ(taken.GetData(), "xyz");
    EXPECT_EQ(taken.GetLength(), 3);
}

} // namespace NBTest
