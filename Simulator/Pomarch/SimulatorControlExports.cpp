// The "KSIM_" controls of the simulated module (see SimulatorControl.h).

#include "Simulator/Pomarch/SimulatorControl.h"
#include "Simulator/Pomarch/EntryPoint.h"
#include "Simulator/Pomarch/SimulatedModule.h"

#include <type_traits>

using KSim::Guarded;
using KSim::LSimulatedModule;

// Like the other controls here, this one keeps no state and fetches the module through Get()
// inside the lambda, so that step also runs under Guarded, whose result goes back to the caller.
KSIM_EXPORT int32_t KSIM_CALL KSIM_Reset(void)
{
    return Guarded([] { return LSimulatedModule::Get().Reset(); });
}

// The lambda captures the parameters by reference, so it must have finished running before this
// function returns; it may not be stored or handed to another thread.
KSIM_EXPORT int32_t KSIM_CALL KSIM_TurnValue(int32_t id, const NBVariantData* value)
{
    return Guarded([&] { return LSimulatedModule::Get().Turn(id, value); });
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_GetValue(int32_t id, NBVariantData* value)
{
    return Guarded([&] { return LSimulatedModule::Get().Peek(id, value); });
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_Unplug(void)
{
    return Guarded([] { return LSimulatedModule::Get().Unplug(); });
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_Plug(void)
{
    return Guarded([] { return LSimulatedModule::Get().Plug(); });
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_SetDeliveryLimit(int32_t lists)
{
    return Guarded([&] { return LSimulatedModule::Get().SetDeliveryLimit(lists); });
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_WaitIdle(uint32_t timeoutMs)
{
    return Guarded([&] { return LSimulatedModule::Get().WaitIdle(timeoutMs); });
}

// The counter is a plain integer and goes on unchecked, so the -1 for an unknown one has to come
// from GetCount.
KSIM_EXPORT int32_t KSIM_CALL KSIM_GetCount(int32_t counter)
{
    return Guarded([&] { return LSimulatedModule::Get().GetCount(counter); });
}

// Any nonzero value switches the echo on: 2 or -1 acts like 1.
KSIM_EXPORT int32_t KSIM_CALL KSIM_SetEchoEdits(int32_t on)
{
    return Guarded([&] { return LSimulatedModule::Get().SetEchoEdits(on != 0); });
}

KSIM_EXPORT int32_t KSIM_CALL KSIM_GetDeliveryTimes(int64_t* firstBegan, int64_t* lastBegan,
                                                    int64_t* lastEnded)
{
    return Guarded([&]
                   { return LSimulatedModule::Get().GetDeliveryTimes(firstBegan, lastBegan, lastEnded); });
}

// id and value are passed on for every fault, also where they have no meaning, so SetReadFault
// must look at fault before reading them.
KSIM_EXPORT int32_t KSIM_CALL KSIM_SetReadFault(int32_t fault, int32_t id, const NBVariantData* value)
{
    return Guarded([&] { return LSimulatedModule::Get().SetReadFault(fault, id, value); });
}

// GetProcAddress gives callers an untyped address that they cast to these typedefs, so a mismatch
// would only show at run time. Comparing the types here stops the build instead; a new control
// needs its own line.
static_assert(std::is_same<decltype(&KSIM_Reset), KSIM_ResetFn>::value, "KSIM_Reset");
static_assert(std::is_same<decltype(&KSIM_TurnValue), KSIM_TurnValueFn>::value, "KSIM_TurnValue");
static_assert(std::is_same<decltype(&KSIM_GetValue), KSIM_GetValueFn>::value, "KSIM_GetValue");
static_assert(std::is_same<decltype(&KSIM_Unplug), KSIM_UnplugFn>::value, "KSIM_Unplug");
static_assert(std::is_same<decltype(&KSIM_Plug), KSIM_PlugFn>::value, "KSIM_Plug");
static_assert(std::is_same<decltype(&KSIM_SetDeliveryLimit), KSIM_SetDeliveryLimitFn>::value,
              "KSIM_SetDeliveryLimit");
// The match must be exact: int32_t in place of uint32_t for the time-out would already fail.
static_assert(std::is_same<decltype(&KSIM_WaitIdle), KSIM_WaitIdleFn>::value, "KSIM_WaitIdle");
static_assert(std::is_same<decltype(&KSIM_GetCount), KSIM_GetCountFn>::value, "KSIM_GetCount");
static_assert(std::is_same<decltype(&KSIM_SetEchoEdits), KSIM_SetEchoEditsFn>::value, "KSIM_SetEchoEdits");
static_assert(std::is_same<decltype(&KSIM_GetDeliveryTimes), KSIM_GetDeliveryTimesFn>::value,
              "KSIM_GetDeliveryTimes");
static_assert(std::is_same<decltype(&KSIM_SetReadFault), KSIM_SetReadFaultFn>::value, "KSIM_SetReadFault");
