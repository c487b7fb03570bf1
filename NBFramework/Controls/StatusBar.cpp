/*
 * Shows status texts through two paths that meet in ShowText. SetText drains the queue and writes
 * directly; PostText wraps the text in a notification, which OnSetStatusText unpacks when
 * ProcessQueue runs. Initialize has to come first, since it registers that handler, sets the
 * distributor and finds the label.
 */
#include "NBFramework/Controls/StatusBar.h"

#include "NBFramework/Controls/Label.h"
#include "NBFramework/Notification/NotificationDistributor.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"

namespace NB
{

using StatusText = LWrapperStringable<String>;

HRESULT LStatusBar::Initialize()
{
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    const RCPtr<LNotificationDistributor> self(this);
    NB_THROW_IF_FAILED(
        GetHandlerMap().AddHandler(static_cast<HandlerMap::HandlerFunction>(&LStatusBar::OnSetStatusText),
                                   self, NID_SET_STATUS_TEXT, NotificationMaskLatestOnly));
    NB_THROW_IF_FAILED(SetDistributor(self));
    StartIdleProcessing();
    mLabel = RCPtr<LLabel>::CastFrom(GetSubControl(L"label1"));
    mDefaultText = GetLocalizedString(L"LABEL");
    return result;
}

HRESULT LStatusBar::ApplyCreateParams()
{
    const HRESULT result = LControl::ApplyCreateParams();
    SetNotFocusable(true);
    return result;
}

HRESULT LStatusBar::OnInitialized()
{
    mHeight = GetFrame().height;
    return 0;
}

HRESULT LStatusBar::SetText(const String& text)
{
    ProcessQueue(false);
    const HRESULT result = ShowText(text);
    // The repaint does not wait for the message loop, so the text appears even when the caller
    // goes on with long work. Without a root window the label is still set.
    if (IRootWindow* window = GetRootWindow())
        window->InvalidateAndUpdate();
    return result;
}

HRESULT LStatusBar::PostText(const String& text)
{
    return CreateAndPost(NID_SET_STATUS_TEXT, StatusText::Create(text));
}

HRESULT LStatusBar::OnIdle()
{
    ProcessQueue(false);
    return 0;
}

HRESULT LStatusBar::ReleaseInternalReferences()
{
    Shutdown();
    return LControl::ReleaseInternalReferences();
}

HRESULT LStatusBar::OnSetStatusText(const RCPtr<LNotificationDistributor>&,
                                    const ConstRCPtr<LNotification>& notification)
{
    // Every poster of the id sends a text; anything else is a programming fault.
    const ConstRCPtr<StatusText> text = ConstRCPtr<StatusText>::CastFrom(notification->GetParam());
    if (!text)
        NB_THROW_INVALID_ARGUMENT("NID_SET_STATUS_TEXT without a text.");
    // The result is not passed on: without a label this handler still returns 0, whereas SetText
    // reports E_FAIL.
    ShowText(text->GetString());
    return 0;
}

HRESULT LStatusBar::ShowText(const String& text)
{
    if (!mLabel)
        return E_FAIL;
    mLabel->SetText(text);
    return 0;
}

} // namespace NB
