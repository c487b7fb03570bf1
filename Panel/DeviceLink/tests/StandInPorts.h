#pragma once
// The test side of the simulated module's MIDI port and drives: the "KSIM_" entry points of the
// stand-in Pomarch.dll beside the test program.

#include "Simulator/Pomarch/SimulatedPorts.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class StandInPorts
{
public:
    StandInPorts()
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring folder(path);
        // Keeps the trailing backslash: "C:\t\a.exe" becomes "C:\t\". With no backslash, npos + 1
        // wraps to 0 and the folder is empty.
        folder.resize(folder.find_last_of(L'\\') + 1);
        mModule = LoadLibraryW((folder + L"Pomarch.dll").c_str());
        mCount = Resolve<KSIM_GetReceivedMessageCountFn>("KSIM_GetReceivedMessageCount");
        mGet = Resolve<KSIM_GetReceivedMessageFn>("KSIM_GetReceivedMessage");
        mClear = Resolve<KSIM_ClearReceivedMessagesFn>("KSIM_ClearReceivedMessages");
        mWait = Resolve<KSIM_WaitForReceivedMessagesFn>("KSIM_WaitForReceivedMessages");
        mSetDriveRoots = Resolve<KSIM_SetDriveRootsFn>("KSIM_SetDriveRoots");
    }

    // One missing export is enough for false, because the methods below call their pointers
    // unchecked.
    bool IsLoaded() const { return mCount && mGet && mClear && mWait && mSetDriveRoots; }

    void Clear() { mClear(); }
    int Count() { return mCount(); }
    // True when count messages arrived within timeoutMs.
    bool WaitFor(int count, uint32_t timeoutMs) { return mWait(count, timeoutMs) == 0; }
    std::vector<uint8_t> Message(int index)
    {
        // Asks for the length first, with no buffer; a negative answer gives an empty vector. The
        // second call fills a buffer of exactly that length.
        int32_t length = mGet(index, nullptr, 0);
        if (length < 0)
            return {};
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        mGet(index, bytes.data(), length);
        return bytes;
    }
    int32_t SetDriveRoots(const wchar_t* rootA, const wchar_t* rootB) { return mSetDriveRoots(rootA, rootB); }

private:
    template <class F>
    F Resolve(const char* name)
    {
        return mModule ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(mModule, name)))
                       : nullptr;
    }

    HMODULE mModule = nullptr;
    KSIM_GetReceivedMessageCountFn mCount = nullptr;
    KSIM_GetReceivedMessageFn mGet = nullptr;
    KSIM_ClearReceivedMessagesFn mClear = nullptr;
    KSIM_WaitForReceivedMessagesFn mWait = nullptr;
    KSIM_SetDriveRootsFn mSetDriveRoots = nullptr;
};
