/*
 * Binds the four controls of the kit's MIDI settings to their parameters. SetUpBindings finds each
 * control by path and hands it to BindControl with its offset and width; GetRows later asks
 * GetBoundControl for the same offsets and describes the results as rows. The three numeric fields
 * share the table kFields, which both methods walk, while the channel combo box is handled
 * separately because it carries a selected index.
 */
#include "Panel/UI/KitPage/KitMidiSettingsPanel.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/TextBox.h"

#include <iterator>
#include <string>

using namespace NB;
using namespace SettingBindings;

namespace
{
constexpr SettingErrorSite kInitializeSite = {"LKitMidiSettingsPanel::Initialize",
                                              "UI\\KitMidiSettingsPanel"};

constexpr double kProgramMaximum = 127;
// -1 is "no bank select" for MSB and LSB.
constexpr double kBankMinimum = -1;
// Typed characters: 127 and -1 both fit.
constexpr int32_t kFieldTextLength = 3;
// The lines that a missing control's error names: the channel's, and after a field holder's line
// its caption's and its field's.
constexpr int kChannelLine = 48;
// Both steps are added to mHolderLine: programLSB, with 63, reports its caption as 65 and its
// field as 68.
constexpr int kCaptionLineStep = 2;
constexpr int kFieldLineStep = 5;

// A numeric field inside its holder, captioned from the panel's table.
struct Field
{
    const char* mHolder;
    int32_t mOffset;
    // Signed for the two bank fields, whose lowest value is -1; the program number starts at 0 and
    // can be unsigned.
    ParamWidth mWidth;
    const wchar_t* mLabelKey;
    double mMinimum;
    int mHolderLine;
};
// clang-format off
constexpr Field kFields[] = {
    // holder           offset                                        width              label                    min           line
    {"programNumber", LKitMidiSettingsPanel::kProgramNumberOffset, ParamWidth::UInt8, L"PROGRAM_NUMBER_LABEL", 0,            52},
    {"programLSB",    LKitMidiSettingsPanel::kProgramLSBOffset,    ParamWidth::Int8,  L"PROGRAM_LSB_LABEL",    kBankMinimum, 63},
    {"programMSB",    LKitMidiSettingsPanel::kProgramMSBOffset,    ParamWidth::Int8,  L"PROGRAM_MSB_LABEL",    kBankMinimum, 74},
};
// clang-format on
} // namespace

void LKitMidiSettingsPanel::SetUpBindings()
{
    BindControl(RequireAlongPath<LComboBox>(*this, "midiChannel->comboBox", kInitializeSite, kChannelLine),
                kChannelOffset, ParamWidth::Int8, ParamWidth::Int8, SettingHold::SelectedIndex);
    for (const Field& row : kFields)
    {
        const std::string holder = row.mHolder;
        // Checked alone first, so a missing holder is reported as itself and not as a missing
        // caption.
        RequireAlongPath<LControl>(*this, holder.c_str(), kInitializeSite, row.mHolderLine);
        const std::string captionPath = holder + "->controlNameLabel";
        // The result is dereferenced at once, because a missing label throws instead of coming
        // back as null.
        RequireAlongPath<LLabel>(*this, captionPath.c_str(), kInitializeSite,
                                 row.mHolderLine + kCaptionLineStep)
            ->SetText(GetLocalizedString(row.mLabelKey));
        const std::string fieldPath = holder + "->numericUpDown";
        const RCPtr<LNumericUpDown> field = RequireAlongPath<LNumericUpDown>(
            *this, fieldPath.c_str(), kInitializeSite, row.mHolderLine + kFieldLineStep);
        BindControl(field, row.mOffset, row.mWidth, row.mWidth);
        field->SetValueRange(row.mMinimum, kProgramMaximum, kLinearRange);
        // Three characters still admit 999, so the length limit does not replace the range set
        // above.
        if (const RCPtr<LTextBox>& box = field->GetTextBox())
            box->SetMaxLength(kFieldTextLength);
    }
}

void LKitMidiSettingsPanel::GetRows(SettingBinding (&rows)[kRowCount]) const
{
    rows[0] = {GetBoundControl(kChannelOffset).Get(), kChannelOffset, ParamWidth::Int8,
               SettingHold::SelectedIndex};
    for (size_t i = 0; i < std::size(kFields); ++i)
    {
        const Field& row = kFields[i];
        // Entry i lands in row i + 1 because row 0 is the channel, so kRowCount must stay one
        // above the number of entries in kFields. Rows follow the table and not the offsets: the
        // LSB, offset 3, is in row 2 and the MSB, offset 2, in row 3.
        rows[i + 1] = {GetBoundControl(row.mOffset).Get(), row.mOffset, row.mWidth, SettingHold::RangeValue};
    }
}
