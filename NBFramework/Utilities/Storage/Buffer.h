#pragma once
// Byte buffers: the storage under strings, arrays, queues, pools and file data.
//
// BufferT<G, S> follows one growth rule: capacities are multiples of the granularity G, and
// SetSize gives memory back only when more than the slack S bytes (G - 1 when S is 0) would be
// spare. LBufferT is the counted form that strings share and copy on write.
//
// Threads: buffers have no lock. A counted buffer may be referenced from several threads, but it
// is written only by an owner that made it private first.

#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Allocator.h"

#include <cstdint>
#include <cstring>

namespace NB
{

class IBuffer
{
public:
    virtual ~IBuffer() = default;

    // Bytes in use.
    virtual uint32_t GetSize() const = 0;
    // Replaces the content by n bytes of undefined content (n 0 frees the block); returns n.
    virtual uint32_t Allocate(uint32_t n) = 0;
    // Resizes to n bytes keeping the content; bytes gained are not cleared. Returns n.
    virtual uint32_t SetSize(uint32_t n) = 0;
    // Writes count copies of value from the byte offset (count negative: to the end).
    // E_INVALIDARG, nothing written, when the range leaves the buffer; else 0.
    virtual HRESULT Fill(uint8_t value, uint32_t offset, int32_t count) = 0;
    // The same with 16-bit units (count negative: as many whole units as fit after offset).
    virtual HRESULT FillWide(uint16_t value, uint32_t offset, int32_t count) = 0;
    // Bytes in the block.
    virtual uint32_t GetCapacity() const = 0;
    // First byte; null when nothing is allocated.
    virtual void* GetData() const = 0;

    // GetData() + offset, or null when offset + 1 is greater than the size.
    void* GetDataAt(uint32_t offset) const;
};

// A byte buffer with granularity G and slack S that gets its blocks from GetAllocator().
template <uint32_t G, uint32_t S, IAllocator* (*GetAllocator)() = &GetSystemAllocator>
class BufferT : public virtual IBuffer
{
    static_assert(G > 0, "granularity must be at least one byte");

public:
    static constexpr uint32_t kGranularity = G;
    static constexpr uint32_t kSlack = S;
    // Spare bytes tolerated before SetSize gives memory back.
    static constexpr uint32_t kShrinkThreshold = S > 0 ? S : G - 1;

    BufferT() = default;
    BufferT(const BufferT& other);
    BufferT& operator=(const BufferT& other);
    ~BufferT() override;

    uint32_t GetSize() const override { return mSize; }
    uint32_t Allocate(uint32_t n) override;
    uint32_t SetSize(uint32_t n) override;
    HRESULT Fill(uint8_t value, uint32_t offset, int32_t count) override;
    HRESULT FillWide(uint16_t value, uint32_t offset, int32_t count) override;
    uint32_t GetCapacity() const override { return mCapacity; }
    void* GetData() const override { return mData; }

    // n raised to the next multiple of G.
    static uint32_t RoundUp(uint32_t n);

private:
    void FreeBlock();

    uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mCapacity = 0;
};

// The counted buffer interface.
class LIBuffer : public virtual IBuffer, public virtual LRefCountedObject
{
public:
    // A new zero-filled counted buffer of newSize bytes; when offset is below this buffer's size,
    // its first min(newSize, size - offset) bytes are copied from offset. This buffer is unchanged.
    virtual ConstRCPtr<LIBuffer> Duplicate(uint32_t newSize, uint32_t offset) const = 0;
};

template <uint32_t G, uint32_t S, IAllocator* (*GetAllocator)() = &GetSystemAllocator>
class LBufferT : public BufferT<G, S, GetAllocator>, public LIBuffer
{
public:
    // A new counted buffer of exactly size bytes, zeroed when zeroFill is set.
    static ConstRCPtr<LIBuffer> Create(uint32_t size, bool zeroFill = true);

