#pragma once
// NB::LProgressBar: the progress of a long operation as a bar (child "activeOverlay") whose width
// follows the value, the percentage in the label "percentCompleteLabel" and, once an estimate was
// asked for, the time remaining in words ("1 Hour 2 Minutes 5 Seconds Remaining") in the label
// "timeRemainingLabel", from the application's "Framework" string table.
//
// The value is the control's normalized value (0..1, set with SetValue) over the range 0..100. A
// child the skin lacks is left out of what is shown.
//
// The estimate divides what is left by the average rate since the estimate began, at every
// change; the sample that tells "no progress since" moves at most once a second. Time is the
// application clock (LFrameworkApp::GetElapsedSeconds).
//
// Threads: UI thread only; a worker reports its progress to the UI thread, where the owner sets it.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>

namespace NB
{

class LLabel;

class LProgressBar : public LControl
{
public:
    LProgressBar(LControl* parent, const String& name) : LControl(parent, name) {}

    // Shows the time-remaining label with seconds as hours, minutes and seconds in words.
    virtual void SetTimeRemaining(int32_t seconds);
    // Starts the estimate from the current value and time, or stops it.
    virtual void SetEstimating(bool on);
    bool IsEstimating() const { return mEstimating; }

    // The time-remaining text of seconds with the strings looked up (negative counts as 0).
    String FormatTimeRemaining(int32_t seconds) const;

    // --- Creation and value ---
    // Finds the children, hides the time-remaining label, looks the strings up, and sets the value
    // 0 over the range 0..100. The base's result.
    HRESULT Initialize() override;
    // Never focusable; shows the initial value. 0.
    HRESULT OnInitialized() override;
    // Bar width, percent text, and the estimate while estimating. 0.
    HRESULT OnValueChanged() override;

private:
    // Indexes of the looked-up strings.
    enum Word
    {
        kHour,
        kHours,
        kMinute,
        kMinutes,
        kSecond,
        kSeconds,
        kRemaining,
        kWordCount
    };

    void UpdateBar(double percent);
    void UpdateEstimate();

    RCPtr<LControl> mBar;
    RCPtr<LLabel> mTimeRemainingLabel;
    RCPtr<LLabel> mPercentLabel;
    String mWords[kWordCount];
    double mStartTime = 0;
    double mStartValue = 0;
    double mLastSampleTime = 0;
    double mLastSampleValue = 0;
    bool mEstimating = false;
};

} // namespace NB
