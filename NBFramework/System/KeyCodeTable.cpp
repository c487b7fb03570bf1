/*
 * Fills a shortcut table from string-table entries and searches it by key or by command. Loading
 * parses each entry and uses the same add step as direct callers, which searches first so that the
 * earliest binding of a key wins; look-ups by command intern the name before they search the map.
 */
#include "NBFramework/System/KeyCodeTable.h"

#include "NBFramework/Notification/Notification.h"
#include "NBFramework/System/ShortcutText.h"

namespace NB
{

HRESULT KeyCodeTable::LoadFromStringTable(const RCPtr<IStringTable>& table, const String& prefix)
{
    if (!table)
        return E_INVALIDARG;
    const String lead = prefix + L".";
    const int count = table->GetEntryCount();
    for (int i = 0; i < count; ++i)
    {
        String key;
        String text;
        if (table->GetEntry(i, key, text) != 0 || key.Left(lead.GetLength()) != lead)
            continue;
        // In "GHK.NID_EDIT_COPY_REQ" the last dot is at 3, so the command starts at 4; the lead
        // test has already ensured that there is a dot.
        const String command = key.MidFrom(key.ReverseFindBefore(L'.', key.GetLength()) + 1);
        AddKey(ParseShortcutText(text), command.GetData());
    }
    return 0;
}

HRESULT KeyCodeTable::AddKey(const KeyCode& key, const wchar_t* command)
{
    if (FindCommand(key) != nullptr)
        return E_INVALIDARG;
    const wchar_t* id = InternNotificationName(command);
    if (id == nullptr)
        return E_INVALIDARG;
    // Both refusals must come first, because operator[] creates a missing entry. The append then
    // keeps the list non-empty, as FindFirstKey's [0] requires.
    mKeysByCommand[id].Append(key);
    return 0;
}

const wchar_t* KeyCodeTable::FindCommand(const KeyCode& key) const
{
    for (const auto& [command, keys] : mKeysByCommand)
    {
        for (int i = keys.GetCount() - 1; i >= 0; --i)
        {
            if (KeyCode::Matches(keys[i], key))
                return command;
        }
    }
    return nullptr;
}

bool KeyCodeTable::HasCommand(const wchar_t* command) const { return FindKeys(command) != nullptr; }

Array<KeyCode> KeyCodeTable::GetKeyCodes(const wchar_t* command) const
{
    const Array<KeyCode>* keys = FindKeys(command);
    return keys == nullptr ? Array<KeyCode>() : *keys;
}

KeyCode KeyCodeTable::FindFirstKey(const wchar_t* command) const
{
    const Array<KeyCode>* keys = FindKeys(command);
    return keys == nullptr ? KeyCode::FromCodeWord(KeyCode::NoKeyBit) : (*keys)[0];
}

const Array<KeyCode>* KeyCodeTable::FindKeys(const wchar_t* command) const
{
    // The map compares pointers, not text, so the caller's name must be interned first.
    const wchar_t* id = InternNotificationName(command);
    if (id == nullptr)
        return nullptr;
    const auto found = mKeysByCommand.find(id);
    return found == mKeysByCommand.end() ? nullptr : &found->second;
}

} // namespace NB
