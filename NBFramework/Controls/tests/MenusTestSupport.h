#pragma once
// The bench of the menu bar and combo-menu tests: the buttons' bench (a real root window, input as a
// person gives it, the application clock) with a skin of menu bars of its own, and string tables
// that give the bars their titles and menus.
//
// "menus" (300 x 200) holds "bar", a menu bar whose string table gives "File", "Mode" and "Help",
// "fixedBar", a bar with a fixed title "help" before its template, and "editor", a text box that
// holds the focus before a menu is used. Every title is 40 x 24, so title i of a bar starts at
// x = 40 i; its drop-down (100 x 60) opens below it. "cases" holds one bar per string table of
// the title tests ("case0", "case1", ...).

#include "ButtonsTestSupport.h"

#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Controls/PopupMenu.h"

#include <string>
#include <utility>
#include <vector>

namespace NBTest
{

// One string: (id, text).
using MenuStrings = std::vector<std::pair<std::string, std::string>>;

// The strings of "bar": three titles and their menus, one with a separator and a status text.
inline const MenuStrings kBarStrings = {
    {"MENU_LABEL.00", "File"},
    {"MENU_LABEL.01", "Mode"},
    {"MENU_LABEL.02", "Help"},
    {"CONTEXT_MENU0.00.NID_MENU_NEW", "New|Start a new kit"},
    {"CONTEXT_MENU0.01.-", "-"},
    {"CONTEXT_MENU0.02.NID_MENU_OPEN", "Open"},
    {"CONTEXT_MENU1.00.NID_KIT_MODE", "Kit Editor"},
    {"CONTEXT_MENU1.01.NID_INSTRUMENT_MODE", "Instrument Editor"},
    {"CONTEXT_MENU2.00.NID_ABOUT", "About"},
};

// A title template: 40 x 24 with the four title looks, and its drop-down below it.
inline std::string TitleTemplate(const std::string& name, const std::string& placement = "")
{
    return OpenTemplate("Framework.ComboMenu", name, placement + " XSizeAbs=\"40\" YSizeAbs=\"24\"",
                        "titleLooks") +
           OpenTemplate("Framework.PopupMenu", "popupMenu",
                        "YPositionRel=\"1\" XSizeAbs=\"100\" YSizeAbs=\"60\" IsVisible=\"false\" "
                        "ClipToParent=\"false\"",
                        "buttonLooks") +
           OpenTemplate("Framework.MenuItem", "templateItem",
                        "XSizeRel=\"1\" YSizeAbs=\"16\" YIsDocked=\"true\"", "buttonLooks",
                        {{"NOT_FOCUSABLE", "True"}}) +
           OpenTemplate("Framework.Label", "hotKeyLabel",
                        "XPositionRel=\"1\" XPlacementAnchor=\"1\" XPositionAbs=\"-15\" XSizeAbs=\"30\" "
                        "YSizeAbs=\"16\"",
                        "") +
           "</SubControl>\n" + Button("checkBox", "XPositionAbs=\"3\" XSizeAbs=\"16\" YSizeAbs=\"16\"") +
           "</SubControl>\n</SubControl>\n</SubControl>\n";
}

// A menu bar across the top of its parent, with the template of its titles.
// fixedTitles: title templates the bar creates itself, before its "templateMenu" at templateX.
inline std::string BarTemplate(const std::string& name, const std::string& placement,
                               const std::string& fixedTitles = "", int templateX = 0)
{
    return OpenTemplate("Framework.MainMenu", name, placement + " XSizeAbs=\"300\" YSizeAbs=\"24\"",
                        "oneLook") +
           fixedTitles + TitleTemplate("templateMenu", "XPositionAbs=\"" + std::to_string(templateX) + "\"") +
           "</SubControl>\n";
}

inline std::string MenusSkin(int caseCount)
{
    std::string cases;
    for (int i = 0; i < caseCount; ++i)
        cases += BarTemplate("case" + std::to_string(i), "YPositionAbs=\"" + std::to_string(i * 30) + "\"");
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions><Application Name="Tessery">
<LookLists>
)") + RepeatedLookList("titleLooks", 4) +
           R"(</LookLists>
<Skins><Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
)" + OpenTemplate("Test.Panel", "menus", "XSizeAbs=\"300\" YSizeAbs=\"200\"", "oneLook") +
           BarTemplate("bar", "") +
           BarTemplate("fixedBar", "YPositionAbs=\"150\"", TitleTemplate("help"), 40) +
           OpenTemplate(
               "Framework.TextBox", "editor",
               "XPositionAbs=\"10\" YPositionAbs=\"100\" XSizeAbs=\"100\" YSizeAbs=\"20\" TabStop=\"1\"",
               "buttonLooks") +
           "</SubControl>\n</SubControl>\n" +
           OpenTemplate("Test.Panel", "cases", "XSizeAbs=\"300\" YSizeAbs=\"400\"", "oneLook") + cases +
           "</SubControl>\n</Skin></Skins>\n</Application></Nimbrel_Skin_Definitions>\n";
}

