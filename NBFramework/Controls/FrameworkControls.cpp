/*
 * Pairs control type names with the functions that build the matching classes and writes those
 * pairs into the framework's control-type table in one pass. The pairs sit in a constant array,
 * and their creators are instantiations of one template, so a new control class needs its header
 * and a row here, under a name the table already has. Several names may lead to one class:
 * Framework.Panel, Framework.ScrollChannel and Framework.ComboSlider.DropDownPanel all build
 * LPanel, so whatever sets such controls apart has to come from somewhere other than the creator.
 * The code keeps no state of its own; its effect lies in the table behind
 * SetFrameworkControlCreator.
 */
#include "NBFramework/Controls/FrameworkControls.h"

#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/CheckedComboBox.h"
#include "NBFramework/Controls/CheckedListBox.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/ComboSlider.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/Knob.h"
#include "NBFramework/Controls/Label.h"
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

namespace NB
{
namespace
{

// One row per type name; names that build the same class share its creator.
const ControlTypeRegistration kFrameworkControls[] = {
    {L"Framework.Label", &CreateControl<LLabel>},
    {L"Framework.ToolTip", &CreateControl<LToolTip>},
    {L"Framework.StatusBar", &CreateControl<LStatusBar>},
    {L"Framework.ProgressBar", &CreateControl<LProgressBar>},
    {L"Framework.Button", &CreateControl<LButton>},
    {L"Framework.LevelMeter", &CreateControl<LLevelMeter>},
    {L"Framework.ScrollBar", &CreateControl<LScrollbar>},
    {L"Framework.Knob", &CreateControl<LKnob>},
    {L"Framework.SplitterH", &CreateControl<LSplitterH>},
    {L"Framework.SplitterV", &CreateControl<LSplitterV>},
    {L"Framework.FileDropper", &CreateControl<LFileDropper>},
    {L"Framework.Panel", &CreateControl<LPanel>},
    {L"Framework.ScrollChannel", &CreateControl<LPanel>},
    {L"Framework.ComboSlider", &CreateControl<LComboSlider>},
    {L"Framework.ComboSlider.DropDownPanel", &CreateControl<LPanel>},
    {L"Framework.TabControl", &CreateControl<LTabControl>},
    {L"Framework.TextBox", &CreateControl<LTextBox>},
    {L"Framework.Slider", &CreateControl<LSlider>},
    {L"Framework.NumericUpDown", &CreateControl<LNumericUpDown>},
    {L"Framework.ComboMenu", &CreateControl<LComboMenu>},
    {L"Framework.MainMenu", &CreateControl<LMainMenu>},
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
};

} // namespace

// The pass is not undone on failure: rows handled before a refused one have already been given to
// the table, and the rows after it are not tried. A caller that gets a failed result should
// therefore treat the table as partly filled.
HRESULT RegisterFrameworkControls()
{
    // The loop takes its length from the array, so adding or removing a row needs no count to be
    // kept in step.
    for (const ControlTypeRegistration& control : kFrameworkControls)
    {
        const HRESULT result = SetFrameworkControlCreator(control.typeName, control.creator);
        // FAILED is true for negative results alone, so a success code other than 0 would let the
        // pass go on and is not reported to the caller.
        if (FAILED(result))
            return result;
    }
    return 0;
}

} // namespace NB
