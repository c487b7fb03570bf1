#pragma once
// LStagedFile: a file written beside its target and moved into place only once it is complete and
// checked. The content-package import and the user-content import replace files on the module's
// drives; a damaged record or entry must never destroy the file it would have replaced, so the new
// bytes go to a fresh file in the target's folder (same drive, so the move is a rename) and the
// target changes only on Commit. A staged file that is not committed is deleted. Its data is flushed
// to the drive before the move, so a power loss never leaves a short file under the target's name.
//
// A staged file is named "<target>.~kp", or "~kpXXXX.tmp" (1 to 4 hex digits) when that name is
// taken or too long. A process killed while writing leaves one behind; the next save or import into
// the same folder removes those (RemoveStaleFiles), and only those: a file that merely looks similar
// stays, and so does the staged file of a writer still at work (this process's are known until they
// are committed or discarded; another process's is open without delete sharing, so the system
// refuses to delete it).
//
// The staged file gathers what is written to it at its current position and writes it out in
// blocks of 64 KB: the importers hand over 4096-byte blocks, and a system call for each of them
// costs more than the copying. Write only through Write at the current position until Finish.
//
// Threads: one object is used by one thread at a time.

#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class LStagedFolderSweep;

class LStagedFile
{
public:
    explicit LStagedFile(const NB::String& targetPath);
    // Discards the staged file unless it was committed.
    ~LStagedFile();

    LStagedFile(const LStagedFile&) = delete;
    LStagedFile& operator=(const LStagedFile&) = delete;

    // Removes the stale staged files of the target's folder (once per folder for a sweep shared by
    // one import; every time without one), then makes a new, empty file with a unique name in that
    // folder and opens it for writing. 0, or E_FAIL when the folder takes no new file.
    HRESULT Create(LStagedFolderSweep* sweep = nullptr);
    // Makes the new, empty file at stagedPath instead (a staging folder's, on the target's drive) and
    // opens it for writing; nothing is swept. 0, or E_FAIL when the file exists or cannot be made.
    HRESULT CreateAt(const NB::String& stagedPath);
    // The open staged file; write the new content through it.
    NB::File& GetFile() { return mFile; }
    const NB::String& GetStagedPath() const { return mStagedPath; }
    const NB::String& GetTargetPath() const { return mTargetPath; }

    // Writes out what is still gathered, flushes it to the drive and closes the staged file, which
    // then holds the whole content (its times may be set by path). 0, or E_FAIL when a write or the
    // flush failed or a write fell short.
    HRESULT Finish();
    // Finishes the staged file and moves it over the target, replacing an existing file in one
    // step. 0, or E_FAIL (the staged file is then deleted and the target is as it was), also for a
    // target marked read-only, which is never replaced.
    HRESULT Commit();
    // Closes and deletes the staged file; the target is untouched. Safe to call more than once.
    void Discard();

    // Deletes the staged files left in folder by a process that ended before it could commit or
    // discard them: files (never folders) named as staged files are, that nobody holds open.
    // The count deleted.
    static int RemoveStaleFiles(const NB::String& folder);
    // True when name (without a folder) is one that Create gives a staged file.
    static bool IsStagedFileName(const NB::String& name);

private:
    // Opens a new file "~kpXXXX.tmp" in folder, trying the names in turn; false when none was made.
    bool CreateUniquelyNamed(const NB::String& folder);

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
        // Lets go of the gathering buffer once the file is closed: an import keeps many finished
        // staged files until it moves them.
        void ReleaseBuffer() { std::vector<uint8_t>().swap(mBuffer); }

    private:
        static constexpr int32_t kGatherSize = 65536;
        std::vector<uint8_t> mBuffer; // kGatherSize bytes from the first gathered write
        int32_t mGathered = 0;
        bool mFailed = false;
    };

    NB::String mTargetPath;
    NB::String mStagedPath; // empty while nothing is staged
    LGatheringFile mFile;
};

