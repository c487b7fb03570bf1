// The device view: the two modes with the mode dialog and "LastMode", the menu's enabled and
// checked items, the module's and drives' presence with its boxes and status texts, the scanning
// text, and the other menu commands. The view is built by the real control factory from a small
// skin of the test's own; its answers from the engine and the shell are the test's.

#include "Panel/UI/DeviceView/DeviceView.h"

#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/tests/FixedWidthMeasurement.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/StatusBar.h"
#include "NBFramework/Controls/TabControl.h"
#include "NBFramework/Notification/Notification.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/DeviceLink/KestroDevice.h"
#include "Panel/Engine/EngineNotifications.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "Panel/UI/DeviceView/StatusView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace NB;
using NBTest::CallLog;
using NBTest::Text;

namespace
{

// The view with the engine's and the shell's answers set by the test.
class LTestDeviceView : public LDeviceView
{
public:
    using LDeviceView::LDeviceView;

    // Replaces the reading the view would take from the engine, so a report makes the view compare
    // against whatever mPresence holds at that moment. A test has to set mPresence before it
    // delivers the report.
    PresenceReadings ReadPresence() override { return mPresence; }
    bool HasUnsavedChanges() override { return mModified; }
    bool AreAllFoldersScanned() override { return mAllScanned; }
    HRESULT OpenDocument(const String& address) override
    {
        // mLog is dereferenced without a check, so a view must have been given its log before a
        // command can reach this. Open() does that straight after the view is built.
        mLog->push_back(L"open " + Text(address));
        return mOpenResult;
    }

    // The order is MIDI port, user drive, internal drive, the same order DrivesChange() fills in.
    // All three start as present, so a first report with untouched readings is no change and shows
    // no box.
    PresenceReadings mPresence{true, true, true};
    bool mModified = false;
    bool mAllScanned = false;
    // Zero stands for success. With E_FAIL the view's user guide command goes on to show its
    // failure box.
    HRESULT mOpenResult = 0;
    CallLog* mLog = nullptr;
};

// The user settings file in memory, with its string keys.
class StringSettings : public NBTest::MemorySettings
{
public:
    HRESULT GetIniValueStr(int32_t, const String& key, const String& defaultText, String& value) override
    {
        // The default is written before the lookup, so a caller that ignores the E_FAIL for a
        // missing key still finds the default text in value. The first parameter is ignored: keys
        // are told apart by name alone.
        value = defaultText;
        const auto found = mTexts.find(Text(key));
        if (found == mTexts.end())
            return E_FAIL;
        value = found->second.c_str();
        return 0;
    }
    HRESULT SetIniValueStr(int32_t, const String& key, const String& value) override
    {
        // Inserts the key or overwrites it, so mTexts holds the last value written. Tests read and
        // seed this map directly instead of going through the interface.
        mTexts[Text(key)] = Text(value);
        return 0;
    }

    std::map<std::wstring, std::wstring> mTexts;
};

// The application's message boxes and dialogs, recorded; each dialog answers mDialogAnswer.
class DeviceViewApplication : public NBTest::TestApplication
{
public:
    // The framework string table is read from the factory here, so the factory must have loaded
    // its string tables before the application is constructed.
    DeviceViewApplication(const RCPtr<LControlFactory>& factory, CallLog* log)
        : NBTest::TestApplication(factory, log, nullptr, factory->GetFrameworkStringTable()),
          mFactory(factory)
    {
    }

    // The framework's part only: the test's message loop is not to be ended.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        return LFrameworkApp::ProcessNotification(source, notification);
    }
    int ShowMessageBox(const String& text, const String& caption, UINT flags) override
    {
        // The entry is "box", the flags in decimal, the caption, a colon and the text. The flags
        // are the Windows message box constants: 0 is MB_OK, 4 is MB_YESNO, 16 is MB_ICONERROR and
        // 48 is MB_ICONEXCLAMATION. A Yes/No question captioned "New Kit" is therefore logged as
        // "box 4 New Kit: Lose the kit?".
        mLog->push_back(L"box " + std::to_wstring(flags) + L" " + Text(caption) + L": " + Text(text));
        return mBoxAnswer;
    }
    void CreateControlByName(RCPtr<LControl>& control, const String& name) override
    {
        // Builds the control from the factory that holds the test skin, with no parent, so a
        // dialog can be created by a name such as "dialogAbout" that stands beside "host" in the
        // skin.
        mFactory->CreateControlByName(control, name, nullptr);
    }
    int RunModalDialog(LControl* control, const RectT<long>&) override
    {
        // The name is logged before the answer is worked out, so a cancelled dialog leaves the
        // same entry as an accepted one. No message loop runs: mOnDialog acts on the finished
        // control at once, and its return value becomes the dialog's result.
        mLog->push_back(L"dialog " + Text(control->GetName()));
        return mOnDialog ? mOnDialog(*control) : mDialogAnswer;
    }

    RCPtr<LControlFactory> mFactory;
    int mDialogAnswer = IDYES;
    // IDOK suits the plain notice boxes. Tests that meet a Yes/No box set IDYES or IDNO
    // themselves.
    int mBoxAnswer = IDOK;
    // What the user does in a dialog, and the dialog's result; mDialogAnswer when not set.
    std::function<int(LControl&)> mOnDialog;
};

