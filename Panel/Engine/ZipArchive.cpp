#include "Panel/Engine/ZipArchive.h"

#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/ContentPaths.h"
#include "Panel/Engine/StagedFile.h"

#include <minizip/iowin32.h>
#include <minizip/zip.h>

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace
{

// The compression of every entry: deflate at level 1 as raw data.
constexpr int kCompressionLevel = 1;
constexpr int kWindowBits = -15; // negative: raw deflate data, as zip entries hold it
constexpr int kMemoryLevel = 8;
// General purpose flag bit 11: the entry name is UTF-8.
constexpr unsigned long kUtf8NameFlag = 1ul << 11;
// Made by "MS-DOS": the entries carry no Unix attributes.
constexpr unsigned long kVersionMadeBy = 0;
// At most this many workers deflate files at once; the caller's thread stores them in order.
constexpr unsigned kMaxDeflateWorkers = 8;
// A worker may run this many files ahead of the one being stored, per worker, and more than one
// file is in flight only while their sizes add up to no more than the budget: each one's deflated
// data waits in memory until its turn.
constexpr unsigned kFilesAheadPerWorker = 2;
constexpr uint64_t kDeflateBudgetBytes = 64ull << 20;
// A result slot keeps the memory of its deflated data for the next file up to this size; a larger
// file's is given back, or a few large files would keep every slot large.
constexpr size_t kKeptDataBytes = 8u << 20;
// Files are read for deflating in blocks of this size.
constexpr int32_t kDeflateReadSize = 256 * 1024;
// UnzipArchive refuses archive paths of this many characters or more.
constexpr int kMaxArchivePathLength = 256;

// minizip's file layer over the wide Win32 calls: paths are passed as wide strings.
zlib_filefunc64_def MakeWideFileFunctions()
{
    zlib_filefunc64_def functions = {};
    fill_win32_filefunc64W(&functions);
    return functions;
}

std::unique_ptr<uint8_t[]> AllocateBlock()
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kZipBlockSize]);
}

// One file deflated ahead of its turn: raw deflate data with the file's CRC-32, length and time.
// The data's memory is kept from file to file.
struct DeflatedFile
{
    bool mDone = false; // false: the file could not be opened, read or deflated
    std::vector<uint8_t> mData;
    size_t mLength = 0; // of the deflated data in mData
    uint32_t mCrc = 0;
    uint64_t mSize = 0;
    uint32_t mDosTime = 0;
};

// The file's size in bytes; 0 when it cannot be found.
uint64_t GetFileSize(const NB::String& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(NB::GetExtendedLengthPath(path).GetData(), GetFileExInfoStandard, &data))
        return 0;
    return static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// One deflate stream and its read buffer, set up once and reset for every file: setting up a
