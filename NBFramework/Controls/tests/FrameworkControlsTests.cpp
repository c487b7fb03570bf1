/*
 * Holds the table of control type names and creators against a written-out list of the classes
 * expected. Names are looked up in FrameworkControlTypes directly and then asked of the factory,
 * so both ends of the registration are checked with one list. The table is shared state, which is
 * why the refused changes are followed by a look at what it still holds. The last test goes the
 * whole way from a control's name in the skin to a created object of the right class.
 */
#include "NBFramework/Controls/FrameworkControls.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/CheckedComboBox.h"
#include "NBFramework/Controls/CheckedListBox.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/ComboSlider.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/Knob.h"
#include "NBFramework/Controls/LevelMeter.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/ListBoxItem.h"
#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Controls/MultiColumnListBox.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Controls/PopupMenu.h"
#include "NBFramework/Controls/ProgressBar.h"
#include "NBFramework/Controls/Scrollbar.h"
#include "NBFramework/Controls/Slider.h"
#include "NBFramework/Controls/Splitter.h"
#include "NBFramework/Controls/StatusBar.h"
#include "NBFramework/Controls/TabControl.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Controls/ToolTip.h"
#include "NBFramework/Controls/TreeView.h"

#include "ControlsTestSupport.h"

#include <cwchar>

using namespace NB;
using namespace NBTest;

namespace
{

using FrameworkControlsTest = ControlsTest;

// Compares whole names, case included, so "Framework.listboxNoScroll" is found only in that
// spelling. Null comes back both for a name that is not in the table and for a row whose creator
// is null; the registration test checks the rows themselves for null creators.
ControlCreateFunction CreatorOf(const wchar_t* typeName)
{
    for (const ControlTypeRegistration& row : FrameworkControlTypes)
        if (std::wcscmp(row.typeName, typeName) == 0)
            return row.creator;
    return nullptr;
}

} // namespace

TEST_F(FrameworkControlsTest, RegistersEachFrameworkTypeWithTheClassItBuilds)
{
    // A row holds the address of CreateControl for the expected class, so the classes are compared
    // without building a control.
    struct Row
    {
        const wchar_t* typeName;
        ControlCreateFunction creator;
    };
    // Names that build one class share its creator.
    const Row rows[] = {
        {L"Framework.Button", &CreateControl<LButton>},
        {L"Framework.ScrollBar", &CreateControl<LScrollbar>},
        {L"Framework.ScrollChannel", &CreateControl<LPanel>},
        {L"Framework.ComboSlider.DropDownPanel", &CreateControl<LPanel>},
        {L"Framework.Slider", &CreateControl<LSlider>},
        {L"Framework.Knob", &CreateControl<LKnob>},
        {L"Framework.TabControl", &CreateControl<LTabControl>},
        {L"Framework.Label", &CreateControl<LLabel>},
        {L"Framework.TextBox", &CreateControl<LTextBox>},
        {L"Framework.NumericUpDown", &CreateControl<LNumericUpDown>},
        {L"Framework.Panel", &CreateControl<LPanel>},
        {L"Framework.ToolTip", &CreateControl<LToolTip>},
        {L"Framework.FileDropper", &CreateControl<LFileDropper>},
        {L"Framework.StatusBar", &CreateControl<LStatusBar>},
        {L"Framework.SplitterH", &CreateControl<LSplitterH>},
        {L"Framework.SplitterV", &CreateControl<LSplitterV>},
        {L"Framework.LevelMeter", &CreateControl<LLevelMeter>},
        {L"Framework.ProgressBar", &CreateControl<LProgressBar>},
        {L"Framework.ComboSlider", &CreateControl<LComboSlider>},
        {L"Framework.ListBox", &CreateControl<LListBox>},
        {L"Framework.listboxNoScroll", &CreateControl<LListBox>},
        {L"Framework.ListBoxItem", &CreateControl<LListBoxItem>},
        {L"Framework.OverlayButton", &CreateControl<LListBoxItem>},
        {L"Framework.CheckedListBoxItem", &CreateControl<LCheckedListBoxItem>},
        {L"Framework.CheckedListBox", &CreateControl<LCheckedListBox>},
        {L"Framework.ListBoxWithIcons", &CreateControl<LCheckedListBox>},
        {L"Framework.TreeView", &CreateControl<LTreeView>},
        {L"Framework.TreeViewItem", &CreateControl<LTreeViewItem>},
        {L"Framework.listbox2ColumnSortable", &CreateControl<LMultiColumnListBox>},
        {L"Framework.ComboBox", &CreateControl<LComboBox>},
        {L"Framework.ComboTextBox", &CreateControl<LComboBox>},
        {L"Framework.CheckedComboBox", &CreateControl<LCheckedComboBox>},
        {L"Framework.ComboBoxWithIcons", &CreateControl<LCheckedComboBox>},
        {L"Framework.PopupMenu", &CreateControl<LPopupMenu>},
        {L"Framework.MenuItem", &CreateControl<LMenuListBoxItem>},
        {L"Framework.ComboMenu", &CreateControl<LComboMenu>},
        {L"Framework.MainMenu", &CreateControl<LMainMenu>},
    };
    // The fixture has registered the controls already, so this is a repeated call, and it must
    // report success again.
    ASSERT_EQ(RegisterFrameworkControls(), 0);
    // Every name of the table has its class: none is left without a creator.
    int tableRows = 0;
    for (const ControlTypeRegistration& row : FrameworkControlTypes)
    {
        ++tableRows;
        EXPECT_NE(row.creator, nullptr) << Narrow(row.typeName);
    }
    // The two counts close the list: 37 different names, each found in a table of 37 rows, leave
    // no room for a row that the list does not know. A new control type therefore needs a row here
    // and both numbers raised.
    EXPECT_EQ(tableRows, 37);
    EXPECT_EQ(std::size(rows), 37u);
    for (const Row& row : rows)
    {
        // Creators print as bare addresses, so the trace is what names the failing row.
        SCOPED_TRACE(Narrow(row.typeName));
        EXPECT_EQ(CreatorOf(row.typeName), row.creator);
        // The fixture's start-up gave the factory the table.
        EXPECT_NO_THROW(mFactory->GetControlCreateFunction(row.typeName));
    }
}

