/*
 * Runs the kit editor: 24 pads as tab pages, a global effects panel and a kit browser panel.
 * Initialize finds the controls it must have, keeps them and binds their notifications; the
 * effects, MIDI settings and pad pages are looked up at each call and may come back null. The
 * handlers only switch what is visible and labelled, while NewKit and OpenKitFile go through the
 * root module engine. The kit's name is shown on the button that opens the browser.
 */
#include "Panel/UI/KitEditorView.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/Compressor.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Delay.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/KitMidiSettings.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Reverb.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/KitEditorTabControl.h"
#include "Panel/UI/KitInstrumentPanel.h"

#include <string>

using namespace NB;

namespace
{

// The skin's names of the children the view works with.
constexpr wchar_t kTabControlName[] = L"tabControl";
constexpr wchar_t kPanelDividerName[] = L"panelDivider";
constexpr wchar_t kGlobalFXButtonName[] = L"globalFXButton";
constexpr wchar_t kGlobalFXPanelName[] = L"globalFXPanel";
constexpr wchar_t kKitMidiSettingsName[] = L"kitMidiSettings";
constexpr wchar_t kReverbName[] = L"reverb";
constexpr wchar_t kCompressorName[] = L"EqCompressor";
// The position in this list is the index GetDelay takes: 0 is multiFX1, 1 is multiFX2.
constexpr const wchar_t* kDelayNames[] = {L"multiFX1", L"multiFX2"};
constexpr wchar_t kKitBrowserPanelName[] = L"kitEditorBrowserPanel";
constexpr wchar_t kShowKitBrowserButtonName[] = L"showKitBrowserButton";
constexpr wchar_t kCloseButtonName[] = L"closeButton";
constexpr wchar_t kOpenButtonName[] = L"openButton";
// The kit name button's texts: the name of a new kit, and the pattern of an opened kit's name.
constexpr wchar_t kUntitledKey[] = L"LABEL";
constexpr wchar_t kNamePatternKey[] = L"LABEL_WITH_VALUE";
constexpr wchar_t kLoadingKitStatus[] = L"Loading Kit File...";

String TableText(const LControl& control, const wchar_t* key)
{
    // A control without a string table gives an empty string, which FormatKitName treats as having
    // no pattern.
    String text;
    if (const RCPtr<LStringTable>& table = control.GetStringTable())
        table->Lookup(key, text);
    return text;
}

} // namespace

// The position is the pad number: GetKitInstrument(22) opens the page "kick1". GetSelectedPad
// returns a tab index instead, so the two agree only while the skin's tabs stand in this same
// order.
const wchar_t* const LKitEditorView::kPadNames[kPadCount] = {
    L"snareCenter", L"snareRim",  L"tom1Center", L"tom1Rim",    L"tom2Center", L"tom2Rim",
    L"tom3Center",  L"tom3Rim",   L"tom4Center", L"tom4Rim",    L"rideBell",   L"rideBow",
    L"rideEdge",    L"crash1Bow", L"crash1Edge", L"crash2Bow",  L"crash2Edge", L"crash3Bow",
    L"crash3Edge",  L"hiHatBow",  L"hiHatEdge",  L"hiHatPedal", L"kick1",      L"kick2",
};