// The names in this skin are what the fixture and the view look up, so renaming one breaks the
// lookups. Each mode's name occurs twice, as a button in buttonHolder and as a page in pageHolder,
// with matching LayoutOrder values. The buttons have no size and their holder is hidden, so tests
// switch pages by command or through SelectTab(). The pages are plain panels, which the test of
// GetKit() and GetInstrument() relies on.
const char* const kSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Skins>
  <Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
    <SubControl Class="Framework.Panel" Name="host" XSizeAbs="400" YSizeAbs="300">
      <SubControl Class="Framework.MainMenu" Name="mainMenu" XSizeAbs="400" YSizeAbs="20"/>
      <SubControl Class="Tessery.MainControl.DeviceView" Name="viewDevice" YPositionAbs="20" XSizeAbs="400" YSizeAbs="260">
        <SubControl Class="Framework.TabControl" Name="tabControl" XSizeAbs="400" YSizeAbs="260">
          <SubControl Class="Framework.Panel" Name="buttonHolder" XSizeAbs="0" YSizeAbs="0" IsVisible="False">
            <SubControl Class="Framework.Button" Name="kitPage" XSizeAbs="0" YSizeAbs="0" LayoutOrder="0"/>
            <SubControl Class="Framework.Button" Name="instrumentPage" XSizeAbs="0" YSizeAbs="0" LayoutOrder="1"/>
          </SubControl>
          <SubControl Class="Framework.Panel" Name="pageHolder" XSizeAbs="400" YSizeAbs="260">
            <SubControl Class="Framework.Panel" Name="kitPage" XSizeAbs="400" YSizeAbs="260" LayoutOrder="0"/>
            <SubControl Class="Framework.Panel" Name="instrumentPage" XSizeAbs="400" YSizeAbs="260" LayoutOrder="1"/>
          </SubControl>
        </SubControl>
      </SubControl>
      <SubControl Class="Framework.StatusBar" Name="statusBar" YPositionAbs="280" XSizeAbs="400" YSizeAbs="20">
        <SubControl Class="Framework.Label" Name="label1" XSizeAbs="400" YSizeAbs="20"/>
      </SubControl>
    </SubControl>
    <SubControl Class="Test.Dialog" Name="dialogChangeModes" XSizeAbs="380" YSizeAbs="150"/>
    <SubControl Class="Test.Dialog" Name="dialogAbout" XSizeAbs="550" YSizeAbs="267"/>
    <SubControl Class="Test.Dialog" Name="dialogNewInstrument" XSizeAbs="300" YSizeAbs="150">
      <SubControl Class="Framework.ComboBox" Name="instrumentTypeComboBox" XSizeAbs="160" YSizeAbs="24">
        <SubControl Class="Framework.ListBox" Name="listBox" XSizeAbs="160" YSizeAbs="60">
          <SubControl Class="Framework.ListBoxItem" Name="templateItem" XSizeAbs="160" YSizeAbs="20"/>
        </SubControl>
      </SubControl>
    </SubControl>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

// The application table's keys with texts of the test's own, so each text shows which key it came from.
const char* const kApplicationStrings = R"(<?xml version="1.0" encoding="UTF-16"?>
<Nimbrel_StringTable_Definitions>
  <Application Name="Tessery">
    <StringTable ID="|Tessery">
      <String ID="HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_TEXT"><Locale LCID="0x0009">No hardware</Locale></String>
      <String ID="HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_CAPTION"><Locale LCID="0x0009">Error</Locale></String>
      <String ID="DEVICE_DISCONNECTED_MESSAGEBOX_TEXT"><Locale LCID="0x0009">Gone</Locale></String>
      <String ID="DEVICE_DISCONNECTED_MESSAGEBOX_CAPTION"><Locale LCID="0x0009">Device Disconnected</Locale></String>
      <String ID="DEVICE_RECONNECTED_MESSAGEBOX_TEXT"><Locale LCID="0x0009">Back</Locale></String>
      <String ID="DEVICE_RECONNECTED_MESSAGEBOX_CAPTION"><Locale LCID="0x0009">Device Reconnected</Locale></String>
      <String ID="URL_USER_GUIDE"><Locale LCID="0x0009">https://guide.example/kestro</Locale></String>
      <String ID="LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT"><Locale LCID="0x0009">No guide</Locale></String>
      <String ID="LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION"><Locale LCID="0x0009">Open User Guide Failed</Locale></String>
      <String ID="NEW_KIT_EDITOR_MESSAGE_BOX_TITLE"><Locale LCID="0x0009">New Kit</Locale></String>
      <String ID="NEW_KIT_EDITOR_MESSAGE_BOX_TEXT"><Locale LCID="0x0009">Lose the kit?</Locale></String>
      <String ID="NEW_INSTRUMENT_EDITOR_MESSAGE_BOX_TITLE"><Locale LCID="0x0009">New Instrument</Locale></String>
      <String ID="NEW_INSTRUMENT_EDITOR_MESSAGE_BOX_TEXT"><Locale LCID="0x0009">Lose the instrument?</Locale></String>
    </StringTable>
    <StringTable ID="Test.Dialog|instrumentTypeComboBox">
      <String ID="ITEM.00"><Locale LCID="0x0009">Single</Locale></String>
      <String ID="ITEM.01"><Locale LCID="0x0009">Hi-Hat Cymbal</Locale></String>
      <String ID="ITEM.02"><Locale LCID="0x0009">Hi-Hat Pedal</Locale></String>
    </StringTable>
    <StringTable ID="Framework.Panel|statusBar">
      <String ID="LABEL"><Locale LCID="0x0009">Ready</Locale></String>
    </StringTable>
  </Application>
</Nimbrel_StringTable_Definitions>
)";

const char* const kFrameworkStrings = R"(<?xml version="1.0" encoding="UTF-16"?>
<Nimbrel_StringTable_Definitions>
  <StringTable ID="Framework">
    <String ID="STARTUP_ERROR"><Locale LCID="0x0009">Start-up failed.</Locale></String>
  </StringTable>
