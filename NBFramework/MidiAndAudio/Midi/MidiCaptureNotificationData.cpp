/*
 * Gathers one message's bytes in an array inside the object, and in a vector once they outgrow it.
 * Append and GetBytes both take an empty vector to mean that the array is in use. Memory comes
 * from one pool and goes back to it.
 */
#include "NBFramework/MidiAndAudio/Midi/MidiCaptureNotificationData.h"

#include <cstring>

namespace NB
{

RCPtr<LMidiCaptureNotificationData> LMidiCaptureNotificationData::Create(const String& portName,
                                                                         uint32_t timestamp)
{
    return RCPtr<LMidiCaptureNotificationData>(new LMidiCaptureNotificationData(portName, timestamp));
}

LMidiCaptureNotificationData::Pool& LMidiCaptureNotificationData::GetPool()
{
    // Made on first use and never destroyed: objects may still be released while statics go away.
    static Pool* pool = new Pool(true);
    return *pool;
}

void* LMidiCaptureNotificationData::operator new(std::size_t size) { return GetPool().Allocate(size); }

void LMidiCaptureNotificationData::operator delete(void* address) { GetPool().Free(address); }

LMidiCaptureNotificationData::LMidiCaptureNotificationData(const String& portName, uint32_t timestamp)
    : mPortName(portName), mTimestamp(timestamp)
{
}

const uint8_t* LMidiCaptureNotificationData::GetBytes() const
{
    return mHeapBytes.empty() ? mInlineBytes : mHeapBytes.data();
}

void LMidiCaptureNotificationData::Append(const uint8_t* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return;
    int total = mCount + count;
    if (total <= kInlineBytes)
    {
        std::memcpy(mInlineBytes + mCount, bytes, static_cast<std::size_t>(count));
        mCount = total;
        return;
    }
    // Moves the short start over once so the message stays contiguous: 3 bytes held and 2 added
    // make 5, over the limit of 4, so the vector gets the 3 and then the 2.
    if (mHeapBytes.empty())
        mHeapBytes.assign(mInlineBytes, mInlineBytes + mCount);
    mHeapBytes.insert(mHeapBytes.end(), bytes, bytes + count);
    mCount = total;
}

} // namespace NB
