#pragma once
// NB::LListBoxItem: the row control of a list box. The list box binds an entry to the row (text,
// selection value, alternate, separator and enabled state); the row only chooses its look from that
// state and from the pointer, and, in a drop-down list, hands its mouse capture to the list box so
// that a press can be dragged across the rows and released on the entry to choose.
//
// NB::LCheckedListBoxItem: a row with a check box child named "checkBox" (an LButton). While the
// pointer is over the check box the row stays highlighted, so it keeps its hot look.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>

namespace NB
{

class LButton;

class LListBoxItem : public LControl
{
public:
    // Skins give rows 14 looks: three pointer states (normal, hot, pressed) for each of the four
    // pairings of selected and alternate, then disabled and separator.
    enum Look : int
    {
        kNormalLook = 0,
        kHotLook = 1,
        kPressedLook = 2,
        kAlternateOffset = 3, // added to the three above for an alternate entry
        kDisabledLook = 6,
        kSelectedOffset = 7, // added for a selected entry
        kSeparatorLook = 13,
        kLookCount = 14
    };

    LListBoxItem(LControl* parent, const String& name) : LControl(parent, name) {}

    // --- State the list box binds ---
    // The entry asks for the alternate looks; the list box calls RefreshLook after changing it.
    void SetAlternate(bool alternate) { mAlternate = alternate; }
    bool IsAlternate() const { return mAlternate; }
    // The row belongs to a list box that selects on hover: presses capture the list box.
    void SetSelectOnHover(bool selectOnHover) { mSelectOnHover = selectOnHover; }
    bool IsSelectOnHover() const { return mSelectOnHover; }
    // Setting the flag empties the text; clearing it leaves the text to the next binding.
    void SetSeparator(bool separator);
    bool IsSeparator() const { return mSeparator; }

    // --- Looks ---
    // The look for the current state, 0..13 (see Look).
    virtual int GetLookIndex() const;
    // The look under a condition mask for an entry of that state: the separator look first, then
    // the disabled looks (no enabled bit); pressed while captured and dragging over the row; hot
    // while over the row and not captured, or while dragged off it; else normal (so a press that
    // has not yet moved past the drag threshold looks normal).
    static int ChooseLook(uint32_t conditions, bool selected, bool alternate, bool separator);
    // Selects GetLookIndex exclusively and redraws the row. 0.
    HRESULT RefreshLook();

    // --- LControl ---
    // The look follows every change of value and of conditions.
    HRESULT OnValueChanged() override;
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Rows never take the keyboard focus; the list box keeps it.
    HRESULT OnInitialized() override;
    // The row's own text while its label is clipped, else the tool tip the control would show.
    String GetToolTipText() const override;
    // In a drop-down list the list box, not the row, takes the capture, at the same point.
    HRESULT OnCaptureStart(uint32_t button, int32_t x, int32_t y) override;

private:
    bool mAlternate = false;
    bool mSelectOnHover = false;
    bool mSeparator = false;
};

class LCheckedListBoxItem : public LListBoxItem
{
public:
    LCheckedListBoxItem(LControl* parent, const String& name) : LListBoxItem(parent, name) {}

    // The check box's own look follows the row's look in SelectLookWithCheckBox.
    void SetCheckBoxFollowsLook(bool follows) { mCheckBoxFollowsLook = follows; }
    bool GetCheckBoxFollowsLook() const { return mCheckBoxFollowsLook; }
    // Shows the row's look of that index alone and, once the row is created and the check box
    // follows the look, selects the same look on the check box. True when the last step succeeded.
    virtual bool SelectLookWithCheckBox(int look, bool exclusive);
    // The check box's SelectLook result; 1 before the row is created or without a check box.
    HRESULT SelectCheckBoxLook(int look, bool exclusive);
    // Sets the check box to 1 or 0; nothing without a check box.
    void SetChecked(bool checked);
    // The "checkBox" child; null without one.
    RCPtr<LButton> GetCheckBox() const;

    // --- LControl ---
    // The base, then binds the check box's hover and keeps it from the focus and from a tool tip
    // of its own. The base's result.
    HRESULT Initialize() override;

private:
    // Keeps the row highlighted while the pointer is over the check box, which takes the hover
    // away from the row. 0.
    HRESULT OnCheckBoxHoverChange(const RCPtr<LNotificationDistributor>& source,
                                  const ConstRCPtr<LNotification>& notification);

    bool mCheckBoxFollowsLook = false;
};

// The row's child named "checkBox" as a button; null when the row is null or has none.
RCPtr<LButton> FindCheckBoxChild(const LControl* row);

} // namespace NB