</Nimbrel_StringTable_Definitions>
)";

// Composed as ShowMessageBox() logs it: flags 48, then the caption and the text from
// kApplicationStrings. A change to the log format or to those table entries must be repeated here.
constexpr wchar_t kDisconnectedBox[] = L"box 48 Device Disconnected: Gone";
constexpr wchar_t kReconnectedBox[] = L"box 48 Device Reconnected: Back";

// Sets up the factory, application and window for each test, but leaves building the controls to
// Open(). A test can therefore change the settings first, which matters because the view picks its
// starting mode from "LastMode" while it is being opened. Commands go through Choose(), engine
// reports through Report(), and the effects are read back from mLog, mSettings and the status bar.
class DeviceViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(kSkin, 0), 0) << Text(mFactory->GetLastErrorText());
        // Both tables declare UTF-16 in their XML header, so they have to be written to disk in
        // that encoding. The skin declares UTF-8 and is loaded straight from memory.
        mFolder.WriteUtf16(L"StringTables.xml", kApplicationStrings);
        mFolder.WriteUtf16(L"FrameworkStrings.xml", kFrameworkStrings);
        ASSERT_EQ(mFactory->LoadStringTables(mFolder.File(L"StringTables.xml"),
                                             mFolder.File(L"FrameworkStrings.xml"),
                                             LControlFactory::kEnglish),
                  0);
        // Binds the class name used in the skin to the test's view, so building "host" creates an
        // LTestDeviceView and the cast in Open() finds one.
        mFactory->RegisterControlCreateFunction(L"Tessery.MainControl.DeviceView",
                                                &CreateControl<LTestDeviceView>);
        mFactory->RegisterControlCreateFunction(L"Test.Dialog", &CreateControl<LDialog>);
        ASSERT_EQ(RegisterFrameworkControls(), 0);
        // Comes after LoadStringTables() because the constructor takes the framework string table
        // from the factory.
        mApp = RCPtr<DeviceViewApplication>(new DeviceViewApplication(mFactory, &mLog));
        ASSERT_EQ(mApp->RunApplicationStartup(), 0);
        // The application is given the address of a fixture member. Setting this pointer to null
        // is how tests play a program without a settings file.
        mApp->mSettings = &mSettings;
        mApp->AddRootWindow(RCPtr<IRootWindow>(mWindow));
        // Fixes text measurement for as long as the scope object exists, so it is in place before
        // Open() builds a control and is dropped only after Close() has taken them down.
        mMeasurement.reset(new NBTest::FixedWidthMeasurementScope);
    }

    void TearDown() override
    {
        // Undoes SetUp() in reverse: controls, measurement, window, application. Tests that call
        // Close() themselves are fine, since a second call finds empty references and a null
        // mHost. The application reference is released here rather than by member destruction,
        // because mSettings is declared after mApp and would be destroyed first.
        Close();
        mMeasurement.reset();
        mApp->RemoveRootWindow(RCPtr<IRootWindow>(mWindow));
        mApp->RunApplicationShutdown();
        mApp.Reset();
    }

    // Builds the window's controls, as the main window does at start-up.
    void Open()
    {
        mFactory->CreateControlByName(mHost, L"host", mWindow.Get());
        // A failed ASSERT in a helper returns from the helper only, so the test body goes on
        // running after Open() has reported the failure.
        ASSERT_TRUE(mHost);
        mView = RCPtr<LTestDeviceView>::CastFrom(mHost->GetSubControl(L"viewDevice"));
        ASSERT_TRUE(mView);
        // Must come before the first command, because OpenDocument() writes through this pointer.
        mView->mLog = &mLog;
        mStatusBar = RCPtr<LStatusBar>::CastFrom(mHost->GetSubControl(L"statusBar"));
        // The view reaches the status bar through the application, not through its parent control.
        // Tests that clear this reference after Open() therefore play a window without a status
        // bar.
        mApp->mStatusBar = mStatusBar;
        // Drops whatever was logged while the controls were built, so a test compares only what
        // its own commands caused. The settings are left alone.
        mLog.clear();
    }

    // Takes the window's controls down, as closing the window does.
    void Close()
    {
        // The references to the children, including the application's, are dropped before the host
        // is destroyed, so none of them keeps a destroyed control reachable.
        mView.Reset();
        mStatusBar.Reset();
        mApp->mStatusBar.Reset();
        if (mHost)
            mHost->Destroy();
        mHost.Reset();
    }

    // A menu command, raised on the window as the menu raises it.
    void Choose(const wchar_t* command)
    {
        // Notify() delivers directly, so the command has been carried out when Choose() returns
        // and tests can check its result at once. What the command itself posts to the application
        // centre still waits for a drain.
        mWindow->GetNotificationSource()->Notify(LNotification::Create(command, nullptr));
    }
    // An engine report, posted to the application centre and delivered when the UI thread drains it.
    void Report(const wchar_t* name, const ConstRCPtr<LRefCountedObject>& payload = nullptr)
    {
        // Posting only queues the report; nothing reaches the view until the drain on the next
        // line. Without that drain the checks after Report() would see the old state.
        GetApplicationNotificationCenter()->CreateAndPost(name, payload);
        mApp->DrainNotificationQueues(false);
    }
    // A folder monitor's report with these readings of the module.
    void DrivesChange(bool midi, bool user, bool internal)
    {
        // Set before the report is delivered, because the view takes its readings while it handles
        // the report. The readings stay in place for later reports.
        mView->mPresence = {midi, user, internal};
        Report(NID_DISK_MONITOR_STATE_CHANGE, MonitorChange());
    }
    ConstRCPtr<LRefCountedObject> MonitorChange()
    {
        // The monitor has to be non-null for the view to act on the report; the other two
        // arguments may be null. AReportWithoutAMonitorIsIgnored covers the case without a
        // monitor.
        return ConstRCPtr<LRefCountedObject>(new LDiskMonitorStateChangeData(mMonitor, nullptr, nullptr));
    }

    // The page visible in the page holder.
    std::wstring Shown() const
    {
        // Looks in pageHolder because buttonHolder has children of the same names. The kit page is
        // tested first, so a result of "instrumentPage" also proves that the kit page is hidden,
        // while "kitPage" says nothing about the other page.
        const RCPtr<LControl> pages = mView->GetSubControl(L"tabControl")->GetSubControl(L"pageHolder");
        for (const wchar_t* page : {L"kitPage", L"instrumentPage"})
            if (pages->GetSubControl(page)->IsVisible())
                return page;
        return L"none";
    }
    std::wstring SelectedTab() const
    {
        // What the tab control counts as selected, checked separately from Shown() because
        // selection and page visibility are two different states.
        return Text(RCPtr<LTabControl>::CastFrom(mView->GetSubControl(L"tabControl"))->GetSelectedTabName());
    }
    // The text in the label now. It can differ from StatusDefault(): in the presence test the
    // default changes to the user drive message while the label keeps the earlier one.
    std::wstring StatusShown() const { return Text(mStatusBar->GetSubControl(L"label1")->GetText()); }
    std::wstring StatusDefault() const { return Text(mStatusBar->GetDefaultText()); }

    // Shared by the application and the view, so boxes, dialogs and opened documents appear in the
    // order they happened.
    CallLog mLog;
    NBTest::ScratchFolder mFolder;
    RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Tessery");
    RCPtr<DeviceViewApplication> mApp;
    StringSettings mSettings;
    // The window's own calls (repaints) go to a log of their own.
    CallLog mWindowLog;
    RCPtr<NBTest::FakeRootWindow> mWindow{new NBTest::FakeRootWindow(&mWindowLog, L"main")};
    std::unique_ptr<NBTest::FixedWidthMeasurementScope> mMeasurement;
    RCPtr<LControl> mHost;
    RCPtr<LTestDeviceView> mView;
    RCPtr<LStatusBar> mStatusBar;
    RCPtr<LDiskMonitor> mMonitor{new LDiskMonitor()};
};

