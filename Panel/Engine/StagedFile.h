#pragma once
// LStagedFile: a file written beside its target and moved into place only once it is complete and
// checked. The content-package import and the user-content import replace files on the module's
// drives; a damaged record or entry must never destroy the file it would have replaced, so the new
// bytes go to a fresh file in the target's folder (same drive, so the move is a rename) and the
// target changes only on Commit. A staged file that is not committed is deleted.
//
// Threads: one object is used by one thread at a time.

#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/StringT.h"

class LStagedFile
{
public:
    explicit LStagedFile(const NB::String& targetPath);
    // Discards the staged file unless it was committed.
    ~LStagedFile();

    LStagedFile(const LStagedFile&) = delete;
    LStagedFile& operator=(const LStagedFile&) = delete;

    // Makes a new, empty file with a unique name in the target's folder and opens it for writing.
    // 0, or E_FAIL when the folder takes no new file.
    HRESULT Create();
    // The open staged file; write the new content through it.
    NB::File& GetFile() { return mFile; }
    const NB::String& GetStagedPath() const { return mStagedPath; }
    const NB::String& GetTargetPath() const { return mTargetPath; }

    // Closes the staged file and moves it over the target, replacing an existing file in one step.
    // 0, or E_FAIL (the staged file is then deleted and the target is as it was).
    HRESULT Commit();
    // Closes and deletes the staged file; the target is untouched. Safe to call more than once.
    void Discard();

private:
    NB::String mTargetPath;
    NB::String mStagedPath; // empty while nothing is staged
    NB::File mFile;
};