// stream costs more than deflating a small file.
class LDeflater
{
public:
    LDeflater()
    {
        mReady = deflateInit2(&mStream, kCompressionLevel, Z_DEFLATED, kWindowBits, kMemoryLevel,
                              Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~LDeflater()
    {
        if (mReady)
            deflateEnd(&mStream);
    }
    LDeflater(const LDeflater&) = delete;
    LDeflater& operator=(const LDeflater&) = delete;

    // Reads the file in blocks and deflates it into result; result.mDone tells whether it worked.
    void Deflate(const NB::String& path, uint64_t expectedSize, DeflatedFile& result)
    {
        result.mDone = false;
        result.mLength = 0;
        result.mSize = 0;
        result.mDosTime = 0;
        GetFileDosTime(path, result.mDosTime);
        try
        {
            result.mDone =
                mReady && deflateReset(&mStream) == Z_OK && DeflateFile(path, expectedSize, result);
        }
        catch (const std::exception&)
        {
            result.mDone = false; // a read error of the source drive, or no memory for the data
        }
    }

private:
    bool DeflateFile(const NB::String& path, uint64_t expectedSize, DeflatedFile& result)
    {
        NB::File file;
        if (file.Open(path, NB::String(), NB::File::kRead) != S_OK)
            return false;
        // Room for the whole deflated file as the size promises, so it is written in one piece.
        const uLong bound = deflateBound(&mStream, static_cast<uLong>(expectedSize));
        if (result.mData.size() < bound)
            result.mData.resize(bound);
        uLong crc = crc32(0, nullptr, 0);
        for (bool last = false; !last;)
        {
            const int32_t length = file.Read(mBlock.data(), kDeflateReadSize);
            last = length < kDeflateReadSize;
            crc = crc32(crc, mBlock.data(), static_cast<uInt>(length));
            result.mSize += static_cast<uint64_t>(length);
            mStream.next_in = mBlock.data();
            mStream.avail_in = static_cast<uInt>(length);
            if (!DeflateBlock(last, result))
                return false;
        }
        result.mCrc = static_cast<uint32_t>(crc);
        return true;
    }

    // Deflates what the stream holds into result's data, growing it when the file grew.
    bool DeflateBlock(bool last, DeflatedFile& result)
    {
        for (;;)
        {
            if (result.mLength == result.mData.size())
                result.mData.resize(result.mData.size() + kZipBlockSize);
            mStream.next_out = result.mData.data() + result.mLength;
            mStream.avail_out = static_cast<uInt>(result.mData.size() - result.mLength);
            const int status = deflate(&mStream, last ? Z_FINISH : Z_NO_FLUSH);
            result.mLength = result.mData.size() - mStream.avail_out;
            if (status == Z_STREAM_END)
                return true;
            if (status != Z_OK && !(status == Z_BUF_ERROR && mStream.avail_out == 0))
                return false;
            if (!last && mStream.avail_in == 0)
                return true; // all of this block taken; more follows
        }
    }

    z_stream mStream = {};
    bool mReady = false;
    std::vector<uint8_t> mBlock = std::vector<uint8_t>(kDeflateReadSize);
};

// A fixed pool of workers that deflate the entries' files a few ahead of the one being stored,
// each with its own LDeflater, into a ring of result slots whose memory is kept. The caller's
// thread takes the results strictly in list order. With no worker, Take deflates on the caller's
// thread.
//
// Threads: Take and the destructor on the caller's thread; mLock guards mNext, mTaken,
// mBytesInFlight, mStopping and the slots' mReady flags.
class LDeflatePool
{
public:
    LDeflatePool(const ZipEntryList& entries, unsigned workers)
        : mEntries(entries), mSlots(workers == 0 ? 1 : workers * kFilesAheadPerWorker)
    {
        try
        {
            for (unsigned i = 0; i < workers; ++i)
                mWorkers.emplace_back([this] { RunWorker(); });
        }
        catch (const std::system_error&)
        {
            // No thread for another worker: those that started do the work.
        }
        if (mWorkers.empty())
            mInline = std::make_unique<LDeflater>();
    }

    ~LDeflatePool()
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mStopping = true;
        }
        mChanged.notify_all();
        for (std::thread& worker : mWorkers)
            worker.join();
    }

    // Waits for the file of entry index (the one after the last taken) and returns it; it stays
    // valid until the next Take.
    const DeflatedFile& Take(int index)
    {
        Slot& slot = mSlots[static_cast<size_t>(index) % mSlots.size()];
        if (mInline)
        {
            mInline->Deflate(mEntries[index].mFirst, GetFileSize(mEntries[index].mFirst), slot.mFile);
            return slot.mFile;
        }
        std::unique_lock<std::mutex> lock(mLock);
        if (index > 0)
            Release(index - 1);
        mChanged.notify_all();
        mChanged.wait(lock, [&slot, index] { return slot.mReady && slot.mIndex == index; });
        return slot.mFile;
    }

private:
    struct Slot
    {
        DeflatedFile mFile;
        int mIndex = -1;
        bool mReady = false;
        uint64_t mSize = 0;
    };

    // Frees the slot of a stored entry for a file further on. Under mLock.
    void Release(int index)
    {
        Slot& slot = mSlots[static_cast<size_t>(index) % mSlots.size()];
        slot.mReady = false;
        slot.mIndex = -1;
        if (slot.mFile.mData.size() > kKeptDataBytes)
            std::vector<uint8_t>().swap(slot.mFile.mData);
        mBytesInFlight -= slot.mSize;
        mTaken = index + 1;
    }

