// The text box driven as a person does: characters and keys through OnKey, presses, moves and
// releases at points of the control, the edit commands through the clipboard service over a
// clipboard in memory, and the blink on idle passes of a clock the test sets. Every character is 7
// pixels wide and 14 high; the text area starts at (2, 3), so character i spans x 2 + 7i ..
// 2 + 7i + 6.

#include "NBFramework/Controls/TextBox.h"

#include "TextBoxTestSupport.h"
#include "NBFramework/ControlBase/Clipboard.h"
#include "NBFramework/ControlBase/tests/FakeClipboardSystem.h"
#include "NBFramework/ControlBase/tests/RecordingRenderer.h"
#include "NBFramework/Notification/Notification.h"

#include <functional>
#include <string>
#include <vector>

using namespace NB;
using namespace NBTest;

namespace
{

// Modifier bits to be or-ed into the key words that Vk makes.
constexpr uint32_t kShift = KeyCode::ShiftBit;
constexpr uint32_t kCtrl = KeyCode::CtrlBit;

// Holds the box under test, its recorder and a clipboard service over a fake system. Tests
// normally call Prepare to reach a known text, caret and selection, then act, then compare what
// the recorder heard since.
class TextBoxTest : public PanelInWindowTest
{
protected:
    TextBoxTest() : PanelInWindowTest(L"textBoxPanel") {}

    void SetUp() override
    {
        // Replaced before the base SetUp, because that is where the panel with its text boxes is
        // created.
        mClipboard = mService;
        PanelInWindowTest::SetUp();
        mBox = Box(L"textBox");
        ASSERT_TRUE(mBox);
        // Only this box is listened to. What the panel's other box sends does not enter the
        // counts.
        mRecorder.ListenTo(*mBox, {NID_TEXTBOX_TEXT_CHANGE, NID_TEXTBOX_VALIDATING, NID_TEXTBOX_VALIDATED});
    }

    void TearDown() override
    {
        // The test's own reference goes first, so the box is not held past the panel that the base
        // TearDown releases.
        mBox.Reset();
        PanelInWindowTest::TearDown();
    }

    RCPtr<LTextBox> Box(const wchar_t* name) { return InPanel<LTextBox>(name); }

    // The box focused with text, the caret and an optional selection (from the caret, count).
    void Prepare(const wchar_t* text, int32_t caret, int32_t selected = 0)
    {
        // The focus comes first because the edit commands and the caret tests need a focused box.
        // A failing ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(mBox->SetFocus(true), 0);
        // Through the empty text, so that an equal text still resets the caret and the selection.
        mBox->SetText(L"");
        mBox->SetText(text);
        // Any code that is not negative counts as success, since the box also answers 1 for a call
        // that changes nothing, as SetText does.
        ASSERT_EQ(mBox->SetCaret(caret, false) >= 0, true);
        // The caret becomes the anchor and moves to the far end: caret 1 with 2 selected leaves
        // the anchor at 1 and the caret at 3.
        if (selected > 0)
            mBox->ExtendSelectionTo(caret + selected);
        // Drops what the preparation itself sent, so that counts start at zero for the action
        // under test.
        mRecorder.mSeen.clear();
    }
    HRESULT Key(uint32_t code) { return PressKey(*mBox, code); }
    HRESULT Type(wchar_t c) { return TypeCharacter(*mBox, c); }

    // A left press and release at x of the text's line.
    void Click(long x, uint32_t doubleClick = 0)
    {
        // The line of text covers y 3 to 16, so 8 lies well inside it.
        const LPointParam::Point at{static_cast<int32_t>(x), 8};
        // The window's button state is kept in step with the event: left held during the press,
        // nothing held at the release.
        mWindow->mButtons = kMouseButtonLeft;
        mBox->OnMouseDown(LMouseButtonParam::Create(at, 0, kMouseButtonLeft, kMouseButtonLeft, doubleClick));
        mWindow->mButtons = 0;
        mBox->OnMouseUp(LMouseButtonParam::Create(at, 0, kMouseButtonLeft, 0, doubleClick));
    }
    void PutOnClipboard(const wchar_t* text) { ASSERT_EQ(mService->SetData(ClipboardText::Create(text)), 0); }
    std::wstring ClipboardContent()
    {
        const ConstRCPtr<ClipboardText> text = ConstRCPtr<ClipboardText>::CastFrom(mService->GetData());
        return text ? Text(text->GetString()) : L"<none>";
    }
    int Count(const wchar_t* name) const { return mRecorder.Count(name); }
    // Written as start+length. Without a selection this reads "0+0" wherever the caret is.
    std::wstring Selection() const
    {
        return std::to_wstring(mBox->GetSelectionStart()) + L"+" +
               std::to_wstring(mBox->GetSelectionLength());
    }

