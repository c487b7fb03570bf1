#pragma once
// NB::LStatusBar: one line of status text at the foot of a window, shown in its child label
// "label1". A text is either set at once or posted to the bar's own queue from any thread and
// shown when the bar drains that queue at the next idle step; of several texts posted meanwhile
// only the latest is shown. The bar also keeps a default text (its string-table "LABEL") that the
// application puts back after temporary messages.
//
// The bar is its own queue's distributor (a back reference counted as internal, which
// ReleaseInternalReferences drops) and holds one idle request from Initialize on.
//
// Threads: PostText from any thread (the notification queues' lock guards the post); everything
// else on the UI thread.

#include "NBFramework/Application/IStatusBar.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/Notification/NotificationQueue.h"

namespace NB
{

class LLabel;

class LStatusBar : public LControl, public LNotificationQueue, public IStatusBar
{
public:
    LStatusBar(LControl* parent, const String& name) : LControl(parent, name) {}

    // --- Creation ---
    // Subscribes the bar's own latest-only NID_SET_STATUS_TEXT, makes the bar its queue's
    // distributor, asks for idle steps, finds "label1" and takes the default text. The base's result.
    HRESULT Initialize() override;
    // The base's result; the bar never takes the focus.
    HRESULT ApplyCreateParams() override;
    // Records the height the skin gave the bar; 0.
    HRESULT OnInitialized() override;

    // --- Text ---
    // Delivers the texts still waiting in the queue first, so that none of them replaces this one
    // later, then shows the text and repaints the window at once. 0; E_FAIL without "label1".
    HRESULT SetText(const String& text) override;
    // Posts NID_SET_STATUS_TEXT with the text to the bar's queue: the post's result (E_FAIL before
    // Initialize). Any thread.
    HRESULT PostText(const String& text) override;
    String GetDefaultText() const override { return mDefaultText; }
    void SetDefaultText(const String& text) { mDefaultText = text; }
    // The bar's height when it was created.
    double GetInitialHeight() const { return mHeight; }

    // --- Idle ---
    // Shows the latest posted text, if any; 0.
    HRESULT OnIdle() override;

    // Ends the queue (and its counted back reference), then the control's internal references.
    HRESULT ReleaseInternalReferences() override;

private:
    HRESULT OnSetStatusText(const RCPtr<LNotificationDistributor>& source,
                            const ConstRCPtr<LNotification>& notification);
    // 0; E_FAIL without "label1".
    HRESULT ShowText(const String& text);

    RCPtr<LLabel> mLabel;
    double mHeight = 0;
    String mDefaultText;
};

} // namespace NB
