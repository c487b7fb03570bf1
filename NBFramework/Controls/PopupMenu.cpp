/*
 * Shows a menu descriptor as rows of a checked list box, with submenus as child popups of the same
 * kind, and sends the picked item's notification to an owner. A descriptor is cloned or, in a
 * submenu, shared with the parent popup; shortcut texts are filled in, then RebuildRows creates
 * and measures the rows. Becoming visible refreshes the item states through the updater. Selection
 * changes start a delay that OnIdle turns into opening or closing a submenu, while keys, clicks
 * and activation open one at once. Closing climbs to the top popup, which takes its submenus down
 * and has itself removed later; the flags for opening, closing and closing a submenu keep the
 * focus changes this causes from closing the menu again.
 */
#include "NBFramework/Controls/PopupMenu.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/FontText.h"
#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/PopupPlacement.h"
#include "NBFramework/Notification/Notification.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/System/GlobalHotKeyManager.h"
#include "NBFramework/System/ShortcutText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NB
{
namespace
{

// Key words a popup handles itself; compared whole, so a key held with a modifier does not match.
constexpr uint32_t kKeyLeft = 0x20250000;
constexpr uint32_t kKeyRight = 0x20270000;
constexpr uint32_t kKeyEscape = 0x201B0000;
constexpr uint32_t kKeyEnter = 0x200D0000;

constexpr wchar_t kCheckBoxName[] = L"checkBox";
constexpr wchar_t kShortcutLabelName[] = L"hotKeyLabel";
// Between the check box and the item's text.
constexpr int32_t kCheckBoxGap = 20;

// Answers 0 without an application, so the submenu delay then measures no time and does not run
// out.
uint32_t Now()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetMilliseconds() : 0;
}

// The width text takes in font, measured as label text is.
double TextWidth(const String& text, const ConstRCPtr<LFont>& font)
{
    // An item without a shortcut measures 0 here and adds nothing to its row's width.
    if (text.IsEmpty() || !font)
        return 0;
    const RectT<float> line = LFontText::Create(text, font)->GetLineRect(0);
    // The right edge of the line rather than its width, so that an offset at its start is counted
    // too.
    return line.x + line.width;
}

// The shortcut tables a popup consults, in the order owner, window, application; any may be null.
struct ShortcutTables
{
    // The owner's table is held by value because it is loaded afresh from the owner's string table
    // for one lookup run. The other two are borrowed from their managers and are used no longer
    // than that run.
    KeyCodeTable owner;
    bool hasOwner = false;
    const KeyCodeTable* window = nullptr;
    const KeyCodeTable* application = nullptr;

    // The first key of the first table that has the command; the no-key word without one.
    uint32_t FindKey(const wchar_t* command) const
    {
        if (command == nullptr)
            return KeyCode::NoKeyBit;
        // The search ends at the first table that knows the command, even when a later one binds
        // another key: a command bound to F5 by the owner and to F6 by the application shows F5.
        for (const KeyCodeTable* table : {hasOwner ? &owner : nullptr, window, application})
            if (table != nullptr && table->HasCommand(command))
                return table->FindFirstKey(command).mCode;
        return KeyCode::NoKeyBit;
    }
};

// Fills the whole tree below menu, submenus included. An item that opens a submenu gets no
// shortcut text of its own, and a text that is already there is kept, so a second run changes just
// the items whose text is still empty.
void FillShortcutTexts(LMenuDescriptor& menu, const ShortcutTables& tables)
{
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        LMenuItemDescriptor& item = *menu.GetItemAt(i);
        if (item.GetItemCount() > 0)
        {
            FillShortcutTexts(item, tables);
            continue;
        }
        if (item.mSeparator || !item.mShortcutText.IsEmpty())
            continue;
        const uint32_t key = tables.FindKey(InternNotificationName(item.mNotificationID.GetData()));
        // Without a key the text stays empty, which leaves the item open to a later run, for
        // example after SetNotificationTarget has changed the owner.
        item.mShortcutText = (key & KeyCode::NoKeyBit) != 0 ? String() : FormatShortcutText(key);
    }
}

// The right and bottom edges are outside: in a row 20 high, y = 0 is inside and y = 20 belongs to
// the next row, so two adjacent rows never both contain the pointer.
bool IsInside(const PointT<double>& point, const RectT<double>& rect)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
           point.y < rect.y + rect.height;
}

} // namespace

// --- LMenuListBoxItem ------------------------------------------------------------------------

bool LMenuListBoxItem::SelectLookWithCheckBox(int look, bool exclusive)
{
    LCheckedListBoxItem::SelectLookWithCheckBox(look, exclusive);
    // True whatever the base answered.
    return true;
}

// --- The menu shown ----------------------------------------------------------------------------

HRESULT LPopupMenu::SetDescriptor(const RCPtr<LMenuDescriptor>& menu)
{
    // A null menu changes nothing: the rows and an open submenu stay.
    if (!menu)
        return E_INVALIDARG;
    // An open submenu shows an item of the old descriptor, so it goes before the descriptor is
    // replaced.
    CloseSubmenu();
    // The popup keeps a clone because it writes shortcut texts and item states into its
    // descriptor, and those belong to this popup rather than to the caller's object.
    mDescriptor = menu->Clone();
    // The result is ignored on purpose of the rows: without an owner the shortcut texts are simply
    // left as they are and the menu is still built.
    UpdateShortcutTexts(mDescriptor);
    return RebuildRows();
}

// The target can be set once; a second call answers E_FAIL and keeps the first. From then on
// FindOwner prefers it to the parent controls, so picks go to the queue's posting receiver.
HRESULT LPopupMenu::SetNotificationTarget(const RCPtr<LNotificationQueue>& queue)
{
    if (!queue)
        return E_INVALIDARG;
    if (mTarget)
        return E_FAIL;
    mTarget = RCPtr<LNotificationReceiver>(queue->GetPostingReceiver().Get());
    if (mDescriptor)
    {
        // A new owner means other shortcut tables. Texts found earlier stay, since just the empty
        // ones are looked up, and the rows are rebuilt because longer shortcuts need more width.
        UpdateShortcutTexts(mDescriptor);
        RebuildRows();
    }
    return 0;
}

