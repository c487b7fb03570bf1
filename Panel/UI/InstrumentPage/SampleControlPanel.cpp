/*
 * Edits one multi-sample of an instrument through two lists: its velocity ranges, and the zones of
 * the range selected there. Adding or removing a zone is a write of its parameters to the engine;
 * the lists follow when the zone's path value arrives in ForwardSetParamValue, which passes it to
 * OnZoneNameChanged. A zone slot counts as used while its path is not empty, so the path is
 * written last when a zone is added and blanked to remove it. LoadMSample turns the same lists to
 * another slot by moving the first parameter ID, from which the zone addresses are computed.
 */
#include "Panel/UI/InstrumentPage/SampleControlPanel.h"

#include "NBFramework/Application/IRootWindow.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/MenuDescriptor.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/MidiAndAudio/Audio/SampleAnalysis.h"
#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/Engine/DeclaredParams.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/EngineNotifications.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/InstrumentPage/AddNewVelocityRangeDialog.h"
#include "Panel/UI/DriverCommon/MainControl.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"
#include "Panel/UI/InstrumentPage/ImportSamplesDialog.h"
#include "Panel/UI/InstrumentPage/SampleListKeys.h"
#include "Panel/UI/InstrumentPage/SamplesListBox.h"
#include "Panel/UI/UserSettingsFile.h"
#include "Panel/UI/InstrumentPage/VelocityNumericField.h"
#include "Panel/UI/InstrumentPage/VelocityRangeListBox.h"

#include <algorithm>
#include <exception>

using namespace NB;
using namespace InstrumentFile;

namespace
{
// Skin names of the children.
constexpr wchar_t kSamplesListPanel[] = L"samplesListPanel";
constexpr wchar_t kSamplesListBox[] = L"samplesListBox";
constexpr wchar_t kRoundRobinButton[] = L"roundRobinModeToggleButton";
constexpr wchar_t kAutoPreviewButton[] = L"autoPreviewButton";
constexpr wchar_t kVelocityRangePanel[] = L"velocityRangePanel";
constexpr wchar_t kVelocityRangeListBox[] = L"velocityRangeListBox";
constexpr wchar_t kAddVelocityRangeButton[] = L"addVelocityRangeButton";
constexpr wchar_t kSampleBrowserPanel[] = L"sampleBrowserPanel";
constexpr wchar_t kSampleBrowser[] = L"sampleBrowser";
constexpr wchar_t kAutoMapButton[] = L"automapButton";
constexpr wchar_t kImportSamplesButton[] = L"importSamplesButton";
// Localised names of the browser's two roots. MakeStoredSamplePath looks for the same texts at the
// start of a path, so the browser and that method must keep using the same keys.
constexpr wchar_t kUserSamplesRootKey[] = L"SAMPLE_BROWSER_USER_FILES_STRING";
constexpr wchar_t kPresetSamplesRootKey[] = L"SAMPLE_BROWSER_FACTORY_FILES_STRING";
constexpr wchar_t kSamplePattern[] = L"*.wav";
constexpr wchar_t kDropperTemplate[] = L"multiFileDropper";
// Top-level templates of the dialogs.
constexpr wchar_t kAddRangesDialog[] = L"addVelocityRangesDialog";
constexpr wchar_t kAutoMapDialog[] = L"dialogAutoMap";
constexpr wchar_t kAutoMapField[] = L"numberOfVelocityRangesNumericUpDown";
// Keeps the last confirmed number of ranges between runs; OnAutoMapClick falls back to
// kDefaultAutoMapCount when reading it.
constexpr wchar_t kAutoMapCountSetting[] = L"AutoMapDialog_Count";
constexpr int32_t kDefaultAutoMapCount = 16;
// RunModal's answer for a confirmed dialog; the click handlers treat every other answer as a
// cancel.
constexpr int kOK = 1;

// A drag of a row starts after this many pixels, so a click that moves a little still selects.
constexpr int32_t kDragThreshold = 6;
// The auto-map measures each file's loudness over its first milliseconds: the attack of the hit.
constexpr uint32_t kAutoMapWindowMs = 40;
// The pedal range of a splash zone on a hi-hat pedal: the pedal pressed beyond its first steps.
constexpr uint8_t kSplashPedalStart = 7;
constexpr uint8_t kFullPedalEnd = 127;
// Win32 MB_ICONWARNING | MB_OK.
constexpr UINT kWarningBox = 0x30;

// Packs a range as an array of two, low first, which is the layout ReadZoneRange unpacks. Values
// up to 127 pass through the signed byte unchanged.
Variant MakeRange(uint8_t low, uint8_t high)
{
    const Variant items[2] = {Variant(static_cast<int8_t>(low)), Variant(static_cast<int8_t>(high))};
    Variant range;
    range.SetArray(items, 2);
    return range;
}

// Compares without regard to case, as Windows does with paths. An empty prefix never matches;
// otherwise a root whose name or folder came back empty would claim every path.
bool BeginsWith(const String& text, const String& prefix)
{
    return !prefix.IsEmpty() && text.GetLength() >= prefix.GetLength() &&
           text.Left(prefix.GetLength()).ToUpper() == prefix.ToUpper();
}

// The rest of text after prefix, without the separator a browser path puts after its root's name.
String After(const String& text, const String& prefix)
{
    // For "User\Kicks\a.wav" and the prefix "User", MidFrom leaves "\Kicks\a.wav", and dropping
    // the separator gives "Kicks\a.wav".
    String rest = text.MidFrom(prefix.GetLength());
    return !rest.IsEmpty() && rest[0] == L'\\' ? rest.MidFrom(1) : rest;
}

// A path is taken as complete when it has a drive letter, as in "C:\a.wav", or starts with a
// backslash, as a network path does. Both tests need two characters, so shorter texts are never
// read past their end.
bool IsFullSamplePath(const String& path)
{
    return (path.GetLength() >= 2 && path[1] == L':') || (path.GetLength() >= 2 && path[0] == L'\\');
}

RCPtr<LRootModuleEngine> Engine() { return LRootModuleEngine::GetInstance(); }

// Has the application's notification centre work through its queue now, so that the lists can
// catch up with a write before the caller goes on. Without a centre it does nothing.
void ProcessApplicationQueue()
{
    if (const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter())
        center->ProcessQueue(false);
}
} // namespace

RCPtr<LZoneWavFileModifiedNotification> LZoneWavFileModifiedNotification::Create(int32_t zoneFirstParamID)
{
    return RCPtr<LZoneWavFileModifiedNotification>(new LZoneWavFileModifiedNotification(zoneFirstParamID));
}

LSampleControlPanel::LSampleControlPanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name)
{
    // Made with the panel, not in Initialize: the main control may place the mirror tree, and with
    // it the zones, before the panel is initialised.
    for (uint32_t z = 0; z < kZoneSlots; ++z)
        mZones.push_back(LZone::Create());
}

// Throws for a missing child and for one of the wrong class alike. The members Initialize fills
// through it are therefore used without a null test until ReleaseInternalReferences resets them.
template <class T>
RCPtr<T> LSampleControlPanel::FindChild(LControl& parent, const wchar_t* name) const
{
    RCPtr<T> child(dynamic_cast<T*>(parent.GetSubControl(name).Get()));
    if (!child)
        NB_THROW_RUNTIME(
            (std::string("Null Pointer : Cannot find child ") + String(name).ToUtf8().GetData()).c_str());
    return child;
}

