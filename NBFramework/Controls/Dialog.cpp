#include "NBFramework/Controls/Dialog.h"

#include "NBFramework/Application/FrameworkApp.h"

#include <cmath>

namespace NB
{
namespace
{

struct StandardButton
{
    const wchar_t* name;
    int32_t result;
    // OK and Close settle the focus first, so that a control that checks its input when it loses
    // the focus can keep the dialog open.
    bool takesFocus;
};

const StandardButton kStandardButtons[] = {
    {L"buttonOK", IDOK, true},        {L"buttonClose", IDOK, true},     {L"buttonCancel", IDCANCEL, false},
    {L"buttonAbort", IDABORT, false}, {L"buttonRetry", IDRETRY, false}, {L"buttonIgnore", IDIGNORE, false},
    {L"buttonYes", IDYES, false},     {L"buttonNo", IDNO, false},
};

} // namespace

HRESULT LDialog::Initialize()
{
    const HRESULT result = LScrollView::Initialize();
    const auto onClick = static_cast<HandlerMap::HandlerFunction>(&LDialog::OnStandardButtonClick);
    for (const StandardButton& button : kStandardButtons)
    {
        const RCPtr<LControl> child = GetSubControl(button.name);
        if (child != nullptr)
            GetHandlerMap().AddHandler(onClick, RCPtr<LNotificationDistributor>(child.Get()), NID_LEFT_CLICK);
    }
    return result;
}

int32_t LDialog::RunModal()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app == nullptr)
        return E_FAIL;
    // A dialog made for its own window has no window yet to be laid out in: its skin places it on
    // the client area of the window the user works in (the active one, else the first open), so a
    // centred dialog opens over that window; with no window open, on the work area.
    RectT<double> frame = GetFrame();
    if (GetParent() == nullptr && GetRootWindow() == nullptr && GetLayout() != nullptr)
    {
        RCPtr<IRootWindow> owner = app->GetActiveRootWindow();
        if (!owner && !app->GetRootWindows().empty())
            owner = app->GetRootWindows().front();
        const RectT<long> work = owner ? owner->GetScreenRect() : app->GetWorkArea();
        // The layout places it in the area's own coordinates; the area's origin makes them the screen's.
        const RectT<double> area{0.0, 0.0, static_cast<double>(work.width), static_cast<double>(work.height)};
        ComputeControlFrame(GetLayout().Get(), nullptr, {area, {area.width, area.height}, {}}, frame);
        frame = ApplySizeLimits(*this, frame);
        frame.x += work.x;
        frame.y += work.y;
    }
    return app->RunModalDialog(this, {std::lround(frame.x), std::lround(frame.y), std::lround(frame.width),
                                      std::lround(frame.height)});
}

void LDialog::Close(int32_t result)
{
    // A listener may drop the owner's reference.
    const RCPtr<LDialog> self(this);
    const int32_t previous = mResultCode;
    mResultCode = result;
    const RCPtr<LCancelArgs> closing = LCancelArgs::Create();
    Send(NID_DIALOG_CLOSING, closing);
    if (closing->mCancel)
    {
        // The user took this answer back: an owner that reads the result later (after a quit
        // ended the loop, say) must not act on it.
        mResultCode = previous;
        return;
    }
    if (IRootWindow* window = GetRootWindow())
        window->EndModal(mResultCode);
    Send(NID_DIALOG_CLOSED);
    OnClosed();
}

HRESULT LDialog::OnStandardButtonClick(const RCPtr<LNotificationDistributor>& source,
                                       const ConstRCPtr<LNotification>&)
{
    auto* button = dynamic_cast<LControl*>(source.Get());
    if (button == nullptr)
        return 0;
    for (const StandardButton& standard : kStandardButtons)
    {
        if (button->GetName() != standard.name)
            continue;
        if (standard.takesFocus && FAILED(button->SetFocus(true)))
            return 0;
        Close(standard.result);
        return 0;
    }
    return 0;
}

} // namespace NB