// The exit request the view posted, as the application centre's clients hear it.
class ExitListener
{
public:
    // The receiver's lambda holds the address of this object, so the listener must stay where it
    // was created until its destructor has unregistered it. Create it before the drain that
    // delivers the request, or the request is missed.
    ExitListener()
        : mReceiver(new NBTest::LambdaReceiver(
              [this](const ConstRCPtr<LNotification>& notification)
              {
                  if (notification->mID == InternNotificationName(NID_APP_EXIT_REQ))
                      ++mCount;
              }))
    {
        GetApplicationNotificationCenter()->RegisterClient(mReceiver, NID_APP_EXIT_REQ, 0);
    }
    ~ExitListener()
    {
        GetApplicationNotificationCenter()->UnregisterClient(mReceiver.Get(), NID_APP_EXIT_REQ);
    }

    // A count rather than a flag, so a test expecting 1 also fails when the request is posted
    // twice.
    int mCount = 0;

private:
    RCPtr<LNotificationReceiver> mReceiver;
};

} // namespace

// --- Modes and "LastMode" ---------------------------------------------------------------------------------

TEST_F(DeviceViewTest, StartsInTheModeStoredUnderLastMode)
{
    struct Case
    {
        const char* name;
        bool settingsOpen;
        const wchar_t* stored; // null: no key
        const wchar_t* shown;
    };
    // Only a stored name that matches a page is followed; a missing key, an unknown name or no
    // settings file all lead to the kit page. In the last row "instrumentPage" is still put into
    // the map, so showing the kit page proves the map was not consulted.
    const Case cases[] = {
        {"instrument stored", true, L"instrumentPage", L"instrumentPage"},
        {"kit stored", true, L"kitPage", L"kitPage"},
        {"no key", true, nullptr, L"kitPage"},
        {"a name that is no page", true, L"mixerPage", L"kitPage"},
        {"no settings file", false, L"instrumentPage", L"kitPage"},
    };
    for (const Case& c : cases)
    {
        // Without this the "no key" case would still find the "kitPage" left by the case before
        // it, and would pass without testing the default.
        mSettings.mTexts.clear();
        if (c.stored != nullptr)
            mSettings.mTexts[L"LastMode"] = c.stored;
        mApp->mSettings = c.settingsOpen ? &mSettings : nullptr;
        Open();
        EXPECT_EQ(SelectedTab(), c.shown) << c.name;
        EXPECT_EQ(Shown(), c.shown) << c.name;
        Close();
    }
}

TEST_F(DeviceViewTest, SwitchingModesStoresTheModeShown)
{
    Open();
    Choose(NID_INSTRUMENT_MODE_REQ);
    EXPECT_EQ(Shown(), L"instrumentPage");
    // Indexing the map creates an empty entry when the key is missing, so a mode that was not
    // stored shows up as a failed comparison.
    EXPECT_EQ(mSettings.mTexts[L"LastMode"], L"instrumentPage");
    Choose(NID_KIT_MODE_REQ);
    EXPECT_EQ(Shown(), L"kitPage");
    EXPECT_EQ(mSettings.mTexts[L"LastMode"], L"kitPage");
    EXPECT_EQ(mLog, CallLog{}); // nothing unsaved: no dialog
}

