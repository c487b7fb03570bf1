/*
 * Wraps the run-time's descriptor calls in an object whose copies share one counted descriptor.
 * Open stores path and flags and creates the holder; Read, Write, GetLength, Trunc and FlushToDisk
 * fetch the descriptor through GetDescriptor, which throws when there is none. Copies share the
 * file position too, so an offset of -1 continues where the last of them stopped. Close ends the
 * descriptor only for the last owner.
 */
#include "NBFramework/Utilities/Storage/NBFile.h"

#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace NB
{

File::File() = default;

File::File(const String& folderOrPath, const String& name, uint32_t flags)
{
    // The result is dropped, so a refused open shows only in IsOpen. A virtual call in a
    // constructor runs File's own Open, never an override.
    Open(folderOrPath, name, flags);
}

File::~File() { Close(); }

HRESULT File::Open(const String& folderOrPath, const String& name, uint32_t flags)
{
    if (mDescriptor)
        return 1;
    if (!name.IsEmpty())
    {
        mName = name;
        mPath = folderOrPath + String(L"\\") + name;
    }
    else
    {
        if (folderOrPath.IsEmpty())
            NB_THROW_RUNTIME("invalid pathname");
        mPath = folderOrPath;
    }
    // Path and flags are stored before the attempt, so they stay changed even when the open is
    // refused.
    mFlags = flags;

    int mode = _O_BINARY | ((flags & kReadWrite) != 0 ? _O_RDWR : _O_RDONLY);
    if ((flags & kCreate) != 0)
    {
        mode |= _O_CREAT;
        // _O_EXCL has a meaning only together with _O_CREAT, hence the nesting.
        if ((flags & kExclusive) != 0)
            mode |= _O_EXCL;
    }
    int descriptor = -1;
    if (_wsopen_s(&descriptor, GetExtendedLengthPath(mPath).GetData(), mode,
                  (flags & kDenyWrite) != 0 ? _SH_DENYWR : _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0 ||
        descriptor < 0)
        return E_FAIL;
    mDescriptor = LHolder<int>::Create(descriptor);
    return S_OK;
}

HRESULT File::Close()
{
    if (!mDescriptor)
        return S_OK;
    // Another File shares the descriptor: it stays open for that one.
    if (mDescriptor->GetRefCount() != 1)
        return S_OK;
    // Closing comes before deleting: the run-time opens files without delete sharing, so
    // DeleteFileW would fail while the descriptor is open.
    _close(mDescriptor->GetValue());
    if ((mFlags & kDeleteOnClose) != 0)
        ::DeleteFileW(GetExtendedLengthPath(mPath).GetData());
    mDescriptor.Reset();
    return S_OK;
}

int File::GetDescriptor() const
{
    if (!mDescriptor)
        NB_THROW_RUNTIME("file is not open");
    return mDescriptor->GetValue();
}

int32_t File::Read(void* destination, int32_t count, int32_t offset)
{
    int descriptor = GetDescriptor();
    // _lseek returns the new position, so anything but offset is a failure. An offset of -2 yields
    // -1 and throws.
    if (offset != -1 && _lseek(descriptor, offset, SEEK_SET) != offset)
        NB_THROW_RUNTIME("lseek");
    // A negative count is refused here: the run-time would treat it as an invalid parameter.
    int result = count < 0 ? -1 : _read(descriptor, destination, static_cast<unsigned>(count));
    if (result == -1)
        NB_THROW_RUNTIME("read");
    return result;
}

int32_t File::Write(const void* source, int32_t count, int32_t offset)
{
    int descriptor = GetDescriptor();
    if ((mFlags & kReadWrite) == 0)
        NB_THROW_RUNTIME("file is read only");
    if (offset != -1 && _lseek(descriptor, offset, SEEK_SET) != offset)
        NB_THROW_RUNTIME("lseek");
    int result = count < 0 ? -1 : _write(descriptor, source, static_cast<unsigned>(count));
    if (result == -1)
        NB_THROW_RUNTIME("write");
    return result;
}

int32_t File::Seek(int32_t offset, int origin)
{
    // Unlike Read and Write, a closed file gives -1 here, not an exception.
    if (!mDescriptor || origin < SEEK_SET || origin > SEEK_END)
        return -1;
    return _lseek(mDescriptor->GetValue(), offset, origin);
}

uint32_t File::GetLength() const
{
    int descriptor = GetDescriptor();
    struct _stat64 status = {};
    if (_fstat64(descriptor, &status) != 0)
        NB_THROW_RUNTIME("fstat");
    return static_cast<uint32_t>(status.st_size);
}

void File::Trunc(int32_t size)
{
    int descriptor = GetDescriptor();
    if ((mFlags & kReadWrite) == 0)
        NB_THROW_RUNTIME("file is read only");
    if (size < 0 || _chsize_s(descriptor, size) != 0)
        NB_THROW_RUNTIME("ftruncate");
}

void File::FlushToDisk()
{
    if (_commit(GetDescriptor()) != 0)
        NB_THROW_RUNTIME("flush");
}

} // namespace NB
