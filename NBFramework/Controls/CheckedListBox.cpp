/*
 * Keeps the check states of a list's entries in step with the check boxes on its rows, in both
 * directions. Changes from code go through StoreChecked, which moves the running count, and reach
 * the row through UpdateItemControl. A user's press arrives as a check box notification, passes
 * through HandleCheckBox to the entry and leaves as a notification of the list. A check box is
 * bound either to its value changes or to its clicks, as the active flag says, and filling a row
 * mutes the value binding. Writing a check state straight through GetCheckedEntry leaves the count
 * behind until RecountChecked runs.
 */
#include "NBFramework/Controls/CheckedListBox.h"

#include "NBFramework/ControlBase/Look.h"
#include "NBFramework/ControlBase/LookDescriptor.h"
#include "NBFramework/ControlBase/VisualPart.h"
#include "NBFramework/ControlBase/VisualPartDescriptor.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/ListBoxItem.h"
#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Graphics/Bitmap.h"

#include <typeinfo>
#include <utility>

namespace NB
{
namespace
{

// The look whose parts' images a list with icons shows.
constexpr int kIconLook = 3;
// Only the class itself takes icons from its skin: the tree view and the popup menu derive from it
// with looks of their own.
constexpr char kIconListClassName[] = "LCheckedListBox";

// The image of a docked part of a look; null when the part has none.
ConstRCPtr<LBitmap> ImageOf(const ConstRCPtr<LDockedPart>& docked)
{
    if (docked == nullptr || docked->GetPart() == nullptr)
        return nullptr;
    // The visual part is built just to read its bitmap; the returned reference keeps the image
    // once the part is gone.
    const RCPtr<LVisualPart> part = docked->GetPart()->CreateVisualPart();
    return part != nullptr ? part->GetBitmap() : nullptr;
}

} // namespace

// --- Check state ---------------------------------------------------------------------------------

bool LCheckedListBox::IsItemChecked(uint32_t index) const
{
    // The bound comes first because GetCheckedEntry does not test it. That accessor is virtual and
    // not const, hence the cast; nothing is written through it here.
    return index < GetItemCount() && const_cast<LCheckedListBox*>(this)->GetCheckedEntry(index).mChecked;
}

void LCheckedListBox::SetItemChecked(uint32_t index, bool checked)
{
    // StoreChecked does the write inside the condition, and only once the index has passed.
    if (index >= GetItemCount() || !StoreChecked(GetCheckedEntry(index), checked))
        return;
    // If the row is still negative after the list box's own update, no check box is touched; the
    // stored state then shows when the entry is next bound.
    int32_t row = -1;
    UpdateItemControl(static_cast<int32_t>(index), row);
}

bool LCheckedListBox::StoreChecked(CheckedListItemEntry& entry, bool checked)
{
    // Without this exit, checking a checked entry again would raise the count from 2 to 3 with two
    // entries checked.
    if (entry.mChecked == checked)
        return false;
    entry.mChecked = checked;
    mCheckedCount += checked ? 1 : -1;
    return true;
}

// Goes through the virtual accessors, so a derived list with its own entry records is counted too.
void LCheckedListBox::RecountChecked()
{
    int32_t count = 0;
    for (uint32_t i = 0; i < GetItemCount(); ++i)
        count += GetCheckedEntry(i).mChecked ? 1 : 0;
    mCheckedCount = count;
}

// --- Check boxes ---------------------------------------------------------------------------------

void LCheckedListBox::SetCheckBoxesActive(bool active)
{
    if (active == mCheckBoxesActive)
        return;
    mCheckBoxesActive = active;
    HandlerMap& handlers = GetHandlerMap();
    // The binding to lift belongs to the mode being left: clicks when turning active, value
    // changes when turning inactive. Left in place, it would go on reporting beside the new one.
    const wchar_t* const lifted = active ? NID_LEFT_CLICK : NID_VALUE_CHANGE;
    for (int32_t row = 0; row < GetRowCount(); ++row)
    {
        const RCPtr<LButton> checkBox = FindCheckBoxChild(GetItemControl(row).Get());
        if (checkBox == nullptr)
            continue;
        checkBox->SetAutoValueSet(active);
        Unsubscribe(checkBox, lifted);
        handlers.RemoveHandler(checkBox, lifted);
        BindCheckBox(checkBox, active);
    }
}

void LCheckedListBox::SetCheckBoxesPassThrough(bool passThrough)
{
    // Kept as well as applied, because CreateItemControl hands the flag to rows made later.
    mCheckBoxesPassThrough = passThrough;
    for (int32_t row = 0; row < GetRowCount(); ++row)
        if (const RCPtr<LButton> checkBox = FindCheckBoxChild(GetItemControl(row).Get()))
            checkBox->SetPassThrough(passThrough);
}

void LCheckedListBox::BindCheckBox(const RCPtr<LButton>& checkBox, bool active)
{
    const auto onValue = static_cast<HandlerMap::HandlerFunction>(&LCheckedListBox::OnCheckBoxValueChange);
    const auto onClick = static_cast<HandlerMap::HandlerFunction>(&LCheckedListBox::OnCheckBoxClicked);
    GetHandlerMap().AddHandler(active ? onValue : onClick, checkBox,
                               active ? NID_VALUE_CHANGE : NID_LEFT_CLICK);
}

void LCheckedListBox::SetCheckBoxQuietly(LCheckedListBoxItem& row, const RCPtr<LButton>& checkBox,
                                         bool checked)
{
    HandlerMap& handlers = GetHandlerMap();
    HandlerMap::HandlerFunction handler = nullptr;
    uint32_t mask = 0;
    // A non-zero answer means no value-change handler is bound to this check box, so there is
    // nothing to mute and the state is set directly.
    if (!mCheckBoxesActive || handlers.GetHandler(checkBox, NID_VALUE_CHANGE, handler, mask) != 0)
    {
        row.SetChecked(checked);
        return;
    }
    // Has to live until after SetChecked. With the binding in force, filling a row would run
    // HandleCheckBox, which selects the entry and reports a change nobody made.
    const CAutoNotificationDisabler<LControl> quiet(RCPtr<HandlerMap>(&handlers), checkBox, NID_VALUE_CHANGE);
    row.SetChecked(checked);
}

HRESULT LCheckedListBox::OnCheckBoxValueChange(const RCPtr<LNotificationDistributor>& source,
                                               const ConstRCPtr<LNotification>&)
{
    return HandleCheckBox(source, NID_ITEM_CHECK_CHANGE, true);
}

HRESULT LCheckedListBox::OnCheckBoxClicked(const RCPtr<LNotificationDistributor>& source,
                                           const ConstRCPtr<LNotification>&)
{
    return HandleCheckBox(source, NID_ITEM_CHECKBOX_CLICKED, false);
}

HRESULT LCheckedListBox::HandleCheckBox(const RCPtr<LNotificationDistributor>& source, const wchar_t* name,
                                        bool toggled)
{
    const auto* checkBox = dynamic_cast<const LControl*>(source.Get());
    if (checkBox == nullptr)
        return 0;
    // The check box is a child of the row control, and it is the row that the list can map to an
    // entry index.
    const int32_t index = GetItemIndexOfControl(checkBox->GetParent());
    // A row past the entries shows no check box, but a click may still be on its way.
    if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
        return 0;
    const double value = checkBox->GetValue();
    const RCPtr<LIndexedDataWithValueParam> param(new LIndexedDataWithValueParam(nullptr, index, value));
    // The state is stored and the entry selected before the notification goes out, so a handler
    // that asks IsItemChecked gets the new state.
    ApplyCheckBoxValue(static_cast<uint32_t>(index), value, toggled);
    SelectRange(index, index, !IsMultipleSelection());
    Send(name, param);
    return 1;
}

// The value is a double split at 0.5: 1.0 checks the entry and 0.0 unchecks it. The row is not
// rebound, since the check box already shows what the user set.
void LCheckedListBox::ApplyCheckBoxValue(uint32_t index, double value, bool toggled)
{
    // An inactive check box did not toggle: the owner decides what its click means.
    if (toggled)
        StoreChecked(GetCheckedEntry(index), value >= 0.5);
}

// --- Icons ---------------------------------------------------------------------------------------

ConstRCPtr<LBitmap> LCheckedListBox::GetItemIcon(uint32_t index) const
{
    if (index >= GetItemCount())
        return nullptr;
    // Shared icons hide the entries' own. With 3 icons, entry 7 shows icon 1 (7 modulo 3). The
    // test for an empty list also guards the modulo against a zero divisor.
    if (!mIcons.empty())
        return mIcons[index % mIcons.size()];
    return const_cast<LCheckedListBox*>(this)->GetCheckedEntry(index).mIcon;
}

void LCheckedListBox::LoadIconsFromSkin()
{
    // typeid of the object gives its actual class, not this one. Leaving here also skips the
    // pass-through below, so the check boxes of other classes keep taking the pointer.
    if (TypeNameOf(typeid(*this)).find(kIconListClassName) == std::string::npos)
        return;
    if (GetLookCount() <= kIconLook || GetLook(kIconLook) == nullptr)
        return;
    const ConstRCPtr<LLookDescriptor>& look = GetLook(kIconLook)->GetDescriptor();
    if (look != nullptr)
    {
        // The client part's image becomes icon 0 and the non-client parts follow in their order. A
        // part without an image adds nothing and leaves no gap, so later icons move up by one.
        if (const ConstRCPtr<LBitmap> image = ImageOf(look->GetClientPart()))
            mIcons.push_back(image);
        const RCPtrArray<LDockedPart>& parts = look->GetNonClientParts();
        for (int i = 0; i < parts.GetCount(); ++i)
            if (const ConstRCPtr<LBitmap> image = ImageOf(parts.ElementAt(i)))
                mIcons.push_back(image);
    }
    // The icons take the check boxes' place: a click anywhere on a row is the row's.
    SetCheckBoxesPassThrough(true);
}

// --- Entries -------------------------------------------------------------------------------------

CheckedListItemEntry& LCheckedListBox::GetCheckedEntry(uint32_t index) { return mEntries[index]; }

ListItemEntry& LCheckedListBox::GetEntry(uint32_t index) { return GetCheckedEntry(index); }

uint32_t LCheckedListBox::GetItemCount() const { return static_cast<uint32_t>(mEntries.size()); }

int32_t LCheckedListBox::SetItemCount(uint32_t count)
{
    const int32_t result = LListBox::SetItemCount(count);
    // The list box changes the entries by its own route, past StoreChecked, so the count is taken
    // again from what is left.
    RecountChecked();
    return result;
}

// The new entry is default-built and so unchecked, which is why the count stays. An index equal to
// the size appends.
HRESULT LCheckedListBox::InsertEntry(uint32_t index) { return InsertEmptyEntry(mEntries, index); }

HRESULT LCheckedListBox::EraseEntry(uint32_t index)
{
    if (index >= mEntries.size())
        return E_INVALIDARG;
    // Unchecked while it still exists, so that the count drops along with a checked entry.
    StoreChecked(mEntries[index], false);
    mEntries.erase(mEntries.begin() + index);
    return 0;
}

// Whole records trade places, check state and icon included, so the checked count holds.
HRESULT LCheckedListBox::SwapItems(uint32_t first, uint32_t second)
{
    return SwapEntries(mEntries, first, second);
}

// --- Rows ----------------------------------------------------------------------------------------

HRESULT LCheckedListBox::Initialize()
{
    const HRESULT result = LListBox::Initialize();
    if (FAILED(result))
        return result;
    LoadIconsFromSkin();
    return result;
}

HRESULT LCheckedListBox::CreateItemControl()
{
    const int32_t rowsBefore = GetRowCount();
    const HRESULT result = LListBox::CreateItemControl();
    // With no row added, the last row is an older one that has its binding already, and going on
    // would bind it again.
    if (GetRowCount() == rowsBefore)
        return result;
    const RCPtr<LListBoxItem> row = GetItemControl(GetRowCount() - 1);
    if (const auto checkedRow = RCPtr<LCheckedListBoxItem>::CastFrom(row))
        checkedRow->SetCheckBoxFollowsLook(mCheckBoxFollowsLook);
    const RCPtr<LButton> checkBox = FindCheckBoxChild(row.Get());
    if (checkBox == nullptr)
        return result;
    checkBox->SetPassThrough(mCheckBoxesPassThrough);
    checkBox->SetAutoValueSet(mCheckBoxesActive);
    BindCheckBox(checkBox, mCheckBoxesActive);
    return result;
}

HRESULT LCheckedListBox::UpdateItemControl(int32_t index, int32_t& row)
{
    const HRESULT result = LListBox::UpdateItemControl(index, row);
    if (FAILED(result) || row < 0)
        return result;
    const RCPtr<LListBoxItem> item = GetItemControl(row);
    if (item == nullptr)
        return result;
    // Rows can outnumber entries: with 3 entries, a row bound to index 3 is not present. It is set
    // unchecked, loses its icon and hides its check box, and GetCheckedEntry is never asked for
    // it.
    const bool present = index >= 0 && static_cast<uint32_t>(index) < GetItemCount();
    const RCPtr<LButton> checkBox = FindCheckBoxChild(item.Get());
    const auto checkedRow = RCPtr<LCheckedListBoxItem>::CastFrom(item);
    if (checkBox != nullptr && checkedRow != nullptr)
        SetCheckBoxQuietly(*checkedRow, checkBox, present && GetCheckedEntry(index).mChecked);
    const ConstRCPtr<LBitmap> icon = present ? GetItemIcon(static_cast<uint32_t>(index)) : nullptr;
    // The icon goes on all of the row's looks, so it stays when the row changes look. A null icon
    // is passed on too, which replaces the image of the entry shown there before.
    for (int look = item->GetLookCount() - 1; look >= 0; --look)
        item->SetLookBitmap(icon, LVisualPartDescriptor::kStretch, look, true);
    if (checkBox != nullptr)
        checkBox->SetVisible(present);
    return result;
}

HRESULT LCheckedListBox::ReleaseInternalReferences()
{
    mEntries.clear();
    mIcons.clear();
    return LListBox::ReleaseInternalReferences();
}

} // namespace NB