// The folders one import has swept of stale staged files: each is swept once, when the import
// first writes there, instead of for every file it writes.
class LStagedFolderSweep
{
public:
    // Removes the stale staged files of folder unless this sweep did so already.
    void SweepOnce(const NB::String& folder);

private:
    std::vector<NB::String> mSwept;
};

// The folder in which one import stages its files, directly below the drive root it writes: on
// the same drive as every target, so that a file goes into place with a rename, and apart from the
// targets' folders, so that nothing below the root changes before the import moves its files (a
// folder the package makes or removes later cannot take staged files with it). It is named as a
// staged file ("~kpXXXX.tmp"); one left behind by a process that ended during an import is removed
// by the next import into that root, and the folder is removed with everything in it when the
// object goes.
//
// Threads: one thread (the importer's) makes and removes it; files in it may be written by others.
class LStagingFolder
{
public:
    explicit LStagingFolder(const NB::String& root);
    ~LStagingFolder();
    LStagingFolder(const LStagingFolder&) = delete;
    LStagingFolder& operator=(const LStagingFolder&) = delete;

    // Removes stale staging folders of the root, then makes a new one. 0, or E_FAIL.
    HRESULT Create();
    // The folder's name below the root (empty before Create).
    const NB::String& GetName() const { return mName; }
    // A path in the folder for the next staged file: "N.~kp", N counting from 0.
    NB::String NextFilePath();

private:
    NB::String mRoot;
    NB::String mName;
    NB::String mPath; // empty while there is no folder
    unsigned mNextFile = 0;
};

// Flushes staged files on a fixed pool of threads as they are handed over, and moves them over
// their targets in the order they were handed over when asked: a flush waits on the drive, and the
// drive takes several at once about as fast as one, so an import of many files need not wait for
// each in turn; and an import moves nothing until it has checked its whole package. After a failed
// flush or move, every file not yet moved is discarded and never moved.
//
// Threads: Add, WaitForFlushes, CommitNext, Drain and the destructor on one thread (the
// importer's); the flushing threads touch only the files handed to them. mLock guards mPending's
// states and mStopping.
class LStagedCommitQueue
{
public:
    LStagedCommitQueue();
    // Discards every file not yet committed and stops the flushing threads.
    ~LStagedCommitQueue();

    LStagedCommitQueue(const LStagedCommitQueue&) = delete;
    LStagedCommitQueue& operator=(const LStagedCommitQueue&) = delete;

    // Takes a staged file whose content is all written and starts its flush; while many files wait
    // for theirs, waits for one to end. 0, or E_FAIL when a flush failed (the file is dropped).
    HRESULT Add(std::unique_ptr<LStagedFile> staged);
    // Waits until every file handed over is flushed. 0, or E_FAIL when one failed.
    HRESULT WaitForFlushes();
    // Moves the first file not yet moved over its target, once flushed. 0; E_FAIL when its flush or
    // move failed (every file behind it is discarded) or there is none.
    HRESULT CommitNext();
    // Moves every file handed over in order. 0, or E_FAIL when one failed (those behind it are
    // discarded).
    HRESULT Drain();

private:
    enum class State
    {
        Waiting,
        Flushing,
        Flushed,
        Failed,
    };
    struct Pending
    {
        std::unique_ptr<LStagedFile> mStaged;
        State mState = State::Waiting;
    };

    // Files handed over whose flush has not ended.
    size_t CountUnflushed() const;
    // Discards every file still pending (not being flushed) after a failure.
    void DiscardPending();
    void RunFlusher();

    static constexpr unsigned kFlushers = 8;
    // At most this many files are open for their flush at once.
    static constexpr size_t kMaxUnflushed = 32;

    std::mutex mLock;
    std::condition_variable mChanged;
    std::deque<Pending> mPending;
    std::vector<std::thread> mFlushers;
    bool mFailed = false;
    bool mStopping = false;
};