// Makes this popup show the submenu of the parent popup's item. The item itself becomes the
// descriptor, not a clone, so a check mark set in the submenu is still there when the submenu is
// closed and opened again.
HRESULT LPopupMenu::ShowParentItem(int32_t index)
{
    LPopupMenu* parent = ParentPopup();
    LMenuItemDescriptor* item = parent != nullptr ? parent->ItemAt(index) : nullptr;
    if (item == nullptr || item->GetItemCount() == 0)
        return E_INVALIDARG;
    CloseSubmenu();
    mDescriptor = RCPtr<LMenuDescriptor>(item);
    UpdateShortcutTexts(mDescriptor);
    return RebuildRows();
}

// Answers 1 when there is no string table; Initialize passes that on as its own result.
HRESULT LPopupMenu::LoadFromStringTable()
{
    const RCPtr<LStringTable>& table = GetStringTable();
    if (!table)
        return 1;
    return SetDescriptor(LMenuDescriptor::BuildFromStringTable(table->GetEntries()));
}

// Builds the rows from the descriptor. The order matters: the row controls must exist before one
// can be measured, the separators must be counted before the height is known, and the widest row
// must be found before the width is set.
HRESULT LPopupMenu::RebuildRows()
{
    if (!mDescriptor)
        return 0;
    const int32_t count = mDescriptor->GetItemCount();
    SetItemCount(static_cast<uint32_t>(count));
    const RCPtr<LListBoxItem> last = GetItemControl(GetRowCount() - 1);
    // Without a row control there is nothing to measure with, so the popup keeps its size.
    if (!last)
        return 1;
    // A negative padding means not measured yet. It is measured once and kept until
    // ApplySizeLimits resets it.
    if (mRowPadding < 0)
        MeasureRowPadding(*last);
    MeasureSeparatorHeight(*last);

    mSeparatorCount = 0;
    SetContentWidth(0);
    int32_t widest = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const RCPtr<LMenuItemDescriptor>& item = mDescriptor->GetItemAt(i);
        SetItemRecord(static_cast<uint32_t>(i), RCPtr<LTaggableObject>(item.Get()), 0.0,
                      item->GetItemCount() > 0, item->mSeparator);
        SetItemChecked(static_cast<uint32_t>(i), item->mChecked);
        SetItemSeparator(static_cast<uint32_t>(i), item->mSeparator);
        if (item->mSeparator)
            ++mSeparatorCount;
        if (const RCPtr<LListBoxItem> row = GetItemControl(GetRowOfItem(i)))
            row->UpdateLayout();
        widest = std::max(widest, GetRequiredRowWidth(i));
    }
    // Room for the scroll bar comes on top of the widest row, so that the bar does not cover the
    // shortcuts.
    SetClientWidth(GetScrollBarSize().x + widest);
    // The rows' heights are known only now that the separators are counted.
    SetClientHeight(GetContentHeight());
    RefreshItemControls(0);
    return 0;
}

// --- Item states and shortcut texts ---------------------------------------------------------------

void LPopupMenu::UpdateItemStates()
{
    // Runs when the popup becomes visible, so the owner's updater decides about enabling and check
    // marks at the moment the menu is shown. Without an updater the descriptor's own states stand.
    const RCPtr<LMenuItemUpdater> updater = GetMenuItemUpdater();
    if (!updater || !mDescriptor)
        return;
    // The menu opens with no row selected, whatever was selected when it was last shown.
    DeselectAll();
    for (int32_t i = mDescriptor->GetItemCount() - 1; i >= 0; --i)
    {
        const LMenuItemDescriptor& item = *mDescriptor->GetItemAt(i);
        // The updater is asked about commands alone; separators and items that open a submenu keep
        // their state.
        if (item.GetItemCount() > 0 || item.mSeparator)
            continue;
        MenuItemState state;
        // The query starts from the item's present state, so an updater that leaves it untouched
        // makes SetItemState answer 1 and no row is redrawn.
        mDescriptor->GetItemState(i, state);
        updater->QueryMenuItemState(mDescriptor, i, item.mNotificationID, state);
        SetItemState(i, state);
    }
}

// Answers 0 when something differed, 1 when the state was already so, and E_INVALIDARG for an
// index without an item. The descriptor is changed first, because the row controls are filled from
// it.
HRESULT LPopupMenu::SetItemState(int32_t index, const MenuItemState& state)
{
    LMenuItemDescriptor* item = ItemAt(index);
    if (item == nullptr)
        return E_INVALIDARG;
    if (item->mEnabled == state.mEnabled && item->mChecked == state.mChecked && item->mText == state.mText)
        return 1;
    // A separator takes neither enabling nor a check mark, and an item with a submenu takes no
    // check mark.
    if (!item->mSeparator)
    {
        item->mEnabled = state.mEnabled;
        if (item->GetItemCount() == 0)
        {
            item->mChecked = state.mChecked;
            SetItemChecked(static_cast<uint32_t>(index), state.mChecked);
        }
    }
    if (item->mText != state.mText)
    {
        item->mText = state.mText;
        // Another text may change the widest row, so the whole popup is measured again rather than
        // this one row.
        RebuildRows();
    }
    // UpdateItemControl needs somewhere to report the row; the value is not used here.
    int32_t row = -1;
    UpdateItemControl(index, row);
    return 0;
}

// The first updater found is kept. An owner that is not a control, such as a queue's posting
// receiver, supplies none, and the search is made again at the next call.
RCPtr<LMenuItemUpdater> LPopupMenu::GetMenuItemUpdater()
{
    if (mMenuItemUpdater)
        return mMenuItemUpdater;
    const RCPtr<LNotificationReceiver> owner = FindOwner();
    // The qualified call reads LControl's own answer even when the owner's class overrides the
    // method.
    if (LControl* control = dynamic_cast<LControl*>(owner.Get()))
        mMenuItemUpdater = control->LControl::GetMenuItemUpdater();
    return mMenuItemUpdater;
}

