#pragma once
// The bench of the slider and range-slider tests: the buttons' bench (its window, input, clock and
// the looks of its skin) with a skin of sliders of its own as the window's top control.

#include "ButtonsTestSupport.h"

#include "NBFramework/Controls/RangeSlider.h"
#include "NBFramework/Controls/Slider.h"

namespace NBTest
{

// "upright": a vertical track of 100 pixels, value 0 at the bottom (thumb origin y 110) and 1 at
// the top (y 10), 20 x 20 thumbs at x 10. "point": both markers at one point. "range": the range
// slider of the zones, 68 pixels wide with 110-pixel markers at x -108 and 108. "other": a button
// to take the focus away.
inline const char* const kSlidersSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<LookLists>
  <LookList Name="trackLooks" NumLooks="0x3">
    <Look Name="buttonsLook" Index="0"/><Look Name="buttonsLook" Index="1"/><Look Name="buttonsLook" Index="2"/>
  </LookList>
</LookLists>
<Skins>
  <Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
    <SubControl Class="Test.Panel" Name="sliders" XSizeAbs="300" YSizeAbs="200">
      <Skin Name="slidersPanelSkin" LookList="oneLook"/>
      <SubControl Class="Framework.Slider" Name="upright" XPositionAbs="10" YPositionAbs="10" XSizeAbs="40" YSizeAbs="140" TabStop="1">
        <Skin Name="trackSkin" LookList="trackLooks"/>
        <SubControl Class="Framework.Button" Name="thumbStart" XPositionAbs="10" YPositionAbs="110" XSizeAbs="20" YSizeAbs="20">
          <Skin Name="thumbSkin" LookList="buttonLooks"/>
        </SubControl>
        <SubControl Class="Framework.Button" Name="thumbEnd" XPositionAbs="10" YPositionAbs="10" XSizeAbs="20" YSizeAbs="20">
          <Skin Name="thumbSkin" LookList="buttonLooks"/>
        </SubControl>
      </SubControl>
      <SubControl Class="Framework.Slider" Name="point" XPositionAbs="60" YPositionAbs="10" XSizeAbs="60" YSizeAbs="40">
        <Skin Name="trackSkin" LookList="trackLooks"/>
        <SubControl Class="Framework.Button" Name="thumbStart" XPositionAbs="20" YPositionAbs="10" XSizeAbs="20" YSizeAbs="20">
          <Skin Name="thumbSkin" LookList="buttonLooks"/>
        </SubControl>
        <SubControl Class="Framework.Button" Name="thumbEnd" XPositionAbs="20" YPositionAbs="10" XSizeAbs="20" YSizeAbs="20">
          <Skin Name="thumbSkin" LookList="buttonLooks"/>
        </SubControl>
      </SubControl>
      <SubControl Class="Test.RangeSlider" Name="range" XPositionAbs="150" YPositionAbs="100" XSizeAbs="68" YSizeAbs="20">
        <Skin Name="trackSkin" LookList="trackLooks"/>
        <SubControl Class="Framework.Button" Name="thumbStart" XPositionAbs="-108" XSizeAbs="110" YSizeAbs="20">
          <Skin Name="thumbSkin" LookList="buttonLooks"/>
        </SubControl>
        <SubControl Class="Framework.Button" Name="thumbEnd" XPositionAbs="108" XSizeAbs="110" YSizeAbs="20">
          <Skin Name="thumbSkin" LookList="buttonLooks"/>
        </SubControl>
      </SubControl>
      <SubControl Class="Framework.Button" Name="other" XPositionAbs="200" YPositionAbs="10" XSizeAbs="40" YSizeAbs="20" TabStop="2">
        <Skin Name="thumbSkin" LookList="buttonLooks"/>
      </SubControl>
    </SubControl>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

class SlidersTest : public ButtonsTest
{
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(kSlidersSkin, 0), 0) << Narrow(mFactory->GetLastErrorText());
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        mFactory->RegisterControlCreateFunction(L"Test.RangeSlider", &NB::CreateControl<NB::LRangeSlider>);
        ShowTop(L"sliders");
    }

    // A control's origin in its parent's content coordinates, in whole pixels.
    static NB::PointT<long> OriginOf(const NB::LControl& control)
    {
        return NB::PointT<double>{control.GetFrame().x, control.GetFrame().y}.ToLong();
    }

    // The pointer at a point of a control's own coordinates, as a window point.
    void MoveWithin(const NB::LControl& control, long x, long y)
    {
        const NB::PointT<long> origin = control.GetRectInRoot().ToLong();
        MoveTo(origin.x + x, origin.y + y);
    }

    void ReleaseKey(uint32_t virtualKey)
    {
        mRoot->OnKey(NB::LKeyParam::Create(NB::KeyCode::FromKeyMessage(virtualKey, false, true, 0)));
    }
};

} // namespace NBTest
