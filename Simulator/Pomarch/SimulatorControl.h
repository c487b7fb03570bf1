/* The simulated module's own controls, for tests and the run command: they drive the stand-in
 * Pomarch.dll the way a person drives the hardware (turn a value on the module, unplug it, plug it
 * back) and let a test see what the module holds. The editor never binds these; callers find them
 * with GetProcAddress on the loaded library. Every name begins "KSIM_", never "QZRP_".
 *
 * All of them may be called from any thread, at any time, also while the editor is connected.
 */
#ifndef KSIM_SIMULATOR_CONTROL_H
#define KSIM_SIMULATOR_CONTROL_H

#include "NBFramework/Utilities/Storage/VariantAbi.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define KSIM_CALL __cdecl

    /* The counters of KSIM_GetCount. */
    enum KSimCounter
    {
        KSIM_COUNT_CONNECTS = 0,        /* successful QZRP_ConnectDevice calls */
        KSIM_COUNT_SETS = 1,            /* QZRP_SetParamValue calls that stored a value */
        KSIM_COUNT_BATCHES = 2,         /* value lists handed to the callback */
        KSIM_COUNT_RECORDS = 3,         /* records in those lists */
        KSIM_COUNT_RANGE_REQUESTS = 4,  /* QZRP_RequestParamRanges calls accepted */
        KSIM_COUNT_DEVICE_SEARCHES = 5, /* QZRP_FindRemoteDevices calls */
        KSIM_COUNTER_COUNT = 6
    };

    /* How the module answers the editor's reads, for KSIM_SetReadFault. */
    enum KSimReadFault
    {
        KSIM_READS_ANSWERED = 0,     /* as a sound module does */
        KSIM_READS_REFUSED = 1,      /* every read fails with an error and nothing is handed over */
        KSIM_READS_OUT_OF_RANGE = 2, /* answered, but one parameter's record carries a value of the
                                      * caller's choosing in place of what the module holds */
    };

    /* Back to the state of a freshly plugged module: every parameter at its default, plugged in, not
 * connected, counters at 0, no delivery limit. Pending deliveries are dropped. Returns 0. */
    typedef int32_t(KSIM_CALL* KSIM_ResetFn)(void);
    /* A value turned on the module: stored, and, while connected, sent through the callback from the
 * module's thread as a one-record list. 0; E_INVALIDARG for an id the module does not have or a value
 * of another type than the parameter's. */
    typedef int32_t(KSIM_CALL* KSIM_TurnValueFn)(int32_t id, const NBVariantData* value);
    /* What the module holds for id, filled through value's own AllocateData. 0 or E_INVALIDARG. */
    typedef int32_t(KSIM_CALL* KSIM_GetValueFn)(int32_t id, NBVariantData* value);
    /* The cable pulled: the connection ends, pending deliveries are dropped, and every call that needs the
 * device fails until it is plugged back and connected again. Returns once no callback is running. */
    typedef int32_t(KSIM_CALL* KSIM_UnplugFn)(void);
    /* The cable back in: connecting works again (the module keeps its values). Returns 0. */
    typedef int32_t(KSIM_CALL* KSIM_PlugFn)(void);
    /* Lets the module's thread hand over only this many more value lists, then hold the rest until the
 * limit is raised, the device is unplugged or disconnected; -1 for no limit. Returns 0. */
    typedef int32_t(KSIM_CALL* KSIM_SetDeliveryLimitFn)(int32_t lists);
    /* Waits up to timeoutMs until the module's thread has nothing it may deliver and no callback runs.
 * 0 when idle, 1 at the time-out. */
    typedef int32_t(KSIM_CALL* KSIM_WaitIdleFn)(uint32_t timeoutMs);
    /* One of the KSimCounter counts since the last reset; -1 for an unknown counter. */
    typedef int32_t(KSIM_CALL* KSIM_GetCountFn)(int32_t counter);
    /* With on set, every value the editor sets (QZRP_SetParamValue, QZRP_SetParamValues) is reported back
 * from the module's thread as a one-record list once stored, the way the module reports a change; the
 * record carries what the module holds when it is sent. Off after a reset. Returns 0. */
    typedef int32_t(KSIM_CALL* KSIM_SetEchoEditsFn)(int32_t on);
    /* When the module's thread began its first delivery since the last connect, and when it began and
 * ended its latest one, in QueryPerformanceCounter ticks of this process; 0 for none yet. Returns 0, or
 * E_POINTER for a null pointer. */
    typedef int32_t(KSIM_CALL* KSIM_GetDeliveryTimesFn)(int64_t* firstBegan, int64_t* lastBegan,
                                                        int64_t* lastEnded);
    /* A broken module, as a person cannot make one but a faulty module or cable can: how the module answers
 * the editor's reads (QZRP_RequestParamRanges, QZRP_RequestParamValues, QZRP_GetParamValue). With
 * KSIM_READS_OUT_OF_RANGE, every answer to a read carries value for parameter id (the caller makes it one
 * the parameter cannot hold); what the module holds does not change, and changes made on the module are
 * reported as they are. id and value are read only for KSIM_READS_OUT_OF_RANGE. KSIM_READS_ANSWERED
 * after a reset. 0; E_INVALIDARG for another fault, or an id the module does not have or a value it
 * cannot read with KSIM_READS_OUT_OF_RANGE. */
    typedef int32_t(KSIM_CALL* KSIM_SetReadFaultFn)(int32_t fault, int32_t id, const NBVariantData* value);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KSIM_SIMULATOR_CONTROL_H */