HRESULT LSampleControlPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    // BindCommand registers through mNotificationHandler, so the handler has to be made before the
    // bindings below.
    CreateNotificationHandler();

    const RCPtr<LControl> samplesPanel = FindChild<LControl>(*this, kSamplesListPanel);
    mSamplesListBox = FindChild<LSamplesListBox>(*samplesPanel, kSamplesListBox);
    Bind(&LSampleControlPanel::OnSamplesListSelected, mSamplesListBox, NID_SELECTION_CHANGE);
    Bind(&LSampleControlPanel::OnSamplesListRightClick, mSamplesListBox, NID_ITEM_RIGHT_CLICK);
    Bind(&LSampleControlPanel::OnAddNewZoneRequest, mSamplesListBox, NID_ADD_NEW_ZONE_REQ);
    Bind(&LSampleControlPanel::OnSamplesListDragCondition, mSamplesListBox,
         NID_ITEM_LEFT_DRAG_CONDITION_CHANGE);
    // The same request name is used in two ways. From the list or from this panel it carries the
    // zone to remove; as a menu command it has no particular source and means the rows selected at
    // that moment, hence the separate handler.
    Bind(&LSampleControlPanel::OnRemoveZoneRequest, mSamplesListBox, NID_REMOVE_ZONE_REQ);
    BindCommand(&LSampleControlPanel::OnRemoveSelectedZonesRequest, NID_REMOVE_ZONE_REQ);
    Bind(&LSampleControlPanel::OnRemoveZoneRequest, RCPtr<LNotificationDistributor>(this),
         NID_REMOVE_ZONE_REQ);
    mSamplesListBox->SetMultipleSelection(true);
    mSamplesListBox->SetItemDragThreshold(kDragThreshold);
    mRoundRobinModeToggleButton = FindChild<LButton>(*samplesPanel, kRoundRobinButton);
    Bind(&LSampleControlPanel::OnRoundRobinModeChange, mRoundRobinModeToggleButton, NID_VALUE_CHANGE);
    mAutoPreviewButton = FindChild<LButton>(*samplesPanel, kAutoPreviewButton);
    Bind(&LSampleControlPanel::OnAutoPreviewChange, mAutoPreviewButton, NID_VALUE_CHANGE);
    // The centre's report is not tied to this panel, so OnPlaybackStopped compares the file with
    // the one started here.
    Bind(&LSampleControlPanel::OnPlaybackStopped, GetApplicationNotificationCenter(),
         NID_WAV_FILE_PLAYBACK_STOPPED);

    const RCPtr<LControl> rangePanel = FindChild<LControl>(*this, kVelocityRangePanel);
    mVelocityRangeListBox = FindChild<LVelocityRangeListBox>(*rangePanel, kVelocityRangeListBox);
    Bind(&LSampleControlPanel::OnVelocityRangeSelected, mVelocityRangeListBox, NID_SELECTION_CHANGE);
    Bind(&LSampleControlPanel::OnVelocityRangeListDropped, mVelocityRangeListBox,
         NID_VELOCITY_RANGE_LIST_BOX_DROPPED);
    Bind(&LSampleControlPanel::OnRemoveVelocityRangeRequest, mVelocityRangeListBox,
         NID_REMOVE_VELOCITY_RANGE_REQ);
    Bind(&LSampleControlPanel::OnChangeVelocityRangeRequest, mVelocityRangeListBox,
         NID_CHANGE_VELOCITY_RANGE_REQ);
    Bind(&LSampleControlPanel::OnVelocityRangeRightClick, mVelocityRangeListBox, NID_ITEM_RIGHT_CLICK);
    // These two handlers ignore the notification's content and act on the selected row, unlike the
    // list's own requests of the same names bound above, which carry their ranges.
    BindCommand(&LSampleControlPanel::OnRemoveSelectedVelocityRangeRequest, NID_REMOVE_VELOCITY_RANGE_REQ);
    BindCommand(&LSampleControlPanel::OnEditVelocityRangeRequest, NID_CHANGE_VELOCITY_RANGE_REQ);
    mAddVelocityRangeButton = FindChild<LButton>(*rangePanel, kAddVelocityRangeButton);
    Bind(&LSampleControlPanel::OnAddVelocityRangesClick, mAddVelocityRangeButton, NID_LEFT_CLICK);

    // The sample browser's panel belongs to the page; the auto-map waits until the page has one.
    if (const RCPtr<LControl> browserPanel = GetSubControl(kSampleBrowserPanel))
    {
        // Stays optional: the methods that use the browser test it for null, and the rest of the
        // panel works without it.
        mSampleBrowser = RCPtr<LListBox>::CastFrom(browserPanel->GetSubControl(kSampleBrowser));
        // The auto-map and a drag onto the lists take every selected file: a drummer picks several.
        if (mSampleBrowser)
        {
            mSampleBrowser->SetMultipleSelection(true);
            mSampleBrowser->SetItemDragThreshold(kDragThreshold);
        }
        if (const RCPtr<LControl> autoMap = browserPanel->GetSubControl(kAutoMapButton))
            Bind(&LSampleControlPanel::OnAutoMapClick, autoMap, NID_LEFT_CLICK);
        if (const RCPtr<LControl> import = browserPanel->GetSubControl(kImportSamplesButton))
            Bind(&LSampleControlPanel::OnImportSamplesClick, import, NID_LEFT_CLICK);
        // Only a file system tree can take the two sample folders as roots. With another kind of
        // list mSampleBrowserRoots stays null, and the methods that fill the browser do nothing.
        if (dynamic_cast<LFileSystemTreeView*>(mSampleBrowser.Get()) != nullptr)
        {
            // Every report rebuilds the sample browser: a new sample shows as soon as its folder
            // reports, whichever of the two it is in.
            mSampleBrowserRoots = std::make_unique<LBrowserRoots>(
                LBrowserRoots::Root{KestroFolderPath::RootBSamples,
                                    NB::GetLocalizedString(kUserSamplesRootKey)},
                LBrowserRoots::Root{KestroFolderPath::RootASamples,
                                    NB::GetLocalizedString(kPresetSamplesRootKey)},
                String(kSamplePattern), false);
            Bind(&LSampleControlPanel::OnSampleFolderChanged, GetApplicationNotificationCenter(),
                 NID_DISK_MONITOR_STATE_CHANGE);
        }
    }
    return result;
}

HRESULT LSampleControlPanel::ProcessRootWindowAquired()
{
    auto* browser = dynamic_cast<LFileSystemTreeView*>(mSampleBrowser.Get());
    // Fills the browser only while it is empty, so receiving a root window again does not add the
    // two roots a second time.
    if (browser != nullptr && mSampleBrowserRoots && browser->GetItemCount() == 0)
        mSampleBrowserRoots->AddRoots(*browser);
    return LPanel::ProcessRootWindowAquired();
}

HRESULT LSampleControlPanel::OnSampleFolderChanged(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>& notification)
{
    auto* browser = dynamic_cast<LFileSystemTreeView*>(mSampleBrowser.Get());
    // A report that TakeChange declines ends here, before the wait cursor is shown and the tree is
    // rebuilt.
    if (browser == nullptr || !mSampleBrowserRoots ||
        !mSampleBrowserRoots->TakeChange(notification->GetParam()))
        return 1;
    CAutoWaitCursor wait(GetLocalizedString(L"REFRESH_BROWSER_STATUS_BAR_TEXT").GetData());
    mSampleBrowserRoots->Rebuild(*browser);
    return 1;
}

HRESULT LSampleControlPanel::OnImportSamplesClick(const RCPtr<LNotificationDistributor>&,
                                                  const ConstRCPtr<LNotification>&)
{
    LImportSamplesDialog::ImportSamples();
    return 1;
}

// Afterwards mZones is empty and the control members are null, so ForwardSetParamValue answers
// E_FAIL, GetZone answers null and SetParamValueLocal ignores the random flag. The list methods
// have no such tests and must not be called any more.
HRESULT LSampleControlPanel::ReleaseInternalReferences()
{
    mSampleBrowserRoots.reset();
    mSamplesListBox.Reset();
    mVelocityRangeListBox.Reset();
    mAddVelocityRangeButton.Reset();
    mSampleBrowser.Reset();
    mRoundRobinModeToggleButton.Reset();
    mAutoPreviewButton.Reset();
    mZones.clear();
    return LPanel::ReleaseInternalReferences();
}

// Registers a handler by notification name alone, for menu commands that do not come from one of
// the bound controls. A failed registration throws instead of leaving a menu entry without effect.
void LSampleControlPanel::BindCommand(HandlerFunction handler, const wchar_t* name)
{
    NB_THROW_IF_FAILED(mNotificationHandler->AddSourcelessHandler(handler, name));
}

// --- Engine access ---------------------------------------------------------------------------------

Variant LSampleControlPanel::ReadParam(int32_t id) const
{
    // Without an engine the caller gets this Variant untouched. Code that has to know whether a
    // value was really there checks its shape, as ReadZoneRange does with the array length.
    Variant value;
    if (const RCPtr<LRootModuleEngine> engine = Engine())
        engine->GetParamValue(ParamDescriptor(id), value);
    return value;
}

int32_t LSampleControlPanel::WriteParam(int32_t id, const Variant& value) const
{
    const RCPtr<LRootModuleEngine> engine = Engine();
    // A negative answer means the write was refused; AddZone and ChangeVelocityRange depend on
    // that sign.
    return engine ? engine->SetParamValue(ParamDescriptor(id), value) : E_FAIL;
}

int32_t LSampleControlPanel::WriteNumber(int32_t id, int64_t number) const
{
    const RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine)
        return E_FAIL;
    // The module takes a number in its parameter's declared type, whatever width the caller counted in.
    return engine->SetParamValue(
        ParamDescriptor(id),
        MakeDeclaredScalar(static_cast<uint32_t>(id - engine->GetFirstParamID()), number));
}

// Gives the path in its stored form, not as a full file path; an empty answer marks the slot as
// free.
String LSampleControlPanel::ReadZoneName(int32_t zoneFirst) const
{
    return GetTextOfValue(ReadParam(zoneFirst + kZonePath));
}

bool LSampleControlPanel::ReadZoneRange(int32_t zoneFirst, uint8_t& low, uint8_t& high) const
{
    const Variant range = ReadParam(zoneFirst + kZoneVelocityRange);
    Variant item;
    // Anything but an array of at least two elements is answered with false and leaves both
    // outputs as they were, so callers must test the result before using them.
    if (range.GetArrayCount() < 2 || range.GetArrayElement(0, item) < 0)
        return false;
    low = item.ToUInt8();
    range.GetArrayElement(1, item);
    high = item.ToUInt8();
    return true;
}

