/* The C interface of the device-control library Pomarch.dll: its 14 "QZRP_" entry points, the value
 * callback, and the records that cross the boundary by pointer.
 *
 * Every entry point uses the C calling convention and returns a signed 32-bit result; a negative
 * result is a failure. Variants are passed in the editor's memory with the layout of VariantAbi.h;
 * the library reads them in place and fills out-variants through their own AllocateData, so the
 * editor frees them with their own FreeData. The library may call the value callback on any of its
 * own threads at any time after a successful connect; the callback copies the values before it
 * returns. The library accepts calls from several threads at once.
 */
#ifndef NB_POMARCH_API_H
#define NB_POMARCH_API_H

#include "NBFramework/Utilities/Storage/VariantAbi.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define POMARCH_CALL __cdecl

    /* A parameter descriptor as it crosses the boundary (32 bytes): the signed 32-bit parameter id, four
 * reserved bytes, and the qualifier variant (empty for a plain parameter). */
    typedef struct PomarchParamDescriptor
    {
        int32_t mID;
        uint32_t mReserved;
        NBVariantData mQualifier;
    } PomarchParamDescriptor;

    NB_VARIANT_STATIC_ASSERT(sizeof(PomarchParamDescriptor) == 32, "the descriptor is 32 bytes");
    NB_VARIANT_STATIC_ASSERT(offsetof(PomarchParamDescriptor, mQualifier) == 8, "qualifier at offset 8");

/* The 256-byte block QZRP_GetDeviceInfo fills. Only byte 252 has a meaning for the editor: nonzero
 * when the device is online and may be connected. */
#define POMARCH_DEVICE_INFO_SIZE 256
#define POMARCH_DEVICE_CONNECTED_FLAG_OFFSET 252

/* The parameter ids below 0 that cross the boundary. */
#define POMARCH_ID_DEVICE_READY (-2)  /* bool, delivered among the values */
#define POMARCH_ID_PARAM_BLOCK (-8)   /* the whole-parameter block, one value */
#define POMARCH_ID_MAKER_NAME (-9)    /* UTF-8 text */
#define POMARCH_ID_PRODUCT_NAME (-10) /* UTF-8 text */

    /* The value callback: context as given to QZRP_ConnectDevice, a value the editor does not read, and a
 * ParamValues list (code 16 of records [value, id, qualifier]). */
    typedef void(POMARCH_CALL* QZRP_ParamCallback)(void* context, int32_t reserved,
                                                   const NBVariantData* values);

    /* The entry points, in the library's order. */
    typedef int32_t(POMARCH_CALL* QZRP_FindDevicesFn)(int32_t a, int32_t b, int32_t c);
    typedef int32_t(POMARCH_CALL* QZRP_FindRemoteDevicesFn)(const void* guidFilter, int32_t filterCount,
                                                            NBVariantData* deviceList, int32_t searchFlag);
    typedef int32_t(POMARCH_CALL* QZRP_ConnectDeviceFn)(const NBVariantData* deviceID,
                                                        QZRP_ParamCallback callback, void* context);
    typedef int32_t(POMARCH_CALL* QZRP_RequestParamRangesFn)(const NBVariantData* deviceID,
                                                             const NBVariantData* ranges);
    typedef int32_t(POMARCH_CALL* QZRP_RequestParamValuesFn)(const NBVariantData* deviceID,
                                                             const NBVariantData* descriptors);
    typedef int32_t(POMARCH_CALL* QZRP_GetParamRangesFn)(const NBVariantData* deviceID, int32_t a, int32_t b);
    typedef int32_t(POMARCH_CALL* QZRP_GetParamValuesFn)(const NBVariantData* deviceID, int32_t a, int32_t b);
    typedef int32_t(POMARCH_CALL* QZRP_GetParamValueFn)(const NBVariantData* deviceID,
                                                        const PomarchParamDescriptor* descriptor,
                                                        NBVariantData* value);
    typedef int32_t(POMARCH_CALL* QZRP_SetParamValueFn)(const NBVariantData* deviceID,
                                                        const PomarchParamDescriptor* descriptor,
                                                        const NBVariantData* value);
    typedef int32_t(POMARCH_CALL* QZRP_SetParamValuesFn)(const NBVariantData* deviceID,
                                                         const NBVariantData* values);
    typedef int32_t(POMARCH_CALL* QZRP_DisconnectDeviceFn)(const NBVariantData* deviceID);
    typedef int32_t(POMARCH_CALL* QZRP_IsDeviceConnectedFn)(int32_t deviceIndex);
    typedef int32_t(POMARCH_CALL* QZRP_GetDeviceInfoFn)(const NBVariantData* deviceID, uint8_t* info);
    typedef int32_t(POMARCH_CALL* QZRP_ReleaseAllFn)(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* NB_POMARCH_API_H */
