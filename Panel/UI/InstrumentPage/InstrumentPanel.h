#pragma once
// LInstrumentPanel: the instrument editor page (skin type "Tessery.InstrumentEditor", the device
// view's page "instrumentPage"), and the instrument of the mirror tree (IInstrument): the main
// control routes the instrument's own values to it, its layer child is "layer1" and its
// multi-sample child the sample control panel for the one multi-sample that panel shows.
//
// What is its own:
//   - the page's view follows NUMBER_OF_MSAMPLES: 1 single (no hi-hat view), 2 hi-hat pedal
//     ("pedalView"), 3 to 7 hi-hat cymbal ("cymbalView", NB::LPedalRangesPanel, with that many
//     pedal ranges); the browser tree takes the room the views leave;
//   - new, quick and opened instruments (the device view's commands);
//   - the cymbal view's edits reach the module: a pedal range into every zone of its multi-sample,
//     the range count as NUMBER_OF_MSAMPLES, both through the main control;
//   - after a load, the zones of one velocity range that the file left without a round-robin
//     group are given distinct groups;
//   - the size label: the bytes of the instrument's distinct sample files;
//   - the instrument browser: filled from the user and preset instrument folders once both folder
//     monitors have reported, rebuilt whole on every newer snapshot, filtered by the text box of
//     "browserFilterPanel"; a double click on a file row opens it, and the row's context menu
//     ("Open Instrument File") reaches the page without a source. A file the engine refuses is
//     reported, and the current instrument stays.
// Children that other pages' work provides are reached through their interfaces by skin name: the
// layer ("layer1" as ILayer), the sample control panel ("samplePanel" > "sampleControl" as IMSample,
// as ISampleSlotEditor for the multi-sample it shows and the zones filled from files, and its
// velocity-range list box). The page answers the sample control panel as its ISampleSlotHost: the
// view kind, the pedal view's position and the cymbal view's selected range that a new zone takes.
//
// Threads: UI thread only. Values and writes go to the engine on this thread (the engine's own
// locks); the panel takes no lock.

#include "DeviceControl/GeneratedCode/Engine/Inc/Instrument.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/OwnHandlerMap.h"
#include "Panel/UI/InstrumentPage/SampleSlotHost.h"
#include "Panel/UI/UserContentExporter.h"

#include <cstdint>
#include <memory>

class LBrowserRoots;
class LFileSystemTreeView;
class LRootModuleEngine;

namespace NB
{
class LMainControl;
class LMenuDescriptor;
class LPedalRangesPanel;
} // namespace NB

