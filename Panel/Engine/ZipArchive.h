#pragma once
// The zip routines of the user-content export and import, over minizip and zlib.
//
// Archives are written and read through minizip's wide-character Win32 file layer, so archive paths
// outside ASCII work; entry names are stored as UTF-8 with the UTF-8 flag (bit 11) set. Each entry
// is deflated at level 1 (raw data, window bits -15, memory level 8, default strategy) and dated
// with its file's local last-write time in DOS form.
//
// On import, a name without the UTF-8 flag that is not UTF-8 is read as code page 437, as the zip
// format defines and older archivers write it; a flagged name must be UTF-8.
//
// Entry names come from outside on import: a name that could leave the destination folder is
// refused (ContentPaths.h), and every file is written beside its target and moved into place only
// once its data and checksum are complete, so a damaged entry never destroys the file it replaces.
//
// Threads: free functions without shared state; any thread.

#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/Pair.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <minizip/unzip.h>

#include <cstdint>

class LStagedFolderSweep;

// One file of an archive: mFirst its full path on disk, mSecond its entry name ("KITS\Rock.kkt").
using ZipEntry = NB::Pair<NB::String, NB::String>;
using ZipEntryList = NB::Array<ZipEntry>;

// Results of UnzipCurrentFile besides minizip's own.
constexpr int kUnzipShortWrite = -1;
constexpr int kUnzipNoDestination = -102;
constexpr int kUnzipCannotCreate = -104; // also: an entry name that would leave the destination

// Files are copied into and out of archives in blocks of this size; names are read into a buffer
// of the same size.
constexpr int kZipBlockSize = 65536;

// Writes a new archive holding the entries in list order. 0; E_FAIL when the archive cannot be
// made or any file cannot be read or stored (the entries before the failure stay in it, and the
// failing file gets an empty entry). Files are deflated by a fixed pool of workers, one per
// processor the process may use (at most 8; none on one processor), a few files ahead of the one
// being stored, within a budget of 64 MB of source files; each worker keeps its deflate stream and
// buffers from file to file.
HRESULT ZipFiles(const NB::String& archivePath, const ZipEntryList& entries);

// Extracts every entry of the archive below destinationFolder, replacing existing files. 0;
// E_INVALIDARG when the archive path has 256 or more characters or names no existing file; E_FAIL
// for every other failure, an archive without entries included (entries extracted before it stay).
HRESULT UnzipArchive(const NB::String& archivePath, const NB::String& destinationFolder);

// Extracts the archive's current entry below destinationFolder: 0; kUnzipNoDestination when the
// destination is not an existing folder; kUnzipCannotCreate when the name is refused or its folder
// or file cannot be made; kUnzipShortWrite when a write falls short; otherwise minizip's result of
// the failing step (UNZ_CRCERROR for data that does not match its checksum). The stale staged files
// of the target's folder are removed first: through sweep once per folder, or every time without.
int UnzipCurrentFile(unzFile archive, const NB::String& destinationFolder,
                     LStagedFolderSweep* sweep = nullptr);

// The file's local last-write time in DOS form (date in the high 16 bits, time in the low 16 bits):
// 1, or 0 when the file cannot be found (dosDateTime untouched).
int GetFileDosTime(const NB::String& path, uint32_t& dosDateTime);
// Sets the file's creation and last-write times to the local DOS date-time; reports nothing.
void SetFileDosTime(const NB::String& path, uint32_t dosDateTime);
