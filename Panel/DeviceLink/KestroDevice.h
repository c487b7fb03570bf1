#pragma once
// The module as a MIDI device: its output port "Quorel Kestro", and the two system-exclusive messages
// the editor sends there: the state message built from eight state flags, and the fixed keep-alive.
//
// The engine is the only code that changes the flags; it writes them directly (SetStateFlag or the
// fields) and then calls SendState.
//
// Threads: SendKeepAlive runs on the keep-alive sender's thread, the other operations on the engine's
// threads. The port is swapped under mPortLock and used through a reference taken under it; the MIDI
// service keeps one message at a time in flight on the port. The flags are atomic.

#include "NBFramework/MidiAndAudio/Midi/MidiCommInterface.h"
#include "NBFramework/MidiAndAudio/Midi/MidiPorts.h"
#include "NBFramework/Utilities/Threads/Mutex.h"

#include <atomic>
#include <cstdint>

class LKestroDevice : public virtual NB::LRefCountedObject
{
public:
    static constexpr int kStateFlagCount = 8;
    // The product name the port's device must contain (any letter case).
    static constexpr wchar_t kPortName[] = L"Quorel Kestro";
    static constexpr uint8_t KeepAliveSysEx[] = {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0xF7};

    // With its own MIDI service over the system's MIDI devices and, after them, the simulated
    // module's port; no port open; default flags, long form.
    LKestroDevice();
    // With the given MIDI service (tests).
    explicit LKestroDevice(const NB::RCPtr<NB::LMidiCommInterface>& midi);
    ~LKestroDevice() override;

    // Opens the module's output port, releasing the current one first. False when no MIDI output
    // device's product name contains "Quorel Kestro" or it cannot be opened.
    bool OpenMidiPort();
    // True when a MIDI output device's product name contains "Quorel Kestro": whether the module is
    // there. Only asks the MIDI service's device lists, so the open port and a message in flight on
    // it are left alone (OpenMidiPort would release the port and open it again). Any thread.
    bool IsModulePresent() const;
    // Sends the keep-alive message: 7, or the MIDI service's error; E_FAIL without an open port.
    HRESULT SendKeepAlive();
    // Sends the state message from the current flags: 10 (long form) or 9 (short form), or the MIDI
    // service's error; E_FAIL without an open port.
    HRESULT SendState();
    // The flags back to their defaults (1 0 1 0 1 1 1 1) and the long form; sends nothing.
    void ResetState();

    void SetStateFlag(int index, bool set);
    bool GetStateFlag(int index) const;
    bool HasOpenPort() const;

    // The state message for the flags: F0 00 00 0E 48 0E, state bytes A and B, then 01 F7 (long
    // form) or F7 (short form).
    static NB::Array<uint8_t> BuildStateSysEx(const bool (&flags)[kStateFlagCount], bool shortForm);

    // State flags 0 to 7, each 0 or 1, and the short-form flag (clear: the 10-byte message).
    std::atomic<bool> mStateFlags[kStateFlagCount] = {};
    std::atomic<bool> mShortForm{false};

private:
    HRESULT SendMessage(const NB::Array<uint8_t>& bytes);

    NB::RCPtr<NB::LMidiCommInterface> mMidi;
    NB::RCPtr<NB::LMidiRenderPort> mPort;
    mutable NB::Mutex mPortLock;
};
