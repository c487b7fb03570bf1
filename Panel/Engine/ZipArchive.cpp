#include "Panel/Engine/ZipArchive.h"

#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/ContentPaths.h"
#include "Panel/Engine/StagedFile.h"

#include <minizip/iowin32.h>
#include <minizip/zip.h>

#include <windows.h>

#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <thread>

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
// At most this many files are deflated at once, and more than one only while their sizes add up
// to no more than the budget: each one's deflated data waits in memory until its turn.
constexpr unsigned kMaxDeflateThreads = 4;
constexpr uint64_t kDeflateBudgetBytes = 64ull << 20;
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

// One file deflated ahead of its turn: raw deflate data with the file's CRC-32 and length.
struct DeflatedFile
{
    bool mDone = false; // false: the file could not be opened, read or deflated
    std::string mData;
    uint32_t mCrc = 0;
    uint64_t mSize = 0;
};

// Reads the file in blocks and deflates it as the archive's entries are deflated. Runs on a worker
// thread: it touches nothing but the file and its own result.
DeflatedFile DeflateFile(const NB::String& path)
{
    DeflatedFile result;
    std::unique_ptr<uint8_t[]> block = AllocateBlock();
    std::unique_ptr<uint8_t[]> output = AllocateBlock();
    if (!block || !output)
        return result;
    z_stream stream = {};
    if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return result;
    try
    {
        NB::File file;
        bool ok = file.Open(path, NB::String(), NB::File::kRead) == S_OK;
        uLong crc = crc32(0, nullptr, 0);
        for (bool last = false; ok && !last;)
        {
            const int32_t length = file.Read(block.get(), kZipBlockSize);
            last = length < kZipBlockSize;
            crc = crc32(crc, block.get(), static_cast<uInt>(length));
            result.mSize += static_cast<uint64_t>(length);
            stream.next_in = block.get();
            stream.avail_in = static_cast<uInt>(length);
            do
            {
                stream.next_out = output.get();
                stream.avail_out = kZipBlockSize;
                const int status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
                ok = status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
                result.mData.append(reinterpret_cast<const char*>(output.get()),
                                    kZipBlockSize - stream.avail_out);
            } while (ok && stream.avail_out == 0);
        }
        result.mCrc = static_cast<uint32_t>(crc);
        result.mDone = ok;
    }
    catch (const std::exception&)
    {
        result.mDone = false; // a read error of the source drive, or no memory for the data
    }
    deflateEnd(&stream);
    return result;
}

// Opens the next entry of the archive. raw: the data handed over is deflated already.
bool OpenEntry(zipFile archive, const ZipEntry& entry, bool raw)
{
    zip_fileinfo info = {};
    uint32_t dosTime = 0;
    GetFileDosTime(entry.mFirst, dosTime);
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
        OpenEntry(archive, entry, false);
        return false;
    }
    if (!OpenEntry(archive, entry, true))
        return false;
    size_t offset = 0;
    while (offset < file.mData.size())
    {
        const size_t length =
            file.mData.size() - offset < kZipBlockSize ? file.mData.size() - offset : kZipBlockSize;
        if (zipWriteInFileInZip(archive, file.mData.data() + offset, static_cast<unsigned>(length)) != ZIP_OK)
            return false;
        offset += length;
    }
    return zipCloseFileInZipRaw64(archive, file.mSize, file.mCrc) == ZIP_OK;
}

// The file's size in bytes; 0 when it cannot be found.
uint64_t GetFileSize(const NB::String& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.GetData(), GetFileExInfoStandard, &data))
        return 0;
    return static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// How many files are deflated at once, ahead of the one being stored.
size_t GetDeflateWindow()
{
    const unsigned threads = std::thread::hardware_concurrency();
    return threads < 2 ? 1 : (threads > kMaxDeflateThreads ? kMaxDeflateThreads : threads);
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

// False for a name holding a zero byte: the text after it would escape the path checks.
bool DecodeCodePage437(const char* bytes, int count, NB::String& text)
{
    if (std::memchr(bytes, 0, static_cast<size_t>(count)) != nullptr)
        return false;
    wchar_t* characters = text.Lock(count + 1);
    for (int i = 0; i < count; ++i)
    {
        const uint8_t byte = static_cast<uint8_t>(bytes[i]);
        characters[i] = byte < 0x80 ? static_cast<wchar_t>(byte) : kCodePage437High[byte - 0x80];
    }
    characters[count] = 0;
    text.Unlock();
    return true;
}

// The entry's name as text: UTF-8 when flagged so; otherwise UTF-8 when it reads as such (many
// archivers write UTF-8 without the flag), else code page 437. False for a flagged name that is
// not UTF-8.
bool DecodeEntryName(const char* bytes, int count, bool utf8Flag, NB::String& name)
{
    if (name.AssignUtf8(bytes, count) == S_OK)
        return true;
    return !utf8Flag && DecodeCodePage437(bytes, count, name);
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

    // Deflating is what takes the time: the files are deflated on worker threads a few ahead of
    // the one being stored, and stored strictly in list order. An error stops the storing; the
    // files still in flight finish and are dropped.
    const size_t window = GetDeflateWindow();
    std::deque<std::future<DeflatedFile>> inFlight;
    std::deque<uint64_t> sizesInFlight;
    uint64_t bytesInFlight = 0;
    int next = 0;
    bool failed = false;
    try
    {
        for (int i = 0; i < entries.GetCount() && !failed; ++i)
        {
            while (next < entries.GetCount() && inFlight.size() < window)
            {
                const uint64_t size = GetFileSize(entries[next].mFirst);
                if (!inFlight.empty() && bytesInFlight + size > kDeflateBudgetBytes)
                    break;
                inFlight.push_back(std::async(std::launch::async, DeflateFile, entries[next++].mFirst));
                sizesInFlight.push_back(size);
                bytesInFlight += size;
            }
            const DeflatedFile file = inFlight.front().get();
            inFlight.pop_front();
            bytesInFlight -= sizesInFlight.front();
            sizesInFlight.pop_front();
            failed = !StoreEntry(archive, entries[i], file);
        }
    }
    catch (const std::exception&)
    {
        failed = true; // no thread or no memory for another file
    }
    inFlight.clear();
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