LKitEditorView::LKitEditorView(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

// --- LControl --------------------------------------------------------------------------------------

template <class T>
RCPtr<T> LKitEditorView::RequireChild(const LControl& parent, const wchar_t* name) const
{
    // A child of the wrong type counts as missing as well, because the cast then gives null.
    RCPtr<T> child = RCPtr<T>::CastFrom(parent.GetSubControl(name));
    if (!child)
        NB_THROW_RUNTIME((std::wstring(L"Null Pointer : Cannot find child ") + name).c_str());
    return child;
}

HRESULT LKitEditorView::Initialize()
{
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    // The handler map has to exist before the first Bind below.
    CreateNotificationHandler();
    mTabControl = RequireChild<LKitEditorTabControl>(*this, kTabControlName);
    Bind(&LKitEditorView::OnTabSelected, mTabControl, NID_TAB_SELECTED);
    mGlobalFXButton = RequireChild<LButton>(*this, kGlobalFXButtonName);
    Bind(&LKitEditorView::OnGlobalFXButtonValueChange, mGlobalFXButton, L"NID_VALUE_CHANGE");
    const RCPtr<LControl> browserPanel = RequireChild<LControl>(*this, kKitBrowserPanelName);
    mShowKitBrowserButton = RequireChild<LButton>(*this, kShowKitBrowserButtonName);
    Bind(&LKitEditorView::OnShowKitBrowserClick, mShowKitBrowserButton, L"NID_LEFT_CLICK");
    // The close and open buttons belong to the browser panel, so they are searched for there and
    // not in the view.
    mCloseButton = RequireChild<LButton>(*browserPanel, kCloseButtonName);
    Bind(&LKitEditorView::OnCloseKitBrowserClick, mCloseButton, L"NID_LEFT_CLICK");
    mOpenButton = RequireChild<LButton>(*browserPanel, kOpenButtonName);
    BindBrowsers();
    return result;
}

void LKitEditorView::BindBrowsers()
{
    // The file-system trees, their filters, their export commands, the drag of an instrument row
    // and the open button (which opens the kit row chosen) are bound here once the tree class is
    // in the editor. Until then the kit is opened through the device view's command only.
}

HRESULT LKitEditorView::ProcessRootWindowAquired()
{
    // The first pad is chosen here and not in Initialize. Without a tab control the step is
    // skipped.
    if (mTabControl)
        mTabControl->SelectTabByIndex(kFirstShownPad);
    return LControl::ProcessRootWindowAquired();
}

HRESULT LKitEditorView::ReleaseInternalReferences()
{
    // With these null, GetSelectedPad answers -1, GetKitInstrument null and GetKitName an empty
    // string.
    mTabControl.Reset();
    mGlobalFXButton.Reset();
    mShowKitBrowserButton.Reset();
    mCloseButton.Reset();
    mOpenButton.Reset();
    return LControl::ReleaseInternalReferences();
}

// --- IKit ------------------------------------------------------------------------------------------

template <class T>
RCPtr<T> LKitEditorView::FindEffect(const wchar_t* name) const
{
    // The lookup takes two steps, the effects panel and then its child. The result is null when
    // either is absent or the child is not a T.
    const RCPtr<LControl> effects = GetSubControl(kGlobalFXPanelName);
    return effects ? RCPtr<T>::CastFrom(effects->GetSubControl(name)) : nullptr;
}

RCPtr<IKitMidiSettings> LKitEditorView::GetKitMidiSettings()
{
    return RCPtr<IKitMidiSettings>::CastFrom(GetSubControl(kKitMidiSettingsName));
}

RCPtr<IReverb> LKitEditorView::GetReverb() { return FindEffect<IReverb>(kReverbName); }

RCPtr<IDelay> LKitEditorView::GetDelay(uint32_t index)
{
    // The index is tested before the array is read, so GetDelay(2) gives null.
    return index < std::size(kDelayNames) ? FindEffect<IDelay>(kDelayNames[index]) : nullptr;
}

RCPtr<ICompressor> LKitEditorView::GetCompressor() { return FindEffect<ICompressor>(kCompressorName); }

RCPtr<IKitInstrument> LKitEditorView::GetKitInstrument(uint32_t pad)
{
    // The bound protects the read of kPadNames. As pad is unsigned, a negative number passed in
    // arrives as a huge one and is refused too.
    if (pad >= kPadCount || !mTabControl)
        return nullptr;
    return RCPtr<IKitInstrument>::CastFrom(mTabControl->GetPageByName(kPadNames[pad]));
}

// Answers 0 whatever it is given; the value is neither stored nor shown.
int32_t LKitEditorView::SetParamValueLocal(const ParamDescriptor&, const Variant&, bool) { return 0; }

// --- Commands of the device view -----------------------------------------------------------------

HRESULT LKitEditorView::NewKit()
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    // A missing engine is not an error here, unlike in OpenKitFile: the answer is 0 and the shown
    // name stays.
    if (!engine)
        return 0;
    engine->ResetKit();
    // Without the module the defaults were not written: the kit shown is still the old one.
    if (engine->IsConnected() && mShowKitBrowserButton)
        SetKitName(TableText(*mShowKitBrowserButton, kUntitledKey));
    return 0;
}

