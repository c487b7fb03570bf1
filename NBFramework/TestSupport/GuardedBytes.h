#pragma once
// Test helper: bytes placed so that their last byte is the last readable byte before a page that
// cannot be read. A decoder that reads even one byte past the end crashes the test instead of
// passing by luck.

#include "NBFramework/Utilities/Storage/Variant.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace NBTest
{

class GuardedBytes
{
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const size_t page = info.dwPageSize;
        const size_t readable = (bytes.size() + page - 1) / page * page + page;
        mTotal = readable + page;
        mBase =
            static_cast<uint8_t*>(VirtualAlloc(nullptr, mTotal, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(mBase + readable, page, PAGE_NOACCESS, &old);
        mData = mBase + readable - bytes.size();
        if (!bytes.empty())
            std::memcpy(mData, bytes.data(), bytes.size());
        mSize = static_cast<uint32_t>(bytes.size());
    }
    ~GuardedBytes() { VirtualFree(mBase, 0, MEM_RELEASE); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    const uint8_t* Data() const { return mData; }
    uint32_t Size() const { return mSize; }

private:
    uint8_t* mBase = nullptr;
    uint8_t* mData = nullptr;
    size_t mTotal = 0;
    uint32_t mSize = 0;
};

// Makes a variant (or list) refer to guarded bytes as its code-16 data for the life of this
// object, as a list the device-control library delivered would; the bytes are not owned.
class BorrowedList
{
public:
    BorrowedList(NB::Variant& list, const GuardedBytes& bytes) : mList(list)
    {
        NBVariantData* view = mList.GetAbiView();
        view->mValue = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(bytes.Data()));
        view->mSize = bytes.Size();
        view->mTypeCode = NB::VariantTypeArray;
    }
    ~BorrowedList()
    {
        NBVariantData* view = mList.GetAbiView();
        view->mValue = 0;
        view->mSize = 0;
        view->mTypeCode = NB::VariantTypeEmpty;
    }

private:
    NB::Variant& mList;
};

// Little-endian byte builders for records.
inline void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// {length, format, code, data}
inline std::vector<uint8_t> Record(uint32_t length, uint32_t format, uint32_t code,
                                   const std::vector<uint8_t>& data = {})
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, length);
    PutU32(bytes, format);
    PutU32(bytes, code);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> bytes;
    for (const auto& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

} // namespace NBTest
