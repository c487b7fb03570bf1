/*
 * Keeps an instrument editor page in step with the module's engine: parameter values decide which
 * view shows, file commands replace the engine's instrument, and child notifications turn into
 * parameter writes. An edit travels from a child control through a handler to the main control's
 * queue; a multi-sample count queued that way comes back through SetParamValueLocal, which
 * arranges the views. Values are read straight from the engine by id, as the page's first id plus
 * an offset. Initialize must find the children before the handlers can work, and
 * mShowingEngineRanges keeps ranges read from the engine from being queued as edits.
 */
#include "Panel/UI/InstrumentPage/InstrumentPanel.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/NBFile.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "NBFramework/ControlBase/MenuDescriptor.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/EngineInstrumentFiles.h"
#include "Panel/UI/Browsers/BrowserRoots.h"
#include "Panel/UI/DriverCommon/MainControl.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"
#include "Panel/UI/InstrumentPage/PedalRangesPanel.h"

#include <algorithm>
#include <exception>
#include <vector>

using namespace NB;

namespace
{

// Ids below the instrument's first id, from the model's layout.
constexpr int32_t kLayerOffset = ParamLayout::kInstrumentLayerOffset;
constexpr uint32_t kMSamples = ParamLayout::kMSampleCount;
constexpr uint32_t kZones = ParamLayout::kZoneCount;
// A zone's parameters that the page reads or writes.
using ParamLayout::kZoneHiHatEnd;
using ParamLayout::kZoneHiHatStart;
using ParamLayout::kZonePath;
using ParamLayout::kZoneRoundRobinGroup;
using ParamLayout::kZoneVelocityRange;
// NUMBER_OF_MSAMPLES of each instrument type, in type order.
const uint8_t kMSamplesOfType[] = {1, 2, 3};
// Also the lowest count SetParamValueLocal accepts, and the count GetInstrumentType assumes while
// there is no engine.
constexpr uint8_t kSingleMSamples = 1;
constexpr uint8_t kPedalMSamples = 2;
// Upper bound of the accepted counts: 3 to 7 show the cymbal view, 8 and above are refused before
// a view changes.
constexpr uint8_t kHighestCymbalMSamples = 7;
// A quick instrument's zone: every velocity, the first round-robin group.
constexpr uint16_t kFullVelocityPair = 127 << 8;
// Nonzero on purpose: RenumberRoundRobinGroups treats group 0 as "no group given".
constexpr uint8_t kQuickRoundRobinGroup = 1;
constexpr uint8_t kLowestPedal = 0;
constexpr uint8_t kHighestPedal = 127;
constexpr uint32_t kBytesPerMegabyte = 1000000;

const wchar_t kSamplePanelName[] = L"samplePanel";
const wchar_t kSampleControlName[] = L"sampleControl";
const wchar_t kLayerName[] = L"layer1";
const wchar_t kVelocityRangePanelName[] = L"velocityRangePanel";
const wchar_t kVelocityRangeListName[] = L"velocityRangeListBox";
const wchar_t kLoadingText[] = L"Loading Instrument File...";
const wchar_t kLoadingBrowserText[] = L"Loading Instrument Files...";
const wchar_t kUserRootKey[] = L"INSTRURMENT_BROWSER_USER_FILES_STRING";
const wchar_t kPresetRootKey[] = L"INSTRURMENT_BROWSER_FACTORY_FILES_STRING";
const wchar_t kInstrumentPattern[] = L"*.kin";
const wchar_t kFilterBoxName[] = L"textBox";
const wchar_t kContextMenuName[] = L"contextMenu";
const wchar_t kOpenMenuText[] = L"Open Instrument File";
const wchar_t kExportMenuText[] = L"Export Instrument File";
// The %s takes the file's name without its folder, as a wide string.
const wchar_t kOpenFailedText[] =
    L"The instrument file %s could not be opened. It may be damaged, or the module may not be connected.";
const wchar_t kOpenFailedCaption[] = L"Open Instrument File";

// Distance of a multi-sample's first id from the instrument's first id. Callers add it to
// GetFirstParamID(), so the page works from its own first id and not from the layout's absolute
// one.
int32_t MSampleFirstOffset(uint32_t m)
{
    return static_cast<int32_t>(ParamLayout::GetMSampleFirstID(m) - ParamLayout::kInstrumentFirstID);
}

// The same kind of distance for one zone; adding a kZone... offset to the resulting id gives a
// single parameter of that zone.
int32_t ZoneFirstOffset(uint32_t m, uint32_t z)
{
    return static_cast<int32_t>(ParamLayout::GetZoneFirstID(m, z) - ParamLayout::kInstrumentFirstID);
}

Variant ReadValue(LRootModuleEngine& engine, int32_t id)
{
    Variant value;
    engine.GetParamValue(ParamDescriptor(id), value);
    return value;
}

// A zone counts as used when its path parameter is a string with at least one character. The type
// is tested before GetString, and the local variant has to outlive the pointer taken from it.
bool IsZoneUsed(LRootModuleEngine& engine, int32_t zoneID)
{
    const Variant path = ReadValue(engine, zoneID + kZonePath);
    const char* text = path.GetTypeCode() == VariantTypeString ? path.GetString() : nullptr;
    return text != nullptr && text[0] != '\0';
}

// Callers hold the returned reference for the whole of their work and test it for null, since the
// page can be asked for things while no engine exists.
RCPtr<LRootModuleEngine> Engine() { return LRootModuleEngine::GetInstance(); }

} // namespace

