#include "NBFramework/System/Win32ClipboardSystem.h"

#include "NBFramework/Utilities/Storage/GlobalMemory.h"

namespace NB
{

bool LWin32ClipboardSystem::Open(HWND owner) { return OpenClipboard(owner) != FALSE; }

void LWin32ClipboardSystem::Close() { CloseClipboard(); }

bool LWin32ClipboardSystem::Empty() { return EmptyClipboard() != FALSE; }

bool LWin32ClipboardSystem::SetBytes(UINT format, const void* bytes, size_t size)
{
    HGLOBAL block = CopyToMovableBlock(bytes, size);
    if (block == nullptr)
        return false;
    if (SetClipboardData(format, block) != nullptr)
        return true;
    // Refused, the block is still ours.
    GlobalFree(block);
    return false;
}

bool LWin32ClipboardSystem::Announce(UINT format)
{
    // A format without data makes SetClipboardData answer null on success too; only the last
    // error tells a failure apart.
    SetLastError(ERROR_SUCCESS);
    SetClipboardData(format, nullptr);
    return GetLastError() == ERROR_SUCCESS;
}

bool LWin32ClipboardSystem::IsFormatAvailable(UINT format)
{
    return IsClipboardFormatAvailable(format) != FALSE;
}

bool LWin32ClipboardSystem::GetBytes(UINT format, std::vector<uint8_t>& bytes)
{
    HANDLE block = GetClipboardData(format);
    if (block == nullptr)
        return false;
    const void* source = GlobalLock(block);
    if (source == nullptr)
        return false;
    // Another program wrote the block: its size is all that bounds the read.
    const size_t size = GlobalSize(block);
    const uint8_t* first = static_cast<const uint8_t*>(source);
    bytes.assign(first, first + size);
    GlobalUnlock(block);
    return true;
}

DWORD LWin32ClipboardSystem::GetSequenceNumber() { return GetClipboardSequenceNumber(); }

UINT LWin32ClipboardSystem::GetTextCodePage() { return CP_ACP; }

} // namespace NB
