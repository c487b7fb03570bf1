/*
 * Chooses how a list row looks and ties an optional check box to it. A change of value or
 * conditions, or a changed separator flag, ends in RefreshLook, which asks GetLookIndex for a
 * number from the look table, shows that look and redraws the row. In select-on-hover mode a press
 * is passed on to the parent, so that the parent and not the row takes the capture. The checked
 * row finds its check box by name and turns the box's hover into a highlight of the row.
 */
#include "NBFramework/Controls/ListBoxItem.h"

#include "NBFramework/Controls/Button.h"

#include <cmath>

namespace NB
{
namespace
{

// The row's looks by state (rows, first match wins) and by entry (columns: plain, selected,
// alternate, selected alternate). Alternate entries share the disabled and separator looks.
enum LookRow : int
{
    // These values index kRowLooks, so their order must match the order of the table's lines.
    kSeparatorRow = 0,
    kDisabledRow,
    kPressedRow,
    kHotRow,
    kNormalRow,
    kLookRowCount
};

constexpr int kRowLooks[kLookRowCount][4] = {
    {13, 13, 13, 13}, // separator
    {6, 13, 6, 13},   // disabled, itself or an ancestor
    {2, 9, 5, 12},    // pressed and over the row
    {1, 8, 4, 11},    // over the row and not captured, or pressed and dragged off it
    {0, 7, 3, 10},    // normal; also captured before the drag starts, even over the row
};

constexpr wchar_t kCheckBoxName[] = L"checkBox";

} // namespace

void LListBoxItem::SetSeparator(bool separator)
{
    // An unchanged flag returns early, so binding the same state again neither empties the text
    // nor redraws.
    if (separator == mSeparator)
        return;
    mSeparator = separator;
    if (separator)
        SetText(String());
    RefreshLook();
}

int LListBoxItem::GetLookIndex() const
{
    // A value of exactly 0.5 already counts as selected.
    return ChooseLook(GetConditions(), GetValue() >= 0.5, mAlternate, mSeparator);
}

int LListBoxItem::ChooseLook(uint32_t conditions, bool selected, bool alternate, bool separator)
{
    const bool hot = (conditions & kHoverOrHighlighted) != 0;
    const bool captured = (conditions & kCapture) != 0;
    const bool pressed = captured && (conditions & kLeftDrag) != 0;
    int row = kNormalRow;
    if (separator)
        row = kSeparatorRow;
    else if ((conditions & kEnabled) == 0)
        row = kDisabledRow;
    else if (pressed && hot)
        row = kPressedRow;
    else if ((hot && !captured) || (pressed && !hot))
        row = kHotRow;
    // The column is 1 for selected plus 2 for alternate. A selected alternate entry under an
    // uncaptured pointer takes row 3, column 3, which is look 11.
    return kRowLooks[row][(selected ? 1 : 0) + (alternate ? 2 : 0)];
}

HRESULT LListBoxItem::RefreshLook()
{
    SetLookOpacity(GetLookIndex(), 1.0f, true);
    const RectT<double> frame = GetFrame();
    Invalidate({0, 0, frame.width, frame.height}, GetClipToParent());
    return 0;
}

HRESULT LListBoxItem::OnValueChanged() { return RefreshLook(); }

HRESULT LListBoxItem::OnConditionsChanged(const RCPtr<LConditionsParam>&) { return RefreshLook(); }

HRESULT LListBoxItem::OnInitialized()
{
    SetNotFocusable(true);
    return 0;
}

String LListBoxItem::GetToolTipText() const
{
    return IsLabelTextClipped() ? GetText() : LControl::GetToolTipText();
}

HRESULT LListBoxItem::OnCaptureStart(uint32_t button, int32_t x, int32_t y)
{
    LControl* parent = GetParent();
    if (!mSelectOnHover || parent == nullptr)
        return LControl::OnCaptureStart(button, x, y);
    // The press point is relative to the row, so the row's position is added: a press at y 5 in a
    // row placed at y 40 reaches the parent as y 45.
    const PointT<long> offset = GetPositionInParent().ToLong();
    return parent->OnCaptureStart(button, x + static_cast<int32_t>(offset.x),
                                  y + static_cast<int32_t>(offset.y));
}

RCPtr<LButton> LCheckedListBoxItem::GetCheckBox() const { return FindCheckBoxChild(this); }

bool LCheckedListBoxItem::SelectLookWithCheckBox(int look, bool exclusive)
{
    // The row's look is set exclusively whatever the argument says; exclusive reaches only the
    // check box. A false result can therefore still mean that the row changed its look.
    if (FAILED(SetLookOpacity(look, 1.0f, true)))
        return false;
    if (!IsCreated() || !mCheckBoxFollowsLook)
        return false;
    const RCPtr<LButton> checkBox = GetCheckBox();
    return checkBox != nullptr && SUCCEEDED(checkBox->SetLookOpacity(look, 1.0f, exclusive));
}

HRESULT LCheckedListBoxItem::SelectCheckBoxLook(int look, bool exclusive)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    // The 1 returned here passes SUCCEEDED, so a caller must compare with 0 to learn that a look
    // was really selected.
    if (!IsCreated() || checkBox == nullptr)
        return 1;
    return checkBox->SetLookOpacity(look, 1.0f, exclusive);
}

void LCheckedListBoxItem::SetChecked(bool checked)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (checkBox != nullptr)
        checkBox->SetValue(checked ? 1.0 : 0.0);
}

HRESULT LCheckedListBoxItem::Initialize()
{
    const HRESULT result = LListBoxItem::Initialize();
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (FAILED(result) || checkBox == nullptr)
        return result;
    // The cast turns a member of this class into the handler map's general handler type.
    const auto onHover =
        static_cast<HandlerMap::HandlerFunction>(&LCheckedListBoxItem::OnCheckBoxHoverChange);
    GetHandlerMap().AddHandler(onHover, RCPtr<LNotificationDistributor>(checkBox.Get()),
                               NID_HOVER_CONDITION_CHANGE);
    checkBox->SetNotFocusable(true);
    checkBox->SetUseParentToolTip(true);
    return result;
}

HRESULT LCheckedListBoxItem::OnCheckBoxHoverChange(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>& notification)
{
    const auto* conditions = dynamic_cast<const LConditionsParam*>(notification->GetParam().Get());
    // True only when the hover bit goes from clear to set. Leaving the check box, or a payload of
    // another type, gives false and takes the highlight off the row.
    const bool entered = conditions != nullptr && (conditions->mOldConditions & kHover) == 0 &&
                         (conditions->mNewConditions & kHover) != 0;
    SetHighlighted(entered);
    return 0;
}

RCPtr<LButton> FindCheckBoxChild(const LControl* row)
{
    if (row == nullptr)
        return nullptr;
    // The child is looked up on every call, so no pointer can go stale; a child of that name that
    // is no LButton gives null.
    return RCPtr<LButton>(dynamic_cast<LButton*>(row->GetSubControl(kCheckBoxName).Get()));
}

} // namespace NB