// The notification target, else the nearest ancestor that is not itself a popup: for a submenu
// inside a submenu of a button's menu, both popups are passed over and the button is the owner.
RCPtr<LNotificationReceiver> LPopupMenu::FindOwner() const
{
    if (mTarget)
        return mTarget;
    for (LControl* control = GetParent(); control != nullptr; control = control->GetParent())
        if (dynamic_cast<LPopupMenu*>(control) == nullptr)
            return RCPtr<LNotificationReceiver>(control);
    return nullptr;
}

// Gathers the tables that can run a command for this popup's owner and fills the missing texts of
// menu. E_FAIL leaves the texts untouched.
HRESULT LPopupMenu::UpdateShortcutTexts(const RCPtr<LMenuDescriptor>& menu)
{
    const RCPtr<LNotificationReceiver> owner = FindOwner();
    if (!menu || !owner)
        return E_FAIL;
    ShortcutTables tables;
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app != nullptr && app->GetHotKeyManager())
        tables.application = &app->GetHotKeyManager()->GetKeyCodeTable();
    if (mTarget)
    {
        IRootWindow* window = GetRootWindow();
        if (window == nullptr)
            return E_FAIL;
        // Only a target that posts to the window's own queue reaches the window's shortcuts.
        LNotificationQueue* windowQueue = dynamic_cast<LNotificationQueue*>(window);
        // Both sides are brought to the same base type before the comparison, so that the
        // addresses of one object agree.
        const bool windowTarget =
            windowQueue != nullptr &&
            static_cast<LNotificationReceiver*>(windowQueue->GetPostingReceiver().Get()) == mTarget.Get();
        if (windowTarget && window->GetShortcutManager() != nullptr)
            tables.window = &window->GetShortcutManager()->GetKeyCodeTable();
    }
    else if (LControl* control = dynamic_cast<LControl*>(owner.Get()))
    {
        // When the owner's string table cannot be loaded as shortcuts, hasOwner stays false and
        // the search begins at the window's table.
        if (const RCPtr<LStringTable>& strings = control->GetStringTable())
            tables.hasOwner = SUCCEEDED(tables.owner.LoadFromStringTable(strings, L"LHK"));
        IRootWindow* window = control->GetRootWindow();
        if (window != nullptr && window->GetShortcutManager() != nullptr)
            tables.window = &window->GetShortcutManager()->GetKeyCodeTable();
    }
    FillShortcutTexts(*menu, tables);
    return 0;
}

// --- Opening, submenus, picking, closing ----------------------------------------------------------

HRESULT LPopupMenu::CalculatePosition()
{
    // Places the popup at the pointer and shows it. Without a window or a parent the placement is
    // skipped, but the popup is still shown where it is.
    IRootWindow* window = GetRootWindow();
    LControl* parent = GetParent();
    if (window != nullptr && parent != nullptr)
    {
        const PointT<long> pointer = window->GetCursorPosition();
        const RectT<long> root = window->GetScreenRect();
        // The popup is docked, so the layout adds the parent's scroll offset itself: only the
        // parent's position and client origin are taken off.
        const PointT<double> parentInRoot = parent->GetRectInRoot();
        const RectT<double> client = parent->GetLookRect(-1);
        const RectT<double> frame = GetFrame();
        // The place is chosen in root coordinates, where the window's size is the limit, and then
        // taken back to the parent's client area: a chosen x of 300 with the parent at 120 and its
        // client origin at 5 gives 300 - 120 - 5 = 175.
        const long x = PlacePopupAxisAtPointer(pointer.x, std::lround(frame.width), root.width);
        const long y = PlacePopupAxisAtPointer(pointer.y, std::lround(frame.height), root.height);
        PlaceOnAxis(0, x - parentInRoot.x - client.x);
        PlaceOnAxis(1, y - parentInRoot.y - client.y);
    }
    SetVisible(true);
    // The focus is needed because losing it is what closes the menu. It is not requested twice:
    // SetFocus on a popup that already has the focus closes an auto-closing menu.
    if (!HasFocus())
        SetFocus(true);
    return 0;
}

