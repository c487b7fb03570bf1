#pragma once
// NB::File: a file of raw bytes over the C run-time's low-level descriptor, opened from a folder and a
// name (or a full path) with mode flags, read and written at absolute offsets. Every input/output
// failure throws NB::Exception<std::runtime_error>; only Open reports a refused open as E_FAIL.
//
// The descriptor lives in a counted holder: copies of a File share it, and a File closes it only when
// it is the holder's only owner. Paths are wide (UTF-16), so names outside ASCII work, and a long path
// is opened in its extended-length form (PathUtils.h), so a file below a deep folder opens too.
//
// Threads: no lock; a File object is used by one thread at a time. Files sharing one descriptor may be
// released on different threads.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

class File
{
public:
    // Mode flags, combined by OR.
    enum Flags : uint32_t
    {
        kRead = 0x10000,           // the default; any value without kReadWrite opens for reading only
        kReadWrite = 0x20000,      // Write and Trunc refuse to work without it
        kExclusive = 0x40000,      // with kCreate: fail when the file already exists
        kCreate = 0x80000,         // create the file when it does not exist
        kDeleteOnClose = 0x100000, // delete the file when it is closed
        kDenyWrite = 0x200000      // nobody else may write the file while it is open
    };
    // What writers use: read, read and write, create. Opening never truncates; see Trunc.
    static constexpr uint32_t kWriterFlags = kRead | kReadWrite | kCreate;

    // Closed, empty name and path, flags kRead.
    File();
    // As the default constructor, then Open; the File is open exactly when IsOpen() says so.
    File(const String& folderOrPath, const String& name, uint32_t flags);
    virtual ~File();

    File(const File&) = default;
    File& operator=(const File&) = default;

    // Opens folder + "\" + name, or folderOrPath itself when name is empty (the stored name is then
    // left as it was). 1 when already open (nothing changes), 0 when opened, E_FAIL when the run-time
    // refused. Throws "invalid pathname" when both are empty.
    virtual HRESULT Open(const String& folderOrPath, const String& name, uint32_t flags);
    // Closes the descriptor when this File is its only owner (deleting the file with kDeleteOnClose).
    // Always 0; never throws.
    virtual HRESULT Close();
    // Reads up to count bytes from offset (-1: the current position). The bytes read, 0 at the end of
    // the file; a short read is returned as it is.
    virtual int32_t Read(void* destination, int32_t count, int32_t offset = -1);
    // Writes count bytes at offset (-1: the current position); the bytes written.
    virtual int32_t Write(const void* source, int32_t count, int32_t offset = -1);
    // origin 0: from the start, 1: from the current position, 2: from the end. The new position, or -1
    // (no exception).
    virtual int32_t Seek(int32_t offset, int origin);

    // The size in bytes.
    uint32_t GetLength() const;
    // Cuts the file to size bytes, or extends it with zero bytes.
    void Trunc(int32_t size);
    // Makes the drive hold everything written so far (FlushFileBuffers), so a file that is about to
    // replace another is whole even after a power loss. Throws "flush" when the drive refuses.
    void FlushToDisk();

    bool IsOpen() const { return static_cast<bool>(mDescriptor); }
    const String& GetName() const { return mName; }
    const String& GetPath() const { return mPath; }
    uint32_t GetFlags() const { return mFlags; }

private:
    // The descriptor of an open File; throws "file is not open" otherwise.
    int GetDescriptor() const;

    ConstRCPtr<LHolder<int>> mDescriptor;
    String mName;
    String mPath;
    uint32_t mFlags = kRead;
};

} // namespace NB
