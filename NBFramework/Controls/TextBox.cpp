/*
 * Runs an editable line of text: key, character, mouse and edit-command input becomes changes to
 * the text, the caret and the selection, and the box then picks the look that fits its state and
 * draws the caret over it. Key presses are looked up in a table of small functions that call the
 * box's methods. Text changes go through SetText, which measures again, drops the selection and
 * sends the change notification; editing callers then place the caret. The anchor is the end of a
 * selection that stays put while the caret moves. Caret and character rectangles are kept
 * unscrolled, so the scroll offset is added to mouse points and subtracted for drawing.
 */
#include "NBFramework/Controls/TextBox.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Renderer/Renderer.h"
#include "NBFramework/System/CursorNames.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace NB
{
namespace
{

// The looks the text box shows (see the header).
enum TextBoxLook : int
{
    // Normal, focused and selection looks have a hot variant at the next index (1, 4 and 11),
    // which UpdateLook reaches by adding 1, so these values cannot be renumbered one at a time.
    kLookNormal = 0,
    kLookPlaceholderBack = 2,
    kLookFocused = 3,
    kLookDisabled = 6,
    kLookPlaceholder = 9,
    kLookSelection = 10,
};

// The caret's blink: shown this long, then hidden this long.
constexpr double kCaretShownSeconds = 0.5;
constexpr double kCaretHiddenSeconds = 0.3;
// Sizes beyond this are not meaningful pixels (the float mantissa's range).
constexpr float kSizeLimit = 8388608.0f;
// The largest extent the scroll arithmetic takes (2^52).
constexpr double kExtentLimit = 4503599627370496.0;
// The scroll range's slack past the end of the text, so that the caret after the last character
// stays visible.
constexpr double kScrollEndSlack = 3;
// Brightness (mean of R, G and B) up to which the background counts as dark: the caret is white.
constexpr uint32_t kDarkBrightness = 128;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr wchar_t kTab = L'\t';

// Without an application the time stands at 0, so a blink deadline of 0.5 is not reached and a
// shown caret stays shown.
double Now()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetElapsedSeconds() : 0;
}

RCPtr<IClipboard> Clipboard()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetClipboard() : nullptr;
}

// The system's Unicode classification: the run-time library's wide classes leave symbols such as
// the euro sign out of the printable ones.
WORD CharacterType(wchar_t c)
{
    // A failed classification gives 0, which makes the character neither printable nor white
    // space.
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) ? type : 0;
}

bool IsPrintable(wchar_t c)
{
    const WORD type = CharacterType(c);
    return (type & C1_DEFINED) != 0 && (type & C1_CNTRL) == 0;
}

bool IsWhite(wchar_t c) { return (CharacterType(c) & C1_SPACE) != 0; }

float ClampSize(float value) { return std::clamp(value, -kSizeLimit, kSizeLimit); }

// The width and height text takes in font, measured as label text is.
RectT<float> Measure(const String& text, const ConstRCPtr<LFont>& font)
{
    const RCPtr<LFontText> measured = LFontText::Create(text, font);
    const RectT<float> line = measured->GetLineRect(0);
    return {0, 0, line.x + line.width, line.height};
}

RECT RoundedRect(const RectT<float>& r)
{
    const LONG left = std::lround(r.x);
    const LONG top = std::lround(r.y);
    return {left, top, left + std::lround(r.width), top + std::lround(r.height)};
}

// --- The key table ----------------------------------------------------------------------------

constexpr uint32_t Press(uint32_t virtualKey, uint32_t modifiers = 0)
{
    return KeyCode::KeyDownBit | virtualKey << KeyCode::VirtualKeyShift | modifiers;
}
constexpr uint32_t kShift = KeyCode::ShiftBit;
constexpr uint32_t kCtrl = KeyCode::CtrlBit;

// Each returns what OnKeyDown returns: 0 handled, 1 to travel on.
using KeyAction = HRESULT (*)(LTextBox&);

// The caret moves one place from where it stood, even when there was a selection. ClearSelection
// puts the anchor at 0, and SetCaret then brings it to the new caret because nothing is selected.
HRESULT MoveLeft(LTextBox& box)
{
    box.ClearSelection();
    if (box.GetCaret() > 0)
        box.SetCaret(box.GetCaret() - 1, false);
    return 0;
}

HRESULT MoveRight(LTextBox& box)
{
    box.ClearSelection();
    if (box.GetCaret() < box.GetText().GetLength())
        box.SetCaret(box.GetCaret() + 1, false);
    return 0;
}

// With nothing selected, caret 4 becomes selection 3 to 4 with anchor 4. A further press grows it
// leftward to 2 to 4. If the anchor lies left of the caret (anchor 1, caret 4), the key shrinks
// the selection from its right end instead: start 1, length 2, caret 3.
HRESULT ExtendLeft(LTextBox& box)
{
    const int32_t caret = box.GetCaret();
    if (caret <= 0)
        return 0;
    const int32_t start = box.GetSelectionStart(), length = box.GetSelectionLength();
    const int32_t anchor = box.GetSelectionAnchor();
    if (length == 0)
        box.SetSelection(caret - 1, 1, caret);
    else if (anchor < caret)
        box.SetSelection(start, length - 1, anchor);
    else
        box.SetSelection(start - 1, length + 1, anchor);
    box.SetCaret(caret - 1, false);
    return 0;
}

// The mirror of ExtendLeft: with anchor 4 and caret 2, the start moves to 3 and the length drops
// to 1; with the anchor at or left of the caret, the length grows by one.
HRESULT ExtendRight(LTextBox& box)
{
    const int32_t caret = box.GetCaret();
    if (caret >= box.GetText().GetLength())
        return 0;
    const int32_t start = box.GetSelectionStart(), length = box.GetSelectionLength();
    const int32_t anchor = box.GetSelectionAnchor();
    if (length == 0)
        box.SetSelection(caret, 1, caret);
    else if (caret < anchor)
        box.SetSelection(start + 1, length - 1, anchor);
    else
        box.SetSelection(start, length + 1, anchor);
    box.SetCaret(caret + 1, false);
    return 0;
}

