/*
 * Input goes one way and results come back another: the pointer helpers first write the cursor and
 * buttons into mServices and then call mRoot, while notifications reach mEvents through the
 * EventRecorder that Listen registers. SetUp loads the skin and registers the test classes before
 * ShowTop creates controls from them. A test then finds controls by path, starts listening, gives
 * input and reads the log. TearDown takes the window apart while the application still exists.
 */
#pragma once
// The bench of the button, radio selector and level meter tests: the controls tests' application
// and string tables, a skin of its own (made the current one), and a real root window over window
// services that answer from fields, so that the test presses, moves, releases and types as a person
// does and runs the window's idle passes with the application clock where it wants it.

#include "ControlsTestSupport.h"

#include "NBFramework/ControlBase/RootWindow.h"
#include "NBFramework/ControlBase/tests/RootWindowTestSupport.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/RadioSelector.h"
#include "NBFramework/Renderer/tests/RendererTestSupport.h"
#include "NBFramework/Utilities/Storage/Holder.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace NBTest
{

// Every look list repeats one opaque look, so that the index shown is what is checked and the
// pointer meets a control (and reaches its children) wherever it is. "panel" holds the buttons;
// "meters" the level meters. "Test.Panel" is a plain control.
inline const char* const kButtonsSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Colorizers><Colorizer Name="buttonsInk" ColorType="SolidFill" Color="0xFF406080"/></Colorizers>
<Parts><Part Name="buttonsPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="buttonsInk"/></Parts>
<Looks>
  <Look Name="buttonsLook"><ClientPart Name="buttonsPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/></Look>
</Looks>
<LookLists>
  <LookList Name="oneLook" NumLooks="0x1"><Look Name="buttonsLook" Index="0"/></LookList>
  <LookList Name="buttonLooks" NumLooks="0xE">
    <Look Name="buttonsLook" Index="0"/><Look Name="buttonsLook" Index="1"/><Look Name="buttonsLook" Index="2"/>
    <Look Name="buttonsLook" Index="3"/><Look Name="buttonsLook" Index="4"/><Look Name="buttonsLook" Index="5"/>
    <Look Name="buttonsLook" Index="6"/><Look Name="buttonsLook" Index="7"/><Look Name="buttonsLook" Index="8"/>
    <Look Name="buttonsLook" Index="9"/><Look Name="buttonsLook" Index="10"/><Look Name="buttonsLook" Index="11"/>
    <Look Name="buttonsLook" Index="12"/><Look Name="buttonsLook" Index="13"/>
  </LookList>
  <LookList Name="threeStateLooks" NumLooks="0x15">
    <Look Name="buttonsLook" Index="0"/><Look Name="buttonsLook" Index="1"/><Look Name="buttonsLook" Index="2"/>
    <Look Name="buttonsLook" Index="3"/><Look Name="buttonsLook" Index="4"/><Look Name="buttonsLook" Index="5"/>
    <Look Name="buttonsLook" Index="6"/><Look Name="buttonsLook" Index="7"/><Look Name="buttonsLook" Index="8"/>
    <Look Name="buttonsLook" Index="9"/><Look Name="buttonsLook" Index="10"/><Look Name="buttonsLook" Index="11"/>
    <Look Name="buttonsLook" Index="12"/><Look Name="buttonsLook" Index="13"/><Look Name="buttonsLook" Index="14"/>
    <Look Name="buttonsLook" Index="15"/><Look Name="buttonsLook" Index="16"/><Look Name="buttonsLook" Index="17"/>
    <Look Name="buttonsLook" Index="18"/><Look Name="buttonsLook" Index="19"/><Look Name="buttonsLook" Index="20"/>
  </LookList>
</LookLists>
<Skins>
  <Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
    <SubControl Class="Test.Panel" Name="panel" XSizeAbs="300" YSizeAbs="200">
      <Skin Name="panelSkin" LookList="oneLook"/>
      <SubControl Class="Framework.Button" Name="push" XPositionAbs="10" YPositionAbs="10" XSizeAbs="40" YSizeAbs="20" TabStop="1">
        <Skin Name="pushSkin" LookList="buttonLooks"/>
      </SubControl>
      <SubControl Class="Framework.Button" Name="toggle" XPositionAbs="60" YPositionAbs="10" XSizeAbs="40" YSizeAbs="20" TabStop="2">
        <Skin Name="toggleSkin" LookList="buttonLooks"/>
        <CreateParamList>
          <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">TRUE</CreateParam>
          <CreateParam ID="INITIAL_VALUE" Type="Float">0.7</CreateParam>
        </CreateParamList>
      </SubControl>
      <SubControl Class="Framework.Button" Name="repeat" XPositionAbs="110" YPositionAbs="10" XSizeAbs="40" YSizeAbs="20" TabStop="3">
        <Skin Name="repeatSkin" LookList="buttonLooks"/>
      </SubControl>
      <SubControl Class="Test.MultiStateButton" Name="threeState" XPositionAbs="160" YPositionAbs="10" XSizeAbs="40" YSizeAbs="20" TabStop="4">
        <Skin Name="threeStateSkin" LookList="threeStateLooks"/>
        <CreateParamList>
          <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">True</CreateParam>
          <CreateParam ID="NUMBER_OF_STATES" Type="Integer">3 states</CreateParam>
        </CreateParamList>
      </SubControl>
      <SubControl Class="Test.Panel" Name="radios" XPositionAbs="10" YPositionAbs="40" XSizeAbs="200" YSizeAbs="30">
        <Skin Name="radiosSkin" LookList="oneLook"/>
        <SubControl Class="Framework.Button" Name="radio1" XPositionAbs="0" XSizeAbs="40" YSizeAbs="20">
          <Skin Name="radio1Skin" LookList="buttonLooks"/>
          <CreateParamList>
            <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">True</CreateParam>
            <CreateParam ID="IS_RADIO" Type="Boolean">True</CreateParam>
            <CreateParam ID="INITIAL_VALUE" Type="Float">1</CreateParam>
          </CreateParamList>
        </SubControl>
        <SubControl Class="Framework.Button" Name="radio2" XPositionAbs="50" XSizeAbs="40" YSizeAbs="20">
          <Skin Name="radio2Skin" LookList="buttonLooks"/>
          <CreateParamList>
            <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">True</CreateParam>
            <CreateParam ID="IS_RADIO" Type="Boolean">True</CreateParam>
          </CreateParamList>
        </SubControl>
        <SubControl Class="Framework.Button" Name="radio3" XPositionAbs="100" XSizeAbs="40" YSizeAbs="20">
          <Skin Name="radio3Skin" LookList="buttonLooks"/>
          <CreateParamList>
            <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">True</CreateParam>
            <CreateParam ID="IS_RADIO" Type="Boolean">True</CreateParam>
          </CreateParamList>
        </SubControl>
        <SubControl Class="Framework.Button" Name="plain" XPositionAbs="150" XSizeAbs="40" YSizeAbs="20">
          <Skin Name="plainSkin" LookList="buttonLooks"/>
          <CreateParamList>
            <CreateParam ID="INITIAL_VALUE" Type="Float">1</CreateParam>
          </CreateParamList>
        </SubControl>
      </SubControl>
      <SubControl Class="Test.Panel" Name="otherRadios" XPositionAbs="10" YPositionAbs="80" XSizeAbs="100" YSizeAbs="30">
        <Skin Name="otherRadiosSkin" LookList="oneLook"/>
        <SubControl Class="Framework.Button" Name="otherRadio" XSizeAbs="40" YSizeAbs="20">
          <Skin Name="radio1Skin" LookList="buttonLooks"/>
          <CreateParamList>
            <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">True</CreateParam>
            <CreateParam ID="IS_RADIO" Type="Boolean">True</CreateParam>
            <CreateParam ID="INITIAL_VALUE" Type="Float">1</CreateParam>
          </CreateParamList>
        </SubControl>
      </SubControl>
      <SubControl Class="Test.RadioSelector" Name="selector" XPositionAbs="0" YPositionAbs="120" XSizeAbs="300" YSizeAbs="30">
        <Skin Name="selectorSkin" LookList="oneLook"/>
        <SubControl Class="Framework.Label" Name="caption" XSizeAbs="20" YSizeAbs="20"/>
        <SubControl Class="Framework.Button" Name="sample1" XPositionAbs="30" XSizeAbs="30" YSizeAbs="20">
          <Skin Name="sampleSkin" LookList="buttonLooks"/>
          <CreateParamList>
            <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">True</CreateParam>
            <CreateParam ID="IS_RADIO" Type="Boolean">True</CreateParam>
            <CreateParam ID="INITIAL_VALUE" Type="Float">1</CreateParam>
          </CreateParamList>
        </SubControl>
        <SubControl Class="Framework.Button" Name="sample2" XPositionAbs="70" XSizeAbs="30" YSizeAbs="20">
          <Skin Name="sampleSkin" LookList="buttonLooks"/>
          <CreateParamList>
            <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">True</CreateParam>
            <CreateParam ID="IS_RADIO" Type="Boolean">True</CreateParam>
          </CreateParamList>
        </SubControl>
        <SubControl Class="Framework.Button" Name="sample3" XPositionAbs="110" XSizeAbs="30" YSizeAbs="20">
          <Skin Name="sampleSkin" LookList="buttonLooks"/>
          <CreateParamList>
            <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">True</CreateParam>
            <CreateParam ID="IS_RADIO" Type="Boolean">True</CreateParam>
          </CreateParamList>
        </SubControl>
      </SubControl>
    </SubControl>
    <SubControl Class="Test.Panel" Name="meters" XSizeAbs="300" YSizeAbs="200">
      <Skin Name="metersSkin" LookList="oneLook"/>
      <SubControl Class="Framework.LevelMeter" Name="across" XPositionAbs="10" YPositionAbs="10" XSizeAbs="100" YSizeAbs="10">
        <Skin Name="meterSkin" LookList="oneLook"/>
        <SubControl Class="Framework.Label" Name="activeOverlay" XSizeAbs="100" YSizeAbs="10"/>
        <SubControl Class="Framework.Label" Name="peakLo" XPositionAbs="0" XSizeAbs="2" YSizeAbs="10"/>
        <SubControl Class="Framework.Label" Name="peakHi" XPositionAbs="98" XSizeAbs="2" YSizeAbs="10"/>
        <SubControl Class="Framework.Button" Name="clipButton" XPositionAbs="90" XSizeAbs="10" YSizeAbs="10">
          <Skin Name="clipSkin" LookList="buttonLooks"/>
        </SubControl>
      </SubControl>
      <SubControl Class="Framework.LevelMeter" Name="upright" XPositionAbs="150" YPositionAbs="10" XSizeAbs="10" YSizeAbs="100">
        <Skin Name="meterSkin" LookList="oneLook"/>
        <SubControl Class="Framework.Label" Name="activeOverlay" XSizeAbs="10" YSizeAbs="100"/>
        <SubControl Class="Framework.Label" Name="peakLo" YPositionRel="1" YPlacementAnchor="1" XSizeAbs="10" YSizeAbs="2"/>
        <SubControl Class="Framework.Label" Name="peakHi" YPositionAbs="0" XSizeAbs="10" YSizeAbs="2"/>
      </SubControl>
      <SubControl Class="Framework.LevelMeter" Name="bare" XPositionAbs="10" YPositionAbs="150" XSizeAbs="100" YSizeAbs="10">
        <Skin Name="meterSkin" LookList="oneLook"/>
        <SubControl Class="Framework.Label" Name="peakLo" XSizeAbs="2" YSizeAbs="10"/>
      </SubControl>
    </SubControl>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

// Writes "<control> <notification>" for each notification, with " <value>" (two decimals) for
// value changes and " <index>" for selection changes.
class EventRecorder : public NB::LNotificationReceiver
{
public:
    // The name is taken over as a copy, but the log is only pointed to and must outlive every
    // notification that can still arrive.
    EventRecorder(std::wstring owner, std::vector<std::wstring>* events)
        : mOwner(std::move(owner)), mEvents(events)
    {
    }
    // The kind of payload decides the suffix, not the notification's name: CastFrom gives null for
    // a payload of another class. A value of 0.7 on "toggle" gives "toggle NID_VALUE_CHANGE 0.70",
    // and a click without either payload ends after the name.
    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>&,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override
    {
        std::wstring entry = mOwner + L" " + notification->mID;
        const NB::ConstRCPtr<NB::LRefCountedObject> payload = notification->GetParam();
        // Zeroed, so that it adds nothing when neither cast below succeeds.
        wchar_t number[32] = {};
        if (const auto value = NB::ConstRCPtr<NB::LValueParam>::CastFrom(payload))
            swprintf(number, 32, L" %.2f", value->mValue);
        // Printed as a signed number, so the largest unsigned value shows as -1.
        if (const auto index = NB::ConstRCPtr<NB::LHolder<unsigned>>::CastFrom(payload))
            swprintf(number, 32, L" %d", static_cast<int>(index->GetValue()));
        mEvents->push_back(entry + number);
        return 0;
    }
    // Removes this receiver from the source for one notification name; a null source gives
    // E_INVALIDARG.
    HRESULT Unsubscribe(const NB::RCPtr<NB::LNotificationDistributor>& source, const wchar_t* name) override
    {
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }

private:
    std::wstring mOwner;
    // Not owned: it is the fixture's mEvents, shared by the recorders of all controls.
    std::vector<std::wstring>* mEvents;
};

// The bench: "panel" or "meters" as the top control of a 300 x 200 window whose input the test
// gives; a log of the notifications the test listens to.
class ButtonsTest : public ControlsTest
{
protected:
    // The order matters: the base class provides mFactory and mApp, the skin and the class names
    // must be known before a control is created from them, and the window must exist before
    // ShowTop.
    void SetUp() override
    {
        ControlsTest::SetUp();
        // On a failed load the rest of SetUp is skipped, and the factory's own error text is
        // printed with the failure.
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(kButtonsSkin, 0), 0) << Narrow(mFactory->GetLastErrorText());
        // The skin just loaded is the last one, so its index is the count less one, however many
        // the base class loaded before.
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        // A plain control holds the buttons: unlike a label it lets them take the focus.
        mFactory->RegisterControlCreateFunction(L"Test.Panel", &NB::CreateControl<NB::LControl>);
        // The names must match the Class attributes in kButtonsSkin, which is how "threeState"
        // becomes an LMultiStateButton and "selector" an LRadioSelector.
        mFactory->RegisterControlCreateFunction(L"Test.MultiStateButton",
                                                &NB::CreateControl<NB::LMultiStateButton>);
        mFactory->RegisterControlCreateFunction(L"Test.RadioSelector",
                                                &NB::CreateControl<NB::LRadioSelector>);
        // The window is given the address of mServices, a member of this fixture, and so must be
        // detached from it in TearDown.
        mRoot = NB::LRootWindow::Create(NB::RCPtr<NB::LRenderer>(new FakeRenderer), &mServices);
        mApp->AddRootWindow(mRoot);
        // The default for the button tests; a test of the meters calls ShowTop again with
        // "meters".
        ShowTop(L"panel");
    }

    // The reverse of SetUp: the controls go while the window still has its application and
    // services, then the window leaves the application, lets go of mServices and is released. The
    // base class comes last, because mApp is needed until then.
    void TearDown() override
    {
        mRoot->SetRootControl(NB::RCPtr<NB::LControl>());
        mApp->RemoveRootWindow(mRoot);
        mRoot->DetachWindowServices();
        mRoot.Reset();
        ControlsTest::TearDown();
    }

    // Replaces the window's top control with the skin's template of that name.
    void ShowTop(const wchar_t* name)
    {
        // A failed assertion leaves only this function, not the test that called it. Controls
        // found before the call belong to the former top control, so look them up again
        // afterwards.
        ASSERT_EQ(mRoot->CreateRootControl(name), 0);
        ASSERT_NE(mRoot->GetTopControl(), nullptr) << Narrow(name);
    }

    // The top control's descendant at the path of names ("radios/radio2"), as class T.
    template <class T = NB::LControl>
    NB::RCPtr<T> Find(const std::wstring& path)
    {
        // Goes down one level for each name. For "radios/radio2", 13 characters long, the first
        // pass takes 0 to 6, "radios", and the second 7 to 13, "radio2"; start is then 14 and the
        // loop ends. The result is null when a name on the way is not found or the last control is
        // not a T.
        NB::RCPtr<NB::LControl> control(mRoot->GetTopControl());
        size_t start = 0;
        while (control && start <= path.size())
        {
            // Without a further slash find gives npos, the largest size_t, and min turns it into
            // the end of the path.
            const size_t end = std::min(path.find(L'/', start), path.size());
            control = control->GetSubControl(NB::String(path.substr(start, end - start).c_str()));
            start = end + 1;
        }
        return NB::RCPtr<T>::CastFrom(control);
    }

    // The centre of a control in window coordinates.
    NB::PointT<long> CentreOf(const NB::LControl& control) const
    {
        // The position comes from the root, since a control may lie several parents deep; the
        // frame is used just for its width and height. A 40 x 20 control at (10, 10) in the root
        // has its centre at (30, 20). Halves round away from zero.
        const NB::PointT<double> origin = control.GetRectInRoot();
        const NB::RectT<double> frame = control.GetFrame();
        return {std::lround(origin.x + frame.width / 2), std::lround(origin.y + frame.height / 2)};
    }

    // The pointer moves to a window point, as the operating-system window reports it.
    void MoveTo(long x, long y)
    {
        // Set before the call, so that code asking the window services for the cursor meanwhile
        // gets the same point. Press and Release use it again as their position.
        mServices.mCursor = {x, y};
        mRoot->OnMouseMove({x, y}, 0, 0);
    }
    void MoveTo(const NB::LControl& control)
    {
        const NB::PointT<long> at = CentreOf(control);
        MoveTo(at.x, at.y);
    }
    void Press()
    {
        // The button state changes before the message, so the services already report the button
        // as down while the press is handled. The press lands wherever the last MoveTo left the
        // cursor.
        mServices.mButtons |= NB::kMouseButtonLeft;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonDown, NB::kMouseButtonLeft, 0, mServices.mCursor, 0);
    }
    void Release()
    {
        // Clears the left button's bit and leaves the others as they are; like the press, this
        // comes before the message.
        mServices.mButtons &= ~NB::kMouseButtonLeft;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonUp, NB::kMouseButtonLeft, 0, mServices.mCursor, 0);
    }
    // Over the control, down and up without moving.
    void Click(const NB::LControl& control)
    {
        // The move must come first, or the press would go to whatever lies under the former
        // position. The pointer stays over the control, so looks checked after a click include
        // hover, and with the focus from the press the offset is 4.
        MoveTo(control);
        Press();
        Release();
    }
    // A key press (virtual key) with modifiers, as the window sends it to the focus.
    void PressKey(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        // Sends the press alone, with no release after it. A test that wants a certain button to
        // get the key gives it the focus first, with SetFocus or Press.
        mRoot->OnKey(NB::LKeyParam::Create(NB::KeyCode::FromKeyMessage(virtualKey, true, false, modifiers)));
    }
    // One idle pass of the window at a time of the application clock.
    void IdleAt(double seconds)
    {
        // The time is absolute and is set before the pass, so that whatever is due by then happens
        // in it. The clock stands still between calls; a test that needs input at a later time
        // without a pass sets mSeconds itself, as with a second Enter at 20.05.
        mApp->mSeconds = seconds;
        mRoot->ProcessNotifications(true);
    }

    // Logs "<control> <notification>" for each name, in mEvents.
    void Listen(NB::LControl& control, std::initializer_list<const wchar_t*> names)
    {
        // One recorder serves all the names of a call. It takes the control's name now, as the
        // first word of its entries, and logs nothing sent before this call.
        const NB::RCPtr<NB::LNotificationReceiver> receiver(
            new EventRecorder(Text(control.GetName()), &mEvents));
        for (const wchar_t* name : names)
            control.RegisterClient(receiver, name, 0);
    }

    // Declared before mRoot, which holds its address, and therefore destroyed after it.
    FakeWindowServices mServices;
    NB::RCPtr<NB::LRootWindow> mRoot;
    // In order of arrival across all controls, so a test can check which of two buttons told
    // first. It grows through the whole test unless the test clears it.
    std::vector<std::wstring> mEvents;
};

} // namespace NBTest
