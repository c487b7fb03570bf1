/*
 * Checks the string table by itself, without documents or a factory: what its calls return, how it
 * searches by prefix, that a copy stands alone, and that a key code table can be loaded from it.
 * Each test creates its own table, so none depends on another.
 */
#include "NBFramework/ControlBase/StringTable.h"

#include "NBFramework/System/KeyCodeTable.h"

#include <gtest/gtest.h>

using namespace NB;

TEST(StringTable, SetStringAddsReplacesAndRefusesAnEmptyId)
{
    const RCPtr<LStringTable> table = LStringTable::Create();
    EXPECT_EQ(table->SetString(L"LABEL", L"Kit"), 0);
    // 0 means added and 1 replaced. Both count as success for SUCCEEDED, so a caller who needs the
    // difference has to compare the value.
    EXPECT_EQ(table->SetString(L"LABEL", L"Kits"), 1);
    EXPECT_EQ(table->SetString(L"", L"nothing"), E_INVALIDARG);
    EXPECT_EQ(table->GetEntryCount(), 1);
    String text;
    ASSERT_TRUE(table->Lookup(L"LABEL", text));
    EXPECT_TRUE(text == L"Kits");
}

TEST(StringTable, LookupOfAnAbsentIdLeavesTheOutput)
{
    const RCPtr<LStringTable> table = LStringTable::Create();
    table->SetString(L"LABEL", L"Kit");
    // A caller can rely on this to preset a default text before the lookup.
    String text = L"unchanged";
    EXPECT_FALSE(table->Lookup(L"label", text)) << "IDs are case-sensitive";
    EXPECT_TRUE(text == L"unchanged");
}

TEST(StringTable, FindByPrefixEmptiesTheOutputAndSortsById)
{
    const RCPtr<LStringTable> table = LStringTable::Create();
    // The ids are added out of order and serve as their own texts. MENU_LABELS lacks the dot and
    // must not match, while the bare prefix itself must.
    for (const wchar_t* id : {L"MENU_LABEL.02", L"CONTEXT_MENU0101NID_EDIT_CUT_REQ", L"MENU_LABEL.01",
                              L"MENU_LABELS", L"MENU_LABEL."})
        table->SetString(id, id);
    // The stale pair must be gone afterwards: results replace the list and are not appended to it.
    LStringTable::Entries pairs = {{L"stale", L"stale"}};
    EXPECT_EQ(table->FindByPrefix(L"MENU_LABEL.", pairs), 0);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_TRUE(pairs[0].first == L"MENU_LABEL.");
    EXPECT_TRUE(pairs[1].first == L"MENU_LABEL.01");
    EXPECT_TRUE(pairs[2].first == L"MENU_LABEL.02");
}

TEST(StringTable, CopiesAreIndependent)
{
    const RCPtr<LStringTable> original = LStringTable::Create();
    original->SetString(L"LABEL", L"Kit");
    const RCPtr<LStringTable> copy = LStringTable::Create(original->GetEntries());
    copy->SetString(L"LABEL", L"Instrument");
    String text;
    original->Lookup(L"LABEL", text);
    EXPECT_TRUE(text == L"Kit");
}

TEST(StringTable, FeedsTheShortcutTables)
{
    const RCPtr<LStringTable> table = LStringTable::Create();
    table->SetString(L"GHK.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", L"Ctrl+VKEY_O");
    table->SetString(L"LABEL", L"Kit");
    KeyCodeTable shortcuts;
    // The prefix is given without its dot, and the command is then known by the rest of the id.
    // LABEL lies outside the prefix and does not disturb the load.
    ASSERT_EQ(shortcuts.LoadFromStringTable(RCPtr<IStringTable>(table.Get()), L"GHK"), 0);
    EXPECT_TRUE(shortcuts.HasCommand(L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE"));

    String key, text;
    // Two entries have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(table->GetEntry(2, key, text), E_INVALIDARG);
    ASSERT_EQ(table->GetEntry(1, key, text), 0);
    EXPECT_TRUE(key == L"LABEL");
}
