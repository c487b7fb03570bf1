/*
 * Exercises the shortcut table in both directions: from a key to its command, and from a command
 * to its keys and the text shown for them. The fixture fills a table from the application's
 * shortcuts for the lookup tests; the others start with an empty table to check which entries a
 * load accepts and which bindings AddKey refuses. Keys are mostly written as raw code words, which
 * hold the key-down and modifier bits at the top, a virtual key in bits 16-23 and a character in
 * the low 16 bits.
 */
#include "NBFramework/System/KeyCodeTable.h"

#include "NBFramework/Notification/Notification.h"
#include "NBFramework/System/ShortcutText.h"
#include "NBFramework/System/tests/InMemoryStringTable.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

using namespace NB;
using NBTest::ApplicationShortcuts;
using NBTest::InMemoryStringTable;

namespace
{

// Gives null a text of its own, so that "no command" differs from an empty name and can be printed
// in a failure message.
std::string Narrow(const wchar_t* text)
{
    return text == nullptr ? "(none)" : String(text).ToUtf8().GetData();
}

// For example, 0x21430000 is key-down 0x20000000, Ctrl 0x01000000 and 'C' (0x43) shifted left by
// 16.
KeyCode Word(uint32_t code) { return KeyCode::FromCodeWord(code); }

class KeyCodeTableTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so bindings never carry over from one test to
    // the next.
    void SetUp() override { ASSERT_EQ(mTable.LoadFromStringTable(ApplicationShortcuts(), L"GHK"), 0); }

    KeyCodeTable mTable;
};

} // namespace

// The side of Ctrl and the repeat flag do not affect a match, but an added Shift, a missing Ctrl
// or a release does.
TEST_F(KeyCodeTableTest, KeysFindTheirCommandsAsInternedIds)
{
    struct Case
    {
        const char* what;
        KeyCode key;
        const wchar_t* command;
    };
    const Case cases[] = {
        {"Ctrl+C word", Word(0x21430000), L"NID_EDIT_COPY_REQ"},
        {"Ctrl+C pressed with left Ctrl",
         KeyCode::FromKeyMessage('C', true, false, ModifierCtrl | ModifierLeftCtrl), L"NID_EDIT_COPY_REQ"},
        {"Ctrl+C repeated with right Ctrl",
         KeyCode::FromKeyMessage('C', true, true, ModifierCtrl | ModifierRightCtrl), L"NID_EDIT_COPY_REQ"},
        {"Delete pressed", KeyCode::FromKeyMessage(VK_DELETE, true, false, 0), L"NID_EDIT_DELETE_REQ"},
        {"Ctrl+S pressed", KeyCode::FromKeyMessage('S', true, false, ModifierCtrl),
         L"NID_MENU_FILE_SAVE_PRESET_TO_FILE"},
        // Virtual keys compare every bit of the word.
        {"C without Ctrl", Word(0x20430000), nullptr},
        {"Ctrl+C released", KeyCode::FromKeyMessage('C', false, true, ModifierCtrl), nullptr},
        {"Ctrl+Shift+C", Word(0x23430000), nullptr},
        {"Ctrl+Delete", KeyCode::FromKeyMessage(VK_DELETE, true, false, ModifierCtrl), nullptr},
        {"character c", KeyCode('c', ModifierCtrl), nullptr},
        {"no key", Word(KeyCode::NoKeyBit), nullptr},
    };
    for (const Case& c : cases)
    {
        const wchar_t* found = mTable.FindCommand(c.key);
        // Compares addresses, not text: the table must return the interned pointer itself. The
        // next check compares the text, which also makes a mismatch readable.
        EXPECT_EQ(found, c.command == nullptr ? nullptr : InternNotificationName(c.command)) << c.what;
        EXPECT_EQ(Narrow(found), Narrow(c.command)) << c.what;
    }
}

