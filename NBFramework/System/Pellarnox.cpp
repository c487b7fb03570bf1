/*
 * Forwards each operation on settings files to a proxy object that the instance creates for
 * itself, and hands the proxy's result back unchanged. No state, checking or error handling is
 * added on the way, so the rules for handles, keys and indexes are the proxy's.
 */
#include "NBFramework/System/Pellarnox.h"

#include "NBFramework/System/PellarnoxProxy.h"

namespace NB
{

// The proxy is made with the object, so the forwarding methods use mProxy without a null test.
LPellarnox::LPellarnox() : mProxy(std::make_unique<CPellarnoxProxy>()) {}

// Defined here, where the proxy's header is included, because a unique_ptr needs the complete type
// to delete what it owns.
LPellarnox::~LPellarnox() = default;

HRESULT LPellarnox::Load(const String& folder) { return mProxy->Load(folder); }

HRESULT LPellarnox::Unload() { return mProxy->Unload(); }

HRESULT LPellarnox::OpenIniFile(const String& path, const String& settingsVersion, const String& productName,
                                int32_t& handle)
{
    // The handle is passed by reference, so the caller's variable is the one the proxy sees; the
    // later calls take it by value.
    return mProxy->OpenIniFile(path, settingsVersion, productName, handle);
}

HRESULT LPellarnox::WriteIniFile(int32_t handle) { return mProxy->WriteIniFile(handle); }

bool LPellarnox::DoesNodeExist(int32_t handle, const String& key)
{
    return mProxy->DoesNodeExist(handle, key);
}

HRESULT LPellarnox::CloseIniFile(int32_t handle, int32_t value)
{
    return mProxy->CloseIniFile(handle, value);
}

HRESULT LPellarnox::GetIniValueInt(int32_t handle, const String& key, int32_t defaultValue, int32_t& value)
{
    // The default goes along with the key, which leaves the choice between default and stored
    // value to the proxy.
    return mProxy->GetIniValueInt(handle, key, defaultValue, value);
}

HRESULT LPellarnox::SetIniValueInt(int32_t handle, const String& key, int32_t value)
{
    return mProxy->SetIniValueInt(handle, key, value);
}

HRESULT LPellarnox::GetIniValueStr(int32_t handle, const String& key, const String& defaultText, String& text)
{
    return mProxy->GetIniValueStr(handle, key, defaultText, text);
}

HRESULT LPellarnox::SetIniValueStr(int32_t handle, const String& key, const String& value)
{
    return mProxy->SetIniValueStr(handle, key, value);
}

HRESULT LPellarnox::GetKeyCount(int32_t handle, const String& node, int32_t& count)
{
    return mProxy->GetKeyCount(handle, node, count);
}

HRESULT LPellarnox::GetKeyNameAt(int32_t handle, const String& node, int32_t index, String& name)
{
    // The index goes through without a range check here, as in the array item calls below.
    return mProxy->GetKeyNameAt(handle, node, index, name);
}

HRESULT LPellarnox::GetArrayCount(int32_t handle, const String& key, int32_t& count)
{
    return mProxy->GetArrayCount(handle, key, count);
}

HRESULT LPellarnox::SetArrayCount(int32_t handle, const String& key, int32_t count)
{
    return mProxy->SetArrayCount(handle, key, count);
}

HRESULT LPellarnox::GetArrayItemAt(int32_t handle, const String& key, int32_t index, String& item)
{
    return mProxy->GetArrayItemAt(handle, key, index, item);
}

HRESULT LPellarnox::SetArrayItemAt(int32_t handle, const String& key, int32_t index, const String& value)
{
    return mProxy->SetArrayItemAt(handle, key, index, value);
}

HRESULT LPellarnox::RemoveArrayItemAt(int32_t handle, const String& key, int32_t index)
{
    // The caller must look at the returned result to learn whether the removal worked, since
    // nothing is logged or retried here.
    return mProxy->RemoveArrayItemAt(handle, key, index);
}

} // namespace NB
