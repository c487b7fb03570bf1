#include "NBFramework/System/KeyCode.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace NB;

namespace
{

// Bits of a key message's lParam.
constexpr LPARAM kContextCodeBit = LPARAM(1) << 29;   // Alt is down
constexpr LPARAM kPreviousStateBit = LPARAM(1) << 30; // the key was down before: auto-repeat

// A key or character message as Windows delivers it, the modifier set read from the key states
// alongside it, and the key code expected.
struct MessageCase
{
    const char* what;
    UINT message;
    WPARAM wParam;
    uint32_t lParam; // the message's 32 bits of key data, as in a 32-bit LPARAM
    uint32_t modifiers;
    uint32_t code;
    uint32_t sideMask;
    uint8_t repeat;
};

// clang-format off
const MessageCase kMessageCases[] = {
    // lParam: repeat count 1, the key's scan code in bits 16-23, extended-key bit 24.
    {"Ctrl+C pressed", WM_KEYDOWN, 'C', 0x002E0001, ModifierCtrl | ModifierLeftCtrl, 0x21430000, 0x04, 0},
    {"Ctrl+C repeated", WM_KEYDOWN, 'C', 0x402E0001, ModifierCtrl | ModifierLeftCtrl, 0x21430000, 0x04, 1},
    {"Ctrl+C released", WM_KEYUP, 'C', 0xC02E0001, ModifierCtrl | ModifierLeftCtrl, 0x01430000, 0x04, 1},
    {"Delete pressed", WM_KEYDOWN, VK_DELETE, 0x01530001, 0, 0x202E0000, 0x00, 0},
    {"right Ctrl+Right", WM_KEYDOWN, VK_RIGHT, 0x014D0001, ModifierCtrl | ModifierRightCtrl, 0x21270000, 0x08, 0},
    {"left Shift+right Ctrl+F5", WM_KEYDOWN, VK_F5, 0x003F0001,
     ModifierCtrl | ModifierRightCtrl | ModifierShift | ModifierLeftShift, 0x23740000, 0x09, 0},
    {"left Win+E", WM_KEYDOWN, 'E', 0x00120001, ModifierCmd | ModifierLeftCmd, 0x28450000, 0x40, 0},
    {"Alt+F", WM_SYSKEYDOWN, 'F', 0x20210001, ModifierAlt | ModifierLeftAlt, 0x24460000, 0x10, 0},
    {"Alt+F released", WM_SYSKEYUP, 'F', 0xE0210001, ModifierAlt | ModifierLeftAlt, 0x04460000, 0x10, 1},
    // F10 alone is a system key too, without the context bit.
    {"F10 pressed", WM_SYSKEYDOWN, VK_F10, 0x00440001, 0, 0x20790000, 0x00, 0},
    // Characters carry no key-down bit, and only Ctrl, Shift and Alt.
    {"a typed", WM_CHAR, 'a', 0x001E0001, 0, 0x00000061, 0x00, 0},
    {"Shift+a typed", WM_CHAR, 'A', 0x001E0001, ModifierShift, 0x02000041, 0x00, 0},
    {"Ctrl+A typed", WM_CHAR, 0x01, 0x001E0001, ModifierCtrl, 0x01000001, 0x00, 0},
    {"euro typed", WM_CHAR, 0x20AC, 0x00120001, 0, 0x000020AC, 0x00, 0},
};
// clang-format on

// The key code the operating-system window makes of a message: presses carry the previous-state bit
// as their repeat flag, releases always 1; characters take Ctrl, Shift and Alt alone.
KeyCode KeyCodeOfMessage(const MessageCase& input)
{
    switch (input.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return KeyCode::FromKeyMessage(static_cast<uint32_t>(input.wParam), true,
                                       (input.lParam & kPreviousStateBit) != 0, input.modifiers);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return KeyCode::FromKeyMessage(static_cast<uint32_t>(input.wParam), false, true, input.modifiers);
    default:
        return KeyCode(static_cast<uint32_t>(input.wParam),
                       input.modifiers & (ModifierCtrl | ModifierShift | ModifierAlt));
    }
}

} // namespace

TEST(KeyCode, KeyAndCharacterMessagesGiveTheirCodeWordSidesAndRepeat)
{
    for (const MessageCase& input : kMessageCases)
    {
        // The Alt flag of a message is the context bit's; the table says so for every Alt case.
        ASSERT_EQ((input.modifiers & ModifierAlt) != 0, (input.lParam & kContextCodeBit) != 0) << input.what;
        const KeyCode key = KeyCodeOfMessage(input);
        EXPECT_EQ(key.mCode, input.code) << input.what;
        EXPECT_EQ(key.mSideMask, input.sideMask) << input.what;
        EXPECT_EQ(key.mRepeat, input.repeat) << input.what;
    }
}

