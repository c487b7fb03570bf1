/*
 * Turns a dialog's numeric up/down child into a velocity entry and reads it back. The control
 * holds a normalized position, so the range given at set-up is what turns a reading into velocity
 * units.
 */
#include "Panel/UI/InstrumentPage/VelocityNumericField.h"

#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/ObjectBase/Exception.h"

#include <cmath>
#include <string>

using namespace NB;

namespace
{
constexpr double kLowest = 1.0;
constexpr double kHighest = 127.0;
constexpr int32_t kDigits = 3;
} // namespace

RCPtr<LNumericUpDown> SetUpVelocityField(LControl& dialog, const wchar_t* name)
{
    RCPtr<LNumericUpDown> field = RCPtr<LNumericUpDown>::CastFrom(dialog.GetSubControl(name));
    if (!field)
        NB_THROW_RUNTIME(
            (std::string("Null Pointer : Cannot find child ") + String(name).ToUtf8().GetData()).c_str());
    field->SetValueRange(kLowest, kHighest, LControl::kLinearRange);
    if (field->GetTextBox())
        field->GetTextBox()->SetMaxLength(kDigits);
    return field;
}

int8_t ReadVelocityField(const LNumericUpDown& field)
{
    // A value within the range set above, 1 to 127, fits int8_t, whose largest value is 127.
    return static_cast<int8_t>(std::lround(field.NormalizedToValue(field.GetValue())));
}
