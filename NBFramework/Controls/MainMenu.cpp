/*
 * Keeps a row of drop-down titles in step with names, texts and menus while the child controls
 * themselves stay in creation order. CollectEntries lists the combo-menu children afresh for each
 * lookup, and positions, menu indexes and names are translated through that list. New titles are
 * cloned from a template control descriptor by AppendMenuEntry, which InsertMenuBefore uses before
 * shifting the contents into place. Initialize has to run first, since it picks the template and
 * counts the fixed titles that the index arithmetic depends on. A skin change saves the added
 * titles, rebuilds the base and appends them again from the new template.
 */
#include "NBFramework/Controls/MainMenu.h"

#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/PopupMenu.h"
#include "NBFramework/Notification/NotificationQueue.h"

namespace NB
{
namespace
{

// The window's queue, where the drop-downs post their item notifications; null without one.
LNotificationQueue* WindowQueue(const LControl& control)
{
    // A dynamic_cast of null gives null, so a control with no window and a window that is no queue
    // give the same answer.
    return dynamic_cast<LNotificationQueue*>(control.GetRootWindow());
}

// The drop-down's item notifications go to the window's queue; a drop-down that has a target
// keeps it.
void TargetWindowQueue(LComboMenu& entry, LNotificationQueue* queue)
{
    const RCPtr<LPopupMenu> popup = entry.GetPopupMenu();
    // Without a queue the call is skipped and the drop-down's target is left alone. This is the
    // case for an entry made before the bar has a window; ProcessRootWindowAquired then repeats
    // the step.
    if (popup != nullptr && queue != nullptr)
        popup->SetNotificationTarget(RCPtr<LNotificationQueue>(queue));
}

// A menu for a drop-down: every title shows one, so that moving menus between titles moves
// something.
RCPtr<LMenuDescriptor> MenuOrEmpty(const RCPtr<LMenuDescriptor>& menu)
{
    return menu != nullptr ? menu : LMenuDescriptor::Create();
}

void ShowMenu(LComboMenu& entry, const RCPtr<LMenuDescriptor>& menu)
{
    // An entry without a popup is passed over, so callers need not test for one.
    if (const RCPtr<LPopupMenu> popup = entry.GetPopupMenu())
        popup->SetDescriptor(MenuOrEmpty(menu));
}

} // namespace

// --- Entries ---------------------------------------------------------------------------------------

void LMainMenu::CollectEntries(std::vector<RCPtr<LComboMenu>>& entries) const
{
    // Children that are not combo menus are skipped, so a position in this list can differ from
    // the child index. The list holds references, which keep the entries alive while a caller
    // renames or destroys them.
    entries.clear();
    const ChildControlList& children = GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        if (auto* entry = dynamic_cast<LComboMenu*>(children.GetAt(i, ChildControlList::kInsertionOrder)))
            entries.emplace_back(entry);
}

int32_t LMainMenu::GetMenuCount() const
{
    std::vector<RCPtr<LComboMenu>> entries;
    CollectEntries(entries);
    return static_cast<int32_t>(entries.size());
}

RCPtr<LComboMenu> LMainMenu::GetMenuAt(int32_t position) const
{
    std::vector<RCPtr<LComboMenu>> entries;
    CollectEntries(entries);
    if (position < 0 || position >= static_cast<int32_t>(entries.size()))
        return nullptr;
    return entries[static_cast<size_t>(position)];
}

int32_t LMainMenu::FindMenuByName(const String& name) const
{
    std::vector<RCPtr<LComboMenu>> entries;
    CollectEntries(entries);
    // The search runs from the end, so the last match wins should a name occur twice.
    for (int32_t position = static_cast<int32_t>(entries.size()) - 1; position >= 0; --position)
        if (entries[static_cast<size_t>(position)]->GetName() == name)
            return position;
    return -1;
}

int32_t LMainMenu::GetMenuIndex(const String& name) const
{
    const int32_t position = FindMenuByName(name);
    // A missing name gives -1, which is below any fixed count, so it takes the same branch as a
    // fixed title. With 2 fixed titles, position 3 becomes menu index 1.
    return position < mFixedMenuCount ? -1 : position - mFixedMenuCount;
}

String LMainMenu::GetMenuName(int32_t menuIndex) const
{
    if (menuIndex < 0)
        return String();
    const RCPtr<LComboMenu> entry = GetMenuAt(mFixedMenuCount + menuIndex);
    return entry != nullptr ? entry->GetName() : String();
}

// --- Adding titles ---------------------------------------------------------------------------------

HRESULT LMainMenu::InsertMenu(int32_t menuIndex, const String& name, const String& title,
                              const RCPtr<LMenuDescriptor>& menu)
{
    // The count itself is allowed. With 2 fixed and 3 added titles the limit is 5 - 2 = 3, and
    // index 3 names no title, so the empty name makes InsertMenuBefore append.
    if (menuIndex < 0 || menuIndex > GetMenuCount() - mFixedMenuCount)
        return E_INVALIDARG;
    return InsertMenuBefore(GetMenuName(menuIndex), name, title, menu);
}

HRESULT LMainMenu::InsertMenuBefore(const String& before, const String& name, const String& title,
                                    const RCPtr<LMenuDescriptor>& menu)
{
    // Taken before the append, so this default is the position the new entry will get at the end
    // of the row.
    int32_t target = GetMenuCount();
    if (!before.IsEmpty())
    {
        const int32_t index = GetMenuIndex(before);
        if (index < 0)
            return E_INVALIDARG;
        target = index + mFixedMenuCount;
    }
    // Nothing has been moved yet, so a failure here can return without undoing anything.
    const HRESULT appended = AppendMenuEntry(name);
    if (FAILED(appended))
        return appended;

    // The controls stay where they are and the titles move along them one entry to the right, the
    // names with them: every title is placed after the one named before it, so the placement
    // follows the names and the row stays in order.
    std::vector<RCPtr<LComboMenu>> entries;
    CollectEntries(entries);
    // Works from the end so that a title is copied onward before it is overwritten. Take F
    // (fixed), A, B and an insert of N before A: target is 1 and the append gives F, A, B, N. The
    // last control takes over B, the one before it takes over A, and the control at 1 is free for
    // N.
    for (size_t b = entries.size() - 1; b > static_cast<size_t>(target); --b)
    {
        LComboMenu& entry = *entries[b];
        LComboMenu& previous = *entries[b - 1];
        ShowMenu(entry, previous.GetMenuDescriptor());
        entry.SetText(previous.GetText());
        const String movingName = previous.GetName();
        // A name no child has, so that the names stay unique while they move.
        String parked = movingName + L"_";
        while (GetSubControl(parked) != nullptr)
            parked += L"_";
        // The earlier control gives up its name first, because two children must not hold it at
        // once. It keeps the parked name until the next pass, or the final rename below, gives it
        // another.
        RenameSubControl(&previous, parked);
        RenameSubControl(&entry, movingName);
    }
    LComboMenu& inserted = *entries[static_cast<size_t>(target)];
    inserted.SetText(title);
    ShowMenu(inserted, menu);
    // The appended control carried this name until the first shift gave it away; the control at
    // target receives it now. When the title goes at the end, the loop does not run and this is
    // still the appended control.
    RenameSubControl(&inserted, name);
    // The result is a menu index from 0 up, which FAILED reads as success, so one return value can
    // carry both an index and an error.
    return target - mFixedMenuCount;
}

HRESULT LMainMenu::AppendMenuEntry(const String& name)
{
    if (GetSubControl(name) != nullptr)
        return E_INVALIDARG;
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    if (mTemplate == nullptr || mTemplate->GetLayout() == nullptr || factory == nullptr)
        return E_FAIL;

    // The template's layout serves later titles too, so the placement is changed on a copy.
    const RCPtr<LLayoutDescriptor> layout = mTemplate->GetLayout()->Clone();
    // With 2 fixed titles and a created "templateMenu" child, the first added title sees count 2
    // and keeps the template's horizontal place; the next sees 3 and is tied to its predecessor.
    // With an empty bar there is no predecessor to name.
    const int32_t count = GetMenuCount();
    // The first title made from a "templateMenu" keeps the template's own place.
    if (count > 0 && (count > mFixedMenuCount || !mTemplateFromSkin))
    {
        LLayoutDescriptor::PositionSpec position;
        LLayoutDescriptor::SizeSpec size;
        layout->GetAxisPlacement(0, position, size);
        position.kind = LLayoutDescriptor::kPositionSibling;
        position.name = GetMenuAt(count - 1)->GetName();
        position.anchor = 0;
        position.relative = 1.0f;
        position.absolute = 0;
        layout->SetAxisPlacement(0, position, size);
    }
    RCPtr<LControl> created;
    factory->CreateControl(created, factory->CloneControlDescriptor(mTemplate, layout, name), this);
    const RCPtr<LComboMenu> entry = RCPtr<LComboMenu>::CastFrom(created);
    // A template that describes another kind of control fails the cast. The control made from it
    // is destroyed so that it does not stay behind as a child of the bar.
    if (entry == nullptr)
    {
        if (created != nullptr)
            created->Destroy();
        return E_FAIL;
    }
    ConnectEntry(*entry);
    return 0;
}

void LMainMenu::ConnectEntry(LComboMenu& entry)
{
    entry.SetFocusBarrier(true);
    if (const RCPtr<LPopupMenu> popup = entry.GetPopupMenu())
        popup->SetMenuItemUpdater(GetMenuItemUpdater());
    TargetWindowQueue(entry, WindowQueue(*this));
}

// --- Item states and focus -------------------------------------------------------------------------

bool LMainMenu::SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater)
{
    // True means there was nothing to store, not that storing succeeded.
    if (mMenuItemUpdater == updater)
        return true;
    mMenuItemUpdater = updater;
    return false;
}