LInstrumentPanel::LInstrumentPanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

LInstrumentPanel::~LInstrumentPanel() = default;

// Finds the children, then subscribes to them. A missing browser tree or cymbal view throws; a
// missing "samplePanel" is accepted, and the methods that use mSampleControl then have to cope
// with null.
HRESULT LInstrumentPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    // Comes before the first subscription; mNotificationHandler is used directly further down for
    // the commands that arrive without a source.
    CreateNotificationHandler();

    // The browser's own work (rows, filter, menu) belongs to the file-system tree; the page only
    // places it.
    mBrowserTree = GetSubControl(kBrowserTreeName);
    if (!mBrowserTree)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child instrumentBrowserFileSystemTreeView");

    if (const RCPtr<LControl> samplePanel = GetSubControl(kSamplePanelName))
    {
        mSampleControl = samplePanel->GetSubControl(kSampleControlName);
        if (!mSampleControl)
            NB_THROW_RUNTIME("Null Pointer : Can not find child samplePanel->sampleControl");
        Bind(&LInstrumentPanel::OnZoneWavFileModified, mSampleControl, NID_ZONE_WAV_FILE_MODIFIED);
    }

    // The cast fails for a control of another class under the same name, so the null test below
    // covers both a missing and a mistyped view.
    mCymbalView =
        RCPtr<LPedalRangesPanel>(dynamic_cast<LPedalRangesPanel*>(GetSubControl(kCymbalViewName).Get()));
    if (!mCymbalView)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child cymbalPanelRCPtr");
    Bind(&LInstrumentPanel::OnPedalRangeValuesChanged, mCymbalView, NID_PEDAL_RANGE_VALUES_CHANGED);
    Bind(&LInstrumentPanel::OnPedalRangesCountChanged, mCymbalView, NID_PEDAL_RANGES_COUNT_CHANGED);

    // The user folder is passed as the first root and the preset folder as the second. No rows are
    // added here; that waits for ProcessRootWindowAquired or a disk monitor report.
    mBrowserRoots = std::make_unique<LBrowserRoots>(
        LBrowserRoots::Root{KestroFolderPath::RootBInstruments, NB::GetLocalizedString(kUserRootKey)},
        LBrowserRoots::Root{KestroFolderPath::RootAInstruments, NB::GetLocalizedString(kPresetRootKey)},
        String(kInstrumentPattern), true);
    // The tree control exists at this point, but it may be of another class. Then the page runs
    // without browser clicks, and GetBrowser keeps answering null.
    if (GetBrowser() != nullptr)
    {
        Bind(&LInstrumentPanel::OnBrowserItemDoubleClicked, mBrowserTree, NID_ITEM_DOUBLE_CLICKED);
        Bind(&LInstrumentPanel::OnBrowserItemRightClick, mBrowserTree, NID_ITEM_RIGHT_CLICK);
    }
    const RCPtr<LControl> filterPanel = GetSubControl(kFilterPanelName);
    if (const RCPtr<LControl> filter = filterPanel ? filterPanel->GetSubControl(kFilterBoxName) : nullptr)
        Bind(&LInstrumentPanel::OnFilterTextChange, filter, NID_TEXTBOX_TEXT_CHANGE);
    Bind(&LInstrumentPanel::OnDiskMonitorStateChange, GetApplicationNotificationCenter(),
         NID_DISK_MONITOR_STATE_CHANGE);
    // The menu's commands reach the page without a source control, so they are subscribed by id
    // alone. A failed subscription throws instead of leaving a menu entry that does nothing.
    NB_THROW_IF_FAILED(
        mNotificationHandler->AddSourcelessHandler(&LInstrumentPanel::OnOpenFileRequest, NID_OPEN_FILE_REQ));
    NB_THROW_IF_FAILED(mNotificationHandler->AddSourcelessHandler(
        &LInstrumentPanel::OnExportInstrumentFileRequest, NID_EXPORT_INSTRUMENT_FILE_REQ));
    return 0;
}

