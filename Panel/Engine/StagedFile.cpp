#include "Panel/Engine/StagedFile.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/ContentPaths.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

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

// The staged files of this process that are still to be committed or discarded. Another process's
// unfinished staged file is open, so a sweep cannot delete it; ours may already be closed and
// waiting for its move, and a sweep of the same folder (another save on another thread) must
// leave it alone.
std::mutex gLiveLock;
std::vector<std::wstring> gLivePaths; // under gLiveLock

std::wstring Folded(const NB::String& path) { return std::wstring(path.ToUpper().GetData()); }

void AddLivePath(const NB::String& path)
{
    std::lock_guard<std::mutex> lock(gLiveLock);
    gLivePaths.push_back(Folded(path));
}

void RemoveLivePath(const NB::String& path)
{
    const std::wstring folded = Folded(path);
    std::lock_guard<std::mutex> lock(gLiveLock);
    for (size_t i = 0; i < gLivePaths.size(); ++i)
    {
        if (gLivePaths[i] == folded)
        {
            gLivePaths.erase(gLivePaths.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool IsLivePath(const NB::String& path)
{
    const std::wstring folded = Folded(path);
    std::lock_guard<std::mutex> lock(gLiveLock);
    for (const std::wstring& live : gLivePaths)
    {
        if (live == folded)
            return true;
    }
    return false;
}

// True for an existing file marked read-only. Such a target is never replaced: Windows refuses the
// move onto it, and a host that would make it anyway (Wine) must not, so that the user's protection
// holds on every system and a save over it is reported as failed.
bool IsReadOnlyFile(const NB::String& path)
{
    const DWORD attributes = GetFileAttributesW(NB::GetExtendedLengthPath(path).GetData());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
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
        AddLivePath(mStagedPath);
        return S_OK;
    }
    return CreateUniquelyNamed(folder) ? S_OK : E_FAIL;
}

HRESULT LStagedFile::CreateAt(const NB::String& stagedPath)
{
    Discard();
    if (mFile.Open(stagedPath, NB::String(), NB::File::kWriterFlags | NB::File::kExclusive) != S_OK)
        return E_FAIL;
    mStagedPath = stagedPath;
    AddLivePath(mStagedPath);
    return S_OK;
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
            AddLivePath(mStagedPath);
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
    mFile.ReleaseBuffer();
    return written ? S_OK : E_FAIL;
}

HRESULT LStagedFile::Commit()
{
    if (Finish() != S_OK || IsReadOnlyFile(mTargetPath))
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
    RemoveLivePath(mStagedPath);
    mStagedPath.Clear();
    return S_OK;
}

void LStagedFile::Discard()
{
    mFile.DropGathered();
    mFile.Close();
    mFile.ReleaseBuffer();
    if (mStagedPath.IsEmpty())
        return;
    DeleteFileW(NB::GetExtendedLengthPath(mStagedPath).GetData());
    RemoveLivePath(mStagedPath);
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
        // Another process's live staged file is open without delete sharing: the deletion fails.
        if (IsStagedFileName(NB::GetFileName(candidate)) && !IsLivePath(candidate) &&
            NB::DeleteFile(candidate) == S_OK)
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
    if (mBuffer.empty())
        mBuffer.resize(kGatherSize);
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

LStagingFolder::LStagingFolder(const NB::String& root) : mRoot(root) {}

LStagingFolder::~LStagingFolder()
{
    if (!mPath.IsEmpty())
        NB::DeletePathRecursive(mPath, true);
}

HRESULT LStagingFolder::Create()
{
    if (!mPath.IsEmpty())
        return S_OK;
    NB::Array<NB::String> folders;
    if (NB::ListSubfolders(mRoot, folders) < 0)
        return E_FAIL;
    // One import writes a root at a time: a staging folder already there was left by one that ended
    // before it could remove it.
    for (const NB::String& folder : folders)
    {
        if (LStagedFile::IsStagedFileName(NB::GetFileName(folder)))
            NB::DeletePathRecursive(folder, true);
    }
    const unsigned start = (GetTickCount() ^ GetCurrentProcessId()) % kUniqueNames;
    for (unsigned i = 0; i < kUniqueNames; ++i)
    {
        const NB::String name =
            NB::String::Format(L"%s%X%s", kStagedPrefix, (start + i) % kUniqueNames, kUniqueExtension);
        const NB::String path = JoinContentPath(mRoot, name);
        if (CreateDirectoryW(NB::GetExtendedLengthPath(path).GetData(), nullptr))
        {
            mName = name;
            mPath = path;
            return S_OK;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return E_FAIL;
    }
    return E_FAIL;
}

NB::String LStagingFolder::NextFilePath()
{
    return mPath + NB::String::Format(L"\\%u%s", mNextFile++, kStagedSuffix);
}

LStagedCommitQueue::LStagedCommitQueue()
{
    try
    {
        for (unsigned i = 0; i < kFlushers; ++i)
            mFlushers.emplace_back([this] { RunFlusher(); });
    }
    catch (const std::system_error&)
    {
        // No thread for another flusher: those that started do the work, or Add flushes itself.
    }
}

LStagedCommitQueue::~LStagedCommitQueue()
{
    {
        std::unique_lock<std::mutex> lock(mLock);
        // A file being flushed belongs to its flusher until it is done.
        mChanged.wait(lock,
                      [this]
                      {
                          for (const Pending& pending : mPending)
                          {
                              if (pending.mState == State::Flushing)
                                  return false;
                          }
                          return true;
                      });
        mStopping = true;
        mPending.clear(); // each staged file discards itself
    }
    mChanged.notify_all();
    for (std::thread& flusher : mFlushers)
        flusher.join();
}

HRESULT LStagedCommitQueue::Add(std::unique_ptr<LStagedFile> staged)
{
    std::unique_lock<std::mutex> lock(mLock);
    if (mFailed)
        return E_FAIL; // the file discards itself
    if (mFlushers.empty())
    {
        // No flushing thread: flush here.
        lock.unlock();
        const bool flushed = staged->Finish() == S_OK;
        lock.lock();
        mPending.push_back(Pending{std::move(staged), flushed ? State::Flushed : State::Failed});
        mFailed = !flushed;
        return flushed ? S_OK : E_FAIL;
    }
    mPending.push_back(Pending{std::move(staged), State::Waiting});
    mChanged.notify_all();
    // The files open for their flush stay few.
    mChanged.wait(lock, [this] { return mFailed || CountUnflushed() < kMaxUnflushed; });
    return mFailed ? E_FAIL : S_OK;
}

HRESULT LStagedCommitQueue::WaitForFlushes()
{
    std::unique_lock<std::mutex> lock(mLock);
    mChanged.wait(lock, [this] { return CountUnflushed() == 0; });
    return mFailed ? E_FAIL : S_OK;
}

HRESULT LStagedCommitQueue::CommitNext()
{
    std::unique_lock<std::mutex> lock(mLock);
    mChanged.wait(lock,
                  [this]
                  {
                      return mPending.empty() || mPending.front().mState == State::Flushed ||
                             mPending.front().mState == State::Failed;
                  });
    if (mPending.empty())
        return E_FAIL;
    std::unique_ptr<LStagedFile> staged = std::move(mPending.front().mStaged);
    const bool flushed = mPending.front().mState == State::Flushed;
    mPending.pop_front();
    HRESULT committed = E_FAIL;
    if (!mFailed && flushed)
    {
        // Only this thread commits, so the order holds while the lock is let go for the move.
        lock.unlock();
        committed = staged->Commit();
        staged.reset();
        lock.lock();
    }
    if (committed != S_OK)
    {
        mFailed = true;
        DiscardPending();
    }
    return committed;
}

HRESULT LStagedCommitQueue::Drain()
{
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            if (mPending.empty())
                return mFailed ? E_FAIL : S_OK;
        }
        if (CommitNext() != S_OK)
            return E_FAIL;
    }
}

size_t LStagedCommitQueue::CountUnflushed() const
{
    size_t count = 0;
    for (const Pending& pending : mPending)
    {
        if (pending.mState == State::Waiting || pending.mState == State::Flushing)
            ++count;
    }
    return count;
}

void LStagedCommitQueue::DiscardPending()
{
    // A file being flushed belongs to its flusher until it is done; the rest go now, each
    // discarding itself. The entries stay, so that no flusher's entry moves.
    for (Pending& pending : mPending)
    {
        if (pending.mState == State::Flushing)
            continue;
        pending.mStaged.reset();
        pending.mState = State::Failed;
    }
    mChanged.notify_all();
}

void LStagedCommitQueue::RunFlusher()
{
    std::unique_lock<std::mutex> lock(mLock);
    for (;;)
    {
        Pending* work = nullptr;
        mChanged.wait(lock,
                      [this, &work]
                      {
                          for (Pending& pending : mPending)
                          {
                              if (pending.mState == State::Waiting)
                              {
                                  work = &pending;
                                  return true;
                              }
                          }
                          return mStopping;
                      });
        if (work == nullptr)
            return; // stopping
        if (mFailed)
        {
            work->mState = State::Failed; // never moved: no need to flush it
            mChanged.notify_all();
            continue;
        }
        // The deque keeps this element where it is while it is being flushed: only the front is
        // taken off, and a flushing front is never taken.
        work->mState = State::Flushing;
        LStagedFile* staged = work->mStaged.get();
        lock.unlock();
        const bool flushed = staged->Finish() == S_OK;
        lock.lock();
        work->mState = flushed ? State::Flushed : State::Failed;
        mChanged.notify_all();
    }
}