TEST(KeyCode, VirtualKeyKeepsItsLowEightBitsOnly)
{
    EXPECT_EQ(KeyCode::FromKeyMessage(0x1FF, true, false, 0).mCode, 0x20FF0000u);
}

TEST(KeyCode, CharacterKeepsItsLowSixteenBitsAndEveryModifierBit)
{
    struct Case
    {
        uint32_t character;
        uint32_t modifiers;
        uint32_t code;
        uint32_t sideMask;
    };
    const Case cases[] = {
        {0x12345, 0, 0x00002345, 0},
        {'x', ModifierAlt, 0x04000078, 0},
        {'x', ModifierCmd | ModifierRightCmd, 0x08000078, 0x80},
        {'x', ModifierExtra, 0x10000078, 0},
        {'x', 0x1FFF, 0x1F000078, 0xFF},
    };
    for (const Case& c : cases)
    {
        const KeyCode key(c.character, c.modifiers);
        EXPECT_EQ(key.mCode, c.code) << std::hex << c.character << " " << c.modifiers;
        EXPECT_EQ(key.mSideMask, c.sideMask) << std::hex << c.modifiers;
        EXPECT_EQ(key.mRepeat, 0);
    }
}

TEST(KeyCode, SideMaskSetsABitOnlyForAModifierTogetherWithItsSide)
{
    struct Case
    {
        uint32_t modifiers;
        uint32_t sideMask;
    };
    // clang-format off
    const Case cases[] = {
        {0x18, 0x01}, {0x28, 0x02}, {0x3, 0x04}, {0x5, 0x08},
        {0xC0, 0x10}, {0x140, 0x20}, {0x600, 0x40}, {0xA00, 0x80},
        // A side without its modifier, or the modifier without a side, sets nothing.
        {0x10, 0x00}, {0x8, 0x00}, {0x2 | 0x4, 0x00}, {0x1000, 0x00},
        {0x1FFF, 0xFF},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(GetModifierPairMask(c.modifiers), c.sideMask) << std::hex << c.modifiers;
}

TEST(KeyCode, MatchingIgnoresCtrlAndShiftForCharactersOnly)
{
    struct Case
    {
        uint32_t a;
        uint32_t b;
        bool matches;
    };
    // clang-format off
    const Case cases[] = {
        {0x00000061, 0x01000061, true},  // "a" and Ctrl+"a"
        {0x00000061, 0x03000061, true},  // "a" and Ctrl+Shift+"a"
        {0x00000061, 0x04000061, false}, // Alt counts
        {0x00000061, 0x00000041, false}, // case counts
        {0x21410000, 0x20410000, false}, // the keys Ctrl+A and A
        {0x21410000, 0x21410000, true},
        {0x21430000, 0x01430000, false}, // a press and a release
        {0x00000041, 0x20410000, false}, // a character and a key
        {0x80000000, 0x80000000, true},
        {0x81000000, 0x80000000, false}, // the no-key bit compares all bits
        {0x80000000, 0x00000000, false},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        EXPECT_EQ(KeyCode::MatchesCodeWord(c.a, c.b), c.matches) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(KeyCode::MatchesCodeWord(c.b, c.a), c.matches) << std::hex << c.b << " " << c.a;
    }
}

TEST(KeyCode, MatchingNeverComparesSidesOrRepeat)
{
    const KeyCode leftCtrlC = KeyCode::FromKeyMessage('C', true, false, ModifierCtrl | ModifierLeftCtrl);
    const KeyCode rightCtrlCRepeated =
        KeyCode::FromKeyMessage('C', true, true, ModifierCtrl | ModifierRightCtrl);
    ASSERT_NE(leftCtrlC.mSideMask, rightCtrlCRepeated.mSideMask);
    EXPECT_TRUE(KeyCode::Matches(leftCtrlC, rightCtrlCRepeated));
    EXPECT_TRUE(KeyCode::Matches(leftCtrlC, KeyCode::FromCodeWord(0x21430000)));
}

TEST(KeyCode, KeyIsDownOnlyForAPressOfAVirtualKey)
{
    struct Case
    {
        uint32_t code;
        bool down;
    };
    const Case cases[] = {
        {0x20410000, true},  {0x21410000, true}, {0x00410000, false}, // a release
        {0x20000000, false},                                          // no key
        {0xA0410000, false},                                          // the no-key bit
        {0x20000041, false},                                          // a character
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCode::IsKeyDown(c.code), c.down) << std::hex << c.code;
}
