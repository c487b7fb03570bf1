#pragma once
// NB::LComboBox: the drop-down selector. The box shows the text of the selected item; its child
// "listBox" (a list box in select-on-hover mode) drops down below the box, or above it when there is
// more room there, to choose an item. An optional child "textBox" lets the user type a text, which
// selects the matching item (ignoring case) when the text box validates it.
//
// Opening and closing follow LDropDownControl: a press on the box opens the list, a press on the open
// box or the focus leaving closes it. Besides: Down or Enter opens, Escape (on the box, or bubbling
// from the list or the text box) closes, activating an item selects it and closes, and the text box
// taking the focus closes. The list opened by a press takes over that press, so dragging onto an item
// and releasing there chooses it.
//
// The selected index (-1 for none) is the public way to read the selection; the list's own selection
// only follows it while the list shows. Items come from the owner (SetItemCount and the list box's
// operations) or from the box's string table ("ITEM.n"); the create parameter
// "INITIAL_SELECTED_INDEX" chooses the item shown at start, without a notification.
//
// Looks: 0 normal, 1 focused, 2 hovered, 3 hovered and focused, 4 open, 5 open and hovered,
// 6 disabled (itself or an ancestor).
//
// Notifications sent at once through the box's own distributor: "NID_DROPDOWN_OPENING" (no payload)
// before the list is placed; "NID_SELECTION_CHANGE" (no payload) when the selected index changes; the
// text box's "NID_TEXTBOX_VALIDATING", "NID_TEXTBOX_VALIDATED" and "NID_TEXTBOX_TEXT_CHANGE" passed on
// with their payload, so a subscriber of the box answers the text box through the same object.
//
// Threads: UI thread only.

#include "NBFramework/Controls/DropDownControl.h"

#include <cstdint>

namespace NB
{

class LListBox;
class LTextBox;

class LComboBox : public LDropDownControl
{
public:
    // The looks, in the order of the skins' look lists.
    enum Look : int
    {
        kNormalLook = 0,
        kFocusedLook = 1,
        kHoveredLook = 2,
        kHoveredFocusedLook = 3,
        kOpenLook = 4,
        kOpenHoveredLook = 5,
        kDisabledLook = 6,
        kLookCount = 7
    };
    // Room kept free between the list and the window's edge.
    static constexpr double kScreenMargin = 5.0;

    LComboBox(LControl* parent, const String& name) : LDropDownControl(parent, name) {}

    // --- Items and selection ---
    // The child "listBox" as a list box, looked up on every call; null when there is none.
    RCPtr<LListBox> GetListBox() const;
    // The child "textBox" as a text box, looked up on every call; null when there is none.
    RCPtr<LTextBox> GetTextBox() const;
    // Sets the list's item count: the list box's result; E_FAIL without a list, E_INVALIDARG for a
    // negative count. A selection the new count leaves out is cleared; an open list is placed again
    // for the new count.
    virtual HRESULT SetItemCount(int32_t count);
    // Selects the item and shows its text in the box and the text box; "NID_SELECTION_CHANGE" when
    // the index changed. Below 0: no selection (the text stays, nothing is sent). At or past the
    // count: no selection, the list and the text unchanged, nothing sent. The new selected index.
    virtual int32_t SetSelectedIndex(int32_t index);
    int32_t GetSelectedIndex() const { return mSelectedIndex; }
    // Shows the look of the current state (see the table above). 0.
    virtual HRESULT UpdateLook();

    // --- LDropDownControl ---
    // The list box is visible with a size.
    bool IsDropDownShown() override;
    // Places the list (below or above by room), selects the item matching the box's text and gives
    // the list the focus; hides it for false. E_FAIL without a list, else 0.
    HRESULT ShowDropDown(bool show) override;

    // --- LControl ---
    // Shows the text; a changed text selects the item of that text (ignoring case), or none. 0 when
    // the text changed, 1 when it was equal.
    HRESULT SetText(const String& text) override;
    // Opens on a press (LDropDownControl), remembers where the press happened, then the look.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Down and Enter open a closed list, Escape closes an open one (0); other keys travel on (1).
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // Escape from the list or the text box closes the list; other keys as LControl.
    HRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    // Takes the list (E_FAIL without one), listens to it and to the text box, loads the string
    // table's items and shows the initial item.
    HRESULT Initialize() override;
    // Reads "INITIAL_SELECTED_INDEX" (0 without it).
    HRESULT ApplyCreateParams() override;
    // Hides the list and sets its size limits: at least as wide as the box and one row high.
    // E_FAIL without a list.
    HRESULT OnInitialized() override;
    // The box's text while it is clipped, else the skin's tool tip.
    String GetToolTipText() const override;
    // Lets go of the list, then as LDropDownControl.
    HRESULT ReleaseInternalReferences() override;

protected:
    // The look of the current state in the first set of seven; the checked combo box adds its own
    // offset.
    int ChooseLook();
    // The held list box; null before Initialize or without one.
    const RCPtr<LListBox>& GetHeldListBox() const { return mListBox; }

private:
    HRESULT OnListVisibilityChange(const RCPtr<LNotificationDistributor>& source,
                                   const ConstRCPtr<LNotification>& notification);
    HRESULT OnListItemActivated(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification);
    // "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_TEXT_CHANGE": passed on as they are.
    HRESULT OnTextBoxPassOn(const RCPtr<LNotificationDistributor>& source,
                            const ConstRCPtr<LNotification>& notification);
    HRESULT OnTextBoxValidated(const RCPtr<LNotificationDistributor>& source,
                               const ConstRCPtr<LNotification>& notification);
    HRESULT OnTextBoxFocusChange(const RCPtr<LNotificationDistributor>& source,
                                 const ConstRCPtr<LNotification>& notification);
    // Hides the list when it is showing.
    void HideList();
    // Places the list on the side with room and sizes it to its rows (steps 5-9 of opening).
    void PlaceList(LListBox& list);
    // Selects the first item whose text is the box's text exactly, else item 0, and scrolls to it.
    void SelectItemOfText(LListBox& list);

    RCPtr<LListBox> mListBox;
    int32_t mSelectedIndex = -1;
    int32_t mInitialSelectedIndex = 0;
    // Where the last press on the box happened, in the list box's coordinates.
    PointT<double> mPressPoint;
};

} // namespace NB