class LInstrumentPanel : public LOwnHandlerMap<NB::LPanel, LInstrumentPanel>,
                         public IInstrument,
                         public ISampleSlotHost
{
public:
    // Instrument types of NewInstrument and GetInstrumentType.
    static constexpr uint32_t kSingle = 0;
    static constexpr uint32_t kHiHatPedal = 1;
    static constexpr uint32_t kHiHatCymbal = 2;
    // The instrument's own parameter that picks the view.
    static constexpr int32_t kNumberOfMSamplesOffset = ParamLayout::kInstrumentMSampleCountOffset;
    // Characters of a file name the name label shows.
    static constexpr int32_t kNameLabelLength = 26;
    // The skin's names the panel works with.
    static constexpr wchar_t kCymbalViewName[] = L"cymbalView";
    static constexpr wchar_t kPedalViewName[] = L"pedalView";
    static constexpr wchar_t kBrowserTreeName[] = L"instrumentBrowserFileSystemTreeView";
    static constexpr wchar_t kNameLabelName[] = L"instrumentNameLabel";
    static constexpr wchar_t kSizeLabelName[] = L"instrumentSizeLabel";
    static constexpr wchar_t kSplashButtonName[] = L"splashButton";
    static constexpr wchar_t kFilterPanelName[] = L"browserFilterPanel";
    // The command of the browser's context menu.
    static constexpr wchar_t NID_OPEN_FILE_REQ[] = L"NID_OPEN_FILE_REQ";

    // What the size label says of a total.
    enum class SizeText
    {
        Unknown,     // a file could not be opened: "-- MB"
        LessThan1MB, // 1 to 499,999 bytes: "< 1MB"
        Megabytes    // "%d MB" with the megabytes, also for 0 bytes
    };

    LInstrumentPanel(NB::LControl* parent, const NB::String& name);
    ~LInstrumentPanel() override;

    // --- LControl ------------------------------------------------------------------------------
    // The base's result; finds the browser tree, the sample control panel (when "samplePanel" is
    // there) and the cymbal view and subscribes their notifications. Throws the runtime error for a
    // missing browser tree, cymbal view or "sampleControl" of a "samplePanel".
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;
    // Shows the browser's two roots without content while no folder has reported yet.
    HRESULT ProcessRootWindowAquired() override;

    // --- Commands of the device view -----------------------------------------------------------
    // A new, empty instrument of the type (kSingle, kHiHatPedal, kHiHatCymbal): the engine's
    // instrument reset, its NUMBER_OF_MSAMPLES written (1, 2, 3; nothing for another type), the
    // name "Untitled", multi-sample 0 shown. E_FAIL, with nothing changed, without a main control.
    HRESULT NewInstrument(uint32_t type);
    // A new single instrument whose one zone plays the file: the zone's result.
    HRESULT CreateQuickInstrument(const NB::String& samplePath);
    // Loads an instrument file: the engine's result. A file the engine refuses leaves the current
    // instrument as it was; the cymbal view then shows the loaded pedal ranges without writing
    // them back.
    HRESULT OpenInstrumentEditorFile(const NB::String& path);
    // OpenInstrumentEditorFile as the user asks for it, from the browser or File > Open: a file the
    // engine refuses (damaged, or refused while the module is absent) is reported in a message box
    // naming it. The engine's result.
    HRESULT OpenInstrumentFileForUser(const NB::String& path);
    // kSingle for NUMBER_OF_MSAMPLES 1, kHiHatPedal for 2, else kHiHatCymbal.
    uint32_t GetInstrumentType() const;

    // --- The sample control panel ("samplePanel" > "sampleControl") ----------------------------
    // Shows multi-sample 0 to 6 there with its rows: its result (1 when shown already,
    // E_INVALIDARG above 6); 0 without a sample control panel on the page.
    HRESULT ShowMSample(uint32_t index);
    // Fills a free zone of the shown multi-sample with the WAV file, in the velocity pair (low byte
    // low, high byte high), with the round-robin group and the gain of the file's peak: the sample
    // control panel's result (negative, after its message, for a file that is no usable WAV file);
    // E_NOINTERFACE without a sample control panel.
    virtual HRESULT AddZoneFromFile(const NB::String& path, uint16_t velocityPair, uint8_t roundRobinGroup);

    // --- ISampleSlotHost ---------------------------------------------------------------------------
    SampleView GetSampleView() const override;
    // True while the pedal view's "splashButton" is on.
    bool IsSplashShown() const override;
    // The cymbal view's selected row and its range; false without a selected row.
    bool GetSelectedPedalRange(uint8_t& start, uint8_t& end) const override;

    // --- Sample size ---------------------------------------------------------------------------
    // Refreshes the size label; throws the runtime error without one.
    void UpdateSampleSizeControl();
    // What the label says of a total (or of a failed count), and the megabytes it shows: decimal
    // megabytes, half a megabyte counting up.
    static SizeText ClassifySamplesSize(HRESULT counted, uint32_t total, uint32_t& megabytes);

    // --- Round-robin groups --------------------------------------------------------------------
    // Run after every load, straight on the engine: in each multi-sample in use, the used zones of
    // a velocity range with group 0 take the groups 1, 2, ... in zone order, and the other zones
    // of that range move up by as many, so that no two zones of a range share a group.
    void RenumberRoundRobinGroups();

    // --- IInstrument ---------------------------------------------------------------------------
    using IInstrument::GetLayer;
    using IInstrument::GetMSample;
    // NUMBER_OF_MSAMPLES picks the view: 0 (the cymbal view's result for 3 to 7); E_FAIL for a
    // value outside 1 to 7, with nothing changed. Other offsets: 0.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;
    NB::RCPtr<ILayer> GetLayer() override;
    // The sample control panel for the multi-sample it shows; null for every other index.
    NB::RCPtr<IMSample> GetMSample(uint32_t index) override;

    // --- Notification handlers (all answer 1) --------------------------------------------------
    // A row of the cymbal view: both values into every zone of that multi-sample.
    HRESULT OnPedalRangeValuesChanged(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                      const NB::ConstRCPtr<NB::LNotification>& notification);
    // The cymbal view's count as NUMBER_OF_MSAMPLES.
    HRESULT OnPedalRangesCountChanged(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                      const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnZoneWavFileModified(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                  const NB::ConstRCPtr<NB::LNotification>& notification);

    // A folder monitor reported (payload LDiskMonitorStateChangeData): the browser is rebuilt when
    // its instrument folders call for it.
    HRESULT OnDiskMonitorStateChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                     const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnFilterTextChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                               const NB::ConstRCPtr<NB::LNotification>& notification);
    // A file row opens; a folder row with content does nothing.
    HRESULT OnBrowserItemDoubleClicked(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                       const NB::ConstRCPtr<NB::LNotification>& notification);
    // On a file row, unless a menu is open already: the context menu.
    HRESULT OnBrowserItemRightClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                    const NB::ConstRCPtr<NB::LNotification>& notification);
    // The browser's context menu ("Open Instrument File", "Export Instrument File") for the current
    // row; null unless that row names an existing file.
    NB::RCPtr<NB::LMenuDescriptor> BuildBrowserContextMenu() const;
    // The menu's "Open Instrument File": opens the current row's file.
    HRESULT OnOpenFileRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                              const NB::ConstRCPtr<NB::LNotification>& notification);
    // The menu's "Export Instrument File": hands the current row's file to the device view's export;
    // nothing without a file or an exporter.
    HRESULT OnExportInstrumentFileRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                          const NB::ConstRCPtr<NB::LNotification>& notification);

    const NB::RCPtr<NB::LPedalRangesPanel>& GetCymbalView() const { return mCymbalView; }
    // The instrument browser; null when the page's "instrumentBrowserFileSystemTreeView" is none.
    LFileSystemTreeView* GetBrowser() const;