HRESULT PreviousWord(LTextBox& box)
{
    // Clearing does not move the caret, so the word search still starts from where the user left
    // it.
    box.ClearSelection();
    box.SetCaret(box.PreviousWordStart(), false);
    return 0;
}

HRESULT NextWord(LTextBox& box)
{
    box.ClearSelection();
    box.SetCaret(box.NextWordStart(), false);
    return 0;
}

HRESULT ExtendToPreviousWord(LTextBox& box)
{
    // ExtendSelectionTo works from the anchor, so a jump that crosses it flips the selection to
    // the other side without special cases here.
    box.ExtendSelectionTo(box.PreviousWordStart());
    return 0;
}

HRESULT ExtendToNextWord(LTextBox& box)
{
    box.ExtendSelectionTo(box.NextWordStart());
    return 0;
}

HRESULT MoveHome(LTextBox& box)
{
    box.ClearSelection();
    box.SetCaret(0, false);
    return 0;
}

HRESULT MoveEnd(LTextBox& box)
{
    box.ClearSelection();
    box.SetCaret(box.GetText().GetLength(), false);
    return 0;
}

HRESULT ExtendHome(LTextBox& box)
{
    if (box.GetCaret() <= 0)
        return 0;
    const int32_t anchor = box.GetSelectionAnchor();
    // Only the part left of the anchor stays selected: anchor 3 and caret 6 give 0 to 3, and the
    // characters from 3 to 6 drop out.
    box.SetSelection(0, anchor, anchor);
    box.SetCaret(0, false);
    return 0;
}

HRESULT ExtendEnd(LTextBox& box)
{
    const int32_t length = box.GetText().GetLength();
    if (box.GetCaret() >= length)
        return 0;
    const int32_t anchor = box.GetSelectionAnchor();
    // The selection runs from the anchor to the end: anchor 3 in a text of 10 selects 7
    // characters, and anything selected left of the anchor drops out.
    box.SetSelection(anchor, length - anchor, anchor);
    box.SetCaret(length, false);
    return 0;
}

// The whole text selected, the caret at its end: what is typed next replaces it.
HRESULT SelectAll(LTextBox& box)
{
    const int32_t length = box.GetText().GetLength();
    if (length == 0)
        return 0;
    // The anchor goes to 0, the end opposite the caret, so a following Shift+Left takes characters
    // off the right end.
    box.SetSelection(0, length, 0);
    box.SetCaret(length, false);
    return 0;
}

// The selection when there is one; otherwise what the key deletes from the caret.
bool DeleteSelectionOr(LTextBox& box, int32_t position, int32_t count)
{
    if (box.GetSelectionLength() > 0)
        return box.DeleteRange(box.GetSelectionStart(), box.GetSelectionLength());
    return box.DeleteRange(position, count);
}

HRESULT DeleteBack(LTextBox& box)
{
    if (box.GetSelectionLength() > 0 || box.GetCaret() > 0)
        DeleteSelectionOr(box, box.GetCaret() - 1, 1);
    return 0;
}

HRESULT DeleteForward(LTextBox& box)
{
    if (box.GetSelectionLength() > 0 || box.GetCaret() < box.GetText().GetLength())
        DeleteSelectionOr(box, box.GetCaret(), 1);
    return 0;
}

HRESULT DeleteToEnd(LTextBox& box)
{
    // Caret 4 in a text of 10 removes 6 characters. With the caret at the end DeleteRange refuses
    // the position, so nothing happens.
    DeleteSelectionOr(box, box.GetCaret(), box.GetText().GetLength() - box.GetCaret());
    return 0;
}

// A valid text lets Enter travel on (a dialog's default button); an invalid one keeps it.
HRESULT Enter(LTextBox& box) { return box.Validate()->mValid ? 1 : 0; }

struct KeyRow
{
    uint32_t code; // the whole code word: the key with exactly these modifiers
    KeyAction action;
};

// Up and Down, with any modifiers, are not here: like every other key not listed they travel on,
// so that a list or a numeric field around the box receives them.
constexpr KeyRow kKeys[] = {
    {Press(VK_LEFT), &MoveLeft},
    {Press(VK_RIGHT), &MoveRight},
    {Press(VK_LEFT, kShift), &ExtendLeft},
    {Press(VK_RIGHT, kShift), &ExtendRight},
    {Press(VK_LEFT, kCtrl), &PreviousWord},
    {Press(VK_RIGHT, kCtrl), &NextWord},
    {Press(VK_LEFT, kCtrl | kShift), &ExtendToPreviousWord},
    {Press(VK_RIGHT, kCtrl | kShift), &ExtendToNextWord},
    {Press(VK_HOME), &MoveHome},
    {Press(VK_END), &MoveEnd},
    {Press(VK_HOME, kShift), &ExtendHome},
    {Press(VK_END, kShift), &ExtendEnd},
    {Press(VK_BACK), &DeleteBack},
    {Press(VK_DELETE), &DeleteForward},
    {Press(VK_DELETE, kShift), &DeleteBack},
    {Press(VK_DELETE, kCtrl), &DeleteToEnd},
    {Press(VK_RETURN), &Enter},
    {Press('A', kCtrl), &SelectAll},
};

// Keys whose character event follows: consumed, so that single-key shortcuts do not fire while the
// user types.
bool IsTypingKey(uint32_t code)
{
    // The virtual key codes of digits and letters equal their character codes, hence the plain
    // comparisons. Shift is not tested, since it still types; Ctrl, Alt or Cmd make the press a
    // shortcut that must travel on.
    const uint32_t virtualKey = (code & KeyCode::VirtualKeyMask) >> KeyCode::VirtualKeyShift;
    const bool typing = virtualKey == VK_SPACE || (virtualKey >= '0' && virtualKey <= '9') ||
                        (virtualKey >= 'A' && virtualKey <= 'Z');
    return typing && (code & (KeyCode::CtrlBit | KeyCode::AltBit | KeyCode::CmdBit)) == 0;
}