HRESULT LMainMenu::QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, int index,
                                      const String& notificationId, MenuItemState& state)
{
    if (mMenuItemUpdater == nullptr)
        return 1;
    LControl* control = mMenuItemUpdater->GetControl();
    if (control == nullptr)
        return E_FAIL;
    return control->QueryMenuItemState(menu, index, notificationId, state);
}

RCPtr<LControl> LMainMenu::GetEditTarget()
{
    // The remembered control is tested at each call, so one that stops supporting editing hands
    // the question to the parent.
    if (mFocusBeforeMenu != nullptr && mFocusBeforeMenu->SupportsEditing())
        return mFocusBeforeMenu;
    LControl* parent = GetParent();
    return parent != nullptr ? parent->GetEditTarget() : nullptr;
}

HRESULT LMainMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    // Tests for the bit being new: it must be set now and clear before. Moving the focus from one
    // title to another leaves it set in both, so the control from before the menu is not
    // overwritten by a title.
    const bool focusArrived =
        (conditions->mNewConditions & ~conditions->mOldConditions & kContainsFocus) != 0;
    IRootWindow* window = GetRootWindow();
    if (focusArrived && window != nullptr)
        mFocusBeforeMenu = RCPtr<LControl>(window->GetLastFocusControl());
    return LControl::OnConditionsChanged(conditions);
}

