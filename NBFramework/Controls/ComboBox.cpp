/*
 * Joins a box showing a text, an optional text box and a popup list into one control that keeps
 * the chosen index and the shown text together. Initialize finds the list, binds the handlers and
 * picks the first item shown; OnInitialized then floats the list and fills in size limits the skin
 * left open. A press or key leads to ShowDropDown, which places the list by the room around the
 * box, and an activated item comes back through SetSelectedIndex. That method is the one that
 * announces a changed selection. The list's own selection may differ from the chosen index while
 * it is open, as it follows the text and the pointer.
 */
#include "NBFramework/Controls/ComboBox.h"

#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/TextBox.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace NB
{
namespace
{

constexpr wchar_t kListBoxName[] = L"listBox";
constexpr wchar_t kTextBoxName[] = L"textBox";

// The key words the box answers: a press of the virtual key without modifiers.
constexpr uint32_t KeyPress(uint32_t virtualKey)
{
    // The result is compared whole with a key's code, so a press that carries any further bits
    // does not match.
    return KeyCode::KeyDownBit | (virtualKey << KeyCode::VirtualKeyShift);
}
constexpr uint32_t kEnterKey = KeyPress(0x0D);
constexpr uint32_t kEscapeKey = KeyPress(0x1B);
constexpr uint32_t kDownKey = KeyPress(0x28);

// True just for the change in which the bit goes from clear to set; a bit that stays set while
// others change does not count again.
bool Rose(const LConditionsParam& conditions, uint32_t bit)
{
    return (conditions.mNewConditions & bit) != 0 && (conditions.mOldConditions & bit) == 0;
}

} // namespace

RCPtr<LListBox> LComboBox::GetListBox() const
{
    return RCPtr<LListBox>::CastFrom(GetSubControl(kListBoxName));
}

RCPtr<LTextBox> LComboBox::GetTextBox() const
{
    return RCPtr<LTextBox>::CastFrom(GetSubControl(kTextBoxName));
}

// --- Creation ------------------------------------------------------------------------------------

HRESULT LComboBox::ApplyCreateParams()
{
    const HRESULT result = LDropDownControl::ApplyCreateParams();
    // Reset first, so a descriptor without the parameter starts with item 0. Text that is no
    // number also gives 0, as wcstol returns that; a negative number makes Initialize select
    // nothing.
    mInitialSelectedIndex = 0;
    const RCPtr<LControlDescriptor> descriptor = GetDescriptor();
    const ConstRCPtr<LStringTable> params = descriptor ? descriptor->GetCreateParams() : nullptr;
    String value;
    if (params && params->Lookup(L"INITIAL_SELECTED_INDEX", value))
        mInitialSelectedIndex = static_cast<int32_t>(std::wcstol(value.GetData(), nullptr, 10));
    return result;
}

HRESULT LComboBox::Initialize()
{
    if (FAILED(LDropDownControl::Initialize()))
        return E_FAIL;
    // Kept as a member for the later methods, which test it for null because
    // ReleaseInternalReferences lets go of it. A box without a list fails to initialize, while one
    // without a text box works.
    mListBox = GetListBox();
    if (!mListBox)
        return E_FAIL;
    HandlerMap& handlers = GetHandlerMap();
    using Handler = HandlerMap::HandlerFunction;
    const RCPtr<LNotificationDistributor> list(mListBox.Get());
    handlers.AddHandler(static_cast<Handler>(&LComboBox::OnListVisibilityChange), list,
                        NID_VISIBLITY_CONDITION_CHANGE);
    handlers.AddHandler(static_cast<Handler>(&LComboBox::OnListItemActivated), list, NID_ITEM_ACTIVATED);
    if (const RCPtr<LTextBox> textBox = GetTextBox())
    {
        const RCPtr<LNotificationDistributor> text(textBox.Get());
        handlers.AddHandler(static_cast<Handler>(&LComboBox::OnTextBoxPassOn), text, NID_TEXTBOX_VALIDATING);
        handlers.AddHandler(static_cast<Handler>(&LComboBox::OnTextBoxValidated), text,
                            NID_TEXTBOX_VALIDATED);
        handlers.AddHandler(static_cast<Handler>(&LComboBox::OnTextBoxPassOn), text, NID_TEXTBOX_TEXT_CHANGE);
        handlers.AddHandler(static_cast<Handler>(&LComboBox::OnTextBoxFocusChange), text,
                            NID_HAS_FOCUS_CONDITION_CHANGE);
    }
    mListBox->SetSelectOnHover(true);
    mListBox->SetVisible(false);
    if (const RCPtr<LStringTable>& table = GetStringTable())
    {
        mListBox->LoadItemsFromStringTable(table);
        const int32_t index = mInitialSelectedIndex;
        // The box starts showing its item; nobody has chosen anything yet, so nothing is sent.
        if (index >= 0 && index < static_cast<int32_t>(mListBox->GetItemCount()) &&
            SUCCEEDED(mListBox->SelectRange(index, -1, true)))
        {
            // The base class's SetText is named on purpose: the box's own would look the text up
            // and go through SetSelectedIndex, which sends a selection change.
            LControl::SetText(mListBox->GetItemText(index));
            mSelectedIndex = index;
        }
    }
    return 0;
}

HRESULT LComboBox::OnInitialized()
{
    if (!mListBox)
        return E_FAIL;
    mListBox->SetVisible(false);
    FloatPopup(*mListBox);
    const RCPtr<LControlDescriptor> descriptor = mListBox->GetDescriptor();
    if (!descriptor || !descriptor->GetLayout())
        return 0;
    const LLayoutDescriptor& skin = *descriptor->GetLayout();
    const LLayoutDescriptor& working = *mListBox->GetLayout();
    // An absolute limit of 0 in the skin stands for none given. The skin is asked rather than the
    // working layout, which these calls change.
    if (skin.GetMinSize(0).absolute == 0 || skin.GetMaxSize(0).absolute == 0)
    {
        LLayoutDescriptor::SizeLimitSpec minimum = working.GetMinSize(0);
        // Without a minimum width from the skin, the list is at least as wide as the box, in whole
        // units: a box 120.7 wide gives 120.
        if (skin.GetMinSize(0).absolute == 0)
            minimum.absolute = std::trunc(GetFrame().width);
        mListBox->SetAxisSizeLimits(0, minimum, working.GetMaxSize(0));
    }
    if (skin.GetMinSize(1).absolute == 0 || skin.GetMaxSize(1).absolute == 0)
    {
        LLayoutDescriptor::SizeLimitSpec minimum = working.GetMinSize(1);
        if (skin.GetMinSize(1).absolute == 0)
        {
            minimum = {};
            // Without a minimum height from the skin, the list keeps room for at least one item.
            minimum.absolute = mListBox->GetItemHeight();
        }
        mListBox->SetAxisSizeLimits(1, minimum, working.GetMaxSize(1));
    }
    if (mListBox->GetLayout()->GetMaxSize(1).absolute > 0)
        mListBox->SnapSizeToItemRows();
    return 0;
}

HRESULT LComboBox::ReleaseInternalReferences()
{
    mListBox.Reset();
    return LDropDownControl::ReleaseInternalReferences();
}

// --- Items and selection -------------------------------------------------------------------------

HRESULT LComboBox::SetItemCount(int32_t count)
{
    if (!mListBox)
        return E_FAIL;
    // The list counts unsigned: a negative count would ask it for some four thousand million entries.
    if (count < 0)
        return E_INVALIDARG;
    const HRESULT result = mListBox->SetItemCount(static_cast<uint32_t>(count));
    // The chosen item has gone when the list shrinks to its index or below: with item 4 chosen, a
    // count of 4 clears the selection and a count of 5 keeps it.
    if (mSelectedIndex >= count)
        SetSelectedIndex(-1);
    // Showing it again places the open list anew, since its height and direction depend on the
    // item count. This also sends NID_DROPDOWN_OPENING once more.
    if (IsDropDownShown())
        ShowDropDown(true);
    return result;
}

int32_t LComboBox::SetSelectedIndex(int32_t index)
{
    if (!mListBox)
    {
        mSelectedIndex = -1;
        return -1;
    }
    // Clearing the selection leaves the shown text alone and sends nothing. SetText relies on this
    // to keep a text that matches no item.
    if (index < 0)
    {
        mSelectedIndex = -1;
        mListBox->DeselectAll();
        return -1;
    }
    const HRESULT selected = mListBox->SelectRange(index, index, true);
    // SelectRange answers with the selected index, or a negative value on failure. The comparison
    // has to come before mSelectedIndex is overwritten.
    const bool changed = selected != mSelectedIndex;
    mSelectedIndex = selected < 0 ? -1 : static_cast<int32_t>(selected);
    if (selected < 0)
        return -1;
    const String text = mListBox->GetItemText(index);
    ApplyText(text, true);
    if (const RCPtr<LTextBox> textBox = GetTextBox())
        textBox->SetText(text);
    // Sent last, when index, label and text box already agree. Choosing the same item again
    // rewrites the text but sends nothing.
    if (changed)
        Send(NID_SELECTION_CHANGE);
    return mSelectedIndex;
}

HRESULT LComboBox::SetText(const String& text)
{
    // When ApplyText reports no change, the selection stays as it is and the answer is 1.
    if (!ApplyText(text, true))
        return 1;
    // A match makes its item the selection, with a notification if the index moved; a negative
    // result clears the selection and leaves the new text showing.
    SetSelectedIndex(mListBox ? mListBox->FindItemByText(text, false) : -1);
    return 0;
}

// --- Opening and placing the list ----------------------------------------------------------------

bool LComboBox::IsDropDownShown()
{
    // A visible list with no width or height counts as closed, since the user sees nothing of it.
    if (!mListBox || !mListBox->IsVisible())
        return false;
    const RectT<double> frame = mListBox->GetFrame();
    return frame.width > 0 && frame.height > 0;
}

HRESULT LComboBox::ShowDropDown(bool show)
{
    if (!mListBox)
        return E_FAIL;
    // A reference of its own keeps the list alive to the end of the call, even if a handler of the
    // opening notification makes the box release its member.
    const RCPtr<LListBox> list = mListBox;
    if (!show)
    {
        list->SetVisible(false);
        return 0;
    }
    // A box without a parent has nowhere to measure from: the list shows where the skin put it.
    if (GetParent() != nullptr)
    {
        // Goes out before PlaceList reads the item count, so a handler can still fill the list and
        // have it sized for the new items.
        Send(NID_DROPDOWN_OPENING);
        PlaceList(*list);
        SelectItemOfText(*list);
    }
    list->SetVisible(true);
    // The press that opened the list goes on in it: moving with the button held selects under the
    // pointer, and the release chooses.
    if (list->IsSelectOnHover() && (GetConditions() & kLeftDown) != 0)
    {
        const RectT<double> frame = list->GetFrame();
        // The stored press is relative to the box, as is the list's frame. A press at (50, 10)
        // with the list at (0, 24) becomes (50, -14), which is above the list's first row.
        const PointT<long> press = PointT<double>{mPressPoint.x - frame.x, mPressPoint.y - frame.y}.ToLong();
        list->OnCaptureStart(kMouseButtonLeft, press.x, press.y);
    }
    list->SetFocus(true);
    return 0;
}

void LComboBox::PlaceList(LListBox& list)
{
    const double top = GetRectInRoot().y;
    const double height = GetFrame().height;
    IRootWindow* window = GetRootWindow();
    const double clientHeight = window != nullptr ? static_cast<double>(window->GetScreenRect().height) : 0.0;
    const double content = static_cast<double>(list.GetItemHeight() * list.GetItemCount());
    // Room between the box and the window's edges, less a margin on either side. Leaving the
    // margin aside, a box at 500 and 24 high in a window of 600 has 76 below and 500 above.
    const double below = clientHeight - (top + height) - kScreenMargin;
    const double above = top - kScreenMargin;

    const RCPtr<LControlDescriptor> descriptor = list.GetDescriptor();
    // Read from the skin's descriptor, because the working maximum is overwritten at the end of
    // each placement.
    const double skinMaximum =
        descriptor && descriptor->GetLayout() ? descriptor->GetLayout()->GetMaxSize(1).absolute : 0.0;
    const LLayoutDescriptor& working = *list.GetLayout();
    // Opens downwards if all items fit there or if there is at least as much room as above. With
    // 76 below and 500 above, ten items of 20 need 200, so the list goes up.
    bool downwards = below >= content || below >= above;
    // With a skin limit of 150, 76 below and 500 above send the list up. If neither side has 150,
    // the choice made above stands.
    if (working.GetMaxSize(1).absolute != 0 && skinMaximum > 0)
    {
        // A list with a height limit of its own opens where that height fits, if anywhere.
        if (below >= skinMaximum)
            downwards = true;
        else if (above >= skinMaximum)
            downwards = false;
    }
    const double available = downwards ? below : above;

    LLayoutDescriptor::SizeLimitSpec maximum = working.GetMaxSize(1);
    if (skinMaximum > 0)
        maximum.absolute = std::min(available, skinMaximum);
    else
        maximum.absolute = content > available ? available : 0;
    // Without a skin limit, content of 200 in a space of 500 leaves the maximum at 0, which is no
    // limit, while content of 800 is capped at 500. A skin limit is cut down to the space when
    // that is smaller.
    list.SetAxisSizeLimits(1, working.GetMinSize(1), maximum);

    LLayoutDescriptor::PositionSpec position;
    position.kind = LLayoutDescriptor::kPositionParent;
    // Downwards, the list's top edge sits on the box's bottom edge; upwards, its bottom edge sits
    // on the box's top edge.
    position.anchor = downwards ? 0.0f : 1.0f;
    position.relative = downwards ? 1.0f : 0.0f;
    LLayoutDescriptor::SizeSpec size = list.GetLayout()->GetSize(1);
    size.absolute = std::min(content, available);
    list.SetAxisPlacement(1, position, size);
    // Comes last, because it works from the limits and size just set.
    list.SnapSizeToItemRows();
}

void LComboBox::SelectItemOfText(LListBox& list)
{
    const String text = GetText();
    bool found = false;
    // From the last to the first, so that the first of equal texts ends selected.
    for (int i = static_cast<int>(list.GetItemCount()) - 1; i >= 0; --i)
    {
        if (list.GetItemText(i) != text)
            continue;
        // Only the list's own selection moves here; mSelectedIndex stays, so opening the list and
        // closing it again chooses nothing. With items a, b, a and the text a, item 2 is selected
        // first and then item 0, which stays.
        list.SelectRange(i, -1, true);
        list.EnsureItemVisible(i);
        found = true;
    }
    if (found)
        return;
    // No item has the text, so the list starts from its first item.
    list.SelectRange(0, -1, true);
    list.EnsureItemVisible(0);
}

void LComboBox::HideList()
{
    // Asks for plain visibility and not IsDropDownShown, so that a visible list without a size is
    // hidden as well.
    if (mListBox && mListBox->IsVisible())
        mListBox->SetVisible(false);
}

// --- Looks, pointer and keys ---------------------------------------------------------------------

int LComboBox::ChooseLook()
{
    // The order ranks the states: disabled wins over the rest, an open list wins over focus, and
    // hovering picks the variant within each.
    if (!IsEnabled(true))
        return kDisabledLook;
    const bool hovered = IsHovered();
    if (IsDropDownShown())
        return hovered ? kOpenHoveredLook : kOpenLook;
    const bool focused = HasFocus() || ContainsFocus();
    if (hovered)
        return focused ? kHoveredFocusedLook : kHoveredLook;
    return focused ? kFocusedLook : kNormalLook;
}

HRESULT LComboBox::UpdateLook()
{
    SelectLook(ChooseLook());
    return 0;
}

HRESULT LComboBox::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    // Kept before the press opens the list, so that the list takes over this press and not the one
    // before it. The position is the press in the parent's content coordinates.
    if (conditions != nullptr && Rose(*conditions, kLeftDown))
    {
        // For a box at (80, 35), a press at (130, 45) is kept as (50, 10), the form ShowDropDown
        // subtracts the list's frame from.
        const RectT<double> frame = GetFrame();
        mPressPoint = {conditions->mPosition.x - frame.x, conditions->mPosition.y - frame.y};
    }
    LDropDownControl::OnConditionsChanged(conditions);
    // Runs after the base class has handled the change, so a list opened or closed by it is
    // already counted in the look.
    UpdateLook();
    return 0;
}