// Drops the held children before the base releases its own. From then on GetBrowser and
// GetSampleSlotEditor answer null, because a cast of a null pointer gives null, and late
// notifications find nothing to work on.
HRESULT LInstrumentPanel::ReleaseInternalReferences()
{
    mSampleControl.Reset();
    mBrowserTree.Reset();
    mCymbalView.Reset();
    return LPanel::ReleaseInternalReferences();
}

// --- The instrument browser ---------------------------------------------------------------------------

LFileSystemTreeView* LInstrumentPanel::GetBrowser() const
{
    return dynamic_cast<LFileSystemTreeView*>(mBrowserTree.Get());
}

// The roots are added only if neither folder has a snapshot and the tree has no rows. The row test
// keeps a repeated call from adding them twice.
HRESULT LInstrumentPanel::ProcessRootWindowAquired()
{
    LFileSystemTreeView* browser = GetBrowser();
    if (browser != nullptr && mBrowserRoots && !mBrowserRoots->GetSnapshot(0) &&
        !mBrowserRoots->GetSnapshot(1) && browser->GetItemCount() == 0)
        mBrowserRoots->AddRoots(*browser);
    return LPanel::ProcessRootWindowAquired();
}

// TakeChange decides whether the report matters to the two folders. It is asked before the wait
// cursor appears, so reports that change nothing here cost no rebuild and show no loading text.
HRESULT LInstrumentPanel::OnDiskMonitorStateChange(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>& notification)
{
    LFileSystemTreeView* browser = GetBrowser();
    if (browser == nullptr || !mBrowserRoots || !mBrowserRoots->TakeChange(notification->GetParam()))
        return 1;
    CAutoWaitCursor wait(kLoadingBrowserText);
    mBrowserRoots->Rebuild(*browser);
    return 1;
}

// The filter text comes from the control that sent the notification, so the page keeps no
// reference to the text box.
HRESULT LInstrumentPanel::OnFilterTextChange(const RCPtr<LNotificationDistributor>& source,
                                             const ConstRCPtr<LNotification>&)
{
    const auto* box = dynamic_cast<LTextBox*>(source.Get());
    if (LFileSystemTreeView* browser = GetBrowser(); browser != nullptr && box != nullptr)
        browser->SetFilterText(box->GetText());
    return 1;
}

// Without a browser the row stays -1, and the first half of the test returns before the browser
// pointer is used. The existence test also turns away a row whose file has gone since the tree was
// filled.
String LInstrumentPanel::GetCurrentBrowserFile() const
{
    LFileSystemTreeView* browser = GetBrowser();
    const int32_t row = browser != nullptr ? browser->GetEndIndex() : -1;
    if (row < 0 || static_cast<uint32_t>(row) >= browser->GetItemCount())
        return String();
    const String path = browser->GetItemPath(row);
    return !path.IsEmpty() && FileExists(path) ? path : String();
}

HRESULT LInstrumentPanel::OpenInstrumentFileForUser(const String& path)
{
    const HRESULT result = OpenInstrumentEditorFile(path);
    // The engine reports nothing of its own: an instrument the user chose that does not load says so.
    if (FAILED(result))
        NB::ShowMessageBox(
            String::Format(kOpenFailedText, path.MidToEnd(path.ReverseFind(L'\\') + 1).GetData()),
            String(kOpenFailedCaption), MB_ICONERROR);
    return result;
}

HRESULT LInstrumentPanel::OnBrowserItemDoubleClicked(const RCPtr<LNotificationDistributor>&,
                                                     const ConstRCPtr<LNotification>&)
{
    LFileSystemTreeView* browser = GetBrowser();
    const int32_t row = browser != nullptr ? browser->GetEndIndex() : -1;
    // A row with descendants is a folder, and its double click is left to the tree. An empty
    // folder has none and passes this test, which is why the path is checked with FolderExists
    // below.
    if (row < 0 || static_cast<uint32_t>(row) >= browser->GetItemCount() ||
        browser->GetDescendantCount(row) > 0)
        return 1;
    // The view's own path: a row whose root it cannot place (no drive yet) gives none, never a
    // path relative to the current folder.
    const String path = browser->GetItemPath(row);
    // Unlike the menu commands, this does not ask whether the file still exists. The open call
    // gets the path either way, and its failure is shown to the user.
    if (!path.IsEmpty() && !FolderExists(path))
        OpenInstrumentFileForUser(path);
    return 1;
}

HRESULT LInstrumentPanel::OnBrowserItemRightClick(const RCPtr<LNotificationDistributor>&,
                                                  const ConstRCPtr<LNotification>& notification)
{
    // A notification without a parameter is ignored. An open menu is recognised by the child
    // control that carries its name, so a second right click does not stack another menu on it.
    if (!notification->GetParam() || GetSubControl(kContextMenuName))
        return 1;
    if (const RCPtr<LMenuDescriptor> menu = BuildBrowserContextMenu())
        ShowContextMenu(menu);
    return 1;
}

