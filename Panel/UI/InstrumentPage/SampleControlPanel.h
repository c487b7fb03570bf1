#pragma once
// LSampleControlPanel: the editor of one multi-sample (sample slot 0 to 6) of the instrument (skin type
// "Tessery.SampleSettings.SampleControl", child "sampleControl" of the instrument panel). It is a
// mirror panel (IMSample) with 256 zone mirrors of its own: the main control routes every zone value
// to a zone mirror, which hands it to ForwardSetParamValue here; the panel turns sample-name changes
// into rows of its two lists:
//   - the velocity-range list ("velocityRangePanel/velocityRangeListBox"), one LVelocityRangeItemData
//     row per range in use, "%03d - %03d", sorted;
//   - the samples list ("samplesListPanel/samplesListBox"), the zones of the selected range in
//     round-robin order (LStringableZoneParam rows).
// The two list boxes turn drops, removals and edits into requests (SampleControlRequests.h) that
// the panel carries out; the panel's buttons open the add-velocity-ranges and auto-map dialogs and
// switch the round-robin mode and the auto-preview.
// Zone and multi-sample values are written straight to the engine (LRootModuleEngine::SetParamValue),
// not through the main control, and the panel drains the application queue after its writes so the
// lists are up to date when an operation returns.
//
// Data safety, beyond the plain operations:
//   - a free zone is put back to its defaults before a new sample fills it, so a sample never
//     inherits the level, tuning or pedal range of the one that used the zone before;
//   - ChangeVelocityRange moves zones in place (their range and group rewritten), so a move never
//     empties a zone it cannot fill again, and it reports a write the engine refused;
//   - AddZone reports a multi-sample without a free zone as a failure.
//
// Threads: UI thread only. AddZone, RemoveZone, LoadMSample and AutoMapSamples drain the application
// queue, so engine notifications run inside them.

#include "DeviceControl/GeneratedCode/Engine/Inc/MSample.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "Panel/UI/Browsers/BrowserRoots.h"
#include "Panel/UI/OwnHandlerMap.h"
#include "Panel/UI/InstrumentPage/SampleControlRequests.h"
#include "Panel/UI/InstrumentPage/SampleControlRows.h"
#include "Panel/UI/InstrumentPage/SampleSlotHost.h"
#include "Panel/UI/InstrumentPage/SamplesListBox.h"
#include "Panel/UI/InstrumentPage/VelocityRangeListBox.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NB
{
class LButton;
class LListBox;
class LMenuDescriptor;
} // namespace NB

class LZoneWavFileModifiedNotification : public NB::LRefCountedObject
{
public:
    static NB::RCPtr<LZoneWavFileModifiedNotification> Create(int32_t zoneFirstParamID);
    int32_t GetZoneFirstParamID() const { return mZoneFirstParamID; }

private:
    explicit LZoneWavFileModifiedNotification(int32_t id) : mZoneFirstParamID(id) {}
    int32_t mZoneFirstParamID = 0;
};

