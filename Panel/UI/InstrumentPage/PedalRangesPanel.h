#pragma once
// NB::LPedalRangesPanel: the view of a hi-hat cymbal instrument (skin type
// "Tessery.InstrumentEditor.CymbalView", the instrument page's child "cymbalView"). A hi-hat
// cymbal plays one multi-sample per pedal position; this panel shows up to six rows, one per
// multi-sample, each with the start and end of the pedal range that plays it, lets the user choose
// how many rows are in use (3 to 6, by the enable buttons of rows 4 to 6) and which one is edited
// (the selector's radio buttons).
//
// Unlike the mirror panels it writes no parameter: every change goes to its clients as a
// notification, sent at once, and its host (the instrument page) writes the module.
//   NID_SELECTION_CHANGE            LHolder<unsigned>: the selected row (0 to 5)
//   NID_PEDAL_RANGE_VALUES_CHANGED  LPedalRangeValuesNotificationData: one row, both values
//   NID_PEDAL_RANGES_COUNT_CHANGED  LHolder<unsigned>: the count (3 to 6)
// Row n of the skin ("mSample<n>", "mSample<n>Button") is sample index n - 1 everywhere.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Panel.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "Panel/UI/OwnHandlerMap.h"

#include <cstdint>

constexpr wchar_t NID_PEDAL_RANGE_VALUES_CHANGED[] = L"NID_PEDAL_RANGE_VALUES_CHANGED";
constexpr wchar_t NID_PEDAL_RANGES_COUNT_CHANGED[] = L"NID_PEDAL_RANGES_COUNT_CHANGED";

namespace NB
{

class LNumericUpDown;
class LRadioSelector;

// Payload of NID_PEDAL_RANGE_VALUES_CHANGED: one row's range, as the zones store it.
class LPedalRangeValuesNotificationData : public virtual LRefCountedObject
{
public:
    LPedalRangeValuesNotificationData(int32_t sample, uint8_t start, uint8_t end)
        : mSample(sample), mStart(start), mEnd(end)
    {
    }
    int32_t GetSampleIndex() const { return mSample; }
    uint8_t GetRangeStart() const { return mStart; }
    uint8_t GetRangeEnd() const { return mEnd; }

private:
    int32_t mSample = 0;
    uint8_t mStart = 0;
    uint8_t mEnd = 0;
};

class LPedalRangesPanel : public LOwnHandlerMap<LPanel, LPedalRangesPanel>
{
public:
    // Rows in the skin, and the rows always in use.
    static constexpr int32_t kRowCount = 6;
    static constexpr uint32_t kMinimumCount = 3;
    static constexpr uint32_t kMaximumCount = 6;
    // A pedal position, as the fields show it and the zones store it.
    static constexpr double kLowestPosition = 0;
    static constexpr double kHighestPosition = 127;

    LPedalRangesPanel(LControl* parent, const String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The base's result; wires the selector, the enable buttons of rows 4 to 6 (when
    // "sampleEnableView" is there) and the range fields of every row present (0..127). Throws the
    // runtime error for a missing selector, enable button or range field.
    HRESULT Initialize() override;

    // --- Selection and count -------------------------------------------------------------------
    // The selector's index; -1 without a selector.
    int32_t GetSelectedSample() const;
    // 3 plus the enable buttons that are on, counted upward from row 4 without a gap; 0 when an
    // enable button is missing.
    uint32_t GetPedalRangeCount() const;
    // Shows count rows (enable buttons, rows, selector buttons) and reports the count. E_FAIL, and
    // nothing changes, for a count outside 3..6 or a missing control.
    HRESULT SetPedalRangeCount(uint32_t count);

    // --- Range values --------------------------------------------------------------------------
    // One row's values, rounded half away from zero: 0; 0 with the outputs untouched for a row the
    // skin lacks; E_FAIL without "rangesView". Throws for a row without its fields.
    HRESULT GetPedalRangeValues(int32_t sample, uint8_t& start, uint8_t& end) const;
    // Shows the values in one row, start first (the fields hold 0..127). A changed field reports
    // its row at once, so a change of both reports twice: with the old end, then with both new.
    // 0; 0 for a row the skin lacks; E_FAIL without "rangesView". Throws for a row without fields.
    HRESULT SetPedalRangeValues(int32_t sample, uint8_t start, uint8_t end);

    // --- Notification handlers (all answer 1) --------------------------------------------------
    HRESULT OnSampleSelectionChange(const RCPtr<LNotificationDistributor>& source,
                                    const ConstRCPtr<LNotification>& notification);
    HRESULT OnSampleEnableChange(const RCPtr<LNotificationDistributor>& source,
                                 const ConstRCPtr<LNotification>& notification);
    HRESULT OnRangeValueChange(const RCPtr<LNotificationDistributor>& source,
                               const ConstRCPtr<LNotification>& notification);

    HRESULT ReleaseInternalReferences() override;

private:
    // The row of that sample index ("mSample<index + 1>" of "rangesView"); null when none.
    RCPtr<LControl> FindRow(int32_t sample) const;
    // The start and end fields of the row of that sample index: S_OK; S_FALSE for a row the skin
    // lacks; E_FAIL without "rangesView". Throws the runtime error for a row without its fields.
    HRESULT FindRowFields(int32_t sample, RCPtr<LNumericUpDown> (&fields)[2]) const;
    // The row's field of that name; throws the runtime error when it is missing.
    static RCPtr<LNumericUpDown> FindField(const LControl& row, const wchar_t* name);
    // The enable buttons of rows 4 to 6; false when one is missing.
    bool FindEnableButtons(RCPtr<LControl> (&buttons)[3]) const;

    RCPtr<LRadioSelector> mSampleSelector;
    // Set while SetPedalRangeCount moves the enable buttons, whose changes must not count again.
    bool mUpdatingCount = false;
};

} // namespace NB