    // Must stay declared above mService, whose initializer uses it: members are constructed in the
    // order of their declaration.
    const RCPtr<FakeClipboardSystem> mSystem{new FakeClipboardSystem};
    const RCPtr<LClipboard> mService{new LClipboard(mSystem)};
    RCPtr<LTextBox> mBox;
    // The boxes' owner: what it heard, and what its validation handler does with a pass.
    ValidationRecorder mRecorder;
};

} // namespace

TEST_F(TextBoxTest, TypesThroughTheFilterAndTheMaximumLength)
{
    struct Case
    {
        // The text, caret and selection before the key. A maximum of 0 sets no limit, and accepts
        // tells whether the filter lists the permitted characters or the refused ones. The result
        // is 0 when the box takes the character and 1 when it travels on.
        const wchar_t* text;
        int32_t caret, selected, maximum;
        const wchar_t* filter;
        bool accepts;
        wchar_t typed;
        HRESULT result;
        const wchar_t* expected;
        int32_t expectedCaret;
    };
    const Case cases[] = {
        {L"ab", 1, 0, 0, L"", true, L'x', 0, L"axb", 2},
        {L"abcd", 1, 2, 0, L"", true, L'X', 0, L"aXd", 2},      // replaces the selection
        {L"123", 3, 0, 3, L"", true, L'4', 0, L"123", 3},       // full: nothing, the key is still taken
        {L"123", 1, 1, 3, L"", true, L'9', 0, L"193", 2},       // full, but the selection makes room
        {L"1", 1, 0, 0, L"0123456789", true, L'a', 0, L"1", 1}, // refused by the filter, consumed
        {L"1", 1, 0, 0, L"0123456789", true, L'2', 0, L"12", 2},
        {L"a", 1, 0, 0, L" ", false, L' ', 0, L"a", 1}, // a refusing filter
        {L"a", 1, 0, 0, L"", true, L'\t', 1, L"a", 1},  // Tab travels on
        {L"a", 1, 0, 0, L"", true, 1, 1, L"a", 1},      // Ctrl+A's character travels on
        {L"a", 1, 0, 0, L"", true, L'\u0416', 0, L"a\u0416", 2},
        {L"", 0, 0, 0, L"", true, L'\u20ac', 0, L"\u20ac", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Narrow(c.text) << " + " << static_cast<int>(c.typed));
        // The limits change before Prepare, because lowering the maximum can cut the text left by
        // the previous case and send a notification. Prepare then replaces the text and clears the
        // recorder.
        mBox->SetMaxLength(c.maximum);
        mBox->SetCharacterFilter(c.filter, c.accepts);
        Prepare(c.text, c.caret, c.selected);
        EXPECT_EQ(Type(c.typed), c.result);
        EXPECT_EQ(TextOf(mBox), c.expected);
        EXPECT_EQ(mBox->GetCaret(), c.expectedCaret);
        // Replacing a selection counts as one change, not as a removal and an insertion: "abcd" to
        // "aXd" sends a single notification. A refused character sends none.
        EXPECT_EQ(Count(NID_TEXTBOX_TEXT_CHANGE), TextOf(mBox) == c.text ? 0 : 1);
    }
}

TEST_F(TextBoxTest, SetTextIgnoresTheMaximumUntilTheMaximumChanges)
{
    mBox->SetMaxLength(10);
    Prepare(L"", 0);
    // Twelve characters against a maximum of ten: the limit binds typing and pasting, not SetText.
    EXPECT_EQ(mBox->SetText(L"123456789012"), 0);
    EXPECT_EQ(TextOf(mBox), L"123456789012") << "a text set from outside is not cut";
    mRecorder.mSeen.clear();
    // Setting a maximum cuts the present text at once, from twelve characters to four, and reports
    // the cut as one text change.
    mBox->SetMaxLength(4);
    EXPECT_EQ(TextOf(mBox), L"1234");
    EXPECT_EQ(mBox->GetCaret(), 4);
    EXPECT_EQ(Count(NID_TEXTBOX_TEXT_CHANGE), 1);

    mRecorder.mSeen.clear();
    // The answer 1 means that nothing was done, caret and selection included. That is why Prepare
    // goes through the empty text.
    EXPECT_EQ(mBox->SetText(L"1234"), 1) << "the same text again";
    EXPECT_TRUE(mRecorder.mSeen.empty());
}

