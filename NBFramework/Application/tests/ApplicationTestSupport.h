/*
 * Stands in for the window host, the skins, the settings and the status bar, so application logic
 * can be tested without real windows. A test creates a CallLog, hands its address to the fakes and
 * to TestApplication, and afterwards checks the order of entries in it; the log must outlive them
 * all. Public fields serve as the controls of each fake: the test sets them to choose an answer or
 * reads them to see what was stored. The message loop is the real one, so a test that enters it
 * needs an exit request or another quit message to get out again.
 */
#pragma once
// Small fixtures for the application object's tests: a control factory with a number of skins, root
// windows and a status bar that record what is asked of them in one shared log, settings kept in
// memory, and an application that answers the host's operations from these.

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Application/MessageLoop.h"
#include "NBFramework/Notification/NotificationCenter.h"

#include <functional>

#include <map>
#include <string>
#include <vector>

namespace NBTest
{

using namespace NB;

using CallLog = std::vector<std::wstring>;

// Null data becomes empty text, because building a std::wstring from a null pointer is undefined.
inline std::wstring Text(const String& text) { return text.GetData() ? text.GetData() : L""; }

// A table read by the shortcut loader and the error box.
class TableOf : public IStringTable
{
public:
    // Keeps the pairs in the order given, duplicates included, so an index is simply the position
    // in the list the test wrote.
    explicit TableOf(std::vector<std::pair<std::wstring, std::wstring>> entries)
        : mEntries(std::move(entries))
    {
    }
    int GetEntryCount() const override { return static_cast<int>(mEntries.size()); }
    HRESULT GetEntry(int index, String& key, String& text) const override
    {
        // Both ends are checked before the vector is indexed. With two entries, -1 and 2 give
        // E_INVALIDARG and leave key and text untouched.
        if (index < 0 || index >= GetEntryCount())
            return E_INVALIDARG;
        key = mEntries[index].first.c_str();
        text = mEntries[index].second.c_str();
        return 0;
    }

private:
    std::vector<std::pair<std::wstring, std::wstring>> mEntries;
};

// Creates no controls and drops the creator functions; it keeps the registered type names and the
// chosen skin index for the test to inspect. The log is borrowed, and only ReapplySkin writes to
// it.
class FakeControlFactory : public IControlFactory
{
public:
    FakeControlFactory(CallLog* log, int skinCount) : mLog(log), mSkinCount(skinCount) {}

    HRESULT RegisterControlCreateFunction(const wchar_t* typeName, ControlCreateFunction creator) override
    {
        mRegisteredTypes.push_back(typeName);
        // The name was added above, so a refused type is listed too. With mRefuseRegistration at
        // 3, the third call gives E_INVALIDARG and the calls before and after it give 0. The size
        // is at least 1 here, so 0 never matches.
        return static_cast<int>(mRegisteredTypes.size()) == mRefuseRegistration ? E_INVALIDARG : 0;
    }
    int GetSkinCount() const override { return mSkinCount; }
    int GetCurrentSkinIndex() const override { return mCurrentSkin; }
    // Stored without a range check, so the test sees exactly the index it was given, even one
    // outside the skin count.
    void SetCurrentSkinIndex(int index) override { mCurrentSkin = index; }
    void GetSkinFont(FontDescription& font) const override
    {
        // Only the face is replaced, and only when the test has set one. Size and style stay as
        // the caller passed them, so a font filled in beforehand keeps those parts.
        if (!mSkinFace.empty())
            font.face = mSkinFace.c_str();
    }
    HRESULT ReapplySkin(LControl* topControl) override
    {
        mLog->push_back(L"ReapplySkin");
        return 0;
    }
    RCPtr<IStringTable> GetApplicationStringTable() const override { return mApplicationTable; }

