#pragma once
// The bench of the container controls' tests (panel, dialog, tab control): trees built in code under
// a fake window, as the factory builds them (template, children, Initialize, created), controls that
// record the keys and commands reaching them in one log, an application whose shortcut table the
// test fills, and string tables read by a real control factory for the controls' own shortcuts.

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/ControlBase/tests/ControlTestSupport.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"
#include "NBFramework/Notification/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace NBTest
{

// Where a recording control writes.
struct LogSink
{
    CallLog* mLog = nullptr;
};

// Base (a control class) that logs "<name> key down", "<name> tab from <route end>" and the
// commands it listens to, and can be told to take keys or to keep the focus.
template <class Base>
class Recording : public Base, public LogSink
{
public:
    Recording(NB::LControl* parent, const NB::String& name) : Base(parent, name) {}

    HRESULT OnKeyDown(const NB::RCPtr<NB::LKeyParam>& key) override
    {
        Record(L"key down");
        return mTakesKeys ? 0 : Base::OnKeyDown(key);
    }
    HRESULT OnTabKey(const NB::RCPtr<NB::LKeyParam>& key) override
    {
        const NB::LControl* from = key->GetRouteEnd();
        Record(L"tab from " + (from != nullptr ? Text(from->GetName()) : std::wstring(L"none")));
        return Base::OnTabKey(key);
    }
    bool CanLoseFocus() override { return mCanLoseFocus; }

    // Binds a command, as a derived control does for its own shortcuts.
    void ListenTo(const wchar_t* command)
    {
        using Map = typename Base::HandlerMap;
        this->GetHandlerMap().AddSourcelessHandler(
            static_cast<typename Map::HandlerFunction>(&Recording::OnCommand), command);
    }
    HRESULT OnCommand(const NB::RCPtr<NB::LNotificationDistributor>&,
                      const NB::ConstRCPtr<NB::LNotification>& n)
    {
        Record(std::wstring(L"command ") + n->mID);
        return 0;
    }
    void Record(const std::wstring& what)
    {
        if (mLog != nullptr)
            mLog->push_back(Text(this->GetName()) + L" " + what);
    }

    bool mTakesKeys = false;
    bool mCanLoseFocus = true;
};

using RecordingControl = Recording<NB::LControl>;

// A window that leaves repaints out of the log.
class QuietWindow : public FakeRootWindow
{
public:
    explicit QuietWindow(CallLog* log) : FakeRootWindow(log, L"w") {}
    void Invalidate(const NB::RectT<long>&) override {}
};

class ContainerTest : public ::testing::Test
{
protected:
    // strings: a string-table document for the controls' own tables, named after the parent's class
    // ("Test" for the templates built here) and the control's name; null for none.
    void LoadStrings(const char* strings)
    {
        mFolder.WriteUtf16(L"Strings.xml", strings);
        ASSERT_EQ(mFactory->LoadStringTables(mFolder.File(L"Strings.xml"), mFolder.File(L"Strings.xml"),
                                             NB::LControlFactory::kEnglish),
                  0);
    }

    void TearDown() override
    {
        mTop.Reset();
        mApp.Reset();
    }

    // A control of class T built from a template placed by spec, under parent or, without one, as
    // the window's top control; Initialize is left to Finish, so that children come first.
    template <class T>
    NB::RCPtr<T> Build(NB::LControl* parent, const wchar_t* name, const ControlSpec& spec = {})
    {
        NB::RCPtr<T> control(new T(parent, name));
        if (parent == nullptr)
        {
            control->SetRootWindow(mWindow.Get());
            mTop = control;
        }
        const NB::RCPtr<NB::LControlDescriptor> descriptor = MakeDescriptor(name, spec);
        // The parent's template lists the child's, as in a skin, so that a rebuild keeps the child.
        if (parent != nullptr && parent->GetDescriptor() != nullptr)
            parent->GetDescriptor()->AddSubControl(descriptor);
        control->BuildFromSkin(descriptor);
        if constexpr (std::is_base_of_v<LogSink, T>)
            control->mLog = &mLog;
        return control;
    }
    template <class T>
    static HRESULT Finish(const NB::RCPtr<T>& control)
    {
        const HRESULT result = control->Initialize();
        control->SetCreated();
        return result;
    }
    template <class T>
    NB::RCPtr<T> Make(NB::LControl* parent, const wchar_t* name, const ControlSpec& spec = {})
    {
        NB::RCPtr<T> control = Build<T>(parent, name, spec);
        Finish(control);
        return control;
    }

    // The pointer comes over the control, and the left button goes down and up, as the window hands
    // them on.
    void Click(NB::LControl& control)
    {
        control.OnMouseEnter();
        mWindow->mButtons = NB::kMouseButtonLeft;
        control.OnMouseDown(
            NB::LMouseButtonParam::Create({1, 1}, 0, NB::kMouseButtonLeft, mWindow->mButtons));
        mWindow->mButtons = 0;
        control.OnMouseUp(NB::LMouseButtonParam::Create({1, 1}, 0, NB::kMouseButtonLeft, mWindow->mButtons));
    }

    // A receiver that logs "<label> <id>" for every notification it gets; the test holds it.
    NB::RCPtr<NB::LNotificationReceiver> Logger(const std::wstring& label)
    {
        const NB::RCPtr<NB::LNotificationReceiver> receiver(
            new LambdaReceiver([this, label](const NB::ConstRCPtr<NB::LNotification>& n)
                               { mLog.push_back(label + L" " + n->mID); }));
        mWatchers.push_back(receiver);
        return receiver;
    }
    // Logs "<label> <id>" for every notification of that id that source sends.
    void Watch(const NB::RCPtr<NB::LNotificationDistributor>& source, const wchar_t* id,
               const std::wstring& label)
    {
        source->RegisterClient(Logger(label), id, 0);
    }

    std::wstring Focused() const
    {
        return mWindow->mFocus != nullptr ? Text(mWindow->mFocus->GetName()) : L"none";
    }

    CallLog mLog;
    ScratchFolder mFolder;
    NB::RCPtr<NB::LControlFactory> mFactory = NB::LControlFactory::Create(L"Tessery");
    NB::RCPtr<TestApplication> mApp{new TestApplication(mFactory, &mLog)};
    const NB::RCPtr<QuietWindow> mWindow{new QuietWindow(&mLog)};
    NB::RCPtr<NB::LControl> mTop;
    std::vector<NB::RCPtr<NB::LNotificationReceiver>> mWatchers;
};

} // namespace NBTest
