#pragma once
// The editor's settings files, kept by the maker's ini-file library Pellarnox.dll, which this
// program loads at run time (see CPellarnoxProxy for the binding).
//
// IPellarnox is the ini-file manager as the application sees it: the library's 15 entry points
// plus Load and Unload, in that slot order. Texts are wide here and UTF-8 at the library. A file is
// named by the handle OpenIniFile issues; 0 means not open.
//
// Without the library every operation fails with E_FAIL (DoesNodeExist with false) and leaves its
// preset out value: an integer or text read keeps its default, a count reads 0, a name or item
// reads empty. Callers then run on their defaults; nothing is shown to the user.
//
// Threads: UI thread only; nothing here locks.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <memory>

#include <windows.h>

class CPellarnoxProxy;

namespace NB
{

class IPellarnox
{
public:
    virtual ~IPellarnox() = default;

    // Binds Pellarnox.dll from the folder (empty: the program's own folder); only a full path is
    // ever loaded. S_FALSE when already bound, 0 when the library and all 15 entry points were
    // found, else E_FAIL with nothing bound.
    virtual HRESULT Load(const String& folder) = 0;
    // S_FALSE when nothing is bound; else frees the library and forgets it: 0, or E_FAIL when the
    // system refuses to free it.
    virtual HRESULT Unload() = 0;

    // Opens the file; handle is 0 first and non-zero once open.
    virtual HRESULT OpenIniFile(const String& path, const String& settingsVersion, const String& productName,
                                int32_t& handle) = 0;
    virtual HRESULT WriteIniFile(int32_t handle) = 0;
    // False without the library.
    virtual bool DoesNodeExist(int32_t handle, const String& key) = 0;
    // value is passed through to the library unchanged.
    virtual HRESULT CloseIniFile(int32_t handle, int32_t value) = 0;

    // value holds the default first, the stored value on success.
    virtual HRESULT GetIniValueInt(int32_t handle, const String& key, int32_t defaultValue,
                                   int32_t& value) = 0;
    virtual HRESULT SetIniValueInt(int32_t handle, const String& key, int32_t value) = 0;
    // text holds the default first, the stored text on success; a text of any length reads whole.
    virtual HRESULT GetIniValueStr(int32_t handle, const String& key, const String& defaultText,
                                   String& text) = 0;
    virtual HRESULT SetIniValueStr(int32_t handle, const String& key, const String& value) = 0;

    // Names of the keys under a node; count is 0 first, name empty first.
    virtual HRESULT GetKeyCount(int32_t handle, const String& node, int32_t& count) = 0;
    virtual HRESULT GetKeyNameAt(int32_t handle, const String& node, int32_t index, String& name) = 0;

    // Arrays of texts under one key; count is 0 first, item empty first.
    virtual HRESULT GetArrayCount(int32_t handle, const String& key, int32_t& count) = 0;
    virtual HRESULT SetArrayCount(int32_t handle, const String& key, int32_t count) = 0;
    virtual HRESULT GetArrayItemAt(int32_t handle, const String& key, int32_t index, String& item) = 0;
    virtual HRESULT SetArrayItemAt(int32_t handle, const String& key, int32_t index, const String& value) = 0;
    virtual HRESULT RemoveArrayItemAt(int32_t handle, const String& key, int32_t index) = 0;
};

// The application's counted ini-file manager: owns one proxy from construction to destruction
// (destroying it frees the library) and forwards every operation to it.
class LPellarnox : public IPellarnox, public virtual LRefCountedObject
{
public:
    LPellarnox();
    ~LPellarnox() override;
    LPellarnox(const LPellarnox&) = delete;
    LPellarnox& operator=(const LPellarnox&) = delete;

    HRESULT Load(const String& folder) override;
    HRESULT Unload() override;
    HRESULT OpenIniFile(const String& path, const String& settingsVersion, const String& productName,
                        int32_t& handle) override;
    HRESULT WriteIniFile(int32_t handle) override;
    bool DoesNodeExist(int32_t handle, const String& key) override;
    HRESULT CloseIniFile(int32_t handle, int32_t value) override;
    HRESULT GetIniValueInt(int32_t handle, const String& key, int32_t defaultValue, int32_t& value) override;
    HRESULT SetIniValueInt(int32_t handle, const String& key, int32_t value) override;
    HRESULT GetIniValueStr(int32_t handle, const String& key, const String& defaultText,
                           String& text) override;
    HRESULT SetIniValueStr(int32_t handle, const String& key, const String& value) override;
    HRESULT GetKeyCount(int32_t handle, const String& node, int32_t& count) override;
    HRESULT GetKeyNameAt(int32_t handle, const String& node, int32_t index, String& name) override;
    HRESULT GetArrayCount(int32_t handle, const String& key, int32_t& count) override;
    HRESULT SetArrayCount(int32_t handle, const String& key, int32_t count) override;
    HRESULT GetArrayItemAt(int32_t handle, const String& key, int32_t index, String& item) override;
    HRESULT SetArrayItemAt(int32_t handle, const String& key, int32_t index, const String& value) override;
    HRESULT RemoveArrayItemAt(int32_t handle, const String& key, int32_t index) override;

private:
    std::unique_ptr<CPellarnoxProxy> mProxy;
};

} // namespace NB