// The edit commands of the context menu, with their labels in the "Framework" string table.
struct EditMenuItem
{
    const wchar_t* label;
    // Also the key by which QueryMenuItemState finds the row of a menu item.
    const wchar_t* notification;
    int command;
};

// The items appear in the menu in this order.
constexpr EditMenuItem kEditMenu[] = {
    {L"EDIT_CUT", NID_EDIT_CUT_REQ, kEditCut},
    {L"EDIT_COPY", NID_EDIT_COPY_REQ, kEditCopy},
    {L"EDIT_PASTE", NID_EDIT_PASTE_REQ, kEditPaste},
    {L"EDIT_DELETE", NID_EDIT_DELETE_REQ, kEditDelete},
};

} // namespace

// Both fields start out equal. A validating handler may rewrite mText, while mStartingText still
// tells what the user had entered.
RCPtr<LTextValidationParams> LTextValidationParams::Create(const String& text)
{
    RCPtr<LTextValidationParams> params(new LTextValidationParams);
    params->mText = text;
    params->mStartingText = text;
    return params;
}

// --- Text ---------------------------------------------------------------------------------------

HRESULT LTextBox::SetText(const String& text, bool resetCaret)
{
    // A refused text returns 1 before this method touches the caret, the selection or the extent,
    // and no change is announced.
    if (!ApplyText(text, true))
        return 1;
    int32_t width = 0, height = 0;
    if (LFontText* label = GetLayoutText())
        label->GetExtent(width, height);
    // The extent sets how far the box can scroll, so it has to be current before SetCaret below
    // scrolls to the caret.
    SetClientExtent(std::clamp<double>(width, -kExtentLimit, kExtentLimit),
                    std::clamp<double>(height, -kExtentLimit, kExtentLimit));
    // The old range may name characters the new text does not have. Clearing it first also lets
    // SetCaret bring the anchor to the caret.
    ClearSelection();
    // A kept caret must stay inside the text (a validation may have shortened it).
    if (resetCaret || mCaret > text.GetLength())
        SetCaret(resetCaret ? 0 : text.GetLength(), true);
    else
        UpdateCaretRect();
    LLook* placeholder = LookAt(kLookPlaceholder);
    if (!mPlaceholderText.IsEmpty() && placeholder != nullptr)
    {
        // This look has its own label, separate from the box's text. It is set before UpdateLook,
        // which takes the placeholder region's width from it.
        placeholder->SetLabelText(mPlaceholderText);
        UpdateLook();
    }
    // Handlers run inside this call. InsertCharacter, DeleteRange and Paste place the caret only
    // after SetText returns, so a handler does not yet see that move.
    Send(NID_TEXTBOX_TEXT_CHANGE, RCPtr<LTextBox>(this));
    return 0;
}

// A maximum of 0 means no limit. A text that is too long is cut at once: 12 characters with a
// maximum of 8 keep the first 8, and the caret goes to the end.
void LTextBox::SetMaxLength(int32_t maximum)
{
    mMaxLength = maximum;
    if (maximum <= 0 || GetText().GetLength() <= maximum)
        return;
    if (SetText(GetText().Left(maximum), false) == 0)
        SetCaret(GetText().GetLength(), true);
}

// The filter applies to what is typed or pasted from now on; text already in the box and text
// given to SetText do not pass through it.
void LTextBox::SetCharacterFilter(const String& filter, bool accepts)
{
    mCharacterFilter = filter;
    mFilterAccepts = accepts;
}

bool LTextBox::IsTypeable(wchar_t c) const
{
    if (c == kTab || !IsPrintable(c))
        return false;
    if (mCharacterFilter.IsEmpty())
        return true;
    // With the filter "0123456789", '5' is typeable when the filter accepts and refused when it
    // excludes, and 'a' the other way round. The check above has already removed the null
    // character, which wcschr would find at the filter's end.
    const bool listed = std::wcschr(mCharacterFilter.GetData(), c) != nullptr;
    return listed == mFilterAccepts;
}

// --- Caret and selection ------------------------------------------------------------------------

HRESULT LTextBox::SetCaret(int32_t position, bool force)
{
    // A caret position lies between characters, so the text's length is a valid one: the place
    // after the last character. The method returns 0 for a move and 1 when the caret was already
    // there.
    if (position < 0 || position > GetText().GetLength())
        return E_INVALIDARG;
    // Callers pass force after changing the text, because the same index can then lie at a
    // different pixel and the rectangle must be measured again.
    const bool already = position == mCaret;
    if (already && !force)
    {
        if (mSelectionLength == 0)
            mSelectionAnchor = mCaret;
        return 1;
    }
    mCaret = position;
    if (mSelectionLength == 0)
        mSelectionAnchor = mCaret;
    // ScrollToCaret reads the rectangle, so it is computed first. ShowCaret restarts the blink,
    // which keeps the caret visible while it moves.
    UpdateCaretRect();
    ScrollToCaret();
    ShowCaret();
    Invalidate({0, 0, GetFrame().width, GetFrame().height}, true);
    return already ? 1 : 0;
}

// Both ends are inclusive and may come in either order: (5, 2) selects from 2 with length 4. The
// pair (0, -1) means the whole text and a first of -1 means nothing. The caret is not moved.
void LTextBox::SelectRange(int32_t first, int32_t last)
{
    const int32_t oldStart = mSelectionStart, oldLength = mSelectionLength;
    const int32_t length = GetText().GetLength();
    if (first == 0 && last == -1)
    {
        mSelectionStart = mSelectionAnchor = 0;
        mSelectionLength = length;
    }
    else if (first == -1)
    {
        mSelectionStart = mSelectionLength = mSelectionAnchor = 0;
    }
    else
    {
        // A range outside the text leaves the present selection alone. An empty text refuses each
        // explicit range, since no index is below 0 characters.
        if (first < 0 || first >= length || last < 0 || last >= length)
            return;
        mSelectionStart = mSelectionAnchor = std::min(first, last);
        mSelectionLength = std::abs(last - first) + 1;
    }
    if (mSelectionStart != oldStart || mSelectionLength != oldLength)
        UpdateLook();
}