// Answers 0 for a key it used and 1 for one it leaves. Enter and Down open a closed list; with the
// list open they are left alone.
HRESULT LComboBox::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (key == nullptr)
        return 1;
    const uint32_t code = key->mKey.mCode;
    const bool shown = IsDropDownShown();
    if (!shown && (code == kDownKey || code == kEnterKey))
    {
        ShowDropDown(true);
        return 0;
    }
    if (shown && code == kEscapeKey)
    {
        HideList();
        return 0;
    }
    return 1;
}

HRESULT LComboBox::BubbleKey(const RCPtr<LKeyParam>& key)
{
    // The open list holds the focus, so Escape is caught on this path too. Any other key, or
    // Escape with the list closed, goes on to the base class.
    if (key != nullptr && key->mKey.mCode == kEscapeKey && IsDropDownShown())
    {
        HideList();
        return 0;
    }
    return LDropDownControl::BubbleKey(key);
}

String LComboBox::GetToolTipText() const
{
    // A text too long for the label appears in full as the tool tip; otherwise the tip is the base
    // class's.
    return IsLabelTextClipped() ? GetText() : LDropDownControl::GetToolTipText();
}

// --- The list's and the text box's notifications -------------------------------------------------

HRESULT LComboBox::OnListVisibilityChange(const RCPtr<LNotificationDistributor>&,
                                          const ConstRCPtr<LNotification>&)
{
    // The list can be hidden without a condition of the box changing, so the open looks are
    // dropped from here.
    UpdateLook();
    return 0;
}

