#include "NBFramework/Application/FrameworkControlTypes.h"

#include <cwchar>

namespace NB
{

// The controls area sets &CreateControl<ItsClass> into the rows of the classes it has. The
// lower-case "listbox" names are spelt as the skins spell them.
ControlTypeRegistration FrameworkControlTypes[FrameworkControlTypeCount] = {
    {L"Framework.Button", nullptr},                    // LButton
    {L"Framework.OverlayButton", nullptr},             // LListBoxItem
    {L"Framework.ListBox", nullptr},                   // LListBox
    {L"Framework.listboxNoScroll", nullptr},           // LListBox
    {L"Framework.ListBoxItem", nullptr},               // LListBoxItem
    {L"Framework.CheckedListBox", nullptr},            // LCheckedListBox
    {L"Framework.CheckedListBoxItem", nullptr},        // LCheckedListBoxItem
    {L"Framework.ListBoxWithIcons", nullptr},          // LCheckedListBox
    {L"Framework.listbox2ColumnSortable", nullptr},    // LMultiColumnListBox
    {L"Framework.ScrollBar", nullptr},                 // LScrollbar
    {L"Framework.ScrollChannel", nullptr},             // LPanel
    {L"Framework.ComboBox", nullptr},                  // LComboBox
    {L"Framework.ComboTextBox", nullptr},              // LComboBox
    {L"Framework.CheckedComboBox", nullptr},           // LCheckedComboBox
    {L"Framework.ComboBoxWithIcons", nullptr},         // LCheckedComboBox
    {L"Framework.ComboSlider", nullptr},               // LComboSlider
    {L"Framework.ComboSlider.DropDownPanel", nullptr}, // LPanel
    {L"Framework.Slider", nullptr},                    // LSlider
    {L"Framework.Knob", nullptr},                      // LKnob
    {L"Framework.TabControl", nullptr},                // LTabControl
    {L"Framework.Label", nullptr},                     // LLabel
    {L"Framework.TextBox", nullptr},                   // LTextBox
    {L"Framework.NumericUpDown", nullptr},             // LNumericUpDown
    {L"Framework.Panel", nullptr},                     // LPanel
    {L"Framework.ToolTip", nullptr},                   // LToolTip
    {L"Framework.PopupMenu", nullptr},                 // LPopupMenu
    {L"Framework.MenuItem", nullptr},                  // LMenuListBoxItem
    {L"Framework.ComboMenu", nullptr},                 // LComboMenu
    {L"Framework.MainMenu", nullptr},                  // LMainMenu
    {L"Framework.FileDropper", nullptr},               // LFileDropper
    {L"Framework.StatusBar", nullptr},                 // LStatusBar
    {L"Framework.SplitterH", nullptr},                 // LSplitterH
    {L"Framework.SplitterV", nullptr},                 // LSplitterV
    {L"Framework.LevelMeter", nullptr},                // LLevelMeter
    {L"Framework.ProgressBar", nullptr},               // LProgressBar
    {L"Framework.TreeView", nullptr},                  // LTreeView
    {L"Framework.TreeViewItem", nullptr},              // LTreeViewItem
};

HRESULT SetFrameworkControlCreator(const wchar_t* typeName, ControlCreateFunction creator)
{
    if (typeName == nullptr || creator == nullptr)
        return E_INVALIDARG;
    for (ControlTypeRegistration& row : FrameworkControlTypes)
    {
        if (std::wcscmp(row.typeName, typeName) == 0)
        {
            row.creator = creator;
            return 0;
        }
    }
    return E_INVALIDARG;
}

} // namespace NB