    // True when the next file may start: its slot is free and the budget allows it. Under mLock.
    bool MayStartNext(uint64_t size) const
    {
        if (mNext - mTaken >= static_cast<int>(mSlots.size()))
            return false;
        return mNext == mTaken || mBytesInFlight + size <= kDeflateBudgetBytes;
    }

    void RunWorker()
    {
        LDeflater deflater;
        std::unique_lock<std::mutex> lock(mLock);
        for (;;)
        {
            uint64_t size = 0;
            mChanged.wait(lock,
                          [this, &size]
                          {
                              if (mStopping || mNext >= mEntries.GetCount())
                                  return true;
                              size = GetNextSize();
                              return MayStartNext(size);
                          });
            if (mStopping || mNext >= mEntries.GetCount())
                return;
            const int index = mNext++;
            Slot& slot = mSlots[static_cast<size_t>(index) % mSlots.size()];
            slot.mIndex = index;
            slot.mSize = size;
            mBytesInFlight += size;
            lock.unlock();
            deflater.Deflate(mEntries[index].mFirst, size, slot.mFile);
            lock.lock();
            slot.mReady = true;
            mChanged.notify_all();
        }
    }

    // The size of the next file to start, looked up once. Under mLock.
    uint64_t GetNextSize()
    {
        if (mSizeOf != mNext)
        {
            mNextSize = GetFileSize(mEntries[mNext].mFirst);
            mSizeOf = mNext;
        }
        return mNextSize;
    }

    const ZipEntryList& mEntries;
    std::vector<Slot> mSlots;
    std::vector<std::thread> mWorkers;
    std::unique_ptr<LDeflater> mInline; // only without workers
    std::mutex mLock;
    std::condition_variable mChanged;
    int mNext = 0;
    int mTaken = 0;
    int mSizeOf = -1;
    uint64_t mNextSize = 0;
    uint64_t mBytesInFlight = 0;
    bool mStopping = false;
};

// Opens the next entry of the archive. raw: the data handed over is deflated already.
bool OpenEntry(zipFile archive, const ZipEntry& entry, uint32_t dosTime, bool raw)
{
    zip_fileinfo info = {};
    info.dosDate = dosTime;
    const NB::StringA name = entry.mSecond.ToUtf8();
    return zipOpenNewFileInZip4_64(archive, name.GetData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, kCompressionLevel, raw ? 1 : 0, kWindowBits, kMemoryLevel,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, kUtf8NameFlag,
                                   0) == ZIP_OK;
}

// Stores one deflated file as the next entry; false on any failure. A file that could not be
// deflated still gets its (empty) entry, as the archive's reader would find it.
bool StoreEntry(zipFile archive, const ZipEntry& entry, const DeflatedFile& file)
{
    if (!file.mDone)
    {
        OpenEntry(archive, entry, file.mDosTime, false);
        return false;
    }
    if (!OpenEntry(archive, entry, file.mDosTime, true))
        return false;
    size_t offset = 0;
    while (offset < file.mLength)
    {
        const size_t length = file.mLength - offset < kZipBlockSize ? file.mLength - offset : kZipBlockSize;
        if (zipWriteInFileInZip(archive, file.mData.data() + offset, static_cast<unsigned>(length)) != ZIP_OK)
            return false;
        offset += length;
    }
    return zipCloseFileInZipRaw64(archive, file.mSize, file.mCrc) == ZIP_OK;
}

// How many workers deflate: one per processor this process may run on, none when it may run on
// only one (the caller's thread then deflates, without handing work between threads).
unsigned GetDeflateWorkers()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    unsigned processors = std::thread::hardware_concurrency();
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    {
        processors = 0;
        for (DWORD_PTR mask = process; mask != 0; mask &= mask - 1)
            ++processors;
    }
    if (processors < 2)
        return 0;
    return processors > kMaxDeflateWorkers ? kMaxDeflateWorkers : processors;
}