TEST_F(TextBoxTest, KeysEditMoveAndSelectOrTravelOn)
{
    struct Case
    {
        // The code is a whole key word with its press flag and modifiers. The result is 0 for a
        // key the box takes, even if nothing moves, and 1 for one that travels on. The last field
        // is the selection as start+length.
        const wchar_t* text;
        int32_t caret, selected;
        uint32_t code;
        HRESULT result;
        const wchar_t* expected;
        int32_t expectedCaret;
        const wchar_t* selection;
    };
    // Shift keeps the anchor and moves the caret. With "abcd", anchor 1 and caret 3, Shift+Left
    // brings the caret to 2 and the selection from 1+2 to 1+1. Shift+Home from 3 selects 0+3.
    // Ctrl+Shift+Right in "ab cd" stops at the start of "cd", so the blank is selected too.
    const Case cases[] = {
        {L"abcd", 2, 0, Vk(VK_LEFT), 0, L"abcd", 1, L"0+0"},
        {L"abcd", 1, 2, Vk(VK_LEFT), 0, L"abcd", 2, L"0+0"}, // clears, then moves from the caret (3)
        {L"abcd", 4, 0, Vk(VK_RIGHT), 0, L"abcd", 4, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_HOME), 0, L"abcd", 0, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_END), 0, L"abcd", 4, L"0+0"},
        {L"abcd", 4, 0, Vk(VK_LEFT) | kShift, 0, L"abcd", 3, L"3+1"},
        {L"abcd", 1, 2, Vk(VK_LEFT) | kShift, 0, L"abcd", 2, L"1+1"}, // shrinks toward the anchor
        {L"abcd", 1, 1, Vk(VK_RIGHT) | kShift, 0, L"abcd", 3, L"1+2"},
        {L"abcd", 3, 0, Vk(VK_HOME) | kShift, 0, L"abcd", 0, L"0+3"},
        {L"abcd", 1, 0, Vk(VK_END) | kShift, 0, L"abcd", 4, L"1+3"},
        {L"ab cd", 0, 0, Vk(VK_RIGHT) | kCtrl | kShift, 0, L"ab cd", 3, L"0+3"},
        {L"abcd", 0, 0, Vk(VK_BACK), 0, L"abcd", 0, L"0+0"}, // nothing to delete, still taken
        {L"abcd", 4, 0, Vk(VK_DELETE), 0, L"abcd", 4, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_BACK), 0, L"acd", 1, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_DELETE), 0, L"abd", 2, L"0+0"},
        {L"abcd", 1, 2, Vk(VK_DELETE), 0, L"ad", 1, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_DELETE) | kShift, 0, L"acd", 1, L"0+0"}, // as Backspace
        {L"abcd", 1, 0, Vk(VK_DELETE) | kCtrl, 0, L"a", 1, L"0+0"},    // to the end
        {L"abcd", 2, 0, Vk(VK_UP), 1, L"abcd", 2, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_DOWN) | kShift, 1, L"abcd", 2, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_UP) | kCtrl, 1, L"abcd", 2, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_DOWN) | kCtrl | kShift, 1, L"abcd", 2, L"0+0"},
        {L"abcd", 2, 0, Vk('A'), 0, L"abcd", 2, L"0+0"}, // its character follows
        {L"abcd", 2, 0, Vk('7') | kShift, 0, L"abcd", 2, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_SPACE), 0, L"abcd", 2, L"0+0"},
        {L"abcd", 2, 0, Vk('A') | kCtrl, 0, L"abcd", 4, L"0+4"}, // all of it, the caret at the end
        {L"abcd", 1, 2, Vk('A') | kCtrl, 0, L"abcd", 4, L"0+4"},
        {L"", 0, 0, Vk('A') | kCtrl, 0, L"", 0, L"0+0"},
        {L"abcd", 2, 0, Vk('A') | kCtrl | kShift, 1, L"abcd", 2, L"0+0"},
        {L"abcd", 2, 0, Vk('C') | kCtrl, 1, L"abcd", 2, L"0+0"}, // to the shortcuts
        {L"abcd", 2, 0, Vk(VK_F5), 1, L"abcd", 2, L"0+0"},
        {L"abcd", 2, 0, Vk(VK_ESCAPE), 1, L"abcd", 2, L"0+0"},
        {L"abcd", 2, 0, 'A' << 16, 0, L"abcd", 2, L"0+0"}, // a release
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << Narrow(c.text) << " caret " << c.caret << " key " << std::hex << c.code);
        // Each case resets the box, so the order of the cases does not matter.
        Prepare(c.text, c.caret, c.selected);
        EXPECT_EQ(Key(c.code), c.result);
        EXPECT_EQ(TextOf(mBox), c.expected);
        EXPECT_EQ(mBox->GetCaret(), c.expectedCaret);
        EXPECT_EQ(Selection(), c.selection);
    }
}

