#include "NBFramework/ControlBase/MenuDescriptor.h"

#include "NBFramework/Utilities/Storage/StringArray.h"

#include <algorithm>
#include <map>

namespace NB
{
namespace
{

constexpr wchar_t kContextMenuPrefix[] = L"CONTEXT_MENU";
constexpr wchar_t kTitlePrefix[] = L"MENU_LABEL.";
constexpr wchar_t kKeySeparator[] = L".";
constexpr wchar_t kSeparatorTail[] = L"-";
constexpr wchar_t kStatusSeparator[] = L"|";

// One item key's tail (notification id, "-" or "<submenu>.") and its text.
struct PendingItem
{
    String tail;
    String text;
};
using PendingList = std::vector<PendingItem>;
// The items of one list by number; the first key of a number keeps it.
using NumberedItems = std::map<int, PendingItem>;
// Submenu name -> its items. A name stays listed even when none of its keys had a usable number,
// so that an item opening it still appears (without items).
using SubmenuLists = std::map<String, PendingList>;

bool StartsWithDigit(const String& text) { return !text.IsEmpty() && text[0] >= L'0' && text[0] <= L'9'; }

int LengthOf(const wchar_t* text) { return static_cast<int>(wcslen(text)); }

// The items numbered 0, 1, 2 ... up to the first number that no key gives.
PendingList LeadingRun(const NumberedItems& items)
{
    PendingList run;
    for (auto found = items.find(0); found != items.end() && found->first == static_cast<int>(run.size());
         ++found)
        run.push_back(found->second);
    return run;
}

// The pairs with their first length characters removed from every key.
LStringTable::Entries WithoutLead(const LStringTable::Entries& pairs, int length)
{
    LStringTable::Entries tails;
    tails.reserve(pairs.size());
    for (const LStringTable::Entry& pair : pairs)
        tails.emplace_back(pair.first.MidFrom(length), pair.second);
    return tails;
}

// Appends the items of list to menu. open lists the submenus being built on the way down: a
// submenu that names itself or an ancestor adds nothing, where it would otherwise recurse for ever.
void AppendItems(LMenuDescriptor& menu, const PendingList& list, const SubmenuLists& submenus,
                 std::vector<String>& open)
{
    for (const PendingItem& pending : list)
    {
        const int bar = pending.text.Find(kStatusSeparator);
        const String label = bar < 0 ? pending.text : pending.text.Left(bar);
        const String status = bar < 0 ? String() : pending.text.MidFrom(bar + 1);
        const int count = menu.GetItemCount();
        if (pending.tail.GetLength() > 0 && pending.tail[pending.tail.GetLength() - 1] == L'.')
        {
            const String name = pending.tail.TrimRightChars(kKeySeparator);
            const auto found = submenus.find(name);
            if (found == submenus.end() || std::find(open.begin(), open.end(), name) != open.end())
                continue;
            const RCPtr<LMenuItemDescriptor> item = LMenuItemDescriptor::Create(label, String(), true, false);
            item->mStatusText = status;
            menu.InsertItemDescriptor(count, item);
            open.push_back(name);
            AppendItems(*item, found->second, submenus, open);
            open.pop_back();
        }
        else if (pending.tail == kSeparatorTail)
        {
            menu.InsertSeparator(count);
        }
        else
        {
            const RCPtr<LMenuItemDescriptor> item =
                LMenuItemDescriptor::Create(label, pending.tail, true, false);
            item->mStatusText = status;
            menu.InsertItemDescriptor(count, item);
        }
    }
}

// The number of a menu prefix ("CONTEXT_MENU10" is 10), for ordering menus as the titles are.
int MenuNumberOf(const String& prefix) { return prefix.MidFrom(LengthOf(kContextMenuPrefix)).ToInt(); }

} // namespace

// --- Building from string tables ---------------------------------------------------------------

RCPtr<LMenuDescriptor> LMenuDescriptor::Create() { return RCPtr<LMenuDescriptor>(new LMenuDescriptor); }

RCPtr<LMenuDescriptor> LMenuDescriptor::BuildFromStringTable(const LStringTable::Entries& pairs)
{
    NumberedItems topLevel;
    std::map<String, NumberedItems> numberedSubmenus;
    StringArray parts;
    for (const LStringTable::Entry& pair : pairs)
    {
        const String& key = pair.first;
        const int partCount = key.SplitInto(parts, kKeySeparator);
        if (partCount < 2)
            continue;
        // "<item>.<tail>" at the top level, "<submenu>.<item>.<tail>" inside a submenu; an empty
        // first part fits neither and gets no number.
        String name;
        int number = -1;
        if (StartsWithDigit(parts[0]))
            number = parts[0].ToInt();
        else if (!parts[0].IsEmpty())
        {
            name = parts[0];
            number = parts[1].ToInt();
        }
        const int tailIndex = name.IsEmpty() ? 1 : 2;
        PendingItem pending{String(), pair.second};
        if (tailIndex < partCount)
        {
            pending.tail = parts[tailIndex];
            if (key[key.GetLength() - 1] == L'.')
                pending.tail += kKeySeparator;
        }
        NumberedItems& list = name.IsEmpty() ? topLevel : numberedSubmenus[name];
        list.emplace(number, pending);
    }

    SubmenuLists submenus;
    for (const auto& submenu : numberedSubmenus)
        submenus.emplace(submenu.first, LeadingRun(submenu.second));
    const RCPtr<LMenuDescriptor> root = Create();
    std::vector<String> open;
    AppendItems(*root, LeadingRun(topLevel), submenus, open);
    return root;
}

int LMenuDescriptor::BuildMenusFromStringTable(const LStringTable& table, RCPtrArray<LMenuDescriptor>& menus)
{
    const String prefix = kContextMenuPrefix;
    LStringTable::Entries pairs;
    // Keys without a menu number make the table's only menu.
    table.FindByPrefix(prefix + kKeySeparator, pairs);
    if (!pairs.empty())
    {
        menus.Append(BuildFromStringTable(WithoutLead(pairs, prefix.GetLength() + 1)));
        return 1;
    }

    table.FindByPrefix(prefix, pairs);
    std::vector<String> menuPrefixes;
    for (const LStringTable::Entry& pair : pairs)
    {
        const int dot = pair.first.Find(kKeySeparator);
        if (dot < 0)
            continue;
        const String menuPrefix = pair.first.Left(dot);
        if (std::find(menuPrefixes.begin(), menuPrefixes.end(), menuPrefix) == menuPrefixes.end())
            menuPrefixes.push_back(menuPrefix);
    }
    // Numeric order, so that menu 10 follows menu 9 as title 10 follows title 9.
    std::sort(menuPrefixes.begin(), menuPrefixes.end(),
              [](const String& a, const String& b)
              {
                  const int numberA = MenuNumberOf(a);
                  const int numberB = MenuNumberOf(b);
                  return numberA != numberB ? numberA < numberB : a < b;
              });
    for (const String& menuPrefix : menuPrefixes)
    {
        // The dot keeps menu 1 from taking the keys of menu 10.
        const String lead = menuPrefix + kKeySeparator;
        table.FindByPrefix(lead, pairs);
        menus.Append(BuildFromStringTable(WithoutLead(pairs, lead.GetLength())));
    }
    return static_cast<int>(menuPrefixes.size());
}

std::vector<String> LMenuDescriptor::ReadMenuTitles(const LStringTable& table)
{
    LStringTable::Entries pairs;
    table.FindByPrefix(kTitlePrefix, pairs);
    std::vector<String> titles;
    for (const LStringTable::Entry& pair : pairs)
    {
        const int number = pair.first.MidFrom(LengthOf(kTitlePrefix)).ToInt();
        if (number < 0 || number > kMaxMenuNumber)
            continue;
        if (titles.size() <= static_cast<size_t>(number))
            titles.resize(static_cast<size_t>(number) + 1);
        titles[static_cast<size_t>(number)] = pair.second;
    }
    return titles;
}

// --- Items ---------------------------------------------------------------------------------------

int LMenuDescriptor::InsertItem(int index, const String& text, const String& notificationId, bool enabled,
                                bool checked)
{
    return InsertItemDescriptor(index, LMenuItemDescriptor::Create(text, notificationId, enabled, checked));
}

int LMenuDescriptor::InsertSeparator(int index)
{
    return InsertItemDescriptor(index, LMenuItemDescriptor::CreateSeparator());
}

int LMenuDescriptor::InsertItemDescriptor(int index, const RCPtr<LMenuItemDescriptor>& item)
{
    if (!item)
        return E_INVALIDARG;
    for (const LMenuDescriptor* node = this; node != nullptr; node = node->mParent.Get())
    {
        if (node == item.Get())
            return E_INVALIDARG;
    }
    const int result = mItems.InsertAt(index, item);
    if (result < 0)
        return result;
    item->SetParent(this);
    return result;
}

HRESULT LMenuDescriptor::RemoveAllItems()
{
    for (int index = mItems.GetCount() - 1; index >= 0; --index)
    {
        RCPtr<LMenuItemDescriptor> item;
        mItems.RemoveItem(index, item);
        // An item inserted elsewhere since keeps its newer parent.
        if (item->mParent.Get() == this)
            item->SetParent(nullptr);
    }
    return 0;
}

HRESULT LMenuDescriptor::GetItemState(int index, MenuItemState& state) const
{
    state = MenuItemState();
    if (index < 0 || index >= mItems.GetCount())
        return E_INVALIDARG;
    const LMenuItemDescriptor& item = *mItems.ElementAt(index);
    state.mEnabled = item.mEnabled;
    state.mChecked = item.mChecked;
    state.mText = item.mText;
    return 0;
}

// --- Tree ----------------------------------------------------------------------------------------

void LMenuDescriptor::SetParent(const LMenuDescriptor* parent)
{
    if (parent == mParent.Get())
        return;
    // The internal count goes down before the reference it describes, and up after it.
    if (mParent)
        mParent->AddInternalRefs(-1);
    mParent = parent;
    if (mParent)
        mParent->AddInternalRefs(1);
}

RCPtr<LMenuDescriptor> LMenuDescriptor::Clone() const
{
    const RCPtr<LMenuDescriptor> copy = Create();
    CloneItemsInto(*copy);
    return copy;
}

void LMenuDescriptor::CloneItemsInto(LMenuDescriptor& copy) const
{
    for (const RCPtr<LMenuItemDescriptor>& item : mItems)
        copy.InsertItemDescriptor(copy.GetItemCount(), item->Clone());
}

HRESULT LMenuDescriptor::ReleaseInternalReferences()
{
    RemoveAllItems();
    SetParent(nullptr);
    return LRefCountedObject::ReleaseInternalReferences();
}

LMenuDescriptor::~LMenuDescriptor() { SetParent(nullptr); }

// --- LMenuItemDescriptor -------------------------------------------------------------------------

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::Create(const String& text, const String& notificationId,
                                                       bool enabled, bool checked)
{
    const RCPtr<LMenuItemDescriptor> item(new LMenuItemDescriptor);
    item->mText = text;
    item->mNotificationID = notificationId;
    item->mEnabled = enabled;
    item->mChecked = checked;
    return item;
}

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::CreateSeparator()
{
    const RCPtr<LMenuItemDescriptor> item(new LMenuItemDescriptor);
    item->mSeparator = true;
    return item;
}

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::Clone() const
{
    const RCPtr<LMenuItemDescriptor> copy(new LMenuItemDescriptor);
    CloneItemsInto(*copy);
    copy->mText = mText;
    copy->mShortcutText = mShortcutText;
    copy->mStatusText = mStatusText;
    copy->mNotificationID = mNotificationID;
    copy->mEnabled = mEnabled;
    copy->mChecked = mChecked;
    copy->mSeparator = mSeparator;
    return copy;
}

} // namespace NB
