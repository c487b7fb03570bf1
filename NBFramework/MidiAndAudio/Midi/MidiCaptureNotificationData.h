#pragma once
// The payload of "NID_MIDI_DATA_CAPTURED": one captured short message or one whole SysEx message,
// with the name of the capture port it came from.
//
// Objects come from one process-wide, thread-safe pool (blocks reused, never returned to the heap),
// because the driver's callback makes one for every incoming message. Messages of up to 4 bytes are
// kept inside the object.
//
// Threads: filled by the driver's callback thread, then read on the delivery worker; not changed after
// it has been queued.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Threads/ReuseAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NB
{

class LMidiCaptureNotificationData : public virtual LRefCountedObject
{
public:
    using Pool = ReuseAllocator<LMidiCaptureNotificationData, 4>;

    // An empty message of the port; timestamp in ms since the port started (0 for SysEx).
    static RCPtr<LMidiCaptureNotificationData> Create(const String& portName, uint32_t timestamp);
    // The process-wide pool the objects come from (diagnostics and tests).
    static Pool& GetPool();

    static void* operator new(std::size_t size);
    static void operator delete(void* address);

    const uint8_t* GetBytes() const;
    int GetCount() const { return mCount; }
    const String& GetPortName() const { return mPortName; }
    uint32_t GetTimestamp() const { return mTimestamp; }

    void Append(const uint8_t* bytes, int count);

private:
    LMidiCaptureNotificationData(const String& portName, uint32_t timestamp);

    static constexpr int kInlineBytes = 4;

    // The first kInlineBytes bytes live here; a longer message moves to mHeapBytes.
    uint8_t mInlineBytes[kInlineBytes] = {};
    std::vector<uint8_t> mHeapBytes;
    int mCount = 0;
    String mPortName;
    uint32_t mTimestamp = 0;
};

} // namespace NB
