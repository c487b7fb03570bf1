// The dialog: its standard buttons, the result codes they give, and the close step that listeners
// may cancel, in a fake window that logs the modal end it is asked for.

#include "NBFramework/Controls/Dialog.h"

#include "ContainerTestSupport.h"

#include <algorithm>

using namespace NB;
using namespace NBTest;

namespace
{

class RecordingDialog : public LDialog
{
public:
    using LDialog::LDialog;

    void OnClosed() override { mLog->push_back(L"closed hook"); }

    CallLog* mLog = nullptr;
};

// A dialog with every standard button and an input field "edit", the focus on the field.
class DialogTest : public ContainerTest
{
protected:
    void SetUp() override
    {
        dialog = Build<RecordingDialog>(nullptr, L"dialog", {.width = 300, .height = 200});
        dialog->mLog = &mLog;
        edit = Make<RecordingControl>(dialog.Get(), L"edit", {.tabStop = 0});
        int tabStop = 1;
        for (const wchar_t* name : kButtonNames)
            Make<RecordingControl>(dialog.Get(), name, {.x = 20.0 * tabStop, .tabStop = tabStop++});
        Finish(dialog);
        ASSERT_EQ(edit->SetFocus(true), 0);
        Watch(RCPtr<LNotificationDistributor>(dialog.Get()), NID_DIALOG_CLOSING, L"dialog");
        Watch(RCPtr<LNotificationDistributor>(dialog.Get()), NID_DIALOG_CLOSED, L"dialog");
        mLog.clear();
    }

    RCPtr<LControl> Button(const wchar_t* name) const { return dialog->GetSubControl(name); }
    // A click made up by the button's keyboard handling (Enter, a shortcut): no press, no focus move.
    void KeyClick(const wchar_t* name) const
    {
        Button(name)->OnLeftClick(LMouseButtonParam::Create({1, 1}, 0, 1, 0));
    }
    // While mCancelling, every "NID_DIALOG_CLOSING" asks to keep the dialog open, logging the
    // result being tried.
    void ListenAndCancel()
    {
        const RCPtr<LNotificationReceiver> canceller(new LambdaReceiver(
            [this](const ConstRCPtr<LNotification>& n)
            {
                if (!mCancelling)
                    return;
                mLog.push_back(L"cancel " + std::to_wstring(dialog->GetResultCode()));
                dynamic_cast<const LCancelArgs&>(*n->GetParam()).mCancel = true;
            }));
        mWatchers.push_back(canceller);
        dialog->RegisterClient(canceller, NID_DIALOG_CLOSING, 0);
    }

    static constexpr const wchar_t* kButtonNames[] = {L"buttonOK",    L"buttonClose", L"buttonCancel",
                                                      L"buttonAbort", L"buttonRetry", L"buttonIgnore",
                                                      L"buttonYes",   L"buttonNo"};
    RCPtr<RecordingDialog> dialog;
    RCPtr<RecordingControl> edit;
    bool mCancelling = true;
};

// Runs the modal window in the test: logs what it was given and answers what the test says.
class ModalApplication : public TestApplication
{
public:
    using TestApplication::TestApplication;

    int RunModalDialog(LControl* control, const RectT<long>& placement) override
    {
        mLog->push_back(L"run " + Text(control->GetName()) + L" at " + std::to_wstring(placement.x) + L"," +
                        std::to_wstring(placement.y) + L" " + std::to_wstring(placement.width) + L"x" +
                        std::to_wstring(placement.height));
        return IDYES;
    }
};

} // namespace

TEST_F(DialogTest, EachStandardButtonClosesWithItsResult)
{
    struct Case
    {
        const wchar_t* button;
        int32_t result;
        // OK and Close take the focus first; the others leave it where it is.
        const wchar_t* focusAfter;
    };
    const Case cases[] = {
        {L"buttonOK", IDOK, L"buttonOK"},     {L"buttonClose", IDOK, L"buttonClose"},
        {L"buttonCancel", IDCANCEL, L"edit"}, {L"buttonAbort", IDABORT, L"edit"},
        {L"buttonRetry", IDRETRY, L"edit"},   {L"buttonIgnore", IDIGNORE, L"edit"},
        {L"buttonYes", IDYES, L"edit"},       {L"buttonNo", IDNO, L"edit"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(edit->SetFocus(true), 0);
        mLog.clear();
        KeyClick(c.button);
        EXPECT_EQ(dialog->GetResultCode(), c.result) << Narrow(c.button);
        EXPECT_EQ(mLog, (CallLog{L"dialog NID_DIALOG_CLOSING", L"w EndModal " + std::to_wstring(c.result),
                                 L"dialog NID_DIALOG_CLOSED", L"closed hook"}))
            << Narrow(c.button);
        EXPECT_EQ(Focused(), c.focusAfter);
    }
}

TEST_F(DialogTest, APressAndReleaseOnOKClosesIt)
{
    Click(*Button(L"buttonOK"));
    EXPECT_EQ(dialog->GetResultCode(), IDOK);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), L"w EndModal 1"), 1);
}