void LTextBox::SetSelection(int32_t start, int32_t count, int32_t anchor)
{
    if (count > 0)
    {
        // From start and count to inclusive ends: 2 and 3 become (2, 4). As the count is positive,
        // the last index cannot turn into the -1 of the whole-text form when the start is 0.
        SelectRange(start, start + count - 1);
    }
    else if (start != mSelectionStart || mSelectionLength != 0)
    {
        mSelectionStart = start;
        mSelectionLength = 0;
        UpdateLook();
    }
    // Set last, because SelectRange puts the anchor on the left end, while a selection made
    // leftward has it on the right.
    mSelectionAnchor = anchor;
}

void LTextBox::ExtendSelectionTo(int32_t position)
{
    // Anchor 5 and position 2 select the three characters 2, 3 and 4, with the caret at 2. When
    // the position is back on the anchor the count is 0 and the selection is empty.
    const int32_t anchor = mSelectionAnchor;
    const int32_t first = std::min(anchor, position), last = std::max(anchor, position);
    SetSelection(first, last - first, anchor);
    SetCaret(position, false);
}

// The anchor goes to 0, not to the caret; a SetCaret that follows puts it back beside the caret.
void LTextBox::ClearSelection()
{
    const bool had = mSelectionStart != 0 || mSelectionLength != 0;
    mSelectionStart = mSelectionLength = mSelectionAnchor = 0;
    if (had)
        UpdateLook();
}

// Returns true when the deletion was refused and false when the new text was taken.
bool LTextBox::DeleteRange(int32_t position, int32_t count)
{
    const int32_t length = GetText().GetLength();
    if (position < 0 || count < 0 || position >= length || position + count > length)
        return true;
    const String text = GetText().Left(position) + GetText().MidFrom(position + count);
    if (SetText(text, false) != 0)
        return true;
    // Forced, because a forward delete leaves the caret's index as it was while the text around it
    // changed.
    SetCaret(position, true);
    return false;
}

bool LTextBox::InsertCharacter(wchar_t c)
{
    // The edit is made on a copy and handed over by one SetText, so replacing a selection sends
    // one change notification instead of two.
    String text = GetText();
    if (mSelectionLength > 0)
    {
        text = text.Left(mSelectionStart) + text.MidFrom(mSelectionStart + mSelectionLength);
        // The insertion below uses mCaret, so the caret must first move to where the removed
        // characters began.
        SetCaret(mSelectionStart, false);
        mSelectionStart = mSelectionLength = mSelectionAnchor = 0;
        UpdateLook();
    }
    // The limit is tested after the selection is taken out: with a maximum of 5, "abcde" with "cd"
    // selected has room again, and typing X gives "abXe".
    const bool inserted = mMaxLength == 0 || text.GetLength() < mMaxLength;
    if (inserted)
        text.Insert(mCaret, String(c));
    if (SetText(text, false) != 0)
        return true;
    // Only an inserted character moves the caret; a full box only lost its selection.
    if (inserted)
        SetCaret(mCaret + 1, true);
    return false;
}

// Handlers of the first notification may reject the text or rewrite it in the shared object. A
// rewritten text is taken only if the pass is valid, and the second notification is sent after
// that. Callers read mValid from the returned object.
RCPtr<LTextValidationParams> LTextBox::Validate()
{
    const RCPtr<LTextValidationParams> pass = LTextValidationParams::Create(GetText());
    Send(NID_TEXTBOX_VALIDATING, pass);
    // An unchanged text is not set again, as SetText would drop the selection and announce a
    // change.
    if (pass->mValid && pass->mText != GetText())
        SetText(pass->mText, false);
    if (pass->mValid)
        Send(NID_TEXTBOX_VALIDATED, pass);
    return pass;
}

// Skips white space, then a word, then the white space after it. In "ab  cd" caret 0 goes to 4,
// while caret 2, already in the gap, goes past "cd" to 6. Without a further word the result is the
// text's length.
int32_t LTextBox::NextWordStart() const
{
    const String& text = GetText();
    const int32_t length = text.GetLength();
    int32_t i = mCaret;
    while (i < length && IsWhite(text[i]))
        ++i;
    while (i < length && !IsWhite(text[i]))
        ++i;
    while (i < length && IsWhite(text[i]))
        ++i;
    return i;
}

int32_t LTextBox::PreviousWordStart() const
{
    if (mCaret <= 0)
        return 0;
    const String& text = GetText();
    // The search starts at the character left of the caret, so a caret at a word's start finds the
    // word before it: in "ab  cd", 6 goes to 4 and 4 goes to 0.
    int32_t i = mCaret - 1;
    while (i > 0 && IsWhite(text[i]))
        --i;
    while (i > 0 && !IsWhite(text[i]))
        --i;
    // The loop ends either on the white space before the word, and the word starts one further, or
    // on index 0, which may itself be the first letter.
    return IsWhite(text[i]) ? i + 1 : i;
}

// --- Geometry -----------------------------------------------------------------------------------

LLook* LTextBox::LookAt(int index) const { return index < GetLookCount() ? GetLook(index) : nullptr; }

// Measuring uses the normal look's layout whichever look is shown. The result is null when that
// look is absent, which callers check.
LFontText* LTextBox::GetLayoutText() const
{
    LLook* look = LookAt(kLookNormal);
    return look != nullptr ? look->GetLabelText().Get() : nullptr;
}

