// The host's run of an application: what ends the program cleanly, what is shown as a start-up error
// (never a crash), that the application is shut down whatever happened, the exit codes, and the idle
// passes that drain the notification queues. The application is a test one whose start-up and main
// window answer as each case sets; the real program's start is the editor's start test.

#include "NBFramework/ControlBase/MFCFrameworkApp.h"

#include "NBFramework/Application/tests/ApplicationTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace NB;
using namespace NBTest;

namespace
{

CallLog* sLog = nullptr;

// The application the host makes: every step it is asked for is logged.
class HostedApplication : public TestApplication
{
public:
    // The host's T::Create: the object the test prepared.
    static RCPtr<HostedApplication> Create(const RCPtr<IControlFactory>&, const RCPtr<IStringTable>&,
                                           const wchar_t* commandLine)
    {
        sLog->push_back(L"create");
        return sNext;
    }
    static RCPtr<HostedApplication> sNext;

    HostedApplication() : TestApplication(RCPtr<IControlFactory>(new FakeControlFactory(sLog, 1)), sLog) {}

    void SetLanguageId(LANGID language) { mLog->push_back(L"language " + std::to_wstring(language)); }
    HRESULT RunApplicationStartup() override
    {
        mLog->push_back(L"startup");
        if (mStartupThrows)
            throw std::runtime_error("The skin could not be read.");
        return mStartupResult;
    }
    HRESULT CreateMainWindow(int rendererType) override
    {
        mLog->push_back(L"main window " + std::to_wstring(rendererType));
        return mMainWindowResult;
    }
    HWND GetMainWindowHandle() const { return nullptr; }
    HRESULT RunApplicationShutdown() override
    {
        mLog->push_back(L"shutdown");
        return 0;
    }

    HRESULT mStartupResult = 0;
    bool mStartupThrows = false;
    HRESULT mMainWindowResult = E_NOTIMPL;
};

RCPtr<HostedApplication> HostedApplication::sNext;

// The host with its error box recorded.
class RecordingHost : public MFCFrameworkApp<HostedApplication>
{
protected:
    void ShowErrorBox(const String& text, const String& caption) override
    {
        sLog->push_back(L"box " + Text(caption) + L": " + Text(text));
    }
};

class MFCFrameworkAppTest : public ::testing::Test
{
protected:
    void SetUp() override { sLog = &mLog; }
    void TearDown() override
    {
        HostedApplication::sNext.Reset();
        sLog = nullptr;
    }

    CallLog mLog;
};

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

TEST_F(MFCFrameworkAppTest, EndsCleanlyOrShowsTheFailureAndAlwaysShutsDown)
{
    const struct
    {
        const char* name;
        uint32_t startupResult;
        bool startupThrows;
        int exitCode;
        // The box's text holds these; null: no box.
        const wchar_t* boxParts[2];
    } cases[] = {
        {"no module", 0x8000A000, false, kExitNoModule, {nullptr, nullptr}},
        {"another clean-exit code", 0x8000A020, false, kExitNoModule, {nullptr, nullptr}},
        {"start-up failed", 0x80004005, false, kExitRunFailed, {L"NBRESULT = 80004005", L">::Run"}},
        {"start-up threw", 0, true, kExitRunFailed, {L"The skin could not be read.", nullptr}},
        {"main window not made", 0, false, kExitRunFailed, {L"NBRESULT = 80004001", L">::Run"}},
    };
    for (const auto& c : cases)
    {
        mLog.clear();
        // One application at a time: the last case's goes before the next is made.
        HostedApplication::sNext.Reset();
        HostedApplication::sNext = RCPtr<HostedApplication>(new HostedApplication);
        HostedApplication::sNext->mStartupResult = static_cast<HRESULT>(c.startupResult);
        HostedApplication::sNext->mStartupThrows = c.startupThrows;
        RecordingHost host;
        EXPECT_EQ(host.Run(), 1) << c.name;
        EXPECT_EQ(host.GetExitCode(), c.exitCode) << c.name;

        ASSERT_GE(mLog.size(), 4u) << c.name;
        EXPECT_EQ(mLog[0], L"create") << c.name;
        EXPECT_EQ(mLog[2], L"startup") << c.name;
        EXPECT_EQ(mLog.back(), L"shutdown") << c.name << ": after a failure too";
        std::wstring box;
        for (const std::wstring& line : mLog)
        {
            if (line.rfind(L"box ", 0) == 0)
                box = line;
        }
        if (c.boxParts[0] == nullptr)
        {
            EXPECT_TRUE(box.empty()) << c.name << ": the engine told the user already";
            continue;
        }
        EXPECT_TRUE(Contains(box, LFrameworkHost::kStartupErrorText)) << c.name;
        for (const wchar_t* part : c.boxParts)
            EXPECT_TRUE(part == nullptr || Contains(box, part))
                << c.name << ": " << std::string(box.begin(), box.end());
    }
}

TEST_F(MFCFrameworkAppTest, IdlePassesDrainAtMostThreeTimesAfterAMessage)
{
    HostedApplication::sNext = RCPtr<HostedApplication>(new HostedApplication);
    RCPtr<FakeRootWindow> main(new FakeRootWindow(&mLog, L"main"));
    HostedApplication::sNext->AddRootWindow(main);
    RecordingHost host;

    main->mStillWaiting = true;
    EXPECT_TRUE(host.OnIdle(0));
    EXPECT_TRUE(host.OnIdle(1));
    EXPECT_FALSE(host.OnIdle(2)) << "the third pass is the last";
    const CallLog expected = {L"main ProcessNotifications with idle", L"main ProcessNotifications",
                              L"main ProcessNotifications"};
    EXPECT_EQ(mLog, expected);

    mLog.clear();
    main->mStillWaiting = false;
    EXPECT_FALSE(host.OnIdle(0)) << "nothing left waiting";
    EXPECT_EQ(mLog, CallLog{L"main ProcessNotifications with idle"});

    mLog.clear();
    main->mStillWaiting = true;
    HostedApplication::sNext->LFrameworkApp::ProcessNotification(nullptr,
                                                                 LNotification::Create(NID_APP_EXIT_REQ));
    EXPECT_FALSE(host.OnIdle(0)) << "once the program is ending";
    EXPECT_TRUE(mLog.empty());
}

} // namespace