    ConstRCPtr<LIBuffer> Duplicate(uint32_t newSize, uint32_t offset) const override;
    // Same size, same bytes; the copy is shareable.
    ConstRCPtr<LRefCountedObject> CreateCopy() const override;
};

// String characters: exact growth, 128 spare bytes tolerated.
using LStringBuffer = LBufferT<1, 128>;
// File and sample data: exact sizes.
using LByteBuffer = LBufferT<1, 0>;

// ---------------------------------------------------------------------------------------------

inline void* IBuffer::GetDataAt(uint32_t offset) const
{
    if (uint64_t(offset) + 1 > GetSize())
        return nullptr;
    return static_cast<uint8_t*>(GetData()) + offset;
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
uint32_t BufferT<G, S, A>::RoundUp(uint32_t n)
{
    const uint64_t rounded = (uint64_t(n) + G - 1) / G * G;
    if (rounded > UINT32_MAX)
        NB_THROW_BAD_ALLOC();
    return uint32_t(rounded);
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
BufferT<G, S, A>::BufferT(const BufferT& other) : IBuffer()
{
    if (other.mSize == 0)
        return;
    Allocate(other.mSize);
    std::memcpy(mData, other.mData, other.mSize);
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
BufferT<G, S, A>& BufferT<G, S, A>::operator=(const BufferT& other)
{
    if (this == &other)
        return *this;
    Allocate(other.mSize);
    if (other.mSize > 0)
        std::memcpy(mData, other.mData, other.mSize);
    return *this;
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
BufferT<G, S, A>::~BufferT()
{
    FreeBlock();
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
void BufferT<G, S, A>::FreeBlock()
{
    if (mData != nullptr)
        A()->Free(mData);
    mData = nullptr;
    mSize = 0;
    mCapacity = 0;
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
uint32_t BufferT<G, S, A>::Allocate(uint32_t n)
{
    if (n == 0)
    {
        FreeBlock();
        return mSize;
    }
    const uint32_t capacity = RoundUp(n);
    if (capacity != mCapacity)
    {
        FreeBlock();
        mData = static_cast<uint8_t*>(A()->Allocate(capacity));
        // A null block would be written through by every caller; report it instead.
        if (mData == nullptr)
            NB_THROW_BAD_ALLOC();
        mCapacity = capacity;
    }
    mSize = n;
    return n;
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
uint32_t BufferT<G, S, A>::SetSize(uint32_t n)
{
    if (mCapacity == 0)
        return Allocate(n);
    if (mCapacity < n || mCapacity - n > kShrinkThreshold)
    {
        const uint32_t capacity = RoundUp(n);
        if (capacity == 0)
        {
            FreeBlock();
            return n;
        }
        uint8_t* block = static_cast<uint8_t*>(A()->Reallocate(mData, capacity));
        if (block == nullptr)
            NB_THROW_BAD_ALLOC();
        mData = block;
        mCapacity = capacity;
    }
    mSize = n;
    return n;
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
HRESULT BufferT<G, S, A>::Fill(uint8_t value, uint32_t offset, int32_t count)
{
    if (count < 0)
    {
        if (offset > mSize)
            return E_INVALIDARG;
        count = int32_t(mSize - offset);
    }
    else if (uint64_t(offset) + uint64_t(count) > mSize)
    {
        return E_INVALIDARG;
    }
    if (count > 0)
        std::memset(mData + offset, value, uint32_t(count));
    return S_OK;
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
HRESULT BufferT<G, S, A>::FillWide(uint16_t value, uint32_t offset, int32_t count)
{
    if (count < 0)
    {
        if (offset > mSize)
            return E_INVALIDARG;
        count = int32_t((mSize - offset) / 2);
    }
    else if (uint64_t(offset) + 2 * uint64_t(count) > mSize)
    {
        return E_INVALIDARG;
    }
    // Byte by byte, little-endian: the offset need not be aligned for 16-bit access.
    uint8_t* at = mData + offset;
    for (int32_t i = 0; i < count; ++i)
    {
        *at++ = uint8_t(value & 0xFF);
        *at++ = uint8_t(value >> 8);
    }
    return S_OK;
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
ConstRCPtr<LIBuffer> LBufferT<G, S, A>::Create(uint32_t size, bool zeroFill)
{
    LBufferT* buffer = new LBufferT;
    ConstRCPtr<LIBuffer> result(buffer);
    buffer->Allocate(size);
    if (zeroFill)
        buffer->Fill(0, 0, -1);
    return result;
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
ConstRCPtr<LIBuffer> LBufferT<G, S, A>::Duplicate(uint32_t newSize, uint32_t offset) const
{
    ConstRCPtr<LIBuffer> result = Create(newSize, true);
    const uint32_t size = this->GetSize();
    if (offset < size && newSize > 0)
    {
        const uint32_t count = newSize < size - offset ? newSize : size - offset;
        std::memcpy(result->GetData(), static_cast<const uint8_t*>(this->GetData()) + offset, count);
    }
    return result;
}

template <uint32_t G, uint32_t S, IAllocator* (*A)()>
ConstRCPtr<LRefCountedObject> LBufferT<G, S, A>::CreateCopy() const
{
    const uint32_t size = this->GetSize();
    ConstRCPtr<LIBuffer> copy = Create(size, false);
    if (size > 0)
        std::memcpy(copy->GetData(), this->GetData(), size);
    return copy;
}

} // namespace NB
