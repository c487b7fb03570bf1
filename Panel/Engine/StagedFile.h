#pragma once
// LStagedFile: a file written beside its target and moved into place only once it is complete and
// checked. The content-package import and the user-content import replace files on the module's
// drives; a damaged record or entry must never destroy the file it would have replaced, so the new
// bytes go to a fresh file in the target's folder (same drive, so the move is a rename) and the
// target changes only on Commit. A staged file that is not committed is deleted.
//
// The staged file gathers what is written to it at its current position and writes it out in
// blocks of 64 KB: the importers hand over 4096-byte blocks, and a system call for each of them
// costs more than the copying. Write only through Write at the current position until Finish.
//
// Threads: one object is used by one thread at a time.

#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <vector>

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

    // Writes out what is still gathered and closes the staged file, which then holds the whole
    // content (its times may be set by path). 0, or E_FAIL when a write failed or fell short.
    HRESULT Finish();
    // Finishes the staged file and moves it over the target, replacing an existing file in one
    // step. 0, or E_FAIL (the staged file is then deleted and the target is as it was).
    HRESULT Commit();
    // Closes and deletes the staged file; the target is untouched. Safe to call more than once.
    void Discard();

private:
    // An NB::File that gathers writes at the current position.
    class LGatheringFile : public NB::File
    {
    public:
        int32_t Write(const void* source, int32_t count, int32_t offset = -1) override;
        int32_t Read(void* destination, int32_t count, int32_t offset = -1) override;
        int32_t Seek(int32_t offset, int origin) override;
        // Writes the gathered bytes; false when that failed or fell short.
        bool Flush();
        // Forgets the gathered bytes (the file is being thrown away).
        void DropGathered() { mGathered = 0; }

    private:
        static constexpr int32_t kGatherSize = 65536;
        std::vector<uint8_t> mBuffer = std::vector<uint8_t>(kGatherSize);
        int32_t mGathered = 0;
        bool mFailed = false;
    };

    NB::String mTargetPath;
    NB::String mStagedPath; // empty while nothing is staged
    LGatheringFile mFile;
};