// Uses the same GetCurrentBrowserFile as the two command handlers, so the menu is offered under
// the condition they need. They look the row up again when the command arrives, as it may have
// changed in between.
RCPtr<LMenuDescriptor> LInstrumentPanel::BuildBrowserContextMenu() const
{
    if (GetCurrentBrowserFile().IsEmpty())
        return nullptr;
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    // Inserting at the current item count appends, so the entries appear in the order of these
    // calls.
    menu->InsertItem(menu->GetItemCount(), String(kOpenMenuText), NID_OPEN_FILE_REQ, true, false);
    menu->InsertItem(menu->GetItemCount(), String(kExportMenuText), NID_EXPORT_INSTRUMENT_FILE_REQ, true,
                     false);
    return menu;
}

HRESULT LInstrumentPanel::OnOpenFileRequest(const RCPtr<LNotificationDistributor>&,
                                            const ConstRCPtr<LNotification>&)
{
    const String path = GetCurrentBrowserFile();
    if (!path.IsEmpty())
        OpenInstrumentFileForUser(path);
    return 1;
}

HRESULT LInstrumentPanel::OnExportInstrumentFileRequest(const RCPtr<LNotificationDistributor>&,
                                                        const ConstRCPtr<LNotification>&)
{
    const String path = GetCurrentBrowserFile();
    if (path.IsEmpty())
        return 1;
    ExportThroughDeviceView(*this, path);
    return 1;
}

// --- The view ----------------------------------------------------------------------------------------

int32_t LInstrumentPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    if (descriptor.mID - GetFirstParamID() != kNumberOfMSamplesOffset)
        return 0;
    const RCPtr<LControl> pedalView = GetSubControl(kPedalViewName);
    const RCPtr<LControl> cymbalView = GetSubControl(kCymbalViewName);
    const uint8_t count = value.ToUInt8();
    if (count < kSingleMSamples || count > kHighestCymbalMSamples)
        return E_FAIL;
    // A count of 1 hides both views, 2 shows the pedal view alone, and 5 shows the cymbal view,
    // which is then given five ranges below.
    if (pedalView)
        pedalView->SetVisible(count == kPedalMSamples);
    if (cymbalView)
        cymbalView->SetVisible(count > kPedalMSamples);
    // Both hi-hat kinds shorten the browser; only a single instrument lets it run down over the
    // hidden views.
    PlaceBrowserTree(count != kSingleMSamples);
    if (count <= kPedalMSamples || !mCymbalView)
        return 0;
    // The cymbal view reports the count it takes, which comes back here as a write.
    const HRESULT result = mCymbalView->SetPedalRangeCount(count);
    // The view shows the instrument's ranges, not what its fields last held: those of a new hi-hat
    // instrument, or of the module's own instrument when the page first meets it.
    const RCPtr<LRootModuleEngine> engine = Engine();
    // The ranges are filled in only after the view has taken the count, since each row must exist
    // before it can be given values.
    if (SUCCEEDED(result) && engine)
        ShowEnginePedalRanges(*engine, EmptyRange::FirstZone);
    return result;
}

// Changes the browser's height alone; its left edge, width and top are handed back as they were.
// The pedal view's layout is the reference for the cymbal view too, whether or not the pedal view
// is visible. Without both layouts nothing moves.
void LInstrumentPanel::PlaceBrowserTree(bool viewsPresent)
{
    const RCPtr<LControl> pedalView = GetSubControl(kPedalViewName);
    if (!mBrowserTree || !pedalView || !pedalView->GetLayout() || !mBrowserTree->GetLayout())
        return;
    const LLayoutDescriptor& views = *pedalView->GetLayout();
    const LLayoutDescriptor& browser = *mBrowserTree->GetLayout();
    // A copy of the current height, so the fields not overwritten below keep the browser's own
    // values.
    LLayoutDescriptor::SizeSpec height = browser.GetSize(1);
    if (viewsPresent)
    {
        // Down to where the views begin, measured from the same reference as before.
        height.relative = views.GetPosition(1).relative;
        height.absolute = views.GetPosition(1).absolute;
    }
    else
    {
        // Down over the hidden views: the views' own height reference.
        height = views.GetSize(1);
    }
    mBrowserTree->SetPlacement(browser.GetPosition(0), browser.GetSize(0), browser.GetPosition(1), height);
    // The horizontal offset is kept and only the vertical one goes to 0. The height has just
    // changed, so an old vertical offset need not fit the new one.
    const PointT<double> offset = mBrowserTree->GetScrollOffset();
    mBrowserTree->SetScrollOffset(PointT<double>{offset.x, 0.0});
}

