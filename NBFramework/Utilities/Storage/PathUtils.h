#pragma once
// Free functions over wide (UTF-16) paths in the operating system's syntax: existence tests, folder
// creation, listing, copying, deletion, name manipulation and the CRC-32 of a whole file.
// The backslash is the separator (the name functions also accept the slash where stated); a drive root
// is a letter, a colon and a backslash; folders are given without a trailing separator unless stated.
// Every file-system call is a wide one, so names outside ASCII work, and a path that may be longer
// than the system's 260-character limit is passed in its extended-length form (see
// GetExtendedLengthPath), so content below a deep root is reached like any other.
//
// Results are HRESULT-style codes, 1 where the thing asked for already exists; nothing here throws but
// GetFileCrc32 on a read error.
//
// Note: <windows.h> maps the name DeleteFile to DeleteFileW. NB::DeleteFile is spelt the same way in
// every unit that includes it first (the framework's headers always do), so calls match.

#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

// True when path names an existing file that is not a folder.
bool FileExists(const String& path);
// True when path names an existing folder; a trailing backslash is allowed, and a drive root is
// written with its backslash.
bool FolderExists(const String& path);
// True when the first three characters of path form a drive root that exists.
bool DriveRootExists(const String& path);

// 1 when folder already exists as a folder; E_FAIL when it exists as a file or cannot be made; else
// makes it with every missing parent and returns 0.
HRESULT CreateFolderPath(const String& folder);
// Makes every folder along path (at each backslash or slash after the first character), and path
// itself unless lastIsFile. True when the result exists: the path itself, or with lastIsFile the
// folder before its last separator.
bool CreateDirectoryChain(const wchar_t* path, bool lastIsFile);

// Copies a file; an existing destination is replaced only when overwrite is true. 0 or E_FAIL.
HRESULT FileCopy(const String& source, const String& destination, bool overwrite);
// Deletes a file; E_FAIL when path does not exist, is a folder, or cannot be deleted.
HRESULT DeleteFile(const String& path);
// Sets or clears the file's read-only attribute. 0 or E_FAIL.
HRESULT SetFileReadOnly(const String& path, bool readOnly);
// Deletes a file, or a folder with everything in it, hidden dot-folders included (makeWritable:
// read-only entries too). A junction or link is removed as a link: what it points to lies outside the
// folder and stays. 0; E_FAIL when the folder is still there afterwards; for a path that is no folder,
// the file deletion's result.
HRESULT DeletePathRecursive(const String& path, bool makeWritable);

// Clears files and appends folder + "\" + name of every file (not folder) in folder matching the
// wildcard pattern. The count; E_NOTIMPL when folder does not exist; E_FAIL when the listing breaks off
// (the entries found so far stay).
HRESULT ListFiles(const String& folder, const String& pattern, Array<String>& files);
// Clears folders and appends the full path of every sub-folder whose name does not begin with ".".
// The count; E_INVALIDARG when folder does not exist; E_FAIL when the listing breaks off.
HRESULT ListSubfolders(const String& folder, Array<String>& folders);

// The text after the last backslash or slash; the whole path when it has none or ends with one.
String GetFileName(const String& path);
// The text before the last backslash (slashes do not count); the whole path when it has none.
String GetParentFolder(const String& path);
// The text after the last "." of the whole path; the whole path when it has none or ends with it.
String GetFileExtension(const String& path);
// The text before the last "." of the whole path unless that dot is the first character; else the
// whole path.
String RemoveFileExtension(const String& path);
// A copy with each of \ / : * ? " < > | & ; , ^ ( ) replaced by an underscore.
String MakeValidFileName(const String& name);
// A drive path ("C:\...") or a UNC path ("\\server\..."), either separator: the system opens exactly
// that file and searches no other folder for it.
bool IsFullPath(const String& path);
// The full path of the module's file (null: the program's), however long; empty when the system
// cannot say.
String GetModuleFilePath(HMODULE module);
// The folder of the running program's file, without a trailing backslash; empty when the system
// cannot say.
String GetProgramFolder();
// The long form of an existing path (each short 8.3 component expanded). A path that does not exist,
// or whose long form would not fit in 260 characters, is returned unchanged.
String GetLongPath(const String& path);

// The form of path that the system's file calls take beyond 260 characters: "\\?\C:\..." for a
// drive path, "\\?\UNC\server\share\..." for a network path, made from the absolute path with "/"
// turned into "\" and "." and ".." resolved. A path shorter than kLongPathThreshold, one already in
// that form, or one the system cannot make absolute is returned unchanged, so short paths keep the
// ordinary rules (device names among them).
String GetExtendedLengthPath(const String& path);
// From this length on, GetExtendedLengthPath rewrites a path: CreateDirectory refuses a folder path
// that leaves no room for an 8.3 name (260 - 12 characters).
constexpr int kLongPathThreshold = 248;
// The most characters one file or folder name may have on the drives the editor writes to.
constexpr int kMaxNameLength = 255;

// The CRC-32 of the whole file (IEEE 802.3, as in zip files) into crc; 0, or E_FAIL when the file
// cannot be opened. Throws the runtime error "read" when reading fails.
HRESULT GetFileCrc32(const String& path, uint32_t& crc);

} // namespace NB