TEST_F(KeyCodeTableTest, EachCommandShowsItsShortcutAndAnUnboundOneShowsNothing)
{
    struct Case
    {
        const wchar_t* command;
        // NoKeyBit marks a command without a shortcut, and the expected HasCommand result and key
        // count are derived from it.
        uint32_t firstKey;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"NID_EDIT_COPY_REQ", 0x21430000, L"Ctrl+C"},
        {L"NID_EDIT_CUT_REQ", 0x21580000, L"Ctrl+X"},
        {L"NID_EDIT_DELETE_REQ", 0x202E0000, L"Del"},
        {L"NID_EDIT_PASTE_REQ", 0x21560000, L"Ctrl+V"},
        {L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE", 0x214F0000, L"Ctrl+O"},
        {L"NID_MENU_FILE_SAVE_PRESET_TO_FILE", 0x21530000, L"Ctrl+S"},
        {L"NID_APP_EXIT_REQ", KeyCode::NoKeyBit, L""},
        {L"", KeyCode::NoKeyBit, L""},
    };
    for (const Case& c : cases)
    {
        const KeyCode first = mTable.FindFirstKey(c.command);
        EXPECT_EQ(first.mCode, c.firstKey) << Narrow(c.command);
        EXPECT_EQ(Narrow(FormatShortcutText(first.mCode).GetData()), Narrow(c.shown)) << Narrow(c.command);
        EXPECT_EQ(mTable.HasCommand(c.command), c.firstKey != KeyCode::NoKeyBit) << Narrow(c.command);
        // One key is expected because the application's shortcuts bind each command once.
        EXPECT_EQ(mTable.GetKeyCodes(c.command).GetCount(), c.firstKey != KeyCode::NoKeyBit ? 1 : 0)
            << Narrow(c.command);
    }
    EXPECT_FALSE(mTable.HasCommand(nullptr));
    EXPECT_EQ(mTable.FindFirstKey(nullptr).mCode, KeyCode::NoKeyBit);
}

// "GHKX" and a bare "GHK" fail because the prefix must be followed by a dot, and "ghk" fails on
// case. "GHK.MENU.NID_NESTED" is loaded as "NID_NESTED". Skipped entries do not make the load
// fail.
TEST(KeyCodeTable, LoadsOnlyEntriesUnderThePrefixAndItsDotNamingTheTextAfterTheLastDot)
{
    KeyCodeTable table;
    const RCPtr<IStringTable> strings = InMemoryStringTable::Create({
        {L"LABEL", L"VKEY_F1"},
        {L"GHKX.NID_WRONG_PREFIX", L"VKEY_F2"},
        {L"LHK.NID_LOCAL_KEY", L"VKEY_F3"},
        {L"GHK", L"VKEY_F4"},
        {L"GHK.MENU.NID_NESTED", L"VKEY_F5"},
        {L"ghk.NID_LOWER_CASE", L"VKEY_F6"},
        {L"GHK.NID_PLAIN", L"VKEY_F7"},
    });
    EXPECT_EQ(table.LoadFromStringTable(strings, L"GHK"), 0);

    EXPECT_EQ(Narrow(table.FindCommand(Word(0x20740000))), "NID_NESTED");
    EXPECT_EQ(Narrow(table.FindCommand(Word(0x20760000))), "NID_PLAIN");
    for (const wchar_t* skipped :
         {L"NID_WRONG_PREFIX", L"NID_LOCAL_KEY", L"NID_LOWER_CASE", L"MENU.NID_NESTED"})
        EXPECT_FALSE(table.HasCommand(skipped)) << Narrow(skipped);
    // F1 is 0x70, so these are F1 to F4 and F6, the keys of the skipped entries. Looking them up
    // catches an entry stored under an unexpected name, which the name checks above would miss.
    for (uint32_t skippedKey : {0x20700000u, 0x20710000u, 0x20720000u, 0x20730000u, 0x20750000u})
        EXPECT_EQ(table.FindCommand(Word(skippedKey)), nullptr) << std::hex << skippedKey;
}