// Reads the count from the engine and not from the views, so the answer does not depend on which
// view is visible. A count other than 1 or 2 gives kHiHatCymbal.
uint32_t LInstrumentPanel::GetInstrumentType() const
{
    const RCPtr<LRootModuleEngine> engine = Engine();
    const uint8_t count =
        engine ? ReadValue(*engine, GetFirstParamID() + kNumberOfMSamplesOffset).ToUInt8() : kSingleMSamples;
    if (count == kSingleMSamples)
        return kSingle;
    return count == kPedalMSamples ? kHiHatPedal : kHiHatCymbal;
}

// --- Module children -------------------------------------------------------------------------------

RCPtr<ILayer> LInstrumentPanel::GetLayer() { return RCPtr<ILayer>::CastFrom(GetSubControl(kLayerName)); }

// One sample control serves whichever multi-sample is shown, so its current index decides the
// answer. Callers must expect null for the multi-samples that are not on screen.
RCPtr<IMSample> LInstrumentPanel::GetMSample(uint32_t index)
{
    const RCPtr<IMSample> sample = RCPtr<IMSample>::CastFrom(mSampleControl);
    if (!sample || sample->GetIndex() != index)
        return nullptr;
    return sample;
}

// --- Commands ----------------------------------------------------------------------------------------

RCPtr<LMainControl> LInstrumentPanel::FindMainControl()
{
    return RCPtr<LMainControl>::CastFrom(GetTopLevelControl());
}

// The engine is reset before the type is queued, since a later reset would undo the count. The
// labels and the sample control follow once the old samples are gone. A type beyond the table
// writes no count.
HRESULT LInstrumentPanel::NewInstrument(uint32_t type)
{
    const RCPtr<LRootModuleEngine> engine = Engine();
    const RCPtr<LMainControl> main = FindMainControl();
    // Without the main control the type could not be written: a reset would leave a single
    // instrument whatever was asked for.
    if (!engine || !main)
        return E_FAIL;
    engine->ResetInstrument();
    ClearVelocityRangeList();
    engine->ResetInstrument();
    if (type < std::size(kMSamplesOfType))
        main->QueueParamChange(ParamDescriptor(GetFirstParamID() + kNumberOfMSamplesOffset),
                               Variant(kMSamplesOfType[type]));
    if (const RCPtr<LControl> label = GetSubControl(kNameLabelName))
        label->SetText(label->GetLocalizedString(L"LABEL"));
    UpdateSampleSizeControl();
    ShowMSample(0);
    return 0;
}

// Relies on NewInstrument having shown multi-sample 0, because AddZoneFromFile fills a zone of the
// multi-sample on screen. If the new instrument fails, the file is not touched.
HRESULT LInstrumentPanel::CreateQuickInstrument(const String& samplePath)
{
    const HRESULT result = NewInstrument(kSingle);
    if (FAILED(result))
        return result;
    return AddZoneFromFile(samplePath, kFullVelocityPair, kQuickRoundRobinGroup);
}

// The order matters: check the file, show multi-sample 0, clear the slots and the velocity list,
// load, then bring the page up to date from the engine. The steps after the load read engine
// values and would show the former instrument if they ran earlier.
HRESULT LInstrumentPanel::OpenInstrumentEditorFile(const String& path)
{
    const RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine)
        return E_FAIL;
    // Everything that can fail on the file's account is known before the current instrument is
    // cleared, so a refused file leaves it as it was.
    const HRESULT checked = engine->GetInstrumentFiles().Check(path);
    if (FAILED(checked))
        return checked;
    ShowMSample(0);
    CAutoWaitCursor wait(kLoadingText);
    engine->ClearAllSampleSlots();
    ClearVelocityRangeList();
    const HRESULT result = engine->LoadInstrumentFile(path);
    if (FAILED(result))
        return result;

    if (!GetSubControl(kNameLabelName))
        NB_THROW_RUNTIME("Null Pointer : Cannot find child instrumentNameLabel");
    // The search runs backwards from the last character. What follows the backslash is cut to
    // kNameLabelLength characters, and the extension stays in it, as nothing here removes it.
    const int32_t slash = path.ReverseFindBefore(L'\\', path.GetLength() - 1);
    SetLabelText(kNameLabelName, path.MidToEnd(slash + 1).Left(kNameLabelLength));
    // Runs before the sample control is given its ids, so that the groups it then finds in the
    // engine are the final ones.
    RenumberRoundRobinGroups();
    // ShowMSample(0) ran before the load. Giving the control multi-sample 0's first id again ties
    // it to the values the engine holds now.
    if (const RCPtr<IMSample> sample = RCPtr<IMSample>::CastFrom(mSampleControl))
        sample->SetFirstParamID(this, GetFirstParamID() + MSampleFirstOffset(0), 0);
    ShowEnginePedalRanges(*engine, EmptyRange::Full);
    UpdateSampleSizeControl();
    return result;
}

