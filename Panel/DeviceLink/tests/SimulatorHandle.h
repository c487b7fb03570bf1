#pragma once
// The tests' hands on the simulated module: loads the stand-in Pomarch.dll from the test program's own
// folder (a reference of its own, beside the binding's) and calls its "KSIM_" controls.

#include "NBFramework/Utilities/Storage/Variant.h"
#include "Simulator/Pomarch/SimulatorControl.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The parameter the tests edit: the amplifier's level (unsigned 8-bit, default 90).
constexpr int32_t kAmplifierLevel = 40;

// The same type with another value: the first byte of a scalar flipped. The module takes it as a
// change of the parameter whose value it was.
inline NB::Variant ChangedValue(const NB::Variant& value)
{
    uint32_t size = 0;
    const auto* bytes = static_cast<const uint8_t*>(value.GetDataPtr(size));
    std::vector<uint8_t> changed(bytes, bytes + size);
    changed.at(0) ^= 1;
    NB::Variant result;
    result.SetValue(value.GetTypeCode(), changed.data(), size);
    return result;
}

// The folder of the running test program, with a trailing backslash.
inline std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

inline std::wstring SimulatorLibraryPath() { return ProgramFolder() + L"Pomarch.dll"; }

// A folder that exists and holds no library: made under the temporary folder, removed when done.
class LEmptyFolder
{
public:
    LEmptyFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        mPath = std::wstring(temp) + L"NoDeviceLibrary" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(mPath.c_str(), nullptr);
    }
    ~LEmptyFolder() { RemoveDirectoryW(mPath.c_str()); }
    const std::wstring& GetPath() const { return mPath; }

private:
    std::wstring mPath;
};

class LSimulatorHandle
{
public:
    LSimulatorHandle() : mModule(LoadLibraryW(SimulatorLibraryPath().c_str()))
    {
        EXPECT_NE(nullptr, mModule) << "Pomarch.dll is built beside the test program";
        Reset();
    }
    ~LSimulatorHandle()
    {
        if (mModule != nullptr)
            FreeLibrary(mModule);
    }
    LSimulatorHandle(const LSimulatorHandle&) = delete;
    LSimulatorHandle& operator=(const LSimulatorHandle&) = delete;

    int32_t Reset() { return Call<KSIM_ResetFn>("KSIM_Reset"); }
    int32_t Turn(int32_t id, const NB::Variant& value)
    {
        return Call<KSIM_TurnValueFn>("KSIM_TurnValue", id, value.GetAbiView());
    }
    // What the module holds for id (empty when it has no such id).
    NB::Variant Peek(int32_t id)
    {
        NB::Variant value;
        Call<KSIM_GetValueFn>("KSIM_GetValue", id, value.GetAbiView());
        return value;
    }
    int32_t Unplug() { return Call<KSIM_UnplugFn>("KSIM_Unplug"); }
    int32_t Plug() { return Call<KSIM_PlugFn>("KSIM_Plug"); }
    int32_t SetDeliveryLimit(int32_t lists)
    {
        return Call<KSIM_SetDeliveryLimitFn>("KSIM_SetDeliveryLimit", lists);
    }
    // True when the module has nothing more to hand over within the time-out.
    bool WaitIdle(uint32_t timeoutMs = 10000)
    {
        return Call<KSIM_WaitIdleFn>("KSIM_WaitIdle", timeoutMs) == 0;
    }
    int32_t Count(KSimCounter counter) { return Call<KSIM_GetCountFn>("KSIM_GetCount", counter); }
    // How the module answers reads from now on (a broken module; see KSIM_SetReadFault).
    int32_t SetReadFault(KSimReadFault fault, int32_t id = -1, const NB::Variant& value = NB::Variant())
    {
        return Call<KSIM_SetReadFaultFn>("KSIM_SetReadFault", static_cast<int32_t>(fault), id,
                                         value.GetAbiView());
    }

    // Any exported function of the library, by name.
    template <class Fn>
    Fn Find(const char* name) const
    {
        FARPROC address = mModule != nullptr ? GetProcAddress(mModule, name) : nullptr;
        EXPECT_NE(nullptr, address) << name;
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
    }

private:
    template <class Fn, class... Args>
    int32_t Call(const char* name, Args... args)
    {
        Fn fn = Find<Fn>(name);
        return fn != nullptr ? fn(args...) : E_FAIL;
    }

    HMODULE mModule;
};
