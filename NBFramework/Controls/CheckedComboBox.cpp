/*
 * Keeps a closed combo box in step with its checked list: selecting an entry copies its check
 * state and icon to the child check box, and the number of checked entries picks one of two look
 * sets. Initialize ties the list, the check box and the check notification together. The other
 * methods test for a missing list or check box, so they also work before that and after the
 * references are released.
 */
#include "NBFramework/Controls/CheckedComboBox.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/CheckedListBox.h"

namespace NB
{
namespace
{

constexpr wchar_t kCheckBoxName[] = L"checkBox";

} // namespace

HRESULT LCheckedComboBox::Initialize()
{
    // Fetched before the base runs, so overrides called during its Initialize already find the
    // list. A list of another kind still lets the base initialize, then fails.
    mCheckedList = RCPtr<LCheckedListBox>::CastFrom(GetListBox());
    if (FAILED(LComboBox::Initialize()) || !mCheckedList)
        return E_FAIL;
    const RCPtr<LControl> checkBox = GetSubControl(kCheckBoxName);
    // The check box is a picture of the entry: a click on it is a click on the box.
    if (checkBox)
        checkBox->SetPassInputToParent(true);
    mCheckedList->SetSelectOnHover(true);
    if (!mCheckedList->GetIcons().empty())
    {
        mCheckBoxFollowsLook = true;
        // Pass-through stops the button from choosing its own looks, which would overwrite those
        // UpdateLook selects on it.
        if (const RCPtr<LButton> button = RCPtr<LButton>::CastFrom(checkBox))
            button->SetPassThrough(true);
    }
    // Subscribed last, so the failure return above leaves no handler behind.
    GetHandlerMap().AddHandler(static_cast<HandlerMap::HandlerFunction>(&LCheckedComboBox::OnItemCheckChange),
                               RCPtr<LNotificationDistributor>(mCheckedList.Get()), NID_ITEM_CHECK_CHANGE);
    return 0;
}

HRESULT LCheckedComboBox::OnInitialized()
{
    if (GetSubControl(kCheckBoxName))
        ShowIconOnCheckBox(IconOf(GetSelectedIndex()));
    return LComboBox::OnInitialized();
}

HRESULT LCheckedComboBox::ReleaseInternalReferences()
{
    mCheckedList.Reset();
    return LComboBox::ReleaseInternalReferences();
}

HRESULT LCheckedComboBox::SetItemCount(int32_t count)
{
    const HRESULT result = LComboBox::SetItemCount(count);
    UpdateLook();
    return result;
}

int32_t LCheckedComboBox::SetSelectedIndex(int32_t index)
{
    const RCPtr<LControl> checkBox = GetSubControl(kCheckBoxName);
    if (checkBox && mCheckedList)
    {
        // Index -1 skips this and keeps the value, while IconOf returns null and clears the icons.
        if (index >= 0 && index < static_cast<int32_t>(mCheckedList->GetItemCount()))
            checkBox->SetValue(mCheckedList->IsItemChecked(index) ? 1.0 : 0.0);
        ShowIconOnCheckBox(IconOf(index));
    }
    return LComboBox::SetSelectedIndex(index);
}

ConstRCPtr<LBitmap> LCheckedComboBox::IconOf(int32_t index) const
{
    if (!mCheckedList || index < 0 || index >= static_cast<int32_t>(mCheckedList->GetItemCount()))
        return nullptr;
    return mCheckedList->GetItemIcon(index);
}

void LCheckedComboBox::ShowIconOnCheckBox(const ConstRCPtr<LBitmap>& icon)
{
    const RCPtr<LControl> checkBox = GetSubControl(kCheckBoxName);
    if (!checkBox)
        return;
    // A gap in the look list refuses the image (E_FAIL); the other looks still get it.
    for (int look = checkBox->GetLookCount() - 1; look >= 0; --look)
        checkBox->SetLookBitmap(icon, 0, look, true);
}

HRESULT LCheckedComboBox::UpdateLook()
{
    // Example: combo look 2 becomes 2 + 7 = 9 once an entry is checked. Without a list the first
    // set is used.
    const bool anyChecked = mCheckedList && mCheckedList->GetCheckedCount() > 0;
    const int look = ChooseLook() + (anyChecked ? kLookCount : 0);
    SelectLook(look);
    if (mCheckBoxFollowsLook)
        if (const RCPtr<LControl> checkBox = GetSubControl(kCheckBoxName))
            checkBox->SelectLook(look);
    return 0;
}

HRESULT LCheckedComboBox::OnItemCheckChange(const RCPtr<LNotificationDistributor>&,
                                            const ConstRCPtr<LNotification>& notification)
{
    // Only the first check and the last uncheck can move the box between its two look sets.
    const int checked = mCheckedList ? mCheckedList->GetCheckedCount() : 0;
    // A fall from 2 to 1 passes too and just selects from the same set again.
    if (checked == 0 || checked == 1)
        UpdateLook();
    // Sent after the look update, so receivers find the box already showing the new state.
    Send(NID_ITEM_CHECK_CHANGE, notification->GetParam());
    return 1;
}

} // namespace NB
