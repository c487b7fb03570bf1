#pragma once
// Fixtures for the pointer tests: an application whose clock the test moves, a window that routes
// mouse events as the root window does (the capture, else the control under the pointer) and keeps
// the hover, and a control that logs its hooks and can be told what to answer.

#include "NBFramework/ControlBase/tests/ControlTestSupport.h"
#include "NBFramework/Notification/Notification.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace NBTest
{

// Cursor handles the application gives out, one per name in order of first request.
class ClockApplication : public TestApplication
{
public:
    ClockApplication(const NB::RCPtr<FakeControlFactory>& factory, CallLog* log)
        : TestApplication(factory, log)
    {
    }

    double GetElapsedSeconds() override { return mMilliseconds / 1000.0; }
    uint32_t GetMilliseconds() override { return mMilliseconds; }
    HCURSOR LoadCursorByName(const NB::String& name) override
    {
        for (size_t i = 0; i < mCursorNames.size(); ++i)
            if (mCursorNames[i] == Text(name))
                return Handle(i);
        mCursorNames.push_back(Text(name));
        return Handle(mCursorNames.size() - 1);
    }
    std::wstring CursorName(HCURSOR cursor) const
    {
        const size_t index = reinterpret_cast<uintptr_t>(cursor);
        return index >= 1 && index <= mCursorNames.size() ? mCursorNames[index - 1] : L"";
    }
    void Advance(uint32_t milliseconds) { mMilliseconds += milliseconds; }

    uint32_t mMilliseconds = 5000;
    std::vector<std::wstring> mCursorNames;

private:
    static HCURSOR Handle(size_t index) { return reinterpret_cast<HCURSOR>(index + 1); }
};

class PointerWindow : public FakeRootWindow
{
public:
    explicit PointerWindow(CallLog* log) : FakeRootWindow(log, L"w")
    {
        mButtons = 0;
        mSource = mIdleSource.Get();
    }

    NB::LControl* GetTopControl() const override { return mTop; }
    NB::PointT<long> GetCursorPosition() const override { return mPointer; }
    HRESULT SetCapture(NB::LControl* control) override
    {
        Record(L"SetCapture " + Text(control->GetName()));
        return FakeRootWindow::SetCapture(control);
    }
    HRESULT ReleaseCapture(NB::LControl* control) override
    {
        Record(L"ReleaseCapture " + Text(control->GetName()));
        return FakeRootWindow::ReleaseCapture(control);
    }
    // The top control's hit test, as the root window runs it.
    NB::LControl* HitTest(const NB::PointT<long>& point, bool updateHover, NB::PointT<long>* local) override
    {
        Record(std::wstring(L"HitTest ") + (updateHover ? L"hover " : L"") + std::to_wstring(point.x) + L"," +
               std::to_wstring(point.y));
        NB::PointT<long> at;
        NB::RCPtr<NB::LControl> found;
        if (mTop != nullptr)
        {
            const NB::RectT<double> frame = mTop->GetFrame();
            int32_t z = INT_MIN;
            found =
                mTop->HitTest(point.x - std::lround(frame.x), point.y - std::lround(frame.y), true, at, z);
        }
        if (local != nullptr)
            *local = at;
        if (updateHover)
            SetHover(found.Get());
        return found.Get();
    }

    void Attach(NB::LControl* top)
    {
        mTop = top;
        top->SetRootWindow(this);
    }
    void SetHover(NB::LControl* control)
    {
        if (control == mHover)
            return;
        NB::LControl* left = mHover;
        mHover = control;
        if (left != nullptr)
            left->OnMouseLeave();
        if (control != nullptr)
            control->OnMouseEnter();
    }
    // The pointer moves to (x, y): the hover follows it, and the capture or the hovered control gets
    // the move in its own coordinates.
    void MoveTo(long x, long y)
    {
        mPointer = {x, y};
        HitTest(mPointer, true, nullptr);
        if (NB::LControl* target = Target())
            target->OnMouseMove(NB::LPointWithModifiersParam::Create(Local(*target), mModifiers));
    }
    HRESULT Press(uint32_t button)
    {
        mButtons |= button;
        NB::LControl* target = Target();
        return target != nullptr ? target->OnMouseDown(NB::LMouseButtonParam::Create(
                                       Local(*target), mModifiers, button, mButtons))
                                 : 1;
    }
    HRESULT Release(uint32_t button)
    {
        mButtons &= ~button;
        NB::LControl* target = Target();
        return target != nullptr ? target->OnMouseUp(NB::LMouseButtonParam::Create(Local(*target), mModifiers,
                                                                                   button, mButtons))
                                 : 1;
    }
    // One pass of the window's idle processing.
    void Idle() { mIdleSource->Notify(NB::LNotification::Create(L"NID_IDLE", nullptr)); }
    NB::LControl* Target() const { return mCapture != nullptr ? mCapture : mHover; }
    NB::LPointParam::Point Local(const NB::LControl& control) const
    {
        const NB::PointT<long> origin = control.GetRectInRoot().ToLong();
        return {static_cast<int32_t>(mPointer.x - origin.x), static_cast<int32_t>(mPointer.y - origin.y)};
    }

    NB::RCPtr<NB::LNotificationDistributor> mIdleSource{new NB::LNotificationDistributor};
    NB::LControl* mTop = nullptr;
    NB::LControl* mHover = nullptr;
    NB::PointT<long> mPointer;
};

// A look that covers its control, so that hit tests meet the control everywhere.
class OpaqueLook : public NB::LLook
{
public:
    OpaqueLook() { SetDescriptor(OpaqueLookDescriptor(), false); }
};

// Logs "<name> <hook>" for its hooks; what it answers is set by the test.
class InputControl : public CountedControl
{
public:
    InputControl(NB::LControl* parent, const NB::String& name, CallLog* log)
        : CountedControl(parent, name), mLog(log)
    {
    }

    HRESULT OnLeftDownHook(const NB::RCPtr<NB::LMouseButtonParam>&) override { return Log(L"LeftDown"); }
    HRESULT OnMiddleDownHook(const NB::RCPtr<NB::LMouseButtonParam>&) override { return Log(L"MiddleDown"); }
    HRESULT OnRightDownHook(const NB::RCPtr<NB::LMouseButtonParam>&) override { return Log(L"RightDown"); }
    HRESULT OnLeftUpHook(const NB::RCPtr<NB::LMouseButtonParam>&) override { return Log(L"LeftUp"); }
    HRESULT OnMiddleUpHook(const NB::RCPtr<NB::LMouseButtonParam>&) override { return Log(L"MiddleUp"); }
    HRESULT OnRightUpHook(const NB::RCPtr<NB::LMouseButtonParam>&) override { return Log(L"RightUp"); }
    HRESULT OnLeftClickHook(const NB::RCPtr<NB::LMouseButtonParam>&) override { return Log(L"LeftClick"); }
    HRESULT OnMiddleClickHook(const NB::RCPtr<NB::LMouseButtonParam>&) override
    {
        return Log(L"MiddleClick");
    }
    HRESULT OnRightClickHook(const NB::RCPtr<NB::LMouseButtonParam>&) override { return Log(L"RightClick"); }
    HRESULT OnMouseMoveHook(const NB::RCPtr<NB::LPointWithModifiersParam>& point) override
    {
        return Log(L"Move " + std::to_wstring(point->mPoint.x) + L"," + std::to_wstring(point->mPoint.y) +
                   ((GetConditions() & kLeftDrag) != 0 ? L" dragging" : L""));
    }
    HRESULT OnVerticalWheel(const NB::RCPtr<NB::LMouseWheelParam>&) override
    {
        Log(L"VerticalWheel");
        return mWheelResult;
    }
    HRESULT OnHorizontalWheel(const NB::RCPtr<NB::LMouseWheelParam>&) override
    {
        Log(L"HorizontalWheel");
        return mWheelResult;
    }
    HRESULT SetFocus(bool) override { return Log(L"SetFocus"); }
    HRESULT RequestChildFocus(NB::LControl* child) override
    {
        return Log(L"RequestChildFocus " + Text(child->GetName()));
    }
    // Chooses the drag as the left drag rises, as a dragging control does.
    HRESULT OnConditionsChanged(const NB::RCPtr<NB::LConditionsParam>& conditions) override
    {
        if ((conditions->mNewConditions & ~conditions->mOldConditions & kLeftDrag) != 0 &&
            mDragModeToChoose != 0)
            SetDragMode(mDragModeToChoose, mDragFlagsToChoose);
        return 0;
    }
    HRESULT BeginDrag() override
    {
        Log(L"BeginDrag");
        return NB::LControl::BeginDrag();
    }
    HRESULT OnDragMoved(const NB::RCPtr<NB::LPointWithModifiersParam>& point) override
    {
        return Log(L"DragMoved " + std::to_wstring(point->mPoint.x) + L"," +
                   std::to_wstring(point->mPoint.y));
    }
    bool CanAcceptDrop(NB::LControl*) override { return mAcceptsDrop; }
    HRESULT OnDragEnter(NB::LControl* dragged) override
    {
        return Log(L"DragEnter " + Text(dragged->GetName()));
    }
    HRESULT OnDragLeave(NB::LControl* dragged) override
    {
        return Log(L"DragLeave " + Text(dragged->GetName()));
    }
    HRESULT OnDragOver(NB::LControl*, const NB::PointT<double>&) override { return Log(L"DragOver"); }
    HRESULT AcceptDrop(NB::LControl* dragged) override
    {
        return Log(L"AcceptDrop " + Text(dragged->GetName()));
    }
    NB::RectT<double> GetDragLimits(NB::LControl* dragged) override
    {
        return mDragLimits.width > 0 ? mDragLimits : NB::LControl::GetDragLimits(dragged);
    }
    HRESULT OnIdle() override
    {
        ++mIdleCalls;
        return 0;
    }

    HRESULT Log(const std::wstring& what)
    {
        if (mLog != nullptr)
            mLog->push_back(Text(GetName()) + L" " + what);
        return 0;
    }

    CallLog* mLog;
    HRESULT mWheelResult = 1;
    int32_t mDragModeToChoose = 0;
    uint32_t mDragFlagsToChoose = 0;
    bool mAcceptsDrop = false;
    NB::RectT<double> mDragLimits;
    int mIdleCalls = 0;
};

inline NB::RCPtr<InputControl> MakeInput(NB::LControl* parent, const wchar_t* name, const ControlSpec& spec,
                                         CallLog* log)
{
    NB::RCPtr<InputControl> control(new InputControl(parent, name, log));
    control->BuildFromSkin(MakeDescriptor(name, spec));
    control->Initialize();
    control->AddLook(NB::RCPtr<NB::LLook>(new OpaqueLook));
    control->SetLookOpacity(0, 1, false);
    return control;
}

// Hands every notification to a function, and lets go of its registration when asked, so that the
// control it listens to can be freed.
class FunctionReceiver : public NB::LNotificationReceiver
{
public:
    explicit FunctionReceiver(std::function<void(const NB::ConstRCPtr<NB::LNotification>&)> onNotification)
        : mOnNotification(std::move(onNotification))
    {
    }
    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>&,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override
    {
        mOnNotification(notification);
        return 0;
    }
    HRESULT Unsubscribe(const NB::RCPtr<NB::LNotificationDistributor>& source, const wchar_t* name) override
    {
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }

private:
    std::function<void(const NB::ConstRCPtr<NB::LNotification>&)> mOnNotification;
};

// Logs "<control> <notification>" for each name, with the masks for condition payloads when asked.
inline void Listen(NB::LControl& control, CallLog* log, std::initializer_list<const wchar_t*> names,
                   bool withMasks = false)
{
    const std::wstring owner = Text(control.GetName());
    const NB::RCPtr<NB::LNotificationReceiver> receiver(new FunctionReceiver(
        [log, owner, withMasks](const NB::ConstRCPtr<NB::LNotification>& notification)
        {
            std::wstring entry = owner + L" " + notification->mID;
            const auto conditions = NB::ConstRCPtr<NB::LConditionsParam>::CastFrom(notification->GetParam());
            if (withMasks && conditions != nullptr)
                entry += L" " + std::to_wstring(conditions->mOldConditions) + L"->" +
                         std::to_wstring(conditions->mNewConditions);
            log->push_back(entry);
        }));
    for (const wchar_t* name : names)
        control.RegisterClient(receiver, name, 0);
}

// The fixture of the pointer tests: an application with a clock and a 300 x 200 window holding
// a top control with an opaque look.
class PointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mTop = MakeInput(nullptr, L"top", {.width = 300, .height = 200}, &mLog);
        mWindow->Attach(mTop.Get());
        mTop->UpdateLayout();
    }
    void TearDown() override
    {
        mWindow->mHover = nullptr;
        mWindow->mCapture = nullptr;
        mTop->Destroy();
        mTop = nullptr;
        mApp = nullptr;
        EXPECT_EQ(CountedControl::sAlive, 0) << "a test leaked controls";
    }
    // A 50 x 50 control at (10, 10) in the top control.
    NB::RCPtr<InputControl> MakeChild(const wchar_t* name = L"a")
    {
        return MakeInput(mTop.Get(), name, {.x = 10, .y = 10, .width = 50, .height = 50}, &mLog);
    }
    // Takes a control of one case out of the window before the next case.
    void Discard(NB::LControl& control)
    {
        mWindow->mHover = nullptr;
        control.Destroy();
    }
    // The entries of the log that begin with one of the prefixes, in order.
    std::vector<std::wstring> Entries(std::initializer_list<const wchar_t*> prefixes) const
    {
        std::vector<std::wstring> kept;
        for (const std::wstring& entry : mLog)
            for (const wchar_t* prefix : prefixes)
                if (entry.rfind(prefix, 0) == 0)
                {
                    kept.push_back(entry);
                    break;
                }
        return kept;
    }

    CallLog mLog;
    NB::RCPtr<FakeControlFactory> mFactory{new FakeControlFactory(&mLog, 1)};
    NB::RCPtr<ClockApplication> mApp{new ClockApplication(mFactory, &mLog)};
    NB::RCPtr<PointerWindow> mWindow{new PointerWindow(&mLog)};
    NB::RCPtr<InputControl> mTop;
};

} // namespace NBTest
