#include "Panel/Engine/StagedFile.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <windows.h>

#include <cstring>
#include <exception>

namespace
{

// A staged file is named after its target with this suffix: a name that matches none of the
// content folders' patterns ("*.wav"). When that name is taken, or too long for the file system,
// the file is "~kp" + 1 to 4 hex digits + ".tmp" in the same folder.
const wchar_t kStagedSuffix[] = L".~kp";
const wchar_t kStagedPrefix[] = L"~kp";
const wchar_t kUniqueExtension[] = L".tmp";
constexpr int kAffixLength = 4; // of the suffix, and of the unique name's extension
constexpr int kPrefixLength = 3;
constexpr int kMaxUniqueDigits = 4;
constexpr unsigned kUniqueNames = 0x10000;
// Lists the candidates of a sweep; IsStagedFileName decides.
const wchar_t kStaleFilePattern[] = L"*~kp*";

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

bool EqualsIgnoringCase(const NB::String& text, const wchar_t* expected)
{
    return text.Compare(NB::String(expected), false) == 0;
}

} // namespace

LStagedFile::LStagedFile(const NB::String& targetPath) : mTargetPath(targetPath) {}

LStagedFile::~LStagedFile() { Discard(); }

HRESULT LStagedFile::Create(LStagedFolderSweep* sweep)
{
    Discard();
    NB::String folder = NB::GetParentFolder(mTargetPath);
    if (folder == mTargetPath)
        folder = NB::String(L".");
    if (sweep != nullptr)
        sweep->SweepOnce(folder);
    else
        RemoveStaleFiles(folder);
    // Exclusive creation: a file that exists already, whoever made it, is never written over.
    const NB::String named = mTargetPath + NB::String(kStagedSuffix);
    if (mFile.Open(named, NB::String(), NB::File::kWriterFlags | NB::File::kExclusive) == S_OK)
    {
        mStagedPath = named;
        return S_OK;
    }
    return CreateUniquelyNamed(folder) ? S_OK : E_FAIL;
}

bool LStagedFile::CreateUniquelyNamed(const NB::String& folder)
{
    // Start where another process is unlikely to be, so two of them rarely try the same names.
    const unsigned start = (GetTickCount() ^ GetCurrentProcessId()) % kUniqueNames;
    for (unsigned i = 0; i < kUniqueNames; ++i)
    {
        const unsigned number = (start + i) % kUniqueNames;
        const NB::String candidate =
            folder + NB::String::Format(L"\\%s%X%s", kStagedPrefix, number, kUniqueExtension);
        if (mFile.Open(candidate, NB::String(), NB::File::kWriterFlags | NB::File::kExclusive) == S_OK)
        {
            mStagedPath = candidate;
            return true;
        }
        // Only a name that is taken is worth trying past; anything else fails for every name.
        if (!NB::FileExists(candidate) && !NB::FolderExists(candidate))
            return false;
    }
    return false;
}

HRESULT LStagedFile::Finish()
{
    if (mStagedPath.IsEmpty())
        return E_FAIL;
    if (!mFile.IsOpen())
        return S_OK;
    bool written = false;
    try
    {
        written = mFile.Flush();
        if (written)
            mFile.FlushToDisk();
    }
    catch (const std::exception&)
    {
        written = false; // a write error of the drive
    }
    mFile.Close();
    return written ? S_OK : E_FAIL;
}

HRESULT LStagedFile::Commit()
{
    if (Finish() != S_OK)
    {
        Discard();
        return E_FAIL;
    }
    if (!MoveFileExW(NB::GetExtendedLengthPath(mStagedPath).GetData(),
                     NB::GetExtendedLengthPath(mTargetPath).GetData(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        Discard();
        return E_FAIL;
    }
    mStagedPath.Clear();
    return S_OK;
}

void LStagedFile::Discard()
{
    mFile.DropGathered();
    mFile.Close();
    if (mStagedPath.IsEmpty())
        return;
    DeleteFileW(NB::GetExtendedLengthPath(mStagedPath).GetData());
    mStagedPath.Clear();
}

int LStagedFile::RemoveStaleFiles(const NB::String& folder)
{
    NB::Array<NB::String> candidates;
    if (NB::ListFiles(folder, NB::String(kStaleFilePattern), candidates) < 0)
        return 0;
    int removed = 0;
    for (const NB::String& candidate : candidates)
    {
        // A live writer's staged file is open without delete sharing: the deletion fails and it stays.
        if (IsStagedFileName(NB::GetFileName(candidate)) && NB::DeleteFile(candidate) == S_OK)
            ++removed;
    }
    return removed;
}

bool LStagedFile::IsStagedFileName(const NB::String& name)
{
    const int length = name.GetLength();
    if (length > kAffixLength && EqualsIgnoringCase(name.Right(kAffixLength), kStagedSuffix))
        return true;
    const int digits = length - kPrefixLength - kAffixLength;
    if (digits < 1 || digits > kMaxUniqueDigits ||
        !EqualsIgnoringCase(name.Left(kPrefixLength), kStagedPrefix) ||
        !EqualsIgnoringCase(name.Right(kAffixLength), kUniqueExtension))
        return false;
    for (int i = kPrefixLength; i < kPrefixLength + digits; ++i)
    {
        if (!IsHexDigit(name[i]))
            return false;
    }
    return true;
}

void LStagedFolderSweep::SweepOnce(const NB::String& folder)
{
    for (const NB::String& swept : mSwept)
    {
        if (swept.Compare(folder, false) == 0)
            return;
    }
    LStagedFile::RemoveStaleFiles(folder);
    mSwept.push_back(folder);
}

int32_t LStagedFile::LGatheringFile::Write(const void* source, int32_t count, int32_t offset)
{
    if (offset != -1 || count >= kGatherSize)
    {
        if (!Flush())
            return 0;
        return NB::File::Write(source, count, offset);
    }
    if (mGathered + count > kGatherSize && !Flush())
        return 0;
    std::memcpy(mBuffer.data() + mGathered, source, static_cast<size_t>(count));
    mGathered += count;
    return count;
}

int32_t LStagedFile::LGatheringFile::Read(void* destination, int32_t count, int32_t offset)
{
    Flush();
    return NB::File::Read(destination, count, offset);
}

int32_t LStagedFile::LGatheringFile::Seek(int32_t offset, int origin)
{
    Flush();
    return NB::File::Seek(offset, origin);
}

bool LStagedFile::LGatheringFile::Flush()
{
    if (mGathered > 0)
    {
        const int32_t gathered = mGathered;
        mGathered = 0;
        if (NB::File::Write(mBuffer.data(), gathered, -1) != gathered)
            mFailed = true;
    }
    return !mFailed;
}
