#pragma once
// NB::LCheckedListBox: a list box whose entries also carry a check state and an optional icon,
// shown on LCheckedListBoxItem rows through their "checkBox" child and their looks' overlay image.
// It keeps its own entry vector in place of the list box's; every list-box algorithm reaches the
// entries through GetItemCount and GetEntry, so it works unchanged here.
//
// Check boxes are active by default: a click toggles the check box, the list stores the new state,
// selects the entry and raises "NID_ITEM_CHECK_CHANGE". Inactive check boxes only report the click
// ("NID_ITEM_CHECKBOX_CLICKED") and the owner decides. Binding a row never reports a change: the
// check box is set with its value-change binding lifted.
//
// A "Framework.CheckedListBox" whose skin gives look 3 takes the images of that look's parts as
// icons, entry i showing icon i modulo their number, and its check boxes let the pointer through.
//
// Threads: UI thread only.

#include "NBFramework/Controls/ListBox.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace NB
{

class LBitmap;
class LButton;
class LCheckedListBoxItem;

// Raised when an entry's check box was toggled or clicked: payload LIndexedDataWithValueParam
// (data null, the entry index, the check box's value).
constexpr wchar_t NID_ITEM_CHECK_CHANGE[] = L"NID_ITEM_CHECK_CHANGE";
constexpr wchar_t NID_ITEM_CHECKBOX_CLICKED[] = L"NID_ITEM_CHECKBOX_CLICKED";

// An entry of a checked list: the list entry, its check state and its own icon (may be null).
struct CheckedListItemEntry : ListItemEntry
{
    bool mChecked = false;
    ConstRCPtr<LBitmap> mIcon;
};

// A payload naming an entry, with optional data.
class LIndexedDataParam : public virtual LRefCountedObject
{
public:
    LIndexedDataParam(const ConstRCPtr<LRefCountedObject>& data, int32_t index) : mData(data), mIndex(index)
    {
    }

    ConstRCPtr<LRefCountedObject> mData;
    int32_t mIndex = -1;
};

// A payload naming an entry with a value (a check box's value in the list's notifications).
class LIndexedDataWithValueParam : public LIndexedDataParam
{
public:
    LIndexedDataWithValueParam(const ConstRCPtr<LRefCountedObject>& data, int32_t index, double value)
        : LIndexedDataParam(data, index), mValue(value)
    {
    }

    double mValue = 0;
};

class LCheckedListBox : public LListBox
{
public:
    LCheckedListBox(LControl* parent, const String& name) : LListBox(parent, name) {}

    // --- Check state ---
    // False for an index not below the count.
    bool IsItemChecked(uint32_t index) const;
    // Stores the state, moves the checked count and rebinds the row; sends nothing. Nothing for an
    // index not below the count or an unchanged state.
    void SetItemChecked(uint32_t index, bool checked);
    // The number of checked entries (the checked combo box chooses its looks by it).
    int32_t GetCheckedCount() const { return mCheckedCount; }

    // --- Check boxes ---
    // Active check boxes toggle themselves and the list reports the change; inactive ones only
    // report clicks. Moves the existing rows' bindings over; nothing for an unchanged value.
    virtual void SetCheckBoxesActive(bool active);
    bool AreCheckBoxesActive() const { return mCheckBoxesActive; }
    // Counts the checked entries afresh.
    virtual void RecountChecked();
    // Every row's check box lets the pointer through to the row (rows created later too).
    void SetCheckBoxesPassThrough(bool passThrough);
    bool AreCheckBoxesPassThrough() const { return mCheckBoxesPassThrough; }
    // Rows created later select their looks on the check box too.
    void SetCheckBoxFollowsLook(bool follows) { mCheckBoxFollowsLook = follows; }

    // --- Icons ---
    // icons[index modulo their number] when the list has icons, else the entry's own icon; null
    // for an index not below the count.
    ConstRCPtr<LBitmap> GetItemIcon(uint32_t index) const;
    const std::vector<ConstRCPtr<LBitmap>>& GetIcons() const { return mIcons; }

    // --- Entries ---
    // The entry record, unchecked index (callers stay below the count); owners write the check
    // state or the icon through it and then rebind.
    virtual CheckedListItemEntry& GetCheckedEntry(uint32_t index);

    // --- LListBox ---
    // The list box's, then the skin's icons of the class itself.
    HRESULT Initialize() override;
    uint32_t GetItemCount() const override;
    // The list box's, then RecountChecked.
    int32_t SetItemCount(uint32_t count) override;
    // The list box's row, then its check box's flags and binding.
    HRESULT CreateItemControl() override;
    // The list box's binding, then the check state (never reported as a change) and the icon; a
    // row past the end hides its check box.
    HRESULT UpdateItemControl(int32_t index, int32_t& row) override;
    HRESULT SwapItems(uint32_t first, uint32_t second) override;
    ListItemEntry& GetEntry(uint32_t index) override;
    HRESULT InsertEntry(uint32_t index) override;
    // Lowers the checked count when the entry was checked.
    HRESULT EraseEntry(uint32_t index) override;
    // Lets go of the entries and the icons, then as the list box.
    HRESULT ReleaseInternalReferences() override;

protected:
    // A row's check box reported a toggle (toggled) or a click: finds the entry, applies the value
    // (ApplyCheckBoxValue), selects the entry and raises name with the index and the value. 1
    // (handled), or 0 when the row shows no entry.
    virtual HRESULT HandleCheckBox(const RCPtr<LNotificationDistributor>& source, const wchar_t* name,
                                   bool toggled);
    // What a check box's value means for the entry: here, a toggle stores the check state.
    virtual void ApplyCheckBoxValue(uint32_t index, double value, bool toggled);
    // Stores the check state and keeps the checked count; whether it changed.
    bool StoreChecked(CheckedListItemEntry& entry, bool checked);

    // The vector work of InsertEntry and SwapItems, for the entry records of this class and of
    // derived lists. E_INVALIDARG past the end, else 0.
    template <class Entry>
    static HRESULT InsertEmptyEntry(std::vector<Entry>& entries, uint32_t index)
    {
        if (index > entries.size())
            return E_INVALIDARG;
        entries.insert(entries.begin() + index, Entry());
        return 0;
    }
    template <class Entry>
    static HRESULT SwapEntries(std::vector<Entry>& entries, uint32_t first, uint32_t second)
    {
        if (first >= entries.size() || second >= entries.size())
            return E_INVALIDARG;
        std::swap(entries[first], entries[second]);
        return 0;
    }

private:
    // An active check box changed its value: the user toggled it.
    HRESULT OnCheckBoxValueChange(const RCPtr<LNotificationDistributor>& source,
                                  const ConstRCPtr<LNotification>& notification);
    // An inactive check box was clicked.
    HRESULT OnCheckBoxClicked(const RCPtr<LNotificationDistributor>& source,
                              const ConstRCPtr<LNotification>& notification);
    // Listens to the check box's value changes (active) or clicks (inactive).
    void BindCheckBox(const RCPtr<LButton>& checkBox, bool active);
    // Sets a row's check box from the entry without the binding coming back as a user change.
    void SetCheckBoxQuietly(LCheckedListBoxItem& row, const RCPtr<LButton>& checkBox, bool checked);
    // The images of look 3's parts, for the class itself only.
    void LoadIconsFromSkin();

    std::vector<CheckedListItemEntry> mEntries;
    bool mCheckBoxFollowsLook = false;
    bool mCheckBoxesPassThrough = false;
    bool mCheckBoxesActive = true;
    int32_t mCheckedCount = 0;
    std::vector<ConstRCPtr<LBitmap>> mIcons;
};

} // namespace NB