// Zones lie behind the multi-sample's own parameters, one after the other. If there were 4 own
// parameters and 10 per zone, zone 2 of a multi-sample starting at 100 would start at 100 + 4 + 20
// = 124.
int32_t LSampleControlPanel::ZoneFirstID(uint32_t zone) const
{
    return LParameterizedModule::GetFirstParamID() + static_cast<int32_t>(kMSampleOwnCount) +
           static_cast<int32_t>(kZoneParamCount * zone);
}

// The answers are first parameter IDs, ready for a kZone offset to be added. No round-robin order
// is promised: ChangeVelocityRange sorts the list and RefreshSamplesList places each row by its
// group. Empty without an engine.
Array<int32_t> LSampleControlPanel::FindZones(uint8_t low, uint8_t high) const
{
    Array<int32_t> zones;
    if (const RCPtr<LRootModuleEngine> engine = Engine())
        engine->FindZonesByVelocityRange(LParameterizedModule::GetIndex(), low, high, zones);
    return zones;
}

void LSampleControlPanel::SetStatus(const wchar_t* key, const String& argument) const
{
    // The localised text is itself the format string, and argument fills its one place.
    if (IApplicationServices* services = GetApplicationServices())
        services->SetStatusText(String::Format(GetLocalizedString(key).GetData(), argument.GetData()), true);
}

// --- Slots and zones -------------------------------------------------------------------------------

HRESULT LSampleControlPanel::LoadMSample(uint32_t slot)
{
    if (slot >= kSlotCount)
        return E_INVALIDARG;
    // LControl has a GetParent of its own, so the module's parent has to be asked for by class
    // name.
    const RCPtr<LParameterizedModule> parent = LParameterizedModule::GetParent();
    const int32_t parentFirst = parent ? parent->GetFirstParamID() : 0;
    // Slots follow each other at a fixed stride. If the offset were 10 and the stride 50, slot 2
    // would start 110 after the instrument's first ID.
    const int32_t first = parentFirst + static_cast<int32_t>(ParamLayout::kInstrumentMSampleOffset +
                                                             ParamLayout::kMSampleStride * slot);
    // The slot is already shown: answering 1 here keeps its lists and selection as they are.
    if (first == LParameterizedModule::GetFirstParamID())
        return 1;
    CAutoWaitCursor wait(GetLocalizedString(L"LOADING_MSAMPLE_STATUS_BAR_TEXT").GetData());
    // ZoneFirstID builds on this first ID, so it has to move before any zone of the new slot is
    // read below.
    IMSample::SetFirstParamID(parent.Get(), first, slot);
    mSamplesListBox->RemoveAllItems();
    mVelocityRangeListBox->RemoveAllItems();
    const RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine)
        return 0;
    // Asks again for the path of each used zone. The answers arrive as changes of that first
    // parameter, and ForwardSetParamValue fills the emptied lists from them as if the zones had
    // just been added.
    for (uint32_t z = 0; z < kZoneSlots; ++z)
    {
        if (!ReadZoneName(ZoneFirstID(z)).IsEmpty())
            engine->RequestParamValues(ParamDescriptors(ParamRange{ZoneFirstID(z), 1}));
    }
    // The multi-sample's own values include the random flag, from which SetParamValueLocal sets
    // the round-robin button.
    engine->RequestParamValues(ParamDescriptors(ParamRange{first, static_cast<int32_t>(kMSampleOwnCount)}));
    // Works off the answers before returning, while the wait cursor still shows, so the lists are
    // not filled piece by piece later on.
    DrainNotificationQueues(true);
    return 0;
}

uint8_t LSampleControlPanel::GetFreeZoneCount()
{
    const uint8_t used = ReadParam(LParameterizedModule::GetFirstParamID() + kNumberOfZones).ToUInt8();
    // The comparison comes before the subtraction, so a count at or above the limit gives 0 and
    // not a wrapped byte.
    return static_cast<uint8_t>(used >= kMaxZones ? 0 : kMaxZones - used);
}

int LSampleControlPanel::ShowMaxZoneError()
{
    return NB::ShowMessageBox(NB::GetLocalizedString(L"MAX_ZONE_ERROR_MESSAGE_BOX_TEXT"),
                              NB::GetLocalizedString(L"MAX_ZONE_ERROR_MESSAGE_BOX_TITLE"), kWarningBox);
}

// Brings a path into the form the zone stores: a leading colon for a file among the user's
// samples, a bare relative path for a factory sample, and the full path for all others.
// MakeFullSamplePath reads the same three forms, so the two must change together.
String LSampleControlPanel::MakeStoredSamplePath(const String& path) const
{
    // A path from the browser starts with the displayed name of a root, not with a folder. These
    // are settled first because they need no engine: with a root shown as "User",
    // "User\Kicks\a.wav" becomes ":Kicks\a.wav".
    const String userRoot = NB::GetLocalizedString(L"SAMPLE_BROWSER_USER_FILES_STRING");
    if (BeginsWith(path, userRoot))
        return String(L":") + After(path, userRoot);
    const String factoryRoot = NB::GetLocalizedString(L"SAMPLE_BROWSER_FACTORY_FILES_STRING");
    if (BeginsWith(path, factoryRoot))
        return After(path, factoryRoot);
    const RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine)
        return path;
    // Only a file under a samples folder itself has a relative form: a file under the same root's
    // kits or instruments folder keeps its full path, which the module finds as it is.
    const String userSamples = engine->GetFolderPath(KestroFolderPath::RootBSamples);
    if (BeginsWith(path, userSamples))
        return String(L":") + path.MidFrom(userSamples.GetLength());
    const String factorySamples = engine->GetFolderPath(KestroFolderPath::RootASamples);
    if (BeginsWith(path, factorySamples))
        return path.MidFrom(factorySamples.GetLength());
    return path;
}

String LSampleControlPanel::MakeFullSamplePath(const String& stored) const
{
    // Resolves the three stored forms: ":Kicks\a.wav" lies in the user's samples folder,
    // "C:\a.wav" is already complete, and "Kicks\a.wav" lies in the factory samples folder. An
    // empty text comes back empty and is not turned into a folder.
    const RCPtr<LRootModuleEngine> engine = Engine();
    if (stored.IsEmpty() || !engine)
        return stored;
    if (stored[0] == L':')
        return engine->GetFolderPath(KestroFolderPath::RootBSamples) + stored.MidFrom(1);
    if (IsFullSamplePath(stored))
        return stored;
    return engine->GetFolderPath(KestroFolderPath::RootASamples) + stored;
}

void LSampleControlPanel::ResetZoneValues(int32_t zoneFirst) const
{
    const RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine)
        return;
    // Every value but the sample name, which is written last and makes the zone used.
    const ParamRange rest{zoneFirst + 1, static_cast<int32_t>(kZoneParamCount) - 1};
    Array<ParamValue> defaults;
    engine->GetDefaultParamValues(rest, defaults, -1);
    for (int i = 0; i < defaults.GetCount(); ++i)
    {
        Variant current;
        engine->GetParamValue(defaults[i].mDescriptor, current);
        // Only values that differ are written, so a slot already at its defaults costs no writes.
        if (!(current == defaults[i].mValue))
            engine->SetParamValue(defaults[i].mDescriptor, defaults[i].mValue);
    }
}

ISampleSlotHost* LSampleControlPanel::FindSlotHost() const
{
    // Climbs the control tree, not the module tree, because the view and the pedal selection
    // belong to the page around this panel. Null when no control above it is such a host.
    for (LControl* control = LControl::GetParent(); control != nullptr; control = control->GetParent())
    {
        if (auto* host = dynamic_cast<ISampleSlotHost*>(control))
            return host;
    }
    return nullptr;
}

// The view the host shows decides which pedal positions a new zone answers. Where nothing is
// written here, the zone keeps the defaults that ResetZoneValues has just given it, so this has to
// run after the reset.
void LSampleControlPanel::WritePedalRange(int32_t zoneFirst) const
{
    const ISampleSlotHost* host = FindSlotHost();
    if (host == nullptr)
        return;
    switch (host->GetSampleView())
    {
    case ISampleSlotHost::SampleView::HiHatPedal:
        // Only while the splash is shown does a new zone become a splash zone, with the range 7 to
        // 127.
        if (!host->IsSplashShown())
            return;
        WriteNumber(zoneFirst + kZoneSplash, 1);
        WriteNumber(zoneFirst + kZoneHiHatStart, kSplashPedalStart);
        WriteNumber(zoneFirst + kZoneHiHatEnd, kFullPedalEnd);
        return;
    case ISampleSlotHost::SampleView::Cymbal:
    {
        // Without a selected row the zone answers the whole pedal travel rather than whatever the
        // outputs held.
        uint8_t start = 0;
        uint8_t end = kFullPedalEnd;
        host->GetSelectedPedalRange(start, end);
        WriteNumber(zoneFirst + kZoneHiHatStart, start);
        WriteNumber(zoneFirst + kZoneHiHatEnd, end);
        return;
    }
    case ISampleSlotHost::SampleView::Single:
        return;
    }
}

