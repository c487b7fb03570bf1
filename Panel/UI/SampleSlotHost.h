#pragma once
// ISampleSlotHost: what the sample control panel asks the instrument panel above it when it fills a
// zone, so that a new sample plays at the pedal position the user is editing. The instrument panel
// implements it; the sample control panel finds it among its ancestors and does without it (a
// single instrument) when there is none.
//
// Threads: UI thread only.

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