TEST_F(DialogTest, ACancelledCloseKeepsTheDialogOpenAndNoResult)
{
    ListenAndCancel();
    KeyClick(L"buttonYes");
    // The listener saw what was being tried; nothing ended, and the answer taken back is not kept
    // for an owner that reads the result after a quit.
    EXPECT_EQ(mLog, (CallLog{L"cancel 6", L"dialog NID_DIALOG_CLOSING"}));
    EXPECT_EQ(dialog->GetResultCode(), 0);

    // A close that is not cancelled afterwards gives its own result.
    mCancelling = false;
    mLog.clear();
    KeyClick(L"buttonNo");
    EXPECT_EQ(dialog->GetResultCode(), IDNO);
    EXPECT_EQ(mLog.back(), L"closed hook");
}

TEST_F(DialogTest, OKStaysOpenWhileTheFocusedControlRefusesToLetGo)
{
    edit->mCanLoseFocus = false;
    KeyClick(L"buttonOK");
    EXPECT_TRUE(mLog.empty()) << "no closing step at all";
    EXPECT_EQ(dialog->GetResultCode(), 0);
    EXPECT_EQ(Focused(), L"edit");

    // Cancel does not move the focus, so it still closes.
    KeyClick(L"buttonCancel");
    EXPECT_EQ(dialog->GetResultCode(), IDCANCEL);
}

TEST_F(DialogTest, ADialogInNoWindowStillSendsItsNotifications)
{
    const RCPtr<RecordingDialog> loose(new RecordingDialog(nullptr, L"loose"));
    loose->mLog = &mLog;
    loose->BuildFromSkin(MakeDescriptor(L"loose", {}));
    Finish(loose);
    Watch(RCPtr<LNotificationDistributor>(loose.Get()), NID_DIALOG_CLOSED, L"loose");
    mLog.clear();
    loose->Close(IDABORT);
    EXPECT_EQ(mLog, (CallLog{L"loose NID_DIALOG_CLOSED", L"closed hook"}));
    EXPECT_EQ(loose->GetResultCode(), IDABORT);
}

TEST_F(DialogTest, ADialogWithoutStandardButtonsClosesOnlyFromCode)
{
    const RCPtr<RecordingDialog> bare = Make<RecordingDialog>(nullptr, L"bare", {.width = 100, .height = 50});
    bare->mLog = &mLog;
    const RCPtr<RecordingControl> field = Make<RecordingControl>(bare.Get(), L"field");
    Click(*field);
    EXPECT_EQ(bare->GetResultCode(), 0);
    bare->Close(IDCANCEL);
    EXPECT_EQ(bare->GetResultCode(), IDCANCEL);
    EXPECT_EQ(mLog.back(), L"closed hook");
}

TEST_F(DialogTest, RunModalAsksTheApplicationForAModalWindowWhereTheDialogIs)
{
    EXPECT_EQ(dialog->RunModal(), E_FAIL) << "the test application makes no window";

    mApp.Reset();
    mApp = RCPtr<TestApplication>(new ModalApplication(mFactory, &mLog));
    mLog.clear();
    EXPECT_EQ(dialog->RunModal(), IDYES);
    EXPECT_EQ(mLog, CallLog{L"run dialog at 0,0 300x200"});

    // A dialog made for a window of its own goes where its skin places it on the work area.
    const RCPtr<LDialog> fresh(new LDialog(nullptr, L"fresh"));
    fresh->BuildFromSkin(MakeDescriptor(L"fresh", {.x = 10, .y = 20, .width = 120, .height = 80}));
    Finish(fresh);
    mLog.clear();
    EXPECT_EQ(fresh->RunModal(), IDYES);
    EXPECT_EQ(mLog, CallLog{L"run fresh at 10,20 120x80"});

    // With a window open, the skin places it on that window's client area (10,20 300x200 on the
    // screen): centred, it opens over the window the user works in.
    mApp->AddRootWindow(RCPtr<IRootWindow>(mWindow.Get()));
    const RCPtr<LDialog> centred(new LDialog(nullptr, L"centred"));
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(L"centred", {.width = 120, .height = 80});
    const RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
    for (int axis = 0; axis < 2; ++axis)
    {
        LLayoutDescriptor::PositionSpec position;
        position.relative = 0.5f;
        position.anchor = 0.5f;
        LLayoutDescriptor::SizeSpec size;
        size.kind = LLayoutDescriptor::kSizeSelf;
        size.absolute = axis == 0 ? 120 : 80;
        layout->SetAxisPlacement(axis, position, size);
    }
    descriptor->SetLayout(layout);
    centred->BuildFromSkin(descriptor);
    Finish(centred);
    mLog.clear();
    EXPECT_EQ(centred->RunModal(), IDYES);
    EXPECT_EQ(mLog, CallLog{L"run centred at 100,80 120x80"});
}

TEST_F(DialogTest, TheWindowsCloseCommandClosesLikeCancelAndCanBeTakenBack)
{
    ListenAndCancel();
    EXPECT_TRUE(dialog->OnWindowCloseCommand());
    EXPECT_EQ(mLog, (CallLog{L"cancel 2", L"dialog NID_DIALOG_CLOSING"}));
    EXPECT_EQ(dialog->GetResultCode(), 0);

    mCancelling = false;
    mLog.clear();
    EXPECT_TRUE(dialog->OnWindowCloseCommand());
    EXPECT_EQ(dialog->GetResultCode(), IDCANCEL);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), L"w EndModal 2"), 1);
    EXPECT_EQ(mLog.back(), L"closed hook");
}
