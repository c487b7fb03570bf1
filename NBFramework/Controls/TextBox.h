#pragma once
// NB::LTextBox: the single-line text field. The control's own text (drawn as its looks' label text,
// shifted by the scroll offset) is what the user edits; the text box adds a caret, a selection,
// typing through a character filter and a maximum length, keyboard and mouse editing, the four
// clipboard commands (as the edit target of LControl), a placeholder text and a validation pass.
//
// Indexes are UTF-16 code units of the text: 0 <= caret <= length. The selection is a start and a
// length, and an anchor: the end that stays put while keys or the pointer extend the selection.
//
// Validation: "NID_TEXTBOX_VALIDATING" goes to the subscribers with an LTextValidationParams, which
// they may correct or mark invalid; a pass that stays valid applies a corrected text and sends
// "NID_TEXTBOX_VALIDATED". It runs on Enter and whenever the focus is about to leave (CanLoseFocus),
// so an invalid text keeps the focus here.
//
// The skin's "LABEL" of a text box is its placeholder, shown through look 9 while the box is empty
// and unfocused; never its content. Looks: 0 normal, 1 hot, 2 the placeholder's background, 3
// focused, 4 focused and hot, 6 disabled, 9 the placeholder, 10 and 11 the selection while focused
// (not hot, hot). Hot: under the pointer or left-dragged.
//
// Time is the application clock (LFrameworkApp::GetElapsedSeconds): the caret blinks 0.5 s shown,
// 0.3 s hidden, on the window's idle calls while the box has the focus.
//
// A scroll view: the text's measured extent is its client extent, and the text is drawn shifted by
// the scroll offset. While the box has the focus the offset follows the caret, so that the caret of
// a text wider than the box stays in view; losing the focus scrolls back to the start.
//
// Threads: UI thread only; every notification is sent at once on the caller's thread.

#include "NBFramework/Controls/ScrollView.h"

#include <cstdint>

namespace NB
{

// Sent after every change of the text; the payload is the text box.
constexpr wchar_t NID_TEXTBOX_TEXT_CHANGE[] = L"NID_TEXTBOX_TEXT_CHANGE";
// Sent at the start of every validation pass with the pass's LTextValidationParams.
constexpr wchar_t NID_TEXTBOX_VALIDATING[] = L"NID_TEXTBOX_VALIDATING";
// Sent with the same object after "NID_TEXTBOX_VALIDATING" when the pass stayed valid.
constexpr wchar_t NID_TEXTBOX_VALIDATED[] = L"NID_TEXTBOX_VALIDATED";

// One validation pass. Handlers receive it as the const payload of the notification and answer
// through the mutable members.
class LTextValidationParams : public virtual LRefCountedObject
{
public:
    // text and starting text both the given text; valid.
    static RCPtr<LTextValidationParams> Create(const String& text);

    // The text to keep: a handler may put a corrected one here.
    mutable String mText;
    // The text box's text when the pass began.
    String mStartingText;
    // A handler clears it to refuse the text.
    mutable bool mValid = true;

protected:
    LTextValidationParams() = default;
};

class LTextBox : public LScrollView
{
public:
    LTextBox(LControl* parent, const String& name) : LScrollView(parent, name) {}

    // --- Text ---------------------------------------------------------------------------------
    // 0 when the text changed, 1 when equal (then nothing else happens). A change clears the
    // selection, puts the caret at 0 when resetCaret (else keeps it, at most at the new end) and
    // sends "NID_TEXTBOX_TEXT_CHANGE". The maximum length does not cut a text set here.
    virtual HRESULT SetText(const String& text, bool resetCaret);
    HRESULT SetText(const String& text) override { return SetText(text, true); }
    // 0 is no limit. A positive limit below the text's length cuts the text and puts the caret at
    // its end.
    void SetMaxLength(int32_t maximum);
    int32_t GetMaxLength() const { return mMaxLength; }
    // What may be typed or pasted: with accepts, only the filter's characters; without, all but
    // them. An empty filter lets every printable character through.
    void SetCharacterFilter(const String& filter, bool accepts);
    const String& GetCharacterFilter() const { return mCharacterFilter; }
    bool GetFilterAccepts() const { return mFilterAccepts; }
    // Whether typing (or pasting) c is allowed: printable, not Tab, and through the filter.
    bool IsTypeable(wchar_t c) const;
    const String& GetPlaceholderText() const { return mPlaceholderText; }