RectT<float> LTextBox::GetTextRect() const
{
    const LLook* look = LookAt(kLookNormal);
    if (look == nullptr || look->GetDescriptor() == nullptr || !look->GetDescriptor()->HasTextProperties())
        return {};
    const LLookDescriptor::TextProperties& p = look->GetDescriptor()->GetTextProperties();
    const float width = ClampSize(static_cast<float>(GetFrame().width));
    const float height = ClampSize(static_cast<float>(GetFrame().height));
    // Each edge is a fraction of the frame plus a fixed distance: in a frame 200 wide, left 0 and
    // 4 with right 1 and -4 give 4 to 196, a width of 192.
    const float left = p.leftRel * width + p.leftAbs, right = p.rightRel * width + p.rightAbs;
    const float top = p.topRel * height + p.topAbs, bottom = p.bottomRel * height + p.bottomAbs;
    return {left, top, right - left, bottom - top};
}

// The index may equal the length, which gives the place after the last character; indices beyond
// that give an empty rectangle. The position is unscrolled and refers to the first line.
RectT<float> LTextBox::GetCharRect(int32_t index) const
{
    const String& text = GetText();
    if (index < 0 || index > text.GetLength())
        return {};
    const RectT<float> area = GetTextRect();
    LFontText* label = GetLayoutText();
    const RectT<float> line =
        label != nullptr && label->GetLineCount() > 0 ? label->GetLineRect(0) : RectT<float>{};
    // The text before the character is measured in one piece. With the area at 4, a preceding
    // width of 20 and a character measuring 8, the rectangle starts at 24 and is 7 wide.
    const float before = index > 0 ? Measure(text.Left(index), GetFont()).width : 0;
    const RectT<float> character = Measure(text.Mid(index, 1), GetFont());
    return {area.x + line.x + before, area.y + line.y, ClampSize(character.width - 1),
            ClampSize(character.height)};
}

// Both indices are included, and their order does not matter. UpdateLook passes start + length -
// 1, which is -1 for an empty selection at 0 and so gives an empty rectangle.
RectT<float> LTextBox::GetRangeRect(int32_t a, int32_t b) const
{
    const int32_t length = GetText().GetLength();
    if (a < 0 || a > length || b < 0 || b > length)
        return {};
    if (a == b)
        return GetCharRect(a);
    const RectT<float> first = GetCharRect(std::min(a, b));
    const RectT<float> last = GetCharRect(std::max(a, b));
    return {first.x, first.y, last.x + last.width - first.x, first.height};
}

int32_t LTextBox::GetCharIndexAt(const PointT<long>& point) const
{
    const RectT<float> area = GetTextRect();
    const PointT<double> scroll = GetScrollOffset();
    // The point is first held inside the visible text area and then shifted by the scroll offset,
    // because the rectangles it is compared with are unscrolled.
    const float x = std::clamp(static_cast<float>(point.x), area.x, area.x + area.width) +
                    ClampSize(static_cast<float>(scroll.x));
    const float y = std::clamp(static_cast<float>(point.y), area.y, area.y + area.height) +
                    ClampSize(static_cast<float>(scroll.y));
    LFontText* label = GetLayoutText();
    if (label == nullptr)
        return 0;
    int line = 0;
    const float firstBottom = area.y + label->GetLineRect(0).height;
    const float lineHeight = GetFont() != nullptr ? static_cast<float>(GetFont()->GetHeight()) : 0;
    if (y > firstBottom && lineHeight > 0)
        line = std::min(static_cast<int>((y - firstBottom) / lineHeight) + 1, label->GetLineCount() - 1);
    const int32_t count = label->GetLineText(line).GetLength();
    // A binary search, which relies on the characters' left edges rising with the index.
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi)
    {
        const int32_t mid = (lo + hi) / 2;
        // A hit gives the nearer side of the character: for a rectangle at 24 with width 7 the
        // middle is 27.5, so x 26 gives the place before it and x 29 the place after.
        const RectT<float> r = GetCharRect(mid);
        if (x > r.x + r.width)
            lo = mid + 1;
        else if (r.x > x)
            hi = mid - 1;
        else
            return x < r.x + r.width * 0.5f ? mid : mid + 1;
    }
    // Left of every character lo is 0, right of every one the count; in the gap between two
    // characters (widths are measured one less than the advance) it is the place between them.
    return lo;
}

void LTextBox::UpdateCaretRect()
{
    const RectT<float> area = GetTextRect();
    LFontText* label = GetLayoutText();
    const RectT<float> line =
        label != nullptr && label->GetLineCount() > 0 ? label->GetLineRect(0) : RectT<float>{};
    const float before = Measure(GetText().Left(mCaret), GetFont()).width;
    const float height = GetFont() != nullptr ? static_cast<float>(GetFont()->GetHeight()) : 0;
    // The caret stands one pixel left of the character boundary. Its height comes from the font
    // rather than the text, so an empty box has a full-height caret as well.
    mCaretRect = {area.x + line.x + before - 1, area.y + line.y, 1, height};
}

// A text 250 wide in an area of 192 can scroll by 250 - 192 + 3 = 61; one that fits cannot scroll.
double LTextBox::GetHorizontalScrollLimit() const
{
    const double width = GetTextRect().width;
    const double extent = GetClientExtent().x;
    return extent > width ? extent - width + kScrollEndSlack : 0;
}

void LTextBox::ScrollToCaret()
{
    // An unfocused box shows the start of its text.
    if (!HasFocus())
        return;
    const RectT<float> area = GetTextRect();
    const PointT<double> offset = GetScrollOffset();
    double x = offset.x;
    // Scrolls only as far as needed to bring the caret to the nearer edge: with the area from 4 to
    // 196 and a caret at 210, the offset becomes 211 - 196 = 15.
    if (mCaretRect.x < area.x + x)
        x = mCaretRect.x - area.x;
    else if (mCaretRect.x + mCaretRect.width > area.x + area.width + x)
        x = mCaretRect.x + mCaretRect.width - (area.x + area.width);
    // At the text's start the caret lies one pixel left of the area, which asks for an offset of
    // -1; the clamp turns that into 0.
    x = std::clamp(x, 0.0, GetHorizontalScrollLimit());
    if (x != offset.x)
        SetScrollOffset({x, offset.y});
}