// --- Creation and window ---------------------------------------------------------------------------

HRESULT LMainMenu::AddSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor)
{
    const HRESULT result = LControl::AddSubControl(child, descriptor);
    // Holds only while no template is known, so later combo menus do not replace the first.
    // Initialize and TakeDeferredTemplate can still put a "templateMenu" in its place.
    if (mTemplate == nullptr && dynamic_cast<LComboMenu*>(child) != nullptr)
        mTemplate = descriptor;
    return result;
}

void LMainMenu::TakeDeferredTemplate(const RCPtr<LControlDescriptor>& descriptor)
{
    if (descriptor == nullptr)
        return;
    // A "templateMenu" the skin leaves uncreated serves as it is; a created one is taken, and
    // destroyed, by Initialize.
    for (const RCPtr<LControlDescriptor>& sub : descriptor->GetSubControls())
        if (sub->GetName() == kTemplateName && (IsDeferred(sub) || IsCreated()))
            mTemplate = sub;
}

HRESULT LMainMenu::BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor)
{
    // The added titles are not in the skin: they are made again, from the new skin's template,
    // under their names and with their texts and menus.
    struct SavedTitle
    {
        String name;
        String text;
        RCPtr<LMenuDescriptor> menu;
    };
    std::vector<SavedTitle> saved;
    std::vector<RCPtr<LComboMenu>> entries;
    CollectEntries(entries);
    // Fixed titles come first in the list, so starting at their count picks out the added ones.
    // Name, text and menu are read before Destroy.
    for (size_t i = static_cast<size_t>(mFixedMenuCount); i < entries.size(); ++i)
    {
        saved.push_back({entries[i]->GetName(), entries[i]->GetText(), entries[i]->GetMenuDescriptor()});
        entries[i]->Destroy();
    }
    entries.clear();

    // Cleared before the base builds, so that AddSubControl can take the first combo menu of the
    // new skin. TakeDeferredTemplate comes afterwards and overrides that choice if the skin
    // defines a "templateMenu".
    mTemplate.Reset();
    const HRESULT result = LControl::BuildFromSkin(descriptor);
    TakeDeferredTemplate(descriptor);
    for (size_t i = 0; i < saved.size(); ++i)
    {
        AppendMenuEntry(saved[i].name);
        const RCPtr<LComboMenu> entry = GetMenuAt(mFixedMenuCount + static_cast<int32_t>(i));
        if (entry == nullptr)
            continue;
        ShowMenu(*entry, saved[i].menu);
        entry->SetText(saved[i].text);
    }
    return result;
}

