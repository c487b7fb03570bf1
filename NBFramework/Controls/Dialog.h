#pragma once
// NB::LDialog: the top control of a modal window. It wires the standard buttons its skin gives by
// name ("buttonOK" .. "buttonNo"), turns their clicks into a result code (the Win32 IDOK .. IDNO),
// and ends its window's modal loop through a close step that a listener of "NID_DIALOG_CLOSING"
// may cancel. The owner reads the result code after the loop has ended. The dialog handles no key
// of its own: Enter or a shortcut on a standard button clicks it, and Tab moves the focus as for
// any control.
//
// NB::LCancelArgs is the payload of "NID_DIALOG_CLOSING".
//
// Until the scroll view is in the framework the dialog builds directly on LControl; once it is,
// LDialog derives from LScrollView, Initialize calls LScrollView::Initialize, and nothing else here
// changes.
//
// Threads: UI thread only.

#include "NBFramework/Controls/ScrollView.h"

#include <cstdint>

namespace NB
{

// Sent by Close, synchronously through the dialog's own distributor, with an LCancelArgs.
constexpr wchar_t NID_DIALOG_CLOSING[] = L"NID_DIALOG_CLOSING";
// Sent by a close that was not cancelled, after the modal end was asked for; no payload.
constexpr wchar_t NID_DIALOG_CLOSED[] = L"NID_DIALOG_CLOSED";

class LCancelArgs : public virtual LRefCountedObject
{
public:
    static RCPtr<LCancelArgs> Create() { return RCPtr<LCancelArgs>(new LCancelArgs); }

    // A listener sets it, through the notification's const payload, to keep the dialog open.
    mutable bool mCancel = false;

protected:
    LCancelArgs() = default;
};

class LDialog : public LScrollView
{
public:
    LDialog(LControl* parent, const String& name) : LScrollView(parent, name) {}

    // --- Creation ---
    // Subscribes the clicks of the standard buttons the skin gives (a missing one is no error);
    // the base's result, also when it failed.
    HRESULT Initialize() override;

    // --- Running and closing ---
    // Shows the dialog as the top control of a new modal window and runs that window's modal loop;
    // the window goes where the dialog's frame is or, for a dialog in no window yet, where its
    // skin places it on the client area of the active (else the first) open window, or on the work
    // area with none open: the loop's result (-1 when the application quits meanwhile), or E_FAIL
    // when no window could be made.
    virtual int32_t RunModal();
    // Stores the result and sends "NID_DIALOG_CLOSING"; a listener that cancels keeps the window
    // open and the result code as it was before. Otherwise asks the window's modal loop to end
    // with the result (not asked for a dialog in no window), sends "NID_DIALOG_CLOSED" and calls
    // OnClosed.
    void Close(int32_t result);
    // The window's close command closes the dialog with result 2, as Cancel does.
    bool OnWindowCloseCommand() override
    {
        Close(IDCANCEL);
        return true;
    }
    // 0 until a close that was not cancelled; during "NID_DIALOG_CLOSING" the result being tried.
    int32_t GetResultCode() const { return mResultCode; }

protected:
    // The end of a close that was not cancelled: where a derived dialog keeps its settings.
    virtual void OnClosed() {}

private:
    // A standard button's "NID_LEFT_CLICK": OK and Close first take the focus (and leave the
    // dialog open when the control holding it refuses to let go), then close with the button's
    // result.
    HRESULT OnStandardButtonClick(const RCPtr<LNotificationDistributor>& source,
                                  const ConstRCPtr<LNotification>& notification);

    int32_t mResultCode = 0;
};

} // namespace NB
