// The 15 entry points of the stand-in ini library, exported by their plain names with the C calling
// convention, UTF-8 texts in and out. A text answer that does not fit the caller's buffer is
// kBufferTooSmall with the size needed (terminating zero included) in the out length; a text that
// fits also reports that size.

#include "Simulator/Pellarnox/IniFileTable.h"
#include "Simulator/Pellarnox/PellarnoxStatus.h"
#include "Simulator/Pomarch/EntryPoint.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#define PELLARNOX_EXPORT extern "C" __declspec(dllexport)

using KSim::Guarded;
using Pellarnox::IniDocument;
using Pellarnox::IniFileTable;

namespace
{

// The text into the caller's buffer, or kBufferTooSmall with the size needed.
int32_t AnswerText(const std::string& text, char* buffer, int32_t size, int32_t* length)
{
    // A null buffer is accepted with size 0, which lets a caller ask for the size first and
    // allocate afterwards.
    if (length == nullptr || (buffer == nullptr && size > 0))
        return Pellarnox::kBadArgument;
    // The terminating zero is counted: "Kit" needs 4, so a buffer of 3 is refused and one of 4 is
    // filled.
    const int32_t needed = static_cast<int32_t>(text.size()) + 1;
    *length = needed;
    if (size < needed)
    {
        // The caller finds an empty string instead of old contents if it ignores the status.
        if (buffer != nullptr && size > 0)
            buffer[0] = '\0';
        return Pellarnox::kBufferTooSmall;
    }
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
    return Pellarnox::kOk;
}

// The null test must come first, because a std::string cannot be built from a null pointer.
bool IsValidKey(const char* key) { return key != nullptr && IniDocument::IsValidKey(key); }

// A change to one key, written through to disk.
template <class F>
int32_t ChangeKey(int32_t handle, const char* key, F change)
{
    // The key is checked in full before a change, since it will be written into the file's text.
    // ReadKey tests only for null, so that "" can name the top node.
    if (!IsValidKey(key))
        return Pellarnox::kBadArgument;
    // The lambda captures by reference, which is fine because Change runs it before returning.
    // Guarded turns an exception, such as a failed allocation, into a negative HRESULT.
    return Guarded([&] { return IniFileTable::Get().Change(handle, change); });
}

template <class F>
int32_t ReadKey(int32_t handle, const char* key, F read)
{
    if (key == nullptr)
        return Pellarnox::kBadArgument;
    return Guarded([&] { return IniFileTable::Get().Read(handle, read); });
}

// A count read from the file's settings into *count, 0 first.
template <class F>
int32_t AnswerCount(int32_t handle, const char* key, int32_t* count, F countOf)
{
    if (count == nullptr)
        return Pellarnox::kBadArgument;
    *count = 0;
    // The count is assigned inside the read, so an unknown handle or a null key leaves it at 0.
    return ReadKey(handle, key,
                   [&](const IniDocument& document)
                   {
                       *count = static_cast<int32_t>(countOf(document));
                       return Pellarnox::kOk;
                   });
}

// A decimal 32-bit integer, the whole text.
bool ParseInt(const std::string& text, int32_t& value)
{
    // Empty text needs its own test: strtoll would return 0 with the end pointer on the
    // terminating zero, which looks like a full parse.
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be taken for a new one.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // "12x" fails because parsing stops at the "x". "3000000000" fits the 64-bit result but lies
    // above INT32_MAX, so it fails the range test.
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    // The output is written on success only; GetIniValueInt relies on this to keep the default it
    // has already stored there.
    value = static_cast<int32_t>(parsed);
    return true;
}

} // namespace

// The handle is zeroed before the other arguments are checked, so a refused call does not leave an
// old handle in the caller's variable.
PELLARNOX_EXPORT int32_t __cdecl OpenIniFile(const char* path, const char* settingsVersion,
                                             const char* productName, int32_t* handle)
{
    if (handle == nullptr)
        return Pellarnox::kBadArgument;
    *handle = 0;
    if (path == nullptr || settingsVersion == nullptr || productName == nullptr)
        return Pellarnox::kBadArgument;
    return Guarded([&] { return IniFileTable::Get().Open(path, settingsVersion, productName, *handle); });
}

PELLARNOX_EXPORT int32_t __cdecl WriteIniFile(int32_t handle)
{
    return Guarded([&] { return IniFileTable::Get().Write(handle); });
}

// The handle is gone afterwards even if the requested write failed; the status then tells of the
// failed write.
PELLARNOX_EXPORT int32_t __cdecl CloseIniFile(int32_t handle, int32_t writeFirst)
{
    return Guarded([&] { return IniFileTable::Get().Close(handle, writeFirst); });
}

// The lambda answers 1 or 0 through the same integer that carries negative statuses. Comparing
// with 1 turns an unknown handle, a null key or an exception into a plain "no".
PELLARNOX_EXPORT uint8_t __cdecl DoesNodeExist(int32_t handle, const char* key)
{
    const int32_t found =
        ReadKey(handle, key, [&](const IniDocument& document) { return document.HasNode(key) ? 1 : 0; });
    return found == 1 ? 1 : 0;
}