uint32_t LInstrumentPanel::ReadMSampleCount(LRootModuleEngine& engine) const
{
    // A file may hold any byte here; the instrument has only so many multi-samples.
    return std::min<uint32_t>(ReadValue(engine, GetFirstParamID() + kNumberOfMSamplesOffset).ToUInt8(),
                              kMSamples);
}

// Fills one row per multi-sample in use. The row takes the range of the first used zone: if zones
// 0 and 1 are free and zone 2 is used with 40 to 80, the row shows 40 to 80. The empty argument
// matters only when no zone is used.
void LInstrumentPanel::ShowEnginePedalRanges(LRootModuleEngine& engine, EmptyRange empty)
{
    if (!mCymbalView)
        return;
    const uint32_t count = ReadMSampleCount(engine);
    // While this is set, OnPedalRangeValuesChanged ignores the view's reports. It covers only
    // reports that arrive before the loop ends.
    mShowingEngineRanges = true;
    try
    {
        for (uint32_t m = 0; m < count; ++m)
        {
            uint8_t low = kLowestPedal;
            uint8_t high = kHighestPedal;
            // Sets the fallback before the search; the loop below replaces it as soon as it meets
            // a used zone.
            if (empty == EmptyRange::FirstZone)
            {
                const int32_t first = GetFirstParamID() + ZoneFirstOffset(m, 0);
                low = ReadValue(engine, first + kZoneHiHatStart).ToUInt8();
                high = ReadValue(engine, first + kZoneHiHatEnd).ToUInt8();
            }
            for (uint32_t z = 0; z < kZones; ++z)
            {
                const int32_t zone = GetFirstParamID() + ZoneFirstOffset(m, z);
                if (!IsZoneUsed(engine, zone))
                    continue;
                low = ReadValue(engine, zone + kZoneHiHatStart).ToUInt8();
                high = ReadValue(engine, zone + kZoneHiHatEnd).ToUInt8();
                break;
            }
            mCymbalView->SetPedalRangeValues(static_cast<int32_t>(m), low, high);
        }
    }
    catch (...)
    {
        mShowingEngineRanges = false;
        throw;
    }
    mShowingEngineRanges = false;
}

// A used zone with group 0 starts the work for its whole velocity range; ranges without such a
// zone keep their groups. It needs the loaded values in the engine and does nothing without one.
void LInstrumentPanel::RenumberRoundRobinGroups()
{
    const RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine)
        return;
    const uint32_t count = ReadMSampleCount(*engine);
    for (uint32_t m = 0; m < count; ++m)
    {
        // Kept per multi-sample, since the same velocity pair in another multi-sample is a
        // separate set of zones.
        std::vector<uint16_t> done; // velocity pairs already renumbered
        for (uint32_t z = 0; z < kZones; ++z)
        {
            const int32_t zone = GetFirstParamID() + ZoneFirstOffset(m, z);
            if (!IsZoneUsed(*engine, zone) || ReadValue(*engine, zone + kZoneRoundRobinGroup).ToInt32() != 0)
                continue;
            Variant low;
            Variant high;
            const Variant range = ReadValue(*engine, zone + kZoneVelocityRange);
            range.GetArrayElement(0, low);
            range.GetArrayElement(1, high);
            // The low velocity sits in the low byte and the high one in the high byte, so 64 to
            // 127 becomes 64 + 127 * 256 = 32576. One number is enough to compare whole ranges.
            const uint16_t pair = static_cast<uint16_t>(low.ToUInt8() | high.ToUInt8() << 8);
            if (std::find(done.begin(), done.end(), pair) != done.end())
                continue;
            // Recorded before the lookup, so each range is tried once per multi-sample, even if
            // the lookup fails. A second pass would move the grouped zones up again.
            done.push_back(pair);
            Array<int32_t> zones;
            if (FAILED(engine->FindZonesByVelocityRange(m, low.ToUInt8(), high.ToUInt8(), zones)))
                continue;
            // Every group read before any is written.
            std::vector<uint8_t> groups;
            // Counts the zones without a group, which is also the distance by which the grouped
            // ones have to move to make room for 1, 2 and so on.
            uint8_t ungrouped = 0;
            for (int i = 0; i < zones.GetCount(); ++i)
            {
                groups.push_back(ReadValue(*engine, zones[i] + kZoneRoundRobinGroup).ToUInt8());
                ungrouped += groups.back() == 0 ? 1 : 0;
            }
            uint8_t next = 1;
            for (int i = 0; i < zones.GetCount(); ++i)
            {
                // For groups 0, 1, 0, 2 there are two ungrouped zones. The first and third take 1
                // and 2, the others move from 1 to 3 and from 2 to 4, so the result is 1, 3, 2, 4.
                const uint8_t group = groups[i] == 0 ? next++ : static_cast<uint8_t>(groups[i] + ungrouped);
                engine->SetParamValue(ParamDescriptor(zones[i] + kZoneRoundRobinGroup), Variant(group));
            }
        }
    }
}

