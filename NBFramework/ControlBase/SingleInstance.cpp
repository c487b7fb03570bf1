#include "NBFramework/ControlBase/SingleInstance.h"

#include "NBFramework/ControlBase/OSWindow.h"

namespace NB
{

namespace
{

constexpr wchar_t kMutexSuffix[] = L"Prevent";

} // namespace

String LSingleInstance::MutexName(const String& windowClassName)
{
    return windowClassName + String(kMutexSuffix);
}

std::vector<char> LSingleInstance::EncodeCommandLine(const String& commandLine)
{
    const StringA text = commandLine.ToUtf8();
    if (text.IsEmpty())
        return {};
    std::vector<char> bytes(text.GetData(), text.GetData() + text.GetLength());
    // The receiver reads up to the terminator, so it travels with the text.
    bytes.push_back('\0');
    return bytes;
}

LSingleInstance::LSingleInstance(const String& windowClassName, DWORD firstWindowWaitMs)
    : mWindowClassName(windowClassName), mFirstWindowWaitMs(firstWindowWaitMs)
{
}

bool LSingleInstance::CreateMutexFirst()
{
    // Our own handle of a mutex that another instance made would keep the name alive after that
    // instance ends: it is given up before asking again.
    if (mMutex != nullptr)
        CloseHandle(mMutex);
    mMutex = CreateMutexW(nullptr, TRUE, MutexName(mWindowClassName).GetData());
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // Only the name matters; nobody waits on the mutex itself.
    if (mMutex != nullptr)
        ReleaseMutex(mMutex);
    return !existed;
}

LSingleInstance::Outcome LSingleInstance::Claim(const String& commandLine)
{
    const DWORD started = GetTickCount();
    for (;;)
    {
        if (CreateMutexFirst())
            return Outcome::First;
        if (HWND firstWindow = FindWindowW(mWindowClassName.GetData(), nullptr))
        {
            HandOver(firstWindow, commandLine);
            return Outcome::HandedOver;
        }
        // The first instance is still starting (or stopping): its window is looked for again.
        if (GetTickCount() - started >= mFirstWindowWaitMs)
            return Outcome::FirstSilent;
        Sleep(kFirstWindowPollMs);
    }
}

void LSingleInstance::HandOver(HWND firstWindow, const String& commandLine)
{
    const HWND popup = GetLastActivePopup(firstWindow);
    BringWindowToTop(firstWindow);
    if (IsIconic(firstWindow))
        ShowWindow(firstWindow, SW_RESTORE);
    if (popup != nullptr && popup != firstWindow)
        BringWindowToTop(popup);
    std::vector<char> bytes = EncodeCommandLine(commandLine);
    if (bytes.empty())
        return;
    COPYDATASTRUCT block{OSWindow::kCommandLineCopyCode, static_cast<DWORD>(bytes.size()), bytes.data()};
    SendMessageW(firstWindow, WM_COPYDATA, OSWindow::kCommandLineCopyCode, reinterpret_cast<LPARAM>(&block));
}

} // namespace NB