TEST_F(TextBoxTest, CtrlArrowsJumpBetweenWordStarts)
{
    struct Case
    {
        const wchar_t* text;
        int32_t caret;
        uint32_t key;
        int32_t expected;
    };
    // Left goes to the start of the word before the caret: from 6 to 4, where "cd" begins, then
    // from 4 to 0. Right from 0 crosses "ab" and both blanks to reach 4; from the blanks at 2 it
    // passes over "cd" to the end, 6.
    const Case cases[] = {
        {L"ab  cd", 6, VK_LEFT, 4},  {L"ab  cd", 4, VK_LEFT, 0}, {L"ab  cd", 0, VK_RIGHT, 4},
        {L"ab  cd", 2, VK_RIGHT, 6}, {L"   ab", 1, VK_LEFT, 1}, // white space ahead never reaches 0
        {L"   ab", 2, VK_LEFT, 1},   {L"ab", 0, VK_LEFT, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Narrow(c.text) << " from " << c.caret);
        Prepare(c.text, c.caret);
        // The key is taken in each case, also at position 0, where the caret has nowhere to go.
        EXPECT_EQ(Key(Vk(c.key) | kCtrl), 0);
        EXPECT_EQ(mBox->GetCaret(), c.expected);
    }
}

TEST_F(TextBoxTest, EditCommandsGoThroughTheClipboardService)
{
    struct Case
    {
        // The first fields set up the box and the clipboard, where an empty clipboard string means
        // that nothing is put there. The field possible is the answer expected before the command
        // runs; result and the rest describe the state after it.
        const wchar_t* text;
        int32_t caret, selected, maximum;
        const wchar_t* filter;
        const wchar_t* clipboard;
        int command;
        bool possible;
        HRESULT result;
        const wchar_t* expected;
        int32_t expectedCaret;
        const wchar_t* clipboardAfter;
    };
    // A paste is all or nothing: "12" with "34" would make 4 characters against a maximum of 3, so
    // nothing is inserted. The filter runs before that count: "1,2\r\n3" shrinks to "123", which
    // with the "0" already there just fits a maximum of 4. If the filter leaves nothing, as with
    // "abc", the paste fails. The clipboard keeps its unfiltered text throughout.
    const Case cases[] = {
        {L"12", 2, 0, 3, L"", L"3", kEditPaste, true, 0, L"123", 3, L"3"},
        {L"12", 2, 0, 3, L"", L"34", kEditPaste, false, E_FAIL, L"12", 2, L"34"}, // too long
        {L"abcd", 1, 2, 0, L"", L"", kEditCut, true, 0, L"ad", 1, L"bc"},
        {L"abcd", 1, 2, 0, L"", L"XY", kEditPaste, true, 0, L"aXYd", 3, L"XY"},
        {L"abcd", 1, 2, 0, L"", L"", kEditCopy, true, 0, L"abcd", 3, L"bc"},
        {L"abcd", 1, 2, 0, L"", L"", kEditDelete, true, 0, L"ad", 1, L"<none>"},
        {L"abcd", 1, 0, 0, L"", L"", kEditCopy, false, E_FAIL, L"abcd", 1, L"<none>"},
        {L"abcd", 1, 0, 0, L"", L"", kEditCut, false, E_FAIL, L"abcd", 1, L"<none>"},
        {L"abcd", 1, 0, 0, L"", L"", kEditDelete, false, E_FAIL, L"abcd", 1, L"<none>"},
        {L"abcd", 1, 0, 0, L"", L"", kEditPaste, false, E_FAIL, L"abcd", 1, L"<none>"}, // nothing there
        {L"abcd", 1, 0, 0, L"", L"", 7, false, E_FAIL, L"abcd", 1, L"<none>"},
        // Pasted text passes the typing filter, and the maximum counts what is left.
        {L"0", 1, 0, 4, L"0123456789", L"1,2\r\n3", kEditPaste, true, 0, L"0123", 4, L"1,2\r\n3"},
        {L"0", 1, 0, 0, L"0123456789", L"abc", kEditPaste, false, E_FAIL, L"0", 1, L"abc"},
        {L"a", 1, 0, 0, L"", L"\u0416\u00e9\t", kEditPaste, true, 0, L"a\u0416\u00e9", 3, L"\u0416\u00e9\t"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << Narrow(c.text) << " command " << c.command << " clipboard " << Narrow(c.clipboard));
        mBox->SetMaxLength(c.maximum);
        mBox->SetCharacterFilter(c.filter, true);
        // Empties the clipboard of the previous case, otherwise its text would make a paste
        // possible where none is expected.
        mSystem->PutForeign({});
        if (*c.clipboard != 0)
            PutOnClipboard(c.clipboard);
        Prepare(c.text, c.caret, c.selected);
        // Asked through the service, which answers for the focused box, and before the command
        // runs: a cut removes the selection that made it possible.
        EXPECT_EQ(mService->IsEditCommandEnabled(c.command), c.possible);
        EXPECT_EQ(mBox->PerformEdit(c.command), c.result);
        EXPECT_EQ(TextOf(mBox), c.expected);
        EXPECT_EQ(mBox->GetCaret(), c.expectedCaret);
        EXPECT_EQ(ClipboardContent(), c.clipboardAfter);
    }
}

