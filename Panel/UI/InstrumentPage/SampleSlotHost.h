#pragma once
// ISampleSlotHost: what the sample control panel asks the instrument panel above it when it fills a
// zone, so that a new sample plays at the pedal position the user is editing. The instrument panel
// implements it; the sample control panel finds it among its ancestors and does without it (a
// single instrument) when there is none.
//
// Threads: UI thread only.

#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <cstdint>

// Sent at once through the sample control panel's own distributor whenever a zone's sample name
// changes (payload LZoneWavFileModifiedNotification); the instrument panel follows it.
constexpr wchar_t NID_ZONE_WAV_FILE_MODIFIED[] = L"NID_ZONE_WAV_FILE_MODIFIED";

class ISampleSlotHost
{
public:
    // How the instrument's multi-samples are shown: from its NUMBER_OF_MSAMPLES, 1 single, 2 hi-hat
    // pedal, anything else a hi-hat cymbal.
    enum class SampleView
    {
        Single,
        HiHatPedal,
        Cymbal,
    };

    virtual ~ISampleSlotHost() = default;

    virtual SampleView GetSampleView() const = 0;
    // Hi-hat pedal: true while the pedal view shows the splash position.
    virtual bool IsSplashShown() const = 0;
    // Hi-hat cymbal: the pedal range (0 to 127 each) of the selected row; false when no row is
    // selected, and then start and end are left as they were.
    virtual bool GetSelectedPedalRange(uint8_t& start, uint8_t& end) const = 0;
};

// ISampleSlotEditor: what the instrument panel asks the sample control panel below it
// ("samplePanel" > "sampleControl"): which multi-sample it shows, and a zone filled from a file (the
// quick instrument). The sample control panel implements it; the instrument panel does without it
// when the page has none.
class ISampleSlotEditor
{
public:
    virtual ~ISampleSlotEditor() = default;

    // Shows multi-sample slot 0 to 6 with its rows: 0; 1 when it is shown already; E_INVALIDARG
    // above 6.
    virtual HRESULT LoadMSample(uint32_t slot) = 0;
    // Fills the first free zone of the shown slot with the WAV file at path, in the velocity range,
    // with the round-robin group and the file's own gain: 0, or a negative result (a file that is not
    // a usable WAV file, a full multi-sample, a refused write).
    virtual HRESULT AddZoneFromFile(const NB::String& path, uint8_t low, uint8_t high,
                                    const NB::Variant& group) = 0;
};
