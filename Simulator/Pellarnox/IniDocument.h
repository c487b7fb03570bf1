#pragma once
// The settings of one ini file in memory, and their text form: the format a person reads and edits.
//
//   ; Kestro Editor settings, version 1_0_0
//   CurrentSkinIndex=2
//   [Dialogs/AutoMap]
//   Count=16
//   Recent[0]=C:\Kits\One.kit
//   Recent[1]=C:\Kits\Two.kit
//
// A key is a path: "Dialogs/AutoMap/Count" is the value "Count" of the node "Dialogs/AutoMap", written
// under that node's section; a key without "/" sits before the first section. An array is one key
// written as numbered lines. Values are kept as texts; a backslash before "n", "r" or another
// backslash stands for a line feed, a carriage return or a backslash, so a value is always one line.
// Lines starting with ";" are comments; the first two carry the product name and settings version,
// which the document keeps but does not otherwise interpret.
//
// Threads: none of its own; the file table locks around it.

#include <cstdint>
#include <string>
#include <vector>

namespace Pellarnox
{

class IniDocument
{
public:
    // True when the key can be written in this format: non-empty parts between "/", none holding
    // any of = [ ] ; or a line break.
    static bool IsValidKey(const std::string& key);

    // Reads the text form; lines that are no comment, section or name=value are skipped.
    static IniDocument Parse(const std::string& text);
    // The text form, sections in the order their first key was set.
    std::string Format() const;

    void SetHeader(const std::string& productName, const std::string& settingsVersion);

    // Values: null when the key holds no single value.
    const std::string* FindValue(const std::string& key) const;
    void SetValue(const std::string& key, const std::string& value);

    // Arrays: an absent key is an empty array; a count of 0 removes the key.
    int32_t GetArrayCount(const std::string& key) const;
    const std::string* FindArrayItem(const std::string& key, int32_t index) const;
    void SetArrayCount(const std::string& key, int32_t count);
    // index may be the count, which appends; false beyond it.
    bool SetArrayItem(const std::string& key, int32_t index, const std::string& value);
    bool RemoveArrayItem(const std::string& key, int32_t index);

    // Nodes: "" is the top, which always exists; a node exists while a key lies in or under it.
    bool HasNode(const std::string& node) const;
    // The names directly under the node (values, arrays and child nodes), each once, in order.
    std::vector<std::string> ListNames(const std::string& node) const;

private:
    struct Entry
    {
        std::string mKey;
        bool mIsArray = false;
        std::string mValue;
        std::vector<std::string> mItems;
    };

    Entry* Find(const std::string& key);
    const Entry* Find(const std::string& key) const;
    Entry& Put(const std::string& key, bool isArray);

    std::string mProductName;
    std::string mSettingsVersion;
    std::vector<Entry> mEntries;
};

} // namespace Pellarnox
