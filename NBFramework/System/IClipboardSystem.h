#pragma once
// NB::IClipboardSystem: the system clipboard as the clipboard service uses it, one operation for
// each call it makes, so that a stand-in can take the system's place. LWin32ClipboardSystem is the
// system's own.
//
// Data crosses as plain bytes: the implementation owns the global memory blocks the system keeps,
// so no caller locks, frees or trusts the size of one.
//
// Threads: UI thread only (the system clipboard is opened by one window of the calling thread).

#include "NBFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>
#include <vector>

namespace NB
{

class IClipboardSystem : public virtual LRefCountedObject
{
public:
    // Opens the clipboard for this thread, with owner as the window that owns what is put there
    // next (null: no owner); false when another window holds it open.
    virtual bool Open(HWND owner) = 0;
    virtual void Close() = 0;
    // Empties the open clipboard and makes the owner given to Open its owner.
    virtual bool Empty() = 0;
    // Puts a copy of size bytes in the format on the open clipboard; false when the block can't be
    // made or the clipboard refuses it.
    virtual bool SetBytes(UINT format, const void* bytes, size_t size) = 0;
    // Announces the format on the open clipboard without data (the owner renders it on request);
    // false when the system reports an error.
    virtual bool Announce(UINT format) = 0;
    virtual bool IsFormatAvailable(UINT format) = 0;
    // The whole block of the format on the open clipboard, as many bytes as the block holds; false
    // when there is no data in that format or it can't be read.
    virtual bool GetBytes(UINT format, std::vector<uint8_t>& bytes) = 0;
    // Moves whenever the clipboard's content changes, whoever changes it.
    virtual DWORD GetSequenceNumber() = 0;
    // The code page of the 8-bit text format (CF_TEXT), which programs that know no Unicode read.
    virtual UINT GetTextCodePage() = 0;
};

} // namespace NB
