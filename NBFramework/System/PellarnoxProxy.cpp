/*
 * Ini-file operations are forwarded to a library bound at run time. Load fills a table of function
 * pointers and keeps the module handle; an operation then checks that handle, presets any out
 * value, converts its texts to UTF-8 and hands the library's int32_t status back as its HRESULT.
 * Texts coming back go through a read that retries once with a larger buffer. Before a successful
 * Load, and again after Unload, the handle is null and operations fail without calling through the
 * table.
 */
#include "NBFramework/System/PellarnoxProxy.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <cstring>
#include <vector>

using NB::String;

namespace
{

const wchar_t kLibraryFileName[] = L"Pellarnox.dll";

using Utf8 = NB::StringT<char, wchar_t>;

// The library's form of a text: UTF-8, NUL-terminated.
Utf8 ToUtf8(const String& text) { return text.ToUtf8(); }

// Looks the entry point up into its field; false when the library lacks it.
template <class Fn>
bool Bind(HMODULE module, const char* name, Fn& field)
{
    // Nothing checks that the exported function really has the signature Fn, so the aliases in the
    // header must match the library's parameters and calling convention exactly.
    field = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return field != nullptr;
}

// The text of a buffer the library filled: up to its first NUL, and its end at the latest.
void AssignBufferText(const char* buffer, int32_t size, String& text)
{
    // Bounding the search by size keeps an unterminated buffer from being read past its end: "abc"
    // and a NUL in 1024 bytes give length 3, no NUL at all gives 1024.
    const void* nul = std::memchr(buffer, 0, static_cast<size_t>(size));
    const int32_t length =
        nul != nullptr ? static_cast<int32_t>(static_cast<const char*>(nul) - buffer) : size;
    text.AssignUtf8(buffer, length);
}

} // namespace

String PellarnoxLibraryPath(const String& folder)
{
    String path = folder;
    // The empty test must come first, since the last index of an empty folder would be -1.
    // "C:\App" and "C:\App\" both give "C:\App\Pellarnox.dll".
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'\\')
        path.AppendWChar(L'\\');
    path.Append(String(kLibraryFileName));
    return path;
}

HRESULT ReadPellarnoxText(const std::function<int32_t(char*, int32_t, int32_t*)>& call, String& text)
{
    // Zero-filled, so a call that succeeds without writing anything reads as an empty text.
    char first[kPellarnoxFirstBufferSize] = {};
    int32_t needed = 0;
    const int32_t status = call(first, kPellarnoxFirstBufferSize, &needed);
    if (status == 0)
    {
        // The whole buffer size is passed, not the length the library reported: on success the NUL
        // alone decides where the text ends.
        AssignBufferText(first, kPellarnoxFirstBufferSize, text);
        return S_OK;
    }
    if (status != kPellarnoxBufferTooSmall)
        return status;
    // A zero or negative size cannot be allocated; as size_t, -1 would become a huge number. The
    // caller gets the too-small status and text keeps its preset.
    if (needed <= 0)
        return status;
    // A text of 3000 UTF-8 bytes fails the first call with needed at 3001, terminator included,
    // and is read whole by the second.
    std::vector<char> second(static_cast<size_t>(needed), '\0');
    // needed goes in as the size and is also the out length, so the call may change it; the
    // buffer's real size is taken from second.size() afterwards.
    const int32_t secondStatus = call(second.data(), needed, &needed);
    // A text that changed size between the calls, or any other failure, leaves the preset value:
    // the second buffer then holds nothing the library vouched for.
    if (secondStatus == 0)
        AssignBufferText(second.data(), static_cast<int32_t>(second.size()), text);
    return secondStatus;
}

CPellarnoxProxy::~CPellarnoxProxy() { Unload(); }