// A string-table document with one table per (table ID, strings).
inline std::string MenuStringTables(const std::vector<std::pair<std::string, MenuStrings>>& tables)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Nimbrel_StringTable_Definitions>\n"
                       "<Application Name=\"Tessery\">\n";
    for (const auto& [id, strings] : tables)
    {
        text += "<StringTable ID=\"" + id + "\">\n";
        for (const auto& [key, value] : strings)
            text += "<String ID=\"" + key + "\"><Locale LCID=\"0x0009\">" + value + "</Locale></String>\n";
        text += "</StringTable>\n";
    }
    return text + "</Application>\n</Nimbrel_StringTable_Definitions>\n";
}

class MenusTest : public ButtonsTest
{
protected:
    // The string tables of the title cases, one per bar "case<i>"; a fixture fills it before SetUp.
    virtual std::vector<MenuStrings> TitleCases() const { return {}; }

    void SetUp() override
    {
        ButtonsTest::SetUp();
        std::vector<std::pair<std::string, MenuStrings>> tables = {{"Test.Panel|bar", kBarStrings}};
        const std::vector<MenuStrings> cases = TitleCases();
        for (size_t i = 0; i < cases.size(); ++i)
            tables.emplace_back("Test.Panel|case" + std::to_string(i), cases[i]);
        mFolder.WriteUtf16(L"MenuStrings.xml", MenuStringTables(tables).c_str());
        ASSERT_EQ(mFactory->LoadStringTables(mFolder.File(L"MenuStrings.xml"),
                                             mFolder.File(L"FrameworkStrings.xml"),
                                             NB::LControlFactory::kEnglish),
                  0);
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(MenusSkin(static_cast<int>(cases.size())).c_str(), 0), 0)
            << Narrow(mFactory->GetLastErrorText());
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        ShowTop(cases.empty() ? L"menus" : L"cases");
    }

    NB::RCPtr<NB::LMainMenu> Bar(const std::wstring& name = L"bar") { return Find<NB::LMainMenu>(name); }

    // The titles of a bar in entry order: "name=text" each.
    static std::vector<std::wstring> Titles(const NB::LMainMenu& bar)
    {
        std::vector<std::wstring> titles;
        for (int32_t i = 0; i < bar.GetMenuCount(); ++i)
        {
            const NB::RCPtr<NB::LComboMenu> title = bar.GetMenuAt(i);
            titles.push_back(Text(title->GetName()) + L"=" + Text(title->GetText()));
        }
        return titles;
    }

    // The labels of a title's menu, "-" for a separator.
    static std::vector<std::wstring> Items(const NB::LComboMenu& title)
    {
        std::vector<std::wstring> items;
        const NB::RCPtr<NB::LMenuDescriptor> menu = title.GetMenuDescriptor();
        for (int i = 0; menu != nullptr && i < menu->GetItemCount(); ++i)
            items.push_back(menu->GetItemAt(i)->mSeparator ? L"-" : Text(menu->GetItemAt(i)->mText));
        return items;
    }

    // The left edges of a bar's titles in the bar, in entry order.
    static std::vector<long> Lefts(const NB::LMainMenu& bar)
    {
        std::vector<long> lefts;
        for (int32_t i = 0; i < bar.GetMenuCount(); ++i)
            lefts.push_back(std::lround(bar.GetMenuAt(i)->GetFrame().x));
        return lefts;
    }

    // A menu of one item per label, each label also its notification id.
    static NB::RCPtr<NB::LMenuDescriptor> MenuOf(std::initializer_list<const wchar_t*> labels)
    {
        const NB::RCPtr<NB::LMenuDescriptor> menu = NB::LMenuDescriptor::Create();
        for (const wchar_t* label : labels)
            menu->InsertItem(menu->GetItemCount(), label, label, true, false);
        return menu;
    }
};

} // namespace NBTest