// Creates a popup from this popup's own skin as a child, lets it show the item at index, places it
// beside the row and shows it. A submenu that was open is closed first, so at most one is open at
// each level.
HRESULT LPopupMenu::OpenSubmenu(int32_t index)
{
    LMenuItemDescriptor* item = ItemAt(index);
    if (item == nullptr || item->GetItemCount() == 0)
        return E_INVALIDARG;
    CloseSubmenu();

    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    const RCPtr<LControlDescriptor> own = LControl::GetDescriptor();
    if (!factory || !own)
        return E_FAIL;
    // The submenu is given a clone of the layout, since its placement is set separately from this
    // popup's.
    const RCPtr<LControlDescriptor> definition = factory->CloneControlDescriptor(
        own, own->GetLayout() ? own->GetLayout()->Clone() : nullptr, kSubmenuName);
    // A submenu closed a moment ago still waits under the same name.
    ProcessDeferredRemovals();
    RCPtr<LControl> created;
    // While the flag is set, a focus request that reaches this popup during the creation is not
    // taken as a repeated one, which would close the menu. The same holds around SetVisible below.
    mOpeningSubmenu = true;
    factory->CreateControl(created, definition, this);
    mOpeningSubmenu = false;
    mSubmenu = RCPtr<LPopupMenu>::CastFrom(created);
    if (!mSubmenu)
    {
        // The skin produced some other control, which is of no use as a submenu and must not stay
        // behind as a child.
        if (created)
            created->Destroy();
        return E_FAIL;
    }

    // Remembering the item is how the selection, click and Enter handling recognise a row whose
    // submenu is already open.
    mSubmenuItem = RCPtr<LMenuItemDescriptor>(item);
    // The rows come before the placement, because the frame size used below follows from them.
    mSubmenu->ShowParentItem(index);
    // A pick in the submenu goes to the same receiver and closes, or does not close, the menu by
    // the same rule as here.
    mSubmenu->mTarget = mTarget;
    mSubmenu->mAutoClose = mAutoClose;

    // The row in this popup's frame coordinates; the submenu is docked, so its position is taken
    // from this popup's client origin.
    IRootWindow* window = GetRootWindow();
    const RectT<long> root = window != nullptr ? window->GetScreenRect() : RectT<long>{};
    const PointT<double> inRoot = GetRectInRoot();
    const RectT<double> row = GetItemRect(index);
    const RectT<double> client = GetLookRect(-1);
    const RectT<double> size = mSubmenu->GetFrame();
    // The result is relative to this popup's frame, while docking counts from its client origin:
    // an x of 180 with a client origin of 3 is docked at 177.
    const PointT<long> at =
        PlaceSubmenu({std::lround(inRoot.x), std::lround(inRoot.y)},
                     {static_cast<long>(row.x), static_cast<long>(row.y), static_cast<long>(row.width),
                      static_cast<long>(row.height)},
                     {std::lround(size.width), std::lround(size.height)}, {root.width, root.height});
    mSubmenu->PlaceOnAxis(0, at.x - client.x);
    mSubmenu->PlaceOnAxis(1, at.y - client.y);

    // Handed on before the submenu is shown, since showing it runs UpdateItemStates at once.
    mSubmenu->mMenuItemUpdater = mMenuItemUpdater;
    mOpeningSubmenu = true;
    mSubmenu->SetVisible(true);
    mOpeningSubmenu = false;
    return 0;
}

// Closes the open submenu with everything below it. With none open it still stops the delay and
// forgets the item, so it can be called at any time.
HRESULT LPopupMenu::CloseSubmenu()
{
    StopSubmenuTimer();
    if (mSubmenu)
    {
        // The local reference keeps the submenu alive after mSubmenu is reset.
        const RCPtr<LPopupMenu> submenu = mSubmenu;
        // Hiding a submenu that holds the focus hands the focus back here, which must not count
        // as a new focus request.
        mClosingSubmenu = submenu->HasFocus() || submenu->ContainsFocus();
        // The deepest level goes first, so the focus travels back up one popup at a time.
        submenu->CloseSubmenu();
        submenu->SetVisible(false);
        // Removal is put off because the call may come from the submenu's own key handler, as with
        // Left.
        RemoveChildLater(submenu.Get());
        mSubmenu.Reset();
        // SetFocus clears the flag when the focus comes back; this covers the case in which it
        // does not.
        mClosingSubmenu = false;
    }
    mSubmenuItem.Reset();
    return 0;
}

// Closes the whole chain from whichever popup it is called on: a submenu passes the call up, and
// the top popup closes its submenus and is removed from its parent.
HRESULT LPopupMenu::Close()
{
    const bool wasClosing = mClosing;
    // Set before anything is hidden, because hiding moves the focus and the handlers of that
    // change would otherwise call Close again.
    mClosing = true;
    if (LPopupMenu* parent = ParentPopup())
    {
        parent->Close();
        return 0;
    }
    // A chain closing from a submenu reaches its top more than once.
    if (wasClosing)
        return 0;
    StopSubmenuTimer();
    CloseSubmenu();
    LControl* parent = GetParent();
    // The removal is deferred too, so the popup still exists while the handler that closed it
    // returns.
    return parent != nullptr ? parent->RemoveChildLater(this) : E_FAIL;
}

HRESULT LPopupMenu::ActivateMenuItem(const RCPtr<LMenuItemDescriptor>& item)
{
    if (!item)
        return E_INVALIDARG;
    // The payload and the owner are taken first: hiding may close the chain above.
    const int32_t end = GetEndIndex();
    // The index sent along is -1 when the selection's end is not an existing row.
    const int32_t index = end >= 0 && end < static_cast<int32_t>(GetItemCount()) ? end : -1;
    const RCPtr<LMenuDescriptor> menu = mDescriptor;
    const RCPtr<LNotificationReceiver> owner = FindOwner();
    // Closing drops references to this popup, so it holds one on itself until the method ends.
    const RCPtr<LPopupMenu> self(this);

    // Hidden before the notification goes out, so that a handler does not run with the menu still
    // on screen.
    if (mAutoClose && !mClosing)
        SetVisible(false);
    if (owner)
    {
        // Two notifications go out: the popup's own, for those who listen to it, and the item's,
        // sent to the owner with the menu and the index. Without an owner neither is sent.
        Send(NID_ITEM_ACTIVATED);
        SendNotification(
            owner.Get(), item->mNotificationID.GetData(),
            ConstRCPtr<LRefCountedObject>(
                LMenuActivationParam::Create(ConstRCPtr<LRefCountedObject>(menu.Get()), index).Get()));
    }
    // The flag is tested again, since hiding or a handler may have closed the chain in the
    // meantime.
    if (mAutoClose && !mClosing)
        Close();
    else if (!mAutoClose && ParentPopup() != nullptr)
    {
        // A pick in a submenu of a drop-down that its title closes: the title listens to the top of
        // the chain only, so the top tells it, and the whole chain closes as after a pick in it.
        LPopupMenu* top = ParentPopup();
        while (top->ParentPopup() != nullptr)
            top = top->ParentPopup();
        top->Send(NID_ITEM_ACTIVATED);
    }
    return 0;
}

// --- LControl, LListBox, LCheckedListBox ---------------------------------------------------------

HRESULT LPopupMenu::SetFocus(bool forward)
{
    // A focus request for an auto-closing popup that already holds the focus closes it. The flags
    // leave out the requests that opening or closing a submenu causes, and a chain that is closing
    // already.
    if ((HasFocus() || ContainsFocus()) && !mClosingSubmenu && !mOpeningSubmenu && mAutoClose && !mClosing)
        Close();
    // The exemption counts for one request: the next one is judged normally.
    mClosingSubmenu = false;
    return LCheckedListBox::SetFocus(forward);
}