class LSampleControlPanel : public LOwnHandlerMap<NB::LPanel, LSampleControlPanel>,
                            public IMSample,
                            public ISampleSlotEditor
{
public:
    // The instrument's multi-sample slots, and the zone slots of each.
    static constexpr uint32_t kSlotCount = ParamLayout::kMSampleCount;
    static constexpr uint32_t kZoneSlots = ParamLayout::kZoneCount;
    // NUMBER_OF_ZONES is 8-bit: at most 255 zones are in use although there are 256 slots.
    static constexpr uint32_t kMaxZones = 255;
    static constexpr uint8_t kMaxVelocity = 127;
    // Results of AddZone beyond 0.
    static constexpr HRESULT kZoneCountFull = -1;

    LSampleControlPanel(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; finds the lists and buttons and binds them.
    // Throws the runtime error naming a missing child.
    HRESULT Initialize() override;
    // Shows the sample browser's two roots alone until the sample folders report.
    HRESULT ProcessRootWindowAquired() override;
    HRESULT ReleaseInternalReferences() override;

    // --- Slots and zones -----------------------------------------------------------------------
    // Shows slot 0 to 6: 0; 1 when it is shown already (lists kept); E_INVALIDARG above 6.
    HRESULT LoadMSample(uint32_t slot) override;
    // 255 minus NUMBER_OF_ZONES (0 when that is 255 or more).
    uint8_t GetFreeZoneCount();
    // The "maximum number of samples" message box; its result.
    int ShowMaxZoneError();
    // Fills the first free zone with the sample at path (a full path, or a browser path beginning
    // with a root's display text) in the range, with the round-robin group and gain as given: 0;
    // kZoneCountFull when NUMBER_OF_ZONES is 255 or more; E_FAIL when no zone slot is free or the
    // engine refused the write of the sample name.
    HRESULT AddZone(const NB::String& path, uint8_t low, uint8_t high, const NB::Variant& group,
                    const NB::Variant& gain);
    // Checks the file, measures its peak and calls AddZone with its gain: AddZone's result, or
    // E_INVALIDARG (after the message box) for a file that is not a usable WAV file.
    HRESULT AddZoneFromFile(const NB::String& path, uint8_t low, uint8_t high,
                            const NB::Variant& group) override;
    // The stored form of a sample path: ":" + the path below the user samples folder, the path below
    // the factory samples folder, or the full path. UTF-8 is made by the caller.
    NB::String MakeStoredSamplePath(const NB::String& path) const;
    // The full path of a stored one: a leading ":" below the user samples folder, else below the
    // factory samples folder.
    NB::String MakeFullSamplePath(const NB::String& stored) const;

    // --- Velocity ranges -----------------------------------------------------------------------
    // 1 when a row was added (list sorted), 0 when it was there, E_INVALIDARG above 127.
    HRESULT AddVelocityRange(uint8_t low, uint8_t high);
    // The used zones of the range.
    uint32_t CountZonesInVelocityRange(uint8_t low, uint8_t high);
    // Empties one zone; the lists follow from its echo. 0.
    HRESULT RemoveZone(int32_t zoneFirstParamID);
    void RemoveZonesInVelocityRange(uint8_t low, uint8_t high);
    // Takes the range's row away when it holds no zone.
    void RemoveVelocityRangeRow(uint8_t low, uint8_t high);
    // Moves the zones of the old range behind those of the new one, in their round-robin order:
    // 0; the engine's result of the first refused write (the zones not yet moved stay in the old
    // range, nothing is emptied).
    HRESULT ChangeVelocityRange(uint8_t oldLow, uint8_t oldHigh, uint8_t newLow, uint8_t newHigh);
    // Replaces every zone by the files mapped on rangeCount ranges by their loudness: the mapping's
    // result (negative: the message box, nothing changed).
    HRESULT AutoMapSamples(const NB::Array<NB::String>& paths, uint32_t rangeCount);

    // --- Preview ------------------------------------------------------------------------------
    HRESULT PlaySampleAudioFile(const NB::String& fullPath);
    // E_FAIL for a row past the end.
    HRESULT PlayZoneRow(uint32_t row);
    // The full path of the selected sample row; empty without one.
    NB::String GetSelectedZoneFilePath();

    // --- Lists ----------------------------------------------------------------------------------
    void RefreshSamplesList();
    // Where a zone of the group goes in the samples list: in front of rows of an equal group.
    // Groups are unsigned bytes: 255 sorts last.
    uint32_t GetSamplesListRowForGroup(uint8_t group) const;
    NB::RCPtr<LSamplesListBox> GetSamplesListBox() const { return mSamplesListBox; }
    NB::RCPtr<LVelocityRangeListBox> GetVelocityRangeListBox() const { return mVelocityRangeListBox; }
    NB::RCPtr<NB::LButton> GetRoundRobinModeButton() const { return mRoundRobinModeToggleButton; }

    // --- Context menus ----------------------------------------------------------------------------
    // The samples list's menu ("Remove"), null without a selected sample; the velocity-range list's
    // ("Remove", "Edit"), null without a selected range. The right-click handlers show them.
    NB::RCPtr<NB::LMenuDescriptor> BuildSamplesContextMenu();
    NB::RCPtr<NB::LMenuDescriptor> BuildVelocityRangeContextMenu();

    // --- Dragging -------------------------------------------------------------------------------
    // Puts the dropper (a child of the samples list) under the pointer and hands it the list's
    // press, so the pointer carries it from here on.
    void BeginDrag(NB::LControl& dropper);

    // --- Keys -------------------------------------------------------------------------------------
    // After the panel's own handling: Delete removes the focused list's selection (with its
    // question); Right and Left move the focus between the lists; Down on the last sample row and
    // Up on the first step to the next or previous velocity range.
    HRESULT BubbleKey(const NB::RCPtr<NB::LKeyParam>& key) override;

    // --- IMSample ---------------------------------------------------------------------------------
    using IMSample::GetZone;
    NB::RCPtr<IZone> GetZone(uint32_t index) override;
    // Shows IS_RANDOM on the round-robin button; 0 for every id.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;
    // A zone value from a zone mirror: sample-name changes become rows. 0, E_FAIL (no zone owns the
    // id) or the result of NID_ZONE_WAV_FILE_MODIFIED.
    int32_t ForwardSetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override;

private:
    // The named child of parent as T; the runtime error naming it when there is none.
    template <class T>
    NB::RCPtr<T> FindChild(NB::LControl& parent, const wchar_t* name) const;
    ISampleSlotHost* FindSlotHost() const;
    // Engine reads and writes of the panel's parameters; the write's result.
    NB::Variant ReadParam(int32_t id) const;
    int32_t WriteParam(int32_t id, const NB::Variant& value) const;
    // A number in the parameter's declared type.
    int32_t WriteNumber(int32_t id, int64_t number) const;
    NB::String ReadZoneName(int32_t zoneFirst) const;
    bool ReadZoneRange(int32_t zoneFirst, uint8_t& low, uint8_t& high) const;
    int32_t ZoneFirstID(uint32_t zone) const;
    // The zones of the range in the panel's slot, in zone order.
    NB::Array<int32_t> FindZones(uint8_t low, uint8_t high) const;
    // Writes the defaults of every zone value but the sample name.
    void ResetZoneValues(int32_t zoneFirst) const;
    // The pedal range a new zone gets on a hi-hat instrument.
    void WritePedalRange(int32_t zoneFirst) const;
    // The row of the range, -1 when none.
    int32_t FindRangeRow(uint8_t low, uint8_t high) const;
    NB::RCPtr<LVelocityRangeItemData> GetRangeItem(int32_t row) const;
    int32_t GetSelectedRangeRow() const;
    // Binds a command that reaches the panel without a source (its lists' context menus).
    void BindCommand(HandlerFunction handler, const wchar_t* name);
    // Selects range row and shows its zones; the samples list keeps the focus with row sampleRow
    // (-1: the last) selected.
    void StepToRange(int32_t row, int32_t sampleRow);
    void SetStatus(const wchar_t* key, const NB::String& argument) const;
    int32_t OnZoneNameChanged(int32_t zoneFirst, bool filled);

    HRESULT OnVelocityRangeSelected(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                    const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnSamplesListSelected(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                  const NB::ConstRCPtr<NB::LNotification>& notification);
    // The list boxes' requests (see SampleControlRequests.h); 1.
    HRESULT OnRemoveZoneRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnRemoveVelocityRangeRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                         const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnChangeVelocityRangeRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                         const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnAddNewZoneRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnSamplesListDragCondition(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                       const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnRemoveSelectedZonesRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                         const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnEditVelocityRangeRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                       const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnRemoveSelectedVelocityRangeRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                                 const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnVelocityRangeListDropped(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                       const NB::ConstRCPtr<NB::LNotification>& notification);
    // The buttons: the two dialogs, the round-robin mode and the auto-preview.
    HRESULT OnAddVelocityRangesClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                     const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnAutoMapClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                           const NB::ConstRCPtr<NB::LNotification>& notification);
    // IMPORT SAMPLES: the import dialog's whole run (file dialog, destination, copy).
    HRESULT OnImportSamplesClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                 const NB::ConstRCPtr<NB::LNotification>& notification);
    // A sample folder's monitor reported: the browser is rebuilt from its new snapshot.
    HRESULT OnSampleFolderChanged(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                  const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnRoundRobinModeChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                   const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnAutoPreviewChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnPlaybackStopped(const NB::RCPtr<NB::LNotificationDistributor>& source,
                              const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnSamplesListRightClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                    const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnVelocityRangeRightClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                      const NB::ConstRCPtr<NB::LNotification>& notification);

    std::vector<NB::RCPtr<LZone>> mZones;
    NB::RCPtr<LSamplesListBox> mSamplesListBox;
    NB::RCPtr<LVelocityRangeListBox> mVelocityRangeListBox;
    NB::RCPtr<NB::LButton> mAddVelocityRangeButton;
    // The sample browser whose selection the auto-map takes; null while the page has none.
    NB::RCPtr<NB::LListBox> mSampleBrowser;
    // The user and preset sample folders' newest snapshots; null without a browser.
    std::unique_ptr<LBrowserRoots> mSampleBrowserRoots;
    NB::RCPtr<NB::LButton> mRoundRobinModeToggleButton;
    NB::RCPtr<NB::LButton> mAutoPreviewButton;
    NB::String mPlayingFilePath;
};
