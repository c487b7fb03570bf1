#pragma once
// Headless fixtures for the root window: window services that answer from fields and record what
// is asked of them, and a control that records the input the root window gives it and captures,
// releases and takes the focus the way a pressed control does.

#include "ControlTestSupport.h"

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/RootWindow.h"

#include <string>
#include <vector>

namespace NBTest
{

class FakeWindowServices : public NB::IWindowOSServices
{
public:
    HRESULT SetText(const NB::String& text) override
    {
        mLog.push_back("title " + std::string(NB::StringA(text).GetData()));
        return 0;
    }
    HRESULT InvalidateAll() override
    {
        mLog.push_back("invalidate all");
        return 0;
    }
    HRESULT InvalidateRect(const NB::RectT<long>& r) override
    {
        mLog.push_back("invalidate " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                       std::to_string(r.width) + "x" + std::to_string(r.height));
        return 0;
    }
    HRESULT GetClientRect(NB::RectT<long>& rect) const override
    {
        rect = {0, 0, mClientSize.x, mClientSize.y};
        return 0;
    }
    HRESULT ScreenToClient(NB::PointT<long>& p) const override
    {
        p = {p.x - mOrigin.x, p.y - mOrigin.y};
        return 0;
    }
    HRESULT ClientToScreen(NB::PointT<long>& p) const override
    {
        p = {p.x + mOrigin.x, p.y + mOrigin.y};
        return 0;
    }
    // As a window moved by the system: kept to the root window's size limits (WM_GETMINMAXINFO),
    // and a new size laid out at once (WM_SIZE) when a root window listens.
    HRESULT SetClientRect(const NB::RectT<long>& rect) override
    {
        mOrigin = {rect.x, rect.y};
        NB::PointT<long> size{rect.width, rect.height};
        if (mSizeListener != nullptr)
            mSizeListener->ConstrainClientSize(size);
        if (mSizeFixed || size == mClientSize)
            return 0;
        mClientSize = size;
        ++mResizes;
        if (mSizeListener != nullptr)
            mSizeListener->ResizeTopControl(size);
        return 0;
    }
    bool ShowWindow(int) override { return true; }
    HRESULT UpdateNow() override
    {
        mLog.push_back("update now");
        return 0;
    }
    HRESULT BringToTop() override { return 0; }
    HRESULT SetTopMost(bool) override { return 0; }
    HRESULT EndDialog(int result) override
    {
        mLog.push_back("end dialog " + std::to_string(result));
        return 0;
    }
    int RunModalLoop() override { return -1; }
    bool IsInModalLoop() const override { return mInModalLoop; }
    bool IsActive() const override { return mActive; }
    bool HasFocus() const override { return mHasFocus; }
    HRESULT SetFocus() override
    {
        mLog.push_back("window focus");
        mHasFocus = true;
        return 0;
    }
    HCURSOR SetCursor(HCURSOR cursor) override { return cursor; }
    NB::PointT<long> GetCursorPos() override { return mCursor; }
    uint32_t GetMouseButtons() override { return mButtons; }
    HWND GetWindowHandle() const override { return nullptr; }
    HRESULT SetCaret(bool, const NB::PointT<long>&) override { return 0; }

    std::vector<std::string> mLog;
    NB::PointT<long> mClientSize{300, 200};
    // A window the system keeps at its size (maximized, say): SetClientRect only moves it.
    bool mSizeFixed = false;
    // The root window told of size changes as the operating-system window tells it; none by default.
    NB::LRootWindow* mSizeListener = nullptr;
    // The size changes SetClientRect made.
    int mResizes = 0;
    NB::PointT<long> mOrigin{100, 50};
    NB::PointT<long> mCursor{0, 0};
    uint32_t mButtons = 0;
    bool mActive = true;
    bool mHasFocus = true;
    bool mInModalLoop = false;
};

// Logs "<name> <event> ..." for each input entry point. A press captures the control (when it
// captures presses) and a release lets it go, as the controls' own press handling does.
class ProbeControl : public CountedControl
{
public:
    ProbeControl(NB::LControl* parent, const NB::String& name, std::vector<std::string>* log)
        : CountedControl(parent, name), mLog(log), mId(NB::StringA(name).GetData())
    {
    }

    HRESULT OnMouseEnter() override { return Log("enter"); }
    HRESULT OnMouseLeave() override { return Log("leave"); }
    HRESULT OnMouseMove(const NB::RCPtr<NB::LPointWithModifiersParam>& p) override
    {
        return Log("move " + Point(p->mPoint));
    }
    HRESULT OnMouseDown(const NB::RCPtr<NB::LMouseButtonParam>& press) override
    {
        Log("down " + std::to_string(press->mButton) + " " + Point(press->mPoint) +
            (press->mDoubleClick ? " double" : ""));
        if (mCapturesPresses)
            GetRootWindow()->SetCapture(this);
        return 0;
    }
    HRESULT OnMouseUp(const NB::RCPtr<NB::LMouseButtonParam>& release) override
    {
        Log("up " + std::to_string(release->mButton) + " " + Point(release->mPoint) +
            (release->mDoubleClick ? " double" : ""));
        GetRootWindow()->ReleaseCapture(this);
        return 0;
    }
    HRESULT OnCaptureEnd() override
    {
        GetRootWindow()->ReleaseCapture(this);
        return Log("capture end");
    }
    HRESULT OnMouseWheel(const NB::RCPtr<NB::LMouseWheelParam>& wheel) override
    {
        Log("wheel " + std::to_string(wheel->mDirection) + " " + Point(wheel->mPoint));
        return mWheelResult;
    }
    HRESULT OnMouseHorizontalWheel(const NB::RCPtr<NB::LMouseWheelParam>& wheel) override
    {
        Log("hwheel " + std::to_string(wheel->mDirection));
        return mWheelResult;
    }
    HRESULT OnKey(const NB::RCPtr<NB::LKeyParam>& key) override
    {
        char code[32];
        std::snprintf(code, sizeof code, "%08X r%d", key->mKey.mCode, key->mKey.mRepeat);
        return Log(std::string("key ") + code);
    }
    HRESULT SetFocus(bool forward) override
    {
        Log(forward ? "focus forward" : "focus backward");
        GetRootWindow()->SetFocusControl(this);
        return 0;
    }
    HRESULT OnFocusLost() override { return Log("focus lost"); }
    bool OnWindowCloseCommand() override
    {
        Log("close command");
        return mTakesCloseCommand;
    }

    bool mCapturesPresses = true;
    bool mTakesCloseCommand = false;
    HRESULT mWheelResult = 0;

private:
    static std::string Point(const NB::LPointParam::Point& p)
    {
        return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    HRESULT Log(const std::string& text)
    {
        mLog->push_back(mId + " " + text);
        return 0;
    }

    std::vector<std::string>* mLog;
    std::string mId;
};

inline NB::RCPtr<ProbeControl> MakeProbe(NB::LControl* parent, const wchar_t* name, const ControlSpec& spec,
                                         std::vector<std::string>* log, DrawLog* draws = nullptr)
{
    NB::RCPtr<ProbeControl> control(new ProbeControl(parent, name, log));
    control->BuildFromSkin(MakeDescriptor(name, spec));
    // An opaque look, so that hit tests meet the control everywhere.
    static DrawLog unused;
    AddRecordingLook(*control, draws != nullptr ? draws : &unused, NB::StringA(NB::String(name)).GetData());
    return control;
}

} // namespace NBTest
