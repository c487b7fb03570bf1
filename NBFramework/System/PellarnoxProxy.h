#pragma once
// The binding to the maker's ini-file library Pellarnox.dll: loads it at run time and calls its 15
// entry points, converting the framework's wide texts to the library's UTF-8 and back.
//
// Either all 15 entry points are bound or none is: a library missing one is freed again, and every
// operation then fails as without the library (see NB::IPellarnox).
//
// The library is only ever loaded by its full path, so that no folder on the search path (the
// current folder among them) can put another Pellarnox.dll in its place.
//
// Threads: UI thread only; no lock.

#include "NBFramework/System/Pellarnox.h"

#include <cstdint>
#include <functional>

// The library's status for a buffer too small; the out length then holds the size needed,
// terminating zero included.
const int32_t kPellarnoxBufferTooSmall = -2;
// The size of the first buffer a text read offers; a longer text takes a second call.
const int32_t kPellarnoxFirstBufferSize = 1024;

// The path Load binds: folder, a backslash unless the folder is empty or already ends with one,
// then "Pellarnox.dll".
NB::String PellarnoxLibraryPath(const NB::String& folder);

// A text read through an entry point that answers kPellarnoxBufferTooSmall for a short buffer:
// call(buffer, size, &length) first with a buffer of kPellarnoxFirstBufferSize bytes, then, when
// that is too small, once more with a buffer of the size asked for. text holds its preset value (a
// default, or empty) and keeps it unless a call succeeds; the result is the last call's status.
HRESULT ReadPellarnoxText(const std::function<int32_t(char*, int32_t, int32_t*)>& call, NB::String& text);

class CPellarnoxProxy : public NB::IPellarnox
{
public:
    CPellarnoxProxy() = default;
    // Frees the library when it is bound.
    ~CPellarnoxProxy() override;
    CPellarnoxProxy(const CPellarnoxProxy&) = delete;
    CPellarnoxProxy& operator=(const CPellarnoxProxy&) = delete;

    // folder: empty means the program's own folder; a folder that is no full path is refused
    // (E_FAIL), since the system would look for it relative to the current folder.
    HRESULT Load(const NB::String& folder) override;
    HRESULT Unload() override;
    HRESULT OpenIniFile(const NB::String& path, const NB::String& settingsVersion,
                        const NB::String& productName, int32_t& handle) override;
    HRESULT WriteIniFile(int32_t handle) override;
    bool DoesNodeExist(int32_t handle, const NB::String& key) override;
    HRESULT CloseIniFile(int32_t handle, int32_t value) override;
    HRESULT GetIniValueInt(int32_t handle, const NB::String& key, int32_t defaultValue,
                           int32_t& value) override;
    HRESULT SetIniValueInt(int32_t handle, const NB::String& key, int32_t value) override;
    // A text read that needs a second, larger buffer keeps the default when the second call fails.
    HRESULT GetIniValueStr(int32_t handle, const NB::String& key, const NB::String& defaultText,
                           NB::String& text) override;
    HRESULT SetIniValueStr(int32_t handle, const NB::String& key, const NB::String& value) override;
    HRESULT GetKeyCount(int32_t handle, const NB::String& node, int32_t& count) override;
    HRESULT GetKeyNameAt(int32_t handle, const NB::String& node, int32_t index, NB::String& name) override;
    HRESULT GetArrayCount(int32_t handle, const NB::String& key, int32_t& count) override;
    HRESULT SetArrayCount(int32_t handle, const NB::String& key, int32_t count) override;
    HRESULT GetArrayItemAt(int32_t handle, const NB::String& key, int32_t index, NB::String& item) override;
    HRESULT SetArrayItemAt(int32_t handle, const NB::String& key, int32_t index,
                           const NB::String& value) override;
    HRESULT RemoveArrayItemAt(int32_t handle, const NB::String& key, int32_t index) override;

    // The library's entry points, C convention, in the order they are looked up.
    using OpenIniFileFn = int32_t(__cdecl*)(const char*, const char*, const char*, int32_t*);
    using WriteIniFileFn = int32_t(__cdecl*)(int32_t);
    using CloseIniFileFn = int32_t(__cdecl*)(int32_t, int32_t);
    using DoesNodeExistFn = uint8_t(__cdecl*)(int32_t, const char*);
    using GetIniValueIntFn = int32_t(__cdecl*)(int32_t, const char*, int32_t, int32_t*);
    using SetIniValueIntFn = int32_t(__cdecl*)(int32_t, const char*, int32_t);
    using GetIniValueStrFn = int32_t(__cdecl*)(int32_t, const char*, const char*, char*, int32_t, int32_t*);
    using SetIniValueStrFn = int32_t(__cdecl*)(int32_t, const char*, const char*);
    using GetCountFn = int32_t(__cdecl*)(int32_t, const char*, int32_t*);
    using GetTextAtFn = int32_t(__cdecl*)(int32_t, const char*, int32_t, char*, int32_t, int32_t*);
    using SetArrayCountFn = int32_t(__cdecl*)(int32_t, const char*, int32_t);
    using SetArrayItemAtFn = int32_t(__cdecl*)(int32_t, const char*, int32_t, const char*);
    using RemoveArrayItemAtFn = int32_t(__cdecl*)(int32_t, const char*, int32_t);

private:
    // Forgets the module and every entry point.
    void Forget();
    bool IsLoaded() const { return mModule != nullptr; }
    // The count and indexed-text reads shared by keys and arrays: the out value preset (0, empty).
    HRESULT ReadCount(GetCountFn entry, int32_t handle, const NB::String& key, int32_t& count);
    HRESULT ReadTextAt(GetTextAtFn entry, int32_t handle, const NB::String& key, int32_t index,
                       NB::String& text);

    // The entry points, all null while the library is not bound.
    struct EntryPoints
    {
        OpenIniFileFn mOpenIniFile = nullptr;
        WriteIniFileFn mWriteIniFile = nullptr;
        CloseIniFileFn mCloseIniFile = nullptr;
        DoesNodeExistFn mDoesNodeExist = nullptr;
        GetIniValueIntFn mGetIniValueInt = nullptr;
        SetIniValueIntFn mSetIniValueInt = nullptr;
        GetIniValueStrFn mGetIniValueStr = nullptr;
        SetIniValueStrFn mSetIniValueStr = nullptr;
        GetCountFn mGetKeyCount = nullptr;
        GetTextAtFn mGetKeyNameAt = nullptr;
        GetCountFn mGetArrayCount = nullptr;
        SetArrayCountFn mSetArrayCount = nullptr;
        GetTextAtFn mGetArrayItemAt = nullptr;
        SetArrayItemAtFn mSetArrayItemAt = nullptr;
        RemoveArrayItemAtFn mRemoveArrayItemAt = nullptr;
    };

    EntryPoints mEntry;
    HMODULE mModule = nullptr;
};
