#include "Panel/Engine/ContentPackage.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/ContentPaths.h"
#include "Panel/Engine/StagedFile.h"

#include <zlib.h>

#include <cstring>
#include <exception>
#include <vector>

namespace
{

const uint8_t kMagic[4] = {'Q', 'K', 'P', 'K'};

// The package file, read ahead in large blocks: the records are read a byte or a word at a time
// and the file data in 4096-byte blocks, front to back; serving those from memory spares a system
// call for each of them.
class LReadAheadFile : public NB::File
{
public:
    int32_t Read(void* destination, int32_t count, int32_t offset) override
    {
        if (offset != -1)
        {
            Drop();
            return NB::File::Read(destination, count, offset);
        }
        uint8_t* target = static_cast<uint8_t*>(destination);
        int32_t done = 0;
        while (done < count)
        {
            if (mBegin == mEnd && !Fill())
                break;
            const int32_t part = count - done < mEnd - mBegin ? count - done : mEnd - mBegin;
            std::memcpy(target + done, mBuffer.data() + mBegin, static_cast<size_t>(part));
            mBegin += part;
            done += part;
        }
        return done;
    }

    int32_t Seek(int32_t offset, int origin) override
    {
        if (origin == 1)
            offset -= mEnd - mBegin; // the file stands after what is still buffered
        Drop();
        return NB::File::Seek(offset, origin);
    }

private:
    static constexpr int32_t kReadAhead = 65536;

    bool Fill()
    {
        mBegin = 0;
        mEnd = NB::File::Read(mBuffer.data(), kReadAhead, -1);
        return mEnd > 0;
    }
    void Drop() { mBegin = mEnd = 0; }

    std::vector<uint8_t> mBuffer = std::vector<uint8_t>(kReadAhead);
    int32_t mBegin = 0;
    int32_t mEnd = 0;
};

// Folds the CRC-32 of count bytes (crcOfBytes, zlib's complemented form) into the running value
// crc, as Crc32Update over those bytes would.
void Crc32Append(uint32_t& crc, uint32_t crcOfBytes, uint32_t count)
{
    crc = ~static_cast<uint32_t>(crc32_combine(~crc & 0xFFFFFFFFu, crcOfBytes, static_cast<z_off_t>(count)));
}

// Reads count bytes in blocks and writes them to target when one is given (Verify passes none).
// Both running checks take every byte; the bytes are summed once and folded into each at the end,
// which gives the same values as folding every block into a and then b.
HRESULT PumpWithCrc32(NB::File& source, NB::File* target, uint32_t count, uint32_t& a, uint32_t& b)
{
    if (count == 0)
        return E_INVALIDARG;
    uint8_t block[LContentPackage::kBlockSize];
    uint32_t crcOfBytes = static_cast<uint32_t>(crc32(0, nullptr, 0));
    uint32_t remaining = count;
    while (remaining > 0)
    {
        const int32_t length = static_cast<int32_t>(
            remaining > LContentPackage::kBlockSize ? LContentPackage::kBlockSize : remaining);
        if (source.Read(block, length) != length)
            return E_FAIL;
        crcOfBytes = static_cast<uint32_t>(crc32(crcOfBytes, block, static_cast<uInt>(length)));
        if (target != nullptr && target->Write(block, length) != length)
            return E_FAIL;
        remaining -= static_cast<uint32_t>(length);
    }
    Crc32Append(a, crcOfBytes, count);
    Crc32Append(b, crcOfBytes, count);
    return S_OK;
}

} // namespace

HRESULT Crc32Update(const void* bytes, uint32_t length, uint32_t& crc)
{
    // zlib's crc32 complements on entry and on exit; undo both so the running value stays raw.
    crc = ~static_cast<uint32_t>(::crc32(~crc & 0xFFFFFFFFu, static_cast<const Bytef*>(bytes), length));
    return S_OK;
}

HRESULT ReadPackageString(NB::File& file, NB::StringA& text)
{
    char bytes[LContentPackage::kMaxPathBytes + 1];
    int count = 0;
    for (;;)
    {
        char c = 0;
        if (file.Read(&c, 1) != 1)
        {
            text.Clear();
            return E_FAIL;
        }
        if (c == 0)
            break;
        if (count == LContentPackage::kMaxPathBytes)
        {
            text.Clear();
            return E_FAIL;
        }
        bytes[count++] = c;
    }
    text.Assign(bytes, count);
    return S_OK;
}

HRESULT CopyWithCrc32(NB::File& source, NB::File& target, uint32_t count, uint32_t& crcA, uint32_t& crcB)
{
    return PumpWithCrc32(source, &target, count, crcA, crcB);
}

HRESULT LContentPackage::Open(const NB::String& packagePath)
{
    Close();
    mFile = std::make_unique<LReadAheadFile>();
    return mFile->Open(packagePath, NB::String(), NB::File::kRead) == S_OK ? S_OK : E_FAIL;
}

