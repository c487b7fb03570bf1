/* The simulated module's MIDI port and drives: what the hardware shows to the computer besides its
 * parameter channel, for a machine (such as Wine here) that has no such port or USB drives.
 *
 * The MIDI output port "Quorel Kestro" takes the same calls as the Windows multimedia output functions
 * (the KSIM_midiOut* entry points: same arguments, same results, MOM_OPEN / MOM_DONE / MOM_CLOSE
 * callbacks; a long message is finished on the port's own thread). It records every message it
 * receives, which tests read back.
 *
 * The module's two drives are two drive roots, "K:\" (logical unit 0, drive A) and "L:\" (drive B)
 * unless set otherwise, each with the disk-interface path a real module's USB disk would have.
 *
 * The editor finds these with GetProcAddress on the loaded library, and only when the operating system
 * shows no module port or drives. All may be called from any thread.
 */
#ifndef KSIM_SIMULATED_PORTS_H
#define KSIM_SIMULATED_PORTS_H

#include <windows.h>
#include <mmsystem.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

#ifndef KSIM_CALL
#define KSIM_CALL __cdecl
#endif

    /* --- The MIDI output port: as midiOutGetNumDevs, midiOutGetDevCapsW, ... --- */
    typedef UINT(KSIM_CALL* KSIM_midiOutGetNumDevsFn)(void);
    typedef MMRESULT(KSIM_CALL* KSIM_midiOutGetDevCapsWFn)(UINT_PTR deviceOrHandle, MIDIOUTCAPSW* caps,
                                                           UINT size);
    typedef MMRESULT(KSIM_CALL* KSIM_midiOutOpenFn)(HMIDIOUT* handle, UINT device, DWORD_PTR callback,
                                                    DWORD_PTR instance, DWORD flags);
    typedef MMRESULT(KSIM_CALL* KSIM_midiOutCloseFn)(HMIDIOUT handle);
    typedef MMRESULT(KSIM_CALL* KSIM_midiOutResetFn)(HMIDIOUT handle);
    typedef MMRESULT(KSIM_CALL* KSIM_midiOutShortMsgFn)(HMIDIOUT handle, DWORD message);
    typedef MMRESULT(KSIM_CALL* KSIM_midiOutPrepareHeaderFn)(HMIDIOUT handle, MIDIHDR* header, UINT size);
    typedef MMRESULT(KSIM_CALL* KSIM_midiOutUnprepareHeaderFn)(HMIDIOUT handle, MIDIHDR* header, UINT size);
    typedef MMRESULT(KSIM_CALL* KSIM_midiOutLongMsgFn)(HMIDIOUT handle, MIDIHDR* header, UINT size);

    /* --- What the port received --- */
    /* Number of messages received since the last clear. */
    typedef int32_t(KSIM_CALL* KSIM_GetReceivedMessageCountFn)(void);
    /* Copies message index into buffer (at most size bytes); its length, or -1 for a bad index. */
    typedef int32_t(KSIM_CALL* KSIM_GetReceivedMessageFn)(int32_t index, uint8_t* buffer, int32_t size);
    /* Forgets every received message. Returns 0. */
    typedef int32_t(KSIM_CALL* KSIM_ClearReceivedMessagesFn)(void);
    /* Waits up to timeoutMs until at least count messages were received: 0, or 1 at the time-out. */
    typedef int32_t(KSIM_CALL* KSIM_WaitForReceivedMessagesFn)(int32_t count, uint32_t timeoutMs);

    /* --- The drives --- */
    /* Number of drives the module shows (0 to 2). */
    typedef int32_t(KSIM_CALL* KSIM_GetDriveCountFn)(void);
    /* Drive index: its root ("K:\") and its disk-interface path, each NUL-terminated within its buffer.
 * 0, or E_INVALIDARG for a bad index or a buffer too small. */
    typedef int32_t(KSIM_CALL* KSIM_GetDriveFn)(int32_t index, wchar_t* root, int32_t rootChars,
                                                wchar_t* interfacePath, int32_t pathChars);
    /* The roots of drive A (logical unit 0) and drive B; null or empty: that drive is not shown.
 * 0, or E_INVALIDARG for a root that is not a letter, a colon and a backslash. */
    typedef int32_t(KSIM_CALL* KSIM_SetDriveRootsFn)(const wchar_t* rootA, const wchar_t* rootB);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KSIM_SIMULATED_PORTS_H */