    CallLog* mLog;
    int mSkinCount;
    // Stays -1 until a skin is selected, which tells "none chosen" from skin 0.
    int mCurrentSkin = -1;
    std::wstring mSkinFace;
    // The 1-based registration to refuse; 0 refuses none.
    int mRefuseRegistration = 0;
    std::vector<std::wstring> mRegisteredTypes;
    RCPtr<IStringTable> mApplicationTable;
};

// Keeps window state in plain fields and logs the calls whose order or arguments a test may want
// to check. Changes of focus, capture and cursor leave no log entry; they are checked through the
// fields. The control pointers are borrowed and never dereferenced here, so any distinct addresses
// will do.
class FakeRootWindow : public IRootWindow
{
public:
    FakeRootWindow(CallLog* log, std::wstring name) : mLog(log), mName(std::move(name)) {}

    HCURSOR SetCursor(HCURSOR cursor) override
    {
        // The replaced cursor is handed back so that a caller can restore it later; it is null the
        // first time.
        HCURSOR previous = mCursor;
        mCursor = cursor;
        return previous;
    }
    bool IsActive() const override { return mActive; }
    LControl* GetTopControl() const override { return mTopControl; }
    RCPtr<LMeasurementRenderer> GetMeasurementRenderer() const override { return nullptr; }
    HRESULT EndModal(int result) override
    {
        Record(L"EndModal " + std::to_wstring(result));
        return 0;
    }
    bool ProcessNotifications(bool sendIdle) override
    {
        Record(sendIdle ? L"ProcessNotifications with idle" : L"ProcessNotifications");
        // Nothing is drained and the flag isn't cleared, so the window goes on reporting waiting
        // notifications until the test resets it.
        return mStillWaiting;
    }
    RectT<long> GetScreenRect() override { return mScreenRect; }
    void SetScreenRect(const RectT<long>& rect) override
    {
        // An unchanged rectangle leaves no entry, so the log shows real moves only. From the
        // initial {10, 20, 300, 200}, a move to {0, 0, 300, 200} logs "SetScreenRect 0,0,300,200"
        // after the window's name.
        if (rect == mScreenRect)
            return;
        Record(L"SetScreenRect " + std::to_wstring(rect.x) + L"," + std::to_wstring(rect.y) + L"," +
               std::to_wstring(rect.width) + L"," + std::to_wstring(rect.height));
        mScreenRect = rect;
    }
    void Invalidate(const RectT<long>& rect) override
    {
        Record(L"Invalidate " + std::to_wstring(rect.x) + L"," + std::to_wstring(rect.y) + L"," +
               std::to_wstring(rect.width) + L"," + std::to_wstring(rect.height));
    }
    void InvalidateAndUpdate() override { Record(L"InvalidateAndUpdate"); }
    void ResetHoverAndFocus() override { Record(L"ResetHoverAndFocus"); }
    void RestoreFocus() override { Record(L"RestoreFocus"); }
    PointT<long> GetCursorPosition() const override { return {5, 6}; }
    PointT<long> ClientToScreen(const PointT<long>& point) const override
    {
        // The fixed offset makes a converted point easy to tell from a raw one: the cursor
        // position {5, 6} becomes {105, 206}.
        return {point.x + 100, point.y + 200};
    }
    uint32_t GetMouseButtons() const override { return mButtons; }
    uint32_t GetModifierKeys() const override { return mModifiers; }
    LControl* GetFocusControl() const override { return mFocus; }
    LControl* GetLastFocusControl() const override { return mLastFocus; }
    void SetFocusControl(LControl* control) override
    {
        // With no current focus the last focused control is kept. Focus A, clear, then focus B
        // leaves A as the last one, because ClearFocusControl has already stored it.
        if (mFocus != nullptr)
            mLastFocus = mFocus;
        mFocus = control;
    }
    void ClearFocusControl() override
    {
        mLastFocus = mFocus;
        mFocus = nullptr;
    }
    HRESULT SetCapture(LControl* control) override
    {
        mCapture = control;
        return 0;
    }
    HRESULT ReleaseCapture(LControl* control) override
    {
        // Another control's request leaves the capture in place. Null while nothing is captured
        // counts as a match and gives 0.
        if (mCapture != control)
            return 1;
        mCapture = nullptr;
        return 0;
    }
    // Answers what the test put in mHit (its own hit test is not modelled).
    LControl* HitTest(const PointT<long>& point, bool updateHover, PointT<long>* local) override
    {
        Record(std::wstring(L"HitTest ") + (updateHover ? L"hover " : L"") + std::to_wstring(point.x) + L"," +
               std::to_wstring(point.y));
        // The caller may pass null for local. The point is copied without a shift, as if the hit
        // control began at the window's origin.
        if (local != nullptr)
            *local = point;
        return mHit;
    }
    HRESULT NavigateTab(const RCPtr<LKeyParam>&) override
    {
        Record(L"NavigateTab");
        return 0;
    }
    LGlobalHotKeyManager* GetShortcutManager() const override { return mShortcuts; }
    LNotificationDistributor* GetNotificationSource() override { return mSource; }
    HRESULT SetTitle(const String& title) override
    {
        Record(L"SetTitle " + Text(title));
        return 0;
    }
    HWND GetWindowHandle() const override { return nullptr; }