HRESULT LContentPackage::Attach(std::unique_ptr<NB::File> file)
{
    Close();
    if (!file || !file->IsOpen())
        return E_FAIL;
    mFile = std::move(file);
    return S_OK;
}

void LContentPackage::Close() { mFile->Close(); }

HRESULT LContentPackage::ReadHeader()
{
    uint8_t header[kHeaderSize] = {};
    try
    {
        if (mFile->Read(header, kHeaderSize, 0) != static_cast<int32_t>(kHeaderSize))
            return E_INVALIDARG;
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

HRESULT LContentPackage::Verify() { return Walk(nullptr, nullptr); }

HRESULT LContentPackage::Apply(const NB::String& root, IProgress* progress)
{
    if (root.IsEmpty())
        return E_FAIL; // never act relative to the current folder
    return Walk(&root, progress);
}

HRESULT LContentPackage::Walk(const NB::String* root, IProgress* progress)
{
    try
    {
        HRESULT result = ReadHeader();
        if (result != S_OK)
            return result;
        // ReadHeader accepted exactly these bytes and left the position after them.
        const uint8_t header[kHeaderSize] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3], 0, 0, 0, 0};
        uint32_t crc = 0xFFFFFFFFu;
        Crc32Update(header, kHeaderSize, crc);
        return WalkRecords(root, progress, crc);
    }
    catch (const std::exception&)
    {
        // A read or write error of the drive or the package: report it, never end the program.
        return E_FAIL;
    }
}

HRESULT LContentPackage::WalkRecords(const NB::String* root, IProgress* progress, uint32_t& crc)
{
    for (;;)
    {
        uint8_t type = 0;
        if (mFile->Read(&type, 1) != 1)
            type = 0xFF; // a package without its end record
        Crc32Update(&type, 1, crc);
        if (type > kRemoveFolderToo)
            return E_FAIL;

        NB::StringA path;
        if (ReadPackageString(*mFile, path) != S_OK)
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
        NB::String relative;
        NB::String wide;
        if (wide.AssignUtf8(path.GetData(), path.GetLength()) != S_OK)
            return E_FAIL;
        const ContentPathForm form = MakeContentRelativePath(wide, relative);
        if (form == ContentPathForm::Refused)
            return E_FAIL;

        if (type == kAddFile)
        {
            if (form != ContentPathForm::File)
                return E_FAIL;
            HRESULT result = HandleFileRecord(root, relative, progress, crc);
            if (result != S_OK)
                return result;
            continue;
        }

        if (ReadZeroWords(crc) != S_OK)
            return E_FAIL;
        if (root == nullptr)
            continue;
        const NB::String target = JoinContentPath(*root, relative);
        if (type == kAddFolder)
        {
            if (progress != nullptr)
                progress->OnRecord(Step::AddingFolder, relative);
            NB::CreateFolderPath(target);
        }
        else
        {
            if (progress != nullptr)
                progress->OnRecord(Step::RemovingFolder, relative);
            NB::DeletePathRecursive(target, true);
        }
    }
}

HRESULT LContentPackage::HandleFileRecord(const NB::String* root, const NB::String& relative,
                                          IProgress* progress, uint32_t& crc)
{
    if (root == nullptr)
    {
        uint32_t size = 0;
        if (ReadWord(size, &crc) != S_OK)
            return E_FAIL;
        uint32_t fileCrc = 0xFFFFFFFFu;
        HRESULT result = PumpWithCrc32(*mFile, nullptr, size, fileCrc, crc);
        if (result != S_OK)
            return result;
        uint32_t check = 0;
        if (ReadWord(check, &crc) != S_OK || check != ~fileCrc)
            return E_FAIL;
        return S_OK;
    }

    if (progress != nullptr)
        progress->OnRecord(Step::AddingFile, relative);
    const NB::String target = JoinContentPath(*root, relative);
    NB::CreateFolderPath(NB::GetParentFolder(target));
    NB::SetFileReadOnly(target, false);
    LStagedFile staged(target);
    if (staged.Create() != S_OK)
        return E_FAIL;

    uint32_t size = 0;
    if (ReadWord(size, &crc) != S_OK)
        return E_FAIL;
    uint32_t fileCrc = 0xFFFFFFFFu;
    HRESULT result = CopyWithCrc32(*mFile, staged.GetFile(), size, fileCrc, crc);
    if (result != S_OK)
        return result;
    uint32_t check = 0;
    // A file whose check fails is dropped with its staged copy; the target keeps its old bytes.
    if (ReadWord(check, &crc) != S_OK || check != ~fileCrc)
        return E_FAIL;
    return staged.Commit();
}

HRESULT LContentPackage::ReadWord(uint32_t& value, uint32_t* crc)
{
    uint8_t bytes[4];
    if (mFile->Read(bytes, 4) != 4)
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