HRESULT LPopupMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const HRESULT result = LCheckedListBox::OnConditionsChanged(conditions);
    if (!conditions)
        return result;
    const uint32_t before = conditions->mOldConditions;
    const uint32_t after = conditions->mNewConditions;
    // The bits that differ: only a real change of visibility or focus leads to any action below.
    const uint32_t changed = before ^ after;
    const uint32_t focusBits = kHasFocus | kContainsFocus;
    if ((changed & kVisible) != 0)
    {
        // A popup being hidden closes its submenu here only at the top of the chain; lower levels
        // are taken down by the recursion in CloseSubmenu.
        if ((after & kVisible) != 0)
            UpdateItemStates();
        else if (ParentPopup() == nullptr)
            CloseSubmenu();
    }
    // Closes the top popup when the focus has left it altogether. Focus in a submenu still counts
    // as contained, since submenus are children, so moving into one keeps the menu open. A popup
    // without area is left alone.
    if ((changed & focusBits) != 0 && (after & focusBits) == 0 && ParentPopup() == nullptr && IsVisible() &&
        GetFrame().width > 0 && GetFrame().height > 0 && mAutoClose && !mClosing)
        Close();
    return result;
}

HRESULT LPopupMenu::BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor)
{
    const HRESULT result = LCheckedListBox::BuildFromSkin(descriptor);
    // A new skin brings other row controls, so the rows are filled and measured again. Before a
    // menu is set there is nothing to rebuild.
    if (SUCCEEDED(result) && mDescriptor)
    {
        DeselectAll();
        RebuildRows();
    }
    return result;
}

// Answers 0 without doing anything, so a child's request moves no focus here.
HRESULT LPopupMenu::RequestChildFocus(LControl*) { return 0; }

// Lets one press of the left button travel through the menu: when the drag leaves this popup, the
// capture goes to the menu title or the popup of the same chain under the pointer. Anywhere else
// the drag stays here.
HRESULT LPopupMenu::OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>& point)
{
    const HRESULT result = LCheckedListBox::OnMouseMoveHook(point);
    if (!point || (GetConditions() & kLeftDrag) == 0)
        return result;
    const RectT<double> frame = GetFrame();
    if (point->mPoint.x >= 0 && point->mPoint.y >= 0 && point->mPoint.x < frame.width &&
        point->mPoint.y < frame.height)
        return result;
    IRootWindow* window = GetRootWindow();
    if (window == nullptr)
        return result;
    const PointT<double> origin = GetRectInRoot();
    // The event's point is relative to this popup, while the hit test wants root coordinates.
    const PointT<long> rootPoint{std::lround(origin.x) + point->mPoint.x,
                                 std::lround(origin.y) + point->mPoint.y};
    PointT<long> local;
    LControl* under = window->HitTest(rootPoint, false, &local);
    // Onto another title of the menu bar: it takes the drag, and opens its own menu as the pointer
    // enters it. Over this popup's own title the drag stays here, so that it can come back.
    if (auto* title = dynamic_cast<LComboMenu*>(under))
    {
        if (title->GetPopupMenu().Get() != this)
            title->OnCaptureStart(kMouseButtonLeft, static_cast<int32_t>(local.x), static_cast<int32_t>(local.y));
        return result;
    }
    LControl* found = under;
    // The hit is usually a row or a label, so the search climbs to the popup that contains it.
    while (found != nullptr && dynamic_cast<LPopupMenu*>(found) == nullptr)
        found = found->GetParent();
    LPopupMenu* other = static_cast<LPopupMenu*>(found);
    if (other == nullptr || other == this)
        return result;
    // Only along this popup's own chain: its open submenus and its parent popups.
    bool related = false;
    // Looks down through the open submenus, then up through the parents; a popup of another chain
    // must not take the drag.
    for (LPopupMenu* sub = mSubmenu.Get(); sub != nullptr && !related; sub = sub->mSubmenu.Get())
        related = sub == other;
    for (LPopupMenu* up = ParentPopup(); up != nullptr && !related; up = up->ParentPopup())
        related = up == other;
    if (!related)
        return result;
    PointT<double> at{static_cast<double>(rootPoint.x), static_cast<double>(rootPoint.y)};
    const PointT<double> otherOrigin = other->GetRectInRoot();
    // The pointer in the other popup's own coordinates: a root x of 250 over a popup at 200 is
    // handed over as 50.
    other->OnCaptureStart(kMouseButtonLeft, static_cast<int32_t>(std::lround(at.x - otherOrigin.x)),
                          static_cast<int32_t>(std::lround(at.y - otherOrigin.y)));
    return result;
}

// Answers 0 for a key used here and 1 for one left to others; whatever the menu does not treat
// itself goes to the list box.
HRESULT LPopupMenu::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const uint32_t code = key->mKey.mCode;
    if (code == kKeyLeft)
    {
        // Left closes this submenu through its parent, which owns it. In a top popup it does
        // nothing, yet the key counts as used.
        if (LPopupMenu* parent = ParentPopup())
            parent->CloseSubmenu();
        return 0;
    }
    if (code == kKeyRight)
    {
        LMenuItemDescriptor* item = ItemAt(GetEndIndex());
        if (item != nullptr && item->GetItemCount() > 0)
            OpenSubmenuAndSelectFirst(GetEndIndex());
        return 0;
    }
    if (code == kKeyEscape)
    {
        // A drop-down that does not close itself leaves Escape to its owner (a main menu's
        // title closes it).
        if (!mAutoClose && ParentPopup() == nullptr)
            return 1;
        // Close climbs to the top, so Escape in a submenu ends the whole menu and not just one
        // level.
        if (mAutoClose && !mClosing)
            Close();
        return 0;
    }
    // Enter on a row that opens a submenu opens it, as Right does, and keeps the menu open.
    if (code == kKeyEnter)
    {
        LMenuItemDescriptor* item = ItemAt(GetEndIndex());
        if (item != nullptr && item->GetItemCount() > 0)
        {
            // A disabled row, or one whose submenu is open already, opens nothing, but the key is
            // still used up so that the list box does not activate the row.
            if (IsItemSelectable(GetEndIndex()) && item != mSubmenuItem.Get())
                OpenSubmenuAndSelectFirst(GetEndIndex());
            return 0;
        }
    }
    return LCheckedListBox::OnKeyDown(key);
}

