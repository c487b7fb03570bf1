#pragma once
// The lists' skin and a list with stand-in rows, shared by the list tests and the list box's benchmark
// (so nothing here needs the test framework).
//
// "listHost" (400 x 300) holds:
// - "list": a Framework.ListBox at (10, 10), 200 x 100, two looks (normal, disabled), a vertical
//   scroll bar "vBar" (16 wide, docked against a 16 x 16 "corner") and a row template
//   "templateItem" of 20 pixels with 14 looks: five rows;
// - "plainList": a Framework.ListBox at (220, 10), 150 x 100 with no template and no bar: entries
//   and selection without any row;
// - "rowList": a Test.RowList (RowList below) at (220, 150), 150 x 100, with ten plain children
//   "r0" .. "r9" that the test makes its rows, and a plain child "stray" that shows no entry.
// "Test.Plain" is a plain control; the test or the benchmark registers it and "Test.RowList".
//
// RowList stands in for the row pool where a test is about the selection model alone: its rows are
// plain children the test binds one to one to the entries, so that a row's notifications reach the
// list's row handlers exactly as a real row's do.

#include "NBFramework/Controls/ListBox.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace NBTest
{

// A list whose rows are plain controls the test adds (AddRow): row r shows entry r. Entries listed
// in mUnselectable are not selectable (as a menu's separators are not).
class RowList : public NB::LListBox
{
public:
    using NB::LListBox::LListBox;

    using NB::LListBox::SubscribeItemControl;

    // The plain child "r<index>" as the row of entry index, subscribed as every row is.
    NB::RCPtr<NB::LControl> AddRow(int32_t index)
    {
        const NB::RCPtr<NB::LControl> row = GetSubControl((L"r" + std::to_wstring(index)).c_str());
        mRows.resize(std::max<size_t>(mRows.size(), static_cast<size_t>(index) + 1));
        mRows[static_cast<size_t>(index)] = row;
        SubscribeItemControl(row.Get());
        int32_t shown = -1;
        UpdateItemControl(index, shown);
        return row;
    }
    int32_t GetItemIndexOfControl(const NB::LControl* control) const override
    {
        for (size_t i = 0; i < mRows.size(); ++i)
            if (mRows[i].Get() == control)
                return static_cast<int32_t>(i);
        return -1;
    }
    // The row's value mirrors the entry's selection, as a real row's binding makes it.
    HRESULT UpdateItemControl(int32_t index, int32_t& row) override
    {
        row = -1;
        if (index < 0 || static_cast<size_t>(index) >= mRows.size() || !mRows[static_cast<size_t>(index)])
            return 1;
        mRows[static_cast<size_t>(index)]->SetValue(GetSelectionValue(static_cast<uint32_t>(index)));
        row = index;
        return 0;
    }
    bool IsItemSelectable(int32_t index) const override { return mUnselectable.count(index) == 0; }
    void OnSelectionChanged() override { ++mSelectionHooks; }
    void OnItemActivating(int32_t index) override { mActivating.push_back(index); }

    std::vector<NB::RCPtr<NB::LControl>> mRows;
    std::set<int32_t> mUnselectable;
    int mSelectionHooks = 0;
    std::vector<int32_t> mActivating;
};

inline const char* const kListSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Colorizers><Colorizer Name="paint" ColorType="SolidFill" Color="0xFF336699"/>
  <Colorizer Name="ink" ColorType="SolidFill" Color="0xFF000000"/></Colorizers>
<Parts><Part Name="paintPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="paint"/>
  <Part Name="inkPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="ink"/></Parts>
<Looks>
  <Look Name="solid"><ClientPart Name="paintPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/></Look>
  <Look Name="row">
    <ClientPart Name="paintPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x4" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x0" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
</Looks>
<LookLists>
  <LookList Name="solidLooks" NumLooks="0x1"><Look Name="solid" Index="0"/></LookList>
  <LookList Name="listLooks" NumLooks="0x2"><Look Name="solid" Index="0"/><Look Name="solid" Index="1"/></LookList>
  <LookList Name="rowLooks" NumLooks="0xE"><Look Name="row" Index="0"/><Look Name="row" Index="1"/><Look Name="row" Index="2"/>
    <Look Name="row" Index="3"/><Look Name="row" Index="4"/><Look Name="row" Index="5"/><Look Name="row" Index="6"/>
    <Look Name="row" Index="7"/><Look Name="row" Index="8"/><Look Name="row" Index="9"/><Look Name="row" Index="10"/>
    <Look Name="row" Index="11"/><Look Name="row" Index="12"/><Look Name="row" Index="13"/></LookList>
</LookLists>
<Skins>
  <Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
    <SubControl Class="Test.Plain" Name="listHost" XSizeAbs="400" YSizeAbs="300">
      <Skin Name="hostSkin" LookList="solidLooks"/>
      <SubControl Class="Framework.ListBox" Name="list" XPositionAbs="10" YPositionAbs="10" XSizeAbs="200" YSizeAbs="100" TabStop="1">
        <Skin Name="listSkin" LookList="listLooks"/>
        <CreateParamList><CreateParam ID="NOT_FOCUSABLE" Type="Boolean">False</CreateParam></CreateParamList>
        <SubControl Class="Test.Plain" Name="corner" XIsDocked="True" YIsDocked="True" XPositionRel="1" XPlacementAnchor="1"
                    YPositionRel="1" YPlacementAnchor="1" XSizeAbs="16" YSizeAbs="16"><Skin Name="s1" LookList="solidLooks"/></SubControl>
        <SubControl Class="Framework.ScrollBar" Name="vBar" XIsDocked="True" YIsDocked="True" XPositionToControl="corner"
                    XSizeToControl="corner" XSizeRel="1" XSizeAbs="0"
                    YSizeToControl="corner" YSizeRel="0" YSizeAbs="0">
          <Skin Name="s2" LookList="solidLooks"/>
          <SubControl Class="Test.Plain" Name="dec" XSizeAbs="16" YSizeAbs="10"><Skin Name="s3" LookList="solidLooks"/></SubControl>
          <SubControl Class="Test.Plain" Name="inc" YPositionRel="1" YPlacementAnchor="1" XSizeAbs="16" YSizeAbs="10"><Skin Name="s4" LookList="solidLooks"/></SubControl>
          <SubControl Class="Test.Plain" Name="channel" YPositionAbs="10" XSizeAbs="16" YSizeToControl="inc" YSizeRel="0" YSizeAbs="0">
            <Skin Name="s5" LookList="solidLooks"/>
            <SubControl Class="Test.Plain" Name="thumb" XSizeAbs="16" YSizeAbs="16"><Skin Name="s6" LookList="solidLooks"/></SubControl>
          </SubControl>
        </SubControl>
        <SubControl Class="Framework.ListBoxItem" Name="templateItem" XSizeAbs="184" YSizeAbs="20">
          <Skin Name="rowSkin" LookList="rowLooks"/>
        </SubControl>
      </SubControl>
      <SubControl Class="Framework.ListBox" Name="plainList" XPositionAbs="220" YPositionAbs="10" XSizeAbs="150" YSizeAbs="100">
        <Skin Name="plainSkin" LookList="listLooks"/>
      </SubControl>
      <SubControl Class="Test.RowList" Name="rowList" XPositionAbs="220" YPositionAbs="150" XSizeAbs="150" YSizeAbs="100">
        <Skin Name="rowListSkin" LookList="listLooks"/>
        <SubControl Class="Test.Plain" Name="r0" YPositionAbs="0" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="r1" YPositionAbs="10" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="r2" YPositionAbs="20" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="r3" YPositionAbs="30" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="r4" YPositionAbs="40" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="r5" YPositionAbs="50" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="r6" YPositionAbs="60" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="r7" YPositionAbs="70" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="r8" YPositionAbs="80" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="r9" YPositionAbs="90" XSizeAbs="150" YSizeAbs="10"/>
        <SubControl Class="Test.Plain" Name="stray" XSizeAbs="10" YSizeAbs="10"/>
      </SubControl>
    </SubControl>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

} // namespace NBTest