// Writes the current entry's data into the open file; 0, kUnzipShortWrite, minizip's read error,
// or UNZ_CRCERROR when the data ended early or does not match the entry's size and checksum
// (minizip checks the checksum only when the data came out at full length).
int ExtractData(unzFile archive, const unz_file_info64& info, NB::File& file, uint8_t* block)
{
    try
    {
        uint64_t written = 0;
        uLong crc = crc32(0, nullptr, 0);
        for (;;)
        {
            const int length = unzReadCurrentFile(archive, block, kZipBlockSize);
            if (length < 0)
                return length;
            if (length == 0)
                return written == info.uncompressed_size && crc == info.crc ? UNZ_OK : UNZ_CRCERROR;
            if (file.Write(block, length) != length)
                return kUnzipShortWrite;
            written += static_cast<uint64_t>(length);
            crc = crc32(crc, block, static_cast<uInt>(length));
        }
    }
    catch (const std::exception&)
    {
        return kUnzipShortWrite; // a write error of the destination drive
    }
}

// The characters of code page 437 for the bytes 0x80 to 0xFF; the bytes below are ASCII. The zip
// format gives entry names in this code page unless the UTF-8 flag is set, and older archivers
// still write them so. The table is our own: the system may not have the code page.
constexpr wchar_t kCodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void DecodeCodePage437(const char* bytes, int count, NB::String& text)
{
    wchar_t* characters = text.Lock(count + 1);
    for (int i = 0; i < count; ++i)
    {
        const uint8_t byte = static_cast<uint8_t>(bytes[i]);
        characters[i] = byte < 0x80 ? static_cast<wchar_t>(byte) : kCodePage437High[byte - 0x80];
    }
    characters[count] = 0;
    text.Unlock();
}

// The entry's name as text: UTF-8 when flagged so; otherwise UTF-8 when it reads as such (many
// archivers write UTF-8 without the flag), else code page 437. False for a flagged name that is
// not UTF-8, and for a name holding a zero byte in either reading: the text would end at the zero,
// and the name would escape the path checks and write over the file it was cut to.
bool DecodeEntryName(const char* bytes, int count, bool utf8Flag, NB::String& name)
{
    if (std::memchr(bytes, 0, static_cast<size_t>(count)) != nullptr)
        return false;
    if (name.AssignUtf8(bytes, count) == S_OK)
        return true;
    if (utf8Flag)
        return false;
    DecodeCodePage437(bytes, count, name);
    return true;
}

// The entry's name as a path below the destination, or Refused.
ContentPathForm ReadEntryName(unzFile archive, unz_file_info64& info, NB::String& relative, int& result)
{
    std::unique_ptr<char[]> name(new (std::nothrow) char[kZipBlockSize]);
    if (!name)
    {
        result = UNZ_INTERNALERROR;
        return ContentPathForm::Refused;
    }
    result = unzGetCurrentFileInfo64(archive, &info, name.get(), kZipBlockSize, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return ContentPathForm::Refused;
    NB::String wide;
    if (!DecodeEntryName(name.get(), static_cast<int>(info.size_filename), (info.flag & kUtf8NameFlag) != 0,
                         wide))
    {
        result = kUnzipCannotCreate;
        return ContentPathForm::Refused;
    }
    const ContentPathForm form = MakeContentRelativePath(wide, relative);
    result = form == ContentPathForm::Refused ? kUnzipCannotCreate : UNZ_OK;
    return form;
}

} // namespace

