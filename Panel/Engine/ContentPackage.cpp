#include "Panel/Engine/ContentPackage.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/ContentPaths.h"
#include "Panel/Engine/StagedFile.h"

#include <zlib.h>

#include <windows.h>

#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <utility>

namespace
{

const uint8_t kMagic[4] = {'Q', 'K', 'P', 'K'};

// Folds the CRC-32 of count bytes (crcOfBytes, zlib's complemented form) into the running value
// crc, as Crc32Update over those bytes would.
void Crc32Append(uint32_t& crc, uint32_t crcOfBytes, uint32_t count)
{
    crc = ~static_cast<uint32_t>(crc32_combine(~crc & 0xFFFFFFFFu, crcOfBytes, static_cast<z_off_t>(count)));
}

// True when a name of utf8Path (separated by "/") is longer than a drive takes, in characters or in
// bytes: such a record could never be applied, and must fail the check rather than the import
// half-way.
bool HasOverlongName(const NB::StringA& utf8Path)
{
    int nameCharacters = 0;
    int nameBytes = 0;
    for (int i = 0; i < utf8Path.GetLength(); ++i)
    {
        const uint8_t byte = static_cast<uint8_t>(utf8Path[i]);
        if (byte == '/' || byte == '\\')
        {
            nameCharacters = nameBytes = 0;
            continue;
        }
        ++nameBytes;
        // A character outside the basic plane (a 4-byte sequence) takes two UTF-16 units.
        if ((byte & 0xC0) != 0x80)
            nameCharacters += byte >= 0xF0 ? 2 : 1;
        if (nameCharacters > NB::kMaxNameLength || nameBytes > LContentPackage::kMaxNameBytes)
            return true;
    }
    return false;
}

// What is at a path below the root.
enum class TargetKind
{
    Nothing,
    File,
    Folder,
};

// The drive below a root as a package's records will have left it, record by record: what the
// records before have made or removed, and below that the drive as it is. Keys are relative paths
// in upper case: the drive compares names without regard to case.
class LTargetOverlay
{
public:
    explicit LTargetOverlay(const NB::String& root) : mRoot(root) {}

    static std::wstring Key(const NB::String& relative)
    {
        std::wstring key(relative.GetData(), static_cast<size_t>(relative.GetLength()));
        if (!key.empty())
            CharUpperBuffW(&key[0], static_cast<DWORD>(key.size()));
        return key;
    }

    TargetKind KindOf(const std::wstring& key) const
    {
        size_t latest = 0;
        TargetKind kind = TargetKind::Nothing;
        const auto made = mMade.find(key);
        if (made != mMade.end())
        {
            kind = made->second.first;
            latest = made->second.second;
        }
        // A removed folder takes everything below it, up to what a later record made again.
        for (size_t end = key.find(L'\\'); ; end = key.find(L'\\', end + 1))
        {
            const auto removed = mRemoved.find(key.substr(0, end));
            if (removed != mRemoved.end() && removed->second > latest)
            {
                kind = TargetKind::Nothing;
                latest = removed->second;
            }
            if (end == std::wstring::npos)
                break;
        }
        if (latest > 0)
            return kind;
        const NB::String path = JoinContentPath(mRoot, NB::String(key.c_str()));
        if (NB::FolderExists(path))
            return TargetKind::Folder;
        return NB::FileExists(path) ? TargetKind::File : TargetKind::Nothing;
    }

    // False when a parent of key is a file, so that nothing can be made below it.
    bool ParentsCanHold(const std::wstring& key) const
    {
        for (size_t end = key.find(L'\\'); end != std::wstring::npos; end = key.find(L'\\', end + 1))
        {
            if (KindOf(key.substr(0, end)) == TargetKind::File)
                return false;
        }
        return true;
    }

    // key becomes kind, and its parents folders.
    void Make(const std::wstring& key, TargetKind kind)
    {
        ++mStep;
        for (size_t end = key.find(L'\\'); end != std::wstring::npos; end = key.find(L'\\', end + 1))
            mMade[key.substr(0, end)] = {TargetKind::Folder, mStep};
        mMade[key] = {kind, mStep};
    }