// Puts a sample into a free slot. Answers kZoneCountFull at the zone limit, E_FAIL when no slot is
// free or the path is refused, and 0 otherwise. The path goes in last because its arrival makes
// OnZoneNameChanged read the zone's range and group, which must be in place by then.
HRESULT LSampleControlPanel::AddZone(const String& path, uint8_t low, uint8_t high, const Variant& group,
                                     const Variant& gain)
{
    SetStatus(L"ADD_ZONE_STATUS_BAR_TEXT", path);
    const int32_t countID = LParameterizedModule::GetFirstParamID() + kNumberOfZones;
    if (ReadParam(countID).ToUInt8() >= kMaxZones)
        return kZoneCountFull;
    int32_t zoneFirst = -1;
    // The first slot with an empty path is taken, so slots freed by RemoveZone are used again and
    // the order of slots says nothing about the order of play.
    for (uint32_t z = 0; z < kZoneSlots && zoneFirst < 0; ++z)
    {
        if (ReadZoneName(ZoneFirstID(z)).IsEmpty())
            zoneFirst = ZoneFirstID(z);
    }
    if (zoneFirst < 0)
        return E_FAIL;
    const Variant name = MakeTextValue(MakeStoredSamplePath(path));
    ResetZoneValues(zoneFirst);
    WriteParam(zoneFirst + kZoneVelocityRange, MakeRange(low, high));
    WriteParam(zoneFirst + kZoneRoundRobinGroup, group);
    WriteParam(zoneFirst + kZoneNormalizationGain, gain);
    WriteNumber(countID, ReadParam(countID).ToUInt8() + 1);
    WritePedalRange(zoneFirst);
    const int32_t written = WriteParam(zoneFirst + kZonePath, name);
    ProcessApplicationQueue();
    return written < 0 ? E_FAIL : 0;
}

// Checks the file and measures its peak before anything is written, so an unusable file leaves the
// zones as they were. The peak over the whole file becomes the zone's normalisation gain.
HRESULT LSampleControlPanel::AddZoneFromFile(const String& path, uint8_t low, uint8_t high,
                                             const Variant& group)
{
    SetStatus(L"ANALYSING_SAMPLE_STATUS_BAR_TEXT", path);
    float peak = 0.0f;
    bool usable = false;
    // Parsing and measuring are guarded together: an exception from either ends in the same
    // message as a file that does not parse.
    try
    {
        const RCPtr<LWaveFile> file = LWaveFile::Create(path);
        usable = file && file->Parse() >= LWaveFile::kMalformedButUsable;
        if (usable)
            peak = GetWaveFilePeakDB(*file, 0, -1);
    }
    catch (const std::exception&)
    {
        usable = false;
    }
    if (!usable)
    {
        NB::ShowMessageBox(
            String::Format(GetLocalizedString(L"ERROR_SAMPLE_NOT_VALID_ERROR_MESSAGEBOX_TEXT").GetData(),
                           path.GetData()),
            GetLocalizedString(L"ERROR_SAMPLE_NOT_VALID_ERROR_MESSAGEBOX_CAPTION"), kWarningBox);
        return E_INVALIDARG;
    }
    uint16_t gain = 0;
    LRootModuleEngine::ConvertPeakDbToGain(peak, gain);
    return AddZone(path, low, high, group, Variant(gain));
}

// --- Velocity ranges ------------------------------------------------------------------------------

int32_t LSampleControlPanel::FindRangeRow(uint8_t low, uint8_t high) const
{
    // Rows are found by their exact text, so this holds only as long as the items show what
    // FormatRange gives. A negative answer means there is no such range.
    return mVelocityRangeListBox->FindItemByText(LVelocityRangeItemData::FormatRange(low, high), true);
}

RCPtr<LVelocityRangeItemData> LSampleControlPanel::GetRangeItem(int32_t row) const
{
    // Accepts the negative row of a failed search, so GetRangeItem(FindRangeRow(low, high)) simply
    // gives null for a range that is not listed.
    if (row < 0)
        return nullptr;
    return RCPtr<LVelocityRangeItemData>(dynamic_cast<LVelocityRangeItemData*>(
        mVelocityRangeListBox->GetItem(static_cast<uint32_t>(row)).mTag.Get()));
}

int32_t LSampleControlPanel::GetSelectedRangeRow() const
{
    const std::vector<uint32_t>& selected = mVelocityRangeListBox->GetSelectedIndices();
    // An index at or past the end counts as no selection, so callers can use any answer from 0
    // upward as a valid row.
    if (selected.empty() || selected.front() >= mVelocityRangeListBox->GetItemCount())
        return -1;
    return static_cast<int32_t>(selected.front());
}

HRESULT LSampleControlPanel::AddVelocityRange(uint8_t low, uint8_t high)
{
    if (low > kMaxVelocity || high > kMaxVelocity)
        return E_INVALIDARG;
    // Each range is listed once; asking for one that is already there succeeds without a change,
    // so callers need not look first.
    if (FindRangeRow(low, high) >= 0)
        return 0;
    mVelocityRangeListBox->InsertItem(mVelocityRangeListBox->GetItemCount(),
                                      LVelocityRangeItemData::Create(low, high));
    // The item goes in at the end and is then sorted into place, which can move other rows too.
    // Row numbers taken before this call are stale afterwards, so callers look the range up again.
    const HRESULT sorted = mVelocityRangeListBox->Sort() ? 1 : 0;
    // With nothing selected, as after the first range of an empty list, row 0 is selected so that
    // the samples list has a range to show.
    if (GetSelectedRangeRow() < 0)
        mVelocityRangeListBox->SelectRange(0, -1, false);
    return sorted;
}

// Groups in a range run from 1 upward and gaps are closed on removal, so callers use this count
// plus one as the next group.
uint32_t LSampleControlPanel::CountZonesInVelocityRange(uint8_t low, uint8_t high)
{
    return static_cast<uint32_t>(FindZones(low, high).GetCount());
}

// Blanking the path is the whole removal: it frees the slot, and OnZoneNameChanged then updates
// the lists and the groups of the zones left. The zone's other values stay until AddZone resets
// the slot. The name is read for the status line before it is gone.
HRESULT LSampleControlPanel::RemoveZone(int32_t zoneFirstParamID)
{
    SetStatus(L"REMOVE_ZONE_STATUS_BAR_TEXT", ReadZoneName(zoneFirstParamID));
    WriteParam(zoneFirstParamID + kZonePath, MakeTextValue(String()));
    ProcessApplicationQueue();
    return 0;
}

void LSampleControlPanel::RemoveZonesInVelocityRange(uint8_t low, uint8_t high)
{
    // The IDs are collected before the first removal, because each removal changes what the engine
    // finds for this range.
    const Array<int32_t> zones = FindZones(low, high);
    CAutoWaitCursor wait(GetLocalizedString(L"REMOVING_ALL_ZONES_STATUS_BAR_TEXT").GetData());
    for (int i = 0; i < zones.GetCount(); ++i)
        RemoveZone(zones[i]);
}

void LSampleControlPanel::RemoveVelocityRangeRow(uint8_t low, uint8_t high)
{
    const int32_t row = FindRangeRow(low, high);
    const RCPtr<LVelocityRangeItemData> item = GetRangeItem(row);
    // Only an empty range may go. The null test also covers a range that is not listed, for which
    // row is -1 and must not reach RemoveItem.
    if (!item || !item->IsEmpty())
        return;
    mVelocityRangeListBox->RemoveItem(static_cast<uint32_t>(row));
    if (GetSelectedRangeRow() < 0 && mVelocityRangeListBox->GetItemCount() > 0)
        mVelocityRangeListBox->SelectRange(0, -1, false);
    // The removed row may have been the selected one, so the samples list is built again for
    // whatever is selected now.
    RefreshSamplesList();
}

