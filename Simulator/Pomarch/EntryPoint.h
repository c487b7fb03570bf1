#pragma once
// How the library's exported functions call into the module: nothing may leave a C entry point as an
// exception, so every call is guarded and a failure becomes an HRESULT.

#include <windows.h>

#include <cstdint>
#include <new>

#define KSIM_EXPORT extern "C" __declspec(dllexport)

namespace KSim
{

template <class F>
int32_t Guarded(F call) noexcept
{
    try
    {
        return call();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

} // namespace KSim