    void Remove(const std::wstring& key) { mRemoved[key] = ++mStep; }

private:
    const NB::String mRoot;
    // Each path a record made, with what it is and the step that made it; each folder a record
    // removed, with its step. Steps count from 1.
    std::map<std::wstring, std::pair<TargetKind, size_t>> mMade;
    std::map<std::wstring, size_t> mRemoved;
    size_t mStep = 0;
};

LContentPackage::Step StepOf(LContentPackage::RecordType type)
{
    if (type == LContentPackage::kAddFile)
        return LContentPackage::Step::AddingFile;
    return type == LContentPackage::kAddFolder ? LContentPackage::Step::AddingFolder
                                               : LContentPackage::Step::RemovingFolder;
}

} // namespace

HRESULT Crc32Update(const void* bytes, uint32_t length, uint32_t& crc)
{
    // zlib's crc32 complements on entry and on exit; undo both so the running value stays raw.
    crc = ~static_cast<uint32_t>(::crc32(~crc & 0xFFFFFFFFu, static_cast<const Bytef*>(bytes), length));
    return S_OK;
}

HRESULT LContentPackage::Open(const NB::String& packagePath)
{
    Close();
    mFile = std::make_unique<NB::File>();
    // Nobody may change the package while it is read, nor between a caller's checks.
    return mFile->Open(packagePath, NB::String(), NB::File::kRead | NB::File::kDenyWrite) == S_OK ? S_OK
                                                                                                  : E_FAIL;
}

HRESULT LContentPackage::Attach(std::unique_ptr<NB::File> file)
{
    Close();
    if (!file || !file->IsOpen())
        return E_FAIL;
    mFile = std::move(file);
    return S_OK;
}

void LContentPackage::Close()
{
    mFile->Close();
    mRecords.clear();
    mVerified = false;
    mBegin = mEnd = 0;
}

HRESULT LContentPackage::ReadHeader()
{
    uint8_t header[kHeaderSize] = {};
    try
    {
        mBegin = mEnd = 0;
        if (mFile->Read(header, kHeaderSize, 0) != static_cast<int32_t>(kHeaderSize))
            return E_INVALIDARG;
        mPosition = kHeaderSize;
    }
    catch (const std::exception&)
    {
        return E_FAIL;
    }
    for (int i = 0; i < 4; ++i)
    {
        if (header[i] != kMagic[i])
            return E_INVALIDARG;
    }
    return NB::LittleEndian::Read32(header + 4) == 0 ? S_OK : E_INVALIDARG;
}

// Where Apply stages the files it reads: the staging folder, the flushes, the root the files go to,
// and who is told of each record.
struct LContentPackage::Staging
{
    LStagingFolder& mFolder;
    LStagedCommitQueue& mCommits;
    const NB::String& mRoot;
    IProgress* mProgress;
};

HRESULT LContentPackage::Verify() { return ReadPackage(nullptr); }

HRESULT LContentPackage::ReadPackage(Staging* staging)
{
    mRecords.clear();
    mVerified = false;
    try
    {
        HRESULT result = ReadHeader();
        if (result != S_OK)
            return result;
        // ReadHeader accepted exactly these bytes and left the position after them.
        const uint8_t header[kHeaderSize] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3], 0, 0, 0, 0};
        uint32_t crc = 0xFFFFFFFFu;
        Crc32Update(header, kHeaderSize, crc);
        result = ReadRecords(crc, staging);
        if (result != S_OK)
        {
            mRecords.clear();
            return result;
        }
        mVerified = true;
        return S_OK;
    }
    catch (const std::exception&)
    {
        // A read error of the package: report it, never end the program.
        mRecords.clear();
        return E_FAIL;
    }
}