TEST_F(TextBoxTest, ItsContextMenuOffersTheFourCommandsWithTheirState)
{
    const RCPtr<LMenuDescriptor> menu = mBox->GetContextMenu();
    ASSERT_TRUE(menu);
    const std::pair<const wchar_t*, const wchar_t*> items[] = {{L"Cut", NID_EDIT_CUT_REQ},
                                                               {L"Copy", NID_EDIT_COPY_REQ},
                                                               {L"Paste", NID_EDIT_PASTE_REQ},
                                                               {L"Delete", NID_EDIT_DELETE_REQ}};
    // An ASSERT, because the loop below reads four items.
    ASSERT_EQ(menu->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Text(menu->GetItemAt(i)->mText), items[i].first);
        EXPECT_EQ(Text(menu->GetItemAt(i)->mNotificationID), items[i].second);
    }

    // Room for one more character: "12" is in the box, so "34" is too long by one and "3" fits.
    mBox->SetMaxLength(3);
    Prepare(L"12", 2);
    PutOnClipboard(L"34");
    // Queries the state afresh on each call, so it follows the clipboard and the selection as they
    // change below.
    auto enabled = [&](const wchar_t* id)
    {
        MenuItemState state;
        EXPECT_EQ(mBox->QueryMenuItemState(menu, 0, id, state), 0);
        return state.mEnabled;
    };
    EXPECT_FALSE(enabled(NID_EDIT_PASTE_REQ)) << "'34' does not fit";
    PutOnClipboard(L"3");
    EXPECT_TRUE(enabled(NID_EDIT_PASTE_REQ));
    EXPECT_FALSE(enabled(NID_EDIT_COPY_REQ)) << "nothing selected";
    // The caret stands at 2, so this selects the whole "12" backwards and enables the three
    // commands that need a selection.
    mBox->ExtendSelectionTo(0);
    EXPECT_TRUE(enabled(NID_EDIT_COPY_REQ));
    EXPECT_TRUE(enabled(NID_EDIT_CUT_REQ));
    EXPECT_TRUE(enabled(NID_EDIT_DELETE_REQ));
    MenuItemState state;
    // An identifier that is not one of the box's commands is answered with 1, not with a failure.
    EXPECT_EQ(mBox->QueryMenuItemState(menu, 0, L"NID_OTHER", state), 1);
}

