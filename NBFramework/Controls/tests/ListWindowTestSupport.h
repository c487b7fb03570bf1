#pragma once
// The bench of the controls built from list boxes (the multi-column list box, the combo boxes): the
// scroll bench's real root window, pointer, keys and scroll bars, with real buttons, and a skin of
// the test's own whose top control "listHost" fills the window. List rows are 20 pixels high; rows
// and boxes show a look list of 14 looks, so any look index a control selects exists.

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/ListBoxItem.h"

#include "ScrollTestSupport.h"

#include <string>
#include <vector>

namespace NBTest
{

// Looks for the lists' skins: "lwSolid" plain, in "lwSolidLooks" (one look) and "lwRows" (14 looks).
inline const char* const kListWindowLooks = R"(
<Colorizers><Colorizer Name="lwPaint" ColorType="SolidFill" Color="0xFF446688"/></Colorizers>
<Parts><Part Name="lwPaintPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="lwPaint"/></Parts>
<Looks>
  <Look Name="lwSolid"><ClientPart Name="lwPaintPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x0" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x0" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="lwPaintPart"/></Look>
</Looks>
<LookLists>
  <LookList Name="lwSolidLooks" NumLooks="0x1"><Look Name="lwSolid" Index="0"/></LookList>
  <LookList Name="lwRows" NumLooks="0xE"><Look Name="lwSolid" Index="0"/><Look Name="lwSolid" Index="1"/><Look Name="lwSolid" Index="2"/><Look Name="lwSolid" Index="3"/><Look Name="lwSolid" Index="4"/><Look Name="lwSolid" Index="5"/><Look Name="lwSolid" Index="6"/><Look Name="lwSolid" Index="7"/><Look Name="lwSolid" Index="8"/><Look Name="lwSolid" Index="9"/><Look Name="lwSolid" Index="10"/><Look Name="lwSolid" Index="11"/><Look Name="lwSolid" Index="12"/><Look Name="lwSolid" Index="13"/></LookList>
</LookLists>
)";

// A skin document whose top control "listHost" (400 x 300) holds the given templates; resources
// (parts, looks, look lists) join the bench's own.
inline std::string ListWindowSkin(const std::string& children, const std::string& resources = "")
{
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions><Application Name="Tessery">)") +
           kListWindowLooks + resources +
           R"(<Skins><Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
<SubControl Class="Test.Plain" Name="listHost" XSizeAbs="400" YSizeAbs="300"><Skin Name="lwHost" LookList="lwSolidLooks"/>
)" + children +
           R"(
</SubControl></Skin></Skins></Application></Nimbrel_Skin_Definitions>
)";
}

// A vertical bar "vBar", 16 wide, docked against the right edge of its view from top on.
inline std::string VerticalBarTemplate(int top, int height)
{
    return R"(<SubControl Class="Framework.ScrollBar" Name="vBar" XIsDocked="True" YIsDocked="True" XPositionRel="1" XPlacementAnchor="1" YPositionAbs=")" +
           std::to_string(top) + R"(" XSizeAbs="16" YSizeAbs=")" + std::to_string(height) + R"(">
  <Skin Name="lwBar" LookList="lwSolidLooks"/>
  <SubControl Class="Framework.Button" Name="dec" XSizeAbs="16" YSizeAbs="10"><Skin Name="lwDec" LookList="lwSolidLooks"/></SubControl>
  <SubControl Class="Framework.Button" Name="inc" YPositionRel="1" YPlacementAnchor="1" XSizeAbs="16" YSizeAbs="10"><Skin Name="lwInc" LookList="lwSolidLooks"/></SubControl>
  <SubControl Class="Test.Plain" Name="channel" YPositionAbs="10" XSizeAbs="16" YSizeToControl="inc" YSizeRel="0" YSizeAbs="0">
    <Skin Name="lwChannel" LookList="lwSolidLooks"/>
    <SubControl Class="Framework.Button" Name="thumb" XSizeAbs="16" YSizeAbs="16"><Skin Name="lwThumb" LookList="lwSolidLooks"/></SubControl>
  </SubControl>
</SubControl>)";
}

// A row template of the class, 20 pixels high and width wide; inner goes inside it.
inline std::string RowTemplate(int width, const char* rowClass = "Framework.ListBoxItem",
                               const std::string& inner = "")
{
    return std::string(R"(<SubControl Class=")") + rowClass + R"(" Name="templateItem" XSizeAbs=")" +
           std::to_string(width) + R"(" YSizeAbs="20"><Skin Name="lwRow" LookList="lwRows"/>)" + inner +
           "</SubControl>";
}

// A control of class T that keeps what its Initialize answered: the factory does not pass it on.
template <class T>
class InitRecording : public T
{
public:
    using T::T;
    HRESULT Initialize() override
    {
        mInitializeResult = T::Initialize();
        return mInitializeResult;
    }
    HRESULT mInitializeResult = E_PENDING;
};

class ListWindowTest : public ScrollTest
{
protected:
    void SetUp() override
    {
        // The headers, arrows and thumbs are real buttons here: the lists' owners click them.
        mFactory->RegisterControlCreateFunction(L"Framework.Button", &NB::CreateControl<NB::LButton>);
        ScrollTest::SetUp();
        const std::string skin = GetListSkin();
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(skin.c_str(), skin.size()), 0)
            << Narrow(mFactory->GetLastErrorText());
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        LoadListStrings();
        ASSERT_EQ(mRoot->CreateRootControl(L"listHost"), 0);
        ASSERT_NE(mRoot->GetTopControl(), nullptr);
    }

    // The skin document holding "listHost" (ListWindowSkin).
    virtual std::string GetListSkin() const = 0;
    // Loads the string tables of the skin's controls, if it needs any.
    virtual void LoadListStrings() {}

    // The entries' texts of a list, in order.
    static std::vector<std::wstring> Texts(const NB::LListBox& list)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < static_cast<int>(list.GetItemCount()); ++i)
            texts.push_back(Text(list.GetItemText(i)));
        return texts;
    }
    // Replaces the list's entries by the texts.
    static void Fill(NB::LListBox& list, std::initializer_list<const wchar_t*> texts)
    {
        list.RemoveAllItems();
        int index = 0;
        for (const wchar_t* text : texts)
            list.InsertItem(index++, NB::MakeStringTag(text));
    }
    // The indexes of the list's selected entries, ascending.
    static std::vector<int> Selected(NB::LListBox& list)
    {
        std::vector<int> rows;
        for (const uint32_t row : list.GetSelectedIndices())
            rows.push_back(static_cast<int>(row));
        return rows;
    }
    // What the log holds besides the window's own calls: the notifications Listen recorded.
    CallLog Notifications() const
    {
        CallLog notes;
        for (const std::wstring& entry : mLog)
            if (entry.rfind(L"w ", 0) != 0)
                notes.push_back(entry);
        return notes;
    }
    // A click at a window point.
    void ClickAt(long x, long y)
    {
        Press(x, y);
        Release();
    }
    // A key press without modifiers, as the window hands it to the focus control.
    void PressKey(uint32_t virtualKey) { mRoot->OnKey(Key(KeyPress(virtualKey))); }
};

} // namespace NBTest
