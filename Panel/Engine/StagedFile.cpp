#include "Panel/Engine/StagedFile.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <windows.h>

namespace
{

// The prefix of staged files' names (the system adds a unique number and ".tmp").
const wchar_t kStagedPrefix[] = L"~kp";

} // namespace

LStagedFile::LStagedFile(const NB::String& targetPath) : mTargetPath(targetPath) {}

LStagedFile::~LStagedFile() { Discard(); }

HRESULT LStagedFile::Create()
{
    Discard();
    NB::String folder = NB::GetParentFolder(mTargetPath);
    if (folder == mTargetPath)
        folder = NB::String(L".");
    wchar_t staged[MAX_PATH + 1] = {};
    // Makes the file with a name no other file in the folder has, so nothing is overwritten.
    if (GetTempFileNameW(folder.GetData(), kStagedPrefix, 0, staged) == 0)
        return E_FAIL;
    mStagedPath = NB::String(staged);
    if (mFile.Open(mStagedPath, NB::String(), NB::File::kWriterFlags) != S_OK) {
        Discard();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT LStagedFile::Commit()
{
    if (mStagedPath.IsEmpty())
        return E_FAIL;
    mFile.Close();
    if (!MoveFileExW(mStagedPath.GetData(), mTargetPath.GetData(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        return E_FAIL;
    }
    mStagedPath.Clear();
    return S_OK;
}

void LStagedFile::Discard()
{
    mFile.Close();
    if (mStagedPath.IsEmpty())
        return;
    DeleteFileW(mStagedPath.GetData());
    mStagedPath.Clear();
}