TEST_F(TextBoxTest, EnterAndLeavingValidate)
{
    // A second box on the same panel, used to try to take the focus away.
    const RCPtr<LTextBox> other = Box(L"placeholderBox");
    Prepare(L"12", 2);
    EXPECT_EQ(Key(Vk(VK_RETURN)), 1) << "a valid text lets Enter travel on";
    // No text change between the two, since the pass left the text as it was.
    EXPECT_EQ(mRecorder.mSeen, (std::vector<std::wstring>{NID_TEXTBOX_VALIDATING, NID_TEXTBOX_VALIDATED}));

    mRecorder.mSeen.clear();
    // The handler answers by writing into the pass it receives, which the box reads back once the
    // notification returns.
    mRecorder.mCheck = [](const LTextValidationParams& pass) { pass.mText = L"12.0"; };
    EXPECT_EQ(Key(Vk(VK_RETURN)), 1);
    EXPECT_EQ(TextOf(mBox), L"12.0") << "the corrected text is applied";
    // The corrected text goes in between the two notifications, so a listener to
    // "NID_TEXTBOX_VALIDATED" already finds the final text in the box.
    EXPECT_EQ(mRecorder.mSeen, (std::vector<std::wstring>{NID_TEXTBOX_VALIDATING, NID_TEXTBOX_TEXT_CHANGE,
                                                          NID_TEXTBOX_VALIDATED}));
    // The caret must not stand beyond the four characters of "12.0"; its exact place is left open.
    EXPECT_LE(mBox->GetCaret(), 4);

    mRecorder.mSeen.clear();
    // Sets a text and a refusal together, to show that the correction is dropped when the pass is
    // invalid: the text stays "12.0" and only the validating notification is sent.
    mRecorder.mCheck = [](const LTextValidationParams& pass)
    {
        pass.mText = L"ignored";
        pass.mValid = false;
    };
    EXPECT_EQ(Key(Vk(VK_RETURN)), 0) << "an invalid text keeps Enter";
    EXPECT_EQ(TextOf(mBox), L"12.0");
    EXPECT_EQ(mRecorder.mSeen, (std::vector<std::wstring>{NID_TEXTBOX_VALIDATING}));
    // Moving the focus runs the same validation as Enter, and a refusal makes the other box's
    // SetFocus fail.
    EXPECT_EQ(other->SetFocus(true), E_FAIL) << "an invalid text keeps the focus";
    EXPECT_TRUE(mBox->HasFocus());

    // With no handler a pass stays valid, so the focus may leave.
    mRecorder.mCheck = nullptr;
    EXPECT_EQ(other->SetFocus(true), 0);
    EXPECT_FALSE(mBox->HasFocus());
}

TEST_F(TextBoxTest, APressPutsTheCaretByTheHalvesOfTheCharacters)
{
    struct Case
    {
        // A press position in pixels and the caret index it should give.
        long x;
        int32_t caret;
    };
    // "abcd": 'b' spans 9 .. 15, its left half ends before 12.
    const Case cases[] = {{0, 0},  {2, 0},  {4, 0},  {5, 1},  {9, 1},
                          {11, 1}, {12, 2}, {15, 2}, {29, 4}, {90, 4}};
    // Prepared once: each press sets the caret from its position alone, wherever the previous one
    // left it.
    Prepare(L"abcd", 0);
    for (const Case& c : cases)
    {
        // The caret goes before a character when its left half is hit and after it otherwise. 'a'
        // spans 2 to 8, so x 4 gives 0 and x 5 gives 1. Positions left or right of the text give
        // its start or end, as x 90 gives 4.
        Click(c.x);
        EXPECT_EQ(mBox->GetCaret(), c.caret) << "x " << c.x;
        EXPECT_EQ(mBox->GetSelectionLength(), 0);
    }
}

TEST_F(TextBoxTest, ADoubleClickSelectsTheWordBeforeOrUnderTheCaret)
{
    Prepare(L"ab cd", 0);
    mBox->OnMouseEnter(); // a release counts as a click over the control only
    // The left half of 'c' puts the caret at 3: the word search starts before it.
    Click(24, 1);
    EXPECT_EQ(Selection(), L"0+2");
    // 'd' spans 30 to 36, and 32 is in its left half, so the caret lands at 4. The character
    // before it is 'c', which gives the word at 3 with length 2.
    Click(32, 1); // inside 'cd'
    EXPECT_EQ(Selection(), L"3+2");
    // The caret goes to the end of the word: 3 + 2 = 5.
    EXPECT_EQ(mBox->GetCaret(), 5);
}

