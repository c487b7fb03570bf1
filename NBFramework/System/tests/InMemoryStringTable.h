#pragma once
// A string table held in memory, in the order its entries were given, as a string-table file gives
// them.

#include "NBFramework/System/IStringTable.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace NBTest
{

class InMemoryStringTable : public NB::IStringTable
{
public:
    using Entry = std::pair<const wchar_t*, const wchar_t*>;

    static NB::RCPtr<NB::IStringTable> Create(std::initializer_list<Entry> entries)
    {
        return NB::RCPtr<NB::IStringTable>(new InMemoryStringTable(entries));
    }

    int GetEntryCount() const override { return static_cast<int>(mEntries.size()); }

    HRESULT GetEntry(int index, NB::String& key, NB::String& text) const override
    {
        if (index < 0 || index >= GetEntryCount())
            return E_INVALIDARG;
        key = mEntries[index].first;
        text = mEntries[index].second;
        return 0;
    }

private:
    explicit InMemoryStringTable(std::initializer_list<Entry> entries) : mEntries(entries) {}

    std::vector<Entry> mEntries;
};

// The application string table's shortcuts, as this program declares them.
inline NB::RCPtr<NB::IStringTable> ApplicationShortcuts()
{
    return InMemoryStringTable::Create({
        {L"GHK.NID_EDIT_COPY_REQ", L"Ctrl+VKEY_C"},
        {L"GHK.NID_EDIT_CUT_REQ", L"Ctrl+VKEY_X"},
        {L"GHK.NID_EDIT_DELETE_REQ", L"VKEY_DELETE"},
        {L"GHK.NID_EDIT_PASTE_REQ", L"Ctrl+VKEY_V"},
        {L"GHK.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", L"Ctrl+VKEY_O"},
        {L"GHK.NID_MENU_FILE_SAVE_PRESET_TO_FILE", L"Ctrl+VKEY_S"},
    });
}

} // namespace NBTest