// Moves the zones of one range to another, behind those already there, by rewriting their range
// and group. Velocities above kMaxVelocity are refused before anything changes, and an unchanged
// range answers 0 at once.
HRESULT LSampleControlPanel::ChangeVelocityRange(uint8_t oldLow, uint8_t oldHigh, uint8_t newLow,
                                                 uint8_t newHigh)
{
    if (newLow > kMaxVelocity || newHigh > kMaxVelocity)
        return E_INVALIDARG;
    if (oldLow == newLow && oldHigh == newHigh)
        return 0;
    // The zones in their round-robin order, so they keep it behind the new range's own zones.
    const Array<int32_t> listed = FindZones(oldLow, oldHigh);
    std::vector<int32_t> zones;
    for (int i = 0; i < listed.GetCount(); ++i)
        zones.push_back(listed[i]);
    // A stable sort keeps zones that share a group in the order in which the engine listed them.
    std::stable_sort(zones.begin(), zones.end(),
                     [&](int32_t a, int32_t b) {
                         return ReadParam(a + kZoneRoundRobinGroup).ToUInt8() <
                                ReadParam(b + kZoneRoundRobinGroup).ToUInt8();
                     });
    // Counted before any zone moves, as the moved ones would be counted too. Zone k then gets
    // group already + k + 1: with three zones in the new range, the first two moved become 4 and
    // 5.
    const uint32_t already = CountZonesInVelocityRange(newLow, newHigh);
    // Held as an item and not as a row number, since AddVelocityRange sorts the list and may shift
    // the row.
    const RCPtr<LVelocityRangeItemData> oldItem = GetRangeItem(FindRangeRow(oldLow, oldHigh));
    AddVelocityRange(newLow, newHigh);
    const RCPtr<LVelocityRangeItemData> newItem = GetRangeItem(FindRangeRow(newLow, newHigh));
    HRESULT result = 0;
    for (size_t k = 0; k < zones.size(); ++k)
    {
        // The zone keeps its sample and settings: only its range and place change, so a refused
        // write leaves it whole in the old range instead of emptied.
        const int32_t written = WriteParam(zones[k] + kZoneVelocityRange, MakeRange(newLow, newHigh));
        if (written < 0)
        {
            // Zones moved before the refused one stay in the new range. The loop stops here, and
            // the error is returned after the lists have been brought up to date.
            result = written;
            break;
        }
        WriteNumber(zones[k] + kZoneRoundRobinGroup, already + k + 1);
        // The items are updated by hand because a range write does not pass through
        // OnZoneNameChanged, which follows changes of the path only.
        if (oldItem)
            oldItem->ForgetZone(zones[k]);
        if (newItem)
            newItem->AddZone(LStringableZoneParam::Create(zones[k]));
    }
    RemoveVelocityRangeRow(oldLow, oldHigh);
    RemoveVelocityRangeRow(newLow, newHigh);
    ProcessApplicationQueue();
    RefreshSamplesList();
    return result;
}

// Replaces the whole content of the slot. The files are measured and mapped first and the slot is
// cleared only after that has succeeded, so a file that cannot be read does not cost the user the
// existing zones.
HRESULT LSampleControlPanel::AutoMapSamples(const Array<String>& paths, uint32_t rangeCount)
{
    CAutoWaitCursor wait(GetLocalizedString(L"AUTO_MAP_SAMPLES_STATUS_BAR_TEXT").GetData());
    Array<SampleFileMidiDrumMapDescriptor> mapped;
    HRESULT result = E_FAIL;
    try
    {
        result = AutoMapSampleFilesToVelocityRanges(paths, rangeCount, kAutoMapWindowMs, mapped);
    }
    catch (const std::exception&)
    {
        // A file that cannot be read fails the mapping as an invalid file does: nothing changes.
        result = E_FAIL;
    }
    if (FAILED(result))
    {
        NB::ShowMessageBox(GetLocalizedString(L"ERROR_AUTOMAPPING_SAMPLES_MESSAGE_BOX_TEXT"),
                           GetLocalizedString(L"ERROR_AUTOMAPPING_SAMPLES_MESSAGE_BOX_CAPTION"), kWarningBox);
        return result;
    }
    if (const RCPtr<LRootModuleEngine> engine = Engine())
        engine->ClearSampleSlot(LParameterizedModule::GetIndex());
    // The range rows go as well, so the ranges shown afterwards are only those that the mapped
    // zones bring with them.
    mVelocityRangeListBox->RemoveAllItems();
    RefreshSamplesList();
    for (int i = 0; i < mapped.GetCount(); ++i)
    {
        const SampleFileMidiDrumMapDescriptor& record = mapped[i];
        // Counted anew for each file, so files that fall into the same range get the groups 1, 2,
        // 3 in the order of mapped.
        const uint32_t group = CountZonesInVelocityRange(record.mLowVelocity, record.mHighVelocity) + 1;
        uint16_t gain = 0;
        // The mapping already knows the peak, so AddZone is called directly; AddZoneFromFile would
        // read and measure the file again.
        LRootModuleEngine::ConvertPeakDbToGain(record.mPeakDB, gain);
        AddZone(record.mPath, record.mLowVelocity, record.mHighVelocity, Variant(static_cast<int8_t>(group)),
                Variant(gain));
        ProcessApplicationQueue();
    }
    return result;
}

// --- Preview --------------------------------------------------------------------------------------

HRESULT LSampleControlPanel::PlaySampleAudioFile(const String& fullPath)
{
    const RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine)
        return E_FAIL;
    const HRESULT played = engine->PlayPreview(fullPath);
    // The path is kept only if a preview is really running. OnPlaybackStopped needs it to
    // recognise its own file and to set the button's label back.
    if (SUCCEEDED(played) && engine->IsPreviewPlaying())
    {
        mPlayingFilePath = fullPath;
        mAutoPreviewButton->SetText(mAutoPreviewButton->GetLocalizedString(L"LABEL_PLAYING"));
    }
    return played;
}

HRESULT LSampleControlPanel::PlayZoneRow(uint32_t row)
{
    if (row >= mSamplesListBox->GetItemCount())
        return E_FAIL;
    // The text of a row is the zone's stored path, so it has to be resolved to a full one before
    // it can be played.
    return PlaySampleAudioFile(MakeFullSamplePath(mSamplesListBox->GetItemText(row)));
}

String LSampleControlPanel::GetSelectedZoneFilePath()
{
    // Only the first selected row counts. An empty text means that there is none, or that its
    // index lies past the end.
    const std::vector<uint32_t>& selected = mSamplesListBox->GetSelectedIndices();
    if (selected.empty() || selected.front() >= mSamplesListBox->GetItemCount())
        return String();
    return MakeFullSamplePath(mSamplesListBox->GetItemText(selected.front()));
}

// --- Lists ----------------------------------------------------------------------------------------

void LSampleControlPanel::RefreshSamplesList()
{
    // Builds the list anew from the engine instead of patching rows. Clearing comes first, so the
    // list ends up empty when no range is selected.
    mSamplesListBox->RemoveAllItems();
    const RCPtr<LVelocityRangeItemData> item = GetRangeItem(GetSelectedRangeRow());
    if (!item)
        return;
    const Array<int32_t> zones = FindZones(item->GetLow(), item->GetHigh());
    for (int i = 0; i < zones.GetCount(); ++i)
    {
        const uint8_t group = ReadParam(zones[i] + kZoneRoundRobinGroup).ToUInt8();
        // Each row goes to the place of its group, so the list is in round-robin order whatever
        // order the engine listed the zones in.
        mSamplesListBox->InsertItem(GetSamplesListRowForGroup(group), LStringableZoneParam::Create(zones[i]));
    }
}

uint32_t LSampleControlPanel::GetSamplesListRowForGroup(uint8_t group) const
{
    // The first place of group among the groups shown, sorted: the rows of smaller groups.
    uint32_t row = 0;
    // With the groups 1, 2 and 4 shown, a zone of group 3 finds two smaller ones and goes to row
    // 2, before group 4. Equal groups are not counted, so a newcomer lands ahead of them.
    for (uint32_t i = 0; i < mSamplesListBox->GetItemCount(); ++i)
    {
        const auto* zone = dynamic_cast<const LStringableZoneParam*>(mSamplesListBox->GetItem(i).mTag.Get());
        if (zone != nullptr &&
            ReadParam(zone->GetZoneFirstParamID() + kZoneRoundRobinGroup).ToUInt8() < group)
            ++row;
    }
    return row;
}

HRESULT LSampleControlPanel::OnVelocityRangeSelected(const RCPtr<LNotificationDistributor>&,
                                                     const ConstRCPtr<LNotification>&)
{
    RefreshSamplesList();
    return 1;
}

HRESULT LSampleControlPanel::OnSamplesListSelected(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>&)
{
    const std::vector<uint32_t>& selected = mSamplesListBox->GetSelectedIndices();
    // Selecting several rows plays only the first of them. An empty selection, as after
    // DeselectAll, plays nothing.
    if (mAutoPreviewButton->GetValue() == 1.0 && !selected.empty())
        PlayZoneRow(selected.front());
    return 1;
}

// --- Requests -------------------------------------------------------------------------------------

HRESULT LSampleControlPanel::OnRemoveZoneRequest(const RCPtr<LNotificationDistributor>&,
                                                 const ConstRCPtr<LNotification>& notification)
{
    // A notification without this payload is ignored here; the menu command of the same name is
    // served by OnRemoveSelectedZonesRequest.
    if (const auto* request = dynamic_cast<const LRemoveZoneReqNotification*>(notification->GetParam().Get()))
        RemoveZone(request->mZoneFirstParamID);
    return 1;
}