// The second entry for Ctrl+C is dropped without failing the load, and its command keeps just the
// Alt key from the third entry.
TEST(KeyCodeTable, AKeyBoundTwiceKeepsItsFirstCommand)
{
    KeyCodeTable table;
    const RCPtr<IStringTable> strings = InMemoryStringTable::Create({
        {L"GHK.NID_EDIT_COPY_REQ", L"Ctrl+VKEY_C"},
        {L"GHK.NID_OTHER_COMMAND", L"ctrl+vkey_c"},
        {L"GHK.NID_OTHER_COMMAND", L"Alt+VKEY_C"},
    });
    EXPECT_EQ(table.LoadFromStringTable(strings, L"GHK"), 0);

    EXPECT_EQ(Narrow(table.FindCommand(Word(0x21430000))), "NID_EDIT_COPY_REQ");
    EXPECT_EQ(Narrow(table.FindCommand(Word(0x24430000))), "NID_OTHER_COMMAND");
    const Array<KeyCode> otherKeys = table.GetKeyCodes(L"NID_OTHER_COMMAND");
    ASSERT_EQ(otherKeys.GetCount(), 1);
    EXPECT_EQ(otherKeys[0].mCode, 0x24430000u);
}

// A binding is refused when a lookup of its key would already succeed. Characters ignore Ctrl and
// Shift in that lookup, while virtual keys compare the whole word, so A (0x20410000) and Ctrl+A
// (0x21410000) can both be added.
TEST(KeyCodeTable, AddKeyRefusesEmptyNamesAndKeysThatAlreadyFindACommand)
{
    KeyCodeTable table;
    EXPECT_EQ(table.AddKey(KeyCode('a', 0), L"NID_SELECT_A"), 0);
    EXPECT_EQ(table.AddKey(Word(0x20410000), L"NID_SELECT_A"), 0);
    EXPECT_EQ(table.AddKey(Word(0x21410000), L"NID_SELECT_A"), 0);

    // "a" with Ctrl or Shift is the same character shortcut, under any command.
    EXPECT_EQ(table.AddKey(KeyCode('a', ModifierCtrl | ModifierShift), L"NID_OTHER_COMMAND"), E_INVALIDARG);
    // Refused even for the command that already owns the key, so a repeated call cannot lengthen
    // its key list.
    EXPECT_EQ(table.AddKey(KeyCode('a', ModifierCtrl), L"NID_SELECT_A"), E_INVALIDARG);
    EXPECT_EQ(table.AddKey(Word(0x20410000), L"NID_SELECT_A"), E_INVALIDARG);
    EXPECT_EQ(table.AddKey(Word(0x20420000), L""), E_INVALIDARG);
    EXPECT_EQ(table.AddKey(Word(0x20420000), nullptr), E_INVALIDARG);
    // A refused binding must not leave its command name behind in the table.
    EXPECT_FALSE(table.HasCommand(L"NID_OTHER_COMMAND"));

    // The keys stay in the order they were bound.
    const Array<KeyCode> keys = table.GetKeyCodes(L"NID_SELECT_A");
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(keys[0].mCode, 0x61u);
    EXPECT_EQ(keys[1].mCode, 0x20410000u);
    EXPECT_EQ(keys[2].mCode, 0x21410000u);
    // The first key is the one bound earliest, here the character 'a' (0x61), so the order of the
    // AddKey calls matters.
    EXPECT_EQ(table.FindFirstKey(L"NID_SELECT_A").mCode, 0x61u);
    EXPECT_EQ(Narrow(table.FindCommand(KeyCode('a', ModifierShift))), "NID_SELECT_A");
}

TEST(KeyCodeTable, LoadingWithoutAStringTableIsRefused)
{
    KeyCodeTable table;
    EXPECT_EQ(table.LoadFromStringTable(nullptr, L"GHK"), E_INVALIDARG);
}