void LTextBox::ShowCaret()
{
    mCaretShown = true;
    mNextBlinkTime = Now() + kCaretShownSeconds;
}

// --- Looks --------------------------------------------------------------------------------------

bool LTextBox::IsHot() const { return (GetConditions() & (kHover | kLeftDrag)) != 0; }

void LTextBox::UpdateLook()
{
    // The states are tested in order of rank: disabled first, then the placeholder, then the
    // focused or normal look with or without a selection.
    if (!IsEnabled(true))
    {
        ClearLookRegions();
        SelectLook(kLookDisabled);
        return;
    }
    const bool focused = HasFocus();
    // The placeholder needs an unfocused box, so it gives way as soon as the user enters, before
    // anything is typed.
    if (!focused && GetText().IsEmpty() && !mPlaceholderText.IsEmpty())
    {
        LLook* placeholder = LookAt(kLookPlaceholder);
        if (placeholder == nullptr || placeholder->GetLabelText() == nullptr)
            return;
        const RectT<float> area = GetTextRect();
        const LONG left = std::lround(area.x), top = std::lround(area.y);
        const LONG width = static_cast<LONG>(placeholder->GetLabelText()->GetLineRect(0).width + 0.5f);
        RectRegion region;
        region.AddRect({left, top, left + width, top + static_cast<LONG>(area.height + 0.5f)});
        SetLookRegion(kLookPlaceholder, region);
        CopyLookRegion(kLookPlaceholderBack, kLookPlaceholder);
        SelectLook(kLookPlaceholderBack);
        SetLookOpacity(kLookPlaceholder, 1.0f, false);
        return;
    }
    const int hot = IsHot() ? 1 : 0;
    const int base = (focused ? kLookFocused : kLookNormal) + hot;
    const int selection = kLookSelection + hot;
    // The rectangle is unscrolled; subtracting the scroll offset below puts it where the text is
    // drawn.
    RectT<float> selected = GetRangeRect(mSelectionStart, mSelectionStart + mSelectionLength - 1);
    selected.x -= static_cast<float>(GetScrollOffset().x);
    selected.y -= static_cast<float>(GetScrollOffset().y);
    // Intersect also cuts the rectangle to the text area, so scrolled-out parts do not paint over
    // the border. If nothing of the selection is visible, it counts as not shown.
    const bool showsSelection = focused && mSelectionLength > 0 && LookAt(selection) != nullptr &&
                                RectT<float>::Intersect(selected, selected, GetTextRect());
    if (!showsSelection)
    {
        // An empty region would let the selection look draw everywhere, so none is shown.
        ClearLookRegions();
        SelectLook(base);
        return;
    }
    RectRegion region;
    region.AddRect(RoundedRect(selected));
    SetLookRegion(selection, region);
    CopyLookRegion(base, selection);
    SelectLook(base);
    SetLookOpacity(selection, 1.0f, false);
}

// --- LControl -----------------------------------------------------------------------------------

HRESULT LTextBox::BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor)
{
    // Read before the base class builds from the skin, so that it can be set again below.
    const String text = GetText();
    const HRESULT result = LScrollView::BuildFromSkin(descriptor);
    String label;
    if (GetStringTable() == nullptr || !GetStringTable()->Lookup(L"LABEL", label))
        return result;
    // The skin's LABEL serves as the placeholder, not as the content, so the earlier text is put
    // back with the caret at its start.
    SetText(text, true);
    mPlaceholderText = label;
    LLook* placeholder = LookAt(kLookPlaceholder);
    if (!label.IsEmpty() && placeholder != nullptr)
    {
        placeholder->SetLabelText(label);
        UpdateLook();
    }
    return result;
}

HRESULT LTextBox::Initialize()
{
    const HRESULT result = LScrollView::Initialize();
    if (FAILED(result))
        return result;
    // The caret and the selection are drawn shifted by the scroll offset, and the text has to
    // shift with them.
    SetLabelFollowsScroll(true);
    UpdateCaretRect();
    return 0;
}

HRESULT LTextBox::ProcessRootWindowAquired()
{
    const HRESULT result = LScrollView::ProcessRootWindowAquired();
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    const RCPtr<IStringTable> table = app != nullptr ? app->GetFrameworkStringTable() : nullptr;
    // A context menu that is already present is kept, so the standard edit menu is only a default
    // and is not built twice.
    if (!table || GetContextMenu() != nullptr)
        return result;
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    for (const EditMenuItem& item : kEditMenu)
        menu->InsertItem(menu->GetItemCount(), LookupText(table, item.label), item.notification, true, false);
    SetContextMenuDescriptor(menu);
    return result;
}

PointT<double> LTextBox::SetScrollOffset(const PointT<double>& offset)
{
    // Extending the selection below moves the caret, which scrolls to it and comes back here. The
    // nested call changes nothing and returns the present offset; without this guard the two would
    // call each other.
    if (mScrolling)
        return GetScrollOffset();
    mScrolling = true;
    const PointT<double> result = LScrollView::SetScrollOffset(offset);
    // At either end of the range a running kinetic scroll has nowhere left to go.
    if (IsScrollAnimating(0) && (result.x <= 0 || result.x >= GetHorizontalScrollLimit()))
        StopKineticScroll(0);
    IRootWindow* window = GetRootWindow();
    if ((GetConditions() & kLeftDrag) == 0 || window == nullptr)
    {
        UpdateLook();
    }
    else
    {
        // The content moved under the dragging pointer: the selection follows it.
        const PointT<long> cursor = window->GetCursorPosition();
        // The cursor position is mapped from the top-level control to this box before the
        // character under it is looked up.
        PointT<double> local{static_cast<double>(cursor.x), static_cast<double>(cursor.y)};
        MapPointFrom(GetTopLevelControl().Get(), local);
        ExtendSelectionTo(GetCharIndexAt({std::lround(local.x), std::lround(local.y)}));
    }
    mScrolling = false;
    return result;
}

