/*
 * Pins the table of framework control types to a list written out by hand, so that a type added,
 * removed, renamed or moved in the table has to be changed here too.
 */
#include "NBFramework/Application/FrameworkControlTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace NB;

// The skins name these types; their order is the order the start-up registers them in.
TEST(FrameworkControlTypesTest, NamesEveryFrameworkTypeOnceInRegistrationOrder)
{
    // The comparison is case-sensitive, so irregular spellings such as "listboxNoScroll" and
    // "listbox2ColumnSortable" must stay as they are.
    const wchar_t* const expected[] = {
        L"Framework.Button",
        L"Framework.OverlayButton",
        L"Framework.ListBox",
        L"Framework.listboxNoScroll",
        L"Framework.ListBoxItem",
        L"Framework.CheckedListBox",
        L"Framework.CheckedListBoxItem",
        L"Framework.ListBoxWithIcons",
        L"Framework.listbox2ColumnSortable",
        L"Framework.ScrollBar",
        L"Framework.ScrollChannel",
        L"Framework.ComboBox",
        L"Framework.ComboTextBox",
        L"Framework.CheckedComboBox",
        L"Framework.ComboBoxWithIcons",
        L"Framework.ComboSlider",
        L"Framework.ComboSlider.DropDownPanel",
        L"Framework.Slider",
        L"Framework.Knob",
        L"Framework.TabControl",
        L"Framework.Label",
        L"Framework.TextBox",
        L"Framework.NumericUpDown",
        L"Framework.Panel",
        L"Framework.ToolTip",
        L"Framework.PopupMenu",
        L"Framework.MenuItem",
        L"Framework.ComboMenu",
        L"Framework.MainMenu",
        L"Framework.FileDropper",
        L"Framework.StatusBar",
        L"Framework.SplitterH",
        L"Framework.SplitterV",
        L"Framework.LevelMeter",
        L"Framework.ProgressBar",
        L"Framework.TreeView",
        L"Framework.TreeViewItem",
    };
    // A difference in length stops the build, so the loop below can index both arrays with one
    // counter and not run past either.
    static_assert(std::size(expected) == FrameworkControlTypeCount);
    std::set<std::wstring> seen;
    for (size_t i = 0; i < FrameworkControlTypeCount; ++i)
    {
        // Wrapping the name in a std::wstring compares the text; two bare pointers would be
        // compared by address.
        EXPECT_EQ(std::wstring(FrameworkControlTypes[i].typeName), expected[i]) << i;
        // insert reports false in second when the name is already in the set, which catches a
        // duplicate even if both lists contain it.
        EXPECT_TRUE(seen.insert(FrameworkControlTypes[i].typeName).second) << "twice: " << i;
    }
}