TEST_F(TextBoxTest, DraggingSelectsFromThePressToThePointer)
{
    Prepare(L"abcdef", 0);
    // Stays set through the moves, since a move selects only as part of a drag with the left
    // button held.
    mWindow->mButtons = kMouseButtonLeft;
    // x 10 is in the left half of 'b' (9 to 15), so the anchor is 1.
    mBox->OnMouseDown(LMouseButtonParam::Create({10, 8}, 0, kMouseButtonLeft, kMouseButtonLeft));
    // x 31 is in the left half of 'e' (30 to 36), index 4, so the selection runs from 1 to 4.
    mBox->OnMouseMove(LPointWithModifiersParam::Create({31, 8}, 0));
    EXPECT_EQ(Selection(), L"1+3");
    mBox->OnMouseMove(LPointWithModifiersParam::Create({500, 8}, 0));
    EXPECT_EQ(Selection(), L"1+5") << "held to the text area";
    mBox->OnMouseMove(LPointWithModifiersParam::Create({-40, 8}, 0));
    EXPECT_EQ(Selection(), L"0+1") << "back past the anchor";
    // The selection flips to the other side of the anchor, but the anchor itself does not move.
    EXPECT_EQ(mBox->GetSelectionAnchor(), 1);
    mWindow->mButtons = 0;
    // Letting go outside the control ends the drag without changing the selection.
    mBox->OnMouseUp(LMouseButtonParam::Create({-40, 8}, 0, kMouseButtonLeft, 0));
    EXPECT_EQ(Selection(), L"0+1");
    EXPECT_EQ(mBox->GetCaret(), 0);
}

TEST_F(TextBoxTest, TheSelectionLookCoversTheSelectedCharacters)
{
    // Selects 'b' and 'c', so the caret is at 3 and the box is focused.
    Prepare(L"abcd", 1, 2);
    // Two looks show at once: the focused look 3 and, over it, the selection look 10.
    EXPECT_EQ(mBox->GetLookWeight(3), 1.0f);
    EXPECT_EQ(mBox->GetLookWeight(10), 1.0f);
    RECT bounds{};
    ASSERT_TRUE(mBox->GetLook(10)->GetRegion().GetBounds(bounds));
    // 'b' starts at 2 + 7 = 9. Two characters are 14 pixels wide, less the one that is left out:
    // 13.
    EXPECT_EQ(bounds.left, 9);
    EXPECT_EQ(bounds.right, 9 + 13) << "'b' and 'c', the last one pixel narrower";
    EXPECT_EQ(bounds.top, 3);
    EXPECT_EQ(bounds.bottom, 17);

    // The disabled look wins even though the box was focused and had a selection.
    mBox->SetEnabled(false);
    EXPECT_EQ(mBox->GetShownLookIndex(), 6);
}

TEST_F(TextBoxTest, ThePlaceholderShowsWhileEmptyAndUnfocused)
{
    const RCPtr<LTextBox> box = Box(L"placeholderBox");
    ASSERT_TRUE(box);
    // The LABEL went to the placeholder instead, so reading the box's text never returns it.
    EXPECT_EQ(TextOf(box), L"") << "the skin's LABEL is no content";
    EXPECT_EQ(Text(box->GetPlaceholderText()), L"0.0");
    // Look 2 is the one for an empty box without focus, and look 9 carries the placeholder text
    // along with it.
    EXPECT_EQ(box->GetLookWeight(2), 1.0f);
    EXPECT_EQ(box->GetLookWeight(9), 1.0f);
    EXPECT_EQ(Text(box->GetLook(9)->GetLabelText()->GetText()), L"0.0");

    // The focus alone hides the placeholder; the box is still empty here.
    ASSERT_EQ(box->SetFocus(true), 0);
    EXPECT_EQ(box->GetShownLookIndex(), 3);
    EXPECT_EQ(box->GetLookWeight(9), 0.0f);
    EXPECT_EQ(box->GetLookWeight(2), 0.0f);
}