HRESULT LTextBox::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const uint32_t before = conditions->mOldConditions, after = conditions->mNewConditions;
    const uint32_t changed = before ^ after;
    // A bit counts as risen or fallen only if it changed in this very notification, so conditions
    // that merely persist trigger nothing.
    const auto rose = [&](uint32_t bit) { return (changed & bit) != 0 && (after & bit) != 0; };
    const auto fell = [&](uint32_t bit) { return (changed & bit) != 0 && (before & bit) != 0; };
    const RectT<double> whole{0, 0, GetFrame().width, GetFrame().height};
    if (rose(kHasFocus))
    {
        UpdateLook();
        // ScrollToCaret does nothing without focus, so the caret may have been left outside the
        // view until now.
        ScrollToCaret();
        ShowCaret();
        Invalidate(whole, true);
        // Idle calls drive the blink, and they run only while the box has focus.
        StartIdleProcessing();
    }
    else if (fell(kHasFocus))
    {
        StopIdleProcessing();
        mCaretShown = false;
        SetScrollOffset({0, 0});
        UpdateLook();
        Invalidate(whole, true);
    }
    else if (rose(kHoverOrHighlighted))
    {
        SetCursor(GetNamedCursor(UI_CURSOR_IBEAM));
    }
    else if (fell(kLeftDrag))
    {
        // Letting go of the button ends scrolling on both axes.
        StopKineticScroll(0);
        StopKineticScroll(1);
    }
    if ((changed & (kHoverOrHighlighted | kHasFocus | kEnabled)) != 0 || fell(kLeftDrag))
        UpdateLook();
    return 0;
}

HRESULT LTextBox::OnLeftDownHook(const RCPtr<LMouseButtonParam>& press)
{
    const int32_t index = GetCharIndexAt({press->mPoint.x, press->mPoint.y});
    // With Shift the anchor stays where it was, so the click extends the selection instead of
    // starting anew.
    if ((press->mModifiers & ModifierShift) != 0)
    {
        ExtendSelectionTo(index);
        return 0;
    }
    ClearSelection();
    SetCaret(index, false);
    // A drag that follows extends from here, through OnMouseMoveHook.
    mSelectionAnchor = index;
    return 0;
}

HRESULT LTextBox::OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>& point)
{
    if ((GetConditions() & kLeftDrag) == 0)
        return 0;
    const RectT<float> area = GetTextRect();
    const long left = static_cast<long>(area.x), top = static_cast<long>(area.y);
    const long right = static_cast<long>(area.x + area.width),
               bottom = static_cast<long>(area.y + area.height);
    // A pointer outside the text area counts as being on its edge, so the caret goes to that edge
    // and the view scrolls from there. The max keeps the bounds in order for an area of negative
    // size, as std::clamp requires.
    const PointT<long> held{std::clamp<long>(point->mPoint.x, left, std::max(left, right)),
                            std::clamp<long>(point->mPoint.y, top, std::max(top, bottom))};
    ExtendSelectionTo(GetCharIndexAt(held));
    return 0;
}

HRESULT LTextBox::OnLeftClickHook(const RCPtr<LMouseButtonParam>& release)
{
    // A double click selects a word, and so does a single click with Ctrl.
    if (release->mDoubleClick == 0 && (release->mModifiers & ModifierCtrl) == 0)
        return 0;
    // The word at the caret, without the white space after it.
    ClearSelection();
    // The caret goes to the word's start first, since NextWordStart measures from it and the
    // anchor is taken from it. In "ab  cd" a click at 1 gives start 0 and end 4, which the loop
    // trims to 2.
    SetCaret(PreviousWordStart(), false);
    int32_t end = NextWordStart();
    while (end > 0 && IsWhite(GetText()[end - 1]))
        --end;
    ExtendSelectionTo(end);
    return 0;
}

HRESULT LTextBox::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    const uint32_t code = key->mKey.mCode;
    // A word without a virtual key, and not marked as having none, carries a character to type.
    if ((code & KeyCode::VirtualKeyMask) == 0 && (code & KeyCode::NoKeyBit) == 0)
        return TypeCharacter(static_cast<wchar_t>(code & KeyCode::CharacterMask));
    // The whole word must match, so a listed key with a further modifier does not run the action.
    for (const KeyRow& row : kKeys)
        if (row.code == code)
            return row.action(*this);
    // Releases (and other words that are no press) are taken here; so are the keys of typing.
    if (!KeyCode::IsKeyDown(code) || IsTypingKey(code))
        return 0;
    return 1;
}

HRESULT LTextBox::TypeCharacter(wchar_t c)
{
    // Control characters, such as the one that comes with Backspace, travel on. A printable
    // character that the filter refuses is still consumed, so it cannot set off something else.
    if (c == kTab || !IsPrintable(c))
        return 1;
    if (IsTypeable(c))
        InsertCharacter(c);
    return 0;
}

HRESULT LTextBox::OnIdle()
{
    if (!HasFocus())
        return 0;
    const double now = Now();
    if (now < mNextBlinkTime)
        return 0;
    mCaretShown = !mCaretShown;
    // The next deadline counts from now, not from the missed one, so a late idle call flips the
    // caret once instead of catching up.
    mNextBlinkTime = now + (mCaretShown ? kCaretShownSeconds : kCaretHiddenSeconds);
    Invalidate({0, 0, GetFrame().width, GetFrame().height}, true);
    return 0;
}

