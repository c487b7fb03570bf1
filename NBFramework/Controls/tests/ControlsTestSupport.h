/*
 * Starts an application on a skin and string tables held in memory, and puts the skin's "host"
 * tree into a fake window for each test. The fixture's SetUp fills the control factory first, then
 * starts the application, and only then creates controls, since each step uses what the one before
 * it loaded. Tests fetch controls by name, move the pointer and the clocks by assigning plain
 * fields, and read back the texts recorded by the labels. TearDown releases the controls before
 * the application they ran under. A derived fixture can replace the skin or the window through
 * virtual methods, or supply a clipboard before SetUp runs.
 */
#pragma once
// The controls' test bench: an application started through the real start-up path with a control
// factory that holds a small skin and string tables written for the tests, clocks the test sets,
// a window whose pointer the test moves, and labels that record every text they are given.

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/tests/FixedWidthMeasurement.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/Label.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace NBTest
{

// A label that keeps every text set on it with the thread that set it.
class RecordingLabel : public NB::LLabel
{
public:
    using NB::LLabel::LLabel;

    // Records first and then passes the text on, so the list also holds repeated texts and those
    // the base class might refuse. Its length is the number of calls made, not the number of
    // visible changes.
    HRESULT SetText(const NB::String& text) override
    {
        mTexts.push_back(Text(text));
        // Read inside the call, so it is the thread that actually made the change; a test can
        // compare it with its own thread to see where an update ran.
        mThreads.push_back(GetCurrentThreadId());
        return NB::LLabel::SetText(text);
    }

    std::vector<std::wstring> mTexts;
    // Runs parallel to mTexts: the entry at an index belongs to the text at the same index. Both
    // lists grow without a lock, so calls to one label must not overlap.
    std::vector<DWORD> mThreads;
};

// A 300 x 200 window whose pointer is where the test puts it.
class PointerWindow : public FakeRootWindow
{
public:
    // Passes on the log it is given without owning it; the log has to outlive the window.
    explicit PointerWindow(CallLog* log) : FakeRootWindow(log, L"w") {}
    // The pointer has no motion of its own: it stays at mPointer until a test assigns another
    // point, and assigning it sends no mouse event.
    NB::PointT<long> GetCursorPosition() const override { return mPointer; }
    // The origin is not zero, so screen and window coordinates differ by 10 across and 20 down,
    // and code that confuses the two gives a wrong number. The size matches the skin's "host".
    NB::RectT<long> GetScreenRect() override { return {10, 20, 300, 200}; }

    NB::PointT<long> mPointer{5, 6};
};

// An application whose time stands still until a test moves it, which makes anything that depends
// on elapsed time repeatable.
class ClockedApplication : public TestApplication
{
public:
    using TestApplication::TestApplication;
    // Independent of the millisecond clock below: setting mSeconds to 1.5 leaves mMilliseconds at
    // 0. A test of code that reads both has to set both.
    double GetElapsedSeconds() override { return mSeconds; }
    uint32_t GetMilliseconds() override { return mMilliseconds; }
    // The handle the test gave the name; null for the others.
    HCURSOR LoadCursorByName(const NB::String& name) override
    {
        // Uses find and not the index operator, so asking for an unknown name adds no entry to the
        // map.
        const auto found = mCursors.find(Text(name));
        return found != mCursors.end() ? found->second : nullptr;
    }

    double mSeconds = 0;
    uint32_t mMilliseconds = 0;
    // Filled by the test before the cursor is asked for. The handles are only handed out here and
    // not destroyed, so they remain the test's to manage.
    std::map<std::wstring, HCURSOR> mCursors;
};

// The controls sit in a top control filling the window. Every text look shows its label across
// the whole control, so a text fits while it is no wider.
inline const char* const kControlsSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Colorizers><Colorizer Name="ink" ColorType="SolidFill" Color="0xFF000000"/>
  <Colorizer Name="tbNormal" ColorType="SolidFill" Color="0xFFE0E0E0"/>
  <Colorizer Name="tbHot" ColorType="SolidFill" Color="0xFFD0D0F0"/>
  <Colorizer Name="tbPlaceholderBack" ColorType="SolidFill" Color="0xFFC0C0C0"/>
  <Colorizer Name="tbFocused" ColorType="SolidFill" Color="0xFF202020"/>
  <Colorizer Name="tbFocusedHot" ColorType="SolidFill" Color="0xFFF0F0F0"/>
  <Colorizer Name="tbDisabled" ColorType="SolidFill" Color="0xFF909090"/>
  <Colorizer Name="tbPlaceholder" ColorType="SolidFill" Color="0xFFA0A0A0"/>
  <Colorizer Name="tbSelection" ColorType="SolidFill" Color="0xFF2050C0"/>
  <Colorizer Name="tbSelectionHot" ColorType="SolidFill" Color="0xFF3060D0"/>
</Colorizers>
<Parts><Part Name="inkPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="ink"/>
  <Part Name="tbNormalPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="tbNormal"/>
  <Part Name="tbHotPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="tbHot"/>
  <Part Name="tbPlaceholderBackPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="tbPlaceholderBack"/>
  <Part Name="tbFocusedPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="tbFocused"/>
  <Part Name="tbFocusedHotPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="tbFocusedHot"/>
  <Part Name="tbDisabledPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="tbDisabled"/>
  <Part Name="tbPlaceholderPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="tbPlaceholder"/>
  <Part Name="tbSelectionPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="tbSelection"/>
  <Part Name="tbSelectionHotPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="tbSelectionHot"/>
</Parts>
<Looks>
  <Look Name="text">
    <ClientPart Name="inkPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x0" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x0" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
  <Look Name="tbNormalLook">
    <ClientPart Name="tbNormalPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x2" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x3" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
  <Look Name="tbHotLook">
    <ClientPart Name="tbHotPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x2" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x3" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
  <Look Name="tbPlaceholderBackLook">
    <ClientPart Name="tbPlaceholderBackPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x2" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x3" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
  <Look Name="tbFocusedLook">
    <ClientPart Name="tbFocusedPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x2" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x3" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
  <Look Name="tbFocusedHotLook">
    <ClientPart Name="tbFocusedHotPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x2" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x3" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
  <Look Name="tbDisabledLook">
    <ClientPart Name="tbDisabledPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x2" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x3" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
  <Look Name="tbPlaceholderLook">
    <ClientPart Name="tbPlaceholderPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x2" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x3" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
  <Look Name="tbSelectionLook">
    <ClientPart Name="tbSelectionPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x2" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x3" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
  <Look Name="tbSelectionHotLook">
    <ClientPart Name="tbSelectionHotPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x2" TextRightRel="1" TextRightAbs="0x0" TextHAlign="0"
                    TextTopRel="0" TextTopAbs="0x3" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0"
                    TextForegroundPart="inkPart"/>
  </Look>
</Looks>
<LookLists><LookList Name="textLooks" NumLooks="0x1"><Look Name="text" Index="0"/></LookList>
  <LookList Name="textBoxLooks" NumLooks="0xC"><Look Name="tbNormalLook" Index="0"/><Look Name="tbHotLook" Index="1"/><Look Name="tbPlaceholderBackLook" Index="2"/><Look Name="tbFocusedLook" Index="3"/><Look Name="tbFocusedHotLook" Index="4"/><Look Name="tbDisabledLook" Index="6"/><Look Name="tbPlaceholderLook" Index="9"/><Look Name="tbSelectionLook" Index="10"/><Look Name="tbSelectionHotLook" Index="11"/></LookList>
</LookLists>
<Skins>
  <Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
    <SubControl Class="Framework.Label" Name="host" XSizeAbs="300" YSizeAbs="200">
      <SubControl Class="Framework.Label" Name="label" XSizeAbs="70" YSizeAbs="14" TabStop="3">
        <Skin Name="labelSkin" LookList="textLooks"/>
        <CreateParamList><CreateParam ID="NOT_FOCUSABLE" Type="Boolean">False</CreateParam></CreateParamList>
      </SubControl>
      <SubControl Class="Framework.StatusBar" Name="statusBar" XSizeAbs="300" YSizeAbs="20">
        <SubControl Class="Framework.Label" Name="label1" XSizeAbs="300" YSizeAbs="20"/>
      </SubControl>
      <SubControl Class="Framework.StatusBar" Name="bareStatusBar" XSizeAbs="300" YSizeAbs="20"/>
      <SubControl Class="Framework.Label" Name="owner" XPositionAbs="40" YPositionAbs="30" XSizeAbs="50" YSizeAbs="20"/>
      <SubControl Class="Framework.ProgressBar" Name="progressBar" XSizeAbs="200" YSizeAbs="20">
        <SubControl Class="Framework.Label" Name="activeOverlay" XSizeAbs="0" YSizeAbs="20"/>
        <SubControl Class="Framework.Label" Name="percentCompleteLabel" XSizeAbs="40" YSizeAbs="20"/>
        <SubControl Class="Framework.Label" Name="timeRemainingLabel" XSizeAbs="160" YSizeAbs="20"/>
      </SubControl>
    </SubControl>
    <!-- Text boxes in a panel of their own: a label never takes the focus, nor do its children. -->
    <SubControl Class="Test.Panel" Name="textBoxPanel" XSizeAbs="300" YSizeAbs="200">
      <SubControl Class="Framework.TextBox" Name="textBox" XPositionAbs="10" YPositionAbs="100" XSizeAbs="100" YSizeAbs="20" TabStop="1">
        <Skin Name="textBoxSkin" LookList="textBoxLooks"/>
      </SubControl>
      <SubControl Class="Framework.TextBox" Name="placeholderBox" XPositionAbs="10" YPositionAbs="130" XSizeAbs="100" YSizeAbs="20" TabStop="2">
        <Skin Name="placeholderBoxSkin" LookList="textBoxLooks"/>
      </SubControl>
    </SubControl>
    <SubControl Class="Framework.ToolTip" Name="toolTip" XSizeAbs="100" YSizeAbs="20">
      <CreateParamList><CreateParam ID="NOT_FOCUSABLE" Type="Boolean">False</CreateParam></CreateParamList>
    </SubControl>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

// The application's tables. An ID joins the class of the parent and the name of the control:
// "owner" sits in "host", a Framework.Label, and so its table is "Framework.Label|owner". Renaming
// a control or changing its parent's class in the skin means changing the ID here too. The
// "itemList" table mixes good entries with awkward ones: numbers out of order, a gap at 1, a
// leading zero, a negative number, one just past the largest signed 32-bit value, and an ID that
// is no item at all.
inline const char* const kApplicationStrings = R"(<?xml version="1.0" encoding="UTF-16"?>
<Nimbrel_StringTable_Definitions>
  <Application Name="Tessery">
    <StringTable ID="Framework.Label|label">
      <String ID="TOOLTIP"><Locale LCID="0x0009">From the skin</Locale></String>
    </StringTable>
    <StringTable ID="Framework.Label|owner">
      <String ID="TOOLTIP"><Locale LCID="0x0009">Help</Locale></String>
    </StringTable>
    <StringTable ID="Test.Panel|placeholderBox">
      <String ID="LABEL"><Locale LCID="0x0009">0.0</Locale></String>
    </StringTable>
    <StringTable ID="Test.Plain|itemList">
      <String ID="ITEM.2"><Locale LCID="0x0009">Third</Locale></String>
      <String ID="ITEM.00"><Locale LCID="0x0009">First</Locale></String>
      <String ID="ITEM.-1"><Locale LCID="0x0009">Negative</Locale></String>
      <String ID="ITEM.2147483648"><Locale LCID="0x0009">Huge</Locale></String>
      <String ID="LABEL"><Locale LCID="0x0009">Not an entry</Locale></String>
    </StringTable>
    <StringTable ID="Framework.Label|statusBar">
      <String ID="LABEL"><Locale LCID="0x0009">Ready</Locale></String>
    </StringTable>
  </Application>
</Nimbrel_StringTable_Definitions>
)";

