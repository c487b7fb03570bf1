#pragma once
// NB::KeyCodeTable: the shortcuts of one level (the application, a window, a control), each a key
// code bound to a command, the name of the notification the key sends.
//
// Commands are held by their interned notification id (InternNotificationName), so the table is
// ordered by id, not by text, and a command found is an id: a pointer that compares by identity
// and is also the command's text. A key finds at most one command: AddKey refuses a key that
// already matches one, and matching (KeyCode::MatchesCodeWord) is an equivalence, so the order in
// which commands are searched never changes the answer.
//
// Threads: UI thread only. A table is filled once, when its string table is loaded, and nothing is
// ever removed.

#include "NBFramework/System/IStringTable.h"
#include "NBFramework/System/KeyCode.h"
#include "NBFramework/Utilities/Storage/Array.h"

#include <map>

namespace NB
{

class KeyCodeTable
{
public:
    // Adds every entry whose key starts with prefix and "." ("GHK.NID_EDIT_COPY_REQ"), in the
    // table's order: the command is the key's text after its last ".", the key code the entry's
    // shortcut text (ParseShortcutText). Entries AddKey refuses are skipped. E_INVALIDARG for a null
    // table, else 0.
    HRESULT LoadFromStringTable(const RCPtr<IStringTable>& table, const String& prefix);

    // Binds the key to the command: 0; E_INVALIDARG when the key already finds a command (this one
    // included, so a key is never listed twice) or the name is empty.
    HRESULT AddKey(const KeyCode& key, const wchar_t* command);

    // The id of the command whose keys match the key; null when none does.
    const wchar_t* FindCommand(const KeyCode& key) const;
    // True when the command has at least one key.
    bool HasCommand(const wchar_t* command) const;
    // True when no key is bound.
    bool IsEmpty() const { return mKeysByCommand.empty(); }
    // A copy of the command's keys, first bound first; empty for an empty or unknown name.
    Array<KeyCode> GetKeyCodes(const wchar_t* command) const;
    // The command's first key; the no-key word (KeyCode::NoKeyBit) when it has none.
    KeyCode FindFirstKey(const wchar_t* command) const;

private:
    // The keys of a command; null for an empty or unknown name.
    const Array<KeyCode>* FindKeys(const wchar_t* command) const;

    // Command id -> its keys, never empty.
    std::map<const wchar_t*, Array<KeyCode>> mKeysByCommand;
};

} // namespace NB
