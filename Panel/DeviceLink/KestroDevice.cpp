/*
 * Holds one MIDI output port and sends the module two system-exclusive messages through it, one
 * fixed and one built from eight atomic flags. Both kinds pass their bytes to SendMessage, which
 * gives E_FAIL until OpenMidiPort has stored a port. The port reference is shared between threads:
 * mPortLock covers swapping or copying it, but is not held while a port is opened or a message
 * sent.
 */
#include "Panel/DeviceLink/KestroDevice.h"

#include "Panel/DeviceLink/ModuleStandIn.h"

#include <utility>

namespace
{

constexpr bool kDefaultStateFlags[LKestroDevice::kStateFlagCount] = {true, false, true, false,
                                                                     true, true,  true, true};

constexpr uint8_t kSysExHeader[] = {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E};
constexpr uint8_t kLongFormTail[] = {0x01, 0xF7};
constexpr uint8_t kShortFormTail[] = {0xF7};

// How each flag sets a bit of the two state bytes: a flag either adds its bit when set, or when clear.
struct StateBit
{
    int flag;
    int stateByte; // 0: state byte A, 1: state byte B
    uint8_t bit;
    bool whenSet;
};

// clang-format off
const StateBit kStateBits[] = {
    {0, 0, 0x01, true},  {2, 0, 0x02, true},  {1, 0, 0x10, false}, {3, 0, 0x20, false},
    {4, 1, 0x01, true},  {6, 1, 0x02, true},  {5, 1, 0x10, false}, {7, 1, 0x20, false},
};
// clang-format on

void Append(NB::Array<uint8_t>& bytes, const uint8_t* data, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.Append(data[i]);
}

} // namespace

LKestroDevice::LKestroDevice()
    : LKestroDevice(NB::LMidiCommInterface::Create(
          {NB::LWinMMMidiDriver::Create(), NB::LModuleStandIn::CreateMidiDriver()}))
{
}

LKestroDevice::LKestroDevice(const NB::RCPtr<NB::LMidiCommInterface>& midi) : mMidi(midi) { ResetState(); }

LKestroDevice::~LKestroDevice()
{
    // The port before the service it belongs to.
    mPort.Reset();
    mMidi.Reset();
}

bool LKestroDevice::OpenMidiPort()
{
    if (!mMidi)
        return false;
    // The old reference is moved out under the lock and dropped after it, so this release runs
    // without holding mPortLock. Until the new port is stored, sends from other threads find none
    // and return E_FAIL.
    NB::RCPtr<NB::LMidiRenderPort> released;
    {
        NB::MutexLock lock(mPortLock);
        released = std::move(mPort);
        mPort.Reset();
    }
    released.Reset();
    NB::RCPtr<NB::LMidiRenderPort> opened;
    HRESULT result = mMidi->OpenRenderPort(kPortName, opened);
    NB::MutexLock lock(mPortLock);
    mPort = opened;
    return result >= 0;
}

bool LKestroDevice::IsModulePresent() const { return mMidi && mMidi->HasRenderDevice(kPortName); }

HRESULT LKestroDevice::SendKeepAlive()
{
    NB::Array<uint8_t> bytes;
    Append(bytes, KeepAliveSysEx, sizeof(KeepAliveSysEx));
    return SendMessage(bytes);
}

HRESULT LKestroDevice::SendState()
{
    bool flags[kStateFlagCount];
    for (int i = 0; i < kStateFlagCount; ++i)
        flags[i] = mStateFlags[i];
    return SendMessage(BuildStateSysEx(flags, mShortForm));
}

void LKestroDevice::ResetState()
{
    for (int i = 0; i < kStateFlagCount; ++i)
        mStateFlags[i] = kDefaultStateFlags[i];
    mShortForm = false;
}

void LKestroDevice::SetStateFlag(int index, bool set)
{
    // An index outside 0 to 7 is ignored here and reads as false in GetStateFlag.
    if (index >= 0 && index < kStateFlagCount)
        mStateFlags[index] = set;
}

bool LKestroDevice::GetStateFlag(int index) const
{
    return index >= 0 && index < kStateFlagCount && mStateFlags[index];
}

bool LKestroDevice::HasOpenPort() const
{
    NB::MutexLock lock(mPortLock);
    return static_cast<bool>(mPort);
}

// Both bytes start at zero and collect the bits whose flag matches its table entry. With the
// default flags, 0 and 2 set give 0x01 and 0x02, and 1 and 3 clear give 0x10 and 0x20, so byte A
// is 0x33. Flags 4 and 6 set make byte B 0x03, since 5 and 7 add their bits only when clear. No
// table bit reaches 0x80, which MIDI data bytes must stay below.
NB::Array<uint8_t> LKestroDevice::BuildStateSysEx(const bool (&flags)[kStateFlagCount], bool shortForm)
{
    uint8_t stateBytes[2] = {0, 0};
    for (const StateBit& entry : kStateBits)
    {
        if (flags[entry.flag] == entry.whenSet)
            stateBytes[entry.stateByte] |= entry.bit;
    }
    NB::Array<uint8_t> bytes;
    Append(bytes, kSysExHeader, sizeof(kSysExHeader));
    Append(bytes, stateBytes, 2);
    if (shortForm)
        Append(bytes, kShortFormTail, sizeof(kShortFormTail));
    else
        Append(bytes, kLongFormTail, sizeof(kLongFormTail));
    return bytes;
}

HRESULT LKestroDevice::SendMessage(const NB::Array<uint8_t>& bytes)
{
    // The copied reference keeps the port object alive if OpenMidiPort swaps mPort during the
    // send.
    NB::RCPtr<NB::LMidiRenderPort> port;
    {
        NB::MutexLock lock(mPortLock);
        port = mPort;
    }
    if (!mMidi || !port)
        return E_FAIL;
    return mMidi->Send(NB::ConstRCPtr<NB::LRefCountedObject>(port), bytes);
}