HRESULT LPopupMenu::OnLeftUpHook(const RCPtr<LMouseButtonParam>& release)
{
    // A click on a row that opens a submenu opens it and keeps the menu open: the list box would
    // activate it, which hides the popup with nothing picked.
    if (release && IsSelectOnHover())
    {
        const int32_t index = GetItemIndexAtPoint(
            {static_cast<double>(release->mPoint.x), static_cast<double>(release->mPoint.y)});
        LMenuItemDescriptor* item = ItemAt(index);
        if (item != nullptr && item->GetItemCount() > 0)
        {
            // A click on the row of the open submenu leaves that submenu as it is instead of
            // building it again.
            if (IsItemSelectable(index) && item != mSubmenuItem.Get())
                OpenSubmenuAndSelectFirst(index);
            return 0;
        }
    }
    return LCheckedListBox::OnLeftUpHook(release);
}

HRESULT LPopupMenu::OnIdle()
{
    // Waits until more than kSubmenuDelay has passed since the latest StartSubmenuTimer; a
    // selection that restarts the delay puts the moment off.
    if (!mSubmenuPending || Now() - mPendingSince <= kSubmenuDelay)
        return 0;
    // Also ends the idle processing. When the selected row has no submenu, this is the whole
    // effect: the submenu of the row left behind disappears.
    CloseSubmenu();
    const int32_t current = GetEndIndex();
    LMenuItemDescriptor* item = ItemAt(current);
    if (item != nullptr && item->GetItemCount() > 0)
        OpenSubmenu(current);
    return 0;
}

// Closes the menu when the mouse was pressed outside it, and answers whether it did. A press on a
// control inside the popup leaves it open.
bool LPopupMenu::CloseOpenPopup(const LControl* pressed)
{
    if (!mAutoClose || mClosing || Holds(pressed))
        return false;
    // The chain closes from its top, which holds its submenus.
    LPopupMenu* top = this;
    while (LPopupMenu* parent = top->ParentPopup())
        top = parent;
    // The top popup repeats the test for itself: a press on a row of the parent menu is outside
    // the submenu but inside the top, so nothing closes.
    if (top != this)
        return top->CloseOpenPopup(pressed);
    if (!IsVisible() || GetFrame().width <= 0 || GetFrame().height <= 0)
        return false;
    Close();
    return true;
}

HRESULT LPopupMenu::Initialize()
{
    if (FAILED(LCheckedListBox::Initialize()))
        return E_FAIL;
    // The map must exist before the menu is loaded, because CreateItemControl adds the hover
    // handler of new rows to it.
    mHandlers = PopupHandlerMap::Create(this);
    ApplySizeLimits();
    SetFocusBarrier(true);
    SetSelectOnHover(true);
    SetCheckBoxesPassThrough(true);
    return LoadFromStringTable();
}

HRESULT LPopupMenu::OnInitialized()
{
    LCheckedListBox::OnInitialized();
    // A menu may reach beyond the control it belongs to.
    SetClipToParent(false);
    // Stays hidden until CalculatePosition or OpenSubmenu shows it.
    SetVisible(false);
    // Applied again because the minimum width is taken from the frame's present width; it also
    // makes the next rebuild measure the row padding anew.
    ApplySizeLimits();
    return 0;
}

HRESULT LPopupMenu::ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                        const ConstRCPtr<LNotification>& notification)
{
    // The popup's own handlers come first, and a result other than 0 keeps the notification from
    // the list box. The hover handler answers 0, so both hear the hover.
    if (mHandlers)
    {
        const HRESULT result = mHandlers->Dispatch(source, notification);
        if (result != 0)
            return result;
    }
    return LCheckedListBox::ProcessNotification(source, notification);
}

HRESULT LPopupMenu::ReleaseInternalReferences()
{
    // Idle processing ends before the references go, so no pending submenu is opened from a popup
    // that is being taken apart.
    StopSubmenuTimer();
    mSubmenu.Reset();
    mSubmenuItem.Reset();
    mDescriptor.Reset();
    mTarget.Reset();
    mMenuItemUpdater.Reset();
    mHandlers.Reset();
    return LCheckedListBox::ReleaseInternalReferences();
}

// Decides what a newly selected row means for submenus. Nothing opens or closes here directly: the
// delay is started or stopped, and OnIdle acts on the row selected when it runs out.
void LPopupMenu::OnSelectionChanged()
{
    const int32_t current = GetEndIndex();
    LMenuItemDescriptor* item = ItemAt(current);
    if (item == nullptr)
        return;
    // A selection in a submenu shows that the pointer or the keys have arrived there, so the
    // parent goes back to the row that opened it.
    if (LPopupMenu* parent = ParentPopup())
        parent->KeepSubmenuRowSelected();
    if (item->GetItemCount() == 0)
    {
        // The open submenu goes after the delay, which lets the pointer cross other rows on its
        // way into it.
        if (mSubmenu)
            StartSubmenuTimer();
        return;
    }
    if (item == mSubmenuItem.Get())
    {
        // Back on the row of the open submenu, the pending change is dropped and the submenu
        // stays.
        StopSubmenuTimer();
        return;
    }
    // Only the pointer resting on the row opens a submenu; a keyboard move does not.
    const RCPtr<LListBoxItem> row = GetItemControl(GetRowOfItem(current));
    IRootWindow* window = GetRootWindow();
    if (!row || window == nullptr)
        return;
    const PointT<long> pointer = window->GetCursorPosition();
    const PointT<double> rowInRoot = row->GetRectInRoot();
    const RectT<double> frame = row->GetFrame();
    if (IsInside({pointer.x - rowInRoot.x, pointer.y - rowInRoot.y}, {0, 0, frame.width, frame.height}))
        StartSubmenuTimer();
}