TEST_F(DeviceViewTest, WithoutASettingsFileTheModeIsNotStored)
{
    // Cleared before Open(), so neither the start nor the switch has a settings file. The page
    // must still change; only the storing falls away.
    mApp->mSettings = nullptr;
    Open();
    Choose(NID_INSTRUMENT_MODE_REQ);
    EXPECT_EQ(Shown(), L"instrumentPage");
    EXPECT_TRUE(mSettings.mTexts.empty());
}

TEST_F(DeviceViewTest, UnsavedChangesAskBeforeTheModeChanges)
{
    struct Case
    {
        const char* name;
        const wchar_t* from;
        const wchar_t* command;
        int answer;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"to instrument, yes", L"kitPage", NID_INSTRUMENT_MODE_REQ, IDYES, L"instrumentPage"},
        {"to instrument, no", L"kitPage", NID_INSTRUMENT_MODE_REQ, IDNO, L"kitPage"},
        {"to kit, yes", L"instrumentPage", NID_KIT_MODE_REQ, IDYES, L"kitPage"},
        {"to kit, no", L"instrumentPage", NID_KIT_MODE_REQ, IDNO, L"instrumentPage"},
        {"to kit, closed", L"instrumentPage", NID_KIT_MODE_REQ, IDCANCEL, L"instrumentPage"},
    };
    Open();
    // Set once for all cases: even after a Yes the view goes on asking, because it queries this
    // flag on each change of mode.
    mView->mModified = true;
    for (const Case& c : cases)
    {
        // Emptied so that the value checked below was written during this case and is not left
        // from the previous one. The check does not tell whether SelectTab() or the command wrote
        // it, only that the stored mode matches the page shown.
        mSettings.mTexts[L"LastMode"] = L"";
        RCPtr<LTabControl>::CastFrom(mView->GetSubControl(L"tabControl"))->SelectTab(c.from);
        // Cleared after SelectTab(), so the single dialog entry expected below belongs to the
        // command.
        mLog.clear();
        mApp->mDialogAnswer = c.answer;
        Choose(c.command);
        EXPECT_EQ(mLog, CallLog{L"dialog dialogChangeModes"}) << c.name;
        EXPECT_EQ(Shown(), c.shown) << c.name;
        EXPECT_EQ(mSettings.mTexts[L"LastMode"], c.shown) << c.name;
    }
}

TEST_F(DeviceViewTest, ChoosingTheModeShownDoesNothing)
{
    Open();
    // With unsaved changes a real change of mode would open the dialog, so an empty log shows that
    // the command stopped before asking.
    mView->mModified = true;
    Choose(NID_KIT_MODE_REQ);
    RCPtr<LTabControl>::CastFrom(mView->GetSubControl(L"tabControl"))->SelectTab(L"instrumentPage");
    // Cleared after SelectTab(), so anything that call stored does not count and an entry found
    // below could come only from the command.
    mSettings.mTexts.clear();
    Choose(NID_INSTRUMENT_MODE_REQ);
    EXPECT_EQ(mLog, CallLog{}); // no dialog
    EXPECT_TRUE(mSettings.mTexts.empty());
    EXPECT_EQ(Shown(), L"instrumentPage");
}

// --- The menu ---------------------------------------------------------------------------------------------

TEST_F(DeviceViewTest, TheMenuShowsWhatCanBeChosenAndTheModeShown)
{
    // Item, then enabled / checked: in kit mode, in instrument mode, and in kit mode while an
    // import runs.
    struct Row
    {
        const wchar_t* item;
        bool kit[2];
        bool instrument[2];
        bool importing[2];
    };
    // An import disables every item listed but leaves the mode's check mark: the kit row goes from
    // {true, true} to {false, true}. The other rows are unchecked in all three states except the
    // instrument row in its own mode.
    const Row rows[] = {
        {NID_MENU_FILE_NEW_PRESET, {true, false}, {true, false}, {false, false}},
        {NID_MENU_FILE_LOAD_PRESET_FROM_FILE, {true, false}, {true, false}, {false, false}},
        {NID_MENU_FILE_SAVEAS_PRESET_TO_FILE, {true, false}, {true, false}, {false, false}},
        {NID_IMPORT_DRIVE_CONTENT_REQ, {true, false}, {true, false}, {false, false}},
        {NID_IMPORT_USER_LIBARY_REQ, {true, false}, {true, false}, {false, false}},
        {NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ, {true, false}, {true, false}, {false, false}},
        {NID_MENU_FILE_EXIT_REQ, {true, false}, {true, false}, {false, false}},
        {NID_KIT_MODE_REQ, {true, true}, {true, false}, {false, true}},
        {NID_INSTRUMENT_MODE_REQ, {true, false}, {true, true}, {false, false}},
        {NID_MENU_HELP_OPEN_USERGUIDE_REQ, {true, false}, {true, false}, {false, false}},
        {NID_MENU_HELP_ABOUT_REQ, {true, false}, {true, false}, {false, false}},
    };
    Open();
    const auto menu = RCPtr<LMainMenu>::CastFrom(mHost->GetSubControl(L"mainMenu"));
    const RCPtr<LMenuDescriptor> descriptor = LMenuDescriptor::Create();
    // The array is taken by reference to keep its size of two in the type: element 0 is enabled,
    // element 1 is checked.
    const auto ask = [&](const wchar_t* item, const bool(&expected)[2], const char* state)
    {
        // The state as the menu holds it: a stale check mark must go.
        MenuItemState itemState;
        // Starts from the opposite of the expected answer, so a handler that leaves a field
        // untouched fails. For the kit row in kit mode, {true, true}, the query begins with false
        // and false and must set both.
        itemState.mEnabled = !expected[0];
        itemState.mChecked = !expected[1];
        EXPECT_EQ(menu->QueryMenuItemState(descriptor, 0, item, itemState), 0) << state;
        EXPECT_EQ(itemState.mEnabled, expected[0]) << Text(item) << " " << state;
        EXPECT_EQ(itemState.mChecked, expected[1]) << Text(item) << " " << state;
    };
    for (const Row& row : rows)
        ask(row.item, row.kit, "kit mode");
    Choose(NID_INSTRUMENT_MODE_REQ);
    for (const Row& row : rows)
        ask(row.item, row.instrument, "instrument mode");
    // Back to kit mode before the import starts, because the importing column expects the kit item
    // checked and mode commands do nothing once an import is running.
    Choose(NID_KIT_MODE_REQ);
    mView->SetImporting(true);
    for (const Row& row : rows)
        ask(row.item, row.importing, "importing");
}

