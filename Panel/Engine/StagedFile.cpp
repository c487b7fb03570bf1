#include "Panel/Engine/StagedFile.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <windows.h>

#include <cstring>
#include <exception>

namespace
{

// A staged file is named after its target with this suffix: a name that matches none of the
// content folders' patterns ("*.wav"). When that name is taken, or too long for the file system,
// the system makes a unique one with the prefix in the same folder.
const wchar_t kStagedSuffix[] = L".~kp";
const wchar_t kStagedPrefix[] = L"~kp";

} // namespace

LStagedFile::LStagedFile(const NB::String& targetPath) : mTargetPath(targetPath) {}

LStagedFile::~LStagedFile() { Discard(); }

HRESULT LStagedFile::Create()
{
    Discard();
    // Exclusive creation: a file that exists already, whoever made it, is never written over.
    const NB::String named = mTargetPath + NB::String(kStagedSuffix);
    if (mFile.Open(named, NB::String(), NB::File::kWriterFlags | NB::File::kExclusive) == S_OK)
    {
        mStagedPath = named;
        return S_OK;
    }
    NB::String folder = NB::GetParentFolder(mTargetPath);
    if (folder == mTargetPath)
        folder = NB::String(L".");
    wchar_t unique[MAX_PATH + 1] = {};
    if (GetTempFileNameW(folder.GetData(), kStagedPrefix, 0, unique) == 0)
        return E_FAIL;
    mStagedPath = NB::String(unique);
    if (mFile.Open(mStagedPath, NB::String(), NB::File::kWriterFlags) != S_OK)
    {
        Discard();
        return E_FAIL;
    }
    return S_OK;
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
    if (!MoveFileExW(mStagedPath.GetData(), mTargetPath.GetData(),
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
    DeleteFileW(mStagedPath.GetData());
    mStagedPath.Clear();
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
