/*
 * Turns calls on framework types into plain calls through a table of addresses, which the
 * constructor fills and the operations only read. An operation takes its slot by EntryPoint index,
 * casts it to the matching function type and hands over the ABI views of its Variant arguments.
 * Without a library the whole table stays null, so the check on the slot covers a failed load as
 * well as a single missing name.
 */
#include "Panel/DeviceLink/PomarchInterface.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

namespace NB
{

namespace
{

const wchar_t kLibraryFileName[] = L"Pomarch.dll";

// The entry-point names, in the order of PomarchInterface::EntryPoint.
// clang-format off
const char* const kEntryPointNames[] = {
    "QZRP_FindDevices",       "QZRP_FindRemoteDevices", "QZRP_ConnectDevice",     "QZRP_RequestParamRanges",
    "QZRP_RequestParamValues", "QZRP_GetParamRanges",   "QZRP_GetParamValues",    "QZRP_GetParamValue",
    "QZRP_SetParamValue",     "QZRP_SetParamValues",    "QZRP_DisconnectDevice",  "QZRP_IsDeviceConnected",
    "QZRP_GetDeviceInfo",     "QZRP_ReleaseAll",
};
// clang-format on

// "Pomarch.dll" in the folder of the running program; empty when the program's path cannot be read.
String LibraryBesideProgram()
{
    const String folder = GetProgramFolder();
    // With an empty folder the join would give "\Pomarch.dll", which names the root of the current
    // drive.
    return folder.IsEmpty() ? String() : folder + L"\\" + kLibraryFileName;
}

// Null stays null, so an omitted argument reaches the library as such. The list types
// (ParamRanges, ParamDescriptors, ParamValues) come through here too, as Variants.
const NBVariantData* Abi(const Variant* value) { return value != nullptr ? value->GetAbiView() : nullptr; }

NBVariantData* Abi(Variant* value) { return value != nullptr ? value->GetAbiView() : nullptr; }

// The descriptor as the library reads it: a view sharing the caller's qualifier, which stays owned by
// the caller and is never released through the view.
PomarchParamDescriptor AbiDescriptor(const ParamDescriptor& descriptor)
{
    PomarchParamDescriptor view{};
    view.mID = descriptor.mID;
    // Copies the qualifier's structure only, so the view must not outlive the descriptor; the
    // callers below use it for a single call.
    view.mQualifier = *descriptor.mQualifier.GetAbiView();
    return view;
}

} // namespace

// Checks the count, not the order. Slot 5 is kGetParamRanges and must hold "QZRP_GetParamRanges";
// two swapped names would still compile, but each would be called with the other's signature.
static_assert(sizeof(kEntryPointNames) / sizeof(kEntryPointNames[0]) == 14, "one name per entry point");

PomarchInterface::PomarchInterface(const wchar_t* libraryPath)
{
    const String path = libraryPath != nullptr ? String(libraryPath) : LibraryBesideProgram();
    // Only a full path: Windows then loads exactly that file and searches no other folder for it.
    if (!IsFullPath(path))
        return;
    // With this flag Windows looks for the library's own dependencies in the library's folder
    // instead of the program's.
    mModule = LoadLibraryExW(path.GetData(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (mModule == nullptr)
        return;
    // A name that is not found leaves just its own slot null: the other operations still work and
    // IsLoaded stays true.
    for (int entry = 0; entry < kEntryPointCount; ++entry)
        mEntryPoints[entry] = GetProcAddress(mModule, kEntryPointNames[entry]);
}

PomarchInterface::~PomarchInterface()
{
    if (mModule == nullptr)
        return;
    // Has to come before FreeLibrary, which may unmap the code this pointer leads to. No other
    // operation may be running by now.
    if (auto releaseAll = Entry<QZRP_ReleaseAllFn>(kReleaseAll))
        releaseAll();
    FreeLibrary(mModule);
    mModule = nullptr;
}

HRESULT PomarchInterface::FindDevices(int32_t a, int32_t b, int32_t c)
{
    auto fn = Entry<QZRP_FindDevicesFn>(kFindDevices);
    return fn != nullptr ? fn(a, b, c) : kNotBound;
}

HRESULT PomarchInterface::FindRemoteDevices(const GUID* guidFilter, int32_t count, Variant* deviceList,
                                            int32_t searchFlag)
{
    auto fn = Entry<QZRP_FindRemoteDevicesFn>(kFindRemoteDevices);
    return fn != nullptr ? fn(guidFilter, count, Abi(deviceList), searchFlag) : kNotBound;
}

HRESULT PomarchInterface::ConnectDevice(const Variant* deviceID, QZRP_ParamCallback callback, void* context)
{
    auto fn = Entry<QZRP_ConnectDeviceFn>(kConnectDevice);
    // The context is passed through untouched and not kept here, so the caller must keep it alive
    // for as long as callbacks can come.
    return fn != nullptr ? fn(Abi(deviceID), callback, context) : kNotBound;
}

HRESULT PomarchInterface::RequestParamRanges(const Variant* deviceID, const ParamRanges* ranges)
{
    auto fn = Entry<QZRP_RequestParamRangesFn>(kRequestParamRanges);
    return fn != nullptr ? fn(Abi(deviceID), Abi(ranges)) : kNotBound;
}

HRESULT PomarchInterface::RequestParamValues(const Variant* deviceID, const ParamDescriptors* descriptors)
{
    auto fn = Entry<QZRP_RequestParamValuesFn>(kRequestParamValues);
    return fn != nullptr ? fn(Abi(deviceID), Abi(descriptors)) : kNotBound;
}

HRESULT PomarchInterface::RequestParamValue(const Variant* deviceID, const ParamDescriptor* descriptor)
{
    // Shares the slot of RequestParamValues, as the table has no entry for a single value.
    auto fn = Entry<QZRP_RequestParamValuesFn>(kRequestParamValues);
    if (fn == nullptr)
        return kNotBound;
    // A null descriptor leaves this list as constructed, and the library still gets a list rather
    // than a null pointer.
    ParamDescriptors one;
    if (descriptor != nullptr)
        one.Set(descriptor, 1);
    return fn(Abi(deviceID), Abi(&one));
}

HRESULT PomarchInterface::GetParamRanges(const Variant* deviceID, int32_t a, int32_t b)
{
    auto fn = Entry<QZRP_GetParamRangesFn>(kGetParamRanges);
    return fn != nullptr ? fn(Abi(deviceID), a, b) : kNotBound;
}

HRESULT PomarchInterface::GetParamValues(const Variant* deviceID, int32_t a, int32_t b)
{
    auto fn = Entry<QZRP_GetParamValuesFn>(kGetParamValues);
    return fn != nullptr ? fn(Abi(deviceID), a, b) : kNotBound;
}

HRESULT PomarchInterface::GetParamValue(const Variant* deviceID, const ParamDescriptor* descriptor,
                                        Variant* value)
{
    auto fn = Entry<QZRP_GetParamValueFn>(kGetParamValue);
    if (fn == nullptr)
        return kNotBound;
    // AbiDescriptor dereferences its argument, so a null descriptor is passed on before a view is
    // built.
    if (descriptor == nullptr)
        return fn(Abi(deviceID), nullptr, Abi(value));
    const PomarchParamDescriptor view = AbiDescriptor(*descriptor);
    return fn(Abi(deviceID), &view, Abi(value));
}

HRESULT PomarchInterface::SetParamValue(const Variant* deviceID, const ParamDescriptor* descriptor,
                                        const Variant* value)
{
    auto fn = Entry<QZRP_SetParamValueFn>(kSetParamValue);
    if (fn == nullptr)
        return kNotBound;
    if (descriptor == nullptr)
        return fn(Abi(deviceID), nullptr, Abi(value));
    // The view lives on this stack frame, so the pointer given to the library is good only until
    // the call returns.
    const PomarchParamDescriptor view = AbiDescriptor(*descriptor);
    return fn(Abi(deviceID), &view, Abi(value));
}

HRESULT PomarchInterface::SetParamValues(const Variant* deviceID, const ParamValues* values)
{
    auto fn = Entry<QZRP_SetParamValuesFn>(kSetParamValues);
    return fn != nullptr ? fn(Abi(deviceID), Abi(values)) : kNotBound;
}

bool PomarchInterface::IsDeviceConnected(int32_t deviceIndex)
{
    auto fn = Entry<QZRP_IsDeviceConnectedFn>(kIsDeviceConnected);
    // The result is a bool, so kNotBound cannot be returned here: -1 would convert to true and
    // read as connected.
    return fn != nullptr && fn(deviceIndex) == 0;
}

HRESULT PomarchInterface::DisconnectDevice(const Variant* deviceID)
{
    auto fn = Entry<QZRP_DisconnectDeviceFn>(kDisconnectDevice);
    return fn != nullptr ? fn(Abi(deviceID)) : kNotBound;
}

HRESULT PomarchInterface::GetDeviceInfo(const Variant* deviceID, uint8_t* info)
{
    auto fn = Entry<QZRP_GetDeviceInfoFn>(kGetDeviceInfo);
    // The call carries no length, so the caller must supply the full buffer.
    return fn != nullptr ? fn(Abi(deviceID), info) : kNotBound;
}

} // namespace NB
