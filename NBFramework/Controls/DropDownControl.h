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

namespace NB
{

// Sent by a drop-down before its popup is placed and shown, no payload: subscribers fill the popup
// while it is still hidden.
constexpr wchar_t NID_DROPDOWN_OPENING[] = L"NID_DROPDOWN_OPENING";

class LDropDownControl : public LControl
{
public:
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