HRESULT ZipFiles(const NB::String& archivePath, const ZipEntryList& entries)
{
    zlib_filefunc64_def functions = MakeWideFileFunctions();
    zipFile archive = zipOpen2_64(archivePath.GetData(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (archive == nullptr)
        return E_FAIL;

    // Deflating is what takes the time: a fixed pool of workers deflates the files a few ahead of
    // the one being stored, and this thread stores them strictly in list order. An error stops the
    // storing; the files still in flight finish and are dropped.
    bool failed = false;
    try
    {
        LDeflatePool pool(entries, GetDeflateWorkers());
        for (int i = 0; i < entries.GetCount() && !failed; ++i)
            failed = !StoreEntry(archive, entries[i], pool.Take(i));
    }
    catch (const std::exception&)
    {
        failed = true; // no thread or no memory for the workers
    }
    // zipClose closes an entry left open too.
    if (zipClose(archive, nullptr) != ZIP_OK)
        failed = true;
    return failed ? E_FAIL : S_OK;
}

HRESULT UnzipArchive(const NB::String& archivePath, const NB::String& destinationFolder)
{
    if (archivePath.GetLength() >= kMaxArchivePathLength || !NB::FileExists(archivePath))
        return E_INVALIDARG;
    zlib_filefunc64_def functions = MakeWideFileFunctions();
    unzFile archive = unzOpen2_64(archivePath.GetData(), &functions);
    if (archive == nullptr)
        return E_FAIL;

    HRESULT result = E_FAIL;
    // Stale staged files of an earlier, interrupted import go once per folder, as it is written.
    LStagedFolderSweep sweep;
    unz_global_info64 global = {};
    if (unzGetGlobalInfo64(archive, &global) == UNZ_OK)
    {
        // The first entry is tried even when the archive counts none, so an empty archive fails.
        for (ZPOS64_T index = 0;; ++index)
        {
            if (UnzipCurrentFile(archive, destinationFolder, &sweep) != 0)
                break;
            if (index + 1 >= global.number_entry)
            {
                result = S_OK;
                break;
            }
            if (unzGoToNextFile(archive) != UNZ_OK)
                break;
        }
    }
    unzClose(archive);
    return result;
}

int UnzipCurrentFile(unzFile archive, const NB::String& destinationFolder, LStagedFolderSweep* sweep)
{
    if (!NB::FolderExists(destinationFolder))
        return kUnzipNoDestination;
    std::unique_ptr<uint8_t[]> block = AllocateBlock();
    if (!block)
        return UNZ_INTERNALERROR;

    unz_file_info64 info = {};
    NB::String relative;
    int result = UNZ_OK;
    const ContentPathForm form = ReadEntryName(archive, info, relative, result);
    if (form == ContentPathForm::Refused)
        return result;

    const NB::String target = JoinContentPath(destinationFolder, relative);
    if (form == ContentPathForm::Folder)
        return NB::CreateFolderPath(target) >= 0 ? UNZ_OK : kUnzipCannotCreate;

    const NB::String folder = NB::GetParentFolder(target);
    if (NB::CreateFolderPath(folder) < 0)
        return kUnzipCannotCreate;

    result = unzOpenCurrentFilePassword(archive, nullptr);
    if (result != UNZ_OK)
        return result;
    LStagedFile staged(target);
    if (staged.Create(sweep) != S_OK)
    {
        unzCloseCurrentFile(archive);
        return kUnzipCannotCreate;
    }
    result = ExtractData(archive, info, staged.GetFile(), block.get());
    if (result == UNZ_OK && staged.Finish() != S_OK)
        result = kUnzipShortWrite;
    // Closing the entry checks its CRC; only data that passed replaces the target.
    const int closed = unzCloseCurrentFile(archive);
    if (result != UNZ_OK)
        return result;
    if (closed != UNZ_OK)
        return closed;
    SetFileDosTime(staged.GetStagedPath(), static_cast<uint32_t>(info.dosDate));
    return staged.Commit() == S_OK ? UNZ_OK : kUnzipCannotCreate;
}

int GetFileDosTime(const NB::String& path, uint32_t& dosDateTime)
{
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(NB::GetExtendedLengthPath(path).GetData(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    FILETIME local = {};
    WORD date = 0;
    WORD time = 0;
    FileTimeToLocalFileTime(&found.ftLastWriteTime, &local);
    FileTimeToDosDateTime(&local, &date, &time);
    dosDateTime = static_cast<uint32_t>(date) << 16 | time;
    return 1;
}

void SetFileDosTime(const NB::String& path, uint32_t dosDateTime)
{
    HANDLE file = CreateFileW(NB::GetExtendedLengthPath(path).GetData(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME created = {};
    FILETIME accessed = {};
    FILETIME written = {};
    GetFileTime(file, &created, &accessed, &written);
    FILETIME local = {};
    FILETIME universal = {};
    DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16), static_cast<WORD>(dosDateTime & 0xFFFF),
                          &local);
    LocalFileTimeToFileTime(&local, &universal);
    SetFileTime(file, &universal, &accessed, &universal);
    CloseHandle(file);
}