TEST_F(TextBoxTest, TheCaretBlinksAndIsDrawnAgainstItsBackground)
{
    // Keeps the caret lines that DrawOverlay draws, which is enough to check their place, length
    // and colour.
    class LineRenderer : public RecordingRenderer
    {
    public:
        void DrawLine(const PointT<float>& from, const PointT<float>& to, const Color& color, float) override
        {
            // A rectangle serves as the record: its width holds the line's length, and its height
            // is 1 for opaque white and 0 for any other colour.
            mLines.push_back(
                {from.x, from.y, to.y - from.y, static_cast<float>(color.ToARGB() == 0xFFFFFFFF)});
        }
        std::vector<RectT<float>> mLines; // x, y, length, white
    };
    // Set before Prepare, so that the blink starts from 10.
    mApp->mSeconds = 10;
    Prepare(L"ab", 1);
    EXPECT_TRUE(mBox->IsCaretShown());
    // Pairs of time and whether the caret shows. It is shown for 0.5 seconds and hidden for 0.3:
    // hidden from 10.5, shown again from 10.8, hidden again from 11.3.
    const double steps[][2] = {{10.4, 1}, {10.5, 0}, {10.7, 0}, {10.8, 1}, {11.29, 1}, {11.3, 0}};
    for (const auto& step : steps)
    {
        Idle(step[0]);
        EXPECT_EQ(mBox->IsCaretShown(), step[1] != 0) << step[0];
    }
    // The clock still reads 11.3, where the caret has just been hidden, so only the key can bring
    // it back. It also moves the caret to 0, which the drawing below relies on.
    Key(Vk(VK_LEFT));
    EXPECT_TRUE(mBox->IsCaretShown()) << "a move shows the caret at once";
    Idle(11.7);
    EXPECT_TRUE(mBox->IsCaretShown());

    // Dark focused look: white; the light focused-and-hot look: black.
    const RCPtr<LineRenderer> renderer(new LineRenderer);
    mBox->DrawOverlay(renderer);
    // Makes the box hot as well as focused, which changes its look and with it the background that
    // the caret is drawn against.
    mBox->OnMouseEnter();
    mBox->DrawOverlay(renderer);
    const std::vector<RectT<float>>& lines = renderer->mLines;
    // One line for each DrawOverlay call; an ASSERT, since both are read by index.
    ASSERT_EQ(lines.size(), 2u);
    // The caret is at 0, where the text starts at x 2, and it is drawn one pixel before that.
    EXPECT_EQ(lines[0].x, 1.0f) << "just before the character at the caret";
    EXPECT_EQ(lines[0].y, 3.0f);
    EXPECT_EQ(lines[0].width, 14.0f);
    EXPECT_EQ(lines[0].height, 1.0f);
    EXPECT_EQ(lines[1].height, 0.0f);
}

TEST_F(TextBoxTest, ATextWiderThanTheBoxIsItsOwnToolTip)
{
    // Five characters take 35 pixels and fit the box, so no tool tip is needed.
    mBox->SetText(L"short");
    EXPECT_EQ(Text(mBox->GetToolTipText()), L"");
    mBox->SetText(L"a text far wider than the hundred pixels of the box");
    // 51 characters take 357 pixels, far more than the text area holds, so the whole text is
    // offered.
    EXPECT_EQ(Text(mBox->GetToolTipText()), L"a text far wider than the hundred pixels of the box");
}

TEST_F(TextBoxTest, TheTextFollowsTheCaretWhileFocused)
{
    // 30 characters: 210 pixels of text in a text area 98 wide (x 2 .. 100).
    const wchar_t* text = L"abcdefghijklmnopqrstuvwxyz0123";
    Prepare(text, 0);
    EXPECT_EQ(mBox->GetClientExtent().x, 210.0) << "the text's extent is the view's";
    EXPECT_EQ(mBox->GetScrollOffset().x, 0.0);

    struct Step
    {
        uint32_t key;
        double offset;
    };
    // End: the caret (a pixel before the place after the last character, x 211) at the right edge
    // of the text area; Left inside the view moves nothing; Home back to the start.
    const Step steps[] = {{Vk(VK_END), 112}, {Vk(VK_LEFT), 112}, {Vk(VK_HOME), 0}};
    // End puts the caret at x 211 in the text. The last visible pixel is 99, so the offset is 211
    // - 99 = 112. Left brings it to 204, shown at 92, which is in view, so the offset stays.
    for (const Step& step : steps)
    {
        Key(step.key);
        EXPECT_EQ(mBox->GetScrollOffset().x, step.offset) << std::hex << step.key;
    }
    Key(Vk(VK_END));
    Type(L'4');
    // The 31st character moves the caret another 7 pixels, to 218, and 218 - 99 = 119.
    EXPECT_EQ(mBox->GetScrollOffset().x, 119.0) << "typing at the end keeps the caret in view";
    // With the offset, x 99 is 99 - 2 + 119 = 216 pixels into the text, in the right half of
    // character 30 (210 to 216), so the index is 31.
    EXPECT_EQ(mBox->GetCharIndexAt({99, 8}), 31) << "a press at the right edge finds the last place";

    const RCPtr<LTextBox> other = Box(L"placeholderBox");
    // The box's text is valid with no handler set, so it lets the focus go.
    ASSERT_EQ(other->SetFocus(true), 0);
    EXPECT_EQ(mBox->GetScrollOffset().x, 0.0) << "an unfocused box shows the start of its text";
}
