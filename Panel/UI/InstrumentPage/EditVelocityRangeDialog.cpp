/*
 * Carries a velocity range between its caller and two numeric fields: Initialize binds the fields,
 * SetRange fills them and GetRange reads them back. Start and end travel independently; nothing
 * here compares one with the other.
 */
#include "Panel/UI/InstrumentPage/EditVelocityRangeDialog.h"

#include "Panel/UI/InstrumentPage/VelocityNumericField.h"

using namespace NB;

namespace
{
constexpr wchar_t kStartField[] = L"startVelocityNumericUpDown";
constexpr wchar_t kEndField[] = L"endVelocityNumericUpDown";
} // namespace

HRESULT LEditVelocityRangeDialog::Initialize()
{
    const HRESULT result = LDialog::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    mStartVelocity = SetUpVelocityField(*this, kStartField);
    mEndVelocity = SetUpVelocityField(*this, kEndField);
    return result;
}

HRESULT LEditVelocityRangeDialog::ReleaseInternalReferences()
{
    mStartVelocity.Reset();
    mEndVelocity.Reset();
    return LDialog::ReleaseInternalReferences();
}

void LEditVelocityRangeDialog::SetRange(int8_t start, int8_t end)
{
    // Before Initialize and after the release the fields are null; the call then does nothing, and
    // one end is never set without the other.
    if (!mStartVelocity || !mEndVelocity)
        return;
    mStartVelocity->SetRangeValue(start);
    mEndVelocity->SetRangeValue(end);
}

void LEditVelocityRangeDialog::GetRange(int8_t& start, int8_t& end) const
{
    if (!mStartVelocity || !mEndVelocity)
        return;
    start = ReadVelocityField(*mStartVelocity);
    end = ReadVelocityField(*mEndVelocity);
}
