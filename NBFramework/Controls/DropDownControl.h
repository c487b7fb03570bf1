#pragma once
// NB::LDropDownControl: the base of every control that opens a popup of its own (combo boxes, the
// combo slider, the combo menu). It decides when the popup opens and closes; a derived class says
// what the popup is, where it goes and whether it is showing.
//
// A left press on the control runs, in this order: the control takes the focus (SetFocus), its
// "NID_MOUSE_DOWN" goes out, then the capture starts and the left-down condition rises
// (OnConditionsChanged). Hence a press on a closed control opens the popup; a press on an open one
// takes the focus back from the popup, which closes it, and the left-down that follows finds the
// close and leaves the popup closed. The focus leaving the control and its popup closes the popup.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ControlBase/LayoutDescriptor.h"

namespace NB
{

// Sent by a drop-down before its popup is placed and shown, no payload: subscribers fill the popup
// while it is still hidden.
constexpr wchar_t NID_DROPDOWN_OPENING[] = L"NID_DROPDOWN_OPENING";

class LDropDownControl : public LControl
{
public:
    // Where an open popup is drawn and hit among the window's floating controls: above the pages
    // and their overlays (100), below scroll bars and tool tips (9999) and context menus.
    static constexpr int32_t kPopupZOrder = 999;

    LDropDownControl(LControl* parent, const String& name) : LControl(parent, name) {}

    // --- Popup ---
    // Whether the popup is showing.
    virtual bool IsDropDownShown() = 0;
    // Opens (true) or closes (false) the popup; 0, or a failed result when there is no popup.
    virtual HRESULT ShowDropDown(bool show) = 0;

    // --- LControl ---
    // The base's result; listens to the control's own "NID_MOUSE_DOWN".
    HRESULT Initialize() override;
    // The base's result. A focus request while the popup shows closes the popup and remembers
    // that it did, so that the press behind the request does not open the popup again.
    HRESULT SetFocus(bool forward) override;
    // A rising left-down opens the popup, unless the press closed it.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Closes the popup, then as LControl.
    HRESULT OnFocusLost() override;
    // While the popup shows, a press outside the control and its popup, or Escape, closes the
    // popup (true).
    bool CloseOpenPopup(const LControl* pressed) override;

protected:
    // The seven looks of a drop-down's look list.
    enum DropDownLook : int
    {
        kLookNormal = 0,
        kLookFocused = 1, // has or contains the focus
        kLookHovered = 2,
        kLookHoveredFocused = 3,
        kLookOpen = 4,
        kLookOpenHovered = 5,
        kLookDisabled = 6, // the control or an ancestor
    };
    // The look for the present state: disabled wins, then an open popup, then hover and focus.
    int ChooseDropDownLook();
    // A popup shows when it exists, its layout is visible and both its sizes are above 0.
    static bool IsPopupShowing(const LControl* popup);
    // Makes popup (a child) float: it hangs outside the drop-down's own few pixels, so it is drawn
    // after the window's tree and not cut by any ancestor, at kPopupZOrder unless its skin gives
    // an order of its own. A popup clipped to the drop-down would open, take the keys and show
    // nothing.
    static void FloatPopup(LControl& popup);
    // Moves popup (a child) to the X offset its skin gives, counted from this control's left edge,
    // or as far left as keeps its right edge inside the top-level control, never past that
    // control's left edge. Each opening starts again from the skin's offset, so a popup shifted
    // once moves back when there is room; the Y axis stays as the skin places it.
    void PlacePopupInsideTop(LControl& popup);

private:
    // The press that follows a close by focus is swallowed. Not handled (1).
    HRESULT OnOwnMouseDown(const RCPtr<LNotificationDistributor>& source,
                           const ConstRCPtr<LNotification>& notification);

    // Set when a focus request closed the open popup.
    bool mClosedByFocus = false;
    // Set by the press that follows such a close; the next left-down clears it and opens nothing.
    bool mSuppressOpen = false;
};

} // namespace NB