HRESULT LContentPackage::ReadRecords(uint32_t& crc, Staging* staging)
{
    for (;;)
    {
        uint8_t type = 0;
        if (!ReadBytes(&type, 1))
            type = 0xFF; // a package without its end record
        Crc32Update(&type, 1, crc);
        if (type > kRemoveFolderToo)
            return E_FAIL;

        NB::StringA path;
        if (!ReadPath(path))
            return E_FAIL;
        Crc32Update(path.GetData(), static_cast<uint32_t>(path.GetLength()) + 1, crc);

        if (type == kEnd)
        {
            if (!path.IsEmpty() || ReadZeroWords(crc) != S_OK)
                return E_FAIL;
            uint32_t check = 0;
            if (ReadWord(check, nullptr) != S_OK || check != ~crc)
                return E_FAIL;
            return S_OK;
        }

        // Every other record names something below the root; an empty path would name the root
        // itself, and anything that climbs out of it is refused before it is acted on.
        Record record;
        record.mType = static_cast<RecordType>(type);
        NB::String wide;
        if (wide.AssignUtf8(path.GetData(), path.GetLength()) != S_OK)
            return E_FAIL;
        const ContentPathForm form = MakeContentRelativePath(wide, record.mRelative);
        if (form == ContentPathForm::Refused || HasOverlongName(path))
            return E_FAIL;
        if (staging != nullptr && staging->mProgress != nullptr)
            staging->mProgress->OnRecord(StepOf(record.mType), record.mRelative);

        HRESULT result = S_OK;
        if (type != kAddFile)
            result = ReadZeroWords(crc);
        else if (form != ContentPathForm::File)
            result = E_FAIL;
        else if (staging == nullptr)
            result = ReadFileData(crc, nullptr);
        else
        {
            auto staged = std::make_unique<LStagedFile>(JoinContentPath(staging->mRoot, record.mRelative));
            if (staged->CreateAt(staging->mFolder.NextFilePath()) != S_OK)
                return E_FAIL;
            result = ReadFileData(crc, &staged->GetFile());
            // Its flush starts now; it is moved into place once the whole package has passed.
            if (result == S_OK && staging->mCommits.Add(std::move(staged)) != S_OK)
                result = E_FAIL;
        }
        if (result != S_OK)
            return result;
        mRecords.push_back(std::move(record));
    }
}

HRESULT LContentPackage::ReadFileData(uint32_t& crc, NB::File* target)
{
    uint32_t size = 0;
    if (ReadWord(size, &crc) != S_OK)
        return E_FAIL;
    if (size == 0)
        return E_INVALIDARG;
    // The file's own check is summed over its bytes, and folded into the package's check at the
    // end: each byte is summed once, as it is written.
    uint32_t crcOfBytes = static_cast<uint32_t>(crc32(0, nullptr, 0));
    const bool whole = Pump(size,
                            [&crcOfBytes, target](const uint8_t* bytes, uint32_t length)
                            {
                                crcOfBytes = static_cast<uint32_t>(crc32(crcOfBytes, bytes, length));
                                const int32_t count = static_cast<int32_t>(length);
                                return target == nullptr || target->Write(bytes, count) == count;
                            });
    if (!whole)
        return E_FAIL;
    Crc32Append(crc, crcOfBytes, size);
    uint32_t check = 0;
    if (ReadWord(check, &crc) != S_OK || check != crcOfBytes)
        return E_FAIL;
    return S_OK;
}

HRESULT LContentPackage::Apply(const NB::String& root, IProgress* progress)
{
    if (root.IsEmpty())
        return E_FAIL; // never act relative to the current folder
    try
    {
        // Declared in this order so that the staged files are discarded before their folder goes.
        LStagingFolder folder(root);
        if (folder.Create() != S_OK)
            return E_FAIL;
        LStagedCommitQueue commits;
        Staging staging{folder, commits, root, progress};
        HRESULT result = ReadPackage(&staging);
        if (result != S_OK)
            return result;
        if (commits.WaitForFlushes() != S_OK)
            return E_FAIL;
        result = VerifyTargets(root, folder.GetName());
        if (result != S_OK)
            return result;
        return CommitRecords(root, commits);
    }
    catch (const std::exception&)
    {
        // A read or write error of the drive or the package: report it, never end the program.
        return E_FAIL;
    }
}