protected:
    // The bytes of the distinct sample files of all zones: 0, or E_FAIL when one cannot be opened.
    virtual HRESULT GetSamplesSize(uint32_t& total);

private:
    // Re-places the browser tree in the room the hi-hat views leave, scrolled to its top.
    void PlaceBrowserTree(bool viewsPresent);
    // Empties the velocity-range list of the sample control panel, when there is one.
    void ClearVelocityRangeList();
    // What the cymbal view shows for a multi-sample none of whose zones plays a sample.
    enum class EmptyRange
    {
        Full,     // 0 to 127: what a loaded file gives such a multi-sample
        FirstZone // its first zone's range: where the view's own edits land, free zones included
    };
    // Gives the cymbal view the pedal range of each multi-sample's first used zone, as the engine
    // holds it now.
    void ShowEnginePedalRanges(LRootModuleEngine& engine, EmptyRange empty);
    // NUMBER_OF_MSAMPLES from the engine, bounded by the instrument's multi-samples.
    uint32_t ReadMSampleCount(LRootModuleEngine& engine) const;
    NB::RCPtr<NB::LMainControl> FindMainControl();
    void SetLabelText(const wchar_t* labelName, const NB::String& text);
    ISampleSlotEditor* GetSampleSlotEditor() const;
    // The path of the browser's current row when it names an existing file; else empty.
    NB::String GetCurrentBrowserFile() const;

    NB::RCPtr<NB::LControl> mSampleControl;
    NB::RCPtr<NB::LControl> mBrowserTree;
    NB::RCPtr<NB::LPedalRangesPanel> mCymbalView;
    // Set while the cymbal view is given values that came from the engine: its reports of them
    // are not edits and must not be written back.
    bool mShowingEngineRanges = false;
    // The snapshots of the two instrument folders the browser shows.
    std::unique_ptr<LBrowserRoots> mBrowserRoots;
};
