#pragma once
// The bench of the drop-down tests (combo view, combo slider): the buttons' bench (a real root
// window whose pointer, buttons and keys the test drives) with a skin of drop-downs of its own as
// the window's top control. Every drop-down has the seven looks of the family, so that the look
// shown is what is checked.

#include "ButtonsTestSupport.h"

#include "NBFramework/Controls/ComboSlider.h"
#include "NBFramework/Controls/ComboView.h"
#include "NBFramework/Controls/Slider.h"

#include <string>

namespace NBTest
{

// A combo view "name" at x 10 (y as given), 60 x 20, whose child "view" (a scroll view of
// viewWidth x 80 with a button "item") hangs below it at the skin's X offset viewX.
inline std::string ComboViewTemplate(const std::string& name, int y, int tabStop, int viewX, int viewWidth)
{
    const std::string view = "XPositionAbs=\"" + std::to_string(viewX) + "\" YPositionRel=\"1\" XSizeAbs=\"" +
                             std::to_string(viewWidth) +
                             "\" YSizeAbs=\"80\" ClipToParent=\"false\" TabStop=\"0\"";
    return OpenTemplate("Test.ComboView", name,
                        "XPositionAbs=\"10\" YPositionAbs=\"" + std::to_string(y) +
                            "\" XSizeAbs=\"60\" YSizeAbs=\"20\" TabStop=\"" + std::to_string(tabStop) + "\"",
                        "dropDownLooks") +
           OpenTemplate("Test.ScrollView", "view", view, "oneLook") +
           Button("item", "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"40\" YSizeAbs=\"20\"") +
           "</SubControl>\n</SubControl>\n";
}

// In "dropDowns" (300 x 200): "combo" (view 100 wide at offset 0), "wide" (view 400 wide, more
// than the window), "bare" (no view), "odd" (a "view" that is a button), "slide" (a combo slider
// at x 10, y 100 whose 120 x 40 panel holds a slider with a 100-pixel horizontal track), "loose"
// (a combo slider without panel) and "other", a button to take the focus away.
inline std::string DropDownsSkin()
{
    const std::string small = "XSizeAbs=\"60\" YSizeAbs=\"20\"";
    const std::string thumb = "YPositionAbs=\"10\" XSizeAbs=\"20\" YSizeAbs=\"20\"";
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions><Application Name="Tessery">
<LookLists>
)") + RepeatedLookList("dropDownLooks", 7) +
           R"(</LookLists>
<Skins><Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
)" + OpenTemplate("Test.Panel", "dropDowns", "XSizeAbs=\"300\" YSizeAbs=\"200\"", "oneLook") +
           ComboViewTemplate("combo", 10, 1, 0, 100) + ComboViewTemplate("wide", 40, 2, 0, 400) +
           OpenTemplate("Test.ComboView", "bare", "XPositionAbs=\"80\" YPositionAbs=\"10\" " + small,
                        "dropDownLooks") +
           "</SubControl>\n" +
           OpenTemplate("Test.ComboView", "odd", "XPositionAbs=\"150\" YPositionAbs=\"10\" " + small,
                        "dropDownLooks") +
           Button("view", small) + "</SubControl>\n" +
           OpenTemplate("Framework.ComboSlider", "slide",
                        "XPositionAbs=\"10\" YPositionAbs=\"100\" TabStop=\"3\" " + small, "dropDownLooks") +
           OpenTemplate("Framework.ComboSlider.DropDownPanel", "dropDownPanel",
                        "XPositionAbs=\"0\" YPositionRel=\"1\" XSizeAbs=\"120\" YSizeAbs=\"40\" "
                        "ClipToParent=\"false\"",
                        "oneLook") +
           OpenTemplate("Framework.Slider", "slider", "XSizeAbs=\"120\" YSizeAbs=\"40\"", "oneLook") +
           Button("thumbStart", "XPositionAbs=\"0\" " + thumb) +
           Button("thumbEnd", "XPositionAbs=\"100\" " + thumb) +
           "</SubControl>\n</SubControl>\n</SubControl>\n" +
           OpenTemplate("Framework.ComboSlider", "loose", "XPositionAbs=\"80\" YPositionAbs=\"100\" " + small,
                        "dropDownLooks") +
           "</SubControl>\n" +
           Button("other",
                  "XPositionAbs=\"200\" YPositionAbs=\"160\" TabStop=\"4\" XSizeAbs=\"40\" YSizeAbs=\"20\"") +
           "</SubControl>\n</Skin></Skins>\n</Application></Nimbrel_Skin_Definitions>\n";
}

class DropDownTest : public ButtonsTest
{
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(DropDownsSkin().c_str(), 0), 0)
            << Narrow(mFactory->GetLastErrorText());
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        // The framework registers no type name for the combo view, nor for a bare scroll view.
        mFactory->RegisterControlCreateFunction(L"Test.ComboView", &NB::CreateControl<NB::LComboView>);
        mFactory->RegisterControlCreateFunction(L"Test.ScrollView", &NB::CreateControl<NB::LScrollView>);
        ShowTop(L"dropDowns");
    }

    // The name of the window's focus control; empty for none.
    std::wstring Focused() const
    {
        const NB::LControl* focus = mRoot->GetFocusControl();
        return focus != nullptr ? Text(focus->GetName()) : std::wstring();
    }

    // A control's left edge in window coordinates.
    static double RootX(const NB::LControl& control) { return control.GetRectInRoot().x; }

    // Moves a control's left edge to x in its parent, keeping the rest of its placement.
    static void MoveControlTo(NB::LControl& control, double x)
    {
        NB::LLayoutDescriptor::PositionSpec position;
        NB::LLayoutDescriptor::SizeSpec size;
        control.GetLayout()->GetAxisPlacement(0, position, size);
        position.absolute = x;
        control.SetAxisPlacement(0, position, size);
    }
};

} // namespace NBTest
