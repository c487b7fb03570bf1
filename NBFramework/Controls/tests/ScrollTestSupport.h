#pragma once
// The scroll bar's and scroll view's bench: a skin of their own in a real root window (400 x 300,
// fake window services and renderer) whose pointer, buttons, wheel and keys the tests drive, on the
// controls' test application with its settable clock. The arrows and thumbs are the skin's
// "Framework.Button"s, built here as plain controls: the bars need nothing of them but a press.

#include "NBFramework/ControlBase/RootWindow.h"
#include "NBFramework/ControlBase/tests/RootWindowTestSupport.h"
#include "NBFramework/Controls/ScrollView.h"
#include "NBFramework/Controls/Scrollbar.h"

#include "ControlsTestSupport.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace NBTest
{

// Records the view's hooks as "viewport" and "bar <axis>".
class RecordingScrollView : public NB::LScrollView
{
public:
    using NB::LScrollView::LScrollView;

    HRESULT OnViewportChanged() override
    {
        mHooks.push_back("viewport");
        return 0;
    }
    HRESULT OnScrollBarVisibilityChanged(int axis) override
    {
        mHooks.push_back("bar " + std::to_string(axis));
        return 0;
    }

    std::vector<std::string> mHooks;
};

// Bars: "vScroll" (vertical) at (10, 10), 20 x 250, its content 3 pixels in from the top and bottom;
// "hScroll" (horizontal) at (50, 10), 250 x 20, 3 in from the left and right. Each has 20-pixel
// arrows at its ends and a channel between them whose client area starts 2 pixels in along the
// axis and is 200 long; the thumb is 17 thick. The view "view" at (50, 60), 200 x 100, has a
// 16 x 16 corner and bars docked against it, a label "content" and a focusable "field"; "autoView"
// at (300, 60) follows its children "a" (300 x 50) and "b" (20 x 20 at 100, 100).
inline const char* const kScrollSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Colorizers><Colorizer Name="paint" ColorType="SolidFill" Color="0xFF336699"/></Colorizers>
<Parts><Part Name="paintPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="paint"/></Parts>
<Looks>
  <Look Name="solid"><ClientPart Name="paintPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/></Look>
  <Look Name="barV"><ClientPart Name="paintPart" OffsetLeft="0x0" OffsetTop="0x3" OffsetRight="0x0" OffsetBottom="-3"/></Look>
  <Look Name="barH"><ClientPart Name="paintPart" OffsetLeft="0x3" OffsetTop="0x0" OffsetRight="-3" OffsetBottom="0x0"/></Look>
  <Look Name="channelV"><ClientPart Name="paintPart" OffsetLeft="0x0" OffsetTop="0x2" OffsetRight="0x0" OffsetBottom="-2"/></Look>
  <Look Name="channelH"><ClientPart Name="paintPart" OffsetLeft="0x2" OffsetTop="0x0" OffsetRight="-2" OffsetBottom="0x0"/></Look>
</Looks>
<LookLists>
  <LookList Name="solidLooks" NumLooks="0x1"><Look Name="solid" Index="0"/></LookList>
  <LookList Name="barVLooks" NumLooks="0x1"><Look Name="barV" Index="0"/></LookList>
  <LookList Name="barHLooks" NumLooks="0x1"><Look Name="barH" Index="0"/></LookList>
  <LookList Name="channelVLooks" NumLooks="0x2"><Look Name="channelV" Index="0"/><Look Name="channelV" Index="1"/></LookList>
  <LookList Name="channelHLooks" NumLooks="0x2"><Look Name="channelH" Index="0"/><Look Name="channelH" Index="1"/></LookList>
</LookLists>
<Skins>
  <Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
    <SubControl Class="Test.Plain" Name="scrollHost" XSizeAbs="400" YSizeAbs="300">
      <Skin Name="hostSkin" LookList="solidLooks"/>
      <SubControl Class="Framework.ScrollBar" Name="vScroll" XPositionAbs="10" YPositionAbs="10" XSizeAbs="20" YSizeAbs="250">
        <Skin Name="vScrollSkin" LookList="barVLooks"/>
        <SubControl Class="Framework.Button" Name="dec" XSizeAbs="20" YSizeAbs="20"><Skin Name="s1" LookList="solidLooks"/></SubControl>
        <SubControl Class="Framework.Button" Name="inc" YPositionRel="1" YPlacementAnchor="1" XSizeAbs="20" YSizeAbs="20"><Skin Name="s2" LookList="solidLooks"/></SubControl>
        <SubControl Class="Test.Plain" Name="channel" YPositionAbs="20" XSizeAbs="20" YSizeToControl="inc" YSizeRel="0" YSizeAbs="0">
          <Skin Name="s3" LookList="channelVLooks"/>
          <SubControl Class="Framework.Button" Name="thumb" XSizeAbs="17" YSizeAbs="20"><Skin Name="s4" LookList="solidLooks"/></SubControl>
        </SubControl>
      </SubControl>
      <SubControl Class="Framework.ScrollBar" Name="hScroll" XPositionAbs="50" YPositionAbs="10" XSizeAbs="250" YSizeAbs="20">
        <Skin Name="hScrollSkin" LookList="barHLooks"/>
        <SubControl Class="Framework.Button" Name="dec" XSizeAbs="20" YSizeAbs="20"><Skin Name="s5" LookList="solidLooks"/></SubControl>
        <SubControl Class="Framework.Button" Name="inc" XPositionRel="1" XPlacementAnchor="1" XSizeAbs="20" YSizeAbs="20"><Skin Name="s6" LookList="solidLooks"/></SubControl>
        <SubControl Class="Test.Plain" Name="channel" XPositionAbs="20" YSizeAbs="20" XSizeToControl="inc" XSizeRel="0" XSizeAbs="0">
          <Skin Name="s7" LookList="channelHLooks"/>
          <SubControl Class="Framework.Button" Name="thumb" XSizeAbs="20" YSizeAbs="17"><Skin Name="s8" LookList="solidLooks"/></SubControl>
        </SubControl>
      </SubControl>
      <SubControl Class="Test.ScrollView" Name="view" XPositionAbs="50" YPositionAbs="60" XSizeAbs="200" YSizeAbs="100">
        <Skin Name="viewSkin" LookList="solidLooks"/>
        <SubControl Class="Test.Plain" Name="corner" XIsDocked="True" YIsDocked="True" XPositionRel="1" XPlacementAnchor="1"
                    YPositionRel="1" YPlacementAnchor="1" XSizeAbs="16" YSizeAbs="16"><Skin Name="s9" LookList="solidLooks"/></SubControl>
        <SubControl Class="Framework.ScrollBar" Name="vBar" XIsDocked="True" YIsDocked="True" XPositionToControl="corner"
                    XSizeToControl="corner" XSizeRel="1" XSizeAbs="0"
                    YSizeToControl="corner" YSizeRel="0" YSizeAbs="0">
          <Skin Name="s10" LookList="solidLooks"/>
          <SubControl Class="Framework.Button" Name="dec" XSizeAbs="16" YSizeAbs="10"><Skin Name="s11" LookList="solidLooks"/></SubControl>
          <SubControl Class="Framework.Button" Name="inc" YPositionRel="1" YPlacementAnchor="1" XSizeAbs="16" YSizeAbs="10"><Skin Name="s12" LookList="solidLooks"/></SubControl>
          <SubControl Class="Test.Plain" Name="channel" YPositionAbs="10" XSizeAbs="16" YSizeToControl="inc" YSizeRel="0" YSizeAbs="0">
            <Skin Name="s13" LookList="solidLooks"/>
            <SubControl Class="Framework.Button" Name="thumb" XSizeAbs="16" YSizeAbs="16"><Skin Name="s14" LookList="solidLooks"/></SubControl>
          </SubControl>
        </SubControl>
        <SubControl Class="Framework.ScrollBar" Name="hBar" XIsDocked="True" YIsDocked="True" XSizeToControl="corner" XSizeRel="0"
                    XSizeAbs="0" YPositionToControl="corner" YSizeToControl="corner" YSizeRel="1" YSizeAbs="0">
          <Skin Name="s15" LookList="solidLooks"/>
          <SubControl Class="Framework.Button" Name="dec" XSizeAbs="10" YSizeAbs="16"><Skin Name="s16" LookList="solidLooks"/></SubControl>
          <SubControl Class="Framework.Button" Name="inc" XPositionRel="1" XPlacementAnchor="1" XSizeAbs="10" YSizeAbs="16"><Skin Name="s17" LookList="solidLooks"/></SubControl>
          <SubControl Class="Test.Plain" Name="channel" XPositionAbs="10" YSizeAbs="16" XSizeToControl="inc" XSizeRel="0" XSizeAbs="0">
            <Skin Name="s18" LookList="solidLooks"/>
            <SubControl Class="Framework.Button" Name="thumb" XSizeAbs="16" YSizeAbs="16"><Skin Name="s19" LookList="solidLooks"/></SubControl>
          </SubControl>
        </SubControl>
        <SubControl Class="Framework.Label" Name="content" XSizeAbs="10" YSizeAbs="10"><Skin Name="s20" LookList="solidLooks"/></SubControl>
        <SubControl Class="Test.Plain" Name="field" XPositionAbs="20" YPositionAbs="20" XSizeAbs="10" YSizeAbs="10">
          <Skin Name="s21" LookList="solidLooks"/>
          <CreateParamList><CreateParam ID="NOT_FOCUSABLE" Type="Boolean">False</CreateParam></CreateParamList>
        </SubControl>
      </SubControl>
      <SubControl Class="Test.ScrollView" Name="autoView" XPositionAbs="300" YPositionAbs="60" XSizeAbs="100" YSizeAbs="100">
        <Skin Name="autoSkin" LookList="solidLooks"/>
        <CreateParamList>
          <CreateParam ID="AUTO_CLIENT_EXTENT_X" Type="String"> TRUE </CreateParam>
          <CreateParam ID="AUTO_CLIENT_EXTENT_Y" Type="String">true</CreateParam>
        </CreateParamList>
        <SubControl Class="Framework.Label" Name="a" XSizeAbs="300" YSizeAbs="50"/>
        <SubControl Class="Framework.Label" Name="b" XPositionAbs="100" YPositionAbs="100" XSizeAbs="20" YSizeAbs="20"/>
      </SubControl>
    </SubControl>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

class ScrollTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        // Registered ahead of the framework's table, which the factory then leaves alone for these names.
        mFactory->RegisterControlCreateFunction(L"Framework.Button", &NB::CreateControl<NB::LControl>);
        mFactory->RegisterControlCreateFunction(L"Test.Plain", &NB::CreateControl<NB::LControl>);
        mFactory->RegisterControlCreateFunction(L"Test.ScrollView", &NB::CreateControl<RecordingScrollView>);
        ControlsTest::SetUp();
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(kScrollSkin, 0), 0) << Narrow(mFactory->GetLastErrorText());
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        mServices.mClientSize = {400, 300};
        mRoot = NB::LRootWindow::Create(NB::RCPtr<NB::LRenderer>(new FakeRenderer), &mServices);
        mApp->AddRootWindow(mRoot);
        ASSERT_EQ(mRoot->CreateRootControl(L"scrollHost"), 0);
        ASSERT_NE(mRoot->GetTopControl(), nullptr);
    }

    void TearDown() override
    {
        mRoot->SetRootControl(nullptr);
        mApp->RemoveRootWindow(mRoot);
        mRoot->DetachWindowServices();
        mRoot.Reset();
        ControlsTest::TearDown();
    }

    // A child of the top control, as class T.
    template <class T>
    NB::RCPtr<T> Top(const wchar_t* name)
    {
        return NB::RCPtr<T>::CastFrom(mRoot->GetTopControl()->GetSubControl(name));
    }

    // The pointer, the left button and the wheel at window points, as the window reports them.
    void Move(long x, long y)
    {
        mServices.mCursor = {x, y};
        mRoot->OnMouseMove({x, y}, 0, 0);
    }
    void Press(long x, long y)
    {
        Move(x, y);
        mServices.mButtons |= NB::kMouseButtonLeft;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonDown, NB::kMouseButtonLeft, 0, {x, y}, 0);
    }
    void Release()
    {
        mServices.mButtons &= ~NB::kMouseButtonLeft;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonUp, NB::kMouseButtonLeft, 0, mServices.mCursor, 0);
    }
    void Wheel(long x, long y, uint32_t modifiers, uint32_t kind)
    {
        Move(x, y);
        mRoot->OnMouseWheel({x, y}, modifiers, kind);
    }
    // One idle pass of the window at that application time.
    void IdleAt(double seconds)
    {
        mApp->mSeconds = seconds;
        mRoot->ProcessNotifications(true);
    }
    // Logs "<control> <id>" for each notification of the ids the control sends.
    void Listen(NB::LControl& control, std::initializer_list<const wchar_t*> ids)
    {
        const std::wstring owner = Text(control.GetName());
        const NB::RCPtr<NB::LNotificationReceiver> receiver(
            new LambdaReceiver([this, owner](const NB::ConstRCPtr<NB::LNotification>& notification)
                               { mLog.push_back(owner + L" " + notification->mID); }));
        for (const wchar_t* id : ids)
            control.RegisterClient(receiver, id, 0);
    }
    // The code word of a press of the virtual key, and a key event of a code word.
    static constexpr uint32_t KeyPress(uint32_t virtualKey)
    {
        return NB::KeyCode::KeyDownBit | (virtualKey << NB::KeyCode::VirtualKeyShift);
    }
    static NB::RCPtr<NB::LKeyParam> Key(uint32_t code)
    {
        return NB::LKeyParam::Create(NB::KeyCode::FromCodeWord(code));
    }

    FakeWindowServices mServices;
    NB::RCPtr<NB::LRootWindow> mRoot;
};

} // namespace NBTest