HRESULT LMainMenu::Initialize()
{
    const HRESULT result = LControl::Initialize();
    SetNotFocusable(true);
    TakeDeferredTemplate(GetDescriptor());
    const RCPtr<LMenuItemUpdater> updater = GetMenuItemUpdater();
    const ChildControlList& children = GetChildren();
    // Runs backwards because the loop destroys the template child on the way; a removal then
    // cannot shift the indexes still to be visited.
    for (int i = children.GetCount() - 1; i >= 0; --i)
    {
        const RCPtr<LComboMenu> entry(
            dynamic_cast<LComboMenu*>(children.GetAt(i, ChildControlList::kInsertionOrder)));
        if (entry == nullptr)
            continue;
        if (entry->GetName() == kTemplateName)
        {
            // The descriptor is kept and the control goes, so the template is neither counted as a
            // fixed title nor shown in the row.
            mTemplate = entry->GetDescriptor();
            mTemplateFromSkin = true;
            entry->Destroy();
            continue;
        }
        entry->SetFocusBarrier(true);
        if (const RCPtr<LPopupMenu> popup = entry->GetPopupMenu())
            popup->SetMenuItemUpdater(updater);
        ++mFixedMenuCount;
        if (mTemplate == nullptr)
            mTemplate = entry->GetDescriptor();
    }
    // Comes after the loop, since inserting needs both the template and the final fixed count.
    AddTitlesFromStringTable();
    return result;
}

void LMainMenu::AddTitlesFromStringTable()
{
    const RCPtr<LStringTable>& table = GetStringTable();
    if (table == nullptr)
        return;
    const std::vector<String> titles = LMenuDescriptor::ReadMenuTitles(*table);
    RCPtrArray<LMenuDescriptor> menus;
    // Titles and menus are matched by index alone. With unequal counts a title could show
    // another's menu, so none is added.
    if (FAILED(CreateContextMenuDescriptor(menus)) || menus.GetCount() != static_cast<int>(titles.size()))
        return;
    // The title text doubles as the entry's name. As the inserts succeed, index i equals the
    // number of titles added so far, so each goes to the end and the table's order is kept.
    for (size_t i = 0; i < titles.size(); ++i)
        InsertMenu(static_cast<int32_t>(i), titles[i], titles[i], menus[static_cast<int>(i)]);
}

HRESULT LMainMenu::ProcessRootWindowAquired()
{
    // Looked up once for the whole row; entries connected before there was a window get their
    // target here.
    LNotificationQueue* queue = WindowQueue(*this);
    std::vector<RCPtr<LComboMenu>> entries;
    CollectEntries(entries);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        TargetWindowQueue(**entry, queue);
    return LControl::ProcessRootWindowAquired();
}

} // namespace NB
