#pragma once
// A system clipboard in memory: formats with their bytes (or announced without data), a sequence
// number that moves on every change as the system's does, calls that can be refused one by one, and
// a hook run inside Open (where the system may deliver window messages).

#include "NBFramework/System/IClipboardSystem.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace NBTest
{

using Bytes = std::vector<uint8_t>;
// Every format on the clipboard; an announced format has no bytes.
using ClipboardFormats = std::map<UINT, std::optional<Bytes>>;

class FakeClipboardSystem : public NB::IClipboardSystem
{
public:
    bool Open(HWND owner) override
    {
        ++mOpenCalls;
        if (mOnOpen)
            mOnOpen();
        if (mRefuseOpen || mOpen)
            return false;
        if (mRefuseOpenTimes > 0)
        {
            --mRefuseOpenTimes;
            return false;
        }
        mOpen = true;
        mOwner = owner;
        return true;
    }
    void Close() override
    {
        ++mCloseCalls;
        mOpen = false;
    }
    bool Empty() override
    {
        if (!mOpen || mRefuseEmpty)
            return false;
        mFormats.clear();
        ++mSequence;
        return true;
    }
    bool SetBytes(UINT format, const void* bytes, size_t size) override
    {
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        return Put(format, Bytes(first, first + size));
    }
    bool Announce(UINT format) override { return Put(format, std::nullopt); }
    bool IsFormatAvailable(UINT format) override { return mFormats.count(format) != 0; }
    bool GetBytes(UINT format, std::vector<uint8_t>& bytes) override
    {
        const auto found = mFormats.find(format);
        if (!mOpen || found == mFormats.end() || !found->second)
            return false;
        bytes = *found->second;
        return true;
    }
    DWORD GetSequenceNumber() override { return mSequence; }
    UINT GetTextCodePage() override { return mCodePage; }

    // Another program replaces the clipboard's content.
    void PutForeign(const ClipboardFormats& formats)
    {
        mFormats = formats;
        ++mSequence;
    }

    ClipboardFormats mFormats;
    DWORD mSequence = 100;
    UINT mCodePage = 1252;
    bool mOpen = false;
    // The owner given to the last successful Open.
    HWND mOwner = nullptr;
    int mOpenCalls = 0;
    int mCloseCalls = 0;
    bool mRefuseOpen = false;
    // How many of the next Open calls are refused, as while another program holds the clipboard.
    int mRefuseOpenTimes = 0;
    bool mRefuseEmpty = false;
    std::set<UINT> mRefusedFormats;
    std::function<void()> mOnOpen;

private:
    bool Put(UINT format, const std::optional<Bytes>& bytes)
    {
        if (!mOpen || mRefusedFormats.count(format) != 0)
            return false;
        mFormats[format] = bytes;
        ++mSequence;
        return true;
    }
};

} // namespace NBTest
