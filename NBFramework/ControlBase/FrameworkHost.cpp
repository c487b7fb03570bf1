#include "NBFramework/ControlBase/FrameworkHost.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Application/Version.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/ControlBase/SingleInstance.h"
#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <commctrl.h>
#include <ole2.h>

#include <new>

namespace NB
{

namespace
{

LFrameworkHost* sHost = nullptr;

// The resource prefix: the string tables and skins are the program's own resources.
constexpr wchar_t kResourceBasePath[] = L"::";
// Idle passes after a message: pass 0 delivers NID_IDLE, the next two deliver what it posted.
constexpr long kLastIdlePass = 2;
// The profile's application key is the program's file name, as the host of the original kind named
// it: it does not change when the product is renamed in the version block.
String ProgramFileStem() { return RemoveFileExtension(GetFileName(GetModuleFilePath(nullptr))); }

} // namespace

LFrameworkHost::LFrameworkHost() : LHostApplication(ProgramFileStem()) { sHost = this; }

LFrameworkHost::~LFrameworkHost()
{
    if (sHost == this)
        sHost = nullptr;
}

LFrameworkHost* LFrameworkHost::Get() { return sHost; }

int LFrameworkHost::Main(HINSTANCE instance, int language)
{
    mLanguage = language == kUserDefaultLanguage ? static_cast<int>(GetUserDefaultLCID() & 0xFFFF) : language;
    RunPhases();
    if (mOleStarted)
        OleUninitialize();
    mOleStarted = false;
    if (mGdiplusToken != 0)
        Gdiplus::GdiplusShutdown(mGdiplusToken);
    mGdiplusToken = 0;
    mFrameworkStringTable.Reset();
    mControlFactory.Reset();
    return mExitCode;
}

bool LFrameworkHost::InitApplication()
{
    try
    {
        return StartFramework();
    }
    catch (...)
    {
        // The exception's text is for developers; the user learns that start-up failed.
        SetExitCode(kExitStartupFailed);
        ShowStartupError(String());
        return false;
    }
}

bool LFrameworkHost::StartFramework()
{
    // Nothing can be drawn without GDI+: a failure here would crash the first paint instead.
    if (Gdiplus::GdiplusStartup(&mGdiplusToken, &mGdiplusStartupInput, nullptr) != Gdiplus::Ok)
        NB_THROW_RUNTIME("GDI+ did not start.");
    const Version version(nullptr);
    mCompanyName = version.GetCompanyName();
    mControlFactory = LControlFactory::Create(version.GetProductName());
    if (!mControlFactory)
        throw std::bad_alloc();
    NB_THROW_IF_FAILED(mControlFactory->LoadStringTablesAndSkins(kResourceBasePath, mLanguage));
    mFrameworkStringTable = mControlFactory->GetFrameworkStringTable();

    LSingleInstance instance(OSWindow::kMainWindowClassName);
    switch (instance.Claim(String(GetCommandLineW())))
    {
    case LSingleInstance::Outcome::First:
        return true;
    case LSingleInstance::Outcome::HandedOver:
        mIsFirstInstance = false;
        return false;
    case LSingleInstance::Outcome::FirstSilent:
        mIsFirstInstance = false;
        SetExitCode(kExitOtherInstanceSilent);
        return false;
    }
    return false;
}

bool LFrameworkHost::InitInstance()
{
    InitCommonControls();
    ApplyDebugConsoleOption(ParseDebugConsoleOption(String(GetCommandLineW()).ToUtf8().GetData()));
    mOleStarted = SUCCEEDED(OleInitialize(nullptr));
    if (!mOleStarted)
    {
        SetExitCode(kExitStartupFailed);
        ShowStartupError(String());
        return false;
    }
    SetRegistryKey(mCompanyName);
    return true;
}

bool LFrameworkHost::OnIdle(long count)
{
    // This loop's thread is the one the engine's workers wake after a post.
    LNotificationCenterManager::SetDrainingThread(GetCurrentThreadId());
    LFrameworkApp* application = LFrameworkApp::GetApplication();
    if (application == nullptr || application->IsExitRequested())
        return false;
    return application->DrainNotificationQueues(count == 0) && count < kLastIdlePass;
}

void LFrameworkHost::ShowStartupError(const String& detail)
{
    String text(kStartupErrorText);
    String caption(kStartupErrorCaption);
    if (mFrameworkStringTable)
    {
        const RCPtr<IStringTable> table(mFrameworkStringTable.Get());
        const String localText = LookupText(table, kStartupErrorKey);
        const String localCaption = LookupText(table, kStartupErrorCaptionKey);
        if (!localText.IsEmpty())
            text = localText;
        if (!localCaption.IsEmpty())
            caption = localCaption;
    }
    if (!detail.IsEmpty())
        text += String(L"\n\n") + detail;
    ShowErrorBox(text, caption);
}

void LFrameworkHost::ShowErrorBox(const String& text, const String& caption)
{
    MessageBoxW(nullptr, text.GetData(), caption.GetData(), MB_ICONERROR);
}

int FrameworkWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand,
                     int language)
{
    LFrameworkHost* host = LFrameworkHost::Get();
    return host != nullptr ? host->Main(instance, language) : kExitStartupFailed;
}

} // namespace NB
