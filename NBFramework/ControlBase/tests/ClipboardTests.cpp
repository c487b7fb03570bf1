// The clipboard service over a clipboard in memory: the formats text and objects take, what GetData
// answers after this process or another program wrote, failures and re-entry, the owner window, and
// the edit requests routed to the focused control's edit target.

#include "NBFramework/ControlBase/Clipboard.h"
#include "NBFramework/ControlBase/tests/ControlTestSupport.h"
#include "NBFramework/ControlBase/tests/FakeClipboardSystem.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

// An object only this process understands.
class Selection : public virtual LRefCountedObject
{
};

// Returns the base type so that the result can go straight into SetData and be compared with what
// GetData answers. That comparison is by pointer, so it tells the very object from another one
// with equal text.
ConstRCPtr<LRefCountedObject> TextObject(const wchar_t* text) { return ClipboardText::Create(text); }

// The text of a ClipboardText; "<null>" for none, "<object>" for anything else.
std::wstring Describe(const ConstRCPtr<LRefCountedObject>& content)
{
    // Null has to be told apart first: the cast below also comes back empty for an object that is
    // not a ClipboardText, and the two cases must read differently in the expectations.
    if (!content)
        return L"<null>";
    const ConstRCPtr<ClipboardText> text = ConstRCPtr<ClipboardText>::CastFrom(content);
    return text ? Text(text->GetString()) : L"<object>";
}

class ClipboardTest : public ::testing::Test
{
protected:
    // Declared before mClipboard because members are built in declaration order and the
    // clipboard's constructor takes this system.
    const RCPtr<FakeClipboardSystem> mSystem{new FakeClipboardSystem};
    const RCPtr<LClipboard> mClipboard{new LClipboard(mSystem)};
};

} // namespace

TEST_F(ClipboardTest, PutsTextInBothTextFormatsAndAnswersFromWhatItKept)
{
    const ConstRCPtr<LRefCountedObject> abc = TextObject(L"abc");
    ASSERT_EQ(mClipboard->SetData(abc), 0);

    // UTF-16 is stored low byte first and ends in a two-byte NUL, so the three letters take 8
    // bytes there and 4 in the 8-bit form. The whole map is compared, so an additional format on
    // the clipboard would fail the test too.
    const ClipboardFormats expected = {{CF_UNICODETEXT, Bytes{'a', 0, 'b', 0, 'c', 0, 0, 0}},
                                       {CF_TEXT, Bytes{'a', 'b', 'c', 0}}};
    EXPECT_EQ(mSystem->mFormats, expected);
    EXPECT_FALSE(mSystem->mOpen);
    EXPECT_EQ(mSystem->mOwner, nullptr) << "no application, so no owner window";

    // The count is taken after the write, so the comparison below covers GetData alone.
    const int opened = mSystem->mOpenCalls;
    EXPECT_EQ(mClipboard->GetData(), abc);
    EXPECT_EQ(mSystem->mOpenCalls, opened) << "the clipboard is unchanged, so it is not opened";
}