// The framework's own words, in one table that belongs to no application, unlike those above.
// Units of time have separate singular and plural entries, so code that builds a remaining time
// has to choose by the count. The fixture hands this table to the application when it constructs
// it.
inline const char* const kFrameworkStrings = R"(<?xml version="1.0" encoding="UTF-16"?>
<Nimbrel_StringTable_Definitions>
  <StringTable ID="Framework">
    <String ID="HOURS_SINGULAR"><Locale LCID="0x0009">Hour</Locale></String>
    <String ID="HOURS_PLURAL"><Locale LCID="0x0009">Hours</Locale></String>
    <String ID="MINUTES_SINGULAR"><Locale LCID="0x0009">Minute</Locale></String>
    <String ID="MINUTES_PLURAL"><Locale LCID="0x0009">Minutes</Locale></String>
    <String ID="SECONDS_SINGULAR"><Locale LCID="0x0009">Second</Locale></String>
    <String ID="SECONDS_PLURAL"><Locale LCID="0x0009">Seconds</Locale></String>
    <String ID="REMAINING"><Locale LCID="0x0009">Remaining</Locale></String>
    <String ID="EDIT_CUT"><Locale LCID="0x0009">Cut</Locale></String>
    <String ID="EDIT_COPY"><Locale LCID="0x0009">Copy</Locale></String>
    <String ID="EDIT_PASTE"><Locale LCID="0x0009">Paste</Locale></String>
    <String ID="EDIT_DELETE"><Locale LCID="0x0009">Delete</Locale></String>
  </StringTable>