TEST_F(DeviceViewTest, WhileAnImportRunsTheCommandsDoNothing)
{
    Open();
    mView->mModified = true;
    // Together with mModified this makes a command that slips through leave a trace: a change of
    // mode would log its dialog, and the user guide would log both the open and its failure box.
    mView->mOpenResult = E_FAIL;
    mView->SetImporting(true);
    for (const wchar_t* command :
         {NID_INSTRUMENT_MODE_REQ, NID_MENU_HELP_OPEN_USERGUIDE_REQ, NID_MENU_HELP_ABOUT_REQ,
          NID_MENU_FILE_NEW_PRESET, NID_MENU_FILE_LOAD_PRESET_FROM_FILE, NID_MENU_FILE_SAVEAS_PRESET_TO_FILE,
          NID_IMPORT_DRIVE_CONTENT_REQ, NID_IMPORT_USER_LIBARY_REQ, NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ})
        Choose(command);
    EXPECT_EQ(Shown(), L"kitPage");
    // The kit command needs another page in front, otherwise it would do nothing anyway. The tab
    // control still switches during an import; it is the commands that are held back.
    RCPtr<LTabControl>::CastFrom(mView->GetSubControl(L"tabControl"))->SelectTab(L"instrumentPage");
    Choose(NID_KIT_MODE_REQ);
    EXPECT_EQ(mLog, CallLog{});
    EXPECT_EQ(Shown(), L"instrumentPage");
}

// --- New -----------------------------------------------------------------------------------------------------

TEST_F(DeviceViewTest, NewAsksBeforeAnythingIsLost)
{
    Open();
    // With No the dialog for a new instrument must not follow, so the log ends with the question
    // itself. The question depends on the page shown: "New Kit" first, "New Instrument" after the
    // switch.
    mApp->mBoxAnswer = IDNO;
    Choose(NID_MENU_FILE_NEW_PRESET);
    RCPtr<LTabControl>::CastFrom(mView->GetSubControl(L"tabControl"))->SelectTab(L"instrumentPage");
    Choose(NID_MENU_FILE_NEW_PRESET);
    EXPECT_EQ(mLog,
              (CallLog{L"box 4 New Kit: Lose the kit?", L"box 4 New Instrument: Lose the instrument?"}));
}

TEST_F(DeviceViewTest, TheNewInstrumentDialogRemembersTheTypeChosen)
{
    // Each run: the index the dialog opens with, the index the user picks (-1: cancels), and the
    // index stored afterwards.
    struct Run
    {
        int shownAtOpen;
        int picked;
        int stored;
    };
    // The runs build on each other. With nothing stored the dialog opens at 1. Run two picks 2, so
    // run three opens at 2; it picks 0, so run four opens at 0. Run four cancels, and the stored 0
    // stays. Reordering the rows would break the shownAtOpen values.
    const Run runs[] = {{1, 1, 1}, {1, 2, 2}, {2, 0, 0}, {0, -1, 0}};
    Open();
    RCPtr<LTabControl>::CastFrom(mView->GetSubControl(L"tabControl"))->SelectTab(L"instrumentPage");
    // The dialog comes only after the Yes/No box has been answered with Yes, and the application's
    // default answer is IDOK.
    mApp->mBoxAnswer = IDYES;
    for (const Run& run : runs)
    {
        // Neither a list index nor the usual -1 for no selection, so the check below fails if the
        // dialog callback did not run.
        int shown = -2;
        // Captures the loop's locals by reference. That holds because Choose() runs the dialog
        // before it returns, and the next run installs a new callback before the old one could be
        // called again.
        mApp->mOnDialog = [&](LControl& dialog)
        {
            const auto combo = RCPtr<LComboBox>::CastFrom(dialog.GetSubControl(L"instrumentTypeComboBox"));
            shown = combo->GetSelectedIndex();
            if (run.picked < 0)
                return IDCANCEL;
            // The selection is made before the callback returns, since the view reads the chosen
            // type once the dialog has ended with IDOK.
            combo->SetSelectedIndex(run.picked);
            return IDOK;
        };
        mLog.clear();
        Choose(NID_MENU_FILE_NEW_PRESET);
        EXPECT_EQ(mLog,
                  (CallLog{L"box 4 New Instrument: Lose the instrument?", L"dialog dialogNewInstrument"}));
        EXPECT_EQ(shown, run.shownAtOpen);
        EXPECT_EQ(mSettings.mValues[L"NewInstrumentDialog_InstrumentType"], run.stored);
    }
}

// --- Other commands ---------------------------------------------------------------------------------------

