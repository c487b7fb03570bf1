/*
 * Holds settings as an ordered list of keyed entries, each a single value or an array of strings,
 * and converts them to and from INI text. A key is a path such as "a/b/c", which is written as
 * name "c" in section "[a/b]". Parse builds a document by feeding lines through the same setters
 * that callers use, and Format writes the entries back in stored order. Reads go through Find and
 * changes through Put, which creates the entry or switches its kind. Lookups are linear scans of
 * mEntries.
 */
#include "Simulator/Pellarnox/IniDocument.h"

#include <cstdlib>

namespace Pellarnox
{

namespace
{

const char kNodeSeparator = '/';
// These characters have a meaning in the INI syntax, so a key holding one could not be read back
// as the same key.
const char kForbidden[] = "=[];\r\n";
const char kHeaderPrefix[] = "; ";
// Format writes this prefix and Parse matches it, so both must keep using the same constant.
const char kVersionPrefix[] = "; Settings version ";

// The node of a key: the text before its last "/"; "" for a key at the top.
std::string NodeOf(const std::string& key)
{
    const size_t slash = key.rfind(kNodeSeparator);
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

std::string NameOf(const std::string& key)
{
    const size_t slash = key.rfind(kNodeSeparator);
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

std::string Join(const std::string& node, const std::string& name)
{
    return node.empty() ? name : node + kNodeSeparator + name;
}

// Keeps a value on one line, since Parse splits the text at line breaks. Backslashes are doubled
// so that a literal backslash followed by "n" is not read back as a line break.
std::string Escape(const std::string& value)
{
    std::string text;
    for (char c : value)
    {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else
            text += c;
    }
    return text;
}

// Reverses Escape. A backslash before any character other than "n" or "r" yields that character
// alone, which also turns a doubled backslash into one; a lone backslash at the end of the text is
// kept.
std::string Unescape(const std::string& text)
{
    std::string value;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\' || i + 1 == text.size())
        {
            value += text[i];
            continue;
        }
        const char next = text[++i];
        value += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return value;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "name[7]" gives name and 7; false for a name without a well-formed index.
bool SplitArrayName(const std::string& name, std::string& base, int32_t& index)
{
    // For "name[7]", open is 4 and the size is 7, so 6 > 6 is false and one digit is taken; for
    // "name[]", 6 > 5 rejects the empty index.
    const size_t open = name.find('[');
    if (open == std::string::npos || open == 0 || name.back() != ']' || open + 2 > name.size() - 1)
        return false;
    const std::string digits = name.substr(open + 1, name.size() - open - 2);
    // Nine digits at most keep the index within int32_t, so atoi cannot overflow.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return false;
    base = name.substr(0, open);
    index = std::atoi(digits.c_str());
    return true;
}

} // namespace

// Empty path parts are refused: no leading, trailing or doubled separator. Parse checks this
// before storing; the setters take a key as given.
bool IniDocument::IsValidKey(const std::string& key)
{
    if (key.empty() || key.front() == kNodeSeparator || key.back() == kNodeSeparator)
        return false;
    if (key.find("//") != std::string::npos)
        return false;
    return key.find_first_of(kForbidden) == std::string::npos;
}

IniDocument IniDocument::Parse(const std::string& text)
{
    IniDocument document;
    std::string node;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Without a final line break, start ends up one past the size, which still ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Must come before the comment check, because the version line also begins with ";" and
        // would be skipped there.
        if (StartsWith(line, kVersionPrefix))
        {
            document.mSettingsVersion = line.substr(sizeof(kVersionPrefix) - 1);
            continue;
        }
        if (line.empty() || line[0] == ';')
            continue;
        // A section name replaces the previous one whole and is not nested in it; "[]" returns to
        // the top.
        if (line[0] == '[' && line.back() == ']')
        {
            node = line.substr(1, line.size() - 2);
            continue;
        }
        // Only the first "=" separates, so a value may itself contain "=".
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const std::string value = Unescape(line.substr(equals + 1));
        std::string base;
        int32_t index = 0;
        if (SplitArrayName(name, base, index))
        {
            const std::string key = Join(node, base);
            // Items must arrive without gaps: an index equal to the count appends, a lower one
            // overwrites, and a higher one is dropped. With items 0 and 2 only, item 2 is lost
            // because the count is 1.
            if (IsValidKey(key) && index <= document.GetArrayCount(key))
                document.SetArrayItem(key, index, value);
        }
        else if (IsValidKey(Join(node, name)))
            document.SetValue(Join(node, name), value);
    }
    return document;
}

std::string IniDocument::Format() const
{
    std::string text = kHeaderPrefix + mProductName + " settings\r\n";
    text += kVersionPrefix + mSettingsVersion + "\r\n";
    // Sections in the order of their first key; the top's keys come before any section.
    std::vector<std::string> nodes(1);
    for (const Entry& entry : mEntries)
    {
        const std::string node = NodeOf(entry.mKey);
        bool known = false;
        for (const std::string& seen : nodes)
            known = known || seen == node;
        if (!known)
            nodes.push_back(node);
    }
    for (const std::string& node : nodes)
    {
        if (!node.empty())
            text += "\r\n[" + node + "]\r\n";
        for (const Entry& entry : mEntries)
        {
            if (NodeOf(entry.mKey) != node)
                continue;
            const std::string name = NameOf(entry.mKey);
            if (!entry.mIsArray)
                text += name + "=" + Escape(entry.mValue) + "\r\n";
            for (size_t i = 0; entry.mIsArray && i < entry.mItems.size(); ++i)
                text += name + "[" + std::to_string(i) + "]=" + Escape(entry.mItems[i]) + "\r\n";
        }
    }
    return text;
}

void IniDocument::SetHeader(const std::string& productName, const std::string& settingsVersion)
{
    mProductName = productName;
    mSettingsVersion = settingsVersion;
}

// Returns null for a missing key and for an array. The pointer leads into mEntries, so adding or
// removing entries can invalidate it.
const std::string* IniDocument::FindValue(const std::string& key) const
{
    const Entry* entry = Find(key);
    return entry != nullptr && !entry->mIsArray ? &entry->mValue : nullptr;
}

void IniDocument::SetValue(const std::string& key, const std::string& value)
{
    Put(key, false).mValue = value;
}

int32_t IniDocument::GetArrayCount(const std::string& key) const
{
    const Entry* entry = Find(key);
    return entry != nullptr && entry->mIsArray ? static_cast<int32_t>(entry->mItems.size()) : 0;
}

const std::string* IniDocument::FindArrayItem(const std::string& key, int32_t index) const
{
    const Entry* entry = Find(key);
    if (entry == nullptr || !entry->mIsArray || index < 0 ||
        index >= static_cast<int32_t>(entry->mItems.size()))
        return nullptr;
    return &entry->mItems[static_cast<size_t>(index)];
}

// A count of zero or less removes the entry, whichever kind it is, so no array stays stored
// without items. Growing adds empty strings; shrinking drops items from the end.
void IniDocument::SetArrayCount(const std::string& key, int32_t count)
{
    if (count <= 0)
    {
        const Entry* entry = Find(key);
        if (entry != nullptr)
            mEntries.erase(mEntries.begin() + (entry - mEntries.data()));
        return;
    }
    Put(key, true).mItems.resize(static_cast<size_t>(count));
}

bool IniDocument::SetArrayItem(const std::string& key, int32_t index, const std::string& value)
{
    // Read before Put, which may replace a single value with an empty array; such a key counts as
    // 0, so only index 0 is accepted.
    const int32_t count = GetArrayCount(key);
    if (index < 0 || index > count)
        return false;
    Entry& entry = Put(key, true);
    if (index == count)
        entry.mItems.push_back(value);
    else
        entry.mItems[static_cast<size_t>(index)] = value;
    return true;
}

bool IniDocument::RemoveArrayItem(const std::string& key, int32_t index)
{
    const int32_t count = GetArrayCount(key);
    if (index < 0 || index >= count)
        return false;
    // Removing the last item removes the key too, as an empty array has no line in the text.
    if (count == 1)
    {
        SetArrayCount(key, 0);
        return true;
    }
    Entry& entry = Put(key, true);
    entry.mItems.erase(entry.mItems.begin() + index);
    return true;
}

bool IniDocument::HasNode(const std::string& node) const
{
    if (node.empty())
        return true;
    // The trailing separator keeps node "ab" from matching when "a" is asked for.
    const std::string prefix = node + kNodeSeparator;
    for (const Entry& entry : mEntries)
    {
        if (StartsWith(entry.mKey, prefix.c_str()))
            return true;
    }
    return false;
}

std::vector<std::string> IniDocument::ListNames(const std::string& node) const
{
    const std::string prefix = node.empty() ? std::string() : node + kNodeSeparator;
    std::vector<std::string> names;
    for (const Entry& entry : mEntries)
    {
        if (!StartsWith(entry.mKey, prefix.c_str()))
            continue;
        const std::string rest = entry.mKey.substr(prefix.size());
        // Cuts at the next separator, so for node "a" the key "a/b/c" gives "b". Child nodes and
        // direct keys are listed alike, each name once, in order of first appearance.
        const std::string name = rest.substr(0, rest.find(kNodeSeparator));
        bool known = false;
        for (const std::string& seen : names)
            known = known || seen == name;
        if (!known)
            names.push_back(name);
    }
    return names;
}

IniDocument::Entry* IniDocument::Find(const std::string& key)
{
    for (Entry& entry : mEntries)
    {
        if (entry.mKey == key)
            return &entry;
    }
    return nullptr;
}

const IniDocument::Entry* IniDocument::Find(const std::string& key) const
{
    return const_cast<IniDocument*>(this)->Find(key);
}

// The reference stays usable only until mEntries next grows or loses an entry.
IniDocument::Entry& IniDocument::Put(const std::string& key, bool isArray)
{
    Entry* entry = Find(key);
    if (entry == nullptr)
    {
        mEntries.push_back(Entry{key, isArray, std::string(), {}});
        return mEntries.back();
    }
    // A key set as the other kind changes kind: the editor's own keys never do.
    if (entry->mIsArray != isArray)
        *entry = Entry{key, isArray, std::string(), {}};
    return *entry;
}

} // namespace Pellarnox
