#pragma once
// The controls' test bench in a real root window: a skin of the test's own, its top control "host"
// in an NB::LRootWindow over window services that answer from fields and size the window as the
// operating system does, and input as a person gives it (pointer moves, presses, releases, the
// wheel and keys), entering through the root window as the operating-system window hands it on.

#include "ControlsTestSupport.h"

#include "NBFramework/ControlBase/RootWindow.h"
#include "NBFramework/ControlBase/tests/RootWindowTestSupport.h"

namespace NBTest
{

class WindowedControlsTest : public ControlsTest
{
protected:
    // skin: a document whose skin has the top-level template "host".
    // "Test.Panel" is a plain control: a container that, unlike a label, lets its children take the
    // focus.
    explicit WindowedControlsTest(std::string skin) : mSkin(std::move(skin))
    {
        mFactory->RegisterControlCreateFunction(L"Test.Panel", &NB::CreateControl<NB::LControl>);
        // Sized as a real window is: a new size lays the top control out, and the top control's
        // new size sizes the window.
        mServices.mSizeListener = mRoot.Get();
    }

    const char* GetSkin() const override { return mSkin.c_str(); }
    NB::IRootWindow* GetHostWindow() override { return mRoot.Get(); }

    void SetUp() override
    {
        ControlsTest::SetUp();
        if (HasFatalFailure())
            return;
        mApp->AddRootWindow(mRoot);
        mRoot->SetRootControl(mHost);
    }

    void TearDown() override
    {
        mRoot->SetRootControl(nullptr);
        if (mApp)
            mApp->RemoveRootWindow(mRoot);
        mRoot->DetachWindowServices();
        ControlsTest::TearDown();
    }

    // The pointer moves to a window point; modifiers as the window reads them (0x1 Ctrl).
    void MoveTo(long x, long y, uint32_t modifiers = 0)
    {
        mServices.mCursor = {x, y};
        mRoot->OnMouseMove({x, y}, modifiers, 0);
    }
    void Press(long x, long y, uint32_t button = NB::kMouseButtonLeft)
    {
        MoveTo(x, y);
        mServices.mButtons |= button;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonDown, button, 0, {x, y}, 0);
    }
    void Release(long x, long y, uint32_t button = NB::kMouseButtonLeft)
    {
        mServices.mCursor = {x, y};
        mServices.mButtons &= ~button;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonUp, button, 0, {x, y}, 0);
    }
    // One wheel event (NB::WheelDirection) with the pointer at a window point.
    void Wheel(long x, long y, uint32_t kind)
    {
        MoveTo(x, y);
        mRoot->OnMouseWheel({x, y}, 0, kind);
    }
    // A key message for the focus control: a press (repeated or not) or a release.
    void Key(uint32_t virtualKey, bool down, uint32_t modifiers = 0, bool repeat = false)
    {
        mRoot->OnKey(
            NB::LKeyParam::Create(NB::KeyCode::FromKeyMessage(virtualKey, down, repeat || !down, modifiers)));
    }
    // The control's origin in window coordinates.
    static NB::PointT<long> Origin(const NB::LControl& control) { return control.GetRectInRoot().ToLong(); }

    std::string mSkin;
    FakeWindowServices mServices;
    NB::RCPtr<NB::LRootWindow> mRoot =
        NB::LRootWindow::Create(NB::RCPtr<NB::LRenderer>(new FakeRenderer), &mServices);
};

// A skin document: the look "solid" (black, covering its control) in the look list "one" and in the
// LookList elements given, and the skin's top-level templates.
inline std::string SolidSkin(const std::string& lookLists, const std::string& templates)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Colorizers><Colorizer Name="ink" ColorType="SolidFill" Color="0xFF000000"/></Colorizers>
<Parts><Part Name="inkPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="ink"/></Parts>
<Looks>
  <Look Name="solid">
    <ClientPart Name="inkPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
  </Look>
</Looks>
<LookLists><LookList Name="one" NumLooks="0x1"><Look Name="solid" Index="0"/></LookList>)" +
           lookLists + R"(</LookLists>
<Skins><Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">)" +
           templates + "</Skin></Skins>\n</Application>\n</Nimbrel_Skin_Definitions>\n";
}

// Logs "<notification id>" for each notification of the names that control sends, with the
// payload read by describe (may be empty).
inline void Record(NB::LControl& control, std::vector<std::wstring>* log,
                   std::initializer_list<const wchar_t*> names,
                   std::function<std::wstring(const NB::ConstRCPtr<NB::LNotification>&)> describe = nullptr)
{
    class Receiver : public NB::LNotificationReceiver
    {
    public:
        Receiver(std::vector<std::wstring>* log,
                 std::function<std::wstring(const NB::ConstRCPtr<NB::LNotification>&)> describe)
            : mLog(log), mDescribe(std::move(describe))
        {
        }
        HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>&,
                                    const NB::ConstRCPtr<NB::LNotification>& notification) override
        {
            std::wstring entry = notification->mID;
            if (mDescribe)
                entry += mDescribe(notification);
            mLog->push_back(entry);
            return 1;
        }
        HRESULT Unsubscribe(const NB::RCPtr<NB::LNotificationDistributor>& source,
                            const wchar_t* name) override
        {
            return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
        }

    private:
        std::vector<std::wstring>* mLog;
        std::function<std::wstring(const NB::ConstRCPtr<NB::LNotification>&)> mDescribe;
    };
    const NB::RCPtr<NB::LNotificationReceiver> receiver(new Receiver(log, std::move(describe)));
    for (const wchar_t* name : names)
        control.RegisterClient(receiver, name, 0);
}

} // namespace NBTest