HRESULT LTextBox::DrawOverlay(const RCPtr<LRenderer>& renderer)
{
    if (!HasFocus() || !mCaretShown)
        return 0;
    const PointT<double> scroll = GetScrollOffset();
    const float x = mCaretRect.x - static_cast<float>(scroll.x);
    const float y = mCaretRect.y - static_cast<float>(scroll.y);
    const uint32_t under =
        GetColorAt({std::lround(mCaretRect.x), std::lround(mCaretRect.y)}, GetShownLookIndex());
    // The mean of the three colour bytes, without alpha: 0x808080 gives 128 and a white caret,
    // 0xC0C0C0 gives 192 and a black one.
    const uint32_t brightness = ((under >> 16 & 0xFF) + (under >> 8 & 0xFF) + (under & 0xFF)) / 3;
    Color color;
    color.SetARGB(brightness <= kDarkBrightness ? kOpaqueWhite : kOpaqueBlack);
    renderer->DrawLine({x, y}, {x, y + mCaretRect.height}, color, 1.0f);
    return 0;
}

String LTextBox::GetToolTipText() const
{
    return IsLabelTextClipped() ? GetText() : LScrollView::GetToolTipText();
}

// An invalid text keeps the focus in the box. Asking has effects: the validation notifications go
// out, and a handler may rewrite the text.
bool LTextBox::CanLoseFocus() { return Validate()->mValid; }

HRESULT LTextBox::SetFocus(bool forward)
{
    // Setting the focus on a box that already has it validates its text; the outcome does not hold
    // the call back.
    if (HasFocus())
        Validate();
    return LScrollView::SetFocus(forward);
}

// --- Edit commands ------------------------------------------------------------------------------

bool LTextBox::GetPasteText(String& text) const
{
    const RCPtr<IClipboard> clipboard = Clipboard();
    const ConstRCPtr<ClipboardText> held =
        clipboard != nullptr ? ConstRCPtr<ClipboardText>::CastFrom(clipboard->GetData()) : nullptr;
    if (!held)
        return false;
    // Pasted text passes the typing filter: what could not be typed is left out (line breaks of a
    // copied line, the letters in a field of digits).
    text = String();
    const String& pasted = held->GetString();
    for (int i = 0; i < pasted.GetLength(); ++i)
        if (IsTypeable(pasted[i]))
            text.AppendWChar(pasted[i]);
    // If the filter leaves nothing, the clipboard counts as having nothing to paste.
    return !text.IsEmpty();
}

// The selected characters are counted out, as the paste replaces them: 8 characters with 3
// selected take 5 more under a maximum of 10. A longer text is refused whole, not cut.
bool LTextBox::FitsInPlaceOfSelection(const String& text) const
{
    return mMaxLength == 0 || GetText().GetLength() - mSelectionLength + text.GetLength() <= mMaxLength;
}

// Makes the same tests as PerformEdit without changing anything, so that a command can be offered
// only when it applies.
bool LTextBox::CanPerformEdit(int command)
{
    switch (command)
    {
    case kEditDelete:
    case kEditCut:
    case kEditCopy:
        return mSelectionLength > 0;
    case kEditPaste:
    {
        String text;
        return GetPasteText(text) && FitsInPlaceOfSelection(text);
    }
    default:
        return false;
    }
}

HRESULT LTextBox::PerformEdit(int command)
{
    switch (command)
    {
    case kEditCopy:
        return CopySelection() ? 0 : E_FAIL;
    case kEditCut:
        // The text goes only once it is safely on the clipboard.
        if (!CopySelection())
            return E_FAIL;
        DeleteSelection();
        return 0;
    case kEditDelete:
        if (mSelectionLength <= 0)
            return E_FAIL;
        DeleteSelection();
        return 0;
    case kEditPaste:
        return Paste();
    default:
        return E_FAIL;
    }
}

bool LTextBox::CopySelection() const
{
    const RCPtr<IClipboard> clipboard = Clipboard();
    if (mSelectionLength <= 0 || clipboard == nullptr)
        return false;
    // Success means the clipboard took the data, which a cut depends on before it deletes.
    return clipboard->SetData(ClipboardText::Create(GetText().Mid(mSelectionStart, mSelectionLength))) == 0;
}

void LTextBox::DeleteSelection()
{
    // Kept in a local because SetText clears the selection, and with it mSelectionStart, before
    // the caret is placed.
    const int32_t start = mSelectionStart;
    const String text = GetText().Left(start) + GetText().MidFrom(start + mSelectionLength);
    if (SetText(text, false) == 0)
        SetCaret(start, true);
}

HRESULT LTextBox::Paste()
{
    String pasted;
    if (!GetPasteText(pasted) || !FitsInPlaceOfSelection(pasted))
        return E_FAIL;
    const int32_t length = pasted.GetLength();
    if (mSelectionLength <= 0)
    {
        // Kept before SetText, whose notification runs handlers that might move the caret.
        const int32_t caret = mCaret;
        String text = GetText();
        text.Insert(caret, pasted);
        if (SetText(text, false) != 0)
            return E_FAIL;
        SetCaret(caret + length, true);
        return 0;
    }
    const int32_t start = mSelectionStart;
    // One SetText replaces the selection: "abcdef" with "cd" selected and "XYZ" pasted gives
    // "abXYZef", with the caret at 2 + 3 = 5.
    const String text = GetText().Left(start) + pasted + GetText().MidFrom(start + mSelectionLength);
    const HRESULT result = SetText(text, false);
    SetCaret(start + length, true);
    ClearSelection();
    return result;
}

HRESULT LTextBox::QueryMenuItemState(const RCPtr<LMenuDescriptor>&, int, const String& notificationId,
                                     MenuItemState& state)
{
    for (const EditMenuItem& item : kEditMenu)
    {
        if (notificationId != item.notification)
            continue;
        const RCPtr<IClipboard> clipboard = Clipboard();
        // The state is asked for at each query, so it follows the clipboard and the selection.
        // Without a clipboard the edit items are disabled.
        state.mEnabled = clipboard != nullptr && clipboard->IsEditCommandEnabled(item.command);
        return 0;
    }
    // Not one of the edit items, so its state is left for others to decide.
    return 1;
}

} // namespace NB