HRESULT LKitEditorView::OpenKitFile(const String& path)
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    if (!engine)
        return E_FAIL;
    // The object lives until the method returns, so it spans both the load and the change of name.
    CAutoWaitCursor cursor(kLoadingKitStatus);
    // The engine refuses a kit while the module is absent, so a name is shown only for a kit applied.
    const HRESULT result = engine->LoadKitFile(path);
    // After a failed load the button keeps the previous name, and the caller gets the engine's
    // result.
    if (SUCCEEDED(result))
        SetKitName(FormatKitName(path));
    return result;
}

String LKitEditorView::FormatKitName(const String& path) const
{
    // For "Kits\Rock.kit" the last backslash is at 4, so the name starts at 5: "Rock.kit",
    // extension included. A result of -1 for no backslash makes the start 0, the whole path.
    // Forward slashes do not separate.
    const String fileName = path.MidFrom(path.ReverseFind('\\') + 1);
    const String pattern =
        mShowKitBrowserButton ? TableText(*mShowKitBrowserButton, kNamePatternKey) : String();
    // The table's text serves as the format string with the file name as its one argument, so a
    // translation must keep exactly one matching placeholder.
    const String name = pattern.IsEmpty() ? fileName : String::Format(pattern.GetData(), fileName.GetData());
    // The cut comes last, so the limit counts the pattern's own characters as well as the file
    // name's.
    return name.Left(kKitNameMaxLength);
}

void LKitEditorView::SetKitName(const String& name)
{
    if (mShowKitBrowserButton)
        mShowKitBrowserButton->SetText(name);
}

String LKitEditorView::GetKitName() const
{
    // This is the text as shown, with the pattern and the length limit already applied, not the
    // file name.
    return mShowKitBrowserButton ? mShowKitBrowserButton->GetText() : String();
}

int LKitEditorView::GetSelectedPad() const { return mTabControl ? mTabControl->GetSelectedIndex() : -1; }

void LKitEditorView::SetKitBrowserVisibility(bool visible)
{
    // The browser panel is required and its absence throws, while the effects button is optional.
    // The two get opposite visibility, so opening the browser hides the button.
    RequireChild<LControl>(*this, kKitBrowserPanelName)->SetVisible(visible);
    if (mGlobalFXButton)
        mGlobalFXButton->SetVisible(!visible);
}

// --- Notification handlers -------------------------------------------------------------------------

HRESULT LKitEditorView::OnTabSelected(const RCPtr<LNotificationDistributor>&,
                                      const ConstRCPtr<LNotification>&)
{
    const int pad = GetSelectedPad();
    const RCPtr<LLabel> divider = RCPtr<LLabel>::CastFrom(mTabControl->GetSubControl(kPanelDividerName));
    // Its table holds the pads' names under keys that sort in pad order.
    if (divider && divider->GetStringTable() && pad >= 0 && pad < divider->GetStringTable()->GetEntryCount())
    {
        // The entry is taken by position, pad 0 being the first, and the key is not used. If the
        // entry cannot be read, the divider keeps its old text.
        String key;
        String text;
        if (SUCCEEDED(divider->GetStringTable()->GetEntry(pad, key, text)))
            divider->SetText(text);
    }
    // Choosing a pad always leaves the effects page.
    mGlobalFXButton->SetValue(0);
    return 1;
}

HRESULT LKitEditorView::OnGlobalFXButtonValueChange(const RCPtr<LNotificationDistributor>&,
                                                    const ConstRCPtr<LNotification>&)
{
    // The panel follows the button's value, which is why OnTabSelected only has to set the button
    // to 0 to leave the effects.
    if (const RCPtr<LPanel> effects = RCPtr<LPanel>::CastFrom(GetSubControl(kGlobalFXPanelName)))
        effects->SetVisible(mGlobalFXButton->GetValue() != 0);
    return 1;
}

HRESULT LKitEditorView::OnShowKitBrowserClick(const RCPtr<LNotificationDistributor>&,
                                              const ConstRCPtr<LNotification>&)
{
    SetKitBrowserVisibility(true);
    return 1;
}

HRESULT LKitEditorView::OnCloseKitBrowserClick(const RCPtr<LNotificationDistributor>&,
                                               const ConstRCPtr<LNotification>&)
{
    SetKitBrowserVisibility(false);
    return 1;
}