HRESULT LSampleControlPanel::OnRemoveVelocityRangeRequest(const RCPtr<LNotificationDistributor>&,
                                                          const ConstRCPtr<LNotification>& notification)
{
    const auto* request =
        dynamic_cast<const LRemoveVelocityRangeReqNotification*>(notification->GetParam().Get());
    if (request == nullptr)
        return 1;
    // The zones have to go first, because RemoveVelocityRangeRow leaves a range that still holds
    // any. RemoveZone works off the queue after each write, which is what lets the row's item
    // become empty in time.
    if (CountZonesInVelocityRange(request->mRange.mLow, request->mRange.mHigh) != 0)
        RemoveZonesInVelocityRange(request->mRange.mLow, request->mRange.mHigh);
    RemoveVelocityRangeRow(request->mRange.mLow, request->mRange.mHigh);
    return 1;
}

HRESULT LSampleControlPanel::OnChangeVelocityRangeRequest(const RCPtr<LNotificationDistributor>&,
                                                          const ConstRCPtr<LNotification>& notification)
{
    const auto* request =
        dynamic_cast<const LChangeVelocityRangeReqNotification*>(notification->GetParam().Get());
    if (request == nullptr)
        return 1;
    CAutoWaitCursor wait(L"");
    ChangeVelocityRange(request->mFrom.mLow, request->mFrom.mHigh, request->mTo.mLow, request->mTo.mHigh);
    return 1;
}

HRESULT LSampleControlPanel::OnAddNewZoneRequest(const RCPtr<LNotificationDistributor>&,
                                                 const ConstRCPtr<LNotification>& notification)
{
    const auto* request = dynamic_cast<const LAddNewZoneReqNotification*>(notification->GetParam().Get());
    // A zone needs a velocity range to go into, so a drop is ignored while none is selected.
    const RCPtr<LVelocityRangeItemData> range = GetRangeItem(GetSelectedRangeRow());
    if (request == nullptr || !range)
        return 1;
    // The zone of the row it was dropped on, and every later one, move one place back.
    const auto groupOfRow = [&](uint32_t row)
    {
        const auto* zone =
            dynamic_cast<const LStringableZoneParam*>(mSamplesListBox->GetItem(row).mTag.Get());
        return zone != nullptr ? ReadParam(zone->GetZoneFirstParamID() + kZoneRoundRobinGroup).ToUInt8() : 0;
    };
    const uint32_t rows = mSamplesListBox->GetItemCount();
    // The place of the drop sets the group: that of the row dropped on, one more than the last
    // row's when dropped below the rows, or 1 in an empty list.
    uint8_t group = 1;
    if (request->mDropRow >= 0 && static_cast<uint32_t>(request->mDropRow) < rows)
        group = groupOfRow(static_cast<uint32_t>(request->mDropRow));
    else if (rows > 0)
        group = static_cast<uint8_t>(groupOfRow(rows - 1) + 1);
    // Makes room before the zone is added. Dropped on group 2 of 1, 2, 3, the old 2 and 3 become 3
    // and 4 and the new zone takes 2. A group of 255 stays, as one more would not fit in a byte.
    const Array<int32_t> zones = FindZones(range->GetLow(), range->GetHigh());
    for (int i = 0; i < zones.GetCount(); ++i)
    {
        const uint8_t other = ReadParam(zones[i] + kZoneRoundRobinGroup).ToUInt8();
        if (other >= group && other < 255)
            WriteNumber(zones[i] + kZoneRoundRobinGroup, other + 1);
    }
    const Variant groupValue(static_cast<int8_t>(group));
    // A request that brings its own gain needs no look into the file; otherwise AddZoneFromFile
    // checks the file and derives the gain from its peak.
    if (request->mHasGain)
        AddZone(request->mPath, range->GetLow(), range->GetHigh(), groupValue, Variant(request->mGain));
    else
        AddZoneFromFile(request->mPath, range->GetLow(), range->GetHigh(), groupValue);
    return 1;
}

HRESULT LSampleControlPanel::OnRemoveSelectedZonesRequest(const RCPtr<LNotificationDistributor>&,
                                                          const ConstRCPtr<LNotification>&)
{
    // The same call the Delete key makes in BubbleKey, so the menu and the keyboard remove samples
    // alike.
    mSamplesListBox->RemoveItems(mSamplesListBox->GetSelectedIndices());
    return 1;
}

HRESULT LSampleControlPanel::OnEditVelocityRangeRequest(const RCPtr<LNotificationDistributor>&,
                                                        const ConstRCPtr<LNotification>&)
{
    const int32_t row = GetSelectedRangeRow();
    if (row >= 0)
        mVelocityRangeListBox->EditRange(row);
    return 1;
}

HRESULT LSampleControlPanel::OnRemoveSelectedVelocityRangeRequest(const RCPtr<LNotificationDistributor>&,
                                                                  const ConstRCPtr<LNotification>&)
{
    // Ends in the same RemoveRange as the Delete key in BubbleKey, so both ways treat a range
    // alike.
    const int32_t row = GetSelectedRangeRow();
    if (row >= 0)
        mVelocityRangeListBox->RemoveRange(row);
    return 1;
}

HRESULT LSampleControlPanel::OnVelocityRangeListDropped(const RCPtr<LNotificationDistributor>&,
                                                        const ConstRCPtr<LNotification>& notification)
{
    const auto* dropped =
        dynamic_cast<const LVelocityRangeListBoxDroppedNotification*>(notification->GetParam().Get());
    if (dropped == nullptr)
        return 1;
    // Behind the range's own zones: the next group of its round-robin order.
    const uint32_t group = CountZonesInVelocityRange(dropped->mRange.mLow, dropped->mRange.mHigh) + 1;
    AddZoneFromFile(dropped->mPath, dropped->mRange.mLow, dropped->mRange.mHigh,
                    Variant(static_cast<int8_t>(group)));
    return 1;
}

// --- Buttons --------------------------------------------------------------------------------------

HRESULT LSampleControlPanel::OnAddVelocityRangesClick(const RCPtr<LNotificationDistributor>&,
                                                      const ConstRCPtr<LNotification>&)
{
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    RCPtr<LControl> control;
    if (factory)
        factory->CreateControlByName(control, kAddRangesDialog, nullptr);
    // Without a factory or template control stays null, so there is no dialog either and the click
    // has no effect.
    const RCPtr<LAddNewVelocityRangeDialog> dialog = RCPtr<LAddNewVelocityRangeDialog>::CastFrom(control);
    if (!dialog || dialog->RunModal() != kOK)
        return 1;
    int8_t start = 0;
    int8_t size = 0;
    int8_t count = 0;
    // Read only after a confirmed dialog; the three numbers describe a series of ranges, which
    // MakeRanges spells out one by one.
    dialog->GetValues(start, size, count);
    // A range the panel refuses does not stop the ones after it.
    for (const VelocityPair& range : LAddNewVelocityRangeDialog::MakeRanges(start, size, count))
        AddVelocityRange(range.mLow, range.mHigh);
    return 1;
}

HRESULT LSampleControlPanel::OnAutoMapClick(const RCPtr<LNotificationDistributor>&,
                                            const ConstRCPtr<LNotification>&)
{
    if (!mSampleBrowser)
        return 1;
    // A copy, so that sorting it further down leaves the browser's own selection in its order.
    std::vector<uint32_t> rows = mSampleBrowser->GetSelectedIndices();
    // Checked before the dialog opens, so the user does not fill it in for nothing. Rows without
    // an existing file still count here, since they are dropped only later.
    if (rows.size() > kMaxZones)
    {
        ShowMaxZoneError();
        return 1;
    }
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    RCPtr<LControl> control;
    if (factory)
        factory->CreateControlByName(control, kAutoMapDialog, nullptr);
    const RCPtr<LDialog> dialog = RCPtr<LDialog>::CastFrom(control);
    if (!dialog)
        return 1;
    const RCPtr<LNumericUpDown> field = SetUpVelocityField(*dialog, kAutoMapField);
    // Offers the count confirmed last time; it is set before RunModal so that the dialog opens
    // with it.
    field->SetRangeValue(ReadUserSettingInt(kAutoMapCountSetting, kDefaultAutoMapCount));
    if (dialog->RunModal() != kOK)
        return 1;
    // Brings the files into the order of the browser's rows, whatever order they were clicked in.
    std::sort(rows.begin(), rows.end());
    const auto* browser = dynamic_cast<const LFileSystemTreeView*>(mSampleBrowser.Get());
    Array<String> paths;
    for (uint32_t row : rows)
    {
        // Only a file system tree knows the path behind a row. Any other list gives empty paths,
        // which are skipped, and the click then ends without mapping.
        const String path = browser != nullptr ? browser->GetItemPath(static_cast<int32_t>(row)) : String();
        if (!path.IsEmpty() && NB::FileExists(path))
            paths.InsertAt(paths.GetCount(), path);
    }
    if (paths.GetCount() == 0)
        return 1;
    // Whole ranges only: a typed fraction counts down.
    const double ranges = field->NormalizedToValue(field->GetValue());
    AutoMapSamples(paths, static_cast<uint8_t>(ranges));
    // Stored whatever AutoMapSamples answered, so a failed mapping can be repeated with the same
    // number. A typed 4.7 is used and kept as 4.
    WriteUserSettingInt(kAutoMapCountSetting, static_cast<int32_t>(ranges));
    return 1;
}

