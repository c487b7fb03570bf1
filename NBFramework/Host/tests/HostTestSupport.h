#pragma once
// A host window for the tests: it records the messages its table handled, answers a few test
// messages, and owns itself the way the program's windows do (deleted at its window's end).

#include "NBFramework/Host/HostMessages.h"
#include "NBFramework/Host/HostWindow.h"
#include "NBFramework/Host/MessageTable.h"
#include "NBFramework/Host/WindowClass.h"

#include <functional>
#include <vector>

namespace NBTest
{

constexpr UINT kAnswerMessage = WM_APP + 1;
constexpr UINT kDefaultAfterMessage = WM_APP + 2;
constexpr UINT kEndModalMessage = WM_APP + 3;
constexpr wchar_t kTestClass[] = L"NBHostTestWindow";

class RecordingWindow : public NB::LHostWindow
{
public:
    // Set to false when the object has gone (deleted in PostNcDestroy).
    explicit RecordingWindow(bool* alive) : mAlive(alive) { *mAlive = true; }
    ~RecordingWindow() override { *mAlive = false; }

    bool Create(DWORD style = WS_OVERLAPPEDWINDOW)
    {
        NB::RegisterNamedWindowClass(kTestClass,
                                     NB::WindowClassStyle{CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)});
        return CreateEx(0, kTestClass, L"host test", style, RECT{10, 10, 310, 210}, nullptr);
    }

    std::vector<UINT> mHandled;
    std::vector<LPARAM> mIdleCounts;
    int mNcDestroyCount = 0;
    // Called on every WM_KICKIDLE; returns what the window answers.
    std::function<bool(LPARAM)> mOnIdle = [](LPARAM) { return false; };

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        return NB::DispatchMessageTable(*this, kTable, message, wParam, lParam, result);
    }
    void PostNcDestroy() override
    {
        ++mNcDestroyCount;
        delete this;
    }

private:
    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM)
    {
        mHandled.push_back(WM_GETMINMAXINFO);
        return Default();
    }
    LRESULT OnAnswer(UINT, WPARAM wParam, LPARAM)
    {
        mHandled.push_back(kAnswerMessage);
        return static_cast<LRESULT>(wParam) * 2;
    }
    LRESULT OnDefaultAfter(UINT, WPARAM, LPARAM)
    {
        mHandled.push_back(kDefaultAfterMessage);
        // An application message has no default processing: DefWindowProc answers 0.
        return Default() + 7;
    }
    LRESULT OnEndModal(UINT, WPARAM wParam, LPARAM)
    {
        EndModalLoop(static_cast<int>(wParam));
        return 0;
    }
    LRESULT OnKickIdle(UINT, WPARAM, LPARAM count)
    {
        mIdleCounts.push_back(count);
        return mOnIdle(count) ? 1 : 0;
    }

    static constexpr NB::MessageTableEntry<RecordingWindow> kTable[] = {
        {WM_GETMINMAXINFO, &RecordingWindow::OnGetMinMaxInfo},
        {kAnswerMessage, &RecordingWindow::OnAnswer},
        {kDefaultAfterMessage, &RecordingWindow::OnDefaultAfter},
        {kEndModalMessage, &RecordingWindow::OnEndModal},
        {NB::WM_KICKIDLE, &RecordingWindow::OnKickIdle},
    };

    bool* mAlive;
};

// Empties this thread's message queue (a quit message included) so that each test starts clean.
inline void DrainThreadQueue()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message != WM_QUIT)
            DispatchMessageW(&message);
    }
}

} // namespace NBTest