// --- The sample control panel's part ----------------------------------------------------------------

ISampleSlotEditor* LInstrumentPanel::GetSampleSlotEditor() const
{
    return dynamic_cast<ISampleSlotEditor*>(mSampleControl.Get());
}

// A page without a sample control is no error here, so NewInstrument and OpenInstrumentEditorFile
// can call this unconditionally.
HRESULT LInstrumentPanel::ShowMSample(uint32_t index)
{
    ISampleSlotEditor* editor = GetSampleSlotEditor();
    return editor != nullptr ? editor->LoadMSample(index) : 0;
}

// Splits the pair into its bytes: kFullVelocityPair is 127 * 256 = 32512, which gives low 0 and
// high 127.
HRESULT LInstrumentPanel::AddZoneFromFile(const String& path, uint16_t velocityPair, uint8_t roundRobinGroup)
{
    ISampleSlotEditor* editor = GetSampleSlotEditor();
    if (editor == nullptr)
        return E_NOINTERFACE;
    const auto low = static_cast<uint8_t>(velocityPair & 0xFF);
    const auto high = static_cast<uint8_t>(velocityPair >> 8);
    return editor->AddZoneFromFile(path, low, high, Variant(roundRobinGroup));
}

ISampleSlotHost::SampleView LInstrumentPanel::GetSampleView() const
{
    switch (GetInstrumentType())
    {
    case kSingle:
        return SampleView::Single;
    case kHiHatPedal:
        return SampleView::HiHatPedal;
    default:
        return SampleView::Cymbal;
    }
}

// The button's value is read as a number, with 0.5 and above meaning on. A missing pedal view or
// button counts as off.
bool LInstrumentPanel::IsSplashShown() const
{
    const RCPtr<LControl> pedalView = GetSubControl(kPedalViewName);
    const RCPtr<LControl> splash = pedalView ? pedalView->GetSubControl(kSplashButtonName) : nullptr;
    return splash && splash->GetValue() >= 0.5;
}

// Reads into locals first, so start and end keep the caller's values when false is returned.
bool LInstrumentPanel::GetSelectedPedalRange(uint8_t& start, uint8_t& end) const
{
    if (!mCymbalView)
        return false;
    const int32_t row = mCymbalView->GetSelectedSample();
    uint8_t low = 0;
    uint8_t high = 0;
    if (row < 0 || FAILED(mCymbalView->GetPedalRangeValues(row, low, high)))
        return false;
    start = low;
    end = high;
    return true;
}

void LInstrumentPanel::ClearVelocityRangeList()
{
    if (!mSampleControl)
        return;
    const RCPtr<LControl> rangePanel = mSampleControl->GetSubControl(kVelocityRangePanelName);
    const RCPtr<LListBox> list =
        rangePanel ? RCPtr<LListBox>::CastFrom(rangePanel->GetSubControl(kVelocityRangeListName)) : nullptr;
    if (list)
        list->RemoveAllItems();
}

// --- Sample size -------------------------------------------------------------------------------------

HRESULT LInstrumentPanel::GetSamplesSize(uint32_t& total)
{
    const RCPtr<LRootModuleEngine> engine = Engine();
    if (!engine)
        return E_FAIL;
    std::vector<std::wstring> paths;
    for (uint32_t m = 0; m < kMSamples; ++m)
    {
        for (uint32_t z = 0; z < kZones; ++z)
        {
            const String path = engine->GetSampleFilePath(GetFirstParamID() + ZoneFirstOffset(m, z));
            if (!path.IsEmpty())
                paths.emplace_back(path.GetData());
        }
    }
    // std::unique removes only neighbouring duplicates, so the sort has to come first. A file used
    // by three zones is then counted once.
    std::stable_sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    uint32_t sum = 0;
    for (const std::wstring& path : paths)
    {
        // An exception from the file class becomes the same E_FAIL as a refused open. One
        // unreadable file makes the whole count unknown, and no partial sum is reported.
        try
        {
            File file;
            if (file.Open(String(path.c_str()), String(), File::kRead) != S_OK)
                return E_FAIL;
            sum += file.GetLength();
        }
        catch (const std::exception&)
        {
            return E_FAIL;
        }
    }
    total = sum;
    return 0;
}