    // Puts the window's name first so that several windows can share one log: a window named
    // "main" writes "main EndModal 2".
    void Record(const std::wstring& call) { mLog->push_back(mName + L" " + call); }

    CallLog* mLog;
    std::wstring mName;
    bool mActive = false;
    bool mStillWaiting = false;
    HCURSOR mCursor = nullptr;
    RectT<long> mScreenRect{10, 20, 300, 200};
    // The right button, in the bits of GetMouseButtons, so the default answer differs from "no
    // button held".
    uint32_t mButtons = 0x4;
    uint32_t mModifiers = 0;
    LControl* mFocus = nullptr;
    LControl* mLastFocus = nullptr;
    LControl* mCapture = nullptr;
    LControl* mHit = nullptr;
    // The control the window shows as its top control; none by default.
    LControl* mTopControl = nullptr;
    LGlobalHotKeyManager* mShortcuts = nullptr;
    // The window's notification source (its "NID_IDLE"); a test may put another in its place.
    RCPtr<LNotificationDistributor> mOwnSource{new LNotificationDistributor()};
    // Must stay declared after mOwnSource, since members are initialized in declaration order.
    // This raw pointer keeps nothing alive, so a test that puts another distributor here has to
    // hold it itself.
    LNotificationDistributor* mSource = mOwnSource.Get();
};

// A status bar as the skin's status bar control behaves: a posted text waits in the bar's own queue
// until that is drained; an immediate text delivers the waiting ones first, then shows itself.
class QueuedStatusBar : public IStatusBar
{
public:
    HRESULT SetText(const String& text) override
    {
        // Emptying the queue first means no older text is left to come back: after PostText "a"
        // and SetText "b", mShown is "b" and a later Drain changes nothing.
        Drain();
        mShown = Text(text);
        return 0;
    }
    HRESULT PostText(const String& text) override
    {
        mWaiting.push_back(Text(text));
        return 0;
    }
    String GetDefaultText() const override { return L"Ready"; }
    // What the UI thread does when it drains the bar's queue.
    void Drain()
    {
        // Each text overwrites the one before, so the newest stays visible; with an empty queue
        // mShown keeps its value.
        for (const std::wstring& text : mWaiting)
            mShown = text;
        mWaiting.clear();
    }

    std::wstring mShown;
    std::vector<std::wstring> mWaiting;
};

// Counts the Initialize calls so that a test can check how often the clipboard is set up. It holds
// no data: reading gives null, writing gives E_NOTIMPL, and no edit command is enabled.
class CountingClipboard : public IClipboard
{
public:
    HRESULT Initialize() override
    {
        ++mInitializeCalls;
        return 0;
    }
    ConstRCPtr<LRefCountedObject> GetData() override { return nullptr; }
    HRESULT SetData(const ConstRCPtr<LRefCountedObject>&) override { return E_NOTIMPL; }
    bool IsEditCommandEnabled(int) override { return false; }
    int mInitializeCalls = 0;
};

// A receiver that hands every notification to a function.
class LambdaReceiver : public LNotificationReceiver
{
public:
    // The function must not be empty, because ProcessNotification calls it unchecked and an empty
    // std::function throws std::bad_function_call.
    explicit LambdaReceiver(std::function<void(const ConstRCPtr<LNotification>&)> onNotification)
        : mOnNotification(std::move(onNotification))
    {
    }
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>&,
                                const ConstRCPtr<LNotification>& notification) override
    {
        mOnNotification(notification);
        return 0;
    }
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>&, const wchar_t*) override { return 0; }