// A missing key is no error: the caller gets the default and kOk. Text that is not a number gives
// the default too, but with kNotANumber, so the two cases can be told apart.
PELLARNOX_EXPORT int32_t __cdecl GetIniValueInt(int32_t handle, const char* key, int32_t defaultValue,
                                                int32_t* value)
{
    if (value == nullptr)
        return Pellarnox::kBadArgument;
    *value = defaultValue;
    return ReadKey(handle, key,
                   [&](const IniDocument& document)
                   {
                       const std::string* stored = document.FindValue(key);
                       if (stored == nullptr)
                           return Pellarnox::kOk;
                       return ParseInt(*stored, *value) ? Pellarnox::kOk : Pellarnox::kNotANumber;
                   });
}

// The number is stored as decimal text, the form ParseInt reads back.
PELLARNOX_EXPORT int32_t __cdecl SetIniValueInt(int32_t handle, const char* key, int32_t value)
{
    return ChangeKey(handle, key,
                     [&](IniDocument& document)
                     {
                         document.SetValue(key, std::to_string(value));
                         return Pellarnox::kOk;
                     });
}

// The default goes through AnswerText like a stored text, so the same size rules hold for both; a
// null default counts as empty text.
PELLARNOX_EXPORT int32_t __cdecl GetIniValueStr(int32_t handle, const char* key, const char* defaultText,
                                                char* buffer, int32_t size, int32_t* length)
{
    return ReadKey(handle, key,
                   [&](const IniDocument& document)
                   {
                       // The pointer leads into the document, so the text has to be copied out
                       // inside this function, while the table's lock is held.
                       const std::string* stored = document.FindValue(key);
                       if (stored != nullptr)
                           return AnswerText(*stored, buffer, size, length);
                       return AnswerText(defaultText != nullptr ? defaultText : "", buffer, size, length);
                   });
}

PELLARNOX_EXPORT int32_t __cdecl SetIniValueStr(int32_t handle, const char* key, const char* value)
{
    // Tested here because SetValue takes a std::string, which a null pointer cannot become.
    if (value == nullptr)
        return Pellarnox::kBadArgument;
    return ChangeKey(handle, key,
                     [&](IniDocument& document)
                     {
                         document.SetValue(key, value);
                         return Pellarnox::kOk;
                     });
}

// Counts the list that GetKeyNameAt indexes, so valid indexes run from 0 to the count minus 1
// while the file stays unchanged.
PELLARNOX_EXPORT int32_t __cdecl GetKeyCount(int32_t handle, const char* node, int32_t* count)
{
    return AnswerCount(handle, node, count,
                       [&](const IniDocument& document) { return document.ListNames(node).size(); });
}

PELLARNOX_EXPORT int32_t __cdecl GetKeyNameAt(int32_t handle, const char* node, int32_t index, char* buffer,
                                              int32_t size, int32_t* length)
{
    return ReadKey(handle, node,
                   [&](const IniDocument& document)
                   {
                       // The list is built anew on each call, so a change between two calls can
                       // move a name to another index.
                       const auto names = document.ListNames(node);
                       if (index < 0 || index >= static_cast<int32_t>(names.size()))
                           return Pellarnox::kNotFound;
                       return AnswerText(names[static_cast<size_t>(index)], buffer, size, length);
                   });
}

PELLARNOX_EXPORT int32_t __cdecl GetArrayCount(int32_t handle, const char* key, int32_t* count)
{
    return AnswerCount(handle, key, count,
                       [&](const IniDocument& document) { return document.GetArrayCount(key); });
}

PELLARNOX_EXPORT int32_t __cdecl SetArrayCount(int32_t handle, const char* key, int32_t count)
{
    // Refused before the table is entered, so a negative count does not cause a disk write.
    if (count < 0)
        return Pellarnox::kBadArgument;
    return ChangeKey(handle, key,
                     [&](IniDocument& document)
                     {
                         document.SetArrayCount(key, count);
                         return Pellarnox::kOk;
                     });
}

PELLARNOX_EXPORT int32_t __cdecl GetArrayItemAt(int32_t handle, const char* key, int32_t index, char* buffer,
                                                int32_t size, int32_t* length)
{
    return ReadKey(handle, key,
                   [&](const IniDocument& document)
                   {
                       const std::string* item = document.FindArrayItem(key, index);
                       return item != nullptr ? AnswerText(*item, buffer, size, length)
                                              : Pellarnox::kNotFound;
                   });
}

// An index the array cannot take makes the lambda answer kBadArgument. Change then discards its
// copy and leaves the file alone. With 2 items, index 2 appends and index 3 is refused.
PELLARNOX_EXPORT int32_t __cdecl SetArrayItemAt(int32_t handle, const char* key, int32_t index,
                                                const char* value)
{
    if (value == nullptr)
        return Pellarnox::kBadArgument;
    return ChangeKey(handle, key,
                     [&](IniDocument& document) {
                         return document.SetArrayItem(key, index, value) ? Pellarnox::kOk
                                                                         : Pellarnox::kBadArgument;
                     });
}

// When there is no such item the status is kNotFound and nothing is written to disk.
PELLARNOX_EXPORT int32_t __cdecl RemoveArrayItemAt(int32_t handle, const char* key, int32_t index)
{
    return ChangeKey(handle, key,
                     [&](IniDocument& document) {
                         return document.RemoveArrayItem(key, index) ? Pellarnox::kOk : Pellarnox::kNotFound;
                     });
}