// Adds half a megabyte before dividing, which rounds to the nearest: 499,999 bytes give 0 and the
// "less than" text, 500,000 give 1, and 1,500,000 give 2. A total of 0 is shown as a plain 0.
LInstrumentPanel::SizeText LInstrumentPanel::ClassifySamplesSize(HRESULT counted, uint32_t total,
                                                                 uint32_t& megabytes)
{
    megabytes = 0;
    if (FAILED(counted))
        return SizeText::Unknown;
    // Widened to 64 bits first, because adding 500,000 to a total near the 32-bit limit would wrap
    // around and give a tiny size.
    megabytes =
        static_cast<uint32_t>((static_cast<uint64_t>(total) + kBytesPerMegabyte / 2) / kBytesPerMegabyte);
    return megabytes >= 1 || total == 0 ? SizeText::Megabytes : SizeText::LessThan1MB;
}

// Counts again from the engine and the files on each call, so it has to run after the zones have
// changed. Nothing is cached between calls.
void LInstrumentPanel::UpdateSampleSizeControl()
{
    const RCPtr<LControl> label = GetSubControl(kSizeLabelName);
    if (!label)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child instrumentSizeLabel");
    uint32_t total = 0;
    const HRESULT counted = GetSamplesSize(total);
    uint32_t megabytes = 0;
    switch (ClassifySamplesSize(counted, total, megabytes))
    {
    case SizeText::Unknown:
        label->SetText(label->GetLocalizedString(L"LABEL"));
        break;
    case SizeText::LessThan1MB:
        label->SetText(label->GetLocalizedString(L"LABEL_LESS_THAN_1MB"));
        break;
    case SizeText::Megabytes:
        label->SetText(String::Format(label->GetLocalizedString(L"LABEL_WITH_VALUE").GetData(), megabytes));
        break;
    }
}

// A missing label is passed over silently, unlike in UpdateSampleSizeControl, which throws.
void LInstrumentPanel::SetLabelText(const wchar_t* labelName, const String& text)
{
    if (const RCPtr<LControl> label = GetSubControl(labelName))
        label->SetText(text);
}

// --- Notification handlers ------------------------------------------------------------------------

HRESULT LInstrumentPanel::OnPedalRangeValuesChanged(const RCPtr<LNotificationDistributor>&,
                                                    const ConstRCPtr<LNotification>& notification)
{
    // Tested first: a range that just came from the engine must not be queued back to it as a
    // user's edit.
    if (mShowingEngineRanges)
        return 1;
    const auto* range =
        dynamic_cast<const LPedalRangeValuesNotificationData*>(notification->GetParam().Get());
    const RCPtr<LMainControl> main = FindMainControl();
    // The index comes from the notification, so it is checked against the view's rows before it is
    // made unsigned and used to work out zone ids.
    if (range == nullptr || !main || range->GetSampleIndex() < 0 ||
        range->GetSampleIndex() >= LPedalRangesPanel::kRowCount)
        return 1;
    const uint32_t m = static_cast<uint32_t>(range->GetSampleIndex());
    // Free zones too: a zone added later takes the range its multi-sample shows.
    for (uint32_t z = 0; z < kZones; ++z)
    {
        const int32_t zone = GetFirstParamID() + ZoneFirstOffset(m, z);
        // Start and end are two separate parameters, so an edit to 20 to 90 queues two changes for
        // each zone of the multi-sample.
        main->QueueParamChange(ParamDescriptor(zone + kZoneHiHatStart), Variant(range->GetRangeStart()));
        main->QueueParamChange(ParamDescriptor(zone + kZoneHiHatEnd), Variant(range->GetRangeEnd()));
    }
    return 1;
}

HRESULT LInstrumentPanel::OnPedalRangesCountChanged(const RCPtr<LNotificationDistributor>&,
                                                    const ConstRCPtr<LNotification>&)
{
    const RCPtr<LMainControl> main = FindMainControl();
    if (!main || !mCymbalView)
        return 1;
    // Queues the count without touching the views here; they follow when the value returns through
    // SetParamValueLocal. The cast matches the 8-bit type in which the count is read back
    // elsewhere.
    main->QueueParamChange(ParamDescriptor(GetFirstParamID() + kNumberOfMSamplesOffset),
                           Variant(static_cast<uint8_t>(mCymbalView->GetPedalRangeCount())));
    return 1;
}

// A zone's file has changed, so the set of distinct files may have too; the size is counted anew
// and not adjusted by a difference.
HRESULT LInstrumentPanel::OnZoneWavFileModified(const RCPtr<LNotificationDistributor>&,
                                                const ConstRCPtr<LNotification>&)
{
    UpdateSampleSizeControl();
    return 1;
}
