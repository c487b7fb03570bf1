#pragma once
// The bench of the list-row tests: the buttons' bench (a real root window, pointer and keys as a
// person gives them) with a skin of its own. Every row look is the same look with a label across
// the whole row, so the shown look index is what a test checks and a text is clipped once it is
// wider than the row (7 pixels a character).

#include "ButtonsTestSupport.h"

#include "NBFramework/Controls/ListBoxItem.h"

#include <string>

namespace NBTest
{

// A list box with its row template.
inline std::string ListBox(const std::string& name, const std::string& placement, const std::string& looks,
                           const std::string& rowPlacement)
{
    return OpenTemplate("Framework.ListBox", name, placement, looks) +
           OpenTemplate("Framework.ListBoxItem", "templateItem", rowPlacement, "rowLooks") +
           "</SubControl>\n" + "</SubControl>\n";
}

// "lists": a list of 20-pixel rows as wide as its client area, 100 high; a list whose rows expand
// with their text (4 pixels besides it); a framed list of 14-pixel rows (two pixels above the client
// area) for the snapping to whole rows.
inline std::string ListsPanel()
{
    return OpenTemplate("Test.Panel", "lists", "XSizeAbs=\"300\" YSizeAbs=\"200\"", "oneLook") +
           ListBox("list", "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"120\" YSizeAbs=\"100\"",
                   "oneLook", "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"20\"") +
           ListBox("wideList", "XPositionAbs=\"140\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"60\"",
                   "oneLook", "XSizeAbs=\"4\" YSizeAbs=\"20\" TextOverflowXType=\"Expand\"") +
           ListBox("snapList",
                   "XPositionAbs=\"140\" YPositionAbs=\"100\" XSizeAbs=\"100\" YSizeAbs=\"50\" "
                   "YMaxSizeAbs=\"100\"",
                   "framedLooks", "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"14\"") +
           "</SubControl>\n";
}

inline std::string ListRowsSkin()
{
    const std::string row = "XSizeAbs=\"100\" YSizeAbs=\"20\"";
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions><Application Name="Tessery">
<Colorizers><Colorizer Name="rowsInk" ColorType="SolidFill" Color="0xFF406080"/></Colorizers>
<Parts><Part Name="rowsPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="rowsInk"/></Parts>
<Looks>
  <Look Name="buttonsLook">
    <ClientPart Name="rowsPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
  </Look>
  <Look Name="framedLook">
    <ClientPart Name="rowsPart" OffsetLeft="0x0" OffsetTop="0x2" OffsetRight="0x0" OffsetBottom="0x0"/>
  </Look>
  <Look Name="rowLook">
    <ClientPart Name="rowsPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x0" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x0" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="rowsPart"/>
  </Look>
</Looks>
<LookLists>
)") + RepeatedLookList("oneLook", 1) +
           RepeatedLookList("buttonLooks", 14) + "<LookList Name=\"rowLooks\" NumLooks=\"14\">" +
           []
    {
        std::string looks;
        for (int i = 0; i < 14; ++i)
            looks += "<Look Name=\"rowLook\" Index=\"" + std::to_string(i) + "\"/>";
        return looks;
    }() + R"(</LookList>
<LookList Name="framedLooks" NumLooks="0x2"><Look Name="framedLook" Index="0"/><Look Name="framedLook" Index="1"/></LookList>
</LookLists>
<Skins><Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
)" + OpenTemplate("Test.Panel", "rows", "XSizeAbs=\"300\" YSizeAbs=\"200\"", "oneLook") +
           OpenTemplate("Framework.ListBoxItem", "row", "XPositionAbs=\"10\" YPositionAbs=\"10\" " + row,
                        "rowLooks") +
           "</SubControl>\n" +
           OpenTemplate("Framework.OverlayButton", "overlay",
                        "XPositionAbs=\"10\" YPositionAbs=\"40\" " + row, "rowLooks") +
           "</SubControl>\n" +
           OpenTemplate("Framework.CheckedListBoxItem", "checkedRow",
                        "XPositionAbs=\"10\" YPositionAbs=\"70\" " + row, "rowLooks") +
           Button("checkBox", "XPositionAbs=\"80\" XSizeAbs=\"16\" YSizeAbs=\"16\"") + "</SubControl>\n" +
           OpenTemplate("Framework.CheckedListBoxItem", "boxlessRow",
                        "XPositionAbs=\"10\" YPositionAbs=\"100\" " + row, "rowLooks") +
           "</SubControl>\n" + "</SubControl>\n" + ListsPanel() + R"(</Skin></Skins>
</Application></Nimbrel_Skin_Definitions>
)";
}

// The buttons' bench showing "rows" from the list-row skin.
class ListRowsTest : public ButtonsTest
{
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(ListRowsSkin().c_str(), 0), 0)
            << Narrow(mFactory->GetLastErrorText());
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        ShowTop(L"rows");
    }
};

} // namespace NBTest
