#include "NBFramework/System/ShortcutText.h"

#include <gtest/gtest.h>

#include <string>

using namespace NB;

namespace
{

std::string NarrowShortcut(const String& text) { return std::string(text.ToUtf8().GetData()); }

struct ParseCase
{
    const wchar_t* text;
    uint32_t code;
};

// clang-format off
const ParseCase kParseCases[] = {
    {L"Ctrl+VKEY_C", 0x21430000},
    {L"VKEY_DELETE", 0x202E0000},
    {L"ctrl+shift+vkey_f5", 0x23740000},
    {L"CTRL+SHIFT+VKEY_F5", 0x23740000},
    {L"Alt+Command+VKEY_S", 0x2C530000},
    // The key name runs to the end of the text: nothing may follow it.
    {L"VKEY_F5 ", 0x20000000},
    {L"Ctrl+VKEY_F5+Alt", 0x25000000},
    {L"VKEY_NO_SUCH_KEY", 0x20000000},
    // Modifiers are found anywhere in the text, also inside a key name.
    {L"VKEY_LSHIFT", 0x22A00000},
    {L"CtrlVKEY_C", 0x21430000},
    // Characters keep only Alt.
    {L"Alt+x", 0x04000078},
    {L"Ctrl+x", 0x00000078},
    {L"Shift+a", 0x00000061},
    {L"Ctrl+Alt+Shift+X", 0x04000058},
    {L"+", 0x0000002B},
    {L"[27]", 0x0000001B},
    {L"Alt+[65]", 0x04000041},
    {L"[  66]", 0x00000042},
    {L"[-1]", 0x0000FFFF},
    {L"[x]", 0x00000000},
    {L"[]", 0x00000000},
    {L"[27", 0x20000000},
    {L"][27", 0x20000000},
    // No last character to take: the empty text names no key.
    {L"", 0x20000000},
};
// clang-format on

} // namespace

TEST(ShortcutText, ParsesEachFormIntoACodeWordWithoutSidesOrRepeat)
{
    for (const ParseCase& c : kParseCases)
    {
        const KeyCode key = ParseShortcutText(c.text);
        EXPECT_EQ(key.mCode, c.code) << NarrowShortcut(c.text);
        EXPECT_EQ(key.mSideMask, 0u) << NarrowShortcut(c.text);
        EXPECT_EQ(key.mRepeat, 0) << NarrowShortcut(c.text);
    }
}

TEST(ShortcutText, FormatsModifiersInFixedOrderThenTheKeyOrCharacter)
{
    struct Case
    {
        uint32_t code;
        const wchar_t* text;
    };
    // clang-format off
    const Case cases[] = {
        {0x21430000, L"Ctrl+C"},
        {0x23740000, L"Ctrl+Shift+F5"},
        {0x2F740000, L"Ctrl+Alt+Shift+Cmd+F5"},
        {0x202E0000, L"Del"},
        {0x20150000, L"Kana"},
        {0x20920000, L"NEC Equal"},
        // Back and Tab have no display text.
        {0x20080000, L""},
        {0x21090000, L"Ctrl+"},
        {0x00000001, L"Ctrl+A"},
        {0x0000001A, L"Ctrl+Z"},
        // A Ctrl+A character event keeps its Ctrl bit as well.
        {0x01000001, L"Ctrl+Ctrl+A"},
        {0x0000001B, L""},
        {0x00000020, L""},
        {0x00000021, L"!"},
        {0x0000007E, L"~"},
        {0x0000007F, L""},
        {0x000020AC, L""},
        {0x04000078, L"Alt+x"},
        {0x80000000, L""},
        {0x81000000, L"Ctrl+"},
        {0x80000041, L""},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(NarrowShortcut(FormatShortcutText(c.code)), NarrowShortcut(c.text)) << std::hex << c.code;
}

TEST(ShortcutText, KeyShortcutsComeBackAsTheirMenuText)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"Ctrl+VKEY_C", L"Ctrl+C"},
        {L"ctrl+shift+vkey_f5", L"Ctrl+Shift+F5"},
        {L"VKEY_PAGEDN", L"Page Down"},
        {L"Shift+Ctrl+VKEY_HANGUL", L"Ctrl+Shift+Kana"},
        {L"Alt+x", L"Alt+x"},
        {L"Ctrl+x", L"x"},
        {L"[1]", L"Ctrl+A"},
        {L"VKEY_F5 ", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NarrowShortcut(FormatShortcutText(ParseShortcutText(c.text).mCode)), NarrowShortcut(c.shown))
            << NarrowShortcut(c.text);
}
