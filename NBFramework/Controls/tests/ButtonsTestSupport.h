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
#include <utility>
#include <vector>

namespace NBTest
{

// Create parameters of a template: (id, text) pairs.
using CreateParams = std::vector<std::pair<std::string, std::string>>;

// A look list of count entries, each the one opaque look of the buttons' skin.
inline std::string RepeatedLookList(const std::string& name, int count)
{
    std::string text = "<LookList Name=\"" + name + "\" NumLooks=\"" + std::to_string(count) + "\">";
    for (int i = 0; i < count; ++i)
        text += "<Look Name=\"buttonsLook\" Index=\"" + std::to_string(i) + "\"/>";
    return text + "</LookList>\n";
}

// A SubControl template with a skin of the look list and the create parameters; children may follow
// before the closing tag, which the caller adds.
inline std::string OpenTemplate(const std::string& type, const std::string& name,
                                const std::string& placement, const std::string& looks,
                                const CreateParams& params = {})
{
    std::string text = "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + placement + ">";
    if (!looks.empty())
        text += "<Skin Name=\"" + name + "Skin\" LookList=\"" + looks + "\"/>";
    if (!params.empty())
    {
        text += "<CreateParamList>";
        for (const auto& param : params)
            text += "<CreateParam ID=\"" + param.first + "\">" + param.second + "</CreateParam>";
        text += "</CreateParamList>";
    }
    return text + "\n";
}

inline std::string Button(const std::string& name, const std::string& placement,
                          const CreateParams& params = {})
{
    return OpenTemplate("Framework.Button", name, placement, "buttonLooks", params) + "</SubControl>\n";
}

// Every look list repeats one opaque look, so that the index shown is what is checked and the
// pointer meets a control (and reaches its children) wherever it is. "panel" holds the buttons;
// "meters" the level meters. "Test.Panel" is a plain control.
inline std::string ButtonsSkin()
{
    const CreateParams radio = {{"AUTO_VALUE_SET", "True"}, {"IS_RADIO", "True"}};
    const CreateParams chosen = {{"AUTO_VALUE_SET", "True"}, {"IS_RADIO", "True"}, {"INITIAL_VALUE", "1"}};
    const std::string small = "XSizeAbs=\"40\" YSizeAbs=\"20\"";
    const std::string label = "Framework.Label";
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions><Application Name="Tessery">
<Colorizers><Colorizer Name="buttonsInk" ColorType="SolidFill" Color="0xFF406080"/></Colorizers>
<Parts><Part Name="buttonsPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="buttonsInk"/></Parts>
<Looks><Look Name="buttonsLook">
  <ClientPart Name="buttonsPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
</Look></Looks>
<LookLists>
)") + RepeatedLookList("oneLook", 1) +
           RepeatedLookList("buttonLooks", 14) + RepeatedLookList("threeStateLooks", 21) +
           R"(</LookLists>
<Skins><Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
)" + OpenTemplate("Test.Panel", "panel", "XSizeAbs=\"300\" YSizeAbs=\"200\"", "oneLook") +
           Button("push", "XPositionAbs=\"10\" YPositionAbs=\"10\" TabStop=\"1\" " + small) +
           Button("toggle", "XPositionAbs=\"60\" YPositionAbs=\"10\" TabStop=\"2\" " + small,
                  {{"AUTO_VALUE_SET", "TRUE"}, {"INITIAL_VALUE", "0.7"}}) +
           Button("repeat", "XPositionAbs=\"110\" YPositionAbs=\"10\" TabStop=\"3\" " + small) +
           OpenTemplate("Test.MultiStateButton", "threeState",
                        "XPositionAbs=\"160\" YPositionAbs=\"10\" " + small, "threeStateLooks",
                        {{"AUTO_VALUE_SET", "True"}, {"NUMBER_OF_STATES", "3 states"}}) +
           "</SubControl>\n" +
           // Two radio groups, and a button that is on but no radio button.
           OpenTemplate("Test.Panel", "radios",
                        "XPositionAbs=\"10\" YPositionAbs=\"40\" XSizeAbs=\"200\" YSizeAbs=\"30\"",
                        "oneLook") +
           Button("radio1", "XPositionAbs=\"0\" " + small, chosen) +
           Button("radio2", "XPositionAbs=\"50\" " + small, radio) +
           Button("radio3", "XPositionAbs=\"100\" " + small, radio) +
           Button("plain", "XPositionAbs=\"150\" " + small, {{"INITIAL_VALUE", "1"}}) + "</SubControl>\n" +
           OpenTemplate("Test.Panel", "otherRadios",
                        "XPositionAbs=\"10\" YPositionAbs=\"80\" XSizeAbs=\"100\" YSizeAbs=\"30\"",
                        "oneLook") +
           Button("otherRadio", small, chosen) + "</SubControl>\n" +
           // A caption before the selector's buttons.
           OpenTemplate("Test.RadioSelector", "selector",
                        "YPositionAbs=\"120\" XSizeAbs=\"300\" YSizeAbs=\"30\"", "oneLook") +
           OpenTemplate(label, "caption", small, "") + "</SubControl>\n" +
           Button("sample1", "XPositionAbs=\"50\" " + small, chosen) +
           Button("sample2", "XPositionAbs=\"100\" " + small, radio) +
           Button("sample3", "XPositionAbs=\"150\" " + small, radio) + "</SubControl>\n" + "</SubControl>\n" +
           // The meters: all pieces; vertical with the low marker anchored at the bottom and no clip
           // light; a low marker alone.
           OpenTemplate("Test.Panel", "meters", "XSizeAbs=\"300\" YSizeAbs=\"200\"", "oneLook") +
           OpenTemplate("Framework.LevelMeter", "across",
                        "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"10\"",
                        "oneLook") +
           OpenTemplate(label, "activeOverlay", "XSizeAbs=\"100\" YSizeAbs=\"10\"", "") + "</SubControl>\n" +
           OpenTemplate(label, "peakLo", "XPositionAbs=\"0\" XSizeAbs=\"2\" YSizeAbs=\"10\"", "") +
           "</SubControl>\n" +
           OpenTemplate(label, "peakHi", "XPositionAbs=\"98\" XSizeAbs=\"2\" YSizeAbs=\"10\"", "") +
           "</SubControl>\n" + Button("clipButton", "XPositionAbs=\"90\" XSizeAbs=\"10\" YSizeAbs=\"10\"") +
           "</SubControl>\n" +
           OpenTemplate("Framework.LevelMeter", "upright",
                        "XPositionAbs=\"150\" YPositionAbs=\"10\" XSizeAbs=\"10\" YSizeAbs=\"100\"",
                        "oneLook") +
           OpenTemplate(label, "activeOverlay", "XSizeAbs=\"10\" YSizeAbs=\"100\"", "") + "</SubControl>\n" +
           OpenTemplate(label, "peakLo",
                        "YPositionRel=\"1\" YPlacementAnchor=\"1\" XSizeAbs=\"10\" YSizeAbs=\"2\"", "") +
           "</SubControl>\n" +
           OpenTemplate(label, "peakHi", "YPositionAbs=\"0\" XSizeAbs=\"10\" YSizeAbs=\"2\"", "") +
           "</SubControl>\n</SubControl>\n" +
           OpenTemplate("Framework.LevelMeter", "bare",
                        "XPositionAbs=\"10\" YPositionAbs=\"150\" XSizeAbs=\"100\" YSizeAbs=\"10\"",
                        "oneLook") +
           OpenTemplate(label, "peakLo", "XSizeAbs=\"2\" YSizeAbs=\"10\"", "") +
           "</SubControl>\n</SubControl>\n" +
           "</SubControl>\n</Skin></Skins>\n</Application></Nimbrel_Skin_Definitions>\n";
}