HRESULT LContentPackage::VerifyTargets(const NB::String& root, const NB::String& reserved) const
{
    if (!mVerified || root.IsEmpty())
        return E_FAIL;
    LTargetOverlay drive(root);
    const std::wstring reservedKey = LTargetOverlay::Key(reserved);
    for (const Record& record : mRecords)
    {
        const std::wstring key = LTargetOverlay::Key(record.mRelative);
        if (!reservedKey.empty() && key.compare(0, key.find(L'\\'), reservedKey) == 0)
            return E_FAIL;
        if (record.mType == kRemoveFolder || record.mType == kRemoveFolderToo)
        {
            drive.Remove(key);
            continue;
        }
        // A file cannot replace a folder, a folder cannot replace a file, and nothing can be made
        // below a file: found only while applying, such a record would stop the import with the
        // records before it applied.
        const TargetKind refused = record.mType == kAddFile ? TargetKind::Folder : TargetKind::File;
        if (!drive.ParentsCanHold(key) || drive.KindOf(key) == refused)
            return E_FAIL;
        drive.Make(key, record.mType == kAddFile ? TargetKind::File : TargetKind::Folder);
    }
    return S_OK;
}

HRESULT LContentPackage::CommitRecords(const NB::String& root, LStagedCommitQueue& commits)
{
    // Stale staged files of an earlier, interrupted save or import go once per folder written.
    LStagedFolderSweep sweep;
    for (const Record& record : mRecords)
    {
        const NB::String target = JoinContentPath(root, record.mRelative);
        if (record.mType == kAddFile)
        {
            const NB::String folder = NB::GetParentFolder(target);
            NB::CreateFolderPath(folder);
            sweep.SweepOnce(folder);
            NB::SetFileReadOnly(target, false);
            if (commits.CommitNext() != S_OK)
                return E_FAIL;
        }
        else if (record.mType == kAddFolder)
            NB::CreateFolderPath(target);
        else
            NB::DeletePathRecursive(target, true);
    }
    return S_OK;
}

bool LContentPackage::Fill()
{
    if (mBuffer.empty())
        mBuffer.resize(kBlockSize);
    mBegin = 0;
    const int32_t read = mFile->Read(mBuffer.data(), static_cast<int32_t>(kBlockSize));
    mEnd = read > 0 ? static_cast<uint32_t>(read) : 0;
    return mEnd > 0;
}

template <typename Consume>
bool LContentPackage::Pump(uint32_t count, Consume consume)
{
    while (count > 0)
    {
        if (mBegin == mEnd && !Fill())
            return false;
        const uint32_t part = count < mEnd - mBegin ? count : mEnd - mBegin;
        if (!consume(mBuffer.data() + mBegin, part))
            return false;
        mBegin += part;
        mPosition += part;
        count -= part;
    }
    return true;
}

bool LContentPackage::ReadBytes(void* destination, uint32_t count)
{
    uint8_t* target = static_cast<uint8_t*>(destination);
    return Pump(count,
                [&target](const uint8_t* bytes, uint32_t length)
                {
                    std::memcpy(target, bytes, length);
                    target += length;
                    return true;
                });
}

bool LContentPackage::ReadPath(NB::StringA& path)
{
    char bytes[kMaxPathBytes + 1];
    for (int count = 0; count <= kMaxPathBytes; ++count)
    {
        if (!ReadBytes(&bytes[count], 1))
            return false;
        if (bytes[count] == 0)
        {
            path.Assign(bytes, count);
            return true;
        }
    }
    return false; // a 261st byte that is not the zero
}

HRESULT LContentPackage::ReadWord(uint32_t& value, uint32_t* crc)
{
    uint8_t bytes[4];
    if (!ReadBytes(bytes, 4))
        return E_FAIL;
    if (crc != nullptr)
        Crc32Update(bytes, 4, *crc);
    value = NB::LittleEndian::Read32(bytes);
    return S_OK;
}

HRESULT LContentPackage::ReadZeroWords(uint32_t& crc)
{
    for (int i = 0; i < 2; ++i)
    {
        uint32_t word = 0;
        if (ReadWord(word, &crc) != S_OK || word != 0)
            return E_FAIL;
    }
    return S_OK;
}