HRESULT CPellarnoxProxy::Load(const String& folder)
{
    // A second Load keeps the library already bound, even when another folder is given; Unload has
    // to come first to switch.
    if (mModule != nullptr)
        return S_FALSE;
    const String path = PellarnoxLibraryPath(folder.IsEmpty() ? NB::GetProgramFolder() : folder);
    if (!NB::IsFullPath(path))
        return E_FAIL;
    // The altered search path resolves the library's own dependencies from its folder as well.
    mModule = LoadLibraryExW(path.GetData(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (mModule == nullptr)
        return E_FAIL;
    // The &= does not stop at the first miss, so a failed binding can leave some fields set and
    // others null until Forget clears them.
    bool all = true;
    all &= Bind(mModule, "OpenIniFile", mEntry.mOpenIniFile);
    all &= Bind(mModule, "WriteIniFile", mEntry.mWriteIniFile);
    all &= Bind(mModule, "CloseIniFile", mEntry.mCloseIniFile);
    all &= Bind(mModule, "DoesNodeExist", mEntry.mDoesNodeExist);
    all &= Bind(mModule, "GetIniValueInt", mEntry.mGetIniValueInt);
    all &= Bind(mModule, "SetIniValueInt", mEntry.mSetIniValueInt);
    all &= Bind(mModule, "GetIniValueStr", mEntry.mGetIniValueStr);
    all &= Bind(mModule, "SetIniValueStr", mEntry.mSetIniValueStr);
    all &= Bind(mModule, "GetKeyCount", mEntry.mGetKeyCount);
    all &= Bind(mModule, "GetKeyNameAt", mEntry.mGetKeyNameAt);
    all &= Bind(mModule, "GetArrayCount", mEntry.mGetArrayCount);
    all &= Bind(mModule, "SetArrayCount", mEntry.mSetArrayCount);
    all &= Bind(mModule, "GetArrayItemAt", mEntry.mGetArrayItemAt);
    all &= Bind(mModule, "SetArrayItemAt", mEntry.mSetArrayItemAt);
    all &= Bind(mModule, "RemoveArrayItemAt", mEntry.mRemoveArrayItemAt);
    if (all)
        return S_OK;
    // A library that lacks an entry point is not the one this binding was written for.
    FreeLibrary(mModule);
    // The pointers found so far lead into the freed module. Clearing them with the handle also
    // lets a later Load try again instead of answering S_FALSE.
    Forget();
    return E_FAIL;
}

HRESULT CPellarnoxProxy::Unload()
{
    if (mModule == nullptr)
        return S_FALSE;
    const BOOL freed = FreeLibrary(mModule);
    // Runs whether or not the system freed the module, so after E_FAIL the proxy is unbound too
    // and another Unload answers S_FALSE.
    Forget();
    return freed ? S_OK : E_FAIL;
}

void CPellarnoxProxy::Forget()
{
    mEntry = EntryPoints();
    mModule = nullptr;
}

HRESULT CPellarnoxProxy::OpenIniFile(const String& path, const String& settingsVersion,
                                     const String& productName, int32_t& handle)
{
    handle = 0;
    if (!IsLoaded())
        return E_FAIL;
    // The UTF-8 temporaries live until the end of this full expression, which keeps their pointers
    // valid for the whole call.
    return mEntry.mOpenIniFile(ToUtf8(path).GetData(), ToUtf8(settingsVersion).GetData(),
                               ToUtf8(productName).GetData(), &handle);
}

HRESULT CPellarnoxProxy::WriteIniFile(int32_t handle)
{
    return IsLoaded() ? mEntry.mWriteIniFile(handle) : E_FAIL;
}

bool CPellarnoxProxy::DoesNodeExist(int32_t handle, const String& key)
{
    return IsLoaded() && mEntry.mDoesNodeExist(handle, ToUtf8(key).GetData()) != 0;
}

HRESULT CPellarnoxProxy::CloseIniFile(int32_t handle, int32_t value)
{
    return IsLoaded() ? mEntry.mCloseIniFile(handle, value) : E_FAIL;
}

HRESULT CPellarnoxProxy::GetIniValueInt(int32_t handle, const String& key, int32_t defaultValue,
                                        int32_t& value)
{
    value = defaultValue;
    if (!IsLoaded())
        return E_FAIL;
    return mEntry.mGetIniValueInt(handle, ToUtf8(key).GetData(), defaultValue, &value);
}

HRESULT CPellarnoxProxy::SetIniValueInt(int32_t handle, const String& key, int32_t value)
{
    return IsLoaded() ? mEntry.mSetIniValueInt(handle, ToUtf8(key).GetData(), value) : E_FAIL;
}

HRESULT CPellarnoxProxy::GetIniValueStr(int32_t handle, const String& key, const String& defaultText,
                                        String& text)
{
    text = defaultText;
    if (!IsLoaded())
        return E_FAIL;
    // Converted once into named locals because the lambda below may run twice and needs both
    // pointers valid each time.
    const Utf8 key8 = ToUtf8(key);
    const Utf8 default8 = ToUtf8(defaultText);
    return ReadPellarnoxText(
        [&](char* buffer, int32_t size, int32_t* length)
        { return mEntry.mGetIniValueStr(handle, key8.GetData(), default8.GetData(), buffer, size, length); },
        text);
}

HRESULT CPellarnoxProxy::SetIniValueStr(int32_t handle, const String& key, const String& value)
{
    return IsLoaded() ? mEntry.mSetIniValueStr(handle, ToUtf8(key).GetData(), ToUtf8(value).GetData())
                      : E_FAIL;
}

HRESULT CPellarnoxProxy::GetKeyCount(int32_t handle, const String& node, int32_t& count)
{
    // The table field is null while nothing is bound; passing it on is harmless because ReadCount
    // calls it only after checking IsLoaded.
    return ReadCount(mEntry.mGetKeyCount, handle, node, count);
}

HRESULT CPellarnoxProxy::GetKeyNameAt(int32_t handle, const String& node, int32_t index, String& name)
{
    return ReadTextAt(mEntry.mGetKeyNameAt, handle, node, index, name);
}

HRESULT CPellarnoxProxy::GetArrayCount(int32_t handle, const String& key, int32_t& count)
{
    return ReadCount(mEntry.mGetArrayCount, handle, key, count);
}

HRESULT CPellarnoxProxy::SetArrayCount(int32_t handle, const String& key, int32_t count)
{
    return IsLoaded() ? mEntry.mSetArrayCount(handle, ToUtf8(key).GetData(), count) : E_FAIL;
}

HRESULT CPellarnoxProxy::GetArrayItemAt(int32_t handle, const String& key, int32_t index, String& item)
{
    return ReadTextAt(mEntry.mGetArrayItemAt, handle, key, index, item);
}

HRESULT CPellarnoxProxy::SetArrayItemAt(int32_t handle, const String& key, int32_t index, const String& value)
{
    return IsLoaded() ? mEntry.mSetArrayItemAt(handle, ToUtf8(key).GetData(), index, ToUtf8(value).GetData())
                      : E_FAIL;
}

HRESULT CPellarnoxProxy::RemoveArrayItemAt(int32_t handle, const String& key, int32_t index)
{
    return IsLoaded() ? mEntry.mRemoveArrayItemAt(handle, ToUtf8(key).GetData(), index) : E_FAIL;
}

HRESULT CPellarnoxProxy::ReadCount(GetCountFn entry, int32_t handle, const String& key, int32_t& count)
{
    count = 0;
    return IsLoaded() ? entry(handle, ToUtf8(key).GetData(), &count) : E_FAIL;
}

HRESULT CPellarnoxProxy::ReadTextAt(GetTextAtFn entry, int32_t handle, const String& key, int32_t index,
                                    String& text)
{
    // Cleared before key is converted, so key and text must not be the same object.
    text.Clear();
    if (!IsLoaded())
        return E_FAIL;
    const Utf8 key8 = ToUtf8(key);
    return ReadPellarnoxText([&](char* buffer, int32_t size, int32_t* length)
                             { return entry(handle, key8.GetData(), index, buffer, size, length); },
                             text);
}
