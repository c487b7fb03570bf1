/*
 * Tests, creates, lists, copies and deletes files and folders, takes path names apart and sums
 * whole files. Paths are rewritten by GetExtendedLengthPath just before the system calls that need
 * it, while listings hand back names in the caller's own form. The existence tests all rest on
 * GetAttributes; folder creation and recursive deletion ignore the results of their single steps
 * and ask those tests at the end whether the goal was reached. GetFileCrc32 reads through File,
 * whose Open lengthens the path itself.
 */
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include "NBFramework/Utilities/Storage/NBFile.h"

#include <array>
#include <vector>

namespace NB
{

namespace
{

constexpr wchar_t kSeparator = L'\\';
constexpr wchar_t kAltSeparator = L'/';

// The characters file names may not hold on the systems the editor's folders travel to.
constexpr wchar_t kInvalidNameCharacters[] = L"\\/:*?\"<>|&;,^()";

// CRC-32 of IEEE 802.3 (zip), reflected polynomial.
constexpr uint32_t kCrc32Polynomial = 0xEDB88320u;
constexpr int32_t kCrcBlockSize = 4096;

// Entry n is what eight single-bit CRC steps make of the byte n, so GetFileCrc32 can take a whole
// byte per lookup. For n = 128 seven shifts leave 1, and the eighth turns that into the polynomial
// itself.
constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? kCrc32Polynomial ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

// The prefixes of the extended-length forms of a drive path and of a network path.
constexpr wchar_t kExtendedPrefix[] = L"\\\\?\\";
constexpr wchar_t kExtendedUncPrefix[] = L"\\\\?\\UNC\\";

DWORD GetAttributes(const String& path) { return GetFileAttributesW(GetExtendedLengthPath(path).GetData()); }

bool IsFolderAttributes(DWORD attributes)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, so the folder bit alone would make a missing path
    // look like a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSeparator(wchar_t c) { return c == kSeparator || c == kAltSeparator; }

// Index of the last character equal to one of the given ones, -1 when none.
int FindLast(const String& text, wchar_t a, wchar_t b)
{
    const wchar_t* data = text.GetData();
    for (int i = text.GetLength() - 1; i >= 0; --i)
    {
        if (data[i] == a || data[i] == b)
            return i;
    }
    return -1;
}

bool IsDriveRoot(const String& path)
{
    return path.GetLength() == 3 && path[1] == L':' && path[2] == kSeparator;
}

// Removes an entry that is a junction or symbolic link without entering it.
void RemoveLink(const String& path, DWORD attributes)
{
    // A link to a folder is itself a directory entry, which only RemoveDirectoryW takes away; it
    // removes the link and leaves the target's content alone.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        RemoveDirectoryW(GetExtendedLengthPath(path).GetData());
    else
        ::DeleteFileW(GetExtendedLengthPath(path).GetData());
}

bool IsLink(DWORD attributes)
{
    // Every reparse point counts as a link, so DeletePathRecursive never descends into one.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace

bool FileExists(const String& path)
{
    DWORD attributes = GetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const String& path)
{
    String folder = path;
    int length = folder.GetLength();
    // One trailing backslash is dropped, "C:\a\" becoming "C:\a". A drive root keeps its own,
    // because "C:" alone means the current folder of that drive.
    if (length > 0 && folder[length - 1] == kSeparator && !IsDriveRoot(folder))
        folder = folder.Left(length - 1);
    if (folder.IsEmpty())
        return false;
    return IsFolderAttributes(GetAttributes(folder));
}

bool DriveRootExists(const String& path)
{
    if (path.GetLength() < 3)
        return false;
    String root = path.Left(3);
    return IsDriveRoot(root) && FolderExists(root);
}

HRESULT CreateFolderPath(const String& folder)
{
    if (FolderExists(folder))
        return 1;
    if (FileExists(folder))
        return E_FAIL;
    // The chain's own result is not enough: it is also true when a file bears the name. The folder
    // test below decides.
    CreateDirectoryChain(folder.GetData(), false);
    return FolderExists(folder) ? S_OK : E_FAIL;
}

bool CreateDirectoryChain(const wchar_t* path, bool lastIsFile)
{
    if (path == nullptr || path[0] == 0)
        return false;
    String text(path);
    int lastSeparator = -1;
    // Starting at 1 keeps a leading separator from producing an empty prefix. For "C:\a\b" the
    // loop tries "C:" at 2 and "C:\a" at 4; the whole path follows after the loop.
    for (int i = 1; i < text.GetLength(); ++i)
    {
        if (!IsSeparator(text[i]))
            continue;
        lastSeparator = i;
        // An existing folder (or a drive root) refuses creation; that is no error here.
        CreateDirectoryW(GetExtendedLengthPath(text.Left(i)).GetData(), nullptr);
    }
    if (!lastIsFile)
    {
        CreateDirectoryW(GetExtendedLengthPath(text).GetData(), nullptr);
        return GetAttributes(text) != INVALID_FILE_ATTRIBUTES;
    }
    // A bare file name has no folder that could be missing.
    if (lastSeparator < 0)
        return true;
    return FolderExists(text.Left(lastSeparator));
}

HRESULT FileCopy(const String& source, const String& destination, bool overwrite)
{
    // The last argument of CopyFileW means "fail if it exists", the reverse of overwrite.
    return CopyFileW(GetExtendedLengthPath(source).GetData(), GetExtendedLengthPath(destination).GetData(),
                     overwrite ? FALSE : TRUE)
               ? S_OK
               : E_FAIL;
}

HRESULT DeleteFile(const String& path)
{
    if (!FileExists(path))
        return E_FAIL;
    return ::DeleteFileW(GetExtendedLengthPath(path).GetData()) ? S_OK : E_FAIL;
}

HRESULT SetFileReadOnly(const String& path, bool readOnly)
{
    DWORD attributes = GetAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return E_FAIL;
    // SetFileAttributesW replaces the whole set, so the other attributes are carried over and only
    // the read-only bit differs.
    DWORD wanted =
        readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
    if (wanted == attributes)
        return S_OK;
    return SetFileAttributesW(GetExtendedLengthPath(path).GetData(), wanted) ? S_OK : E_FAIL;
}

HRESULT DeletePathRecursive(const String& path, bool makeWritable)
{
    // Read once, before the read-only bit is cleared; the link and folder bits used below are not
    // touched by that change.
    DWORD attributes = GetAttributes(path);
    if (makeWritable && attributes != INVALID_FILE_ATTRIBUTES)
        SetFileReadOnly(path, false);
    // A link is removed as a link: following it would delete what lies outside the given tree.
    if (IsLink(attributes))
    {
        RemoveLink(path, attributes);
        return GetAttributes(path) == INVALID_FILE_ATTRIBUTES ? S_OK : E_FAIL;
    }
    if (!FolderExists(path))
        return DeleteFile(path);

    // Every entry but "." and "..": hidden folders whose names begin with a dot go too, or the folder
    // could never be removed.
    String prefix = path + String(L"\\");
    WIN32_FIND_DATAW entry = {};
    HANDLE search = FindFirstFileW(GetExtendedLengthPath(prefix + String(L"*")).GetData(), &entry);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            String name(entry.cFileName);
            // Following ".." would carry the deletion up into the parent folder.
            if (name == L"." || name == L"..")
                continue;
            // The result is not looked at: an entry that stays keeps its folder from being
            // removed, and the final test reports that.
            DeletePathRecursive(prefix + name, makeWritable);
        } while (FindNextFileW(search, &entry));
        // The search handle must be closed first, since an open one keeps the folder in use and
        // stops its removal.
        FindClose(search);
    }
    RemoveDirectoryW(GetExtendedLengthPath(path).GetData());
    return FolderExists(path) ? E_FAIL : S_OK;
}

HRESULT ListFiles(const String& folder, const String& pattern, Array<String>& files)
{
    files.Clear();
    if (!FolderExists(folder))
        return E_NOTIMPL;
    String prefix = folder + String(L"\\");
    WIN32_FIND_DATAW entry = {};
    HANDLE search = FindFirstFileW(GetExtendedLengthPath(prefix + pattern).GetData(), &entry);
    // No match is an empty result, not an error, and returns 0.
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
    HRESULT result = S_OK;
    do
    {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            files.Append(prefix + String(entry.cFileName));
    } while (FindNextFileW(search, &entry));
    // The last error still belongs to FindNextFileW here; it must be read before FindClose can
    // change it.
    if (GetLastError() != ERROR_NO_MORE_FILES)
        result = E_FAIL;
    FindClose(search);
    // The count travels as a success code: FAILED is true only for negative values, and 0 files
    // equals S_OK.
    return FAILED(result) ? result : files.GetCount();
}

HRESULT ListSubfolders(const String& folder, Array<String>& folders)
{
    folders.Clear();
    if (!FolderExists(folder))
        return E_INVALIDARG;
    String prefix = folder;
    // A drive root such as "C:\" already ends in a backslash and must not get a second one.
    if (prefix.GetLength() == 0 || prefix[prefix.GetLength() - 1] != kSeparator)
        prefix = prefix + String(L"\\");
    WIN32_FIND_DATAW entry = {};
    HANDLE search = FindFirstFileW(GetExtendedLengthPath(prefix + String(L"*")).GetData(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
    HRESULT result = S_OK;
    do
    {
        // The test for a leading dot drops "." and ".." along with the dot-folders.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && entry.cFileName[0] != L'.')
            folders.Append(prefix + String(entry.cFileName));
    } while (FindNextFileW(search, &entry));
    if (GetLastError() != ERROR_NO_MORE_FILES)
        result = E_FAIL;
    FindClose(search);
    return FAILED(result) ? result : folders.GetCount();
}

String GetFileName(const String& path)
{
    int separator = FindLast(path, kSeparator, kAltSeparator);
    if (separator < 0 || separator == path.GetLength() - 1)
        return path;
    // For "C:\a\b.txt" the last separator is at 4, so the text from 5 on is "b.txt".
    return path.MidFrom(separator + 1);
}

String GetParentFolder(const String& path)
{
    // Passing the backslash twice makes FindLast ignore slashes.
    int separator = FindLast(path, kSeparator, kSeparator);
    if (separator < 0)
        return path;
    return path.Left(separator);
}

String GetFileExtension(const String& path)
{
    int dot = FindLast(path, L'.', L'.');
    if (dot < 0 || dot == path.GetLength() - 1)
        return path;
    return path.MidFrom(dot + 1);
}

String RemoveFileExtension(const String& path)
{
    int dot = FindLast(path, L'.', L'.');
    // A dot at 0 would leave an empty name, so ".cfg" comes back whole.
    if (dot <= 0)
        return path;
    return path.Left(dot);
}

String MakeValidFileName(const String& name)
{
    // The replacement changes its string in place and therefore works on a copy. "a:b?" becomes
    // "a_b_".
    String result = name.Copy();
    result.ReplaceAnyOf(kInvalidNameCharacters, L'_');
    return result;
}

bool IsFullPath(const String& path)
{
    const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (path.GetLength() < 3)
        return false;
    if (isSeparator(path[0]) && isSeparator(path[1]))
        return true;
    // "C:dir" fails here because its third character is no separator: it depends on the drive's
    // current folder.
    return path[1] == L':' && isSeparator(path[2]);
}

String GetModuleFilePath(HMODULE module)
{
    // The longest path the system accepts, in characters.
    const DWORD maxPath = 32768;
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return String();
        // A truncated name returns the full buffer size, so only a smaller length proves that the
        // name is whole. Otherwise the buffer doubles from 260 up to 33280, the first size past
        // maxPath, and then the function gives up.
        if (length < buffer.size())
            return String(buffer.data(), static_cast<int>(length));
        if (buffer.size() >= maxPath)
            return String();
        buffer.resize(buffer.size() * 2);
    }
}

String GetProgramFolder()
{
    const String program = GetModuleFilePath(nullptr);
    return program.IsEmpty() ? String() : GetParentFolder(program);
}

String GetLongPath(const String& path)
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetLongPathNameW(path.GetData(), buffer, MAX_PATH);
    // 0: no such path; MAX_PATH or more: the long form does not fit (nothing was written).
    if (length == 0 || length >= MAX_PATH)
        return path;
    return String(buffer, static_cast<int>(length));
}

String GetExtendedLengthPath(const String& path)
{
    if (path.GetLength() < kLongPathThreshold || path.Left(4) == kExtendedPrefix)
        return path;
    // With no buffer the call returns the size including the closing zero; the second call returns
    // the length without it. A second result of needed or more means the path no longer fits, and
    // path is returned as it was.
    const DWORD needed = GetFullPathNameW(path.GetData(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::vector<wchar_t> buffer(needed);
    const DWORD length = GetFullPathNameW(path.GetData(), needed, buffer.data(), nullptr);
    if (length == 0 || length >= needed)
        return path;
    const String full(buffer.data(), static_cast<int>(length));
    // The two leading backslashes give way to the prefix: "\\server\share\x" becomes
    // "\\?\UNC\server\share\x".
    if (full.GetLength() > 2 && full[0] == kSeparator && full[1] == kSeparator)
        return String(kExtendedUncPrefix) + full.MidFrom(2);
    if (full.GetLength() > 2 && full[1] == L':' && full[2] == kSeparator)
        return String(kExtendedPrefix) + full;
    return path;
}

HRESULT GetFileCrc32(const String& path, uint32_t& crc)
{
    File file;
    // With an empty name, Open takes path as the complete path.
    if (FAILED(file.Open(path, String(), File::kRead)) || !file.IsOpen())
        return E_FAIL;
    std::vector<uint8_t> block(kCrcBlockSize);
    // The sum starts with all bits set and is inverted at the end, as the standard asks. An empty
    // file thus gives 0.
    uint32_t value = 0xFFFFFFFFu;
    int32_t count = 0;
    // A short block marks the end. A file of exactly 4096 bytes needs a second read, which returns
    // 0 and adds nothing. When Read throws, crc keeps its old value and the destructor of file
    // closes the descriptor.
    do
    {
        count = file.Read(block.data(), kCrcBlockSize, -1);
        for (int32_t i = 0; i < count; ++i)
            value = (value >> 8) ^ kCrc32Table[(value ^ block[i]) & 0xFF];
    } while (count == kCrcBlockSize);
    crc = ~value;
    file.Close();
    return S_OK;
}

} // namespace NB
