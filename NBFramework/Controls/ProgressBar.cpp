/*
 * Turns one normalized value into a bar width, a percentage and, on request, the time left. Value
 * changes arrive in OnValueChanged, which refreshes the bar and the percentage and, while
 * estimating, extrapolates from the average rate since SetEstimating noted its start. Initialize
 * has to run first, because it finds the children and the words the other methods show.
 */
#include "NBFramework/Controls/ProgressBar.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Controls/Label.h"

#include <cmath>
#include <limits>

namespace NB
{
namespace
{

// The "Framework" string-table keys, in the order of LProgressBar::Word.
constexpr const wchar_t* kWordKeys[] = {L"HOURS_SINGULAR", L"HOURS_PLURAL",     L"MINUTES_SINGULAR",
                                        L"MINUTES_PLURAL", L"SECONDS_SINGULAR", L"SECONDS_PLURAL",
                                        L"REMAINING"};

constexpr double kPercent = 100;
// How long a sample stands before the next change replaces it.
constexpr double kSampleSeconds = 1.0;
constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kSecondsPerHour = 3600;

// Without an application the clock stands at 0, so no time passes between samples and
// UpdateEstimate shows nothing.
double Now()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetElapsedSeconds() : 0;
}

// Seconds as a whole number, half away from zero; a rate so small that the time does not fit
// gives the largest time there is instead of an undefined conversion.
int32_t RoundSeconds(double seconds)
{
    // The largest int32_t is exact as a double, so whatever passes the comparison below fits at
    // the upper end.
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    const double rounded = std::round(seconds);
    return rounded >= kMax ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(rounded);
}

} // namespace

HRESULT LProgressBar::Initialize()
{
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    mBar = GetSubControl(L"activeOverlay");
    mTimeRemainingLabel = RCPtr<LLabel>::CastFrom(GetSubControl(L"timeRemainingLabel"));
    mPercentLabel = RCPtr<LLabel>::CastFrom(GetSubControl(L"percentCompleteLabel"));
    if (mTimeRemainingLabel)
        mTimeRemainingLabel->SetVisible(false);
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    const RCPtr<IStringTable> table = app != nullptr ? app->GetFrameworkStringTable() : nullptr;
    for (int word = 0; word < kWordCount; ++word)
        mWords[word] = LookupText(table, kWordKeys[word]);
    SetValue(0);
    SetValueRange(0, kPercent, 0);
    return result;
}

HRESULT LProgressBar::OnInitialized()
{
    SetNotFocusable(true);
    // Called directly so that the bar and the percentage match the starting value without waiting
    // for a change.
    OnValueChanged();
    return 0;
}

HRESULT LProgressBar::OnValueChanged()
{
    const double percent = GetValue() * kPercent;
    UpdateBar(percent);
    if (mPercentLabel)
        mPercentLabel->SetText(FormatDouble(percent, 0));
    if (mEstimating)
        UpdateEstimate();
    return 0;
}

// Asking for the state already in force returns early, so a repeated call does not move the start
// of a running estimate; a restart needs off, then on.
void LProgressBar::SetEstimating(bool on)
{
    if (on == mEstimating)
        return;
    mEstimating = on;
    if (!on)
        return;
    mStartTime = mLastSampleTime = Now();
    mStartValue = mLastSampleValue = GetValue();
}

void LProgressBar::SetTimeRemaining(int32_t seconds)
{
    if (!mTimeRemainingLabel)
        return;
    mTimeRemainingLabel->SetVisible(true);
    mTimeRemainingLabel->SetText(FormatTimeRemaining(seconds));
}

String LProgressBar::FormatTimeRemaining(int32_t seconds) const
{
    const String space(L" ");
    // Each amount ends in a space, so the parts join without separators. Only a count of exactly 1
    // takes the singular; 0 takes the plural.
    auto amount = [&](int32_t count, Word singular, Word plural)
    { return String::Format(L"%d", count) + space + mWords[count == 1 ? singular : plural] + space; };
    if (seconds < 1)
        return amount(0, kSecond, kSeconds) + mWords[kRemaining];
    const int32_t hours = seconds / kSecondsPerHour;
    const int32_t minutes = seconds % kSecondsPerHour / kSecondsPerMinute;
    String text;
    if (hours > 0)
        text += amount(hours, kHour, kHours);
    // Zero minutes still appear after hours: 3600 seconds gives 1 hour, 0 minutes and 0 seconds,
    // while 45 gives seconds alone.
    if (minutes > 0 || hours > 0)
        text += amount(minutes, kMinute, kMinutes);
    return text + amount(seconds % kSecondsPerHour % kSecondsPerMinute, kSecond, kSeconds) +
           mWords[kRemaining];
}

void LProgressBar::UpdateBar(double percent)
{
    if (!mBar)
        return;
    // A control 200 wide at 25 percent gives a bar of 50; below 0.25 percent the width rounds to 0
    // and the bar is hidden.
    const double width = std::round(GetFrame().width * percent / kPercent);
    if (width < 1)
    {
        mBar->SetVisible(false);
        return;
    }
    mBar->SetVisible(true);
    // Starts from the present size and passes the present position back, so only the length and
    // its kind change.
    LLayoutDescriptor::SizeSpec size = mBar->GetLayout()->GetSize(0);
    size.kind = LLayoutDescriptor::kSizeSelf;
    size.absolute = width;
    mBar->SetAxisPlacement(0, mBar->GetLayout()->GetPosition(0), size);
}

void LProgressBar::UpdateEstimate()
{
    const double now = Now();
    const double value = GetValue();
    // The last sample is never earlier than the start, so requiring time since the sample also
    // keeps the divisor below from being 0.
    if (value - mLastSampleValue > 0 && now - mLastSampleTime > 0)
    {
        // From 0 to 0.25 in 10 seconds is a rate of 0.025, which leaves 0.75 / 0.025 = 30 seconds.
        const double rate = (value - mStartValue) / (now - mStartTime);
        if (now - mLastSampleTime > kSampleSeconds)
        {
            mLastSampleTime = now;
            mLastSampleValue = value;
        }
        // A value that fell below its start since gives no rate to estimate with.
        if (rate > 0)
            SetTimeRemaining(RoundSeconds((1 - value) / rate));
    }
    // Comes after the label update, so the change that reaches the end can still show its 0
    // seconds.
    if (value >= 1.0)
        mEstimating = false;
}

} // namespace NB