private:
    std::function<void(const ConstRCPtr<LNotification>&)> mOnNotification;
};

// Settings kept in memory: the integer reads and writes the application makes.
class MemorySettings : public IPellarnox
{
public:
    HRESULT Load(const String&) override { return E_NOTIMPL; }
    HRESULT Unload() override { return E_NOTIMPL; }
    HRESULT OpenIniFile(const String&, const String&, const String&, int32_t&) override { return E_NOTIMPL; }
    HRESULT WriteIniFile(int32_t) override { return E_NOTIMPL; }
    bool DoesNodeExist(int32_t, const String&) override { return false; }
    HRESULT CloseIniFile(int32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT GetIniValueInt(int32_t handle, const String& key, int32_t defaultValue, int32_t& value) override
    {
        // The default is stored before the search, so value is usable even when the key is missing
        // and E_FAIL is returned.
        value = defaultValue;
        auto found = mValues.find(Text(key));
        if (found == mValues.end())
            return E_FAIL;
        value = found->second;
        return 0;
    }
    HRESULT SetIniValueInt(int32_t handle, const String& key, int32_t value) override
    {
        // Adds the key or overwrites it. The handle plays no part, so a value written through one
        // handle is read back through any other.
        mValues[Text(key)] = value;
        return 0;
    }
    HRESULT GetIniValueStr(int32_t, const String&, const String&, String&) override { return E_NOTIMPL; }
    HRESULT SetIniValueStr(int32_t, const String&, const String&) override { return E_NOTIMPL; }
    HRESULT GetKeyCount(int32_t, const String&, int32_t&) override { return E_NOTIMPL; }
    HRESULT GetKeyNameAt(int32_t, const String&, int32_t, String&) override { return E_NOTIMPL; }
    HRESULT GetArrayCount(int32_t, const String&, int32_t&) override { return E_NOTIMPL; }
    HRESULT SetArrayCount(int32_t, const String&, int32_t) override { return E_NOTIMPL; }
    HRESULT GetArrayItemAt(int32_t, const String&, int32_t, String&) override { return E_NOTIMPL; }
    HRESULT SetArrayItemAt(int32_t, const String&, int32_t, const String&) override { return E_NOTIMPL; }
    HRESULT RemoveArrayItemAt(int32_t, const String&, int32_t) override { return E_NOTIMPL; }

    std::map<std::wstring, int32_t> mValues;
};

// The settings handle the test application gives for the user settings file.
constexpr int32_t UserSettingsHandle = 7;

// An application whose host operations answer from the fixtures above; its message loop is the
// host's, and an accepted exit request ends it.
class TestApplication : public LFrameworkApp
{
public:
    // factory: a FakeControlFactory, or a real one where controls look up their string tables.
    // frameworkTable: the "Framework" string table; null gives one with the start-up error texts.
    TestApplication(const RCPtr<IControlFactory>& factory, CallLog* log,
                    const RCPtr<IClipboard>& clipboard = nullptr,
                    const RCPtr<IStringTable>& frameworkTable = nullptr)
        : LFrameworkApp(factory,
                        frameworkTable
                            ? frameworkTable
                            : RCPtr<IStringTable>(new TableOf({{L"STARTUP_ERROR", L"Start-up failed."},
                                                               {L"STARTUP_ERROR_CAPTION", L"Error"}})),
                        StringA("editor.exe"), clipboard),
          mLog(log)
    {
    }

    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        // The base class goes first, so its own handling of an exit request is finished before the
        // loop is told to end. Its result is dropped; this override returns 0.
        LFrameworkApp::ProcessNotification(source, notification);
        if (notification->mID == InternNotificationName(NID_APP_EXIT_REQ))
        {
            mLog->push_back(L"exit request");
            // This only posts the quit message. If no loop is running yet, the message waits in
            // the thread's queue and ends the next loop that starts.
            QuitMessageLoop(0);
        }
        return 0;
    }
    void GetCompanyName(String& text) override { text = L"Quorel"; }
    void GetProductName(String& text) override { text = L"Kestro Editor"; }
    void GetProductVersion(String& text) override { text = L"1.0.0"; }
    void GetSettingsVersion(String& text) override { text = L"1_0_0"; }
    void GetProductTitle(String& text) override { text = L"Kestro Editor"; }
    void GetMainControlName(String& text) override { text = L"mainControl"; }
    HCURSOR LoadCursorByName(const String& name) override { return nullptr; }
    RCPtr<IStatusBar> GetStatusBar() override { return mStatusBar; }
    LANGID GetLanguageId() override { return 0x0409; }
    HRESULT GetSystemFont(FontDescription& font) override
    {
        // Face and size are filled in even when mSystemFontResult is a failure code; style is left
        // as the caller had it.
        font.face = L"DejaVu Sans";
        font.size = 9;
        return mSystemFontResult;
    }
    RectT<long> GetWorkArea() override { return {0, 0, 1024, 768}; }
    String GetFolder(int) override { return String(); }
    double GetElapsedSeconds() override { return 0; }
    uint32_t GetMilliseconds() override { return 0; }
    HRESULT GetSystemTime(SYSTEMTIME&) override { return 0; }
    HRESULT GetKeyState(int virtualKey, bool& down, bool& toggled) override
    {
        // Presence in the map decides, not the mapped bool, so a key is released by erasing its
        // entry.
        down = mKeysDown.count(virtualKey) != 0;
        toggled = false;
        return 0;
    }
    int ShowMessageBox(const String& text, const String& caption, UINT flags) override
    {
        // No box appears, so tests never block here. The answer is IDOK whatever buttons the flags
        // ask for.
        mLog->push_back(L"box " + Text(caption) + L": " + Text(text));
        return IDOK;
    }
    IPellarnox* GetPellarnox() override { return mSettings; }
    int32_t GetIniFile(int kind) override
    {
        // Without mSettings even the user settings kind gets 0, in step with the null that
        // GetPellarnox then returns.
        return kind == UserSettingsIniFile && mSettings ? UserSettingsHandle : 0;
    }
    void CreateControlByName(RCPtr<LControl>&, const String&) override {}
    int RunModalDialog(LControl*, const RectT<long>&) override { return E_FAIL; }
    void CreateModelessRootWindow(LControl*, const RectT<long>&) override {}
    int ShowMouseCursor(bool) override { return 0; }
    HRESULT SetCursorScreenPos(long, long) override { return 0; }
    int GetRendererType() override { return 1; }
    LRESULT OnPowerBroadcast(WPARAM, LPARAM) override { return 1; }
    HRESULT CreateMainWindow(int) override { return E_NOTIMPL; }
    void RunMessageLoop() override
    {
        // Runs before the first message is taken. If it throws, neither the loop nor mAfterLoop
        // runs, which lets a test exercise a failing loop.
        if (mLoopFailure)
            mLoopFailure();
        // The NB:: is needed because this member hides the free function of the same name.
        NB::RunMessageLoop(*this);
        if (mAfterLoop)
            mAfterLoop();
    }

    CallLog* mLog;
    // Borrowed: the test owns the settings object and must keep it alive while the application may
    // use it.
    IPellarnox* mSettings = nullptr;
    RCPtr<IStatusBar> mStatusBar;
    HRESULT mSystemFontResult = 0;
    std::map<int, bool> mKeysDown;
    // Run inside RunMessageLoop, before and after the host's loop.
    std::function<void()> mLoopFailure;
    std::function<void()> mAfterLoop;
};

} // namespace NBTest