// A row with a submenu opens it and sends nothing; a command is carried out.
void LPopupMenu::OnItemActivating(int32_t index)
{
    // Held by reference, since carrying out the command can close the menu and release the
    // descriptor.
    const RCPtr<LMenuItemDescriptor> item(ItemAt(index));
    if (!item)
        return;
    if (item->GetItemCount() > 0)
    {
        if (item != mSubmenuItem)
            OpenSubmenuAndSelectFirst(index);
        return;
    }
    ActivateMenuItem(item);
}

HRESULT LPopupMenu::CreateItemControl()
{
    const HRESULT result = LCheckedListBox::CreateItemControl();
    const RCPtr<LListBoxItem> row = GetItemControl(GetRowCount() - 1);
    // The new row is the last one. Its handler goes into the popup's separate map, which leaves
    // the list box's own handlers for the row in place.
    if (row && mHandlers)
        mHandlers->AddHandler(&LPopupMenu::OnRowHoverChange, RCPtr<LNotificationDistributor>(row.Get()),
                              NID_HOVER_CONDITION_CHANGE);
    return result;
}

HRESULT LPopupMenu::UpdateItemControl(int32_t index, int32_t& row)
{
    const HRESULT result = LCheckedListBox::UpdateItemControl(index, row);
    // A negative row means that no row control shows the item at present, so there is nothing to
    // fill.
    if (FAILED(result) || row < 0)
        return result;
    const RCPtr<LListBoxItem> control = GetItemControl(row);
    if (!control)
        return result;
    LCheckedListBoxItem* checked = dynamic_cast<LCheckedListBoxItem*>(control.Get());
    const RCPtr<LControl> shortcut = control->GetSubControl(kShortcutLabelName);
    if (const LMenuItemDescriptor* item = ItemAt(index))
    {
        if (shortcut)
            shortcut->SetText(item->mShortcutText);
        control->SetSeparator(item->mSeparator);
        control->SetEnabled(item->mEnabled);
        // Check mark and highlight together pick the box's look: a checked item under the pointer
        // gets the hot look, a checked one elsewhere the plain checked look, an unchecked one look
        // 0.
        const bool hot = (control->GetConditions() & kHoverOrHighlighted) != 0;
        if (checked != nullptr)
            checked->SelectCheckBoxLook(item->mChecked ? (hot ? kCheckedHotLook : kCheckedLook) : 0, true);
    }
    else
    {
        // A row left without an item is emptied and disabled, so that it does not keep the last
        // item's shortcut or check mark.
        if (shortcut)
            shortcut->SetText(String());
        control->SetEnabled(false);
        if (checked != nullptr)
        {
            checked->SelectLookWithCheckBox(0, true);
            checked->SelectCheckBoxLook(0, true);
        }
    }
    // The shortcut is drawn in the row's text colour.
    const LLook* look = control->GetLook(-1);
    if (shortcut && look != nullptr && look->GetTextForegroundPart())
        shortcut->SetLookVisualPart(look->GetTextForegroundPart(), shortcut->GetShownLookIndex());
    return result;
}

int32_t LPopupMenu::GetContentHeight() const
{
    const int32_t count = static_cast<int32_t>(GetItemCount());
    // Separators have a height of their own: 7 items of which 2 are separators, with separators 6
    // high and rows 20 high, give 2 * 6 + 5 * 20 = 112.
    return mSeparatorCount * mSeparatorHeight + (count - mSeparatorCount) * GetItemHeight();
}

bool LPopupMenu::IsItemSelectable(int32_t index) const
{
    const LMenuItemDescriptor* item = ItemAt(index);
    return item != nullptr && item->mEnabled && !item->mSeparator;
}

// An item's index is its place in the descriptor, on which ItemAt relies, so the rows cannot
// change places by themselves.
HRESULT LPopupMenu::SwapItems(uint32_t, uint32_t) { return E_NOTIMPL; }

// Measures the item's texts with the fonts of the first row, so the item need not have a row
// control of its own.
int32_t LPopupMenu::GetRequiredRowWidth(int32_t index) const
{
    const LMenuItemDescriptor* item = ItemAt(index);
    const RCPtr<LListBoxItem> row = GetItemControl(0);
    if (item == nullptr || !row)
        return 0;
    const RCPtr<LControl> shortcut = row->GetSubControl(kShortcutLabelName);
    const double width = TextWidth(item->mText, row->GetFont()) +
                         (shortcut ? TextWidth(item->mShortcutText, shortcut->GetFont()) : 0);
    // Texts 80.4 and 39.8 wide make 120.2, rounded to 120; with a padding of 50 the row needs 170.
    // A padding not yet measured is -1 and counts as 0.
    return static_cast<int32_t>(std::lround(width)) + std::max(mRowPadding, 0);
}

// --- Private -------------------------------------------------------------------------------------

LMenuItemDescriptor* LPopupMenu::ItemAt(int32_t index) const
{
    // Null for a missing descriptor or an index out of range, so callers pass the selection's end
    // or a hit-test result unchecked. The pointer is borrowed and lasts as long as the descriptor
    // keeps the item.
    if (!mDescriptor || index < 0 || index >= mDescriptor->GetItemCount())
        return nullptr;
    return mDescriptor->GetItemAt(index).Get();
}

// Null marks the top of a chain; the closing and key handling tell a submenu from a top popup by
// this.
LPopupMenu* LPopupMenu::ParentPopup() const { return dynamic_cast<LPopupMenu*>(GetParent()); }