// Writes "<control> <notification>" for each notification, with " <value>" (two decimals) for
// value changes and " <index>" for selection changes.
class EventRecorder : public NB::LNotificationReceiver
{
public:
    EventRecorder(std::wstring owner, std::vector<std::wstring>* events)
        : mOwner(std::move(owner)), mEvents(events)
    {
    }
    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>&,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override
    {
        std::wstring entry = mOwner + L" " + notification->mID;
        const NB::ConstRCPtr<NB::LRefCountedObject> payload = notification->GetParam();
        wchar_t number[32] = {};
        if (const auto value = NB::ConstRCPtr<NB::LValueParam>::CastFrom(payload))
            swprintf(number, 32, L" %.2f", value->mValue);
        if (const auto index = NB::ConstRCPtr<NB::LHolder<unsigned>>::CastFrom(payload))
            swprintf(number, 32, L" %d", static_cast<int>(index->GetValue()));
        mEvents->push_back(entry + number);
        return 0;
    }
    HRESULT Unsubscribe(const NB::RCPtr<NB::LNotificationDistributor>& source, const wchar_t* name) override
    {
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }

private:
    std::wstring mOwner;
    std::vector<std::wstring>* mEvents;
};

using Events = std::vector<std::wstring>;

// The bench: "panel" or "meters" as the top control of a 300 x 200 window whose input the test
// gives; a log of the notifications the test listens to.
class ButtonsTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(ButtonsSkin().c_str(), 0), 0)
            << Narrow(mFactory->GetLastErrorText());
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        // A plain control holds the buttons: unlike a label it lets them take the focus.
        mFactory->RegisterControlCreateFunction(L"Test.Panel", &NB::CreateControl<NB::LControl>);
        mFactory->RegisterControlCreateFunction(L"Test.MultiStateButton",
                                                &NB::CreateControl<NB::LMultiStateButton>);
        mFactory->RegisterControlCreateFunction(L"Test.RadioSelector",
                                                &NB::CreateControl<NB::LRadioSelector>);
        mRoot = NB::LRootWindow::Create(NB::RCPtr<NB::LRenderer>(new FakeRenderer), &mServices);
        mApp->AddRootWindow(mRoot);
        ShowTop(L"panel");
    }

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
        ASSERT_EQ(mRoot->CreateRootControl(name), 0);
        ASSERT_NE(mRoot->GetTopControl(), nullptr) << Narrow(name);
    }

    // The top control's descendant at the path of names ("radios/radio2"), as class T.
    template <class T = NB::LControl>
    NB::RCPtr<T> Find(const std::wstring& path)
    {
        NB::RCPtr<NB::LControl> control(mRoot->GetTopControl());
        size_t start = 0;
        while (control && start <= path.size())
        {
            const size_t end = std::min(path.find(L'/', start), path.size());
            control = control->GetSubControl(NB::String(path.substr(start, end - start).c_str()));
            start = end + 1;
        }
        return NB::RCPtr<T>::CastFrom(control);
    }

    // The centre of a control in window coordinates.
    NB::PointT<long> CentreOf(const NB::LControl& control) const
    {
        const NB::PointT<double> origin = control.GetRectInRoot();
        const NB::RectT<double> frame = control.GetFrame();
        return {std::lround(origin.x + frame.width / 2), std::lround(origin.y + frame.height / 2)};
    }

    // The pointer moves to a window point, as the operating-system window reports it.
    void MoveTo(long x, long y)
    {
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
        mServices.mButtons |= NB::kMouseButtonLeft;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonDown, NB::kMouseButtonLeft, 0, mServices.mCursor, 0);
    }
    void Release()
    {
        mServices.mButtons &= ~NB::kMouseButtonLeft;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonUp, NB::kMouseButtonLeft, 0, mServices.mCursor, 0);
    }
    // Over the control, down and up without moving.
    void Click(const NB::LControl& control)
    {
        MoveTo(control);
        Press();
        Release();
    }
    // A key press (virtual key) with modifiers, as the window sends it to the focus.
    void PressKey(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        mRoot->OnKey(NB::LKeyParam::Create(NB::KeyCode::FromKeyMessage(virtualKey, true, false, modifiers)));
    }
    // One idle pass of the window at a time of the application clock.
    void IdleAt(double seconds)
    {
        mApp->mSeconds = seconds;
        mRoot->ProcessNotifications(true);
    }

    // Logs "<control> <notification>" for each name, in mEvents.
    void Listen(NB::LControl& control, std::initializer_list<const wchar_t*> names)
    {
        const NB::RCPtr<NB::LNotificationReceiver> receiver(
            new EventRecorder(Text(control.GetName()), &mEvents));
        for (const wchar_t* name : names)
            control.RegisterClient(receiver, name, 0);
    }

    FakeWindowServices mServices;
    NB::RCPtr<NB::LRootWindow> mRoot;
    std::vector<std::wstring> mEvents;
};

} // namespace NBTest