TEST_F(DeviceViewTest, HelpOpensTheUserGuideAndTheAboutBox)
{
    Open();
    Choose(NID_MENU_HELP_OPEN_USERGUIDE_REQ);
    Choose(NID_MENU_HELP_ABOUT_REQ);
    // The address comes from URL_USER_GUIDE in the string table. A successful open logs no box, so
    // the next entry is the About dialog.
    EXPECT_EQ(mLog, (CallLog{L"open https://guide.example/kestro", L"dialog dialogAbout"}));

    mLog.clear();
    mView->mOpenResult = E_FAIL;
    Choose(NID_MENU_HELP_OPEN_USERGUIDE_REQ);
    EXPECT_EQ(mLog,
              (CallLog{L"open https://guide.example/kestro", L"box 0 Open User Guide Failed: No guide"}));
}

TEST_F(DeviceViewTest, ExitAsksTheApplicationToEnd)
{
    Open();
    // Registered before the command, and destroyed at the end of the test body, before TearDown()
    // shuts the application down.
    ExitListener exit;
    Choose(NID_MENU_FILE_EXIT_REQ);
    // The view posts the exit request instead of ending the program itself, so nothing is counted
    // until the queue is drained.
    mApp->DrainNotificationQueues(false);
    EXPECT_EQ(exit.mCount, 1);
    EXPECT_EQ(mLog, CallLog{});
}

TEST_F(DeviceViewTest, DrivesThatCannotBeFoundEndTheProgramWithAnErrorBox)
{
    Open();
    ExitListener exit;
    Report(NID_DEVICE_DISKS_NOT_FOUND);
    // The view posts its exit request while the drain inside Report() is delivering the first
    // report. This second drain makes sure the request is delivered before it is counted.
    mApp->DrainNotificationQueues(false);
    EXPECT_EQ(exit.mCount, 1);
    EXPECT_EQ(mLog, CallLog{L"box 16 Error: No hardware"});
}

// --- The module's presence ---------------------------------------------------------------------------------

TEST_F(DeviceViewTest, ReportsTheModuleAndItsUserDriveGoingAndComingBack)
{
    // Each step: the readings (MIDI port, user drive, internal drive), the boxes shown, the status
    // bar's default text and shown text afterwards. Steps run in order on one view.
    struct Step
    {
        const char* name;
        bool midi, user, internal;
        CallLog boxes;
        const wchar_t* statusDefault;
        const wchar_t* statusShown; // null: not shown yet
    };
    // Boxes follow changes, not states: "still lost" repeats the readings and shows none. Losing
    // the user drive is announced only while the internal drive is present, so "both drives lost"
    // is silent, although "drives back" does show a box. Losing the module and the user drive
    // together gives two boxes, but their return gives one. Each step starts from the readings of
    // the one before, so a row inserted or moved changes what the later rows must expect.
    const Step steps[] = {
        {"all there", true, true, true, {}, L"Ready", nullptr},
        {"module lost, drives there",
         false,
         true,
         true,
         {kDisconnectedBox},
         L"Kestro Disconnected!",
         L"Kestro Disconnected!"},
        {"still lost", false, true, true, {}, L"Kestro Disconnected!", L"Kestro Disconnected!"},
        {"module back",
         true,
         true,
         true,
         {kReconnectedBox},
         L"Kestro Disconnected!",
         L"Kestro Disconnected!"},
        {"user drive lost",
         true,
         false,
         true,
         {kDisconnectedBox},
         L"Kestro User Drive Disconnected!",
         L"Kestro Disconnected!"},
        {"user drive still lost",
         true,
         false,
         true,
         {},
         L"Kestro User Drive Disconnected!",
         L"Kestro Disconnected!"},
        {"user drive back",
         true,
         true,
         true,
         {kReconnectedBox},
         L"Kestro User Drive Disconnected!",
         L"Kestro Disconnected!"},
        {"both drives lost",
         true,
         false,
         false,
         {},
         L"Kestro User Drive Disconnected!",
         L"Kestro Disconnected!"},
        {"drives back",
         true,
         true,
         true,
         {kReconnectedBox},
         L"Kestro User Drive Disconnected!",
         L"Kestro Disconnected!"},
        {"module and user drive lost",
         false,
         false,
         true,
         {kDisconnectedBox, kDisconnectedBox},
         L"Kestro User Drive Disconnected!",
         L"Kestro Disconnected!"},
        {"both back",
         true,
         true,
         true,
         {kReconnectedBox},
         L"Kestro User Drive Disconnected!",
         L"Kestro Disconnected!"},
    };
    Open();
    for (const Step& step : steps)
    {
        mLog.clear();
        DrivesChange(step.midi, step.user, step.internal);
        EXPECT_EQ(mLog, step.boxes) << step.name;
        EXPECT_EQ(StatusDefault(), step.statusDefault) << step.name;
        // Null marks the step where the label has not been given a text to check yet. The guard
        // also keeps a null pointer out of the string comparison.
        if (step.statusShown != nullptr)
            EXPECT_EQ(StatusShown(), step.statusShown) << step.name;
        // The presence flags follow the readings in each step, including the silent ones, so they
        // are checked independently of the boxes.
        EXPECT_EQ(mView->IsDevicePresent(), step.midi) << step.name;
        EXPECT_EQ(mView->IsUserDrivePresent(), step.user) << step.name;
    }
}

