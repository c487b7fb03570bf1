#pragma once
// NB::LCheckedComboBox: a combo box whose drop-down list is a checked list box: every entry carries
// a check state and may carry an icon. The closed box shows, besides the selected entry's text, its
// child "checkBox" (a button) mirroring the selected entry: the check box's value is the entry's
// check state and its looks carry the entry's icon. A click on the check box acts as a click on the
// box (it opens the list, it never toggles).
//
// Looks: fourteen, the combo box's seven while no entry is checked and the same seven from 7 on as
// soon as any entry is checked. A list with icons makes the check box show the box's look index too.
//
// Notifications: the list's "NID_ITEM_CHECK_CHANGE" is passed on at once through the box's own
// distributor with the same payload, so owners subscribe it on the box; besides those of LComboBox.
//
// Threads: UI thread only.

#include "NBFramework/Controls/ComboBox.h"

namespace NB
{

class LBitmap;
class LCheckedListBox;

class LCheckedComboBox : public LComboBox
{
public:
    LCheckedComboBox(LControl* parent, const String& name) : LComboBox(parent, name) {}

    // The list as a checked list box; null before Initialize or when it is of another kind.
    const RCPtr<LCheckedListBox>& GetCheckedList() const { return mCheckedList; }
    // Whether the check box shows the box's look (a list with icons).
    bool CheckBoxFollowsLook() const { return mCheckBoxFollowsLook; }

    // --- LComboBox ---
    // E_FAIL when the combo box fails or "listBox" is not a checked list box (nothing is then
    // subscribed); else 0.
    HRESULT Initialize() override;
    // Shows the initially selected entry's icon on the check box, then as LComboBox.
    HRESULT OnInitialized() override;
    // As LComboBox, then the look (the checked count may have changed).
    HRESULT SetItemCount(int32_t count) override;
    // Mirrors the entry on the check box (value and icon; outside the list: icons cleared, value
    // kept), then as LComboBox.
    int32_t SetSelectedIndex(int32_t index) override;
    // The combo box's look, in the second set while any entry is checked; the check box follows
    // when the list has icons. 0.
    HRESULT UpdateLook() override;
    // Lets go of the checked list, then as LComboBox.
    HRESULT ReleaseInternalReferences() override;

private:
    HRESULT OnItemCheckChange(const RCPtr<LNotificationDistributor>& source,
                              const ConstRCPtr<LNotification>& notification);
    // Every existing look of the check box shows icon (null clears).
    void ShowIconOnCheckBox(const ConstRCPtr<LBitmap>& icon);
    // The entry's icon; null outside the list.
    ConstRCPtr<LBitmap> IconOf(int32_t index) const;

    RCPtr<LCheckedListBox> mCheckedList;
    bool mCheckBoxFollowsLook = false;
};

} // namespace NB