</Nimbrel_StringTable_Definitions>
)";

// Base of the control tests. Each test gets a new factory, application, window and control tree,
// so nothing a test registers or changes on them carries over to the next.
class ControlsTest : public ::testing::Test
{
protected:
    // The order of the steps is fixed: skin and strings, control classes, application, text
    // measurement, controls. A fixture that sets mClipboard or registers a class of its own has to
    // do so before calling this.
    void SetUp() override
    {
        // GetSkin is virtual and is called from here, not from a constructor, so a derived
        // fixture's version is the one used. On failure the factory's own error text goes into the
        // test's message.
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(GetSkin(), 0), 0) << Narrow(mFactory->GetLastErrorText());
        // The tables declare UTF-16 in their XML headers, while the literals are narrow strings;
        // they have to be converted when written, or the declared encoding would not match the
        // bytes.
        mFolder.WriteUtf16(L"StringTables.xml", kApplicationStrings);
        mFolder.WriteUtf16(L"FrameworkStrings.xml", kFrameworkStrings);
        // The application's file goes first and the framework's second. Both are read for English,
        // the language of the strings above.
        ASSERT_EQ(mFactory->LoadStringTables(mFolder.File(L"StringTables.xml"),
                                             mFolder.File(L"FrameworkStrings.xml"),
                                             NB::LControlFactory::kEnglish),
                  0);
        // Registered first, so the factory keeps it for every label of the skin.
        mFactory->RegisterControlCreateFunction(L"Framework.Label", &NB::CreateControl<RecordingLabel>);
        // Registers the remaining framework classes. It must succeed although "Framework.Label" is
        // already taken, which is what lets the recording label stay in place.
        ASSERT_EQ(NB::RegisterFrameworkControls(), 0);
        // Built only now because GetFrameworkStringTable is read here, after the tables were
        // loaded. The clipboard is also passed as it stands at this moment, which is null by
        // default.
        mApp = NB::RCPtr<ClockedApplication>(
            new ClockedApplication(mFactory, &mLog, mClipboard, mFactory->GetFrameworkStringTable()));
        ASSERT_EQ(mApp->RunApplicationStartup(), 0);
        // In force before the first control exists, so every text in "host" is measured with fixed
        // widths from the start, and the results don't depend on the fonts installed on the
        // machine.
        mMeasurement.reset(new FixedWidthMeasurementScope);
        // The new control comes back through the first argument. The call's return value is not
        // looked at; the check on mHost is what catches a failure.
        mFactory->CreateControlByName(mHost, L"host", GetHostWindow());
        ASSERT_TRUE(mHost);
        // What the window does when its top control arrives.
        mHost->UpdateLayout();
    }

    void TearDown() override
    {
        // The controls go first, while the text measurement and the application are still in
        // place. References a test keeps to controls in its own members outlive this line unless
        // it drops them too.
        mHost.Reset();
        mMeasurement.reset();
        // Shutdown needs the application object, so the reference is dropped only afterwards.
        mApp->RunApplicationShutdown();
        mApp.Reset();
    }

    // The skin the fixture loads, and the window its top control "host" goes into: a fixture of its
    // own may bring others.
    virtual const char* GetSkin() const { return kControlsSkin; }
    // Gives out a plain pointer; mWindow keeps the ownership. SetUp calls this when it creates
    // "host", so a fixture with another window must have built it by then and keep it alive as
    // long as the controls.
    virtual NB::IRootWindow* GetHostWindow() { return mWindow.Get(); }

    // The window's top control's child of that name, as class T.
    template <class T>
    NB::RCPtr<T> Child(const wchar_t* name)
    {
        // Looks under "host" only. The skin's "textBoxPanel" and "toolTip" stand beside it, so a
        // test that wants them has to create them through the factory. T can be RecordingLabel for
        // the skin's labels, since that is the class registered for them.
        return NB::RCPtr<T>::CastFrom(mHost->GetSubControl(name));
    }

    // Reads the control's present text; the control must not be null. For the history of a label's
    // texts, use mTexts instead.
    static std::wstring TextOf(const NB::RCPtr<NB::LControl>& control) { return Text(control->GetText()); }

    // Shared by the window and the application, which both hold its address. It is declared ahead
    // of them because members are destroyed in reverse order, so it is still there when they go.
    CallLog mLog;
    ScratchFolder mFolder;
    // The name has to equal the Application Name in the skin and in the application's string
    // tables. The factory exists as soon as the fixture does, so a derived SetUp can prepare it
    // before calling the base.
    NB::RCPtr<NB::LControlFactory> mFactory = NB::LControlFactory::Create(L"Tessery");
    // Null until SetUp has loaded the strings it is constructed with.
    NB::RCPtr<ClockedApplication> mApp;
    // The application's clipboard service: none unless a fixture sets one before SetUp.
    NB::RCPtr<NB::IClipboard> mClipboard;
    NB::RCPtr<PointerWindow> mWindow{new PointerWindow(&mLog)};
    // The top control, 300 x 200, holding the controls of the tests.
    NB::RCPtr<NB::LControl> mHost;
    // Held through a pointer so that the fixed widths begin and end at chosen points in SetUp and
    // TearDown, and not with the fixture's own lifetime.
    std::unique_ptr<FixedWidthMeasurementScope> mMeasurement;
};

} // namespace NBTest