    // --- Caret and selection --------------------------------------------------------------------
    // E_INVALIDARG outside 0 .. length. Without force, the caret's own position does nothing but
    // settle the anchor (1). Otherwise moves it (1 when it was there already), shows it and restarts
    // the blink. Without a selection the anchor follows the caret.
    HRESULT SetCaret(int32_t position, bool force);
    int32_t GetCaret() const { return mCaret; }
    // first to last inclusive, in either order; (0, -1) selects all, (-1, any) clears; indexes
    // outside the text change nothing.
    void SelectRange(int32_t first, int32_t last);
    // count characters from start (none: an empty selection at start), then the anchor.
    void SetSelection(int32_t start, int32_t count, int32_t anchor);
    // Selects from the anchor to position and moves the caret there; the anchor stays.
    void ExtendSelectionTo(int32_t position);
    void ClearSelection();
    int32_t GetSelectionStart() const { return mSelectionStart; }
    int32_t GetSelectionLength() const { return mSelectionLength; }
    int32_t GetSelectionAnchor() const { return mSelectionAnchor; }
    // Removes count characters at position (nothing unless they all lie in the text) and puts the
    // caret there. True when the text did not change.
    bool DeleteRange(int32_t position, int32_t count);
    // Replaces the selection by c, or inserts c at the caret, unless the box is full; the caret
    // follows c. True when the text did not change.
    bool InsertCharacter(wchar_t c);
    // Runs one validation pass (see above) and gives its object.
    RCPtr<LTextValidationParams> Validate();
    // Ctrl+Right and Ctrl+Left from the caret.
    int32_t NextWordStart() const;
    int32_t PreviousWordStart() const;

    // --- Geometry (control coordinates before scrolling, unless stated) -------------------------
    // Look 0's text area; empty without text properties.
    RectT<float> GetTextRect() const;
    // The character at index (at the length: the place after the last); empty outside 0 .. length.
    RectT<float> GetCharRect(int32_t index) const;
    // From the left edge of the smaller index's character to the right edge of the larger's.
    RectT<float> GetRangeRect(int32_t a, int32_t b) const;
    // The caret position nearest the point (control coordinates, as the pointer sees them).
    int32_t GetCharIndexAt(const PointT<long>& point) const;
    RectT<float> GetCaretRect() const { return mCaretRect; }
    bool IsCaretShown() const { return mCaretShown; }
    // Shows the looks of the current state (disabled, placeholder, focus, hot, selection).
    void UpdateLook();

    // --- LScrollView and LControl ---------------------------------------------------------------
    // Keeps the remembered text: the skin's "LABEL" becomes the placeholder.
    HRESULT BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor) override;
    HRESULT Initialize() override;
    // Installs the Cut, Copy, Paste, Delete context menu from the "Framework" string table.
    HRESULT ProcessRootWindowAquired() override;
    PointT<double> SetScrollOffset(const PointT<double>& offset) override;
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    HRESULT OnLeftDownHook(const RCPtr<LMouseButtonParam>& press) override;
    HRESULT OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>& point) override;
    HRESULT OnLeftClickHook(const RCPtr<LMouseButtonParam>& release) override;
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    HRESULT OnIdle() override;
    HRESULT DrawOverlay(const RCPtr<LRenderer>& renderer) override;
    // The text itself while it does not fit, else the tool tip of the skin.
    String GetToolTipText() const override;
    // Validates; an invalid text keeps the focus.
    bool CanLoseFocus() override;
    // A focused box validates first (the result is not used).
    HRESULT SetFocus(bool forward) override;
    bool SupportsEditing() const override { return true; }
    bool CanPerformEdit(int command) override;
    HRESULT PerformEdit(int command) override;
    HRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, int index, const String& notificationId,
                               MenuItemState& state) override;

private:
    // Types c for a character key event: 0 handled, 1 to travel on.
    HRESULT TypeCharacter(wchar_t c);
    // The clipboard's text with what may not be typed left out; false without text on the clipboard.
    bool GetPasteText(String& text) const;
    // Whether text fits in place of the selection.
    bool FitsInPlaceOfSelection(const String& text) const;
    HRESULT Paste();
    // Copies the selection to the clipboard; false without a selection.
    bool CopySelection() const;
    void DeleteSelection();
    void UpdateCaretRect();
    void ShowCaret();
    // The largest horizontal offset: the text's extent past the text area, with room for the caret
    // after the last character.
    double GetHorizontalScrollLimit() const;
    // While focused, scrolls the least that brings the caret into the text area.
    void ScrollToCaret();
    // The look at index; null when the look list has none there.
    LLook* LookAt(int index) const;
    // Look 0's label text (its lines), null without one.
    LFontText* GetLayoutText() const;
    bool IsHot() const;

    String mCharacterFilter;
    bool mFilterAccepts = true;
    String mPlaceholderText;
    int32_t mCaret = 0;
    int32_t mSelectionStart = 0;
    int32_t mSelectionLength = 0;
    int32_t mSelectionAnchor = 0;
    int32_t mMaxLength = 0;
    RectT<float> mCaretRect;
    bool mScrolling = false;
    bool mCaretShown = true;
    // Application seconds at which the caret's blink phase flips next.
    double mNextBlinkTime = 0;
};

} // namespace NB