TEST_F(ClipboardTest, EightBitTextIsInTheSystemCodePageNotUtf8)
{
    struct Case
    {
        const wchar_t* text;
        Bytes eightBit;
    };
    // The expected bytes are those of Windows-1252: U+00E9 is the single byte E9 and U+20AC is 80.
    // In UTF-8 they would be C3 A9 and E2 82 AC, so a conversion with the wrong code page shows up
    // in the first two rows.
    const Case cases[] = {
        {L"caf\u00e9", {'c', 'a', 'f', 0xE9, 0}},
        {L"\u20ac5", {0x80, '5', 0}},
        // Not in the code page: its default character.
        {L"\u0416", {'?', 0}},
        {L"", {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Describe(TextObject(c.text)));
        ASSERT_EQ(mClipboard->SetData(TextObject(c.text)), 0);
        EXPECT_EQ(mSystem->mFormats[CF_TEXT], c.eightBit);
    }
    // This looks at what the last row left behind, so the empty text must stay at the end of the
    // table.
    EXPECT_EQ(mSystem->mFormats[CF_UNICODETEXT], Bytes({0, 0})) << "the empty text is its NUL";
}

TEST_F(ClipboardTest, ReadsWhatAnotherProgramPutThere)
{
    struct Case
    {
        const char* what;
        ClipboardFormats formats;
        const wchar_t* expected;
    };
    // Units are read low byte first: 16 04 is U+0416. The text ends at the first NUL or, without
    // one, at the end of the block, and an odd byte at the end is dropped, so 'h', 0, 'i' gives
    // "h". UTF-16 wins over 8-bit text when both are there. An entry of nullopt is a format that
    // is announced but has no bytes to hand over.
    const Case cases[] = {
        {"UTF-16 text", {{CF_UNICODETEXT, Bytes{'h', 0, 'i', 0, 0, 0}}}, L"hi"},
        {"UTF-16 beside 8-bit text", {{CF_UNICODETEXT, Bytes{'u', 0, 0, 0}}, {CF_TEXT, Bytes{'a', 0}}}, L"u"},
        {"non-ASCII UTF-16", {{CF_UNICODETEXT, Bytes{0x16, 0x04, 0xAC, 0x20, 0, 0}}}, L"\u0416\u20ac"},
        {"only 8-bit text, in the code page", {{CF_TEXT, Bytes{0xE9, 't', 0xE9, 0}}}, L"\u00e9t\u00e9"},
        {"UTF-16 without its NUL", {{CF_UNICODETEXT, Bytes{'h', 0, 'i', 0}}}, L"hi"},
        {"UTF-16 cut inside a unit", {{CF_UNICODETEXT, Bytes{'h', 0, 'i'}}}, L"h"},
        {"UTF-16 with text after a NUL", {{CF_UNICODETEXT, Bytes{'a', 0, 0, 0, 'b', 0}}}, L"a"},
        {"8-bit text without its NUL", {{CF_TEXT, Bytes{'o', 'k'}}}, L"ok"},
        {"empty 8-bit block", {{CF_TEXT, Bytes{}}}, L""},
        {"an empty clipboard", {}, L"<null>"},
        {"a format other than text", {{CF_BITMAP, Bytes{1, 2, 3}}}, L"<null>"},
        {"text announced but never rendered", {{CF_UNICODETEXT, std::nullopt}}, L"<null>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row starts with an object of this process being kept. A GetData that missed the
        // foreign change would answer "ours", which also gives the "<null>" rows something to
        // catch.
        ASSERT_EQ(mClipboard->SetData(TextObject(L"ours")), 0);
        mSystem->PutForeign(c.formats);
        EXPECT_EQ(Describe(mClipboard->GetData()), c.expected);
        EXPECT_FALSE(mSystem->mOpen);

        // The second call must answer without opening the clipboard again. That holds for the
        // "<null>" rows as well, so a read that found no text is remembered just like one that
        // did.
        const int opened = mSystem->mOpenCalls;
        EXPECT_EQ(Describe(mClipboard->GetData()), c.expected);
        EXPECT_EQ(mSystem->mOpenCalls, opened) << "read once, then kept";
    }
}

TEST_F(ClipboardTest, KeepsAnObjectInTheProcessAndAnnouncesItWithThePrivateFormat)
{
    const ConstRCPtr<LRefCountedObject> selection(new Selection);
    ASSERT_EQ(mClipboard->SetData(selection), 0);

    // The private format carries no bytes, only the announcement. The object itself stays with the
    // service, and GetData hands back the same pointer.
    const ClipboardFormats expected = {{PrivateClipboardFormat, std::nullopt}};
    EXPECT_EQ(mSystem->mFormats, expected);
    EXPECT_EQ(mClipboard->GetData(), selection);
}

TEST_F(ClipboardTest, AnotherProgramsPrivateEntryIsNotTheObjectKeptHere)
{
    const ConstRCPtr<LRefCountedObject> selection(new Selection);
    ASSERT_EQ(mClipboard->SetData(selection), 0);
    const int opened = mSystem->mOpenCalls;

    // This entry has bytes, yet GetData answers null without opening: the list of formats is
    // enough to decide, and the object kept from before must not be taken for the new content.
    mSystem->PutForeign({{PrivateClipboardFormat, Bytes{1, 2}}});
    EXPECT_EQ(mClipboard->GetData(), nullptr);
    EXPECT_EQ(mSystem->mOpenCalls, opened) << "nothing in that format can be read";

    // The same after this process's text was replaced.
    ASSERT_EQ(mClipboard->SetData(TextObject(L"ours")), 0);
    // Here the foreign entry looks just like the one this process writes for an object. The
    // presence of the private format therefore cannot be what makes GetData return the kept
    // object; the clipboard having changed since the write has to count.
    mSystem->PutForeign({{PrivateClipboardFormat, std::nullopt}});
    EXPECT_EQ(mClipboard->GetData(), nullptr);
}

TEST_F(ClipboardTest, ANullObjectForgetsWhatWasKeptAndLaterWritesWork)
{
    ASSERT_EQ(mClipboard->SetData(ConstRCPtr<LRefCountedObject>(new Selection)), 0);
    // Taken after the first write, so that the null write below has to leave the number of opens
    // as it is.
    const int opened = mSystem->mOpenCalls;
    EXPECT_EQ(mClipboard->SetData(nullptr), 0);
    EXPECT_EQ(mSystem->mOpenCalls, opened) << "the clipboard itself is left alone";
    EXPECT_EQ(mClipboard->GetData(), nullptr);

    const ConstRCPtr<LRefCountedObject> next = TextObject(L"next");
    ASSERT_EQ(mClipboard->SetData(next), 0);
    EXPECT_EQ(mClipboard->GetData(), next);
    EXPECT_EQ(mSystem->mFormats[CF_UNICODETEXT], Bytes({'n', 0, 'e', 0, 'x', 0, 't', 0, 0, 0}));
}

TEST_F(ClipboardTest, AWriteFromInsideAWriteReturnsAtOnceWithoutEffect)
{
    // Starts as a failure so that the check for S_FALSE can pass only if the nested call really
    // ran.
    HRESULT inner = E_FAIL;
    mSystem->mOnOpen = [&]
    {
        mSystem->mOnOpen = nullptr;
        inner = mClipboard->SetData(ConstRCPtr<LRefCountedObject>(new Selection));
    };
    const ConstRCPtr<LRefCountedObject> outer = TextObject(L"outer");
    EXPECT_EQ(mClipboard->SetData(outer), 0);
    EXPECT_EQ(inner, S_FALSE);
    // The single open belongs to the outer write, so the nested one returned before it touched the
    // clipboard. The private format being absent below shows the same for its object.
    EXPECT_EQ(mSystem->mOpenCalls, 1);
    EXPECT_EQ(mClipboard->GetData(), outer);
    EXPECT_EQ(mSystem->mFormats.count(PrivateClipboardFormat), 0u);
}

TEST_F(ClipboardTest, AFailedWriteIsReportedAndGetDataThenReadsTheClipboard)
{
    struct Case
    {
        const char* what;
        bool refuseOpen;
        bool refuseEmpty;
        // 0 in the rows that refuse no format: it still goes into the refused set, but matches
        // none of the formats written here.
        UINT refusedFormat;
        bool writeText;
        // What GetData reads afterwards: what really is on the clipboard.
        const wchar_t* after;
        // How often SetData closes the clipboard: never when the open failed, and once when it
        // succeeded, whichever later step fails.
        int closes;
    };
    // What remains depends on how far the write got. A refused open or a refused emptying leaves
    // "before" in place. Once the clipboard is emptied the old text is gone: with one text format
    // refused, "new" can still be read from the other, and with the private format refused nothing
    // is left, hence "<null>".
    const Case cases[] = {
        {"open refused", true, false, 0, true, L"before", 0},
        {"open refused for an object", true, false, 0, false, L"before", 0},
        {"empty refused", false, true, 0, true, L"before", 1},
        {"UTF-16 refused", false, false, CF_UNICODETEXT, true, L"new", 1},
        {"8-bit refused", false, false, CF_TEXT, true, L"new", 1},
        {"private format refused", false, false, PrivateClipboardFormat, false, L"<null>", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A system and a service of its own for each row, so that refusals, counts and kept
        // content do not carry over to the next.
        const RCPtr<FakeClipboardSystem> system(new FakeClipboardSystem);
        const RCPtr<LClipboard> clipboard(new LClipboard(system));
        system->PutForeign({{CF_UNICODETEXT, Bytes{'b', 0, 'e', 0, 'f', 0, 'o', 0, 'r', 0, 'e', 0, 0, 0}}});
        // Besides checking the start, this makes the service keep "before", so the failed write
        // happens with earlier content in hand.
        ASSERT_EQ(Describe(clipboard->GetData()), L"before");

        system->mRefuseOpen = c.refuseOpen;
        system->mRefuseEmpty = c.refuseEmpty;
        system->mRefusedFormats = {c.refusedFormat};
        const int closed = system->mCloseCalls;
        const ConstRCPtr<LRefCountedObject> object =
            c.writeText ? TextObject(L"new") : ConstRCPtr<LRefCountedObject>(new Selection);
        EXPECT_EQ(clipboard->SetData(object), E_FAIL);
        EXPECT_EQ(system->mCloseCalls - closed, c.closes);
        EXPECT_FALSE(system->mOpen);
        // With reading blocked, GetData can only answer from what it keeps. The object whose write
        // failed must not be in there, or a paste would give something the clipboard never took.
        system->mRefuseOpen = true;
        EXPECT_NE(clipboard->GetData(), object) << "while the clipboard can't be read either";

        system->mRefuseOpen = false;
        system->mRefuseEmpty = false;
        system->mRefusedFormats.clear();
        // Reading works again, so the answer now comes from the clipboard itself and shows what
        // the failed write left on it.
        EXPECT_EQ(Describe(clipboard->GetData()), c.after);
        EXPECT_EQ(clipboard->SetData(TextObject(L"later")), 0) << "a failure does not stick";
    }
}

TEST_F(ClipboardTest, AClipboardHeldForAMomentByAnotherProgramIsOpenedOnceItIsFree)
{
    // Refuses three opens and then lets them through, unlike mRefuseOpen, which refuses until it
    // is cleared. The retries happen inside the one SetData call, and refused attempts are counted
    // too: 3 refused and 1 granted make the 4 expected below.
    mSystem->mRefuseOpenTimes = 3;
    const ConstRCPtr<LRefCountedObject> copied = TextObject(L"copied");
    EXPECT_EQ(mClipboard->SetData(copied), 0) << "a copy right after another program's change lands";
    EXPECT_EQ(mSystem->mOpenCalls, 4);
    EXPECT_EQ(mSystem->mFormats[CF_UNICODETEXT], Bytes({'c', 0, 'o', 0, 'p', 0, 'i', 0, 'e', 0, 'd', 0, 0, 0}));

    mSystem->PutForeign({{CF_UNICODETEXT, Bytes{'t', 0, 0, 0}}});
    mSystem->mRefuseOpenTimes = 3;
    EXPECT_EQ(Describe(mClipboard->GetData()), L"t") << "a paste reads what another program put there";
    EXPECT_FALSE(mSystem->mOpen);
}

TEST_F(ClipboardTest, KeepsWhatItHadWhileTheClipboardCannotBeOpenedForReading)
{
    const ConstRCPtr<LRefCountedObject> mine = TextObject(L"mine");
    ASSERT_EQ(mClipboard->SetData(mine), 0);
    mSystem->PutForeign({{CF_UNICODETEXT, Bytes{'t', 0, 0, 0}}});

    mSystem->mRefuseOpen = true;
    // The foreign text is there but cannot be read, so the older object is still the answer. The
    // change must not be marked as seen by this failed attempt, or the call after it would go on
    // answering "mine" instead of reading "t".
    EXPECT_EQ(mClipboard->GetData(), mine);
    mSystem->mRefuseOpen = false;
    EXPECT_EQ(Describe(mClipboard->GetData()), L"t") << "the next call tries again";
}

namespace
{

// A root window with an operating-system window of its own.
class WindowWithHandle : public FakeRootWindow
{
public:
    WindowWithHandle(CallLog* log, const wchar_t* name, HWND handle)
        : FakeRootWindow(log, name), mHandle(handle)
    {
    }
    // The handle that the tests expect to find as the clipboard's owner. The values given to it
    // are made up and serve here to tell the two windows apart.
    HWND GetWindowHandle() const override { return mHandle; }

    HWND mHandle;
};

// A control that edits: it records the commands it was asked to carry out.
class EditingControl : public CountedControl
{
public:
    using CountedControl::CountedControl;

    bool SupportsEditing() const override { return true; }
    bool CanPerformEdit(int command) override { return mEnabled.count(command) != 0; }
    // Records the command without looking at mEnabled. An empty mPerformed therefore proves that
    // the service asked CanPerformEdit first and held the command back.
    HRESULT PerformEdit(int command) override
    {
        mPerformed.push_back(command);
        return mResult;
    }

    std::set<int> mEnabled = {kEditDelete, kEditCut, kEditCopy, kEditPaste};
    std::vector<int> mPerformed;
    HRESULT mResult = 0;
};

class ClipboardEditingTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The window was given the focused control through Get(), so its pointer is cleared before
        // the controls go. They and the application are released before the count, which then
        // fails the test if something still holds one of the controls.
        mFocusWindow->mFocus = nullptr;
        mEditor.Reset();
        mFocus.Reset();
        mPlain.Reset();
        mApp.Reset();
        EXPECT_EQ(CountedControl::sAlive, 0);
    }

    // The application with a main window and a second, active window whose focus is a plain
    // control inside an editing one.
    void OpenWindows()
    {
        // The order matters: the main window is the first root window and the dialog is the active
        // one. Tests can so tell "the first window", which owns the clipboard, from "the active
        // window", whose focus receives the commands.
        mApp->AddRootWindow(mMainWindow);
        mApp->AddRootWindow(mFocusWindow);
        mFocusWindow->mActive = true;
        mEditor = RCPtr<EditingControl>(new EditingControl(nullptr, L"editor"));
        // The focus is a plain control whose parent is the editor, so a command reaches the editor
        // only if the search goes upwards from the focus.
        mFocus = RCPtr<CountedControl>(new CountedControl(mEditor.Get(), L"field"));
        mFocusWindow->mFocus = mFocus.Get();
    }

    // Posts each name to the application centre and lets the application drain it.
    void PostAndDrain(const std::vector<const wchar_t*>& names)
    {
        // Everything is posted before the one drain, so the order in which the commands arrive is
        // the order of the queue. A failed ASSERT leaves only this helper, not the test that
        // called it.
        for (const wchar_t* name : names)
            ASSERT_EQ(GetApplicationNotificationCenter()->CreateAndPost(name), 0);
        mApp->DrainNotificationQueues(false);
    }

    // Comes before the application and the windows, which take its address when they are built and
    // are destroyed before it.
    CallLog mLog;
    RCPtr<TestApplication> mApp{
        new TestApplication(RCPtr<FakeControlFactory>(new FakeControlFactory(&mLog, 1)), &mLog)};
    const RCPtr<FakeClipboardSystem> mSystem{new FakeClipboardSystem};
    const RCPtr<LClipboard> mClipboard{new LClipboard(mSystem)};
    const RCPtr<WindowWithHandle> mMainWindow{
        new WindowWithHandle(&mLog, L"main", reinterpret_cast<HWND>(0x1234))};
    const RCPtr<WindowWithHandle> mFocusWindow{
        new WindowWithHandle(&mLog, L"dialog", reinterpret_cast<HWND>(0x5678))};
    RCPtr<EditingControl> mEditor;
    RCPtr<CountedControl> mFocus;
    // A control with no editing one above it.
    RCPtr<CountedControl> mPlain{new CountedControl(nullptr, L"plain")};
};

} // namespace

TEST_F(ClipboardEditingTest, OpensTheClipboardForTheFirstRootWindow)
{
    OpenWindows();
    ASSERT_EQ(mClipboard->SetData(TextObject(L"x")), 0);
    EXPECT_EQ(mSystem->mOwner, mMainWindow->mHandle);

    // A foreign change forces GetData to open the clipboard, and clearing mOwner makes sure that
    // the handle found afterwards comes from this read and not from the write above.
    mSystem->PutForeign({{CF_TEXT, Bytes{'y', 0}}});
    mSystem->mOwner = nullptr;
    EXPECT_EQ(Describe(mClipboard->GetData()), L"y");
    EXPECT_EQ(mSystem->mOwner, mMainWindow->mHandle);
}

TEST_F(ClipboardEditingTest, EditRequestsReachTheFocusedControlsEditTarget)
{
    OpenWindows();
    ASSERT_EQ(mClipboard->Initialize(), 0);
    PostAndDrain({NID_EDIT_CUT_REQ, NID_EDIT_COPY_REQ, NID_EDIT_PASTE_REQ, NID_EDIT_DELETE_REQ});
    EXPECT_EQ(mEditor->mPerformed, std::vector<int>({kEditCut, kEditCopy, kEditPaste, kEditDelete}));
}

TEST_F(ClipboardEditingTest, RequestsBeforeInitializeAreIgnored)
{
    OpenWindows();
    // Subscribing by hand lets the request be delivered although Initialize was not called, so the
    // empty list shows the service ignoring it rather than not hearing of it.
    mClipboard->Subscribe(GetApplicationNotificationCenter(), NID_EDIT_COPY_REQ);
    PostAndDrain({NID_EDIT_COPY_REQ});
    EXPECT_TRUE(mEditor->mPerformed.empty());
}

TEST_F(ClipboardEditingTest, ACommandNobodyTakesIsAnsweredOneAndDoesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
    };
    // Each row breaks one link of the chain from the active window to its focus, to an editing
    // control at or above it, to that control being ready. The lambdas capture this and look the
    // members up when run, so they act on the editor made for their own row.
    const Case cases[] = {
        {"no active window", [this] { mFocusWindow->mActive = false; }},
        {"no focused control", [this] { mFocusWindow->mFocus = nullptr; }},
        {"no edit target", [this] { mFocusWindow->mFocus = mPlain.Get(); }},
        {"the target can't now", [this] { mEditor->mEnabled.clear(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Makes a new editor with all four commands enabled and puts back the active window and
        // the focus, undoing what the previous row arranged.
        OpenWindows();
        c.arrange();
        EXPECT_EQ(mClipboard->PerformEditCommand(kEditCopy), 1);
        EXPECT_FALSE(mClipboard->IsEditCommandEnabled(kEditCopy));
        EXPECT_TRUE(mEditor->mPerformed.empty());
    }
}

TEST_F(ClipboardEditingTest, AReadyTargetIsEnabledAndItsResultIsTheAnswer)
{
    OpenWindows();
    mEditor->mEnabled = {kEditPaste};
    EXPECT_TRUE(mClipboard->IsEditCommandEnabled(kEditPaste));
    EXPECT_FALSE(mClipboard->IsEditCommandEnabled(kEditCut));
    // A failure of the target has to come back unchanged and not be turned into the 1 that means
    // nobody took the command. The list below holds one entry, so asking whether a command is
    // enabled did not perform it.
    mEditor->mResult = E_FAIL;
    EXPECT_EQ(mClipboard->PerformEditCommand(kEditPaste), E_FAIL);
    EXPECT_EQ(mEditor->mPerformed, std::vector<int>({kEditPaste}));
}

TEST_F(ClipboardTest, WithoutAnApplicationNoCommandIsTaken)
{
    // Uses the fixture that creates no application: the lookup has to stop there and give the same
    // answer as when no target is found.
    EXPECT_EQ(mClipboard->PerformEditCommand(kEditPaste), 1);
    EXPECT_FALSE(mClipboard->IsEditCommandEnabled(kEditPaste));
}

TEST_F(ClipboardEditingTest, ReleasingTheServiceEndsItsSubscriptions)
{
    struct CountedClipboard : LClipboard
    {
        // The flag lives outside the object because it is read after the object is gone. It is
        // declared before the pointer to the service, so it outlives it.
        CountedClipboard(const RCPtr<IClipboardSystem>& system, bool* destroyed)
            : LClipboard(system), mDestroyed(destroyed)
        {
        }
        ~CountedClipboard() override { *mDestroyed = true; }
        bool* mDestroyed;
    };
    bool destroyed = false;
    RCPtr<LClipboard> clipboard(new CountedClipboard(mSystem, &destroyed));
    ASSERT_EQ(clipboard->Initialize(), 0);
    // One subscription for each of the cut, copy, paste and delete requests.
    EXPECT_EQ(clipboard->GetSubscriptionCount(), 4);
    EXPECT_TRUE(GetApplicationNotificationCenter()->HasClient(clipboard.Get()));

    // Drops the test's own reference while the centre still lists the service as a client. If the
    // centre's references kept it alive, the destructor would not run and the flag would stay
    // false.
    clipboard.Reset();
    EXPECT_TRUE(destroyed) << "the centre's references back to it are internal ones";
}