// Supplies size limits on the axes where the skin leaves one out. A skin limit that is unnamed and
// 0 counts as left out.
void LPopupMenu::ApplySizeLimits()
{
    const RCPtr<LControlDescriptor> skin = LControl::GetDescriptor();
    const RCPtr<LLayoutDescriptor>& skinLayout = skin ? skin->GetLayout() : RCPtr<LLayoutDescriptor>();
    const RCPtr<LLayoutDescriptor>& layout = GetLayout();
    if (!skinLayout || !layout)
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        const LLayoutDescriptor::SizeLimitSpec& skinMinimum = skinLayout->GetMinSize(axis);
        const bool noMinimum = !skinMinimum.named && skinMinimum.absolute == 0;
        const bool noMaximum =
            !skinLayout->GetMaxSize(axis).named && skinLayout->GetMaxSize(axis).absolute == 0;
        // An axis on which the skin gives both limits stays as it is.
        if (!noMinimum && !noMaximum)
            continue;
        LLayoutDescriptor::SizeLimitSpec minimum = layout->GetMinSize(axis);
        if (axis == 0 && noMinimum)
        {
            // Never narrower than the skin made it.
            minimum.absolute = std::trunc(GetFrame().width);
        }
        else if (axis == 1)
        {
            // At least one row high.
            minimum.relative = 0;
            minimum.absolute = GetItemHeight();
        }
        SetAxisSizeLimits(axis, minimum, layout->GetMaxSize(axis));
    }
    // Makes the next RebuildRows measure the padding again.
    mRowPadding = -1;
}

// Docks the popup at v on one axis and keeps its size. The relative part is cleared so that v
// alone decides the place.
void LPopupMenu::PlaceOnAxis(int axis, double v)
{
    const RCPtr<LLayoutDescriptor>& layout = GetLayout();
    if (!layout)
        return;
    LLayoutDescriptor::PositionSpec position = layout->GetPosition(axis);
    position.relative = 0;
    position.absolute = v;
    position.docked = true;
    SetAxisPlacement(axis, position, layout->GetSize(axis));
}

void LPopupMenu::StartSubmenuTimer()
{
    // The time is renewed at each call, but idle processing is started just once, so that one
    // StopIdleProcessing matches it.
    mPendingSince = Now();
    if (mSubmenuPending)
        return;
    mSubmenuPending = true;
    StartIdleProcessing();
}

void LPopupMenu::StopSubmenuTimer()
{
    // Without a pending delay nothing was started, so nothing may be stopped.
    if (!mSubmenuPending)
        return;
    mSubmenuPending = false;
    StopIdleProcessing();
}

// Called by the submenu on its parent when a row is selected in it.
void LPopupMenu::KeepSubmenuRowSelected()
{
    if (!mSubmenuItem || !mDescriptor)
        return;
    for (int32_t i = 0; i < mDescriptor->GetItemCount(); ++i)
    {
        if (mDescriptor->GetItemAt(i) != mSubmenuItem)
            continue;
        // Selecting just on a difference avoids a needless selection change. A real one runs
        // OnSelectionChanged here, which tells the next popup up in turn.
        if (GetEndIndex() != i)
            SelectRange(i, -1, true);
        break;
    }
    // The pointer may have crossed another row on its way into the submenu; the delay started
    // there would close the submenu it has reached.
    StopSubmenuTimer();
}

// The part of a row's width that is not text: a check box ending at 20 plus the gap of 20, and the
// 10 between a shortcut label ending at 190 and the row's edge at 200, make 50.
void LPopupMenu::MeasureRowPadding(LControl& row)
{
    const RCPtr<LControl> checkBox = row.GetSubControl(kCheckBoxName);
    const RCPtr<LControl> shortcut = row.GetSubControl(kShortcutLabelName);
    int32_t padding = kCheckBoxGap;
    if (checkBox)
        padding += static_cast<int32_t>(checkBox->GetFrame().x + checkBox->GetFrame().width);
    if (shortcut)
        padding += static_cast<int32_t>(row.GetFrame().width -
                                        (shortcut->GetFrame().x + shortcut->GetFrame().width));
    mRowPadding = padding;
}

// Turns a real row into an empty separator for a moment and reads the height its layout gives. The
// row's text is not put back, so this belongs before the rows are filled, as in RebuildRows.
void LPopupMenu::MeasureSeparatorHeight(LListBoxItem& row)
{
    const bool wasSeparator = row.IsSeparator();
    row.SetSeparator(true);
    row.SetText(String());
    row.UpdateLayout();
    mSeparatorHeight = static_cast<int32_t>(row.GetFrame().height);
    row.SetSeparator(wasSeparator);
}

void LPopupMenu::OpenSubmenuAndSelectFirst(int32_t index)
{
    // Showing the submenu can lead to its closing again, so the pointer is tested as well as the
    // result.
    if (FAILED(OpenSubmenu(index)) || !mSubmenu)
        return;
    mSubmenu->SelectRange(0, -1, true);
}

// Shows the item's status text in the application while its row is hovered or highlighted, and
// restores the former text afterwards.
HRESULT LPopupMenu::OnRowHoverChange(const RCPtr<LNotificationDistributor>& source,
                                     const ConstRCPtr<LNotification>& notification)
{
    const ConstRCPtr<LConditionsParam> conditions =
        ConstRCPtr<LConditionsParam>::CastFrom(notification->mParam);
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (!conditions || app == nullptr)
        return 0;
    const bool before = (conditions->mOldConditions & kHoverOrHighlighted) != 0;
    const bool after = (conditions->mNewConditions & kHoverOrHighlighted) != 0;
    // Hover and highlight count as one state, so a change from one to the other leaves the status
    // text alone.
    if (before == after)
        return 0;
    if (!after)
    {
        app->RestoreStatusText(false);
        return 0;
    }
    const LMenuItemDescriptor* item = ItemAt(GetItemIndexOfControl(dynamic_cast<LControl*>(source.Get())));
    if (item != nullptr && !item->mStatusText.IsEmpty())
        app->SetStatusText(item->mStatusText, false);
    // The list box hears the row's hover too.
    return 0;
}

} // namespace NB
