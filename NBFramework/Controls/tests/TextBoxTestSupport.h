#pragma once
// The bench of the text box and numeric field tests: a panel of the controls skin made a top
// control of the test window (active and known to the application, so that the focus moves and
// validates as in a real window), keys and characters as the window delivers them, the window's
// idle passes at a time the test sets, and an owner that records what it hears and may answer
// validation passes.

#include "ControlsTestSupport.h"

#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Notification/Notification.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace NBTest
{

// A key press word: the virtual key with the press flag, modifiers to be or-ed in.
constexpr uint32_t Vk(uint32_t virtualKey) { return NB::KeyCode::KeyDownBit | virtualKey << 16; }

inline HRESULT PressKey(NB::LControl& control, uint32_t code)
{
    return control.OnKey(NB::LKeyParam::Create(NB::KeyCode::FromCodeWord(code)));
}

// A character event, as the window sends after the key of a printable character.
inline HRESULT TypeCharacter(NB::LControl& control, wchar_t c)
{
    return control.OnKey(NB::LKeyParam::Create(NB::KeyCode(c, 0)));
}

// Records the names of the notifications it hears, in order; mCheck, when set, answers each
// "NID_TEXTBOX_VALIDATING" pass as an owner would.
class ValidationRecorder
{
public:
    ValidationRecorder() = default;
    ValidationRecorder(const ValidationRecorder&) = delete;
    ValidationRecorder& operator=(const ValidationRecorder&) = delete;

    void ListenTo(NB::LControl& source, std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* name : names)
            source.RegisterClient(mReceiver, name, 0);
    }
    int Count(const wchar_t* name) const
    {
        int count = 0;
        for (const std::wstring& seen : mSeen)
            count += seen == name ? 1 : 0;
        return count;
    }

    std::vector<std::wstring> mSeen;
    std::function<void(const NB::LTextValidationParams&)> mCheck;

private:
    const NB::RCPtr<NB::LNotificationReceiver> mReceiver{new LambdaReceiver(
        [this](const NB::ConstRCPtr<NB::LNotification>& notification)
        {
            mSeen.push_back(notification->mID);
            const auto* pass = dynamic_cast<const NB::LTextValidationParams*>(notification->GetParam().Get());
            if (pass != nullptr && mCheck &&
                notification->mID == NB::InternNotificationName(NB::NID_TEXTBOX_VALIDATING))
                mCheck(*pass);
        })};
};

// The fixture: the panel of the given name in the window, beside the host.
class PanelInWindowTest : public ControlsTest
{
protected:
    explicit PanelInWindowTest(const wchar_t* panelName) : mPanelName(panelName)
    {
        mFactory->RegisterControlCreateFunction(L"Test.Panel", &NB::CreateControl<NB::LControl>);
    }

    void SetUp() override
    {
        ControlsTest::SetUp();
        mFactory->CreateControlByName(mPanel, mPanelName, mWindow.Get());
        ASSERT_TRUE(mPanel);
        mPanel->UpdateLayout();
        mWindow->mActive = true;
        mApp->AddRootWindow(NB::RCPtr<NB::IRootWindow>(mWindow.Get()));
    }

    void TearDown() override
    {
        mPanel.Reset();
        mApp->RemoveRootWindow(NB::RCPtr<NB::IRootWindow>(mWindow.Get()));
        ControlsTest::TearDown();
    }

    // The panel's child of that name, as class T.
    template <class T>
    NB::RCPtr<T> InPanel(const wchar_t* name)
    {
        return NB::RCPtr<T>::CastFrom(mPanel->GetSubControl(name));
    }

    // The window's idle pass at the application time seconds.
    void Idle(double seconds)
    {
        mApp->mSeconds = seconds;
        mWindow->mSource->Notify(NB::LNotification::Create(L"NID_IDLE", nullptr));
    }

    const wchar_t* mPanelName;
    NB::RCPtr<NB::LControl> mPanel;
};

} // namespace NBTest
