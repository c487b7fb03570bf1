/*
 * Checks the two key-name tables that InitKeyNameTables gives: one from exact VKEY_ names to
 * virtual-key codes, the other from codes to the text shown to users. Sizes and sample entries are
 * checked first, then the two tables are compared with each other. Several names may share a code,
 * so the name table is larger than the display table.
 */
#include "NBFramework/System/KeyNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace NB;

namespace
{

std::string NarrowKeyName(const String& text) { return std::string(text.ToUtf8().GetData()); }

} // namespace

TEST(KeyNames, NameTableHoldsEveryNameOfItsThreeValueRanges)
{
    const auto& byName = InitKeyNameTables().mVirtualKeyByName;
    EXPECT_EQ(byName.size(), 149u);

    struct Range
    {
        uint32_t first;
        uint32_t last;
        size_t names;
    };
    // The ranges do not overlap and 47 + 70 + 32 = 149, the table's full size, so no name can lie
    // outside them. Names are counted, not codes: code 21 alone adds three.
    const Range ranges[] = {{8, 57, 47}, {65, 135, 70}, {144, 183, 32}};
    for (const Range& range : ranges)
    {
        size_t inRange = 0;
        for (const auto& [name, key] : byName)
            inRange += (key >= range.first && key <= range.last) ? 1 : 0;
        EXPECT_EQ(inRange, range.names) << range.first << "-" << range.last;
    }
    for (const auto& [name, key] : byName)
        EXPECT_EQ(name.substr(0, 5), L"VKEY_") << std::wstring(name);
}

// A failed lookup gives 0, which cannot be mistaken for a key because the named codes start at 8.
TEST(KeyNames, NamesFindTheirVirtualKeys)
{
    struct Case
    {
        const wchar_t* name;
        uint32_t key;
    };
    // clang-format off
    const Case cases[] = {
        {L"VKEY_BACK", 8}, {L"VKEY_TAB", 9}, {L"VKEY_RETURN", 13},
        // The exceptions to the VK_ names.
        {L"VKEY_PAGEUP", 33}, {L"VKEY_PAGEDN", 34},
        {L"VKEY_0", 48}, {L"VKEY_9", 57}, {L"VKEY_A", 65}, {L"VKEY_C", 67}, {L"VKEY_Z", 90},
        // Names that share a code.
        {L"VKEY_KANA", 21}, {L"VKEY_HANGEUL", 21}, {L"VKEY_HANGUL", 21},
        {L"VKEY_HANJA", 25}, {L"VKEY_KANJI", 25},
        {L"VKEY_OEM_NEC_EQUAL", 146}, {L"VKEY_OEM_FJ_JISHO", 146},
        {L"VKEY_DELETE", 46}, {L"VKEY_HELP", 47}, {L"VKEY_LWIN", 91}, {L"VKEY_SLEEP", 95},
        {L"VKEY_NUMPAD0", 96}, {L"VKEY_DIVIDE", 111}, {L"VKEY_F1", 112}, {L"VKEY_F5", 116},
        {L"VKEY_F24", 135}, {L"VKEY_NUMLOCK", 144}, {L"VKEY_OEM_FJ_ROYA", 150}, {L"VKEY_LSHIFT", 160},
        {L"VKEY_LAUNCH_APP2", 183},
        // Exact, case-sensitive names only.
        {L"vkey_return", 0}, {L"VKEY_RETURN ", 0}, {L"RETURN", 0}, {L"VKEY_", 0}, {L"", 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(LookupVirtualKeyName(c.name), c.key) << NarrowKeyName(c.name);
}

// The 149 names cover 145 codes, since 21 has two extra names and 25 and 146 one each; without
// Back and Tab 143 remain. A shared code shows one text, such as "Kana" for 21.
TEST(KeyNames, DisplayTableShowsTheFirstNamesTextAndNothingForBackAndTab)
{
    EXPECT_EQ(InitKeyNameTables().mDisplayNameByKey.size(), 143u);
    struct Case
    {
        uint32_t key;
        const wchar_t* text;
    };
    // clang-format off
    const Case cases[] = {
        {8, L""}, {9, L""}, {10, L""}, {0, L""}, {255, L""},
        {12, L"Clear"}, {13, L"Return"}, {21, L"Kana"}, {25, L"Hanja"}, {29, L"Non-convert"},
        {31, L"Mode Change"}, {33, L"Page Up"}, {34, L"Page Down"}, {37, L"Left Arrow"}, {46, L"Del"},
        {48, L"0"}, {57, L"9"}, {65, L"A"}, {90, L"Z"}, {91, L"Left Win"}, {96, L"Numpad 0"},
        {105, L"Numpad 9"}, {106, L"*"}, {107, L"+"}, {109, L"-"}, {110, L"."}, {111, L"/"},
        {112, L"F1"}, {135, L"F24"}, {146, L"NEC Equal"}, {147, L"Masshou"}, {162, L"Left Control"},
        {165, L"Right Menu"}, {179, L"Media Play Pause"}, {182, L"Launch App 1"}, {183, L"Launch App 2"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(NarrowKeyName(GetKeyDisplayName(c.key)), NarrowKeyName(c.text)) << c.key;
}

// Comparing sets catches a difference either way: a named key without a text, or a text for a key
// without a name. Names that share a code collapse into one element.
TEST(KeyNames, EveryNamedKeyButBackAndTabHasADisplayTextAndNoOtherKeyHasOne)
{
    const KeyNameTables& tables = InitKeyNameTables();
    std::set<uint32_t> namedKeys;
    for (const auto& [name, key] : tables.mVirtualKeyByName)
        namedKeys.insert(key);
    // Back (8) and Tab (9) have names but no entry in the display table, so they are taken out
    // before the comparison.
    namedKeys.erase(8);
    namedKeys.erase(9);
    std::set<uint32_t> shownKeys;
    for (const auto& [key, text] : tables.mDisplayNameByKey)
        shownKeys.insert(key);
    EXPECT_EQ(shownKeys, namedKeys);
}