TEST_F(DeviceViewTest, AReportWithoutAMonitorIsIgnored)
{
    Open();
    // These readings would cause boxes if the view acted on either report, so an empty log shows
    // that both were dropped: the first has no payload, the second a payload with a null monitor.
    mView->mPresence = {false, false, true};
    Report(NID_DISK_MONITOR_STATE_CHANGE);
    Report(NID_DISK_MONITOR_STATE_CHANGE,
           ConstRCPtr<LRefCountedObject>(new LDiskMonitorStateChangeData(nullptr, nullptr, nullptr)));
    EXPECT_EQ(mLog, CallLog{});
    EXPECT_TRUE(mView->IsDevicePresent());
}

TEST_F(DeviceViewTest, WithoutAStatusBarTheBoxesAreStillShown)
{
    Open();
    // Only the application's reference is dropped. The fixture still holds the control, which is
    // why StatusDefault() can show below that its text was left untouched.
    mApp->mStatusBar.Reset();
    DrivesChange(false, true, true);
    EXPECT_EQ(mLog, CallLog{kDisconnectedBox});
    EXPECT_EQ(StatusDefault(), L"Ready");
}

// --- Scanning ---------------------------------------------------------------------------------------------

TEST_F(DeviceViewTest, TellsWhileTheDrivesAreScanned)
{
    struct Case
    {
        const char* name;
        bool allScanned, user, internal;
        const wchar_t* status; // default and shown
    };
    // The view changes the text only when both drives are present: to the scanning message while
    // folders remain, to an empty text when all are done. "Ready" in the last two rows means the
    // baseline set in the loop was left as it was.
    const Case cases[] = {
        {"scanning both", false, true, true, L"Scanning Internal and User Drives...."},
        {"all scanned", true, true, true, L""},
        {"user drive missing", false, false, true, L"Ready"},
        {"internal drive missing", false, true, false, L"Ready"},
    };
    for (const Case& c : cases)
    {
        Open();
        // Set after Open(), because each case builds a new view with default answers.
        mView->mAllScanned = c.allScanned;
        mView->mPresence = {true, c.user, c.internal};
        mStatusBar->SetDefaultText(L"Ready");
        Report(NID_TOTAL_SCANNED_DISK_COUNT_CHANGE);
        EXPECT_EQ(StatusDefault(), c.status) << c.name;
        // In the rows where the report changes nothing, only the default text is compared. The
        // conversion to std::wstring makes this compare the characters and not the two pointers.
        if (std::wstring(c.status) != L"Ready")
            EXPECT_EQ(StatusShown(), c.status) << c.name;
        Close();
    }
}

TEST_F(DeviceViewTest, WithoutAStatusBarScanningChangesNothing)
{
    Open();
    mApp->mStatusBar.Reset();
    // Both drives are present and mAllScanned is still false, which is the state that gives the
    // scanning message. Only the missing status bar reference can keep the text at "Ready".
    mView->mPresence = {true, true, true};
    Report(NID_TOTAL_SCANNED_DISK_COUNT_CHANGE);
    EXPECT_EQ(StatusDefault(), L"Ready");
}

// --- The mirror tree ----------------------------------------------------------------------------------------

TEST_F(DeviceViewTest, IsTheDeviceWithoutPagesUntilThePagesAreModules)
{
    Open();
    EXPECT_FALSE(mView->GetKit());
    EXPECT_FALSE(mView->GetInstrument());
    EXPECT_TRUE(mView->GetStatusView());
    // The numbering is run on a view whose pages are plain panels, so it has no modules to number.
    // The lookups after it must come back empty instead of failing.
    mView->SetFirstParamID(nullptr, 0, 0);
    EXPECT_FALSE(mView->FindModuleForParam(5));
    EXPECT_FALSE(mView->FindModuleForParam(1214));
    EXPECT_TRUE(mView->GetParamValueDefault(0).IsEmpty());
}

TEST_F(DeviceViewTest, KeepsTheProgramsPresetManagerListening)
{
    // A notification that has no pool yet counts as zero listeners, which lets the same check run
    // before and after Open().
    const auto listeners = []
    {
        const auto pool = GetApplicationNotificationCenter()->FindClientPool(
            InternNotificationName(NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS));
        return pool ? pool->GetClientCount() : 0;
    };
    EXPECT_EQ(listeners(), 0);
    Open();
    // Opening the view adds exactly one listener, so a second registration would fail here as well
    // as a missing one.
    EXPECT_EQ(listeners(), 1);
}

// --- The readings from the engine ---------------------------------------------------------------------------

namespace
{

// The view's own readings, from the engine and its MIDI device.
class LEngineReadingView : public LDeviceView
{
public:
    using LDeviceView::LDeviceView;
    using LDeviceView::ReadPresence;
};

} // namespace

// Uses no fixture: the view is constructed directly, without skin, window or application.
// LTestDeviceView would not serve here, because it replaces the very ReadPresence() that this test
// is about.
TEST(DeviceViewReadings, AsksTheEngineWithoutOpeningTheModulesPort)
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::Create();
    // The view is handed no engine, so its readings depend on this engine being the shared
    // instance. The local reference keeps the engine alive for the whole test.
    ASSERT_EQ(LRootModuleEngine::GetInstance().Get(), engine.Get());
    // An internal drive that exists, no user drive; the stand-in shows the module's port.
    engine->GetFolders().SetRoots(L"C:\\", L"");
    const RCPtr<LEngineReadingView> view(new LEngineReadingView(nullptr, L"viewDevice"));

    const LDeviceView::PresenceReadings readings = view->ReadPresence();
    EXPECT_TRUE(readings.mMidi);
    EXPECT_FALSE(readings.mUser);
    EXPECT_TRUE(readings.mInternal);
    // Finding the port must not open it: the reading above reports the module as present while the
    // device still has no open port.
    EXPECT_FALSE(LRootModuleEngine::GetKestroDevice()->HasOpenPort());
}
