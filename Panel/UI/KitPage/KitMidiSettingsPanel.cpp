#include "Panel/UI/KitPage/KitMidiSettingsPanel.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Notification/NotificationParams.h"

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
// Lines after a holder's: its caption, its field, the field's registration.
constexpr int kCaptionLineStep = 2;
constexpr int kFieldLineStep = 5;
constexpr int kBindLineStep = 6;
} // namespace

LKitMidiSettingsPanel::LKitMidiSettingsPanel(LControl* parent, const String& name)
    : LOwnHandlerMap(parent, name)
{
}

HRESULT LKitMidiSettingsPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    mNotificationHandler = LNotificationHandler<LKitMidiSettingsPanel>::Create(this);
    if (!mNotificationHandler)
        ThrowIfFailedAt(E_OUTOFMEMORY, kInitializeSite, 43);

    mMidiChannelComboBox = RequireAlongPath<LComboBox>(*this, "midiChannel->comboBox", kInitializeSite, 48);
    ThrowIfFailedAt(mNotificationHandler->AddHandler(&LKitMidiSettingsPanel::OnChildSelectionChange,
                                                     mMidiChannelComboBox, NID_SELECTION_CHANGE, 0),
                    kInitializeSite, 49);

    // clang-format off
    static const FieldSite kFields[] = {
        {&LKitMidiSettingsPanel::mProgramNumberNumericUpDown, "programNumber", L"PROGRAM_NUMBER_LABEL", 0,            52},
        {&LKitMidiSettingsPanel::mProgramLSBNumericUpDown,    "programLSB",    L"PROGRAM_LSB_LABEL",    kBankMinimum, 63},
        {&LKitMidiSettingsPanel::mProgramMSBNumericUpDown,    "programMSB",    L"PROGRAM_MSB_LABEL",    kBankMinimum, 74},
    };
    // clang-format on
    for (const FieldSite& site : kFields)
        SetUpField(site);
    return 0;
}

void LKitMidiSettingsPanel::SetUpField(const FieldSite& site)
{
    const std::string holder = site.mHolder;
    RequireAlongPath<LControl>(*this, holder.c_str(), kInitializeSite, site.mHolderLine);
    const std::string captionPath = holder + "->controlNameLabel";
    RequireAlongPath<LLabel>(*this, captionPath.c_str(), kInitializeSite, site.mHolderLine + kCaptionLineStep)
        ->SetText(GetLocalizedString(site.mLabelKey));
    const std::string fieldPath = holder + "->numericUpDown";
    const RCPtr<LNumericUpDown> field = RequireAlongPath<LNumericUpDown>(
        *this, fieldPath.c_str(), kInitializeSite, site.mHolderLine + kFieldLineStep);
    this->*site.mMember = field;
    ThrowIfFailedAt(mNotificationHandler->AddHandler(&LKitMidiSettingsPanel::OnChildValueChange, field,
                                                     NID_VALUE_CHANGE, 0),
                    kInitializeSite, site.mHolderLine + kBindLineStep);
    field->SetValueRange(site.mMinimum, kProgramMaximum, kLinearRange);
    if (const RCPtr<LTextBox>& box = field->GetTextBox())
        box->SetMaxLength(kFieldTextLength);
}

HRESULT LKitMidiSettingsPanel::ReleaseInternalReferences()
{
    mMidiChannelComboBox.Reset();
    mProgramNumberNumericUpDown.Reset();
    mProgramLSBNumericUpDown.Reset();
    mProgramMSBNumericUpDown.Reset();
    return LPanel::ReleaseInternalReferences();
}

void LKitMidiSettingsPanel::GetRows(SettingBinding (&rows)[kRowCount]) const
{
    // clang-format off
    const SettingBinding table[kRowCount] = {
        {mMidiChannelComboBox.Get(),        kChannelOffset,       ParamWidth::Int8,  SettingHold::SelectedIndex},
        {mProgramNumberNumericUpDown.Get(), kProgramNumberOffset, ParamWidth::UInt8, SettingHold::RangeValue},
        {mProgramLSBNumericUpDown.Get(),    kProgramLSBOffset,    ParamWidth::Int8,  SettingHold::RangeValue},
        {mProgramMSBNumericUpDown.Get(),    kProgramMSBOffset,    ParamWidth::Int8,  SettingHold::RangeValue},
    };
    // clang-format on
    std::copy(std::begin(table), std::end(table), rows);
}

HRESULT LKitMidiSettingsPanel::OnChildSelectionChange(const RCPtr<LNotificationDistributor>& source,
                                                      const ConstRCPtr<LNotification>& notification)
{
    return OnChildValueChange(source, notification);
}

HRESULT LKitMidiSettingsPanel::OnChildValueChange(const RCPtr<LNotificationDistributor>& source,
                                                  const ConstRCPtr<LNotification>&)
{
    SettingBinding rows[kRowCount];
    GetRows(rows);
    QueueSettingOf(*this, GetFirstParamID(), rows, kRowCount, source.Get());
    return 1;
}

int32_t LKitMidiSettingsPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                  bool)
{
    const int32_t offset = descriptor.mID - GetFirstParamID();
    SettingBinding rows[kRowCount];
    GetRows(rows);
    return ShowSettingAt(rows, kRowCount, offset, value) ? 0 : E_FAIL;
}