HRESULT LSampleControlPanel::OnRoundRobinModeChange(const RCPtr<LNotificationDistributor>&,
                                                    const ConstRCPtr<LNotification>&)
{
    // The change goes through the main control's queue and not through WriteParam. The button's
    // label is not touched here: SetParamValueLocal sets it when the value arrives there. On means
    // random, off means cycling.
    const RCPtr<LMainControl> main = RCPtr<LMainControl>::CastFrom(GetTopLevelControl());
    if (main)
        main->QueueParamChange(ParamDescriptor(LParameterizedModule::GetFirstParamID() + kIsRandom),
                               Variant(mRoundRobinModeToggleButton->GetValue() >= 0.5));
    return 1;
}

HRESULT LSampleControlPanel::OnAutoPreviewChange(const RCPtr<LNotificationDistributor>&,
                                                 const ConstRCPtr<LNotification>&)
{
    // Switching on plays the list's current row at once, if there is one. Switching off only asks
    // for the stop; the path and label are reset in OnPlaybackStopped, the same way as when a file
    // ends by itself.
    if (mAutoPreviewButton->GetValue() != 0.0)
    {
        const int32_t row = mSamplesListBox->GetEndIndex();
        if (row >= 0 && static_cast<uint32_t>(row) < mSamplesListBox->GetItemCount())
            PlayZoneRow(static_cast<uint32_t>(row));
    }
    else if (!mPlayingFilePath.IsEmpty())
    {
        if (const RCPtr<LRootModuleEngine> engine = Engine())
            engine->StopPreview();
    }
    return 1;
}

HRESULT LSampleControlPanel::OnPlaybackStopped(const RCPtr<LNotificationDistributor>&,
                                               const ConstRCPtr<LNotification>& notification)
{
    const auto* file = dynamic_cast<const LWaveFile*>(notification->GetParam().Get());
    const String stopped = file != nullptr ? file->GetFilePath() : String();
    // A stop of any file other than the one started here, or one that comes while nothing is
    // playing, leaves the button and the selection alone.
    if (mPlayingFilePath.IsEmpty() || mPlayingFilePath != stopped)
        return 1;
    mPlayingFilePath = String();
    mAutoPreviewButton->SetText(mAutoPreviewButton->GetLocalizedString(L"LABEL"));
    // Clears the selection only if the finished file is still the single selected one; a group of
    // rows, or a row chosen in the meantime, stays selected.
    if (mSamplesListBox->GetSelectedIndices().size() == 1 && GetSelectedZoneFilePath() == stopped)
        mSamplesListBox->DeselectAll();
    return 1;
}

// --- Dragging --------------------------------------------------------------------------------------

HRESULT LSampleControlPanel::OnSamplesListDragCondition(const RCPtr<LNotificationDistributor>&,
                                                        const ConstRCPtr<LNotification>& notification)
{
    const auto* drag = dynamic_cast<const LItemConditionsParam*>(notification->GetParam().Get());
    // Acts only when the drag bit appears: set in the new conditions and clear in the old ones.
    // While the drag goes on both have it and the test gives 0, so one drag makes one dropper.
    if (drag == nullptr || drag->mItemIndex < 0 ||
        (drag->mNewConditions & ~drag->mOldConditions & LControl::kLeftDrag) == 0)
        return 1;
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    RCPtr<LControlDescriptor> descriptor = factory ? factory->FindSkinSubControl(kDropperTemplate) : nullptr;
    if (!descriptor)
        return 1;
    // A dropper of an earlier drag may still wait for its removal under the same name.
    String name = descriptor->GetName();
    // Adds a plus sign until the name is free: with "d" and "d+" taken, the loop ends at "d++".
    while (mSamplesListBox->GetSubControl(name))
        name += L"+";
    // The descriptor found in the skin is a shared template, so the new name goes on a clone of
    // it.
    if (name != descriptor->GetName())
        descriptor = descriptor->CloneWithName(name);
    RCPtr<LControl> created;
    factory->CreateControl(created, descriptor, mSamplesListBox.Get());
    if (!created)
        return 1;
    const RCPtr<LMultiFileDropper> dropper = RCPtr<LMultiFileDropper>::CastFrom(created);
    std::vector<uint32_t> rows = mSamplesListBox->GetSelectedIndices();
    // Sorted so that the dropper lists the samples from top to bottom, not in the order they were
    // clicked.
    std::sort(rows.begin(), rows.end());
    String names;
    Array<uint32_t> zones;
    for (uint32_t row : rows)
    {
        const auto* zone =
            dynamic_cast<const LStringableZoneParam*>(mSamplesListBox->GetItem(row).mTag.Get());
        if (zone == nullptr)
            continue;
        // A dragged zone is passed on as its first parameter ID, from which its other values can
        // be read; the text collects one name per line for display.
        zones.InsertAt(zones.GetCount(), static_cast<uint32_t>(zone->GetZoneFirstParamID()));
        names += zone->ToString() + L"\n";
    }
    if (!dropper || zones.GetCount() == 0)
    {
        // The control is already a child of the list, so it is hidden at once and its removal left
        // for later, not carried out in the middle of the list's own notification.
        created->SetVisible(false);
        mSamplesListBox->RemoveChildLater(created.Get());
        return 1;
    }
    // Cuts off the line break after the last name. There is at least one name here, because an
    // empty zone list has returned above.
    dropper->SetText(names.Left(names.GetLength() - 1));
    dropper->GetValues() = zones;
    BeginDrag(*dropper);
    return 1;
}

void LSampleControlPanel::BeginDrag(LControl& dropper)
{
    LControl* owner = dropper.GetParent();
    IRootWindow* window = GetRootWindow();
    if (owner == nullptr || window == nullptr || !dropper.GetLayout())
        return;
    const PointT<long> pointer = window->GetCursorPosition();
    const PointT<double> origin = owner->GetRectInRoot();
    LLayoutDescriptor::PositionSpec x = dropper.GetLayout()->GetPosition(0);
    LLayoutDescriptor::PositionSpec y = dropper.GetLayout()->GetPosition(1);
    // The pointer is given in root coordinates and a placement in those of the parent. With the
    // pointer at 300 and the list starting at 120, the dropper goes to 180.
    x.absolute = static_cast<double>(pointer.x) - origin.x;
    y.absolute = static_cast<double>(pointer.y) - origin.y;
    dropper.SetPlacement(x, dropper.GetLayout()->GetSize(0), y, dropper.GetLayout()->GetSize(1));
    // The list gives up the mouse before the dropper takes it, so that the rest of the drag goes
    // to the dropper and not to the list.
    owner->OnCaptureEnd();
    dropper.OnCaptureStart(kMouseButtonLeft, 0, 0);
}

// --- Keys -----------------------------------------------------------------------------------------

void LSampleControlPanel::StepToRange(int32_t row, int32_t sampleRow)
{
    mVelocityRangeListBox->SelectRange(row, -1, true);
    // Called directly so that the row count read next is that of the new range. A sampleRow below
    // 0 then means its last row: with 5 rows, -1 selects row 4.
    RefreshSamplesList();
    const int32_t rows = static_cast<int32_t>(mSamplesListBox->GetItemCount());
    if (rows > 0)
        mSamplesListBox->SelectRange(sampleRow < 0 ? rows - 1 : sampleRow, -1, true);
    mSamplesListBox->SetFocus(true);
}

