#pragma once
// NB::LWin32ClipboardSystem: the system clipboard through the Win32 calls (OpenClipboard,
// SetClipboardData, GetClipboardData and the global memory blocks they carry).
//
// Threads: UI thread only.

#include "NBFramework/System/IClipboardSystem.h"

namespace NB
{

class LWin32ClipboardSystem : public IClipboardSystem
{
public:
    static RCPtr<LWin32ClipboardSystem> Create()
    {
        return RCPtr<LWin32ClipboardSystem>(new LWin32ClipboardSystem);
    }

    bool Open(HWND owner) override;
    void Close() override;
    bool Empty() override;
    // A block the clipboard refuses is freed here; one it takes is the system's.
    bool SetBytes(UINT format, const void* bytes, size_t size) override;
    bool Announce(UINT format) override;
    bool IsFormatAvailable(UINT format) override;
    bool GetBytes(UINT format, std::vector<uint8_t>& bytes) override;
    DWORD GetSequenceNumber() override;
    // The system's ANSI code page (CP_ACP).
    UINT GetTextCodePage() override;
};

} // namespace NB