TEST_F(FrameworkControlsTest, TheTableRefusesNamesItDoesNotHaveAndNullCreators)
{
    // A valid creator, so that the next two calls can be refused for their name alone.
    const ControlCreateFunction label = &CreateControl<LLabel>;
    EXPECT_EQ(SetFrameworkControlCreator(L"Framework.Unknown", label), E_INVALIDARG);
    EXPECT_EQ(SetFrameworkControlCreator(nullptr, label), E_INVALIDARG);
    // The reverse: the name is one the table has, so only the null creator can be the reason.
    EXPECT_EQ(SetFrameworkControlCreator(L"Framework.Label", nullptr), E_INVALIDARG);
    EXPECT_EQ(CreatorOf(L"Framework.Label"), label) << "a refused call changes nothing";
}

TEST_F(FrameworkControlsTest, TheStartUpPathCreatesEachControlFromTheSkin)
{
    // The fixture's application ran its start-up after RegisterFrameworkControls.
    struct Case
    {
        const wchar_t* name;
        // The lambdas below capture nothing and so convert to plain function pointers, which lets
        // each row carry its own dynamic_cast.
        bool (*isRightClass)(LControl*);
    };
    const Case cases[] = {
        {L"statusBar", [](LControl* c) { return dynamic_cast<LStatusBar*>(c) != nullptr; }},
        {L"toolTip", [](LControl* c) { return dynamic_cast<LToolTip*>(c) != nullptr; }},
        {L"progressBar", [](LControl* c) { return dynamic_cast<LProgressBar*>(c) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        // A control that the window already has is checked as it stands; otherwise it is created
        // by its skin name, and the checks are the same for both.
        RCPtr<LControl> control = Child<LControl>(c.name);
        if (!control)
            mFactory->CreateControlByName(control, c.name, mWindow.Get());
        // Fatal, unlike the checks after it, because they call through the pointer.
        ASSERT_TRUE(control) << Narrow(c.name);
        EXPECT_TRUE(c.isRightClass(control.Get())) << Narrow(c.name);
        EXPECT_TRUE(control->IsCreated()) << Narrow(c.name);
    }
}
