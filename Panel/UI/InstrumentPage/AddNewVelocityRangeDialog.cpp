/*
 * Asks for a start velocity, a range size and a count, and works out the consecutive ranges they
 * describe. Initialize binds the three fields and restores the last count, GetValues reads them,
 * and OnClosed stores the count again; MakeRanges is static and needs no dialog.
 */
#include "Panel/UI/InstrumentPage/AddNewVelocityRangeDialog.h"

#include "Panel/UI/UserSettingsFile.h"
#include "Panel/UI/InstrumentPage/VelocityNumericField.h"

#include <algorithm>

using namespace NB;

namespace
{
constexpr int32_t kHighestVelocity = 127;
} // namespace

std::vector<VelocityPair> LAddNewVelocityRangeDialog::MakeRanges(int8_t start, int8_t size, int8_t count)
{
    std::vector<VelocityPair> ranges;
    if (start < 1 || size < 1 || count < 1)
        return ranges;
    // Kept in 32 bits because low + size - 1 can reach 253, past what int8_t holds.
    int32_t low = start;
    int32_t last = 0;
    while (last < kHighestVelocity && static_cast<int32_t>(ranges.size()) < count)
    {
        // Start 100, size 10, count 16 gives 100-109, 110-119 and 120-127; last is then 127 and
        // the loop ends after three ranges.
        const int32_t high = std::min(low + size - 1, kHighestVelocity);
        ranges.push_back({static_cast<uint8_t>(low), static_cast<uint8_t>(high)});
        last = high;
        low = high + 1;
    }
    return ranges;
}

HRESULT LAddNewVelocityRangeDialog::Initialize()
{
    const HRESULT result = LDialog::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    mStart = SetUpVelocityField(*this, L"startVelocityNumericUpDown");
    mSize = SetUpVelocityField(*this, L"sizeNumericUpDown");
    mCount = SetUpVelocityField(*this, L"countNumericUpDown");
    mCount->SetRangeValue(ReadUserSettingInt(kCountSetting, kDefaultCount));
    return result;
}

HRESULT LAddNewVelocityRangeDialog::ReleaseInternalReferences()
{
    mStart.Reset();
    mSize.Reset();
    mCount.Reset();
    return LDialog::ReleaseInternalReferences();
}

void LAddNewVelocityRangeDialog::GetValues(int8_t& start, int8_t& size, int8_t& count) const
{
    // All three fields or none, so a caller never gets a partly filled set.
    if (!mStart || !mSize || !mCount)
        return;
    start = ReadVelocityField(*mStart);
    size = ReadVelocityField(*mSize);
    count = ReadVelocityField(*mCount);
}

void LAddNewVelocityRangeDialog::OnClosed()
{
    if (mCount)
        WriteUserSettingInt(kCountSetting, ReadVelocityField(*mCount));
}