HRESULT LComboBox::OnListItemActivated(const RCPtr<LNotificationDistributor>&,
                                       const ConstRCPtr<LNotification>&)
{
    const int32_t current = mListBox ? mListBox->GetEndIndex() : -1;
    // An end index past the items, or none at all, clears the selection instead of choosing. Being
    // activated also closes nothing here; the method only takes over the index.
    SetSelectedIndex(mListBox && current < static_cast<int32_t>(mListBox->GetItemCount()) ? current : -1);
    return 1;
}

HRESULT LComboBox::OnTextBoxPassOn(const RCPtr<LNotificationDistributor>&,
                                   const ConstRCPtr<LNotification>& notification)
{
    // Sent on under the same name and with the same payload, so owners can listen to the box
    // without knowing its text box.
    Send(notification->GetID(), notification->GetParam());
    return 0;
}

HRESULT LComboBox::OnTextBoxValidated(const RCPtr<LNotificationDistributor>&,
                                      const ConstRCPtr<LNotification>& notification)
{
    const auto* pass = dynamic_cast<const LTextValidationParams*>(notification->GetParam().Get());
    if (pass != nullptr && mListBox)
        SetSelectedIndex(mListBox->SelectNextItemByText(pass->mText, -1, false));
    Send(NID_TEXTBOX_VALIDATED, notification->GetParam());
    return 0;
}

HRESULT LComboBox::OnTextBoxFocusChange(const RCPtr<LNotificationDistributor>&,
                                        const ConstRCPtr<LNotification>& notification)
{
    const auto* conditions = dynamic_cast<const LConditionsParam*>(notification->GetParam().Get());
    // Only gaining the focus closes the list. ShowDropDown moves the focus from the text box to
    // the list, and that loss must not close what was just opened.
    if (conditions != nullptr && Rose(*conditions, kHasFocus))
        HideList();
    return 0;
}

} // namespace NB