HRESULT LSampleControlPanel::BubbleKey(const RCPtr<LKeyParam>& key)
{
    // The base sees each key first, and its result is what this method returns; nothing done with
    // the key below changes it.
    const HRESULT result = LPanel::BubbleKey(key);
    const uint32_t virtualKey = PressedVirtualKey(key ? key->mKey.mCode : 0);
    if (virtualKey == 0)
        return result;
    const int32_t rangeRow = GetSelectedRangeRow();
    // What a key does depends on which list has the focus. With the focus elsewhere, no branch
    // applies and the key is left to the base.
    if (mVelocityRangeListBox->HasFocus())
    {
        if (virtualKey == kVirtualKeyDelete && rangeRow >= 0)
            mVelocityRangeListBox->RemoveRange(rangeRow);
        else if (virtualKey == kVirtualKeyRight)
        {
            mSamplesListBox->SetFocus(true);
            const int32_t current = mSamplesListBox->GetEndIndex();
            // A row that is still valid is kept when the focus comes over; row 0 is chosen only if
            // there is none.
            if ((current < 0 || static_cast<uint32_t>(current) >= mSamplesListBox->GetItemCount()) &&
                mSamplesListBox->GetItemCount() > 0)
                mSamplesListBox->SelectRange(0, -1, true);
        }
    }
    else if (mSamplesListBox->HasFocus())
    {
        // Down on the last sample goes on to the first of the next range, and Up on the first goes
        // back to the last of the previous one; Up also leaves an empty list. Without ranges
        // lastRange is -1, so there is no next range to step to.
        const int32_t lastRange = static_cast<int32_t>(mVelocityRangeListBox->GetItemCount()) - 1;
        if (virtualKey == kVirtualKeyDelete)
            mSamplesListBox->RemoveItems(mSamplesListBox->GetSelectedIndices());
        else if (virtualKey == kVirtualKeyLeft)
        {
            mVelocityRangeListBox->SetFocus(true);
            // Going back to the ranges drops the sample selection, so a later Delete there
            // concerns the range alone.
            mSamplesListBox->DeselectAll();
        }
        else if (virtualKey == kVirtualKeyDown && mSamplesListBox->IsDownAtLastRow() && rangeRow >= 0 &&
                 rangeRow < lastRange)
            StepToRange(rangeRow + 1, 0);
        else if (virtualKey == kVirtualKeyUp && rangeRow > 0 &&
                 (mSamplesListBox->GetItemCount() == 0 || mSamplesListBox->IsUpAtFirstRow()))
            StepToRange(rangeRow - 1, -1);
    }
    return result;
}

// --- Context menus --------------------------------------------------------------------------------

RCPtr<LMenuDescriptor> LSampleControlPanel::BuildSamplesContextMenu()
{
    if (mSamplesListBox->GetSelectedIndices().empty())
        return nullptr;
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    // The entry sends the plain request name, which BindCommand has tied to
    // OnRemoveSelectedZonesRequest.
    menu->InsertItem(0, mSamplesListBox->GetLocalizedString(L"CONTEXT_MENU_REMOVE_ZONE"), NID_REMOVE_ZONE_REQ,
                     true, false);
    return menu;
}

RCPtr<LMenuDescriptor> LSampleControlPanel::BuildVelocityRangeContextMenu()
{
    // Both entries act on the selected range, so without one there is no menu, and the right-click
    // handler shows nothing.
    if (GetSelectedRangeRow() < 0)
        return nullptr;
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    menu->InsertItem(0, mVelocityRangeListBox->GetLocalizedString(L"CONTEXT_MENU_REMOVE_VELOCITY_RANGE"),
                     NID_REMOVE_VELOCITY_RANGE_REQ, true, false);
    menu->InsertItem(1, mVelocityRangeListBox->GetLocalizedString(L"CONTEXT_MENU_EDIT_VELOCITY_RANGE"),
                     NID_CHANGE_VELOCITY_RANGE_REQ, true, false);
    return menu;
}

HRESULT LSampleControlPanel::OnSamplesListRightClick(const RCPtr<LNotificationDistributor>&,
                                                     const ConstRCPtr<LNotification>&)
{
    if (const RCPtr<LMenuDescriptor> menu = BuildSamplesContextMenu())
        ShowContextMenu(menu);
    return 1;
}

HRESULT LSampleControlPanel::OnVelocityRangeRightClick(const RCPtr<LNotificationDistributor>&,
                                                       const ConstRCPtr<LNotification>&)
{
    if (const RCPtr<LMenuDescriptor> menu = BuildVelocityRangeContextMenu())
        ShowContextMenu(menu);
    return 1;
}

// --- IMSample -------------------------------------------------------------------------------------

RCPtr<IZone> LSampleControlPanel::GetZone(uint32_t index)
{
    // Null for an index past the slots, and for every index once ReleaseInternalReferences has
    // emptied mZones.
    return index < mZones.size() ? RCPtr<IZone>(mZones[index].Get()) : nullptr;
}

int32_t LSampleControlPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    // Of the parameters that arrive here only the random flag has a control to set. It may come
    // before Initialize has found the button, and is then passed over with a 0.
    if (descriptor.mID != LParameterizedModule::GetFirstParamID() + kIsRandom || !mRoundRobinModeToggleButton)
        return 0;
    mRoundRobinModeToggleButton->SetValue(value.ToUInt8() != 0 ? 1.0 : 0.0);
    const bool random = mRoundRobinModeToggleButton->GetValue() >= 0.5;
    mRoundRobinModeToggleButton->SetText(
        mRoundRobinModeToggleButton->GetLocalizedString(random ? L"LABEL_RANDOM" : L"LABEL_CYCLE"));
    return 0;
}

// Receives values meant for the zones and lets a change of a path update the lists. IDs outside
// the block of kZoneSlots zones answer E_FAIL.
int32_t LSampleControlPanel::ForwardSetParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    const int32_t zonesFirst = ZoneFirstID(0);
    const int32_t offset = descriptor.mID - zonesFirst;
    if (mZones.empty() || offset < 0 || offset >= static_cast<int32_t>(kZoneParamCount * kZoneSlots))
        return E_FAIL;
    // Whole-number division finds the start of the zone. With 10 parameters per zone, offset 27
    // gives 27 / 10 * 10 = 20, the start of zone 2.
    const int32_t zoneFirst =
        zonesFirst + offset / static_cast<int32_t>(kZoneParamCount) * static_cast<int32_t>(kZoneParamCount);
    // The path is a zone's first parameter, so its ID equals zoneFirst. Other zone values are
    // accepted with 0 and do not touch the lists.
    if (descriptor.mID != zoneFirst || value.GetTypeCode() != VariantTypeString)
        return 0;
    const HRESULT notified = Notify(LNotification::Create(
        NID_ZONE_WAV_FILE_MODIFIED,
        ConstRCPtr<LRefCountedObject>(LZoneWavFileModifiedNotification::Create(zoneFirst))));
    // A null or empty text means that the zone has lost its sample, which OnZoneNameChanged treats
    // as a removal.
    const bool filled = value.GetString() != nullptr && value.GetString()[0] != '\0';
    const int32_t changed = OnZoneNameChanged(zoneFirst, filled);
    // The lists' result takes precedence; the notification's answer is passed on only when that is
    // 0.
    return changed == 0 ? notified : changed;
}

int32_t LSampleControlPanel::OnZoneNameChanged(int32_t zoneFirst, bool filled)
{
    uint8_t low = 0;
    uint8_t high = 0;
    // A zone without a readable range, or with 0 to 0, belongs to no row, so the lists stay as
    // they are.
    if (!ReadZoneRange(zoneFirst, low, high) || (low == 0 && high == 0))
        return 0;
    int32_t row = FindRangeRow(low, high);
    // Still readable after a removal, as RemoveZone blanks only the path. The gap is closed by
    // this number further down.
    const uint8_t group = ReadParam(zoneFirst + kZoneRoundRobinGroup).ToUInt8();
    bool refresh = false;
    if (filled)
    {
        if (row < 0)
        {
            const uint32_t before = mVelocityRangeListBox->GetItemCount();
            AddVelocityRange(low, high);
            // Looked up again, because AddVelocityRange sorts the new range into its place.
            row = FindRangeRow(low, high);
            // In an empty list the new range has just become the selected one, so its samples have
            // to be shown.
            refresh = before == 0;
        }
        const RCPtr<LVelocityRangeItemData> item = GetRangeItem(row);
        if (item && item->AddZone(LStringableZoneParam::Create(zoneFirst)) >= 0 &&
            row == GetSelectedRangeRow())
            refresh = true;
    }
    else
    {
        if (row < 0)
            return 1;
        const RCPtr<LVelocityRangeItemData> item = GetRangeItem(row);
        if (!item)
            return E_FAIL;
        // A zone that is not listed under its range has already been dealt with. Leaving here
        // keeps a repeated empty path from closing the same gap twice.
        if (!item->ContainsZone(zoneFirst))
            return 0;
        item->RemoveZone(zoneFirst);
        if (GetSelectedRangeRow() < 0 && mVelocityRangeListBox->GetItemCount() > 0)
            mVelocityRangeListBox->SelectRange(0, -1, false);
        // The samples list shows only the selected range, so a removal from any other one needs no
        // rebuild.
        refresh = row == GetSelectedRangeRow();
        // Close the gap the zone leaves in its range's round-robin order.
        const Array<int32_t> zones = FindZones(low, high);
        // Removing group 2 from 1, 2, 3, 4 turns 3 and 4 into 2 and 3. Lower groups are not
        // touched, and the second test keeps a group from falling below 1.
        for (int i = 0; i < zones.GetCount(); ++i)
        {
            const uint8_t other = ReadParam(zones[i] + kZoneRoundRobinGroup).ToUInt8();
            if (group < other && other > 1)
                WriteNumber(zones[i] + kZoneRoundRobinGroup, other - 1);
        }
    }
    // Left until the end, because the rows are placed by their groups and those may only just have
    // been renumbered.
    if (refresh)
        RefreshSamplesList();
    return 0;
}
